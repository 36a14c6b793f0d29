// The node manipulator's vertex editing: the current vertex editor by edit skin and level of detail, the
// soft-selection settings, hover and pick by ray casts at nine points about the pointer (one caster,
// kept on the editor's skin), custom vertices and deletion. GUI thread only.
#include "ui/editing/CEditHelper.h"
#include "ui/editing/CNodeManipulator.h"

#include "geometry/CSkin.h"
#include "geometry/CVertexEditor.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "scene/CRayCast.h"

#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace
{
// The pointer offsets tried, in pixels, in this order.
constexpr int c_anXShift[9] = {0, 4, 0, -4, 0, 8, 0, -8, 0};
constexpr int c_anYShift[9] = {0, 0, 4, 0, -4, 0, 8, 0, -8};
// How near the hit point, in pixels, a vertex counts as under the pointer.
constexpr float c_fVertexPixels = 10.0f;

OrlSysApp* App()
{
    return OrlSysApp::m_pOrlSysApp;
}

void Redraw()
{
    if (OrlSysApp* pApp = App())
        pApp->RedrawActiveDisplaySystem();
}

bool CtrlHeld()
{
    OrlSysApp* pApp = App();
    return pApp != nullptr && pApp->IsCtrlDown();
}

bool SpaceHeld()
{
    OrlSysApp* pApp = App();
    return pApp != nullptr && pApp->IsActionKeyDown();
}

// The first corner of the hit triangle within fDistance of the hit point; -1 for none.
int CloseVertex(const CSkin& cSkin, const CRayCast::SHit& sHit, float fDistance)
{
    const unsigned int uiFirst = 3u * static_cast<unsigned int>(sHit.m_nTriangle);
    if (sHit.m_nTriangle < 0 || uiFirst + 2 >= cSkin.GetNumIndices())
        return -1;
    for (unsigned int c = 0; c < 3; ++c)
    {
        const unsigned int uiVertex = cSkin.GetIndices()[uiFirst + c];
        if (uiVertex >= cSkin.GetNumVertices())
            continue;
        if ((cSkin.GetVertices()[uiVertex].m_vecPosition - sHit.m_vecPoint).Length() < fDistance)
            return static_cast<int>(uiVertex);
    }
    return -1;
}

// The soft-selection weight at a distance t (0..1 of the falloff distance) from a selected vertex.
float FalloffWeight(CNodeManipulator::EFalloff eFalloff, float t)
{
    const float s = 1.0f - std::clamp(t, 0.0f, 1.0f);
    switch (eFalloff)
    {
        case CNodeManipulator::FALLOFF_LINEAR:
            return s;
        case CNodeManipulator::FALLOFF_SHARP:
            return s * s;
        case CNodeManipulator::FALLOFF_ROUND:
            return std::sqrt(std::max(0.0f, 1.0f - (1.0f - s) * (1.0f - s)));
        case CNodeManipulator::FALLOFF_CONSTANT:
            return t <= 1.0f ? 1.0f : 0.0f;
        case CNodeManipulator::FALLOFF_S_CURVE:
        default:
            return s * s * (3.0f - 2.0f * s);
    }
}

void ClearSelection(CVertexEditor& cEditor)
{
    for (CVertexEditor::SVertex& sVertex : cEditor.Vertices())
    {
        sVertex.m_bSelected = false;
        sVertex.m_fWeight = 0.0f;
    }
}
} // namespace

bool CNodeManipulator::IsVertexEditing() const
{
    return m_eEditMode == EDIT_FREEHAND && m_eFreeHandMode == TOOL_VERTEX;
}

CVertexEditor* CNodeManipulator::CurrentVertexEditor(bool bCreate) const
{
    CNode* pNode = GetHelperNode();
    if (pNode == nullptr || !pNode->CanBeVertexEdited())
        return nullptr;
    return pNode->GetVertexEditor(m_nVertexSkinIndex, m_nVertexLod, bCreate);
}

void CNodeManipulator::BeginVertexEdit()
{
    CNode* pNode = GetHelperNode();
    if (m_eFreeHandMode == TOOL_VERTEX && pNode != nullptr && pNode->CanBeVertexEdited())
        pNode->PrepareToBeVertexEdited();
}

