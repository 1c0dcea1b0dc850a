/*
 * Implements a group of Win32 kernel and multimedia timer calls with pthreads, the C++ standard
 * library and Linux system calls. An event is a heap object whose address is its HANDLE:
 * CreateEventA makes it, SetEvent, ResetEvent and the waits change it under its own mutex, and
 * CloseHandle deletes it. Waiting for several events is built on the wait for one. The calendar
 * calls meet in a count of days since 1601, which is scaled to 100-nanosecond ticks for a
 * FILETIME.
 */
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/posix/win_kernel.h"

// A critical section may be entered again by the thread that holds it, so the mutex must be
// recursive; a default one could deadlock there. The attributes can go at once, since an
// initialised mutex no longer depends on them.
void WINAPI InitializeCriticalSection(LPCRITICAL_SECTION section) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&section->mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}
void WINAPI DeleteCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_destroy(&section->mutex); }
void WINAPI EnterCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_lock(&section->mutex); }
// Also succeeds for the thread that already holds the section, and each success needs its own
// LeaveCriticalSection.
BOOL WINAPI TryEnterCriticalSection(LPCRITICAL_SECTION section) { return pthread_mutex_trylock(&section->mutex) == 0; }
void WINAPI LeaveCriticalSection(LPCRITICAL_SECTION section) { pthread_mutex_unlock(&section->mutex); }

namespace {

// The mutex guards signalled; manualReset is set at creation and then only read.
struct Event {
    std::mutex mutex;
    std::condition_variable changed;
    bool manualReset;
    bool signalled;
};

// The cast checks nothing, so the handle must come from CreateEventA and not be closed yet.
Event* asEvent(HANDLE handle) { return static_cast<Event*>(handle); }

// Takes the signal of an auto-reset event as the wait ends on it.
bool consume(Event& event) {
    // The caller holds the event's mutex, which makes the test and the clearing one step: a single
    // waiter gets the signal of an auto-reset event.
    if (!event.signalled) return false;
    if (!event.manualReset) event.signalled = false;
    return true;
}

thread_local DWORD lastError = 0;

}  // namespace

HANDLE WINAPI CreateEventA(void*, BOOL manualReset, BOOL initialState, LPCSTR) {
    // The nothrow form turns a shortage of memory into a null handle instead of an exception.
    return new (std::nothrow) Event{{}, {}, manualReset != 0, initialState != 0};
}
BOOL WINAPI SetEvent(HANDLE handle) {
    if (!handle) return FALSE;
    Event& event = *asEvent(handle);
    {
        std::lock_guard lock(event.mutex);
        event.signalled = true;
    }
    // A manual-reset event has to release each of its waiters. With an auto-reset event they wake
    // too, but the first to get the mutex clears the signal and the others find it gone and wait
    // on.
    event.changed.notify_all();
    return TRUE;
}
BOOL WINAPI ResetEvent(HANDLE handle) {
    if (!handle) return FALSE;
    std::lock_guard lock(asEvent(handle)->mutex);
    asEvent(handle)->signalled = false;
    return TRUE;
}
DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    if (!handle) return WAIT_FAILED;
    Event& event = *asEvent(handle);
    std::unique_lock lock(event.mutex);
    auto ready = [&] { return event.signalled; };
    if (milliseconds == INFINITE) {
        // The predicate is tested before sleeping and after each wake-up, so an event already
        // signalled returns at once and a spurious wake-up does not end the wait.
        event.changed.wait(lock, ready);
    } else if (!event.changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ready)) {
        return WAIT_TIMEOUT;
    }
    // The mutex has been held since the predicate came out true, so the signal is still there to
    // take.
    consume(event);
    return WAIT_OBJECT_0;
}
// Waits for the events in turn: for all of them, that is exactly a wait for each; for any, the first one signalled
// is polled for at each millisecond, which the few waits for any can afford.
DWORD WINAPI WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (count == 0 || !handles) return WAIT_FAILED;
    // With INFINITE this deadline means nothing, and both places that use it test for that first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    if (waitAll) {
        for (DWORD i = 0; i < count; ++i) {
            DWORD left = INFINITE;
            if (milliseconds != INFINITE) {
                auto remaining =
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
                // The events share one timeout: if the first of two takes 70 of 100 ms, the second
                // gets about 30. A deadline already past gives 0, which still tests the event
                // once; a negative count would turn into a huge DWORD.
                left = static_cast<DWORD>(std::max<long long>(0, remaining.count()));
            }
            DWORD result = WaitForSingleObject(handles[i], left);
            if (result != WAIT_OBJECT_0) return result;
        }
        return WAIT_OBJECT_0;
    }
    for (;;) {
        for (DWORD i = 0; i < count; ++i) {
            // A zero timeout tests without sleeping and takes the signal of an auto-reset event.
            // The lowest signalled index wins a pass, and a null handle merely counts as not
            // signalled.
            if (WaitForSingleObject(handles[i], 0) == WAIT_OBJECT_0) return WAIT_OBJECT_0 + i;
        }
        // Checked after a full pass, so even a timeout of 0 looks at each event once.
        if (milliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
BOOL WINAPI CloseHandle(HANDLE handle) {
    if (!handle) return FALSE;
    // No thread may still be waiting on the event or using its handle, as the mutex and condition
    // go with it.
    delete asEvent(handle);
    return TRUE;
}

void WINAPI Sleep(DWORD milliseconds) {
    // 2500 ms becomes 2 s and 500000000 ns; the nanoseconds must stay below one second for
    // nanosleep to accept them.
    timespec interval{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000};
    // A signal handler can end the sleep early; nanosleep then stores the time left in interval,
    // and the loop sleeps just that.
    while (nanosleep(&interval, &interval) != 0) {
    }
}
DWORD WINAPI GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }
DWORD WINAPI GetLastError() { return lastError; }
void WINAPI SetLastError(DWORD error) { lastError = error; }

LONG WINAPI InterlockedIncrement(LONG volatile* value) { return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST); }

