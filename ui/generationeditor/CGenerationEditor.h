#pragma once
// CGenerationEditor: the generation editor, a two-dimensional OpenGL view of the active model's generator
// graph. Every generator is an icon in the row of its level; links join parents to children. There is
// one editor for the whole program: its dock hosts it in a GL widget, and the main window binds it to the
// active tree window's model (SetTreeModel), advances its icon animation on every idle pass (Advance) and
// repaints it when it asks for a redraw.
//
// Spaces. Editor space holds the icon positions: the tree generator stands at the origin, each level lies
// 4 units above the previous one and columns are 4 units apart; an icon is a disc of radius 1. View space
// is the grid's view box, in which everything is drawn. In portrait orientation the two are the same; in
// landscape an editor point (x, y) is drawn at (y, -x).
//
// The editor owns the order of the model's generator list and the generators' levels: the layout rewrites
// them in place and numbers the generators level by level, left to right (m_nOrderValue); the model is
// told only when a number changed. The layout never changes links. Generator pointers that the editor
// keeps (hover, pressed, drag set) are forgotten when another model is shown and dropped by every layout
// once the model no longer lists them, so that undo, redo and deletion leave none dangling.
//
// The settings of the whole program (orientation, names, style) are static members read from the settings
// store when an editor is made; the statistic shown under the icons is the editor's own.
//
// Sources by area: CGenerationEditor.cpp (object, settings, zoom, animation, options),
// CGenerationEditorLayout.cpp (icon placement and list order), CGenerationEditorDraw.cpp (the frame and
// the icons), CGenerationEditorLinksDraw.cpp (links, force dots and overlays), CGenerationEditorPick.cpp
// (picking, hover and the mouse), CGenerationEditorDrag.cpp (dragging icons and making links),
// CGenerationEditorMove.cpp (levels, row order, orientation, visibility, names and icon colours),
// CGenerationEditorCommands.cpp (adding, deleting, the clipboard and the keys that reach them),
// CGenerationEditorSelect.cpp (selection by likeness and descent), CGenerationEditorTemplates.cpp (the
// template menus, loading and saving templates) and CGenerationEditorConvert.cpp (kind conversion, the
// growth-wizard preparation and the legacy upgrade), CGenerationEditorRandomize.cpp (new seeds, variances,
// reverting and clearing edits), CGenerationEditorMenus.cpp (the context and tool-bar menus with the force
// and collision-object slots), CGenerationEditorInput.cpp (the mouse buttons, double clicks and keys) and
// CGenerationEditorDrop.cpp (assets dropped from the asset panes).
//
// Every command that rewrites the model's lists stops the model's collision thread first. Link edits go
// through CObjectManager::NewLink, whose refusal (a cycle, a failed removal of the old link) leaves the
// graph and the undo step as they were.
//
// Threading: GUI thread only. WindowCreated, InitializeFont and Draw run with the editor's GL context
// current (Draw makes it current itself).

#include "render/display/CQtGuiLayer.h"

#include "model/tree/CTreeModel.h"

#include "framework/OrlDisplaySystem.h"
#include "framework/OrlDrawBatch.h"
#include "framework/OrlGrid.h"
#include "framework/OrlInputState.h"
#include "framework/OrlPrimitives.h"
#include "framework/OrlTexture.h"
#include "framework/OrlTextureText.h"
#include "framework/OrlVector.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

class CDisplaySystemWidget;
class CForceObject;
class CGenerator;
class CLink;
class CMiniColorDialog;
class CNode;
class CTreeDocument;
class CTreeModel;
class OrlSysApp;
class QAction;
class QCursor;
class QDragMoveEvent;
class QDropEvent;
class QMenu;

class CGenerationEditor : public QObject, public OrlDisplaySystem, public CQtGuiLayer
{
    Q_OBJECT

public:
    // The statistic written under each icon; a stored value outside the list shows none.
    enum EStatistics : int
    {
        STATISTICS_NONE = 0,
        STATISTICS_TOTAL_TIME = 1,
        STATISTICS_AVERAGE_TIME = 2,
        STATISTICS_POLYGON_COUNT = 3
    };

    // A generator being dragged with its offset from the mouse, ordered by the generator's position in the
    // model's list at the time the drag set was built.
    struct SDragEntry
    {
        int m_nListIndex = 0;
        CGenerator* m_pGenerator = nullptr;
        OrlVec2 m_vecOffset{0.0f, 0.0f};
        bool operator<(const SDragEntry& sOther) const { return m_nListIndex < sOther.m_nListIndex; }
    };

    // A place in the row under the mouse where the dragged generators may go (editor space).
    struct SDropTarget
    {
        OrlBox2 m_cBox;
        // 0 after the last generator of the row, 1 between two generators or over an empty row, 2 before
        // the first generator.
        int m_nKind = 1;
        // The position among the row's generators, ordered by x, at which the dragged one goes.
        int m_nInsertIndex = 0;
    };

    // A force dot, registered while drawing (view space); a click on it selects its force.
    struct SHoverClick
    {
        OrlBox2 m_cBox;
        CForceObject* m_pForceObject = nullptr;
    };

