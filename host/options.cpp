/*
 * Turns the command line into an Options record, or throws UsageError with a text for the user.
 * parseOptions walks the arguments once, and parseSetting and parseNumber check values as they
 * come. What depends on several options, such as the picture format, is settled after the walk, so
 * the order of the arguments does not matter for it. The output kind has to be known first,
 * because chooseFormat reads it.
 */
#include "options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>
#include <string_view>
#include <utility>

#include "system_io.h"

namespace qumo::host {

std::string usage() {
    return R"(usage: qumo-decode [options] INPUT.avi

  -o FILE           .y4m: a YUV4MPEG2 file of the pictures decoded (a chunk that gives no picture adds none);
                    .bmp: the last picture decoded; any other name: the output buffer after each chunk. The
                    kind is told from the name as the system stores it (Windows drops the dots and spaces
                    that end it). FILE is written in place, opened and emptied when its first picture is to
                    be written (a .bmp file's at the end): a run that decodes none leaves it as it was, and
                    of a damaged input it holds the pictures before the damage. Whether it can be written is
                    asked before decoding, leaving it as it is. - is refused, as nothing is written to
                    standard output
  --format F        I420 (default), YV12, YUY2, UYVY, RGB32, RGB24 (default for .bmp), RGB555, RGB565
  --set NAME=VALUE  postproc 0..6, deblock 0..4, dering 0..2, warmth 0..8, contrast -128..127,
                    brightness -127..127, saturation -128..127, hide-logo 0..1, smooth-playback 0..1,
                    show-postproc 0..1; may be repeated
  --frames N        stop after N chunks
  --buffers N       decode into N output buffers in turn (default 1); not with --filter
  --filter          decode through the DirectShow filter, )" +
           std::string(kFilterSource) + R"(;
                    it offers every format but I420 (YV12 is the default), starts at postprocessing level 0 as
                    the library does, and takes the settings through its settings interface: the deblocking and
                    deringing levels once the first picture has come, as it gives a new decoder neither of them.
                    It delivers no sample of a chunk that gives no picture, and tells of no chunk that was refused

Each option but --set is given at most once, and the extensions .y4m and .bmp are told in any case. It prints how
many pictures it decoded, also where a write fails. It exits with 1 where a chunk was refused (not told through the
filter), the input is damaged (not by zero bytes or chunks other than stream data after its last RIFF list), no
picture was decoded or the output cannot be written, up to the flush as the file is closed, with 2 for wrong usage,
and with 0 otherwise.
)";
}

namespace {

constexpr int kMaxBuffers = 64;

// A name that --set takes, the decoder option it stands for, and the lowest and highest value
// allowed, both included.
struct SettingName {
    std::string_view name;
    DecoderOption option;
    int low, high;
};

// Names are matched exactly, in lower case. Contrast and saturation go down to -128, brightness
// only to -127.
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
    // from_chars takes no leading space or plus sign, and tells where it stopped. 12x stops before
    // the x and is not a number, nor is an empty text. 99999999999 is read to its end but does not
    // fit an int, so it is told as out of range instead.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool beyondAnInt = error == std::errc::result_out_of_range;
    if ((error != std::errc() && !beyondAnInt) || end != text.data() + text.size()) {
        throw UsageError("'" + text + "' is not a number");
    }
    // On overflow value keeps its 0, which lies within many of the ranges, so beyondAnInt has to
    // be tested by itself.
    if (beyondAnInt || value < low || value > high) {
        throw UsageError(text + " is out of range " + std::to_string(low) + ".." + std::to_string(high));
    }
    return value;
}

// The decoder and the filter would clamp or ignore a value out of range, each in its own way: it is refused here.
Setting parseSetting(const std::string& text) {
    // The first equals sign splits the text: contrast=-5 gives the name contrast and the number
    // -5. A second one stays in the value, which is then not a number.
    const size_t equals = text.find('=');
    if (equals == std::string::npos) throw UsageError("--set takes NAME=VALUE");
    for (const auto& [name, option, low, high] : kSettingNames) {
        if (name == text.substr(0, equals)) return {option, parseNumber(text.substr(equals + 1), low, high)};
    }
    throw UsageError("there is no setting '" + text.substr(0, equals) + "'");
}

// In any case: where a system ignores the case of names, they are often written in capitals.
bool hasExtension(const std::string& name, std::string_view extension) {
    // For a shorter name, going back from its end by the extension's length would pass its start.
    if (name.size() < extension.size()) return false;
    // Only the name's side is lowered, so the extension must be passed in lower case: a name
    // ending in .Y4M matches .y4m. The cast is needed because tolower must not be given a negative
    // char.
    return std::equal(extension.begin(), extension.end(), name.end() - extension.size(), [](char wanted, char given) {
        return wanted == std::tolower(static_cast<unsigned char>(given));
    });
}

// Of the name as the system stores it, which may drop what ends the name given.
OutputKind outputKindOf(const std::string& name) {
    if (name.empty()) return OutputKind::None;
    const std::string stored = storedName(name);
    if (hasExtension(stored, ".y4m")) return OutputKind::Y4m;
    return hasExtension(stored, ".bmp") ? OutputKind::Bmp : OutputKind::Raw;
}

PictureFormat chooseFormat(std::string name, const Options& options) {
    // A .bmp file decides before the filter does: --filter with out.bmp gives RGB24, --filter
    // without it YV12, and neither of them I420. The checks below thus turn away only a format
    // that was named.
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
    std::set<std::string> given;  // of the options that take a value once
    // The loop has no step of its own: the body moves next past the argument, and value() past the
    // argument's value.
    for (auto next = arguments.begin(); next != arguments.end();) {
        const std::string& argument = *next++;
        // Takes the following argument whatever it looks like: -o --filter names a file called
        // --filter. Each call moves next, so a branch must call it just once. The second insert of
        // a name into given fails, which shows the repeat; --set is exempt, as its settings add up
        // in order.
        const auto value = [&]() -> const std::string& {
            if (next == arguments.end()) throw UsageError(argument + " needs a value");
            if (argument != "--set" && !given.insert(argument).second) {
                throw UsageError(argument + " is given more than once");
            }
            return *next++;
        };
        if (argument == "-h" || argument == "--help") {
            options.help = true;
        } else if (argument == "-o") {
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
            // Stands after the known options, so it catches what is left with a leading dash, a
            // lone dash included.
            throw UsageError("there is no option " + argument);
        } else if (!std::exchange(options.input, argument).empty()) {
            // exchange has stored this argument and returned the input before it; if that was not
            // empty, this is a second file.
            throw UsageError("there is more than one input file");
        }
    }
    // --help spares the user only the input file: a wrong option beside it is still refused.
    if (options.input.empty() && !options.help) throw UsageError("there is no input file");
    // Checked after the loop, so that it holds in whichever order the two are given.
    if (options.filter && given.contains("--buffers")) throw UsageError("--buffers cannot be given with --filter");
    // chooseFormat reads outputKind and filter, so both have to be set by the time it is called.
    options.outputKind = outputKindOf(options.output);
    options.format = chooseFormat(formatName, options);
    return options;
}

}  // namespace qumo::host
