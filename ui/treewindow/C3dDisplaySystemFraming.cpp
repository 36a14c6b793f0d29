// C3dDisplaySystem: measuring the scene, framing it or the selection, replacing viewport projections and
// looking through cameras.

#include "ui/treewindow/C3dDisplaySystem.h"

#include "ui/treewindow/C3dDisplaySystemOwner.h"

#include "render/camera/CCamera.h"
#include "render/camera/CViewGrid.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "scene/CSceneCamera.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlDisplayObject.h"
#include "framework/OrlString.h"
#include "framework/OrlSysApp.h"

#include <cmath>

namespace
{
// Every bound finite and the minimum not above the maximum.
bool IsUsableBox(const OrlBox3& cBox)
{
    if (!cBox.IsValid())
        return false;
    // Ordering alone does not rule out infinite bounds, since minus infinity to plus infinity is
    // in order, so all six bounds are tested as well.
    for (int i = 0; i < 3; ++i)
    {
        if (!std::isfinite(cBox.m_vecMin[i]) || !std::isfinite(cBox.m_vecMax[i]))
            return false;
    }
    return true;
}

// Grows cInto by two opposite corners, which is enough for an axis-aligned box to cover the whole
// of cBox. cBox must be valid: the callers test it first, as the corners go in as ordinary points.
void Merge(OrlBox3& cInto, const OrlBox3& cBox)
{
    cInto.ExpandAround(cBox.m_vecMin);
    cInto.ExpandAround(cBox.m_vecMax);
}

// Widens each flat axis of a valid box by 0.1 on both sides.
void WidenFlatAxes(OrlBox3& cBox)
{
    if (!cBox.IsValid())
        return;
    for (int i = 0; i < 3; ++i)
    {
        // The comparison is exact, so an axis of any other thickness stays as it is, however thin.
        // A flat sheet from z 0 to z 0 becomes -0.1 to 0.1 and so gets a depth of 0.2.
        if (cBox.m_vecMin[i] == cBox.m_vecMax[i])
        {
            cBox.m_vecMin[i] -= 0.1f;
            cBox.m_vecMax[i] += 0.1f;
        }
    }
}

// Adds the side lengths rather than multiplying them, so a flat object still counts: 4 by 3 by 0
// gives 7, where a volume would give 0.
float SizeSum(const OrlBox3& cBox)
{
    const OrlVec3 vecSize = cBox.m_vecMax - cBox.m_vecMin;
    return vecSize.x + vecSize.y + vecSize.z;
}

// The longest side, or 0 for an invalid box. The framing methods scale their look vectors by it.
float LargestSize(const OrlBox3& cBox)
{
    if (!cBox.IsValid())
        return 0.0f;
    const OrlVec3 vecSize = cBox.m_vecMax - cBox.m_vecMin;
    return std::max({vecSize.x, vecSize.y, vecSize.z});
}

// The object of the list whose valid extents have the largest sum of sizes (above 0), the first of equals;
// null for none. bSceneOnly passes over the objects that do not make the scene's extents.
const OrlNode* LargestOf(const std::vector<OrlDisplayObject*>& vObjects, bool bSceneOnly)
{
    const OrlNode* pBest = nullptr;
    float fBest = 0.0f;
    // Entries are dereferenced without a test, so the list must hold no nulls.
    for (const OrlDisplayObject* pObject : vObjects)
    {
        if ((bSceneOnly && !pObject->ContributesToSceneExtents()) || !pObject->GetExtents().IsValid())
            continue;
        const float fSum = SizeSum(pObject->GetExtents());
        if (fSum > fBest)
        {
            fBest = fSum;
            pBest = pObject;
        }
    }
    return pBest;
}

// Works on its own copy, so it can take an expression directly and leaves the caller's vector as
// it was.
OrlVec3 Normalised(OrlVec3 vec)
{
    vec.Normalize();
    return vec;
}

// Without an application object nothing counts as loading, so ZoomAll then sets its clip distances
// as usual.
bool IsLoadingDocument()
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr && pApp->IsLoading();
}

// False without an application object, in which case a new perspective view is framed as usual.
bool IsUndoingEdit()
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr && pApp->IsUndoing();
}

void RequestRedraw()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr)
        pApp->RedrawActiveDisplaySystem();
}
} // namespace

