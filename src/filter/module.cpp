// The module: its two classes, its entry point with the cycle log, and its registration.

#include <cwchar>
#include <iterator>

#include "filter/cycle_log.h"
#include "filter/decoder_filter.h"
#include "filter/help_page.h"
#include "filter/media_types.h"
#include "filter/registration.h"
#include "platform/dshow/streams.h"

namespace qumo::filter {
namespace {

// The input pin's subtypes, as registered; the last row is not.
const GUID kInputSubtypes[] = {
    fourCCSubtype(fourCCFromString("XVID")),
    fourCCSubtype(fourCCFromString("xvid")),
    fourCCSubtype(fourCCFromString("qumo")),
    fourCCSubtype(fourCCFromString("QUMO")),
    fourCCSubtype(fourCCFromString("qmv1")),
    fourCCSubtype(fourCCFromString("QMV1")),
    fourCCSubtype(fourCCFromString("qm50")),
    fourCCSubtype(fourCCFromString("QM50")),
    fourCCSubtype(fourCCFromString("QUM3")),
    fourCCSubtype(fourCCFromString("qum3")),
    fourCCSubtype(fourCCFromString("QUM4")),
    fourCCSubtype(fourCCFromString("qum4")),
    fourCCSubtype(fourCCFromString("QUM5")),
    fourCCSubtype(fourCCFromString("qum5")),
    fourCCSubtype(fourCCFromString("QUM6")),
    fourCCSubtype(fourCCFromString("qum6")),
    fourCCSubtype(fourCCFromString("QMM4")),
    fourCCSubtype(fourCCFromString("qmm4")),
    fourCCSubtype(fourCCFromString("3IV1")),
    fourCCSubtype(fourCCFromString("3IV2")),
    fourCCSubtype(fourCCFromString("H264")),
    fourCCSubtype(fourCCFromString("h264")),
    GUID_NULL,
};

// Holds pointers into kInputSubtypes, not copies, so that table must live as long as the module.
AMOVIESETUP_MEDIATYPE inputTypes[std::size(kInputSubtypes)];
const AMOVIESETUP_MEDIATYPE kOutputType = {&MEDIATYPE_Video, &GUID_NULL};

// Not const, because DllRegisterServer writes the input pin's type count. The 22 here has to agree
// with kRegisteredInputTypes.
AMOVIESETUP_PIN setupPins[] = {
    {const_cast<LPWSTR>(L"Input"), FALSE, FALSE, FALSE, FALSE, &GUID_NULL, L"Output", 22, inputTypes},
    {const_cast<LPWSTR>(L"Output"), FALSE, TRUE, FALSE, FALSE, &GUID_NULL, L"Input", 1, &kOutputType},
};

const AMOVIESETUP_FILTER kSetupFilter = {&CLSID_QumoVideoDecoder, kFilterName, kFilterMerit, 2, setupPins};

// Runs during static initialisation, before DllMain is entered, so the rows that setupPins points
// to are filled before registration reads them.
const bool kInputTypesFilled = [] {
    for (size_t i = 0; i < std::size(kInputSubtypes); ++i) inputTypes[i] = {&MEDIATYPE_Video, &kInputSubtypes[i]};
    return true;
}();

// The filters that the mapper may hold under the video decompressors' category from earlier versions.
const CLSID kVideoDecompressorCategory = {0xCF49D4E0, 0x1115, 0x11CE, {0xB0, 0x3E, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};

// The subtype table has 23 rows and the closing GUID_NULL is left out. A new subtype goes before
// that row and raises this count by one; otherwise the last real subtype is not registered.
constexpr UINT kRegisteredInputTypes = 22;

}  // namespace

}  // namespace qumo::filter

using namespace qumo::filter;

// The DirectShow base classes find this table and its count by name. The help page has no setup
// data, so it is registered as a COM class but not as a filter.
CFactoryTemplate g_Templates[] = {
    {kFilterName, &CLSID_QumoVideoDecoder, CDecoderFilter::CreateInstance, nullptr, &kSetupFilter},
    {kHelpPageName, &CLSID_QumoHelpPage, CHelpPage::CreateInstance, nullptr, nullptr},
};
// Must equal the number of rows above; a row beyond the count could not be created or registered.
int g_cTemplates = 2;

// The log is opened and closed before the base classes see the same event. Both calls run under
// the loader lock, so they must not wait for other threads or load libraries. Thread notifications
// pass straight through.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) openCycleLog();
    if (reason == DLL_PROCESS_DETACH) closeCycleLog();
    return DllEntryPoint(instance, reason, reserved);
}

// The caller must have initialised COM on this thread, since CoCreateInstance is called directly.
// A failure there is returned although the classes are already registered, and it skips the
// partner entry.
STDAPI DllRegisterServer() {
    setupPins[0].nMediaTypes = kRegisteredInputTypes;
    HRESULT result = AMovieDllRegisterServer2(TRUE);
    if (FAILED(result)) return result;
    IFilterMapper2* mapper = nullptr;
    result = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                              reinterpret_cast<void**>(&mapper));
    if (FAILED(result)) return result;
    mapper->Release();
    if (kPartnerId[0] != L'\0') {
        // A GUID in braces takes 38 characters and a terminator, so 64 leaves room.
        WCHAR classId[64] = {};
        StringFromGUID2(CLSID_QumoVideoDecoder, classId, static_cast<int>(std::size(classId)));
        registerPartnerComponent(kVideoDecoderRole, classId, kPartnerId);
    }
    return result;
}

STDAPI DllUnregisterServer() {
    HRESULT result = AMovieDllRegisterServer2(FALSE);
    if (FAILED(result)) return result;
    IFilterMapper2* mapper = nullptr;
    result = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                              reinterpret_cast<void**>(&mapper));
    if (FAILED(result)) return result;
    for (uint32_t code :
         {fourCCFromString("qumo"), fourCCFromString("XVID"), fourCCFromString("3IV1"), fourCCFromString("3IV2")}) {
        // Each code becomes the class id of one entry. The results are ignored, so an entry that
        // was never there does not make unregistration fail.
        mapper->UnregisterFilter(&kVideoDecompressorCategory, nullptr, fourCCSubtype(code));
    }
    mapper->Release();
    if (kPartnerId[0] != L'\0') unregisterPartnerComponent(kVideoDecoderRole, kPartnerId);
    return S_OK;
}