DWORD WINAPI timeGetTime() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The DWORD wraps to 0 after 2^32 ms, about 49.7 days, so callers should compare times by
    // unsigned subtraction.
    return static_cast<DWORD>(static_cast<ULONGLONG>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
}
UINT WINAPI timeBeginPeriod(UINT period) { return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }
UINT WINAPI timeEndPeriod(UINT period) { return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }
UINT WINAPI timeGetDevCaps(TIMECAPS* caps, UINT size) {
    if (!caps || size < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
    *caps = {1, 1000000};
    return TIMERR_NOERROR;
}

namespace {

// Days from 1 January 1601 to the given civil date, and back; the proleptic Gregorian calendar.
constexpr LONGLONG daysFromCivil(LONGLONG year, unsigned month, unsigned day) {
    // Years are counted from March, which puts the leap day at the end of the year; January and
    // February belong to the year before.
    year -= month <= 2;
    const LONGLONG era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    // With March as month 0, (153 * m + 2) / 5 is the number of days before month m: 0, 31, 61 and
    // so on. For 1 January 1601 the year is 1600, m is 10 and the day of the year 306, so the sum
    // below is 4 * 146097 + 306 - 584694 = 0.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<LONGLONG>(dayOfEra) - 584694;  // 584694: days from 0000-03-01 to 1601-01-01
}
static_assert(daysFromCivil(1601, 1, 1) == 0);
static_assert(daysFromCivil(1970, 1, 1) == 134774);

void civilFromDays(LONGLONG days, SYSTEMTIME& time) {
    days += 584694;
    const LONGLONG era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Taking the leap days out before dividing keeps the last day of a leap year in its year. For
    // day 146096, the last of an era, (146096 - 100 + 4 - 1) / 365 gives 399, where a plain
    // division would give 400.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the month formula of daysFromCivil: day 306 gives (1530 + 2) / 153 = 10, which is
    // January.
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    time.wYear = static_cast<WORD>(static_cast<LONGLONG>(yearOfEra) + era * 400 + (month <= 2));
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
}

constexpr ULONGLONG kTicksPerMillisecond = 10000;
constexpr ULONGLONG kTicksPerDay = 86400000 * kTicksPerMillisecond;

}  // namespace

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* time, FILETIME* fileTime) {
    // These limits keep the day count from going negative, and the end of year 30827 still lies
    // below 2^63 ticks, the bound FileTimeToSystemTime accepts. wDayOfWeek is ignored.
    if (!time || !fileTime || time->wYear < 1601 || time->wYear > 30827 || time->wMonth < 1 || time->wMonth > 12 ||
        time->wDay < 1 || time->wDay > 31 || time->wHour > 23 || time->wMinute > 59 || time->wSecond > 59 ||
        time->wMilliseconds > 999) {
        return FALSE;
    }
    const LONGLONG days = daysFromCivil(time->wYear, time->wMonth, time->wDay);
    const ULONGLONG milliseconds =
        ((static_cast<ULONGLONG>(time->wHour) * 60 + time->wMinute) * 60 + time->wSecond) * 1000 + time->wMilliseconds;
    const ULONGLONG ticks = static_cast<ULONGLONG>(days) * kTicksPerDay + milliseconds * kTicksPerMillisecond;
    fileTime->dwLowDateTime = static_cast<DWORD>(ticks);
    fileTime->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return TRUE;
}

BOOL WINAPI FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* time) {
    if (!fileTime || !time) return FALSE;
    const ULONGLONG ticks = (static_cast<ULONGLONG>(fileTime->dwHighDateTime) << 32) | fileTime->dwLowDateTime;
    if (ticks >> 63) return FALSE;
    const auto days = static_cast<LONGLONG>(ticks / kTicksPerDay);
    // Ticks finer than a millisecond are dropped, so a round trip through SYSTEMTIME can lose
    // them.
    ULONGLONG milliseconds = ticks % kTicksPerDay / kTicksPerMillisecond;
    civilFromDays(days, *time);
    // Sunday is 0. For 1 January 1970, (134774 + 1) % 7 is 4, a Thursday.
    time->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1 January 1601 was a Monday
    time->wMilliseconds = static_cast<WORD>(milliseconds % 1000);
    milliseconds /= 1000;
    time->wSecond = static_cast<WORD>(milliseconds % 60);
    time->wMinute = static_cast<WORD>(milliseconds / 60 % 60);
    time->wHour = static_cast<WORD>(milliseconds / 3600);
    return TRUE;
}

BOOL WINAPI GetVersionExA(OSVERSIONINFOA* info) {
    // The caller has to fill in the size beforehand; a smaller structure would be overrun by the
    // assignment below.
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) return FALSE;
    *info = {sizeof(OSVERSIONINFOA), 5, 1, 2600, VER_PLATFORM_WIN32_NT, {}};
    return TRUE;
}

// The size counts the terminator: with 4, "abcdef" becomes "abc". A null source gives an empty
// string, and a size of 0 or less leaves the target untouched.
LPWSTR WINAPI lstrcpynW(LPWSTR target, LPCWSTR source, int size) {
    if (!target || size <= 0) return target;
    int i = 0;
    for (; source && i < size - 1 && source[i]; ++i) target[i] = source[i];
    target[i] = 0;
    return target;
}
