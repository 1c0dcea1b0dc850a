// The input is an AVI file, for the reader of the example program.
#include <sstream>
#include <stdexcept>

#include "avi_reader.h"
#include "fuzzer.h"

void qumo::fuzz::runInput(Input input) {
    std::istringstream file(std::string(input.begin(), input.end()));
    try {
        host::AviReader reader(file);
        size_t total = 0;
        for (std::vector<uint8_t> chunk; reader.readChunk(chunk);) total += chunk.size();
        require(total <= input.size(), "the chunks come from the file");
    } catch (const std::runtime_error&) {
        // The way in which the reader refuses a file.
    }
}
