/*
 * Reads a short picture header and fills the layer and VOP fields that it stands for, so that
 * decoding can go on as after the two long headers. A table turns the format code into the picture
 * size and its groups of macroblocks; fields that the header does not carry get fixed values.
 */
#include "mpeg4/headers/short_header.h"

#include <array>

namespace qumo::mpeg4 {
namespace {

// Groups may span several macroblock rows: 704x576 is 44 by 36 macroblocks, so 18 groups of 88
// take two rows each.
struct SourceFormat {
    int width, height, macroblocksInGob, gobs;
};

// For source_format 1 to 5.
constexpr std::array<SourceFormat, 5> kSourceFormats = {{
    {128, 96, 8, 6},
    {176, 144, 11, 9},
    {352, 288, 22, 18},
    {704, 576, 88, 18},
    {1408, 1152, 352, 18},
}};

// These are assigned anew because an earlier layer header may have left other values in the same
// state.
void setImpliedFields(VolHeader& vol, VopHeader& vop) {
    vol.shape = LayerShape::Rectangular;
    vol.mpegQuant = false;
    vol.quarterSample = false;
    vol.resyncMarkerDisable = true;
    vol.dataPartitioned = false;
    vol.reversibleVlc = false;
    vol.interlaced = false;
    vol.complexityEstimates = {};
    vop.roundingType = 0;
    vop.vopFcodeForward = 1;
    vop.vopCoded = true;
}

}  // namespace

HeaderResult parseShortVideoHeader(Mpeg4BitReader& reader, DecoderState& state) {
    VolHeader& vol = state.vol;
    if (!accept(reader, kShortVideoStartMarker)) {
        vol.shortVideoHeader = false;
        return accept(reader, kShortVideoEndMarker) ? HeaderResult::Ok : HeaderResult::Absent;
    }
    if (vol.shortVideoHeader) state.profile.checkAllowed(Tool::ShortVideoHeader);
    vol.shortVideoHeader = true;
    state.encoder.encoderVersion = kShortHeaderVersion;

    reader.skip(8 + 2 + 3);  // temporal_reference, marker and zero bit, three indicators for the display
    const uint32_t formatCode = reader.get(3);
    // The range is tested before the code indexes the table; a refused header leaves the old size
    // but has already set shortVideoHeader.
    if (formatCode < 1 || formatCode > kSourceFormats.size()) return HeaderResult::Invalid;
    const SourceFormat& format = kSourceFormats[formatCode - 1];
    state.width = format.width;
    state.height = format.height;
    vol.numMacroblocksInGob = format.macroblocksInGob;
    vol.numGobsInVop = format.gobs;

    state.vop.vopCodingType = reader.getFlag() ? VopType::P : VopType::I;
    reader.skip(4);  // four_reserved_zero_bits
    state.vop.quantiser = readQuantiser(reader);
    reader.skip(1);                           // zero_bit
    while (reader.getFlag()) reader.skip(8);  // pei, psupp
    setImpliedFields(vol, state.vop);
    return HeaderResult::Ok;
}

}  // namespace qumo::mpeg4
