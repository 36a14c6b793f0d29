// The frame pass of a fin: its place on the parent, found once per compute, the growth record kept only
// while the timeline grows the model, and the report of a fin that can never attach.
#include "generators/card/CFinNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/STimelineData.h"

#include <memory>

// --- Frame pass ----------------------------------------------------------------------------------------

void CFinNode::ComputeFrame()
{
    const CNodeModelHost* pModel = GetModelHost();
    const bool bGrowth = pModel != nullptr && pModel->GetTimelineData().m_bGrowth;
    if (!bGrowth)
    {
        m_pGrowth.reset();
    }
    else if (m_pGrowth == nullptr)
    {
        m_pGrowth = std::make_unique<SGrowthRecord>();
    }
    m_bValidPosition.store(false);
    m_bHasSkin.store(false);
    m_bGrowing = false;
    m_vLowerLods.clear();

    if (m_pWeldHints == nullptr)
    {
        m_pWeldHints = std::make_unique<CNode::SWeldHints>();
    }
    if (FetchStartData(m_pWeldHints.get(), nullptr))
    {
        if (m_pGrowth != nullptr)
        {
            m_pGrowth->m_fStartPercent = m_fAbsoluteStartPercent;
            m_pGrowth->m_fAnglePercent = m_fAngleStartPercent;
            m_pGrowth->m_vecStartPosition = m_vecStartPosition;
        }
        m_vecStartCopy = m_vecStartPosition;
    }
    else
    {
        Clear(m_sLod0);
        // Another fin offers no anchor, so a fin on it can never attach: say so. A parent that merely has
        // no size yet (pruned, not grown) says nothing.
        if (dynamic_cast<const CFinNode*>(GetNodeParent()) != nullptr)
        {
            ReportNewMessage(static_cast<EMessage>(c_nFailedToAttach));
        }
    }
}
