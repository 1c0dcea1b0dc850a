// A 32-bit caller may keep the stack aligned to four bytes only, as 32-bit Windows and older compilers do, while SSE
// code keeps values of 16 bytes on the stack. Every entry copes: under an emulator that faults on an unaligned SSE
// access, whole clips decode from every skew of the stack to the same pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/clip.h"
#include "support/shared_streams.h"
#include "support/test_decoder.h"

#if defined(__i386__) && defined(__ELF__)

// Calls function(argument) with the stack pointer `skew` bytes below a 16-byte boundary where the call's return address
// goes, as the 32-bit System V convention would have it for a skew of 0.
extern "C" void qumoCallWithSkewedStack(void (*function)(void*), void* argument, uint32_t skew);
asm(R"(
    .text
    .p2align 4
    .local qumoCallWithSkewedStack
    .type qumoCallWithSkewedStack, @function
qumoCallWithSkewedStack:
    push %ebp
    mov %esp, %ebp
    and $-16, %esp
    sub 16(%ebp), %esp
    sub $12, %esp
    push 12(%ebp)
    call *8(%ebp)
    mov %ebp, %esp
    pop %ebp
    ret
    .size qumoCallWithSkewedStack, .-qumoCallWithSkewedStack
)");

namespace qumo::test {
namespace {

constexpr size_t kChunksOfEachClip = 12;

struct Decoding {
    const Clip* clip;
    OutputFormatRecord format;
    std::vector<Bytes> pictures;
};

void decodeClip(void* argument) {
    Decoding& run = *static_cast<Decoding*>(argument);
    TestDecoder decoder(run.clip->fourCC, run.format);
    decoder.set(OPTION_POSTPROC_LEVEL, 6);
    decoder.set(OPTION_WARMTH, 3);
    for (const Bytes& chunk : run.clip->chunks) {
        decoder.decode(chunk);
        run.pictures.push_back(decoder.picture);
    }
}

TEST(StackAlignment, FourBytesAreEnoughForEveryEntry) {
    REQUIRE_SHARED_STREAMS();
    for (const char* name : {"mpeg4/packed-b-mpeg-quant-400x300.avi", "mpeg4-tools/gmc-qpel.avi", "h264/BA_MW_D.avi"}) {
        Clip clip = readAvi(sharedStreams() / name);
        clip.chunks.resize(std::min(clip.chunks.size(), kChunksOfEachClip));
        for (const OutputFormatRecord format : {OutputFormatRecord{OUTPUT_YV12, 12, clip.width, clip.height},
                                                {OUTPUT_RGB, 32, clip.width, clip.height}}) {
            Decoding aligned{&clip, format, {}};
            qumoCallWithSkewedStack(decodeClip, &aligned, 0);
            for (const uint32_t skew : {4, 8, 12}) {
                Decoding skewed{&clip, format, {}};
                qumoCallWithSkewedStack(decodeClip, &skewed, skew);
                EXPECT_EQ(skewed.pictures, aligned.pictures) << name << " with a skew of " << skew;
            }
        }
    }
}

}  // namespace
}  // namespace qumo::test

#endif
