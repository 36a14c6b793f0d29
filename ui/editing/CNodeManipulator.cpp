#include "ui/editing/CNodeManipulator.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"

#include <algorithm>

namespace
{
bool ActionKeyDown()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr && pApp->IsActionKeyDown();
}

void DeselectAll()
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->SelectAll(false, false);
}

void RedrawPropertyBars()
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->RedrawPropertyBars(true, false);
        pApp->RedrawActiveDisplaySystem();
    }
}
} // namespace

bool CNodeManipulator::Advance(float /*fTime*/)
{
    return false;
}

void CNodeManipulator::Clear()
{
    ForgetHandles();
    m_bRefreshHandles = false;
    ++m_nClears;
}

void CNodeManipulator::ForgetHandles()
{
    m_bManipulating = false;
    m_pActiveHandle = nullptr;
    m_vHandles.clear();
}

CNode* CNodeManipulator::GetHelperNode() const
{
    return m_pTreeModel != nullptr ? m_pTreeModel->GetHelperNode() : nullptr;
}

void CNodeManipulator::ForceNodeEditing(bool bKeepHelper)
{
    if (m_eEditMode != EDIT_NODE)
    {
        m_eEditMode = EDIT_NODE;
        DeselectAll();
        CNode* pHelper = GetHelperNode();
        if (!bKeepHelper && pHelper != nullptr)
            pHelper->Select(true);
        Refresh({}, 0, 0, nullptr);
    }
    RedrawPropertyBars();
}

void CNodeManipulator::ForceFreehandEditing()
{
    if (m_eEditMode != EDIT_FREEHAND)
    {
        m_eEditMode = EDIT_FREEHAND;
        DeselectAll();
        if (CNode* pHelper = GetHelperNode())
            pHelper->Select(true);
        Refresh({}, 0, 0, nullptr);
    }
    RedrawPropertyBars();
}

void CNodeManipulator::ForceGeneratorEditing()
{
    if (m_eEditMode != EDIT_GENERATOR)
    {
        m_eEditMode = EDIT_GENERATOR;
        Refresh({}, 0, 0, nullptr);
    }
    RedrawPropertyBars();
}

void CNodeManipulator::CycleNodeManipulator(float /*fTime*/)
{
    m_nGizmoState = m_nGizmoState == 0 ? 1 : 0;
}

bool CNodeManipulator::HideStandardGizmos() const
{
    return m_eEditMode == EDIT_FREEHAND && GetHelperNode() != nullptr &&
           (m_eFreeHandMode == TOOL_BEND || m_eFreeHandMode == TOOL_PAINT);
}

bool CNodeManipulator::IsPickDisabled() const
{
    return m_eEditMode == EDIT_FREEHAND &&
           (m_eFreeHandMode == TOOL_PAINT || m_eFreeHandMode == TOOL_HAND_DRAW ||
            m_eFreeHandMode == TOOL_CLICK_PLACE) &&
           ActionKeyDown();
}

bool CNodeManipulator::RightClickMeansToolManipulate() const
{
    return GetHelperNode() != nullptr && m_eFreeHandMode != TOOL_NONE && ActionKeyDown();
}

bool CNodeManipulator::Init(const OrlCameraDescription* /*pCamera*/, int /*nX*/, int /*nY*/)
{
    return false;
}

bool CNodeManipulator::Manipulate(const OrlCameraDescription* /*pCamera*/, int /*nX*/, int /*nY*/,
                                  const OrlVec2& /*vecDelta*/)
{
    return m_bManipulating;
}

bool CNodeManipulator::Hover(int nX, int nY, const OrlCameraDescription* pCamera)
{
    if (GetHelperNode() == nullptr)
        return false;
    if (m_eEditMode == EDIT_FREEHAND)
    {
        // These tools read the pointer themselves (none of them hovers anything yet).
        if ((m_eFreeHandMode == TOOL_PAINT && ActionKeyDown()) || m_eFreeHandMode == TOOL_VERTEX ||
            m_eFreeHandMode == TOOL_HAND_DRAW || m_eFreeHandMode == TOOL_CLICK_PLACE)
            return false;
    }
    if (pCamera != nullptr)
        m_cCamera = *pCamera;
    if (m_bManipulating)
        return false;

    const OrlVec3 vecPoint(static_cast<float>(nX), static_cast<float>(nY), 0.0f);
    SHandle* pCandidate = nullptr;
    for (SHandle& sHandle : m_vHandles)
    {
        OrlVec3 vecFirst;
        OrlVec3 vecSecond;
        if (HandleValid(sHandle) && !sHandle.m_bClipped &&
            MouseInsideHandle(vecPoint, sHandle, vecFirst, vecSecond))
            pCandidate = &sHandle;
    }
    const bool bFirst = !m_bHoveredOnce;
    m_bHoveredOnce = true;
    if (pCandidate != m_pActiveHandle)
    {
        m_pActiveHandle = pCandidate;
        return true;
    }
    return bFirst;
}

