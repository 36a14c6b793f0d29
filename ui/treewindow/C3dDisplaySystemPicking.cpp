// C3dDisplaySystem: what lies under the pointer, found by drawing. A pending pick request is carried out
// by the next Draw before the views, in an off-screen buffer of the window's size shared by every display
// system: the model draws its pick identifiers and reads one pixel, the scene objects are drawn one after
// the other and the depth at the pixel tells which came nearest. Also the list of top-level objects, the
// rectangle selection and the 3D line and point under the pointer.

#include "ui/treewindow/C3dDisplaySystem.h"

#include "scene/CSceneCamera.h"

#include "ui/treewindow/C3dDisplaySystemOwner.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CControlPoint.h"
#include "model/tree/CTreeModel.h"

#include "scene/CAxis.h"
#include "scene/CFan.h"
#include "scene/OrlLight.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlDisplayObject.h"
#include "framework/OrlDisplaySystem.h"
#include "framework/OrlString.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

// The GL prototypes first: Qt's header brings GL's without them.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <QOpenGLFramebufferObject>

#include <algorithm>
#include <cfloat>
#include <cmath>

using dvmodel::App;

namespace
{
bool Finite(const OrlVec3& vec)
{
    return std::isfinite(vec.x) && std::isfinite(vec.y) && std::isfinite(vec.z);
}

// The box's extents as a selection reads them: no unset component, minimum not above maximum.
bool ExtentsUsable(const OrlBox3& cBox)
{
    // The sentinels are tested first: an unset minimum of FLT_MAX or an unset maximum of -FLT_MAX
    // would otherwise take part in the frame's products. Equal minimum and maximum pass, so a flat
    // box such as a plane with z from 0 to 0 can still be selected.
    for (int i = 0; i < 3; ++i)
    {
        if (cBox.m_vecMin[i] == FLT_MAX || cBox.m_vecMax[i] == -FLT_MAX ||
            cBox.m_vecMin[i] > cBox.m_vecMax[i])
            return false;
    }
    return true;
}

// A box selection visits objects scattered through memory and is bound by fetching them: the base part
// of an object a few siblings ahead is asked for while the current one is read.
constexpr std::size_t c_uiPrefetchAhead = 4;

// Asks for the object's own bytes in steps of 64, so a size of 200 would give the offsets 0, 64,
// 128 and 192. A prefetch is only a hint and reads nothing the program can see, so the null test
// is left to BoxSelectBelow.
void PrefetchObject(const OrlDisplayObject* pObject)
{
    const char* pBytes = reinterpret_cast<const char*>(pObject);
    for (std::size_t uiOffset = 0; uiOffset < sizeof(OrlDisplayObject); uiOffset += 64)
        __builtin_prefetch(pBytes + uiOffset);
}

// Binds the pick buffer for the life of the object and gives the previous frame buffer and no program
// back on every way out of the pass.
class CPickBinding
{
public:
    CPickBinding(QOpenGLFramebufferObject& cBuffer, GLint nPrevious) : m_nPrevious(nPrevious)
    {
        // Saved before the pass turns on its one-pixel scissor. The push happens even when the
        // bind fails, because the destructor pops in either case and the two must stay paired.
        glPushAttrib(GL_SCISSOR_BIT | GL_VIEWPORT_BIT);
        m_bBound = cBuffer.bind();
    }
    ~CPickBinding()
    {
        glUseProgram(0);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nPrevious));
        glPopAttrib();
    }
    // A copy would run the destructor a second time and pop an attribute level that this object
    // never pushed.
    CPickBinding(const CPickBinding&) = delete;
    CPickBinding& operator=(const CPickBinding&) = delete;
    bool IsBound() const { return m_bBound; }

private:
    GLint m_nPrevious = 0;
    bool m_bBound = false;
};
} // namespace

// --- Objects --------------------------------------------------------------------------------------------------

void C3dDisplaySystem::AddObject(OrlDisplayObject* pObject)
{
    // Null and an object already in the list are ignored, so an object stands in the list at most
    // once and one erase in RemoveObject is enough.
    if (pObject == nullptr || std::find(m_vObjects.begin(), m_vObjects.end(), pObject) != m_vObjects.end())
        return;
    OrlSysApp* pApp = App();
    const bool bLoading = pApp != nullptr && pApp->IsLoading();
    const bool bUndoing = pApp != nullptr && pApp->IsUndoing();
    // While a document loads, objects are appended in the order they arrive, even those that ask
    // for the front; otherwise several front inserts in a row would reverse them.
    if (pObject->AddToFront() && !bLoading)
        m_vObjects.insert(m_vObjects.begin(), pObject);
    else
        m_vObjects.push_back(pObject);
    if (!pObject->CanDraw3D() && !bLoading && !bUndoing)
    {
        const std::string strText = OrlFormatString(
            "'%s' does not support 3D rendering but has been added to a scene graph renderer\n",
            pObject->GetName().c_str());
        if (m_pOwner != nullptr)
            m_pOwner->PrintWarning(strText);
        else if (pApp != nullptr)
            pApp->PrintToConsole("<warning>" + strText);
    }
    // A camera added by hand is aimed at the scene's extents at once. One that comes from a
    // loading document is left as it was read.
    if (auto* pCamera = dynamic_cast<Orl3dCamera*>(pObject); pCamera != nullptr && !bLoading)
        pCamera->Zoom(ComputeExtents(), OrlVec3(1.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 1.0f), 1.0f);
    // The status is refreshed only when the extents were up to date, so a run of adds refreshes it
    // once: the first add sets the flag, and the following ones skip the call until the extents
    // have been computed anew.
    if (!m_bExtentsDirty)
        UpdateManipulatorStatus();
    m_bExtentsDirty = true;
}

