// The one place where the filter and its base classes find the Windows, COM and DirectShow names: the toolchain's
// own headers on Windows, our stand-ins of platform/posix elsewhere. Code above this layer uses only what both give.
#pragma once

#ifdef _WIN32
#include <dshow.h>
#include <dvdmedia.h>
#include <mmsystem.h>
#include <olectl.h>
#include <shellapi.h>
#include <windows.h>
#include <winperf.h>
#else
#include "platform/posix/dshow_interfaces.h"
#include "platform/posix/win_com.h"
#include "platform/posix/win_kernel.h"
#include "platform/posix/win_registry.h"
#include "platform/posix/win_types.h"
#include "platform/posix/win_user.h"
#include "platform/posix/winperf.h"

using TCHAR = char;
using LPTSTR = char*;
using LPCTSTR = const char*;
#define TEXT(text) text
#endif

// The setup data of a filter, which the base classes register: its pins are the filter mapper's.
using AMOVIESETUP_MEDIATYPE = REGPINTYPES;
using AMOVIESETUP_PIN = REGFILTERPINS;
using LPAMOVIESETUP_MEDIATYPE = REGPINTYPES*;
using LPAMOVIESETUP_PIN = REGFILTERPINS*;
struct AMOVIESETUP_FILTER {
    const CLSID* clsID;
    const WCHAR* strName;
    DWORD dwMerit;
    UINT nPins;
    const AMOVIESETUP_PIN* lpPin;
};
using LPAMOVIESETUP_FILTER = AMOVIESETUP_FILTER*;

// Interfaces that objects of one module hand to another.
#ifdef _WIN32
#define QUMO_INTERFACE_VISIBILITY
#else
#define QUMO_INTERFACE_VISIBILITY QUMO_WINAPI_EXPORT
#endif

#ifndef NAME
#define NAME(text) TEXT(text)
#endif
