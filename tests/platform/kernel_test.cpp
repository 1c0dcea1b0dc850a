// Events, waits and locks of the stand-in kernel.
#include <gtest/gtest.h>

#include <thread>

#include "platform/dshow/windows_types.h"

namespace {

TEST(Kernel, AnAutoResetEventReleasesOneWaitAndAManualOneStaysSet) {
    // The second argument asks for manual reset and the third sets the initial state. This event
    // starts set and resets itself, so the first wait takes the signal and the second finds
    // nothing.
    HANDLE automatic = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    HANDLE manual = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(manual, 5), WAIT_TIMEOUT);
    SetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    ResetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    CloseHandle(automatic);
    CloseHandle(manual);
}

TEST(Kernel, WaitsForAllOrAnyOfSeveralEvents) {
    HANDLE events[3] = {CreateEventA(nullptr, FALSE, FALSE, nullptr), CreateEventA(nullptr, FALSE, FALSE, nullptr),
                        CreateEventA(nullptr, FALSE, FALSE, nullptr)};
    // The thread may set the events before or during the wait. These are auto-reset events, so a
    // met wait for all three uses up all their signals, and the wait after it times out.
    std::thread workers([&] {
        for (HANDLE event : events) SetEvent(event);
    });
    EXPECT_EQ(WaitForMultipleObjects(3, events, TRUE, INFINITE), WAIT_OBJECT_0);
    workers.join();
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 5), WAIT_TIMEOUT);
    SetEvent(events[2]);
    // A wait for one of several reports the index of the event that ended it, here 2.
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, INFINITE), WAIT_OBJECT_0 + 2);
    for (HANDLE event : events) CloseHandle(event);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
}

TEST(Kernel, ACriticalSectionIsReentrantForItsOwnerAlone) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    bool other = true;
    // The attempt needs a thread of its own, since the owner would simply enter again. The join
    // comes before `other` is read.
    std::thread([&] { other = TryEnterCriticalSection(&section); }).join();
    EXPECT_FALSE(other);
    // One leave for each of the two entries.
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    DeleteCriticalSection(&section);
}

}  // namespace
