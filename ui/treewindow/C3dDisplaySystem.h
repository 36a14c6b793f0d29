#pragma once
// C3dDisplaySystem: the 3D view of one open model. Every tree window holds exactly one and forwards its
// window events, drawing and persistence to it. It owns four viewport slots, each a grid, a camera record
// and a projection, arranges one, two or four of them in the window by a layout, keeps the render-state,
// clipping, snapping, colour and overlay settings that the window pushes into it, and stores the viewport
// arrangement in the model document. It also owns the three manipulators, a text renderer, the
// reference-figure textures, and the list of top-level display objects it draws (which it does not own).
//
// Slots are numbered by their place in the four-view layout: 0 upper left (XY plane at first), 1 lower
// left (XZ plane), 2 upper right (perspective), 3 lower right (YZ plane). Window pixels have their origin
// at the lower-left corner.
//
// Loading is defensive: a document whose arrangement is missing, holds unknown projection types,
// out-of-range indices, clip planes that cannot be used or values that are not numbers loads the defaults
// for what is wrong, with one message each, and keeps everything else.
//
// Sources: lifecycle, settings and persistence here; drawing in C3dDisplaySystemDraw.cpp; framing,
// projections and cameras in C3dDisplaySystemFraming.cpp; mouse input and the manipulators' glue in
// C3dDisplaySystemInput.cpp; the pick pass, the object list and selection in C3dDisplaySystemPicking.cpp;
// strokes and click places in C3dDisplaySystemHandDraw.cpp; the background, the ground disc, the height
// ruler and the target lines in C3dDisplaySystemBackground.cpp.
//
// Held pointers: the picked (object, node, generator), last-clicked, hand-drawn and origin objects are dropped whenever the object
// leaves the list, is deleted (HandleDisplayObjectDeletion) or is reported gone (OnObjectDeletion).
//
// Threading: GUI thread only; drawing and the GL events need the window's OpenGL context current.

#include "ui/editing/CManipulator.h"
#include "ui/editing/CNodeManipulator.h"
#include "ui/editing/CScreenSpaceManipulator.h"

#include "render/camera/CProjection.h"

#include "model/node/CNode.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlGrid.h"
#include "framework/OrlInputState.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlTexture.h"
#include "framework/OrlTextureText.h"
#include "framework/OrlVector.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class C3dDisplaySystemOwner;
class CControlPoint;
class CGenerator;
class CNode;
class CSceneCamera;
class CTreeModel;
class CViewGrid;
class Orl3dCamera;
class OrlBase;
class OrlDisplayObject;
class OrlPropertyContainer;
class OrlXMLInterface;
class QOpenGLFramebufferObject;

class C3dDisplaySystem
{
public:
    // The viewport slots.
    enum EProjectionType : int
    {
        PT_UPPER_LEFT = 0,
        PT_LOWER_LEFT = 1,
        PT_UPPER_RIGHT = 2,
        PT_LOWER_RIGHT = 3,
        PT_COUNT = 4
    };

    enum ELayout : int
    {
        LAYOUT_ONE_VIEW = 0,
        LAYOUT_FOUR_VIEWS = 1,
        LAYOUT_OVER_UNDER = 2,
        LAYOUT_SIDE_BY_SIDE = 3
    };

    enum ECameraAction : int
    {
        CAMERA_COPY = 0,
        CAMERA_PASTE = 1,
        CAMERA_RESET = 2
    };

    // Colours of a light: ambient, diffuse, specular.
    struct SLight
    {
        OrlVec4 m_cAmbient{0.1f, 0.1f, 0.1f, 1.0f};
        OrlVec4 m_cDiffuse{1.0f, 1.0f, 1.0f, 1.0f};
        OrlVec4 m_cSpecular{0.5f, 0.5f, 0.5f, 1.0f};
    };

    // The active grid's snapping as the transform manipulator reads it: on flag and increment of
    // translation, rotation (degrees) and scale.
    using SSnapSettings = CManipulator::SSnapSettings;

    // The pointer shapes the views show: the arrow, Qt's split shapes over the splitter bars, the pointing
    // hand over a vertex handle, and the main window's size-all and rotate cursors.
    enum ECursorShape : int
    {
        CURSOR_ARROW = 0,
        CURSOR_SPLIT_VERTICAL = 1,
        CURSOR_SPLIT_HORIZONTAL = 2,
        CURSOR_POINTING_HAND = 3,
        CURSOR_SIZE_ALL = 4,
        CURSOR_ROTATE = 5
    };

