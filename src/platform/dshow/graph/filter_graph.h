// The least of a filter graph that a filter needs around it: filters join it, pins connect through it, it changes
// the state of all its filters at once (the most downstream first, as a graph manager does) and it keeps the events
// that the filters report. It lives on the caller's stack or heap; its COM reference count guards nothing.
#pragma once

#include <mutex>
#include <vector>

#include "platform/dshow/windows_types.h"

namespace qumo::dshow {

struct GraphEvent {
    long code;
    LONG_PTR param1;
    LONG_PTR param2;
};

class FilterGraph final : public IFilterGraph, public IMediaEventSink {
public:
    FilterGraph() = default;
    FilterGraph(const FilterGraph&) = delete;
    FilterGraph& operator=(const FilterGraph&) = delete;
    // Stops, disconnects every pin and lets every filter go.
    ~FilterGraph();

    // Filters are added from upstream to downstream.
    HRESULT add(IBaseFilter* filter, LPCWSTR name) { return AddFilter(filter, name); }
    HRESULT connect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type = nullptr);
    HRESULT pause();
    HRESULT run(REFERENCE_TIME start = 0);
    HRESULT stop();
    int count(long code);

    // IUnknown, IFilterGraph, IMediaEventSink
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP AddFilter(IBaseFilter* filter, LPCWSTR name) override;
    STDMETHODIMP RemoveFilter(IBaseFilter* filter) override;
    STDMETHODIMP EnumFilters(IEnumFilters** filters) override;
    STDMETHODIMP FindFilterByName(LPCWSTR name, IBaseFilter** filter) override;
    STDMETHODIMP ConnectDirect(IPin* output, IPin* input, const AM_MEDIA_TYPE* type) override;
    STDMETHODIMP Reconnect(IPin* pin) override;
    STDMETHODIMP Disconnect(IPin* pin) override;
    STDMETHODIMP SetDefaultSyncSource() override;
    STDMETHODIMP Notify(long code, LONG_PTR param1, LONG_PTR param2) override;

private:
    template <class Change>
    HRESULT changeState(Change change);

    std::vector<IBaseFilter*> filters_;
    std::mutex eventsMutex_;
    std::vector<GraphEvent> events_;
};

// The pin of a filter at `index` among those of one direction, without a reference of its own (it lives as long as
// its filter); null when there is none.
IPin* findPin(IBaseFilter* filter, PIN_DIRECTION direction, int index = 0);

}  // namespace qumo::dshow
