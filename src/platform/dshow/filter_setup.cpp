// The registration of one filter, apart from the module's class table, so that a filter can register itself
// (IAMovieSetup) in a program that serves no classes.
#include "platform/dshow/registration.h"

STDAPI AMovieSetupRegisterFilter2(const AMOVIESETUP_FILTER* setup, IFilterMapper2* mapper, BOOL registering) {
    if (!setup || !mapper) return E_POINTER;
    if (!registering) {
        mapper->UnregisterFilter(&CLSID_LegacyAmFilterCategory, nullptr, *setup->clsID);
        return S_OK;
    }
    REGFILTER2 registration{};
    registration.dwVersion = 1;
    registration.dwMerit = setup->dwMerit;
    registration.cPins = setup->nPins;
    registration.rgPins = setup->lpPin;
    return mapper->RegisterFilter(*setup->clsID, setup->strName, nullptr, &CLSID_LegacyAmFilterCategory, nullptr,
                                  &registration);
}