    // A view of a layout: its slot and its rectangle in window pixels.
    struct SViewRect
    {
        int m_nSlot = PT_UPPER_RIGHT;
        int m_nX = 0;
        int m_nY = 0;
        int m_nWidth = 0;
        int m_nHeight = 0;
    };
    // The splitter's centre and the two corners of its band, as ComputeSplitterDimensions gives them.
    struct SSplitter
    {
        OrlIVec2 m_vecCentre;
        OrlIVec2 m_vecAfter;
        OrlIVec2 m_vecBefore;
    };

    // The element names of the document form.
    static const char* const c_apszTypeNames[PT_COUNT];
    static const char* const c_apszGridNames[PT_COUNT];
    static const char* const c_apszProjectionNames[PT_COUNT];

    // The defaults of every member, the four slots (XY, XZ, perspective, YZ), and all four views framed
    // on the empty scene.
    C3dDisplaySystem();
    virtual ~C3dDisplaySystem();
    C3dDisplaySystem(const C3dDisplaySystem&) = delete;
    C3dDisplaySystem& operator=(const C3dDisplaySystem&) = delete;

    // The window that holds the system (not owned; null: errors go to the console) and its model.
    void SetOwner(C3dDisplaySystemOwner* pOwner) { m_pOwner = pOwner; }
    C3dDisplaySystemOwner* GetOwner() const { return m_pOwner; }
    void SetModel(CTreeModel* pModel) { m_pModel = pModel; }
    CTreeModel* GetModel() const { return m_pModel; }

    // --- Window events --------------------------------------------------------------------------------
    virtual void WindowCreated();
    // The context goes away: the render-state list and the solid texture are deleted, to be made again in
    // the next context.
    virtual void WindowDestroyed();
    // Stores the size and the aspect ratio (1 while the height is 0) and sets the window's shading state.
    virtual void WindowResized(unsigned int uiWidth, unsigned int uiHeight);
    // The GL resources: the separate-specular check, the text renderer, the reference figures and the
    // solid texture.
    virtual void InitOpenGL();
    // Time-driven state; true when a redraw is needed.
    virtual bool Advance();
    void AnchorSelected() {}

    // --- Input (C3dDisplaySystemInput.cpp) --------------------------------------------------------------
    // Window pixels, origin at the lower-left corner. Each event goes, in this order, to the splitter
    // bars, the node manipulator and its tools, the transform manipulator, the screen-space move, hand
    // drawing and last the navigation of the active view's projection. Presses and clicks only leave a
    // pick request; the next Draw performs it.
    virtual void MouseButtonPress(const OrlMouseState& cMouse);
    virtual void MouseButtonDoublePress(const OrlMouseState& cMouse);
    virtual void MouseButtonRelease(const OrlMouseState& cMouse);
    // vecDelta: the pointer's movement since the last motion (x right, y up). A jump of more than 300
    // pixels in x is no motion: bReset asks the widget to re-base its pointer and false is answered.
    // True when the window must be redrawn.
    virtual bool MouseMotion(const OrlMouseState& cMouse, OrlVec2 vecDelta, bool& bReset, float fScale);
    // nDelta: the wheel's angle delta (120 a notch).
    virtual void MouseWheelMotion(const OrlMouseState& cMouse, short nDelta);
    virtual void HandleChangeOfSelection();
    // Whether the pointer is on a splitter bar; sets the cursor and, unless bHoverOnly, the drag mode.
    bool CheckForSplitterHit(const OrlMouseState& cMouse, bool bHoverOnly);
    // Moves the bar being dragged by the pointer's movement; each fraction stays within 0.1 to 0.9. A
    // window of no width or height moves nothing.
    void AdjustSplitter(const OrlVec2& vecDelta);
    // The slot under the pointer.
    int DetermineProjection(const OrlMouseState& cMouse) const;
    // The pointer in pixels of the active view.
    void ConvertMouseToProjectionCoordinates(const OrlMouseState& cMouse, int& nX, int& nY) const;
    // Whether the pointer (null: the last one) is on the active view's label.
    bool ClickedOnViewportLabel(const OrlMouseState* pMouse = nullptr) const;
    // Gives both manipulators the targets of the current selection.
    void UpdateManipulatorStatus();
    // The node manipulator's hover test at the last pointer; true when its hover state changed.
    bool UpdateManipulatorHover();
    void SetManipulatorCursor(CManipulator::EModes eMode) const;
    // Starts (or, for null and objects that do not move so, clears) a screen-space move of the object
    // picked under the press.
    void InitScreenSpaceManipulation(OrlDisplayObject* pObject);
    void NodeManipulationCycle();
    // True while a node handle is grabbed or a screen-space move runs.
    bool IsNodeManipulating() const;
    // True while a drag that orbits, pans or zooms a view's camera is held, and for c_nCameraRestMs after
    // it is let go or after a wheel step that moved one: a click between two drags or a burst of wheel
    // steps is taken as one motion.
    bool IsCameraMoving() const;
    static constexpr int c_nCameraRestMs = 250;
    // Offers the Delete command to the node manipulator; true when it took it.
    bool InterceptDelete();
    // The last pointer shape the views asked for.
    ECursorShape GetCursorShape() const { return m_eCursorShape; }

