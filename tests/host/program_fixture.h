// Runs qumo-decode as a user does, in a folder of its own.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "support/clip.h"
#include "support/temporary_path.h"

namespace qumo::test {

// As a shell gives it: 128 and the signal's number for a process that a signal ended.
inline int exitStatus(int waitStatus) {
    return WIFSIGNALED(waitStatus) ? 128 + WTERMSIG(waitStatus) : WEXITSTATUS(waitStatus);
}

class Program : public testing::Test {
protected:
    Program() { std::filesystem::create_directories(folder_); }

    void setInput(const Clip& clip) { writeAvi(folder_ / "in.avi", clip); }

    // The exit status.
    int run(const std::string& arguments) { return exitStatus(std::system(command(arguments).c_str())); }

    // The shell's command that runs the program in the folder, its messages going to the file "messages".
    std::string command(const std::string& arguments) const {
        return "cd '" + folder_.string() + "' && " QUMO_DECODE " " + arguments + " 2>messages";
    }

    Bytes file(const char* name) const { return readFile(folder_ / name); }
    std::string path(const char* name) const { return (folder_ / name).string(); }

    // Of the files in the folder.
    std::set<std::string> names() const {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) found.insert(entry.path().filename());
        return found;
    }

    std::string text(const char* name) const {
        const Bytes bytes = file(name);
        return {bytes.begin(), bytes.end()};
    }

private:
    const TemporaryPath owned_{"test"};
    const std::filesystem::path& folder_ = owned_.path();
};

}  // namespace qumo::test
