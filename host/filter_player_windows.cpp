// --filter on Windows: the system's filter graph manager finds the registered decoder filter between our source and
// our sink, and the system's allocators carry the samples. The filter is installed with `regsvr32 qumodec.ax`.

#include <stdexcept>
#include <string>

#include "filter_graph.h"
#include "filter_settings.h"
#include "player.h"
#include "qumo/filter.h"

namespace qumo::host {
namespace {

constexpr REFERENCE_TIME kSecond = 10'000'000;
// The buffer size given to the source, 16777216 bytes; play turns a longer chunk away before it
// gets there.
constexpr long kLargestChunk = 16 << 20;

REFERENCE_TIME frameLength(const VideoStream& video) {
    return video.rate != 0 ? kSecond * video.scale / video.rate : 0;
}

template <class T>
void release(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

// Success codes other than S_OK pass too. The number in the message is signed and decimal: E_FAIL
// shows as -2147467259.
void check(HRESULT result, const char* what) {
    if (FAILED(result)) throw std::runtime_error(std::string(what) + " (" + std::to_string(result) + ")");
}

// The constructor has the graph manager build the whole chain; after that, play only pushes chunks
// in at the source, and what comes out is read at the sink. The options are kept by reference and
// must outlive the player.
class GraphPlayer final : public Player {
public:
    GraphPlayer(const VideoStream& video, const Options& options)
        : video_(video),
          options_(options),
          source_(new ChunkSource(videoInputType(video.fourCC, video.width, video.height, frameLength(video)),
                                  kLargestChunk)),
          sink_(new PictureSink({subtypeOf(options.format)})) {
        // References of the player's own, given back last in the destructor: source_ and sink_
        // stay valid after the graph has let go of them.
        source_->NonDelegatingAddRef();
        sink_->NonDelegatingAddRef();
        // A failure can mean that the thread already uses COM in another mode. Such a call must
        // not be balanced by CoUninitialize, so the outcome is kept. S_FALSE is a success and does
        // need balancing.
        comStarted_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        check(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&graph_)),
              "there is no filter graph manager");
        check(graph_->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control_)),
              "the graph cannot be run");
        check(graph_->AddFilter(source_, L"Chunk source"), "the graph refuses the source");
        check(graph_->AddFilter(sink_, L"Picture sink"), "the graph refuses the sink");
        // Connect may put registered filters between the two pins. The sink is made with a single
        // subtype, that of the chosen format.
        check(graph_->Connect(source_->pin(), sink_->pin()),
              "no registered filter decodes the stream into that format; is qumodec.ax registered?");
        findDecoder();
        // Needs settings_, which findDecoder has just set, and comes before Run, so that the
        // settings are in place before a chunk flows.
        applySettings(*settings_, options);
        check(control_->Run(), "the graph does not run");
    }

    GraphPlayer(const GraphPlayer&) = delete;
    GraphPlayer& operator=(const GraphPlayer&) = delete;

    ~GraphPlayer() override {
        if (control_ != nullptr) {
            source_->endOfStream();
            control_->Stop();
        }
        // settings_ holds no reference, so it is dropped before the filter it belongs to. The
        // interface pointers are given back before CoUninitialize, after which they could no
        // longer be used.
        settings_ = nullptr;
        release(decoder_);
        release(control_);
        release(graph_);
        source_->NonDelegatingRelease();
        sink_->NonDelegatingRelease();
        if (comStarted_) CoUninitialize();
    }

    std::string play(std::span<const uint8_t> chunk) override {
        if (chunk.size() > static_cast<size_t>(kLargestChunk)) return "it is larger than the filter's input buffers";
        const REFERENCE_TIME start = frameTime(chunks_), stop = frameTime(chunks_ + 1);
        ++chunks_;
        const HRESULT result = source_->deliver({chunk, start, stop});
        // The chunk just delivered was decoded without these levels; they can act on the next one
        // at the earliest. The flag keeps them from being sent again with each chunk.
        if (!decoderSettingsGiven_ && pictures() > 0) {
            applyDecoderOnlySettings(*settings_, options_);
            decoderSettingsGiven_ = true;
        }
        return SUCCEEDED(result) ? std::string() : "the filter answers " + std::to_string(result);
    }

    std::span<const uint8_t> picture() const override { return sink_->picture(); }
    int pictures() const override { return sink_->pictures(); }

private:
    // A rate of 0 would divide by zero; each chunk then starts and stops at 0.
    REFERENCE_TIME frameTime(int64_t number) const {
        return video_.rate != 0 ? number * kSecond * video_.scale / video_.rate : 0;
    }

    // The filter that the graph manager put behind the source must be ours.
    void findDecoder() {
        IPin* peer = nullptr;
        check(source_->pin()->ConnectedTo(&peer), "the source is not connected");
        PIN_INFO info{};
        // QueryPinInfo gives a counted reference in pFilter, which decoder_ takes over and the
        // destructor releases. The pin is released before the check, so that a throw does not keep
        // it.
        const HRESULT result = peer->QueryPinInfo(&info);
        peer->Release();
        check(result, "the decoder's pin does not say whose it is");
        decoder_ = info.pFilter;
        CLSID decoderClass{};
        if (decoder_ == nullptr || FAILED(decoder_->GetClassID(&decoderClass)) ||
            decoderClass != CLSID_QumoVideoDecoder) {
            throw std::runtime_error("the graph manager chose another decoder");
        }
        settings_ = &settingsOf(*decoder_);
    }

    VideoStream video_;
    const Options& options_;
    ChunkSource* source_;
    PictureSink* sink_;
    bool comStarted_ = false;
    IGraphBuilder* graph_ = nullptr;
    IMediaControl* control_ = nullptr;
    IBaseFilter* decoder_ = nullptr;
    IDecoderSettings* settings_ = nullptr;  // the filter's own, not counted
    bool decoderSettingsGiven_ = false;
    int64_t chunks_ = 0;
};

}  // namespace

const char kFilterSource[] = "the registered qumodec.ax, in a graph of the system's";

std::unique_ptr<Player> makeFilterPlayer(const VideoStream& video, const Options& options, const std::string&) {
    return std::make_unique<GraphPlayer>(video, options);
}

}  // namespace qumo::host
