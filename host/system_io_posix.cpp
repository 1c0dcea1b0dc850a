// A POSIX system takes names as bytes, and its programs' arguments and messages as bytes in the user's encoding.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "system_io.h"

namespace qumo::host {
namespace {

// The name that a symbolic link, or a chain of them, leads to, where it leads to no file yet; empty for a loop.
std::filesystem::path endOfLinks(std::filesystem::path path) {
    constexpr int kMaxLinks = 40;  // as the system follows at most
    std::error_code unreadable;
    for (int links = 0; std::filesystem::is_symlink(std::filesystem::symlink_status(path, unreadable)); ++links) {
        const std::filesystem::path target = std::filesystem::read_symlink(path, unreadable);
        if (unreadable || links == kMaxLinks) return {};
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

std::string reasonFor(int error) { return std::strerror(error); }

}  // namespace

std::vector<std::string> programArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

std::filesystem::path pathOf(const std::string& name) { return name; }

std::FILE* openFile(const std::filesystem::path& path, const char* mode) { return std::fopen(path.c_str(), mode); }

// The system answers for the program's effective user, as it opens files, without opening one: a device or a pipe is
// left as it is.
std::string whyNotWritable(const std::filesystem::path& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return reasonFor(EISDIR);
        return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? "" : reasonFor(errno);
    }
    if (errno != ENOENT) return reasonFor(errno);
    if (path.native().ends_with('/')) return reasonFor(EISDIR);
    const std::filesystem::path end = endOfLinks(path);
    if (end.empty()) return reasonFor(ELOOP);
    std::filesystem::path folder = end.parent_path();
    if (folder.empty()) folder = ".";
    if (stat(folder.c_str(), &status) != 0) return reasonFor(errno);
    if (!S_ISDIR(status.st_mode)) return reasonFor(ENOTDIR);
    return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? "" : reasonFor(errno);
}

// The bytes of a name are stored as they are.
std::string storedName(const std::string& name) { return name; }

void print(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

}  // namespace qumo::host