// Gathers one box over m_vObjects and returns it without touching m_cExtents; storing it is left
// to the caller. The model is measured by its own box and those of its nodes, other objects
// through their descendants. The result is finite and has some size on each axis.
OrlBox3 C3dDisplaySystem::ComputeExtents() const
{
    OrlBox3 cBox;
    for (OrlDisplayObject* pObject : m_vObjects)
    {
        if (pObject == nullptr)
            continue;
        // The model also stands in the object list and is told apart by its address, so that it
        // takes the branch with the node boxes.
        if (m_pModel != nullptr && pObject == static_cast<OrlDisplayObject*>(m_pModel))
        {
            if (IsUsableBox(m_pModel->GetExtents()))
                Merge(cBox, m_pModel->GetExtents());
            // The model's box is what its last compute walk gathered; a node whose geometry a later pass
            // made (the trunk of a sub-division cage, cut again for the branches on it) is framed by its
            // own box as well.
            for (const CGenerator* pGenerator : m_pModel->GetGenerators())
            {
                for (const CNode* pNode : pGenerator->GetNodes())
                {
                    if (pNode != nullptr && IsUsableBox(pNode->GetExtents()))
                        Merge(cBox, pNode->GetExtents());
                }
            }
        }
        else
        {
            pObject->GetExtentsOfDescendants(cBox, OrlMatrix4(), false);
        }
    }
    // An empty scene, or one with no usable box, gets a fixed box of 40 by 40 by 55 that reaches 5
    // below zero, so the framing still has a finite size to work with.
    if (m_vObjects.empty() || !IsUsableBox(cBox))
        return OrlBox3(OrlVec3(-20.0f, -20.0f, -5.0f), OrlVec3(20.0f, 20.0f, 50.0f));
    // Widening waits until everything is merged, so an object that is flat by itself adds nothing
    // to a scene that has depth on that axis.
    WidenFlatAxes(cBox);
    return cBox;
}

// Has to run before the projections are framed, as both callers do, so that they frame with these
// dimensions.
void C3dDisplaySystem::SizeViewsForFraming()
{
    // A view is framed for the size it is shown at: the views of the layout at theirs, and while one view
    // is shown the others at the size they come back at with the layout before it (a view framed for a
    // size it was never shown at comes back cut to its new shape).
    std::vector<SViewRect> vViews = GetLayoutViews(m_eLayout);
    if (m_eLayout == LAYOUT_ONE_VIEW)
    {
        // The active slot is passed over because the one-view layout has already given its size;
        // its smaller rectangle from the previous layout would come later in the list and replace
        // it.
        for (const SViewRect& sView : GetLayoutViews(m_ePreviousLayout))
            if (sView.m_nSlot != ActiveSlot())
                vViews.push_back(sView);
    }
    for (const SViewRect& sView : vViews)
    {
        // The test also guards the casts: a width of -1 would turn into 4294967295.
        if (sView.m_nWidth > 0 && sView.m_nHeight > 0)
            m_apProjections[sView.m_nSlot]->SetProjectionDimensions(
                static_cast<unsigned int>(sView.m_nWidth), static_cast<unsigned int>(sView.m_nHeight));
    }
}

