// Self-registration: each class of g_Templates as an in-process server of this module under
// HKEY_CLASSES_ROOT\CLSID, and each that has setup data as a filter with the filter mapper.
#pragma once

#include "platform/dshow/windows_types.h"

// TRUE registers every class and filter of the module, FALSE removes them.
STDAPI AMovieDllRegisterServer2(BOOL registering);

// One class as the in-process server in `modulePath`, threading model "Both"; and its removal.
STDAPI AMovieSetupRegisterServer(CLSID classId, LPCWSTR description, LPCWSTR modulePath);
STDAPI AMovieSetupUnregisterServer(CLSID classId);
