#pragma once
// CNodeManipulator: the handles by which a 3D view edits the nodes of the model directly (spine points,
// rings, arrows, discs, free-hand tools). The display system holds one by value, refreshes it with the
// targets of the selection, asks it first about every press, motion, release and wheel turn, advances it
// with the application time and has it draw in every view.
//
// It keeps the handles that the selected nodes publish (Refresh asks each node for them) and eleven tool
// handles of its own (the bend tool's eight, the paint brush's three), lets the nodes bring their handles
// up to date before each draw and draws the edited node's handles as flat window-space shapes over the
// scene, recording each drawn handle's window outline for the hit test. Hover finds the handle under the
// pointer in those outlines and derives the world lines a drag follows; Init, Manipulate and Finish turn
// a drag into travels along those lines and the travels into property edits: of the generator in
// generator editing, of every selected node of the dragged node's kind in node editing. It also keeps the
// edit mode, the free-hand tool, the handle display state (kept in the settings store from one run to the
// next), the model, the edit helper, the brush sizes and the click-place identifiers, and answers the
// questions the views ask before they pick, draw the transform manipulator's handles or react to a right
// click.
//
// The active handle is kept by its place in the handle list (or as one of the tool handles), never by an
// address into the list, which every gather rebuilds.
//
// Threading: GUI thread only; Draw needs the view's OpenGL context.

