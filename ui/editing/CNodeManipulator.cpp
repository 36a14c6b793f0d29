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

void CNodeManipulator::Draw(const OrlCameraDescription* /*pCamera*/, bool /*bActiveView*/,
                            bool /*bTransformManipulating*/)
{
    m_bRefreshHandles = false;
}

void CNodeManipulator::Clear()
{
    m_bManipulating = false;
    m_bActiveHandle = false;
    m_bRefreshHandles = false;
    ++m_nClears;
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

bool CNodeManipulator::Hover(int /*nX*/, int /*nY*/, const OrlCameraDescription* /*pCamera*/)
{
    const bool bWas = m_bActiveHandle;
    m_bActiveHandle = false;
    return bWas;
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

void CNodeManipulator::Refresh(const std::vector<OrlDisplayObject*>& /*vObjects*/, int /*nX*/, int /*nY*/,
                               const OrlCameraDescription* /*pCamera*/)
{
    ++m_nRefreshCount;
}

void CNodeManipulator::RemoveObject(const OrlDisplayObject* pObject)
{
    if (pObject != nullptr && pObject == static_cast<const OrlDisplayObject*>(GetHelperNode()))
    {
        m_bManipulating = false;
        m_bActiveHandle = false;
    }
}

bool CNodeManipulator::Delete()
{
    return false;
}

void CNodeManipulator::HelperChanging(CNode* /*pNode*/)
{
    m_bActiveHandle = false;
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
