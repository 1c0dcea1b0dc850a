// CVideoTransformFilter: a transform filter for compressed video that copes with a renderer falling behind. The
// renderer's quality messages tell how late the pictures arrive; when that exceeds a frame and the next key frame
// is expected within the lateness, input samples are dropped undecoded from the next one that is not a sync point
// up to the next sync point, where decoding resumes. The first picture after a drop is marked as a discontinuity.
#pragma once

#include <atomic>

#include "platform/dshow/transform_filter.h"
#include "platform/dshow/windows_types.h"

class CVideoTransformFilter : public CTransformFilter {
public:
    CVideoTransformFilter(LPCTSTR name, LPUNKNOWN outer, REFCLSID classId);
    ~CVideoTransformFilter() override;

    HRESULT EndFlush() override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT StartStreaming() override;
    HRESULT AlterQuality(Quality q) override;
    virtual BOOL ShouldSkipFrame(IMediaSample* input);

protected:
    // How late the renderer's last picture was, in 100 ns units; written on the renderer's thread.
    std::atomic<REFERENCE_TIME> m_itrLate{0};
    int m_nKeyFramePeriod = 0;        // the most frames seen from one sync point to the next
    int m_nFramesSinceKeyFrame = -1;  // -1 before the first sync point
    BOOL m_bSkipping = FALSE;         // dropping up to the next sync point
    int m_nFramesSkipped = 0;         // in this stream, for the graph's statistics
};
