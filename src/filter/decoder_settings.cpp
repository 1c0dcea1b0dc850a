/*
 * Keeps the decoder's settings in one record shared with the filter, fills it from defaults or the
 * registry, and passes changes on to the codec. A setter checks its range where it has one, takes
 * the codec lock, writes the record and, for options the codec knows, calls the codec's entry
 * point through forward(). Getters read the record under the same lock and do not ask the codec.
 * The lock must be recursive, because some setters call others while holding it. bind() points the
 * object at another record, entry point or handle.
 */
#include "filter/decoder_settings.h"

namespace qumo::filter {

// Value-initialisation sets each word not named here to 0, so warmth, brightness and the rest
// start neutral. The defaultsInUse flag set here is what AcknowledgeDefaults() later tests.
DecoderSettings defaultSettings() {
    DecoderSettings settings{};
    settings.postprocessingLevel = 4;
    settings.disableLogo = 1;
    settings.supportGenericMpeg4 = 1;
    settings.defaultsInUse = 1;
    return settings;
}

// Each row ties a registry value name to the word it fills. The last field tells the loader to
// store the number of set bits instead of the value itself. Rows are read in this order, which
// decides what is already filled in when a load stops early. Keep the size in step with the rows:
// with too few, the array still compiles and ends in an empty row that the loader would follow.
const SettingsRegistryEntry kSettingsRegistryTable[19] = {
    {"Postprocessing", &DecoderSettings::postprocessingLevel, false},
    {"Brightness", &DecoderSettings::brightness, false},
    {"Saturation", &DecoderSettings::saturation, false},
    {"Contrast", &DecoderSettings::contrast, false},
    {"Warmth Strength", &DecoderSettings::warmthStrength, false},
    {"AspectRatio_X", &DecoderSettings::aspectRatioX, false},
    {"AspectRatio_Y", &DecoderSettings::aspectRatioY, false},
    {"Smooth Playback", &DecoderSettings::smoothPlayback, false},
    {"Warmth Filter", &DecoderSettings::warmthFilter, false},
    {"Extended Yuv Mode", &DecoderSettings::yuvExtendedMode, false},
    {"Extended Overlay Mode", &DecoderSettings::extendedOverlayMode, false},
    {"Disable Logo", &DecoderSettings::disableLogo, false},
    {"Force Color Mode", &DecoderSettings::forceColorMode, false},
    {"Auto PP Level", &DecoderSettings::autoPostprocessingLevel, false},
    {"Auto PP", &DecoderSettings::autoPostprocessing, false},
    {"Disable PP", &DecoderSettings::disablePostprocessing, false},
    {"Dering PP Level", &DecoderSettings::deringLevel, true},
    {"Deblock PP Level", &DecoderSettings::deblockLevel, true},
    {"Support Generic Mpeg-4", &DecoderSettings::supportGenericMpeg4, false},
};

// Each pass clears the lowest set bit, so the loop runs once per set bit: 0b1011 becomes 0b1010,
// 0b1000, then 0, giving 3. A mask of 0 gives 0.
int countSetBits(uint32_t mask) {
    int count = 0;
    for (; mask != 0; mask &= mask - 1) ++count;
    return count;
}

namespace {

// The settings key, created when missing; null when it cannot be had.
HKEY openSettingsKey() {
    // The caller owns the returned key and must close it with RegCloseKey.
    HKEY key = nullptr;
    // A writable array, since the API takes the class name as a non-const pointer.
    char keyClass[] = "CONFIG";
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, keyClass, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &key, &disposition) != ERROR_SUCCESS) {
        return nullptr;
    }
    return key;
}

// A value of exactly four bytes, stored as a REG_DWORD.
bool readDword(HKEY key, const char* name, uint32_t& value) {
    DWORD type = REG_NONE;
    BYTE bytes[4] = {};
    DWORD size = sizeof bytes;
    // A value longer than four bytes fails here, because the buffer is too small for it; a shorter
    // one succeeds and is caught by the size check below. On either failure the caller's variable
    // is left untouched.
    if (RegQueryValueExA(key, name, nullptr, &type, bytes, &size) != ERROR_SUCCESS) return false;
    if (type != REG_DWORD || size != sizeof bytes) return false;
    // Assembled with the lowest byte first, the order of a REG_DWORD: bytes 2C 01 00 00 give
    // 0x12C, which is 300.
    value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
    return true;
}

}  // namespace