// Takes the object off the list without deleting it. The references held elsewhere are dropped
// through OnObjectDeletion even when the object is not a top-level one, since a child can also be
// picked or be a manipulator's target.
void C3dDisplaySystem::RemoveObject(const OrlDisplayObject* pObject)
{
    if (pObject == nullptr)
        return;
    if (pObject == OrlDisplayObject::GetPickedObject() || pObject == m_pPickedObject)
    {
        m_pPickedObject = nullptr;
        OrlDisplayObject::ResetPickObject();
    }
    OnObjectDeletion(pObject);
    const auto it = std::find(m_vObjects.begin(), m_vObjects.end(), pObject);
    if (it != m_vObjects.end())
    {
        m_vObjects.erase(it);
        m_bExtentsDirty = true;
    }
}

// The full clean-up for an object about to go: the node manipulator first, then the list and the
// held pointers through RemoveObject, then the cameras and the view slots.
void C3dDisplaySystem::HandleDisplayObjectDeletion(OrlDisplayObject* pObject)
{
    if (pObject == nullptr)
        return;
    m_cNodeManipulator.RemoveObject(pObject);
    RemoveObject(pObject);
    m_vCameras.erase(std::remove_if(m_vCameras.begin(), m_vCameras.end(),
                                    [pObject](Orl3dCamera* pCamera)
                                    { return static_cast<OrlDisplayObject*>(pCamera) == pObject; }),
                     m_vCameras.end());
    // A slot that looks through the object (a camera) gets a perspective view; the object is only compared.
    for (int nSlot = 0; nSlot < PT_COUNT; ++nSlot)
    {
        const Orl3dCamera* pCamera = m_apProjections[nSlot]->GetCamera();
        if (pCamera != nullptr && static_cast<const OrlDisplayObject*>(pCamera) == pObject)
            ChangeProjection(static_cast<EProjectionType>(nSlot), CProjection::PERSPECTIVE);
    }
    // Told last, after the slots that looked through the object were changed, so the call reaches
    // the projections that stay in use.
    for (auto& pProjection : m_apProjections)
        pProjection->HandleDisplayObjectDeletion(pObject);
}

// Clears the pointers to the object held here, in the manipulators and in the view slots. It can
// be called for an object that was never on the list; a pointer that does not match is left alone.
void C3dDisplaySystem::OnObjectDeletion(const OrlBase* pObject)
{
    if (pObject == nullptr)
        return;
    // Reported before anything else, so that a DeselectAllObjects walk in progress further up the
    // call stack skips this address when it comes to it.
    if (m_pGoneDuringWalk != nullptr)
        m_pGoneDuringWalk->push_back(pObject);
    // Only addresses are compared: the object may be gone already.
    auto same = [pObject](const OrlBase* pHeld) { return pHeld != nullptr && pHeld == pObject; };
    if (same(m_pPickedObject))
        m_pPickedObject = nullptr;
    if (same(OrlDisplayObject::GetPickedObject()))
        OrlDisplayObject::ResetPickObject();
    if (same(m_pPickedNode))
        m_pPickedNode = nullptr;
    if (same(m_pPickedGenerator))
        m_pPickedGenerator = nullptr;
    if (same(m_pLastClickedObject))
        m_pLastClickedObject = nullptr;
    if (same(m_pHandDrawOrigin))
        m_pHandDrawOrigin = nullptr;
    if (same(m_pHandDrawnNode))
    {
        // The stroke loses the node its points were for.
        m_pHandDrawnNode = nullptr;
        m_bHandDrawing = false;
    }
    // The manipulators' targets, matched by address.
    auto forget = [&same](const std::vector<OrlDisplayObject*>& vTargets, auto fnRemove)
    {
        for (OrlDisplayObject* pTarget : vTargets)
        {
            if (same(pTarget))
            {
                fnRemove(pTarget);
                return;
            }
        }
    };
    forget(m_cManipulator.GetTargets(),
           [this](OrlDisplayObject* pTarget) { m_cManipulator.RemoveTarget(pTarget); });
    forget(m_cScreenSpaceManipulator.GetTargets(),
           [this](OrlDisplayObject* pTarget) { m_cScreenSpaceManipulator.RemoveTarget(pTarget); });
    // A view through a scene camera that went (an undone add among them) shows a perspective view.
    for (int nSlot = 0; nSlot < PT_COUNT; ++nSlot)
    {
        OrlCameraDescription& cRecord = *m_apCameraDescriptions[nSlot];
        const CSceneCamera* pThrough = m_apProjections[nSlot]->GetSceneCamera();
        // The projection and the camera description hold the scene camera separately, so a match
        // in either one resets the slot.
        if (!same(static_cast<const OrlDisplayObject*>(pThrough)) &&
            !same(static_cast<const OrlDisplayObject*>(cRecord.m_pSceneCamera)))
            continue;
        // Cleared before the new projection is made, so that nothing done while making it can find
        // the old address in the record. The slot itself is empty during that call.
        cRecord.m_pSceneCamera = nullptr;
        m_apProjections[nSlot].reset();
        m_apProjections[nSlot] = MakeProjection(nSlot, CProjection::PERSPECTIVE, nullptr);
    }
}

// Appends the top-level objects only and does not clear the vector first, so a caller can gather
// from several sources into one list.
void C3dDisplaySystem::GetDisplayObjects(std::vector<OrlDisplayObject*>& vObjects) const
{
    vObjects.insert(vObjects.end(), m_vObjects.begin(), m_vObjects.end());
}

// Appends as well; it relies on GetDescendants of the top-level objects to fill the list, with the
// visibility choice passed down unchanged.
void C3dDisplaySystem::GetAllObjects(std::vector<OrlDisplayObject*>& vObjects, bool bVisibleOnly) const
{
    for (const OrlDisplayObject* pObject : m_vObjects)
    {
        if (pObject != nullptr)
            pObject->GetDescendants(vObjects, bVisibleOnly);
    }
}

