// CTransformFilter: one input pin, one output pin, and a Transform from each input sample to one output sample. The
// pins hand the connection questions to the filter: CheckInputType and SetMediaType for the input, GetMediaType,
// CheckTransform, SetMediaType and DecideBufferSize for the output. Flushes, new segments and end of stream pass
// downstream.
#pragma once

#include <atomic>

#include "platform/dshow/base_filter.h"
#include "platform/dshow/pins.h"
#include "platform/dshow/windows_types.h"

class CTransformFilter;

class CTransformInputPin : public CBaseInputPin {
public:
    CTransformInputPin(LPCTSTR objectName, CTransformFilter* filter, HRESULT* result, LPCWSTR pinName);

    STDMETHODIMP QueryId(LPWSTR* id) override;
    HRESULT CheckConnect(IPin* pin) override;
    HRESULT BreakConnect() override;
    HRESULT CompleteConnect(IPin* receivePin) override;
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT SetMediaType(const CMediaType* type) override;

    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;
    STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;
    STDMETHODIMP Receive(IMediaSample* sample) override;

protected:
    CTransformFilter* m_pTransformFilter;
};

class CTransformOutputPin : public CBaseOutputPin {
public:
    CTransformOutputPin(LPCTSTR objectName, CTransformFilter* filter, HRESULT* result, LPCWSTR pinName);

    STDMETHODIMP QueryId(LPWSTR* id) override;
    HRESULT CheckConnect(IPin* pin) override;
    HRESULT BreakConnect() override;
    HRESULT CompleteConnect(IPin* receivePin) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT SetMediaType(const CMediaType* type) override;
    HRESULT GetMediaType(int position, CMediaType* type) override;
    // A quality message from downstream goes to the filter's AlterQuality, and upstream when that returns S_FALSE.
    STDMETHODIMP Notify(IBaseFilter* self, Quality q) override;

protected:
    CTransformFilter* m_pTransformFilter;
};

class CTransformFilter : public CBaseFilter {
public:
    CTransformFilter(LPCTSTR name, LPUNKNOWN outer, REFCLSID classId);
    ~CTransformFilter() override;

    int GetPinCount() override;
    CBasePin* GetPin(int index) override;
    STDMETHODIMP FindPin(LPCWSTR id, IPin** pin) override;
    STDMETHODIMP Stop() override;
    STDMETHODIMP Pause() override;

    // S_OK delivers the output sample, S_FALSE drops it, a failure ends the sample with that failure.
    virtual HRESULT Transform(IMediaSample* input, IMediaSample* output);
    virtual HRESULT CheckInputType(const CMediaType* input) = 0;
    virtual HRESULT CheckTransform(const CMediaType* input, const CMediaType* output) = 0;
    virtual HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) = 0;
    virtual HRESULT GetMediaType(int position, CMediaType* type) = 0;
    virtual HRESULT StartStreaming();
    virtual HRESULT StopStreaming();
    // S_FALSE passes the message upstream.
    virtual HRESULT AlterQuality(Quality q);
    virtual HRESULT SetMediaType(PIN_DIRECTION direction, const CMediaType* type);
    virtual HRESULT CheckConnect(PIN_DIRECTION direction, IPin* pin);
    virtual HRESULT BreakConnect(PIN_DIRECTION direction);
    virtual HRESULT CompleteConnect(PIN_DIRECTION direction, IPin* receivePin);
    virtual HRESULT Receive(IMediaSample* sample);
    // A delivery buffer carrying the input sample's times, sync point, preroll and discontinuity.
    HRESULT InitializeOutputSample(IMediaSample* sample, IMediaSample** output);
    virtual HRESULT EndOfStream();
    virtual HRESULT BeginFlush();
    virtual HRESULT EndFlush();
    virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);

    friend class CTransformInputPin;
    friend class CTransformOutputPin;

protected:
    // The streaming thread's, under m_csReceive; also cleared by a change of state, which holds m_csFilter alone so
    // that it never waits for a sample that a paused renderer holds up.
    std::atomic<BOOL> m_bEOSDelivered = FALSE;
    std::atomic<BOOL> m_bSampleSkipped = FALSE;
    std::atomic<BOOL> m_bQualityChanged = FALSE;
    CCritSec m_csFilter;   // the filter's state
    CCritSec m_csReceive;  // the streaming thread; taken after m_csFilter
    CTransformInputPin* m_pInput = nullptr;
    CTransformOutputPin* m_pOutput = nullptr;
};
