/*
 * Decodes chunks by calling the library directly, through one entry function that takes an
 * operation code. entryFor picks that function from the stream's codec. LibraryPlayer starts a
 * decoder, sends it the settings, decodes each chunk into an output buffer and releases the
 * decoder at the end. The buffers form a ring, in which shown_ marks the one with the latest
 * picture.
 */
#include <cctype>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <vector>

#include "player.h"
#include "qumo/decoder.h"

namespace qumo::host {
namespace {

std::string upperCaseName(uint32_t fourCC) {
    std::string name;
    // The lowest byte comes first: 0x64697678 gives XVID. A byte that cannot be printed becomes a
    // question mark, so the name can go into a message.
    for (int shift = 0; shift < 32; shift += 8) {
        const uint8_t byte = fourCC >> shift;
        name += std::isprint(byte) ? static_cast<char>(std::toupper(byte)) : '?';
    }
    return name;
}

DecoderEntry entryFor(uint32_t fourCC) {
    const std::string name = upperCaseName(fourCC);
    // These names, in upper or lower case, get the entry of QM50. The constructor still passes the
    // stream's own code in inputFourCC.
    const bool otherMakersMpeg4 = name == "XVID" || name == "3IV1" || name == "3IV2";
    const DecoderEntry entry = selectDecoderEntry(otherMakersMpeg4 ? QUMO_FOURCC('Q', 'M', '5', '0') : fourCC);
    if (entry == nullptr) throw std::runtime_error("there is no decoder for its codec, " + name);
    return entry;
}

std::string describe(DecoderResult result) {
    switch (result) {
        // An empty text means success; main takes any other for a refusal.
        case RESULT_OK: return {};
        case RESULT_OUT_OF_MEMORY: return "out of memory";
        case RESULT_BAD_SIZE: return "bad picture size or unreadable header";
        case RESULT_NOT_SUPPORTED: return "it uses a coding tool that is not supported";
        default: return "invalid data";
    }
}

// Zeroed pages cost nothing until they are written: a picture size that the decoder refuses costs no time.
class Buffer {
public:
    explicit Buffer(size_t size) : bytes_(static_cast<uint8_t*>(std::calloc(size, 1))), size_(size) {
        if (bytes_ == nullptr) throw std::bad_alloc();
    }

    uint8_t* data() const { return bytes_.get(); }
    std::span<const uint8_t> bytes() const { return {bytes_.get(), size_}; }

private:
    // Memory from calloc must go back through free, not delete[].
    struct Free {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };

    std::unique_ptr<uint8_t[], Free> bytes_;
    size_t size_;
};

class LibraryPlayer final : public Player {
public:
    LibraryPlayer(const VideoStream& video, const Options& options) : entry_(entryFor(video.fourCC)) {
        const size_t size = options.format.pictureSize(video.width, video.height);
        for (int count = 0; count < options.buffers; ++count) buffers_.emplace_back(size);
        DecoderInitRecord init{};
        init.format = {options.format.compression, options.format.bitCount, video.width, video.height};
        init.bottomUp = options.format.isRgb();
        init.inputFourCC = video.fourCC;
        init.frameWidth = video.width;
        init.frameHeight = video.height;
        // Receives the address of handle_, which the later calls pass on. Where it fails, the
        // throw leaves the constructor and the destructor does not run, so OP_RELEASE is sent only
        // for a decoder that started.
        const DecoderResult result = entry_(nullptr, OP_INIT, &handle_, &init);
        if (result != RESULT_OK) throw std::runtime_error("the decoder does not start: " + describe(result));
        for (Setting setting : options.settings) entry_(handle_, OP_SET_OPTION, &setting.value, &setting.option);
    }

    LibraryPlayer(const LibraryPlayer&) = delete;
    LibraryPlayer& operator=(const LibraryPlayer&) = delete;
    ~LibraryPlayer() override { entry_(handle_, OP_RELEASE, nullptr, nullptr); }

    std::string play(std::span<const uint8_t> chunk) override {
        // With 3 buffers and shown_ at 0, pictures go into 1, then 2, then 0. shown_ moves only
        // when a picture comes, so after a chunk without one the same buffer is tried again. With
        // one buffer, the new picture is decoded over the one shown.
        const size_t next = (shown_ + 1) % buffers_.size();
        DecoderFrameRecord frame{};
        frame.input = chunk.data();
        frame.inputLength = static_cast<int32_t>(chunk.size());
        frame.output = buffers_[next].data();
        frame.keepInput = 1;
        FrameInfoRecord info{};
        const DecoderResult result = entry_(handle_, OP_DECODE, &frame, &info);
        // planeY tells whether there is a picture, not the result: a chunk that is refused can
        // still count one.
        if (info.planeY != nullptr) {
            shown_ = next;
            ++pictures_;
        }
        return describe(result);
    }

    std::span<const uint8_t> picture() const override { return buffers_[shown_].bytes(); }
    int pictures() const override { return pictures_; }

private:
    DecoderEntry entry_;
    void* handle_ = nullptr;
    std::vector<Buffer> buffers_;
    size_t shown_ = 0;
    int pictures_ = 0;
};

}  // namespace

std::unique_ptr<Player> makeLibraryPlayer(const VideoStream& video, const Options& options) {
    return std::make_unique<LibraryPlayer>(video, options);
}

}  // namespace qumo::host
