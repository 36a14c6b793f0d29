// The node manipulator's vertex editing: the current vertex editor by edit skin and level of detail, the
// soft-selection settings, hover and pick by ray casts at nine points about the pointer (one caster,
// kept on the editor's skin), custom vertices and deletion. GUI thread only.
#include "ui/editing/CEditHelper.h"
#include "ui/editing/CNodeManipulator.h"
#include "ui/widgets/ActiveViewRedraw.h"
#include "ui/widgets/HeldKeys.h"

#include "geometry/CSkin.h"
#include "geometry/CVertexEditor.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "scene/CRayCast.h"

#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>

using dvmodel::App;

namespace
{
// The pointer offsets tried, in pixels, in this order.
constexpr int c_anXShift[9] = {0, 4, 0, -4, 0, 8, 0, -8, 0};
// Read in pairs with the x shifts: the pointer itself, then (4, 0), (0, 4), (-4, 0), (0, -4), then
// the same four directions at 8 pixels. The nearest points come first because the first accepted
// hit ends the search.
constexpr int c_anYShift[9] = {0, 0, 4, 0, -4, 0, 8, 0, -8};
// How near the hit point, in pixels, a vertex counts as under the pointer.
constexpr float c_fVertexPixels = 10.0f;

// Clears edits of the manipulator's current vertex editor through pfnClear and has the edited node's frame
// built again; the window is redrawn either way.
void ClearVertexEdits(const CNodeManipulator& cManipulator, void (CVertexEditor::*pfnClear)())
{
    // Asks for an existing editor only: without one there are no edits to clear, so none is made
    // for it.
    if (CVertexEditor* pEditor = cManipulator.CurrentVertexEditor(false))
    {
        (pEditor->*pfnClear)();
        if (CNode* pNode = cManipulator.GetHelperNode())
            pNode->MarkFrameAsDirty();
    }
    RedrawActiveView();
}

// The first index of the hit triangle; a miss gives an index that no skin holds.
unsigned int FirstIndexOf(const CRayCast::SHit& sHit)
{
    // The upper bound keeps all three corner indices within 32 bits and apart from the miss value:
    // the largest triangle let through, 1431655764, starts at 4294967292 and ends at 4294967294,
    // one below UINT32_MAX.
    if (sHit.m_nTriangle < 0 || sHit.m_nTriangle > static_cast<int>(UINT32_MAX / 3 - 1))
        return UINT32_MAX;
    // Three indices per triangle: triangle 5 starts at index 15 and its corners are 15, 16 and 17.
    return 3u * static_cast<unsigned int>(sHit.m_nTriangle);
}

} // namespace

bool CNodeManipulator::IsVertexEditing() const
{
    return m_eEditMode == EDIT_FREEHAND && m_eFreeHandMode == TOOL_VERTEX;
}

// Looks the editor up on the node at each call, so a new skin index or level of detail takes
// effect with the next one. The result can be null even with bCreate, when there is no node or the
// node cannot be vertex edited; callers have to check it.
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
    // Outside vertex editing the stored level is left as it was; the first call after editing
    // starts catches up.
    if (!IsVertexEditing() || m_pTreeModel == nullptr)
        return;
    const int nLod = m_pTreeModel->GetDrawLod();
    if (nLod == m_nVertexLod)
        return;
    // Stored first, as CurrentVertexEditor picks the editor by this level. The node is prepared
    // only when the level really changed.
    m_nVertexLod = nLod;
    BeginVertexEdit();
}

// Hands the manipulator's falloff distance and shape to the editor. The plain setters pass false
// for bMarkDirty; Delete and EndVertexEdit pass true, since they change the stored edits and the
// node's frame has to be built again.
void CNodeManipulator::UpdateSoftSelection(CVertexEditor& cEditor, bool bMarkDirty)
{
    cEditor.UpdateSoftSelection(m_fVertexFalloffDistance, m_eVertexFalloff);
    if (bMarkDirty)
    {
        if (CNode* pNode = GetHelperNode())
            pNode->MarkFrameAsDirty();
    }
    RedrawActiveView();
}

