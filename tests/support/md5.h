// MD5 (RFC 1321), in which the real streams' checksums are given.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace qumo::test {

// In lower-case hexadecimal.
std::string md5(std::span<const uint8_t> data);

// What the .md5 file beside a stream says of its I420 pictures.
struct Checksums {
    std::string whole;
    std::vector<std::string> pictures;  // the start of each one's MD5; none for some streams

    bool matches(size_t number, std::span<const uint8_t> picture) const {
        return md5(picture).starts_with(pictures.at(number));
    }
};

Checksums readChecksums(std::filesystem::path stream);

}  // namespace qumo::test
