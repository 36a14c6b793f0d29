#pragma once
// CTreeWindow: the window of one open model document, one tab of the main window's document area. It is
// at once the document (CTreeDocument, which holds the model), the display system that the tab's OpenGL
// widget drives (with the Qt event layer CQtGuiLayer), the property container whose 103 properties are
// the window's settings, the owner of the 3D display system that draws its views, and the Qt object whose
// slots serve the tool bars and menus.
//
// Without a widget it is what the command-line mode loads and exports: every query and service answers,
// Draw and the GL members do nothing without a context being made current by a widget, and nothing that
// needs a widget (the message dialog, warning boxes) is reached.
//
// The settings sit at fixed slots of m_vProperties (109 slots, 8 to 13 always empty); code reads a
// setting by its slot, documents and the property bar by its full name.
//
// Sources: lifecycle, queries and services here (CTreeWindow.cpp); the settings and their property-bar
// hooks in CTreeWindowSettings.cpp; the draw pass, Advance and InitOpenGL in CTreeWindowDraw.cpp; the
// shadow buffer in CTreeWindowShadow.cpp; drops and added forces in CTreeWindowDrop.cpp; pointer input in
// CTreeWindowMouse.cpp; the overlay in CTreeWindowOverlayDraw.cpp, its panels in CTreeWindowOverlayPanels.cpp,
// the pointer on them in CTreeWindowOverlayInput.cpp and their menus in CTreeWindowOverlayMenus.cpp; keys in CTreeWindowKeys.cpp; edit modes and selection commands in
// CTreeWindowModes.cpp; shared commands in CTreeWindowCommands.cpp; view commands in
// CTreeWindowViewCommands.cpp; the render-mode menu and keys in CTreeWindowRenderModes.cpp; anchors and
// the deletion of the selected objects in CTreeWindowAnchors.cpp; the menus and commands of forces,
// collision objects and projectors in CTreeWindowSceneObjects.cpp.
//
// Threading: GUI thread only. The texture streamer's finish signal arrives queued on the GUI thread. The
// GL members need the window's context current (its widget's paint or GL set-up).

#include "ui/treewindow/C3dDisplaySystem.h"
#include "ui/treewindow/C3dDisplaySystemOwner.h"
#include "ui/treewindow/SShadowInputs.h"

#include "render/camera/CDemoCamera.h"
#include "render/display/CQtGuiLayer.h"

#include "model/base/CDravolithBaseObject.h"
#include "model/document/CTreeDocument.h"

#include "scene/CSceneCameraViewHost.h"

#include "framework/OrlDrawBatch.h"
#include "framework/OrlLabelCache.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTexture.h"
#include "framework/OrlTextureText.h"
#include "framework/OrlVector.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CAnchor;
class CDisplaySystemGroupWidget;
class CDisplaySystemWidget;
class CEditHelper;
class CErrorDialog;
class CFbxWrapper;
class CForceObject;
class CSeasonSelector;
class CTreeWindowLightmapCache;
class OrlDisplayObject;
class OrlProperty;
class OrlPropertyContainer;
class QAction;
class QOpenGLFramebufferObject;
class QColor;
class QPoint;
class QPushButton;
class QIcon;
class QMenu;
class QMimeData;
class QString;
class QTimer;
class QWidget;

// A Qt menu of the entries popped up at the pointer: the chosen entry's position, -1 when it is closed
// without a choice. The entries are names (generators, forces, UV areas): a "&" in one shows as itself.
int PopupMenuAtCursor(const std::vector<std::string>& vEntries);

