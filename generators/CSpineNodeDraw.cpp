/*
 * Draws a selected spine node's overlay with immediate-mode OpenGL. DrawImmediateModeExtras picks
 * the geometry of one level of detail, lets the model's draw flags choose between mesh extras and
 * bones, and then passes the call on for the children. For bones, BoneGlyph fills a triangle list
 * that is drawn in two passes, filled and outlined in each. The macro has to stand before the GL
 * headers, since it makes glext.h declare functions such as glBlendFuncSeparate.
 */
#define GL_GLEXT_PROTOTYPES
#include "generators/CSpineNode.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cfloat>

// What a selected spine node draws over the scene: the extras of its meshes and one double-pyramid
// glyph per bone.

namespace
{
// Bits of the model's draw flags, tested separately: 0x120 asks for both overlays, and without a
// model the flags count as 0.
constexpr unsigned int c_uiDrawBones = 0x20;
constexpr unsigned int c_uiDrawMeshExtras = 0x100;

OrlVec3 Unit(OrlVec3 v)
{
    v.Normalize();
    return v;
}

// Must be called between glBegin and glEnd. The normal follows the winding a, b, c and is not unit
// length: it is twice the triangle's area long.
void Triangle(const OrlVec3& a, const OrlVec3& b, const OrlVec3& c)
{
    const OrlVec3 n = (b - a).Cross(c - a);
    glNormal3f(n.x, n.y, n.z);
    glVertex3f(a.x, a.y, a.z);
    glVertex3f(b.x, b.y, b.z);
    glVertex3f(c.x, c.y, c.z);
}
} // namespace

