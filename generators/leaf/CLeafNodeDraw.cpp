// What a selected leaf draws beside its skin: the level skin's vertex frames (turned to the camera for
// facing leaves) and the anchors its orientation and lighting aim at; its points as the node's indicator.
// GUI thread, with a current OpenGL context.
#include "generators/leaf/CLeafNode.h"

#include "generators/kind/DrawnExtras.h"
#include "generators/kind/KindHandles.h"
#include "generators/kind/KindLevels.h"

#include "model/node/CNodeHost.h"

#include <GL/gl.h>

namespace
{
// The model's hint flags of the skins' vertex frames and of the lighting anchors.
constexpr int c_nHintSkinVectors = 0x100;
constexpr int c_nHintLightingAnchors = 0x80;

void DrawAnchor(const OrlVec3& vecAt, float fHalf, const OrlVec4& vecColour)
{
    glColor4f(vecColour.x, vecColour.y, vecColour.z, vecColour.w);
    glPointSize(8.0f);
    glBegin(GL_POINTS);
    glVertex3f(vecAt.x, vecAt.y, vecAt.z);
    glEnd();
    dvkind::DrawAnchorCross(vecAt, fHalf, vecColour);
}
} // namespace

void CLeafNode::DrawImmediateModeExtras(bool bRecurse, int nLod, EHintFlags eHints,
                                        const OrlCameraDescription* pCamera)
{
    if (dvkind::NodeGone(*this))
    {
        return;
    }
    CNodeModelHost* pModel = dvkind::ExtrasModel(*this);
    if (pModel != nullptr && !m_vLods.empty())
    {
        const int nHints = pModel->GetHintFlags();
        if ((nHints & c_nHintSkinVectors) != 0)
        {
            if (CSkin* pSkin = LodSkin(nLod))
            {
                pSkin->DrawExtras(0.0f, false, m_bFacing ? &pModel->GetCardOrientation() : nullptr, false,
                                  0.3f * m_fWidth);
            }
        }
        if ((nHints & c_nHintLightingAnchors) != 0)
        {
            glPushAttrib(GL_ENABLE_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
            glDepthRange(0.0, 0.0);
            const float s = 0.05f * m_fWidth;
            if (!m_bFacing && RecordEnumeration(REC_ORIENTATION) == ORIENT_SKY_SENSITIVE)
            {
                DrawAnchor(ComputeAnatomicalAnchor(1.0f - RecordFloat(REC_SENSITIVITY_PARENT)), s,
                           OrlVec4(1.0f, 0.25f, 1.0f, 0.5f));
            }
            OrlVec3 vecAnchor;
            if (ComputeGlobalSmoothingAnchor(vecAnchor))
            {
                DrawAnchor(vecAnchor, s, OrlVec4(1.0f, 0.5f, 0.0f, 0.5f));
            }
            glDepthRange(0.0, 1.0);
            glPopAttrib();
        }
    }
    if (bRecurse)
    {
        CNode::DrawImmediateModeExtras(true, nLod, eHints, pCamera);
    }
}

void CLeafNode::DrawImmediateModeIndicator(int nLod)
{
    if (CSkin* pSkin = LodSkin(nLod))
    {
        glPointSize(12.0f);
        pSkin->DrawPoints();
    }
}