void C3dDisplaySystem::DeselectAllObjects()
{
    std::vector<OrlDisplayObject*> vObjects;
    GetAllObjects(vObjects, false);
    // Deselecting a node deletes its anchor, which the walk may not have reached (an anchor made while a
    // document loaded comes last): an object reported gone meanwhile is not touched.
    std::vector<const OrlBase*> vGone;
    // Walks can nest, since deselecting may lead to another call of this method. The inner walk
    // collects into its own list and on leaving hands its addresses to the outer one, which would
    // otherwise touch objects deleted during the inner walk.
    std::vector<const OrlBase*>* pOuter = m_pGoneDuringWalk;
    m_pGoneDuringWalk = &vGone;
    for (OrlDisplayObject* pObject : vObjects)
    {
        // The list of gone objects is searched anew for each object because it can grow with any
        // Select call before. The pointer is compared and not followed until it is known not to be
        // in the list.
        if (std::find(vGone.begin(), vGone.end(), pObject) == vGone.end())
            pObject->Select(false);
    }
    m_pGoneDuringWalk = pOuter;
    if (pOuter != nullptr)
        pOuter->insert(pOuter->end(), vGone.begin(), vGone.end());
}

void C3dDisplaySystem::GetSelectedHelpers(std::vector<OrlPropertyContainer*>& vHelpers) const
{
    // The visible objects' walk, without listing a large plant's every node first.
    auto fnCollect = [&vHelpers](OrlDisplayObject* pObject)
    {
        if (pObject->IsSelected() && pObject->IsHelper())
            vHelpers.push_back(pObject);
    };
    for (const OrlDisplayObject* pObject : m_vObjects)
    {
        if (pObject != nullptr)
            pObject->ForEachDescendant(fnCollect, true);
    }
}

// --- Rectangle selection ----------------------------------------------------------------------------------

void C3dDisplaySystem::RectangularSelection(OrlBox3& cBox, bool /*bFlag*/)
{
    // Without Ctrl the box replaces the selection, with Ctrl it adds to it. Listeners are told
    // once at the end and not for each object found.
    OrlSysApp* pApp = App();
    if (pApp != nullptr && !pApp->IsCtrlDown())
        pApp->SelectAll(false, false);
    // The objects listed when the box was drawn: selecting some adds others to the list (a selected
    // node's anchor goes to its front), which are not the box's to select.
    const std::vector<OrlDisplayObject*> vObjects = m_vObjects;
    // Top-level objects have no parent, so the walk starts from the identity and their own
    // transform gives their world frame.
    const SBoxSelectFrame sIdentity = SBoxSelectFrame::FromMatrix(OrlMatrix4());
    const std::size_t uiCount = vObjects.size();
    for (std::size_t ui = 0; ui < uiCount; ++ui)
    {
        // At index 0 object 4 is asked for, at index 1 object 5. The last four steps ask for
        // nothing, which keeps the index inside the list.
        if (ui + c_uiPrefetchAhead < uiCount)
            PrefetchObject(vObjects[ui + c_uiPrefetchAhead]);
        BoxSelectBelow(vObjects[ui], sIdentity, cBox);
    }
    if (pApp != nullptr)
        pApp->SelectionChanged(false);
}

// The entry for callers that hold a full matrix. It is turned into a frame once here, and the
// recursion below works on frames only.
void C3dDisplaySystem::BoxSelect(OrlDisplayObject* pObject, OrlMatrix4 matParent, OrlBox3& cBox)
{
    BoxSelectBelow(pObject, SBoxSelectFrame::FromMatrix(matParent), cBox);
}

// Keeps the upper three rows. The fourth is not needed: the upper rows of a product depend only on
// the upper rows of its left factor, and the frame is always the left one in Times.
C3dDisplaySystem::SBoxSelectFrame C3dDisplaySystem::SBoxSelectFrame::FromMatrix(const OrlMatrix4& mat)
{
    SBoxSelectFrame sFrame;
    for (int nRow = 0; nRow < 3; ++nRow)
    {
        for (int nColumn = 0; nColumn < 4; ++nColumn)
            sFrame.m_afRows[nRow][nColumn] = mat(nRow, nColumn);
    }
    return sFrame;
}

C3dDisplaySystem::SBoxSelectFrame C3dDisplaySystem::SBoxSelectFrame::Times(const OrlMatrix4& mat) const
{
    // The sums in the order of the 4x4 product, so that the result is that product's to the bit.
    SBoxSelectFrame sFrame;
    for (int nRow = 0; nRow < 3; ++nRow)
    {
        // Reads all four rows of the right-hand matrix; its fourth row scales this frame's
        // translation. With a parent moved by 5 along x and a child by 2, the x row's last entry
        // becomes 1*2 + 5*1 = 7.
        const float* afRow = m_afRows[nRow];
        for (int nColumn = 0; nColumn < 4; ++nColumn)
            sFrame.m_afRows[nRow][nColumn] = afRow[0] * mat(0, nColumn) + afRow[1] * mat(1, nColumn) +
                                             afRow[2] * mat(2, nColumn) + afRow[3] * mat(3, nColumn);
    }
    return sFrame;
}

