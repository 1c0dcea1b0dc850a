// The output file, of whichever kind the options name.
#pragma once

#include <cstdint>
#include <fstream>
#include <span>

#include "avi_reader.h"
#include "options.h"

namespace qumo::host {

// Throws std::runtime_error where the file cannot be written.
class PictureFile {
public:
    PictureFile(const Options& options, const VideoStream& video);

    void add(std::span<const uint8_t> picture);
    void finish(std::span<const uint8_t> lastPicture);

private:
    void write(std::span<const uint8_t> bytes);
    void writeY4mFrame(std::span<const uint8_t> picture);
    void writeY4mChroma(const uint8_t* plane);
    void writeBmp(std::span<const uint8_t> picture);
    void check();

    const Options& options_;
    VideoStream video_;
    std::ofstream file_;
};

}  // namespace qumo::host
