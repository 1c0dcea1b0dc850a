// Builds pictures out of slices.
#pragma once

#include "framework/dsp_table.h"
#include "h264/kernels/kernel_table.h"
#include "h264/loop_filter.h"
#include "h264/picture_buffer.h"
#include "h264/picture_order.h"
#include "h264/reference_list.h"
#include "h264/slice_header.h"

namespace qumo::h264 {

// The first slice fixes the picture size for good. Slices may come in any order.
class PictureDecoder {
public:
    void setLoopFilterMode(LoopFilterMode mode) { loopFilterMode_ = mode; }

    // Takes a slice for the picture under way, which it begins if there is none.
    DecoderResult beginSlice(const SliceHeader& header);

    // `reader` stands behind the header that beginSlice has just taken.
    void decodeSlice(const SliceHeader& header, const RbspReader& reader);

    // Fills what no slice has covered from the last picture, and runs the loop filter.
    void completeSamples();

    // The picture under way becomes the last picture.
    void endPicture();

    bool underWay() const { return current_ != nullptr; }
    bool complete() const { return underWay() && missingMacroblocks_ == 0; }
    const PictureIdentity& identity() const { return identity_; }  // of the picture under way
    const AvcPicture* lastPicture() const { return buffer_.lastPicture(); }

private:
    bool takesSize(const SeqParameterSet& sps) const;
    bool beginPicture(const SliceHeader& header);  // false when memory runs out
    void concealMissingMacroblocks();

    const DecoderDspTable& dsp_ = initDspTables();
    const AvcKernelTable kernels_ = makeAvcKernelTable(getCpuFlags());
    LoopFilterMode loopFilterMode_ = LoopFilterMode::Standard;

    DecodedPictureBuffer buffer_;
    PictureOrder order_;
    MacroblockGrid macroblocks_;

    AvcPicture* current_ = nullptr;
    PictureIdentity identity_;
    ReferenceList references_{};  // of the slice last begun
    int sliceCount_ = 0;
    int missingMacroblocks_ = 0;
};

}  // namespace qumo::h264
