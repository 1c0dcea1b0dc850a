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

#ifndef NAME
#define NAME(text) TEXT(text)
#endif
