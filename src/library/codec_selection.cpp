#include "framework/fourcc.h"
#include "qumo/decoder.h"

DecoderEntry selectDecoderEntry(uint32_t codecId) {
    using namespace qumo;
    switch (lowerFourCC(codecId)) {
        default: return nullptr;
    }
}