// All or nothing in its result, but not in its effect: the first value that is missing or of the
// wrong type ends the load with false, while the words of earlier rows have already been
// overwritten. A key that was just created holds no values, so it fails at the first row.
bool loadSettingsFromRegistry(DecoderSettings& loaded) {
    for (const SettingsRegistryEntry& entry : kSettingsRegistryTable) {
        const HKEY key = openSettingsKey();
        if (key == nullptr) return false;
        uint32_t value = 0;
        const bool read = readDword(key, entry.name, value);
        // Closed before the result is tested, so that the early return does not leak the key.
        RegCloseKey(key);
        if (!read) return false;
        // A mask row holding 0x7 is stored as level 3; a plain row is stored as the same 32 bits,
        // so 0xFFFFFFFF becomes -1.
        loaded.*entry.word = entry.storedAsMask ? countSetBits(value) : static_cast<int32_t>(value);
    }
    return true;
}

// Empty means that the key could not be opened. A missing or malformed value counts as 0, as does
// any number other than 1.
std::optional<int32_t> readShowPostprocessing() {
    const HKEY key = openSettingsKey();
    if (key == nullptr) return std::nullopt;
    uint32_t value = 0;
    const bool read = readDword(key, "Show PP", value);
    RegCloseKey(key);
    return read && value == 1 ? 1 : 0;
}

// Keeps the record by pointer and the lock by reference and owns neither, so both must outlive
// this object. In the filter, the settings object is declared after the lock and is therefore
// destroyed before it.
CDecoderSettings::CDecoderSettings(DecoderSettings* settings, DecoderEntry entry, void* handle,
                                   std::recursive_mutex& codecLock)
    : settings_(settings), entry_(entry), handle_(handle), codecLock_(codecLock) {}

// The three change together under the lock, so no setter can pair a new entry point with an old
// handle. The record must not be null, as the accessors dereference it unchecked; a null entry
// point merely stops the forwarding.
void CDecoderSettings::bind(DecoderSettings* settings, DecoderEntry entry, void* handle) {
    const std::lock_guard lock(codecLock_);
    settings_ = settings;
    entry_ = entry;
    handle_ = handle;
}

// Call with the codec lock held. The codec receives the addresses of this call's own copies, which
// are valid only until it returns. Its answer is dropped, so a refusal does not reach the setter's
// caller.
void CDecoderSettings::forward(int32_t value, DecoderOption option) {
    // Also before the first sample, without a handle: the codec refuses it and the stored value counts.
    if (entry_ != nullptr) entry_(handle_, OP_SET_OPTION, &value, &option);
}

// The record is written before the codec is told, and both happen under one lock, so concurrent
// setters leave the record and the codec with the same last value.
HRESULT CDecoderSettings::store(int32_t DecoderSettings::*word, int value, DecoderOption option) {
    const std::lock_guard lock(codecLock_);
    settings_->*word = value;
    forward(value, option);
    return kDone;
}

// For words that the codec is not told about here: a change takes effect when other code next
// reads the record.
HRESULT CDecoderSettings::storeOnly(int32_t DecoderSettings::*word, int value) {
    const std::lock_guard lock(codecLock_);
    settings_->*word = value;
    return kDone;
}

// A null `out` is accepted and still answers kDone.
HRESULT CDecoderSettings::read(int32_t DecoderSettings::*word, int* out) {
    const std::lock_guard lock(codecLock_);
    if (out != nullptr) *out = settings_->*word;
    return kDone;
}

// Not a COM object: it answers no interface and counts no references. The pointer is cleared, as COM asks of a
// refusal, so that a caller never reads one that was not set.
HRESULT CDecoderSettings::QueryInterface(REFIID, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    return E_NOINTERFACE;
}
ULONG CDecoderSettings::AddRef() { return 0; }
// Releasing never deletes the object; its lifetime belongs to the owner, which in the filter is a
// unique_ptr.
ULONG CDecoderSettings::Release() { return 0; }

HRESULT CDecoderSettings::GetPostprocessing(int* level) { return read(&DecoderSettings::postprocessingLevel, level); }

// Levels 0 to 6 are accepted. A refused level, such as 7, changes neither the record nor the
// codec.
HRESULT CDecoderSettings::SetPostprocessing(int level) {
    if (level < 0 || level > 6) return kOutOfRange;
    return store(&DecoderSettings::postprocessingLevel, level, OPTION_POSTPROC_LEVEL);
}

