// The curve's OpenGL drawing, kept apart so that the rest of the curve code needs no OpenGL header.
#include "framework/OrlBezierSpline.h"

#include <GL/gl.h>

#include <algorithm>

void OrlBezierSpline::Draw(float fLeft, float fRight, float fBottom, float fTop)
{
    // A recognised shape answers without a table; drawing needs the samples.
    if (m_vEvenlySpacedPoints.empty() || IsTableStale())
        CreateEvenlySpacedPoints(false);
    const std::vector<OrlVec2>& vTable = m_vEvenlySpacedPoints;
    if (vTable.empty())
        return;

    const float fLow = std::min(m_fMinValue, 0.0f);
    const float fHigh = std::max(m_fMaxValue, 1.0f);
    const float fScaleX = fRight - fLeft;
    const float fScaleY = (fTop - fBottom) / (fHigh - fLow);
    glBegin(GL_LINE_STRIP);
    for (const OrlVec2& vecPoint : vTable)
        glVertex2f(fLeft + vecPoint.x * fScaleX, fBottom + (vecPoint.y - fLow) * fScaleY);
    glEnd();
}
