#pragma once
// CNodeManipulator: the handles by which a 3D view edits the nodes of the model directly (spine points,
// free-hand tools). The display system holds one by value, refreshes it with the targets of the
// selection, asks it first about every press, motion, release and wheel turn, advances it with the
// application time and has it draw in every view.
//
// This form keeps the edit mode, the free-hand tool, the model, the edit helper, the brush and falloff
// sizes and the click-place identifiers, and answers the questions the views ask before they pick, draw
// the transform manipulator's handles or react to a right click. It has no handles yet: nothing is ever
// hovered or grabbed, and it draws nothing.
//
// Threading: GUI thread only; Draw needs the view's OpenGL context.

#include "framework/OrlVector.h"

#include <vector>

class CEditHelper;
class CNode;
class CTreeModel;
class OrlCameraDescription;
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

    // One time step at fTime seconds; true when the handles changed (never: nothing animates).
    bool Advance(float fTime);
    void Draw(const OrlCameraDescription* pCamera, bool bActiveView, bool bTransformManipulating);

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
    // Forgets every handle and the node they belong to.
    void Clear();
    int GetClearCount() const { return m_nClears; }
    // The handles are built again at the next draw (the model finished a computation).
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
    bool ValidHover() const { return m_bActiveHandle; }
    // The gizmo state (0 or 1), flipped by CycleNodeManipulator (given the application time).
    void CycleNodeManipulator(float fTime);
    int GetGizmoState() const { return m_nGizmoState; }
    // The bend tool keeps the bent nodes' lengths while the lock is on.
    void ToggleBendLock() { m_bBendLock = !m_bBendLock; }
    bool IsBendLocked() const { return m_bBendLock; }
    // Set when a drag changed properties of the edited nodes; the reader clears it.
    bool HavePropertiesChanged() const { return m_bPropertiesChanged; }
    void ClearPropertiesChanged() { m_bPropertiesChanged = false; }
    bool PreventDoubleClickAction() const { return false; }

    // Pointer input. Init grabs a handle under the view position (true when grabbed); Manipulate drags
    // it (true when the motion was used); Hover tests the handles under the window position (true when
    // the hovered handle changed); Finish ends a drag (true when one was under way).
    bool Init(const OrlCameraDescription* pCamera, int nX, int nY);
    bool Manipulate(const OrlCameraDescription* pCamera, int nX, int nY, const OrlVec2& vecDelta);
    bool Hover(int nX, int nY, const OrlCameraDescription* pCamera);
    bool Finish();
    bool IsManipulating() const { return m_bManipulating; }
    // Whether a handle is under the pointer.
    bool HasActiveHandle() const { return m_bActiveHandle; }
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

    // The handles for the selection (vObjects) and mode.
    void Refresh(const std::vector<OrlDisplayObject*>& vObjects, int nX, int nY,
                 const OrlCameraDescription* pCamera);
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
    CTreeModel* m_pTreeModel = nullptr;
    CEditHelper* m_pVertexManipulator = nullptr;
    EEditMode m_eEditMode = EDIT_GENERATOR;
    EFreeHandMode m_eFreeHandMode = TOOL_BEND;
    bool m_bManipulating = false;
    bool m_bActiveHandle = false;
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
