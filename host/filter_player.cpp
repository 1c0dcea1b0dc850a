#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

#include "filter_graph.h"
#include "player.h"
#include "qumo/filter.h"

namespace qumo::host {
namespace {

constexpr REFERENCE_TIME kSecond = 10'000'000;

// The module beside this program.
std::string defaultModulePath() {
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::filesystem::path program = length > 0 ? std::filesystem::path(std::string(self, length)) : "qumo-decode";
    return (program.parent_path() / "qumo-filter.ax").string();
}

GUID subtypeOf(const PictureFormat& format) {
    if (format.compression == OUTPUT_YV12) return MEDIASUBTYPE_YV12;
    if (format.compression == OUTPUT_YUY2) return MEDIASUBTYPE_YUY2;
    if (format.compression == OUTPUT_UYVY) return MEDIASUBTYPE_UYVY;
    if (format.compression == OUTPUT_BITFIELDS) return MEDIASUBTYPE_RGB565;
    if (format.bitCount == 32) return MEDIASUBTYPE_RGB32;
    if (format.bitCount == 24) return MEDIASUBTYPE_RGB24;
    return MEDIASUBTYPE_RGB555;
}

CMediaType inputTypeOf(const VideoStream& video) {
    CMediaType type;
    auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
    if (info == nullptr) throw std::bad_alloc();
    info->AvgTimePerFrame = video.rate != 0 ? kSecond * video.scale / video.rate : 0;
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = video.width;
    info->bmiHeader.biHeight = video.height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 24;
    info->bmiHeader.biCompression = video.fourCC;
    const FOURCCMap subtype(video.fourCC);
    type.SetType(&MEDIATYPE_Video);
    type.SetSubtype(&subtype);
    type.SetFormatType(&FORMAT_VideoInfo);
    type.SetTemporalCompression(TRUE);
    type.SetVariableSize();
    return type;
}

template <class T>
void release(T*& object) {
    if (object != nullptr) object->Release();
    object = nullptr;
}

// Plays the chunks through the decoder filter of a module, between a source and a sink of our own.
class FilterPlayer final : public Player {
public:
    FilterPlayer(const VideoStream& video, const Options& options, const std::string& modulePath)
        : video_(video),
          source_(new ChunkSource(inputTypeOf(video), kLargestChunk)),
          sink_(new PictureSink({subtypeOf(options.format)})) {
        source_->NonDelegatingAddRef();
        sink_->NonDelegatingAddRef();
        module_ = LoadLibraryA(modulePath.c_str());
        if (module_ == nullptr) throw std::runtime_error("the filter module " + modulePath + " cannot be loaded");
        createFilter();
        applySettings(options);
        connect();
        for (IBaseFilter* filter : {static_cast<IBaseFilter*>(sink_), filter_, static_cast<IBaseFilter*>(source_)}) {
            filter->Pause();
        }
        for (IBaseFilter* filter : {static_cast<IBaseFilter*>(sink_), filter_, static_cast<IBaseFilter*>(source_)}) {
            filter->Run(0);
        }
    }

    FilterPlayer(const FilterPlayer&) = delete;
    FilterPlayer& operator=(const FilterPlayer&) = delete;

    ~FilterPlayer() override {
        if (filter_ != nullptr) {
            for (IBaseFilter* filter :
                 {static_cast<IBaseFilter*>(source_), filter_, static_cast<IBaseFilter*>(sink_)}) {
                filter->Stop();
            }
            for (IPin* pin : {source_->pin(), input_, output_, sink_->pin()}) {
                if (pin != nullptr) pin->Disconnect();
            }
        }
        release(input_);
        release(output_);
        settings_ = nullptr;
        release(filter_);
        source_->NonDelegatingRelease();
        sink_->NonDelegatingRelease();
        if (module_ != nullptr) FreeLibrary(module_);
    }

    std::string play(std::span<const uint8_t> chunk) override {
        if (chunk.size() > static_cast<size_t>(kLargestChunk)) return "it is larger than the filter's input buffers";
        const REFERENCE_TIME start = frameTime(chunks_), stop = frameTime(chunks_ + 1);
        ++chunks_;
        const HRESULT result = source_->deliver({chunk, start, stop});
        return SUCCEEDED(result) ? std::string() : "the filter answers " + std::to_string(result);
    }

