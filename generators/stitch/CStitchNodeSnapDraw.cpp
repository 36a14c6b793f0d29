#include "generators/kind/KindVectors.h"
#include "generators/stitch/CStitchNode.h"

#include <GL/gl.h>

// The snap loop drawn for debugging: its vertices and line through and over the surface, the child's cut
// points, and the directions of the first two entries of its angle table.

namespace
{
} // namespace

void CStitchNode::DrawDebugSnapLoop(SLod& sLod)
{
    if (sLod.m_vSnapLoop.empty())
    {
        return;
    }
    auto fLoop = [&sLod](GLenum eMode)
    {
        glBegin(eMode);
        for (const CSkinVertex& cVertex : sLod.m_vSnapLoop)
        {
            glVertex3f(cVertex.m_vecPosition.x, cVertex.m_vecPosition.y, cVertex.m_vecPosition.z);
        }
        glEnd();
    };
    glDisable(GL_DEPTH_TEST);
    glColor4f(1.0f, 0.0f, 1.0f, 0.5f);
    glPointSize(5.0f);
    fLoop(GL_POINTS);
    glLineWidth(2.0f);
    fLoop(GL_LINE_STRIP);
    glEnable(GL_DEPTH_TEST);
    glColor4f(1.0f, 0.0f, 1.0f, 1.0f);
    glPointSize(5.0f);
    fLoop(GL_POINTS);
    glLineWidth(3.0f);
    fLoop(GL_LINE_STRIP);
    glColor4f(0.0f, 1.0f, 1.0f, 1.0f);
    glPointSize(12.0f);
    glBegin(GL_POINTS);
    for (const OrlVec3& p : sLod.m_vChildCutPoints)
    {
        glVertex3f(p.x, p.y, p.z);
    }
    glEnd();
    if (!m_vStitchSpine.empty())
    {
        const OrlMatrix3& F = m_vStitchSpine.back().m_mFrame;
        glLineWidth(1.0f);
        glBegin(GL_LINES);
        for (std::size_t i = 0; i < 2 && i < sLod.m_vSnapLoopAngles.size(); ++i)
        {
            const OrlVec3 x = OrlMatrix3::Rotation(dvkind::NormalizedCopy(F.Column(2)),
                                                   sLod.m_vSnapLoopAngles[i] * 57.295776f) *
                              F.Column(0);
            const OrlVec3 e = m_vAnchorPoint + x * (1.25f * m_fContactRadius);
            glVertex3f(m_vAnchorPoint.x, m_vAnchorPoint.y, m_vAnchorPoint.z);
            glVertex3f(e.x, e.y, e.z);
        }
        glEnd();
    }
}
