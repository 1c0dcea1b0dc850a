// A whole stream in memory, and its form as an AVI file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace qumo::test {

using Bytes = std::vector<uint8_t>;

struct Clip {
    uint32_t fourCC = 0;
    int width = 0;
    int height = 0;
    std::vector<Bytes> chunks;
};

// At 25 pictures a second.
Bytes toAvi(const Clip& clip);

// These throw std::runtime_error on failure.
void writeAvi(const std::filesystem::path& path, const Clip& clip);
Clip readAvi(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes readFile(const std::filesystem::path& path);

}  // namespace qumo::test
