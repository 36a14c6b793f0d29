#pragma once
// CSketch: the sketch pad's canvas, on which a plant is drawn as a tree of freehand strokes over paper.
// Every stroke starts on an earlier one, its parent; the first strokes start on the ground line from
// (-10, 0) to (10, 0). A stroke is drawn with the left button (a vertex only after a move of more than one
// unit) and finished on release: its points are smoothed twice and measured along their length. The
// middle button pans and the wheel zooms the view, which starts on the box (-10, -1)-(10, 100). A picture
// can be laid under the strokes for tracing.
//
// MakeGenerators (CSketchGenerators.cpp) turns the strokes into three forces and one generator per level
// of strokes, each loaded from the sketch templates of app_data/sketch/ and linked under the level above;
// the whole pass is one undo step "sketch". It reads nothing but the strokes, so equal strokes give equal
// generators.
//
// Sketch coordinates have y up; widget pixels y down. The pointer's work is done in sketch coordinates by
// PressAt, MoveTo and Release, which the mouse handlers call after mapping the pixel. GUI thread only.

#include "framework/OrlGrid.h"
#include "framework/OrlTexture.h"
#include "framework/OrlVector.h"

#include <QOpenGLWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

class CGenerator;
class CSketchPad;
class CSplineProperty;
class CTreeDocument;
class CTreeModel;

class CSketch : public QOpenGLWidget
{
public:
    // One sample of a stroke: its position, its side normal (the stroke's direction turned 90 degrees
    // clockwise), its arc length from the first sample along the smoothed points and that length divided
    // by the stroke's length.
    struct SVertex
    {
        OrlVec2 m_vecPosition;
        OrlVec2 m_vecNormal;
        float m_fDistance = 0.0f;
        float m_fParameter = 0.0f;
    };

    // The six measurements of a stroke, in the order the level entries and curve bundles keep them.
    enum EMeasurement
    {
        LENGTH = 0,
        RELATIVE_LENGTH,
        START_ANGLE,
        DOWNNESS,
        NOISE_AMPLITUDE,
        NOISE_FREQUENCY,
        NUM_MEASUREMENTS
    };

    // One level entry: a point (position along a parent, normalised measurement) per measurement.
    struct SLevel
    {
        std::array<OrlVec2, NUM_MEASUREMENTS> m_avecPoints;
    };

    // The maxima of the six measurements over a set of strokes.
    struct SLevelMaxes
    {
        SLevelMaxes();
        std::array<float, NUM_MEASUREMENTS> m_afMax;
    };

    // One point list per measurement.
    struct SCurveBundle
    {
        std::array<std::vector<OrlVec2>, NUM_MEASUREMENTS> m_avPoints;
    };

    // A profile of 7 points and the total weight gathered into it.
    struct SProfile
    {
        SProfile();
        std::vector<OrlVec2> m_vPoints;
        float m_fTotal = 0.0f;
    };

    // Everything gathered for the generator of one level of strokes.
    struct SCurveLevel
    {
        explicit SCurveLevel(int nLevel);
        std::vector<SCurveBundle> m_vBundles;
        std::array<float, NUM_MEASUREMENTS> m_afMax;
        float m_fFirst = 1.0f;
        float m_fLast = 0.0f;
        int m_nCount = 0;
        SProfile m_sDownness;
        SProfile m_sNoise;
    };

    // One stroke, owning the strokes that start on it (destroyed before it).
    struct SLine
    {
        std::vector<SVertex> m_vVertices;
        std::vector<OrlVec2> m_vSmoothed;
        std::vector<OrlVec2> m_vSmoothedOnce;
        SLine* m_pParent = nullptr;
        std::vector<std::unique_ptr<SLine>> m_vChildren;
        float m_fLength = 0.0f;
        float m_fPositionOnParent = 0.0f;
        int m_nLevel = 0;
        int m_nAnchorSegment = -1;
        float m_fAnchorFraction = 0.0f;
        std::array<float, NUM_MEASUREMENTS> m_afMeasurements{};
        std::vector<SLevel> m_vLevels;
        std::vector<OrlVec2> m_vDownnessProfile;
        std::vector<OrlVec2> m_vNoiseProfile;
    };

    explicit CSketch(QWidget* pParent = nullptr);
    ~CSketch() override;

    void SetDialog(CSketchPad* pDialog) { m_pDialog = pDialog; }
    static void ReleaseStaticOpenGLInfo() {}

    // The document that receives the generators and forces (its model with them); null leaves
    // MakeGenerators without effect.
    void SetDocument(CTreeDocument* pDocument);
    CTreeDocument* GetDocument() const { return m_pDocument; }
    CTreeModel* GetModel() const { return m_pModel; }

    // Loads the picture under the strokes. On success its path is kept and, for a picture of nonzero
    // width, the placement starts again: offset (0, 0), scale 1, 40 units wide standing on the offset
    // point. On failure "<error> Failed to load '<path>'." goes to the console and no picture is shown;
    // the path and placement stay as they were. Before the canvas is first shown (it has no context yet)
    // the picture is loaded when the context is made, keeping the placement set in between.
    bool SetBackgroundImage(const std::string& strPath);
    // The picture's path; the one waiting for the context while it waits.
    std::string GetBackgroundPath() const;
    bool HasBackground() const { return m_cBackground.IsValid(); }
    float GetBackgroundWidth() const { return m_fBackgroundWidth; }
    float GetBackgroundHeight() const { return m_fBackgroundHeight; }
    OrlVec2 GetBackgroundOffset() const { return m_vecBackgroundOffset; }
    void SetBackgroundOffset(const OrlVec2& vecOffset) { m_vecBackgroundOffset = vecOffset; }
    float GetBackgroundScale() const { return m_fBackgroundScale; }
    // Kept at least c_fMinBackgroundScale: a scale of 0 or below would hide or flip the picture.
    void SetBackgroundScale(float fScale);
    static constexpr float c_fMinBackgroundScale = 0.01f;

