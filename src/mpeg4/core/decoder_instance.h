// One stream's decoder: its state, its pictures and its bit reader.
#pragma once

#include <array>
#include <cstdint>

#include "framework/dsp_table.h"
#include "framework/memory.h"
#include "mpeg4/core/bit_reader.h"
#include "mpeg4/core/decoder_state.h"
#include "mpeg4/core/kernel_table.h"
#include "qumo/decoder.h"

namespace qumo::mpeg4 {

struct DecoderInstance {
    alignas(kBlockAlignment) CoefficientBlock coefficientBlock{};  // the one being decoded
    Mpeg4BitReader reader;
    DecoderState state;
    const DecoderDspTable* dsp = nullptr;
    const Mpeg4KernelTable* kernels = nullptr;

    Planes slotA{};      // B-VOPs are reconstructed here
    Planes slotB{};      // the newest reference
    Planes slotC{};      // the reference before it, which the next one replaces
    Planes postFrame{};  // for postprocessing: the same strides, but no border above or to the left
    std::array<Buffer<uint8_t>, 4> frameBuffers;

    bool hasFrameBuffers() const { return slotC[0] != nullptr; }
};

// Gives a fresh instance its kernels and the defaults of a core version.
void createDecoder(DecoderInstance& instance, CoreVersion version);

// Allocates grey pictures and the macroblock maps for the size announced. A failure leaves none of them.
DecoderResult allocFrameBuffers(DecoderInstance& instance);
void releaseFrameBuffers(DecoderInstance& instance);

// Derives mvClipWidth and mvClipHeight from the frame size and the encoder.
void setMvClipExtent(DecoderState& state);

// Makes the picture in slotC the newest reference.
inline void swapReferenceSlots(DecoderInstance& instance) { instance.slotB.swap(instance.slotC); }

}  // namespace qumo::mpeg4
