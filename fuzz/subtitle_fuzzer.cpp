// A subtitle sample, drawn into a picture of exactly its size in one of the seven formats.
#include <vector>

#include "filter/subtitle_bitmap.h"
#include "fuzzer.h"

namespace qumo::fuzz {
namespace {

using filter::SubtitleFormat;

// Larger pictures only cost time.
constexpr size_t kMaxPictureBytes = 1 << 22;

// What precedes the packet.
struct Picture {
    uint8_t format;  // 1 to 7, as SubtitleFormat
    uint8_t topDown;
    int16_t width;
    int16_t height;
    int16_t padding;  // the stride is the width and this
};

}  // namespace

void runInput(Input input) {
    const auto picture = take<Picture>(input);
    const auto format = static_cast<SubtitleFormat>(1 + picture.format % 7);
    const int stride = picture.width + picture.padding;
    const size_t size = filter::overlayPictureSize(format, stride, picture.height);

    int64_t start = 0;
    int64_t end = 0;
    filter::parseDisplayInterval({reinterpret_cast<const char*>(input.data()), input.size()}, start, end);

    const std::optional<filter::SubtitlePacket> packet = filter::parseSubtitlePacket(input);
    if (!packet) return;
    require(packet->bitmap.data() >= input.data() &&
                packet->bitmap.data() + packet->bitmap.size() <= input.data() + input.size(),
            "the bitmap lies in the packet");
    if (size > kMaxPictureBytes) return;
    std::vector<uint8_t> buffer(size);
    const filter::OverlayTarget target{buffer.data(),  buffer.size(), picture.width,
                                       picture.height, stride,        picture.topDown != 0};
    filter::renderSubtitleBitmap(*packet, target, format);
}

}  // namespace qumo::fuzz