bool C3dDisplaySystem::SBoxSelectFrame::StrictlyInside(const OrlBox3& cExtents, const OrlBox3& cBox) const
{
    // Per axis, the smallest and the largest corner are the sums of the smaller and of the larger
    // product of each column: rounding keeps the order of sums, so these are the bounds of the eight
    // transformed corners exactly, found with six products instead of twenty-four.
    for (int nRow = 0; nRow < 3; ++nRow)
    {
        const float* afRow = m_afRows[nRow];
        float afLow[3];
        float afHigh[3];
        for (int nColumn = 0; nColumn < 3; ++nColumn)
        {
            // A negative entry swaps the ends, so the smaller product is chosen and not the
            // product of the minimum. For a row of -2, 0, 0 with translation 5 and x from 1 to 3,
            // the products are -2 and -6, which gives the bounds -1 and 3.
            const float fA = afRow[nColumn] * cExtents.m_vecMin[nColumn];
            const float fB = afRow[nColumn] * cExtents.m_vecMax[nColumn];
            afLow[nColumn] = fA < fB ? fA : fB;
            afHigh[nColumn] = fA < fB ? fB : fA;
        }
        const float fLow = afLow[0] + afLow[1] + afLow[2] + afRow[3];
        const float fHigh = afHigh[0] + afHigh[1] + afHigh[2] + afRow[3];
        // Touching the box's side does not count as inside: bounds from -1 to 3 fit a box from -2
        // to 4 but not one from -1 to 4. The tests are negated so that a NaN bound counts as
        // outside.
        if (!(fLow > cBox.m_vecMin[nRow]) || !(fHigh < cBox.m_vecMax[nRow]))
            return false;
    }
    return true;
}

// Visits the object and then its children, with the parent's frame passed down. A hidden object is
// neither selected itself nor asked for its parts, but its transform still counts and its children
// are still tried.
void C3dDisplaySystem::BoxSelectBelow(OrlDisplayObject* pObject, const SBoxSelectFrame& sParent,
                                      const OrlBox3& cBox)
{
    if (pObject == nullptr)
        return;
    OrlMatrix4 matLocal;
    pObject->GetTransform(matLocal);
    const SBoxSelectFrame sWorld = sParent.Times(matLocal);
    if (!pObject->IsHidden())
    {
        // An object selected already is left as it is (a box drag repeats over the same objects).
        if (!pObject->IsSelected())
        {
            // Extents are read in the object's own space and moved by the world frame in the test,
            // while the selection box is in world space. Objects with unset extents are passed
            // over here, and their children are still visited.
            const OrlBox3& cExtents = pObject->GetExtents();
            if (ExtentsUsable(cExtents) && sWorld.StrictlyInside(cExtents, cBox))
                pObject->Select(true);
        }
        // Called for an object that is selected already too, since its parts are chosen apart from
        // the object as a whole.
        pObject->BoxSubSelect(cBox, false);
    }
    // The child list is held by reference and counted once, unlike the top-level list, which is
    // copied. Selecting something below must therefore not shorten this list while the loop runs.
    const std::vector<OrlDisplayObject*>& vChildren = pObject->GetChildren();
    const std::size_t uiCount = vChildren.size();
    for (std::size_t ui = 0; ui < uiCount; ++ui)
    {
        if (ui + c_uiPrefetchAhead < uiCount)
            PrefetchObject(vChildren[ui + c_uiPrefetchAhead]);
        BoxSelectBelow(vChildren[ui], sWorld, cBox);
    }
}

// --- Geometry under the pointer ---------------------------------------------------------------------------

bool C3dDisplaySystem::Unproject(double dX, double dY, double dZ, OrlVec3& vecPoint) const
{
    // Works with the matrices and viewport last stored in the current camera's record, so that
    // view must have been prepared before. A depth of 0 gives a point on the near plane and 1 one
    // on the far plane. The call fails when the matrices cannot be inverted.
    const OrlCameraDescription& cRecord = *GetCurrentCameraDescription();
    double adPoint[3] = {0.0, 0.0, 0.0};
    if (gluUnProject(dX, dY, dZ, cRecord.m_adModelView, cRecord.m_adProjection, cRecord.m_aiViewport,
                     &adPoint[0], &adPoint[1], &adPoint[2]) != GL_TRUE)
        return false;
    vecPoint = OrlVec3(static_cast<float>(adPoint[0]), static_cast<float>(adPoint[1]),
                       static_cast<float>(adPoint[2]));
    // The point has been written by now even when this returns false, so a caller may use it only
    // after true.
    return Finite(vecPoint);
}

bool C3dDisplaySystem::UnprojectPointerAtPickedDepth(OrlVec3& vecPoint) const
{
    const CProjection& cProjection = *GetProjection(ActiveSlot());
    int nOriginX = 0;
    int nOriginY = 0;
    ViewOrigin(nOriginX, nOriginY);
    // The projection's pointer position has the view's origin added to reach window coordinates:
    // 25 in a view that starts at 400 becomes 425. The depth is that of the latest pick, so it
    // must be set before this is called.
    return Unproject(static_cast<double>(cProjection.GetMouseX() + nOriginX),
                     static_cast<double>(cProjection.GetMouseY() + nOriginY),
                     static_cast<double>(m_fPickedDepth), vecPoint);
}

bool C3dDisplaySystem::UnprojectRay(double dX, double dY, OrlVec3& vecNear, OrlVec3& vecDirection,
                                    OrlVec3& vecFar) const
{
    if (!Unproject(dX, dY, 0.0, vecNear) || !Unproject(dX, dY, 1.0, vecFar))
        return false;
    vecDirection = vecFar - vecNear;
    // Coinciding points leave a direction of zero length, which is returned as it is with true;
    // normalizing it would divide by zero. Otherwise the length is 1: from (0, 0, 1) to (0, 0, 11)
    // the direction is (0, 0, 1).
    if (vecDirection.Length() > 0.0f)
        vecDirection.Normalize();
    return true;
}

void C3dDisplaySystem::ComputePickPoint()
{
    // A local point takes the result, so a failed unprojection leaves the former pick point and
    // its valid flag as they were. On success the point goes to the records of all slots and not
    // just the active one.
    OrlVec3 vecPoint;
    if (!UnprojectPointerAtPickedDepth(vecPoint))
        return;
    m_vecPickPoint = vecPoint;
    m_bPickPointValid = true;
    for (auto& pRecord : m_apCameraDescriptions)
        pRecord->m_vecPickPoint = vecPoint;
}

