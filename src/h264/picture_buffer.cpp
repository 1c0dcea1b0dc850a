/*
 * Keeps decoded pictures in fixed slots and decides which of them later pictures may refer to.
 * beginPicture picks an unused slot, renumbers the short-term references relative to the new
 * picture and remembers the first slice's identity and marking. storePicture applies that
 * remembered state once the picture is decoded, so the two calls must alternate. Until it is
 * stored, the new picture is still marked Unused and is no reference.
 */
#include "h264/picture_buffer.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace qumo::h264 {

AvcPicture* DecodedPictureBuffer::beginPicture(const SliceHeader& header) {
    const SeqParameterSet& sps = *header.sps;
    AvcPicture* picture = findFreePicture();
    // Slots keep their planes between pictures, so the size of a later picture must equal that of
    // the first one to use the slot.
    if (!picture->samples.allocated() && !paddedPictureInit(picture->samples, sps.width, sps.height, kPictureEdge)) {
        return nullptr;
    }
    // The slot's index makes the id unique: slot 0 gets kNoPicture + 1.
    picture->id = static_cast<uint8_t>(kNoPicture + 1 + (picture - pictures_.data()));
    picture->frameNum = header.picture.frameNum;
    picture->picNum = picture->frameNum;
    picture->arrival = last_ != nullptr ? last_->arrival + 1 : 0;

    identity_ = header.picture;
    marking_ = header.marking;
    // With numRefFrames 0 the window still has one place, so a reference picture replaces the one
    // before it.
    windowSize_ = std::max(sps.numRefFrames, 1);
    for (AvcPicture& other : pictures_) {
        if (other.marking != Marking::ShortTerm) continue;
        // A larger frame number than the current one dates from before the counter wrapped. With
        // maxFrameNum 16 and current number 2, a picture numbered 14 becomes -2 and so sorts as
        // older than number 1.
        other.picNum = other.frameNum - (other.frameNum > picture->frameNum ? sps.maxFrameNum() : 0);
    }
    return picture;
}

void DecodedPictureBuffer::storePicture(AvcPicture& picture) {
    // Set for non-reference pictures too, which keeps findFreePicture from handing out this slot
    // for the next picture.
    last_ = &picture;
    if (!identity_.isReference) return;

    if (identity_.idr) {
        markAllUnused();
        if (marking_.longTermIdr) makeLongTerm(picture, 0);
    } else if (marking_.adaptive) {
        for (const MarkingCommand& command : marking_.commands.all()) execute(command, picture);
        // Cleared after the loop, because execute works out picture numbers from the current
        // frameNum.
        if (marking_.dropsAll()) picture.frameNum = 0;
    } else {
        // Runs before the current picture is marked, to leave a place for it: with a window of 4
        // and 4 references, one goes and the current picture makes 4 again.
        slidingWindowMarking();
    }
    if (picture.marking == Marking::Unused) picture.marking = Marking::ShortTerm;
    // Marking commands may add a reference without dropping one. A picture adds at most one, so a
    // single drop restores the limit.
    if (referenceCount() > kMaxReferenceFrames) dropOldest(picture);
}

const AvcPicture* DecodedPictureBuffer::findPicture(Marking marking, int picNum) const {
    for (const AvcPicture& picture : pictures_) {
        if (picture.marking == marking && picture.picNum == picNum) return &picture;
    }
    return nullptr;
}

// The first one, so that the pictures which have planes are used before another gets any.
AvcPicture* DecodedPictureBuffer::findFreePicture() {
    const auto free = std::find_if(pictures_.begin(), pictures_.end(), [this](const AvcPicture& picture) {
        return picture.marking == Marking::Unused && &picture != last_;
    });
    // At most 16 references and the last picture are taken, which leaves at least one of the 18
    // slots.
    assert(free != pictures_.end());
    return &*free;
}

int DecodedPictureBuffer::referenceCount() const {
    return static_cast<int>(std::count_if(pictures_.begin(), pictures_.end(), [](const AvcPicture& picture) {
        return picture.marking != Marking::Unused;
    }));
}

// Clears every match, as a damaged stream can give several pictures the same number.
void DecodedPictureBuffer::drop(Marking marking, int picNum) {
    for (AvcPicture& picture : pictures_) {
        if (picture.marking == marking && picture.picNum == picNum) picture.marking = Marking::Unused;
    }
}

void DecodedPictureBuffer::markAllUnused() {
    for (AvcPicture& picture : pictures_) picture.marking = Marking::Unused;
}

void DecodedPictureBuffer::makeLongTerm(AvcPicture& picture, int index) {
    // Whatever holds the index gives it up first, so one index names at most one long-term
    // picture.
    drop(Marking::LongTerm, index);
    picture.marking = Marking::LongTerm;
    picture.picNum = index;
}

void DecodedPictureBuffer::slidingWindowMarking() {
    // The lowest picture number goes first, and among equal numbers the earliest arrival.
    // Long-term pictures count towards the window but are not dropped here, so the loop gives up
    // when no others are left.
    while (referenceCount() >= windowSize_) {
        AvcPicture* first = nullptr;
        for (AvcPicture& picture : pictures_) {
            if (picture.marking != Marking::ShortTerm) continue;
            if (first == nullptr ||
                std::pair(picture.picNum, picture.arrival) < std::pair(first->picNum, first->arrival)) {
                first = &picture;
            }
        }
        if (first == nullptr) return;
        first->marking = Marking::Unused;
    }
}

void DecodedPictureBuffer::execute(const MarkingCommand& command, AvcPicture& current) {
    // Matches the numbers that beginPicture assigned, negative ones included: frame number 2 less
    // a difference of 4 finds the picture numbered -2.
    const int picNum = current.frameNum - command.picNumDifference;
    switch (command.op) {
        case MarkingOp::DropShortTerm: drop(Marking::ShortTerm, picNum); break;
        case MarkingOp::DropLongTerm: drop(Marking::LongTerm, command.longTermIndex); break;
        case MarkingOp::MakeLongTerm:
            if (const AvcPicture* found = findPicture(Marking::ShortTerm, picNum)) {
                // The search returns a pointer to const, so its index is used to reach the same
                // slot for writing.
                makeLongTerm(pictures_[found - pictures_.data()], command.longTermIndex);
            }
            break;
        case MarkingOp::LimitLongTerm:
            for (int index = command.longTermIndex; index <= kMaxReferenceFrames; ++index)
                drop(Marking::LongTerm, index);
            break;
        case MarkingOp::DropAll: markAllUnused(); break;
        case MarkingOp::MakeCurrentLongTerm: makeLongTerm(current, command.longTermIndex); break;
        case MarkingOp::End: break;
    }
}

void DecodedPictureBuffer::dropOldest(AvcPicture& current) {
    AvcPicture* oldest = &current;
    for (AvcPicture& picture : pictures_) {
        if (picture.marking != Marking::Unused && picture.arrival < oldest->arrival) oldest = &picture;
    }
    oldest->marking = Marking::Unused;
}

}  // namespace qumo::h264
