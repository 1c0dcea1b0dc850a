#include "avi_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace qumo::host {
namespace {

// The decoder judges the picture size. A picture of at most 4 bytes a pixel within 31 bits can be allocated and
// measured with the sizes of every build, 32-bit ones too.
constexpr int64_t kMaxPictureBytes = INT32_MAX;
constexpr int64_t kMaxBytesPerPixel = 4;
constexpr int kMaxStreams = 100;
constexpr size_t kTagSize = 4;
constexpr size_t kItemHeaderSize = 8;

// Byte offsets in a stream header ("strh") and in a bitmap header ("strf").
constexpr size_t kScaleOffset = 20;
constexpr size_t kRateOffset = 24;
constexpr size_t kWidthOffset = 4;
constexpr size_t kHeightOffset = 8;
constexpr size_t kCompressionOffset = 16;

constexpr char kBeyondTheEnd[] = "it has data beyond the end that its RIFF header gives";

[[noreturn]] void fail(const std::string& why) { throw std::runtime_error(why); }

uint32_t wordAt(const std::vector<uint8_t>& header, size_t offset) {
    uint32_t word = 0;
    if (offset + sizeof word > header.size()) fail("the video stream's header is too short");
    std::memcpy(&word, &header[offset], sizeof word);
    return word;
}

VideoStream describeStream(const std::vector<uint8_t>& streamHeader, const std::vector<uint8_t>& bitmapHeader) {
    const int64_t width = static_cast<int32_t>(wordAt(bitmapHeader, kWidthOffset));
    const int64_t height = std::abs(int64_t{static_cast<int32_t>(wordAt(bitmapHeader, kHeightOffset))});
    if (width < 1 || height < 1 || width * height > kMaxPictureBytes / kMaxBytesPerPixel) {
        fail("the picture size " + std::to_string(width) + " by " + std::to_string(height) + " is out of range");
    }

    VideoStream video{wordAt(bitmapHeader, kCompressionOffset), static_cast<int>(width), static_cast<int>(height)};
    if (wordAt(streamHeader, kRateOffset) != 0 && wordAt(streamHeader, kScaleOffset) != 0) {
        video.rate = wordAt(streamHeader, kRateOffset);
        video.scale = wordAt(streamHeader, kScaleOffset);
    }
    return video;
}

}  // namespace

AviReader::AviReader(std::istream& file) : file_(file) {
    const std::streamoff size = file_.seekg(0, std::ios::end).tellg();
    if (size < 0) fail("it cannot be read");
    fileSize_ = size;

    char start[kItemHeaderSize + kTagSize] = {};
    file_.seekg(0).read(start, sizeof start);
    if (std::memcmp(start, "RIFF", kTagSize) != 0 || std::memcmp(start + kItemHeaderSize, "AVI ", kTagSize) != 0) {
        fail("it is not an AVI file");
    }
    file_.seekg(0);
    readHeaders();
}

void AviReader::readHeaders() {
    std::vector<uint8_t> streamHeader, bitmapHeader;
    int streams = 0;
    bool isVideo = false;
    while (const std::optional<Item> item = nextItem()) {
        if (item->tag == "movi" || streams > kMaxStreams) break;
        if (item->tag == "strh") {
            readBody(*item, streamHeader);
            isVideo = streamHeader.size() >= kTagSize && std::memcmp(streamHeader.data(), "vids", kTagSize) == 0;
            ++streams;
        } else if (item->tag == "strf" && isVideo) {
            readBody(*item, bitmapHeader);
            video_ = describeStream(streamHeader, bitmapHeader);
            streamNumber_ = std::to_string((streams - 1) / 10) + std::to_string((streams - 1) % 10);
            return;
        } else {
            skipBody(*item);
        }
    }
    fail("it has no video stream");
}

bool AviReader::readChunk(std::vector<uint8_t>& chunk) {
    while (const std::optional<Item> item = nextItem()) {
        if (item->tag == streamNumber_ + "dc" || item->tag == streamNumber_ + "db") {
            readBody(*item, chunk);
            return true;
        }
        skipBody(*item);
    }
    return false;
}

// Lists are entered, not nested, so no depth of them costs anything. A RIFF list may be followed by another, as in
// files beyond a gigabyte, and by what a reader skips: zero bytes that pad the file to a sector, and chunks such as
// JUNK or an idx1 index that the RIFF's size leaves out. Stream data there is damage, as where a writer let the size
// of a file beyond 4 GiB wrap.
std::optional<AviReader::Item> AviReader::nextItem() {
    for (;;) {
        if (position_ % 2 == 1 && position_ < fileSize_) skipBody({{}, 1});
        const bool insideRiff = position_ < riffEnd_;
        const bool afterRiff = !insideRiff && riffEnd_ != 0;
        if (!insideRiff && fileSize_ - position_ < kItemHeaderSize) {
            if (afterRiff) skipPadding();
            return std::nullopt;
        }

        Item item{std::string(kTagSize, ' '), 0};
        read(item.tag.data(), kTagSize);
        read(&item.size, sizeof item.size);
        if (item.tag == "RIFF") {
            riffEnd_ = item.size == 0 ? 0 : position_ + item.size;
        } else if (afterRiff) {
            skipTrailing(item);
            continue;
        }
        if (item.tag == "RIFF" || item.tag == "LIST") {
            read(item.tag.data(), kTagSize);
            item.size = 0;
        }
        return item;
    }
}

// An item after the last RIFF list, whose header has been read.
void AviReader::skipTrailing(const Item& item) {
    if (item.tag == std::string(kTagSize, '\0') && item.size == 0) return skipPadding();
    const bool isFourCC = std::all_of(item.tag.begin(), item.tag.end(), [](char c) { return c >= ' ' && c <= '~'; });
    const bool isStreamData = std::isdigit(static_cast<unsigned char>(item.tag[0])) != 0 &&
                              std::isdigit(static_cast<unsigned char>(item.tag[1])) != 0;
    if (!isFourCC || isStreamData || item.size > fileSize_ - position_) fail(kBeyondTheEnd);
    if (item.tag == "LIST") {
        std::string type(kTagSize, ' ');
        if (item.size < kTagSize) fail(kBeyondTheEnd);
        read(type.data(), kTagSize);
        if (type == "movi" || type == "rec ") fail(kBeyondTheEnd);
        return skipBody({type, static_cast<uint32_t>(item.size - kTagSize)});
    }
    skipBody(item);
}

// Zero bytes to the end of the file.
void AviReader::skipPadding() {
    char block[4096];
    while (position_ < fileSize_) {
        const uint64_t size = std::min<uint64_t>(sizeof block, fileSize_ - position_);
        read(block, size);
        if (std::any_of(block, block + size, [](char c) { return c != 0; })) fail(kBeyondTheEnd);
    }
}

void AviReader::readBody(const Item& item, std::vector<uint8_t>& body) {
    if (item.size > fileSize_ - position_) fail("it is truncated");
    if (item.size > INT32_MAX) fail("it has a chunk beyond 2 GiB");
    body.resize(item.size);
    read(body.data(), item.size);
}

void AviReader::skipBody(const Item& item) {
    if (item.size > fileSize_ - position_) fail("it is truncated");
    file_.ignore(item.size);
    position_ += item.size;
}

void AviReader::read(void* target, uint64_t size) {
    if (!file_.read(static_cast<char*>(target), static_cast<std::streamsize>(size))) {
        fail(file_.eof() ? "it is truncated" : "it cannot be read");
    }
    position_ += size;
}

}  // namespace qumo::host