    // Program-wide settings (see the settings keys in the constructor).
    static bool m_bLandScapeMode;
    static bool m_bAutoOrientation;
    static bool m_bShowAllNames;
    static bool m_bCompact;

    // Reads the settings and makes the colour picker; needs no GL context.
    CGenerationEditor();
    ~CGenerationEditor() override;

    // --- Object ----------------------------------------------------------------------------------------
    ORL_GUID GetClassID() const override;
    std::string GetType() const override { return "GenerationEditor"; }

    // Shows another model or none: forgets every generator it kept, lays the new model out and zooms all.
    void SetTreeModel(CTreeModel* pModel);
    CTreeModel* GetTreeModel() const { return m_pTreeModel; }
    // The main window marks a layout as owed when it shows another model; every LayoutGenerators pays it.
    void SetNeedsLayout(bool bNeeds) { m_bNeedsLayout = bNeeds; }
    bool NeedsLayout() const { return m_bNeedsLayout; }

    // The generator under the mouse.
    CGenerator* GetHoverGenerator() const { return m_pHoverGenerator; }
    void SetHoverGenerator(CGenerator* pGenerator) { m_pHoverGenerator = pGenerator; }
    CGenerator* GetMessageHoverGenerator() const { return m_pMessageHoverGenerator; }
    void SetMessageHoverGenerator(CGenerator* pGenerator) { m_pMessageHoverGenerator = pGenerator; }
    CGenerator* GetPressedGenerator() const { return m_pPressedGenerator; }
    void SetPressedGenerator(CGenerator* pGenerator) { m_pPressedGenerator = pGenerator; }
    const std::set<SDragEntry>& GetDragSet() const { return m_setDragSet; }
    void SetDragSet(const std::set<SDragEntry>& setDragSet) { m_setDragSet = setDragSet; }

    // "GPU: <vendor> <renderer>,  OpenGL: <version>", empty until the editor's context was made.
    const std::string& GetGraphicsLine() const { return m_strGraphicsInfo; }
    // The GL widget that shows the editor (set by the dock).
    void SetViewWidget(CDisplaySystemWidget* pWidget);
    CDisplaySystemWidget* GetViewWidget() const { return m_pWidget; }

    // --- Display system --------------------------------------------------------------------------------
    // View set-up, the textures, the font, the cursors and the template folder; the context is current.
    void WindowCreated() override;
    // Loads the bitmap font, records the graphics line and makes the editor's white texture.
    void InitializeFont();
    // Binds the texture, or the white texture where it holds no picture.
    void Bind(const OrlTexture& cTexture) const;
    void WindowResized(unsigned int uiWidth, unsigned int uiHeight) override;
    // Zoom all, whatever the kind: the view shows ZoomAllBox of the extents.
    void Zoom(EZoomTypes eType) override;
    // The extents in view space: as they are in portrait, (min.y, -max.x)-(max.y, -min.x) in landscape.
    static OrlBox2 ZoomAllBox(const OrlBox2& cExtents);
    void MouseWheelMotion(const OrlMouseState& cMouse, short nDelta) override;
    void Draw() override;
    // OrlSysApp::RedrawGenerationEditor(false).
    void Redraw() override;
    bool AllowFocusManipulation() override { return true; }
    bool BailOutIfProgressDialogIsUp() override { return false; }
    // The editor clears its own frame.
    bool IsManagingScreenClears() override { return true; }

    // --- Animation -------------------------------------------------------------------------------------
    // Starts a 0.2-second icon animation.
    void Animate();
    // Steps the animation; true while it runs.
    virtual bool Advance();
    float GetAnimation() const { return m_fAnimation; }

    // --- Layout (CGenerationEditorLayout.cpp) ----------------------------------------------------------
    // Places every icon in the standard or compact style, records the extents and numbers the generators.
    void LayoutGenerators();
    void SetDrawAndComputeOrderBasedOnLayout();
    // Rebuilds every level from the links, reorders the model's list breadth-first and lays out.
    void AutoLayout();
    // Moves the generators of the level to the front of the model's list, ordered by their parents'
    // positions, and lays out.
    void AlignLevelsRecursive(int nLevel);
    // Chooses the orientation from the window's and the layout's aspects while it is automatic.
    void AutoLandscape();
    bool CanAutoLayout() const;
    void UpdateGeneratorDescendants();
    // The bounds of all icon positions, margins included; the target of zoom-all.
    const OrlBox2& GetExtents() const { return m_cExtents; }

    // --- Drawing (CGenerationEditorDraw.cpp) -----------------------------------------------------------
    void DrawBeforeEffects();
    void DrawGround();
    void DrawGeneratorsShapes();
    void DrawGeneratorShape(CGenerator* pGenerator);
    void DrawGenerators();
    void DrawGenerator(CGenerator* pGenerator);
    // The name at the top of the icon; the caller has prepared the font (DrawGenerators does).
    void LabelGenerator(CGenerator* pGenerator);
    void DrawTexturedQuad(const OrlVec2& vecCentre, float fSize, float fAspect, float fAngle);
    // The statistic written under the icon; empty for none and for the tree generator (level 0).
    std::string GetStatisticText(const CGenerator* pGenerator) const;
    // The text on the wind badge: empty without wind or outside levels 1 to 4, "W" in the engine wind
    // mode, else the level.
    std::string GetWindBadgeText(const CGenerator* pGenerator) const;
    // The offset of the message badge from an icon centre (upper left of the icon in view space).
    OrlVec2 ComputeMessageIconPosition(const OrlVec2& vecPosition) const;

