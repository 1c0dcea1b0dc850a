#include "platform/dshow/video_transform_filter.h"

CVideoTransformFilter::CVideoTransformFilter(LPCTSTR name, LPUNKNOWN outer, REFCLSID classId)
    : CTransformFilter(name, outer, classId) {}

CVideoTransformFilter::~CVideoTransformFilter() = default;

HRESULT CVideoTransformFilter::StartStreaming() {
    m_itrLate = 0;
    m_nKeyFramePeriod = 0;
    m_nFramesSinceKeyFrame = -1;
    m_bSkipping = FALSE;
    m_nFramesSkipped = 0;
    return CTransformFilter::StartStreaming();
}

// After a flush the stream restarts at a new place: what was learnt of its lateness no longer holds.
HRESULT CVideoTransformFilter::EndFlush() {
    {
        CAutoLock receiving(&m_csReceive);
        m_itrLate = 0;
        m_nFramesSinceKeyFrame = -1;
        m_bSkipping = FALSE;
    }
    return CTransformFilter::EndFlush();
}

// The renderer's word on its last picture. Being early (a negative lateness) clears what was late.
HRESULT CVideoTransformFilter::AlterQuality(Quality q) {
    m_itrLate = q.Late > 0 ? q.Late : 0;
    return S_OK;
}

BOOL CVideoTransformFilter::ShouldSkipFrame(IMediaSample* input) {
    REFERENCE_TIME start = 0;
    REFERENCE_TIME stop = 0;
    // Samples without a start and a stop time cannot be late.
    if (input->GetTime(&start, &stop) != S_OK) return FALSE;
    const REFERENCE_TIME frame = stop - start;

    if (input->IsSyncPoint() == S_OK) {
        if (m_nFramesSinceKeyFrame >= 0 && m_nFramesSinceKeyFrame + 1 > m_nKeyFramePeriod) {
            m_nKeyFramePeriod = m_nFramesSinceKeyFrame + 1;
        }
        m_nFramesSinceKeyFrame = 0;
        m_bSkipping = FALSE;
        return FALSE;
    }
    if (m_nFramesSinceKeyFrame >= 0) ++m_nFramesSinceKeyFrame;
    if (m_bSkipping) return TRUE;
    const REFERENCE_TIME late = m_itrLate;
    if (frame <= 0 || late <= frame) return FALSE;

    // Dropping ends only at the next key frame, so it must come soon enough to be worth the pictures lost: within the
    // lateness by the key frame distance seen so far. Before two key frames have been seen that distance is unknown.
    if (m_nKeyFramePeriod == 0) return FALSE;
    const long long framesToKey =
        m_nKeyFramePeriod > m_nFramesSinceKeyFrame ? m_nKeyFramePeriod - m_nFramesSinceKeyFrame : 1;
    if (framesToKey * frame > late) return FALSE;
    m_bSkipping = TRUE;
    m_itrLate = 0;  // the renderer reports afresh from the next picture it gets
    return TRUE;
}

HRESULT CVideoTransformFilter::Receive(IMediaSample* sample) {
    if (m_pInput->SampleProps()->dwStreamId != 0) return m_pOutput->Deliver(sample);
    if (!m_pOutput->IsConnected()) return VFW_E_NOT_CONNECTED;
    if (ShouldSkipFrame(sample)) {
        ++m_nFramesSkipped;
        m_bSampleSkipped = TRUE;
        if (!m_bQualityChanged) {
            NotifyEvent(EC_QUALITY_CHANGE, 0, 0);
            m_bQualityChanged = TRUE;
        }
        return S_OK;
    }
    return CTransformFilter::Receive(sample);
}
