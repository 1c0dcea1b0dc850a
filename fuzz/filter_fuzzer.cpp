// The filter's readers of outside bytes: subtitle packets drawn into pictures of every format, and performance data.
#include "filter/cpu_usage.h"
#include "filter/subtitle_bitmap.h"
#include "fuzzer.h"

namespace qumo::fuzz {
namespace {

// A picture's shape, from the first bytes.
struct Shape {
    uint8_t format;  // 1 to 7, and 0 for performance data
    uint8_t topDown;
    uint16_t width;
    uint16_t height;
    uint16_t stride;
};

void drawSubtitle(const Shape& shape, Input packetBytes) {
    const std::optional<filter::SubtitlePacket> packet = filter::parseSubtitlePacket(packetBytes);
    if (!packet) return;
    const auto format = static_cast<filter::SubtitleFormat>(shape.format % 7 + 1);
    // Small pictures, so that a run stays fast; the scales still range widely.
    const int width = shape.width % 300, height = shape.height % 300, stride = shape.stride % 320;
    std::vector<uint8_t> picture(filter::overlayPictureSize(format, stride, height));
    const filter::OverlayTarget target{picture.data(), picture.size(), width, height, stride, shape.topDown % 2 == 1};
    filter::renderSubtitleBitmap(*packet, target, format);
}

}  // namespace

void runInput(Input input) {
    Shape shape{};
    if (input.size() < sizeof shape) return;
    std::memcpy(&shape, input.data(), sizeof shape);
    input = input.subspan(sizeof shape);
    if (shape.format == 0) {
        // In a buffer of its own size, so that a read past its end is seen.
        const std::vector<uint8_t> data(input.begin(), input.end());
        const std::optional<filter::ProcessorTimes> times = filter::readProcessorTimes(data);
        require(!times || times->idleTime.size() <= static_cast<size_t>(times->instances), "one value an instance");
        return;
    }
    drawSubtitle(shape, input);
}

}  // namespace qumo::fuzz
