// Turns the chunks of a stream into pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "avi_reader.h"
#include "options.h"

namespace qumo::host {

class Player {
public:
    virtual ~Player() = default;

    // Returns why the chunk was refused, or nothing. The chunk is never empty.
    virtual std::string play(std::span<const uint8_t> chunk) = 0;

    // The output buffer that the last chunk left; zero bytes before the first picture.
    virtual std::span<const uint8_t> picture() const = 0;

    // How many pictures the chunks have given so far. Through the filter, each that it delivered.
    virtual int pictures() const = 0;
};

// Calls the codec's entry directly. Throws std::runtime_error where no codec takes the stream.
std::unique_ptr<Player> makeLibraryPlayer(const VideoStream& video, const Options& options);

// Loads the filter module (by default the one beside this program), makes the decoder filter through its class
// factory and plays the chunks through it, in a graph between a source and a sink. Throws std::runtime_error where
// the module, the filter or a connection fails.
std::unique_ptr<Player> makeFilterPlayer(const VideoStream& video, const Options& options,
                                         const std::string& module = {});

}  // namespace qumo::host
