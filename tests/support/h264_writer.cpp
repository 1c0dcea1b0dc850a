/*
 * Writes H.264 streams bit by bit and wraps each parameter set or slice in a NAL unit. A
 * SliceWriter puts the slice header when constructed, then takes one call per macroblock, or run
 * of skipped ones, in raster order, and finish() closes the slice. Along the way it remembers
 * coefficient counts and intra modes by address, since the codes of later macroblocks depend on
 * their left and upper neighbours. makeClip combines these pieces into a clip that mixes
 * macroblock kinds.
 */
#include "support/h264_writer.h"

#include <algorithm>
#include <bit>

#include "framework/fourcc.h"

namespace qumo::test::avc {
namespace {

constexpr int kNalSeqParameterSet = 7;
constexpr int kNalPicParameterSet = 8;
constexpr int kNalSlice = 1;
constexpr int kNalIdrSlice = 5;

constexpr uint32_t kIntra4x4Type = 0;
constexpr uint32_t kIPcmType = 25;
constexpr uint32_t kIntraTypesInP = 5;  // an intra mb_type of a P slice is offset by the five inter types
// A PCM macroblock counts as 16 coefficients per block when its neighbours derive nC.
constexpr int kPcmCount = 16;
// Differs from 0, which stands for a macroblock of the slice without coefficients.
constexpr int kOutsideSlice = -1;
constexpr int kDcMode = 2;
constexpr uint32_t kNoIntraBlocksCoded = 3;  // the codeNum of an intra coded_block_pattern of 0 (Table 9-4)

// The raster index of each 4x4 block in the order luma4x4BlkIdx writes them.
constexpr int kBlockOrder[16] = {0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15};

// coeff_token for TotalCoeff 0, by the range of nC (Table 9-5).
Code noCoefficientsToken(int nC) {
    if (nC < 2) return {1, 1};
    if (nC < 4) return {0b11, 2};
    if (nC < 8) return {0b1111, 4};
    return {0b000011, 6};
}

}  // namespace

// Exp-Golomb: value 4 becomes 5, binary 101, led by two zeros, so 00101. The sum is taken in 64
// bits because the largest value needs 33, and the loop puts them singly for the same reason.
// Value 0 is the single bit 1.
void RbspWriter::ue(uint32_t value) {
    const uint64_t code = uint64_t{value} + 1;
    const int length = 64 - std::countl_zero(code);
    put(0, length - 1);
    for (int bit = length - 1; bit >= 0; --bit) putFlag((code >> bit & 1) != 0);
}

void RbspWriter::se(int32_t value) {
    // Positive values take the odd numbers and the others the even ones: 1, -1, 2, -2 become 1, 2,
    // 3, 4.
    ue(value > 0 ? 2 * static_cast<uint32_t>(value) - 1 : 2 * static_cast<uint32_t>(-int64_t{value}));
}

void RbspWriter::trailingBits() {
    // The stop bit is put even on a byte boundary, where it starts a byte of its own, 0x80.
    putFlag(true);
    alignWithZeros();
}

void RbspWriter::alignWithZeros() {
    while (!aligned()) putFlag(false);
}

Bytes nalUnit(int refIdc, int type, const Bytes& payload) {
    // A start code, then the header byte: refIdc 3 with type 7 gives 0x67.
    Bytes unit = {0, 0, 0, 1, static_cast<uint8_t>(refIdc << 5 | type)};
    int zeros = 0;
    for (const uint8_t byte : payload) {
        // Inside a unit, two zeros followed by a byte up to 3 could be taken for a start code, so
        // a 3 goes between. Five zero bytes become 0 0 3 0 0 3 0.
        if (zeros == 2 && byte <= 3) {
            unit.push_back(3);
            // The inserted 3 breaks the run, so counting starts afresh and never passes 2.
            zeros = 0;
        }
        unit.push_back(byte);
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    return unit;
}

Bytes sequenceParameterSet(const SpsFields& sps) {
    RbspWriter bits;
    bits.put(sps.profile, 8);
    bits.put(0, 8);   // constraint flags and reserved bits
    bits.put(30, 8);  // level_idc
    bits.ue(sps.id);
    // These fields exist for High profile but not for Baseline or Main, whose decoders would read
    // them as the fields that follow.
    if (sps.profile == 100) {
        bits.ue(1);  // chroma_format_idc
        bits.ue(0);  // bit_depth_luma_minus8
        bits.ue(0);  // bit_depth_chroma_minus8
        bits.putFlag(false);
        bits.putFlag(false);  // seq_scaling_matrix_present_flag
    }
    // Stored less 4, so a width below 4 bits cannot be expressed.
    bits.ue(sps.frameNumBits - 4);
    bits.ue(sps.orderCountType);
    if (sps.orderCountType == 0) bits.ue(sps.orderCountLsbBits - 4);
    if (sps.orderCountType == 1) {
        bits.putFlag(true);  // delta_pic_order_always_zero_flag
        bits.se(0);          // offset_for_non_ref_pic
        bits.se(0);          // offset_for_top_to_bottom_field
        bits.ue(1);          // num_ref_frames_in_pic_order_cnt_cycle
        bits.se(2);          // offset_for_ref_frame[0]
    }
    bits.ue(sps.numRefFrames);
    bits.putFlag(false);  // gaps_in_frame_num_value_allowed_flag
    bits.ue(sps.widthMbs - 1);
    // Unless all pictures are frames, the height counts pairs of macroblock rows: 18 rows are sent
    // as 9 - 1 = 8.
    bits.ue((sps.frameMbsOnly ? sps.heightMbs : sps.heightMbs / 2) - 1);
    bits.putFlag(sps.frameMbsOnly);
    if (!sps.frameMbsOnly) bits.putFlag(sps.mbAdaptiveFrameField);
    // The standard requires 1 here when frame_mbs_only_flag is 0.
    bits.putFlag(true);   // direct_8x8_inference_flag
    bits.putFlag(false);  // frame_cropping_flag
    bits.putFlag(false);  // vui_parameters_present_flag
    bits.trailingBits();
    return nalUnit(3, kNalSeqParameterSet, bits.bytes());
}

Bytes pictureParameterSet(const PpsFields& pps) {
    RbspWriter bits;
    bits.ue(pps.id);
    bits.ue(pps.spsId);
    bits.putFlag(pps.cabac);
    bits.putFlag(false);  // bottom_field_pic_order_in_frame_present_flag
    bits.ue(pps.sliceGroups - 1);
    if (pps.sliceGroups > 1) {
        bits.ue(0);  // slice_group_map_type: interleaved
        // Each run length is sent less 1, so the groups alternate macroblock by macroblock.
        for (int group = 0; group < pps.sliceGroups; ++group) bits.ue(0);
    }
    // The default for P slices, which a slice header can override.
    bits.ue(pps.numRefIdxActive - 1);
    bits.ue(0);  // num_ref_idx_l1_default_active_minus1
    bits.putFlag(pps.weightedPrediction);
    bits.put(0, 2);  // weighted_bipred_idc
    bits.se(pps.initialQp - 26);
    bits.se(0);  // pic_init_qs_minus26
    bits.se(pps.chromaQpIndexOffset);
    bits.putFlag(pps.filterControlPresent);
    bits.putFlag(false);  // constrained_intra_pred_flag
    bits.putFlag(false);  // redundant_pic_cnt_present_flag
    // An optional tail: a decoder notices it by the data left before the trailing bits.
    if (pps.transform8x8) {
        bits.putFlag(true);
        bits.putFlag(false);  // pic_scaling_matrix_present_flag
        bits.se(pps.chromaQpIndexOffset);
    }
    bits.trailingBits();
    return nalUnit(3, kNalPicParameterSet, bits.bytes());
}

PcmSamples PcmSamples::flat(uint8_t luma, uint8_t chroma) {
    PcmSamples samples;
    samples.luma.fill(luma);
    samples.cb.fill(chroma);
    samples.cr.fill(chroma);
    return samples;
}

// Writes the whole slice header, so the fields must be final by now. Several depend on the
// parameter sets, and a slice written with other sets than the stream carries would be misread
// from the first such field on.
SliceWriter::SliceWriter(const SpsFields& sps, const PpsFields& pps, const SliceFields& slice)
    : sps_(sps),
      pps_(pps),
      slice_(slice),
      address_(slice.firstMb),
      pictureMbs_(static_cast<int64_t>(sps.widthMbs) * sps.heightMbs) {
    RbspWriter& bits = bits_;
    bits.ue(slice.firstMb);
    bits.ue(static_cast<uint32_t>(slice.kind));
    bits.ue(slice.ppsId);
    bits.put(slice.frameNum, sps.frameNumBits);
    if (!sps.frameMbsOnly) {
        bits.putFlag(slice.fieldPicture);
        if (slice.fieldPicture) bits.putFlag(false);  // bottom_field_flag
    }
    if (slice.idr) bits.ue(slice.idrPicId);
    if (sps.orderCountType == 0) bits.put(slice.orderCountLsb, sps.orderCountLsbBits);
    if (slice.kind == SliceKind::P) {
        // A count of 0 means that the picture parameter set's default holds.
        bits.putFlag(slice.numRefIdxActive != 0);
        if (slice.numRefIdxActive != 0) bits.ue(slice.numRefIdxActive - 1);
        bits.putFlag(!slice.reordering.empty());
        if (!slice.reordering.empty()) {
            for (const Reordering& command : slice.reordering) {
                bits.ue(command.idc);
                bits.ue(command.argument);
            }
            // Ends the list of reordering commands.
            bits.ue(3);
        }
    }
    // Marking is sent for reference pictures alone, those with a nonzero nal_ref_idc.
    if (slice.refIdc != 0) {
        if (slice.idr) {
            bits.putFlag(false);  // no_output_of_prior_pics_flag
            bits.putFlag(slice.longTermIdr);
        } else {
            bits.putFlag(slice.adaptiveMarking);
            if (slice.adaptiveMarking) {
                for (const Mmco& command : slice.marking) {
                    bits.ue(command.op);
                    // Which arguments follow depends on the operation: 3 has both, 5 has none.
                    if (command.op == 1 || command.op == 3) bits.ue(command.picNumDifference - 1);
                    if (command.op == 2 || command.op == 3 || command.op == 4 || command.op == 6) {
                        bits.ue(command.longTermIndex);
                    }
                }
                bits.ue(0);
            }
        }
    }
    bits.se(slice.qpDelta);
    if (pps.filterControlPresent) {
        bits.ue(slice.filterIdc);
        // An idc of 1 turns the deblocking filter off, so no offsets follow.
        if (slice.filterIdc != 1) {
            bits.se(slice.alphaOffsetDiv2);
            bits.se(slice.betaOffsetDiv2);
        }
    }
}

// Addresses before the slice's first macroblock hold kOutsideSlice as well, through the fill in
// keepRoomForAddress, so neighbours from other slices count as missing.
int SliceWriter::countAt(int address) const {
    return address >= 0 && static_cast<size_t>(address) < totalCoeff_.size() ? totalCoeff_[address] : kOutsideSlice;
}

void SliceWriter::keepRoomForAddress() {
    // Past the picture's end nothing is stored, and the arrays stay no larger than the picture.
    if (address_ >= pictureMbs_ || static_cast<size_t>(address_) < totalCoeff_.size()) return;
    std::array<int, 16> dc;
    // Macroblocks that are not Intra 4x4 keep this fill, which is the mode the standard assumes
    // for them as neighbours.
    dc.fill(kDcMode);
    totalCoeff_.resize(address_ + 1, kOutsideSlice);
    intraModes_.resize(address_ + 1, dc);
}

int SliceWriter::predictedCount() const {
    if (address_ >= pictureMbs_) return 0;
    const int column = address_ % sps_.widthMbs;
    const int left = column > 0 ? countAt(address_ - 1) : kOutsideSlice;
    const int above = countAt(address_ - sps_.widthMbs);
    // The mean is rounded up: 16 to the left and 0 above give 8, which selects the six-bit token.
    // One count per macroblock is enough, because the kinds written here have the same count in
    // all their luma blocks.
    if (left != kOutsideSlice && above != kOutsideSlice) return (left + above + 1) >> 1;
    if (left != kOutsideSlice) return left;
    return above != kOutsideSlice ? above : 0;
}

// Clause 8.3.1.1 without constrained intra prediction: DC where the left or the upper block is missing, else the
// smaller of their modes.
int SliceWriter::predictedMode(const std::array<int, 16>& modes, int index) const {
    // -1 marks a missing macroblock, which the last line turns into DC.
    const auto modeOf = [this](int address, int block) {
        return countAt(address) != kOutsideSlice ? intraModes_[address][block] : -1;
    };
    const bool inPicture = address_ < pictureMbs_;
    const int column = address_ % sps_.widthMbs;
    int left = -1;
    int above = -1;
    if (index % 4 > 0) {
        // Within the macroblock the neighbour comes from the modes being written; kBlockOrder
        // makes sure that it was sent earlier.
        left = modes[index - 1];
    } else if (inPicture && column > 0) {
        // The same row in the last column: block 4 looks at block 7 of the left macroblock.
        left = modeOf(address_ - 1, index + 3);
    }
    if (index >= 4) {
        above = modes[index - 4];
    } else if (inPicture) {
        // The same column in the bottom row: block 2 looks at block 14 of the macroblock above.
        above = modeOf(address_ - sps_.widthMbs, index + 12);
    }
    return left < 0 || above < 0 ? kDcMode : std::min(left, above);
}

// Macroblocks past the picture's end are written all the same, for a test of what the decoder makes of them.
void SliceWriter::advance(int totalCoeff) {
    keepRoomForAddress();
    // Storing a count is also what makes this macroblock available to later ones.
    if (address_ < pictureMbs_) totalCoeff_[address_] = totalCoeff;
    ++address_;
}

void SliceWriter::flushSkips() {
    if (slice_.kind != SliceKind::P) return;
    bits_.ue(pendingSkips_);
    pendingSkips_ = 0;
}

SliceWriter& SliceWriter::pcm(const PcmSamples& samples) {
    flushSkips();
    // In a P slice the type becomes 5 + 25 = 30.
    bits_.ue(slice_.kind == SliceKind::P ? kIntraTypesInP + kIPcmType : kIPcmType);
    // PCM samples start on a byte boundary.
    bits_.alignWithZeros();
    for (const uint8_t sample : samples.luma) bits_.put(sample, 8);
    for (const uint8_t sample : samples.cb) bits_.put(sample, 8);
    for (const uint8_t sample : samples.cr) bits_.put(sample, 8);
    advance(kPcmCount);
    return *this;
}

SliceWriter& SliceWriter::intra16x16(int lumaMode, int chromaMode) {
    flushSkips();
    const uint32_t type = 1 + lumaMode;  // no chroma nor luma AC coefficients
    bits_.ue(slice_.kind == SliceKind::P ? kIntraTypesInP + type : type);
    bits_.ue(chromaMode);
    // Intra 16x16 sends the QP difference and the DC token even with no coefficients at all. The
    // token has to be chosen before advance() moves the address.
    bits_.se(0);                                       // mb_qp_delta
    bits_.put(noCoefficientsToken(predictedCount()));  // Intra16x16DCLevel
    advance(0);
    return *this;
}

SliceWriter& SliceWriter::intra4x4(const std::array<int, 16>& modes, int chromaMode) {
    flushSkips();
    bits_.ue(slice_.kind == SliceKind::P ? kIntraTypesInP + kIntra4x4Type : kIntra4x4Type);
    for (const int index : kBlockOrder) {
        const int predicted = predictedMode(modes, index);
        bits_.putFlag(modes[index] == predicted);  // prev_intra4x4_pred_mode_flag
        // The predicted mode is ruled out by the flag, so the modes above it move down by one and
        // the nine modes fit three bits. With 2 predicted, mode 5 is sent as 4 and mode 1 as 1.
        if (modes[index] != predicted) bits_.put(modes[index] - (modes[index] > predicted ? 1 : 0), 3);
    }
    bits_.ue(chromaMode);
    bits_.ue(kNoIntraBlocksCoded);
    // The modes are stored ahead of advance(), so room must be made here first.
    keepRoomForAddress();
    if (address_ < pictureMbs_) intraModes_[address_] = modes;
    advance(0);
    return *this;
}

SliceWriter& SliceWriter::skip(int count) {
    // Successive calls add up to a single run, written ahead of the next coded macroblock or by
    // finish().
    pendingSkips_ += count;
    for (int i = 0; i < count; ++i) advance(0);
    return *this;
}

SliceWriter& SliceWriter::inter16x16(int refIdx, int mvdX, int mvdY) {
    flushSkips();
    bits_.ue(0);  // P_L0_16x16
    const int active = slice_.numRefIdxActive != 0 ? slice_.numRefIdxActive : pps_.numRefIdxActive;
    // With two references the index is one inverted bit, so index 0 is sent as 1. With a single
    // reference nothing is sent.
    if (active == 2) bits_.putFlag(refIdx == 0);
    if (active > 2) bits_.ue(refIdx);
    // The vector is given as a difference; no prediction is worked out here.
    bits_.se(mvdX);
    bits_.se(mvdY);
    bits_.ue(0);  // coded_block_pattern 0
    advance(0);
    return *this;
}

SliceWriter& SliceWriter::raw(uint32_t bits, int count) {
    // Puts the pending run first but leaves the address alone, so predictions for later
    // macroblocks take no account of these bits.
    flushSkips();
    bits_.put(bits, count);
    return *this;
}

Bytes SliceWriter::finish() {
    // A run of 0 is left out at the end, where no macroblock follows it.
    if (pendingSkips_ > 0) flushSkips();
    bits_.trailingBits();
    return nalUnit(slice_.refIdc, slice_.idr ? kNalIdrSlice : kNalSlice, bits_.bytes());
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

Clip makeClip(int widthMbs, int heightMbs, int pictures) {
    SpsFields sps;
    sps.widthMbs = widthMbs;
    sps.heightMbs = heightMbs;
    sps.numRefFrames = 2;
    PpsFields pps;
    pps.numRefIdxActive = 2;
    const int count = widthMbs * heightMbs;
    Clip clip{fourCC("QAVC"), 16 * widthMbs, 16 * heightMbs, {}};
    for (int picture = 0; picture < pictures; ++picture) {
        Bytes chunk = picture == 0 ? concat({sequenceParameterSet(sps), pictureParameterSet(pps)}) : Bytes{};
        for (const int half : {0, 1}) {
            SliceFields fields;
            // The halves meet even for an odd count: 5 macroblocks split into 0 to 1 and 2 to 4.
            fields.firstMb = half * count / 2;
            fields.kind = picture == 0 ? SliceKind::I : SliceKind::P;
            fields.idr = picture == 0;
            fields.frameNum = picture % 16;
            fields.qpDelta = 6 * half + picture % 5 - 2;
            fields.filterIdc = (picture + half) % 3;
            fields.alphaOffsetDiv2 = picture % 7 - 3;
            SliceWriter writer(sps, pps, fields);
            for (int mb = fields.firstMb; mb < (half + 1) * count / 2; ++mb) {
                PcmSamples samples;
                for (size_t i = 0; i < samples.luma.size(); ++i) samples.luma[i] = static_cast<uint8_t>(mb * 37 + i);
                samples.cb.fill(static_cast<uint8_t>(40 * picture));
                samples.cr.fill(static_cast<uint8_t>(255 - 40 * picture));
                // Shifts by one with each picture, so a given macroblock goes through the kinds in
                // turn.
                const int kind = (mb + picture) % 4;
                if (kind == 0) {
                    writer.pcm(samples);
                } else if (picture == 0 || kind == 1) {
                    // Modes 2 and 0 are DC for luma and chroma, which need no neighbours and so
                    // suit a slice's first macroblock. The first picture takes this path for kinds
                    // 2 and 3 too, as it has nothing to refer to.
                    writer.intra16x16(2, 0);
                } else if (kind == 2) {
                    writer.skip();
                } else {
                    // Picture 1 has one earlier picture to refer to, hence index 0; later ones
                    // alternate between two.
                    writer.inter16x16(picture > 1 ? mb % 2 : 0, mb % 9 - 4, picture % 5 - 2);
                }
            }
            const Bytes slice = writer.finish();
            chunk.insert(chunk.end(), slice.begin(), slice.end());
        }
        clip.chunks.push_back(chunk);
    }
    return clip;
}

}  // namespace qumo::test::avc