// Replaces the contents of vTriangles with 8 triangles, 24 points. vecAcross must not be parallel
// to the bone, or the cross product that gives the ring its first axis is zero.
void CSpineNode::BoneGlyph(const CBone& cBone, const OrlVec3& vecAcross, std::vector<OrlVec3>& vTriangles)
{
    OrlVec3 d = cBone.m_vecEnd - cBone.m_vecStart;
    const float fLength = d.Length();
    // A bone without length has no direction to normalize; d then stays zero.
    if (fLength != 0.0f)
    {
        d.Normalize();
    }
    const OrlVec3 s = Unit(d.Cross(vecAcross));
    const OrlVec3 t = Unit(s.Cross(d));
    const OrlVec3 A = cBone.m_vecStart;
    const OrlVec3 E = cBone.m_vecStart + d * fLength;
    const float afX[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
    const float afY[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
    OrlVec3 c[5];
    // The ring lies a fifth of the way along the bone. The factor 0.707 on both axes puts its
    // corners about one radius out: with length 10 and radius 1 they are 2 from the start and
    // 0.707 * 1.414, about 1, off the axis.
    for (int k = 0; k < 4; ++k)
    {
        c[k] =
            cBone.m_vecStart + d * (0.2f * fLength) + (t * afX[k] + s * afY[k]) * (0.707f * cBone.m_fRadius);
    }
    // Repeating the first corner lets k + 1 close the ring at k = 3.
    c[4] = c[0];
    vTriangles.clear();
    for (int k = 0; k < 4; ++k)
    {
        // The end pyramid takes the ring edge in reverse, so that both halves wind outward and
        // face culling removes only the far sides.
        vTriangles.insert(vTriangles.end(), {A, c[k], c[k + 1]});
        vTriangles.insert(vTriangles.end(), {E, c[k + 1], c[k]});
    }
}

void CSpineNode::DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                         const OrlCameraDescription* pCamera)
{
    const bool bHidden = IsHidden() || (m_pGenerator != nullptr && m_pGenerator->IsHidden());
    const CTreeModel* pModel = m_pGenerator != nullptr ? m_pGenerator->GetModel() : nullptr;
    const unsigned int uiFlags = pModel != nullptr ? pModel->GetDrawFlags() : 0u;
    const bool bSelected = IsSelected() || (m_pGenerator != nullptr && m_pGenerator->IsSelected());
    // The sign is tested before the cast, as a negative level would turn into a huge index.
    const bool bLevel = nLod >= 0 && static_cast<std::size_t>(nLod) < m_vLods.size() &&
                        m_vLods[static_cast<std::size_t>(nLod)] != nullptr;
    if (!bHidden && bSelected && bLevel)
    {
        const SLod& sLod = *m_vLods[static_cast<std::size_t>(nLod)];
        if ((uiFlags & c_uiDrawMeshExtras) != 0)
        {
            const OrlBox3& cExtents = GetExtents();
            // A bound still at its FLT_MAX start value means the extents were not filled; the
            // frond size is then 0 instead of a result of overflowed differences. Extents of 2 by
            // 5 by 3 give 0.2 * 5 = 1.
            const bool bUnset = cExtents.m_vecMin.x == FLT_MAX || cExtents.m_vecMin.y == FLT_MAX ||
                                cExtents.m_vecMin.z == FLT_MAX || cExtents.m_vecMax.x == -FLT_MAX ||
                                cExtents.m_vecMax.y == -FLT_MAX || cExtents.m_vecMax.z == -FLT_MAX;
            const OrlVec3 vecSize = cExtents.m_vecMax - cExtents.m_vecMin;
            const float fFrondSize = bUnset ? 0.0f : 0.2f * std::max({vecSize.x, vecSize.y, vecSize.z});
            for (int i = 0; i < NumParts(); ++i)
            {
                const SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(i)].get();
                if (pGeometry == nullptr)
                {
                    continue;
                }
                if (pGeometry->m_pBranchSkin != nullptr)
                {
                    pGeometry->m_pBranchSkin->DrawExtras(m_fClampedRadius, false, nullptr, false, 1.0f);
                }
                if (pGeometry->m_pCap != nullptr)
                {
                    pGeometry->m_pCap->m_cSkin.DrawExtras(m_fClampedRadius, false, nullptr, false, 1.0f);
                }
                // A frond mesh with indices takes the place of the plain frond skin; an empty or
                // absent one falls back to it.
                if (pGeometry->m_pFrondMeshSkin != nullptr &&
                    pGeometry->m_pFrondMeshSkin->GetNumIndices() != 0)
                {
                    pGeometry->m_pFrondMeshSkin->DrawExtras(fFrondSize, false, nullptr, false, 1.0f);
                }
                else if (pGeometry->m_pFrondSkin != nullptr)
                {
                    pGeometry->m_pFrondSkin->DrawExtras(fFrondSize, false, nullptr, false, 1.0f);
                }
            }
        }
        // Bones of all parts share the across direction of the main part's first sample, so
        // without that sample no part's bones are drawn.
        const SGeometry* pTrunk = sLod.m_apGeometry[PART_MAIN].get();
        if ((uiFlags & c_uiDrawBones) != 0 && pTrunk != nullptr && !pTrunk->m_vSamples.empty())
        {
            const OrlVec3 vecAcross = pTrunk->m_vSamples.front().m_mFrame.Column(0);
            std::vector<OrlVec3> vTriangles;
            for (int i = 0; i < NumParts(); ++i)
            {
                const SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(i)].get();
                if (pGeometry == nullptr)
                {
                    continue;
                }
                for (const CBone& cBone : pGeometry->m_vBones)
                {
                    BoneGlyph(cBone, vecAcross, vTriangles);
                    // Set again for each bone, because the second pass of the bone before left the
                    // depth test on.
                    glDisable(GL_DEPTH_TEST);
                    glEnable(GL_CULL_FACE);
                    glEnable(GL_BLEND);
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
                    glDisable(GL_ALPHA_TEST);
                    // The 0.8 pass ignores depth, so the glyph shows through whatever covers it;
                    // the opaque pass then draws over it where the depth test lets it through.
                    for (const float fAlpha : {0.8f, 1.0f})
                    {
                        if (fAlpha == 1.0f)
                        {
                            glEnable(GL_DEPTH_TEST);
                        }
                        glColor4f(0.5f, 0.55f, 0.6f, fAlpha);
                        glBegin(GL_TRIANGLES);
                        for (std::size_t v = 0; v < vTriangles.size(); v += 3)
                        {
                            Triangle(vTriangles[v], vTriangles[v + 1], vTriangles[v + 2]);
                        }
                        glEnd();
                        glColor4f(0.0f, 0.0f, 0.0f, fAlpha);
                        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
                        glBegin(GL_TRIANGLES);
                        for (std::size_t v = 0; v < vTriangles.size(); v += 3)
                        {
                            Triangle(vTriangles[v], vTriangles[v + 1], vTriangles[v + 2]);
                        }
                        glEnd();
                        // Back to filled polygons, or the next pass would draw its faces as lines.
                        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
                    }
                }
            }
        }
    }
    // Outside the test above, so children get their call even when this node is hidden, unselected
    // or lacks the level.
    if (bChildren)
    {
        CNode::DrawImmediateModeExtras(true, nLod, eHints, pCamera);
    }
}
