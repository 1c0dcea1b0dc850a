/*
 * Decodes a generated QM51 clip directly and through the program, expecting identical bytes, then
 * compares the program's output with and without the filter.
 */
#include "framework/fourcc.h"
#include "host/program_fixture.h"
#include "support/family311_clip.h"
#include "support/qm51_clip.h"
#include "support/test_decoder.h"

namespace qumo::test {
namespace {

TEST_F(Program, PlaysQm51) {
    const Clip qm51 = toQm51(family::makeClip(96, 80, 8));
    TestDecoder decoder(fourCC("QM51"), qm51.width, qm51.height);
    Bytes expected;
    for (const Bytes& chunk : qm51.chunks) {
        ASSERT_EQ(decoder.decode(chunk), RESULT_OK);
        // A raw output file is the pictures end to end, with no header between them.
        expected.insert(expected.end(), decoder.picture.begin(), decoder.picture.end());
    }
    setInput(qm51);
    ASSERT_EQ(run("in.avi -o pictures"), 0);
    EXPECT_EQ(file("pictures"), expected);

    // The filter refuses I420, the default format, so both runs name YV12.
    ASSERT_EQ(run("in.avi -o library --format YV12"), 0);
    ASSERT_EQ(run("in.avi -o through-filter --filter --format YV12"), 0);
    EXPECT_EQ(file("through-filter"), file("library"));
}

}  // namespace
}  // namespace qumo::test
