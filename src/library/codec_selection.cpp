#include "framework/fourcc.h"
#include "library/raw_entry.h"
#include "qumo/decoder.h"

DecoderEntry selectDecoderEntry(uint32_t codecId) {
    using namespace qumo;
    switch (lowerFourCC(codecId)) {
        case fourCC("yv12"):
        case fourCC("qyuv"): return decoderEntry_yuv;
        default: return nullptr;
    }
}
