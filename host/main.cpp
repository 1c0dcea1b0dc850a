// qumo-decode plays the part of a media player: it feeds an AVI file's video chunks to the decoder.

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "avi_reader.h"
#include "options.h"
#include "picture_file.h"
#include "player.h"
#include "system_io.h"

namespace qumo::host {
namespace {

enum ExitStatus { kSuccess = 0, kFailure = 1, kWrongUsage = 2 };

void complain(const Options& options, const std::string& what) {
    print(stderr, "qumo-decode: " + options.input + ": " + what + "\n");
}

// "1 picture", "2 pictures".
std::string counted(int count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// Counts chunks and pictures for the status line. chunks() also steers the loop in play: it is the
// number of the chunk at hand, from 0, and is held against --frames.
class Progress {
public:
    void count(int pictures) {
        constexpr int kChunksBetweenUpdates = 100;
        pictures_ = pictures;
        // The increment stands first, so chunks are counted even where stderr is no terminal. The
        // carriage return lets the next output overwrite this line.
        if (++chunks_ % kChunksBetweenUpdates == 0 && onTerminal_) {
            std::fprintf(stderr, "%s\r", counted(pictures_, "picture").c_str());
        }
    }

    void report() const {
        const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
        std::fprintf(stderr, "%s from %s, %.0f pictures/s\n", counted(pictures_, "picture").c_str(),
                     counted(chunks_, "chunk").c_str(), pictures_ == 0 ? 0 : pictures_ / seconds);
    }

    int chunks() const { return chunks_; }

private:
    using Clock = std::chrono::steady_clock;

    const bool onTerminal_ = isatty(STDERR_FILENO) != 0;
    const Clock::time_point start_ = Clock::now();
    int chunks_ = 0;
    int pictures_ = 0;
};

ExitStatus play(const Options& options) {
    std::ifstream input(pathOf(options.input), std::ios::binary);
    if (!input) throw std::runtime_error(std::string("it cannot be opened: ") + std::strerror(errno));
    std::error_code noSuchFile;
    // Compares the files themselves, so a link or another spelling of the path is recognised too.
    // With the error code it gives false instead of throwing where the output does not exist yet.
    if (std::filesystem::equivalent(pathOf(options.input), pathOf(options.output), noSuchFile)) {
        throw std::runtime_error("the output would overwrite it");
    }
    AviReader avi(input);
    // Made before the output, so a codec without a decoder ends the run before PictureFile comes
    // into play.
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
            // Damage ends the loop just as the end of the file does, but the run counts as failed;
            // the report and finish still follow.
            status = kFailure;
            return false;
        }
    };

    Progress progress;
    // The limit is tested before reading, so no chunk is read beyond it: --frames 0 reads none,
    // and the run then fails for want of a picture.
    for (; progress.chunks() < options.frames && readChunk(); progress.count(player->pictures())) {
        const int before = player->pictures();
        // An empty chunk counts as a chunk but does not reach the player. A refusal is reported
        // and the loop goes on with the next chunk.
        const std::string refusal = chunk.empty() ? "" : player->play(chunk);
        if (!refusal.empty()) {
            complain(options, "chunk " + std::to_string(progress.chunks()) + " was refused: " + refusal);
            status = kFailure;
        }
        // A failed write tells how far the run came, and then why.
        try {
            output.add(player->picture(), player->pictures() > before);
        } catch (const std::exception&) {
            // The throw skips the loop's own step, so the chunk in hand is counted here.
            progress.count(player->pictures());
            progress.report();
            throw;
        }
    }
    progress.report();
    if (player->pictures() == 0) {
        complain(options, "no picture was decoded" + std::string(options.output.empty() ? "" : ", so nothing written"));
        return kFailure;
    }
    output.finish(player->picture());
    return status;
}

ExitStatus run(const std::vector<std::string>& arguments) {
    // Declared outside the try, as the handlers need it to name the input.
    Options options;
    try {
        options = parseOptions(arguments);
        if (!options.help) return play(options);
        std::fputs(usage().c_str(), stdout);
        return kSuccess;
    } catch (const UsageError& error) {
        print(stderr, "qumo-decode: " + std::string(error.what()) + "\n" + usage());
        return kWrongUsage;
    } catch (const std::bad_alloc&) {
        // bad_alloc is a std::exception too, so its handler has to stand before the general one.
        complain(options, "out of memory");
    } catch (const std::exception& error) {
        complain(options, error.what());
    }
    return kFailure;
}

}  // namespace
}  // namespace qumo::host

int main(int argc, char** argv) { return qumo::host::run(qumo::host::programArguments(argc, argv)); }
