// The frame pass of a knot: its place on the parent, found once per compute, and the growth record
// kept only while the timeline grows the model.
#include "generators/mesh/CKnotNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/STimelineData.h"

#include <memory>

// --- Frame pass ----------------------------------------------------------------------------------------

void CKnotNode::ComputeFrame()
{
    m_bValidPosition.store(false);
    m_vLowerLods.clear();
    CNodeModelHost* pModel = GetModelHost();
    if (pModel != nullptr && pModel->GetTimelineData().m_bGrowth)
    {
        if (m_pGrowth == nullptr)
        {
            m_pGrowth = std::make_unique<SGrowth>();
        }
    }
    else
    {
        m_pGrowth.reset();
    }
    if (FetchStartData(m_pWeldHints.get(), nullptr))
    {
        if (m_pGrowth != nullptr)
        {
            m_pGrowth->m_fStartPercent = m_fAbsoluteStartPercent;
            m_pGrowth->m_fAnglePercent = m_fAngleStartPercent;
        }
        m_bValidPosition.store(true);
    }
}
