#pragma once
// CBezierSplineEditor: the OpenGL view in which the user edits one curve of a curve property, either
// its profile curve or one of its parent-level curves. It shows the curve with its control points and
// handles over a grid, labelled bands for resolution and wind curves, the property's variance band and,
// while a drag or a scaling runs, a faint copy of the curve as it was.
//
// The widget edits its own copy of the control points (m_vCurvePoints), rebuilds a curve from them,
// checks that it stays a function of x, assigns it and tells its host (CSplineEditorHost), which copies
// it to the other edited properties; before every undoable step it asks the host for an undo record.
// The edited curve is looked up afresh by every operation; the widget never keeps a pointer to it.
//
// The sources are split by area: CBezierSplineEditor.cpp (data, view and drawing),
// CBezierSplineEditorInput.cpp (mouse, keys and committing edits) and CBezierSplineEditorMenu.cpp (the
// context menu and the curve operations behind it).
//
// Members are public: the host writes m_pDialog, m_bSuspended and m_fResolution and reads m_pProperty,
// m_bEditProfile and m_nParentLevel directly.
//
// Threading: GUI thread only.

#include "ui/widgets/CSplineEditorHost.h"

#include "framework/OrlBezierSpline.h"
#include "framework/OrlTextureText.h"
#include "framework/OrlVector.h"

#include <QOpenGLWidget>

#include <string>
#include <utility>
#include <vector>

class QMenu;

class CBezierSplineEditor : public QOpenGLWidget
{
    Q_OBJECT

public:
    // One pickable point: a control point or one of its handles.
    struct SCurvePoint;
    struct SPoint
    {
        float m_fX = 0.0f;
        float m_fY = 0.0f;
        bool m_bSelected = false;
        bool m_bHighlighted = false;
        bool m_bHandle = false;
        // Drawn and pickable: always for control points, for handles while their point is expanded.
        bool m_bVisible = true;
        // The control point this entry belongs to (its own for a control point).
        SCurvePoint* m_pCurvePoint = nullptr;
    };

    // One control point with its two handles, which always lie symmetric about it.
    struct SCurvePoint
    {
        SPoint m_cPoint;
        SPoint m_cInHandle;
        SPoint m_cOutHandle;
        // The handles are shown and shape the curve; a collapsed point is a corner.
        bool m_bExpanded = true;

        SCurvePoint();
        SCurvePoint(const SCurvePoint& other);
        SCurvePoint& operator=(const SCurvePoint& other);
    };

    // Data values of the context menu's entries.
    enum EMenuAction : int
    {
        MENU_SELECT_ALL = 0,
        MENU_COPY = 1,
        MENU_PASTE = 2,
        MENU_ZOOM_ALL = 3,
        MENU_ZOOM_SELECTED = 4,
        MENU_COLLAPSE_EXPAND = 5,
        MENU_MAKE_CYCLICAL = 6,
        MENU_FLIP_HORIZONTAL = 7,
        MENU_FLIP_VERTICAL = 8,
        MENU_SCALE_HANDLES = 9,
        MENU_ALLOW_SCALE_FLIP = 10,
        MENU_SCALE_FROM_MIN = 11,
        MENU_SCALE_FROM_MIDDLE = 12,
        MENU_SCALE_FROM_MAX = 13,
        MENU_SCALE_FROM_CURVE_MIN = 14,
        MENU_SCALE_FROM_CURVE_MIDDLE = 15,
        MENU_SCALE_FROM_CURVE_AVERAGE = 16,
        MENU_SCALE_FROM_CURVE_MAX = 17,
        MENU_SCALE_FROM_HERE = 18,
        MENU_DELETE = 19,
        MENU_INSERT_PULSE = 20,
        MENU_INSERT_STEP = 21,
        MENU_INSERT_POINT = 22,
        MENU_INSERT_COLLAPSED_POINT = 23
    };

    explicit CBezierSplineEditor(QWidget* pParent = nullptr);
    ~CBezierSplineEditor() override;

    // --- Data and view ---
    // Takes the property (null allowed: the widget then draws its frame and ignores input) and the kind
    // of curve, and ends every gesture. The points are rebuilt by ShowParentLevel or UpdateParameters.
    void SetSpline(CEditSpline cSpline, bool bEditProfile, bool bProfileAsParent);
    void ShowParentLevel(int nLevel);
    // Rebuilds the points from the edited curve and sends the X/Y read-out.
    void UpdateParameters();
    void UpdateXY();
    // Fits the view to everything or to the selection.
    void Zoom(bool bSelectedOnly);
    void UnselectAll();

