// qumo-decode plays the part of a media player: it feeds an AVI file's video chunks to the decoder.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "avi_reader.h"
#include "options.h"
#include "picture_file.h"
#include "player.h"

namespace qumo::host {
namespace {

enum ExitStatus { kSuccess = 0, kFailure = 1, kWrongUsage = 2 };

void complain(const Options& options, const std::string& what) {
    std::fprintf(stderr, "qumo-decode: %s: %s\n", options.input.c_str(), what.c_str());
}

class Progress {
public:
    void count() {
        constexpr int kPicturesBetweenUpdates = 100;
        if (++pictures_ % kPicturesBetweenUpdates == 0 && onTerminal_) std::fprintf(stderr, "%d pictures\r", pictures_);
    }

    void report() const {
        const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        std::fprintf(stderr, "%d pictures, %.0f pictures/s\n", pictures_, pictures_ == 0 ? 0 : pictures_ / seconds);
    }

    int pictures() const { return pictures_; }

private:
    using Clock = std::chrono::steady_clock;

    const bool onTerminal_ = isatty(STDERR_FILENO) != 0;
    const Clock::time_point start_ = Clock::now();
    int pictures_ = 0;
};

ExitStatus play(const Options& options) {
    std::ifstream input(options.input, std::ios::binary);
    if (!input) throw std::runtime_error("it cannot be opened");
    std::error_code noSuchFile;
    if (std::filesystem::equivalent(options.input, options.output, noSuchFile)) {
        throw std::runtime_error("the output would overwrite it");
    }
    AviReader avi(input);
    const std::unique_ptr<Player> player =
        options.filter ? makeFilterPlayer(avi.video(), options) : makeLibraryPlayer(avi.video(), options);
    PictureFile output(options, avi.video());

    ExitStatus status = kSuccess;
    std::vector<uint8_t> chunk;
    // The pictures before the damage in a file are still written.
    const auto readChunk = [&] {
        try {
            return avi.readChunk(chunk);
        } catch (const std::runtime_error& error) {
            complain(options, error.what());
            status = kFailure;
            return false;
        }
    };

    Progress progress;
    for (; progress.pictures() < options.frames && readChunk(); progress.count()) {
        const std::string refusal = chunk.empty() ? "" : player->play(chunk);
        if (!refusal.empty()) {
            complain(options, "chunk " + std::to_string(progress.pictures()) + " was refused: " + refusal);
            status = kFailure;
        }
        output.add(player->picture());
    }
    output.finish(player->picture());
    progress.report();
    return status;
}

ExitStatus run(const std::vector<std::string>& arguments) {
    Options options;
    try {
        options = parseOptions(arguments);
        if (!options.help) return play(options);
        std::fputs(kUsage, stdout);
        return kSuccess;
    } catch (const UsageError& error) {
        std::fprintf(stderr, "qumo-decode: %s\n%s", error.what(), kUsage);
        return kWrongUsage;
    } catch (const std::bad_alloc&) {
        complain(options, "out of memory");
    } catch (const std::exception& error) {
        complain(options, error.what());
    }
    return kFailure;
}

}  // namespace
}  // namespace qumo::host

int main(int argc, char** argv) { return qumo::host::run({argv + 1, argv + argc}); }
