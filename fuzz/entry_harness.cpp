/*
 * Turns a script into calls on one decoder handle and aborts when a reply breaks a promise.
 * runScript arms the injected failures and then builds a Session, which opens the handle, plays
 * the steps in order and releases it at the end. The session's format_ mirrors the output picture
 * that the decoder currently writes. Output buffers are sized from it, so it may change only when
 * the decoder has accepted a change.
 */
#include "entry_harness.h"

#include <array>
#include <cstdlib>

#include "framework/cpu.h"
#include "framework/fourcc.h"
#include "framework/injected_failure.h"
#include "fuzzer.h"
#include "qumo/decoder.h"
#include "support/test_decoder.h"

namespace qumo::fuzz {
namespace {

// Larger outputs only cost time: the largest width and the largest height both fit in this.
constexpr int kMaxOutputPixels = 1 << 20;
constexpr int kOptionCodes = OPTION_SHOW_POSTPROC + 1;
// Bounds the repeated calls when a decoder takes a chunk in small pieces.
constexpr int kMaxCallsForOneChunk = 3;

// The last two are not valid.
constexpr std::pair<uint32_t, int> kFormats[] = {
    {OUTPUT_I420, 12}, {OUTPUT_RGB, 32},  {OUTPUT_YUY2, 16},      {OUTPUT_RGB, 24},  {OUTPUT_YV12, 12},
    {OUTPUT_RGB, 16},  {OUTPUT_UYVY, 16}, {OUTPUT_BITFIELDS, 16}, {OUTPUT_IYUV, 12}, {OUTPUT_ARGB, 32},
    {OUTPUT_ABGR, 32}, {OUTPUT_ABGR, 24}, {OUTPUT_USER, 0},       {OUTPUT_RGB, 8},   {fourCC("NONE"), 32},
};

// The modulo lets any index byte choose a row.
OutputFormatRecord toRecord(const Format& format) {
    const auto [compression, bitCount] = kFormats[format.index % std::size(kFormats)];
    return {compression, bitCount, format.width, format.height};
}

// A negative height is legal, hence the absolute value: 1280 by -720 gives 921600 and passes,
// while 1920 by 1080 gives 2073600 and does not.
bool isAffordable(const Format& format) { return std::abs(format.width * format.height) <= kMaxOutputPixels; }

// Lets the address sanitizer judge a pointer that the decoder handed out.
void touch(const uint8_t* byte) {
    // The volatile read keeps the compiler from dropping an access whose value is unused.
    if (byte != nullptr) static_cast<void>(*static_cast<const volatile uint8_t*>(byte));
}

void onProfileReport(int32_t code, int32_t /*profile*/, const char* message) {
    require(code == PROFILE_VIOLATION || code == PROFILE_NONE_LEFT, "a profile report has a known code");
    touch(reinterpret_cast<const uint8_t*>(message + std::strlen(message)));
}

class Session {
public:
    // A failed OP_INIT does not end the script: the later steps then reach the entry with a null
    // handle.
    Session(const Codec& codec, const Start& start) : codec_(codec), format_(toRecord(start.format)) {
        DecoderInitRecord init{};
        init.format = format_;
        init.bottomUp = start.flags & Start::kBottomUp;
        init.inputFourCC = (start.flags & Start::kOtherCodecId) != 0 ? codec.otherId : codec.id;
        init.frameWidth = start.frameWidth;
        init.frameHeight = start.frameHeight;
        init.loopFilterMode = start.flags & Start::kAdaptiveLoopFilter;
        entry_ = selectDecoderEntry(init.inputFourCC);
        // Gives 1 to kMaxWorkerThreads, whatever the byte holds.
        setThreadCount(1 + start.extraThreads % kMaxWorkerThreads);
        const DecoderResult result = call(OP_INIT, &handle_, &init);
        require((result == RESULT_OK) == (handle_ != nullptr), "there is a handle exactly when OP_INIT succeeds");
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    // Runs after a failed start too, with a null handle. The buffers are members, so they outlive
    // this call.
    ~Session() { call(OP_RELEASE); }

    void run(Op op, Input step) {
        switch (op) {
            case Op::Decode: decode(step); break;
            case Op::SetOption: setOption(take<SetOption>(step)); break;
            case Op::SetFormat: setFormat(take<Format>(step)); break;
            case Op::Flush: call(OP_FLUSH); break;
            case Op::GetInfo: getInfo(step); break;
            default: checkProfiles(take<ProfileCheck>(step)); break;
        }
    }

private:
    DecoderResult call(DecoderOp op, void* param1 = nullptr, void* param2 = nullptr) {
        const DecoderResult result = entry_(handle_, op, param1, param2);
        require(result >= RESULT_OK && result <= RESULT_NOT_SUPPORTED, "a result is one of the five");
        return result;
    }

    // A buffer keeps its address and its contents for as long as its size stays.
    uint8_t* outputBuffer(int index, int stride) {
        OutputFormatRecord layout = format_;
        if (codec_.takesStride && stride > 0) layout.width = stride;
        std::vector<uint8_t>& buffer = buffers_[index];
        const size_t size = test::outputSize(layout);
        // A new vector rather than a resize, because shrinking keeps the old capacity and would
        // hide a write past the declared end.
        if (buffer.size() != size) buffer = std::vector<uint8_t>(size);
        return buffer.data();
    }

    void decode(Input step) {
        const auto [flags, padding] = take<Decode>(step);
        // A copy in a block of its own, so that a read past the chunk does not land in the rest of
        // the script.
        std::vector<uint8_t> chunk(step.begin(), step.end());
        DecoderFrameRecord frame{};
        frame.input = chunk.data();
        frame.inputLength = static_cast<int32_t>(chunk.size());
        // Positive padding counts from one: at width 176, 1 gives a stride of 176 and 5 gives 180.
        // Zero and negative values go through as they are.
        frame.outputStride = padding > 0 ? format_.width + padding - 1 : padding;
        frame.keepInput = flags & Decode::kKeepInput;
        frame.headersOnly = flags & Decode::kHeadersOnly;
        frame.skipSmallChunks = flags & Decode::kSkipSmallChunks;
        if ((flags & Decode::kNoOutput) == 0 && handle_ != nullptr) {
            // The masked flag is itself the index into two buffers, so kOtherBuffer has to stay
            // the lowest bit.
            frame.output = outputBuffer(flags & Decode::kOtherBuffer, frame.outputStride);
        }

        // A decoder may take only part of a chunk. The same record then goes in again with what is
        // left, until nothing remains or a call makes no progress.
        for (int calls = 0; calls < kMaxCallsForOneChunk; ++calls) {
            const int32_t lengthBefore = frame.inputLength;
            FrameInfoRecord info{};
            call(OP_DECODE, &frame, (flags & Decode::kNoFrameInfo) != 0 ? nullptr : &info);
            // Pointer and length must move together: with 40 of 100 bytes left, the input has to
            // point at byte 60.
            require(frame.inputLength >= 0 && frame.inputLength <= lengthBefore &&
                        frame.input == chunk.data() + (chunk.size() - frame.inputLength),
                    "the input advances within the chunk");
            // The record is cleared for each call, so pointers that were not filled in are null
            // and are skipped.
            for (const uint8_t* pointer : {info.quantMap, info.planeY, info.planeU, info.planeV}) touch(pointer);
            if (frame.inputLength == 0 || frame.inputLength == lengthBefore) break;
        }
        // The step still views the script's own bytes, which makes it the reference for the copy.
        if (frame.keepInput != 0) require(std::ranges::equal(chunk, step), "a chunk to be kept is not written to");
    }

    void setOption(const SetOption& step) {
        DecoderOption option = 1 + step.option % kOptionCodes;  // the last is one that no codec has
        // From 128 on, the shift reaches large values: 132 shifts by 4, so a value of 3 becomes
        // 48.
        int32_t value = step.shift < 128 ? step.value : step.value << step.shift % 32;
        call(OP_SET_OPTION, &value, &option);
    }

    void setFormat(const Format& format) {
        if (!isAffordable(format)) return;
        OutputFormatRecord record = toRecord(format);
        // The same request without a handle; its result is not checked, and format_ does not
        // depend on it.
        entry_(nullptr, OP_SET_OPTION, &record, nullptr);
        // After a refusal the decoder keeps its former picture, so format_ must stay too.
        if (call(OP_SET_OPTION, &record) != RESULT_OK || codec_.formatChange == FormatChange::Nothing) return;
        // Such a codec takes the new pixel format but keeps its size, so the requested width and
        // height are replaced by the current ones.
        if (codec_.formatChange == FormatChange::Format) {
            record.width = format_.width;
            record.height = format_.height;
        }
        format_ = record;
    }

    void getInfo(Input step) {
        const std::vector<uint8_t> chunk(step.begin(), step.end());
        DecoderInfoRecord info{};
        info.input = chunk.data();
        info.inputLength = static_cast<int32_t>(chunk.size());
        call(OP_GET_INFO, &info);
    }

    // Bit 0 of enable switches the check on and bit 1 withholds the callback: 1 checks with
    // reports, 3 without.
    void checkProfiles(const ProfileCheck& step) {
        int32_t conforming = 0;
        call(OP_GET_PROFILE_STATUS, &conforming);
        ProfileCheckConfig config{step.enable & 1, step.profiles, step.dropLimit,
                                  (step.enable & 2) == 0 ? onProfileReport : nullptr};
        call(OP_SET_PROFILE_CHECK, &config);
    }

    // A reference, so the codec description must outlive the session.
    const Codec& codec_;
    OutputFormatRecord format_;
    DecoderEntry entry_ = nullptr;
    void* handle_ = nullptr;
    // Two buffers let a script change the output address between pictures.
    std::array<std::vector<uint8_t>, 2> buffers_;
};

}  // namespace

void runScript(const Codec& codec, Input script) {
    Input first = takeStep(script);
    const auto start = take<Start>(first);
    if (!isAffordable(start.format)) return;
    // Armed before the session exists, so that OP_INIT can meet the failures as well.
    failNthRequest(Resource::Allocation, start.failingAllocation);
    failNthRequest(Resource::ThreadStart, start.failingThreadStart);
    {
        // The inner block ends the session, and so releases the handle, while the failures are
        // still armed.
        Session session(codec, start);
        forEachStep(script, [&](Op op, Input step) { session.run(op, step); });
    }
    // The failure settings outlast the session, so they are reset to keep one input from affecting
    // the next.
    failNthRequest(Resource::Allocation, 0);
    failNthRequest(Resource::ThreadStart, 0);
}

}  // namespace qumo::fuzz
