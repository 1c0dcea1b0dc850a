#include "picture_file.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace qumo::host {

PictureFile::PictureFile(const Options& options, const VideoStream& video) : options_(options), video_(video) {
    if (options.outputKind == OutputKind::None) return;
    file_.open(options.output, std::ios::binary);
    if (options.outputKind == OutputKind::Y4m) {
        file_ << "YUV4MPEG2 W" << video.width << " H" << video.height << " F" << video.rate << ':' << video.scale
              << " Ip A0:0 C420mpeg2\n";
    }
    check();
}

void PictureFile::add(std::span<const uint8_t> picture) {
    if (options_.outputKind == OutputKind::Raw) write(picture);
    if (options_.outputKind == OutputKind::Y4m) writeY4mFrame(picture);
    check();
}

void PictureFile::finish(std::span<const uint8_t> lastPicture) {
    if (options_.outputKind == OutputKind::Bmp) writeBmp(lastPicture);
    if (file_.is_open()) file_.close();
    check();
}

void PictureFile::write(std::span<const uint8_t> bytes) {
    file_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PictureFile::writeY4mFrame(std::span<const uint8_t> picture) {
    const size_t lumaSize = static_cast<size_t>(video_.width) * video_.height;
    const uint8_t* u = picture.data() + lumaSize;
    const uint8_t* v = u + lumaSize / 4;
    if (options_.format.compression == OUTPUT_YV12) std::swap(u, v);
    file_ << "FRAME\n";
    write(picture.first(lumaSize));
    writeY4mChroma(u);
    writeY4mChroma(v);
}

// The decoder rounds the chroma of an odd size down and YUV4MPEG2 rounds it up: the last samples are repeated.
void PictureFile::writeY4mChroma(const uint8_t* plane) {
    constexpr uint8_t kNoColor = 128;
    const int width = video_.width / 2;
    const int height = video_.height / 2;
    std::vector<uint8_t> row((video_.width + 1) / 2, kNoColor);
    for (int y = 0; y < (video_.height + 1) / 2; ++y) {
        if (y < height && width > 0) {
            std::copy_n(plane + y * width, width, row.begin());
            row.back() = row[width - 1];
        }
        write(row);
    }
}

void PictureFile::writeBmp(std::span<const uint8_t> picture) {
    constexpr uint32_t kFileHeaderSize = 14;
    constexpr uint32_t kInfoHeaderSize = 40;
    constexpr uint32_t kOnePlane = 1;
    const auto writeWords = [this](const std::vector<uint32_t>& words) {
        write({reinterpret_cast<const uint8_t*>(words.data()), sizeof(uint32_t) * words.size()});
    };

    std::vector<uint32_t> masks;
    if (options_.format.compression == OUTPUT_BITFIELDS) masks = {0xF800, 0x07E0, 0x001F};
    const uint32_t width = video_.width;
    const uint32_t height = video_.height;
    const uint32_t rowSize = picture.size() / height;
    const uint32_t padding = -rowSize % 4;
    const uint32_t pixelsSize = (rowSize + padding) * height;
    const uint32_t pixelsStart = kFileHeaderSize + kInfoHeaderSize + sizeof(uint32_t) * masks.size();

    file_ << "BM";
    writeWords({pixelsStart + pixelsSize, 0, pixelsStart});
    writeWords({kInfoHeaderSize, width, height, kOnePlane | options_.format.bitCount << 16, options_.format.compression,
                pixelsSize, 0, 0, 0, 0});
    writeWords(masks);
    for (uint32_t y = 0; y < height; ++y) {
        write(picture.subspan(y * rowSize, rowSize));
        file_.write("\0\0\0", padding);
    }
}

void PictureFile::check() {
    if (!file_) throw std::runtime_error("cannot write " + options_.output);
}

}  // namespace qumo::host
