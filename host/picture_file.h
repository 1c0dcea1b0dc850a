// The output file, of whichever kind the options name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "avi_reader.h"
#include "options.h"

namespace qumo::host {

// Written in place, whether a plain file or a device, and opened (and emptied) when its first picture is to be
// written, which for a BMP file is at `finish`: a run that decodes none leaves the file as it was, and one that fails
// later leaves the pictures before. Whether the system would let it be written is asked as it is made, before any
// chunk is decoded. Throws std::runtime_error, with the system's reason, where the file cannot be written, as it is
// made, at a write, or at `finish`, where every byte has reached the system.
class PictureFile {
public:
    PictureFile(const Options& options, const VideoStream& video);

    // The output buffer after a chunk, and whether the chunk gave a picture.
    void add(std::span<const uint8_t> buffer, bool isPicture);
    // After a picture at least; `lastPicture` is the last of them.
    void finish(std::span<const uint8_t> lastPicture);

private:
    struct Close {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    void open();
    void write(std::span<const uint8_t> bytes);
    void write(const std::string& text);
    void writeY4mFrame(std::span<const uint8_t> picture);
    void writeY4mChroma(const uint8_t* plane);
    void writeBmp(std::span<const uint8_t> picture);
    static std::string systemsReason();
    [[noreturn]] void fail(const std::string& reason) const;

    const Options& options_;
    VideoStream video_;
    std::unique_ptr<std::FILE, Close> file_;  // null until the first picture
    int blankBuffers_ = 0;                    // raw buffers before the first picture, to be written at its coming
    size_t blankSize_ = 0;
};

}  // namespace qumo::host
