// The registry held in memory: keys, values with their types and lengths, text in both flavours, rights.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/dshow/windows_types.h"
#include "platform/posix/runtime.h"

namespace {

// Each test gets an emptied registry and one open key with full rights. Without the emptying, keys
// and values from an earlier test would remain and the key would not be reported as new. TearDown
// closes the key and expects that to succeed, so a test must leave `key` open.
class RegistryTest : public testing::Test {
protected:
    void SetUp() override {
        qumo::posix::clearRegistry();
        DWORD disposition = 0;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Maker\\Product", 0, const_cast<LPSTR>("CONFIG"), 0,
                                  KEY_ALL_ACCESS, nullptr, &key, &disposition),
                  ERROR_SUCCESS);
        EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    }
    void TearDown() override { EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS); }

    HKEY key = nullptr;
};

TEST_F(RegistryTest, AValueReadsBackWithItsTypeAndLengthAndAShortBufferGetsOnlyTheLength) {
    const DWORD level = 4;
    ASSERT_EQ(RegSetValueExA(key, "Level", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&level), 4), ERROR_SUCCESS);
    const BYTE blob[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(RegSetValueExA(key, "Blob", 0, REG_BINARY, blob, 6), ERROR_SUCCESS);

    DWORD value = 0;
    DWORD type = 0;
    DWORD size = sizeof value;
    // The value was stored as `Level`: names are matched without regard to case. `size` passes the
    // capacity in and brings the length out.
    ASSERT_EQ(RegQueryValueExA(key, "level", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(value, 4u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(size, 4u);

    // The reader learns that its 4 bytes hold no 6-byte value, and nothing is written.
    value = 0xAAAAAAAA;
    size = sizeof value;
    EXPECT_EQ(RegQueryValueExA(key, "Blob", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(value, 0xAAAAAAAAu);
    size = 0;
    // With no buffer the call only asks for the length, so a size of 0 succeeds here and is not
    // reported as too small.
    EXPECT_EQ(RegQueryValueExA(key, "Blob", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 6u);
    // A buffer without a size is refused, since its capacity would be unknown.
    EXPECT_EQ(RegQueryValueExA(key, "Blob", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, TextIsStoredOnceAndReadInEitherFlavour) {
    const std::wstring text = L"{0C9F3B71-6E25-4A8C-B41D-7F28E5A903C2}";
    // The length passed is that of the characters alone, so the text is stored without its
    // terminator and has to be read by length.
    ASSERT_EQ(RegSetValueExW(key, L"Id", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>(text.size() * sizeof(WCHAR))),
              ERROR_SUCCESS);
    char narrow[64] = {};
    DWORD size = sizeof narrow;
    ASSERT_EQ(RegQueryValueExA(key, "Id", nullptr, nullptr, reinterpret_cast<BYTE*>(narrow), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 38u);  // no terminator was stored
    EXPECT_EQ(std::string(narrow, size), "{0C9F3B71-6E25-4A8C-B41D-7F28E5A903C2}");

    // The 3 bytes are two letters and the terminator. Read as wide text they become three wide
    // characters, so the stored terminator is converted too.
    ASSERT_EQ(RegSetValueExA(key, "Locale", 0, REG_SZ, reinterpret_cast<const BYTE*>("de"), 3), ERROR_SUCCESS);
    WCHAR wide[8] = {};
    // The size is in bytes for wide text as well, not in characters.
    size = sizeof wide;
    ASSERT_EQ(RegQueryValueExW(key, L"Locale", nullptr, nullptr, reinterpret_cast<BYTE*>(wide), &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 3 * sizeof(WCHAR));
    EXPECT_STREQ(wide, L"de");
}

TEST_F(RegistryTest, KeysNestDeleteFromTheLeavesAndKeepTheirRights) {
    HKEY child = nullptr;
    ASSERT_EQ(RegCreateKeyExW(key, L"Child", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &child, nullptr), ERROR_SUCCESS);
    // Closing the handle leaves the key in place, so the parent still has a child and cannot be
    // deleted.
    RegCloseKey(child);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Maker\\Product"), ERROR_ACCESS_DENIED);

    HKEY reader = nullptr;
    // The path matches in another case. The rights belong to the handle: this one may only read
    // values, while `key` can still write to the same place.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\maker\\product", 0, KEY_QUERY_VALUE, &reader), ERROR_SUCCESS);
    const DWORD one = 1;
    EXPECT_EQ(RegSetValueExA(reader, "Show PP", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_ACCESS_DENIED);
    RegCloseKey(reader);
    // A closed handle is no longer valid, and a second close says so.
    EXPECT_EQ(RegCloseKey(reader), ERROR_INVALID_HANDLE);

    ASSERT_EQ(RegSetValueExA(key, "A", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "B", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueA(key, "A"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(key, "A"), ERROR_FILE_NOT_FOUND);
    WCHAR name[16];
    DWORD nameSize = 16;
    // Values are numbered without gaps: once A is deleted, B is at index 0 and index 1 is past the
    // end.
    ASSERT_EQ(RegEnumValueW(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, L"B");
    // The name's size goes in as a capacity in characters and comes back as a length, so it is set
    // again before each call.
    nameSize = 16;
    EXPECT_EQ(RegEnumValueW(key, 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

    // The child has no keys of its own, so it can be deleted.
    ASSERT_EQ(RegDeleteKeyW(key, L"Child"), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExW(key, L"Child", 0, KEY_READ, &child), ERROR_FILE_NOT_FOUND);
    // The same path under another root is a different key.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Maker\\Product", 0, KEY_READ, &child), ERROR_FILE_NOT_FOUND);
}

}  // namespace
