#include "mpeg4/headers/complexity_estimation.h"

#include <span>

namespace qumo::mpeg4 {
namespace {

// The bits that an estimate takes in an I-, P-, B- and static-sprite VOP.
constexpr ComplexityEstimateBits kInAll = {8, 8, 8, 8};
constexpr ComplexityEstimateBits kShortInAll = {4, 4, 4, 4};
constexpr ComplexityEstimateBits kNotInSprites = {8, 8, 8, 0};
constexpr ComplexityEstimateBits kNotInIntra = {0, 8, 8, 8};

constexpr ComplexityEstimateBits kShapeSet[] = {
    kNotInSprites,  // opaque
    kNotInSprites,  // transparent
    kNotInSprites,  // intra_cae
    kNotInSprites,  // inter_cae
    kNotInSprites,  // no_update
    kNotInSprites,  // upsampling
};
constexpr ComplexityEstimateBits kTextureSet1[] = {
    kInAll,       // intra_blocks
    kNotInIntra,  // inter_blocks
    kNotInIntra,  // inter4v_blocks
    kInAll,       // not_coded_blocks
};
constexpr ComplexityEstimateBits kTextureSet2[] = {
    kInAll,       // dct_coefs
    kInAll,       // dct_lines
    kInAll,       // vlc_symbols
    kShortInAll,  // vlc_bits
};
constexpr ComplexityEstimateBits kMotionSet[] = {
    kNotInIntra,   // apm
    kNotInIntra,   // npm
    {0, 0, 8, 8},  // interpolate_mc_q
    kNotInIntra,   // forw_back_mc_q
    kNotInIntra,   // halfpel2
    kNotInIntra,   // halfpel4
};
constexpr ComplexityEstimateBits kVersion2Set[] = {
    kNotInSprites,  // sadct
    {0, 8, 8, 0},   // quarterpel
};

// A flag that disables the whole set or, after it, one that enables each estimate.
void readSet(Mpeg4BitReader& reader, std::span<const ComplexityEstimateBits> set, ComplexityEstimateBits& total) {
    if (reader.getFlag()) return;
    for (const ComplexityEstimateBits& estimate : set) {
        if (!reader.getFlag()) continue;
        total.intra += estimate.intra;
        total.predicted += estimate.predicted;
        total.bidirectional += estimate.bidirectional;
        total.staticSprite += estimate.staticSprite;
    }
}

}  // namespace

ComplexityEstimateBits parseComplexityEstimationHeader(Mpeg4BitReader& reader) {
    ComplexityEstimateBits total;
    const int method = readInt(reader, 2);
    if (method > 1) return total;

    readSet(reader, kShapeSet, total);
    readSet(reader, kTextureSet1, total);
    skipMarker(reader);
    readSet(reader, kTextureSet2, total);
    readSet(reader, kMotionSet, total);
    skipMarker(reader);
    if (method == 1) readSet(reader, kVersion2Set, total);
    return total;
}

void readVopComplexityEstimates(Mpeg4BitReader& reader, const VolHeader& vol, VopType type) {
    const ComplexityEstimateBits& bits = vol.complexityEstimates;
    switch (type) {
        case VopType::I: return reader.skip(bits.intra);
        case VopType::P: return reader.skip(bits.predicted);
        case VopType::B: return reader.skip(bits.bidirectional);
        case VopType::S: return reader.skip(vol.spriteEnable == SpriteMode::Static ? bits.staticSprite : 0);
    }
}

}  // namespace qumo::mpeg4