    // --- Picking and selection (C3dDisplaySystemPicking.cpp) --------------------------------------------
    // The pass of a pending pick request, on the active view alone, into the class-wide pick buffer.
    void PickOneView();
    void PickFourViews();
    void PickTwoViewsHorizontal();
    void PickTwoViewsVertical();
    void DrawSceneForPicking();
    // Depth-picks an object and its descendants (generated tree nodes are not descended into).
    void PickSceneGraph(OrlDisplayObject* pObject);
    bool PickCheck() const { return false; }
    // The 3D point under the pointer at the picked depth; marks it valid when the unprojection succeeds.
    void ComputePickPoint();
    // The line through the pointer from the near to the far plane of the active view; a line along y
    // from -10 to 10, with a warning, when the view's matrices cannot be inverted.
    void ComputeLineThroughPointer(OrlLine& cLine) const;
    // Appends every top-level object and its descendants (with bVisibleOnly only the visible ones).
    void GetAllObjects(std::vector<OrlDisplayObject*>& vObjects, bool bVisibleOnly) const;
    void DeselectAllObjects();
    void GetSelectedHelpers(std::vector<OrlPropertyContainer*>& vHelpers) const;
    // Selects the objects whose extents lie strictly inside the box (after deselecting everything
    // unless Ctrl is held).
    void RectangularSelection(OrlBox3& cBox, bool bFlag);
    void BoxSelect(OrlDisplayObject* pObject, OrlMatrix4 matParent, OrlBox3& cBox);
    // A display object is about to be deleted: the object list, the manipulators and every projection
    // forget it.
    virtual void HandleDisplayObjectDeletion(OrlDisplayObject* pObject);
    // An object is being deleted or is gone (a deletion inside a compute is told late): every pointer
    // the views hold to it is dropped. The object is only compared, never read.
    void OnObjectDeletion(const OrlBase* pObject);

    // --- Hand drawing and click placing (C3dDisplaySystemHandDraw.cpp) ---------------------------------
    // The start of a new stroke on the node under the pointer, or on the start node's ground plane.
    void HandleHandDrawProjectionStart(OrlDisplayObject* pObject);
    // Continues the hand-drawn curve of the control point's node from that point.
    void StartNewHandDrawingFromTheLastControlPoint(CControlPoint* pPoint);
    // Adds the pointer's point on the stroke's plane (view pixels of the active view).
    void AddHandDrawnPoint(int nX, int nY);
    // Places a click place on the node under the pointer.
    void HandleClickPlace(OrlDisplayObject* pObject);

    // --- Objects ----------------------------------------------------------------------------------------
    // Appends a top-level object (not owned; first when it asks to be and no document loads); an object
    // already listed is not added twice. A camera added outside a load frames the scene. The extents are
    // recomputed at the next draw.
    virtual void AddObject(OrlDisplayObject* pObject);
    virtual void RemoveObject(const OrlDisplayObject* pObject);
    virtual void GetDisplayObjects(std::vector<OrlDisplayObject*>& vObjects) const;
    const std::vector<OrlDisplayObject*>& Objects() const { return m_vObjects; }

