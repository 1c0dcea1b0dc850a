/*
 * Checks the playing of the older family's clips from two sides. Random pictures are written to a
 * stream and also decoded by the plain decoder, whose samples the program's output must equal,
 * directly and then with the filter road set against the library road. The drawn clip is decoded
 * without the program and compared with its own previous picture.
 */
#include "family311/plain_decoder.h"
#include "framework/fourcc.h"
#include "host/program_fixture.h"
#include "support/drawn_clip.h"
#include "support/family311_clip.h"
#include "support/test_decoder.h"

namespace qumo::test {
namespace {

TEST_F(Program, PlaysTheOlderFamily) {
    Clip clip{fourCC("QUM3"), 96, 80, {}};
    family::StreamWriter writer(clip.width, clip.height);
    family::PlainDecoder plain(clip.width, clip.height);
    Random random;
    Bytes expected;
    // One writer and one plain decoder take all the pictures in the same order, so that the
    // expected samples line up with the chunks of the clip.
    for (const int type : {0, 1, 1, 1, 0, 1}) {
        family::Picture picture = family::randomPicture(random, type, writer.macroblockCount());
        clip.chunks.push_back(writer.write(picture));
        const Bytes samples = plain.decode(picture);
        expected.insert(expected.end(), samples.begin(), samples.end());
    }
    setInput(clip);

    ASSERT_EQ(run("in.avi -o plain"), 0);
    EXPECT_EQ(file("plain"), expected);
    ASSERT_EQ(run("in.avi -o filtered --set postproc=6"), 0);
    // Postprocessing may change samples but not the layout: the size must stay while the contents
    // differ, or the setting had no effect.
    EXPECT_EQ(file("filtered").size(), expected.size());
    EXPECT_NE(file("filtered"), expected);

    // Through the filter, which offers no I420: the same pictures as the library gives, postprocessed or not.
    for (const char* postproc : {"0", "6"}) {
        const std::string options = std::string(" --format YV12 --set postproc=") + postproc;
        ASSERT_EQ(run("in.avi -o library" + options), 0);
        ASSERT_EQ(run("in.avi -o through-filter --filter" + options), 0) << postproc;
        EXPECT_EQ(file("through-filter"), file("library")) << postproc;
    }
}

// The clip of `make run`: each picture is the one before, two samples further left, its right edge repeated.
TEST(DrawnClip, Scrolls) {
    constexpr int kWidth = 64, kHeight = 48;
    const Clip clip = family::makeDrawnClip(kWidth, kHeight, 4);
    TestDecoder decoder(clip.fourCC, kWidth, kHeight);
    ASSERT_EQ(decoder.decode(clip.chunks[0]), RESULT_OK);
    Bytes before = decoder.picture;
    for (size_t index = 1; index < clip.chunks.size(); ++index) {
        ASSERT_EQ(decoder.decode(clip.chunks[index]), RESULT_OK);
        for (int y = 0; y < kHeight; ++y) {
            const uint8_t* row = &before[y * kWidth];
            for (int x = 0; x < kWidth; ++x) {
                // The clamp repeats the right edge: columns 61, 62 and 63 must all equal column 63
                // of the picture before.
                ASSERT_EQ(decoder.picture[y * kWidth + x], row[std::min(x + 2, kWidth - 1)]) << x << ", " << y;
            }
        }
        before = decoder.picture;
    }
    // A flat picture would pass the scrolling check above, so this demands a real gradient: the
    // first sample of the bottom row must exceed that of the top row by more than 100.
    EXPECT_LT(before[0] + 100, before[(kHeight - 1) * kWidth]) << "the luma grows downwards";
}

}  // namespace
}  // namespace qumo::test
