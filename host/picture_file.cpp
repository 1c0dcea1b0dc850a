#include "picture_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "system_io.h"

namespace qumo::host {

// Before any chunk is decoded, so that a run whose file could never be written stops at once, however late it would
// open the file.
PictureFile::PictureFile(const Options& options, const VideoStream& video) : options_(options), video_(video) {
    if (options_.outputKind == OutputKind::None) return;
    const std::string refusal = whyNotWritable(pathOf(options_.output));
    if (!refusal.empty()) fail(refusal);
}

// A BMP file holds the last picture alone, so it is opened at the end.
void PictureFile::add(std::span<const uint8_t> buffer, bool isPicture) {
    if (options_.outputKind == OutputKind::None || options_.outputKind == OutputKind::Bmp) return;
    if (!file_ && !isPicture) {
        if (options_.outputKind == OutputKind::Raw) {
            ++blankBuffers_;
            blankSize_ = buffer.size();
        }
        return;
    }
    if (!file_) open();
    if (options_.outputKind == OutputKind::Raw) write(buffer);
    if (options_.outputKind == OutputKind::Y4m && isPicture) writeY4mFrame(buffer);
}

void PictureFile::finish(std::span<const uint8_t> lastPicture) {
    if (options_.outputKind == OutputKind::Bmp) {
        open();
        writeBmp(lastPicture);
    }
    if (!file_) return;
    // Where a C library says nothing of a write that fails as it closes the file, the flush says it.
    errno = 0;
    if (std::fflush(file_.get()) != 0 || std::ferror(file_.get()) != 0) fail(systemsReason());
    errno = 0;
    if (std::fclose(file_.release()) != 0) fail(systemsReason());
}

void PictureFile::open() {
    errno = 0;
    file_.reset(openFile(pathOf(options_.output), "wb"));
    if (!file_) fail(systemsReason());
    if (options_.outputKind == OutputKind::Y4m) {
        write("YUV4MPEG2 W" + std::to_string(video_.width) + " H" + std::to_string(video_.height) + " F" +
              std::to_string(video_.rate) + ':' + std::to_string(video_.scale) + " Ip A0:0 C420mpeg2\n");
    }
    // The player's buffer holds zero bytes until the first picture.
    const std::vector<uint8_t> blank(blankSize_);
    for (; blankBuffers_ > 0; --blankBuffers_) write(blank);
}

void PictureFile::write(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return;  // whose data may be null, which fwrite does not take
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) fail(systemsReason());
}

void PictureFile::write(const std::string& text) {
    write({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

void PictureFile::writeY4mFrame(std::span<const uint8_t> picture) {
    const size_t lumaSize = static_cast<size_t>(video_.width) * video_.height;
    const uint8_t* u = picture.data() + lumaSize;
    const uint8_t* v = u + lumaSize / 4;
    if (options_.format.compression == OUTPUT_YV12) std::swap(u, v);
    write("FRAME\n");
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
            std::fill(row.begin() + width, row.end(), row[width - 1]);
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

    write("BM");
    writeWords({pixelsStart + pixelsSize, 0, pixelsStart});
    writeWords({kInfoHeaderSize, width, height, kOnePlane | options_.format.bitCount << 16, options_.format.compression,
                pixelsSize, 0, 0, 0, 0});
    writeWords(masks);
    for (uint32_t y = 0; y < height; ++y) {
        write(picture.subspan(y * rowSize, rowSize));
        write(std::string(padding, '\0'));
    }
}

// As the system said it, in errno.
std::string PictureFile::systemsReason() { return errno == 0 ? "the system gives no reason" : std::strerror(errno); }

void PictureFile::fail(const std::string& reason) const {
    throw std::runtime_error("cannot write " + options_.output + ": " + reason);
}

}  // namespace qumo::host
