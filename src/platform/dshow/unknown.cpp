#include "platform/dshow/unknown.h"

std::atomic<LONG> CBaseObject::m_cObjects{0};

CBaseObject::CBaseObject(LPCTSTR name) : m_pName(name) { ++m_cObjects; }

CBaseObject::~CBaseObject() { --m_cObjects; }

CUnknown::CUnknown(LPCTSTR name, LPUNKNOWN outer) : CBaseObject(name), m_pUnknown(outer ? outer : &m_OwnUnknown) {}

STDMETHODIMP CUnknown::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    // The non-delegating IUnknown: what an outer object holds of an aggregated one.
    if (IsEqualIID(iid, IID_IUnknown)) {
        return GetInterface(&m_OwnUnknown, object);
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CUnknown::NonDelegatingAddRef() { return static_cast<ULONG>(++m_cRef); }

STDMETHODIMP_(ULONG) CUnknown::NonDelegatingRelease() {
    const LONG left = --m_cRef;
    if (left == 0) {
        // An object that takes and drops a reference of its own while it is destroyed must not be destroyed twice.
        m_cRef = 1;
        delete this;
        return 0;
    }
    return static_cast<ULONG>(left);
}

HRESULT GetInterface(LPUNKNOWN unknown, void** object) {
    if (!object) return E_POINTER;
    *object = unknown;
    unknown->AddRef();
    return S_OK;
}
