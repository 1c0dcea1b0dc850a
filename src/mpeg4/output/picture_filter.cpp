#include "mpeg4/output/picture_filter.h"

#include <cstring>

#include "mpeg4/core/kernel_table.h"

namespace qumo::mpeg4 {

using namespace postproc;

namespace {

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

void filterInBands(DecoderInstance& instance, void (PictureFilter::*filterRows)(int, int) const) {
    const PictureFilter filter(instance);
    instance.state.output.bandWorkers.run(instance.state.geometry.mbHeight, getThreadCount(),
                                          [&](int fromRow, int toRow) { (filter.*filterRows)(fromRow, toRow); });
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

inline DeringBlock PictureFilter::lumaBlock(int mbX, int mbY, int index) const {
    const int x = 2 * mbX + index % 2;
    const int y = 2 * mbY + index / 2;
    const int stride = geometry_.lumaStride;
    const MotionVector motion = maps_.mbMotion(mbX, mbY)[index];
    return {.samples = job_.dst[kPlaneY] + 8 * (y * stride + x),
            .stride = stride,
            .plane = kPlaneY,
            .blockX = x,
            .blockY = y,
            .qp = usableQp(maps_.mbQuant(mbX, mbY)),
            .isIntra = isIntra(maps_.mbTypes(mbX, mbY)),
            .motionX = motion.x,
            .motionY = motion.y};
}

inline DeringBlock PictureFilter::chromaBlock(Plane plane, int mbX, int mbY) const {
    const int stride = geometry_.chromaStride;
    return {job_.dst[plane] + 8 * (mbY * stride + mbX), stride, plane, mbX, mbY, usableQp(maps_.mbQuant(mbX, mbY))};
}

void PictureFilter::measureMacroblock(int mbX, int mbY) const {
    if (kernels_.storeBlockActivity == nullptr) return;
    for (int index = 0; index < kLumaBlocks; ++index) kernels_.storeBlockActivity(grids_, lumaBlock(mbX, mbY, index));
    for (const Plane plane : {kPlaneU, kPlaneV}) kernels_.storeBlockActivity(grids_, chromaBlock(plane, mbX, mbY));
}

void PictureFilter::deringMacroblock(int mbX, int mbY) const {
    if (mbX == 0 || mbY == 0 || mbX == geometry_.mbWidth - 1 || mbY == geometry_.mbHeight - 1) return;
    for (int index = 0; index < kLumaBlocks; ++index) kernels_.deringBlock8x8(grids_, lumaBlock(mbX, mbY, index));
    if (!(job_.flags & kDeringChroma)) return;
    for (const Plane plane : {kPlaneU, kPlaneV}) kernels_.deringBlock8x8(grids_, chromaBlock(plane, mbX, mbY));
}

// Deringing changes nothing outside its block, so each block may be measured just before.
void PictureFilter::deringRows(int fromRow, int toRow) const {
    for (int mbY = fromRow; mbY < toRow; ++mbY) {
        for (int mbX = 0; mbX < geometry_.mbWidth; ++mbX) {
            measureMacroblock(mbX, mbY);
            deringMacroblock(mbX, mbY);
        }
    }
}

void copyToPostFrame(DecoderInstance& instance) {
    const Geometry& geometry = instance.state.geometry;
    for (const Plane plane : {kPlaneY, kPlaneU, kPlaneV}) {
        const int rowBytes = plane == kPlaneY ? 16 * geometry.lumaStride : 8 * geometry.chromaStride;
        std::memcpy(instance.postFrame[plane], instance.state.displayPicture[plane], geometry.mbHeight * rowBytes);
    }
}

void deblockPictureThreaded(DecoderInstance& instance) { filterInBands(instance, &PictureFilter::deblockRows); }

void deringPictureThreaded(DecoderInstance& instance) {
    if (instance.state.output.postprocFlags & kDeblockBits) {
        deblockPictureThreaded(instance);
    } else {
        copyToPostFrame(instance);
    }
    filterInBands(instance, &PictureFilter::deringRows);
}

}  // namespace qumo::mpeg4
