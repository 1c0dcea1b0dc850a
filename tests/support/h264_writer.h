// Builds small H.264 Annex B streams (ISO/IEC 14496-10): parameter sets, slice headers and the few macroblocks whose
// pictures a test can predict by hand (I_PCM, Intra16x16 and Intra4x4 without residual, P_L0_16x16 without residual,
// P_Skip).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "support/bit_writer.h"
#include "support/clip.h"

namespace qumo::test::avc {

// Exp-Golomb codes and the trailing bits of a raw byte sequence payload (clauses 7.2 and 9.1).
class RbspWriter : public BitWriter {
public:
    void ue(uint32_t value);
    void se(int32_t value);
    void trailingBits();  // the stop bit, then zeros up to the byte boundary
    void alignWithZeros();
};

// `00 00 00 01`, the header byte and the payload with its emulation prevention bytes.
Bytes nalUnit(int refIdc, int type, const Bytes& payload);

struct SpsFields {
    int profile = 66;
    int id = 0;
    int widthMbs = 1;
    int heightMbs = 1;  // of a frame
    int frameNumBits = 4;
    int orderCountType = 2;
    int orderCountLsbBits = 4;  // for type 0
    int numRefFrames = 1;
    bool frameMbsOnly = true;
    bool mbAdaptiveFrameField = false;
};

struct PpsFields {
    int id = 0;
    int spsId = 0;
    bool cabac = false;
    int sliceGroups = 1;
    int numRefIdxActive = 1;
    bool weightedPrediction = false;
    int initialQp = 26;
    int chromaQpIndexOffset = 0;
    bool filterControlPresent = true;
    bool transform8x8 = false;  // writes the extension of the High profiles
};

Bytes sequenceParameterSet(const SpsFields& sps);
Bytes pictureParameterSet(const PpsFields& pps);

enum class SliceKind { P = 0, B = 1, I = 2 };

// memory_management_control_operation and its arguments, as the standard numbers them.
struct Mmco {
    int op;
    int picNumDifference = 1;  // difference_of_pic_nums_minus1 + 1
    int longTermIndex = 0;     // long_term_pic_num, long_term_frame_idx or max_long_term_frame_idx_plus1
};

// modification_of_pic_nums_idc and its argument.
struct Reordering {
    int idc;
    int argument;  // abs_diff_pic_num_minus1 or long_term_pic_num
};

struct SliceFields {
    int firstMb = 0;
    SliceKind kind = SliceKind::I;
    int ppsId = 0;
    int frameNum = 0;
    bool idr = true;
    int idrPicId = 0;
    int refIdc = 3;
    int orderCountLsb = 0;  // for order count type 0
    bool fieldPicture = false;
    int numRefIdxActive = 0;  // 0 keeps the picture parameter set's
    std::vector<Reordering> reordering;
    bool longTermIdr = false;
    bool adaptiveMarking = false;
    std::vector<Mmco> marking;
    int qpDelta = 0;
    int filterIdc = 0;  // disable_deblocking_filter_idc
    int alphaOffsetDiv2 = 0;
    int betaOffsetDiv2 = 0;
};

// One 4:2:0 macroblock of samples, raster order in each plane.
struct PcmSamples {
    std::array<uint8_t, 256> luma{};
    std::array<uint8_t, 64> cb{};
    std::array<uint8_t, 64> cr{};

    static PcmSamples flat(uint8_t luma, uint8_t chroma);
};

// Writes one slice, header first, macroblock after macroblock, for the sequence and picture parameter sets given.
// It knows the CAVLC neighbour counts of the macroblocks it writes, so the codes it picks are the ones to expect.
class SliceWriter {
public:
    SliceWriter(const SpsFields& sps, const PpsFields& pps, const SliceFields& slice);

    SliceWriter& pcm(const PcmSamples& samples);
    // Intra16x16 with no coefficients. Modes: luma 0 vertical, 1 horizontal, 2 DC, 3 plane; chroma 0 DC,
    // 1 horizontal, 2 vertical, 3 plane.
    SliceWriter& intra16x16(int lumaMode, int chromaMode = 0);
    // Intra4x4 with no coefficients, given the mode of each block in raster order, and the chroma mode as above.
    SliceWriter& intra4x4(const std::array<int, 16>& modes, int chromaMode = 0);
    SliceWriter& skip(int count = 1);
    // P_L0_16x16 with no coefficients, given its vector difference from the prediction, in quarter samples.
    SliceWriter& inter16x16(int refIdx, int mvdX = 0, int mvdY = 0);
    // Raw bits where the next macroblock would be, for a damaged slice.
    SliceWriter& raw(uint32_t bits, int count);

    // The whole NAL unit.
    Bytes finish();

private:
    void flushSkips();
    void advance(int totalCoeff);
    int countAt(int address) const;  // kOutsideSlice for a macroblock that this slice has not written
    // The records reach as far as the macroblocks written, so that a slice of a picture of a size that the decoder
    // refuses costs no memory for the macroblocks that it leaves out.
    void keepRoomForAddress();
    int predictedCount() const;  // nC of the next macroblock's first 4x4 block
    // The Intra4x4 mode that the block at raster `index` of the next macroblock is predicted to have.
    int predictedMode(const std::array<int, 16>& modes, int index) const;

    SpsFields sps_;
    PpsFields pps_;
    SliceFields slice_;
    RbspWriter bits_;
    int address_;
    int64_t pictureMbs_;
    int pendingSkips_ = 0;
    std::vector<int> totalCoeff_;  // of each macroblock's blocks: 16 for I_PCM, else 0; -1 outside this slice
    std::vector<std::array<int, 16>> intraModes_;  // as its neighbours predict from them: DC unless Intra4x4
};

// The parts one after the other, as a chunk holds them.
Bytes concat(std::initializer_list<Bytes> parts);

// An IDR picture with the parameter sets, then P pictures; every kind of macroblock above, two slices a picture,
// each with other loop filter settings.
Clip makeClip(int widthMbs, int heightMbs, int pictures);

}  // namespace qumo::test::avc
