/*
 * Draws the cage as coloured quad outlines with immediate-mode OpenGL, adds a red point at the
 * error position when the error flag is set, then passes the call on to the base class if children
 * are wanted. The quads, owners, points and error state are only read here, so the picture is
 * whatever the last build left in the node.
 */
#include "generators/stitch/CCageNode.h"

#include "model/node/CNodeHost.h"

#include <GL/gl.h>

namespace
{
// Bit 20 of the model's draw flags: cages are drawn while the selection takes part in sub-division.
constexpr unsigned int c_uiDrawCages = 1u << 20;

// The host is reached only when there is a generator; without one, the node's own selection
// decides.
bool IsNodeOrGeneratorSelected(CNode& cNode)
{
    return cNode.IsSelected() || (cNode.m_pGenerator != nullptr && cNode.GetHost()->IsSelected());
}
} // namespace

void CCageNode::DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                        const OrlCameraDescription* pCamera)
{
    if (IsPruned() || m_bDeleted.load())
    {
        return;
    }
    // Hiding suppresses only the cage's own lines: the base call at the end still runs, unlike
    // after the early return above.
    const bool bHidden = IsHidden() || (m_pGenerator != nullptr && GetHost()->IsHidden());
    const CNodeModelHost* pModel = GetModelHost();
    const bool bShown = IsNodeOrGeneratorSelected(*this) ||
                        (pModel != nullptr && (pModel->GetDrawFlags() & c_uiDrawCages) != 0 &&
                         pModel->DoesSelectionAffectSubD());
    // An error is enough to enter, so the red point shows even when the cage has no quads.
    if (!bHidden && bShown && (!m_vCageQuads.empty() || m_bSubDError))
    {
        // The saved groups cover the enables, colour, line width, polygon mode and offset, and
        // point size changed below. Nothing may return before the matching pop, or these states
        // would leak into later drawing.
        glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT | GL_POLYGON_BIT | GL_POINT_BIT);
        glDisable(GL_LIGHTING);
        glLineWidth(2.0f);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glEnable(GL_POLYGON_OFFSET_LINE);
        // The negative offset pulls the lines towards the viewer so that they win against a
        // surface at the same depth.
        glPolygonOffset(0.0f, -5.0f);
        // One colour per contributor: whether it (or its generator) is selected and whether it made
        // trouble in the last build.
        std::vector<std::array<float, 4>> vColours(m_vNodeData.size());
        for (std::size_t c = 0; c < m_vNodeData.size(); ++c)
        {
            CNode* pNode = m_vNodeData[c].m_pNode;
            const bool bSelected = pNode != nullptr && IsNodeOrGeneratorSelected(*pNode);
            const bool bTrouble = pNode != nullptr && pNode->IsTroubleMaker();
            // Yellow is selected with trouble, cyan selected, red trouble alone, and near white
            // neither.
            vColours[c] = bSelected ? (bTrouble ? std::array<float, 4>{{1.0f, 1.0f, 0.0f, 1.0f}}
                                                : std::array<float, 4>{{0.0f, 1.0f, 1.0f, 1.0f}})
                                    : (bTrouble ? std::array<float, 4>{{1.0f, 0.0f, 0.0f, 1.0f}}
                                                : std::array<float, 4>{{0.9f, 1.0f, 1.0f, 1.0f}});
        }
        // An incomplete quad or one without an owner is left out: 10 indices with 3 owners give
        // min(2, 3) = 2 quads.
        const std::size_t uiQuads = std::min(m_vCageQuads.size() / 4, m_vQuadOwners.size());
        glBegin(GL_QUADS);
        for (std::size_t q = 0; q < uiQuads; ++q)
        {
            const std::uint32_t uiOwner = m_vQuadOwners[q];
            // An owner outside the contributor list sets no colour, so the quad keeps the current
            // one.
            if (uiOwner < vColours.size())
            {
                glColor4fv(vColours[uiOwner].data());
            }
            for (std::size_t k = 0; k < 4; ++k)
            {
                const std::uint32_t p = m_vCageQuads[4 * q + k];
                if (p < m_vCagePoints.size())
                {
                    glVertex3f(m_vCagePoints[p].x, m_vCagePoints[p].y, m_vCagePoints[p].z);
                }
            }
        }
        glEnd();
        if (m_bSubDError)
        {
            glPointSize(12.0f);
            glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
            glBegin(GL_POINTS);
            glVertex3f(m_vErrorPos.x, m_vErrorPos.y, m_vErrorPos.z);
            glEnd();
        }
        glPopAttrib();
    }
    if (bChildren)
    {
        CNode::DrawImmediateModeExtras(bChildren, nLod, eHints, pCamera);
    }
}