    // --- Links and overlays (CGenerationEditorLinksDraw.cpp) -----------------------------------------------
    // The link curves with their textures and the node counts of their children.
    void DrawLinks();
    // The dots of the forces acting on each generator, 29 degrees apart from 200 degrees; the dots of
    // selected forces again in yellow on top. Each dot drawn is registered as a hover-click area.
    void DrawMeshForceIndicatorsLate();
    // The hint of a model with only its tree generator, the drop cross-hair, the links of the drag set,
    // the model statistics and the drag set itself.
    void DrawAfterEffects();
    // The zoom or selection band of a drag on empty space.
    void DrawCustomGridOverlay();
    void DrawDragSet();
    void DrawDragSetLinks();
    void DrawGhostGenerator(CGenerator* pGenerator, const OrlVec2& vecCentre, float fAlpha);
    void LabelGhostGenerator(CGenerator* pGenerator, const OrlVec2& vecCentre, float fAlpha);
    void DrawNullGenerator(const OrlVec2& vecCentre);
    // The eased curve from a parent's icon (a) to a child's (b), editor space.
    void DrawCurvedLine(const OrlVec2& vecA, const OrlVec2& vecB);
    // The same curve, denser, left out within 0.85 of either end.
    void DrawClippedCurvedLine(const OrlVec2& vecA, const OrlVec2& vecB);
    // Glow spots along the curve between two shaping generators.
    void DrawCurvedSpots(const OrlVec2& vecA, const OrlVec2& vecB);
    // The number of points of a curve: int(length / pixel size x density) + 2, at least nMinimum, and
    // never more than the screen pixels that the curve's box covers (nMinimum at the least), so that a
    // curve thousands of units long seen close up costs no more than the screen can show.
    int CurvePointCount(const OrlVec2& vecA, const OrlVec2& vecB, float fDensity, int nMinimum) const;
    // Point t (0..1) of the curve from a to b, editor space.
    static OrlVec2 CurvePoint(const OrlVec2& vecA, const OrlVec2& vecB, float fT);
    // The hover-click areas of the last frame.
    const std::vector<SHoverClick>& GetHoverClicks() const { return m_vHoverClicks; }
    const SHoverClick* GetHoverClick() const { return m_pHoverClick; }
    // The model statistics' lines as they are drawn.
    std::vector<std::string> GetStatisticsLines() const;

    // --- Picking and hover (CGenerationEditorPick.cpp) -------------------------------------------------
    // A click: deselects first (bClearFirst, neither Ctrl nor Shift), then picks a generator, else a link.
    // True when a generator is picked, selected and nothing is dragged.
    bool Pick(bool bClearFirst);
    // The first generator in list order closer than 1 to the mouse, selected (toggled with Ctrl or Shift).
    CGenerator* PickGenerator();
    // Selects the first link within 5 pixels of the mouse or 0.2 of its midpoint.
    bool PickLink();
    // Makes the last generator closer than 0.75 to the mouse (never the tree generator) the drag
    // candidate; always false.
    bool CheckForDrag();
    // Whether the mouse moved more than 3 pixels along x or y since the press.
    bool MovedEnough(const OrlMouseState& cMouse) const;
    // Ends the selection band at the mouse and selects what it surrounds.
    void BoxSelect(const OrlMouseState& cMouse);
    // Selects the generators inside the box (editor space, grown already); only when there are none, the
    // links whose midpoints lie inside.
    void SurroundBoxSelection(const OrlBox2& cBox);
    // The message-hover and hover generators, the cursor and the group-icon hover; true when any changed.
    bool UpdateHoverGenerator();
    // The force dot under the view-space point, searched from the last drawn.
    void UpdateHoverClick(const OrlVec2& vecPoint);
    // The level row under the mouse; true when it changed.
    bool UpdateHoverLevel();
    static void Swap(OrlVec2& vecPoint);
    static void SwapOtherWay(OrlVec2& vecPoint);
    // The mouse in editor space; NaN when the grid has no size.
    OrlVec2 MouseInEditor() const;
    int GetHoverLevel() const { return m_nHoverLevel; }
    bool IsDragCandidate() const { return m_bDragCandidate; }
    bool IsHoverGroupIcon() const { return m_bHoverGroupIcon; }
    bool IsLinkDropAllowed() const { return m_bLinkDropAllowed; }
    void SetPressMouseState(const OrlMouseState& cMouse) { m_cPressMouseState = cMouse; }
    void SetMouseState(const OrlMouseState& cMouse) { m_cMouseState = cMouse; }

