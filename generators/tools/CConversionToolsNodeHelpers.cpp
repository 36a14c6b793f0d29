// The node's side of its three edit helpers: making them, moving them to the points, taking their moves,
// turning them to the course, deciding when they are drawn, and letting them go.
#include "generators/tools/CConversionToolsNode.h"

#include "generators/tools/CTopoHelper.h"

#include "model/node/CNodeHost.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlSysApp.h"

#include <memory>

namespace
{
bool IsPoint(int nIndex)
{
    return nIndex >= 0 && nIndex < 3;
}
} // namespace

void CConversionToolsNode::EnsureHelpers()
{
    if (SourceNode() == nullptr || !ViewNotices().ActiveView().m_bTreeWindow)
    {
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        if (m_apHelpers[i] != nullptr)
        {
            continue;
        }
        auto pHelper =
            std::make_unique<CTopoHelper>(this, i, 1.0f, i == 2 ? c_vecCustomColor : c_vecTileColor);
        // Placing a new helper at its own point reports nothing back.
        pHelper->PlaceQuietly(WorldPoint(i));
        if (!ViewNotices().AddDisplayObject(pHelper.get()))
        {
            pHelper->ForgetNode();
            return;
        }
        m_apHelpers[i] = pHelper.release();
    }
}

void CConversionToolsNode::UpdateHelpers()
{
    for (int i = 0; i < 3; ++i)
    {
        if (m_apHelpers[i] != nullptr)
        {
            m_apHelpers[i]->PlaceQuietly(WorldPoint(i));
        }
    }
}

void CConversionToolsNode::ReleaseHelpers()
{
    for (CTopoHelper*& pHelper : m_apHelpers)
    {
        if (pHelper != nullptr)
        {
            CTopoHelper* pGone = pHelper;
            pHelper = nullptr;
            pGone->ForgetNode();
            ViewNotices().RemoveDisplayObject(pGone);
        }
    }
}

void CConversionToolsNode::ReactToSelection(bool bSelected)
{
    if (bSelected)
    {
        UpdateHelpers();
    }
}

void CConversionToolsNode::HelperMoved(int nIndex, const OrlVec3& vecPosition)
{
    if (!IsPoint(nIndex) || !CanCastFrom(vecPosition))
    {
        return;
    }
    OrlMatrix3 matInverse = m_matStartOrientation;
    if (!matInverse.Invert())
    {
        return;
    }
    const OrlVec3 vecLocal = matInverse * (vecPosition - m_vecStartPosition);
    OrlVec3& vecPoint = RegionPoint(nIndex);
    if (vecLocal.x == vecPoint.x && vecLocal.y == vecPoint.y && vecLocal.z == vecPoint.z)
    {
        return;
    }
    // The helper records no move of its own; the node's point is the user's data, which undo takes back
    // (one entry for a whole drag, which the open undo step gathers).
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
        pApp != nullptr && !pApp->IsUndoing() && !pApp->IsLoading())
    {
        pApp->AddToUndoBuffer(this, "Move edit helper", false);
    }
    vecPoint = vecLocal;
    MarkFrameAsDirty();
    m_bFrameComputed = false;
}

void CConversionToolsNode::UpdateHelperOrientation(int nIndex)
{
    if (!m_bFrameComputed || (nIndex != 0 && nIndex != 1) || m_apHelpers[nIndex] == nullptr ||
        m_vSamples.empty())
    {
        return;
    }
    const SSample& sEnd = nIndex == 0 ? m_vSamples.back() : m_vSamples.front();
    m_apHelpers[nIndex]->TurnQuietly(sEnd.m_cBasis.ConvertToAxisAngle());
}

bool CConversionToolsNode::ValidToDraw(int nIndex)
{
    if (nIndex == 2 && m_eBlendSource != BLEND_CUSTOM_POINT)
    {
        return false;
    }
    if (m_pGenerator == nullptr || !GetHost()->IsHidden())
    {
        return true;
    }
    bool bHelperSelected = false;
    for (const CTopoHelper* pHelper : m_apHelpers)
    {
        bHelperSelected = bHelperSelected || (pHelper != nullptr && pHelper->IsSelected());
    }
    if (!bHelperSelected)
    {
        return false;
    }
    return nIndex > 1 ? RecordEnumeration(REC_BLEND_SOURCE) == BLEND_CUSTOM_POINT : true;
}

void CConversionToolsNode::CancelHelper(int nIndex)
{
    if (IsPoint(nIndex))
    {
        m_apHelpers[nIndex] = nullptr;
    }
}