HRESULT CDecoderSettings::ResetPostprocessing() {
    return store(&DecoderSettings::postprocessingLevel, 0, OPTION_POSTPROC_LEVEL);
}

HRESULT CDecoderSettings::SetBrightness(int value) {
    return store(&DecoderSettings::brightness, value, OPTION_BRIGHTNESS);
}

HRESULT CDecoderSettings::SetContrast(int value) { return store(&DecoderSettings::contrast, value, OPTION_CONTRAST); }

HRESULT CDecoderSettings::SetSaturation(int value) {
    return store(&DecoderSettings::saturation, value, OPTION_SATURATION);
}

// The decoder sees the strength only while the warmth filter is on; while it is off, the strength is kept for later.
HRESULT CDecoderSettings::SetWarmthStrength(int strength) {
    if (strength < 0 || strength > 8) return kOutOfRange;
    const std::lock_guard lock(codecLock_);
    settings_->warmthStrength = strength;
    forward(settings_->warmthFilter != 0 ? strength : 0, OPTION_WARMTH);
    return kDone;
}

HRESULT CDecoderSettings::GetWarmthStrength(int* strength) { return read(&DecoderSettings::warmthStrength, strength); }

// Needs no look at the warmth filter: the codec is sent 0 whether the filter is on or off.
HRESULT CDecoderSettings::ResetWarmthStrength() { return store(&DecoderSettings::warmthStrength, 0, OPTION_WARMTH); }

// Both words change under one lock, so code that holds it never sees a new width with an old
// height.
HRESULT CDecoderSettings::SetAspectRatio(int x, int y) {
    const std::lock_guard lock(codecLock_);
    settings_->aspectRatioX = x;
    settings_->aspectRatioY = y;
    return kDone;
}

HRESULT CDecoderSettings::GetAspectRatio(int* x, int* y) {
    read(&DecoderSettings::aspectRatioX, x);
    return read(&DecoderSettings::aspectRatioY, y);
}

HRESULT CDecoderSettings::SetSmoothPlayback(int value) {
    return store(&DecoderSettings::smoothPlayback, value, OPTION_SMOOTH_PLAYBACK);
}

// The counterpart of SetWarmthStrength(). With the filter off, setting strength 5 stores 5 and
// sends 0; switching on then sends 5, and switching off sends 0 again while the record keeps 5.
HRESULT CDecoderSettings::SetWarmthFilter(int on) {
    const std::lock_guard lock(codecLock_);
    settings_->warmthFilter = on;
    forward(on != 0 ? settings_->warmthStrength : 0, OPTION_WARMTH);
    return kDone;
}

HRESULT CDecoderSettings::GetWarmthFilter(int* on) { return read(&DecoderSettings::warmthFilter, on); }

HRESULT CDecoderSettings::SetYuvExtendedMode(int value) { return storeOnly(&DecoderSettings::yuvExtendedMode, value); }

HRESULT CDecoderSettings::GetExtendedOverlayMode(int* value) {
    return read(&DecoderSettings::extendedOverlayMode, value);
}

HRESULT CDecoderSettings::SetExtendedOverlayMode(int value) {
    return storeOnly(&DecoderSettings::extendedOverlayMode, value);
}

HRESULT CDecoderSettings::SetDisableLogo(int value) {
    return store(&DecoderSettings::disableLogo, value, OPTION_HIDE_LOGO);
}

// The level comes first, and a refused one ends the call before the registry is touched. The
// indicator is taken from the registry, not from the second argument. If the key cannot be opened,
// the codec's indicator stays as it was and the call still succeeds.
HRESULT CDecoderSettings::SetPostprocessingWithIndicator(int level, int) {
    if (SetPostprocessing(level) != kDone) return kOutOfRange;
    const std::optional<int32_t> show = readShowPostprocessing();
    if (!show) return kDone;
    // Taken only now, so that the registry is read without holding up the codec.
    const std::lock_guard lock(codecLock_);
    forward(*show, OPTION_SHOW_POSTPROC);
    return kDone;
}

HRESULT CDecoderSettings::SetAutoPostprocessing(int on) {
    if (on < 0 || on > 1) return kOutOfRange;
    return storeOnly(&DecoderSettings::autoPostprocessing, on);
}

HRESULT CDecoderSettings::GetAutoPostprocessing(int* on) { return read(&DecoderSettings::autoPostprocessing, on); }

HRESULT CDecoderSettings::GetAutoPostprocessingLevel(int* value) {
    return read(&DecoderSettings::autoPostprocessingLevel, value);
}