void CNodeManipulator::SetVertexFalloffDistance(float fDistance)
{
    if (fDistance == m_fVertexFalloffDistance)
        return;
    // Kept even when no editor can be had, so the next editor to be updated gets this distance.
    m_fVertexFalloffDistance = fDistance;
    if (CVertexEditor* pEditor = CurrentVertexEditor(true))
        UpdateSoftSelection(*pEditor, false);
    else
        RedrawActiveView();
}

void CNodeManipulator::AdjustVertexFalloff(float fStep, bool bMarkDirty)
{
    // The step scales the distance in thousandths: 100 turns 2.0 into 2.2, and -1000 or less gives
    // 0. From 0 no step leads away again, as it only multiplies; SetVertexFalloffDistance can set
    // a new value.
    m_fVertexFalloffDistance = std::max(0.0f, (fStep / 1000.0f + 1.0f) * m_fVertexFalloffDistance);
    if (CVertexEditor* pEditor = CurrentVertexEditor(true))
        UpdateSoftSelection(*pEditor, bMarkDirty);
    else
        RedrawActiveView();
}

void CNodeManipulator::SetVertexEditFalloff(EFalloff eFalloff)
{
    m_eVertexFalloff = eFalloff;
    if (CVertexEditor* pEditor = CurrentVertexEditor(true))
        UpdateSoftSelection(*pEditor, false);
}

void CNodeManipulator::SetVertexSoftSelection(bool bSoft)
{
    // The flag lives on the editor, not on the manipulator: without an editor the call has no
    // effect.
    if (CVertexEditor* pEditor = CurrentVertexEditor(true))
    {
        pEditor->SetSoftSelection(bSoft);
        UpdateSoftSelection(*pEditor, false);
    }
}

bool CNodeManipulator::GetVertexSoftSelection() const
{
    const CVertexEditor* pEditor = CurrentVertexEditor(false);
    // With no editor yet, soft selection is reported as on.
    return pEditor == nullptr || pEditor->IsSoftSelection();
}

void CNodeManipulator::SetVertexSkinIndex(int nIndex)
{
    CNode* pNode = GetHelperNode();
    const int nSkins = pNode != nullptr ? pNode->GetNumEditSkins() : 0;
    // An index outside the node's skins falls back to 0: with three skins, 3 and -1 both select
    // skin 0. With no node the count is 0, so the result is 0 too.
    m_nVertexSkinIndex = nIndex >= 0 && nIndex < nSkins ? nIndex : 0;
    if (OrlSysApp* pApp = App())
        pApp->UpdateNodeManipulators();
    RedrawActiveView();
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
    // A bad index gives a visible "Error", while a missing node gives an empty name.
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
    const CVertexEditor* pEditor = CurrentVertexEditor(false);
    return pEditor != nullptr ? pEditor->GetTitle() : std::string("None");
}

std::string CNodeManipulator::GetVertexEditVertexString() const
{
    const CVertexEditor* pEditor = CurrentVertexEditor(false);
    return pEditor != nullptr ? pEditor->GetValues() : std::string();
}

std::vector<OrlVec3> CNodeManipulator::SelectedVertexPositions() const
{
    std::vector<OrlVec3> vPositions;
    const CVertexEditor* pEditor = CurrentVertexEditor(false);
    if (pEditor == nullptr)
        return vPositions;
    // The positions come in the order of the editor's vertices, not in the order of selection.
    for (const CVertexEditor::SVertex& sVertex : pEditor->Vertices())
    {
        if (sVertex.m_bSelected)
            vPositions.push_back(sVertex.m_vecPosition);
    }
    return vPositions;
}

void CNodeManipulator::VertexClearSelected()
{
    ClearVertexEdits(*this, &CVertexEditor::ClearSelectedEdits);
}

