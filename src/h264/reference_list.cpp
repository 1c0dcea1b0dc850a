/*
 * Builds the list that a slice's reference indices point into. The buffer's reference pictures are
 * sorted into the default order, and then each reordering command moves one picture to the next
 * place from the front. It relies on the picture numbers that beginPicture set for the current
 * picture.
 */
#include "h264/reference_list.h"

#include <algorithm>
#include <cstdio>

namespace qumo::h264 {
namespace {

// Short-term pictures from the newest down, then long-term pictures by their index.
bool precedes(const AvcPicture* a, const AvcPicture* b) {
    if (a->marking != b->marking) return a->marking == Marking::ShortTerm;
    // Equal numbers can occur in a damaged stream; the newer picture then goes first, which keeps
    // the order definite for the sort.
    if (a->picNum == b->picNum) return a->arrival > b->arrival;
    return a->marking == Marking::ShortTerm ? a->picNum > b->picNum : a->picNum < b->picNum;
}

ReferenceList initialList(const DecodedPictureBuffer& buffer) {
    ReferenceList list{};
    auto end = list.begin();
    for (const AvcPicture& picture : buffer.pictures()) {
        // The picture being decoded is still Unused and so stays out. The buffer's limit of 16
        // references fits the list, and the places left over are null.
        if (picture.marking != Marking::Unused) *end++ = &picture;
    }
    std::sort(list.begin(), end, precedes);
    return list;
}

// Puts the picture at `index`, and takes it out of the entries behind.
void insert(ReferenceList& list, int activeEntries, int index, const AvcPicture* picture) {
    const auto place = list.begin() + index;
    const auto end = list.begin() + activeEntries + 1;
    // The shift needs the spare place behind the active entries. With three active entries A, B,
    // C, inserting C in front gives C, A, B, C; the second C is then removed, leaving C, A, B and
    // null. Null entries behind the place are closed up in the same pass.
    std::copy_backward(place, end - 1, end);
    *place = picture;
    const auto leaves = [picture](const AvcPicture* entry) { return entry == nullptr || entry == picture; };
    std::fill(std::remove_if(place + 1, end, leaves), end, nullptr);
}

}  // namespace

ReferenceList buildReferenceList(const DecodedPictureBuffer& buffer, const SliceHeader& header) {
    if (!header.hasInterMacroblocks()) return {};
    ReferenceList list = initialList(buffer);

    const int maxPicNum = header.sps->maxFrameNum();
    const int currentPicNum = header.picture.frameNum;
    // Each short-term command counts from the number the previous one reached, not from the
    // current picture.
    int predictedPicNum = currentPicNum;
    int index = 0;
    for (const ReorderingCommand& command : header.reordering.all()) {
        const AvcPicture* picture = nullptr;
        if (command.op == ReorderingOp::LongTerm) {
            picture = buffer.findPicture(Marking::LongTerm, command.argument);
            std::printf("Inserting long term picture %d at %d\n", command.argument, index);
        } else {
            const int difference = command.argument + 1;
            // Subtracting is done by adding maxPicNum - difference, so the remainder below never
            // sees a negative value. With maxPicNum 16, current number 2 and a difference of 4,
            // this gives 14, which lies above 2 and so becomes -2, as the buffer numbers it.
            predictedPicNum += command.op == ReorderingOp::AddToPicNum ? difference : maxPicNum - difference;
            predictedPicNum %= maxPicNum;
            const int picNum = predictedPicNum - (predictedPicNum > currentPicNum ? maxPicNum : 0);
            picture = buffer.findPicture(Marking::ShortTerm, picNum);
            std::printf("Inserting short term picture %d at %d\n", picNum, index);
        }
        std::fflush(stdout);
        // A picture that was not found still takes its place, as null, so that later commands land
        // where the stream expects.
        insert(list, header.numRefIdxActive, index++, picture);
    }
    return list;
}

}  // namespace qumo::h264