void C3dDisplaySystem::ComputeLineThroughPointer(OrlLine& cLine) const
{
    OrlVec3 vecNear;
    OrlVec3 vecFar;
    const double dX = static_cast<double>(m_cMouse.GetX());
    const double dY = static_cast<double>(m_cMouse.GetY());
    if (Unproject(dX, dY, 0.0, vecNear) && Unproject(dX, dY, 1.0, vecFar))
    {
        cLine = OrlLine(vecNear, vecFar);
        return;
    }
    if (OrlSysApp* pApp = App())
        pApp->PrintToConsole("<warning> Failed to compute automatic force location\n");
    // The fallback keeps the result usable for the caller: a line of length 20 along the y axis
    // through the origin.
    cLine = OrlLine(OrlVec3(0.0f, -10.0f, 0.0f), OrlVec3(0.0f, 10.0f, 0.0f));
}

void C3dDisplaySystem::ViewOrigin(int& nX, int& nY) const
{
    // The origin stays 0, 0 when the layout does not show the active slot, so pointer positions
    // then count from the window's corner.
    nX = 0;
    nY = 0;
    for (const SViewRect& sView : GetLayoutViews())
    {
        if (sView.m_nSlot == m_nActiveViewport)
        {
            nX = sView.m_nX;
            nY = sView.m_nY;
            return;
        }
    }
}

// --- The pick pass ----------------------------------------------------------------------------------------

void C3dDisplaySystem::PickView(const SViewRect& sView, int nPosition, int nViewCount)
{
    // Set first, because DrawSceneForPicking, ModelPick and PickSceneGraph all use this slot to
    // find the camera record. The view is placed and its projection prepared before anything is
    // drawn, so that the drawing falls on the same pixels as on the screen.
    m_nDrawViewport = sView.m_nSlot;
    PrepareToRender();
    CProjection& cProjection = PlaceView(sView, nPosition, nViewCount);
    cProjection.PrepareToRender(PickCheck());
    DrawSceneForPicking();
}

namespace
{
// The active slot's place among the views of a layout; -1 when the layout does not show it.
int FindView(const std::vector<C3dDisplaySystem::SViewRect>& vViews, int nSlot)
{
    for (size_t n = 0; n < vViews.size(); ++n)
    {
        if (vViews[n].m_nSlot == nSlot)
            return static_cast<int>(n);
    }
    return -1;
}
} // namespace

void C3dDisplaySystem::PickOneView()
{
    const std::vector<SViewRect> vViews = GetLayoutViews();
    // With one view the first entry is taken without comparing it to the active slot. An empty
    // layout draws nothing.
    if (!vViews.empty())
        PickView(vViews.front(), 0, 1);
}

void C3dDisplaySystem::PickFourViews()
{
    const std::vector<SViewRect> vViews = GetLayoutViews();
    // Only the active view is drawn, though the layout holds four. If it is the third entry, the
    // call is PickView with index 2 of 4. When the slot is not shown or the count differs nothing
    // is drawn, and the request is not taken here.
    const int nIndex = FindView(vViews, m_nActiveViewport);
    if (vViews.size() == 4 && nIndex >= 0)
        PickView(vViews[nIndex], nIndex, 4);
}

void C3dDisplaySystem::PickTwoViewsHorizontal()
{
    const std::vector<SViewRect> vViews = GetLayoutViews();
    const int nIndex = FindView(vViews, m_nActiveViewport);
    if (vViews.size() == 2 && nIndex >= 0)
        PickView(vViews[nIndex], nIndex, 2);
}

void C3dDisplaySystem::PickTwoViewsVertical()
{
    // The rectangles come from GetLayoutViews, so how the two views are arranged makes no
    // difference here.
    PickTwoViewsHorizontal();
}

bool C3dDisplaySystem::PickPixel(int& nX, int& nY) const
{
    // The outputs are filled even when the result is false. In a window 800 wide, 799 is the last
    // column that counts as inside.
    OrlDisplaySystem::GetScreenCoordinate(m_cMouse.GetX(), m_cMouse.GetY(), nX, nY);
    // The last pointer may lie outside a window made smaller since: nothing is under it then.
    return nX >= 0 && nY >= 0 && nX < static_cast<int>(m_uiWidth) && nY < static_cast<int>(m_uiHeight);
}

