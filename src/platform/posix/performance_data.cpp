/*
 * Turns the processor lines of a Linux statistics file into one contiguous block laid out like
 * Windows performance data. A query first decides whether the processor object is wanted, then
 * reads the statistics, then appends the object, its counter definition and its instances behind a
 * header. Records whose lengths depend on what follows them are written last, into space reserved
 * earlier. The path of the statistics file is shared state and has its own mutex.
 */
#include "platform/posix/performance_data.h"

#include <unistd.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/posix/runtime.h"
#include "platform/posix/win_kernel.h"
#include "platform/posix/winperf.h"

namespace qumo::posix {

namespace {

std::mutex statisticsMutex;
std::string statisticsFile;  // empty: /proc/stat

struct ProcessorTimes {
    ULONGLONG total;  // jiffies of every kind
    ULONGLONG idle;   // idle and waiting for input or output
};

constexpr size_t kMostProcessors = 4096;

// The aggregate line and the per-processor lines of the statistics, in their order. Lines that do not parse are
// skipped.
bool readStatistics(ProcessorTimes& all, std::vector<ProcessorTimes>& each) {
    std::string path;
    {
        // The lock covers the copy of the path alone, so a slow read of the file does not hold up
        // setProcessorStatisticsFile.
        std::lock_guard lock(statisticsMutex);
        path = statisticsFile.empty() ? "/proc/stat" : statisticsFile;
    }
    std::ifstream file(path);
    if (!file) return false;
    bool haveAll = false;
    std::string line;
    while (std::getline(file, line) && each.size() < kMostProcessors) {
        if (line.rfind("cpu", 0) != 0) continue;
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        // Eight columns, up to steal: Linux already counts the guest columns after them in user
        // and nice, so adding those would count that time twice.
        ULONGLONG value[8] = {};
        int count = 0;
        while (count < 8 && fields >> value[count]) ++count;
        // The fourth column is the idle time, so a shorter line is of no use; a missing fifth
        // column stays zero.
        if (count < 4) continue;
        ProcessorTimes times{0, value[3] + value[4]};
        for (ULONGLONG v : value) times.total += v;
        if (name == "cpu") {
            all = times;
            haveAll = true;
        } else {
            each.push_back(times);
        }
    }
    // The caller divides by the number of processors, so success promises that it is not zero.
    return haveAll && !each.empty();
}

bool asksForProcessors(const std::wstring& counters) {
    std::wistringstream words(counters);
    std::wstring word;
    while (words >> word) {
        // Whole words are compared, so "2 238" matches while "2380" does not.
        if (word == L"Global" || word == std::to_wstring(kProcessorObjectIndex)) return true;
    }
    return false;
}

// Copies bytes because an offset in the block need not suit the record's alignment; the block must
// already hold at + sizeof record bytes.
template <class Record>
void put(std::vector<BYTE>& block, size_t at, const Record& record) {
    std::memcpy(block.data() + at, &record, sizeof record);
}

std::wstring instanceName(size_t index, size_t processors) {
    return index == processors ? std::wstring(L"_Total") : std::to_wstring(index);
}

constexpr size_t roundUp8(size_t n) { return (n + 7) & ~size_t{7}; }

// One instance: its definition, its name in UTF-16 with a terminator, then its counter block with the 64-bit idle time.
void appendInstance(std::vector<BYTE>& block, const std::wstring& name, ULONGLONG idle100ns) {
    // For "_Total" this is (6 + 1) * 2 = 14 bytes, which roundUp8 pads to 16; the definition
    // records the unpadded 14.
    const size_t nameBytes = (name.size() + 1) * 2;
    const size_t definitionLength = sizeof(PERF_INSTANCE_DEFINITION) + roundUp8(nameBytes);
    const size_t at = block.size();
    // The new bytes are zero, which supplies the name's terminator, the high byte of each of its
    // characters and the padding.
    block.resize(at + definitionLength + 16);
    PERF_INSTANCE_DEFINITION instance{
        static_cast<DWORD>(definitionLength), 0, 0, PERF_NO_INSTANCES, sizeof(PERF_INSTANCE_DEFINITION),
        static_cast<DWORD>(nameBytes)};
    put(block, at, instance);
    for (size_t i = 0; i < name.size(); ++i) {
        block[at + sizeof instance + 2 * i] = static_cast<BYTE>(name[i]);
    }
    const PERF_COUNTER_BLOCK counters{16};
    put(block, at + definitionLength, counters);
    put(block, at + definitionLength + 8, idle100ns);
}

}  // namespace

// Without usable statistics the block is just the header, with no object types and zero elapsed
// time.
std::vector<BYTE> performanceData(const std::wstring& counters) {
    ProcessorTimes all{};
    std::vector<ProcessorTimes> each;
    const bool haveProcessors = asksForProcessors(counters) && readStatistics(all, each);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    // At 100 ticks per second one tick is 10000000 / 100 = 100000 units, which is also the
    // fallback.
    const ULONGLONG ticksTo100ns = ticksPerSecond > 0 ? 10000000 / static_cast<ULONGLONG>(ticksPerSecond) : 100000;

    std::vector<BYTE> block(sizeof(PERF_DATA_BLOCK));
    PERF_DATA_BLOCK header{};
    const wchar_t signature[4] = {L'P', L'E', L'R', L'F'};
    std::memcpy(header.Signature, signature, sizeof signature);
    header.LittleEndian = 1;
    header.Version = 1;
    header.Revision = 1;
    header.HeaderLength = sizeof(PERF_DATA_BLOCK);
    header.PerfFreq.QuadPart = 10000000;
    // A fixed day plus the mean elapsed processor time, kept to whole milliseconds as a SYSTEMTIME holds them.
    const ULONGLONG elapsed = haveProcessors ? all.total / each.size() * ticksTo100ns / 10000 * 10000 : 0;
    // The fields run year, month, weekday, day: Saturday, 1 January 2000.
    SYSTEMTIME base{2000, 1, 6, 1, 0, 0, 0, 0};
    FILETIME start{};
    SystemTimeToFileTime(&base, &start);
    const ULONGLONG now = ((static_cast<ULONGLONG>(start.dwHighDateTime) << 32) | start.dwLowDateTime) + elapsed;
    const FILETIME nowTime{static_cast<DWORD>(now), static_cast<DWORD>(now >> 32)};
    FileTimeToSystemTime(&nowTime, &header.SystemTime);
    header.PerfTime.QuadPart = static_cast<LONGLONG>(elapsed);
    header.PerfTime100nSec.QuadPart = static_cast<LONGLONG>(elapsed);

    if (haveProcessors) {
        header.NumObjectTypes = 1;
        const size_t objectAt = block.size();
        block.resize(objectAt + sizeof(PERF_OBJECT_TYPE) + sizeof(PERF_COUNTER_DEFINITION));
        // The closing pair is the counter's size and its offset in the counter block, and must
        // match where appendInstance puts the idle time.
        const PERF_COUNTER_DEFINITION counter{sizeof(PERF_COUNTER_DEFINITION),
                                              kProcessorTimeCounterIndex,
                                              0,
                                              0,
                                              0,
                                              0,
                                              PERF_DETAIL_NOVICE,
                                              PERF_100NSEC_TIMER_INV,
                                              8,
                                              8};
        put(block, objectAt + sizeof(PERF_OBJECT_TYPE), counter);
        for (size_t i = 0; i < each.size(); ++i) {
            appendInstance(block, instanceName(i, each.size()), each[i].idle * ticksTo100ns);
        }
        // The mean, not the sum, so that _Total is measured against the same elapsed time as a
        // single processor: 4000 idle ticks on four processors count as 1000.
        appendInstance(block, instanceName(each.size(), each.size()), all.idle / each.size() * ticksTo100ns);
        // Filled in only now because the total length includes the instances; objectAt is an
        // offset since growing the vector may move its storage.
        PERF_OBJECT_TYPE object{};
        object.TotalByteLength = static_cast<DWORD>(block.size() - objectAt);
        object.DefinitionLength = sizeof(PERF_OBJECT_TYPE) + sizeof(PERF_COUNTER_DEFINITION);
        object.HeaderLength = sizeof(PERF_OBJECT_TYPE);
        object.ObjectNameTitleIndex = kProcessorObjectIndex;
        object.DetailLevel = PERF_DETAIL_NOVICE;
        object.NumCounters = 1;
        object.NumInstances = static_cast<LONG>(each.size() + 1);
        object.PerfTime = header.PerfTime;
        object.PerfFreq = header.PerfFreq;
        put(block, objectAt, object);
    }
    header.TotalByteLength = static_cast<DWORD>(block.size());
    put(block, 0, header);
    return block;
}

void setProcessorStatisticsFile(const std::string& path) {
    std::lock_guard lock(statisticsMutex);
    statisticsFile = path;
}

}  // namespace qumo::posix