void CNodeManipulator::UpdateVertexEditorLod()
{
    if (!IsVertexEditing() || m_pTreeModel == nullptr)
        return;
    const int nLod = m_pTreeModel->GetDrawLod();
    if (nLod == m_nVertexLod)
        return;
    m_nVertexLod = nLod;
    BeginVertexEdit();
}

void CNodeManipulator::UpdateSoftSelection(CVertexEditor& cEditor, bool bMarkDirty)
{
    std::vector<CVertexEditor::SVertex>& vVertices = cEditor.Vertices();
    std::vector<OrlVec3> vSelected;
    for (const CVertexEditor::SVertex& sVertex : vVertices)
    {
        if (sVertex.m_bSelected)
            vSelected.push_back(sVertex.m_vecPosition);
    }
    const float fDistance = m_fVertexFalloffDistance;
    for (CVertexEditor::SVertex& sVertex : vVertices)
    {
        if (sVertex.m_bSelected)
        {
            sVertex.m_fWeight = 1.0f;
            continue;
        }
        float fWeight = 0.0f;
        if (fDistance > 0.0f)
        {
            for (const OrlVec3& vecSelected : vSelected)
                fWeight = std::max(fWeight,
                                   FalloffWeight(m_eVertexFalloff,
                                                 (sVertex.m_vecPosition - vecSelected).Length() / fDistance));
        }
        sVertex.m_fWeight = fWeight;
    }
    if (bMarkDirty)
    {
        if (CNode* pNode = GetHelperNode())
            pNode->MarkFrameAsDirty();
    }
    Redraw();
}

void CNodeManipulator::SetVertexFalloffDistance(float fDistance)
{
    if (fDistance == m_fVertexFalloffDistance)
        return;
    m_fVertexFalloffDistance = fDistance;
    if (CVertexEditor* pEditor = CurrentVertexEditor(true))
        UpdateSoftSelection(*pEditor, false);
    else
        Redraw();
}

void CNodeManipulator::AdjustVertexFalloff(float fStep, bool bMarkDirty)
{
    m_fVertexFalloffDistance = std::max(0.0f, (fStep / 1000.0f + 1.0f) * m_fVertexFalloffDistance);
    if (CVertexEditor* pEditor = CurrentVertexEditor(true))
        UpdateSoftSelection(*pEditor, bMarkDirty);
    else
        Redraw();
}

void CNodeManipulator::SetVertexEditFalloff(EFalloff eFalloff)
{
    m_eVertexFalloff = eFalloff;
    if (CVertexEditor* pEditor = CurrentVertexEditor(true))
        UpdateSoftSelection(*pEditor, false);
}

void CNodeManipulator::SetVertexSkinIndex(int nIndex)
{
    CNode* pNode = GetHelperNode();
    const int nSkins = pNode != nullptr ? pNode->GetNumEditSkins() : 0;
    m_nVertexSkinIndex = nIndex >= 0 && nIndex < nSkins ? nIndex : 0;
    if (OrlSysApp* pApp = App())
        pApp->UpdateNodeManipulators();
    Redraw();
}

int CNodeManipulator::GetNumSkinsToVertexEdit() const
{
    CNode* pNode = GetHelperNode();
    return pNode != nullptr ? pNode->GetNumEditSkins() : 0;
}

std::string CNodeManipulator::GetVertexEditSkinName(int nIndex) const
{
    CNode* pNode = GetHelperNode();
    if (pNode == nullptr)
        return std::string();
    if (nIndex < 0 || nIndex >= pNode->GetNumEditSkins())
        return "Error";
    return pNode->GetEditSkinName(nIndex);
}

int CNodeManipulator::NumVerticesSelected() const
{
    if (m_eFreeHandMode != TOOL_VERTEX || m_eEditMode == EDIT_GENERATOR)
        return 0;
    const CVertexEditor* pEditor = CurrentVertexEditor(false);
    if (pEditor == nullptr)
        return 0;
    const auto& vVertices = pEditor->Vertices();
    return static_cast<int>(std::count_if(vVertices.begin(), vVertices.end(),
                                          [](const CVertexEditor::SVertex& sVertex)
                                          { return sVertex.m_bSelected; }));
}

std::string CNodeManipulator::GetVertexEditSelectionString() const
{
    if (CurrentVertexEditor(false) == nullptr)
        return "None";
    char szText[64];
    std::snprintf(szText, sizeof(szText), "%d selected", NumVerticesSelected());
    return szText;
}

