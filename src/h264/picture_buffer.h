// The decoded picture buffer and the marking of reference pictures (clause 8.2.5).
//
// Every call hands out one picture without delay, so none ever waits for output: the buffer holds the reference
// pictures, the picture decoded last and the one being decoded.
#pragma once

#include <array>
#include <cstdint>

#include "framework/padded_picture.h"
#include "h264/slice_header.h"

namespace qumo::h264 {

// The margin of luma samples around each picture.
inline constexpr int kPictureEdge = 32;

enum class Marking : uint8_t { Unused, ShortTerm, LongTerm };

struct AvcPicture {
    PaddedPicture samples;
    uint8_t id = kNoPicture;  // no two pictures of the buffer share it
    Marking marking = Marking::Unused;
    int32_t orderCount = 0;
    int frameNum = 0;
    int picNum = 0;        // as the current picture counts; of a long-term picture, its LongTermFrameIdx
    uint64_t arrival = 0;  // its place in decoding order
};

class DecodedPictureBuffer {
public:
    // Finds room for the picture that `header` begins, and numbers the reference pictures as that picture counts them.
    // Null when memory runs out.
    AvcPicture* beginPicture(const SliceHeader& header);

    // Ends the picture that was begun: marks it and, as its first slice said, the others.
    void storePicture(AvcPicture& picture);

    const AvcPicture* lastPicture() const { return last_; }  // null until one has been stored
    const AvcPicture* findPicture(Marking marking, int picNum) const;
    const auto& pictures() const { return pictures_; }

private:
    AvcPicture* findFreePicture();
    int referenceCount() const;
    void drop(Marking marking, int picNum);
    void markAllUnused();
    void makeLongTerm(AvcPicture& picture, int index);
    void slidingWindowMarking();
    void execute(const MarkingCommand& command, AvcPicture& current);
    void dropOldest(AvcPicture& current);

    // Planes are allocated at first use and then kept.
    std::array<AvcPicture, kMaxReferenceFrames + 2> pictures_;
    const AvcPicture* last_ = nullptr;

    // Of the picture being decoded.
    PictureIdentity identity_;
    ReferenceMarking marking_;
    int windowSize_ = 1;
};

}  // namespace qumo::h264
