/*
 * Checks how decoder settings are loaded from the registry, held in a record and passed on to a
 * codec entry point. A recording entry stands in for the codec: the tests call setters on the
 * fixture's CDecoderSettings, then compare the options that reached the entry, in order, with the
 * expected list. That list and the overlap flag are globals shared by the tests, so they are reset
 * where a test depends on them. One test instead calls through the object's function table, and
 * the last runs a second thread against the codec lock.
 */
#include "filter/decoder_settings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/posix/runtime.h"

namespace qumo::filter {
namespace {

// One option as the codec received it; the defaulted comparison lets whole lists be compared, so a
// missing, extra or reordered call fails a test.
struct Forwarded {
    void* handle;
    int32_t value;
    DecoderOption option;
    bool operator==(const Forwarded&) const = default;
};

std::mutex forwardedLock;
std::vector<Forwarded> forwarded;
std::atomic<int> insideCodec = 0;
std::atomic<bool> overlapped = false;

// A codec that records its options and notices when two calls overlap.
DecoderResult recordingEntry(void* handle, DecoderOp op, void* param1, void* param2) {
    // fetch_add returns the count before the addition, so anything but 0 means that another call
    // is still inside. This comes before the list's lock is taken, so that lock cannot hide an
    // overlap.
    if (insideCodec.fetch_add(1) != 0) overlapped = true;
    if (op == OP_SET_OPTION && param2 != nullptr) {
        const std::lock_guard lock(forwardedLock);
        forwarded.push_back({handle, *static_cast<int32_t*>(param1), *static_cast<DecoderOption*>(param2)});
    }
    // Yielding while still counted as inside gives another thread the chance to enter, which makes
    // a missing lock far likelier to show.
    std::this_thread::yield();
    --insideCodec;
    return handle != nullptr ? RESULT_OK : RESULT_INVALID;
}

// Opens the key if it already exists, so repeated calls gather their values under one key and a
// later call overwrites an earlier value.
void setDword(const char* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

class Settings : public testing::Test {
protected:
    void SetUp() override {
        posix::clearRegistry();
        forwarded.clear();
    }
    void TearDown() override { posix::clearRegistry(); }

    // Hands over the list and leaves it empty, so the next comparison sees only later calls. It
    // does not take forwardedLock, so no other thread may be calling the codec meanwhile.
    std::vector<Forwarded> takeForwarded() { return std::exchange(forwarded, {}); }

    // Members are initialised in the order of declaration, so the lock, the record and the handle
    // must stay above the settings object that is built on them.
    std::recursive_mutex codecLock;
    DecoderSettings record = defaultSettings();
    // Only the address counts: it is not null, so the codec answers RESULT_OK, and it identifies
    // the handle in the list.
    int handle = 0;
    CDecoderSettings settings{&record, recordingEntry, &handle, codecLock};
};

TEST_F(Settings, LoadAllNineteenValuesOrNone) {
    for (const SettingsRegistryEntry& entry : kSettingsRegistryTable) setDword(entry.name, 1);
    // These three override the 1 stored for each entry: 0x0F, with four bits set, must load as
    // level 4, 0x03, with two, as level 2, and the plain 5 as 5.
    setDword("Deblock PP Level", 0x0F);
    setDword("Dering PP Level", 0x03);
    setDword("Postprocessing", 5);
    DecoderSettings loaded{};
    ASSERT_TRUE(loadSettingsFromRegistry(loaded));
    EXPECT_EQ(loaded.deblockLevel, 4);
    EXPECT_EQ(loaded.deringLevel, 2);
    EXPECT_EQ(loaded.postprocessingLevel, 5);
    EXPECT_EQ(loaded.supportGenericMpeg4, 1);
    EXPECT_EQ(loaded.defaultsInUse, 0);

    // A value of another type or length counts as missing.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // Two bytes of REG_BINARY in place of a DWORD. The other values are still good, so one bad
    // value is enough to fail the whole load.
    RegSetValueExA(key, "Contrast", 0, REG_BINARY, reinterpret_cast<const BYTE*>("\1\0"), 2);
    EXPECT_FALSE(loadSettingsFromRegistry(loaded));
    RegDeleteValueA(key, "Contrast");
    EXPECT_FALSE(loadSettingsFromRegistry(loaded));
    RegCloseKey(key);
}

TEST_F(Settings, FirstRunLeavesAnEmptyKeyAndTheDefaults) {
    DecoderSettings loaded{};
    EXPECT_FALSE(loadSettingsFromRegistry(loaded));
    HKEY key = nullptr;
    // RegOpenKeyExA opens only a key that exists, and SetUp emptied the registry, so the failed
    // load itself must have created it.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    const DecoderSettings defaults = defaultSettings();
    EXPECT_EQ(defaults.postprocessingLevel, 4);
    EXPECT_EQ(defaults.disableLogo, 1);
    EXPECT_EQ(defaults.supportGenericMpeg4, 1);
    EXPECT_EQ(defaults.defaultsInUse, 1);
}

TEST_F(Settings, StoreAndForwardWithinTheirRanges) {
    EXPECT_EQ(settings.SetPostprocessing(7), 1);
    EXPECT_EQ(record.postprocessingLevel, 4);
    EXPECT_EQ(settings.SetPostprocessing(6), 0);
    EXPECT_EQ(record.postprocessingLevel, 6);
    EXPECT_EQ(settings.SetDeblockDeringLevels(5, 0), 1);
    EXPECT_EQ(settings.SetDeblockDeringLevels(4, 2), 0);
    EXPECT_EQ(settings.SetAspectRatio(16, 9), 0);
    EXPECT_EQ(settings.SetAutoPostprocessing(2), 1);
    EXPECT_EQ(settings.SetYuvExtendedMode(1), 0);
    // Three calls in all: a refused setter forwards nothing, and the aspect ratio and the YUV mode
    // stay in the record.
    EXPECT_EQ(takeForwarded(),
              (std::vector<Forwarded>{
                  {&handle, 6, OPTION_POSTPROC_LEVEL}, {&handle, 4, OPTION_DEBLOCK}, {&handle, 2, OPTION_DERING}}));
    int x = 0, y = 0;
    settings.GetAspectRatio(&x, &y);
    EXPECT_EQ(x * 100 + y, 1609);
    EXPECT_EQ(record.yuvExtendedMode, 1);
}

// The strength reaches the decoder only while the filter is on, whichever of the two is set last.
TEST_F(Settings, WarmthFollowsItsFilterSwitch) {
    settings.SetWarmthStrength(5);
    settings.SetWarmthFilter(1);
    settings.SetWarmthStrength(3);
    settings.SetWarmthFilter(0);
    settings.SetWarmthStrength(7);
    // In order: 5 while off sends 0, switching on sends the stored 5, 3 goes straight through,
    // switching off sends 0, and 7 while off sends 0 but is stored.
    EXPECT_EQ(takeForwarded(), (std::vector<Forwarded>{{&handle, 0, OPTION_WARMTH},
                                                       {&handle, 5, OPTION_WARMTH},
                                                       {&handle, 3, OPTION_WARMTH},
                                                       {&handle, 0, OPTION_WARMTH},
                                                       {&handle, 0, OPTION_WARMTH}}));
    EXPECT_EQ(record.warmthStrength, 7);
    settings.SetWarmthFilter(1);
    EXPECT_EQ(takeForwarded(), (std::vector<Forwarded>{{&handle, 7, OPTION_WARMTH}}));
}

TEST_F(Settings, DisablingPostprocessingKeepsTheStoredLevel) {
    settings.SetPostprocessing(3);
    takeForwarded();
    settings.SetDisablePostprocessing(1);
    settings.SetDisablePostprocessing(0);
    EXPECT_EQ(takeForwarded(),
              (std::vector<Forwarded>{{&handle, 0, OPTION_POSTPROC_LEVEL}, {&handle, 3, OPTION_POSTPROC_LEVEL}}));
    EXPECT_EQ(record.postprocessingLevel, 3);
}

TEST_F(Settings, ShowTheLevelOnlyForAStoredOne) {
    for (const auto& [stored, shown] : {std::pair{1u, 1}, {7u, 0}, {0u, 0}}) {
        // The settings object was built before this value was written, so the registry has to be
        // read during the call. A stored 7 shows nothing, so not every nonzero value counts as on.
        setDword("Show PP", stored);
        EXPECT_EQ(settings.SetPostprocessingWithIndicator(2, 0), 0);
        EXPECT_EQ(takeForwarded(), (std::vector<Forwarded>{{&handle, 2, OPTION_POSTPROC_LEVEL},
                                                           {&handle, shown, OPTION_SHOW_POSTPROC}}));
    }
    EXPECT_EQ(settings.SetPostprocessingWithIndicator(9, 0), 1);
    EXPECT_TRUE(takeForwarded().empty());
}

TEST_F(Settings, AcknowledgeOnlyDefaults) {
    EXPECT_EQ(settings.AcknowledgeDefaults(), 0);
    EXPECT_EQ(record.defaultsAcknowledged, 1);
    record.defaultsInUse = 0;
    EXPECT_EQ(settings.AcknowledgeDefaults(), 1);
}

// Applications call the interface by position, as C code through the table would.
TEST_F(Settings, AnswerByPosition) {
    using Setter = HRESULT (*)(IDecoderSettings*, int);
    using Getter = HRESULT (*)(IDecoderSettings*, int*);
    using Plain = HRESULT (*)(IDecoderSettings*);
    IDecoderSettings* object = &settings;
    // The object starts with a pointer to its function table, whose slots 0 to 2 hold the IUnknown
    // methods. Inserting or reordering virtual methods moves the later slots and breaks callers
    // that use positions.
    void** table = *reinterpret_cast<void***>(object);
    reinterpret_cast<Setter>(table[4])(object, 2);
    int level = -1;
    reinterpret_cast<Getter>(table[3])(object, &level);
    EXPECT_EQ(level, 2);
    reinterpret_cast<Setter>(table[28])(object, 0);
    EXPECT_EQ(record.disableLogo, 0);
    reinterpret_cast<Setter>(table[52])(object, 0);
    EXPECT_EQ(record.supportGenericMpeg4, 0);
    EXPECT_EQ(reinterpret_cast<Plain>(table[54])(object), 0);
    EXPECT_EQ(record.defaultsAcknowledged, 1);
    // A refusal that SUCCEEDED cannot mistake for an answer, with the pointer cleared.
    for (const IID& iid : {IID_IUnknown, IID_IDecoderSettings, IID_IDecoderSettings2}) {
        void* answer = &record;
        EXPECT_EQ(object->QueryInterface(iid, &answer), E_NOINTERFACE);
        EXPECT_EQ(answer, nullptr);
    }
    EXPECT_EQ(object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    // Both counts stay 0 because references do not own this object; it lives as long as the
    // fixture.
    EXPECT_EQ(object->AddRef(), 0u);
    EXPECT_EQ(object->Release(), 0u);
}

// A setter on another thread never reaches the codec while the filter is inside it.
TEST_F(Settings, SerialiseWithTheFiltersOwnCalls) {
    overlapped = false;
    std::atomic<bool> done = false;
    std::thread application([&] {
        for (int i = 0; !done; ++i) settings.SetBrightness(i % 100);
    });
    for (int i = 0; i < 20000; ++i) {
        // Here the test plays the filter, holding the mutex the settings object was given; the
        // setter has to take the same one by itself.
        const std::lock_guard lock(codecLock);
        recordingEntry(&handle, OP_DECODE, nullptr, nullptr);
    }
    done = true;
    // Joined before the check, so that the last setter has left the codec and an overlap it caused
    // is counted.
    application.join();
    EXPECT_FALSE(overlapped);
}

}  // namespace
}  // namespace qumo::filter
