#pragma once
// CDrawHelp: a model's debug drawing: axes, line segments and points that computations leave behind so that
// they can be seen in the view. This is the data side only: the lists, filled by whoever wants a mark and
// emptied with Clear. The drawing itself is a function that the render layer installs with SetDrawFunction;
// without one, Draw does nothing.
//
// Threading: not guarded; fill, clear and draw from one thread at a time (the GUI thread in practice).

#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"

#include <functional>
#include <vector>

class CDrawHelp
{
public:
    // A coordinate frame drawn as three lines of length m_fSize from m_vecOrigin along the frame's axes.
    struct SAxis
    {
        OrlVec3 m_vecOrigin{0.0f, 0.0f, 0.0f};
        OrlMatrix3 m_matFrame;
        float m_fSize = 1.0f;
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
    };
    using DrawFunction = std::function<void(const CDrawHelp&)>;

    void AddAxis(const OrlVec3& vecOrigin, const OrlMatrix3& matFrame, float fSize);
    void AddSegment(const OrlVec3& vecStart, const OrlVec3& vecEnd, const OrlVec4& vecColor);
    void AddPoint(const OrlVec3& vecPosition, const OrlVec4& vecColor, float fSize);
    // Empties all three lists.
    void Clear();
    bool IsEmpty() const { return m_vAxes.empty() && m_vSegments.empty() && m_vPoints.empty(); }

    const std::vector<SAxis>& GetAxes() const { return m_vAxes; }
    const std::vector<SSegment>& GetSegments() const { return m_vSegments; }
    const std::vector<SPoint>& GetPoints() const { return m_vPoints; }

    // Installs the process-wide drawing function (an empty one removes it). GUI thread, at start-up.
    static void SetDrawFunction(DrawFunction fnDraw);
    // Draws the lists with the installed function, if any, in the current GL context.
    void Draw() const;

private:
    std::vector<SAxis> m_vAxes;
    std::vector<SSegment> m_vSegments;
    std::vector<SPoint> m_vPoints;
};
