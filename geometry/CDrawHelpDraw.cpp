// The debug points drawn in immediate mode into the caller's current context.

#include "geometry/CDrawHelp.h"

#include <GL/gl.h>

void CDrawHelp::DrawPoints(bool bNoDepthTest, float fTextSize) const
{
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    if (bNoDepthTest)
    {
        glDisable(GL_DEPTH_TEST);
    }
    // The size cannot change inside a batch, so every point has its own.
    for (const SPoint& sPoint : m_vPoints)
    {
        glColor4f(sPoint.m_vecColor.x, sPoint.m_vecColor.y, sPoint.m_vecColor.z, sPoint.m_vecColor.w);
        glPointSize(sPoint.m_fSize);
        glBegin(GL_POINTS);
        glVertex3f(sPoint.m_vecPosition.x, sPoint.m_vecPosition.y, sPoint.m_vecPosition.z);
        glEnd();
    }
    const LabelFunction& fnLabel = InstalledLabels();
    if (fnLabel)
    {
        for (const SPoint& sPoint : m_vPoints)
        {
            if (!sPoint.m_strLabel.empty())
            {
                fnLabel(sPoint, fTextSize);
            }
        }
    }
    glPopAttrib();
}

void CDrawHelp::DrawSegments(float fWidth, bool bNoDepthTest) const
{
    if (m_vSegments.empty())
    {
        return;
    }
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    if (bNoDepthTest)
    {
        glDisable(GL_DEPTH_TEST);
    }
    glLineWidth(fWidth);
    glBegin(GL_LINES);
    for (const SSegment& sSegment : m_vSegments)
    {
        glColor4f(sSegment.m_vecColor.x, sSegment.m_vecColor.y, sSegment.m_vecColor.z, sSegment.m_vecColor.w);
        glVertex3f(sSegment.m_vecStart.x, sSegment.m_vecStart.y, sSegment.m_vecStart.z);
        glVertex3f(sSegment.m_vecEnd.x, sSegment.m_vecEnd.y, sSegment.m_vecEnd.z);
    }
    glEnd();
    glPopAttrib();
}