    // Editor space to view space and back, in the current orientation.
    static OrlVec2 ToView(const OrlVec2& vecEditor);
    static OrlVec2 FromView(const OrlVec2& vecView);

    // --- Dragging and links (CGenerationEditorDrag.cpp) -------------------------------------------------
    // The pressed generator and its subtree become the drag set (never the tree generator); anchor: the
    // mouse in editor space.
    void BuildDragSet(const OrlVec2& vecAnchor);
    void ClearDragSet();
    // The slots of the hover row between its generators; none on a row that is not below the dragged
    // generator's parent.
    void ComputeNewDropTargets();
    // Reorders the row at a slot, links under an accepting hover generator, or sends the icons home.
    void DropDragSet(const OrlVec2& vecPoint);
    // Links the hover generator under each selected generator of a smaller level (with one selected, or
    // any number with bForce).
    void MakeLinks(bool bForce);
    // Links the child under the parent; false when the model refuses the link.
    bool LinkGenerators(CGenerator* pParent, CGenerator* pChild);
    const std::vector<SDropTarget>& GetDropTargets() const { return m_vDropTargets; }
    bool IsDragging() const { return m_bDragging; }
    int GetDragSetTopLevel() const { return m_nDragSetTopLevel; }
    void SetHoverLevel(int nLevel) { m_nHoverLevel = nLevel; }

    // --- Moving and organising (CGenerationEditorMove.cpp) ---------------------------------------------
    // One level deeper or shallower (never below 1, never past a link), one place left or right among
    // the level; warnings on the console name what refused.
    void MoveUp();
    void MoveDown();
    void MoveLeft();
    void MoveRight();
    // Zoom all, layout, style, orientation and unique names.
    void AddOrganizeMenu(QMenu& cMenu);
    // The argument is not used.
    void ToggleSelectedVisibility(bool bUnused);
    // Enlarges the view so that every selected icon shows.
    void EnsureSelectedAreVisible();

    // --- Adding, deleting and the clipboard (CGenerationEditorCommands.cpp) ----------------------------
    // A generator of the node-template index at the hover level (at least 1), or below the first
    // selected generator that can have children when any is selected.
    void AddGenerator(int nIndex);
    void AddGeneratorToSelected(int nIndex);
    // The selected generators (never the tree generator) and links, with undo; false when nothing went.
    bool Delete();
    void Cut();
    void Copy();
    void Paste();
    void PasteInto();
    void Duplicate();
    void Rename();
    // The document of the active tree window when it shows this editor's model; else null.
    CTreeDocument* ActiveDocument() const;

    // --- Templates (CGenerationEditorTemplates.cpp) ----------------------------------------------------
    // Fills the menu from the folder (empty: the template folder), its sub-folders as sub-menus; the top
    // menu also gets "Default generator" and "From file...".
    void PopulateTemplateMenu(QMenu* pMenu, QString strFolder);
    void AddTemplate(const std::string& strPath);
    void SetTemplateFolder(const QString& strFolder) { m_strTemplateFolder = strFolder; }
    // Menu labels: a folder without its underscores; a template file without its leading underscores,
    // its other underscores as blanks and without its extension. "&" is doubled so it shows.
    static QString FolderLabel(const QString& strName);
    static QString TemplateLabel(const QString& strName);

    // --- Conversion (CGenerationEditorConvert.cpp) -----------------------------------------------------
    // Replaces the generator by one of the type string, keeping the properties both kinds share, the
    // level, the parent link, the children's links and the name (unless it holds "Batched"); answers the
    // new generator, null when nothing was made.
    CGenerator* ConvertGeneratorToType(CGenerator* pOld, const std::string& strType);
    // Each selected generator (as selected before the first conversion) converted to the type.
    void ConvertSelectedToType(const std::string& strType);
    // Every batched-leaf generator becomes a leaf-mesh generator.
    void GrowthWizard();
    // True when the model holds a legacy generator; the flags are set (never cleared) for a selected
    // spine or sub-division generator and a selected leaf generator.
    bool AreOldGeneratorsInUse(bool& bSelectedSpineLike, bool& bSelectedLeaf);
    void Fix();

    // --- Mouse and keys (CGenerationEditorInput.cpp) ---------------------------------------------------
    // Every handler does nothing while no model is shown. Left: a press near an icon may start a drag of
    // its subtree, elsewhere a selection band (a zoom box with Alt); a click picks. Middle: pans or zooms as
    // the navigation scheme says. Right: picks and opens the context menu (never while an earlier one is
    // open). A motion whose horizontal jump exceeds 300 pixels is ignored.
    void MouseButtonPress(const OrlMouseState& cMouse) override;
    void MouseButtonRelease(const OrlMouseState& cMouse) override;
    void MouseButtonDoublePress(const OrlMouseState& cMouse) override;
    bool MouseMotion(const OrlMouseState& cMouse, OrlVec2 vecDelta, bool& bRedraw) override;
    // The editor's key table; ignored without a model and while exporting. Every key redraws the editor.
    void KeyPressEvent(QKeyEvent* pEvent) override;
    // Folds or unfolds the generator's descendants and lays out again; nothing for null.
    void ToggleCollapsed(CGenerator* pGenerator);

