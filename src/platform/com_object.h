// The IUnknown of an object that no other object aggregates: counted references, deletion with the last one, and
// the interface ids that the object answers besides IUnknown. Our own stand-ins and the base classes both use it, on
// Linux and Windows alike.
#pragma once

#include <atomic>
#include <new>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/posix/win_com.h"
#endif

namespace qumo {

template <class Interface, const IID&... Ids>
class ComObject : public Interface {
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || (IsEqualIID(iid, Ids) || ...)) {
            *object = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~ComObject() = default;

    std::atomic<ULONG> refs_{0};
};

// A new object of class T that holds one reference, or null when memory is short.
template <class T, class... Args>
T* newReferenced(Args&&... args) {
    auto* created = new (std::nothrow) T(std::forward<Args>(args)...);
    if (created) created->AddRef();
    return created;
}

// A new object of class T, asked for `iid`; the object goes again when it does not answer it.
template <class T>
HRESULT createObject(REFIID iid, void** object) {
    T* created = newReferenced<T>();
    if (!created) return E_OUTOFMEMORY;
    const HRESULT hr = created->QueryInterface(iid, object);
    created->Release();
    return hr;
}

}  // namespace qumo
