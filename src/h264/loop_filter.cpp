/*
 * Walks a picture's macroblocks in raster order and smooths their edges in place, so later
 * macroblocks see samples that earlier ones have changed. For each macroblock, filterEdges decides
 * which edges qualify, and filterEdge derives their strengths and hands luma and chroma to the
 * filter. The filter is a template parameter, chosen once per picture.
 */
#include "h264/loop_filter.h"

#include "h264/adaptive_filter.h"
#include "h264/boundary_strength.h"
#include "h264/standard_filter.h"

namespace qumo::h264 {
namespace {

struct MbSamples {
    uint8_t* luma;
    uint8_t* cb;
    uint8_t* cr;
    int lumaStride;
    int chromaStride;
};

// `p` is the macroblock before the edge and `q` the one behind it; on inner edges both are the
// same. `samples` points to the top left of `q`.
template <Direction Edges, int Edge, class Filter>
[[gnu::always_inline]] inline void filterEdge(const Filter& filter, const MbSamples& samples, const AvcMacroblock& p,
                                              const AvcMacroblock& q) {
    const EdgeStrengths strengths = avcBoundaryStrength<Edges>(p, q, Edge);
    if (!strengths.any()) return;
    const int lumaOffset = 4 * Edge * stepAcross(Edges, samples.lumaStride);
    filter.filterLuma(samples.luma + lumaOffset, samples.lumaStride, Edges, strengths, p, q);
    // Chroma has half the luma resolution, so its edges, also 4 samples apart, match only luma
    // edges 0 and 2. Edge 2 lies 8 luma but 4 chroma samples in.
    if constexpr (Edge % 2 == 0) {
        const int offset = 2 * Edge * stepAcross(Edges, samples.chromaStride);
        filter.filterChroma(samples.cb + offset, samples.cr + offset, samples.chromaStride, Edges, strengths, p, q);
    }
}

template <Direction Edges, class Filter>
[[gnu::always_inline]] inline void filterEdges(const Filter& filter, const MbSamples& samples,
                                               const AvcMacroblock& neighbour, const AvcMacroblock& mb) {
    // `mb` is known to be decoded here, so equal slice numbers also rule out an undecoded
    // neighbour. The grid's margin counts as undecoded, which leaves the picture's borders
    // unfiltered.
    const bool crossesBorder =
        mb.filter.edges == FilteredEdges::WithinSlice ? neighbour.slice == mb.slice : neighbour.slice != kNotDecoded;
    if (crossesBorder) filterEdge<Edges, 0>(filter, samples, neighbour, mb);
    // An inter macroblock with a single motion and no coefficients has nothing to smooth inside,
    // so its strengths need not be worked out.
    if (!mb.isIntra() && mb.movesAsOne && mb.codedBlocks == 0) return;
    filterEdge<Edges, 1>(filter, samples, mb, mb);
    filterEdge<Edges, 2>(filter, samples, mb, mb);
    filterEdge<Edges, 3>(filter, samples, mb, mb);
}

template <class Filter>
void filterPicture(const Filter& filter, PaddedPicture& picture, const MacroblockGrid& macroblocks) {
    for (int y = 0; y < macroblocks.height(); ++y) {
        const AvcMacroblock* row = &macroblocks(0, y);
        // Row -1, like column -1 below, lies in the grid's margin and may be read.
        const AvcMacroblock* rowAbove = &macroblocks(0, y - 1);
        const int chromaOffset = 8 * y * picture.chromaStride;
        MbSamples samples = {picture.originY + 16 * y * picture.lumaStride, picture.originU + chromaOffset,
                             picture.originV + chromaOffset, picture.lumaStride, picture.chromaStride};
        for (int x = 0; x < macroblocks.width(); ++x, samples.luma += 16, samples.cb += 8, samples.cr += 8) {
            const AvcMacroblock& mb = row[x];
            if (mb.slice == kNotDecoded || mb.filter.edges == FilteredEdges::None) continue;
            // Vertical edges must come first, as the horizontal ones work on their output; the
            // reverse order gives another picture.
            filterEdges<kVerticalEdge>(filter, samples, row[x - 1], mb);
            filterEdges<kHorizontalEdge>(filter, samples, rowAbove[x], mb);
        }
    }
}

}  // namespace

void avcDeblockPicture(PaddedPicture& picture, const MacroblockGrid& macroblocks, LoopFilterMode mode,
                       const AvcKernelTable& kernels) {
    if (mode == LoopFilterMode::Standard) {
        filterPicture(StandardFilter(kernels), picture, macroblocks);
    } else {
        filterPicture(AdaptiveFilter(), picture, macroblocks);
    }
}

}  // namespace qumo::h264