    // --- Menus (CGenerationEditorMenus.cpp) --------------------------------------------------------------
    // Each Popup... builds a parentless menu anew and runs it at the pointer; none opens while exporting.
    // The right click: the generator menu with generators selected, else the standard menu.
    void PopupMenu(bool bFromToolBar);
    void PopupStandardMenu(bool bFromToolBar);
    void PopupGeneratorMenu(bool bFromToolBar);
    void PopupAddToSelectedMenu();
    // The active tree window's forces, collision-objects and projectors menus; nothing without one.
    void PopUpForceMenu();
    void PopUpCollisionObjectMenu();
    void PopUpProjectorsMenu();
    void PopUpMeshForceMenu();
    // The menus' entries, filled into the given menu (the popups build through these).
    void BuildStandardMenu(QMenu& cMenu, bool bFromToolBar);
    void BuildGeneratorMenu(QMenu& cMenu, bool bFromToolBar);
    void BuildMeshForceMenu(QMenu& cMenu);
    void AddForceGeneratorMenu(QMenu& cMenu);
    void AddHandDrawMenu(QMenu& cMenu, bool bAnyHandDrawn, bool bCanConvert);
    // A model with at least one selected generator.
    bool GeneratorMenuValid() const;
    // What the editor asks of a tree window, which lives in a higher folder: the window's folder implements
    // it and the main window installs it. Each call gets the active tree window; every default does
    // nothing, and so does the neutral object that answers while none is installed.
    class CTreeWindowHooks
    {
    public:
        virtual ~CTreeWindowHooks() = default;
        virtual void PopupErrorDialog(OrlDisplaySystem* /*pWindow*/) {}
        virtual void ForcesMenu(OrlDisplaySystem* /*pWindow*/) {}
        virtual void CollisionObjectsMenu(OrlDisplaySystem* /*pWindow*/) {}
        virtual void ProjectorsMenu(OrlDisplaySystem* /*pWindow*/) {}
        // The icon of the force's type tinted with its colour, put on a menu entry.
        virtual void AddForceIcon(OrlDisplaySystem* /*pWindow*/, QAction& /*cAction*/,
                                  const CForceObject& /*cForce*/)
        {
        }
        virtual void AddForce(OrlDisplaySystem* /*pWindow*/, int /*nType*/) {}
        virtual void AddMeshForceFromSelectedGenerators(OrlDisplaySystem* /*pWindow*/) {}
        virtual void AddCollisionSphere(OrlDisplaySystem* /*pWindow*/) {}
        virtual void AddCollisionCapsule(OrlDisplaySystem* /*pWindow*/) {}
        virtual void GenerateCollisionPrimitives(OrlDisplaySystem* /*pWindow*/) {}
    };
    // Not owned; null puts the neutral object back.
    static void SetTreeWindowHooks(CTreeWindowHooks* pHooks);
    static CTreeWindowHooks& TreeWindowHooks();
    // The active display system when it is the tree window of this editor's model; else null.
    OrlDisplaySystem* ActiveTreeWindow() const;
    // Counts the model's selected generators into m_nNumSelectedGenerators.
    int CountSelectedGenerators();
    int GetNumSelectedGenerators() const { return m_nNumSelectedGenerators; }
    // Runs a built menu and answers the chosen action (null when none was chosen). By default the menu runs
    // modally at the pointer; a test may put its own runner in place (an empty function restores it).
    using MenuRunner = std::function<QAction*(QMenu&)>;
    static void SetMenuRunner(MenuRunner fnRunner);
    static QAction* RunMenu(QMenu& cMenu);

    // --- Asset drops (CGenerationEditorDrop.cpp) ---------------------------------------------------------
    // A slot of the drop target: the property's full name and its index (the property index for materials
    // and meshes, the displacement index for displacements).
    struct SSlot
    {
        std::string m_strName;
        int m_nIndex = -1;
        int m_nSubIndex = -1;
    };
    // The hover generator follows a drag over the editor.
    void DragMoveEvent(QDragMoveEvent* pEvent) override;
    // Reads the drag through the one asset-drag reader and puts an asset of the model's library into the
    // generator under the drop point; anything else changes nothing.
    void DropEvent(QDropEvent* pEvent) override;
    // The generator whose icon centre lies within 1 of the editor-space point; null for none.
    CGenerator* DropTarget(const OrlVec2& vecPoint) const;
    // The asset into the target (and the selected generators of its kind when it is selected); a material,
    // mesh or displacement asks which slot when the target has several.
    void DropMaterial(const CTreeModel::SAssetDragDrop& sDrop, CGenerator* pTarget);
    void DropMesh(const CTreeModel::SAssetDragDrop& sDrop, CGenerator* pTarget);
    void DropDisplacement(const CTreeModel::SAssetDragDrop& sDrop, CGenerator* pTarget);
    void DropMask(const CTreeModel::SAssetDragDrop& sDrop, CGenerator* pTarget);
    // The target's slots for an asset kind (1 material, 2 mesh, 3 displacement) in property order.
    static std::vector<SSlot> DropSlots(CGenerator* pTarget, int nKind);
    // A slot menu entry: the prefix, the name's part after its last colon in lower case, the suffix.
    static QString SlotLabel(const std::string& strName, const char* pszPrefix, const char* pszSuffix);

