// A file or folder under the system's temporary directory that belongs to one process: its name holds the process id,
// so that two runs of the tests side by side on one machine never meet, and it goes, with all that it holds, when its
// owner does, whether the test passed or not.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace qumo::test {

class TemporaryPath {
public:
    // `name` tells the paths of one process apart. Nothing lies there yet: what a killed run left under the same
    // process id is removed first.
    explicit TemporaryPath(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / ("qumo-" + name + "-" + std::to_string(getpid()))) {
        remove();
    }
    ~TemporaryPath() { remove(); }
    TemporaryPath(const TemporaryPath&) = delete;
    TemporaryPath& operator=(const TemporaryPath&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string string() const { return path_.string(); }

private:
    void remove() const {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    std::filesystem::path path_;
};

}  // namespace qumo::test
