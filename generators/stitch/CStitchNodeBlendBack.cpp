/*
 * Remaps a copy of this node's main skin so that its U, V and surface frames carry on from the
 * first child's spine and skin, while a second copy keeps the original mapping.
 * CreateBlendBackSkin fills both copies with the same vertex order, and adds the same extra
 * vertices to each where a triangle crosses the U seam. CreateBlendOverSkin then pairs the two by
 * index and stores the change from one frame to the other, so it has to run after
 * CreateBlendBackSkin.
 */
#include "generators/kind/KindVectors.h"
#include "generators/kind/SpineInfo.h"
#include "generators/kind/StitchMeshTools.h"
#include "generators/kind/VectorAngles.h"
#include "generators/stitch/CStitchNode.h"
#include "generators/tools/CConversionToolsNode.h"

#include "model/document/CMessageCatalogue.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

// The Bake style's blend-back skin (the parent piece mapped as a continuation of the child's bark along
// the course), its base companion and the blend-over skin.

namespace
{
constexpr int c_nChildUOutOfRange = 80;

// u raised by whole turns to at least fTarget; a non-finite u stays as it is.
float RaisedBy(float u, float fTarget)
{
    if (!std::isfinite(u) || u >= fTarget)
    {
        return 0.0f;
    }
    return std::ceil(fTarget - u);
}
} // namespace

