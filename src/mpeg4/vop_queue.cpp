/*
 * Keeps waiting runs in slots filled from index 0, each with its own copy of the bytes, so a run
 * can outlive its chunk.
 */
#include "mpeg4/vop_queue.h"

#include <algorithm>
#include <utility>

namespace qumo::mpeg4 {

void VopQueue::pop() {
    if (count_ == 0) return;
    // The buffers change places with their runs, so the readers stay over their bytes.
    for (int i = 1; i < count_; ++i) std::swap(waiting_[i - 1], waiting_[i]);
    --count_;
}

bool VopQueue::push(const VopRun& run) {
    if (count_ == kCapacity) return false;
    const Mpeg4BitReader& from = run.reader;
    // The copy begins at the byte holding the next bit: position 19 gives byte 2, and the seek
    // below restores the other 3 bits.
    const size_t start = std::min(from.position() / 8, from.size());
    const size_t length = from.size() - start;
    Waiting& waiting = waiting_[count_];
    if (length == 0 || !waiting.bytes.reserve(length)) return false;

    std::copy_n(from.data() + start, length, waiting.bytes.data());
    waiting.run = run;
    waiting.run.reader = Mpeg4BitReader(waiting.bytes.data(), length);
    waiting.run.reader.seek(from.position() % 8);
    ++count_;
    return true;
}

}  // namespace qumo::mpeg4
