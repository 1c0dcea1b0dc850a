/*
 * Runs the seed maker as a separate process on a mix of broken and sound AVI files. The test
 * builds a shell command, sends the tool's error output to a file in the temporary folder, and
 * afterwards compares those lines and the seeds written with what went in.
 */
#include <gmock/gmock.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/clip.h"
#include "support/drawn_scene.h"
#include "support/temporary_path.h"

namespace qumo::test {
namespace {

using testing::HasSubstr;

// Whether a seed of `folder` holds `bytes`.
bool aSeedHolds(const std::filesystem::path& folder, const Bytes& bytes) {
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        const Bytes seed = readFile(entry.path());
        // A seed may carry other bytes around the ones sought, so this looks for them as one
        // unbroken run.
        if (std::search(seed.begin(), seed.end(), bytes.begin(), bytes.end()) != seed.end()) return true;
    }
    return false;
}

std::vector<std::string> linesOf(const Bytes& text) {
    std::istringstream stream(std::string(text.begin(), text.end()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Among the real files given, each that cannot be read gets one line that names it, and the files after it still
// become seeds.
TEST(MakeSeeds, PassesOverEachFileThatItCannotReadAndGoesOn) {
    const TemporaryPath folder("make-seeds");
    std::filesystem::create_directories(folder.path());
    const Clip mpeg4 = visual::encodeClip(visual::drawScene(64, 48, 2)).clip;
    const Bytes whole = toAvi(mpeg4);
    const std::pair<const char*, Bytes> unreadable[] = {
        {"no-size.avi", toAvi({mpeg4.fourCC, 0, 0, mpeg4.chunks})},
        {"truncated.avi", Bytes(whole.begin(), whole.end() - 20)},
        {"not-avi.avi", Bytes(100, 'x')},
    };
    // QUMO_MAKE_SEEDS is a string literal joined to the next one. Single quotes keep a path with
    // spaces in one shell argument.
    std::string command = QUMO_MAKE_SEEDS " '" + (folder.path() / "seeds").string() + "'";
    for (const auto& [name, bytes] : unreadable) {
        writeFile(folder.path() / name, bytes);
        command += " '" + (folder.path() / name).string() + "'";
    }
    // The sound file goes last, so the tool reaches it after three failures.
    writeAvi(folder.path() / "good.avi", mpeg4);
    command +=
        " '" + (folder.path() / "good.avi").string() + "' >/dev/null 2>'" + (folder.path() / "messages").string() + "'";

    // Unreadable inputs must not turn into a failing exit status.
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    const std::vector<std::string> lines = linesOf(readFile(folder.path() / "messages"));
    // Has to stop the test on a mismatch, as the loop below indexes `unreadable` by line number
    // and expects the messages in argument order.
    ASSERT_EQ(lines.size(), std::size(unreadable));
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_THAT(lines[i], HasSubstr(unreadable[i].first));
    EXPECT_TRUE(aSeedHolds(folder.path() / "seeds" / "mpeg4", mpeg4.chunks.back()));
}

}  // namespace
}  // namespace qumo::test