// Exits without a usable child or spine come before the Clear calls, so both skins then keep their
// previous content; a child without skin vertices leaves them empty.
void CStitchNode::CreateBlendBackSkin()
{
    CNode* pChild = NumChildren() > 0 ? dynamic_cast<CNode*>(GetChild(0)) : nullptr;
    if (pChild == nullptr)
    {
        return;
    }
    const dvkind::SSpineInfo sChild = dvkind::SpineInfoOf(pChild, -1, 0);
    std::vector<CSpineVertex>* pSpine = sChild.m_pSpine;
    CSkin* pChildSkin = sChild.m_pSkin;
    // The first segment's length divides the V rate further down, so a zero length must stop here.
    if (pSpine == nullptr || pSpine->size() < 2 || (*pSpine)[1].m_fLength == 0.0f)
    {
        return;
    }
    const CSpineVertex& s0 = (*pSpine)[0];
    const CSpineVertex& s1 = (*pSpine)[1];
    const bool bChildSkin = pChildSkin != nullptr && pChildSkin->GetNumVertices() > 0;
    if (bChildSkin)
    {
        const CSkinVertexExtra& cFirst = pChildSkin->GetExtras()[0];
        // Samples the child's first vertex alone and just reports; the skins are still built.
        if (std::fabs(cFirst.m_afInterpolatedValues[0] - cFirst.m_afInterpolatedValues[1]) > 1.0f)
        {
            ReportNewMessage(static_cast<EMessage>(c_nChildUOutOfRange));
        }
    }
    m_nChildMaterialId = InheritFrom(*pChild);
    m_cBlendBackSkin.Clear();
    m_cBlendBackBaseSkin.Clear();
    // Without the child's surface there is nothing to continue.
    if (!bChildSkin)
    {
        return;
    }

    const CSkin& cMain = m_sLod0.m_cMainSkin;
    const unsigned int uiVertices = cMain.GetNumVertices();
    std::vector<CSkinVertex> vA(cMain.GetVertices(), cMain.GetVertices() + uiVertices);
    std::vector<CSkinVertexExtra> vExtrasA(cMain.GetExtras(), cMain.GetExtras() + uiVertices);
    // Drops a trailing partial triangle: 10 indices become 9.
    std::vector<unsigned int> vIndicesA(cMain.GetIndices(),
                                        cMain.GetIndices() + cMain.GetNumIndices() / 3 * 3);
    for (CSkinVertex& cVertex : vA)
    {
        cVertex.m_fLodValue = 1.0f;
    }
    // Taken before any remapping, so the B set keeps the main skin's own U, V and frames under the
    // same indices as the A set.
    std::vector<CSkinVertex> vB = vA;
    std::vector<CSkinVertexExtra> vExtrasB = vExtrasA;
    std::vector<unsigned int> vIndicesB = vIndicesA;
    OrlBox3 cBox;
    for (std::size_t i = 0; i < vA.size(); ++i)
    {
        cBox.ExpandAround(vA[i].m_vecPosition);
        CSkinVertexExtra& e = vExtrasA[i];
        // The piece's own U and V are saved in the extras here because the loop below overwrites
        // them in the vertex.
        e.m_afSurfaceValues[0] = vA[i].m_fU;
        e.m_afSurfaceValues[1] = vA[i].m_fV;
        e.m_afExtraTexCoords[0] = vA[i].m_fU;
        e.m_afExtraTexCoords[1] = vA[i].m_fV;
        e.m_vecVelocity.x = 1.0f;
    }
    SetExtents(cBox);

    const float fStretch = RecordFloat(REC_SNAP_BLEND_STRETCH);
    const float fShift = RecordFloat(REC_SNAP_BLEND_SHIFT);
    const int nRepeat = RecordInt(REC_SNAP_BLEND_REPEAT);
    const float fCourseLength = m_vBakeCourse.empty() ? 0.0f : m_vBakeCourse.back().m_fLength;
    // V gained per unit of length on the child's first segment. With base V going from 0 to 0.5
    // over length 10, the rate is 0.05; on a course of length 20, s = 0.5 then gives V = 0 - 20 *
    // 0.5 * 0.05 = -0.5. At s = 0 V equals the child's starting V.
    const float fRate = (s1.m_fBaseV - s0.m_fBaseV) / s1.m_fLength;
    const float fChildU = pChildSkin->GetVertices()[0].m_fU;
    const OrlVec3 O = s0.m_vPosition + (s1.m_vPosition - s0.m_vPosition) * 0.01f;
    pChild->RayStartEdit();
    const float fRadiusFactor = RecordFloat(REC_BLEND_CLEARANCE) * 1000.0f;
    OrlMatrix3 matInverse0 = s0.m_mFrame;
    // If the frame cannot be inverted, the ray step is skipped and a vertex keeps its own axes
    // unless a ring vertex matches.
    const bool bInvertible = matInverse0.Invert();
    // The child's first ring, bounded by the child skin's vertices.
    const unsigned int uiRing = static_cast<unsigned int>(std::min<std::int64_t>(
        std::max<std::int64_t>(s0.m_nBranchVertexCount, 0), pChildSkin->GetNumVertices()));

    // The triangles of the piece; the copies appended across the seam are not mapped again.
    const std::size_t uiPieceIndices = vIndicesA.size();
    for (std::size_t t = 0; t + 2 < uiPieceIndices; t += 3)
    {
        bool bLow = false;
        bool bHigh = false;
        for (int k = 0; k < 3; ++k)
        {
            const unsigned int uiVertex = vIndicesA[t + static_cast<std::size_t>(k)];
            if (uiVertex >= vA.size())
            {
                continue;
            }
            CSkinVertex& p = vA[uiVertex];
            OrlLine cLine;
            float s = 0.0f;
            OrlMatrix3 M(true);
            CConversionToolsNode::ComputeMappingBasis(p.m_vecPosition, fRadiusFactor, m_vBakeCourse, cLine, s,
                                                      M, nullptr, nullptr);
            const OrlVec3 f = cLine.PerpendicularBisector(p.m_vecPosition);
            const OrlVec3 d = dvkind::NormalizedCopy(p.m_vecPosition - f);
            p.m_fV = s0.m_fBaseV - fCourseLength * s * fRate;
            // Capped at 0.95: stretch 0.2 and s = 0.5 give 0.41, while stretch 0 and s = 1 would
            // give 1.01.
            p.m_sWindData.m_afData[1] = std::min((1.0f - fStretch) * s + 0.01f, 0.95f);
            const OrlVec3 vecX = M * OrlVec3(1.0f, 0.0f, 0.0f);
            const OrlVec3 vecZ = M * OrlVec3(0.0f, 0.0f, 1.0f);
            const float a = dvkind::DegreesBetween(d, vecX);
            if (std::isnan(a))
            {
                m_cDrawHelp.AddPoint(p.m_vecPosition, 20.0f, OrlVec4(1.0f, 0.5f, 0.0f, 1.0f), std::string());
            }
            // The angle has no sign, so the cross product picks the side: 90 degrees becomes u =
            // 0.25 on one side and 0.75 on the other.
            const float u = vecX.Cross(d).Dot(vecZ) < 0.0f ? a / 360.0f : (360.0f - a) / 360.0f;
            // Corners in both the lowest and the highest third mean the triangle straddles the
            // seam. A NaN u fails both tests.
            bLow = bLow || u < 0.33f;
            bHigh = bHigh || u > 0.667f;
            p.m_fU = u;
            // The child's surface frame at the same turn about the child's spine.
            const float fTurn = 6.28318530718f * u;
            const OrlVec3 vecRay =
                s0.m_mFrame.Column(0) * std::cos(fTurn) + s0.m_mFrame.Column(1) * std::sin(fTurn);
            CSkinVertex cHit;
            CSkinVertexExtra cHitExtra;
            if (bInvertible && pChild->m_cRayCast.IsStarted() &&
                pChild->m_cRayCast.CastForWeld(O, vecRay, FLT_MAX, cHit, cHitExtra))
            {
                // All three axes of the hit go through the same R, which combines the piece's
                // basis, turned half way round X, with the inverse of the child's first frame.
                OrlMatrix3 matTurned = M;
                matTurned.RotateX(180.0f);
                const OrlMatrix3 R = matInverse0 * matTurned;
                p.m_vecNormal = R * cHit.m_vecNormal;
                p.m_vecBinormal = R * cHit.m_vecBinormal;
                p.m_vecTangent = R * cHit.m_vecTangent;
            }
            // Runs after the ray so that a coinciding ring vertex overrides the hit, giving both
            // surfaces identical axes there. If several match, the last one wins.
            for (unsigned int r = 0; r < uiRing; ++r)
            {
                const CSkinVertex& c = pChildSkin->GetVertices()[r];
                const OrlVec3 e = c.m_vecPosition - p.m_vecPosition;
                // A zero tolerance needs the exact comparison, because the strict less-than tests
                // could never pass with it.
                const bool bSame = m_fLoopTolerance == 0.0f ? c.m_vecPosition == p.m_vecPosition
                                                            : std::fabs(e.x) < m_fLoopTolerance &&
                                                                  std::fabs(e.y) < m_fLoopTolerance &&
                                                                  std::fabs(e.z) < m_fLoopTolerance;
                // Position alone is ambiguous where ring vertices coincide at U 0 and U 1: u =
                // 0.98 takes the one at 1 and rejects the one at 0.
                if (bSame && std::fabs(c.m_fU - u) < 0.1f)
                {
                    p.m_vecNormal = c.m_vecNormal;
                    p.m_vecBinormal = c.m_vecBinormal;
                    p.m_vecTangent = c.m_vecTangent;
                }
            }
            p.m_sWindData.m_afData[0] = u;
        }
        // A seam triangle gets three corners of its own, so raising U does not disturb neighbours
        // sharing the old ones. Corners 0.95, 0.98 and 0.05 become 0.95, 0.98 and 1.05, which
        // avoids interpolating backwards across the whole turn.
        if (bLow && bHigh)
        {
            const unsigned int n = static_cast<unsigned int>(vA.size());
            for (int k = 0; k < 3; ++k)
            {
                const unsigned int uiVertex = vIndicesA[t + static_cast<std::size_t>(k)];
                const unsigned int uiSafe = uiVertex < n ? uiVertex : 0u;
                CSkinVertex cCopy = vA[uiSafe];
                const float fRaise = RaisedBy(cCopy.m_fU, 0.667f);
                cCopy.m_fU += fRaise;
                cCopy.m_sWindData.m_afData[0] += fRaise;
                // All four arrays grow together; the index pairing between the A and B skins
                // depends on it.
                vA.push_back(cCopy);
                vExtrasA.push_back(vExtrasA[uiSafe]);
                vB.push_back(vB[uiSafe]);
                vExtrasB.push_back(vExtrasB[uiSafe]);
            }
            for (std::vector<unsigned int>* pIndices : {&vIndicesA, &vIndicesB})
            {
                // The old triangle collapses to 0, 0, 0 instead of being erased, so the positions
                // of the triangles still to be visited stay valid.
                std::fill(pIndices->begin() + static_cast<std::ptrdiff_t>(t),
                          pIndices->begin() + static_cast<std::ptrdiff_t>(t) + 3, 0u);
                pIndices->insert(pIndices->end(), {n, n + 1, n + 2});
            }
        }
    }
    // Offsets wait until every triangle is mapped, because the seam tests need the plain u and
    // shared vertices are visited more than once. With repeat 2 and shift 0.25, a raised 1.05
    // becomes 2.35.
    for (std::size_t i = 0; i < vA.size(); ++i)
    {
        CSkinVertex& p = vA[i];
        p.m_fU += fChildU;
        p.m_fPositionW = 1.0f;
        p.m_sWindData.m_afData[0] = p.m_sWindData.m_afData[0] * static_cast<float>(nRepeat) + fShift;
        vExtrasA[i].m_vecVelocity.x = 1.0f;
    }
    const Dravolith::EWindMode eMode = WindMode();
    StitchMeshTools::GenerateSkinFromVectors(m_cBlendBackSkin, vA, vIndicesA, eMode, &vExtrasA);
    StitchMeshTools::GenerateSkinFromVectors(m_cBlendBackBaseSkin, vB, vIndicesB, eMode, &vExtrasB);
}

