// COM creation over the registry and a loaded module, the module's class factory, its registration through the
// filter mapper, and GUID texts.
#include <gtest/gtest.h>

#include <string>

#include "pass_through.h"
#include "platform/posix/runtime.h"

namespace qumo::test {
namespace {

using RegisterFunction = HRESULT (*)();

// Checks GUID texts, then follows a test module from loading through registration, object creation
// and unloading, and last the rules for finding a library. The module tests share a fixture that
// empties the registry, loads the module and calls its exported entry points by name. Registration
// has to come before CoCreateInstance can find the class, and the module may report that it can
// unload only when no object and no server lock is left.
std::wstring guidText(REFGUID guid) {
    // A GUID text has 32 digits, 4 hyphens and 2 braces, 38 characters in all; the terminating
    // null makes 39.
    WCHAR text[39];
    StringFromGUID2(guid, text, 39);
    return text;
}

TEST(Guid, TextsRoundTripAndAShortBufferGetsNothing) {
    EXPECT_EQ(guidText(MEDIATYPE_Video), L"{73646976-0000-0010-8000-00AA00389B71}");
    // Room for the 38 characters but not for the null, so the conversion returns 0 instead of a
    // cut text.
    WCHAR text[38];
    EXPECT_EQ(StringFromGUID2(MEDIATYPE_Video, text, 38), 0);
    CLSID parsed{};
    ASSERT_EQ(CLSIDFromString(L"{1E651CC0-B199-11D0-8212-00C04FC32C45}", &parsed), S_OK);
    EXPECT_TRUE(IsEqualGUID(parsed, CLSID_MemoryAllocator));
    // The last group is one digit short here; in the next text the length is right but G is not a
    // hexadecimal digit.
    EXPECT_TRUE(FAILED(CLSIDFromString(L"{1E651CC0-B199-11D0-8212-00C04FC32C4}", &parsed)));
    EXPECT_TRUE(FAILED(CLSIDFromString(L"{1E651CC0-B199-11D0-8212-00C04FC32CG5}", &parsed)));
}

class ModuleTest : public testing::Test {
protected:
    void SetUp() override {
        // Registrations left by an earlier test would otherwise make the class known before this
        // one registers it.
        qumo::posix::clearRegistry();
        module = LoadLibraryA(PLATFORM_TEST_MODULE);
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override { FreeLibrary(module); }
    // A name that the module does not export gives E_NOTIMPL, which no test expects, so a missing
    // entry point shows as a failed comparison and not as a call through null.
    HRESULT call(const char* name) {
        auto function = reinterpret_cast<RegisterFunction>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
        return function ? function() : E_NOTIMPL;
    }

    HMODULE module = nullptr;
};

TEST_F(ModuleTest, RegistrationRecordsTheServerAndTheFilterAndRemovalTakesBoth) {
    IBaseFilter* none = nullptr;
    EXPECT_EQ(CoCreateInstance(kPassThroughId, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               reinterpret_cast<void**>(&none)),
              REGDB_E_CLASSNOTREG);
    ASSERT_EQ(call("DllRegisterServer"), S_OK);

    const std::wstring key = L"CLSID\\" + guidText(kPassThroughId) + L"\\InprocServer32";
    HKEY server = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &server), ERROR_SUCCESS);
    char path[MAX_PATH] = {};
    // On input this is the capacity of the path buffer in bytes; the query replaces it with the
    // size of the data.
    DWORD size = sizeof path;
    DWORD type = 0;
    // A null value name reads the key's default value, where COM looks for the server's path.
    ASSERT_EQ(RegQueryValueExA(server, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_STREQ(path, PLATFORM_TEST_MODULE);
    RegCloseKey(server);

    const auto filters = qumo::posix::registeredFilters();
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0].name, L"Pass-through");
    EXPECT_EQ(filters[0].merit, static_cast<DWORD>(MERIT_NORMAL));
    EXPECT_TRUE(IsEqualGUID(filters[0].category, CLSID_LegacyAmFilterCategory));
    ASSERT_EQ(filters[0].pins.size(), 2u);
    EXPECT_EQ(filters[0].pins[0].name, L"Input");
    ASSERT_EQ(filters[0].pins[0].types.size(), 2u);
    // The second member of each pair is the subtype, so this is the second type registered for the
    // input pin.
    EXPECT_TRUE(IsEqualGUID(filters[0].pins[0].types[1].second, MEDIASUBTYPE_YUY2));
    EXPECT_TRUE(filters[0].pins[1].output);

