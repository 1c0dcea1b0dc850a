// A small MPEG-4 Part 2 encoder for whole clips (ISO/IEC 14496-2 Visual: rectangular and progressive, half-sample
// vectors; I-, P- and B-VOPs, combined or data-partitioned, S-VOPs of one warping point, and H.263 short-header
// pictures).
// It shares only the standard's code rows and scans with the decoder; its transform, quantiser, prediction and
// motion compensation are its own, written plainly from the standard, so that tests check the decoder against an
// independent model. It aims at valid streams that reach many decoder paths, not at compression.
#pragma once

#include <cstdint>
#include <vector>

#include "support/clip.h"

namespace qumo::test::visual {

// One picture of 8-bit samples. The chroma planes are half as wide and high, rounded up.
struct Frame {
    Frame() = default;
    Frame(int width, int height);

    int width = 0;
    int height = 0;
    std::vector<uint8_t> y, u, v;

    int chromaWidth() const { return (width + 1) / 2; }
    int chromaHeight() const { return (height + 1) / 2; }
    uint8_t& luma(int x, int row) { return y[static_cast<size_t>(row) * width + x]; }
};

struct EncoderSettings {
    int quantiser = 4;
    int bVops = 0;                  // between two references
    int gop = 12;                   // every gop-th picture is an I-VOP
    int searchRange = 7;            // in whole samples, at most 15
    bool fourVectors = true;        // may choose 4MV macroblocks
    bool alternateRounding = true;  // vop_rounding_type toggles from P-VOP to P-VOP
    // Starts a video packet after every so many macroblocks; 0 disables resync markers. With a short header: gives
    // every so many GOBs a header.
    int packetMacroblocks = 0;
    int intraDcVlcThr = 0;         // from 7 on, or past its quantiser, an intra DC comes among the levels
    bool acPrediction = true;      // may predict the first row or column of intra blocks
    bool dataPartitioned = false;  // I- and P-VOPs in partitions; B-VOPs stay combined
    bool dropBPackets = false;     // leaves out every second video packet of each B-VOP, as a lossy channel would
    bool iVopStuffing = false;     // MCBPC stuffing before every macroblock of an I-VOP
    bool layerHeader = true;       // VOS, user data, VO and VOL headers before every I-VOP
    // User data that names the encoder and its version. Without it a decoder assumes what the input code says, and
    // the stream cannot be packed.
    bool userData = true;
    // With B-VOPs: user data marks the stream as packed, a P-VOP shares its chunk with the first B-VOP after it in
    // display order, and a not-coded VOP holds its place, so that every chunk shows the next picture.
    bool packed = true;
    // H.263 pictures of a standard size (128x96, QCIF, CIF, 4CIF, 16CIF) alone: no B-VOPs, 4MV or AC prediction.
    bool shortHeader = false;
    // A layer with global motion compensation of one warping point, where every second P-VOP is an S-VOP of
    // not-coded macroblocks that shows the reference moved by (spriteShiftX, spriteShiftY) half samples, each a
    // multiple of 4 so that luma and chroma move by whole samples. No B-VOPs, video packets or partitions with it.
    bool spriteVops = false;
    int spriteShiftX = 4;
    int spriteShiftY = -4;
};

struct EncodedClip {
    Clip clip;  // the QM50 stream, chunk by chunk
    // By chunk, as the encoder reconstructed it: the picture that the chunk shows in a packed stream, or the one it
    // decodes in a plain stream.
    std::vector<Frame> shown;
    int notCodedMacroblocks = 0;
    int fourVectorMacroblocks = 0;
    int intraMacroblocksInP = 0;
    int acPredictedMacroblocks = 0;
    int bMacroblocks[5]{};  // direct, interpolated, backward, forward, skipped
    int spriteVops = 0;
};

// Pictures in display order.
EncodedClip encodeClip(const std::vector<Frame>& pictures, const EncoderSettings& settings = {});

}  // namespace qumo::test::visual
