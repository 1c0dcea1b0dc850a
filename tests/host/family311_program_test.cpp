#include "family311/plain_decoder.h"
#include "framework/fourcc.h"
#include "host/program_fixture.h"
#include "support/family311_clip.h"

namespace qumo::test {
namespace {

TEST_F(Program, PlaysTheOlderFamily) {
    Clip clip{fourCC("QUM3"), 96, 80, {}};
    family::StreamWriter writer(clip.width, clip.height);
    family::PlainDecoder plain(clip.width, clip.height);
    Random random;
    Bytes expected;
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
    EXPECT_EQ(file("filtered").size(), expected.size());
    EXPECT_NE(file("filtered"), expected);
}

}  // namespace
}  // namespace qumo::test