class CTreeWindow : public QObject,
                    public CDravolithBaseObject,
                    public CTreeDocument,
                    public CQtGuiLayer,
                    public C3dDisplaySystemOwner,
                    public CSceneCameraViewHost
{
    Q_OBJECT

public:
    // The slots of the settings, by group.
    enum EProperty : int
    {
        PROP_3D_ICONS = 0,
        PROP_3D_ICON_SCALE = 1,
        PROP_NORMALS_SCALE = 2,
        PROP_FRUSTUM_CULLING = 3,
        PROP_LEVEL_OF_DETAIL = 4,
        PROP_INITIALIZE = 5,
        PROP_ANISOTROPIC = 6,
        PROP_RS_LIGHTING = 7,
        PROP_RS_WIREFRAME = 14,
        PROP_RS_TEXTURE_MAPPING = 15,
        PROP_RS_BLENDING = 16,
        PROP_RS_BACKFACE_CULLING = 17,
        PROP_RS_LINE_WIDTH = 18,
        PROP_RS_LINE_SMOOTH = 19,
        PROP_RS_POINT_SIZE = 20,
        PROP_RS_POINT_SMOOTH = 21,
        PROP_RS_ALPHA_TEST = 22,
        PROP_ALPHA_TEST_VALUE = 23,
        PROP_TRANSPARENCY = 24,
        PROP_MANIPULATOR_MODE = 25,
        PROP_MANIPULATOR_COORDINATES = 26,
        PROP_MANIPULATOR_SHOW_TEXT = 27,
        PROP_MANIPULATOR_SMOOTH_LINES = 28,
        PROP_MANIPULATOR_SIZE = 29,
        PROP_AUTOMATIC_CLIPPING = 30,
        PROP_UPDATE_PLANES_NOW = 31,
        PROP_MANUAL_NEAR = 32,
        PROP_MANUAL_FAR = 33,
        PROP_NEAR_SCALE = 34,
        PROP_FAR_SCALE = 35,
        PROP_LAYOUT = 36,
        PROP_BACKGROUND_COLOR = 37,
        PROP_GRID_LINES_COLOR = 38,
        PROP_LABEL_COLOR = 39,
        PROP_SHOW_LABELS = 40,
        PROP_SHOW_LIGHT = 41,
        PROP_SHOW_OVERLAY = 42,
        PROP_RESET_TO_DEFAULTS = 43,
        PROP_SHOW_GRID = 44,
        PROP_GRID_LINE_STYLE = 45,
        PROP_TRANSLATION_SNAP = 46,
        PROP_TRANSLATION_SNAP_SPACING = 47,
        PROP_GRID_SPACING = 48,
        PROP_ROTATION_SNAP = 49,
        PROP_ROTATION_SNAP_UNITS = 50,
        PROP_SCALE_SNAP = 51,
        PROP_SCALE_SNAP_UNITS = 52,
        PROP_APPLY_TO_ALL = 53,
        PROP_HOVER_OBJECT = 54,
        PROP_HOVER_X = 55,
        PROP_HOVER_Y = 56,
        PROP_HOVER_X_PERCENT = 57,
        PROP_HOVER_Y_PERCENT = 58,
        PROP_PRINT_SCENE_GRAPH = 59,
        PROP_ZOOM_SELECTED_BIAS = 60,
        PROP_CHECK_GL_ERRORS = 61,
        PROP_SHOW_GROUND = 62,
        PROP_CONSERVE_MEMORY = 63,
        PROP_REPORT_VERTICES = 64,
        PROP_USER_CONSTANT_1 = 65, // 65 to 68: X, Y, Z, W
        PROP_USER_CONSTANT_2 = 69, // 69 to 72
        PROP_SHOW_HEIGHT = 73,
        PROP_CAMERA_FBX_FILE = 74,
        PROP_SHOW_AXIS = 75,
        PROP_BACKGROUND_IMAGE = 76,
        PROP_BACKGROUND_STYLE = 77,
        PROP_FOG_START = 78,
        PROP_FOG_EXPONENT = 79,
        PROP_SAFE_FRAME_SHOW = 80,
        PROP_SAFE_FRAME_WIDTH = 81,
        PROP_SAFE_FRAME_HEIGHT = 82,
        PROP_ASSIST_ENABLED = 83,
        PROP_ASSIST_SEED = 84,
        PROP_ASSIST_VARIATION_HUE = 85, // 85 to 88: hue, saturation, value, chance
        PROP_ASSIST_BOOST_HUE = 89,     // 89 to 92: hue, saturation, value, normal
        PROP_LIGHTMAP_VIEW = 93,
        PROP_SEQUENCE_LEFT_X = 94, // 94 to 97
        PROP_PANORAMA_BRIGHTNESS = 98,
        PROP_PANORAMA_CONTRAST = 99,
        PROP_PANORAMA_ROTATION = 100,
        PROP_CAPTURE_STYLE = 101,
        PROP_CAPTURE_LEFT_X = 102, // 102 to 105: left x, left y, middle x, middle y
        PROP_CAPTURE_LIGHT_AZIMUTH = 106,
        PROP_CAPTURE_LIGHT_PITCH = 107,
        PROP_FORCE_DEBUG = 108,
        PROP_SLOT_COUNT = 109
    };

    // One setting: its slot, full name, type, default, clamp range, choices and whether the property
    // bar shows it. A Real row with a range from -FLT_MAX to FLT_MAX is unclamped; a colour's default is
    // its packed RGBA word.
    struct SSetting
    {
        int m_nSlot;
        const char* m_szName;
        OrlDataType m_eType;
        double m_dDefault;
        double m_dMin;
        double m_dMax;
        // '|'-separated names of the values 0, 1, 2, ... of an enumerated Integer; null otherwise.
        const char* m_szChoices;
        bool m_bShown;
    };
    // Every setting in creation order.
    static const std::vector<SSetting>& Settings();

    // The one-time warnings' console lines by kind (kind 2 prints nothing).
    static const char* const c_apszOneTimeWarnings[OrlSysApp::WARNING_COUNT];

    // The window's members, its settings at their defaults, the model's light, wind object and axis in
    // the views, named "New Dravolith".
    CTreeWindow();
    ~CTreeWindow() override;

    // --- Identity (CTreeWindow.cpp) ---
    ORL_GUID GetClassID() const override;
    std::string GetType() const override;
    // The window's element of a document: the model's part, then the views' arrangement, grids and
    // cameras, then the window's own three restore values. A document whose element holds none of the
    // views' part (one written without a window, as the samples and the command line write them) leaves
    // the views as they are, without a message for each missing element.
    void Save(OrlXMLInterface* pXml) override;
    void Load(OrlXMLInterface* pXml) override;
    std::string GetHelpFilename() const override;
    OrlTexture* GetSandboxIconTexture() const override;
    bool SetName(const std::string& strName) override;

    // --- The window in its tab ---
    // Takes the group widget's view widget as the window's view and host widget, makes the message
    // dialog and fills the group's ribbon and tool bar (CTreeWindowToolBar.cpp); null leaves the window
    // without a widget.
    void InitializeGui(CDisplaySystemGroupWidget* pGroupWidget);
    // The view widget; null without a tab (the command line).
    CDisplaySystemWidget* GetViewWidget() const { return m_pViewWidget; }
    // The views' interface colour; once the tab shows the window.
    void OnCreate() override;
    bool IsCreated() const { return m_bCreated; }
    // The GL context exists: the GL objects of the light, the wind object, the axis and the model, and an
    // occlusion recompute on the next draw.
    void WindowCreated() override;
    void WindowDestroyed() override;
    // Stores the size and w / h as the aspect ratio (1 while h is 0); the node manipulator takes the
    // size only when h is not 0.
    void WindowResized(unsigned int uiWidth, unsigned int uiHeight) override;
    bool AllowFocusManipulation() override { return true; }
    bool AllowMultisampling() override { return true; }
    // While the active view's camera moves, see C3dDisplaySystem::IsCameraMoving.
    bool IsCameraMoving() const override;
    bool IsManagingScreenClears() override { return true; }
    // True when the transform manipulator works in local coordinates.
    bool IsUsingLocalCoordinates() const;
    // Asks for a redraw of the active view (whichever window that is).
    void Redraw() override;
    void SuspendSwap(bool /*bSuspend*/) override {}
    bool IsSwapSuspended() const override { return false; }
    void DestroyOpenGL() {}
    void HandleForceOptions() {}
    void ReleaseCameras() {}
    unsigned int GetWidth() const { return m_uiWidth; }
    unsigned int GetHeight() const { return m_uiHeight; }
    double GetAspectRatio() const { return m_dAspectRatio; }

    // --- Pointer input, drops and focus (CTreeWindowMouse.cpp) ---
    // Each event goes to a viewport label (the right-click menu), then the overlay panels, then the views
    // (C3dDisplaySystem), which navigate, pick and manipulate.
    void MouseButtonPress(const OrlMouseState& cMouse) override;
    void MouseButtonDoublePress(const OrlMouseState& cMouse) override;
    void MouseButtonRelease(const OrlMouseState& cMouse) override;
    // True when the view should be repainted; bReset asks the widget to re-base its pointer.
    bool MouseMotion(const OrlMouseState& cMouse, OrlVec2 vecDelta, bool& bReset) override;
    // With the key N held the wheel scales the drawn normals (and shows them); otherwise the views zoom.
    void MouseWheelMotion(const OrlMouseState& cMouse, short nDelta) override;
    // A drag over the view hovers the object under the pointer; a drop applies an asset dragged from an
    // asset pane to it (DropAsset).
    void DragMoveEvent(QDragMoveEvent* pEvent) override;
    void DropEvent(QDropEvent* pEvent) override;
    // The views take the pointer's position again and refresh the node manipulator's hover.
    void FocusInEvent(QFocusEvent* pEvent) override;
    // A generator picked in the view that forces use: a menu offers the generator and those forces, and
    // a chosen force becomes the selection. Run by the idle pass.
    void ResolveGeneratorPick();
    // Runs a menu at the pointer and answers the chosen action (null: closed without a choice). Tests put
    // their own choice here; one that stands in for a menu whose entries act through their own slots
    // triggers the chosen entry, as the menu's own event loop does.
    std::function<QAction*(QMenu&)> m_fnExecMenu;
    // The right-click menu (the views' context menu) at the pointer; its entries come with the menu's own
    // code. Nothing in command-line export mode.
    void PopupRightClickMenu();
    // Both set "Viewport:Layout" to the display system's layout, so that the setting follows layouts
    // changed outside the property bar (a middle click that maximises a view). The mouse handlers call the
    // first, the window's calculation the second after the manipulator's mode.
    void UpdateActiveViewportProperties();
    void UpdateProblemProperties();
    // Whether a right-click menu is running (one for all windows): a press inside its own event loop
    // opens no second one.
    static bool IsRightClickMenuRunning() { return m_bRightClickMenuRunning; }
    // The panel of the overlay texts in window pixels; the model's compute slice is longer while the
    // pointer lies inside it.
    OrlBox2 m_boxTextBounds;
    // The statistics panel's box at the last overlay that drew it.
    OrlBox2 m_boxStatsPanel;
    // The level-of-detail section as last drawn: the y of the scale's low and high ends and of the
    // marker, the areas of the section, the marker and the menu button (the pointer's hit tests read
    // them), and whether the pointer is over the marker or the button.
    float m_fLodBarBottom = 0.0f;
    float m_fLodBarTop = 0.0f;
    float m_fLodMarkerY = 0.0f;
    OrlBox2 m_boxLodSection;
    OrlBox2 m_boxLodMarker;
    OrlBox2 m_boxLodMenuButton;
    bool m_bLodMarkerHover = false;
    bool m_bLodMenuButtonHover = false;
    // The pointer lies strictly inside the section, which counts only while LOD is enabled and the
    // lightmap view is off.
    bool IsInLodSection(const OrlMouseState& cMouse);
    // The wind gauge at the right edge as last drawn: its area, the y of its 0 and 1 ends, the knobs'
    // positions and areas and the gust-variance band; then the selected-message panel's area.
    OrlBox2 m_boxWindSection;
    float m_fWindGaugeBottom = 0.0f;
    float m_fWindGaugeTop = 0.0f;
    float m_fStrengthKnobY = 0.0f;
    OrlBox2 m_boxStrengthKnob;
    float m_fGustKnobY = 0.0f;
    OrlBox2 m_boxGustKnob;
    float m_fGustFrequencyKnobY = 0.0f;
    OrlBox2 m_boxGustFrequencyKnob;
    float m_fGustVarianceBottom = 0.0f;
    float m_fGustVarianceTop = 0.0f;
    OrlBox2 m_boxGustVarianceBand;
    OrlBox2 m_boxErrorSection;
    // The handle tooltip's box at the last overlay pass, empty when none was drawn.
    OrlBox2 m_boxHoverTooltip;
    // Whether the pointer is over a knob, the variance band or the message panel, and which wind drag
    // runs (at most one), with the pointer's y minus the knob's at the press that started it.
    bool m_bStrengthKnobHover = false;
    bool m_bGustKnobHover = false;
    bool m_bGustFrequencyKnobHover = false;
    bool m_bGustVarianceHover = false;
    bool m_bErrorSectionHover = false;
    bool m_bStrengthDragging = false;
    bool m_bGustDragging = false;
    bool m_bGustFrequencyDragging = false;
    bool m_bGustVarianceDragging = false;
    float m_fStrengthDragOffset = 0.0f;
    float m_fGustDragOffset = 0.0f;
    float m_fGustFrequencyDragOffset = 0.0f;
    // The hit tests of the other overlay sections (see the sources for each): the wind gauge (only
    // while the model's wind is on), the gauge or the square under the window's top-right one that
    // holds the wind object's direction widget, the top-right square of the light's widget, the
    // lightmap UV square while the left button is down, and the message panel.
    bool IsInWindOverlaySection(const OrlMouseState& cMouse);
    bool IsInWindSection(const OrlMouseState& cMouse);
    bool IsInLightSection(const OrlMouseState& cMouse);
    bool IsInUVSection(const OrlMouseState& cMouse);
    bool IsInErrorSection(const OrlMouseState& cMouse) const;
    // The square of the lightmap UV view in window pixels.
    void ComputeUVBounds(float& fLeft, float& fRight, float& fBottom, float& fTop);
    // Turns the light or the wind object about the world's z axis by the horizontal motion (twice with
    // Shift) or about a level axis by a quarter of the vertical one, whichever is larger; nothing without
    // one.
    void RotateLight(OrlVec2 vecDelta);
    void RotateFan(OrlVec2 vecDelta);
    // The wind object's strength by 0.0025 per pixel of vertical motion, within its range.
    void ChangeFanSpeed(OrlVec2 vecDelta);
    // Selects the owner of the lightmap triangle under the pointer (adding to the selection with Ctrl).
    void SelectUV(const OrlMouseState& cMouse);
    // The LOD menu (enabled flag and styles), the light menu (nothing without a light) and the wind menu
    // unless the program runs an export; see CTreeWindowOverlayMenus.cpp.
    void PopupLodMenu();
    void PopupLightMenu();
    void PopupWindMenuManually();

    // --- The views' objects and the selection ---
    void AddObject(const OrlDisplayObject* pObject) override;
    void RemoveObject(const OrlDisplayObject* pObject) override;
    void GetDisplayObjects(std::vector<OrlDisplayObject*>& vObjects) const override;
    std::vector<OrlDisplayObject*>* GetDisplayObjects() override;
    void HandleChangeOfSelection() override;
    // The model takes the selected objects.
    void HandleChangeoOfSelectionWithObjects(std::vector<OrlPropertyContainer*>& vSelected);
    // The display objects among the list (nulls skipped) leave the views; then the manipulators follow.
    void HandleObjectDeletion(const std::vector<OrlBase*>& vObjects);
    // A display object leaves the views; the model's helper node also leaves the node manipulator and
    // the model.
    void OnObjectDeletion(OrlBase* pObject) override;
    void PostObjectDeletion();
    void HelperChanged() { PostObjectDeletion(); }
    void OnDelete() override;
    bool WasHelperNodeDeleted() const { return m_bHelperNodeDeleted; }
    // The objects the property bar shows: the model's light, wind object and axis when selected, the
    // views' selected helpers, the model's selected components, and the window itself when nothing else
    // is selected and it is (CTreeWindowModes.cpp).
    void CollectSelectedComponents(std::vector<OrlPropertyContainer*>& vSelected);
    // Selects or deselects the light, the wind object, the axis and everything of the model; the views'
    // own objects are deselected in both cases.
    void SelectAll(bool bSelect);

    // --- Anchors and deletion (CTreeWindowAnchors.cpp) ---
    // One anchor per selected node that supports scene anchors: shown while the node is selected, moved
    // with it, destroyed when it is deselected or deleted. The window owns its anchors.
    // With bSkip nothing; otherwise a selected node gets its anchor and an unselected one loses it.
    void HandleAnchorForNode(CNode* pNode, bool bSkip);
    // Creates the node's anchor and shows it; a node that has one keeps it, and an unsupported node gets
    // none.
    void AddAnchorForNode(CNode* pNode);
    // Removes and destroys the node's anchor; nothing when it has none.
    void RemoveAnchorForNode(CNode* pNode);
    // Takes every anchor out of the views and destroys it (before an undo).
    void DeleteAnchors();
    // Moves every anchor to its node's current anchor transform.
    void UpdateAnchors();
    // Destroys the anchors whose node went (on a compute thread, where the window is not told).
    void DropOrphanedAnchors();
    const std::vector<CAnchor*>& GetAnchors() const { return m_vAnchors; }
    // Scene objects of the model's kinds (the edit helpers of a node): shown in the views and owned from
    // then on, destroyed when the window closes. Releasing one takes it out of the views and destroys it;
    // false when the window does not hold it.
    void HostDisplayObject(OrlDisplayObject* pObject);
    bool ReleaseHostedObject(OrlDisplayObject* pObject);
    void DeleteHostedObjects();
    const std::vector<OrlDisplayObject*>& GetHostedObjects() const { return m_vHostedObjects; }
    // Deletes the selected objects of the window: a Delete that the node manipulator takes (vertices,
    // control points) removes nothing else; otherwise the selected forces, collision objects, anchors,
    // scene cameras and projectors leave the views and the model deletes its selection as one undo step
    // "object deletion".
    void DeleteSelectedWindowObjects() override;

    // --- Services the main window routes to the active window ---
    // Once per window and kind: prints the kind's line and answers false; afterwards true.
    bool OneTimeWarning(OrlSysApp::EOneTimeWarning eKind);
    // The message dialog takes the model's messages; nothing without it.
    void UpdateMessages();
    void UpdateNodeManipulatorDialogs();
    float GetControlPointSizeScalar() const { return 1.0f; }
    // "General Rendering:Normals scale" x 0.00025 x the views' scene size.
    float GetNormalSize() const;
    // "General Rendering:Conserve graphics card memory"; false before the settings exist.
    bool ConserveGraphicsCardMemory() const;
    // "General Rendering:Transparency".
    int GetTransparencyStyle() const;
    // "Viewport:Background:Style" back to "Ambient light".
    void ForceAmbientBackgroundRendering();
    // The direction the active view looks in, and the last pick point of the views.
    OrlVec3 GetLookVector() const;
    OrlVec3 GetClickPoint() const;

    // --- Edit modes (CTreeWindowModes.cpp) ---
    // The node manipulator's edit mode: 0 generator editing, 1 node editing, 2 free-hand editing.
    int GetEditMode() const;
    void ForceGeneratorEditing() { SlotGeneratorEdit(); }
    void ForceNodeEditing() { SlotNodeEdit(); }
    // Generator, node, free-hand editing and generator editing again.
    void AdvanceMode();
    // The free-hand tool in node and free-hand editing; 5 (none) in generator editing.
    int GetFreeHandMode() const;
    CNodeManipulator* GetNodeManipulator() { return &m_c3dDisplaySystem.m_cNodeManipulator; }
    // Chooses the transform tool ("Manipulator:Mode": 0 select, 1 translate, 2 rotate, 3 scale). With
    // generators selected the mode is set and generator editing becomes node editing; otherwise the
    // current tool again goes back to select while the manipulator holds objects (unless bForce).
    void SwitchManipulator(int nMode, bool bForce);
    // Ends a transform manipulation and the node manipulator's.
    virtual void EndManipulation();
    void KillAllControlPoints();
    void UpdateFreeHand();

    // --- Keys (CTreeWindowKeys.cpp) ---
    // One key press by its modifier group (Shift, else Ctrl, else Alt, else none), as the application
    // reports the modifiers; repeats and command-line export mode are ignored.
    void KeyPressEvent(QKeyEvent* pEvent) override;
    // Refreshes the node manipulator from the selection and its hover, and repaints.
    void KeyReleaseEvent(QKeyEvent* pEvent) override;

    // --- Commands the menus, the tool bar and the keys share (CTreeWindowCommands.cpp) ---
    // Transform tools and their coordinates.
    void SwitchManipulatorCoordinates();
    // Clipboard commands of the document.
    void SlotCopy();
    void SlotCut();
    void SlotPaste();
    // Switches the model's wind on or off (the wind object's switch, which redraws); nothing without one.
    void ToggleWind();
    // Shows or hides the tool bar's container.
    void ToggleToolBarContainer() {}
    // The show switches: each reads or flips one Boolean setting ("Viewport:Show overlay", "Show light",
    // "Show height", "Show axis indicator", "Show grid", "Show ground"); a flip asks for a redraw.
    bool IsLightOn() const;
    bool IsHeightIndicatorOn() const;
    bool IsAxisIndicatorOn() const;
    bool IsGridOn() const;
    bool IsGroundShadowOn() const;
    void ToggleOverlay();
    void ToggleLight();
    void ToggleHeightIndicator();
    void ToggleAxisIndicator();
    void ToggleGrid();
    void ToggleGroundShadow();
    // The draw-flag bits that the extras switch remembers and restores (bones, 0x40, hints, normals).
    static constexpr unsigned int c_uiExtrasMask = 0x1E0u;

    // --- The ribbon and the draw-flag actions (CTreeWindowToolBar.cpp) ---
    // The ribbon's buttons, in the order in which they stand.
    enum ERibbonButton : int
    {
        RIBBON_RENDER,
        RIBBON_SHOW,
        RIBBON_ZOOM,
        RIBBON_SCENE_OBJECTS,
        RIBBON_WIND,
        RIBBON_LIGHT,
        RIBBON_HIGH,
        RIBBON_MEDIUM,
        RIBBON_LOW,
        RIBBON_DRAFT,
        RIBBON_GENERATOR,
        RIBBON_NODE,
        RIBBON_FREEHAND,
        RIBBON_ADD,
        RIBBON_VISIBILITY,
        RIBBON_GIZMO,
        RIBBON_SEASON,
        RIBBON_AO,
        RIBBON_COLLISION,
        RIBBON_COLLAPSE,
        RIBBON_EXPORT,
        RIBBON_BUTTON_COUNT
    };
    // The button; null before InitializeGui (and for an index outside the list).
    QPushButton* GetRibbonButton(int nButton) const;
    // The four resolution levels of High, Medium, Low and Draft, compared for exact equality.
    static constexpr float c_afResolutionLevels[4] = {0.0f, 0.333f, 0.667f, 1.0f};
    // The six checkable draw-flag actions ("Leaves", "Fronds", "Branches", "Zones / Meshes (no wind)",
    // "Proxies", "Targets"), each carrying its mask as data and running SlotToggleDrawFlag; made on first
    // use, owned by the window, and put on the group widget's hidden tool bar by InitializeGui.
    const std::vector<QAction*>& DrawFlagActions();
    // Triggers the draw-flag action whose text starts with the name (the number keys).
    void TriggerToolBarAction(const char* pszName);
    // Button texts and the collapse toggle's arrow from the compressed flag, which is stored under
    // "preferences/m_bCompressedToolbar".
    void UpdateToolbarCompression();
    // Checks the resolution button whose level equals the model's resolution; none for another value.
    void UpdateResolutionButton();
    // Checks the mode button of the node manipulator's edit mode.
    void UpdateModeButtons();
    // The states behind the ribbon's back: the mode buttons, the buttons that export mode disables and
    // the draw-flag actions' checks. Nothing without a view widget.
    void UpdateToolBar() override;
    // What the main window lends the tree window's menus: the generator templates into a menu (false
    // when there is no generation editor), the add-geometry popup at a global point, and the export
    // command of the ribbon's hidden Export button. Unset hooks do nothing.
    struct SShellHooks
    {
        std::function<bool(QMenu&)> m_fnFillTemplateMenu;
        std::function<void(const QPoint&)> m_fnAddGeometryDialog;
        std::function<void()> m_fnExport;
    };
    SShellHooks m_sShellHooks;

    // --- Render modes (CTreeWindowRenderModes.cpp) ---
    // A render mode is a ".fx" file of the shipped or the user's render-mode folder (or a sub-folder),
    // named by its path relative to that folder's root. Both folders come from SShaderFolders, the same
    // places the shader loader reads the files from. Listings follow framework/OrlFolderListing.
    // The shipped folder: the executable's "/../render_modes/"; the user's: the writable application-data
    // folder's "/render_modes/", empty (no user folder) without a data location. A mode whose name the
    // loader could not open again (not UTF-8 text, or refused as reaching outside the folder) is not
    // listed, nor is a folder of such a name.
    static QString ShippedRenderModeFolder();
    static QString UserRenderModeFolder();
    // The menu entries of every mode: the shipped folder's, then the user's. Each entry is a checkable
    // action whose data is the mode's name, checked when the name is the model's current mode, and which
    // runs SlotSetRenderMode. The first eight shipped top-level modes show the hints Ctrl+1 to Ctrl+8.
    void FillMenuWithRenderMode(QMenu* pMenu);
    // The modes of one folder and its sub-folders (sub-menus) appended to the menu: the user's root with
    // bUser, else the shipped one; an empty folder path is the root itself (the top level). A folder
    // outside the root adds nothing.
    void FillMenuWithRenderModeRecursive(QMenu* pMenu, bool bUser, const QString& strFolder);
    // Chooses the shipped top-level mode at the position (from 0; Ctrl+1 to Ctrl+9 ask for 0 to 8);
    // nothing when the folder holds fewer modes.
    void RenderModeKeyCombo(int nIndex);
    // A name as a menu text: a "&" shows as itself instead of marking a mnemonic, and a tab (which would
    // start the key hint) shows as a blank.
    static QString MenuText(QString strText);
    static QString MenuText(const std::string& strText);

    // --- Settings (CTreeWindowSettings.cpp) ---
    // The setting at a slot; null for an empty or invalid slot.
    OrlProperty* GetSetting(int nSlot) const;
    const std::vector<OrlProperty*>& GetSettings() const { return m_vProperties; }
    // Hands the "Manipulator:" settings to the transform manipulator (mode 1, 2, 3: translate, rotate,
    // scale; anything else no gizmo) and refreshes its targets.
    void Calculate() override;
    // The window's commands (CTreeWindowCommands.cpp): "SetCameraByName (string)", "SetCameraByPointer
    // (unsigned int)", "Perspective", the three planes, "Zoom all" and "Zoom selected", one list for every
    // window. CustomCommand runs one by its word and then asks for a redraw; an unknown word or a wrong
    // argument count prints why and answers false, as do the view and zoom commands. "SetCameraByName"
    // cannot carry a name in its 4-byte argument, so it selects nothing and answers false.
    const std::vector<std::string>& GetCustomCommands() const override;
    bool CustomCommand(const std::string& strCommand, const std::vector<OrlVariant>& vArguments) override;
    // 0 frames the whole scene, 1 the selection, in every view, then a redraw; another value prints why and
    // leaves the views alone.
    void Zoom(EZoomTypes eType) override;
    // The whole scene scaled: the window recorded under the label, "General Rendering:3D icon scale"
    // times the factor, the views scaled.
    void GlobalScale(float fFactor, const std::string& strLabel);
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    std::string GetPropertyDescription(const OrlProperty* pProperty) const override;
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups,
                         const std::vector<OrlProperty*>* pProperties) override;
    bool IsPropertyButton(OrlProperty* pProperty) const override;
    // "Frustum:Update automatic planes now" computes the clipping planes again; "Viewport:Reset to
    // defaults" sets the grid, label, colour and light settings back (the next calculation applies them).
    void ButtonPressed(OrlProperty* pProperty) override;
    std::string GetPropertyFilenameFilter(OrlProperty* pProperty) const override;
    bool IsOverlayOn() const override;
    // The views' clear colour: "Viewport:Background:Color", each byte / 255 (red, green, blue, alpha).
    OrlVec4 GetClearColor() override;
    // Styles that use no picture drop the program's gradient picture from "Viewport:Background:Image".
    void UpdateGradientBackground();
    // Hands the "Viewport:Background:" settings and the ground and height switches to the display
    // system; a picture is requested again only when its name changed.
    void ApplyBackgroundSettings();
    // Hands "Viewport:Layout" to the display system when it differs from the layout shown.
    void ApplyLayoutSetting();
    // The window's calculation: each setting whose value changed since the last one reaches the display
    // system, the manipulator or the model, in the settings' fixed order; then the clipping planes'
    // settings are made editable as the automatic planes say.
    void ApplyChangedSettings();
    bool Changed(int nSlot) const;

    // --- Drawing (CTreeWindowDraw.cpp) ---
    // One paint of the window: the model prepares (computes), the shadow map, the views, the overlay
    // and the bookkeeping between paints. Nothing at all while an export runs.
    void Draw() override;
    // The window's GL resources; needs its context.
    void InitOpenGL() override;
    // The light's ambient colours (linear) into the model.
    void SetLightAmbient() override;
    // Whether the model draws non-selected geometry faded, and how much.
    bool ShouldIsolateDraw();
    float IsolateOpacity() const { return m_fIsolateOpacity; }
    // One step of the idle pass; true while something still animates.
    bool Advance();
    // --- Screenshots and sequences (CTreeWindowScreenshot.cpp) ---
    // Draws the window once at uiWidth x uiHeight into pFramebuffer (bound; the current target when
    // null) with the render mode (an empty one keeps the model's) and, with bCustomBackground, on the
    // colour given; ground only where the window shows it, ground shadows as bShadows says. Everything it
    // changes (draw flags, background, ground, render mode, size, wind suppression) comes back; the
    // selection is cleared and stays so. The first flag is not read. False, with an error line and the
    // window untouched, when no context can be made current, the framebuffer cannot be bound, or another
    // screenshot of the window is being drawn.
    bool RenderScreenshot(bool bUnused, unsigned int uiWidth, unsigned int uiHeight, bool bGround,
                          bool bShadows, const std::string& strRenderMode, bool bCustomBackground,
                          const OrlVec4& vecBackground, QOpenGLFramebufferObject* pFramebuffer);
    // The window's pixel size for screenshots; bSafeFrame asks for the size adjusted to the view's
    // screenshot safe frame, which is the raw size while no view shows one. (GetWindowSize, the display
    // system's, stays the window's own size.)
    void GetScreenshotWindowSize(int& nWidth, int& nHeight, bool bSafeFrame) const;
    // The active view's camera sequence: started, stepped once a frame, stopped.
    void StartSequence();
    void StepSequence(float fStep);
    void StopSequence();
    // Makes the program's drawing context current; false when there is none.
    static bool MakeContextCurrent();

    // --- Overlay (CTreeWindowOverlayDraw.cpp; its panels in CTreeWindowOverlayPanels.cpp) ---
    // The 2D overlay over the views, in window pixels with the origin at the bottom left: the status lines
    // at the bottom right, the polygon statistics at the top left, the lightmap UV view, the handle
    // tooltip, the level-of-detail scale, the wind gauge, the screenshot safe frame and the selected
    // message. Called by the paint after the views, with the window's context current.
    void DrawOverlay();

    // One queued overlay text.
    struct SText
    {
        float m_fX = 0.0f;
        float m_fY = 0.0f;
        ETextAlign m_eAlignment = TEXT_ALIGN_BOTTOM_LEFT;
        OrlVec4 m_vecColor;
        float m_fSize = 12.0f;
        std::string m_strText;
    };
    // The frame's texts: StartTexts empties the queue, AddText appends, DrawTexts draws them on one shaded
    // panel and leaves the queue as it is.
    void StartTexts() { m_vTexts.clear(); }
    void AddText(float fX, float fY, float fSize, ETextAlign eAlignment, const OrlVec4& vecColor,
                 const std::string& strText);
    // Texts placed while the scene is drawn (labels): each gets a panel of its own at the next DrawTexts
    // that finds anything to draw, which then empties this queue. Every overlay pass empties it, drawn or
    // not (with the overlay hidden the labels are not shown); between passes (screenshots) it keeps at
    // most c_nMaxDelayedTexts texts, the first ones queued.
    static constexpr std::size_t c_nMaxDelayedTexts = 256;
    void AddDelayedText(float fX, float fY, float fSize, ETextAlign eAlignment, const OrlVec4& vecColor,
                        const std::string& strText);
    // Draws both queues with the overlay's 2D projection current (window pixels, an identity model-view),
    // gathered into one batch: the picture is the one that drawing each panel and text on its own in
    // order gives (texts laid over each other keep their order, each delayed text's panel stays behind
    // it and in front of the texts before it). Answers the top edge of the frame
    // queue's panel with the margin; 0 when both queues are empty (nothing is drawn and the text bounds
    // stay as they are), -FLT_MAX when only delayed texts were queued. With bTrackBounds the panel becomes
    // m_boxTextBounds (empty when only delayed texts were drawn).
    float DrawTexts(const OrlVec4& vecBackground, float fMargin, bool bTrackBounds);
    // What the last DrawTexts drew from the label cache's images.
    const OrlLabelCache& GetLabelCache() const { return m_cLabelCache; }
    const std::vector<SText>& GetTexts() const { return m_vTexts; }
    const std::vector<SText>& GetDelayedTexts() const { return m_vDelayedTexts; }
    // The top edge of the status lines' panel at the last overlay (0 with the overlay hidden): the panels
    // above the status lines start here.
    float GetMessageBase() const { return m_fMessageBase; }
    // One status line of the overlay: its text, its colour and how many times it is queued at the same
    // spot (drawn over itself, which makes it look bolder).
    struct SStatusLine
    {
        std::string m_strText;
        OrlVec4 m_vecColor;
        int m_nTimes = 1;
    };
    // Queues the status lines (FirstStatusLine, then StatusLines) at the bottom right, after emptying the
    // text queue; the overlay pass draws them on one panel.
    void QueueStatusLines();
    // The polygon statistics panel at the top left: the whole model's counts, or the selection's while
    // something other than the tree's root generator alone is selected. QueueTriangleCountStats empties
    // the text queue and queues the panel's texts; DrawTriangleCountStats queues and draws them.
    void QueueTriangleCountStats();
    void DrawTriangleCountStats();
    // The level-of-detail scale at the left edge (with sLod enabled and room for it), the round LOD menu
    // button in the bottom-left corner and the current-LOD marker; records their areas below.
    void DrawLodSection(const CTreeModel::SLodData& sLod);
    // The wind gauge at the right edge (strength, gust strength, frequency and variance); nothing in the
    // engine wind mode, without a wind object, in a window under 100 pixels or with the fan hidden by
    // the application's fan visibility. Records the gauge's areas for the hit tests.
    void DrawWindStrengthIndicator();
    // The message dialog's current message on a panel whose text stands at the bottom right at fY; no
    // panel without one. Records the panel's area.
    void DrawSelectedErrors(float fY);
    // The lightmap layout's triangles on a shaded square at the bottom left, the selected owners' in cyan,
    // with the layout's resolution under it.
    void DrawLightmapUVs();
    // The lightmap view's kept wireframe (what it was last drawn from, its texture).
    CTreeWindowLightmapCache& GetLightmapCache() { return *m_pLightmapCache; }
    // The hovered handle's text at the pointer, once it has rested there for the hover timer's 500 ms.
    void DrawHoverTooltip();
    // The screenshot safe frame of fFrameWidth x fFrameHeight fitted into the window and centred in it;
    // the empty box for a size that is not positive.
    static OrlBox2 SafeFrameBounds(float fWindowWidth, float fWindowHeight, float fFrameWidth,
                                   float fFrameHeight);
    // The overlay's first status line: computing switched off, the progress of a sliced compute, or the
    // last compute and draw times (with the camera's distance to the model's centre in a perspective view).
    SStatusLine FirstStatusLine();
    // The status lines under the first whose conditions hold, in their order: textures streaming, graphics
    // memory conserved, the stitch hint, and "Computing collision solution" while the model's collision
    // thread runs and has not finished.
    std::vector<SStatusLine> StatusLines();
    // The views frame the whole scene at the first paint that finds the model computed (a document
    // opened in a new tab); later paints leave the views as the user moves them.
    // Frames every view on the tree once it has computed; a document that brought its own views keeps them.
    void ZoomAllOnceComputed() { m_bZoomAllOnceComputed = !m_bViewsFromDocument; }
    // Shows the warning boxes that a paint queued, after it returned; also run by a zero-time timer.
    void ShowQueuedWarnings();
    bool HasQueuedWarning() const { return !m_vQueuedWarnings.empty(); }

    // Whether the current context offers GL 1.3 (alpha to coverage).
    static bool AtLeastGl13();

    // --- Shadow buffer (CTreeWindowShadow.cpp) ---
    // (Re)makes the shadow framebuffer and map at the light's resolution, at most the context's limits.
    void InitShadowBuffer();
    // The shadow constants and, with a valid buffer, the shadow map.
    void RenderShadow();
    void DestroyShadowBuffer();
    // The texture side the context allows for the shadow map: the smaller of GL_MAX_TEXTURE_SIZE and
    // GL_MAX_RENDERBUFFER_SIZE, and of the limit set for tests (0: none).
    int ShadowSizeLimit() const;
    bool IsShadowBufferValid() const { return m_bShadowBufferValid; }
    int GetShadowResolution() const { return m_nShadowResolution; }
    unsigned int GetShadowDepthTexture() const { return m_uiShadowDepthTexture; }
    // The light's shadow quality changed, or a screenshot needs the buffer again: rebuilt on the next
    // Draw.
    void RebuildShadowBuffer() { m_bRebuildShadowBuffer = true; }
    bool IsShadowRebuildPending() const { return m_bRebuildShadowBuffer; }
    // How often the shadow map has been drawn in this window: a paint that keeps the map (nothing it is
    // drawn from changed) leaves the count alone.
    std::uint64_t GetShadowMapDraws() const { return m_uiShadowMapDraws; }
    // The shadow frustum's centre and half size for a model extents box (a = 0.00001 around the origin
    // for an invalid box).
    static void ComputeShadowFrustum(const OrlBox3& cBox, OrlVec3& vecCentre, float& fHalfSize);
    // A limit below the context's for the shadow map's side, as a small context would have; 0 for none.
    static int m_nShadowSizeLimitForTests;
    // What the shadow map would be drawn from now (see SShadowInputs).
    void CollectShadowInputs(SShadowInputs& sInputs) const;
    // Whether the model's drawn geometry is being changed: a computation owed or under way, buffers or
    // levels of detail waiting to be made again, forces waiting to reach the generators.
    bool IsModelContentChanging() const;

    // --- C3dDisplaySystemOwner ---
    void PrintError(const std::string& strText) const override;
    // The action key held in free-hand editing with one of the two drawing tools.
    bool IsHandDrawKeyPressed() const override;
    OrlCameraDescription* GetCurrentCameraDescription() const
    {
        return m_c3dDisplaySystem.GetCurrentCameraDescription();
    }
    bool IsDatabaseRendering() const override { return m_bDatabaseRendering; }
    QWidget* GetHostWidget() const override { return CQtGuiLayer::GetHostWidget(); }

    C3dDisplaySystem& DisplaySystem() { return m_c3dDisplaySystem; }
    const C3dDisplaySystem& DisplaySystem() const { return m_c3dDisplaySystem; }
    // The camera that flies around the model by itself, for the views that look through it.
    CDemoCamera& DemoCamera() { return m_cDemoCamera; }

