#include "mpeg4/output/options.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <optional>

#include "mpeg4/core/kernel_table.h"

namespace qumo::mpeg4 {
namespace {

using postproc::FilterFlags;

constexpr int kUnknownSizeStandIn = 16;

// A bit count is a 16-bit field of the bitmap header that it comes from.
int bitCountOf(const OutputFormatRecord& format) { return static_cast<uint16_t>(format.bitCount); }

// INT32_MIN is raised to -INT32_MAX first, because its absolute value does not fit an int.
int rowCountOf(const OutputFormatRecord& format) { return std::abs(std::max(format.height, -INT32_MAX)); }

struct FormatKind {
    // Holds kUserOutput or kPlanarOutput for formats that have no packed pixel, so compare with
    // those before using it as a size.
    int bytesPerPixel;
    bool isRgb;
};

std::optional<FormatKind> kindOf(const OutputFormatRecord& format) {
    const int bits = bitCountOf(format);
    switch (format.compression) {
        case OUTPUT_USER: return FormatKind{kUserOutput, false};
        case OUTPUT_I420:
        case OUTPUT_IYUV:
        case OUTPUT_YV12: return FormatKind{kPlanarOutput, false};
        case OUTPUT_YUY2:
        case OUTPUT_UYVY: return FormatKind{2, false};
        case OUTPUT_BITFIELDS: return FormatKind{2, true};
        case OUTPUT_ARGB: return FormatKind{4, true};
        case OUTPUT_ABGR:
        case OUTPUT_RGB:
            // 16 bits pass for OUTPUT_RGB but not for OUTPUT_ABGR.
            if (bits == 32 || bits == 24 || (bits == 16 && format.compression == OUTPUT_RGB)) {
                return FormatKind{bits / CHAR_BIT, true};
            }
            return std::nullopt;
        default: return std::nullopt;
    }
}

// Level n sets the lowest n of `bits` and clears the others. Returns false for a level that there is not.
bool setFilterLevel(OutputState& output, FilterFlags bits, int32_t level) {
    if (level < 0 || level > std::popcount(bits)) return false;
    // The bits must be adjacent. With bits 0b11100 and level 2, (1 << 2) - 1 is 0b11, which
    // shifted by two zeros gives 0b01100; level 3 sets all three and level 0 none.
    output.postprocFlags = (output.postprocFlags & ~bits) | ((FilterFlags{1} << level) - 1) << std::countr_zero(bits);
    return true;
}

// The level is recorded only when it was accepted, so postprocLevel keeps its last valid value.
void setPostprocLevel(OutputState& output, int32_t level) {
    if (setFilterLevel(output, postproc::kDeblockBits | postproc::kDeringBits, level)) output.postprocLevel = level;
}

void setDeblockLevel(OutputState& output, int32_t level) { setFilterLevel(output, postproc::kDeblockBits, level); }

void setDeringLevel(OutputState& output, int32_t level) { setFilterLevel(output, postproc::kDeringBits, level); }

void setWarmthLevel(OutputState& output, int32_t level) {
    if (level < 0 || level > postproc::kMaxWarmthLevel) return;
    output.warmthEnabled = level != 0;
    // The scale is reversed: the highest level passes 0. Level 0 only switches the effect off and
    // leaves its state alone.
    if (level != 0) initKernelTable().postproc.warmthInit(output.warmth, postproc::kMaxWarmthLevel - level);
}

void setColorAdjust(ColorAdjust& adjust, DecoderOption code, int32_t value) {
    // The clamp to -128..127 keeps the doubling from overflowing. A value of 0 gives the neutral
    // gain, 10 gives the neutral gain plus 20.
    const int gain = kNeutralGain + 2 * std::clamp(value, INT8_MIN, INT8_MAX);
    if (code == OPTION_CONTRAST) adjust.contrast = gain;
    if (code == OPTION_SATURATION) adjust.saturation = gain;
    if (code == OPTION_BRIGHTNESS) adjust.brightness = std::clamp(value, -INT8_MAX, INT8_MAX);
}

}  // namespace

DecoderResult checkOutputFormat(const OutputFormatRecord& format) {
    if (format.width < 1 || format.height == 0) return RESULT_BAD_SIZE;
    return kindOf(format) || format.compression == OUTPUT_ABGR ? RESULT_OK : RESULT_INVALID;
}

DecoderResult setOutputFormat(DecoderState& state, const OutputFormatRecord& format) {
    if (format.width < 1 || format.height == 0) return RESULT_BAD_SIZE;
    const std::optional<FormatKind> kind = kindOf(format);
    if (!kind) return RESULT_INVALID;

    OutputState& output = state.output;
    output.compression = format.compression;
    output.bitsPerPixel = initColorConverter(format.compression, bitCountOf(format), output.colorConverter);
    output.outputBytesPerPixel = kind->bytesPerPixel;
    // As in Windows bitmaps, a positive height means that the bottom row comes first in memory.
    // YUV formats ignore the sign.
    output.bottomUp = kind->isRgb && format.height > 0;
    output.declaredWidth = format.width;
    output.declaredHeight = rowCountOf(format);
    output.yuvOutput = !kind->isRgb;
    output.slotInBuffer = nullptr;
    return RESULT_OK;
}

DecoderResult initOutputFormat(DecoderState& state, const OutputFormatRecord& format) {
    OutputFormatRecord sized = format;
    if (format.width < 1) sized.width = kUnknownSizeStandIn;
    if (format.height < 1) sized.height = kUnknownSizeStandIn;
    const DecoderResult result = setOutputFormat(state, sized);
    // INT_MAX stands for an unknown size: OutputWindow takes the smaller of this and the frame
    // size, so nothing is cut.
    state.output.declaredWidth = format.width > 0 ? format.width : INT_MAX;
    state.output.declaredHeight = format.height != 0 ? rowCountOf(format) : INT_MAX;
    return result;
}

void setOutputOption(DecoderState& state, DecoderOption code, int32_t value) {
    OutputState& output = state.output;
    // Cleared for unknown codes and refused values too, which costs no more than writing one
    // picture in full.
    output.slotInBuffer = nullptr;
    switch (code) {
        case OPTION_POSTPROC_LEVEL: setPostprocLevel(output, value); break;
        case OPTION_DEBLOCK: setDeblockLevel(output, value); break;
        case OPTION_DERING: setDeringLevel(output, value); break;
        case OPTION_WARMTH: setWarmthLevel(output, value); break;
        case OPTION_CONTRAST:
        case OPTION_BRIGHTNESS:
        case OPTION_SATURATION: setColorAdjust(output.colorAdjust, code, value); break;
        case OPTION_HIDE_LOGO: output.logoEnabled = value == 0; break;
        case OPTION_SHOW_POSTPROC: output.showPostprocLevel = value != 0; break;
        default: break;
    }
}

}  // namespace qumo::mpeg4
