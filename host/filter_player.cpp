/*
 * Builds a graph of a source, the decoder filter of a module and a sink, and plays chunks through
 * it. setupFor turns the stream and the options into the graph's setup. FilterPlayer::play gives a
 * chunk its times and delivers it to the source; the pictures are then read from the sink. The
 * options are held by reference, so they must outlive the player.
 */
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "filter_graph.h"
#include "filter_settings.h"
#include "player.h"
#include "qumo/filter.h"

namespace qumo::host {
namespace {

constexpr REFERENCE_TIME kSecond = 10'000'000;

// The module beside this program.
std::string defaultModulePath() {
    char self[PATH_MAX] = {};
    // readlink puts no zero at the end, so the length it returns bounds the string. Where it
    // fails, the bare name has an empty parent path and the module's name stays relative.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::filesystem::path program = length > 0 ? std::filesystem::path(std::string(self, length)) : "qumo-decode";
    return (program.parent_path() / "qumo-filter.ax").string();
}

FilterGraph::Setup setupFor(const VideoStream& video, const Options& options, const std::string& module) {
    FilterGraph::Setup setup;
    setup.module = module;
    const REFERENCE_TIME frameTime = video.rate != 0 ? kSecond * video.scale / video.rate : 0;
    setup.input = videoInputType(video.fourCC, video.width, video.height, frameTime);
    setup.outputSubtypes = {subtypeOf(options.format)};
    setup.configure = [&options](IUnknown& filter) { applySettings(settingsOf(filter), options); };
    return setup;
}

// Plays the chunks through the decoder filter of a module, between a source and a sink of our own.
class FilterPlayer final : public Player {
public:
    FilterPlayer(const VideoStream& video, const Options& options, const std::string& module)
        : video_(video),
          options_(options),
          graph_(setupFor(video, options, module)),
          settings_(settingsOf(graph_.filter())) {}

    std::string play(std::span<const uint8_t> chunk) override {
        // Both times come from the chunk's number, not from summed lengths, so rounding does not
        // pile up: at rate 30000 and scale 1001, chunk 3 starts at 1001000, where three lengths of
        // 333666 would give 1000998.
        const REFERENCE_TIME start = frameTime(chunks_), stop = frameTime(chunks_ + 1);
        ++chunks_;
        const HRESULT result = graph_.source().deliver({chunk, start, stop});
        if (!decoderSettingsGiven_ && pictures() > 0) {
            applyDecoderOnlySettings(settings_, options_);
            decoderSettingsGiven_ = true;
        }
        return SUCCEEDED(result) ? std::string() : "the filter answers " + std::to_string(result);
    }

    std::span<const uint8_t> picture() const override { return graph_.sink().picture(); }
    int pictures() const override { return graph_.sink().pictures(); }

private:
    REFERENCE_TIME frameTime(int64_t number) const {
        return video_.rate != 0 ? number * kSecond * video_.scale / video_.rate : 0;
    }

    VideoStream video_;
    const Options& options_;
    FilterGraph graph_;
    // Taken from graph_, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    IDecoderSettings& settings_;
    bool decoderSettingsGiven_ = false;
    int64_t chunks_ = 0;
};

}  // namespace

const char kFilterSource[] = "qumo-filter.ax beside this program, in a graph";

std::unique_ptr<Player> makeFilterPlayer(const VideoStream& video, const Options& options, const std::string& module) {
    return std::make_unique<FilterPlayer>(video, options, module.empty() ? defaultModulePath() : module);
}

}  // namespace qumo::host
