/*
 * Filters displayPicture into postFrame, by macroblock for the row hooks or in bands of rows for a
 * whole picture. PictureFilter ties the kernels to the planes, quantizers and motion of the
 * current picture; forEachBlock splits a macroblock into the 8x8 blocks that the deringing kernels
 * take. Deblocking has to come first, even with its flags off, because it is what fills postFrame;
 * measuring and deringing then work there in place.
 */
#include "mpeg4/output/picture_filter.h"

#include <cstring>

#include "framework/cpu.h"
#include "mpeg4/core/kernel_table.h"
#include "mpeg4/output/picture_writer.h"

namespace qumo::mpeg4 {

using namespace postproc;

namespace {

// The planes and flags are copied now, so a PictureFilter must be made after displayPicture and
// the hooks have been chosen, and not be kept for the next picture.
DeblockJob deblockJob(const DecoderInstance& instance) {
    const DecoderState& state = instance.state;
    const Planes& src = state.displayPicture;
    const Planes& dst = instance.postFrame;
    return {.src = {src[kPlaneY], src[kPlaneU], src[kPlaneV]},
            .srcStride = state.geometry.lumaStride,
            .dst = {dst[kPlaneY], dst[kPlaneU], dst[kPlaneV]},
            .dstStride = state.geometry.lumaStride,
            .qpMap = &state.maps.mbQuant(0, 0),
            .qpStride = state.maps.mbQuant.stride(),
            .flags = state.output.postprocFlags};
}

// A band count set in the state takes precedence over the number of threads.
int bandCount(const OutputState& output) { return output.bandCount > 0 ? output.bandCount : getThreadCount(); }

// Deblocking alone, or deblocking and then deringing in one pass of the bands. The effects run through the picture in
// raster order, so they leave the conversion to the calling thread; without them, each band converts its rows as soon
// as they are final.
void filterInBandsAndOutput(DecoderInstance& instance, bool deringing) {
    DecoderState& state = instance.state;
    OutputState& output = state.output;
    const PictureFilter filter(instance);
    const auto deblock = [&](int mbX, int mbY) { filter.deblockMacroblock(mbX, mbY); };
    const auto dering = [&](int mbX, int mbY) { filter.measureAndDering(mbX, mbY); };
    const bool effects = output.hasEffects();
    const auto finish = [&](int fromRow, int toRow) {
        // With effects on, the samples are not yet ready for conversion; outputFrame does both
        // after the bands have ended.
        if (!effects) writeRows(state, instance.postFrame, fromRow, toRow);
    };
    const int rows = state.geometry.mbHeight;
    const int columns = state.geometry.mbWidth;
    if (deringing) {
        output.bandWorkers.runTwo(rows, columns, bandCount(output), deblock, dering, finish);
    } else {
        // Filtering a macroblock also changes the row above it, so a row is final only after the
        // row below has been filtered, even across the border of two bands.
        output.bandWorkers.run(rows, columns, bandCount(output), Reach::RowAbove, deblock, finish);
    }
    if (effects) {
        outputFrame(state, instance.postFrame);
    } else {
        // The bands call writeRows at the same time, so it leaves the state alone and the picture
        // is recorded here once.
        output.lastWrittenPicture = instance.postFrame;
    }
}

}  // namespace

PictureFilter::PictureFilter(DecoderInstance& instance)
    : kernels_(initKernelTable().postproc),
      geometry_(instance.state.geometry),
      maps_(instance.state.maps),
      grids_(instance.state.output.deringGrids),
      job_(deblockJob(instance)) {}

void PictureFilter::deblockRows(int fromRow, int toRow) const {
    for (int mbY = fromRow; mbY < toRow; ++mbY) {
        for (int mbX = 0; mbX < geometry_.mbWidth; ++mbX) deblockMacroblock(mbX, mbY);
    }
}

// The four luma blocks of a macroblock, in raster order, then its U and V blocks.
template <class Use>
inline void PictureFilter::forEachBlock(int mbX, int mbY, bool chroma, const Use& use) const {
    const int qp = usableQp(maps_.mbQuant(mbX, mbY));
    const int stride = geometry_.lumaStride;
    const MotionRecord& motion = maps_.mbMotion(mbX, mbY);
    // Sixteen rows down and sixteen columns across per macroblock: at mbX 3, mbY 2 and stride 352
    // the offset is 16 * (704 + 3) = 11312, which is row 32, column 48.
    uint8_t* corner = job_.dst[kPlaneY] + 16 * (mbY * stride + mbX);
    DeringBlock block{.samples = corner,
                      .stride = stride,
                      .plane = kPlaneY,
                      .blockX = 2 * mbX,
                      .blockY = 2 * mbY,
                      .qp = qp,
                      .isIntra = isIntra(maps_.mbTypes(mbX, mbY))};
    for (int index = 0; index < kLumaBlocks; ++index) {
        // Index 3 gives 8 * (stride + 1), the block eight rows down and eight columns right.
        block.samples = corner + 8 * (index / 2 * stride + index % 2);
        block.blockX = 2 * mbX + index % 2;
        block.blockY = 2 * mbY + index / 2;
        // Each luma block has its own vector in the motion record.
        block.motionX = motion[index].x;
        block.motionY = motion[index].y;
        use(block);
    }
    if (!chroma) return;
    const int chromaStride = geometry_.chromaStride;
    for (const Plane plane : {kPlaneU, kPlaneV}) {
        // A macroblock has one 8x8 block in each chroma plane, so the block position is that of
        // the macroblock. The intra mark and the motion are left at their defaults.
        use(DeringBlock{job_.dst[plane] + 8 * (mbY * chromaStride + mbX), chromaStride, plane, mbX, mbY, qp});
    }
}

void PictureFilter::measureMacroblock(int mbX, int mbY) const {
    // A kernel set may come without this function; then there is nothing to measure.
    if (kernels_.storeBlockActivity == nullptr) return;
    // Chroma is measured even when kDeringChroma is off, unlike in deringMacroblock.
    forEachBlock(mbX, mbY, true, [&](const DeringBlock& block) { kernels_.storeBlockActivity(grids_, block); });
}

void PictureFilter::deringMacroblock(int mbX, int mbY) const {
    // In a picture 22 macroblocks wide, columns 1 to 20 are deringed. A picture fewer than three
    // macroblocks wide or high is not deringed at all.
    if (mbX == 0 || mbY == 0 || mbX == geometry_.mbWidth - 1 || mbY == geometry_.mbHeight - 1) return;
    forEachBlock(mbX, mbY, job_.flags & kDeringChroma,
                 [&](const DeringBlock& block) { kernels_.deringBlock8x8(grids_, block); });
}

// Deringing changes nothing outside its block, so each block may be measured just before.
void PictureFilter::measureAndDering(int mbX, int mbY) const {
    measureMacroblock(mbX, mbY);
    deringMacroblock(mbX, mbY);
}

void copyToPostFrame(DecoderInstance& instance) {
    const Geometry& geometry = instance.state.geometry;
    for (const Plane plane : {kPlaneY, kPlaneU, kPlaneV}) {
        // Bytes in one row of macroblocks, 16 luma or 8 chroma lines of full stride. Copying whole
        // strides needs the same stride in both pictures.
        const int rowBytes = plane == kPlaneY ? 16 * geometry.lumaStride : 8 * geometry.chromaStride;
        std::memcpy(instance.postFrame[plane], instance.state.displayPicture[plane], geometry.mbHeight * rowBytes);
    }
}

void deblockPictureThreaded(DecoderInstance& instance) { filterInBandsAndOutput(instance, false); }

// Without a deblocking flag, deblocking a macroblock copies it.
void deringPictureThreaded(DecoderInstance& instance) { filterInBandsAndOutput(instance, true); }

}  // namespace qumo::mpeg4