void C3dDisplaySystem::DrawSceneForPicking()
{
    // Reset at the start of the pass. Only a plain click on something sets it again in
    // PickForSelection, so after a miss or a click with Alt or Shift it stays null.
    m_pLastClickedObject = nullptr;
    glUseProgram(0);
    // The frame buffer the window draws into, read before a new pick buffer is made (making one leaves
    // the binding Qt knows of, which need not be the window's).
    GLint nWindowBuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &nWindowBuffer);
    // A window of no size still gets a buffer of one by one pixel, since a frame buffer with a
    // side of 0 cannot be completed.
    const int nWidth = static_cast<int>(std::max(1u, m_uiWidth));
    const int nHeight = static_cast<int>(std::max(1u, m_uiHeight));
    // The buffer must match the window exactly, as window pixels are used in it unchanged: going
    // from 800 to 801 wide makes a new one. It is also remade when another display system was the
    // last to make it.
    if (m_bForcePickRebuild || m_pPickObject != this || m_pPickBuffer == nullptr ||
        m_pPickBuffer->width() != nWidth || m_pPickBuffer->height() != nHeight)
    {
        delete m_pPickBuffer;
        QOpenGLFramebufferObjectFormat cFormat;
        cFormat.setMipmap(false);
        // One sample per pixel: a multisampled buffer cannot be read directly, and blending at
        // edges would mix the identifiers of neighbours.
        cFormat.setSamples(0);
        cFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        cFormat.setTextureTarget(GL_TEXTURE_2D);
        cFormat.setInternalTextureFormat(GL_RGBA);
        m_pPickBuffer = new QOpenGLFramebufferObject(nWidth, nHeight, cFormat);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(nWindowBuffer));
        m_bForcePickRebuild = false;
        m_pPickObject = this;
    }
    // Taken and cleared before the handlers run, so that a request one of them makes is kept for
    // the next pass and not wiped at the end of this one.
    const int nRequest = m_nPickRequest;
    m_nPickRequest = 0;
    OrlCameraDescription& cRecord = *m_apCameraDescriptions[m_nDrawViewport];
    {
        // The inner block ends the binding before the double click below is handled, so that code
        // already runs with the window's frame buffer and the former scissor back in place.
        CPickBinding cBinding(*m_pPickBuffer, nWindowBuffer);
        int nPixelX = 0;
        int nPixelY = 0;
        const bool bInside = PickPixel(nPixelX, nPixelY);
        if (cBinding.IsBound() && bInside)
        {
            // Only the pick pixel is cleared and drawn.
            glEnable(GL_SCISSOR_TEST);
            glScissor(nPixelX, nPixelY, 1, 1);
        }
        if (!cBinding.IsBound())
        {
            ReportError("The pick buffer could not be made; nothing is picked.\n");
        }
        else if (nRequest == 1 && m_cNodeManipulator.IsVertexEditing() &&
                 m_cNodeManipulator.PickForVertexEditing(nPixelX, nPixelY, &cRecord))
        {
            m_pPickedNode = m_pModel != nullptr ? m_pModel->GetHelperNode() : nullptr;
        }
        else
        {
            glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // Must come before the SelectAll call below, after which the generators that were
            // selected can no longer be told.
            if (m_pModel != nullptr)
                m_pModel->RememberSelectedGenerators();
            OrlSysApp* pApp = App();
            // Any of these keys keeps the selection: T moves it, Alt toggles and Shift adds, and
            // all of them need what was selected before the click.
            const bool bModifier = pApp != nullptr && (pApp->IsCtrlDown() || pApp->IsAltDown() ||
                                                       pApp->IsShiftDown() || pApp->IsCharacterDown('T'));
            // A plain click replaces the selection.
            if (nRequest == 1 && !bModifier && pApp != nullptr)
                pApp->SelectAll(false, false);
            switch (nRequest)
            {
                case 1:
                    PickForSelection();
                    break;
                case 2:
                {
                    // This request skips ModelPick, which elsewhere stores the pixel and sets the
                    // picking flag, so both are done here. The object handed on afterwards is null
                    // when nothing was hit.
                    m_nPickX = nPixelX;
                    m_nPickY = nPixelY;
                    GetCurrentCameraDescription()->m_bPicking = true;
                    ScenePick(false);
                    InitScreenSpaceManipulation(m_pPickedObject);
                    break;
                }
                case 3:
                    PickForHandDrawing();
                    break;
                case 4:
                    PickForHover(false);
                    break;
                case 5:
                    PickForDragOver();
                    break;
                case 6:
                    PickForFocus();
                    break;
                case 7:
                    PickForHover(true);
                    break;
                default:
                    break;
            }
        }
    }
    // The current record and that of the drawn slot are both reset, because the flag is set on the
    // current one and the two need not be the same.
    GetCurrentCameraDescription()->m_bPicking = false;
    cRecord.m_bPicking = false;
    if (nRequest == 1 && m_bDoubleClickPending)
    {
        // The double click that waited for this pass; the picked node becomes the model's helper node
        // right after it.
        m_bDoubleClickPending = false;
        LeftDoubleClick(m_bDoubleClickAlt, m_pPickedNode);
    }
}

void C3dDisplaySystem::ModelPick(bool bPickNode, CGenerator*& pGenerator, CNode*& pNode, float& fDepth)
{
    // The outputs are set to a miss first and stay so without a model or with the pointer outside.
    // A depth of 1 is the far plane, so a miss never lies in front of a hit. The picking flag set
    // here lasts until DrawSceneForPicking clears it.
    pGenerator = nullptr;
    pNode = nullptr;
    fDepth = 1.0f;
    const bool bInside = PickPixel(m_nPickX, m_nPickY);
    GetCurrentCameraDescription()->m_bPicking = true;
    if (m_pModel == nullptr || !bInside)
        return;
    m_pModel->Pick(pGenerator, pNode, fDepth, m_apCameraDescriptions[m_nDrawViewport].get(), m_nPickX,
                   m_nPickY, bPickNode);
}

void C3dDisplaySystem::ScenePick(bool bModelNodes)
{
    int nPixelX = 0;
    int nPixelY = 0;
    const bool bInside = PickPixel(nPixelX, nPixelY);
    // Has to come before the first PickTest, because the nearest object and its depth are kept in
    // OrlDisplayObject's shared state, from which they are read back after the walk.
    OrlDisplayObject::PrimePicking(m_cMouse.GetX(), m_cMouse.GetY());
    if (bInside)
    {
        const OrlDisplayObject* pModel = m_pModel;
        for (OrlDisplayObject* pObject : m_vObjects)
        {
            // The model is left out, as ModelPick finds its parts by identifier. Its nodes are
            // tested here only on request, through the list the model assembles.
            if (pObject != nullptr && pObject != pModel)
                PickSceneGraph(pObject);
        }
        if (bModelNodes && m_pModel != nullptr)
        {
            std::vector<OrlDisplayObject*> vNodes;
            m_pModel->AssembleNodesForPicking(vNodes);
            for (OrlDisplayObject* pNode : vNodes)
                PickSceneGraph(pNode);
        }
    }
    m_pPickedObject = bInside ? OrlDisplayObject::GetPickedObject() : nullptr;
    // Overwrites the depth whatever was hit. A caller that lets the model's hit win must therefore
    // put that depth back before it computes the pick point.
    m_fPickedDepth = OrlDisplayObject::GetPickedObjectDepth();
}

