// Deblocking and deringing of the display picture into postFrame, with what the decoder knows of its macroblocks.
#pragma once

#include "mpeg4/core/decoder_instance.h"
#include "postproc/kernels.h"

namespace qumo::mpeg4 {

// Calls for macroblocks that are not neighbours may run at the same time.
class PictureFilter {
public:
    explicit PictureFilter(DecoderInstance& instance);

    // Without a deblocking flag it only copies.
    void deblockMacroblock(int mbX, int mbY) const { kernels_.deblockMacroblock(job_, mbX, mbY); }
    void deblockRows(int fromRow, int toRow) const;

    // A macroblock is measured before it is deringed. Those on the border of the picture are left as they are.
    void measureMacroblock(int mbX, int mbY) const;
    void deringMacroblock(int mbX, int mbY) const;
    void measureAndDering(int mbX, int mbY) const;

private:
    template <class Use>
    void forEachBlock(int mbX, int mbY, bool chroma, const Use& use) const;

    const postproc::PostprocKernels& kernels_;
    const Geometry& geometry_;
    const MacroblockMaps& maps_;
    postproc::DeringGrids& grids_;
    postproc::DeblockJob job_;
};

// Copies the macroblock area of the display picture into postFrame.
void copyToPostFrame(DecoderInstance& instance);

// Both fill postFrame, in as many bands as there are worker threads, and then output it. The picture is that of one
// thread that deblocks every macroblock in raster order, and then measures and derings every macroblock in raster
// order, whatever the number of bands. Without effects, each band converts its rows as soon as they are final, while
// they are still in the cache of its thread.
void deblockPictureThreaded(DecoderInstance& instance);
void deringPictureThreaded(DecoderInstance& instance);

}  // namespace qumo::mpeg4
