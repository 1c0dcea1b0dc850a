// The IUnknown of the system's own objects: counted references, deletion with the last one, and the interface ids
// that the object answers besides IUnknown.
#pragma once

#include <atomic>
#include <new>

#include "platform/posix/win_com.h"

namespace qumo::posix {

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

// A new object of class T, asked for `iid`; the object goes again when it does not answer it.
template <class T>
HRESULT createObject(REFIID iid, void** object) {
    auto* created = new (std::nothrow) T;
    if (!created) return E_OUTOFMEMORY;
    created->AddRef();
    const HRESULT hr = created->QueryInterface(iid, object);
    created->Release();
    return hr;
}

}  // namespace qumo::posix