public slots:
    // Edit-mode switches (CTreeWindowModes.cpp); none while the tool bar's mode buttons are refreshed.
    void SlotNodeEdit();
    void SlotGeneratorEdit();
    void SlotFreehandEdit();
    void SlotTexturesFinishedStreaming() {}

    // Commands (CTreeWindowCommands.cpp).
    void SlotTranslate();
    void SlotRotate();
    void SlotScale();
    void SlotDelete() { DeleteSelectedWindowObjects(); }
    void SlotToggleHighlighting(bool bUnused = false);
    void SlotDuplicate();
    void SlotRename();
    void SlotConvertToHandDrawn();
    // The model's selection action of the entry's value; nothing without one.
    void SlotSelectAction();
    // The model's visibility action of the entry's value (0 without an action sender); nothing while
    // the tool bar is refreshed.
    void SlotVisibilityAction(bool bUnused = false);
    // Flips the draw-flag bits the entry carries and forgets the remembered extras.
    void SlotToggleDrawFlag();
    // Extras on: they are remembered and switched off. None on: the remembered ones (bones when none)
    // are switched on. Nothing while the tool bar is refreshed.
    void SlotToggleExtras(bool bUnused = true);

    // Menus (CTreeWindowContextMenu.cpp). Each is built afresh and run at the pointer through ExecMenu.
    void SlotNewShowMenu();
    void SlotGizmo();
    void SlotVisibilityMenu();
    // With Shift held and a push button as the sender, the add-geometry popup under the button;
    // otherwise the generator templates' menu.
    void SlotAddGeometry();
    // The leaf-collision menu: quality, cluster-plane overlap and spherical tests.
    void SlotCollision();
    // The scene objects' menus of forces, collision objects, scene cameras and projectors.
    void SlotSceneObjectsMenu();

    // The ribbon (CTreeWindowToolBar.cpp).
    void SlotCompress();
    void SlotHighResolution();
    void SlotMediumResolution();
    void SlotLowResolution();
    void SlotDraftResolution();
    // The hidden Export button: the main window's export command.
    void SlotExport();

    // Forces, collision objects and projectors (CTreeWindowSceneObjects.cpp). The slots that read a value
    // take it from the sending QAction's data and do nothing without one; an object named by its pointer
    // is used only while the model still holds it (a menu's modal loop lets undo delete it).
    // AddForce with the entry's value, then the generation editor redraws.
    void SlotAddForce();
    // A geometry force of the selected generators, then the rename dialog for it.
    void SlotAddForceFromGenerators();
    // The forces menu (AddForcesMenu) at the pointer.
    void SlotNewForcesMenu();
    // Value 0: every force; else the force alone. Then the selection change is announced.
    void SlotSelectForce();
    // Shows every force when any is hidden, else hides them all; geometry forces built from generators
    // or included in the model are left as they are. Nothing while the tool bar is refreshed.
    void SlotToggleForces(bool bUnused = false);
    // A collision sphere (radius 5 at the origin) or capsule (radius 5, from the origin to (0, 0, 5)),
    // named "Sphere n" or "Capsule n" and selected alone; no undo record.
    void SlotAddCollisionSphere();
    void SlotAddCollisionCapsule();
    // The collision-objects menu (AddCollisionObjectsMenu) at the pointer.
    void SlotNewCollisionObjectsMenu();
    // Value 0: every collision object; else the object alone.
    void SlotSelectCollisionObject();
    // Shows every collision object when any is hidden, else hides them all; nothing while the tool bar
    // is refreshed.
    void SlotToggleCollisionObjects(bool bUnused = false);
    void SlotGenerateCollisionPrimitives() { GenerateCollisionPrimitives(); }
    // A projector of the entry's shape (0 disk ... 5 spot), selected alone; no undo record.
    void SlotAddProjector();
    // The projectors menu (AddProjectorsMenu with every entry) at the pointer.
    void SlotProjectorsMenu();
    // Value 0: every projector; else the projector alone.
    void SlotSelectProjector();
    // As SlotToggleCollisionObjects, over the projectors.
    void SlotToggleProjectors(bool bUnused = false);

    // Scene cameras (CTreeWindowSceneCameras.cpp). The slots that serve menu entries read the sending
    // QAction's data and do nothing without one.
    // A perspective or orthographic camera named uniquely from "Perspective camera" ("Orthographic
    // camera"), placed on the last pick line, selected alone and recorded as the new object "new camera".
    void SlotAddCameraPerspective();
    void SlotAddCameraOrtho();
    // A camera the active view fills from its own view (type, transform, lens or volume, name), named
    // uniquely, selected alone and recorded as "new camera".
    void SlotDropCamera();
    // The application's FBX camera import, which hands each chosen file to SetFbxCameraFile.
    void SlotAddCameraFbx();
    // Value 0: every scene camera; else the camera alone (nothing for one the model no longer holds).
    void SlotSelectCamera();
    // Shows every scene camera when any is hidden, else hides them all; nothing while the tool bar is
    // refreshed.
    void SlotToggleCameras(bool bUnused = false);
    // The active view looks through the scene camera of the entry's index in the model's list; an index
    // outside the list does nothing.
    void SlotCameraProjection();
    // The display system's camera action of the entry's value: 0 copy, 1 paste, 2 reset.
    void SlotCamera();
    // The active view's projection keeps, brings back or locks its camera; then a redraw.
    void SlotSaveCamera();
    void SlotRestoreCamera();
    void SlotToggleViewLock();

    // Render modes (CTreeWindowRenderModes.cpp). The ribbon's Render button: the mode menu at the pointer
    // (through m_fnExecMenu when set); closing it without a choice reloads the current mode's files.
    void SlotNewRenderModeMenu();
    // A mode entry's choice: the action's data becomes the model's mode; nothing unless an action sent it.
    void SlotSetRenderMode();

    // View commands (CTreeWindowViewCommands.cpp). Those that read a value take it from the data of the
    // QAction that sent the signal and do nothing without one.
    void SlotLayout();
    void SlotViewport();
    // The active viewport's background off or on again, then a redraw.
    void SlotViewportDisableBackground();
    void SlotNavigation();
    void SlotZoomAll();
    void SlotZoomSelected();
    void SlotZoomSmart();
    void SlotWindowProperties(bool bShow = true);
    void SlotSelectionStyleResult();
    void SlotToggleBeautyRender();
    void SlotHoverTimer();
    // The overlay's menus (CTreeWindowOverlayMenus.cpp), built afresh on every call and run through
    // ExecMenu. The light menu: its properties, presets, shadow qualities and ambient occlusion; the wind
    // menu: the wind object's commands, each action carrying its value for SlotWindMenuResult.
    void SlotNewLightMenu();
    void SlotNewWindMenu();
    void SlotWindMenuResult();
    // Ambient occlusion worked out through the model's visibility lookups at the next paint, or cleared.
    void SlotComputeAmbientOcclusion();
    void SlotClearAmbientOcclusion();
    // The season selector at the season button, or with the title "Season" at the pointer (Alt+S).
    void SlotSeason();
    void SlotSeasonMouse();
    void SlotAO();
    void SlotReport();
    void SlotComputeFocus();
    void SlotComputeFocusSiblings();
    void SlotComputeFocusAncestors();
    void SlotEndComputeFocus();

