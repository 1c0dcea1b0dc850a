// The command line.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "picture_format.h"
#include "qumo/decoder.h"

namespace qumo::host {

std::string usage();

// Where --filter finds the decoder filter, for the usage text; each filter player says it of itself.
extern const char kFilterSource[];

struct UsageError : std::runtime_error {
    using runtime_error::runtime_error;
};

enum class OutputKind { None, Raw, Y4m, Bmp };

struct Setting {
    DecoderOption option;
    int32_t value;
};

struct Options {
    bool help = false;
    std::string input;
    std::string output;
    OutputKind outputKind = OutputKind::None;
    PictureFormat format{};
    std::vector<Setting> settings;  // in the order given
    int frames = INT32_MAX;
    int buffers = 1;
    bool filter = false;  // decode through the DirectShow filter
};

// Throws UsageError.
Options parseOptions(const std::vector<std::string>& arguments);

}  // namespace qumo::host
