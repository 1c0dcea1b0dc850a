#include "system_io.h"

#include <gtest/gtest.h>

namespace qumo::test {
namespace {

// Windows drops the dots and spaces that end the last name of a path; a folder's "." and "..", and a name that
// begins with \\?\, are kept as given.
TEST(SystemNames, WindowsDropsTheDotsAndSpacesThatEndAName) {
    const std::pair<const char*, const char*> cases[] = {
        {"x.y4m", "x.y4m"},
        {"x.y4m.", "x.y4m"},
        {"x.y4m ", "x.y4m"},
        {"x.Y4M. .. ", "x.Y4M"},
        {"x.bmp.y4m.", "x.bmp.y4m"},
        {"x. y4m", "x. y4m"},
        {"folder.\\x.bmp", "folder.\\x.bmp"},
        {"folder. /x.bmp. ", "folder. /x.bmp"},
        {"C:\\pictures\\x.y4m . ", "C:\\pictures\\x.y4m"},
        {".", "."},
        {"..", ".."},
        {"folder\\..", "folder\\.."},
        {"folder/ .", "folder/ ."},
        {"\\\\?\\C:\\x.y4m.", "\\\\?\\C:\\x.y4m."},
        {"", ""},
    };
    for (const auto& [name, stored] : cases) EXPECT_EQ(host::nameAsWindowsStoresIt(name), stored) << name;
}

}  // namespace
}  // namespace qumo::test
