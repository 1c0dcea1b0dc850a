// Where the platform has no DirectShow base classes, --filter says so.
#include <stdexcept>

#include "player.h"

namespace qumo::host {

const char kFilterSource[] = "which this build does not have";

std::unique_ptr<Player> makeFilterPlayer(const VideoStream&, const Options&, const std::string&) {
    throw std::runtime_error("this build has no filter");
}

}  // namespace qumo::host