    // --- Read-outs for the window and the tests --------------------------------------------------------
    const OrlGrid& GetGrid() const { return m_cGrid; }
    OrlGrid& GetGrid() { return m_cGrid; }
    EStatistics GetStatistics() const { return m_eStatistics; }
    const QString& GetTemplateFolder() const { return m_strTemplateFolder; }
    CMiniColorDialog* GetMiniColorDialog() const { return m_pMiniColorDialog; }
    QCursor* GetPointCursor() const { return m_pPointCursor; }
    QCursor* GetGrabCursor() const { return m_pGrabCursor; }
    // True when the editor's own font file loaded; labels are drawn only then.
    bool IsFontLoaded() const { return m_bFontLoaded; }
    const OrlBox2& GetLastQuadBox() const { return m_cLastQuadBox; }

public slots:
    void SlotShowAllNames();
    void SlotShowSelectedNames();
    void SlotStandard();
    void SlotCompact();
    // The sending action's data is the statistic; without a sending action nothing happens.
    void SlotTimes();
    void SlotArrangeGenerators() { AutoLayout(); }

    void SlotMoveUp() { MoveUp(); }
    void SlotMoveDown() { MoveDown(); }
    void SlotMoveLeft() { MoveLeft(); }
    void SlotMoveRight() { MoveRight(); }
    void SlotZoomAll() { Zoom(ZOOM_ALL); }
    // The sending action's data: 0 portrait, 1 landscape, 2 automatic.
    void SlotOrganize();
    void SlotUniqueNames();
    void SlotToggleVisibility() { ToggleSelectedVisibility(false); }
    void SlotSetForegroundColor();
    void SlotSetBackgroundColor();
    void ForegroundColorChanged(QColor cColor);
    void BackgroundColorChanged(QColor cColor);
    void SlotResetForegroundColor();
    void SlotResetBackgroundColor();

    // The sending action's data is the node-template index.
    void SlotAddDefault();
    void SlotDelete() { Delete(); }
    void SlotCut() { Cut(); }
    void SlotCopy() { Copy(); }
    void SlotPaste() { Paste(); }
    void SlotPasteInto() { PasteInto(); }
    void SlotDuplicate() { Duplicate(); }
    void SlotPasteProperties();
    void SlotRename() { Rename(); }

    void SlotSelectAllLike();
    void SlotSelectAllLikeLevel();
    void SlotSelectAllLikeSameColor();
    void SlotSelectAllDescendants();
    void SlotSelectAllLikeDescendants();
    void SlotSelectAllLikeDescendantsSameColor();
    void SlotSelectAndRevealHiddenNodes();
    void SlotSelectNodesWithEdits();

    // The sending action's data is the template's path.
    void SlotAddTemplate();
    void SlotAddTemplateFromFile();
    void SlotSaveAsTemplate();
    void ProcessTemplates();

    // --- Randomising, variances, reverting and clearing edits (CGenerationEditorRandomize.cpp) ----------
    // New seeds for the selected generators, or for all when none but the tree generator is selected.
    void SlotRandomize();
    // Each selected generator's curve properties but its seeds: "Variance" 0, or the distribution kind.
    void SlotClearVariances();
    void SlotUniformVariances();
    void SlotGaussianVariances();
    void SlotCohesiveVariances();
    void SlotBlendedVariances();
    // The properties of the selected (all) generators as the document last saved or loaded them.
    void RevertSelected();
    void RevertAll();
    void SlotClearNodeEdits();
    void SlotClearFreehandEdits();
    // Deletes the nodes of every selected hand-drawn generator, recorded so that undo brings them back.
    void SlotClearHandDrawn();
    void SlotConvertToHandDrawn();
    void SlotTarget();
    void SlotToggleLock();

    // --- Force and collision-object entries (CGenerationEditorMenus.cpp) --------------------------------
    // The sending action's data: a force index of the model's list; any other index does nothing.
    void SlotAddToForce();
    void SlotRemoveFromForce();
    void SlotReplaceInForce();
    void SlotAddGeneratorMeshForce();
    // The sending action's data: the force type.
    void SlotAddForce();
    void SlotAddMeshForce();
    // The sending action's data: 0 every non-geometry force, 1 every geometry force, else a force of the
    // model's list (a force no longer held does nothing).
    void SlotSelectForce();
    // The sending action's data: 0 every collision object, else a collision object of the model's list.
    void SlotSelectCollisionObject();
    // Hide every force of the group while any of it shows, else show them all: the non-geometry forces,
    // the geometry forces, the collision objects.
    void SlotToggleForceVisibility();
    void SlotToggleMeshForceVisibility();
    void SlotToggleCollisionObjectVisibility();
    void SlotAddCollisionSphere();
    void SlotAddCollisionCapsule();
    void SlotGenerateCollisionPrimitives();