// Frames the whole scene in the active view, or in every slot with bAll. A locked active view
// stops the call for the other slots too. The scene is measured into m_cExtents, two look vectors
// are taken from the largest scene object, and box and vectors go to the projections; the clip
// distances then follow from the same box.
void C3dDisplaySystem::ZoomAll(bool bAll)
{
    CProjection& cActive = *m_apProjections[ActiveSlot()];
    if (cActive.IsLocked())
        return;
    m_cExtents = ComputeExtents();
    // These two vectors are used as they stand, without normalising, when the scene is empty or
    // LargestOf finds no object.
    OrlVec3 vecA(1.0f, -1.0f, 0.0f);
    OrlVec3 vecB(0.25f, 0.25f, 1.0f);

    std::vector<OrlDisplayObject*> vDescendants;
    for (OrlDisplayObject* pObject : m_vObjects)
    {
        if (pObject != nullptr)
            pObject->GetDescendants(vDescendants, false);
    }
    // With nothing to show, the box is blown up about its centre so that the view stands well
    // back. vecHalf is 2.5 times the dimensions on either side, five times in all: a dimension of
    // 40 becomes a span of 200.
    if (vDescendants.empty())
    {
        const OrlVec3 vecCentre = m_cExtents.Center();
        const OrlVec3 vecHalf = m_cExtents.Dimensions() * 2.5f;
        m_cExtents = OrlBox3(vecCentre - vecHalf, vecCentre + vecHalf);
    }
    else if (const OrlNode* pBest = LargestOf(vDescendants, true))
    {
        pBest->GetLookVectors(vecA, vecB);
        const float fL = LargestSize(m_cExtents);
        // A positive fL cancels out on normalising; what counts are the weights. vecA keeps a
        // fixed x and y diagonal and takes just its z from the object. vecB has its z weighted
        // twenty times against x and y: (0.3, 0.3, 1) points the way of (0.03, 0.03, 2), so nearly
        // straight along z.
        vecA = Normalised(OrlVec3(0.1f * fL, -0.1f * fL, 0.1f * fL * vecA.z));
        vecB = Normalised(OrlVec3(0.1f * fL * vecB.x, 0.1f * fL * vecB.y, 2.0f * fL * vecB.z));
    }

    if (bAll)
        SizeViewsForFraming();
    for (int nSlot = 0; nSlot < PT_COUNT; ++nSlot)
    {
        if (!bAll && nSlot != ActiveSlot())
            continue;
        // The projection's ZoomAll is given no box, so the new extents have to be in place before
        // it.
        m_apProjections[nSlot]->SetExtents(m_cExtents);
        m_apProjections[nSlot]->ZoomAll(vecA, vecB, m_fZoomSelectedBias);
    }
    m_bViewChanged = true;
    // The clip distances follow the scene's size: a diagonal of 100 gives 0.1 and 1200, and far
    // stays 12000 times near at any size. While a document loads, or with no objects in the list,
    // the earlier distances stay.
    if (!m_vObjects.empty() && !IsLoadingDocument())
    {
        const float fDiagonal = (m_cExtents.m_vecMax - m_cExtents.m_vecMin).Length();
        m_fNearClip = 0.001f * fDiagonal;
        m_fFarClip = 12.0f * fDiagonal;
    }
    Set3dIconStates();
    RequestRedraw();
}

// Frames the selected objects and the selected part of the model in the active view, or in every
// slot with bAll. m_cExtents is measured afresh even if nothing valid is selected, but the views
// and clip distances are then left alone. Unlike ZoomAll it requests no redraw itself and just
// sets m_bViewChanged.
void C3dDisplaySystem::ZoomSelected(bool bAll)
{
    if (m_apProjections[ActiveSlot()]->IsLocked())
        return;
    m_cExtents = ComputeExtents();

    OrlBox3 cSelection;
    std::vector<OrlDisplayObject*> vSelected;
    for (OrlDisplayObject* pObject : m_vObjects)
    {
        if (pObject == nullptr)
            continue;
        std::vector<OrlDisplayObject*> vOfObject;
        pObject->GetSelectedDescendants(vOfObject);
        for (OrlDisplayObject* pSelected : vOfObject)
        {
            const OrlBox3 cBox = pSelected->GetTransformedExtents(false);
            if (cBox.IsValid())
                Merge(cSelection, cBox);
        }
        vSelected.insert(vSelected.end(), vOfObject.begin(), vOfObject.end());
    }
    if (m_pModel != nullptr)
    {
        // A helper node takes precedence: while one is set, its box alone stands for the model's
        // part and the selected generators are not asked.
        const OrlBox3 cModelPart = m_pModel->GetHelperNode() != nullptr
                                       ? m_pModel->GetHelperNode()->GetExtents()
                                       : m_pModel->GetExtentsOfSelectedGenerators();
        if (cModelPart.IsValid())
            Merge(cSelection, cModelPart);
    }
    if (!cSelection.IsValid())
        return;

    WidenFlatAxes(m_cExtents);
    OrlVec3 vecA(1.0f, 0.0f, 0.0f);
    OrlVec3 vecB(0.0f, 1.0f, 2.0f);
    if (!vSelected.empty())
    {
        // Selected objects count here even if they do not contribute to the scene's extents, hence
        // the false.
        if (const OrlNode* pBest = LargestOf(vSelected, false))
        {
            pBest->GetLookVectors(vecA, vecB);
            const float fL = LargestSize(cSelection);
            const OrlMatrix3 matTurn = vSelected.front()->GetCompositeTransform().Block3();
            vecA = Normalised(matTurn * (vecA * (0.1f * fL)));
            vecB = Normalised(matTurn * (vecB * (0.1f * fL)));
        }
    }
    if (!m_vObjects.empty())
    {
        // The distances come from the whole scene and not from the selection, so that the
        // surroundings of a small selection stay within range. A scene diagonal of 200 gives 0.2
        // and 2400, however small the selected object is.
        const float fDiagonal = (m_cExtents.m_vecMax - m_cExtents.m_vecMin).Length();
        m_fNearClip = 0.001f * fDiagonal;
        m_fFarClip = 12.0f * fDiagonal;
    }
    if (bAll)
        SizeViewsForFraming();
    for (int nSlot = 0; nSlot < PT_COUNT; ++nSlot)
    {
        if (!bAll && nSlot != ActiveSlot())
            continue;
        // The box goes in as an argument and SetExtents is not called, so framing a selection does
        // not replace the scene extents the projections hold.
        m_apProjections[nSlot]->ZoomRegion(cSelection, vecA, vecB, m_fZoomSelectedBias);
    }
    m_bViewChanged = true;
}