#include "geometry/CVertexEditor.h"
#include "model/node/SManipulatorHandle.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlVector.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CEditHelper;
class CRayCast;
class CNode;
class CPaintTextures;
class CTreeModel;
class OrlDisplayObject;
class OrlProperty;
struct SFreeHandPaint;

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
    // How a handle is drawn (SHandle::m_eShape); any other shape is neither drawn nor hit.
    enum EShape : int
    {
        SHAPE_FLAT_RING = 4,
        SHAPE_ARROW = 5,
        SHAPE_DISC = 6
    };
    // The handle display state: shown, or hidden (node and generator handles are not updated, drawn or
    // edited; the tool handles are not affected).
    enum EState : int
    {
        STATE_HANDLES_SHOWN = 0,
        STATE_HANDLES_HIDDEN = 1
    };
    // The tool bits of the tool handles.
    enum EToolBit : int
    {
        BIT_BEND_PIVOT = 1,
        BIT_BEND_RING_X = 2,
        BIT_BEND_RING_Y = 4,
        BIT_BEND_RING_Z = 8,
        BIT_SLIDE_BRUSH = 16,
        BIT_BRUSH_SIZE = 32,
        BIT_TWIST = 64,
        BIT_MOVE_PIVOT = 128,
        BIT_PAINT_SIZE = 256,
        BIT_PAINT_FALLOFF = 512,
        BIT_PAINT_STRENGTH = 1024,
        // Every bend-tool bit.
        BITS_BEND_TOOL = 127,
        BITS_ALL = 255
    };
    // The settings keys of the handle display state and of the bend rings.
    static const char* const c_pszStateKey;
    static const char* const c_pszBendGizmoKey;
    // Whether the bend rings are shown, for every manipulator.
    static bool m_bShowBendGizmo;

    // The state from the settings store, the tool handles set up.
    CNodeManipulator();
    // Writes the state and the bend-ring flag to the settings store.
    ~CNodeManipulator();
    CNodeManipulator(const CNodeManipulator&) = delete;
    CNodeManipulator& operator=(const CNodeManipulator&) = delete;

    // One time step at fTime seconds; true when the handles changed (never: nothing animates).
    bool Advance(float fTime);
    // Draws the handles in the view of pCamera when bDraw is set (the display system passes whether the
    // view is the active one); the last flag has no effect. The nodes first bring their handles up to
    // date; then the tool handles and the edited node's valid handles are drawn, each recording its
    // outline.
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
    // computation, which may have replaced the other selected nodes); in free-hand bending the bend
    // tool's handles are placed again on the computed spine.
    void RefreshHandlesOnNextDraw() { m_bRegatherHandles = true; }
    bool IsHandleRefreshPending() const { return m_bRegatherHandles; }
    // The model's helper node; null without a model or helper.
    CNode* GetHelperNode() const;
    bool HelperValid() const { return GetHelperNode() != nullptr; }

    EEditMode GetEditMode() const { return m_eEditMode; }
    void SetEditMode(EEditMode eMode) { m_eEditMode = eMode; }
    // Node editing; the selection is emptied. Without bKeepHelper the helper node is selected again.
    void ForceNodeEditing(bool bKeepHelper);
    void ForceFreehandEditing();
    // Generator editing: the edited node's generator becomes the selection.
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
    // Whether the current tool opens its dialog on a right click (no tool has one).
    bool RightClickMeansToolDialog() const { return false; }
    // Whether a hovered handle counts: true unless the action key is held.
    bool ValidHover() const;
    // Flips the handle display state (0 becomes 1, anything else 0) and answers the new state; the
    // application time is not used.
    int CycleNodeManipulator(float fTime);
    int GetGizmoState() const { return m_eState; }
    void SetState(EState eState) { m_eState = eState; }
    // The bend rings of every manipulator shown or hidden.
    static void SetShowBendGizmo(bool bShow);
    // The bend brush stays where it is while the lock is on; with it off the brush end follows the
    // pointer along the node (each hover sets it again: off while Ctrl is held).
    void ToggleBendLock() { m_bBendLock = !m_bBendLock; }
    bool IsBendLocked() const { return m_bBendLock; }
    // Set when a drag changed properties of the edited nodes; the reader clears it.
    bool HavePropertiesChanged() const { return m_bPropertiesChanged; }
    void ClearPropertiesChanged() { m_bPropertiesChanged = false; }
    bool PreventDoubleClickAction() const { return false; }

    // Pointer input. Hover makes the last valid, pickable, unclipped handle whose recorded outline holds
    // the OpenGL window point (nX, nY) the active one (none when no outline does) and sets the drag lines
    // from it; true when the view needs drawing again. Nothing changes during a drag. Init starts a drag
    // of the active handle at the window point (true when one started); Manipulate takes one drag step at
    // (nX, nY) relative to the viewport with the pointer's motion in pixels (true when something was
    // edited or a step taken); Finish ends a drag (true when one was under way).
    bool Init(const OrlCameraDescription* pCamera, int nX, int nY);
    bool Manipulate(const OrlCameraDescription* pCamera, int nX, int nY, const OrlVec2& vecDelta);
    bool Hover(int nX, int nY, const OrlCameraDescription* pCamera);
    bool Finish();
    bool IsManipulating() const { return m_bManipulating; }
    // Whether a handle is under the pointer or being dragged, and which.
    bool HasActiveHandle() const { return GetActiveHandle() != nullptr; }
    const SHandle* GetActiveHandle() const;
    // The text beside the pointer: the active handle's name, or during a drag of a node or generator
    // handle "<edit text>: <value>"; bWarning is always cleared.
    std::string GetHoverText(bool& bWarning) const;
    // The label and value of the edit text shown while dragging.
    void SetEditText(const std::string& strLabel, float fValue);
    const std::string& GetEditText() const { return m_strEditText; }
    bool IsEditTextShown() const { return m_bShowEditText; }
    // The property a handle edits in the current mode, or none.
    OrlProperty* ResolveGeneratorProperty(const SHandle& sHandle) const;
    // The property bar highlights the handle's property.
    void HighlightProperty(const SHandle& sHandle) const;
    // Whether the window point (z 0) lies on the handle's recorded outline: a strip of triangles after
    // its first point for ring sectors and arrows, a fan about its first point for discs (triangles with
    // two equal corners are skipped, points on an edge are inside). On a hit vecFirst and vecSecond are
    // the last and first corners of the hit triangle, or the recorded window drag line.
    static bool MouseInsideHandle(const OrlVec3& vecPoint, const SHandle& sHandle, OrlVec3& vecFirst,
                                  OrlVec3& vecSecond);
    // The point of cLine closest to the ray under the window point (nX, nY); the line's start when the
    // ray runs (nearly) along the line or the line has no length, the origin (with a warning) when the
    // point cannot be unprojected.
    static OrlVec3 FindCurrentLineIntersection(const OrlCameraDescription& cCamera, const OrlLine& cLine,
                                               int nX, int nY);
    // The world segment, ray and plane spot under the stored pointer position.
    OrlLine ComputeLineThroughPointer(const OrlCameraDescription& cCamera) const;
    static bool ComputeRayThroughPointer(OrlRay& cRay, const OrlCameraDescription& cCamera, int nX, int nY);
    OrlVec3 ComputeSpotOnPlaneThroughPointer(const OrlPlane& cPlane,
                                             const OrlCameraDescription& cCamera) const;
    // The primary drag line, and the secondary one of two-axis handles.
    const OrlLine& GetDragLine() const { return m_cDragLine; }
    const OrlLine& GetDragLine2() const { return m_cDragLine2; }

    // --- The paint brush (free-hand tool 1) ---
    // What a dab changes and how (the node's own enumerations).
    using EPaintTarget = int;
    using EPaintOps = int;
    // The brush size, falloff and strength, each held within 0 to 1.
    void SetPaintBrushSize(float fSize);
    void SetPaintBrushFalloff(float fFalloff);
    void SetPaintBrushStrength(float fStrength);
    float GetPaintBrushSize() const { return m_fPaintBrushSize; }
    float GetPaintBrushFalloff() const { return m_fPaintBrushFalloff; }
    float GetPaintBrushStrength() const { return m_fPaintBrushStrength; }
    // Starts a stroke with the paint tool on an edited node that can be painted: one undo entry "Paint
    // action" for the node covers the whole stroke. EndPaint ends it.
    void BeginPaint();
    void EndPaint() { m_bPainting = false; }
    bool IsPainting() const { return m_bPainting; }
    // The brush spot under the OpenGL window point (nX, nY) on the edited node: its position, normal and
    // the node's paint radius there. False, with the spot kept where it was but invalid and the brush
    // handles disabled, when the pointer misses the node or the hit has no paint position; false and
    // nothing changed for a node that cannot be painted.
    bool PaintHover(int nX, int nY, const OrlCameraDescription* pCamera);
    // One dab of the stroke at the window point (nX, nY), subtracting while the right button is held.
    // False (not handled) without a node that can be painted or without a stroke.
    bool Paint(const OrlCameraDescription* pCamera, int nX, int nY, const OrlVec2& vecDelta);
    // Places the brush on a newly edited node: under the pointer when a camera is given and the pointer
    // is on the node, otherwise at the node's start.
    void FindSpotForPaintBrush(CNode* pNode, int nX, int nY, const OrlCameraDescription* pCamera);
    // Empties the edited node's map of the current target (all three colour maps for the colours).
    void ClearPaintMap();
    bool VertexColorsEnabled() const;
    // Empty while the model computes vertex colours, else the message that tells how to switch them on.
    std::string GetVertexColorPaintMessage() const;
    bool IsPaintSpotValid() const { return m_bPaintSpotValid; }
    const OrlVec3& GetPaintSpot() const { return m_vPaintSpot; }
    const OrlVec3& GetPaintNormal() const { return m_vPaintNormal; }
    float GetPaintRadius() const { return m_fPaintRadius; }
    CNode* GetPaintSpotNode() const { return m_pPaintSpotNode; }
    // The current paint map as an image for the window-pixel overlay, shown while m_bShowPaintMap is
    // set with the paint tool in free-hand or node editing: texel (i, j) (row j from the bottom) holds
    // map value i x height + j; the colour maps give red, green and blue, the displacement and vertices
    // maps grey 0.5 x value + 0.75, alpha 255. False, with nothing to draw, for an empty map and for
    // colour maps that do not all hold values of one size. DrawPaintMap draws it at window pixel (30,
    // 30) in the overlay pass.
    bool PaintMapImage(std::vector<unsigned char>& vRgba, int& nWidth, int& nHeight) const;
    // Draws the image as one texture, uploaded again only when the map changed.
    void DrawPaintMap();
    // What the brush drawing draws around the spot: the size and falloff circles (64 world points each
    // in their dark pass), their colours, and the strength stick from its base through the knob to its
    // end and the target icon, both left out during a stroke and while Space is held.
    struct SPaintBrushShape
    {
        std::vector<OrlVec3> m_vSizeCircle;
        std::vector<OrlVec3> m_vFalloffCircle;
        OrlVec4 m_vSizeColour{0.0f, 0.0f, 0.0f, 1.0f};
        OrlVec4 m_vFalloffColour{0.0f, 0.0f, 0.0f, 1.0f};
        OrlVec4 m_vStickColour{0.0f, 0.0f, 0.0f, 1.0f};
        bool m_bStick = false;
        OrlVec3 m_vStickBase{0.0f, 0.0f, 0.0f};
        OrlVec3 m_vStickEnd{0.0f, 0.0f, 0.0f};
        OrlVec3 m_vKnob{0.0f, 0.0f, 0.0f};
        // The target icon's quad with the stick: 20 pixels from the spot along the camera's right and up,
        // corners right-up, left-up, left-down, right-down.
        OrlVec3 m_avIcon[4];
    };
    // The brush shape for the camera, recording the three brush handles' outlines (the band 10 pixels
    // either side of each circle, the strength stick's quad); false, with nothing recorded, when no
    // brush is drawn (generator editing, another tool, a node that cannot be painted).
    bool BuildPaintBrush(const OrlCameraDescription& cCamera, bool bActionKey, SPaintBrushShape& sShape);
    // Draws the brush in the scene pass of the view, with the current target's icon at the spot (from
    // "<executable folder>/../app_data/Property Bar/") outside strokes and while Space is up.
    void DrawPaintBrush(const OrlCameraDescription& cCamera);
    // The brush's textures, per group of sharing contexts; null before the first drawing.
    const CPaintTextures* GetPaintTextures() const { return m_pPaintTextures.get(); }
    // The world radii of the size and falloff circles drawn around the spot.
    float PaintSizeCircleRadius() const;
    float PaintFalloffCircleRadius() const;

    // Written by the free-hand paint pane.
    EPaintOps m_ePaintOp = 0;
    EPaintTarget m_ePaintTarget = 0;
    bool m_bShowPaintMap = false;
    float m_fPaintSetValue = 0.0f;
    OrlVec3 m_vPaintColor{0.0f, 0.0f, 0.0f};
    int m_nPaintChannels = 7;

    // --- Vertex editing (free-hand tool 2) ---
    // The soft-selection falloff curves: "S-Curve", "Linear", "Sharp", "Round", "Constant".
    using EFalloff = CVertexEditor::EFalloff;
    static constexpr EFalloff FALLOFF_S_CURVE = CVertexEditor::FALLOFF_S_CURVE;
    static constexpr EFalloff FALLOFF_LINEAR = CVertexEditor::FALLOFF_LINEAR;
    static constexpr EFalloff FALLOFF_SHARP = CVertexEditor::FALLOFF_SHARP;
    static constexpr EFalloff FALLOFF_ROUND = CVertexEditor::FALLOFF_ROUND;
    static constexpr EFalloff FALLOFF_CONSTANT = CVertexEditor::FALLOFF_CONSTANT;
    // The vertex tool in free-hand editing.
    bool IsVertexEditing() const;
    // The edited node's editor of the current edit skin and level of detail; with bCreate one is made
    // when missing. Null without an edited node that can be vertex edited.
    CVertexEditor* CurrentVertexEditor(bool bCreate) const;
    // With the vertex tool and an edited node that can be vertex edited: editors for its every edit skin
    // and level.
    void BeginVertexEdit();
    // While vertex editing, follows the model's level of detail.
    void UpdateVertexEditorLod();
    // The end of a gizmo drag: the helper's editor captures the live move and rotation into its stored
    // edits, the soft selection is recomputed, the node recomputed and the view redrawn.
    void EndVertexEdit();
    // While vertex editing, the current editor's overlay (wires, points, falloff circle) in the view.
    void DrawVertexEditing(const OrlCameraDescription& cCamera) const;
    // The number of selected vertices of the current editor with the vertex tool outside generator
    // editing; 0 otherwise.
    int NumVerticesSelected() const;
    // Whether a vertex of the current editor's skin lies within 10 pixels of where the ray through the
    // window point (nX, nY), or through one of eight points up to 8 pixels beside it, meets the skin.
    bool VertexEditHover(int nX, int nY, const OrlCameraDescription* pCamera);
    bool IsVertexHovered() const { return m_bVertexHovered; }
    // The pick at the window point (nX, nY), tried at the same nine points until one meets the skin:
    // with Space a custom vertex at the surface position hit, otherwise the first vertex of the hit
    // triangle within 10 pixels; Ctrl adds to the selection instead of replacing it. True when the skin
    // was hit.
    bool PickForVertexEditing(int nX, int nY, const OrlCameraDescription* pCamera);
    // The falloff distance grows by fStep / 1000 of itself, never below 0.
    void AdjustVertexFalloff(float fStep, bool bMarkDirty);
    float GetVertexFalloffDistance() const { return m_fVertexFalloffDistance; }
    // A new distance (not clamped) recomputes the soft selection; the same one does nothing.
    void SetVertexFalloffDistance(float fDistance);
    void SetVertexEditFalloff(EFalloff eFalloff);
    // The current editor's soft-selection switch (on without an editor); setting it recomputes the
    // soft selection.
    void SetVertexSoftSelection(bool bSoft);
    bool GetVertexSoftSelection() const;
    EFalloff GetVertexEditFalloff() const { return m_eVertexFalloff; }
    // The edit skin edited: an index outside the edited node's edit skins (or without an edited node)
    // selects skin 0.
    void SetVertexSkinIndex(int nIndex);
    int GetVertexSkinIndex() const { return m_nVertexSkinIndex; }
    int GetVertexLod() const { return m_nVertexLod; }
    int GetNumSkinsToVertexEdit() const;
    // "Error" for an index outside the edit skins, empty without an edited node.
    std::string GetVertexEditSkinName(int nIndex) const;
    // The current editor's selection title ("None" without an editor) and values text (empty without).
    std::string GetVertexEditSelectionString() const;
    std::string GetVertexEditVertexString() const;
    void VertexClearSelected();
    void VertexClearAll();
    // The world positions of the current editor's selected vertices, in vertex order.
    std::vector<OrlVec3> SelectedVertexPositions() const;
    // --- The bend tool (free-hand tool 0) ---
    // The brush is a span of the edited node from its start to its end (0 the base, 1 the tip) with a
    // curvature. The size and curvature are held within 0 to 1; a value that is not finite is refused.
    void SetBendBrushSize(float fSize);
    void SetBendCurvature(float fCurvature);
    // The bend brush grows by fStep / 100, held within 0 to 1; a step that is not finite is refused.
    void AdjustBendBrushSize(float fStep);
    float GetBendBrushSize() const { return m_fBendBrushSize; }
    float GetBendCurvature() const { return m_fBendCurvature; }
    float GetBendStart() const { return m_fBendStart; }
    float GetBendEnd() const { return m_fBendEnd; }
    // The edited node's bends go (nothing without an edited node).
    void ClearBends();
    // The edited node's current bend moves by nStep, held within 0 (none) and its number of bends; the
    // brush then takes that bend at the next placement.
    void AdjustBendIndex(int nStep);
    // "- None -" without an edited node whose kind has bends, "No bends", or "Bend: <index> of <count>".
    std::string GetBendIndexString() const;
    // Places the bend tool's handles on the edited node for the camera: the bend pivot at the brush end
    // (following the pointer along the node while the lock is off and no drag is under way), the rings
    // at the brush start, the twist arc and the brush-size disc beside the pivot, the brush path in
    // window points, and the move pivot at the node's attachment on its parent. A pointer off the node
    // leaves every handle as it was; a spine point the node cannot give hides the handle that needs it.
    void UpdateBendHandle(const OrlCameraDescription& cCamera, bool bDragging);
    // After a computation: the bend tool's pivot, rings and brush path placed again on the spine the
    // node has now (a pointer event placed them on the spine before the edit was computed), a drag under
    // way keeping where it started; nothing outside free-hand bending.
    void FollowComputedSpine(const OrlCameraDescription& cCamera);
    // The twist arc about the node at the brush end, on the side the view sees it from, and the
    // brush-size disc on the other side; each hidden when the spine gives no direction there.
    void UpdateTwistHandle(const OrlCameraDescription& cCamera);
    void UpdateBrushHandle(const OrlCameraDescription& cCamera);
    // The helper node when its spine gives a direction at the brush end (p the point there, d the unit
    // direction); null otherwise.
    CNode* BrushEndSpine(OrlVec3& p, OrlVec3& d) const;
    // The bend handle under the stored pointer while the bend tool is shown: the pivot or the brush-size
    // disc at once, else the last of the slide path (within 10 pixels, locked only) and the rings (within
    // 10 pixels of a segment of their near half); vecFirst and vecSecond are the ring segment's end and
    // start. Null when none is.
    SHandle* HoverBendRings(OrlVec3& vecFirst, OrlVec3& vecSecond, const OrlCameraDescription& cCamera);
    // What a draw sets before it draws the bend tool in a view: whether the tool is shown and the world
    // sizes of a pixel at the pivot, the rings and the move pivot.
    void PrepareBendToolForView(const OrlCameraDescription& cCamera);
    bool IsBendToolVisible() const { return m_bBendToolVisible; }
    // The window points (z 0) of the edited node's spine between the brush start and end.
    const std::vector<OrlVec3>& GetBrushPath() const { return m_vBrushPath; }
    // The brush takes the current bend at the next placement.
    void SetBendsDirty() { m_bBendsDirty = true; }

    // The handles for the selection (vObjects; empty for none) and mode. In node editing the handles of
    // the selected nodes, when the edited node's kind supports them and the first object is a node (with
    // no objects, the edited node's own); in generator editing the edited node's; in free-hand editing
    // none are gathered.
    void Refresh(const std::vector<OrlDisplayObject*>& vObjects, int nX, int nY,
                 const OrlCameraDescription* pCamera);
    // Empties the handles, then appends those of every node of vObjects valid for node manipulation.
    // A node handle stays active when the new list holds a handle of the same node and name.
    void GatherNodeHandles(const std::vector<OrlDisplayObject*>& vObjects);
    // Empties the handles, then appends the edited node's when it is valid for node manipulation.
    void GatherHelperHandles();
    // Nothing: generator handles follow the camera through the nodes' own update.
    void UpdateHelperHandles(const OrlCameraDescription* pCamera);
    const std::vector<SHandle>& GetHandles() const { return m_vHandles; }
    // The handles themselves, for what records or edits them outside a draw (the list keeps its size).
    std::vector<SHandle>& GetHandles() { return m_vHandles; }
    // The tool handle of a tool bit (null for any other value).
    SHandle* GetToolHandle(int nToolBit);
    // The tool bits of the bend handles that stay shown during a drag.
    int GetActiveToolBits() const { return m_nActiveToolBits; }
    void SetActiveToolBits(int nBits) { m_nActiveToolBits = nBits; }
    // The first handle's position, for focusing the view on it; false without handles.
    bool GetFirstHandlePos(OrlVec3& vecOut) const;
    // Whether the handle takes part in drawing and hit tests now (the tool handles by their tool and
    // visibility; node and generator handles by the property they name in the mode).
    bool HandleValid(const SHandle& sHandle) const;
    // The colour a handle is drawn in (red, green, blue, alpha): yellow while active, light blue for the
    // twist arc, orange in node editing, pale grey otherwise, at 40 per cent brightness when dimmed.
    OrlVec4 HandleColour(const SHandle& sHandle) const;
    // The world size of one window pixel at vecPoint (1 over the projected length of the camera's right
    // axis there); 0 when it projects to no length or fails to project.
    static float GetPixelSizeForPoint(const OrlVec3& vecPoint, const OrlCameraDescription& cCamera);
    // The world length of 40 window pixels at the edited node's start, set by each draw.
    float GetHandleScale() const { return m_fHandleScale; }
    void SetHandleScale(float fScale) { m_fHandleScale = fScale; }
    // The world size of a pixel at the bend pivot, set by each draw that shows the bend tool.
    void SetBendPixelSizes(float fPivot, float fMovePivot, float fRing)
    {
        m_fPixelSizeBendPivot = fPivot;
        m_fPixelSizeMovePivot = fMovePivot;
        m_fPixelSizeBendRing = fRing;
    }
    // Records the handle's window outline (and drag line) for the camera, with the current handle scale,
    // as a draw does: a ring sector's (inner, outer) point pairs, an arrow's six strip points, a disc's
    // centre and rim, a tool disc's (centre, rim) pairs, a bend ring's world and window points. False for a
    // shape that is not drawn, or a ring or disc of fewer than 2 segments (its outline is then empty).
    bool RecordOutline(SHandle& sHandle, const OrlCameraDescription& cCamera) const;
    // The number of refreshes so far.
    int GetRefreshCount() const { return m_nRefreshCount; }
    // A display object is about to be deleted; the helper node's going ends any drag.
    void RemoveObject(const OrlDisplayObject* pObject);
    // Deletes the selected vertices of the current editor under one undo entry "delete vertex" for the
    // edited node; true when it took the command (the vertex tool, an edited node and its editor).
    bool Delete();
    // The helper node changes to pNode.
    void HelperChanging(CNode* pNode);

    // The identifier of a click placed on pClicked. The one the panel chose (1 to 10) for any click
    // (also without a node); otherwise, with "Auto" (0, or a value outside 1 to 10): 0 without a node;
    // without an edited node the clicked generator's last one; when the edited node's generator hangs
    // from the clicked node's, its own identifier, or else the smallest of 1 to 9 that its sibling
    // generators leave free, which it is given (0 and nothing given when all are taken); the clicked
    // generator's last one when the edited node itself is clicked; 1 for another node of the edited
    // node's generator; for an unrelated node 0, with a warning on the console.
    int GetNextClickPlaceID(CNode* pClicked) const;
    void SetNextClickPlaceID(int nId) { m_nNextClickPlaceID = nId; }