    void SlotConvertToLeafMesh();
    void SlotConvertToBatchedLeaf();
    void SlotUpgradeLegacyGenerators();

private:
    // Asks the action of the bound model; nothing without one.
    void ModelAction(void (CTreeModel::*pfnAction)());
    void StandardLayout();
    void CompactLayout();
    // Drops every kept generator pointer the model no longer lists (all of them without a model).
    void ForgetLostGenerators();
    // The editor's statistic from a stored value: values outside the list show none.
    static EStatistics StatisticsFromValue(int nValue);
    // A view offset from an icon position, in editor space.
    static OrlVec2 ViewOffset(const OrlVec2& vecPosition, float fDx, float fDy);
    // The icon is drawn in the selected look: selected while the colour picker is closed.
    bool HasSelectedLook(const CGenerator* pGenerator) const;
    void DrawInvitation();
    // The generator's own icon image, or the default image for a generator without one.
    void BindIconImage(CGenerator* pGenerator);
    void DrawBadgeText(const OrlVec2& vecPosition, const std::string& strText);
    // The text at the view point in the current colour with the font's size and alignment (cut at the
    // limit when it is above 0), gathered into the frame's batch.
    void DrawText(float fX, float fY, const std::string& strText, float fLimit);
    // A quad of the bound texture in the current colour, gathered into the frame's batch; with
    // bClampTexture the texture's wrap is clamped to its edges.
    void DrawQuad(const std::array<OrlQuadCorner, 4>& asCorners, bool bClampTexture);
    // Sets GL's current colour and keeps a copy of it.
    void SetColour(float fR, float fG, float fB, float fA);
    // The mouse in editor space; false without a model or with a mouse point that is not finite.
    bool MouseForPicking(OrlVec2& vecMouse) const;
    // The generator if the model still lists it, else null.
    CGenerator* Listed(CGenerator* pGenerator) const;
    // The force if the model still holds it, else null.
    CForceObject* ListedForce(CForceObject* pForce) const;
    // Draws the dots of one force on its generators, registering each; bDraw false only advances the
    // generators' angles.
    void DrawForceDots(CForceObject* pForce, const std::vector<CGenerator*>& vGenerators,
                       const OrlVec4& vecColour, bool bDraw);
    // The generators each of the model's forces acts on, in the model's list order.
    void ForceGenerators(std::vector<std::vector<CGenerator*>>& vPerForce) const;
    void DrawCurve(const OrlVec2& vecA, const OrlVec2& vecB, int nPoints, bool bClipped);
    // The selected generators in list order, after everything was deselected and node editing began.
    std::vector<CGenerator*> SelectedForNodeEditing();
    // The selected generators that may move, in list order; the tree generator is told it cannot.
    std::vector<CGenerator*> MovableSelection() const;
    // MoveLeft (bLeft) or MoveRight.
    void MoveAlongRow(bool bLeft);
    // A generator of the node-template index at the level, uniquely named and recorded as created; null
    // for an index outside the templates.
    CGenerator* NewGeneratorOfKind(int nIndex, int nLevel);
    // A generator of the template (none without one) at the level, made once the collision thread has
    // stopped; null when the factory makes none.
    CGenerator* NewGeneratorOfTemplate(CNode* pTemplate, int nLevel);
    // A new generator shown: selected (beside whatever the caller left selected), the model's lists and
    // highlights rebuilt, the selection told and pfnThen asked of the application, the graph laid out and
    // scrolled to the selection.
    void ShowNewGenerator(CGenerator& cGenerator, void (OrlSysApp::*pfnThen)());
    // Strictly inside: a point on an edge, or any point of an inverted box, is outside.
    static bool StrictlyInside(const OrlBox2& cBox, const OrlVec2& vecPoint);
    // The reorder of the drop row at the slot (see DropDragSet).
    void DropIntoRow(const OrlVec2& vecPoint, int nInsertIndex);
    // The link drop under pHover; false when the model refused the link.
    bool DropOnGenerator(const OrlVec2& vecPoint, CGenerator* pHover);
    void SendDragSetHome(const OrlVec2& vecPoint);
    // Adds to the selection the generators (the descendants of the selected ones with bDescendants)
    // alike the last selected one by selection string, and by level or both icon colours when asked;
    // with bAll every one of them.
    void SelectLike(bool bLevel, bool bColour, bool bDescendants, bool bAll = false);
    void SetIconColour(const QColor& cColor, bool bForeground);
    void ResetIconColour(bool bForeground);
    void OpenIconColour(bool bForeground);
    // Undo records of a conversion's links into and out of the old generator, re-made on the new one.
    void MoveConvertedLinks(CGenerator* pOld, CGenerator* pNew);
    // The variance command on every selected generator: Variance cleared (bClear), else the cohesion and
    // distribution set; each generator recorded under the label first.
    void ApplyVariances(const char* pszLabel, bool bClear, float fCohesion, int nDistribution);
    // RevertSelected (bAll false) or RevertAll.
    void Revert(bool bAll);
    // The shared procedure of material, mesh and displacement drops.
    void DropIntoSlot(const CTreeModel::SAssetDragDrop& sDrop, CGenerator* pTarget, int nKind);
    // The force of the sending action's index; null for an index outside the model's force list.
    CForceObject* ForceFromSender() const;
    // The selected generators handed to that force's edit of its generator list (nothing without one).
    using ForceGeneratorsEdit = void (CForceObject::*)(const std::vector<CGenerator*>& vGenerators);
    void GiveSelectionToForce(ForceGeneratorsEdit fnEdit);
    // Ends a zoom box at the release: a zoom to the box, or for a click the view before the current one.
    void EndZoomBox(const OrlMouseState& cMouse);
    // Sets the grid's mouse point from a drop event's widget position.
    void SetDropMouse(const QPoint& cPosition);