    ASSERT_EQ(call("DllUnregisterServer"), S_OK);
    EXPECT_TRUE(qumo::posix::registeredFilters().empty());
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &server), ERROR_FILE_NOT_FOUND);
}

TEST_F(ModuleTest, ObjectsAreMadeThroughTheModulesFactoryAndItUnloadsWhenNoneIsLeft) {
    ASSERT_EQ(call("DllRegisterServer"), S_OK);
    IBaseFilter* filter = nullptr;
    ASSERT_EQ(CoCreateInstance(kPassThroughId, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               reinterpret_cast<void**>(&filter)),
              S_OK);
    CLSID id{};
    EXPECT_EQ(filter->GetClassID(&id), S_OK);
    EXPECT_TRUE(IsEqualGUID(id, kPassThroughId));
    // The filter made above is still alive and keeps the module in use.
    EXPECT_EQ(call("DllCanUnloadNow"), S_FALSE);

    // Aggregation asks for IUnknown alone.
    IUnknown* inner = nullptr;
    EXPECT_EQ(CoCreateInstance(kPassThroughId, filter, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               reinterpret_cast<void**>(&inner)),
              CLASS_E_NOAGGREGATION);

    IClassFactory* factory = nullptr;
    ASSERT_EQ(CoGetClassObject(kPassThroughId, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    // The class itself can be made, but the object does not offer this interface. The final
    // DllCanUnloadNow also shows that the failed creation left no object behind.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IQualityControl, reinterpret_cast<void**>(&inner)), E_NOINTERFACE);
    // The lock belongs to the module and not to this factory object: it outlasts the factory's
    // release, and another factory takes it off below.
    factory->LockServer(TRUE);
    factory->Release();
    filter->Release();
    EXPECT_EQ(call("DllCanUnloadNow"), S_FALSE);  // locked
    ASSERT_EQ(CoGetClassObject(kPassThroughId, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    factory->LockServer(FALSE);
    factory->Release();
    EXPECT_EQ(call("DllCanUnloadNow"), S_OK);
    // The fixture still holds its own handle from LoadLibraryA, so the module's entry points can
    // be called after COM lets go of it.
    CoFreeUnusedLibraries();
    ASSERT_EQ(call("DllUnregisterServer"), S_OK);
}

// As a Windows release without the search flags: the flag is refused, and a full path with backslashes loads.
TEST(Modules, TheSearchFlagCanBeRefusedAndAFullPathStillLoads) {
    std::string path = PLATFORM_TEST_MODULE;
    // Splits the module's path into a directory, which plays the system directory, and a bare file
    // name to search for there.
    const size_t slash = path.rfind('/');
    posix::setSystemDirectory(path.substr(0, slash));
    posix::refuseLibrarySearchFlags(true);
    // Cleared so that the error read after the load can only come from that load.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryExA(path.substr(slash + 1).c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
    posix::refuseLibrarySearchFlags(false);
    HMODULE bare = LoadLibraryExA(path.substr(slash + 1).c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    EXPECT_NE(bare, nullptr);
    FreeLibrary(bare);
    // Only the last separator changes: /a/b/m.so becomes /a/b\m.so.
    path[slash] = '\\';
    HMODULE full = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    EXPECT_NE(full, nullptr);
    FreeLibrary(full);
    posix::setSystemDirectory("");
}

TEST(Modules, AModuleMissingFromTheSystemDirectoryIsNotLoaded) {
    EXPECT_EQ(LoadLibraryExA("DDRAW.DLL", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32), nullptr);
    EXPECT_EQ(LoadLibraryA("/nonexistent/module.so"), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "DllMain"), nullptr);
    EXPECT_FALSE(FreeLibrary(nullptr));
}

}  // namespace
}  // namespace qumo::test