    // The edited curve (the profile is created on first use); null without a property. A curve that a
    // damaged document left with fewer than two control points becomes the Max shape here.
    OrlBezierSpline* EditedSpline();
    // Whether the edited curve's values are clamped to [0, 1].
    bool IsClamped() const;
    // The mouse position in widget coordinates turned into pixels counted upward, and into curve units.
    std::pair<int, int> ToPixels(int nX, int nY) const;
    OrlVec2 ToCurve(const std::pair<int, int>& ptPixels) const;
    // The label of resolution band nBand (0 "High" to 3 "Draft"), with " (active)" when the resolution
    // lies exactly at the band.
    static std::string ResolutionLabel(int nBand, float fResolution);
    // Scales the view about its centre; the factor is kept positive and the view between the smallest
    // and the largest size the widget shows.
    void ScaleView(float fFactor);

    // --- Editing (CBezierSplineEditorInput.cpp) ---
    // Whether the curve's control-point path is a function of x.
    static bool IsValidCurve(const OrlBezierSpline& cCurve);
    // Commits the points; false when they give no valid curve.
    bool ApplyNewSpline();
    // The host's undo step before an edit; nothing without a host.
    void RecordUndo();
    // The X/Y fields of the host changed.
    void MoveSelectedPoints(float fX, float fY);
    // Cancels a scaling, restoring the curve; whether one was on.
    bool StopScalingCurve();
    // Free-hand drawing into a curve in drawing mode.
    void Draw(OrlVec2 vFrom, OrlVec2 vTo);
    void OnLButtonDown(const std::pair<int, int>& ptPixels);
    void OnLButtonUp(const std::pair<int, int>& ptPixels);
    void OnLButtonDblClk(const std::pair<int, int>& ptPixels);
    void OnMButtonDown(const std::pair<int, int>& ptPixels);
    void OnMButtonUp(const std::pair<int, int>& ptPixels);
    void PostMouseUp();

    // --- Context menu and curve operations (CBezierSplineEditorMenu.cpp) ---
    void OnRButtonDown(const std::pair<int, int>& ptPixels);
    // Fills the menu for the edited curve at the click (u, v) = m_vMouse; the entries carry their
    // EMenuAction in their data. Prepares the candidates RunMenuAction uses.
    void BuildMenu(QMenu& cMenu);
    // Carries out a menu entry with the candidates of the last BuildMenu.
    void RunMenuAction(int nAction);
    void Copy();
    void Paste();
    void CollapseExpandSelectedHandles();
    void SelectAllControlPoints();
    void FlipHorizontally();
    void FlipVertically();
    void StartScaling(float fOrigin);
    // One scaling step for a vertical movement of nDpy pixels (upward positive).
    void ScaleStep(int nDpy);
    // Removes the selected interior control points (first and last stay), then commits, also when
    // nothing was removed. The undo record comes before the first removal, or always with bUndoAlways.
    void DeleteSelectedPoints(bool bUndoAlways);

    // --- Data (see the class comment) ---
    CSplineProperty* m_pProperty = nullptr;
    bool m_bEditProfile = true;
    bool m_bProfileAsParent = true;
    CSplineEditorHost* m_pDialog = nullptr;
    std::vector<SCurvePoint> m_vCurvePoints;
    // Three entries per control point k: 3k the point, 3k + 1 its in-handle, 3k + 2 its out-handle.
    std::vector<SPoint*> m_vPoints;
    int m_nHighlightPoint = -1;
    int m_nActivePoint = -1;
    bool m_bMoved = false;
    bool m_bReferenceTaken = false;
    bool m_bApplying = false;
    bool m_bMayRubberBand = false;
    float m_fViewLeft = 0.0f;
    float m_fViewRight = 1.0f;
    float m_fViewBottom = 0.0f;
    float m_fViewTop = 1.0f;
    bool m_bRubberBand = false;
    float m_fBandX1 = 0.0f;
    float m_fBandX2 = 0.0f;
    float m_fBandY1 = 0.0f;
    float m_fBandY2 = 0.0f;
    OrlVec2 m_vMouse{0.0f, 0.0f};
    OrlBezierSpline m_cReferenceCurve;
    std::pair<int, int> m_ptMouse{0, 0};
    std::pair<int, int> m_ptPress{0, 0};
    OrlVec2 m_vShiftOffset{0.0f, 0.0f};
    bool m_bLeftDown = false;
    bool m_bMenuShown = false;
    bool m_bMiddleDown = false;
    bool m_bTwoButtonZoom = false;
    bool m_bScaling = false;
    bool m_bScaleStarting = false;
    float m_fScale = 1.0f;
    float m_fScaleOrigin = 0.0f;
    bool m_bSkipMove = false;
    bool m_bHorizontalOnly = false;
    bool m_bVerticalOnly = false;
    bool m_bSuspended = true;
    int m_nParentLevel = 0;
    OrlTextureText m_cText;
    float m_fResolution = 0.0f;