    // --- Drawing (C3dDisplaySystemDraw.cpp) -----------------------------------------------------------
    // One frame of the window.
    virtual void Draw();
    // The scene into the bound shadow-map target of uiSize x uiSize pixels, seen by slot 2.
    virtual void DrawForShadow(unsigned int uiSize);
    // The top-level objects for a given record, without manipulators, overlays or per-view set-up.
    void BasicDraw(const OrlCameraDescription* pCamera);
    void DrawOneView();
    void DrawFourViews();
    void DrawTwoViewsHorizontal();
    void DrawTwoViewsVertical();
    void DrawScene();
    void DrawSceneForViewing(bool bViewing);
    void DrawSceneGraph(OrlDisplayObject* pObject, const OrlCameraDescription* pCamera, bool bViewing,
                        bool bSecondPass);
    void DrawOverlays();
    // World transforms of an object and its descendants below matParent; counts the selected ones.
    void ComputeTransforms(OrlDisplayObject* pObject, const OrlMatrix4& matParent);
    // World transforms of every object, the model's included, and the count of the selected ones, as
    // the shadow map draws them (what decides whether a kept map still holds reads them first).
    void ComputeAllTransforms();
    void PrepareToRender();
    void BuildCommonRenderStateDisplayList();
    void BuildAllRenderStateDispalyList();
    // The viewport and scissor of a view; with bLetterbox a fixed-aspect projection of the drawn slot
    // gets bars of 0.85 x the background colour around its image area.
    void SetViewport(int nX, int nY, int nWidth, int nHeight, bool bLetterbox) const;
    void FullScreenOrtho() const;
    void DrawSolidRectangle() const;
    void DrawFourWaySplitter(const OrlIVec2& vecAfter, const OrlIVec2& vecBefore) const;
    void DrawTwoWaySplitterHorizontal(const OrlIVec2& vecAfter, const OrlIVec2& vecBefore) const;
    void DrawTwoWaySplitterVertical(const OrlIVec2& vecAfter, const OrlIVec2& vecBefore) const;
    // A split layout: its views in order, each with the 3D grid as ilGrids says (one flag a view; a
    // layout whose views are not as many draws nothing), then its splitter, drawn by pfnSplitter over
    // the whole window, then the overlays.
    void DrawSplitLayout(std::initializer_list<bool> ilGrids,
                         void (C3dDisplaySystem::*pfnSplitter)(const OrlIVec2&, const OrlIVec2&) const);
    // Whether the wind object is drawn, by the application's fan visibility.
    bool ShouldDrawFan() const;
    // The four fog constants of a view whose far plane is fFar: start distance, scale, exponent, 0. The
    // scale is 0 whenever its divisor is not a positive finite number (a start at or past 1, a far plane
    // of 1).
    static void ComputeFogConstants(float fFogStart, float fFogExponent, float fFar, float afOut[4]);
    // The inner rectangle of a letterboxed view (x, y, width, height) and the offsets of its bars.
    static void ComputeLetterbox(float fAspect, int nX, int nY, int nWidth, int nHeight, int aiInner[4],
                                 int& nOffsetX, int& nOffsetY);

    // --- Background, ground plane and height indicator (C3dDisplaySystemBackground.cpp) -------------
    // The background styles of "Viewport:Background:Style".
    enum EBackgroundStyle : int
    {
        BACKGROUND_AMBIENT = 0,
        BACKGROUND_SOLID = 1,
        BACKGROUND_FULL_FRAME = 2,
        BACKGROUND_LETTERBOXED = 3,
        BACKGROUND_STRETCHED = 4,
        BACKGROUND_PANORAMA = 5
    };
    // A background picture ready for its texture: RGB float pixels (rows bottom up) scaled to the powers
    // of two of the picture's size, which is kept as it was loaded.
    struct SBackgroundPixels
    {
        std::vector<float> m_vPixels;
        int m_nWidth = 1;
        int m_nHeight = 1;
        int m_nTextureWidth = 1;
        int m_nTextureHeight = 1;
    };
    // The ground disc around a region: its centre, radius and rim points.
    struct SGroundDisc
    {
        float m_fCentreX = 0.0f;
        float m_fCentreY = 0.0f;
        float m_fRadius = 0.0f;
        int m_nPoints = 20;
    };
    // Loads a requested picture (then from the light presets' folder), drops the old texture and makes
    // the new one; an empty request or "-*-" only drops it. Then the view's background.
    void HandleBackgroundImage(CProjection* pProjection);
    // Binds the background texture to unit 0 and writes the background constants for the view.
    void SetupBackgroundRendering(const OrlCameraDescription* pCamera);
    // The background of the view's style, while the projection shows one.
    void DrawAmbientBackground(CProjection* pProjection);
    void ToggleActiveViewportBackgroundRendering();
    void SetBackgroundAdjustments(float fContrast, float fBrightness, float fRotation);
    void SetBackgroundStyle(int nStyle) { m_nBackgroundStyle = nStyle; }
    // The picture to load at the next draw; empty asks for none ("-*-").
    void RequestBackgroundImage(const std::string& strPath)
    {
        m_sBackgroundRequest = strPath.empty() ? "-*-" : strPath;
    }
    // The disc under the model, fading into the background and darkened by the shadow map.
    void DrawGroundPlane(const OrlCameraDescription* pCamera);
    // The ruler beside the model, with the reference figure and the height as text.
    void DrawHeightIndicator();
    // The four lines from the pick point to the ground region's corners.
    void DrawTargetLines();
    // Whether the drawn view shows the height indicator now.
    bool ShowsHeightIndicator() const;
    // The picture of a file as the background texture takes it (BackgroundTextureSize with nMaxTextureSize,
    // the context's largest texture side; 0 for no such limit), keeping the picture's own size for the
    // mapping; false with the reason for a file that cannot be read. Display-encoded pictures (any but
    // ".hdr" and ".exr", by the name in any case) are made linear.
    static bool LoadBackgroundPixels(const std::string& strPath, SBackgroundPixels& sPixels,
                                     std::string& strReason, int nMaxTextureSize = 0);
    // The background texture's pixels at most (64 M).
    static constexpr long long c_nBackgroundTexturePixels = 64ll * 1024 * 1024;
    // The texture of a picture: both sides scaled up to powers of two, then both halved (neither below 1)
    // until each is at most nMaxTextureSize (when above 0) and they hold at most
    // c_nBackgroundTexturePixels pixels.
    static void BackgroundTextureSize(int nWidth, int nHeight, int nMaxTextureSize, int& nTextureWidth,
                                      int& nTextureHeight);
    // The mapping entry of the background constants: (0, rotation / 2 pi, u, v).
    static OrlVec4 BackgroundMapping(int nStyle, float fRotation, int nViewWidth, int nViewHeight,
                                     int nImageWidth, int nImageHeight);
    // The panorama's contrast factor: 1 + contrast below 0, 1 + 4 x contrast from 0.
    static float PanoramaContrastFactor(float fContrast);
    // The style a view draws: the solid colour in orthographic views.
    static int EffectiveBackgroundStyle(int nStyle, bool bOrthographic);
    static SGroundDisc ComputeGroundDisc(const OrlBox3& cRegion);
    // Whether the squirrel stands beside a model whose top is at fTop, rather than the man.
    static bool UsesSmallFigure(float fManHeight, float fTop);
    // An sRGB channel made linear.
    static float LinearFromDisplay(float fChannel);