    OrlGrid m_cGrid;
    OrlMouseState m_cPressMouseState;
    OrlMouseState m_cMouseState;

    // Opaque white, drawn where a picture failed to load.
    OrlTexture m_cWhiteTexture;
    OrlTexture m_cGroundTexture;
    OrlTexture m_cShadowTexture;
    OrlTexture m_cRingTexture;
    OrlTexture m_cLinkTexture;
    OrlTexture m_cHighlightTexture;
    OrlTexture m_cArrowTexture;
    OrlTexture m_cHandDrawnTexture;
    OrlTexture m_cTargetTexture;
    OrlTexture m_cNotHandDrawnSourceTexture;
    OrlTexture m_cHiddenTexture;
    OrlTexture m_cDropTexture;
    OrlTexture m_cGroupTopTexture;
    OrlTexture m_cGroupTopSelectedTexture;
    OrlTexture m_cGroupBottomTexture;
    OrlTexture m_cGroupBottomSelectedTexture;
    OrlTexture m_cCrosshairTexture;
    OrlTexture m_cDefaultIconTexture;
    OrlTexture m_cDotTexture;
    OrlTexture m_cBlankTexture;
    OrlTexture m_cBorderTexture;
    OrlTexture m_cNoteTexture;
    OrlTexture m_cWarningTexture;
    OrlTexture m_cErrorTexture;
    OrlTexture m_cBetaTexture;
    OrlTexture m_cLockTexture;

    CTreeModel* m_pTreeModel = nullptr;
    OrlTextureText m_cFont;
    OrlBox2 m_cExtents;
    bool m_bZoomAllPending = true;
    bool m_bPressedOnGenerator = false;
    CGenerator* m_pHoverGenerator = nullptr;
    OrlVec2 m_vecPressPosition{0.0f, 0.0f};
    int m_nHoverLevel = 0;
    QString m_strTemplateFolder;
    bool m_bDragCandidate = false;
    CGenerator* m_pPressedGenerator = nullptr;
    std::set<SDragEntry> m_setDragSet;
    int m_nDragSetTopLevel = 0;
    std::vector<SDropTarget> m_vDropTargets;
    bool m_bDragging = false;
    double m_dAnimationStart = 0.0;
    double m_dAnimationEnd = 0.0;
    float m_fAnimation = 1.0f;
    CDisplaySystemWidget* m_pWidget = nullptr;
    bool m_bLinkDropAllowed = false;
    bool m_bHoverGroupIcon = false;
    QCursor* m_pPointCursor = nullptr;
    QCursor* m_pGrabCursor = nullptr;
    OrlVec2 m_vecForceGroupPos{0.0f, 0.0f};
    OrlVec2 m_vecCollisionObjectGroupPos{0.0f, 0.0f};
    CGenerator* m_pMessageHoverGenerator = nullptr;
    float m_fDisplayScaling = 1.0f;
    std::string m_strGraphicsInfo;
    OrlBox2 m_cLastQuadBox;
    std::vector<SHoverClick> m_vHoverClicks;
    SHoverClick* m_pHoverClick = nullptr;
    // The force whose dot is under the mouse, kept by identity across the frames that rebuild the dots;
    // used only while the model still holds it.
    CForceObject* m_pHoverForce = nullptr;
    CMiniColorDialog* m_pMiniColorDialog = nullptr;
    EStatistics m_eStatistics = STATISTICS_NONE;
    // The selected generators as the last menu counted them.
    int m_nNumSelectedGenerators = 0;

    bool m_bNeedsLayout = false;
    bool m_bFontLoaded = false;
    // Within a frame: the node base's plain icon texture (-1: not known yet).
    int m_nPlainIconTexture = -1;
    // Within a frame: whether the model's wind is on (-1 outside a frame: asked of the model).
    int m_nWindShown = -1;
    // GL's current colour as the frame last set it.
    std::array<float, 4> m_afColour{{1.0f, 1.0f, 1.0f, 1.0f}};
    // The width of the frame's lines in pixels.
    float m_fLineWidth = 1.0f;
    // A frame's quads, text and lines, drawn at its end in few calls; the corners of a text and the
    // points of a curve on their way into it.
    OrlDrawBatch m_cBatch;
    std::vector<OrlQuadCorner> m_vTextCorners;
    std::vector<OrlVec2> m_vCurvePoints;
};