    // Process-wide copy buffers, shared with the curve button.
    static OrlBezierSpline m_cCopySpline;
    static std::vector<OrlBezierSpline> m_vCopyParentSplines;
    static bool m_bScaleHandles;
    static bool m_bAllowScaleFlip;
    static bool m_bDrawVariance;
    static bool m_bDrawHandles;

    // Limits of the view: the smallest and the largest extent on either axis, the smallest and the
    // largest factor of one zoom step, and the finest grid spacing.
    static constexpr float c_fMinViewSize = 0.001f;
    static constexpr float c_fMaxViewSize = 1000.0f;
    static constexpr float c_fMinZoomFactor = 0.1f;
    static constexpr float c_fMaxZoomFactor = 10.0f;
    static constexpr float c_fMinGridSpacing = 1.0f / 65536.0f;

protected:
    void initializeGL() override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void paintGL() override;

private:
    // The selection rule of a drag's first step (bClick false) or of a click without movement.
    void ApplySelectionRule(bool bClick);
    // One move step of the active point or handle by (dx, dy).
    void DragActive(float fDx, float fDy);
    // Hover picking at the pixel position.
    void PickHover(const std::pair<int, int>& ptPixels);
    // The curve of the points with every point's out-handle tangent and length, vInserted (tangent (1, 0),
    // lengths as given) before the first point whose x exceeds fU.
    struct SInsert
    {
        OrlVec2 m_vPos;
        float m_fLength;
    };
    OrlBezierSpline CurveWithInserted(float fU, const std::vector<SInsert>& vInserted) const;
    // Adds the curve point to cCurve as its control point: the out-handle's offset as tangent and length
    // when it is expanded, none when collapsed.
    static void AddAsControlPoint(OrlBezierSpline& cCurve, const SCurvePoint& cPoint);
    // The collapse/expand candidate: selected points toggled.
    OrlBezierSpline CollapseExpandCandidate() const;
    // Assigns a candidate curve to the edited curve and commits it (menu insertions and collapse).
    void AssignCandidate(const OrlBezierSpline& cCandidate);
    // Points m_vPoints at the curve points again after m_vCurvePoints changed its length; the highlighted
    // and active indices are dropped when the count changed.
    void RelinkPoints();
    // Whether any interior control point is selected.
    bool IsInteriorSelected() const;
    // The steps of paintGL (s: the display scaling; o: the shadows' offset): the GL state, the colours
    // taken from the palette, the view's frame shadow, the unit square with its grid, the reference curve,
    // the variance band, the shadows of the curve and its points, the curve in its colour, the handles and
    // control points, the rubber band.
    void SetPaintState(float s);
    void TakePaletteColors();
    void DrawFrameShadow(float s, float o);
    void DrawSquareAndGrid(int W, int H);
    void DrawReferenceCurve(int W, float s);
    void DrawVarianceBand(const std::vector<OrlVec2>& vSamples);
    void DrawShadows(const std::vector<OrlVec2>& vSamples, float s, float o);
    void DrawCurve(const std::vector<OrlVec2>& vSamples, float s);
    void DrawHandlesAndPoints(float s);
    void DrawRubberBand();
    // The upright band of a region at curve position fX, fWidth wide, leaving the matrix turned along it.
    void DrawRegionBand(float fX, float fWidth);
    void DrawResolutionRegions(int nWidth, int nHeight);
    void DrawWindRegions(int nWidth, int nHeight);
    // The curve sampled at W + 1 places, clamped when the edited curve is.
    std::vector<OrlVec2> Sample(OrlBezierSpline& cCurve, int nWidth) const;
    float ViewWidth() const { return m_fViewRight - m_fViewLeft; }
    float ViewHeight() const { return m_fViewTop - m_fViewBottom; }
    int PixelWidth() const;
    int PixelHeight() const;

    // Candidates of the last BuildMenu.
    OrlBezierSpline m_cPointCandidate;
    OrlBezierSpline m_cCollapsedCandidate;
    OrlBezierSpline m_cStepCandidate;
    OrlBezierSpline m_cPulseCandidate;
    OrlBezierSpline m_cCollapseExpandCandidate;
    float m_fMenuV = 0.0f;
};
