#include "platform/dshow/graph/filter_graph.h"

#include <algorithm>

namespace qumo::dshow {

namespace {

template <class Visit>
void forEachPin(IBaseFilter* filter, Visit visit) {
    IEnumPins* pins = nullptr;
    if (FAILED(filter->EnumPins(&pins))) return;
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        visit(pin);
        pin->Release();
    }
    pins->Release();
}

}  // namespace

IPin* findPin(IBaseFilter* filter, PIN_DIRECTION direction, int index) {
    IPin* found = nullptr;
    forEachPin(filter, [&](IPin* pin) {
        PIN_DIRECTION d = PINDIR_INPUT;
        if (!found && SUCCEEDED(pin->QueryDirection(&d)) && d == direction && index-- == 0) found = pin;
    });
    return found;
}

FilterGraph::~FilterGraph() {
    stop();
    for (IBaseFilter* filter : filters_) {
        forEachPin(filter, [](IPin* pin) { pin->Disconnect(); });
    }
    for (IBaseFilter* filter : filters_) {
        filter->JoinFilterGraph(nullptr, nullptr);
        filter->Release();
    }
}

HRESULT FilterGraph::connect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type) {
    return ConnectDirect(output, input, type);
}

// The most downstream filter first, so that no filter delivers to one that is not yet ready or already stopped.
template <class Change>
HRESULT FilterGraph::changeState(Change change) {
    HRESULT result = S_OK;
    for (size_t i = filters_.size(); i-- > 0;) {
        const HRESULT hr = change(filters_[i]);
        if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    }
    return result;
}

HRESULT FilterGraph::pause() {
    return changeState([](IBaseFilter* filter) { return filter->Pause(); });
}

HRESULT FilterGraph::run(REFERENCE_TIME start) {
    return changeState([start](IBaseFilter* filter) { return filter->Run(start); });
}

HRESULT FilterGraph::stop() {
    return changeState([](IBaseFilter* filter) { return filter->Stop(); });
}

int FilterGraph::count(long code) {
    std::lock_guard lock(eventsMutex_);
    return static_cast<int>(
        std::count_if(events_.begin(), events_.end(), [code](const GraphEvent& e) { return e.code == code; }));
}

STDMETHODIMP FilterGraph::QueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IFilterGraph)) {
        *object = static_cast<IFilterGraph*>(this);
    } else if (IsEqualIID(iid, IID_IMediaEventSink)) {
        *object = static_cast<IMediaEventSink*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    return S_OK;
}

STDMETHODIMP FilterGraph::AddFilter(IBaseFilter* filter, LPCWSTR name) {
    if (!filter) return E_POINTER;
    if (std::find(filters_.begin(), filters_.end(), filter) != filters_.end()) return E_INVALIDARG;
    const HRESULT hr = filter->JoinFilterGraph(this, name);
    if (FAILED(hr)) return hr;
    filter->AddRef();
    filters_.push_back(filter);
    return S_OK;
}

STDMETHODIMP FilterGraph::RemoveFilter(IBaseFilter* filter) {
    auto found = std::find(filters_.begin(), filters_.end(), filter);
    if (found == filters_.end()) return VFW_E_NOT_FOUND;
    filter->JoinFilterGraph(nullptr, nullptr);
    filters_.erase(found);
    filter->Release();
    return S_OK;
}

STDMETHODIMP FilterGraph::EnumFilters(IEnumFilters** filters) {
    if (filters) *filters = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP FilterGraph::FindFilterByName(LPCWSTR, IBaseFilter** filter) {
    if (filter) *filter = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP FilterGraph::ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type) {
    if (!output || !input) return E_POINTER;
    return output->Connect(input, type);
}

STDMETHODIMP FilterGraph::Reconnect(IPin*) { return E_NOTIMPL; }

STDMETHODIMP FilterGraph::Disconnect(IPin* pin) { return pin ? pin->Disconnect() : E_POINTER; }

STDMETHODIMP FilterGraph::SetDefaultSyncSource() { return S_OK; }

STDMETHODIMP FilterGraph::Notify(long code, LONG_PTR param1, LONG_PTR param2) {
    std::lock_guard lock(eventsMutex_);
    events_.push_back({code, param1, param2});
    return S_OK;
}

}  // namespace qumo::dshow
