// Drawing a course in the 3D view: white and black (red when failed) point markers, a stippled line through
// the samples and tubes of the sample radii with an optional yellow wire outline. Needs a current OpenGL
// context; the thread that draws the view.
#include "generators/tools/CConversionToolsNode.h"

#include <GL/gl.h>

#include <cmath>

namespace
{
constexpr int c_nTubeSteps = 24;
constexpr float c_fTwoPi = 6.28318530718f;

void Vertex(const OrlVec3& p)
{
    glVertex3f(p.x, p.y, p.z);
}

// One quad strip per segment, the ring points of sample k and k + 1 in pairs.
void DrawTubes(const CConversionToolsNode::SampleVector& vSamples, float fRadiusScale)
{
    for (std::size_t k = 0; k + 1 < vSamples.size(); ++k)
    {
        const CConversionToolsNode::SSample& a = vSamples[k];
        const CConversionToolsNode::SSample& b = vSamples[k + 1];
        glBegin(GL_QUAD_STRIP);
        for (int j = 0; j < c_nTubeSteps; ++j)
        {
            const float fAngle = static_cast<float>(j) / static_cast<float>(c_nTubeSteps - 1) * c_fTwoPi;
            const float c = std::cos(fAngle);
            const float s = std::sin(fAngle);
            const float ra = a.m_fRadius * fRadiusScale;
            const float rb = b.m_fRadius * fRadiusScale;
            Vertex(a.m_vPos + a.m_cBasis * OrlVec3(ra * c, ra * s, 0.0f));
            Vertex(b.m_vPos + b.m_cBasis * OrlVec3(rb * c, rb * s, 0.0f));
        }
        glEnd();
    }
}
} // namespace

void CConversionToolsNode::DrawSamples(const SampleVector& vSamples, const OrlVec3& vecColour, bool bFailed,
                                       float fRadiusScale, bool bWireTubes, bool bSolidTubes,
                                       bool bIncludeFirst, bool bIncludeLast)
{
    if (vSamples.empty())
    {
        return;
    }
    const std::size_t n = vSamples.size();
    // Line width and point size are restored too, so that no later drawing inherits them.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glLineWidth(3.0f);
    glDisable(GL_DEPTH_TEST);
    if (n > 2)
    {
        const std::size_t uiFrom = bIncludeFirst ? 0 : 1;
        const std::size_t uiTo = bIncludeLast ? n : n - 1;
        for (int nLayer = 0; nLayer < 2; ++nLayer)
        {
            glPointSize(nLayer == 0 ? 10.0f : 5.0f);
            if (nLayer == 0)
            {
                glColor3f(1.0f, 1.0f, 1.0f);
            }
            else
            {
                glColor3f(bFailed ? 1.0f : 0.0f, 0.0f, 0.0f);
            }
            glBegin(GL_POINTS);
            for (std::size_t i = uiFrom; i < uiTo; ++i)
            {
                Vertex(vSamples[i].m_vPos);
            }
            glEnd();
        }
    }
    if (n >= 2)
    {
        glColor3f(bFailed ? 1.0f : 0.0f, 0.0f, 0.0f);
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, 0xFF00);
        glBegin(GL_LINE_STRIP);
        for (const SSample& s : vSamples)
        {
            Vertex(s.m_vPos);
        }
        glEnd();
        glDisable(GL_LINE_STIPPLE);
    }
    glEnable(GL_DEPTH_TEST);
    if (bSolidTubes && !bFailed && n >= 2)
    {
        glColor4f(vecColour.x, vecColour.y, vecColour.z, 1.0f);
        DrawTubes(vSamples, fRadiusScale);
        if (bWireTubes)
        {
            glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
            glLineWidth(1.0f);
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            glEnable(GL_POLYGON_OFFSET_LINE);
            glPolygonOffset(-1.0f, -2.0f);
            glDepthFunc(GL_LESS);
            DrawTubes(vSamples, fRadiusScale);
            glDepthFunc(GL_LEQUAL);
        }
    }
    glPopAttrib();
}