bool CNodeManipulator::MouseInsideHandle(const OrlVec3& vecPoint, const SHandle& sHandle, OrlVec3& vecFirst,
                                         OrlVec3& vecSecond)
{
    const std::vector<OrlVec3>& P = sHandle.m_vScreenOutline;
    const std::size_t n = P.size();
    // The cross products of window points with z 0 point along z: their dot product is the product of
    // their z parts.
    const auto fnCrossZ = [](const OrlVec3& a, const OrlVec3& b) { return a.x * b.y - a.y * b.x; };
    const auto fnInside = [&](const OrlVec3& a, const OrlVec3& b, const OrlVec3& c)
    {
        if (a == b || b == c || a == c)
            return false;
        const OrlVec3* apCorners[3] = {&a, &b, &c};
        for (int e = 0; e < 3; ++e)
        {
            const OrlVec3& p0 = *apCorners[e];
            const OrlVec3& p1 = *apCorners[(e + 1) % 3];
            const OrlVec3& p2 = *apCorners[(e + 2) % 3];
            const OrlVec3 vecEdge = p1 - p0;
            if (fnCrossZ(vecEdge, vecPoint - p0) * fnCrossZ(vecEdge, p2 - p0) < 0.0f)
                return false;
        }
        return true;
    };
    switch (sHandle.m_nKind)
    {
        case SHAPE_FLAT_RING:
        case SHAPE_ARROW:
            // The strip's triangles after its first point.
            for (std::size_t k = 3; n >= 4 && k < n; ++k)
            {
                if (fnInside(P[k - 2], P[k - 1], P[k]))
                {
                    vecFirst = P[k];
                    vecSecond = P[k - 2];
                    return true;
                }
            }
            return false;
        case SHAPE_DISC:
            for (std::size_t k = 2; n >= 3 && k < n; ++k)
            {
                if (fnInside(P[0], P[k - 1], P[k]))
                {
                    vecFirst = P[k];
                    vecSecond = P[k - 2];
                    return true;
                }
            }
            return false;
        default:
            return false;
    }
}

bool CNodeManipulator::Finish()
{
    const bool bWas = m_bManipulating;
    m_bManipulating = false;
    return bWas;
}

bool CNodeManipulator::IsVertexEditing() const
{
    return m_eEditMode == EDIT_FREEHAND && m_eFreeHandMode == TOOL_VERTEX;
}

bool CNodeManipulator::PickForVertexEditing(int /*nX*/, int /*nY*/, const OrlCameraDescription* /*pCamera*/)
{
    return false;
}

void CNodeManipulator::AdjustVertexFalloff(float fStep, bool /*bMarkDirty*/)
{
    m_fVertexFalloffDistance = std::max(0.0f, (fStep / 1000.0f + 1.0f) * m_fVertexFalloffDistance);
}

void CNodeManipulator::AdjustBendBrushSize(float fStep)
{
    m_fBendBrushSize = std::clamp(m_fBendBrushSize + fStep * 0.01f, 0.0f, 1.0f);
}

void CNodeManipulator::Refresh(const std::vector<OrlDisplayObject*>& vObjects, int /*nX*/, int /*nY*/,
                               const OrlCameraDescription* /*pCamera*/)
{
    ++m_nRefreshCount;
    CNode* pHelper = GetHelperNode();
    const bool bSupported = pHelper != nullptr && SupportsNodeHandles(*pHelper);
    if (pHelper != nullptr && !bSupported)
        ForgetHandles();
    switch (m_eEditMode)
    {
        case EDIT_NODE:
            if (bSupported && vObjects.empty())
            {
                GatherNodeHandles({pHelper});
            }
            else if (bSupported && dynamic_cast<CNode*>(vObjects.front()) != nullptr)
            {
                GatherNodeHandles(vObjects);
            }
            else
            {
                m_pActiveHandle = nullptr;
                m_vHandles.clear();
            }
            break;
        case EDIT_FREEHAND:
            // The free-hand tools gather no node handles (vertex editing and the paint brush start here
            // once they exist).
            break;
        case EDIT_GENERATOR:
        default:
            GatherHelperHandles();
            break;
    }
}

