/*
 * Maps a codec id to the entry function of the decoder that handles it, or to null for an unknown
 * id.
 */
#include "converter/entry.h"
#include "family311/entry.h"
#include "framework/fourcc.h"
#include "h264/entry.h"
#include "library/raw_entry.h"
#include "mpeg4/entry.h"
#include "qumo/decoder.h"

DecoderEntry selectDecoderEntry(uint32_t codecId) {
    using namespace qumo;
    // The id is folded to lower case first, so a new label must be written in lower case or it can
    // never match.
    switch (lowerFourCC(codecId)) {
        case fourCC("yv12"):
        case fourCC("qyuv"): return decoderEntry_yuv;
        case fourCC("qm50"):
        case fourCC("torv"):
        case fourCC("qumo"): return mpeg4::decoderEntry_qm50;
        case fourCC("qm51"): return converter::decoderEntry_qm51;
        case fourCC("qavc"): return h264::decoderEntry_avc;
        case fourCC("qum3"):
        case fourCC("qum4"):
        case fourCC("qum5"):
        case fourCC("qum6"):
        case fourCC("qlnc"): return family311::decoderEntry_311;
        default: return nullptr;
    }
}
