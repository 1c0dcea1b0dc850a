/*
 * Moves a filter between stopped, paused and running by telling its connected pins first and
 * recording the new state afterwards. The derived filter supplies the pins through GetPinCount and
 * GetPin; CEnumPins walks them through the same two calls and compares pin versions to notice a
 * change. State changes, the clock, the search by id and joining a graph run under the filter's
 * lock. The clock is held with a reference, the graph and its event sink as bare pointers.
 */
#include "platform/dshow/base_filter.h"

#include "platform/dshow/registration.h"

#include <cstring>
#include <cwchar>
#include <new>

CBaseFilter::CBaseFilter(LPCTSTR name, LPUNKNOWN outer, CCritSec* lock, REFCLSID classId)
    : CUnknown(name, outer), m_clsid(classId), m_pLock(lock) {}

CBaseFilter::~CBaseFilter() {
    delete[] m_pName;
    if (m_pClock) m_pClock->Release();
}

STDMETHODIMP CBaseFilter::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IBaseFilter) || IsEqualIID(iid, IID_IMediaFilter) || IsEqualIID(iid, IID_IPersist)) {
        // IBaseFilter derives from IMediaFilter and that from IPersist, so one pointer answers for
        // all three.
        return GetInterface(static_cast<IBaseFilter*>(this), object);
    }
    if (IsEqualIID(iid, IID_IAMovieSetup)) return GetInterface(static_cast<IAMovieSetup*>(this), object);
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

STDMETHODIMP CBaseFilter::GetClassID(CLSID* classId) {
    if (!classId) return E_POINTER;
    *classId = m_clsid;
    return S_OK;
}

STDMETHODIMP CBaseFilter::Stop() {
    CAutoLock lock(m_pLock);
    HRESULT result = S_OK;
    if (m_State != State_Stopped) {
        for (int i = 0, count = GetPinCount(); i < count; ++i) {
            CBasePin* pin = GetPin(i);
            if (!pin || !pin->IsConnected()) continue;
            const HRESULT hr = pin->Inactive();
            // The loop goes on after a failure, so that one pin cannot keep the others active. The
            // caller gets the first error, and the state becomes Stopped regardless.
            if (FAILED(hr) && SUCCEEDED(result)) result = hr;
        }
    }
    m_State = State_Stopped;
    return result;
}

STDMETHODIMP CBaseFilter::Pause() {
    CAutoLock lock(m_pLock);
    // Pins are activated only on the way out of Stopped; from Running, just the recorded state
    // changes.
    if (m_State == State_Stopped) {
        for (int i = 0, count = GetPinCount(); i < count; ++i) {
            CBasePin* pin = GetPin(i);
            if (!pin || !pin->IsConnected()) continue;
            const HRESULT hr = pin->Active();
            if (FAILED(hr)) return hr;
        }
    }
    m_State = State_Paused;
    return S_OK;
}

STDMETHODIMP CBaseFilter::Run(REFERENCE_TIME start) {
    CAutoLock lock(m_pLock);
    if (m_State == State_Stopped) {
        // Pins must be active before they are told to run, so a stopped filter goes through Pause
        // first. Pause takes the same lock again, which therefore has to be re-entrant.
        const HRESULT hr = Pause();
        if (FAILED(hr)) return hr;
    }
    if (m_State != State_Running) {
        for (int i = 0, count = GetPinCount(); i < count; ++i) {
            CBasePin* pin = GetPin(i);
            if (!pin || !pin->IsConnected()) continue;
            const HRESULT hr = pin->Run(start);
            if (FAILED(hr)) return hr;
        }
    }
    m_State = State_Running;
    return S_OK;
}

STDMETHODIMP CBaseFilter::GetState(DWORD, FILTER_STATE* state) {
    if (!state) return E_POINTER;
    *state = m_State;
    return S_OK;
}

STDMETHODIMP CBaseFilter::SetSyncSource(IReferenceClock* clock) {
    CAutoLock lock(m_pLock);
    // The new clock gains its reference before the old one loses its own, so setting the same
    // clock again cannot destroy it in between.
    if (clock) clock->AddRef();
    if (m_pClock) m_pClock->Release();
    m_pClock = clock;
    return S_OK;
}

STDMETHODIMP CBaseFilter::GetSyncSource(IReferenceClock** clock) {
    if (!clock) return E_POINTER;
    CAutoLock lock(m_pLock);
    *clock = m_pClock;
    // The caller owns this reference. Without a clock the answer is null, and still S_OK.
    if (m_pClock) m_pClock->AddRef();
    return S_OK;
}