public:
    // --- Flags the other parts of the program read and set ---
    // Drawing without vertex buffers, set once they failed.
    bool m_bImmediateMode = false;
    bool m_bImmediateModeSkins = false;
    // 16 after a "Shape Control:" hint.
    int m_nHintFlags = 0;
    bool m_bBeautyRender = false;
    bool m_bUpdateNodeManipulators = false;
    bool m_bSkipNextSwap = false;
    bool m_bUpdatingToolBar = false;
    bool m_bManipulatorStatusDirty = false;
    bool m_bRestoreLowDetailNavState = true;
    bool m_bRestoreInteractiveDegradationState = false;
    unsigned int m_uiRestoreExtras = 0x20;
    bool m_bTakingScreenshot = false;
    // A screenshot is being drawn, from its first change of the window to its last.
    bool m_bRenderingScreenshot = false;
    bool m_bCompressedToolBar = false;
    bool m_bAnchorsDirty = false;
    bool m_bSwitchingModes = false;
    // Images for the asset database are being rendered.
    bool m_bDatabaseRendering = false;
    float m_fSequenceStartTime = -1.0f;
    // The isolate fade: target opacity, opacity at the fade's start, current opacity, end time.
    float m_fIsolateTarget = 1.0f;
    float m_fIsolateStart = 1.0f;
    float m_fIsolateOpacity = 1.0f;
    float m_fIsolateFadeEnd = -1.0f;

    // The figure height the window was made with; when above 0 it stands in for the preference in
    // command-line runs.
    float GetManHeight() const { return m_fManHeight; }
    void SetManHeight(float fHeight) { m_fManHeight = fHeight; }

    // --- Drops on the view and added forces (CTreeWindowDrop.cpp) ---
    // A drop on the 3D view over pTarget (the object under the pointer; null for empty space), whose line
    // through the pointer is cPickLine. An asset record under its own format (ReadAssetDragDrop) is the
    // asset dragged from an asset pane: in node or free-hand editing a material dropped on a node with UV tiles first
    // marks the tile under the line, with the UV area chosen from a menu of the material's areas ("Whole
    // map" or none chosen: -10); then the model applies the drop. Any other data drops nothing. The
    // model's hover object is cleared in every case. True when an asset reached the model.
    bool DropAsset(const QMimeData& cData, OrlDisplayObject* pTarget, const OrlLine& cPickLine);
    // Adds a force: nValue 0..10 of that type, 11 + i a geometry force whose mesh is the library's mesh
    // asset at list position i, named after it (a position outside the list leaves the mesh unset and
    // the type's name). Placed at FindClosestPositivePoint of the last pick line, shown in the view, named
    // uniquely among the model's forces and recorded as the new object "new force".
    CForceObject* AddForce(int nValue);
    // --- Forces, collision objects and projectors (CTreeWindowSceneObjects.cpp) ---
    // A scene camera for an FBX file: when the file holds cameras, a new camera follows the file's
    // first camera, takes its name (made unique) and is shown and selected alone; otherwise the console
    // says that no camera was found. An empty path does nothing. The new camera, or null.
    CSceneCamera* SetFbxCameraFile(const std::string& strPath);

    // --- Scene cameras in the window (CTreeWindowSceneCameras.cpp) ---
    // The cameras' entries: with cameras "Toggle visibility", "Select all" (two or more) and one entry
    // per camera; then the sub-menu "Add camera".
    void AddCamerasMenu(QMenu& cMenu);
    // The sub-menu "Add camera" (the right-click menu's "Add scene camera" holds the same entries).
    void AddCameraKindsMenu(QMenu& cMenu, const QString& strTitle);
    // The camera icon of an entry: orthographic or perspective.
    static void AddCameraIcon(QAction* pEntry, bool bOrthographic);
    // The viewport entries of the scene cameras: the loaded camera file's cameras, the drop entry of
    // the view's kind, the model's cameras to look through, and lock, save and restore.
    void AddViewportCameraEntries(QMenu& cMenu);
    // The window's camera file of "Viewport:Camera FBX file": opened and kept while it has cameras, its
    // first camera made current and the active view switched to the (deprecated) FBX camera view, which
    // alerts and shows a perspective view; an empty path closes it. A file that is gone or holds no
    // camera is said once on the console and the view shows a perspective view. The timeline refreshes
    // either way.
    void LoadCameraFbxFile(const std::string& strPath);
    const CFbxWrapper* GetCameraFbxFile() const { return m_pFbxWrapper; }
    // The FBX scene that the timeline moves to its frame; null without one.
    CFbxWrapper* GetCameraFbxFile() { return m_pFbxWrapper; }
    // The window's season selector, made on first use; null without a view.
    CSeasonSelector* GetSeasonSelector();

    // --- What the scene cameras ask of the window (CTreeWindowSceneCameras.cpp) ---
    // The window's own size in pixels.
    void GetSceneCameraWindowSize(int& rWidth, int& rHeight) const override;
    // The scene as the camera sees it, into the current viewport of that size: through a view of the
    // camera's own (no background for an orthographic camera), with the active view's icon settings.
    void DrawSceneForOverlay(CSceneCamera* pCamera, int nWidth, int nHeight) override;
    CSceneCamera* GetHostSceneCamera(int nIndex) override;
    int GetHostSceneCameraIndex(const CSceneCamera* pCamera) override;
    // The export view: the window shows one view, the active one, through a view of the camera of its
    // own until RestoreViewAfterExporting brings back the layout, the active view and its projection. A
    // second call without a restore restores first, so that the first saved view is not lost; a
    // restore without a call does nothing.
    void SetSceneCameraForExporting(CSceneCamera* pCamera) override;
    void RestoreViewAfterExporting() override;
    // The camera the active view looks through, else the one selected scene camera; null for none or
    // for two or more selected (the image commands and the cameras' menus take it).
    CSceneCamera* GetActiveOrSelectedSceneCamera();
    // A geometry force whose source is the selected generators (the selection is cleared and the force
    // selected), named after the one selected generator or "generators"; with bPlace it goes on the last
    // pick line, else it stays where it was made. Recorded as the new object "new force".
    CForceObject* AddMeshForceFromSelectedGenerators(bool bPlace);
    // The forces entries: with forces "Toggle visibility", "Select all" (two or more) and one entry per
    // force; then "Add force" with one entry per kind but Geometry and its sub-menu "Geometry" (from the
    // selected generators, no mesh, one entry per mesh asset).
    void AddForcesMenu(QMenu& cMenu);
    // The sub-menu "Add force": every kind but Geometry, then its sub-menu "Geometry" (with
    // bFromGenerators first the entry for the selected generators, then no mesh and each mesh asset).
    void AddForceKindsMenu(QMenu& cMenu, bool bFromGenerators);
    // The sub-menu "Add collision object": sphere and capsule.
    void AddCollisionKindsMenu(QMenu& cMenu);
    // The collision-object entries: with objects "Toggle visibility", "Select all" (two or more) and one
    // entry per object; then "Add collision object" (sphere, capsule) and "Generate collision
    // objects...".
    void AddCollisionObjectsMenu(QMenu& cMenu);
    // The projector entries: unless bAddOnly and with projectors "Toggle visibility", "Select all" (two
    // or more) and one entry per projector; then always "Add projector" with its six shapes.
    void AddProjectorsMenu(QMenu& cMenu, bool bAddOnly);
    // The "Generate Collision Objects" dialog over the model's settings; accepted, it generates them.
    void GenerateCollisionPrimitives();
    // The action's icon: the force kind's picture of "Tree Window ToolBar" (none for a kind outside 0 to
    // 10) with its opaque pixels painted in the packed colour (red in the lowest byte; 0 leaves it as it
    // is). A missing picture gives an empty icon.
    static void AddForceIcon(QAction* pAction, int nType, unsigned int uiColor);
    // The sphere's or the capsule's picture on the action.
    static void AddCollisionIcon(QAction* pAction, bool bCapsule);
    // An icon of the picture with its opaque pixels painted in the colour; empty when the file is missing.
    static QIcon TintedIcon(const QString& strPath, const QColor& cColor);
    // The picture's path in the executable's "app_data" folder.
    static QString AppDataPath(const char* pszFile);

    // Shows the window's message dialog with the model's current messages; nothing without a widget.
    void PopupErrorDialog();
    CErrorDialog* GetErrorDialog() const { return m_pErrorDialog; }
    // The point of the line closest to the centre of the model's extents (the origin when they are
    // empty), or where the line crosses the ground when that point lies below it; the origin for a line
    // whose ends coincide.
    OrlVec3 FindClosestPositivePoint(const OrlLine& cLine);
    // Pops up a menu of the entries at the pointer and answers the chosen entry's position, -1 when it
    // was closed without a choice. A menu of Qt widgets by default; tests put their own choice here.
    std::function<int(const std::vector<std::string>&)> m_fnPopupMenu = PopupMenuAtCursor;
    // Shows a warning box (title, text) parented to the view; tests put their own recorder here.
    std::function<void(const std::string&, const std::string&)> m_fnWarningBox;
    // The line through the pointer at the last pick.
    OrlLine m_cLastPickLine;