void CStitchNode::CreateBlendOverSkin()
{
    m_cBlendOverSkin = m_cBlendBackSkin;
    const unsigned int uiVertices =
        std::min(m_cBlendOverSkin.GetNumVertices(), m_cBlendBackBaseSkin.GetNumVertices());
    for (unsigned int i = 0; i < uiVertices; ++i)
    {
        const CSkinVertex& S = m_cBlendBackBaseSkin.GetVertices()[i];
        CSkinVertex& O = m_cBlendOverSkin.GetVertices()[i];
        // The frames' axes are the columns (tangent, binormal, normal).
        const OrlMatrix3 A(S.m_vecTangent, S.m_vecBinormal, S.m_vecNormal);
        const OrlMatrix3 B(O.m_vecTangent, O.m_vecBinormal, O.m_vecNormal);
        float fDeterminant = 0.0f;
        for (int c = 0; c < 3; ++c)
        {
            // Cofactor expansion along the first row; the cyclic column indices already carry the
            // alternating signs.
            fDeterminant +=
                A(0, c) * (A(1, (c + 1) % 3) * A(2, (c + 2) % 3) - A(1, (c + 2) % 3) * A(2, (c + 1) % 3));
        }
        // A frame that cannot be inverted (a zero axis) keeps the vertex's own frame.
        OrlMatrix3 matInverse = A;
        // Written as a negated greater-than so that a NaN determinant is skipped too.
        if (!(std::fabs(fDeterminant) > 1.0e-6f) || !matInverse.Invert())
        {
            continue;
        }
        // K takes the base frame to the blended one, and its columns replace the vertex's axes.
        // Where both frames are equal K is the identity, giving tangent (1,0,0), binormal (0,1,0)
        // and normal (0,0,1).
        const OrlMatrix3 K = B * matInverse;
        O.m_vecNormal = dvkind::NormalizedCopy(K.Column(2));
        O.m_vecBinormal = dvkind::NormalizedCopy(K.Column(1));
        O.m_vecTangent = dvkind::NormalizedCopy(K.Column(0));
    }
}