    // --- Layout -----------------------------------------------------------------------------------------
    void SetLayout(ELayout eLayout);
    ELayout GetLayout() const { return m_eLayout; }
    ELayout GetPreviousLayout() const { return m_ePreviousLayout; }
    void ComputeSplitterDimensions(OrlIVec2& vecCentre, OrlIVec2& vecAfter, OrlIVec2& vecBefore) const;
    SSplitter GetSplitter() const;
    float GetSplitterHeight() const;
    // The views of the current layout in drawing order (empty for several views in a window not larger
    // than 10 pixels both ways).
    std::vector<SViewRect> GetLayoutViews() const { return GetLayoutViews(m_eLayout); }
    // The same for a layout (the one view is the active slot's).
    std::vector<SViewRect> GetLayoutViews(ELayout eLayout) const;

    // --- Settings ---------------------------------------------------------------------------------------
    void SetCurrentGridLinesType(OrlGrid::EGridType eType);
    void SetCurrentGridRendering(bool bRender);
    bool GetCurrentGridRendering() const;
    void SetCurrentSnapsPerTick(int nSpacing);
    void SetCurrentTransSnap(bool bOn);
    void SetCurrentTransSnapUnits(float fUnits);
    void SetCurrentRotSnap(bool bOn);
    void SetCurrentRotSnapUnits(float fUnits);
    void SetCurrentScaleSnap(bool bOn);
    void SetCurrentScaleSnapUnits(float fUnits);
    void SetApplyViewportSettingsToAllProjections(bool bAll) { m_bApplyToAll = bAll; }
    bool GetApplyViewportSettingsToAllProjections() const { return m_bApplyToAll; }
    void UpdateSnapSettings();
    const SSnapSettings& GetSnapSettings() const { return m_sSnap; }
    void SetGridLinesColor(const OrlVec4& vecColor);
    void SetBackgroundColor(const OrlVec4& vecColor);
    const OrlVec4& GetBackgroundColor() const { return m_cBackgroundColor; }
    void SetInterfaceColor(const OrlVec4& vecColor) { m_cInterfaceColor = vecColor; }
    void SetRender3dIcons(OrlCameraDescription::E3dIconStyle eStyle);
    void Set3dIconScale(float fScale);
    void Set3dIconStates();
    void UpdateClippingPlanes();
    void ComputeClippingPlanes();

    // --- Queries on the active viewport -----------------------------------------------------------------
    OrlCameraDescription* GetCurrentCameraDescription() const;
    CProjection::EType GetCurrentProjectionType() const;
    Orl3dCamera* GetActiveViewportCamera() const;
    Orl3dCamera* GetActiveViewportCameraIfPerspective() const;

