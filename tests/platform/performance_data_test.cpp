// Processor performance data made from the kernel's statistics, walked as a reader on Windows walks it, but inside
// the block.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/dshow/windows_types.h"
#include "platform/posix/runtime.h"
#include "support/temporary_path.h"

namespace {

// One processor or the total, with its raw idle counter in units of 100 ns.
struct Instance {
    std::wstring name;
    ULONGLONG idle;
};

template <class Record>
bool read(const std::vector<BYTE>& block, size_t at, Record& record) {
    // The position is compared first, because the unsigned subtraction would wrap round for one
    // past the end. The record is then copied out, so it need not be aligned inside the block.
    if (at > block.size() || block.size() - at < sizeof record) return false;
    std::memcpy(&record, block.data() + at, sizeof record);
    return true;
}

// The processor object's instances with their processor-time values; false for any length that leaves the block.
bool walk(const std::vector<BYTE>& block, std::vector<Instance>& instances, LONGLONG& time) {
    PERF_DATA_BLOCK header{};
    if (!read(block, 0, header)) return false;
    FILETIME fileTime{};
    // The block's time passes through SYSTEMTIME, so it is exact only to the millisecond, which is
    // 10000 units.
    SystemTimeToFileTime(&header.SystemTime, &fileTime);
    time = static_cast<LONGLONG>((static_cast<ULONGLONG>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime);
    size_t at = header.HeaderLength;
    for (DWORD o = 0; o < header.NumObjectTypes; ++o) {
        PERF_OBJECT_TYPE object{};
        if (!read(block, at, object)) return false;
        if (object.ObjectNameTitleIndex == 238) {
            PERF_COUNTER_DEFINITION counter{};
            // Only the first counter definition, directly behind the object header, is looked at.
            // Its offset applies to the counter block of every instance.
            if (!read(block, at + object.HeaderLength, counter) || counter.CounterNameTitleIndex != 6) return false;
            size_t instanceAt = at + object.DefinitionLength;
            for (LONG i = 0; i < object.NumInstances; ++i) {
                PERF_INSTANCE_DEFINITION instance{};
                if (!read(block, instanceAt, instance)) return false;
                Instance found;
                // The name's length is in bytes and includes a two-byte terminator, which the
                // condition leaves out: a length of 4 yields one character. Only the low byte of
                // each character is taken, which is enough for digits and `_Total`.
                for (DWORD c = 0; c + 2 < instance.NameLength; c += 2) {
                    found.name += static_cast<wchar_t>(block[instanceAt + instance.NameOffset + c]);
                }
                PERF_COUNTER_BLOCK counters{};
                // The counters start where the instance record with its name ends, and the length
                // of the counter block leads on to the next instance.
                const size_t countersAt = instanceAt + instance.ByteLength;
                if (!read(block, countersAt, counters) ||
                    !read(block, countersAt + counter.CounterOffset, found.idle)) {
                    return false;
                }
                // Instances are appended, so a caller that walks a second block clears the vector
                // first. A walk that fails midway leaves those found so far.
                instances.push_back(found);
                instanceAt = countersAt + counters.ByteLength;
            }
            return true;
        }
        at += object.TotalByteLength;
    }
    return false;
}

class PerformanceDataTest : public testing::Test {
protected:
    void TearDown() override { qumo::posix::setProcessorStatisticsFile(""); }
    void script(const std::string& contents) {
        // The temporary stream closes at the end of this statement, so the contents are in the
        // file before its path is handed on.
        std::ofstream(path) << contents;
        qumo::posix::setProcessorStatisticsFile(path);
    }
    std::vector<BYTE> query(const char* counters) {
        // Sixteen bytes are meant to be too few, so the loop for growing the buffer gets used.
        DWORD size = 16;
        std::vector<BYTE> block(size);
        LSTATUS status = ERROR_MORE_DATA;
        while ((status = RegQueryValueExA(HKEY_PERFORMANCE_DATA, counters, nullptr, nullptr, block.data(), &size)) ==
               ERROR_MORE_DATA) {
            block.resize(block.size() + 4096);
            // The call writes to `size`, so the real capacity has to be set again before each
            // retry.
            size = static_cast<DWORD>(block.size());
        }
        EXPECT_EQ(status, ERROR_SUCCESS);
        // Cutting the block to the returned length makes the bounds checks in `walk` stop at the
        // end of the data, not of the buffer.
        block.resize(size);
        return block;
    }

    // Must be declared before `path`, which is initialised from it.
    const qumo::test::TemporaryPath file{"stat"};
    const std::string path = file.string();
};

TEST_F(PerformanceDataTest, EveryProcessorAndTheTotalCarryTheirIdleTime) {
    // Two processors; the second is half idle over the same elapsed time.
    script("cpu  150 0 50 250 50 0 0 0 0 0\ncpu0 50 0 0 100 50 0 0 0 0 0\ncpu1 100 0 50 150 0 0 0 0 0 0\nintr 1\n");
    const long hz = sysconf(_SC_CLK_TCK);
    // The length of one clock tick in units of 100 ns: 100000 at 100 ticks a second.
    const ULONGLONG tick = 10000000 / static_cast<ULONGLONG>(hz);

    DWORD size = 8;
    BYTE small[8];
    // A buffer that is too small is refused, and the size no longer reads as the 8 bytes passed
    // in.
    EXPECT_EQ(RegQueryValueExA(HKEY_PERFORMANCE_DATA, "238", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
    EXPECT_GT(size, 8u);

    std::vector<Instance> instances;
    LONGLONG first = 0;
    ASSERT_TRUE(walk(query("238"), instances, first));
    ASSERT_EQ(instances.size(), 3u);
    EXPECT_EQ(instances[0].name, L"0");
    // Idle time is the fourth column plus the fifth, 100 + 50 ticks for processor 0 and 150 + 0
    // for processor 1. The total is the average over the processors: (250 + 50) / 2 = 150.
    EXPECT_EQ(instances[0].idle, 150 * tick);
    EXPECT_EQ(instances[1].idle, 150 * tick);
    EXPECT_EQ(instances[2].name, L"_Total");
    EXPECT_EQ(instances[2].idle, 150 * tick);

    // 100 ticks later, processor 0 was idle for 20 of them: 80 % busy.
    script("cpu  250 0 50 350 50 0 0 0 0 0\ncpu0 130 0 0 120 50 0 0 0 0 0\ncpu1 120 0 50 230 0 0 0 0 0 0\n");
    instances.clear();
    LONGLONG second = 0;
    ASSERT_TRUE(walk(query("238"), instances, second));
    ASSERT_EQ(instances.size(), 3u);
    const auto elapsed = static_cast<ULONGLONG>(second - first);
    // The first line sums to 500 ticks and then to 700, which over two processors is 100 ticks
    // each. Dividing and multiplying by 10000 drops what the millisecond time cannot hold.
    EXPECT_EQ(elapsed, 100 * tick / 10000 * 10000);
    // Processor 0 goes from 150 to 170 idle ticks: 20 of 100 is 20 % idle.
    EXPECT_EQ(100 - static_cast<LONGLONG>((instances[0].idle - 150 * tick) * 100 / elapsed), 80);
}

TEST_F(PerformanceDataTest, NoProcessorObjectWithoutStatisticsOrWhenNotAskedFor) {
    std::vector<Instance> instances;
    LONGLONG time = 0;
    script("cpu  1 2 3 4\n");  // no processor lines
    // `query` still expects success here, so the block is valid and merely lacks the processor
    // object.
    EXPECT_FALSE(walk(query("238"), instances, time));
    script("cpu  1 2 3 4\ncpu0 1 2 3 4\n");
    // The object appears when it is asked for by its own index or through `Global`, but not for
    // another index.
    EXPECT_FALSE(walk(query("2"), instances, time));
    EXPECT_TRUE(walk(query("Global"), instances, time));
    qumo::posix::setProcessorStatisticsFile(path + ".missing");
    EXPECT_FALSE(walk(query("238"), instances, time));
}

TEST(SystemTime, FileTimesCountFrom1601) {
    const SYSTEMTIME epoch{1970, 1, 4, 1, 0, 0, 0, 0};
    FILETIME fileTime{};
    ASSERT_TRUE(SystemTimeToFileTime(&epoch, &fileTime));
    // The 134774 days from 1601 to 1970 are 11644473600 seconds, times 10000000 units a second.
    EXPECT_EQ((static_cast<ULONGLONG>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime, 116444736000000000ull);
    // The weekday is given as 0, though the date is a Thursday. The way back must work it out from
    // the date.
    const SYSTEMTIME leap{2024, 2, 0, 29, 23, 59, 59, 999};
    ASSERT_TRUE(SystemTimeToFileTime(&leap, &fileTime));
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&fileTime, &back));
    EXPECT_EQ(back.wYear, 2024);
    EXPECT_EQ(back.wMonth, 2);
    EXPECT_EQ(back.wDay, 29);
    EXPECT_EQ(back.wDayOfWeek, 4);  // a Thursday
    EXPECT_EQ(back.wMilliseconds, 999);
    // Month 13 must be refused, not carried into the next year.
    const SYSTEMTIME invalid{2024, 13, 0, 1, 0, 0, 0, 0};
    EXPECT_FALSE(SystemTimeToFileTime(&invalid, &fileTime));
}

}  // namespace
