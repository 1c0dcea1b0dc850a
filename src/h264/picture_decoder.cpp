/*
 * Decodes a picture from its slices into a slot of the picture buffer. For each slice beginSlice
 * comes before decodeSlice, and the first one also begins the picture; completeSamples and then
 * endPicture finish it. The macroblock grid is shared by all steps: it records which slice decoded
 * each macroblock, which tells concealment what is missing, and its dimensions fix the accepted
 * picture size.
 */
#include "h264/picture_decoder.h"

#include <cstring>

#include "h264/slice_data.h"

namespace qumo::h264 {
namespace {

template <int Size>
void copyBlock(uint8_t* target, const uint8_t* source, int stride, int column, int row) {
    for (int y = Size * row; y < Size * (row + 1); ++y) {
        const int offset = y * stride + Size * column;
        std::memcpy(target + offset, source + offset, Size);
    }
}

}  // namespace

DecoderResult PictureDecoder::beginSlice(const SliceHeader& header) {
    if (!takesSize(*header.sps)) return RESULT_BAD_SIZE;
    if (!underWay() && !beginPicture(header)) return RESULT_OUT_OF_MEMORY;
    // Has to follow beginPicture, which gives the references the numbers that the list is sorted
    // and searched by.
    references_ = buildReferenceList(buffer_, header);
    return RESULT_OK;
}

void PictureDecoder::decodeSlice(const SliceHeader& header, const RbspReader& reader) {
    // Slice numbers start at 1 in each picture, so macroblocks of different slices can be told
    // apart.
    SliceContext slice{reader, header, references_, dsp_, kernels_, current_->samples, ++sliceCount_};
    missingMacroblocks_ -= decodeSliceData(slice, macroblocks_);
}

// Concealed macroblocks are filled in first so that the loop filter sees a full picture. The
// margins come last, since they repeat the filtered border samples, and are needed only where
// later pictures predict from this one.
void PictureDecoder::completeSamples() {
    if (missingMacroblocks_ > 0) concealMissingMacroblocks();
    avcDeblockPicture(current_->samples, macroblocks_, loopFilterMode_, kernels_);
    if (identity_.isReference) paddedPictureExtendEdges(current_->samples, true);
}

void PictureDecoder::endPicture() {
    buffer_.storePicture(*current_);
    current_ = nullptr;
}

bool PictureDecoder::takesSize(const SeqParameterSet& sps) const {
    // An empty grid means that no picture has been begun yet, so any size within the limits will
    // do.
    if (macroblocks_.empty()) return sps.sizeInRange();
    return sps.width == 16 * macroblocks_.width() && sps.height == 16 * macroblocks_.height();
}

bool PictureDecoder::beginPicture(const SliceHeader& header) {
    const int columns = header.sps->width / 16;
    const int rows = header.sps->height / 16;
    if (macroblocks_.empty() && !macroblocks_.allocate(columns, rows)) return false;
    current_ = buffer_.beginPicture(header);
    if (current_ == nullptr) return false;

    // The order counter carries state from picture to picture, so it advances here and not for
    // each slice.
    current_->orderCount = order_.computePoc(header);
    identity_ = header.picture;
    sliceCount_ = 0;
    missingMacroblocks_ = columns * rows;
    for (int y = 0; y < rows; ++y) {
        // The grid is reused, and marks left from the previous picture would pass for decoded
        // macroblocks.
        for (int x = 0; x < columns; ++x) macroblocks_(x, y).slice = kNotDecoded;
    }
    return true;
}

void PictureDecoder::concealMissingMacroblocks() {
    // Without an earlier picture there is nothing to copy, and the missing areas keep what the
    // planes held.
    if (lastPicture() == nullptr) return;
    const PaddedPicture& source = lastPicture()->samples;
    PaddedPicture& target = current_->samples;
    for (int y = 0; y < macroblocks_.height(); ++y) {
        for (int x = 0; x < macroblocks_.width(); ++x) {
            if (macroblocks_(x, y).slice != kNotDecoded) continue;
            // One stride serves source and target, as all pictures have the same size.
            copyBlock<16>(target.originY, source.originY, target.lumaStride, x, y);
            copyBlock<8>(target.originU, source.originU, target.chromaStride, x, y);
            copyBlock<8>(target.originV, source.originV, target.chromaStride, x, y);
        }
    }
}

}  // namespace qumo::h264