void CNodeManipulator::GatherNodeHandles(const std::vector<OrlDisplayObject*>& vObjects)
{
    // The views gather again at every frame while the selection has a gizmo: the handle under the
    // pointer (or being dragged) stays active when the new list has the same handle at its place.
    SHandle sActive;
    const std::size_t uiActive =
        m_pActiveHandle != nullptr ? static_cast<std::size_t>(m_pActiveHandle - m_vHandles.data()) : 0;
    const bool bHadActive = m_pActiveHandle != nullptr && uiActive < m_vHandles.size();
    if (bHadActive)
        sActive = *m_pActiveHandle;
    m_pActiveHandle = nullptr;
    m_vHandles.clear();
    for (OrlDisplayObject* pObject : vObjects)
    {
        CNode* pNode = dynamic_cast<CNode*>(pObject);
        if (pNode != nullptr && pNode->IsValidForNodeManipulation())
            pNode->AppendManipulatorHandles(m_vHandles, &m_cCamera);
    }
    if (bHadActive && uiActive < m_vHandles.size())
    {
        SHandle& sNew = m_vHandles[uiActive];
        if (sNew.m_pNode == sActive.m_pNode && sNew.m_pGenerator == sActive.m_pGenerator &&
            sNew.m_nKind == sActive.m_nKind && sNew.m_nRecordIndex == sActive.m_nRecordIndex &&
            sNew.m_strName == sActive.m_strName && sNew.m_strHoverText == sActive.m_strHoverText)
            m_pActiveHandle = &sNew;
    }
}

void CNodeManipulator::GatherHelperHandles()
{
    GatherNodeHandles({GetHelperNode()});
}

bool CNodeManipulator::SupportsNodeHandles(CNode& cNode)
{
    // Kinds answer 0 or 2 when they publish node handles; the base answers 3.
    const int nSupport = cNode.ArtDirectorSupport();
    return nSupport == 0 || nSupport == 2;
}

bool CNodeManipulator::GetFirstHandlePos(OrlVec3& vecOut) const
{
    if (m_vHandles.empty())
        return false;
    vecOut = m_vHandles.front().m_vecCentre;
    return true;
}

bool CNodeManipulator::HandleValid(const SHandle& sHandle) const
{
    if (!sHandle.m_bEnabled)
        return false;
    // Every handle of the list is a node's or generator's (the free-hand tools have none yet).
    switch (m_eEditMode)
    {
        case EDIT_GENERATOR:
            return sHandle.m_nGeneratorPropertyIndex != -1 || sHandle.m_nGeneratorForceIndex != -1;
        case EDIT_NODE:
            return sHandle.m_pNodeProperty != nullptr;
        case EDIT_FREEHAND:
        default:
            return false;
    }
}

OrlVec4 CNodeManipulator::HandleColour(const SHandle& sHandle) const
{
    if (&sHandle == m_pActiveHandle)
        return OrlVec4(1.0f, 1.0f, 0.0f, 1.0f);
    const float k = sHandle.m_bDimmed ? 0.4f : 1.0f;
    if (m_eEditMode == EDIT_NODE)
        return OrlVec4(k, 0.714f * k, 0.122f * k, 1.0f);
    return OrlVec4(0.831f * k, 0.867f * k, 0.827f * k, 1.0f);
}

void CNodeManipulator::RemoveObject(const OrlDisplayObject* pObject)
{
    if (pObject == nullptr)
        return;
    if (pObject == static_cast<const OrlDisplayObject*>(GetHelperNode()))
        Clear();
    const auto itEnd =
        std::remove_if(m_vHandles.begin(), m_vHandles.end(),
                       [pObject](const SHandle& sHandle)
                       { return static_cast<const OrlDisplayObject*>(sHandle.m_pNode) == pObject; });
    if (itEnd != m_vHandles.end())
    {
        m_pActiveHandle = nullptr;
        m_vHandles.erase(itEnd, m_vHandles.end());
    }
}

bool CNodeManipulator::Delete()
{
    return false;
}

void CNodeManipulator::HelperChanging(CNode* /*pNode*/)
{
    m_pActiveHandle = nullptr;
}

int CNodeManipulator::GetNextClickPlaceID(CNode* pClicked) const
{
    if (pClicked == nullptr)
        return 0;
    if (m_nNextClickPlaceID >= 1 && m_nNextClickPlaceID <= 10)
        return m_nNextClickPlaceID;
    const CGenerator* pGenerator = pClicked->GetGenerator();
    return pGenerator != nullptr ? pGenerator->GetLastClickPlaceID() : 0;
}
