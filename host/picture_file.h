// The output file, of whichever kind the options name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "avi_reader.h"
#include "options.h"

namespace qumo::host {

// Writes beside the file that it is to be, and puts itself in that file's place at `finish`, so that a run that
// decodes no picture, or cannot write, leaves what was there. A file that is not a plain one, as a device, is
// written in place. Throws std::runtime_error, with the system's reason, where the file cannot be written.
class PictureFile {
public:
    PictureFile(const Options& options, const VideoStream& video);
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;
    ~PictureFile();  // what was written and not finished is removed

    // The output buffer after a chunk, and whether the chunk gave a picture.
    void add(std::span<const uint8_t> buffer, bool isPicture);
    // After a picture at least; `lastPicture` is the last of them.
    void finish(std::span<const uint8_t> lastPicture);

private:
    struct Close {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    void write(std::span<const uint8_t> bytes);
    void write(const std::string& text);
    void writeY4mFrame(std::span<const uint8_t> picture);
    void writeY4mChroma(const uint8_t* plane);
    void writeBmp(std::span<const uint8_t> picture);
    [[noreturn]] void fail(const std::string& reason) const;

    const Options& options_;
    VideoStream video_;
    std::filesystem::path target_;   // the file to take the place of
    std::filesystem::path written_;  // the file being written: target_, or one beside it
    std::unique_ptr<std::FILE, Close> file_;
};

}  // namespace qumo::host
