/*
 * Turns finished spine geometry into immediate-mode OpenGL calls, so the drawing methods need a
 * current context. Geometry and drawing are kept apart: BoneGlyph and CollectHelperHints only
 * compute points, which DrawImmediateModeExtras and DrawHelperHints then send to OpenGL. State
 * such as blending, colour, line width and point size stays set on return. The define has to come
 * before the GL headers, which declare the prototypes of later functions such as
 * glBlendFuncSeparate only when it is set.
 */
#define GL_GLEXT_PROTOTYPES
#include "generators/spine/CSpineNode.h"

#include "model/node/CNodeHost.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

// What a selected spine node draws over the scene: the extras of its meshes and one double-pyramid
// glyph per bone; its skins' vertices as points; and the hints drawn along it while a child is placed or
// edited.

namespace
{
constexpr unsigned int c_uiDrawBones = 0x20;
constexpr unsigned int c_uiDrawMeshExtras = 0x100;

OrlVec3 Unit(OrlVec3 v)
{
    v.Normalize();
    return v;
}

// Has to be called between glBegin and glEnd. The normal is the plain cross product, not of unit
// length, and the order a, b, c decides which face is the front.
void Triangle(const OrlVec3& a, const OrlVec3& b, const OrlVec3& c)
{
    const OrlVec3 n = (b - a).Cross(c - a);
    glNormal3f(n.x, n.y, n.z);
    glVertex3f(a.x, a.y, a.z);
    glVertex3f(b.x, b.y, b.z);
    glVertex3f(c.x, c.y, c.z);
}
} // namespace

// Builds eight triangles from the bone's two ends and a square ring between them. vecAcross fixes
// how the ring is turned about the bone.
void CSpineNode::BoneGlyph(const CBone& cBone, const OrlVec3& vecAcross, std::vector<OrlVec3>& vTriangles)
{
    OrlVec3 d = cBone.m_vecEnd - cBone.m_vecStart;
    const float fLength = d.Length();
    // A bone of no length keeps a zero direction, and its points then all fall on its start.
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
    for (int k = 0; k < 4; ++k)
    {
        // The ring sits a fifth of the way along. An offset of 0.707 times the radius along both
        // axes puts each corner about one radius from the bone: with length 10 and radius 1, the
        // ring is 2 from the start and its corners are 1 off the axis.
        c[k] =
            cBone.m_vecStart + d * (0.2f * fLength) + (t * afX[k] + s * afY[k]) * (0.707f * cBone.m_fRadius);
    }
    // Repeating the first corner lets k + 1 close the ring without wrapping.
    c[4] = c[0];
    // Cleared here so that the caller can reuse one vector for bone after bone.
    vTriangles.clear();
    for (int k = 0; k < 4; ++k)
    {
        // The two tips lie on opposite sides of the ring, so they take the corners in opposite
        // order. That turns all faces outward, which the caller's face culling depends on.
        vTriangles.insert(vTriangles.end(), {A, c[k], c[k + 1]});
        vTriangles.insert(vTriangles.end(), {E, c[k + 1], c[k]});
    }
}

void CSpineNode::DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,
                                         const OrlCameraDescription* pCamera)
{
    const bool bHidden = IsHidden() || (m_pGenerator != nullptr && GetHost()->IsHidden());
    const CNodeModelHost* pModel = GetModelHost();
    const unsigned int uiFlags = pModel != nullptr ? pModel->GetDrawFlags() : 0u;
    const bool bSelected = IsSelected() || (m_pGenerator != nullptr && GetHost()->IsSelected());
    // A level can be missing from the list or be null in it; both mean there is nothing of this
    // node to draw.
    const bool bLevel = nLod >= 0 && static_cast<std::size_t>(nLod) < m_vLods.size() &&
                        m_vLods[static_cast<std::size_t>(nLod)] != nullptr;
    if (!bHidden && bSelected && bLevel)
    {
        const SLod& sLod = *m_vLods[static_cast<std::size_t>(nLod)];
        if ((uiFlags & c_uiDrawMeshExtras) != 0)
        {
            const OrlBox3& cExtents = GetExtents();
            // Extents that still hold FLT_MAX or -FLT_MAX in some coordinate were not filled in,
            // and their difference would overflow, so the size becomes 0. Extents of 10 by 4 by 20
            // give 0.2 * 20 = 4.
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
                // An empty frond mesh gives way to the plain frond skin, so only one of the two is
                // drawn.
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
        const SGeometry* pTrunk = sLod.m_apGeometry[PART_MAIN].get();
        if ((uiFlags & c_uiDrawBones) != 0 && pTrunk != nullptr && !pTrunk->m_vSamples.empty())
        {
            // The main part's first frame serves the bones of all parts, so their glyphs are
            // turned by one common reference.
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
                    // Set again for each bone, because the second pass of the bone before has
                    // switched the depth test back on.
                    glDisable(GL_DEPTH_TEST);
                    glEnable(GL_CULL_FACE);
                    glEnable(GL_BLEND);
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
                    glDisable(GL_ALPHA_TEST);
                    // The first pass ignores depth at alpha 0.8, so bones show through whatever
                    // covers them; the second, at full alpha with the depth test on, makes the
                    // visible portions solid.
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
                        // The same triangles are drawn again in black as lines, which outlines the
                        // glyph.
                        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
                        glBegin(GL_TRIANGLES);
                        for (std::size_t v = 0; v < vTriangles.size(); v += 3)
                        {
                            Triangle(vTriangles[v], vTriangles[v + 1], vTriangles[v + 2]);
                        }
                        glEnd();
                        // Without the return to fill mode, the next pass would draw its faces as
                        // outlines too.
                        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
                    }
                }
            }
        }
    }
    // Runs outside the checks above, so children get their turn even when this node is hidden,
    // unselected or lacks the level.
    if (bChildren)
    {
        CNode::DrawImmediateModeExtras(true, nLod, eHints, pCamera);
    }
}

