/*
 * Decodes a slice's macroblocks in raster order, starting at firstMb. Each one passes through
 * startMacroblock, which points the context at its record, neighbours and samples, then a decoding
 * step, then endMacroblock. Position and slice number change only in endMacroblock, so a
 * macroblock that fails is neither counted nor visible to its neighbours.
 */
#include "h264/slice_data.h"

#include "h264/inter_macroblock.h"
#include "h264/intra_macroblock.h"
#include "h264/quantiser.h"

namespace qumo::h264 {
namespace {

bool startMacroblock(SliceContext& slice, MacroblockGrid& macroblocks) {
    const int x = slice.column;
    const int y = slice.row;
    if (y == macroblocks.height()) return false;
    AvcMacroblock& mb = macroblocks(x, y);
    if (mb.slice != kNotDecoded) return false;

    // Each candidate is dereferenced without a bounds check, even at column 0 and row 0, so the
    // grid needs readable cells around the picture that never hold a slice's number.
    const auto ifInSlice = [&](const AvcMacroblock* other) { return other->slice == slice.number ? other : nullptr; };
    const AvcMacroblock* above = &mb - macroblocks.stride();
    slice.neighbours = {ifInSlice(&mb - 1), ifInSlice(above - 1), ifInSlice(above), ifInSlice(above + 1)};
    slice.mb = &mb;

    mb.filter = slice.header.filter;
    mb.qp = static_cast<uint8_t>(slice.qp);
    mb.chromaQp = static_cast<uint8_t>(slice.chromaQp);
    mb.codedBlocks = 0;
    mb.lumaTotalCoeff = {};
    mb.chromaTotalCoeff = {};

    const PaddedPicture& picture = slice.picture;
    // A chroma block is 8x8: with x = 3, y = 2 and a stride of 100 this gives 8 * 203 = 1624,
    // which is row 16, column 24.
    const int chromaOffset = 8 * (y * picture.chromaStride + x);
    slice.luma = picture.originY + 16 * (y * picture.lumaStride + x);
    slice.chroma = {picture.originU + chromaOffset, picture.originV + chromaOffset};
    return true;
}

void endMacroblock(SliceContext& slice) {
    slice.mb->slice = slice.number;
    if (++slice.column < slice.picture.mbCols) return;
    slice.column = 0;
    ++slice.row;
}

bool decodeMacroblock(SliceContext& slice) {
    const uint32_t type = slice.reader.readUe();
    if (slice.header.hasInterMacroblocks()) {
        // Intra types are numbered after the inter ones here, so they are shifted down to start
        // from 0, as decodeIntraMacroblock expects.
        return type < kInterMbTypes ? decodeInterMacroblock(slice, type)
                                    : decodeIntraMacroblock(slice, type - kInterMbTypes);
    }
    if (slice.header.type == SliceType::SI) {
        return type == 0 ? decodeSwitchingIntraMacroblock(slice) : decodeIntraMacroblock(slice, type - 1);
    }
    return decodeIntraMacroblock(slice, type);
}

void decodeMacroblocks(SliceContext& slice, MacroblockGrid& macroblocks) {
    RbspReader& reader = slice.reader;
    do {
        if (slice.header.hasInterMacroblocks()) {
            uint32_t skipRun = reader.readUe();
            if (reader.overran()) return;
            for (; skipRun > 0; --skipRun) {
                if (!startMacroblock(slice, macroblocks) || !decodePSkipMacroblock(slice)) return;
                endMacroblock(slice);
            }
            // A slice may end with a skip run, with no coded macroblock after it.
            if (!reader.moreData()) return;
        }
        if (!startMacroblock(slice, macroblocks) || !decodeMacroblock(slice) || reader.overran()) return;
        endMacroblock(slice);
    } while (reader.moreData());
}

}  // namespace

int decodeSliceData(SliceContext& slice, MacroblockGrid& macroblocks) {
    const int columns = macroblocks.width();
    if (slice.header.firstMb >= static_cast<uint32_t>(columns * macroblocks.height())) return 0;
    const int first = static_cast<int>(slice.header.firstMb);
    slice.column = first % columns;
    slice.row = first / columns;
    slice.qp = slice.header.qp;
    slice.chromaQp = computeChromaQp(slice.qp, slice.header.pps->chromaQpIndexOffset);
    decodeMacroblocks(slice, macroblocks);
    // With 20 columns and a start at 45, stopping at row 3, column 2 gives 60 + 2 - 45 = 17.
    return slice.row * columns + slice.column - first;
}

}  // namespace qumo::h264
