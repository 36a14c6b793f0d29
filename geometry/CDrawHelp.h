#pragma once
// CDrawHelp: a model's debug drawing: axes, line segments and labelled points that computations leave behind
// so that they can be seen in the view. The lists are filled by whoever wants a mark and emptied with Clear.
// Draw hands them to an installed drawing function (without one it does nothing); DrawPoints draws the
// points itself in immediate mode, and their labels through an installed text function (without one,
// labels are not drawn). Both come from the render layer through the model's services record
// (SModelServices), which hands them on here with SetDrawFunction and SetLabelFunction.
//
// Threading: not guarded; fill, clear and draw from one thread at a time (the GUI thread in practice).

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <functional>
#include <string>
#include <vector>

class CDrawHelp
{
public:
    // Three axis directions from m_vOrigin, each drawn as a line of its length times the normal-display
    // length (red X, green Y, blue Z).
    struct SAxes
    {
        OrlVec3 m_vOrigin{0.0f, 0.0f, 0.0f};
        OrlVec3 m_vX{1.0f, 0.0f, 0.0f};
        OrlVec3 m_vY{0.0f, 1.0f, 0.0f};
        OrlVec3 m_vZ{0.0f, 0.0f, 1.0f};
    };
    struct SSegment
    {
        OrlVec3 m_vecStart{0.0f, 0.0f, 0.0f};
        OrlVec3 m_vecEnd{0.0f, 0.0f, 0.0f};
        OrlVec4 m_vecColor{1.0f, 1.0f, 1.0f, 1.0f};
    };
    struct SPoint
    {
        OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
        OrlVec4 m_vecColor{1.0f, 1.0f, 1.0f, 1.0f};
        float m_fSize = 1.0f;
        // May be empty.
        std::string m_strLabel;
    };
    // Keeps the current line width and point size and sets them back when it goes, for callers whose later
    // lines keep their own while the segments and points leave theirs set. They are read and set by hand:
    // under the drawing tests' Mesa a popped line state did not bring back a width set inside a nested
    // push. Needs a current OpenGL context for its whole life.
    class CKeptLineState
    {
    public:
        CKeptLineState();
        ~CKeptLineState();
        CKeptLineState(const CKeptLineState&) = delete;
        CKeptLineState& operator=(const CKeptLineState&) = delete;

    private:
        float m_fLineWidth = 1.0f;
        float m_fPointSize = 1.0f;
    };
    using DrawFunction = std::function<void(const CDrawHelp&)>;
    // Draws the labels of the points (each has one), each at its point in its colour, fTextSize high, in
    // the current model view; all of them in one call, so that the text's state is set up once.
    using LabelFunction = std::function<void(const std::vector<const SPoint*>&, float fTextSize)>;

    void AddAxes(const OrlVec3& vecOrigin, const OrlVec3& vecX, const OrlVec3& vecY, const OrlVec3& vecZ);
    // A frame: its columns times fSize become the three directions.
    void AddAxis(const OrlVec3& vecOrigin, const OrlMatrix3& matFrame, float fSize);
    void AddSegment(const OrlVec3& vecStart, const OrlVec3& vecEnd, const OrlVec4& vecColor);
    void AddPoint(const OrlVec3& vecPosition, const OrlVec4& vecColor, float fSize);
    // A point with a label (copied).
    void AddPoint(const OrlVec3& vecPosition, float fSize, const OrlVec4& vecColor, std::string strLabel);
    // Empties all three lists; the others one list each (their storage stays for reuse).
    void Clear();
    void ClearAxes() { m_vAxes.clear(); }
    void ClearSegments() { m_vSegments.clear(); }
    void ClearPoints() { m_vPoints.clear(); }
    bool IsEmpty() const { return m_vAxes.empty() && m_vSegments.empty() && m_vPoints.empty(); }

    const std::vector<SAxes>& GetAxes() const { return m_vAxes; }
    const std::vector<SSegment>& GetSegments() const { return m_vSegments; }
    const std::vector<SPoint>& GetPoints() const { return m_vPoints; }

    // Installs the process-wide drawing function (an empty one removes it). GUI thread, at start-up.
    static void SetDrawFunction(DrawFunction fnDraw);
    // Draws the lists with the installed function, if any, in the current GL context.
    void Draw() const;
    // Installs the process-wide label function (an empty one removes it). GUI thread, at start-up.
    static void SetLabelFunction(LabelFunction fnLabel);
    // Draws the points in their colours and sizes, each run of points of one size in one batch, with the
    // depth test off when bNoDepthTest, then the labels that are not empty at fTextSize, in one call of
    // the label function. The enable state and the
    // current colour come back as they were; the point size stays at the last point's. Needs a current
    // OpenGL context.
    void DrawPoints(bool bNoDepthTest, float fTextSize) const;
    // Draws the axes as one batch of lines, each direction times the application's normal-display
    // length, with the depth test off when bNoDepthTest. The line width stays at fWidth, also when there
    // is nothing to draw; the enable state and the current colour come back as they were. Needs a
    // current OpenGL context.
    void DrawAxes(float fWidth, bool bNoDepthTest) const;
    // Draws the segments in their colours as one batch of lines, unlit and untextured, with the depth
    // test off when bNoDepthTest. The line width stays at fWidth, also when there is nothing to draw;
    // the enable state and the current colour come back as they were. Needs a current OpenGL context.
    void DrawSegments(float fWidth, bool bNoDepthTest) const;

private:
    static const LabelFunction& InstalledLabels();

    std::vector<SAxes> m_vAxes;
    std::vector<SSegment> m_vSegments;
    std::vector<SPoint> m_vPoints;
};

// The process-wide debug drawing, drawn in every viewed scene. It starts empty.
extern CDrawHelp g_cDrawHelp;
