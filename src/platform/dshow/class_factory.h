// The module side of an in-process server: the table of classes that the module serves (each filter module defines
// g_Templates and g_cTemplates), the class factory over it, and the module's exports. DllCanUnloadNow answers S_OK
// only while no object of the module lives and no factory lock is held. A 32-bit Windows module exports the four Dll
// functions by their undecorated names (a .def file, or --kill-at), as COM looks them up.
#pragma once

#include "platform/com_object.h"
#include "platform/dshow/unknown.h"
#include "platform/dshow/windows_types.h"

#ifdef _WIN32
#define QUMO_MODULE_EXPORT
#else
#define QUMO_MODULE_EXPORT QUMO_WINAPI_EXPORT
#endif

using LPFNNewCOMObject = CUnknown*(CALLBACK*)(LPUNKNOWN outer, HRESULT* result);
using LPFNInitRoutine = void(CALLBACK*)(BOOL loading, const CLSID* classId);

class CFactoryTemplate {
public:
    const WCHAR* m_Name;
    const CLSID* m_ClsID;
    LPFNNewCOMObject m_lpfnNew;
    LPFNInitRoutine m_lpfnInit;
    const AMOVIESETUP_FILTER* m_pAMovieSetup_Filter;

    BOOL IsClassID(REFCLSID classId) const { return IsEqualCLSID(*m_ClsID, classId); }
    CUnknown* CreateInstance(LPUNKNOWN outer, HRESULT* result) const { return m_lpfnNew(outer, result); }
};

extern CFactoryTemplate g_Templates[];
extern int g_cTemplates;
extern HINSTANCE g_hInst;

class CClassFactory : public qumo::ComObject<IClassFactory, IID_IClassFactory>, public CBaseObject {
public:
    explicit CClassFactory(const CFactoryTemplate* factoryTemplate);

    STDMETHODIMP CreateInstance(LPUNKNOWN outer, REFIID iid, void** object) override;
    STDMETHODIMP LockServer(BOOL lock) override;

    static BOOL IsLocked() { return m_cLocked.load() > 0; }

private:
    const CFactoryTemplate* const m_pTemplate;
    static std::atomic<int> m_cLocked;
};

// Called by the module's DllMain: records the module handle and runs the templates' init routines.
BOOL WINAPI DllEntryPoint(HINSTANCE instance, ULONG reason, LPVOID reserved);

extern "C" QUMO_MODULE_EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
STDAPI DllGetClassObject(REFCLSID classId, REFIID iid, LPVOID* object);
STDAPI DllCanUnloadNow();
STDAPI DllRegisterServer();
STDAPI DllUnregisterServer();
