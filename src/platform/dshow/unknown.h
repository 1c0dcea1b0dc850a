// Object counting, the non-delegating IUnknown that makes aggregation work, and the lock helpers of the base
// classes. An aggregated object hands IUnknown calls to its outer object and keeps its own count apart.
#pragma once

#include <atomic>

#include "platform/dshow/windows_types.h"

struct QUMO_INTERFACE_VISIBILITY INonDelegatingUnknown {
    virtual HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE NonDelegatingAddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE NonDelegatingRelease() = 0;
};
using PNDUNKNOWN = INonDelegatingUnknown*;

// Counts the live objects of the module, which DllCanUnloadNow consults.
class CBaseObject {
public:
    explicit CBaseObject(LPCTSTR name);
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;
    virtual ~CBaseObject();
    static LONG ObjectsActive() { return m_cObjects.load(); }

protected:
    LPCTSTR m_pName;

private:
    static std::atomic<LONG> m_cObjects;
};

class CUnknown : public INonDelegatingUnknown, public CBaseObject {
public:
    CUnknown(LPCTSTR name, LPUNKNOWN outer);

    // The object that answers IUnknown: the outer object when aggregated, else this one.
    LPUNKNOWN GetOwner() const { return m_pUnknown; }

    STDMETHODIMP NonDelegatingQueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) NonDelegatingAddRef() override;
    STDMETHODIMP_(ULONG) NonDelegatingRelease() override;

protected:
    std::atomic<LONG> m_cRef{0};

private:
    // The object's own IUnknown, which answers with the non-delegating methods: what GetOwner gives when nothing
    // aggregates the object, and what an outer object holds of it.
    class OwnUnknown final : public IUnknown {
    public:
        explicit OwnUnknown(CUnknown* object) : m_pObject(object) {}
        STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
            return m_pObject->NonDelegatingQueryInterface(iid, object);
        }
        STDMETHODIMP_(ULONG) AddRef() override { return m_pObject->NonDelegatingAddRef(); }
        STDMETHODIMP_(ULONG) Release() override { return m_pObject->NonDelegatingRelease(); }

    private:
        CUnknown* const m_pObject;
    };

    OwnUnknown m_OwnUnknown{this};
    const LPUNKNOWN m_pUnknown;
};

// Hands out an interface pointer with one more reference.
HRESULT GetInterface(LPUNKNOWN unknown, void** object);

// The IUnknown methods of a class derived from CUnknown and from interfaces: all go to the owner.
#define DECLARE_IUNKNOWN                                                    \
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {       \
        return GetOwner()->QueryInterface(iid, object);                     \
    }                                                                       \
    STDMETHODIMP_(ULONG) AddRef() override { return GetOwner()->AddRef(); } \
    STDMETHODIMP_(ULONG) Release() override { return GetOwner()->Release(); }

class CCritSec {
public:
    CCritSec() { InitializeCriticalSection(&m_CritSec); }
    CCritSec(const CCritSec&) = delete;
    CCritSec& operator=(const CCritSec&) = delete;
    ~CCritSec() { DeleteCriticalSection(&m_CritSec); }
    void Lock() { EnterCriticalSection(&m_CritSec); }
    void Unlock() { LeaveCriticalSection(&m_CritSec); }

private:
    CRITICAL_SECTION m_CritSec;
};

class CAutoLock {
public:
    explicit CAutoLock(CCritSec* lock) : m_pLock(lock) { m_pLock->Lock(); }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;
    ~CAutoLock() { m_pLock->Unlock(); }

private:
    CCritSec* m_pLock;
};
