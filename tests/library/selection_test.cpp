/*
 * Looks up decoder entries by four-character code and calls them directly, to pin down which codes
 * are known and what result each request gets. The first test covers the lookup alone. The others
 * take the entry it returns and call it with a null handle, or go through a TestDecoder that owns
 * an initialised one, so the same operation can be compared with and without a handle.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "framework/fourcc.h"
#include "support/test_decoder.h"

namespace qumo::test {
namespace {

TEST(CodecSelection, FindsAnIdInAnyCaseAndNothingElse) {
    const DecoderEntry mpeg4 = selectDecoderEntry(fourCC("qm50"));
    const DecoderEntry raw = selectDecoderEntry(fourCC("yv12"));
    const DecoderEntry older = selectDecoderEntry(fourCC("qum3"));
    // These stop the test early: with a null entry here, the rows below would pass for codes that
    // are not found at all.
    ASSERT_NE(mpeg4, nullptr);
    ASSERT_NE(raw, nullptr);
    ASSERT_NE(older, nullptr);
    const struct {
        const char* id;
        DecoderEntry entry;
    } cases[] = {
        {"QM50", mpeg4}, {"Qm50", mpeg4}, {"TORV", mpeg4},   {"qUmO", mpeg4},   {"QYUV", raw},     {"Yv12", raw},
        {"QUM6", older}, {"qlnc", older}, {"H264", nullptr}, {"XVID", nullptr}, {"3IV2", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(selectDecoderEntry(QUMO_FOURCC(c.id[0], c.id[1], c.id[2], c.id[3])), c.entry) << c.id;
    }
    // Checked apart from the next line, since a null result would also differ from mpeg4.
    EXPECT_NE(selectDecoderEntry(fourCC("QM51")), nullptr);
    EXPECT_NE(selectDecoderEntry(fourCC("QM51")), mpeg4);
    EXPECT_NE(selectDecoderEntry(fourCC("QAVC")), nullptr);

    // Only 'A' to 'Z' are lower-cased: a byte of 0xC1 is no 'A' with its high bit set.
    EXPECT_EQ(lowerFourCC(QUMO_FOURCC(0xC1, 'M', '5', 0xDA)), QUMO_FOURCC(0xC1, 'm', '5', 0xDA));
    // 0xD1 is 'Q' (0x51) with its high bit set, so a lookup that dropped that bit would wrongly
    // find QM50.
    EXPECT_EQ(selectDecoderEntry(QUMO_FOURCC(0xD1, 'M', '5', '0')), nullptr);
}

TEST(CodecSelection, RawEntryAnswersTheOperationsItLacks) {
    const DecoderEntry entry = selectDecoderEntry(fourCC("QYUV"));
    DecoderFrameRecord frame{};
    int32_t option = OPTION_BRIGHTNESS;
    int32_t value = 10;
    for (const DecoderOp op :
         std::initializer_list<DecoderOp>{OP_RELEASE, OP_GET_INFO, OP_DECODE, OP_FLUSH, OP_SET_PROFILE_CHECK, 6, 999}) {
        EXPECT_EQ(entry(nullptr, op, &frame, nullptr), RESULT_INVALID) << op;
    }
    // Both pointers are valid, so the refusal comes from the null handle; the same call succeeds
    // below once a decoder exists.
    EXPECT_EQ(entry(nullptr, OP_SET_OPTION, &value, &option), RESULT_INVALID);

    TestDecoder decoder(fourCC("QYUV"), 4, 4);
    ASSERT_EQ(decoder.initResult(), RESULT_OK);
    DecoderInfoRecord info{};
    // An unlikely width shows that get-info reports success yet writes nothing here.
    info.width = -7;
    EXPECT_EQ(decoder.call(OP_GET_INFO, &info), RESULT_OK);
    EXPECT_EQ(info.width, -7);
    EXPECT_EQ(info.outputFourCC, 0u);
    EXPECT_EQ(decoder.call(OP_SET_OPTION, &value, &option), RESULT_OK);
    for (const DecoderOp op :
         std::initializer_list<DecoderOp>{OP_FLUSH, OP_SET_PROFILE_CHECK, OP_GET_PROFILE_STATUS, 6}) {
        EXPECT_EQ(decoder.call(op, &value), RESULT_INVALID) << op;
    }
}

// What each entry does with operations that need a handle when it has none.
TEST(CodecSelection, EveryEntryRefusesANullHandle) {
    DecoderFrameRecord frame{};
    ProfileCheckConfig check{};
    int32_t status = 0;
    for (const char* id : {"QM50", "QM51", "QUM4", "QAVC", "QYUV"}) {
        const DecoderEntry entry = selectDecoderEntry(QUMO_FOURCC(id[0], id[1], id[2], id[3]));
        ASSERT_NE(entry, nullptr) << id;
        for (const DecoderOp op :
             std::initializer_list<DecoderOp>{OP_RELEASE, OP_GET_INFO, OP_DECODE, OP_FLUSH, 6, 999, 1002, -1}) {
            EXPECT_EQ(entry(nullptr, op, &frame, nullptr), RESULT_INVALID) << id << " " << op;
        }
        EXPECT_EQ(entry(nullptr, OP_GET_PROFILE_STATUS, &status, nullptr), RESULT_INVALID) << id;
        int32_t value = 1;
        // Runs one past the last option, so an unknown code is refused too when there is no
        // handle.
        for (int32_t option = OPTION_POSTPROC_LEVEL; option <= OPTION_SHOW_POSTPROC + 1; ++option) {
            EXPECT_EQ(entry(nullptr, OP_SET_OPTION, &value, &option), RESULT_INVALID) << id << " " << option;
        }
        // The last character tells the ids apart: '0' and '1' occur only in QM50 and QM51, whose
        // entries report a null handle differently for this one operation.
        const bool mpeg4 = id[3] == '0' || id[3] == '1';
        EXPECT_EQ(entry(nullptr, OP_SET_PROFILE_CHECK, &check, nullptr), mpeg4 ? RESULT_OUT_OF_MEMORY : RESULT_INVALID)
            << id;
    }
}

TEST(CodecSelection, SetOptionTakesNoCodeAsTheOutputFormatAndIgnoresUnknownCodes) {
    for (const char* id : {"QM50", "QUM4", "QYUV"}) {
        TestDecoder decoder(QUMO_FOURCC(id[0], id[1], id[2], id[3]), 16, 16);
        ASSERT_EQ(decoder.initResult(), RESULT_OK) << id;
        OutputFormatRecord format{OUTPUT_YUY2, 16, 16, 16};
        EXPECT_EQ(decoder.call(OP_SET_OPTION, &format, nullptr), RESULT_OK) << id;
        // Only the code changes, so the refusal cannot be due to the size.
        format.compression = fourCC("NONE");
        EXPECT_NE(decoder.call(OP_SET_OPTION, &format, nullptr), RESULT_OK) << id;
        int32_t value = 3;
        int32_t unknown = OPTION_SHOW_POSTPROC + 1;
        EXPECT_EQ(decoder.call(OP_SET_OPTION, &value, &unknown), RESULT_OK) << id;
    }
}

}  // namespace
}  // namespace qumo::test
