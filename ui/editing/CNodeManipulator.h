#pragma once
// CNodeManipulator: the handles by which a 3D view edits the nodes of the model directly (spine points,
// free-hand tools). The display system holds one by value, advances it with the application time and
// has it draw in every view. This form has no handles yet: it draws nothing, never changes with time and
// leaves the transform manipulator's handles shown; it keeps what its window tells it (the model, the
// vertex editor, the window size, the free-hand request and a refresh request of its handles), so that
// the window's side of the editing works already.
//
// Threading: GUI thread only; Draw needs the view's OpenGL context.

class CEditHelper;
class CTreeModel;
class OrlCameraDescription;

class CNodeManipulator
{
public:
    // One time step at fTime seconds; true when the handles changed.
    bool Advance(float fTime);
    void Draw(const OrlCameraDescription* pCamera, bool bActiveView, bool bTransformManipulating);
    // True while the node handles stand in for the transform manipulator's.
    bool HideStandardGizmos() const { return false; }

    // The model whose nodes it edits (not owned; null for none).
    void SetTreeModel(CTreeModel* pModel) { m_pModel = pModel; }
    CTreeModel* GetTreeModel() const { return m_pModel; }
    // The helper that edits a node's vertices (not owned).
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
    // Forgets every handle and the node they belong to; the free-hand request goes too.
    void Clear();
    int GetClearCount() const { return m_nClears; }
    // The next stroke edits free-hand.
    void ForceFreehandEditing() { m_bFreehand = true; }
    bool IsFreehandForced() const { return m_bFreehand; }
    // The handles are built again at the next draw (the model finished a computation).
    void RefreshHandlesOnNextDraw() { m_bRefreshHandles = true; }
    bool IsHandleRefreshPending() const { return m_bRefreshHandles; }
    // A handle is being dragged, or lies under the pointer; never without handles.
    bool IsManipulating() const { return false; }
    bool HasActiveHandle() const { return false; }

private:
    CTreeModel* m_pModel = nullptr;
    CEditHelper* m_pVertexManipulator = nullptr;
    unsigned int m_uiWidth = 1;
    unsigned int m_uiHeight = 1;
    int m_nClears = 0;
    bool m_bFreehand = false;
    bool m_bRefreshHandles = false;
};
