// A stream of small pictures for the H.264 tests, and a look at what the entry hands out.
#pragma once

#include <cstdint>

#include "framework/fourcc.h"
#include "support/h264_writer.h"
#include "support/test_decoder.h"

namespace qumo::test::avc {

inline constexpr uint32_t kCodec = fourCC("qavc");

struct Stream {
    SpsFields sps;
    PpsFields pps;

    int width() const { return 16 * sps.widthMbs; }
    int height() const { return 16 * sps.heightMbs; }
    Bytes headers() const { return concat({sequenceParameterSet(sps), pictureParameterSet(pps)}); }
    SliceWriter slice(const SliceFields& fields) const { return {sps, pps, fields}; }

    // A picture of one slice of flat I_PCM macroblocks, an IDR picture if `frameNum` is 0.
    Bytes flatPicture(uint8_t luma, int frameNum = 0, int idrPicId = 0) const {
        SliceFields fields;
        fields.kind = frameNum == 0 ? SliceKind::I : SliceKind::P;
        fields.idr = frameNum == 0;
        fields.idrPicId = idrPicId;
        fields.frameNum = frameNum;
        SliceWriter writer = slice(fields);
        for (int mb = 0; mb < sps.widthMbs * sps.heightMbs; ++mb) writer.pcm(PcmSamples::flat(luma, 128));
        return writer.finish();
    }
};

// The planes of an I420 picture whose stride is its width.
struct I420View {
    const Bytes& bytes;
    int width;
    int height;

    uint8_t y(int x, int row) const { return bytes[row * width + x]; }
    uint8_t u(int x, int row) const { return bytes[width * height + row * width / 2 + x]; }
    uint8_t v(int x, int row) const { return bytes[width * height * 5 / 4 + row * width / 2 + x]; }
};

}  // namespace qumo::test::avc