// Replaces the projection of any one slot. The new projection is made before the old one is
// dropped, so a type that MakeProjection refuses leaves the slot as it was. A new perspective view
// is framed on the selection, or on the scene when nothing is selected, except during an undo.
void C3dDisplaySystem::ChangeProjection(EProjectionType eSlot, CProjection::EType eType)
{
    if (eSlot < 0 || eSlot >= PT_COUNT)
        return;
    const int nSlot = eSlot;
    // Read before the swap, because the old projection that holds the flag is destroyed there.
    const bool bBackground = m_apProjections[nSlot]->GetShowBackground();
    std::unique_ptr<CProjection> pNew = MakeProjection(nSlot, eType, nullptr);
    if (pNew == nullptr)
    {
        ReportError("Invalid projection type (projection unchanged).\n");
    }
    else
    {
        m_apProjections[nSlot].reset();
        m_apProjections[nSlot] = std::move(pNew);
        if ((eType == CProjection::PERSPECTIVE || eType == CProjection::DEPRECATED_FBX_CAMERA) &&
            !IsUndoingEdit())
        {
            // Framing addresses the active slot; frame the new view whichever slot it is.
            const int nActive = m_nActiveViewport;
            m_nActiveViewport = nSlot;
            if (m_nSelectedCount != 0)
                ZoomSelected(false);
            else
                ZoomAll(false);
            // The framing methods can return early without framing; the active slot is put back
            // either way.
            m_nActiveViewport = nActive;
        }
    }
    // Also runs after a refused type, where it sets the same flag again on the old projection and
    // refreshes its extents.
    m_apProjections[nSlot]->SetShowBackground(bBackground);
    m_apProjections[nSlot]->SetExtents(ComputeExtents());
}