void C3dDisplaySystem::PickSceneGraph(OrlDisplayObject* pObject)
{
    if (pObject == nullptr)
        return;
    const bool bHidden = pObject->IsHidden();
    if (!bHidden)
    {
        const bool bLight = dynamic_cast<const OrlLight*>(pObject) != nullptr;
        const bool bFan = dynamic_cast<const CFan*>(pObject) != nullptr;
        const bool bAxis = dynamic_cast<const CAxis*>(pObject) != nullptr;
        // The composite transform already holds the parents' transforms, so it is popped before
        // the children are visited. Left on the stack it would count twice: a child at 3 under a
        // parent at 2 belongs at 5 and would be drawn at 7.
        const OrlMatrix4 matWorld = pObject->GetCompositeTransform();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMultMatrixf(matWorld.Data());
        // A light, fan or axis that is switched off is not drawn and cannot be picked, but the
        // walk still goes on to its children.
        if ((!bLight || m_bShowLight) && (!bFan || ShouldDrawFan()) && (!bAxis || m_bShowAxis))
        {
            const OrlCameraDescription* pRecord = m_apCameraDescriptions[m_nDrawViewport].get();
            pObject->ApplyRenderStateProperties();
            pObject->Draw3D(10000000, false, pRecord, false);
            pObject->Draw3D(10000000, false, pRecord, true);
            // Comes after both drawing calls of this object and before the next object is drawn,
            // so that a change of depth at the pixel can be put down to this one.
            OrlDisplayObject::PickTest(pObject);
        }
        glPopMatrix();
    }
    // Hiding an object does not hide its children unless it says so. The walk stops at a tree
    // node, because ScenePick gets the nodes to test as a list of their own.
    if ((bHidden && pObject->AreChildrenHiddenWithParent()) || pObject->IsTreeNode())
        return;
    for (OrlDisplayObject* pChild : pObject->GetChildren())
        PickSceneGraph(pChild);
}

// --- The requests -------------------------------------------------------------------------------------------

void C3dDisplaySystem::PickForSelection()
{
    OrlSysApp* pApp = App();
    // The gizmo's family stays the window's manipulator mode; picking a light or the wind object turns it
    // to rotation.
    m_bSpecialObjectPicked = false;
    CGenerator* pGenerator = nullptr;
    CNode* pNode = nullptr;
    float fDepth = 1.0f;
    // Both picks are made whatever the first one finds, since their depths are compared below. The
    // model's depth stays in a local, out of reach of ScenePick.
    ModelPick(true, pGenerator, pNode, fDepth);
    const bool bHitModel = pGenerator != nullptr || pNode != nullptr;
    ScenePick(true);

    if (pApp != nullptr && pApp->IsCharacterDown('T'))
    {
        // The selection moves to the point under the pointer; it does not change.
        ComputePickPoint();
        OrlLine cLine;
        ComputeLineThroughPointer(cLine);
        // The scene object comes before the model's node here without a comparison of depths, and
        // both may be null. The return leaves the selection and the manipulator status untouched.
        m_cManipulator.MoveToPoint(m_vecPickPoint, GetCurrentCameraDescription()->m_vecLook,
                                   m_pPickedObject != nullptr ? m_pPickedObject : pNode, cLine);
        return;
    }

    OrlDisplayObject* pResult = nullptr;
    bool bModelResult = false;
    if (m_pPickedObject == nullptr && !bHitModel)
    {
        m_pPickedNode = nullptr;
    }
    else if (m_pPickedObject == nullptr)
    {
        bModelResult = true;
    }
    else
    {
        // The node of the model pick is not used once a scene object was picked.
        pNode = nullptr;
        pResult = m_pPickedObject;
        // The model wins only when it is strictly nearer: a scene object at 0.40 loses to a model
        // at 0.35 but keeps the click at an equal 0.40. The comparison is negated, so a depth that
        // is not a number also favours the scene object.
        if (!bHitModel || !(m_fPickedDepth > fDepth))
            m_pPickedNode = nullptr;
        else
            bModelResult = true;
    }
    if (bModelResult)
    {
        if (m_cNodeManipulator.GetEditMode() <= CNodeManipulator::EDIT_GENERATOR)
        {
            // In the generator modes a click selects the generator. A node hit without one cannot
            // be selected that way, so node editing is forced and the node itself is taken.
            if (pNode != nullptr && pGenerator == nullptr)
            {
                m_cNodeManipulator.ForceNodeEditing(true);
                pResult = pNode;
            }
            else
            {
                pResult = pGenerator;
                m_pPickedGenerator = pGenerator;
            }
        }
        else if (pNode != nullptr)
        {
            pResult = pNode;
        }
        // ComputePickPoint reads this depth, so the point lands on the model's surface and not
        // where ScenePick last found something.
        m_fPickedDepth = fDepth;
        m_pPickedNode = pNode;
    }

    if (pResult == nullptr)
    {
        m_bPickPointValid = false;
    }
    else
    {
        const bool bAlt = pApp != nullptr && pApp->IsAltDown();
        const bool bShift = pApp != nullptr && pApp->IsShiftDown();
        // Alt is tested before Shift, so with both held the object is toggled. When the toggle
        // deselects it, the picked pointers are dropped too, so that nothing goes on treating it
        // as the current pick.
        if (bAlt)
        {
            pResult->Select(!pResult->IsSelected());
            if (!pResult->IsSelected())
            {
                m_pPickedNode = nullptr;
                m_pPickedObject = nullptr;
            }
        }
        else if (bShift)
        {
            pResult->Select(true);
        }
        else
        {
            m_pLastClickedObject = pResult;
            pResult->Select(true);
        }
        ComputePickPoint();
        if (dynamic_cast<const OrlLight*>(pResult) != nullptr ||
            dynamic_cast<const CFan*>(pResult) != nullptr)
        {
            // Done after ComputePickPoint, which sets the valid flag, so that the flag ends up
            // false for a light or fan.
            m_cManipulator.SetPartMask(CManipulator::c_uiRotationParts);
            m_bSpecialObjectPicked = true;
            m_bPickPointValid = false;
        }
    }
    // Runs for a miss as well, so the gizmo follows a selection that the click has just emptied.
    UpdateManipulatorStatus();
    m_bManipulatorChanged = true;
    if (pApp != nullptr)
        pApp->SelectionChanged(false);
}

