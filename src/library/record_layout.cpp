// On 32-bit processors the public records are arrays of words, which callers may fill by position.

#include <cstddef>

#include "qumo/decoder.h"

namespace {

// The assertions apply only where a pointer has this size; elsewhere their first condition is true
// and they pass.
constexpr size_t kWord = 4;

// Records with pointers are longer on 64-bit processors.
#define PIN(Record, field, word) static_assert(sizeof(void*) != kWord || offsetof(Record, field) == (word)*kWord)
// Pinning the size as well catches a field added at the end, which would move no other field.
#define PIN_SIZE(Record, words) static_assert(sizeof(void*) != kWord || sizeof(Record) == (words)*kWord)

PIN(OutputFormatRecord, compression, 0);
PIN(OutputFormatRecord, bitCount, 1);
PIN(OutputFormatRecord, width, 2);
PIN(OutputFormatRecord, height, 3);
PIN_SIZE(OutputFormatRecord, 4);

PIN(DecoderInitRecord, format, 0);
// The embedded format takes words 0 to 3, so this field starts at byte 16. Growing
// OutputFormatRecord would shift everything from here on.
PIN(DecoderInitRecord, bottomUp, 4);
// Words without a pin, such as 5 to 10, still count: removing one would move this field and fail
// the build.
PIN(DecoderInitRecord, inputFourCC, 11);
PIN(DecoderInitRecord, frameWidth, 13);
PIN(DecoderInitRecord, frameHeight, 14);
PIN(DecoderInitRecord, loopFilterMode, 22);
// 23 words are 92 bytes, so loopFilterMode is the last word.
PIN_SIZE(DecoderInitRecord, 23);

PIN(DecoderFrameRecord, input, 0);
PIN(DecoderFrameRecord, inputLength, 1);
PIN(DecoderFrameRecord, output, 2);
PIN(DecoderFrameRecord, outputStride, 3);
PIN(DecoderFrameRecord, keepInput, 4);
PIN(DecoderFrameRecord, decoded, 7);
PIN(DecoderFrameRecord, pictureOrderCount, 8);
PIN(DecoderFrameRecord, headersOnly, 9);
PIN(DecoderFrameRecord, skipSmallChunks, 10);
PIN_SIZE(DecoderFrameRecord, 11);

PIN(DecoderInfoRecord, input, 0);
PIN(DecoderInfoRecord, inputLength, 1);
PIN(DecoderInfoRecord, outputFourCC, 2);
PIN(DecoderInfoRecord, outputBitCount, 3);
PIN(DecoderInfoRecord, width, 4);
PIN(DecoderInfoRecord, height, 5);
PIN(DecoderInfoRecord, pixelAspectX, 7);
PIN(DecoderInfoRecord, pixelAspectY, 8);
PIN_SIZE(DecoderInfoRecord, 9);

PIN(FrameInfoRecord, quantMap, 0);
PIN(FrameInfoRecord, quantStride, 1);
PIN(FrameInfoRecord, vopCodingType, 2);
PIN(FrameInfoRecord, bitsConsumed, 3);
PIN(FrameInfoRecord, frameCounter, 4);
PIN(FrameInfoRecord, vopCoded, 5);
PIN(FrameInfoRecord, unsupportedReason, 6);
// Each plane pointer fills one word on a 32-bit processor, which puts lumaStride at word 10.
PIN(FrameInfoRecord, planeY, 7);
PIN(FrameInfoRecord, planeU, 8);
PIN(FrameInfoRecord, planeV, 9);
PIN(FrameInfoRecord, lumaStride, 10);
PIN(FrameInfoRecord, chromaStride, 11);
PIN_SIZE(FrameInfoRecord, 12);

// Changing a number here to make the build pass would break callers that fill the record by
// position.
PIN(ProfileCheckConfig, enable, 0);
PIN(ProfileCheckConfig, profiles, 1);
PIN(ProfileCheckConfig, dropLimit, 2);
PIN(ProfileCheckConfig, callback, 3);
PIN_SIZE(ProfileCheckConfig, 4);

}  // namespace
