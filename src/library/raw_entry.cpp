/*
 * Serves uncompressed 4:2:0 chunks through the same entry protocol as the real decoders.
 * Initialisation stores the size, the chroma order and a colour converter in the handle. Each
 * decode then checks the chunk's length, copies its planes into a padded picture owned by the
 * handle, extends the edges and converts the result into the caller's buffer.
 */
#include "library/raw_entry.h"

#include <cstdlib>
#include <cstring>

#include "framework/color/color_converter.h"
#include "framework/entry_protocol.h"
#include "framework/fourcc.h"
#include "framework/padded_picture.h"

namespace qumo {
namespace {

// Keeps the bytes of an output picture, four to a pixel at most, inside 31 bits.
constexpr int kMaxDimension = 16384;
// The midpoint of an 8-bit chroma sample, which stands for grey.
constexpr uint8_t kNoColor = 128;

struct RawYuvHandle {
    ColorConverterDescriptor converter;
    int width = 0;
    int height = 0;
    bool vFirst = false;
    PaddedPicture picture;  // allocated by the first decode
};

// A negative height is accepted, and initialisation takes its absolute value. The largest picture
// has 16384 * 16384 * 4 = 2^30 bytes.
bool sizeIsValid(const OutputFormatRecord& format) {
    return format.width >= 1 && format.width <= kMaxDimension && format.height != 0 &&
           format.height >= -kMaxDimension && format.height <= kMaxDimension;
}

// A format without a converter leaves the old choice in place.
DecoderResult chooseConverter(ColorConverterDescriptor& converter, const OutputFormatRecord& format) {
    // Works on a copy, which is written back only once a usable converter has been found.
    ColorConverterDescriptor chosen = converter;
    if (initColorConverter(format.compression, format.bitCount, chosen) == 0 || !hasConverter(chosen)) {
        return RESULT_OUT_OF_MEMORY;
    }
    converter = chosen;
    return RESULT_OK;
}

DecoderResult decoderInit_yuv(RawYuvHandle& raw, const DecoderInitRecord& init) {
    if (const DecoderResult result = chooseConverter(raw.converter, init.format); result != RESULT_OK) return result;
    if (!sizeIsValid(init.format)) return RESULT_BAD_SIZE;
    raw.converter.bottomUp = init.bottomUp != 0;
    raw.width = init.format.width;
    raw.height = std::abs(init.format.height);
    // YV12 stores the V plane ahead of U.
    raw.vFirst = lowerFourCC(init.inputFourCC) == fourCC("yv12");
    return RESULT_OK;
}

// With a handle this switches the converter and ignores the size in the format, as the picture
// keeps the size from initialisation. Without one it is a query whether the format would be
// accepted, and changes nothing.
DecoderResult setOption_yuv(RawYuvHandle* raw, const OutputFormatRecord* format, DecoderOption option) {
    if (option != OPTION_OUTPUT_FORMAT) return raw != nullptr ? RESULT_OK : RESULT_INVALID;
    if (format == nullptr) return RESULT_INVALID;
    if (raw != nullptr) return chooseConverter(raw->converter, *format);

    if (!sizeIsValid(*format)) return RESULT_BAD_SIZE;
    ColorConverterDescriptor unused;
    return chooseConverter(unused, *format) == RESULT_OK ? RESULT_OK : RESULT_INVALID;
}

// The source rows are packed while the destination has its own stride, so the plane is copied row
// by row.
void copyPlane(const uint8_t* src, int width, int height, uint8_t* dst, int dstStride) {
    for (int y = 0; y < height; ++y) std::memcpy(dst + y * dstStride, src + y * width, width);
}

// Writes raw.picture to the output where it answers RESULT_OK and the frame has one.
DecoderResult decodeFrame_yuv(RawYuvHandle& raw, const DecoderFrameRecord& frame) {
    // A chunk holds a planar picture whose stride is its width.
    const int chromaWidth = raw.width / 2;
    // Odd sizes round down: a 5x5 picture has 2x2 chroma samples.
    const int chromaHeight = raw.height / 2;
    const PlanarLayout layout(raw.width, raw.height);
    // The sign is tested before the cast, which would turn a negative length into a huge one. A
    // chunk longer than the picture is accepted and the excess ignored.
    if (frame.input == nullptr || frame.inputLength < 0 ||
        static_cast<uint64_t>(frame.inputLength) < planarPictureSize(raw.width, raw.height)) {
        return RESULT_INVALID;
    }
    // Without an output only the chunk's length is checked, and the stored picture stays as it
    // was.
    if (frame.output == nullptr) return RESULT_OK;

    // The last column or row of an odd size has no chroma of its own, and takes its neighbour's from the margin.
    constexpr int kEdge = 2;
    PaddedPicture& picture = raw.picture;
    if (!picture.allocated()) {
        if (!paddedPictureInit(picture, raw.width, raw.height, kEdge)) return RESULT_OUT_OF_MEMORY;
        // A picture one pixel wide or high has no chroma to copy, so this fill supplies its
        // colour.
        paddedPictureFill(picture, 0, kNoColor, kNoColor);
    }
    const uint8_t* u = frame.input + (raw.vFirst ? layout.secondChroma : layout.firstChroma);
    const uint8_t* v = frame.input + (raw.vFirst ? layout.firstChroma : layout.secondChroma);
    copyPlane(frame.input, raw.width, raw.height, picture.originY, picture.lumaStride);
    copyPlane(u, chromaWidth, chromaHeight, picture.originU, picture.chromaStride);
    copyPlane(v, chromaWidth, chromaHeight, picture.originV, picture.chromaStride);
    // Has to come after the copies and before the conversion, which reads chroma from the margin
    // when a size is odd.
    paddedPictureExtendEdges(picture, false);

    convertPicture(frame.output, raw.width, raw.height, picture, raw.converter, ColorAdjust{});
    return RESULT_OK;
}

}  // namespace

DecoderResult decoderEntry_yuv(void* handle, DecoderOp op, void* param1, void* param2) {
    auto* raw = static_cast<RawYuvHandle*>(handle);
    // These two operations come before the null check because both can be called without a handle.
    if (op == OP_INIT) return createHandle<RawYuvHandle>(param1, param2, decoderInit_yuv);
    if (op == OP_SET_OPTION) return setOption_yuv(raw, static_cast<OutputFormatRecord*>(param1), optionCode(param2));
    if (raw == nullptr) return RESULT_INVALID;

    switch (op) {
        case OP_RELEASE: return releaseHandle(raw);
        case OP_GET_INFO: return RESULT_OK;
        case OP_DECODE: {
            if (param1 == nullptr) return RESULT_INVALID;
            const auto& frame = *static_cast<const DecoderFrameRecord*>(param1);
            const DecoderResult result = decodeFrame_yuv(*raw, frame);
            // Reports the picture only if this call wrote it, and null otherwise. It belongs to
            // the handle, and the next decode with an output overwrites it.
            tellWrittenPicture(param2, result == RESULT_OK && frame.output != nullptr ? &raw->picture : nullptr);
            return result;
        }
        default: return RESULT_INVALID;
    }
}

}  // namespace qumo