    // The pointer in sketch coordinates. PressAt: a left press (bLeft) on a hovered stroke starts a
    // stroke on it. MoveTo: extends the stroke in progress while bLeft, else finds the hovered stroke;
    // true when the canvas must repaint. Release ends the stroke in progress.
    void PressAt(const OrlVec2& vecPoint, bool bLeft);
    bool MoveTo(const OrlVec2& vecPoint, bool bLeft);
    void Release();

    const SLine& GetGroundLine() const { return m_sGround; }
    const SLine* GetHoverLine() const { return m_pHoverLine; }
    OrlVec2 GetHoverPoint() const { return m_vecHoverPoint; }
    float GetHoverParameter() const { return m_fHoverParameter; }
    const SLine* GetCurrentLine() const { return m_pCurrentLine; }
    // The sketch point under a widget pixel (y down), through the grid's view.
    OrlVec2 SketchPoint(const QPoint& cPixel);
    // The widget pixel (y down) of a sketch point.
    QPoint WidgetPixel(const OrlVec2& vecPoint) const;

    // Turns the strokes into forces and generators of the document's model (see the file's comment).
    void MakeGenerators();

    // Point-list operations; each reads a copy of its input.
    static void AverageVectorHonoringEdges(std::vector<OrlVec2>& vPoints);
    static void AverageVector(std::vector<OrlVec2>& vPoints);
    static void SmoothVector(std::vector<OrlVec2>& vPoints);
    static OrlVec2 GetNormalizedAverageDirection(const std::vector<OrlVec2>& vPoints, int nFirst, int nLast);
    // The vector at unit length; a zero vector stays zero.
    static OrlVec2 UnitOrZero(const OrlVec2& vec);
    static void MakePrettyVector(std::vector<OrlVec2>& vPoints, int nCount);
    static void PrepareProfileCurve(SProfile& sProfile, const std::vector<OrlVec2>& vPoints, float fWeight);
    static void FinishProfile(SProfile& sProfile);
    static void MakeCommonProfile(std::vector<OrlVec2>& vPoints, float fScale);
    static void ProcessCurves(SCurveLevel& sLevel);

    // Stroke measurements (parents before children) and the level entries, from a stroke down.
    static void ComputeParentPropertyValues(SLine& sLine);
    static OrlVec2 FindAnchorDir(const SLine& sLine);
    static void ComputeDownness(SLine& sLine);
    static void ComputeNoise(SLine& sLine);
    static SLine* GetParent(SLine* pLine, int nLevels);
    static void ComputeMaxesForDescendants(const SLine* pLine, int nLevel, SLevelMaxes& sMaxes);
    static void ComputeParentLevelEntries(SLine& sLine);
    static void ComputeCurvesForLevel(const SLine& sLine, int nLevel, SCurveLevel& sLevel);

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void initializeGL() override;
    void resizeGL(int nWidth, int nHeight) override;
    void paintGL() override;

private:
    void StartNewLine();
    void AddVertexToLine();
    void FinishLine();
    void FindHoverVertex(SLine& sLine);
    void KillHoverVertex() { m_pHoverLine = nullptr; }
    void TakeMousePosition(const QPointF& cLocal);
    // The load of SetBackgroundImage; bResetPlacement: the placement starts again.
    bool LoadBackground(const std::string& strPath, bool bResetPlacement);
    // The smoothing of AverageVectorHonoringEdges, on y alone without bBothAxes (SmoothVector).
    static void SmoothHonoringEdges(std::vector<OrlVec2>& vPoints, bool bBothAxes);
    void SetupView();
    void DrawLine(const SLine& sLine);
    void DrawHoverVertex();

    CGenerator* CreateBranchGenerator(CGenerator* pParent, const SCurveLevel& sLevel, int nLevel);
    void SetGenerationProperties(CGenerator* pGenerator, const SCurveLevel& sLevel, int nLevel);
    void SetParentProperty(CGenerator* pGenerator, int nMeasurement, SCurveLevel& sLevel, int nLevel);
    void SetProfileCurveFromVector(CSplineProperty* pProperty, const std::vector<OrlVec2>& vPoints);
    void SetParentCurveFromVector(CSplineProperty* pProperty, int nParentLevel,
                                  const std::vector<OrlVec2>& vPoints, float fScale);
    // The generator's curve property of that name; null, with a warning naming it, when it has none.
    CSplineProperty* CurveProperty(CGenerator* pGenerator, const std::string& strName);

    CSketchPad* m_pDialog = nullptr;
    int m_nWidth = 10;
    int m_nHeight = 10;
    OrlGrid m_cGrid;
    OrlVec2 m_vecPreviousMouse;
    OrlVec2 m_vecMouse;
    QPoint m_cPreviousPixel;
    QPoint m_cPixel;
    OrlTexture m_cPaper;
    OrlTexture m_cGraphite;
    CTreeModel* m_pModel = nullptr;
    CTreeDocument* m_pDocument = nullptr;
    SLine m_sGround;
    SLine* m_pHoverLine = nullptr;
    SLine* m_pCurrentLine = nullptr;
    OrlVec2 m_vecHoverPoint;
    float m_fHoverParameter = 0.0f;
    int m_nHoverSegment = 0;
    float m_fHoverFraction = 0.0f;
    OrlTexture m_cBackground;
    float m_fBackgroundWidth = 0.0f;
    float m_fBackgroundHeight = 0.0f;
    OrlVec2 m_vecBackgroundOffset;
    float m_fBackgroundScale = 1.0f;
    std::string m_strBackgroundPath;
    std::string m_strPendingBackground;
};
