/*
 * Measures processor load from snapshots of the system's counters. On NT a refresh fetches a
 * performance data block into a buffer, parses it with bounds checks and moves the last snapshot
 * to the previous one; a load is then computed from the difference of the two. On 9x the system
 * gives a finished percentage, which is only stored. The public methods that touch the snapshots
 * take the lock, and the private refresh methods expect it to be held.
 */
#include "filter/cpu_usage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace qumo::filter {
namespace {

constexpr DWORD kProcessorObject = 238;
constexpr DWORD kProcessorTimeCounter = 6;
constexpr size_t kInitialBufferSize = 8192;
constexpr size_t kBufferGrowth = 4096;
constexpr size_t kMaxBufferSize = 16 << 20;

// Reads the field at `offset` of a record that starts at `record`, when the whole field lies inside the data.
template <class T>
bool readField(std::span<const uint8_t> data, size_t record, size_t offset, T& value) {
    // Each subtraction comes after the test that keeps it from wrapping, so the order of the three
    // matters. Adding the offsets up instead could overflow where size_t has 32 bits.
    if (record > data.size() || offset > data.size() - record || sizeof(T) > data.size() - record - offset) {
        return false;
    }
    // Copied bytewise, since nothing guarantees that a record is aligned for T.
    std::memcpy(&value, data.data() + record + offset, sizeof(T));
    return true;
}

// The number of bytes read is the size of `value`, not of the field, so the variable must have the
// field's type.
#define QUMO_FIELD(data, at, Type, field, value) readField(data, at, offsetof(Type, field), value)

// Needs at <= limit, or the subtraction wraps. A length of 0 is refused because the walk would
// stay on the same record; on failure `at` is unchanged. Landing exactly on the limit is allowed,
// as the next field read then fails.
bool advance(size_t& at, DWORD length, size_t limit) {
    if (length == 0 || length > limit - at) return false;
    at += length;
    return true;
}

// Walks the objects by their total length. The offset returned is within the data, but only the
// title there is known to be readable, so later reads check their own fields.
std::optional<size_t> findProcessorObject(std::span<const uint8_t> data) {
    DWORD headerLength = 0, objectCount = 0;
    if (!QUMO_FIELD(data, 0, PERF_DATA_BLOCK, HeaderLength, headerLength) ||
        !QUMO_FIELD(data, 0, PERF_DATA_BLOCK, NumObjectTypes, objectCount) || headerLength > data.size()) {
        return std::nullopt;
    }
    size_t object = headerLength;
    for (DWORD i = 0; i < objectCount; ++i) {
        DWORD title = 0, length = 0;
        if (!QUMO_FIELD(data, object, PERF_OBJECT_TYPE, ObjectNameTitleIndex, title)) return std::nullopt;
        if (title == kProcessorObject) return object;
        if (!QUMO_FIELD(data, object, PERF_OBJECT_TYPE, TotalByteLength, length) ||
            !advance(object, length, data.size())) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The counter definitions start right after the object's header. The offset returned is relative
// to the counter block of each instance, not to the object.
std::optional<DWORD> findCounterOffset(std::span<const uint8_t> data, size_t object) {
    DWORD headerLength = 0, counterCount = 0;
    if (!QUMO_FIELD(data, object, PERF_OBJECT_TYPE, HeaderLength, headerLength) ||
        !QUMO_FIELD(data, object, PERF_OBJECT_TYPE, NumCounters, counterCount) || headerLength > data.size() - object) {
        return std::nullopt;
    }
    size_t counter = object + headerLength;
    for (DWORD i = 0; i < counterCount; ++i) {
        DWORD title = 0, length = 0, offset = 0;
        if (!QUMO_FIELD(data, counter, PERF_COUNTER_DEFINITION, CounterNameTitleIndex, title)) return std::nullopt;
        if (title == kProcessorTimeCounter) {
            if (!QUMO_FIELD(data, counter, PERF_COUNTER_DEFINITION, CounterOffset, offset)) return std::nullopt;
            return offset;
        }
        if (!QUMO_FIELD(data, counter, PERF_COUNTER_DEFINITION, ByteLength, length) ||
            !advance(counter, length, data.size())) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Past all the definitions, each instance is a definition followed by its counter block. With an
// instance at 1000 of length 40, the block is at 1040; if that is 16 long, the next instance is at
// 1056. A failure can leave some values in idleTime, which the caller clears.
bool readInstances(std::span<const uint8_t> data, size_t object, DWORD counterOffset, ProcessorTimes& times) {
    DWORD definitionLength = 0;
    if (!QUMO_FIELD(data, object, PERF_OBJECT_TYPE, DefinitionLength, definitionLength) ||
        definitionLength > data.size() - object) {
        return false;
    }
    size_t instance = object + definitionLength;
    for (int i = 0; i < times.instances; ++i) {
        DWORD instanceLength = 0, blockLength = 0;
        size_t block = instance;
        uint64_t value = 0;
        if (!QUMO_FIELD(data, instance, PERF_INSTANCE_DEFINITION, ByteLength, instanceLength) ||
            !advance(block, instanceLength, data.size()) || !readField(data, block, counterOffset, value) ||
            !QUMO_FIELD(data, block, PERF_COUNTER_BLOCK, ByteLength, blockLength)) {
            return false;
        }
        times.idleTime.push_back(value);
        instance = block;
        // The last block may end the data exactly.
        if (i + 1 < times.instances && !advance(instance, blockLength, data.size())) return false;
    }
    return true;
}

#undef QUMO_FIELD

}  // namespace

// A block without a usable counter still gives a result, so that the number of instances can be
// learned from it.
std::optional<ProcessorTimes> readProcessorTimes(std::span<const uint8_t> data) {
    const std::optional<size_t> object = findProcessorObject(data);
    if (!object) return std::nullopt;
    ProcessorTimes times;
    LONG instances = 0;
    SYSTEMTIME systemTime{};
    if (!readField(data, *object, offsetof(PERF_OBJECT_TYPE, NumInstances), instances) ||
        !readField(data, 0, offsetof(PERF_DATA_BLOCK, SystemTime), systemTime)) {
        return std::nullopt;
    }
    // An instance takes more than 8 bytes, so a larger count cannot be true.
    times.instances = static_cast<int>(std::clamp<LONG>(instances, 0, static_cast<LONG>(data.size() / 8)));
    // If the conversion fails, systemTime stays 0.
    FILETIME fileTime{};
    if (SystemTimeToFileTime(&systemTime, &fileTime)) {
        times.systemTime = static_cast<int64_t>(uint64_t{fileTime.dwHighDateTime} << 32 | fileTime.dwLowDateTime);
    }
    const std::optional<DWORD> counterOffset = findCounterOffset(data, *object);
    // All or nothing: one unreadable instance discards the values of the others.
    times.hasCounter = counterOffset && readInstances(data, *object, *counterOffset, times);
    if (!times.hasCounter) times.idleTime.clear();
    return times;
}

CpuUsageMonitor::CpuUsageMonitor() {
    OSVERSIONINFOA version{};
    // The call needs the structure's size set beforehand. If it fails, the system is taken for NT.
    version.dwOSVersionInfoSize = sizeof version;
    isNt_ = !GetVersionExA(&version) || version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool CpuUsageMonitor::refresh() {
    const std::lock_guard lock(lock_);
    return refreshLocked();
}

// The mutex is not recursive, so methods that already hold it call this and not refresh().
bool CpuUsageMonitor::refreshLocked() {
    if (isNt_) return refreshNt();
    refresh9x();
    return true;
}

// Every vector here may fail to grow; the measures then stay as they were.
bool CpuUsageMonitor::refreshNt() {
    DWORD size = 0;
    LSTATUS status = ERROR_MORE_DATA;
    try {
        if (buffer_.empty()) buffer_.resize(kInitialBufferSize);
    } catch (const std::bad_alloc&) {
        return false;
    }
    while (true) {
        // Set again on each pass, because the call overwrites it. For performance data the size
        // returned with ERROR_MORE_DATA is undefined, so the buffer grows by a fixed step: 8192,
        // 12288, 16384 and so on. It keeps its size for the next refresh.
        size = static_cast<DWORD>(buffer_.size());
        DWORD type = 0;
        status = RegQueryValueExA(HKEY_PERFORMANCE_DATA, "238", nullptr, &type, buffer_.data(), &size);
        if (status != ERROR_MORE_DATA || buffer_.size() + kBufferGrowth > kMaxBufferSize) break;
        try {
            buffer_.resize(buffer_.size() + kBufferGrowth);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    if (status == ERROR_NOT_ENOUGH_MEMORY) return false;
    // Any other failure, including a block too large for the limit, keeps the old measures but
    // still returns true.
    if (status != ERROR_SUCCESS) return true;
    std::optional<ProcessorTimes> times;
    try {
        times = readProcessorTimes(std::span(buffer_).first(std::min<size_t>(size, buffer_.size())));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!times) return true;
    // The first block that can be parsed fixes the count and the size of both vectors. The count
    // is set last, so if an allocation fails it stays -1 and the next refresh tries again.
    if (processorCount_ == -1) {
        try {
            currentValues_.assign(times->instances, 0);
            previousValues_.assign(times->instances, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        processorCount_ = times->instances;
    }
    if (!times->hasCounter) return true;
    // Bounded by both sizes, as a later block may list a different number of instances.
    for (int i = 0; i < processorCount_ && i < static_cast<int>(times->idleTime.size()); ++i) {
        previousValues_[i] = currentValues_[i];
        currentValues_[i] = times->idleTime[i];
    }
    // The times move together with the values, so both differences cover the same interval.
    previousTime_ = currentTime_;
    currentTime_ = times->systemTime;
    return true;
}

void CpuUsageMonitor::refresh9x() {
    // Reading the value under StartStat turns the counter on; its result is ignored. statOpen_ is
    // set only once StatData is open, so a failure on the way makes the next refresh start over.
    if (!statOpen_) {
        HKEY start = nullptr;
        if (RegOpenKeyExA(HKEY_DYN_DATA, "PerfStats\\StartStat", 0, KEY_ALL_ACCESS, &start) != ERROR_SUCCESS) return;
        BYTE ignored[4];
        DWORD size = sizeof ignored, type = 0;
        RegQueryValueExA(start, "KERNEL\\CPUUsage", nullptr, &type, ignored, &size);
        RegCloseKey(start);
        if (RegOpenKeyExA(HKEY_DYN_DATA, "PerfStats\\StatData", 0, KEY_READ, &statKey_) != ERROR_SUCCESS) return;
        statOpen_ = true;
    }
    BYTE bytes[4];
    DWORD size = sizeof bytes, type = 0;
    // A reading that fails or is not four bytes long leaves the previous one in place.
    if (RegQueryValueExA(statKey_, "KERNEL\\CPUUsage", nullptr, &type, bytes, &size) == ERROR_SUCCESS &&
        size == sizeof bytes) {
        std::memcpy(&cpuUsage9x_, bytes, sizeof bytes);
    }
}

// On NT this counts the total as an instance too, and it stays -1 if the first measure fails.
int CpuUsageMonitor::processorCount() {
    const std::lock_guard lock(lock_);
    if (!isNt_) return 1;
    if (processorCount_ == -1) refreshLocked();
    return processorCount_;
}

int CpuUsageMonitor::processorUsage(int index) {
    const std::lock_guard lock(lock_);
    if (!isNt_) {
        if (index != 0) return 100;
        if (!statOpen_) refreshLocked();
        return static_cast<int>(std::min<uint32_t>(cpuUsage9x_, 100));
    }
    if (processorCount_ == -1) refreshLocked();
    if (index < 0 || index >= processorCount_ || currentTime_ == previousTime_) return 100;
    // The counter counts idle time: the load is what is left of 100.
    const int64_t elapsed = currentTime_ - previousTime_;
    // Keeps idle * 100 from overflowing. It also catches the first measure: previousTime_ is still
    // 0, so the interval reaches back to 1601 and exceeds the limit, giving 100.
    if (elapsed <= 0 || elapsed > INT64_MAX / 100) return 100;
    // The unsigned difference is read as signed, so a counter that went backwards becomes negative
    // and is clamped to 0. With 10,000,000 units elapsed and 7,500,000 idle, the load is 100 - 75
    // = 25.
    const int64_t idle =
        std::clamp<int64_t>(static_cast<int64_t>(currentValues_[index] - previousValues_[index]), 0, elapsed);
    return static_cast<int>(100 - idle * 100 / elapsed);
}

// Holds no lock itself, since each call below takes it; a refresh by another thread may therefore
// fall between two processors.
int CpuUsageMonitor::totalUsage() {
    const int count = processorCount();
    if (count <= 0) return 0;
    int64_t sum = 0;
    for (int i = 0; i < count; ++i) sum += processorUsage(i);
    // On NT the instances are the processors and their total, whose load is their mean: one processor counts twice,
    // and the level control's limits are set for that. Twice the mean gives a machine of any size the same measure
    // at the same load.
    const int64_t load = isNt_ ? sum * 2 / count : sum;
    // One processor at 40 and its total give 80 * 2 / 2 = 80; four at 40 and their total give 200
    // * 2 / 5 = 80. A mean of 50 or more reaches the cap.
    return static_cast<int>(std::min<int64_t>(load, 100));
}

CpuUsageMonitor& processCpuUsageMonitor() {
    static CpuUsageMonitor monitor;
    return monitor;
}

}  // namespace qumo::filter
