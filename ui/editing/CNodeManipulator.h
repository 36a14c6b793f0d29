#pragma once
// CNodeManipulator: the handles by which a 3D view edits the nodes of the model directly (spine points,
// free-hand tools). The display system holds one by value, refreshes it with the targets of the
// selection, asks it first about every press, motion, release and wheel turn, advances it with the
// application time and has it draw in every view.
//
// It keeps the handles that the selected nodes publish (Refresh asks each node for them), lets the nodes
// bring them up to date before each draw and draws the edited node's handles as flat window-space shapes
// over the scene: ring sectors, arrows and discs, recording each drawn handle's window outline for the
// hit test. It also keeps the edit mode, the free-hand tool, the model, the edit helper, the brush and
// falloff sizes and the click-place identifiers, and answers the questions the views ask before they
// pick, draw the transform manipulator's handles or react to a right click. Hover finds the handle under
// the pointer in the recorded outlines; a press does not drag it yet, and the free-hand tools (bend,
// paint, vertex editing) have no handles of their own.
//
// Threading: GUI thread only; Draw needs the view's OpenGL context.

#include "model/node/SManipulatorHandle.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlVector.h"

#include <vector>

class CEditHelper;
class CNode;
class CTreeModel;
class OrlDisplayObject;

class CNodeManipulator
{
public:
    enum EEditMode : int
    {
        EDIT_GENERATOR = 0,
        EDIT_NODE = 1,
        EDIT_FREEHAND = 2
    };
    // The free-hand tools; none while generator editing.
    enum EFreeHandMode : int
    {
        TOOL_BEND = 0,
        TOOL_PAINT = 1,
        TOOL_VERTEX = 2,
        TOOL_HAND_DRAW = 3,
        TOOL_CLICK_PLACE = 4,
        TOOL_NONE = 5
    };

    // The handle record the nodes fill.
    using SHandle = SManipulatorHandle;
    // How a handle is drawn (SHandle::m_nKind); any other kind is neither drawn nor hit.
    enum EShape : int
    {
        SHAPE_FLAT_RING = 4,
        SHAPE_ARROW = 5,
        SHAPE_DISC = 6
    };
    // The handle display state (GetGizmoState): shown, or hidden (not updated, drawn or edited).
    enum EState : int
    {
        STATE_HANDLES_SHOWN = 0,
        STATE_HANDLES_HIDDEN = 1
    };

    // One time step at fTime seconds; true when the handles changed (never: nothing animates).
    bool Advance(float fTime);
    // Draws the handles in the view of pCamera when bDraw is set (the display system passes whether the
    // view is the active one); the last flag has no effect. The nodes first bring their handles up to
    // date; then the edited node's valid handles are drawn in window space, each recording its outline.
    void Draw(const OrlCameraDescription* pCamera, bool bDraw, bool bTransformManipulating);

    // The model edited (not owned) and the edit helper of vertex editing (not owned).
    void SetTreeModel(CTreeModel* pModel) { m_pTreeModel = pModel; }
    CTreeModel* GetTreeModel() const { return m_pTreeModel; }
    void SetVertexManipulator(CEditHelper* pHelper) { m_pVertexManipulator = pHelper; }
    CEditHelper* GetEditHelper() const { return m_pVertexManipulator; }
    // The window size in pixels that handle sizes are measured in.
    void SetWindowSize(unsigned int uiWidth, unsigned int uiHeight)
    {
        m_uiWidth = uiWidth;
        m_uiHeight = uiHeight;
    }
    unsigned int GetWindowWidth() const { return m_uiWidth; }
    unsigned int GetWindowHeight() const { return m_uiHeight; }
    // Forgets every handle, the active handle and any drag.
    void Clear();
    int GetClearCount() const { return m_nClears; }
    // The handles are gathered again from the edited node at the next draw (the model finished a
    // computation, which may have replaced the other selected nodes).
    void RefreshHandlesOnNextDraw() { m_bRefreshHandles = true; }
    bool IsHandleRefreshPending() const { return m_bRefreshHandles; }
    // The model's helper node; null without a model or helper.
    CNode* GetHelperNode() const;

    EEditMode GetEditMode() const { return m_eEditMode; }
    void SetEditMode(EEditMode eMode) { m_eEditMode = eMode; }
    // Node editing; the selection is emptied. Without bKeepHelper the helper node is selected again.
    void ForceNodeEditing(bool bKeepHelper);
    void ForceFreehandEditing();
    // Generator editing; the selection is left as it is.
    void ForceGeneratorEditing();
    EFreeHandMode GetFreeHandMode() const { return m_eFreeHandMode; }
    void SetFreeHandMode(EFreeHandMode eMode) { m_eFreeHandMode = eMode; }