    std::span<const uint8_t> picture() const override { return sink_->picture(); }

private:
    static constexpr long kLargestChunk = 16 << 20;

    REFERENCE_TIME frameTime(int64_t number) const {
        return video_.rate != 0 ? number * kSecond * video_.scale / video_.rate : 0;
    }

    void createFilter() {
        using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, LPVOID*);
        const auto getClassObject =
            reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(module_, "DllGetClassObject")));
        if (getClassObject == nullptr) throw std::runtime_error("the filter module has no DllGetClassObject");
        IClassFactory* factory = nullptr;
        HRESULT result = getClassObject(CLSID_QumoVideoDecoder, IID_IClassFactory, reinterpret_cast<void**>(&factory));
        if (FAILED(result)) throw std::runtime_error("the filter module does not make the decoder filter");
        result = factory->CreateInstance(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter_));
        factory->Release();
        if (FAILED(result)) throw std::runtime_error("the decoder filter cannot be made");
        if (FAILED(filter_->QueryInterface(IID_IDecoderSettings, reinterpret_cast<void**>(&settings_))) ||
            settings_ == nullptr) {
            throw std::runtime_error("the decoder filter has no settings interface");
        }
        if (FAILED(filter_->FindPin(L"XForm In", &input_)) || FAILED(filter_->FindPin(L"XForm Out", &output_))) {
            throw std::runtime_error("the decoder filter lacks its pins");
        }
    }

    // Stored in the filter's settings, which it gives the decoder when the first chunk arrives.
    void applySettings(const Options& options) {
        if (options.format.compression == OUTPUT_UYVY) settings_->SetYuvExtendedMode(1);
        for (const Setting& setting : options.settings) apply(setting);
    }

    void apply(const Setting& setting) {
        int deblock = 0, dering = 0;
        settings_->GetDeblockDeringLevels(&deblock, &dering);
        switch (setting.option) {
            case OPTION_POSTPROC_LEVEL: settings_->SetPostprocessing(setting.value); break;
            case OPTION_DEBLOCK: settings_->SetDeblockDeringLevels(setting.value, dering); break;
            case OPTION_DERING: settings_->SetDeblockDeringLevels(deblock, setting.value); break;
            case OPTION_WARMTH:
                settings_->SetWarmthStrength(setting.value);
                settings_->SetWarmthFilter(setting.value != 0);
                break;
            case OPTION_CONTRAST: settings_->SetContrast(setting.value); break;
            case OPTION_BRIGHTNESS: settings_->SetBrightness(setting.value); break;
            case OPTION_SATURATION: settings_->SetSaturation(setting.value); break;
            case OPTION_HIDE_LOGO: settings_->SetDisableLogo(setting.value); break;
            case OPTION_SMOOTH_PLAYBACK: settings_->SetSmoothPlayback(setting.value); break;
            case OPTION_SHOW_POSTPROC: showPostprocessing(setting.value); break;
            default: break;
        }
    }

    // The filter draws the level only as the stored setting "Show PP" asks.
    void showPostprocessing(int32_t value) {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\QumoNetworks\\Qumo4Windows", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr) != ERROR_SUCCESS) {
            return;
        }
        const DWORD stored = value;
        RegSetValueExA(key, "Show PP", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), sizeof stored);
        RegCloseKey(key);
    }

    void connect() {
        if (FAILED(source_->pin()->Connect(input_, nullptr))) {
            throw std::runtime_error("the decoder filter does not take the stream");
        }
        if (FAILED(output_->Connect(sink_->pin(), nullptr))) {
            throw std::runtime_error("the decoder filter offers no output in that format");
        }
    }

    VideoStream video_;
    HMODULE module_ = nullptr;
    ChunkSource* source_;
    PictureSink* sink_;
    IBaseFilter* filter_ = nullptr;
    IDecoderSettings* settings_ = nullptr;  // the filter's own, not counted
    IPin* input_ = nullptr;
    IPin* output_ = nullptr;
    int64_t chunks_ = 0;
};

}  // namespace

std::unique_ptr<Player> makeFilterPlayer(const VideoStream& video, const Options& options, const std::string& module) {
    return std::make_unique<FilterPlayer>(video, options, module.empty() ? defaultModulePath() : module);
}

}  // namespace qumo::host