void CNodeManipulator::VertexClearAll()
{
    ClearVertexEdits(*this, &CVertexEditor::ClearAllEdits);
}

bool CNodeManipulator::Delete()
{
    CNode* pNode = GetHelperNode();
    // Outside the vertex tool the editor stays null, so the call returns false and changes
    // nothing.
    CVertexEditor* pEditor = m_eFreeHandMode == TOOL_VERTEX ? CurrentVertexEditor(false) : nullptr;
    if (pNode == nullptr || pEditor == nullptr)
        return false;
    // The undo entry is added before the editor deletes anything; after the deletion the earlier
    // state would be gone.
    if (OrlSysApp* pApp = App())
        pApp->AddToUndoBuffer(pNode, "delete vertex", false);
    pEditor->Delete();
    UpdateSoftSelection(*pEditor, true);
    pEditor->UpdateManipulatorTransform(m_pVertexManipulator);
    return true;
}

void CNodeManipulator::EndVertexEdit()
{
    // The editor held by the vertex manipulator goes first, as it is the one being dragged. The
    // current editor may be another by now, if the skin index or level of detail changed
    // meanwhile.
    CVertexEditor* pEditor =
        m_pVertexManipulator != nullptr ? m_pVertexManipulator->GetVertexEditor() : nullptr;
    if (pEditor == nullptr)
        pEditor = CurrentVertexEditor(false);
    if (pEditor != nullptr)
    {
        // The drag's live values become stored edits; the next computation shows the same skin.
        pEditor->CaptureEdits();
        if (m_pVertexManipulator != nullptr)
            m_pVertexManipulator->KeepCurrentPoseAsStart();
        UpdateSoftSelection(*pEditor, true);
    }
    RedrawActiveView();
}

void CNodeManipulator::DrawVertexEditing(const OrlCameraDescription& cCamera) const
{
    if (!IsVertexEditing())
        return;
    if (const CVertexEditor* pEditor = CurrentVertexEditor(false))
        pEditor->Draw(&cCamera);
}

void CNodeManipulator::HelperChanging(CNode* pNode)
{
    SetActiveHandle(nullptr);
    if (m_pVertexManipulator == nullptr)
        return;
    // The incoming node is asked directly, not GetHelperNode. Null is passed on when that node has
    // no vertex editing, so the manipulator does not stay attached to the previous node's editor.
    CVertexEditor* pEditor = nullptr;
    if (pNode != nullptr && m_eFreeHandMode == TOOL_VERTEX && pNode->CanBeVertexEdited())
        pEditor = pNode->GetVertexEditor(m_nVertexSkinIndex, m_nVertexLod, true);
    m_pVertexManipulator->SetVertexEditor(pEditor);
}

// Returns true at the first hit that fnAccept takes. A miss, a failed ray or a refused hit moves
// on to the next offset, so fnAccept can run up to nine times and must not change anything before
// it refuses.
template <class Accept>
bool CNodeManipulator::CastAroundPointer(CVertexEditor& cEditor, int nX, int nY,
                                         const OrlCameraDescription& cCamera, Accept fnAccept)
{
    CSkin* pSkin = cEditor.GetSkin();
    // Fewer than three indices make no triangle. PickForVertexEditing also relies on this check
    // when it subtracts 3 from the index count.
    if (pSkin == nullptr || pSkin->GetNumIndices() < 3)
        return false;
    if (m_pVertexRayCast == nullptr)
        m_pVertexRayCast = std::make_unique<CRayCast>();
    // The caster is started again only for another skin, so repeated hovering over one skin reuses
    // it.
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
    return CastAroundPointer(
        *pEditor, nX, nY, cCamera,
        [&cCamera, pEditor](const CSkin& /*cSkin*/, const CRayCast::SHit& sHit)
        {
            // The pixel radius becomes a length at the hit's depth: where a pixel covers 0.02
            // units, 10 pixels give 0.2. Vertices are thus equally easy to reach near and far.
            const float fDistance = c_fVertexPixels * GetPixelSizeForPoint(sHit.m_vecPoint, cCamera);
            // False when no vertex is near, which lets the next offset be tried.
            return pEditor->CloseEnoughToVertex(sHit.m_vecPoint, FirstIndexOf(sHit), fDistance);
        });
}

