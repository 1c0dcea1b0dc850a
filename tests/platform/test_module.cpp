// A module that serves the pass-through filter, as a filter module does: its class table, its entry and its
// registration.
#include "pass_through.h"

namespace {

const REGPINTYPES kVideoTypes[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_YV12}, {&MEDIATYPE_Video, &MEDIASUBTYPE_YUY2}};
const REGPINTYPES kAnyVideo[] = {{&MEDIATYPE_Video, &GUID_NULL}};
const AMOVIESETUP_PIN kPins[] = {
    {const_cast<LPWSTR>(L"Input"), FALSE, FALSE, FALSE, FALSE, &GUID_NULL, L"Output", 2, kVideoTypes},
    {const_cast<LPWSTR>(L"Output"), FALSE, TRUE, FALSE, FALSE, &GUID_NULL, L"Input", 1, kAnyVideo},
};
const AMOVIESETUP_FILTER kSetup = {&qumo::test::kPassThroughId, L"Pass-through", MERIT_NORMAL, 2, kPins};

}  // namespace

CFactoryTemplate g_Templates[] = {
    {L"Pass-through", &qumo::test::kPassThroughId, qumo::test::PassThrough::CreateInstance, nullptr, &kSetup},
};
int g_cTemplates = 1;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    return DllEntryPoint(instance, reason, reserved);
}

STDAPI DllRegisterServer() { return AMovieDllRegisterServer2(TRUE); }
STDAPI DllUnregisterServer() { return AMovieDllRegisterServer2(FALSE); }