    // True while the node handles stand in for the transform manipulator's: free-hand editing of a
    // helper node with the bend or paint tool.
    bool HideStandardGizmos() const;
    // Free-hand editing with the paint, hand-draw or click-place tool while the action key is held.
    bool IsPickDisabled() const;
    // A helper node, a free-hand tool and the action key held.
    bool RightClickMeansToolManipulate() const;
    // Whether the current tool opens its dialog on a right click (no tool has one yet).
    bool RightClickMeansToolDialog() const { return false; }
    // Whether the hovered handle is one a press would grab.
    bool ValidHover() const { return m_pActiveHandle != nullptr; }
    // The handle display state (EState), flipped by CycleNodeManipulator (given the application time).
    void CycleNodeManipulator(float fTime);
    int GetGizmoState() const { return m_nGizmoState; }
    void SetGizmoState(int nState) { m_nGizmoState = nState; }
    // The bend tool keeps the bent nodes' lengths while the lock is on.
    void ToggleBendLock() { m_bBendLock = !m_bBendLock; }
    bool IsBendLocked() const { return m_bBendLock; }
    // Set when a drag changed properties of the edited nodes; the reader clears it.
    bool HavePropertiesChanged() const { return m_bPropertiesChanged; }
    void ClearPropertiesChanged() { m_bPropertiesChanged = false; }
    bool PreventDoubleClickAction() const { return false; }

    // Pointer input. Init grabs a handle under the view position (true when grabbed); Manipulate drags
    // it (true when the motion was used); Finish ends a drag (true when one was under way). Hover makes
    // the last valid, unclipped handle whose recorded outline holds the OpenGL window point (nX, nY) the
    // active one (none when no outline does); true when the view needs drawing again: the active handle
    // changed, or this is the first hover. Nothing changes during a drag, without an edited node or with
    // the free-hand tools that take the pointer themselves (paint with the action key, vertex editing,
    // hand drawing, click placement).
    bool Init(const OrlCameraDescription* pCamera, int nX, int nY);
    bool Manipulate(const OrlCameraDescription* pCamera, int nX, int nY, const OrlVec2& vecDelta);
    bool Hover(int nX, int nY, const OrlCameraDescription* pCamera);
    bool Finish();
    bool IsManipulating() const { return m_bManipulating; }
    // Whether a handle is under the pointer.
    bool HasActiveHandle() const { return m_pActiveHandle != nullptr; }
    const SHandle* GetActiveHandle() const { return m_pActiveHandle; }
    // Whether the window point (z 0) lies on the handle's recorded outline: a strip of triangles after
    // its first point for ring sectors and arrows, a fan about its first point for discs (triangles with
    // two equal corners are skipped, points on an edge are inside). On a hit vecFirst and vecSecond are
    // the last and first corners of the hit triangle.
    static bool MouseInsideHandle(const OrlVec3& vecPoint, const SHandle& sHandle, OrlVec3& vecFirst,
                                  OrlVec3& vecSecond);
    void BeginPaint() { m_bPainting = true; }
    void EndPaint() { m_bPainting = false; }
    bool IsPainting() const { return m_bPainting; }

    // Vertex editing: the vertex tool in free-hand editing.
    bool IsVertexEditing() const;
    void EndVertexEdit() {}
    int NumVerticesSelected() const { return 0; }
    // The pick of a vertex at the pixel; true when one was picked (never: no vertex is offered).
    bool PickForVertexEditing(int nX, int nY, const OrlCameraDescription* pCamera);
    // The falloff distance grows by fStep / 1000 of itself, never below 0.
    void AdjustVertexFalloff(float fStep, bool bMarkDirty);
    float GetVertexFalloffDistance() const { return m_fVertexFalloffDistance; }
    // The bend brush grows by fStep / 100, held within 0 to 1.
    void AdjustBendBrushSize(float fStep);
    float GetBendBrushSize() const { return m_fBendBrushSize; }

