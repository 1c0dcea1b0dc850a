// Reads the first video stream of an AVI file, front to back. It needs no index.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace qumo::host {

struct VideoStream {
    uint32_t fourCC = 0;
    int width = 0;
    int height = 0;
    uint32_t rate = 25;  // pictures in `scale` seconds
    uint32_t scale = 1;
};

// Throws std::runtime_error, with a message for the user, where the file is damaged.
class AviReader {
public:
    explicit AviReader(std::istream& file);

    const VideoStream& video() const { return video_; }

    // False at the end of the file.
    bool readChunk(std::vector<uint8_t>& chunk);

private:
    struct Item {
        std::string tag;  // for a list, its type
        uint32_t size;    // 0 for a list: its contents follow as items
    };

    std::optional<Item> nextItem();
    void skipTrailing(const Item& item);
    void skipPadding();
    void readBody(const Item& item, std::vector<uint8_t>& body);
    void skipBody(const Item& item);
    void read(void* target, uint64_t size);
    void readHeaders();

    std::istream& file_;
    uint64_t fileSize_ = 0;
    uint64_t position_ = 0;
    uint64_t riffEnd_ = 0;  // of the RIFF list being read; 0 where its writer never filled in the size
    VideoStream video_;
    std::string streamNumber_;  // the two digits that begin the stream's tags
};

}  // namespace qumo::host