    // Puts a projection of the caller's making into a slot (0 to 3), built on that slot's GetViewGrid and
    // camera record, and hands back the slot's old projection (destroyed unless the caller keeps it).
    // Nothing, and null, for another slot or a null one.
    std::unique_ptr<CProjection> ReplaceProjection(int nSlot, std::unique_ptr<CProjection> pProjection);
    CViewGrid* GetViewGrid(int nSlot) const;

    // The parts of a slot (0 to 3; null outside).
    OrlGrid* GetGrid(int nSlot) const;
    OrlCameraDescription* GetCameraDescription(int nSlot) const;
    CProjection* GetProjection(int nSlot) const;

    // --- Persistence ------------------------------------------------------------------------------------
    // The arrangement as children of the interface's current element.
    virtual void Save(OrlXMLInterface* pXml);
    virtual void Load(OrlXMLInterface* pXml);

    // --- Framing, projections and cameras (C3dDisplaySystemFraming.cpp) ---------------------------------
    // The extents of the top-level objects; (-20, -20, -5)-(20, 20, 50) for none or an invalid result.
    OrlBox3 ComputeExtents() const;
    void ZoomAll(bool bAll);
    void ZoomSelected(bool bAll);
    // Gives every view the size it is shown at before all views are framed (see ZoomAll).
    void SizeViewsForFraming();
    // Replaces one slot's projection by a new one of that type (0 to 6); other types are refused.
    void ChangeProjection(EProjectionType eSlot, CProjection::EType eType);
    // The active viewport's projection from a user command; pszName names a deprecated camera.
    void SetCurrentProjectionType(CProjection::EType eType, Orl3dCamera* pCamera, const char* pszName);
    // Looks through the camera whose identity is uiId.
    void SetCameraByPointer(std::uintptr_t uiId);
    void FindAllCameras();
    void FindCameras(OrlDisplayObject* pObject);
    const std::vector<Orl3dCamera*>& GetCameras() const { return m_vCameras; }
    // Whether navigation of the active view may go on; a frozen camera becomes a free perspective view.
    bool HandleFrozenCamera();
    // Every slot that looks through pCamera gets a free projection.
    void ResetProjectionsForDeletedCamera(const CSceneCamera* pCamera);
    void HandleNewNavPoint(OrlVec3 vecPoint);
    void StartSequence();
    void StepSequence(float fLeftX, float fLeftY, float fMiddleX, float fMiddleY);
    void StopSequence();
    void SetCaptureCameraData(bool bOn, float fLeftX, float fLeftY, float fMiddleX, float fMiddleY);
    void GlobalScale(float fFactor);
    void CameraAction(ECameraAction eAction);

    // --- State ------------------------------------------------------------------------------------------
    int m_nActiveViewport = PT_UPPER_RIGHT;
    int m_nDrawViewport = PT_UPPER_RIGHT;
    int m_nHoverViewport = PT_UPPER_RIGHT;
    int m_nSingleViewport = PT_UPPER_RIGHT;

    ELayout m_eLayout = LAYOUT_ONE_VIEW;
    ELayout m_ePreviousLayout = LAYOUT_FOUR_VIEWS;
    float m_fSplitterX = 0.5f;
    float m_fSplitterY = 0.5f;
    std::uint16_t m_usSplitterHalfWidth = 2;
    int m_nSplitterDrag = 4;
    bool m_bSplitterMoved = false;

    unsigned int m_uiWidth = 1;
    unsigned int m_uiHeight = 1;
    double m_dAspectRatio = 1.0;

    OrlBox3 m_cExtents;
    bool m_bExtentsDirty = true;
    float m_fNearClip = 0.1f;
    float m_fFarClip = 100.0f;
    bool m_bAutomaticClipping = true;
    float m_fManualNear = 0.1f;
    float m_fManualFar = 100.0f;
    float m_fNearScale = 1.0f;
    float m_fFarScale = 1.0f;
    OrlBox3 m_cGroundExtents;

    int m_nRenderStateInit = 0;
    unsigned int m_uiCommonStateList = 0;
    unsigned int m_uiAllStateList = 0;
    bool m_bLighting = false;
    bool m_bWireframe = false;
    bool m_bTextureMapping = true;
    bool m_bBlending = true;
    bool m_bBackfaceCulling = false;
    float m_fLineWidth = 1.0f;
    bool m_bLineSmooth = true;
    bool m_bAlphaTest = true;
    float m_fPointSize = 2.0f;
    bool m_bPointSmooth = true;
    bool m_bTwoSidedLighting = false;
    OrlVec4 m_cGlobalAmbient{0.05f, 0.05f, 0.05f, 1.0f};
    bool m_bHeadlight = true;
    SLight m_cHeadlight;
    bool m_bSeparateSpecular = false;
    bool m_bShadowPass = false;
    bool m_bStencilMark = false;
    bool m_bFrustumCulling = true;