std::vector<OrlVec3> CNodeManipulator::SelectedVertexPositions() const
{
    std::vector<OrlVec3> vPositions;
    const CVertexEditor* pEditor = CurrentVertexEditor(false);
    if (pEditor == nullptr)
        return vPositions;
    for (const CVertexEditor::SVertex& sVertex : pEditor->Vertices())
    {
        if (sVertex.m_bSelected)
            vPositions.push_back(sVertex.m_vecPosition);
    }
    return vPositions;
}

void CNodeManipulator::VertexClearSelected()
{
    CVertexEditor* pEditor = CurrentVertexEditor(false);
    if (pEditor != nullptr)
    {
        std::vector<CVertexEditor::SVertex>& vVertices = pEditor->Vertices();
        for (std::size_t i = 0; i < vVertices.size(); ++i)
        {
            if (!vVertices[i].m_bSelected)
                continue;
            if (i < pEditor->Moves().size())
                pEditor->Moves()[i] = OrlVec3(0.0f, 0.0f, 0.0f);
            if (i < pEditor->Rotations().size())
                pEditor->Rotations()[i] = OrlMatrix3();
            if (i < pEditor->DeletedFlags().size())
                pEditor->DeletedFlags()[i] = 0;
        }
        if (CNode* pNode = GetHelperNode())
            pNode->MarkFrameAsDirty();
    }
    Redraw();
}

void CNodeManipulator::VertexClearAll()
{
    CVertexEditor* pEditor = CurrentVertexEditor(false);
    if (pEditor != nullptr)
    {
        std::fill(pEditor->Moves().begin(), pEditor->Moves().end(), OrlVec3(0.0f, 0.0f, 0.0f));
        std::fill(pEditor->Rotations().begin(), pEditor->Rotations().end(), OrlMatrix3());
        std::fill(pEditor->DeletedFlags().begin(), pEditor->DeletedFlags().end(), 0);
        pEditor->CustomVertices().clear();
        if (CNode* pNode = GetHelperNode())
            pNode->MarkFrameAsDirty();
    }
    Redraw();
}

bool CNodeManipulator::Delete()
{
    CNode* pNode = GetHelperNode();
    CVertexEditor* pEditor = m_eFreeHandMode == TOOL_VERTEX ? CurrentVertexEditor(false) : nullptr;
    if (pNode == nullptr || pEditor == nullptr)
        return false;
    if (OrlSysApp* pApp = App())
        pApp->AddToUndoBuffer(pNode, "delete vertex", false);
    std::vector<CVertexEditor::SVertex>& vVertices = pEditor->Vertices();
    std::vector<std::uint8_t>& vDeleted = pEditor->DeletedFlags();
    if (vDeleted.size() < vVertices.size())
        vDeleted.resize(vVertices.size(), 0);
    for (std::size_t i = 0; i < vVertices.size(); ++i)
    {
        if (vVertices[i].m_bSelected)
        {
            vDeleted[i] = 1;
            pEditor->SetEdited();
        }
    }
    ClearSelection(*pEditor);
    UpdateSoftSelection(*pEditor, true);
    return true;
}

void CNodeManipulator::EndVertexEdit()
{
    if (CVertexEditor* pEditor = CurrentVertexEditor(false))
        UpdateSoftSelection(*pEditor, false);
    Redraw();
}

void CNodeManipulator::HelperChanging(CNode* pNode)
{
    SetActiveHandle(nullptr);
    if (m_pVertexManipulator == nullptr)
        return;
    CVertexEditor* pEditor = nullptr;
    if (pNode != nullptr && m_eFreeHandMode == TOOL_VERTEX && pNode->CanBeVertexEdited())
        pEditor = pNode->GetVertexEditor(m_nVertexSkinIndex, m_nVertexLod, true);
    m_pVertexManipulator->SetVertexEditor(pEditor);
}

