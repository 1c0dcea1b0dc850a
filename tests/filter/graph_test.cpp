// The filter module in a graph: a chunk source, the filter of the module, and a picture sink.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "failing_new.h"
#include "filter/decoder_settings.h"
#include "filter_graph.h"
#include "platform/dshow/graph/filter_graph.h"
#include "platform/dshow/graph/push_source.h"
#include "platform/dshow/graph/sample_sink.h"
#include "platform/posix/runtime.h"
#include "qumo/decoder.h"
#include "qumo/filter.h"
#include "subtitle_packet.h"
#include "support/bit_writer.h"
#include "support/clip.h"
#include "support/family311_clip.h"
#include "support/md5.h"
#include "support/mpeg4_writer.h"
#include "support/qm51_clip.h"
#include "support/shared_streams.h"
#include "support/temporary_path.h"
#include "support/test_decoder.h"

namespace qumo::filter {
namespace {

using host::ChunkSource;
using host::FilterGraph;
using Bytes = std::vector<uint8_t>;
namespace visual = test::visual;

constexpr int kWidth = 16, kHeight = 8;
constexpr uint32_t kRaw = QUMO_FOURCC('Y', 'V', '1', '2');
constexpr REFERENCE_TIME kSecond = 10'000'000;

// A raw planar picture: luma a gradient, V then U flat.
Bytes rawPicture(uint8_t shade) {
    Bytes picture(kWidth * kHeight * 3 / 2);
    for (int i = 0; i < kWidth * kHeight; ++i) picture[i] = static_cast<uint8_t>(shade + i);
    std::fill(picture.begin() + kWidth * kHeight, picture.begin() + kWidth * kHeight * 5 / 4, 100);
    std::fill(picture.begin() + kWidth * kHeight * 5 / 4, picture.end(), 150);
    return picture;
}

struct OutputKind {
    const char* name;
    GUID subtype;
    OutputFormatRecord format;  // as the library takes it
};
const OutputKind kOutputKinds[] = {
    {"YV12", MEDIASUBTYPE_YV12, {OUTPUT_YV12, 12, kWidth, kHeight}},
    {"YUY2", MEDIASUBTYPE_YUY2, {OUTPUT_YUY2, 16, kWidth, kHeight}},
    {"UYVY", MEDIASUBTYPE_UYVY, {OUTPUT_UYVY, 16, kWidth, kHeight}},
    {"RGB32", MEDIASUBTYPE_RGB32, {OUTPUT_RGB, 32, kWidth, kHeight}},
    {"RGB24", MEDIASUBTYPE_RGB24, {OUTPUT_RGB, 24, kWidth, kHeight}},
    {"RGB555", MEDIASUBTYPE_RGB555, {OUTPUT_RGB, 16, kWidth, kHeight}},
    {"RGB565", MEDIASUBTYPE_RGB565, {OUTPUT_BITFIELDS, 16, kWidth, kHeight}},
};

// What the library itself makes of a raw picture, as a player starts it: RGB bottom-up for a positive height.
Bytes libraryPicture(const OutputFormatRecord& format, const Bytes& chunk) {
    const DecoderEntry entry = selectDecoderEntry(kRaw);
    DecoderInitRecord init{};
    init.format = format;
    init.bottomUp = format.compression == OUTPUT_RGB || format.compression == OUTPUT_BITFIELDS;
    init.inputFourCC = kRaw;
    void* handle = nullptr;
    EXPECT_EQ(entry(nullptr, OP_INIT, &handle, &init), RESULT_OK);
    Bytes picture(size_t{kWidth} * kHeight * 4);
    DecoderFrameRecord frame{};
    frame.input = chunk.data();
    frame.inputLength = static_cast<int32_t>(chunk.size());
    frame.output = picture.data();
    frame.outputStride = kWidth;
    frame.keepInput = 1;
    EXPECT_EQ(entry(handle, OP_DECODE, &frame, nullptr), RESULT_OK);
    entry(handle, OP_RELEASE, nullptr, nullptr);
    const size_t size =
        format.compression == OUTPUT_YV12 ? kWidth * kHeight * 3 / 2 : size_t{kWidth} * kHeight * (format.bitCount / 8);
    picture.resize(size);
    return picture;
}

// The pixels that differ. The 16-bit formats are dithered anew at each decode: their components may differ a little.
size_t countDifferences(std::span<const uint8_t> a, const Bytes& b, const OutputFormatRecord* format = nullptr) {
    const size_t common = std::min(a.size(), b.size());
    size_t count = std::max(a.size(), b.size()) - common;
    if (format == nullptr || format->bitCount != 16) {
        for (size_t i = 0; i < common; ++i) count += a[i] != b[i];
        return count;
    }
    for (size_t i = 0; i + 1 < common; i += 2) {
        const int x = a[i] | a[i + 1] << 8, y = b[i] | b[i + 1] << 8;
        const bool is565 = format->compression == OUTPUT_BITFIELDS;
        const int fields[3][2] = {{0, 31}, {5, is565 ? 63 : 31}, {is565 ? 11 : 10, 31}};  // shift, mask
        bool differs = false;
        for (const auto& [shift, mask] : fields) differs |= std::abs((x >> shift & mask) - (y >> shift & mask)) > 3;
        count += differs;
    }
    return count;
}

IDecoderSettings& settingsOf(IUnknown& filter) {
    IDecoderSettings* settings = nullptr;
    EXPECT_EQ(filter.QueryInterface(IID_IDecoderSettings, reinterpret_cast<void**>(&settings)), S_OK);
    return *settings;
}

template <class Function>
Function* exported(HMODULE module, const char* name) {
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

class Graph : public testing::Test {
protected:
    void SetUp() override { posix::clearRegistry(); }

    void TearDown() override {
        // Nothing of the filter outlives its graph.
        HMODULE module = LoadLibraryA(QUMO_FILTER_MODULE);
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(exported<HRESULT()>(module, "DllCanUnloadNow")(), S_OK);
        FreeLibrary(module);
        posix::clearRegistry();
        posix::setProcessorStatisticsFile("");
    }

    static FilterGraph::Setup setup(GUID subtype, bool subtitles = false) {
        FilterGraph::Setup setup;
        setup.module = QUMO_FILTER_MODULE;
        setup.input = host::videoInputType(kRaw, kWidth, kHeight, kSecond / 25);
        setup.outputSubtypes = {subtype};
        setup.configure = [](IUnknown& filter) { settingsOf(filter).SetYuvExtendedMode(1); };
        setup.subtitles = subtitles;
        return setup;
    }

    // YV12 of a clip of its own, with postprocessing off.
    static FilterGraph::Setup clipSetup(const test::Clip& clip) {
        FilterGraph::Setup clipInput = setup(MEDIASUBTYPE_YV12);
        clipInput.input = host::videoInputType(clip.fourCC, clip.width, clip.height, kSecond / 25);
        clipInput.configure = [](IUnknown& filter) { settingsOf(filter).SetPostprocessing(0); };
        return clipInput;
    }

    static HRESULT play(FilterGraph& graph, const Bytes& chunk, REFERENCE_TIME start, bool preroll = false) {
        ChunkSource::Chunk sample{chunk, start, start + kSecond / 25};
        sample.preroll = preroll;
        return graph.source().deliver(sample);
    }
};

TEST_F(Graph, RegistersTheFilterAndItsPartnerValueAndRemovesThem) {
    HMODULE module = LoadLibraryA(QUMO_FILTER_MODULE);
    ASSERT_NE(module, nullptr);
    ASSERT_EQ(exported<HRESULT()>(module, "DllRegisterServer")(), S_OK);

    const auto ours = [] {
        for (const posix::RegisteredFilter& filter : posix::registeredFilters()) {
            if (filter.filter == CLSID_QumoVideoDecoder) return std::optional(filter);
        }
        return std::optional<posix::RegisteredFilter>();
    };
    const std::optional<posix::RegisteredFilter> registered = ours();
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->name, L"Qumo Video Decoder 0007");
    EXPECT_EQ(registered->merit, 0x800000u);
    ASSERT_EQ(registered->pins.size(), 2u);
    const char* const subtypes[] = {"XVID", "xvid", "qumo", "QUMO", "qmv1", "QMV1", "qm50", "QM50",
                                    "QUM3", "qum3", "QUM4", "qum4", "QUM5", "qum5", "QUM6", "qum6",
                                    "QMM4", "qmm4", "3IV1", "3IV2", "H264", "h264"};
    const posix::RegisteredPin& input = registered->pins[0];
    EXPECT_EQ(input.name, L"Input");
    ASSERT_EQ(input.types.size(), std::size(subtypes));
    for (size_t i = 0; i < std::size(subtypes); ++i) {
        EXPECT_EQ(input.types[i].second,
                  FOURCCMap(QUMO_FOURCC(subtypes[i][0], subtypes[i][1], subtypes[i][2], subtypes[i][3])))
            << subtypes[i];
    }
    EXPECT_TRUE(registered->pins[1].output);
    EXPECT_EQ(registered->pins[1].types, (std::vector<std::pair<GUID, GUID>>{{MEDIATYPE_Video, GUID_NULL}}));

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Qumo\\Parters\\0007", 0, KEY_READ, &key), ERROR_SUCCESS);
    WCHAR value[64] = {};
    DWORD type = 0, size = sizeof value;
    ASSERT_EQ(RegQueryValueExW(key, L"VideoDecoder", nullptr, &type, reinterpret_cast<BYTE*>(value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD{REG_SZ});
    EXPECT_EQ(size, 38 * sizeof(WCHAR));  // 76 bytes where WCHAR is UTF-16
    EXPECT_EQ(std::wstring(value, 38), L"{5E1C7A20-4B8D-4F61-9A3E-2C7D90B1F654}");

    ASSERT_EQ(exported<HRESULT()>(module, "DllUnregisterServer")(), S_OK);
    EXPECT_FALSE(ours());
    size = sizeof value;
    EXPECT_NE(RegQueryValueExW(key, L"VideoDecoder", nullptr, &type, reinterpret_cast<BYTE*>(value), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Qumo\\Parters\\0007", 0, KEY_READ, &key), ERROR_SUCCESS)
        << "the key stays";
    RegCloseKey(key);
    FreeLibrary(module);
}

// Registration through the system's filter mapper and registry while each allocation fails in turn: nothing
// throws out of the module, and the next registration is whole.
TEST_F(Graph, RegistersWholeAfterEachAllocationFailsInTurn) {
    HMODULE module = LoadLibraryA(QUMO_FILTER_MODULE);
    ASSERT_NE(module, nullptr);
    const auto registerServer = exported<HRESULT()>(module, "DllRegisterServer");
    const auto registered = [] {
        const std::vector<posix::RegisteredFilter> filters = posix::registeredFilters();
        return std::any_of(filters.begin(), filters.end(),
                           [](const posix::RegisteredFilter& f) { return f.filter == CLSID_QumoVideoDecoder; });
    };
    int nth = 1;
    for (; nth < 5'000; ++nth) {
        SCOPED_TRACE(nth);
        HRESULT result = E_UNEXPECTED;
        test::failNthNew(nth);
        EXPECT_NO_THROW(result = registerServer());
        const bool failed = !test::isNewFailurePending();
        test::failNthNew(0);
        if (!failed) {
            EXPECT_EQ(result, S_OK);
            break;
        }
        EXPECT_EQ(registerServer(), S_OK);
        EXPECT_TRUE(registered());
        EXPECT_EQ(exported<HRESULT()>(module, "DllUnregisterServer")(), S_OK);
    }
    RecordProperty("allocations", nth - 1);
    EXPECT_GT(nth, 1) << "registration allocated nothing";
    EXPECT_LT(nth, 5'000);
    EXPECT_EQ(exported<HRESULT()>(module, "DllUnregisterServer")(), S_OK);
    FreeLibrary(module);
}

TEST_F(Graph, DeliversEachOfferedOutputTypeAsTheLibraryWritesIt) {
    const Bytes chunk = rawPicture(20);
    for (const OutputKind& kind : kOutputKinds) {
        FilterGraph graph(setup(kind.subtype));
        ASSERT_EQ(play(graph, chunk, 0), S_OK) << kind.name;
        EXPECT_EQ(countDifferences(graph.sink().picture(), libraryPicture(kind.format, chunk), &kind.format), 0u)
            << kind.name;
    }
}

TEST_F(Graph, DecodesAPrerollSampleWithoutDeliveringIt) {
    FilterGraph graph(setup(MEDIASUBTYPE_YV12));
    ASSERT_EQ(play(graph, rawPicture(1), 0, true), S_OK);
    EXPECT_EQ(graph.sink().pictures(), 0);
    ASSERT_EQ(play(graph, rawPicture(2), kSecond / 25), S_OK);
    EXPECT_EQ(graph.sink().pictures(), 1);
    EXPECT_EQ(graph.sink().lastStart(), kSecond / 25);
}

// QM51 through the filter, started as a player starts the library: with the input's picture size.
TEST_F(Graph, DecodesQm51AsTheLibraryDoes) {
    const test::Clip clip = test::toQm51(test::family::makeClip(48, 32, 3));
    FilterGraph graph(clipSetup(clip));

    const DecoderEntry entry = selectDecoderEntry(clip.fourCC);
    DecoderInitRecord init{};
    init.format = {OUTPUT_YV12, 12, clip.width, clip.height};
    init.inputFourCC = clip.fourCC;
    init.frameWidth = clip.width;
    init.frameHeight = clip.height;
    void* handle = nullptr;
    ASSERT_EQ(entry(nullptr, OP_INIT, &handle, &init), RESULT_OK);
    int32_t level = 0;
    DecoderOption option = OPTION_POSTPROC_LEVEL;
    entry(handle, OP_SET_OPTION, &level, &option);
    for (size_t i = 0; i < clip.chunks.size(); ++i) {
        ASSERT_EQ(play(graph, clip.chunks[i], static_cast<REFERENCE_TIME>(i) * kSecond / 25), S_OK);
        Bytes expected(size_t{48} * 32 * 3 / 2);
        DecoderFrameRecord frame{};
        frame.input = clip.chunks[i].data();
        frame.inputLength = static_cast<int32_t>(clip.chunks[i].size());
        frame.output = expected.data();
        frame.keepInput = 1;
        ASSERT_EQ(entry(handle, OP_DECODE, &frame, nullptr), RESULT_OK) << i;
        EXPECT_EQ(countDifferences(graph.sink().picture(), expected), 0u) << i;
    }
    entry(handle, OP_RELEASE, nullptr, nullptr);
}

// A QM51 stream that starts at a P picture, before any layer header: the converter reads that picture at the size
// that the input type gives. Without a usable size it refuses the chunk and says on the console that the stream is
// too narrow; the pictures from the layer header on are the library's either way.
TEST_F(Graph, GivesQm51TheInputsPictureSizeUntilItsLayerHeader) {
    const test::Clip clip = test::toQm51(test::family::makeClip(48, 32, 3));
    FilterGraph graph(clipSetup(clip));
    testing::internal::CaptureStdout();
    const HRESULT early = play(graph, clip.chunks[1], 0);
    const std::string console = testing::internal::GetCapturedStdout();
    ASSERT_EQ(early, S_OK);
    EXPECT_EQ(console, "");
    ASSERT_EQ(play(graph, clip.chunks[0], kSecond / 25), S_OK);
    ASSERT_EQ(graph.sink().picture().size(), size_t{48} * 32 * 3 / 2);
}

// Settings stored by an earlier run: every value there, postprocessing off, and the film grain as given.
void storeSettings(DWORD warmthFilter, DWORD warmthStrength) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    for (const SettingsRegistryEntry& entry : kSettingsRegistryTable) {
        const std::string name = entry.name;
        DWORD value = name == "Disable Logo" || name == "Support Generic Mpeg-4" ? 1 : 0;
        if (name == "Warmth Filter") value = warmthFilter;
        if (name == "Warmth Strength") value = warmthStrength;
        RegSetValueExA(key, entry.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    RegCloseKey(key);
}

// A stored strength gives no grain while the stored "Warmth Filter" is off.
TEST_F(Graph, StartsWithTheStoredFilmGrainOnlyWhenItsFilterIsOn) {
    const test::Clip clip = test::family::makeClip(48, 32, 2);
    const auto picturesWith = [&](DWORD warmthFilter, DWORD warmthStrength) {
        posix::clearRegistry();
        storeSettings(warmthFilter, warmthStrength);
        FilterGraph::Setup stored = clipSetup(clip);
        stored.configure = nullptr;
        FilterGraph graph(stored);
        Bytes pictures;
        for (size_t i = 0; i < clip.chunks.size(); ++i) {
            EXPECT_EQ(play(graph, clip.chunks[i], static_cast<REFERENCE_TIME>(i) * kSecond / 25), S_OK);
            pictures.insert(pictures.end(), graph.sink().picture().begin(), graph.sink().picture().end());
        }
        return pictures;
    };
    const Bytes clean = picturesWith(0, 0);
    ASSERT_EQ(clean.size(), size_t{48} * 32 * 3 / 2 * 2);
    EXPECT_EQ(countDifferences(picturesWith(0, 5), clean), 0u);
    EXPECT_GT(countDifferences(picturesWith(1, 5), clean), 0u);
}

// A video object layer header of ISO/IEC 14496-2 whose pixels are 12:11 (aspect_ratio_info 2).
Bytes layerHeader(int width, int height) {
    test::BitWriter bits;
    bits.put(0x00000120, 32);  // video_object_layer_start_code
    bits.put(0, 1);            // random_accessible_vol
    bits.put(1, 8);            // video_object_type_indication: simple
    bits.put(0, 1);            // is_object_layer_identifier
    bits.put(2, 4);            // aspect_ratio_info: 12:11
    bits.put(0, 1);            // vol_control_parameters
    bits.put(0, 2);            // video_object_layer_shape: rectangular
    bits.put(1, 1);
    bits.put(25, 16);  // vop_time_increment_resolution
    bits.put(1, 1);
    bits.put(0, 1);  // fixed_vop_rate
    bits.put(1, 1);
    bits.put(width, 13);
    bits.put(1, 1);
    bits.put(height, 13);
    bits.put(1, 1);
    bits.put(0, 1);  // interlaced
    bits.put(1, 1);  // obmc_disable
    bits.put(0, 1);  // sprite_enable
    bits.put(0, 1);  // not_8_bit
    bits.put(0, 1);  // quant_type
    bits.put(1, 1);  // complexity_estimation_disable
    bits.put(1, 1);  // resync_marker_disable
    bits.put(0, 1);  // data_partitioned
    bits.put(0, 1);  // scalability
    bits.put(0, 1);  // next_start_code: a zero, then ones to the byte boundary
    while (!bits.aligned()) bits.put(1, 1);
    return bits.bytes();
}

TEST_F(Graph, GivesTheRendererTheStreamsPictureAspect) {
    visual::Frame flat(32, 16);
    std::fill(flat.y.begin(), flat.y.end(), 100);
    std::fill(flat.u.begin(), flat.u.end(), 128);
    std::fill(flat.v.begin(), flat.v.end(), 128);
    const test::Clip grey = visual::encodeClip({flat}).clip;
    for (bool extendedOverlay : {true, false}) {
        FilterGraph::Setup mpeg4 = setup(MEDIASUBTYPE_YV12);
        mpeg4.input = host::videoInputType(QUMO_FOURCC('Q', 'M', '5', '0'), 32, 16, kSecond / 25);
        mpeg4.configure = [extendedOverlay](IUnknown& filter) {
            settingsOf(filter).SetExtendedOverlayMode(extendedOverlay);
        };
        FilterGraph graph(mpeg4);
        // The layer header alone gives no picture: the type comes with the first sample that holds one.
        ASSERT_EQ(play(graph, layerHeader(32, 16), 0), S_OK);
        EXPECT_EQ(graph.sink().pictures(), 0);
        ASSERT_EQ(play(graph, grey.chunks[0], kSecond / 25), S_OK);
        ASSERT_EQ(graph.sink().pictures(), 1);
        const CMediaType& type = graph.sink().lastSampleType();
        if (!extendedOverlay) {
            EXPECT_NE(type.formattype, FORMAT_VideoInfo2);
            continue;
        }
        ASSERT_EQ(type.formattype, FORMAT_VideoInfo2);
        ASSERT_GE(type.cbFormat, sizeof(VIDEOINFOHEADER2));
        const auto* info = reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat);
        EXPECT_EQ(info->dwPictAspectRatioX, 32u * 12);
        EXPECT_EQ(info->dwPictAspectRatioY, 16u * 11);
        EXPECT_EQ(info->bmiHeader.biCompression, DWORD{QUMO_FOURCC('Y', 'V', '1', '2')});
    }
}

// With DirectDraw 7 in the system directory, the extended overlay mode offers VideoInfo2 types with the picture
// aspect of the settings; a DDRAW.DLL anywhere else is not loaded. So too on a Windows that refuses the flag to search
// the system directory alone.
TEST_F(Graph, OffersVideoInfo2OnlyWithTheSystemsDirectDraw) {
    const std::filesystem::path system = std::filesystem::path(QUMO_FAKE_DDRAW).parent_path();
    const std::filesystem::path before = std::filesystem::current_path();
    for (const auto& [inSystem, flagRefused] : {std::pair{true, false}, {false, false}, {true, true}, {false, true}}) {
        SCOPED_TRACE(testing::Message() << "in the system directory " << inSystem << ", flag refused " << flagRefused);
        posix::setSystemDirectory(inSystem ? system.string() : testing::TempDir());
        posix::refuseLibrarySearchFlags(flagRefused);
        // Beside the program, where a planted library would lie.
        std::filesystem::current_path(system);
        FilterGraph::Setup overlay = setup(MEDIASUBTYPE_RGB32);
        overlay.configure = [](IUnknown& filter) {
            settingsOf(filter).SetExtendedOverlayMode(1);
            settingsOf(filter).SetAspectRatio(16, 9);
        };
        FilterGraph graph(overlay);
        std::filesystem::current_path(before);
        posix::refuseLibrarySearchFlags(false);
        const CMediaType& type = graph.sink().connectionType();
        if (!inSystem) {
            EXPECT_EQ(type.formattype, FORMAT_VideoInfo);
            continue;
        }
        ASSERT_EQ(type.formattype, FORMAT_VideoInfo2);
        const auto* info = reinterpret_cast<const VIDEOINFOHEADER2*>(type.pbFormat);
        EXPECT_EQ(info->dwPictAspectRatioX, 16u);
        EXPECT_EQ(info->dwPictAspectRatioY, 9u);
        EXPECT_EQ(info->AvgTimePerFrame, kSecond / 25);
        ASSERT_EQ(play(graph, rawPicture(0), 0), S_OK);
        EXPECT_EQ(graph.sink().pictures(), 1);
    }
    posix::setSystemDirectory("");
}

TEST_F(Graph, DrawsSubtitlesInTheirIntervalInEveryFormatAndLeavesNoTrace) {
    const Bytes chunk = rawPicture(20);
    for (const OutputKind& kind : kOutputKinds) {
        FilterGraph graph(setup(kind.subtype, true));
        ASSERT_EQ(graph.subtitleSource().deliver({subtitlePacket(kWidth, kHeight)}), S_OK);
        const Bytes plain = libraryPicture(kind.format, chunk);
        ASSERT_EQ(play(graph, chunk, kSecond), S_OK);
        // 8 pixels, some bytes of each: luma, and chroma or colour components.
        const OutputFormatRecord* bits = &kind.format;
        EXPECT_GE(countDifferences(graph.sink().picture(), plain, bits), 4u) << kind.name;
        // A chunk that the decoder refuses gives no picture, and is not delivered; the subtitle under it is put back.
        ASSERT_EQ(play(graph, Bytes(3, 0), 4 * kSecond), S_OK);
        EXPECT_EQ(graph.sink().pictures(), 1) << kind.name;
        ASSERT_EQ(play(graph, chunk, 5 * kSecond), S_OK);
        EXPECT_EQ(countDifferences(graph.sink().picture(), plain, bits), 0u) << kind.name << ": dropped after its end";
    }
}

TEST_F(Graph, DropsUndrawableSubtitlesWithoutBlockingTheQueue) {
    const Bytes chunk = rawPicture(20);
    FilterGraph graph(setup(MEDIASUBTYPE_RGB32, true));
    Bytes noReference = subtitlePacket(kWidth, kHeight);
    noReference[51] = 0;
    ASSERT_EQ(graph.subtitleSource().deliver({Bytes(10, 1)}), S_OK);  // shorter than a header
    ASSERT_EQ(graph.subtitleSource().deliver({noReference}), S_OK);
    ASSERT_EQ(graph.subtitleSource().deliver({subtitlePacket(kWidth, kHeight)}), S_OK);
    const Bytes plain = libraryPicture(kOutputKinds[3].format, chunk);
    ASSERT_EQ(play(graph, chunk, 0), S_OK);
    ASSERT_EQ(play(graph, chunk, kSecond / 25), S_OK);
    EXPECT_EQ(countDifferences(graph.sink().picture(), plain), 0u);
    ASSERT_EQ(play(graph, chunk, 2 * kSecond / 25), S_OK);
    EXPECT_GT(countDifferences(graph.sink().picture(), plain), 0u) << "the third packet is drawn";
}

TEST_F(Graph, FlushesItsSubtitlesInMidStream) {
    const Bytes chunk = rawPicture(20);
    FilterGraph graph(setup(MEDIASUBTYPE_YUY2, true));
    ASSERT_EQ(graph.subtitleSource().deliver({subtitlePacket(kWidth, kHeight)}), S_OK);
    ASSERT_EQ(play(graph, chunk, 0), S_OK);
    ASSERT_EQ(graph.source().flush(), S_OK);
    ASSERT_EQ(play(graph, chunk, kSecond / 25), S_OK);
    EXPECT_EQ(countDifferences(graph.sink().picture(), libraryPicture(kOutputKinds[1].format, chunk)), 0u);
    EXPECT_EQ(graph.sink().pictures(), 2);
}

// The planes of a YV12 picture in the order of I420, in which the streams' checksums are given.
Bytes toI420(std::span<const uint8_t> yv12, int width, int height) {
    const size_t luma = size_t{static_cast<unsigned>(width)} * static_cast<unsigned>(height);
    const size_t chroma = size_t{static_cast<unsigned>(width / 2)} * static_cast<unsigned>(height / 2);
    Bytes i420(yv12.begin(), yv12.end());
    if (i420.size() != luma + 2 * chroma) return i420;
    std::copy_n(yv12.begin() + static_cast<std::ptrdiff_t>(luma + chroma), chroma, i420.begin() + luma);
    std::copy_n(yv12.begin() + static_cast<std::ptrdiff_t>(luma), chroma, i420.begin() + luma + chroma);
    return i420;
}

// Whether a picture is one of those that the stream shows from chunk `first` on.
bool isShownFrom(const test::Checksums& checksums, size_t first, std::span<const uint8_t> picture) {
    for (size_t i = first; i < checksums.pictures.size(); ++i) {
        if (checksums.matches(i, picture)) return true;
    }
    return false;
}

REFERENCE_TIME chunkTime(size_t chunk) { return static_cast<REFERENCE_TIME>(chunk) * kSecond / 25; }

// Pushes the clip from chunk `from` on, in a segment that starts there, as a source does after it repositions: every
// picture is the one that a fresh decoder gives from there, and one of those that the stream shows from there.
void expectPlaysAsAFreshDecoderFrom(FilterGraph& graph, const test::Clip& clip, const test::Checksums& checksums,
                                    size_t from, bool syncPoints = true) {
    ASSERT_EQ(graph.source().newSegment(chunkTime(from), chunkTime(clip.chunks.size())), S_OK);
    test::TestDecoder fresh(QUMO_FOURCC('Q', 'M', '5', '0'), clip.width, clip.height);
    DecoderInfoRecord info{};
    info.input = clip.chunks[0].data();
    info.inputLength = static_cast<int32_t>(clip.chunks[0].size());
    ASSERT_EQ(fresh.call(OP_GET_INFO, &info), RESULT_OK);
    for (size_t i = from; i < clip.chunks.size(); ++i) {
        const REFERENCE_TIME start = chunkTime(i) - chunkTime(from);
        ChunkSource::Chunk sample{clip.chunks[i], start, start + kSecond / 25};
        sample.syncPoint = syncPoints;
        ASSERT_EQ(graph.source().deliver(sample), S_OK);
        ASSERT_EQ(fresh.decode(clip.chunks[i]), RESULT_OK);
        const Bytes picture = toI420(graph.sink().picture(), clip.width, clip.height);
        EXPECT_EQ(countDifferences(picture, fresh.picture), 0u) << i;
        EXPECT_TRUE(isShownFrom(checksums, from, picture)) << i;
    }
}

const char* const kClipsWithOpenGops[] = {"b-dquant", "interlaced-b"};

std::filesystem::path toolStream(const char* name) {
    return test::sharedStreams() / "mpeg4-tools" / (std::string(name) + ".avi");
}

// A seek as a player makes it: the video stream flushed after chunk 9 and pushed again from the I-VOP of chunk 13,
// whose two B-VOPs that follow refer to the P-VOP before it. Those two give no picture and are not delivered, as
// no chunk that gives none is; every picture from the I-VOP on is the one that a fresh
// decoder gives from there, and one of the stream's. A flush of the subtitle stream before the B-VOP of chunk 8
// reaches no decoder: the pictures before the seek are the stream's own.
TEST_F(Graph, ASeekDeliversOnlyPicturesOfTheStream) {
    REQUIRE_SHARED_STREAMS();
    constexpr size_t kDecodedFirst = 10, kSeekTo = 13;
    for (const char* name : kClipsWithOpenGops) {
        SCOPED_TRACE(name);
        const test::Clip clip = test::readAvi(toolStream(name));
        const test::Checksums checksums = test::readChecksums(toolStream(name));
        ASSERT_EQ(clip.chunks.size(), checksums.pictures.size());
        FilterGraph::Setup seekSetup = clipSetup(clip);
        seekSetup.subtitles = true;
        FilterGraph graph(seekSetup);
        for (size_t i = 0; i < kDecodedFirst; ++i) {
            if (i == 8) {
                ASSERT_EQ(graph.subtitleSource().flush(), S_OK);
            }
            ASSERT_EQ(play(graph, clip.chunks[i], chunkTime(i)), S_OK);
            EXPECT_TRUE(checksums.matches(i, toI420(graph.sink().picture(), clip.width, clip.height))) << i;
        }
        ASSERT_EQ(graph.source().flush(), S_OK);
        expectPlaysAsAFreshDecoderFrom(graph, clip, checksums, kSeekTo);
        EXPECT_EQ(graph.sink().pictures(), static_cast<int>(kDecodedFirst + clip.chunks.size() - kSeekTo - 2));
    }
}

// A seek while the graph is stopped, which sends no flush: the graph stops after chunk `stoppedAfter`, runs again,
// and the source starts a new segment at the I-VOP of chunk `restartAt`, back or on. As after a flush, nothing of the
// pictures before the stop is shown or referred to: the I-VOP comes at once, and the B-VOPs after it that refer to
// the picture before it give none.
TEST_F(Graph, ASeekWhileStoppedDeliversOnlyPicturesOfTheStream) {
    REQUIRE_SHARED_STREAMS();
    const struct { size_t stoppedAfter, restartAt; } kCases[] = {{16, 13}, {12, 0}, {9, 13}};
    for (const char* name : kClipsWithOpenGops) {
        const test::Clip clip = test::readAvi(toolStream(name));
        const test::Checksums checksums = test::readChecksums(toolStream(name));
        ASSERT_EQ(clip.chunks.size(), checksums.pictures.size());
        for (const auto [stoppedAfter, restartAt] : kCases) {
            SCOPED_TRACE(std::string(name) + ", stopped after chunk " + std::to_string(stoppedAfter) +
                         ", again from chunk " + std::to_string(restartAt));
            FilterGraph graph(clipSetup(clip));
            for (size_t i = 0; i <= stoppedAfter; ++i) {
                ASSERT_EQ(play(graph, clip.chunks[i], chunkTime(i)), S_OK);
                EXPECT_TRUE(checksums.matches(i, toI420(graph.sink().picture(), clip.width, clip.height))) << i;
            }
            graph.stop();
            graph.run();
            expectPlaysAsAFreshDecoderFrom(graph, clip, checksums, restartAt);
        }
    }
}

// How a source marks its samples as sync points: all of them, the I-VOPs alone (as an AVI index does), or none.
enum class SyncMarks { Every, IVopsOnly, None };

// A stop and a run after each chunk in turn, after which the source goes on from the next chunk with no seek, as a
// player does that stops and plays again: where it goes on at a P- or B-VOP, every chunk shows the picture of a
// straight decode. Where it goes on at an I-VOP the filter cannot tell it from a seek to it: the pictures are those
// of a fresh decoder from there, as after a seek. One clip is unpacked, with open groups of VOPs; the other packed,
// with not-coded VOPs in small chunks. However the source marks its samples, the chunk's first VOP decides.
TEST_F(Graph, AStopThatTheSourcePlaysOnFromShowsThePicturesOfAStraightDecode) {
    REQUIRE_SHARED_STREAMS();
    const std::filesystem::path paths[] = {toolStream("b-dquant"),
                                           test::sharedStreams() / "mpeg4" / "packed-b-mpeg-quant-400x300.avi"};
    for (const std::filesystem::path& path : paths) {
        const test::Clip clip = test::readAvi(path);
        const test::Checksums checksums = test::readChecksums(path);
        ASSERT_EQ(clip.chunks.size(), checksums.pictures.size());
        // The chunks whose VOP is an I-VOP, as a straight decode reports them.
        std::vector<bool> intra;
        test::TestDecoder straight(QUMO_FOURCC('Q', 'M', '5', '0'), clip.width, clip.height);
        for (const Bytes& chunk : clip.chunks) {
            ASSERT_EQ(straight.decode(chunk), RESULT_OK);
            intra.push_back(straight.frameInfo.vopCodingType == VOP_TYPE_I);
        }
        for (const SyncMarks marks : {SyncMarks::Every, SyncMarks::IVopsOnly, SyncMarks::None}) {
            for (size_t stoppedAfter = 0; stoppedAfter + 1 < clip.chunks.size(); ++stoppedAfter) {
                SCOPED_TRACE(path.filename().string() + ", marks " + std::to_string(static_cast<int>(marks)) +
                             ", stopped after chunk " + std::to_string(stoppedAfter));
                const auto marked = [&](size_t i) {
                    return marks == SyncMarks::Every || (marks == SyncMarks::IVopsOnly && intra[i]);
                };
                FilterGraph graph(clipSetup(clip));
                // Whether the chunk showed a picture, and that of the stream.
                const auto push = [&](size_t i) {
                    ChunkSource::Chunk sample{clip.chunks[i], chunkTime(i), chunkTime(i + 1)};
                    sample.syncPoint = marked(i);
                    EXPECT_EQ(graph.source().deliver(sample), S_OK);
                    const bool shown = graph.sink().pictures() == static_cast<int>(i + 1);
                    EXPECT_TRUE(shown) << i;
                    const bool right = checksums.matches(i, toI420(graph.sink().picture(), clip.width, clip.height));
                    EXPECT_TRUE(right) << i;
                    return shown && right;
                };
                bool same = true;
                for (size_t i = 0; i <= stoppedAfter && same; ++i) same = push(i);
                graph.stop();
                graph.run();
                const size_t next = stoppedAfter + 1;
                if (intra[next]) {
                    expectPlaysAsAFreshDecoderFrom(graph, clip, checksums, next, marked(next));
                    continue;
                }
                for (size_t i = next; i < clip.chunks.size() && same; ++i) same = push(i);
            }
        }
    }
}

// Seeks from another thread while the stream plays: the end of each flush meets no sample in the decoder (the thread
// sanitizer watches), and after the last one the stream plays from its start as before.
TEST_F(Graph, FlushesTheDecoderOnlyBetweenSamples) {
    REQUIRE_SHARED_STREAMS();
    const std::filesystem::path path = test::sharedStreams() / "mpeg4-tools" / "b-dquant.avi";
    const test::Clip clip = test::readAvi(path);
    const test::Checksums checksums = test::readChecksums(path);
    FilterGraph graph(clipSetup(clip));
    constexpr int kFlushes = 100;
    std::atomic<bool> seeking = true;
    std::thread seeker([&] {
        for (int i = 0; i < kFlushes; ++i) {
            EXPECT_EQ(graph.source().flush(), S_OK);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        seeking = false;
    });
    // Samples go on up to the last flush, and then until as many pictures as flushes have come.
    while ((seeking || graph.sink().pictures() < kFlushes) && !HasFailure()) {
        for (const Bytes& chunk : clip.chunks) {
            // Refused while a flush lasts.
            const HRESULT result = play(graph, chunk, 0);
            EXPECT_TRUE(result == S_OK || result == S_FALSE) << result;
        }
    }
    seeker.join();
    ASSERT_EQ(graph.source().flush(), S_OK);
    for (size_t i = 0; i < clip.chunks.size(); ++i) {
        ASSERT_EQ(play(graph, clip.chunks[i], 0), S_OK);
        EXPECT_TRUE(checksums.matches(i, toI420(graph.sink().picture(), clip.width, clip.height))) << i;
    }
}

// Stops and runs from another thread while the stream plays: each stop forgets the decoder's pictures only between
// samples (the thread sanitizer watches), and after the last one a seek to the I-VOP of chunk 13 shows what a fresh
// decoder shows from there.
TEST_F(Graph, StopsTheDecoderOnlyBetweenSamples) {
    REQUIRE_SHARED_STREAMS();
    const test::Clip clip = test::readAvi(toolStream("b-dquant"));
    const test::Checksums checksums = test::readChecksums(toolStream("b-dquant"));
    FilterGraph graph(clipSetup(clip));
    constexpr int kCycles = 50;
    std::atomic<bool> cycling = true;
    std::thread stopper([&] {
        for (int i = 0; i < kCycles; ++i) {
            graph.stop();
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            graph.run();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        cycling = false;
    });
    int delivered = 0;
    while (cycling) {
        // Refused while the graph is stopped.
        for (const Bytes& chunk : clip.chunks) delivered += play(graph, chunk, 0) == S_OK;
    }
    stopper.join();
    EXPECT_GT(delivered, 0);
    graph.stop();
    graph.run();
    expectPlaysAsAFreshDecoderFrom(graph, clip, checksums, 13);
}

TEST_F(Graph, ClearsAndAdvancesSubtitlesOnRequest) {
    const Bytes chunk = rawPicture(20);
    FilterGraph graph(setup(MEDIASUBTYPE_RGB24, true));
    ISubtitleControl* control = nullptr;
    ASSERT_EQ(graph.filter().QueryInterface(IID_ISubtitleControl, reinterpret_cast<void**>(&control)), S_OK);
    EXPECT_EQ(control->NextSubtitle(), S_OK);  // on an empty queue: nothing
    ASSERT_EQ(graph.subtitleSource().deliver({subtitlePacket(kWidth, kHeight)}), S_OK);
    ASSERT_EQ(graph.subtitleSource().deliver({subtitlePacket(kWidth, kHeight)}), S_OK);
    EXPECT_EQ(control->NextSubtitle(), S_OK);
    const Bytes plain = libraryPicture(kOutputKinds[4].format, chunk);
    ASSERT_EQ(play(graph, chunk, 0), S_OK);
    EXPECT_GT(countDifferences(graph.sink().picture(), plain), 0u) << "the second is current";
    EXPECT_EQ(control->ClearSubtitles(), S_OK);
    ASSERT_EQ(play(graph, chunk, kSecond / 25), S_OK);
    EXPECT_EQ(countDifferences(graph.sink().picture(), plain), 0u);
    control->Release();
}

// /proc/stat as it would read with each of `processors` processors busy for `busy` of every 100 ticks so far.
void writeStatistics(const std::filesystem::path& path, int ticks, int busyPercent, int processors = 1) {
    const long busy = ticks * busyPercent, idle = ticks * (100 - busyPercent);
    std::ofstream file(path);
    file << "cpu  " << busy * processors << " 0 0 " << idle * processors << " 0 0 0 0 0 0\n";
    for (int i = 0; i < processors; ++i) file << "cpu" << i << " " << busy << " 0 0 " << idle << " 0 0 0 0 0 0\n";
}

// A machine of any size climbs and falls as one processor does at the same load.
TEST_F(Graph, SetsThePostprocessingLevelFromTheScriptedLoad) {
    const test::TemporaryPath statistics("stat-auto");
    for (int processors : {1, 2, 16}) {
        SCOPED_TRACE(processors);
        writeStatistics(statistics.path(), 100, 30, processors);
        posix::setProcessorStatisticsFile(statistics.string());
        FilterGraph::Setup autoSetup = setup(MEDIASUBTYPE_YV12);
        autoSetup.configure = [](IUnknown& filter) { ASSERT_EQ(settingsOf(filter).SetAutoPostprocessing(1), 0); };
        // A graph of its own loads the module afresh, with the process's level control at its start.
        FilterGraph graph(autoSetup);
        IDecoderSettings& settings = settingsOf(graph.filter());
        std::vector<int> levels;
        const Bytes chunk = rawPicture(0);
        // One processor and the total: 30 % counts as 60, under the climbing limit; 50 % as 100, over it.
        for (int frame = 0; frame < 24; ++frame) {
            writeStatistics(statistics.path(), 100 * (frame + 2), frame < 12 ? 30 : 50, processors);
            ASSERT_EQ(play(graph, chunk, frame * kSecond / 25), S_OK);
            int level = -1;
            settings.GetPostprocessing(&level);
            if (frame % 6 == 5) levels.push_back(level);
        }
        // The automatic level climbs from 0 while the mean is under 80; at 100, level 2 is recorded at 97 and passed
        // over for level 1, recorded at 77 and then 88.
        EXPECT_EQ(levels, (std::vector{1, 2, 1, 1}));
    }
}

// The filter opens the cycle log by a Windows name, which on Linux is a file of that name in the working folder: a
// folder of this process's own, entered for the life of this object.
class CycleLogFolder {
public:
    explicit CycleLogFolder(const std::string& name) : folder_(name) {
        std::filesystem::create_directories(folder_.path());
        std::filesystem::current_path(folder_.path());
    }
    ~CycleLogFolder() { std::filesystem::current_path(before_); }
    CycleLogFolder(const CycleLogFolder&) = delete;
    CycleLogFolder& operator=(const CycleLogFolder&) = delete;

    std::filesystem::path log() const { return folder_.path() / "c:\\qumoqdec_speed.txt"; }

private:
    const std::filesystem::path before_ = std::filesystem::current_path();
    const test::TemporaryPath folder_;
};

TEST_F(Graph, LogsTheCyclesOfEachFrameOnlyIntoAFileThatExisted) {
    const CycleLogFolder folder("cycle-log");
    const std::filesystem::path log = folder.log();
    {
        FilterGraph graph(setup(MEDIASUBTYPE_YV12));
        ASSERT_EQ(play(graph, rawPicture(0), 0), S_OK);
    }
    EXPECT_FALSE(std::filesystem::exists(log));
    std::ofstream(log) << "old";
    {
        FilterGraph graph(setup(MEDIASUBTYPE_YV12));
        for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(play(graph, rawPicture(0), frame * kSecond / 25), S_OK);
    }
    std::ifstream file(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(lines[frame].rfind("Frame " + std::to_string(frame) + ", Cycles ", 0), 0u) << lines[frame];
    }
}

// Two streams at once write whole lines into the one log.
TEST_F(Graph, LogsTwoStreamsAtOnce) {
    const CycleLogFolder folder("cycle-log-two");
    const std::filesystem::path log = folder.log();
    std::ofstream(log) << "";
    {
        // The module is loaded while the file exists, and stays loaded for both graphs.
        HMODULE module = LoadLibraryA(QUMO_FILTER_MODULE);
        FilterGraph first(setup(MEDIASUBTYPE_YV12)), second(setup(MEDIASUBTYPE_RGB32));
        const auto stream = [](FilterGraph& graph) {
            for (int frame = 0; frame < 100; ++frame) play(graph, rawPicture(0), frame * kSecond / 25);
        };
        std::thread one(stream, std::ref(first)), two(stream, std::ref(second));
        one.join();
        two.join();
        FreeLibrary(module);
    }
    std::ifstream file(log);
    int lines = 0;
    for (std::string line; std::getline(file, line); ++lines) {
        EXPECT_EQ(line.rfind("Frame ", 0), 0u) << line;
        EXPECT_NE(line.find(", Cycles "), std::string::npos) << line;
    }
    EXPECT_EQ(lines, 200);
}

// Settings and subtitle requests from an application's thread while the stream plays and its codec is remade.
TEST_F(Graph, TakesSettingsAndSubtitlesDuringPlayback) {
    const Bytes chunk = rawPicture(20);
    FilterGraph graph(setup(MEDIASUBTYPE_RGB32, true));
    IDecoderSettings& settings = settingsOf(graph.filter());
    ISubtitleControl* control = nullptr;
    ASSERT_EQ(graph.filter().QueryInterface(IID_ISubtitleControl, reinterpret_cast<void**>(&control)), S_OK);
    std::atomic<bool> done = false;
    std::thread application([&] {
        for (int i = 0; !done; ++i) {
            settings.SetBrightness(i % 50);
            settings.SetPostprocessing(i % 7);
            settings.SetDeblockDeringLevels(i % 5, i % 3);
            if (i % 16 == 0) control->NextSubtitle();
        }
    });
    std::thread subtitles([&] {
        for (int i = 0; i < 40; ++i) graph.subtitleSource().deliver({subtitlePacket(kWidth, kHeight)});
    });
    // Every 50th sample changes the upstream type, so that the codec is released and made again meanwhile.
    const CMediaType input = host::videoInputType(kRaw, kWidth, kHeight, kSecond / 25);
    for (int frame = 0; frame < 200; ++frame) {
        ChunkSource::Chunk sample{chunk, frame * kSecond / 100, (frame + 1) * kSecond / 100};
        if (frame % 50 == 49) sample.newType = &input;
        ASSERT_EQ(graph.source().deliver(sample), S_OK);
    }
    subtitles.join();
    done = true;
    application.join();
    EXPECT_EQ(graph.sink().pictures(), 200);
    control->Release();
}

// The module's filter between the platform's push source and sample sink: the sink's allocator is the platform's
// memory allocator, and a type given to the sink rides on the next buffer that it hands out, as a renderer changes
// the type from downstream.
class SinkGraph {
public:
    SinkGraph(const CMediaType& input, long inputBufferSize, std::vector<GUID> outputs)
        : module_(LoadLibraryA(QUMO_FILTER_MODULE)) {
        using GetClassObject = HRESULT STDAPICALLTYPE(REFCLSID, REFIID, LPVOID*);
        IClassFactory* factory = nullptr;
        EXPECT_EQ(exported<GetClassObject>(module_, "DllGetClassObject")(CLSID_QumoVideoDecoder, IID_IClassFactory,
                                                                         reinterpret_cast<void**>(&factory)),
                  S_OK);
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter_)), S_OK);
        factory->Release();
        source_ = dshow::PushSource::create(input, inputBufferSize);
        sink_ = dshow::SampleSink::create(dshow::SampleSink::videoSubtypes(std::move(outputs)));
        graph_ = std::make_unique<dshow::FilterGraph>();
        EXPECT_EQ(graph_->add(source_, L"Source"), S_OK);
        EXPECT_EQ(graph_->add(filter_, L"Decoder"), S_OK);
        EXPECT_EQ(graph_->add(sink_, L"Sink"), S_OK);
        EXPECT_EQ(graph_->connect(source_->output(), dshow::findPin(filter_, PINDIR_INPUT)), S_OK);
        settingsOf(*filter_).SetYuvExtendedMode(1);
        settingsOf(*filter_).SetPostprocessing(0);
        EXPECT_EQ(graph_->connect(dshow::findPin(filter_, PINDIR_OUTPUT), sink_->input()), S_OK);
        EXPECT_EQ(graph_->run(), S_OK);
    }
    SinkGraph(const SinkGraph&) = delete;
    SinkGraph& operator=(const SinkGraph&) = delete;

    ~SinkGraph() {
        graph_.reset();
        sink_->Release();
        filter_->Release();
        source_->Release();
        FreeLibrary(module_);
    }

    dshow::PushSource& source() { return *source_; }
    dshow::SampleSink& sink() { return *sink_; }
    dshow::FilterGraph& graph() { return *graph_; }

private:
    HMODULE module_;
    IBaseFilter* filter_ = nullptr;
    dshow::PushSource* source_ = nullptr;
    dshow::SampleSink* sink_ = nullptr;
    std::unique_ptr<dshow::FilterGraph> graph_;
};

dshow::Chunk timedChunk(const Bytes& bytes, REFERENCE_TIME start) {
    dshow::Chunk chunk;
    chunk.bytes = bytes;
    chunk.start = start;
    chunk.stop = start + kSecond / 25;
    return chunk;
}

// The connection's type made another: of another subtype and bit depth, and rows `stride` pixels apart.
CMediaType changedType(const CMediaType& from, GUID subtype, DWORD compression, WORD bitCount, LONG stride) {
    CMediaType type(from);
    type.subtype = subtype;
    auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type.pbFormat);
    info->bmiHeader.biCompression = compression;
    info->bmiHeader.biBitCount = bitCount;
    info->bmiHeader.biWidth = stride;
    info->bmiHeader.biSizeImage = static_cast<DWORD>(stride * std::abs(info->bmiHeader.biHeight) * bitCount / 8);
    return type;
}

// The renderer asks for packed YUV in mid-stream: the pictures after it come in that type. Then it asks for rows
// wider than the sample holds: that picture is an error and the sink receives nothing of it.
TEST_F(Graph, FollowsATypeChangeFromTheSinkThroughTheRealAllocator) {
    const Bytes chunk = rawPicture(20);
    {
        SinkGraph graph(host::videoInputType(kRaw, kWidth, kHeight, kSecond / 25), kWidth * kHeight * 3 / 2,
                        {MEDIASUBTYPE_YV12, MEDIASUBTYPE_YUY2, MEDIASUBTYPE_RGB32});
        ASSERT_TRUE(IsEqualGUID(graph.sink().connectionType().subtype, MEDIASUBTYPE_YV12));
        ASSERT_EQ(graph.source().push(timedChunk(chunk, 0)), S_OK);
        const CMediaType yuy2 =
            changedType(graph.sink().connectionType(), MEDIASUBTYPE_YUY2, QUMO_FOURCC('Y', 'U', 'Y', '2'), 16, kWidth);
        graph.sink().attachToNextBuffer(yuy2);
        ASSERT_EQ(graph.source().push(timedChunk(chunk, kSecond / 25)), S_OK);
        ASSERT_EQ(graph.source().push(timedChunk(chunk, 2 * kSecond / 25)), S_OK);

        const std::vector<dshow::ReceivedSample> received = graph.sink().samples();
        ASSERT_EQ(received.size(), 3u);
        const OutputFormatRecord yv12{OUTPUT_YV12, 12, kWidth, kHeight}, packed{OUTPUT_YUY2, 16, kWidth, kHeight};
        EXPECT_EQ(countDifferences(received[0].bytes, libraryPicture(yv12, chunk)), 0u);
        ASSERT_TRUE(received[1].type);
        EXPECT_TRUE(IsEqualGUID(received[1].type->subtype, MEDIASUBTYPE_YUY2));
        for (size_t i : {1u, 2u}) EXPECT_EQ(countDifferences(received[i].bytes, libraryPicture(packed, chunk)), 0u);
        EXPECT_TRUE(graph.sink().connectionType() == yuy2);

        // 32 RGB pixels a row, 1,024 bytes, in a sample of 16 × 8 × 4.
        ASSERT_EQ(received[2].capacity, kWidth * kHeight * 4);
        graph.sink().attachToNextBuffer(changedType(yuy2, MEDIASUBTYPE_RGB32, BI_RGB, 32, 2 * kWidth));
        EXPECT_EQ(graph.source().push(timedChunk(chunk, 3 * kSecond / 25)), VFW_E_BUFFER_OVERFLOW);
        EXPECT_EQ(graph.sink().samples().size(), 3u);
    }
}

// A 720 × 576 picture gets one buffer of 720 × 576 × 4 bytes, more than the input's buffers hold.
TEST_F(Graph, AsksTheAllocatorForFourBytesAPixelOfTheInput) {
    const Bytes chunk(size_t{720} * 576 * 3 / 2, 90);
    SinkGraph graph(host::videoInputType(kRaw, 720, 576, kSecond / 25), static_cast<long>(chunk.size()),
                    {MEDIASUBTYPE_YV12});
    ASSERT_EQ(graph.source().push(timedChunk(chunk, 0)), S_OK);
    const std::vector<dshow::ReceivedSample> received = graph.sink().samples();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].capacity, 1'658'880);
    EXPECT_EQ(received[0].bytes, chunk);
}

}  // namespace
}  // namespace qumo::filter