bool CNodeManipulator::PickForVertexEditing(int nX, int nY, const OrlCameraDescription* pCamera)
{
    // Detached first, so that an early return below leaves the manipulator without an editor.
    if (m_pVertexManipulator != nullptr)
        m_pVertexManipulator->SetVertexEditor(nullptr);
    CVertexEditor* pEditor = CurrentVertexEditor(true);
    if (pEditor == nullptr || pCamera == nullptr)
        return false;
    if (m_pVertexManipulator != nullptr)
        m_pVertexManipulator->SetVertexEditor(pEditor);
    const OrlCameraDescription& cCamera = *pCamera;
    const bool bAdd = CtrlHeld();
    const bool bCustom = ActionKeyHeld();
    CVertexEditor& cEditor = *pEditor;
    const bool bHit = CastAroundPointer(
        cEditor, nX, nY, cCamera,
        [&](const CSkin& cSkin, const CRayCast::SHit& sHit)
        {
            // Runs only once the surface is hit, so a click beside the skin keeps the selection.
            // Every path of this callback returns true, so it runs at most once per pick.
            if (!bAdd)
                cEditor.ClearSelection();
            if (bCustom)
            {
                // A custom vertex at the surface position of the hit, interpolated from the corners'
                // surface coordinates.
                const unsigned int uiFirst = FirstIndexOf(sHit);
                // Also turns away the UINT32_MAX that FirstIndexOf gives for an unusable triangle.
                if (uiFirst <= cSkin.GetNumIndices() - 3 && cSkin.GetExtras() != nullptr)
                {
                    // The weights of the three corners sum to 1: U 0.2 and V 0.3 leave 0.5 for the
                    // first corner.
                    const float afWeights[3] = {1.0f - sHit.m_fU - sHit.m_fV, sHit.m_fU, sHit.m_fV};
                    OrlVec2 vecSurface(0.0f, 0.0f);
                    for (unsigned int c = 0; c < 3; ++c)
                    {
                        const unsigned int uiVertex = cSkin.GetIndices()[uiFirst + c];
                        // An index beyond the vertices drops the custom vertex before anything is
                        // added, but the click still counts as a hit.
                        if (uiVertex >= cSkin.GetNumVertices())
                            return true;
                        const CSkinVertexExtra& cExtra = cSkin.GetExtras()[uiVertex];
                        // With weights 0.5, 0.2, 0.3 and corner values 0, 1, 0.5 the result is
                        // 0.35.
                        vecSurface.x += afWeights[c] * cExtra.m_afInterpolatedValues[0];
                        vecSurface.y += afWeights[c] * cExtra.m_afInterpolatedValues[1];
                    }
                    cEditor.AddCustomVertex(vecSurface);
                    if (CNode* pNode = GetHelperNode())
                        pNode->MarkFrameAsDirty();
                }
                return true;
            }
            const float fDistance = c_fVertexPixels * GetPixelSizeForPoint(sHit.m_vecPoint, cCamera);
            // Whether a vertex was near enough is not looked at: the first surface hit ends the
            // pick either way.
            cEditor.PickCloseEnoughVertex(sHit.m_vecPoint, FirstIndexOf(sHit), fDistance,
                                          m_fVertexFalloffDistance, m_eVertexFalloff);
            return true;
        });
    if (bHit)
    {
        cEditor.UpdateManipulatorTransform(m_pVertexManipulator);
        RedrawActiveView();
    }
    // True means that the skin was hit, not that a vertex was selected.
    return bHit;
}
