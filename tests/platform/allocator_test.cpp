// The system's memory allocator and its samples.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/dshow/windows_types.h"

namespace {

// Drives the memory allocator through its life: sizes are agreed, the pool is committed, samples
// are taken and released, and the pool is decommitted. The fixture creates one allocator through
// COM for each test and keeps what the last SetProperties call granted. Calls made out of that
// order must fail with their own error codes, and the tests also follow what a buffer and its
// sample still hold once they have been returned.
class AllocatorTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                                   reinterpret_cast<void**>(&allocator)),
                  S_OK);
    }
    void TearDown() override { allocator->Release(); }
    HRESULT configure(long buffers, long size, long align = 16) {
        ALLOCATOR_PROPERTIES request{buffers, size, align, 0};
        return allocator->SetProperties(&request, &granted);
    }

    IMemAllocator* allocator = nullptr;
    ALLOCATOR_PROPERTIES granted{};
};

TEST_F(AllocatorTest, BuffersComeOnlyFromACommittedPoolOfTheAgreedSize) {
    IMediaSample* sample = nullptr;
    // Commit has no buffer count or size to work with until SetProperties has succeeded once.
    EXPECT_EQ(allocator->Commit(), VFW_E_SIZENOTSET);
    // An alignment of 3 is not a power of two; the call after it passes with the default of 16.
    EXPECT_EQ(configure(2, 100, 3), VFW_E_BADALIGN);
    ASSERT_EQ(configure(2, 100), S_OK);
    EXPECT_EQ(granted.cBuffers, 2);
    EXPECT_EQ(granted.cbBuffer, 100);
    EXPECT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), VFW_E_NOT_COMMITTED);
    ASSERT_EQ(allocator->Commit(), S_OK);
    EXPECT_EQ(configure(1, 10), VFW_E_ALREADY_COMMITTED);

    IMediaSample* first = nullptr;
    IMediaSample* second = nullptr;
    ASSERT_EQ(allocator->GetBuffer(&first, nullptr, nullptr, 0), S_OK);
    ASSERT_EQ(allocator->GetBuffer(&second, nullptr, nullptr, 0), S_OK);
    // Both buffers of the pool are out and this thread holds them, so without AM_GBF_NOWAIT the
    // call would wait for a release that cannot come.
    EXPECT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, AM_GBF_NOWAIT), static_cast<HRESULT>(0x8004022E));
    BYTE* data = nullptr;
    ASSERT_EQ(first->GetPointer(&data), S_OK);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % 16, 0u);
    EXPECT_EQ(first->GetSize(), 100);
    // The buffer holds 100 bytes, so a length of 101 is one too many.
    EXPECT_EQ(first->SetActualDataLength(101), VFW_E_BUFFER_OVERFLOW);

    // Decommitting with buffers out keeps them valid until they come back.
    ASSERT_EQ(allocator->Decommit(), S_OK);
    // Decommitting is not enough to change the sizes: two samples are still out. The same request
    // succeeds below once both are released.
    EXPECT_EQ(configure(1, 10), VFW_E_BUFFERS_OUTSTANDING);
    // Index 99 is the last byte of the 100 agreed, written after the decommit.
    data[99] = 7;
    first->Release();
    second->Release();
    EXPECT_EQ(configure(1, 10), S_OK);
}

// A renderer may be given a buffer that nothing wrote into, or bytes that a picture leaves between its planes: they
// are zeros, as in the system's buffers, which come from fresh pages, and never what the heap held before.
TEST_F(AllocatorTest, BuffersStartZeroedEachTimeThePoolIsMade) {
    constexpr long kSize = 4096;
    ASSERT_EQ(configure(2, kSize), S_OK);
    // The first round sees a new pool; the second and third see what a pool holds after the round
    // before filled its buffers with 0xA5.
    for (int commit = 0; commit < 3; ++commit) {
        SCOPED_TRACE(commit);
        ASSERT_EQ(allocator->Commit(), S_OK);
        IMediaSample* samples[2] = {};
        for (IMediaSample*& sample : samples) {
            ASSERT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
            BYTE* data = nullptr;
            ASSERT_EQ(sample->GetPointer(&data), S_OK);
            EXPECT_EQ(std::count(data, data + kSize, 0), kSize);
            std::fill(data, data + kSize, BYTE{0xA5});
        }
        for (IMediaSample* sample : samples) sample->Release();
        ASSERT_EQ(allocator->Decommit(), S_OK);
    }
}

TEST_F(AllocatorTest, ASampleKeepsItsPropertiesUntilItReturns) {
    // With a single buffer in the pool, the sample taken at the end of the test has to be the one
    // that was marked and released.
    ASSERT_EQ(configure(1, 8), S_OK);
    ASSERT_EQ(allocator->Commit(), S_OK);
    IMediaSample* sample = nullptr;
    REFERENCE_TIME start = 10;
    REFERENCE_TIME stop = 20;
    ASSERT_EQ(allocator->GetBuffer(&sample, &start, &stop, 0), S_OK);
    REFERENCE_TIME gotStart = 0;
    REFERENCE_TIME gotStop = 0;
    EXPECT_EQ(sample->GetTime(&gotStart, &gotStop), S_OK);
    EXPECT_EQ(gotStart, 10);
    EXPECT_EQ(gotStop, 20);
    sample->SetSyncPoint(TRUE);
    sample->SetPreroll(TRUE);
    AM_MEDIA_TYPE* type = nullptr;
    EXPECT_EQ(sample->GetMediaType(&type), S_FALSE);
    AM_MEDIA_TYPE attached{MEDIATYPE_Video, MEDIASUBTYPE_YV12, TRUE, FALSE, 1, FORMAT_None, nullptr, 0, nullptr};
    ASSERT_EQ(sample->SetMediaType(&attached), S_OK);
    ASSERT_EQ(sample->GetMediaType(&type), S_OK);
    EXPECT_TRUE(IsEqualGUID(type->subtype, MEDIASUBTYPE_YV12));
    // The attached type has no format block, so freeing the structure frees the whole copy.
    CoTaskMemFree(type);

    IMediaSample2* sample2 = nullptr;
    ASSERT_EQ(sample->QueryInterface(IID_IMediaSample2, reinterpret_cast<void**>(&sample2)), S_OK);
    AM_SAMPLE2_PROPERTIES properties{};
    ASSERT_EQ(sample2->GetProperties(sizeof properties, reinterpret_cast<BYTE*>(&properties)), S_OK);
    // The test never sets the last three flags itself: they follow from the attached type and from
    // the start and stop times given to GetBuffer.
    EXPECT_EQ(properties.dwSampleFlags,
              static_cast<DWORD>(AM_SAMPLE_SPLICEPOINT | AM_SAMPLE_PREROLL | AM_SAMPLE_TYPECHANGED |
                                 AM_SAMPLE_TIMEVALID | AM_SAMPLE_STOPVALID));
    EXPECT_EQ(properties.cbBuffer, 8);
    // QueryInterface added a reference. Both must go before the sample returns to the pool, or the
    // GetBuffer below would wait forever.
    sample2->Release();
    sample->Release();

    // The same buffer comes back clean.
    ASSERT_EQ(allocator->GetBuffer(&sample, nullptr, nullptr, 0), S_OK);
    EXPECT_EQ(sample->IsSyncPoint(), S_FALSE);
    EXPECT_EQ(sample->GetMediaType(&type), S_FALSE);
    EXPECT_EQ(sample->GetTime(&gotStart, &gotStop), VFW_E_SAMPLE_TIME_NOT_SET);
    sample->Release();
}

}  // namespace
