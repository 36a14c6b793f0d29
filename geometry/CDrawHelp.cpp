/*
 * Fills the debug-drawing lists and holds the process-wide drawing and label functions. Those two
 * sit in function-local statics shared by every CDrawHelp, while the lists belong to each object.
 */
#include "geometry/CDrawHelp.h"

#include <utility>

namespace
{
CDrawHelp::DrawFunction& InstalledDrawFunction()
{
    // Built on the first call, so a static initialiser in another file can already install a
    // function.
    static CDrawHelp::DrawFunction s_fnDraw;
    return s_fnDraw;
}

CDrawHelp::LabelFunction& InstalledLabelFunction()
{
    static CDrawHelp::LabelFunction s_fnLabel;
    return s_fnLabel;
}
} // namespace

CDrawHelp g_cDrawHelp;

void CDrawHelp::AddAxes(const OrlVec3& vecOrigin, const OrlVec3& vecX, const OrlVec3& vecY,
                        const OrlVec3& vecZ)
{
    m_vAxes.push_back(SAxes{vecOrigin, vecX, vecY, vecZ});
}

void CDrawHelp::AddAxis(const OrlVec3& vecOrigin, const OrlMatrix3& matFrame, float fSize)
{
    // With an identity frame and fSize 2 the directions are (2,0,0), (0,2,0) and (0,0,2).
    AddAxes(vecOrigin, matFrame.Column(0) * fSize, matFrame.Column(1) * fSize, matFrame.Column(2) * fSize);
}

void CDrawHelp::AddSegment(const OrlVec3& vecStart, const OrlVec3& vecEnd, const OrlVec4& vecColor)
{
    m_vSegments.push_back(SSegment{vecStart, vecEnd, vecColor});
}

void CDrawHelp::AddPoint(const OrlVec3& vecPosition, const OrlVec4& vecColor, float fSize)
{
    // The empty label keeps this point out of DrawPoints' label call.
    m_vPoints.push_back(SPoint{vecPosition, vecColor, fSize, std::string()});
}

void CDrawHelp::AddPoint(const OrlVec3& vecPosition, float fSize, const OrlVec4& vecColor,
                         std::string strLabel)
{
    m_vPoints.push_back(SPoint{vecPosition, vecColor, fSize, std::move(strLabel)});
}

void CDrawHelp::Clear()
{
    m_vAxes.clear();
    m_vSegments.clear();
    m_vPoints.clear();
}

void CDrawHelp::SetDrawFunction(DrawFunction fnDraw)
{
    InstalledDrawFunction() = std::move(fnDraw);
}

void CDrawHelp::Draw() const
{
    const DrawFunction& fnDraw = InstalledDrawFunction();
    // Calling an empty std::function would throw std::bad_function_call.
    if (fnDraw)
        fnDraw(*this);
}

void CDrawHelp::SetLabelFunction(LabelFunction fnLabel)
{
    InstalledLabelFunction() = std::move(fnLabel);
}

// Gives DrawPoints, in another source file, the label function whose accessor has internal linkage
// here.
const CDrawHelp::LabelFunction& CDrawHelp::InstalledLabels()
{
    return InstalledLabelFunction();
}