template <class Accept>
bool CNodeManipulator::CastAroundPointer(CVertexEditor& cEditor, int nX, int nY,
                                         const OrlCameraDescription& cCamera, Accept fnAccept)
{
    CSkin* pSkin = cEditor.GetSkin();
    if (pSkin == nullptr || pSkin->GetNumIndices() < 3)
        return false;
    if (m_pVertexRayCast == nullptr)
        m_pVertexRayCast = std::make_unique<CRayCast>();
    if (m_pVertexRayCast->GetSkin() != pSkin)
        m_pVertexRayCast->Start(pSkin);
    for (int i = 0; i < 9; ++i)
    {
        OrlRay cRay;
        if (!ComputeRayThroughPointer(cRay, cCamera, nX + c_anXShift[i], nY + c_anYShift[i]))
            continue;
        CRayCast::SHit sHit;
        if (!m_pVertexRayCast->Cast(cRay.m_vecOrigin, cRay.m_vecDirection, FLT_MAX, sHit))
            continue;
        if (fnAccept(*pSkin, sHit))
            return true;
    }
    return false;
}

bool CNodeManipulator::VertexEditHover(int nX, int nY, const OrlCameraDescription* pCamera)
{
    CVertexEditor* pEditor = CurrentVertexEditor(true);
    if (pEditor == nullptr || pCamera == nullptr)
        return false;
    const OrlCameraDescription& cCamera = *pCamera;
    return CastAroundPointer(*pEditor, nX, nY, cCamera,
                             [&cCamera](const CSkin& cSkin, const CRayCast::SHit& sHit)
                             {
                                 const float fDistance =
                                     c_fVertexPixels * GetPixelSizeForPoint(sHit.m_vecPoint, cCamera);
                                 return CloseVertex(cSkin, sHit, fDistance) >= 0;
                             });
}

bool CNodeManipulator::PickForVertexEditing(int nX, int nY, const OrlCameraDescription* pCamera)
{
    if (m_pVertexManipulator != nullptr)
        m_pVertexManipulator->SetVertexEditor(nullptr);
    CVertexEditor* pEditor = CurrentVertexEditor(true);
    if (pEditor == nullptr || pCamera == nullptr)
        return false;
    if (m_pVertexManipulator != nullptr)
        m_pVertexManipulator->SetVertexEditor(pEditor);
    const OrlCameraDescription& cCamera = *pCamera;
    const bool bAdd = CtrlHeld();
    const bool bCustom = SpaceHeld();
    CVertexEditor& cEditor = *pEditor;
    return CastAroundPointer(
        cEditor, nX, nY, cCamera,
        [&](const CSkin& cSkin, const CRayCast::SHit& sHit)
        {
            if (!bAdd)
                ClearSelection(cEditor);
            if (bCustom)
            {
                // A custom vertex at the surface position of the hit.
                const unsigned int uiFirst = 3u * static_cast<unsigned int>(sHit.m_nTriangle);
                if (sHit.m_nTriangle >= 0 && uiFirst + 2 < cSkin.GetNumIndices() &&
                    cSkin.GetExtras() != nullptr)
                {
                    const float afWeights[3] = {1.0f - sHit.m_fU - sHit.m_fV, sHit.m_fU, sHit.m_fV};
                    OrlVec2 vecSurface(0.0f, 0.0f);
                    for (unsigned int c = 0; c < 3; ++c)
                    {
                        const unsigned int uiVertex = cSkin.GetIndices()[uiFirst + c];
                        if (uiVertex >= cSkin.GetNumVertices())
                            return true;
                        const CSkinVertexExtra& cExtra = cSkin.GetExtras()[uiVertex];
                        vecSurface.x += afWeights[c] * cExtra.m_afInterpolatedValues[0];
                        vecSurface.y += afWeights[c] * cExtra.m_afInterpolatedValues[1];
                    }
                    cEditor.CustomVertices().push_back(vecSurface);
                    cEditor.SetEdited();
                    if (CNode* pNode = GetHelperNode())
                        pNode->MarkFrameAsDirty();
                }
                return true;
            }
            const float fDistance = c_fVertexPixels * GetPixelSizeForPoint(sHit.m_vecPoint, cCamera);
            const int nVertex = CloseVertex(cSkin, sHit, fDistance);
            std::vector<CVertexEditor::SVertex>& vVertices = cEditor.Vertices();
            if (nVertex >= 0 && static_cast<std::size_t>(nVertex) < vVertices.size())
            {
                vVertices[static_cast<std::size_t>(nVertex)].m_bSelected = true;
                UpdateSoftSelection(cEditor, false);
            }
            return true;
        });
}
