// CBaseFilter: the filter object of a graph: its state (stopped, paused, running), its clock, its pins by index and
// by id, its graph and the events it reports there. CEnumPins walks the pins.
#pragma once

#include <atomic>

#include "platform/com_object.h"
#include "platform/dshow/pins.h"
#include "platform/dshow/unknown.h"
#include "platform/dshow/windows_types.h"

class CBaseFilter : public CUnknown, public IBaseFilter, public IAMovieSetup {
public:
    CBaseFilter(LPCTSTR name, LPUNKNOWN outer, CCritSec* lock, REFCLSID classId);
    ~CBaseFilter() override;

    DECLARE_IUNKNOWN
    STDMETHODIMP NonDelegatingQueryInterface(REFIID iid, void** object) override;

    // IPersist
    STDMETHODIMP GetClassID(CLSID* classId) override;
    // IMediaFilter: each connected pin is made active on the way out of Stopped and inactive on the way back.
    STDMETHODIMP Stop() override;
    STDMETHODIMP Pause() override;
    STDMETHODIMP Run(REFERENCE_TIME start) override;
    STDMETHODIMP GetState(DWORD milliseconds, FILTER_STATE* state) override;
    STDMETHODIMP SetSyncSource(IReferenceClock* clock) override;
    STDMETHODIMP GetSyncSource(IReferenceClock** clock) override;
    // IBaseFilter
    STDMETHODIMP EnumPins(IEnumPins** pins) override;
    STDMETHODIMP FindPin(LPCWSTR id, IPin** pin) override;
    STDMETHODIMP QueryFilterInfo(FILTER_INFO* info) override;
    STDMETHODIMP JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
    STDMETHODIMP QueryVendorInfo(LPWSTR* vendorInfo) override;

    BOOL IsStopped() { return m_State == State_Stopped; }
    // Reports an event to the graph, with this filter as the second parameter of EC_COMPLETE.
    HRESULT NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2);

    virtual int GetPinCount() = 0;
    virtual CBasePin* GetPin(int index) = 0;

    // IAMovieSetup: registers the setup data through the filter mapper.
    STDMETHODIMP Register() override;
    STDMETHODIMP Unregister() override;
    virtual LPAMOVIESETUP_FILTER GetSetupData() { return nullptr; }

    void IncrementPinVersion() { InterlockedIncrement(&m_PinVersion); }
    virtual LONG GetPinVersion() { return m_PinVersion; }

protected:
    // Written under the filter's lock; read without it by the streaming threads' checks.
    std::atomic<FILTER_STATE> m_State = State_Stopped;
    IReferenceClock* m_pClock = nullptr;
    CLSID m_clsid;
    CCritSec* m_pLock;
    WCHAR* m_pName = nullptr;
    IFilterGraph* m_pGraph = nullptr;
    IMediaEventSink* m_pSink = nullptr;
    LONG m_PinVersion = 1;
};

class CEnumPins : public qumo::ComObject<IEnumPins, IID_IEnumPins> {
public:
    CEnumPins(CBaseFilter* filter, const CEnumPins* copyFrom);
    ~CEnumPins() override;
    CEnumPins(const CEnumPins&) = delete;
    CEnumPins& operator=(const CEnumPins&) = delete;

    STDMETHODIMP Next(ULONG count, IPin** pins, ULONG* fetched) override;
    STDMETHODIMP Skip(ULONG count) override;
    STDMETHODIMP Reset() override;
    STDMETHODIMP Clone(IEnumPins** copy) override;

private:
    bool AreWeOutOfSync() const { return m_pFilter->GetPinVersion() != m_Version; }

    int m_Position = 0;
    CBaseFilter* m_pFilter;
    LONG m_Version;
};