private:
    // What follows an edit-mode switch: the manipulators' status, the tool bar and the view.
    void ShowEditMode();
    // The model's objects that the window shows among its own: its light, its fan and its axis, in that
    // order (each null when the model has none).
    static std::array<OrlDisplayObject*, 3> SceneObjectsOf(CTreeModel& cModel);
    // A new scene camera of the kind (CSceneCamera::ECameraType), named uniquely from strName (kept as
    // made when empty), shown in the view, with everything else deselected; null when none could be made.
    CSceneCamera* AddSceneCamera(int nType, const std::string& strName);
    // Selects a camera that AddSceneCamera made, records it as the new object "new camera", announces the
    // selection and redraws.
    void FinishNewSceneCamera(CSceneCamera* pCamera);
    // Puts a view through the camera into the active view's place; the view it replaced.
    std::unique_ptr<CProjection> LookThroughSceneCamera(CSceneCamera* pCamera);
    void CreateSettings();
    // A setting's value read through its clamp range.
    float Real(int nSlot) const;
    int Int(int nSlot) const;
    bool Bool(int nSlot) const;
    // Queues a warning box to be shown once the paint returns.
    void QueueWarning(const std::string& strTitle, const std::string& strText);
    // Draw's steps that need no views of their own.
    void WriteScreenshotAssist();
    // Makes the name the model's render mode with its scribed and lightmap flags; a changed lightmap flag
    // asks for a compute and (with bRefreshDisplayLists) fresh display lists; then the model's programs
    // are loaded again at the next paint, which is asked for.
    void ApplyRenderMode(const std::string& strName, bool bRefreshDisplayLists);
    void WriteLightConstants();
    void ApplyTransparency();
    void HandleHandDrawStart();
    void FinishManipulatorPick();
    void HandleOcclusionRequest();
    // The overlay's level-of-detail section under the pointer (CTreeWindowOverlayInput.cpp). A press in
    // the section is taken (a left press on the marker in the manual style starts its drag); a motion is
    // taken while the pointer is over the section with neither the left nor the middle button down, or
    // while the marker is dragged (it sets the model's manual value; a scale of less than 40 pixels, as
    // after the window shrank, leaves the value alone); a release ends a drag. Each answers whether it
    // took the event.
    bool PressLodSection(const OrlMouseState& cMouse);
    bool MoveOverLodSection(const OrlMouseState& cMouse, bool& bRedraw);
    bool ReleaseLodSection();
    // The overlay's share of the pointer events, in the sections' order (CTreeWindowOverlayInput.cpp):
    // each answers whether it took the event, which then goes no further, not to the views. A press
    // that no section takes ends every drag. A motion over the gauge hovers its controls or drags the
    // one pressed (a gauge of less than 40 pixels, as after the window shrank, leaves the values alone);
    // outside every section, with the left button and V or G held it turns the light or the wind object,
    // with the middle button and G it changes the wind's strength. The release first opens the message
    // dialog over the message panel, then ends the first drag or UV pick under way. A double click on
    // the variance band starts a gust.
    bool PressOverlaySections(const OrlMouseState& cMouse);
    bool MoveOverOverlay(const OrlMouseState& cMouse, OrlVec2 vecDelta, bool& bRedraw);
    bool MoveOverWindSection(const OrlMouseState& cMouse, OrlVec2 vecDelta);
    bool ReleaseOverlaySections(const OrlMouseState& cMouse);
    bool DoublePressOverlaySections(const OrlMouseState& cMouse);
    void ClearWindDrags();
    // Whether the statistics panel shows the whole model (see DrawTriangleCountStats).
    bool StatsShowModel();
    // The lightmap layout's owners that the model and the window still hold, by the address the layout
    // keeps (a node's own address).
    std::unordered_map<const void*, OrlDisplayObject*> LightmapOwnerLookup();
    // The objects of that lookup that the lightmap view shows selected, in the lookup's walk order.
    void LightmapSelectedOwners(std::vector<const void*>& vSelected);
    // The red frame of "Screenshot Safe Frame:Width" and "Height" with its tick at the bottom middle.
    void DrawSafeFrame();
    // Runs a menu at the pointer, or through m_fnExecMenu when a test set it.
    QAction* ExecMenu(QMenu& cMenu);
    // The right-click menu's parts (CTreeWindowContextMenu.cpp).
    void AddGeometryEntries(QMenu& cMenu);
    void AddSelectEntries(QMenu& cMenu);
    void AddViewportEntries(QMenu& cMenu);
    void AddWindowEntries(QMenu& cMenu);
    // InitializeGui's ribbon, draw-flag actions on the hidden tool bar and stored compression (once).
    void BuildRibbon(CDisplaySystemGroupWidget& cGroupWidget);
    // Sets the model's resolution to one of the four levels, then the buttons and a redraw.
    void ChooseResolution(int nLevel);
    // The draw-flag actions' checks from the model's flags.
    void CheckDrawFlagActions();

    std::vector<OrlProperty*> m_vProperties;
    // Before the display system, so that it outlives the views that look through it.
    CDemoCamera m_cDemoCamera;
    C3dDisplaySystem m_c3dDisplaySystem;
    // The export view's saved state: the projection it replaced (null while idle), and the layout and
    // active view it changed (the layout only when bExportLayoutChanged).
    std::unique_ptr<CProjection> m_pSavedExportProjection;
    bool m_bExportLayoutChanged = false;
    C3dDisplaySystem::ELayout m_eSavedExportLayout = C3dDisplaySystem::LAYOUT_ONE_VIEW;
    int m_nSavedExportView = 0;
    unsigned int m_uiWidth = 1;
    unsigned int m_uiHeight = 1;
    double m_dAspectRatio = 1.0;
    OrlTextureText m_cTextureText;
    std::vector<SText> m_vTexts;
    std::vector<SText> m_vDelayedTexts;
    // DrawTexts gathers the panels and glyphs of both queues here and draws them in a few calls.
    OrlDrawBatch m_cTextBatch;
    std::vector<OrlQuadCorner> m_vTextCorners;
    // The images of the texts drawn frame after frame, each one quad of the batch.
    OrlLabelCache m_cLabelCache;
    float m_fMessageBase = 0.0f;
    std::array<OrlTexture, 2> m_texOverlayIcons;
    // The message panel's severity pictures (error, warning, note), loaded at their first use.
    std::array<OrlTexture, 3> m_texMessageIcons;
    std::array<bool, 3> m_abMessageIconTried{};

    // The shadow buffer.
    unsigned int m_uiShadowFramebuffer = 0;
    unsigned int m_uiShadowDepthTexture = 0;
    int m_nShadowResolution = 1024;
    bool m_bShadowBufferValid = true;
    bool m_bRebuildShadowBuffer = true;
    // The inputs of the map the buffer holds, whether it holds one, and whether the model's content
    // changed in this paint (which draws the map again whatever the inputs say).
    SShadowInputs m_sShadowInputs;
    bool m_bShadowMapKept = false;
    bool m_bShadowContentChanged = true;
    std::uint64_t m_uiShadowMapDraws = 0;

    OrlTexture m_texWindNoise;
    CFbxWrapper* m_pFbxWrapper = nullptr;
    std::array<bool, OrlSysApp::WARNING_COUNT> m_abOneTimeWarning{};
    bool m_bHelperNodeDeleted = false;
    CSeasonSelector* m_pSeasonSelector = nullptr;
    CEditHelper* m_pEditHelper = nullptr;
    CErrorDialog* m_pErrorDialog = nullptr;
    bool m_bHovering = false;
    QTimer* m_pHoverTimer = nullptr;
    // The lightmap view's wireframe and the selected owners of its last frame.
    std::unique_ptr<CTreeWindowLightmapCache> m_pLightmapCache;
    std::vector<const void*> m_vLightmapSelected;

    CDisplaySystemWidget* m_pViewWidget = nullptr;
    // The group widget's ribbon and its buttons (owned by their Qt parents), and the draw-flag actions
    // (owned by the window).
    QWidget* m_pRibbon = nullptr;
    std::array<QPushButton*, RIBBON_BUTTON_COUNT> m_apRibbonButtons{};
    std::vector<QAction*> m_vDrawFlagActions;
    bool m_bCreated = false;
    float m_fManHeight = 0.0f;
    // The anchors shown for the selected nodes, in creation order (owned).
    std::vector<CAnchor*> m_vAnchors;
    // The scene objects the model's kinds handed over (owned).
    std::vector<OrlDisplayObject*> m_vHostedObjects;
    // Overlay state the mouse handling reads and clears.
    bool m_bUVPicked = false;
    bool m_bLodDrag = false;
    // The pointer's y minus the marker's at the press that started the drag.
    float m_fLodDragOffset = 0.0f;
    // Whether the overlay gave the view the pointing hand.
    bool m_bHandCursor = false;
    static bool m_bRightClickMenuRunning;
    // Warning boxes (title, text) queued during a paint.
    std::vector<std::pair<std::string, std::string>> m_vQueuedWarnings;
    // A rebuild limit that the context allowed when the buffer was last made.
    int m_nShadowSizeLimit = 0;
    bool m_bZoomAllOnceComputed = false;
    // Whether the last document read held the views' arrangement and cameras.
    bool m_bViewsFromDocument = false;
    // The background picture's name as last handed to the display system (unset before the first).
    std::string m_strBackgroundImageApplied;
    bool m_bBackgroundImageApplied = false;

    // Shared by every tree window; nothing loads an image into it.
    static OrlTexture m_texIcon;
};