    // The handles for the selection (vObjects; empty for none) and mode. In node editing the handles of
    // the selected nodes, when the edited node's kind supports them and the first object is a node (with
    // no objects, the edited node's own); in generator editing the edited node's; in free-hand editing
    // none are gathered.
    void Refresh(const std::vector<OrlDisplayObject*>& vObjects, int nX, int nY,
                 const OrlCameraDescription* pCamera);
    // Empties the handles, then appends those of every node of vObjects valid for node manipulation.
    // The active handle stays active when the new list holds the same handle (node, generator, shape,
    // record and names) at the same place; otherwise there is none.
    void GatherNodeHandles(const std::vector<OrlDisplayObject*>& vObjects);
    // Empties the handles, then appends the edited node's when it is valid for node manipulation.
    void GatherHelperHandles();
    const std::vector<SHandle>& GetHandles() const { return m_vHandles; }
    // The handles themselves, for what records or edits them outside a draw (the list keeps its size).
    std::vector<SHandle>& GetHandles() { return m_vHandles; }
    // The first handle's position, for focusing the view on it; false without handles.
    bool GetFirstHandlePos(OrlVec3& vecOut) const;
    // Whether the handle takes part in drawing and hit tests now: enabled, and in generator editing
    // naming a generator property or force, in node editing naming a node property, never in free-hand
    // editing.
    bool HandleValid(const SHandle& sHandle) const;
    // The colour a handle is drawn in (red, green, blue, alpha): yellow while active, orange in node
    // editing, pale grey otherwise, at 40 per cent brightness when dimmed.
    OrlVec4 HandleColour(const SHandle& sHandle) const;
    // The world size of one window pixel at vecPoint (1 over the projected length of the camera's right
    // axis there); 0 when it projects to no length or fails to project.
    static float GetPixelSizeForPoint(const OrlVec3& vecPoint, const OrlCameraDescription& cCamera);
    // The world length of 40 window pixels at the edited node's start, set by each draw.
    float GetHandleScale() const { return m_fHandleScale; }
    void SetHandleScale(float fScale) { m_fHandleScale = fScale; }
    // Records the handle's window outline (and drag line) for the camera, with the current handle scale,
    // as a draw does: a ring sector's (inner, outer) point pairs, an arrow's six strip points, a disc's
    // centre and rim. False for a shape that is not drawn.
    bool RecordOutline(SHandle& sHandle, const OrlCameraDescription& cCamera) const;
    // The number of refreshes so far.
    int GetRefreshCount() const { return m_nRefreshCount; }
    // A display object is about to be deleted; the helper node's going ends any drag.
    void RemoveObject(const OrlDisplayObject* pObject);
    // Deletes the selected vertices; true when it took the command (never: no vertex is selected).
    bool Delete();
    // The helper node changes to pNode.
    void HelperChanging(CNode* pNode);

    // The identifier of a click placed on pClicked: the one the panel chose (1 to 10), else the clicked
    // generator's last one; 0 without a node.
    int GetNextClickPlaceID(CNode* pClicked) const;
    void SetNextClickPlaceID(int nId) { m_nNextClickPlaceID = nId; }

private:
    // Clear without counting: the handles, the active handle and the drag go.
    void ForgetHandles();
    // Whether the node's kind publishes node handles.
    static bool SupportsNodeHandles(CNode& cNode);
    void DrawHandles(const OrlCameraDescription& cCamera);
    // Fills the recorded outline and draws its outline lines (window space, less the viewport origin).
    void DrawFlatRingEx(SHandle& sHandle, const OrlCameraDescription& cCamera);
    void DrawArrowEx(SHandle& sHandle, const OrlCameraDescription& cCamera);
    void DrawCircleEx(SHandle& sHandle, const OrlCameraDescription& cCamera);
    void SetLineStyle(const SHandle& sHandle) const;

    std::vector<SHandle> m_vHandles;
    // The handle under the pointer or being dragged; points into m_vHandles, found again in the rebuilt
    // list by GatherNodeHandles or reset.
    SHandle* m_pActiveHandle = nullptr;
    // The camera of the last draw; handles are published against it.
    OrlCameraDescription m_cCamera;
    float m_fHandleScale = 0.0f;
    // Set by the first hover that reaches the handles.
    bool m_bHoveredOnce = false;
    CTreeModel* m_pTreeModel = nullptr;
    CEditHelper* m_pVertexManipulator = nullptr;
    EEditMode m_eEditMode = EDIT_GENERATOR;
    EFreeHandMode m_eFreeHandMode = TOOL_BEND;
    bool m_bManipulating = false;
    bool m_bPainting = false;
    float m_fBendBrushSize = 0.25f;
    float m_fVertexFalloffDistance = 1.0f;
    int m_nNextClickPlaceID = 0;
    int m_nRefreshCount = 0;
    unsigned int m_uiWidth = 1;
    unsigned int m_uiHeight = 1;
    int m_nClears = 0;
    bool m_bRefreshHandles = false;
    int m_nGizmoState = 0;
    bool m_bBendLock = false;
    bool m_bPropertiesChanged = false;
};