private:
    // Clear without counting: the handles, the active handle and the drag go.
    void ForgetHandles();
    // The helper node, when there is one, made the model's helper again and selected (after a DeselectAll).
    void ReselectHelper();
    // Whether the node's kind publishes node handles.
    static bool SupportsNodeHandles(CNode& cNode);
    SHandle* ActiveHandle();
    void SetActiveHandle(SHandle* pHandle);
    bool IsActive(const SHandle& sHandle) const { return GetActiveHandle() == &sHandle; }
    bool IsToolHandle(const SHandle* pHandle) const;
    // Undo records and the model's edit start.
    void StartHelperEdit(const SHandle& sHandle);
    // Applies a generator handle's travel.
    void HelperEdit(const SHandle& sHandle, float fTravel, float fPixelTravel);
    // Adds fTravel to the property (an Integer property carries what rounding left over to the next
    // step); answers the new value.
    float AddToProperty(OrlProperty& cProperty, float fTravel, bool bEnableCurve);
    // The start of a drag of a bend-tool handle or the move pivot at the window point (nX, nY).
    void StartBendDrag(SHandle& sHandle, int nX, int nY);
    // One drag step of a bend-tool handle or the move pivot, with the travels along the drag lines and
    // the signed distance from the drag's start along the primary line; true when the step was taken.
    bool BendDragStep(SHandle& sHandle, float fTravel, float fTravel2, float fStartDistance);
    // The point of the plane under the stored pointer; false when the pointer's ray misses the plane or
    // the pointer cannot be unprojected.
    bool SpotOnPlaneThroughPointer(const OrlPlane& cPlane, const OrlCameraDescription& cCamera,
                                   OrlVec3& vecSpot) const;
    // The travel along cLine from vecLast to the point under the pointer, which becomes vecLast; its
    // signed length over fScale (0 for a zero scale) and the sign in fCosine.
    // bUnprojected is cleared when the pointer could not be unprojected.
    static float Travel(const OrlCameraDescription& cCamera, const OrlLine& cLine, int nX, int nY,
                        OrlVec3& vecLast, float fScale, float& fCosine, bool& bUnprojected);
    void DrawHandles(const OrlCameraDescription& cCamera);
    void DrawToolHandles(const OrlCameraDescription& cCamera, bool bWorldPass);
    // Fills the recorded outline and draws its outline lines (window space, less the viewport origin);
    // DrawFlatRingEx answers the handle's tool bit.
    int DrawFlatRingEx(SHandle& sHandle, const OrlCameraDescription& cCamera, bool bRecord);
    void DrawArrowEx(SHandle& sHandle, const OrlCameraDescription& cCamera, bool bRecord);
    void DrawCircleEx(SHandle& sHandle, const OrlCameraDescription& cCamera, bool bRecord);
    void DrawBendPivot(SHandle& sHandle, const OrlCameraDescription& cCamera, bool bRecord);
    void DrawBendRing(SHandle& sHandle, int nAxis, const OrlCameraDescription& cCamera, bool bRecord,
                      int nPass);
    void DrawBendRingBackground(SHandle& sHandle, const OrlCameraDescription& cCamera, bool bRecord);
    void DrawBendBrush();
    void SetLineStyle(const SHandle& sHandle, bool bUnused) const;
    // The hit of the ray through one of the nine points about (nX, nY) on the editor's skin, the first
    // that meets it (and, with fnAccept, that fnAccept takes); false when none does.
    template <class Accept>
    bool CastAroundPointer(CVertexEditor& cEditor, int nX, int nY, const OrlCameraDescription& cCamera,
                           Accept fnAccept);
    // The selection's soft weights again, and the node marked dirty when asked.
    void UpdateSoftSelection(CVertexEditor& cEditor, bool bMarkDirty);
    // The edited node when it can be painted and the paint tool is chosen in free-hand editing.
    CNode* PaintableHelper() const;
    // The layers the map view shows (one, or the three colour layers), all of one size that holds values;
    // 0 when it shows none.
    int PaintMapLayers(const SFreeHandPaint* apLayers[3]) const;
    CPaintTextures& PaintTextures();
    // The current target's icon over the spot.
    void DrawPaintIcon(const SPaintBrushShape& sShape);
    void EnablePaintHandles(bool bEnable);
    // A drag step of the brush size, falloff or strength handle; false for any other handle.
    bool DragPaintHandle(const SHandle& sHandle, float fPrimaryPixels, float fSecondaryPixels);
    // Whether a tool handle's bit is among the bits shown during a drag (node handles always are).
    bool ToolBitShown(const SHandle& sHandle) const;

    EState m_eState = STATE_HANDLES_SHOWN;
    std::vector<SHandle> m_vHandles;
    // The handle under the pointer or being dragged: its index in m_vHandles, or a tool handle.
    int m_nActiveIndex = -1;
    SHandle* m_pActiveTool = nullptr;
    bool m_bManipulating = false;
    bool m_bRefreshHandles = false;
    OrlVec3 m_vLastPointOnLine{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vLastPointOnLine2{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vDragStartPoint{0.0f, 0.0f, 0.0f};
    OrlLine m_cDragLine;
    OrlLine m_cDragLine2;
    // The camera of the last draw, hover or drag; handles are published against it.
    OrlCameraDescription m_cCamera;
    CTreeModel* m_pTreeModel = nullptr;
    bool m_bToolValueChanged = false;
    std::string m_strEditText;
    float m_fEditValue = 0.0f;
    bool m_bShowEditText = false;
    int m_nPointerX = 0;
    int m_nPointerY = 0;
    EEditMode m_eEditMode = EDIT_GENERATOR;
    OrlPlane m_cDragPlane;
    OrlVec3 m_vPlaneStartSpot{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vBendAnchorStart{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vBendAnchorEnd{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vBendAnchorEndAtStart{0.0f, 0.0f, 0.0f};
    SHandle m_hBendPivot;
    SHandle m_hBendRingX;
    SHandle m_hBendRingY;
    SHandle m_hBendRingZ;
    SHandle m_hSlideBrush;
    SHandle m_hBrushSize;
    SHandle m_hTwist;
    SHandle m_hMovePivot;
    float m_fBendBrushSize = 0.25f;
    float m_fBendCurvature = 0.25f;
    float m_fBendStart = 0.4f;
    float m_fBendEnd = 0.6f;
    bool m_bBendLock = true;
    OrlMatrix3 m_mBendFrame;
    OrlMatrix3 m_mBendFrameInverse;
    // Where a slide or brush-size drag started: the pointer's position along the node and the brush.
    float m_fDragStartPosition = 0.0f;
    float m_fDragStartBendStart = 0.0f;
    float m_fDragStartBendEnd = 0.0f;
    float m_fSizeDragStartPosition = 0.0f;
    float m_fSizeDragStartEnd = 0.0f;
    float m_fHandleScale = 0.0f;
    float m_fPixelSizeBendPivot = 0.0f;
    float m_fPixelSizeMovePivot = 0.0f;
    float m_fPixelSizeBendRing = 0.0f;
    // The window points of the spine between the brush start and end.
    std::vector<OrlVec3> m_vBrushPath;
    // Set at the start of a bend-tool drag, cleared after its first bend or twist.
    bool m_bFirstDragStep = false;
    bool m_bRecordDragStart = false;
    bool m_bBendsDirty = false;
    bool m_bBendToolVisible = false;
    int m_nActiveToolBits = BITS_ALL;
    EFreeHandMode m_eFreeHandMode = TOOL_BEND;
    bool m_bPainting = false;
    float m_fPaintBrushSize = 0.275f;
    float m_fPaintBrushFalloff = 0.5f;
    float m_fPaintBrushStrength = 0.5f;
    SHandle m_hPaintSize;
    SHandle m_hPaintFalloff;
    SHandle m_hPaintStrength;
    bool m_bPaintSpotValid = false;
    OrlVec3 m_vPaintSpot{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vPaintNormal{0.0f, 0.0f, 0.0f};
    float m_fPaintRadius = 0.0f;
    CNode* m_pPaintSpotNode = nullptr;
    std::unique_ptr<CPaintTextures> m_pPaintTextures;
    CEditHelper* m_pVertexManipulator = nullptr;
    float m_fVertexFalloffDistance = 1.0f;
    EFalloff m_eVertexFalloff = FALLOFF_S_CURVE;
    int m_nVertexSkinIndex = 0;
    int m_nVertexLod = 0;
    // A vertex lay under the pointer at the last hover.
    bool m_bVertexHovered = false;
    // The ray caster of vertex hover and pick, started on the current editor's skin; a start on the same
    // skin keeps its built scene.
    std::unique_ptr<CRayCast> m_pVertexRayCast;
    // What rounding left of each Integer property's drag steps, carried to its next step.
    std::vector<std::pair<const OrlProperty*, double>> m_vIntegerCarry;
    // Set by the first hover that reaches the handles.
    bool m_bHoveredOnce = false;
    int m_nNextClickPlaceID = 0;
    int m_nRefreshCount = 0;
    unsigned int m_uiWidth = 1;
    unsigned int m_uiHeight = 1;
    int m_nClears = 0;
    bool m_bRegatherHandles = false;
    bool m_bPropertiesChanged = false;
};
