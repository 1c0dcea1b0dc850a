// The filter's own answers to each sample, with samples of the test's making.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "filter/decoder_filter.h"
#include "filter/media_types.h"
#include "filter_graph.h"
#include "platform/dshow/streams.h"
#include "support/family311_clip.h"
#include "support/mpeg4_writer.h"
#include "support/qm51_clip.h"
#include "support/test_decoder.h"

namespace qumo::filter {
namespace {

using Bytes = std::vector<uint8_t>;
namespace visual = test::visual;

constexpr int kWidth = 16, kHeight = 8;
constexpr uint32_t kRaw = QUMO_FOURCC('Y', 'V', '1', '2');

// A sample over a buffer of the test's, with what a source or an allocator would set on it.
class FakeSample final : public IMediaSample {
public:
    explicit FakeSample(Bytes bytes, long length = -1)
        : bytes_(std::move(bytes)), length_(length < 0 ? static_cast<long>(bytes_.size()) : length) {}
    ~FakeSample() {
        if (type_ != nullptr) DeleteMediaType(type_);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetPointer(BYTE** buffer) override {
        *buffer = bytes_.data();
        return S_OK;
    }
    long STDMETHODCALLTYPE GetSize() override { return static_cast<long>(bytes_.size()); }
    HRESULT STDMETHODCALLTYPE GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override {
        *start = 0, *end = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetTime(REFERENCE_TIME*, REFERENCE_TIME*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsSyncPoint() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetSyncPoint(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsPreroll() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE SetPreroll(BOOL) override { return S_OK; }
    long STDMETHODCALLTYPE GetActualDataLength() override { return length_; }
    HRESULT STDMETHODCALLTYPE SetActualDataLength(long length) override {
        length_ = length;
        return S_OK;
    }
    // Hands out the attached type once, as a sample does.
    HRESULT STDMETHODCALLTYPE GetMediaType(AM_MEDIA_TYPE** type) override {
        *type = std::exchange(type_, nullptr);
        return *type != nullptr ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE SetMediaType(AM_MEDIA_TYPE* type) override {
        if (type_ != nullptr) DeleteMediaType(type_);
        type_ = CreateMediaType(type);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsDiscontinuity() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE SetDiscontinuity(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetMediaTime(LONGLONG*, LONGLONG*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE SetMediaTime(LONGLONG*, LONGLONG*) override { return S_OK; }

    const Bytes& bytes() const { return bytes_; }
    // New contents at the same address, as an allocator may hand out a buffer that it has made again.
    void scribble(uint8_t value) { std::fill(bytes_.begin(), bytes_.end(), value); }

private:
    Bytes bytes_;
    long length_;
    AM_MEDIA_TYPE* type_ = nullptr;
};

Bytes rawPicture() {
    Bytes picture(kWidth * kHeight * 3 / 2, 128);
    for (int i = 0; i < kWidth * kHeight; ++i) picture[i] = static_cast<uint8_t>(16 + i);
    return picture;
}

CMediaType outputType(int position) {
    CMediaType type;
    EXPECT_EQ(buildOutputMediaType(type, position, kWidth, kHeight, false), S_OK);
    return type;
}

class Transform : public testing::Test {
protected:
    void SetUp() override {
        HRESULT result = S_OK;
        filter = new CDecoderFilter(nullptr, &result);
        filter->NonDelegatingAddRef();
        ASSERT_EQ(filter->SetMediaType(PINDIR_INPUT, &input), S_OK);
    }
    void TearDown() override { filter->NonDelegatingRelease(); }

    CMediaType input = host::videoInputType(kRaw, kWidth, kHeight, 400000);
    CDecoderFilter* filter = nullptr;
};

// A filter connected for a clip of a codec, with YV12 output and postprocessing off.
class ClipFilter {
public:
    ClipFilter(uint32_t fourCC, int width, int height)
        : input_(host::videoInputType(fourCC, width, height, 400000)), size_(size_t(width) * height * 3 / 2) {
        HRESULT result = S_OK;
        filter_ = new CDecoderFilter(nullptr, &result);
        filter_->NonDelegatingAddRef();
        EXPECT_EQ(filter_->SetMediaType(PINDIR_INPUT, &input_), S_OK);
        CMediaType yv12;
        EXPECT_EQ(buildOutputMediaType(yv12, 1, width, height, false), S_OK);
        EXPECT_EQ(filter_->SetMediaType(PINDIR_OUTPUT, &yv12), S_OK);
        IDecoderSettings* settings = nullptr;
        EXPECT_EQ(filter_->NonDelegatingQueryInterface(IID_IDecoderSettings, reinterpret_cast<void**>(&settings)),
                  S_OK);
        settings->SetPostprocessing(0);
    }
    ~ClipFilter() { filter_->NonDelegatingRelease(); }
    ClipFilter(const ClipFilter&) = delete;
    ClipFilter& operator=(const ClipFilter&) = delete;

    HRESULT transform(const Bytes& chunk, FakeSample& output) {
        FakeSample sample(chunk.empty() ? Bytes(1) : chunk, static_cast<long>(chunk.size()));
        return filter_->Transform(&sample, &output);
    }
    Bytes buffer() const { return Bytes(size_, 0x55); }
    CDecoderFilter& filter() { return *filter_; }

private:
    CMediaType input_;
    size_t size_;
    CDecoderFilter* filter_ = nullptr;
};

visual::Frame flatFrame(int width, int height, uint8_t luma) {
    visual::Frame frame(width, height);
    std::fill(frame.y.begin(), frame.y.end(), luma);
    std::fill(frame.u.begin(), frame.u.end(), 128);
    std::fill(frame.v.begin(), frame.v.end(), 128);
    return frame;
}

TEST_F(Transform, RefusesAnOutputSampleTooSmallAndWritesNothing) {
    const CMediaType rgb32 = outputType(2);
    ASSERT_EQ(filter->SetMediaType(PINDIR_OUTPUT, &rgb32), S_OK);
    FakeSample chunk(rawPicture());
    FakeSample small(Bytes(kWidth * kHeight * 4 - 1, 0xAA));
    EXPECT_EQ(filter->Transform(&chunk, &small), VFW_E_BUFFER_OVERFLOW);
    EXPECT_EQ(small.bytes(), Bytes(kWidth * kHeight * 4 - 1, 0xAA));
    FakeSample enough(Bytes(kWidth * kHeight * 4, 0xAA));
    EXPECT_EQ(filter->Transform(&chunk, &enough), S_OK);
    EXPECT_NE(enough.bytes(), Bytes(kWidth * kHeight * 4, 0xAA));
}

// At an odd size the decoder writes the second chroma plane 5/4 of the luma in: the sample must hold all of it, and
// says that it does.
TEST(OddSizeTransform, CountsTheChromaPlaneLaidOutSecond) {
    constexpr LONG kOddWidth = 11, kOddHeight = 5;
    constexpr size_t kLuma = 55, kFirstChromaEnd = kLuma + 2 * 5, kSecondChroma = 68, kPicture = kSecondChroma + 2 * 5;
    HRESULT result = S_OK;
    auto* filter = new CDecoderFilter(nullptr, &result);
    filter->NonDelegatingAddRef();
    const CMediaType input = host::videoInputType(kRaw, kOddWidth, kOddHeight, 400000);
    CMediaType yv12;
    ASSERT_EQ(buildOutputMediaType(yv12, 1, kOddWidth, kOddHeight, false), S_OK);
    ASSERT_EQ(filter->SetMediaType(PINDIR_INPUT, &input), S_OK);
    ASSERT_EQ(filter->SetMediaType(PINDIR_OUTPUT, &yv12), S_OK);

    Bytes picture(kPicture);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(20 + i);
    FakeSample chunk(picture);
    FakeSample small(Bytes(kPicture - 1, 0xAA));
    EXPECT_EQ(filter->Transform(&chunk, &small), VFW_E_BUFFER_OVERFLOW);
    EXPECT_EQ(small.bytes(), Bytes(kPicture - 1, 0xAA));

    // A YV12 picture comes out as it went in, but for the bytes between the chroma planes.
    FakeSample enough(Bytes(kPicture, 0xAA));
    EXPECT_EQ(filter->Transform(&chunk, &enough), S_OK);
    std::fill(picture.begin() + kFirstChromaEnd, picture.begin() + kSecondChroma, 0xAA);
    EXPECT_EQ(enough.bytes(), picture);
    EXPECT_EQ(enough.GetActualDataLength(), static_cast<long>(kPicture));
    filter->NonDelegatingRelease();
}

TEST_F(Transform, FollowsADownstreamTypeChange) {
    const CMediaType rgb32 = outputType(2);
    ASSERT_EQ(filter->SetMediaType(PINDIR_OUTPUT, &rgb32), S_OK);
    FakeSample chunk(rawPicture());
    FakeSample bottomUp(Bytes(kWidth * kHeight * 4));
    ASSERT_EQ(filter->Transform(&chunk, &bottomUp), S_OK);

    // A renderer switches to 24-bit pixels: the picture is that of a filter connected so from the start.
    const CMediaType rgb24 = outputType(3);
    FakeSample switched(Bytes(kWidth * kHeight * 4));
    switched.SetMediaType(const_cast<CMediaType*>(&rgb24));
    ASSERT_EQ(filter->Transform(&chunk, &switched), S_OK);
    HRESULT result = S_OK;
    auto* other = new CDecoderFilter(nullptr, &result);
    other->NonDelegatingAddRef();
    ASSERT_EQ(other->SetMediaType(PINDIR_INPUT, &input), S_OK);
    ASSERT_EQ(other->SetMediaType(PINDIR_OUTPUT, &rgb24), S_OK);
    FakeSample direct(Bytes(kWidth * kHeight * 4));
    ASSERT_EQ(other->Transform(&chunk, &direct), S_OK);
    other->NonDelegatingRelease();
    EXPECT_EQ(switched.bytes(), direct.bytes());
    EXPECT_NE(switched.bytes(), bottomUp.bytes());

    // One whose picture does not fit its buffer is an error for that sample alone.
    CMediaType wide = rgb32;
    findBitmapHeader(wide)->biWidth = 4 * kWidth;
    FakeSample tooWide(Bytes(kWidth * kHeight * 4));
    tooWide.SetMediaType(&wide);
    EXPECT_EQ(filter->Transform(&chunk, &tooWide), VFW_E_BUFFER_OVERFLOW);
}

TEST_F(Transform, StartsTheCodecAgainAfterAnUpstreamTypeChange) {
    const CMediaType yv12 = outputType(1);
    ASSERT_EQ(filter->SetMediaType(PINDIR_OUTPUT, &yv12), S_OK);
    FakeSample first(rawPicture()), firstOut(Bytes(kWidth * kHeight * 3 / 2));
    ASSERT_EQ(filter->Transform(&first, &firstOut), S_OK);
    FakeSample changed(rawPicture()), changedOut(Bytes(kWidth * kHeight * 3 / 2));
    changed.SetMediaType(&input);
    ASSERT_EQ(filter->Transform(&changed, &changedOut), S_OK);
    EXPECT_EQ(changedOut.bytes(), rawPicture());
}

TEST_F(Transform, RefusesFormatBlocksShorterThanTheirHeader) {
    CMediaType shortBlock = input;
    shortBlock.cbFormat = sizeof(VIDEOINFOHEADER) - 4;
    EXPECT_EQ(filter->CheckInputType(&shortBlock), VFW_E_TYPE_NOT_ACCEPTED);
    EXPECT_EQ(filter->SetMediaType(PINDIR_INPUT, &shortBlock), E_INVALIDARG);
    shortBlock.cbFormat = sizeof(VIDEOINFOHEADER);
    CMediaType huge = input;
    findBitmapHeader(huge)->biWidth = 1 << 30;
    EXPECT_EQ(filter->CheckInputType(&huge), VFW_E_TYPE_NOT_ACCEPTED);
}

TEST_F(Transform, ChecksOutputTypesAgainstTheInput) {
    const CMediaType rgb24 = outputType(3);
    EXPECT_EQ(filter->CheckTransform(&input, &rgb24), S_OK);
    CMediaType topDown = rgb24;
    findBitmapHeader(topDown)->biHeight = -kHeight;
    EXPECT_EQ(filter->CheckTransform(&input, &topDown), S_OK);
    CMediaType cropped = rgb24;
    reinterpret_cast<VIDEOINFOHEADER*>(cropped.pbFormat)->rcSource = {0, 0, 8, 8};
    EXPECT_EQ(filter->CheckTransform(&input, &cropped), E_FAIL);
    CMediaType yuy2 = outputType(0);
    findBitmapHeader(yuy2)->biWidth = 2 * kWidth;  // a renderer's wider stride
    EXPECT_EQ(filter->CheckTransform(&input, &yuy2), S_OK);
}

TEST_F(Transform, TakesOtherMakersMpeg4OnlyWithGenericSupport) {
    IDecoderSettings* settings = nullptr;
    ASSERT_EQ(filter->NonDelegatingQueryInterface(IID_IDecoderSettings, reinterpret_cast<void**>(&settings)), S_OK);
    IDecoderSettings* again = nullptr;
    filter->NonDelegatingQueryInterface(IID_IDecoderSettings2, reinterpret_cast<void**>(&again));
    EXPECT_EQ(again, settings);
    const auto type = [](const char(&code)[5]) {
        return host::videoInputType(fourCCFromString(code), kWidth, kHeight, 400000);
    };
    const CMediaType xvid = type("XVID"), lower3iv1 = type("3iv1"), qmv1 = type("QMV1");
    EXPECT_EQ(filter->CheckInputType(&xvid), S_OK);
    EXPECT_EQ(filter->SetMediaType(PINDIR_INPUT, &xvid), S_OK) << "decoded as QM50";
    settings->SetSupportGenericMpeg4(0);
    EXPECT_EQ(filter->CheckInputType(&xvid), VFW_E_TYPE_NOT_ACCEPTED);
    EXPECT_EQ(filter->CheckInputType(&lower3iv1), S_OK);
    EXPECT_EQ(filter->SetMediaType(PINDIR_INPUT, &lower3iv1), E_FAIL) << "no codec of that name";
    EXPECT_EQ(filter->SetMediaType(PINDIR_INPUT, &qmv1), E_FAIL);
}

// Only a sample that the decoder wrote a picture into is delivered: each codec says so in its own way. A chunk of no
// bytes gives none of any; nor do a raw chunk too short for a picture, or a VOP before any layer header. (H.264 takes
// no output format without a handle, so the filter connects no output for it.)
TEST(TransformOfEachCodec, DropsTheSamplesThatHoldNoPicture) {
    const visual::Frame grey = flatFrame(32, 16, 90);
    visual::EncoderSettings bare;
    bare.layerHeader = false;
    const test::Clip mpeg4 = visual::encodeClip({grey}).clip, headerless = visual::encodeClip({grey}, bare).clip;
    const test::Clip family = test::family::makeClip(48, 32, 1), qm51 = test::toQm51(family);
    const test::Clip raw{kRaw, kWidth, kHeight, {rawPicture()}};
    const struct {
        const char* name;
        const test::Clip& clip;
        Bytes none;  // a chunk that gives no picture
    } kCases[] = {
        {"raw", raw, Bytes(3, 0)},
        {"MPEG-4", mpeg4, headerless.chunks[0]},
        {"QM51", qm51, {}},
        {"older family", family, {}},
    };
    for (const auto& [name, clip, none] : kCases) {
        SCOPED_TRACE(name);
        ClipFilter filter(clip.fourCC, clip.width, clip.height);
        FakeSample output(filter.buffer());
        EXPECT_EQ(filter.transform(none, output), S_FALSE);
        EXPECT_EQ(filter.transform(clip.chunks[0], output), S_OK);
        EXPECT_NE(output.bytes(), filter.buffer());
        EXPECT_EQ(filter.transform({}, output), S_FALSE);
        FakeSample noBuffer(Bytes{});
        EXPECT_EQ(filter.filter().Transform(&noBuffer, &output), S_FALSE) << "an input without data";
    }
}

// After a stop the allocator makes its buffers again, perhaps at the same address and with other bytes: a source that
// goes on at a P-VOP gets the macroblocks that it does not code from the reference, not from the new buffer.
TEST(TransformOfEachCodec, WritesThePictureWholeAfterAStop) {
    std::vector<visual::Frame> pictures;
    for (int i = 0; i < 4; ++i) {
        visual::Frame frame = flatFrame(48, 32, 80);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) frame.luma(4 * i + x, y) = 200;
        }
        pictures.push_back(frame);
    }
    // Not marked packed, which would write every macroblock.
    visual::EncoderSettings unpacked;
    unpacked.packed = false;
    const visual::EncodedClip encoded = visual::encodeClip(pictures, unpacked);
    ASSERT_GT(encoded.notCodedMacroblocks, 0);
    const test::Clip& clip = encoded.clip;
    test::TestDecoder straight(clip.fourCC, {OUTPUT_YV12, 12, clip.width, clip.height});
    ClipFilter filter(clip.fourCC, clip.width, clip.height);
    FakeSample output(filter.buffer());
    for (size_t i = 0; i < clip.chunks.size(); ++i) {
        SCOPED_TRACE(i);
        if (i == 2) {
            ASSERT_EQ(filter.filter().StopStreaming(), S_OK);
            output.scribble(0xAA);
        }
        ASSERT_EQ(filter.transform(clip.chunks[i], output), S_OK);
        ASSERT_EQ(straight.decode(clip.chunks[i]), RESULT_OK);
        EXPECT_EQ(output.bytes(), straight.picture);
    }
}

}  // namespace
}  // namespace qumo::filter
