#include "options.h"

#include <charconv>
#include <utility>

namespace qumo::host {

std::string usage() {
    return R"(usage: qumo-decode [options] INPUT.avi

  -o FILE           .y4m: a YUV4MPEG2 file of the pictures decoded (a chunk that gives no picture adds none);
                    .bmp: the last picture decoded; any other name: the output buffer after each chunk.
                    Written beside FILE, it takes FILE's place at the end where a picture was decoded; of a
                    damaged input it holds the pictures before the damage. Given once; - is refused, as
                    nothing is written to standard output
  --format F        I420 (default), YV12, YUY2, UYVY, RGB32, RGB24 (default for .bmp), RGB555, RGB565
  --set NAME=VALUE  postproc 0..6, deblock 0..4, dering 0..2, warmth 0..8, contrast -128..127,
                    brightness -127..127, saturation -128..127, hide-logo 0..1, smooth-playback 0..1,
                    show-postproc 0..1; may be repeated
  --frames N        stop after N chunks
  --buffers N       decode into N output buffers in turn (default 1)
  --filter          decode through the DirectShow filter, )" +
           std::string(kFilterSource) + R"(;
                    it offers every format but I420 (YV12 is the default), starts at postprocessing level 0 as
                    the library does, and takes the settings through its settings interface: the deblocking and
                    deringing levels once the first picture has come, as it gives a new decoder neither of them

It prints how many pictures it decoded. It exits with 1 where a chunk was refused, the input is damaged, no
picture was decoded or the output cannot be written, with 2 for wrong usage, and with 0 otherwise.
)";
}

namespace {

constexpr int kMaxBuffers = 64;

struct SettingName {
    std::string_view name;
    DecoderOption option;
    int low, high;
};

constexpr SettingName kSettingNames[] = {
    {"postproc", OPTION_POSTPROC_LEVEL, 0, 6},
    {"deblock", OPTION_DEBLOCK, 0, 4},
    {"dering", OPTION_DERING, 0, 2},
    {"warmth", OPTION_WARMTH, 0, 8},
    {"contrast", OPTION_CONTRAST, INT8_MIN, INT8_MAX},
    {"brightness", OPTION_BRIGHTNESS, -INT8_MAX, INT8_MAX},
    {"saturation", OPTION_SATURATION, INT8_MIN, INT8_MAX},
    {"hide-logo", OPTION_HIDE_LOGO, 0, 1},
    {"smooth-playback", OPTION_SMOOTH_PLAYBACK, 0, 1},
    {"show-postproc", OPTION_SHOW_POSTPROC, 0, 1},
};

int parseNumber(const std::string& text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) throw UsageError("'" + text + "' is not a number");
    if (value < low || value > high) {
        throw UsageError(text + " is out of range " + std::to_string(low) + ".." + std::to_string(high));
    }
    return value;
}

// The decoder and the filter would clamp or ignore a value out of range, each in its own way: it is refused here.
Setting parseSetting(const std::string& text) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos) throw UsageError("--set takes NAME=VALUE");
    for (const auto& [name, option, low, high] : kSettingNames) {
        if (name == text.substr(0, equals)) return {option, parseNumber(text.substr(equals + 1), low, high)};
    }
    throw UsageError("there is no setting '" + text.substr(0, equals) + "'");
}

OutputKind outputKindOf(const std::string& name) {
    if (name.empty()) return OutputKind::None;
    if (name.ends_with(".y4m")) return OutputKind::Y4m;
    return name.ends_with(".bmp") ? OutputKind::Bmp : OutputKind::Raw;
}

PictureFormat chooseFormat(std::string name, const Options& options) {
    if (name.empty()) name = options.outputKind == OutputKind::Bmp ? "RGB24" : options.filter ? "YV12" : "I420";
    const PictureFormat* format = findPictureFormat(name);
    if (format == nullptr) throw UsageError("there is no format '" + name + "'");
    if (options.filter && format->compression == OUTPUT_I420) throw UsageError("the filter offers no I420");
    if (options.outputKind == OutputKind::Bmp && !format->isRgb()) throw UsageError("a .bmp file needs an RGB format");
    if (options.outputKind == OutputKind::Y4m && !format->isPlanar())
        throw UsageError("a .y4m file needs I420 or YV12");
    return *format;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    std::string formatName;
    for (auto next = arguments.begin(); next != arguments.end();) {
        const std::string& argument = *next++;
        const auto value = [&]() -> const std::string& {
            if (next == arguments.end()) throw UsageError(argument + " needs a value");
            return *next++;
        };
        if (argument == "-h" || argument == "--help") {
            options.help = true;
        } else if (argument == "-o") {
            if (!options.output.empty()) throw UsageError("-o is given more than once");
            options.output = value();
            if (options.output == "-") throw UsageError("-o names a file: there is no writing to standard output");
            if (options.output.empty()) throw UsageError("-o needs a file name");
        } else if (argument == "--format") {
            formatName = value();
        } else if (argument == "--set") {
            options.settings.push_back(parseSetting(value()));
        } else if (argument == "--frames") {
            options.frames = parseNumber(value(), 0, INT32_MAX);
        } else if (argument == "--filter") {
            options.filter = true;
        } else if (argument == "--buffers") {
            options.buffers = parseNumber(value(), 1, kMaxBuffers);
        } else if (argument.starts_with('-')) {
            throw UsageError("there is no option " + argument);
        } else if (!std::exchange(options.input, argument).empty()) {
            throw UsageError("there is more than one input file");
        }
    }
    if (options.input.empty() && !options.help) throw UsageError("there is no input file");
    options.outputKind = outputKindOf(options.output);
    options.format = chooseFormat(formatName, options);
    return options;
}

}  // namespace qumo::host