// Draws the points whenever the level exists; whether the node is selected or hidden is not
// checked here.
void CSpineNode::DrawImmediateModeIndicator(int nLod)
{
    if (nLod < 0 || static_cast<std::size_t>(nLod) >= m_vLods.size())
    {
        return;
    }
    glPointSize(12.0f);
    const SLod& sLod = *m_vLods[static_cast<std::size_t>(nLod)];
    for (int nPart = 0; nPart < NumParts(); ++nPart)
    {
        const SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(nPart)].get();
        if (pGeometry == nullptr)
        {
            continue;
        }
        if (pGeometry->m_pBranchSkin != nullptr)
        {
            pGeometry->m_pBranchSkin->DrawPoints();
        }
        if (pGeometry->m_pFrondSkin != nullptr)
        {
            pGeometry->m_pFrondSkin->DrawPoints();
        }
        if (pGeometry->m_pCap != nullptr)
        {
            pGeometry->m_pCap->m_cSkin.DrawPoints();
        }
    }
}

// --- Helper hints --------------------------------------------------------------------------------------------

namespace
{
// A walk of falloff glyphs never takes more steps than this, whatever the reach and step.
constexpr int c_nMaxHintSteps = 100000;
} // namespace

// Computes without any GL call. With bFalloff false it yields strips leading along the spine to
// the child, otherwise glyph spots with their sizes.
void CSpineNode::CollectHelperHints(int nLevel, bool bFalloff, float fFrom, float fTo, float fCentre,
                                    float fReach, float fSoftness, const CNode* pChild,
                                    SHelperHints& sHints) const
{
    // Emptied first, so an early return hands back no hints, which DrawHelperHints takes as
    // nothing to draw. An empty range is turned away because fSpan is a divisor further down.
    sHints = SHelperHints();
    if (m_bPruned.load() || m_bDeleted.load() || IsHidden() ||
        (m_pGenerator != nullptr && GetHost()->IsHidden()) || nLevel < 0 ||
        static_cast<std::size_t>(nLevel) >= m_vLods.size() ||
        m_vLods[static_cast<std::size_t>(nLevel)] == nullptr || fTo == fFrom)
    {
        return;
    }
    const SLod& sLod = *m_vLods[static_cast<std::size_t>(nLevel)];
    const float fSpan = fTo - fFrom;
    // fCentre is a fraction of the range: from 0.2 to 0.8 with centre 0.5, s is 0.5 along the
    // spine.
    const float s = fFrom + fCentre * fSpan;
    for (int i = 0; i < NumParts(); ++i)
    {
        const SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(i)].get();
        if (pGeometry == nullptr)
        {
            continue;
        }
        const std::vector<CSpineVertex>& vSamples = pGeometry->m_vSamples;
        if (!bFalloff)
        {
            // The child sits on the left part when its seed id is even, on the right when it is odd.
            if (i != PART_MAIN && (pChild == nullptr || (pChild->m_uiSeedId % 2u == 0u) != (i == PART_LEFT)))
            {
                continue;
            }
            std::vector<OrlVec3> vStrip;
            if (i == PART_MAIN)
            {
                // Only the main strip begins at the node's own start; a side strip begins at its
                // part's first sample.
                vStrip.push_back(m_vecStartPosition);
            }
            std::size_t k = 0;
            // Takes the samples before s and counts on their percents rising. k left short of the
            // size shows that the part reaches s.
            while (k < vSamples.size() && vSamples[k].m_fPercent < s)
            {
                vStrip.push_back(vSamples[k].m_vPosition);
                ++k;
            }
            // A walk that stopped short of the part's end runs on to the child.
            if ((k < vSamples.size() || vSamples.empty()) && pChild != nullptr)
            {
                vStrip.push_back(pChild->GetStartPosition());
            }
            // A strip may hold fewer than two points, for which GL_LINE_STRIP draws nothing.
            sHints.m_vStrips.push_back(std::move(vStrip));
            continue;
        }

        // Glyphs forward and backward from the centre spot, shrinking with their distance from it.
        if (vSamples.empty())
        {
            continue;
        }
        const float h = 0.5f * m_fBaseRadius;
        const float fStep = m_fTotalLength > 0.0f ? h / m_fTotalLength : 0.1f;
        const float d = 2.1f * fStep;
        // Softness 1 gives exponent 0 and so full size throughout the reach, 0.5 gives about 1 and
        // a linear fall, and 0 gives 50, where the glyphs shrink almost at once.
        const float fExponent = 50.0f - 50.0f * std::pow(fSoftness, 0.0291473f);
        for (const float fDirection : {1.0f, -1.0f})
        {
            float x = s;
            // The test on x bounds only the walk toward 1. The backward walk ends at the first
            // spot found to have no weight, or at the step cap.
            for (int nStep = 0; x <= 1.0f && nStep < c_nMaxHintSteps; ++nStep)
            {
                OrlVec3 vecSpot;
                if (QuickFindSpinePoint(vSamples, vecSpot, x))
                {
                    // Undoes the formula for s to get the distance from the centre as a fraction
                    // of the range. From 0.2 to 0.8 with centre 0.5, x 0.62 lies at 0.7, so u is
                    // 0.2; reach 0.4 and exponent 1 then give weight 0.5.
                    const float u = std::fabs(fCentre - (x - fFrom) / fSpan);
                    // Testing u against fReach first also keeps a reach of 0 from being a divisor
                    // and pow from getting a negative base.
                    const float fWeight = u < fReach ? std::pow(1.0f - u / fReach, fExponent) : 0.0f;
                    sHints.m_vGlyphs.emplace_back(vecSpot, fWeight * h);
                    // A walk that cannot move on ends after its first glyph.
                    if (!(fWeight > 0.0f) || !(d > 0.0f))
                    {
                        break;
                    }
                }
                // Also runs when no point was found at x, so a gap does not end the walk.
                x += fDirection * d;
            }
        }
    }
}