HRESULT CDecoderSettings::SetAutoPostprocessingLevel(int value) {
    if (value < 0 || value > 1) return kOutOfRange;
    return storeOnly(&DecoderSettings::autoPostprocessingLevel, value);
}

HRESULT CDecoderSettings::GetDisablePostprocessing(int* on) {
    return read(&DecoderSettings::disablePostprocessing, on);
}

// Disabling sends level 0 to the codec but leaves the stored level alone, which is what lets
// enabling bring it back: with 4 stored, 1 sends 0 and a later 0 sends 4.
HRESULT CDecoderSettings::SetDisablePostprocessing(int on) {
    if (on < 0 || on > 1) return kOutOfRange;
    const std::lock_guard lock(codecLock_);
    settings_->disablePostprocessing = on;
    if (on == 1) {
        forward(0, OPTION_POSTPROC_LEVEL);
    } else {
        // Takes the codec lock a second time on this thread, which works because the mutex is
        // recursive.
        SetPostprocessing(settings_->postprocessingLevel);
    }
    return kDone;
}

HRESULT CDecoderSettings::GetDeblockDeringLevels(int* deblock, int* dering) {
    read(&DecoderSettings::deblockLevel, deblock);
    return read(&DecoderSettings::deringLevel, dering);
}

// Both ranges are checked before anything is written, so deblock 4 with dering 3 changes neither.
// The arguments are plain levels, whereas the registry holds these two as bit masks.
HRESULT CDecoderSettings::SetDeblockDeringLevels(int deblock, int dering) {
    if (deblock < 0 || deblock > 4 || dering < 0 || dering > 2) return kOutOfRange;
    const std::lock_guard lock(codecLock_);
    settings_->deblockLevel = deblock;
    forward(deblock, OPTION_DEBLOCK);
    settings_->deringLevel = dering;
    forward(dering, OPTION_DERING);
    return kDone;
}

HRESULT CDecoderSettings::SetSupportGenericMpeg4(int value) {
    return storeOnly(&DecoderSettings::supportGenericMpeg4, value);
}

HRESULT CDecoderSettings::GetSupportGenericMpeg4(int* value) {
    return read(&DecoderSettings::supportGenericMpeg4, value);
}

// Answers 1, not kDone, when the record is not marked as holding defaults, and then changes
// nothing. The mark itself stays set, so repeated calls give the same answer.
HRESULT CDecoderSettings::AcknowledgeDefaults() {
    const std::lock_guard lock(codecLock_);
    if (settings_->defaultsInUse == 0) return 1;
    settings_->defaultsAcknowledged = 1;
    return kDone;
}

// The reserved methods, from here to the end, accept any arguments, take no lock, change nothing
// and report success.
HRESULT CDecoderSettings::Reserved7(int) { return kDone; }
HRESULT CDecoderSettings::Reserved9(int) { return kDone; }
HRESULT CDecoderSettings::Reserved11(int) { return kDone; }
HRESULT CDecoderSettings::Reserved15(int) { return kDone; }
HRESULT CDecoderSettings::Reserved19(int) { return kDone; }
HRESULT CDecoderSettings::Reserved24(int) { return kDone; }
HRESULT CDecoderSettings::Reserved26(int) { return kDone; }
HRESULT CDecoderSettings::Reserved27(int) { return kDone; }
HRESULT CDecoderSettings::Reserved29(int) { return kDone; }
HRESULT CDecoderSettings::Reserved30(int) { return kDone; }
HRESULT CDecoderSettings::Reserved31(int) { return kDone; }
HRESULT CDecoderSettings::Reserved32(int) { return kDone; }
HRESULT CDecoderSettings::Reserved33(int) { return kDone; }
HRESULT CDecoderSettings::Reserved34(int) { return kDone; }
HRESULT CDecoderSettings::Reserved35(int) { return kDone; }
HRESULT CDecoderSettings::Reserved36() { return kDone; }
HRESULT CDecoderSettings::Reserved37() { return kDone; }
HRESULT CDecoderSettings::Reserved38() { return kDone; }
HRESULT CDecoderSettings::Reserved40() { return kDone; }
HRESULT CDecoderSettings::Reserved47(int, int) { return kDone; }
HRESULT CDecoderSettings::Reserved49(int, int, int) { return kDone; }
HRESULT CDecoderSettings::Reserved50(int, int, int) { return kDone; }

}  // namespace qumo::filter
