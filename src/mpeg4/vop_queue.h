// The VOPs that smooth playback puts off to later calls.
//
// A packed stream puts a B-VOP into the chunk of the reference before it, and a placeholder, a not-coded VOP other
// than a B-VOP, into a later chunk. Smooth playback decodes one VOP a call: the VOPs of a chunk behind its first
// wait here, and a later call decodes the first of them in its own chunk's stead. The rules:
// - Order: every VOP is read once, in the order of the stream. While VOPs wait, a chunk's VOPs wait behind them.
// - Turns: a call decodes the first VOP that waits. A chunk that starts with a placeholder takes no turn: the call
//   that decodes the VOP before the placeholder reads its header too, and does no more with it. A chunk without a
//   VOP adds nothing.
// - Bound: the VOPs of at most two chunks wait. When a third chunk comes, the oldest's VOPs are decoded at once.
// - Success and failure: a VOP leaves the queue once it has been read, and so does one whose header cannot be read.
//   That costs its own picture alone: the call is refused, and the VOPs behind it are read as if it had been shown.
// - A layer header and a flush empty the queue: what waits belongs to the stream before them.
// - Without smooth playback nothing waits: a call decodes all that waits, then the whole of its chunk.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "framework/memory.h"
#include "mpeg4/core/bit_reader.h"

namespace qumo::mpeg4 {

// The VOPs of one chunk, from the next to be read on.
struct VopRun {
    Mpeg4BitReader reader;     // at that VOP, or a little before its start code
    int vopIndex = 0;          // its place in the chunk
    bool placeholder = false;  // it is the chunk's first VOP, and a placeholder behind VOPs that wait
};

class VopQueue {
public:
    static constexpr int kCapacity = 2;

    bool empty() const { return count_ == 0; }
    int size() const { return count_; }

    VopRun& front() { return waiting_[0].run; }
    void pop();

    // Copies the run to the end of its chunk. False, with nothing kept, when the queue is full or memory runs out.
    [[nodiscard]] bool push(const VopRun& run);

    void clear() { count_ = 0; }

private:
    struct Waiting {
        Buffer<uint8_t> bytes;  // only ever grows
        VopRun run;             // over `bytes`
    };
    std::array<Waiting, kCapacity> waiting_;
    int count_ = 0;
};

}  // namespace qumo::mpeg4