// Draws what CollectHelperHints gathers: strips as wide lines, and the display list uiList once
// per glyph.
void CSpineNode::DrawHelperHints(int nLevel, bool bFalloff, float fFrom, float fTo, float fCentre,
                                 float fReach, float fSoftness, CNode* pChild, unsigned int uiList,
                                 bool bAltColour)
{
    SHelperHints sHints;
    CollectHelperHints(nLevel, bFalloff, fFrom, fTo, fCentre, fReach, fSoftness, pChild, sHints);
    if (sHints.m_vStrips.empty() && sHints.m_vGlyphs.empty())
    {
        return;
    }
    const float afAlt[4] = {0.49f, 0.588f, 0.647f, 1.0f};
    const float afPlain[4] = {0.616f, 0.753f, 0.447f, 1.0f};
    // Set once ahead of both loops; the glyphs take this colour too unless their list sets its
    // own.
    glColor4fv(bAltColour ? afAlt : afPlain);
    glLineWidth(4.0f);
    for (const std::vector<OrlVec3>& vStrip : sHints.m_vStrips)
    {
        glBegin(GL_LINE_STRIP);
        for (const OrlVec3& vecPoint : vStrip)
        {
            glVertex3f(vecPoint.x, vecPoint.y, vecPoint.z);
        }
        glEnd();
    }
    for (const std::pair<OrlVec3, float>& sGlyph : sHints.m_vGlyphs)
    {
        // The matrix is saved and restored for each glyph, so that one glyph's offset and scale do
        // not carry over to the next.
        glPushMatrix();
        glTranslatef(sGlyph.first.x, sGlyph.first.y, sGlyph.first.z);
        glScalef(sGlyph.second, sGlyph.second, sGlyph.second);
        glCallList(uiList);
        glPopMatrix();
    }
}
