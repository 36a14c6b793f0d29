// What a selected card draws beside its skin: the level skin's vertex frames, the parent puffiness anchor
// with a line to every vertex, and its points as the node's indicator. GUI thread, with a current OpenGL
// context.
#include "generators/card/CCardNode.h"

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
} // namespace

void CCardNode::DrawImmediateModeExtras(bool bDrawBase, int nLod, EHintFlags eHints,
                                        const OrlCameraDescription* pCamera)
{
    if (dvkind::NodeGone(*this))
    {
        return;
    }
    CNodeModelHost* pModel = dvkind::ExtrasModel(*this);
    SLod* pLod = GetLod(nLod);
    if (pModel != nullptr && pLod != nullptr)
    {
        const int nHints = pModel->GetHintFlags();
        CSkin& cSkin = pLod->m_cSkin;
        if ((nHints & c_nHintSkinVectors) != 0)
        {
            cSkin.DrawExtras(0.0f, false, nullptr, false, 0.3f * m_fSize);
        }
        OrlVec3 vecAnchor(0.0f, 0.0f, 0.0f);
        if ((nHints & c_nHintLightingAnchors) != 0 && (IsSelected() || pModel->GetHelperNode() == this) &&
            RecordFloat(REC_PUFF_PARENT_AMOUNT) > 0.0f &&
            ComputeAnchor(PuffinessAnchor(), vecAnchor, 0.0f, 0.0f, false, false))
        {
            glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT);
            glDepthRange(0.0, 0.0);
            dvkind::DrawAnchorCross(vecAnchor, 0.05f * m_fSize, OrlVec4(1.0f, 0.5f, 0.0f, 1.0f));
            glBegin(GL_LINES);
            const CSkinVertex* pVertices = cSkin.GetVertices();
            for (unsigned int i = 0; pVertices != nullptr && i < cSkin.GetNumVertices(); ++i)
            {
                const OrlVec3 vecTo =
                    vecAnchor + (pVertices[i].m_vecPosition + pVertices[i].m_vecAnchor - vecAnchor) * 1.1f;
                glVertex3f(vecAnchor.x, vecAnchor.y, vecAnchor.z);
                glVertex3f(vecTo.x, vecTo.y, vecTo.z);
            }
            glEnd();
            glDepthRange(0.0, 1.0);
            glPopAttrib();
        }
    }
    if (bDrawBase)
    {
        CNode::DrawImmediateModeExtras(true, nLod, eHints, pCamera);
    }
}

void CCardNode::DrawImmediateModeIndicator(int nLod)
{
    glPointSize(12.0f);
    if (SLod* pLod = GetLod(nLod))
    {
        pLod->m_cSkin.DrawPoints();
    }
}