// Switches the active view to another type. pCamera matters just for CAMERA_OBJECT, and pszName
// just for the console message about a deprecated camera. The background flag and extents are read
// from the old projection and set on the one that holds the slot at the end.
void C3dDisplaySystem::SetCurrentProjectionType(CProjection::EType eType, Orl3dCamera* pCamera,
                                                const char* pszName)
{
    const int nSlot = ActiveSlot();
    std::unique_ptr<CProjection>& pActive = m_apProjections[nSlot];
    // Asking for the type already shown changes nothing, except for the two camera types: the same
    // type may then mean another camera.
    if (pActive->GetType() == eType && eType != CProjection::CAMERA_OBJECT &&
        eType != CProjection::DEPRECATED_FBX_CAMERA)
        return;
    // Both are copies, since the old projection is destroyed in most of the branches below.
    const OrlBox3 cExtents = pActive->GetExtents();
    const bool bBackground = pActive->GetShowBackground();
    // Frames the selection if there is one, else the scene, and does nothing during an undo. Call
    // it after the slot has its new projection, as the framing works on whatever the active slot
    // holds.
    auto frame = [this]()
    {
        if (IsUndoingEdit())
            return;
        if (m_nSelectedCount != 0)
            ZoomSelected(false);
        else
            ZoomAll(false);
    };
    switch (eType)
    {
        case CProjection::PERSPECTIVE:
            pActive.reset();
            pActive = MakeProjection(nSlot, eType, nullptr);
            frame();
            break;
        // The plane views are not framed here; they get the old projection's extents after the
        // switch.
        case CProjection::XY_PLANE:
        case CProjection::XZ_PLANE:
        case CProjection::YZ_PLANE:
            pActive.reset();
            pActive = MakeProjection(nSlot, eType, nullptr);
            break;
        case CProjection::CAMERA_OBJECT:
            if (pCamera != nullptr)
            {
                pActive.reset();
                pActive = MakeProjection(nSlot, eType, pCamera);
                break;
            }
            // With no camera given, the scene is searched. If it has none, the view ends up as a
            // framed perspective view; if the view already looks through a camera, it stays with
            // that one; otherwise it takes the first camera found.
            FindAllCameras();
            if (m_vCameras.empty())
            {
                if (pActive->GetType() != CProjection::PERSPECTIVE)
                {
                    pActive.reset();
                    pActive = MakeProjection(nSlot, CProjection::PERSPECTIVE, nullptr);
                }
                ZoomAll(false);
            }
            else if (pActive->GetType() != CProjection::CAMERA_OBJECT)
            {
                pActive.reset();
                pActive = MakeProjection(nSlot, eType, m_vCameras.front());
            }
            break;
        case CProjection::DEPRECATED_FBX_CAMERA:
        {
            // The name is printed through %s, which needs a real string, so a null is replaced
            // first.
            const char* pszShown = pszName != nullptr ? pszName : "";
            const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
            if (pApp != nullptr)
                pApp->PrintToConsole(OrlFormatString(
                    "<alert>Deprecated FBX camera detected (%s). Re-import %s as a scene camera.\n", pszShown,
                    pszShown));
            // The slot gets an ordinary perspective view, framed in the same way as for
            // PERSPECTIVE.
            pActive.reset();
            pActive = MakeProjection(nSlot, CProjection::PERSPECTIVE, nullptr);
            frame();
            break;
        }
        default:
            ReportError(
                OrlFormatString("[INTERNAL ERROR] Invalid projection type [%d]\n", static_cast<int>(eType)));
            break;
    }
    m_apProjections[nSlot]->SetShowBackground(bBackground);
    m_apProjections[nSlot]->SetExtents(cExtents);
}

// The id is a camera's address as a number. It is compared with the cameras found in the scene
// just now and is not turned back into a pointer, so an old id that matches none of them is
// reported without being dereferenced. An id of 0 refreshes the list and leaves the view alone.
void C3dDisplaySystem::SetCameraByPointer(std::uintptr_t uiId)
{
    FindAllCameras();
    if (uiId == 0)
        return;
    for (Orl3dCamera* pCamera : m_vCameras)
    {
        if (reinterpret_cast<std::uintptr_t>(pCamera) == uiId)
        {
            SetCurrentProjectionType(CProjection::CAMERA_OBJECT, pCamera, nullptr);
            return;
        }
    }
    ReportError("Camera not found (projection unchanged)\n");
}

// The list holds plain pointers into the scene, so it is rebuilt right before each use rather than
// kept up to date.
void C3dDisplaySystem::FindAllCameras()
{
    m_vCameras.clear();
    for (OrlDisplayObject* pObject : m_vObjects)
        FindCameras(pObject);
}

// Adds a camera before searching its children, so the list is in depth-first order and its front
// is the first camera met in the scene. Null entries are accepted.
void C3dDisplaySystem::FindCameras(OrlDisplayObject* pObject)
{
    if (pObject == nullptr)
        return;
    if (auto* pCamera = dynamic_cast<Orl3dCamera*>(pObject))
        m_vCameras.push_back(pCamera);
    for (OrlDisplayObject* pChild : pObject->GetChildren())
        FindCameras(pChild);
}

