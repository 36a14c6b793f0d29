// The debug axes, segments and points drawn in immediate mode into the caller's current context.

#include "geometry/CDrawHelp.h"

#include "framework/OrlSysApp.h"

#include <GL/gl.h>

#include <vector>

namespace
{
void Vertex(const OrlVec3& vec)
{
    glVertex3f(vec.x, vec.y, vec.z);
}

// The state of a batch of debug lines: the enable state and the current colour pushed, the line width
// set (and left so), unlit and untextured, the depth test off when asked. EndLines pops the state.
void BeginLines(float fWidth, bool bNoDepthTest)
{
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glLineWidth(fWidth);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    if (bNoDepthTest)
    {
        glDisable(GL_DEPTH_TEST);
    }
    glBegin(GL_LINES);
}

void EndLines()
{
    glEnd();
    glPopAttrib();
}

float NormalSize()
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr ? pApp->GetNormalSize() : 1.0f;
}
} // namespace

CDrawHelp::CKeptLineState::CKeptLineState()
{
    glGetFloatv(GL_LINE_WIDTH, &m_fLineWidth);
    glGetFloatv(GL_POINT_SIZE, &m_fPointSize);
}

CDrawHelp::CKeptLineState::~CKeptLineState()
{
    glLineWidth(m_fLineWidth);
    glPointSize(m_fPointSize);
}

void CDrawHelp::DrawPoints(bool bNoDepthTest, float fTextSize) const
{
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    if (bNoDepthTest)
    {
        glDisable(GL_DEPTH_TEST);
    }
    // The size cannot change inside a batch: each run of points of one size is one.
    for (std::size_t i = 0; i < m_vPoints.size();)
    {
        const float fSize = m_vPoints[i].m_fSize;
        glPointSize(fSize);
        glBegin(GL_POINTS);
        do
        {
            const SPoint& sPoint = m_vPoints[i];
            glColor4f(sPoint.m_vecColor.x, sPoint.m_vecColor.y, sPoint.m_vecColor.z, sPoint.m_vecColor.w);
            Vertex(sPoint.m_vecPosition);
            ++i;
        } while (i < m_vPoints.size() && m_vPoints[i].m_fSize == fSize);
        glEnd();
    }
    const LabelFunction& fnLabel = InstalledLabels();
    if (fnLabel)
    {
        std::vector<const SPoint*> vLabelled;
        for (const SPoint& sPoint : m_vPoints)
        {
            if (!sPoint.m_strLabel.empty())
            {
                vLabelled.push_back(&sPoint);
            }
        }
        if (!vLabelled.empty())
        {
            fnLabel(vLabelled, fTextSize);
        }
    }
    glPopAttrib();
}

void CDrawHelp::DrawAxes(float fWidth, bool bNoDepthTest) const
{
    BeginLines(fWidth, bNoDepthTest);
    for (const SAxes& sAxes : m_vAxes)
    {
        const OrlVec3* apDirections[3] = {&sAxes.m_vX, &sAxes.m_vY, &sAxes.m_vZ};
        for (int i = 0; i < 3; ++i)
        {
            glColor4f(i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? 1.0f : 0.0f, 1.0f);
            Vertex(sAxes.m_vOrigin);
            Vertex(sAxes.m_vOrigin + *apDirections[i] * NormalSize());
        }
    }
    EndLines();
}

void CDrawHelp::DrawSegments(float fWidth, bool bNoDepthTest) const
{
    BeginLines(fWidth, bNoDepthTest);
    for (const SSegment& sSegment : m_vSegments)
    {
        glColor4f(sSegment.m_vecColor.x, sSegment.m_vecColor.y, sSegment.m_vecColor.z, sSegment.m_vecColor.w);
        Vertex(sSegment.m_vecStart);
        Vertex(sSegment.m_vecEnd);
    }
    EndLines();
}
