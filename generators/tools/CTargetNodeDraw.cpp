// What a target draws over the model while it or its generator is selected: a translucent red sphere at its
// start (its size a quarter of the target's "Settings:Size"), drawn without depth test, and a red line to
// its target point (or, for a laser that hit nothing, to where the laser ended). Needs a current OpenGL
// context; the GUI thread.
#include "generators/tools/CTargetNode.h"

#include "model/node/CNodeHost.h"

#include <GL/gl.h>

#include <cmath>

namespace
{
// The model's hint entry of targets.
constexpr int c_nTargetHint = 1024;
constexpr int c_nSphereSteps = 12;
constexpr float c_fPi = 3.14159265f;

// A sphere of 12 slices and 12 stacks as triangles.
void DrawSphere(const OrlVec3& vecCentre, float fRadius)
{
    glBegin(GL_TRIANGLES);
    for (int j = 0; j < c_nSphereSteps; ++j)
    {
        const float fTheta0 = c_fPi * static_cast<float>(j) / c_nSphereSteps;
        const float fTheta1 = c_fPi * static_cast<float>(j + 1) / c_nSphereSteps;
        for (int i = 0; i < c_nSphereSteps; ++i)
        {
            const float fPhi0 = 2.0f * c_fPi * static_cast<float>(i) / c_nSphereSteps;
            const float fPhi1 = 2.0f * c_fPi * static_cast<float>(i + 1) / c_nSphereSteps;
            const auto Vertex = [&](float fTheta, float fPhi)
            {
                glVertex3f(vecCentre.x + fRadius * std::sin(fTheta) * std::cos(fPhi),
                           vecCentre.y + fRadius * std::sin(fTheta) * std::sin(fPhi),
                           vecCentre.z + fRadius * std::cos(fTheta));
            };
            Vertex(fTheta0, fPhi0);
            Vertex(fTheta1, fPhi0);
            Vertex(fTheta1, fPhi1);
            Vertex(fTheta0, fPhi0);
            Vertex(fTheta1, fPhi1);
            Vertex(fTheta0, fPhi1);
        }
    }
    glEnd();
}
} // namespace

void CTargetNode::DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                          const OrlCameraDescription* pCamera)
{
    const CNodeModelHost* pModel = GetModelHost();
    if (m_bCulled.load() || m_bPruned.load() || m_bDeleted.load() || pModel == nullptr ||
        (pModel->GetHintFlags() & c_nTargetHint) == 0)
    {
        return;
    }
    // Shown, and selected itself or through its generator.
    const bool bHidden = IsHidden() || (m_pGenerator != nullptr && GetHost()->IsHidden());
    const bool bSelected = IsSelected() || (m_pGenerator != nullptr && GetHost()->IsSelected());
    if (!bHidden && bSelected)
    {
        const OrlVec3& P = m_vecStartPosition;
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT | GL_COLOR_BUFFER_BIT);
        glColor4f(1.0f, 0.0f, 0.0f, 0.6f);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        DrawSphere(P, RecordFloat(REC_SIZE) * 0.25f);
        glDepthMask(GL_TRUE);
        glPopAttrib();
        if (m_eStyle == STYLE_LASER || m_eStyle == STYLE_CLOSEST_POINT || m_eStyle == STYLE_LOCKED)
        {
            const OrlVec3& vecEnd = m_bTargetFound ? m_vTarget : m_vLaserEnd;
            glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
            glLineWidth(m_bTargetFound ? 1.0f : 2.0f);
            glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
            glBegin(GL_LINES);
            glVertex3f(P.x, P.y, P.z);
            glVertex3f(vecEnd.x, vecEnd.y, vecEnd.z);
            glEnd();
            glPopAttrib();
        }
    }
    if (bChildren)
    {
        CNode::DrawImmediateModeExtras(true, nLod, eHints, pCamera);
    }
}
