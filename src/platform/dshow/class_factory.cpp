/*
 * Serves COM's requests to create the classes listed in g_Templates. DllGetClassObject wraps the
 * matching template in a factory, and the factory's CreateInstance has that template build the
 * object. Server locks and the count of live objects are both consulted before DllCanUnloadNow
 * lets the DLL go.
 */
#include "platform/dshow/class_factory.h"

std::atomic<int> CClassFactory::m_cLocked{0};

CClassFactory::CClassFactory(const CFactoryTemplate* factoryTemplate)
    : CBaseObject(NAME("Class factory")), m_pTemplate(factoryTemplate) {}

// An aggregated object can only be asked for its non-delegating IUnknown.
STDMETHODIMP CClassFactory::CreateInstance(LPUNKNOWN outer, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer && !IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
    HRESULT hr = S_OK;
    CUnknown* created = m_pTemplate->CreateInstance(outer, &hr);
    if (!created) return FAILED(hr) ? hr : E_OUTOFMEMORY;
    if (FAILED(hr)) {
        // No reference has been taken yet, so a Release could not end this object; it is deleted
        // directly.
        delete created;
        return hr;
    }
    // A reference around the query, so that a refused interface destroys the object.
    created->NonDelegatingAddRef();
    // The non-delegating calls reach the object itself, whereas the plain ones would go to `outer`
    // when there is one.
    hr = created->NonDelegatingQueryInterface(iid, object);
    created->NonDelegatingRelease();
    return hr;
}

STDMETHODIMP CClassFactory::LockServer(BOOL lock) {
    if (lock) {
        ++m_cLocked;
    } else {
        --m_cLocked;
    }
    return S_OK;
}

BOOL WINAPI DllEntryPoint(HINSTANCE instance, ULONG reason, LPVOID) {
    const bool loading = reason == DLL_PROCESS_ATTACH;
    if (loading) g_hInst = instance;
    // Thread notifications pass by; the init functions run only at load, with true, and at unload,
    // with false.
    if (loading || reason == DLL_PROCESS_DETACH) {
        for (int i = 0; i < g_cTemplates; ++i) {
            if (g_Templates[i].m_lpfnInit) g_Templates[i].m_lpfnInit(loading, g_Templates[i].m_ClsID);
        }
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID classId, REFIID iid, LPVOID* object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) return E_NOINTERFACE;
    for (int i = 0; i < g_cTemplates; ++i) {
        if (!g_Templates[i].IsClassID(classId)) continue;
        // The reference it is created with passes to the caller.
        auto* factory = qumo::newReferenced<CClassFactory>(&g_Templates[i]);
        if (!factory) return E_OUTOFMEMORY;
        *object = static_cast<IClassFactory*>(factory);
        return S_OK;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow() { return CClassFactory::IsLocked() || CBaseObject::ObjectsActive() > 0 ? S_FALSE : S_OK; }