STDMETHODIMP CBaseFilter::EnumPins(IEnumPins** pins) {
    if (!pins) return E_POINTER;
    *pins = qumo::newReferenced<CEnumPins>(this, nullptr);
    return *pins ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CBaseFilter::FindPin(LPCWSTR id, IPin** pin) {
    if (!id || !pin) return E_POINTER;
    CAutoLock lock(m_pLock);
    for (int i = 0, count = GetPinCount(); i < count; ++i) {
        CBasePin* candidate = GetPin(i);
        if (candidate && std::wcscmp(candidate->Name(), id) == 0) {
            *pin = candidate;
            candidate->AddRef();
            return S_OK;
        }
    }
    *pin = nullptr;
    return VFW_E_NOT_FOUND;
}

STDMETHODIMP CBaseFilter::QueryFilterInfo(FILTER_INFO* info) {
    if (!info) return E_POINTER;
    // Cuts a name that is too long to MAX_FILTER_NAME - 1 characters and always terminates it.
    lstrcpynW(info->achName, m_pName ? m_pName : L"", MAX_FILTER_NAME);
    info->pGraph = m_pGraph;
    if (m_pGraph) m_pGraph->AddRef();
    return S_OK;
}

// The graph holds the filter, so the filter holds no reference back to it.
STDMETHODIMP CBaseFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
    CAutoLock lock(m_pLock);
    // The name is copied before any member changes, so a lack of memory leaves the filter with its
    // former graph and name.
    WCHAR* copy = nullptr;
    if (name) {
        const size_t length = std::wcslen(name);
        copy = new (std::nothrow) WCHAR[length + 1];
        if (!copy) return E_OUTOFMEMORY;
        std::wmemcpy(copy, name, length + 1);
    }
    m_pGraph = graph;
    m_pSink = nullptr;
    if (graph && SUCCEEDED(graph->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&m_pSink)))) {
        // The query's reference is given back at once, as holding it would keep the graph alive
        // from within. When the filter leaves its graph, m_pSink stays null and NotifyEvent
        // answers E_NOTIMPL.
        m_pSink->Release();
    }
    delete[] m_pName;
    m_pName = copy;
    return S_OK;
}

STDMETHODIMP CBaseFilter::QueryVendorInfo(LPWSTR* vendorInfo) {
    if (vendorInfo) *vendorInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT CBaseFilter::NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2) {
    IMediaEventSink* sink = m_pSink;
    if (!sink) return E_NOTIMPL;
    // The class has several bases, so the address depends on the cast; the graph expects the
    // IBaseFilter pointer here.
    if (code == EC_COMPLETE) param2 = reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this));
    return sink->Notify(code, param1, param2);
}

namespace {

HRESULT registerSetup(const AMOVIESETUP_FILTER* setup, BOOL registering) {
    // Without setup data, the default of GetSetupData, there is nothing to register, and S_FALSE
    // still counts as success.
    if (!setup) return S_FALSE;
    IFilterMapper2* mapper = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                  reinterpret_cast<void**>(&mapper));
    if (FAILED(hr)) return hr;
    hr = AMovieSetupRegisterFilter2(setup, mapper, registering);
    mapper->Release();
    return hr;
}

}  // namespace

STDMETHODIMP CBaseFilter::Register() { return registerSetup(GetSetupData(), TRUE); }
STDMETHODIMP CBaseFilter::Unregister() { return registerSetup(GetSetupData(), FALSE); }

// A clone takes over position and version, so it goes out of sync at the same change as its
// source. The reference keeps the filter alive for as long as the enumerator exists.
CEnumPins::CEnumPins(CBaseFilter* filter, const CEnumPins* copyFrom)
    : m_Position(copyFrom ? copyFrom->m_Position : 0),
      m_pFilter(filter),
      m_Version(copyFrom ? copyFrom->m_Version : filter->GetPinVersion()) {
    m_pFilter->AddRef();
}

CEnumPins::~CEnumPins() { m_pFilter->Release(); }

STDMETHODIMP CEnumPins::Next(ULONG count, IPin** pins, ULONG* fetched) {
    if (!pins) return E_POINTER;
    // Only a request for a single pin can do without `fetched`, since its return code alone tells
    // whether the pin came.
    if (!fetched && count != 1) return E_INVALIDARG;
    if (AreWeOutOfSync()) return VFW_E_ENUM_OUT_OF_SYNC;
    ULONG got = 0;
    while (got < count && m_Position < m_pFilter->GetPinCount()) {
        CBasePin* pin = m_pFilter->GetPin(m_Position++);
        if (!pin) break;
        pins[got++] = pin;
        pin->AddRef();
    }
    if (fetched) *fetched = got;
    // With three pins and the position at 2, a request for two yields one pin, `fetched` 1 and
    // S_FALSE.
    return got == count ? S_OK : S_FALSE;
}

STDMETHODIMP CEnumPins::Skip(ULONG count) {
    if (AreWeOutOfSync()) return VFW_E_ENUM_OUT_OF_SYNC;
    const int left = m_pFilter->GetPinCount() - m_Position;
    // Compared in a wider signed type, since a huge unsigned count cast to int could turn negative
    // and pass. A refused skip leaves the position alone.
    if (static_cast<long long>(count) > left) return S_FALSE;
    m_Position += static_cast<int>(count);
    return S_OK;
}

STDMETHODIMP CEnumPins::Reset() {
    m_Position = 0;
    // Taking the current version is what makes an enumerator that is out of sync usable again.
    m_Version = m_pFilter->GetPinVersion();
    return S_OK;
}

STDMETHODIMP CEnumPins::Clone(IEnumPins** copy) {
    if (!copy) return E_POINTER;
    if (AreWeOutOfSync()) return VFW_E_ENUM_OUT_OF_SYNC;
    *copy = qumo::newReferenced<CEnumPins>(m_pFilter, this);
    return *copy ? S_OK : E_OUTOFMEMORY;
}
