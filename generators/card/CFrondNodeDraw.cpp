// What a selected frond draws beside its skins: the global lighting normals, its skins' vertex frames,
// the puffiness anchor with its lines to the skin, the ribs, and its points as the node's indicator. GUI
// thread, with a current OpenGL context.
#include "generators/card/CFrondNode.h"

#include "generators/kind/KindHandles.h"
#include "generators/kind/KindLevels.h"
#include "generators/kind/SpineDraw.h"

#include "generators/leaf/CLeafMeshNode.h"

#include "model/node/CNodeHost.h"

#include "geometry/CSkinVertex.h"

#include "scene/OrlLight.h"

#include <GL/gl.h>

#include <algorithm>

namespace
{
// The model's hint flags of the skins' vertex frames and of the lighting anchors and ribs.
constexpr int c_nHintSkinVectors = 0x100;
constexpr int c_nHintLightingAnchors = 0x80;
} // namespace

void CFrondNode::DrawImmediateModeExtras(bool bDrawBase, int nLod, EHintFlags eHints,
                                         const OrlCameraDescription* pCamera)
{
    // A frond that is gone skips the base drawing as well, while a hidden one skips only its own
    // extras and still reaches the base call at the end.
    if (dvkind::NodeGone(*this))
    {
        return;
    }
    const bool bHidden = dvkind::HiddenWithGenerator(*this);
    CNodeModelHost* pModel = GetModelHost();
    if (!bHidden && pModel != nullptr)
    {
        // These normals need no selection, and they are taken from the level-0 skin whatever nLod
        // is.
        if (RecordEnumeration(REC_LIGHTING_STYLE) == 0)
        {
            const OrlLight* pLight = pModel->GetLight();
            CLeafMeshNode::DrawGlobalLightingNormals(m_sLod0.m_cSkin, pModel->GetGlobalLighting(),
                                                     pLight != nullptr && pLight->IsSelected());
        }
        const bool bSelected = dvkind::SelectedWithGenerator(*this);
        const int nHints = pModel->GetHintFlags();
        SLod* pLod = GetLod(nLod);
        if (bSelected && pLod != nullptr && (nHints & c_nHintSkinVectors) != 0)
        {
            const OrlBox3& cBox = GetExtents();
            const OrlVec3 d = cBox.Dimensions();
            // The vectors are a tenth of the longest side, so they suit the frond's size: a box of
            // 2 by 5 by 3 gives 0.5. An invalid box gives 0.
            const float fLength = cBox.IsValid() ? 0.1f * std::max(d.x, std::max(d.y, d.z)) : 0.0f;
            pLod->m_cSkin.DrawExtras(0.0f, false, nullptr, true, fLength);
            if (m_bHasBackSkin)
            {
                pLod->m_cBackSkin.DrawExtras(0.0f, false, nullptr, true, fLength);
            }
        }
        if (bSelected && pLod != nullptr && (nHints & c_nHintLightingAnchors) != 0)
        {
            // The viewport bit saves the depth range and the enable bit saves the depth test,
            // which DrawRibs switches. The matching pop is at the end of this block, so nothing in
            // between may return.
            glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_VIEWPORT_BIT);
            // Squeezing the range to 0 puts the lines at the near end of the depth buffer, in
            // front of the model.
            glDepthRange(0.0, 0.0);
            // This is narrower than bSelected: selecting through the generator is not enough, the
            // node itself must be selected or be the helper node.
            if (IsSelected() || pModel->GetHelperNode() == this)
            {
                glLineWidth(2.0f);
                OrlVec3 vecAnchor(0.0f, 0.0f, 0.0f);
                const int nAnchor = RecordEnumeration(REC_PUFFINESS_ANCHOR);
                // The range test comes before the cast, so only a value within the anchor types
                // reaches ComputeAnchor. That call runs last because it fills vecAnchor, which is
                // drawn only if it succeeds.
                if (RecordFloat(REC_PUFFINESS_AMOUNT) != 0.0f && nAnchor >= ANCHOR_GLOBAL &&
                    nAnchor <= ANCHOR_SURFACE_Z &&
                    ComputeAnchor(static_cast<EAnchorType>(nAnchor), vecAnchor, 0.0f, 0.0f, false, false))
                {
                    glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
                    dvkind::DrawCross(vecAnchor, 0.05f * m_fMaxRibExtent);
                    glLineWidth(1.0f);
                    const CSkin& cSkin = pLod->m_cSkin;
                    const CSkinVertex* pVertices = cSkin.GetVertices();
                    glBegin(GL_LINES);
                    // Every tenth vertex gets a line, which keeps dense skins readable: 95
                    // vertices give 10 lines, from index 0 to 90. An empty skin gives none.
                    for (unsigned int i = 0; i < cSkin.GetNumVertices(); i += 10)
                    {
                        const OrlVec3& p = pVertices[i].m_vecPosition;
                        glVertex3f(vecAnchor.x, vecAnchor.y, vecAnchor.z);
                        glVertex3f(p.x, p.y, p.z);
                    }
                    glEnd();
                }
                DrawRibs();
            }
            glDepthRange(0.0, 1.0);
            glPopAttrib();
        }
    }
    if (bDrawBase)
    {
        CNode::DrawImmediateModeExtras(true, nLod, eHints, pCamera);
    }
}

void CFrondNode::DrawImmediateModeIndicator(int nLod)
{
    glPointSize(10.0f);
    // A level that GetLod cannot supply draws no points.
    if (SLod* pLod = GetLod(nLod))
    {
        pLod->m_cSkin.DrawPoints();
    }
}

void CFrondNode::DrawRibs()
{
    const CNodeModelHost* pModel = GetModelHost();
    // The caller makes the same test, but repeating it here keeps the rule for any other caller.
    if (!IsSelected() && (pModel == nullptr || pModel->GetHelperNode() != this))
    {
        return;
    }
    // Without the depth test the ribs show through the skin that covers them. It is switched on
    // again after the last row.
    glDisable(GL_DEPTH_TEST);
    for (const SSuperVertex& cRow : m_vSuperVertices)
    {
        dvkind::DrawSpineSamples(cRow.m_vRib1);
        dvkind::DrawSpineSamples(cRow.m_vRib0);
        for (std::size_t j = 0; j < cRow.m_vExtraRibs1.size(); ++j)
        {
            dvkind::DrawSpineSamples(cRow.m_vExtraRibs1[j]);
            // The two sides may hold different numbers of extra ribs, so the index is checked
            // before the second is read. With 3 on side 1 and 2 on side 0, five are drawn.
            if (j < cRow.m_vExtraRibs0.size())
            {
                dvkind::DrawSpineSamples(cRow.m_vExtraRibs0[j]);
            }
        }
    }
    glEnable(GL_DEPTH_TEST);
}
