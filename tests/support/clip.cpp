/*
 * Turns a clip into the bytes of an AVI file and back, and reads and writes whole files. The small
 * helpers build the file from the inside out: words() makes little-endian fields, item() wraps a
 * body in a tag and a size, and list() nests items. toAvi() joins the headers and the picture
 * chunks with them, so each size is known by the time it is written.
 */
#include "support/clip.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "avi_reader.h"
#include "framework/fourcc.h"

namespace qumo::test {
namespace {

constexpr uint32_t kPicturesPerSecond = 25;

Bytes words(std::initializer_list<uint32_t> values) {
    Bytes bytes;
    for (const uint32_t value : values) {
        // Lowest byte first: 0x01020304 becomes 04 03 02 01.
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
    return bytes;
}

Bytes operator+(Bytes front, const Bytes& back) {
    std::copy(back.begin(), back.end(), std::back_inserter(front));
    return front;
}

Bytes item(const char (&tag)[5], const Bytes& body) {
    // RIFF bodies are padded to an even length, but the size field leaves the padding out: a body
    // of 5 bytes says 5 and takes 6.
    return words({fourCC(tag), static_cast<uint32_t>(body.size())}) + body + Bytes(body.size() % 2);
}

Bytes list(const char (&type)[5], const Bytes& items) { return item("LIST", words({fourCC(type)}) + items); }

}  // namespace

Bytes toAvi(const Clip& clip) {
    const uint32_t width = clip.width;
    const uint32_t height = clip.height;
    const uint32_t count = clip.chunks.size();
    const Bytes mainHeader =
        words({1'000'000 / kPicturesPerSecond, 0, 0, 0, count, 0, 1, 0, width, height, 0, 0, 0, 0});
    // Scale 1 and rate 25 give the picture rate. The last word packs the right and bottom of the
    // frame rectangle, 16 bits each.
    const Bytes streamHeader = words(
        {fourCC("vids"), clip.fourCC, 0, 0, 0, 1, kPicturesPerSecond, 0, count, 0, 0, 0, 0, width | height << 16});
    const Bytes bitmapHeader = words({40, width, height, 1 | 24 << 16, clip.fourCC, 3 * width * height, 0, 0, 0, 0});
    const Bytes headers =
        list("hdrl", item("avih", mainHeader) + list("strl", item("strh", streamHeader) + item("strf", bitmapHeader)));

    Bytes chunks;
    // Moving `chunks` into the sum reuses its buffer, so earlier pictures aren't copied again for
    // each new one.
    for (const Bytes& chunk : clip.chunks) chunks = std::move(chunks) + item("00dc", chunk);
    return item("RIFF", words({fourCC("AVI ")}) + headers + list("movi", chunks));
}

void writeAvi(const std::filesystem::path& path, const Clip& clip) { writeFile(path, toAvi(clip)); }

Clip readAvi(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    host::AviReader reader(file);
    Clip clip{reader.video().fourCC, reader.video().width, reader.video().height, {}};
    for (Bytes chunk; reader.readChunk(chunk);) clip.chunks.push_back(chunk);
    return clip;
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Writes are buffered, so an error may only show at the flush. A file that failed to open ends
    // up here as well.
    if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(file), {}};
}

}  // namespace qumo::test