    OrlVec4 m_cBackgroundColor{0.2f, 0.3f, 0.4f, 1.0f};
    OrlVec4 m_cInterfaceColor{0.5f, 0.5f, 0.5f, 1.0f};
    OrlVec4 m_cLabelColor{0.0f, 0.0f, 0.0f, 0.0f};
    int m_nShowLabels = 0;
    bool m_bOverlayOn = true;
    bool m_bShowLight = false;
    bool m_bShowAxis = true;
    bool m_bGroundEnabled = true;
    bool m_bShowGround = true;
    bool m_bPrintSceneGraph = false;
    // Reads the GL error state after every object it draws and names the object that left one.
    bool m_bCheckGlErrors = false;
    float m_fZoomSelectedBias = 1.0f;
    float m_fFogStart = 1.0f;
    float m_fFogExponent = 1.0f;
    OrlCameraDescription::E3dIconStyle m_e3dIconStyle = OrlCameraDescription::ICON_STYLE_ALL;
    float m_f3dIconScale = 1.0f;

    bool m_bApplyToAll = true;
    SSnapSettings m_sSnap;

    int m_nBackgroundStyle = 0;
    std::string m_sBackgroundRequest;
    unsigned int m_uiBackgroundTexture = 0;
    // The anisotropy the background picture is filtered with (0: not yet filtered): the model's material
    // textures' setting, applied again when the setting changes.
    float m_fBackgroundAnisotropy = 0.0f;
    int m_nBackgroundWidth = 1;
    int m_nBackgroundHeight = 1;
    float m_fPanoramaContrast = 0.0f;
    float m_fPanoramaBrightness = 0.0f;
    float m_fPanoramaRotation = 0.0f;
    bool m_bShowHeight = true;
    unsigned int m_uiSolidTexture = 0;

    int m_nSelectedCount = 0;
    bool m_bViewChanged = false;

    // Set when a pick changed the transform manipulator; the window's paint clears it.
    bool m_bManipulatorChanged = false;

    // Interaction state of the mouse handling, picking and hand drawing.
    bool m_bMouseMoving = false;
    // A held drag moves the camera; the camera rests from m_tCameraRest on once it is let go.
    bool m_bCameraDragging = false;
    std::chrono::steady_clock::time_point m_tCameraRest{};
    int m_nPickRequest = 0;
    OrlVec3 m_vecPickPoint{0.0f, 0.0f, 0.0f};
    bool m_bPickPointValid = false;
    bool m_bTargetLines = false;
    bool m_bHandDrawing = false;

    bool m_bPickOnRelease = false;
    // A left double click that arrived before its first click's pick ran; carried out after that pass,
    // with the Alt state of the double click.
    bool m_bDoubleClickPending = false;
    bool m_bDoubleClickAlt = false;
    int m_nPickX = 0;
    int m_nPickY = 0;
    OrlDisplayObject* m_pPickedObject = nullptr;
    float m_fPickedDepth = 0.0f;
    CNode* m_pPickedNode = nullptr;
    // The generator a selection pick chose; the tree window takes it in its idle pass.
    CGenerator* m_pPickedGenerator = nullptr;
    OrlDisplayObject* m_pLastClickedObject = nullptr;
    bool m_bSpecialObjectPicked = false;

    bool m_bHandDrawStarted = false;
    CNode* m_pHandDrawOrigin = nullptr;
    float m_fOriginU = 0.0f;
    float m_fOriginV = 0.0f;
    CNode::ESeedRequirements m_eOriginSeed = CNode::SEED_REQUIREMENT_NONE;
    OrlVec3 m_cHandDrawStart{0.0f, 0.0f, 0.0f};
    OrlPlane m_cHandDrawPlane;
    std::vector<OrlVec3> m_vHandDrawnPoints;
    float m_fHandDrawSpacing = 0.1f;
    int m_nHandDrawOffsetX = 0;
    int m_nHandDrawOffsetY = 0;
    CNode* m_pHandDrawnNode = nullptr;

    OrlMouseState m_cMouse;
    CManipulator m_cManipulator;
    CNodeManipulator m_cNodeManipulator;
    CScreenSpaceManipulator m_cScreenSpaceManipulator;
    OrlTextureText m_cText;
    OrlTexture m_cManTexture;
    OrlTexture m_cSquirrelTexture;