void C3dDisplaySystem::PickForHandDrawing()
{
    ScenePick(false);
    // A control point under the pointer goes before the model, which is not even picked then: the
    // new stroke carries on from that point. The cast also gives null when nothing was picked.
    if (auto* pPoint = dynamic_cast<CControlPoint*>(m_pPickedObject))
    {
        ComputePickPoint();
        StartNewHandDrawingFromTheLastControlPoint(pPoint);
    }
    else
    {
        CGenerator* pGenerator = nullptr;
        CNode* pNode = nullptr;
        float fDepth = 1.0f;
        ModelPick(true, pGenerator, pNode, fDepth);
        if (pNode != nullptr && pNode->CanOriginateHandDrawnObjects())
        {
            // The depth is stored before the handler is called, so that a pick point computed from
            // there on lies on the node's surface.
            m_fPickedDepth = fDepth;
            if (m_cNodeManipulator.GetFreeHandMode() == CNodeManipulator::TOOL_CLICK_PLACE)
                HandleClickPlace(pNode);
            else
                HandleHandDrawProjectionStart(pNode);
            if (m_pModel != nullptr)
                m_pModel->SetHoverObject(nullptr);
        }
        else
        {
            m_bPickPointValid = false;
        }
    }
    ComputePickPoint();
}

void C3dDisplaySystem::PickForHover(bool bWhileDrawing)
{
    // Request 4 is ignored during a stroke, while request 7 passes true and still updates the
    // hover then.
    if (m_bHandDrawing && !bWhileDrawing)
        return;
    CGenerator* pGenerator = nullptr;
    CNode* pNode = nullptr;
    float fDepth = 1.0f;
    ModelPick(true, pGenerator, pNode, fDepth);
    // Set on a miss too, where the null takes the highlight away from the node hovered before.
    if (m_pModel != nullptr)
        m_pModel->SetHoverObject(pNode);
    if (pNode != nullptr || pGenerator != nullptr)
    {
        m_fPickedDepth = fDepth;
        ComputePickPoint();
    }
    else
    {
        m_bPickPointValid = false;
    }
}

void C3dDisplaySystem::PickForDragOver()
{
    if (m_bHandDrawing)
        return;
    CGenerator* pGenerator = nullptr;
    CNode* pNode = nullptr;
    float fDepth = 1.0f;
    ModelPick(true, pGenerator, pNode, fDepth);
    ScenePick(false);
    const bool bHitModel = pGenerator != nullptr || pNode != nullptr;
    // The same rule as for a click: at equal depth the scene object is the target. With no hit at
    // all the hover is set to null and the pick point stays as it was.
    if (!bHitModel || (m_pPickedObject != nullptr && !(m_fPickedDepth > fDepth)))
    {
        if (m_pModel != nullptr)
            m_pModel->SetHoverObject(m_pPickedObject);
        if (m_pPickedObject != nullptr)
            ComputePickPoint();
        return;
    }
    // A drop on a generator reaches the node under the pointer through the model's hovered node.
    OrlDisplayObject* pHover = nullptr;
    CNode* pTemplate = pGenerator != nullptr ? pGenerator->GetTemplateNode() : nullptr;
    // For a batched template the generator takes the drop as a whole, so the drop node is cleared;
    // one left from an earlier move would otherwise still be there when the drop comes.
    if (pTemplate != nullptr && pTemplate->IsBatched())
    {
        pHover = pGenerator;
        if (m_pModel != nullptr)
            m_pModel->m_pDropNode = nullptr;
    }
    else if (m_cNodeManipulator.GetEditMode() <= CNodeManipulator::EDIT_GENERATOR)
    {
        // The generator is highlighted while the node hit is kept beside it. A node without a
        // generator gives a null hover but is still stored for the drop.
        pHover = pNode != nullptr ? pNode->GetGenerator() : nullptr;
        if (m_pModel != nullptr)
            m_pModel->m_pDropNode = pNode;
    }
    else
    {
        pHover = pNode;
    }
    if (m_pModel != nullptr)
        m_pModel->SetHoverObject(pHover);
    // ScenePick has left its own depth here, so the model's is put back before the point is
    // computed.
    m_fPickedDepth = fDepth;
    ComputePickPoint();
}

void C3dDisplaySystem::PickForFocus()
{
    CGenerator* pGenerator = nullptr;
    CNode* pNode = nullptr;
    float fDepth = 1.0f;
    // Passes false for the node choice, unlike the other requests, and either kind of hit will do:
    // only the depth is used, to place the point. A miss returns before the target lines are
    // turned on.
    ModelPick(false, pGenerator, pNode, fDepth);
    if (pGenerator == nullptr && pNode == nullptr)
    {
        m_bPickPointValid = false;
        return;
    }
    m_bTargetLines = true;
    m_fPickedDepth = fDepth;
    ComputePickPoint();
}
