// The output formats that the program offers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qumo::host {

struct PictureFormat {
    std::string_view name;
    uint32_t compression;
    int bitCount;

    bool isRgb() const;  // and then bottom-up
    bool isPlanar() const;
    size_t pictureSize(int width, int height) const;
};

// Null for an unknown name.
const PictureFormat* findPictureFormat(std::string_view name);

}  // namespace qumo::host
