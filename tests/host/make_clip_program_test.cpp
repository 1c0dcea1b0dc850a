#include <algorithm>
#include <cstdlib>
#include <string>

#include "host/program_fixture.h"

namespace qumo::test {
namespace {

// What `make run` does, at a small size: the clip maker's AVI plays to one Y4M picture a chunk.
TEST_F(Program, PlaysTheClipThatMakeRunDraws) {
    ASSERT_EQ(std::system((QUMO_MAKE_CLIP " --size 64x48 --pictures 8 '" + path("scene.avi") + "' >/dev/null").c_str()),
              0);
    ASSERT_EQ(run("scene.avi -o scene.y4m"), 0);
    const std::string y4m = text("scene.y4m");
    const std::string header = "YUV4MPEG2 W64 H48 ";
    ASSERT_EQ(y4m.compare(0, header.size(), header), 0);
    const size_t picture = std::string("FRAME\n").size() + 64 * 48 * 3 / 2;
    EXPECT_EQ(y4m.size(), y4m.find('\n') + 1 + 8 * picture);
    EXPECT_NE(text("messages").find("8 pictures"), std::string::npos);
}

// The filter asks the decoder for the stream's information before the first picture, which must not change how that
// picture is postprocessed.
TEST_F(Program, PostprocessesAsTheLibraryDoesThroughTheFilter) {
    ASSERT_EQ(std::system((QUMO_MAKE_CLIP " --size 96x80 --pictures 8 '" + path("scene.avi") + "' >/dev/null").c_str()),
              0);
    for (const char* level : {"4", "6"}) {
        const std::string options = std::string(" --format YV12 --set postproc=") + level;
        ASSERT_EQ(run("scene.avi -o library" + options), 0);
        ASSERT_EQ(run("scene.avi -o through-filter --filter" + options), 0) << level;
        EXPECT_TRUE(file("through-filter") == file("library")) << level;
    }
}

// The filter gives a new decoder no deblocking or deringing level: the program gives them once the first picture has
// come, so that the second and later pictures are those of the library with the same settings.
TEST_F(Program, GivesTheDeblockingAndDeringingLevelsThroughTheFilter) {
    constexpr size_t kPicture = 96 * 80 * 3 / 2;
    const std::string make = QUMO_MAKE_CLIP " --size 96x80 --pictures 6 --quantiser 24 '" + path("scene.avi") + "'";
    ASSERT_EQ(std::system((make + " >/dev/null").c_str()), 0);
    ASSERT_EQ(run("scene.avi -o plain --format YV12"), 0);
    const Bytes plain = file("plain");
    for (const char* levels : {"--set deblock=4", "--set dering=2", "--set deblock=2 --set dering=1"}) {
        ASSERT_EQ(run("scene.avi -o library --format YV12 " + std::string(levels)), 0);
        ASSERT_EQ(run("scene.avi -o through-filter --filter --format YV12 " + std::string(levels)), 0);
        const Bytes library = file("library"), filtered = file("through-filter");
        ASSERT_EQ(filtered.size(), 6 * kPicture);
        ASSERT_EQ(library.size(), 6 * kPicture);
        EXPECT_TRUE(std::equal(filtered.begin(), filtered.begin() + kPicture, plain.begin())) << levels;
        EXPECT_TRUE(std::equal(filtered.begin() + kPicture, filtered.end(), library.begin() + kPicture)) << levels;
        EXPECT_FALSE(std::equal(library.begin() + kPicture, library.end(), plain.begin() + kPicture)) << levels;
    }
}

}  // namespace
}  // namespace qumo::test
