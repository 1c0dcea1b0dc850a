// A DirectDraw that answers DirectDrawCreateEx with an object that does nothing: enough for the filter's probe.
#include "platform/dshow/windows_types.h"

namespace {

struct DirectDraw final : IUnknown {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
};

DirectDraw directDraw;

}  // namespace

extern "C" QUMO_WINAPI_EXPORT HRESULT WINAPI DirectDrawCreateEx(GUID*, void** object, REFIID, IUnknown* outer) {
    if (object == nullptr || outer != nullptr) return E_INVALIDARG;
    *object = &directDraw;
    return S_OK;
}