    // The pick buffer shared by every display system, the system that made it, and the request to make
    // it anew (set whenever a display system is destroyed).
    static QOpenGLFramebufferObject* m_pPickBuffer;
    static const C3dDisplaySystem* m_pPickObject;
    static bool m_bForcePickRebuild;

private:
    // Calls fn on the active grid, or on every grid while apply-to-all holds.
    template <typename Fn>
    void ForAddressedGrids(Fn fn);
    // Sets one kind of snap on the addressed grids: the switch and units that fnGet reads from the active
    // grid, with oOn and oUnits in their place where given, through fnSet.
    void SetCurrentSnap(void (OrlGrid::*fnGet)(bool&, float&) const, void (OrlGrid::*fnSet)(bool, float),
                        std::optional<bool> oOn, std::optional<float> oUnits);
    // A new projection of a type on a slot's grid and record; null for a type that has none.
    std::unique_ptr<CProjection> MakeProjection(int nSlot, CProjection::EType eType,
                                                Orl3dCamera* pCamera) const;
    void ReportError(const std::string& strText) const;
    // The active slot, held within 0 to 3.
    int ActiveSlot() const;
    // The drawn view's steps (C3dDisplaySystemDraw.cpp).
    // What a drawn and a picked view both set first: the camera record's place among the views, the
    // viewport and the projection's size of sView, no shadow pass; the view's projection.
    CProjection& PlaceView(const SViewRect& sView, int nPosition, int nViewCount);
    void DrawView(const SViewRect& sView, int nPosition, int nViewCount, bool bDrawGrid, bool bOverlaysHere);
    void DrawForceDebugMarks(const OrlCameraDescription* pCamera);
    // The pointer shape on the owner's host widget.
    void SetCursorShape(ECursorShape eShape) const;
    // A left double click: orbit about the pick point, with Alt frame pHelper, without a pick point
    // frame everything.
    void LeftDoubleClick(bool bAlt, CNode* pHelper);
    // Rows 0 to 2 of a world matrix, all that a box selection reads: the bottom row reaches neither a
    // transformed box nor the first three rows of a child's matrix.
    struct SBoxSelectFrame
    {
        float m_afRows[3][4];
        static SBoxSelectFrame FromMatrix(const OrlMatrix4& mat);
        // This frame times a local matrix, exactly as the 4x4 product gives these rows.
        SBoxSelectFrame Times(const OrlMatrix4& mat) const;
        // Whether the extents, transformed by the frame keeping them axis-aligned, lie strictly inside
        // the box.
        bool StrictlyInside(const OrlBox3& cExtents, const OrlBox3& cBox) const;
    };
    void BoxSelectBelow(OrlDisplayObject* pObject, const SBoxSelectFrame& sParent, const OrlBox3& cBox);
    // The pick requests' passes (C3dDisplaySystemPicking.cpp).
    void PickView(const SViewRect& sView, int nPosition, int nViewCount);
    void ModelPick(bool bPickNode, CGenerator*& pGenerator, CNode*& pNode, float& fDepth);
    void ScenePick(bool bModelNodes);
    void PickForSelection();
    void PickForHandDrawing();
    void PickForHover(bool bWhileDrawing);
    void PickForDragOver();
    void PickForFocus();
    // The pick pixel in the window, held inside the window; false when the window has no pixels.
    bool PickPixel(int& nX, int& nY) const;
    // The unprojection of a view position at depths 0 and 1 with the active view's record: the ray from
    // the near point along the normalised direction, and the far point.
    bool UnprojectRay(double dX, double dY, OrlVec3& vecNear, OrlVec3& vecDirection, OrlVec3& vecFar) const;
    bool Unproject(double dX, double dY, double dZ, OrlVec3& vecPoint) const;
    // The active projection's pointer position unprojected at the picked depth.
    bool UnprojectPointerAtPickedDepth(OrlVec3& vecPoint) const;
    // The window position of the active view's lower-left corner.
    void ViewOrigin(int& nX, int& nY) const;

    std::array<std::unique_ptr<OrlGrid>, PT_COUNT> m_apGrids;
    std::array<std::unique_ptr<CViewGrid>, PT_COUNT> m_apViewGrids;
    std::array<std::unique_ptr<OrlCameraDescription>, PT_COUNT> m_apCameraDescriptions;
    std::array<std::unique_ptr<CProjection>, PT_COUNT> m_apProjections;

    std::vector<OrlDisplayObject*> m_vObjects;
    // While DeselectAllObjects walks the objects: those reported gone since it began.
    std::vector<const OrlBase*>* m_pGoneDuringWalk = nullptr;
    std::vector<Orl3dCamera*> m_vCameras;
    CTreeModel* m_pModel = nullptr;
    C3dDisplaySystemOwner* m_pOwner = nullptr;
    mutable ECursorShape m_eCursorShape = CURSOR_ARROW;
};