// Returns false just for a camera in state 2. State 1 turns the active view into a perspective
// view that takes over the camera's transform and settings, then returns true; other states, and
// views that look through no camera, are left unchanged.
bool C3dDisplaySystem::HandleFrozenCamera()
{
    const int nSlot = ActiveSlot();
    CProjection& cActive = *m_apProjections[nSlot];
    Orl3dCamera* pCamera = cActive.GetType() == CProjection::CAMERA_OBJECT ? cActive.GetCamera() : nullptr;
    if (pCamera == nullptr)
        return true;
    const int nState = pCamera->GetCameraState();
    if (nState == 2)
        return false;
    if (nState != 1)
        return true;
    // The transform is copied out before the projection is replaced. The camera itself must
    // outlive that change too, since DuplicateFrom reads it afterwards.
    OrlMatrix4 matKept;
    pCamera->GetTransform(matKept);
    ChangeProjection(static_cast<EProjectionType>(nSlot), CProjection::PERSPECTIVE);
    CProjection& cNew = *m_apProjections[nSlot];
    cNew.ZoomAll(OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 1.0f), 1.0f);
    if (Orl3dCamera* pNewCamera = cNew.GetCamera())
    {
        // Set after the framing, which would otherwise move the view away from where the old
        // camera stood.
        pNewCamera->SetTransform(matKept);
        pNewCamera->DuplicateFrom(pCamera);
    }
    return true;
}

// Takes the slots off a camera that is about to go. It must be called while the camera still
// exists, because its type decides what follows: XY_PLANE for an orthographic camera, PERSPECTIVE
// for others. The null test matters, as null would match the slots that have no scene camera.
void C3dDisplaySystem::ResetProjectionsForDeletedCamera(const CSceneCamera* pCamera)
{
    if (pCamera == nullptr)
        return;
    for (int nSlot = 0; nSlot < PT_COUNT; ++nSlot)
    {
        if (m_apCameraDescriptions[nSlot]->m_pSceneCamera != pCamera &&
            m_apProjections[nSlot]->GetSceneCamera() != pCamera)
            continue;
        // Cleared first, so that MakeProjection runs with a record that no longer names the
        // camera.
        m_apCameraDescriptions[nSlot]->m_pSceneCamera = nullptr;
        m_apProjections[nSlot].reset();
        m_apProjections[nSlot] = MakeProjection(nSlot,
                                                pCamera->GetCameraType() == CSceneCamera::CAMERA_ORTHOGRAPHIC
                                                    ? CProjection::XY_PLANE
                                                    : CProjection::PERSPECTIVE,
                                                nullptr);
    }
}

// Goes to the projection of m_nDrawViewport, which need not be the active slot, and does nothing
// if there is no projection for it.
void C3dDisplaySystem::HandleNewNavPoint(OrlVec3 vecPoint)
{
    if (CProjection* pProjection = GetProjection(m_nDrawViewport))
        pProjection->HandleNewNavPoint(vecPoint);
}

// Start, step and stop each look up m_nDrawViewport anew, so it has to stay the same through a
// sequence for the calls to reach one projection.
void C3dDisplaySystem::StartSequence()
{
    if (CProjection* pProjection = GetProjection(m_nDrawViewport))
        pProjection->StartSequence();
}

void C3dDisplaySystem::StepSequence(float fLeftX, float fLeftY, float fMiddleX, float fMiddleY)
{
    if (CProjection* pProjection = GetProjection(m_nDrawViewport))
        pProjection->StepSequence(fLeftX, fLeftY, fMiddleX, fMiddleY);
}

void C3dDisplaySystem::StopSequence()
{
    if (CProjection* pProjection = GetProjection(m_nDrawViewport))
        pProjection->StopSequence();
}

// Unlike the sequence calls, this reaches the projections of all slots.
void C3dDisplaySystem::SetCaptureCameraData(bool bOn, float fLeftX, float fLeftY, float fMiddleX,
                                            float fMiddleY)
{
    for (auto& pProjection : m_apProjections)
        pProjection->SetCaptureCameraData(bOn, fLeftX, fLeftY, fMiddleX, fMiddleY);
}

// The clip distances were sized for the old scale, so they are computed again once the projections
// are scaled, and then applied.
void C3dDisplaySystem::GlobalScale(float fFactor)
{
    for (auto& pProjection : m_apProjections)
        pProjection->GlobalScale(fFactor);
    ComputeClippingPlanes();
    UpdateClippingPlanes();
}

// Acts on the active view. The redraw is requested after any action, a copy included.
void C3dDisplaySystem::CameraAction(ECameraAction eAction)
{
    CProjection& cActive = *m_apProjections[ActiveSlot()];
    switch (eAction)
    {
        case CAMERA_COPY:
            cActive.CopyCamera();
            break;
        case CAMERA_PASTE:
            cActive.PasteCamera();
            break;
        case CAMERA_RESET:
            cActive.ResetCamera();
            break;
    }
    RequestRedraw();
}
