/*
 * Turns the finished meshes of a spine node into data that the export and later passes read. The
 * bone walk runs on level 0 and leaves a chain of bones in each part; the export gathering then
 * copies those bones to the requested level, stamps vertices with their ids and adds chunks and
 * bones to the geometry, so the walk has to come first. Both find a bone by position along the
 * spine, the last one that starts at or before it, and hang a fork's arms from the trunk's last
 * bone. Junction points are reported in one call and answered in another. The overrides hand over
 * to CNode so that the base class does its share, but some early exits skip it.
 */
#include "generators/kind/BoneWalk.h"
#include "generators/kind/EditedRecordReset.h"
#include "generators/kind/KindLevels.h"
#include "generators/kind/NodeExportChunk.h"
#include "generators/kind/TMeshNodeKind.h"
#include "generators/spine/CSpineNode.h"

#include "model/node/CNodeChildren.h"
#include "model/node/CNodeHost.h"
#include "model/node/SPropertyRec.h"

#include "geometry/CTreeGeometry.h"

#include "framework/OrlMathConstants.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

// What a computed spine node hands on after its meshes exist: the physics skeleton cut from level 0 of
// its parts (the bone walk), chunks and bones for the compiled export geometry with every vertex stamped
// with its bone, the junction points of its fork, its share of the secondary wind anchor, the exact
// extents of its meshes and the fork's split adjustment.

namespace
{

// A skin that exists without indices counts the same as no skin. The bone walk, the chunk choice
// and the extents share this test, so they agree on which mesh of a part is present.
bool HasTriangles(const CSkin* pSkin)
{
    return pSkin != nullptr && pSkin->GetNumIndices() != 0;
}

// Sets the bone id of vertices [uiFirst, uiFirst + uiCount) of the skin, as far as the skin has them.
void StampRange(CSkin* pSkin, std::uint64_t ullFirst, std::uint64_t ullCount, std::uint32_t uiBone)
{
    if (pSkin == nullptr)
    {
        return;
    }
    // The 64-bit sum cannot wrap for 32-bit counts, and the clamp keeps the loop inside the
    // extras. For example, first 90 and count 20 on a skin of 100 vertices stamps 90 to 99; a
    // range that starts past the end stamps nothing.
    const std::uint64_t ullEnd = std::min<std::uint64_t>(ullFirst + ullCount, pSkin->GetNumVertices());
    CSkinVertexExtra* pExtras = pSkin->GetExtras();
    for (std::uint64_t v = ullFirst; v < ullEnd; ++v)
    {
        pExtras[v].m_uiBoneID = uiBone;
    }
}
} // namespace

// The bone walk uses this position to pick a child's bone, and GatherExportData passes the same
// value to the parent's bone lookup. Both must keep using one formula, or a child's physics bone
// and its exported bone id would drift apart.
float CSpineNode::ChildPositionPercent(const CNode& cChild)
{
    return cChild.GetAbsoluteStartPercent() + cChild.GetCommonOffsetValue(COMMON_POSITION);
}

// Builds the bone chain of each part on level 0 and then sends each child on with the bone it
// hangs from. Bones of an earlier run are cleared on the way, which invalidates any pointer still
// held to them.
void CSpineNode::ComputeExtra(CBone* pParentBone, float fValue, bool bFlag)
{
    if (m_pGenerator != nullptr && GetHost()->IsExcludedFromCompute())
    {
        return;
    }
    // With no level 0 or an invisible node there is nothing to cut bones from, so the parent's
    // bone is passed on unchanged to the base class.
    if (m_vLods.empty() || m_vLods.front() == nullptr || !IsVisible(false))
    {
        CNode::ComputeExtra(pParentBone, fValue, bFlag);
        return;
    }
    SLod& sLod = *m_vLods.front();

    // Bone count.
    unsigned int N = 0;
    // The absolute bone style keeps the bone value whole, the relative one real.
    const bool bWholeBones = RecordEnumeration(REC_PHYSICS_BONE_STYLE) == 0;
    if (bWholeBones)
    {
        N = static_cast<unsigned int>(
            std::clamp(static_cast<int>(RecordNumber(REC_PHYSICS_BONES, true)), 0, c_nMaxPartSamples));
    }
    else
    {
        // Dividing by the size scalar takes the node's scaling out of the length, so the bone
        // count follows the unscaled length. A scalar of 0 gives length 0 instead of a division by
        // zero.
        const float fScalar = GetEffectiveSizeScalar();
        const double L = fScalar != 0.0f ? static_cast<double>(m_fComputedLength) / fScalar : 0.0;
        // Adding 0.5 before the truncating cast rounds to the nearest count. With a bone value of
        // 5, an unscaled length of 23 and a profile of 1, x is 5 * 23 * 0.04 + 0.5 = 5.1, which
        // gives 5 bones.
        const double x = RecordNumber(REC_PHYSICS_BONES, false) * L * 0.04 *
                             static_cast<double>(RecordProfile(REC_LOD_BONES, 0.0f)) +
                         0.5;
        // The limit is applied while x is still a double, so the cast stays in range. Zero,
        // negative and NaN values fail the comparison and give no bones.
        N = x > 0.0 ? static_cast<unsigned int>(std::min(x, static_cast<double>(c_nMaxPartSamples))) : 0u;
    }

    const bool bUseFrond = RecordBool(REC_PHYSICS_USE_FROND_GEOMETRY);
    const auto TakesBranch = [&sLod](const SGeometry& G)
    { return HasTriangles(G.m_pBranchSkin.get()) && !sLod.m_bBranchLeftOut; };
    // Fronds count for physics only when the record asks for their geometry, whereas branch meshes
    // need no such switch. Either kind of frond mesh is enough here.
    const auto TakesFrond = [&sLod, bUseFrond](const SGeometry& G)
    {
        return (HasTriangles(G.m_pFrondMeshSkin.get()) || HasTriangles(G.m_pFrondSkin.get())) &&
               !sLod.m_bFrondsLeftOut && bUseFrond;
    };
    SGeometry* pTrunk = sLod.m_apGeometry[PART_MAIN].get();
    // The trunk has to be usable even when the arms have meshes, since the arms hang from its
    // bones. Otherwise every part loses its bones, so that the export finds no chain from an
    // earlier run.
    if (N == 0 || pTrunk == nullptr || !(TakesBranch(*pTrunk) || TakesFrond(*pTrunk)))
    {
        for (int i = 0; i < NumParts(); ++i)
        {
            if (SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(i)].get())
            {
                pGeometry->m_vBones.clear();
            }
        }
        CNode::ComputeExtra(pParentBone, fValue, bFlag);
        return;
    }

    // The distribution, shared by the parts.
    std::vector<float> D;
    OrlBezierSpline* pBonesCurve =
        m_pGenerator != nullptr ? GetHost()->GetProfileCurveForDerivedProperty(REC_PHYSICS_BONES) : nullptr;
    // The distribution opens with 0 and closes with 1 around its N inner values; every value is walked.
    // Without a curve the N values all lie at the tip.
    m_acOffsetProperties[REC_PHYSICS_BONES].ComputeCustomDistribution(N, D, pBonesCurve, m_vEdits, false);
    if (D.empty())
    {
        D.assign(N, 1.0f);
    }
    const float fLengthScalar = RecordFloat(REC_PHYSICS_LENGTH_SCALAR);
    for (float& d : D)
    {
        // The scalar moves the whole distribution along the spine. With 0.8 the closing value 1
        // becomes 0.8, so the last bone normally ends at the last sample at or below 0.8.
        d *= fLengthScalar;
    }
    const float kr = RecordFloat(REC_PHYSICS_RADIUS_SCALAR);
    const float fDensity = RecordFloat(REC_PHYSICS_DENSITY);
    // The two profiles read at every sample: their generator curves are looked up once.
    OrlBezierSpline* pDensityCurve = nullptr;
    OrlBezierSpline* pRadiusCurve = nullptr;
    if (m_pGenerator != nullptr)
    {
        pDensityCurve = GetHost()->GetProfileCurveForDerivedProperty(REC_PHYSICS_DENSITY);
        pRadiusCurve = GetHost()->GetProfileCurveForDerivedProperty(REC_PHYSICS_RADIUS_SCALAR);
    }
    // Both profiles are held to 0..1, so a curve can only reduce the density and radius set by the
    // records, not raise them.
    const auto Profile = [this](int nRecord, OrlBezierSpline* pCurve, float t)
    { return std::clamp(m_acOffsetProperties[nRecord].EvaluateProfile(t, pCurve, m_vEdits), 0.0f, 1.0f); };
    OrlVec3 o(0.0f, 0.0f, 0.0f);
    if (pTrunk->m_vSamples.size() > 1)
    {
        // The offset moves bones back along the growth direction by the sink. With a sink of 2 and
        // a frame whose Z axis points up, o is (0, 0, -2). The same offset serves the arms, so the
        // chain stays joined at the fork.
        o = -(pTrunk->m_vSamples[1].m_mFrame * OrlVec3(0.0f, 0.0f, GetEffectiveSink()));
    }

    const std::vector<CNode*> vChildren = dvnode::ChildNodes(*this);
    std::vector<std::pair<CNode*, CBone*>> vPartChildren;
    vPartChildren.reserve(vChildren.size());
    for (int i = 0; i < NumParts(); ++i)
    {
        SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(i)].get();
        if (pGeometry == nullptr)
        {
            continue;
        }
        SGeometry& G = *pGeometry;
        G.m_vBones.clear();
        // The parts must be walked trunk first: an arm starts from the trunk's last bone, and that
        // bone has to exist by now. If the trunk got none, the arm falls back to the parent's
        // bone.
        CBone* B = pParentBone;
        if (i != PART_MAIN && !pTrunk->m_vBones.empty())
        {
            B = &pTrunk->m_vBones.back();
        }
        // An arm without bones of its own hands its children the bone it would hang from.
        CBone* pFallback = B;
        const bool bBranch = TakesBranch(G);
        const bool bFrond = TakesFrond(G);
        const std::vector<CSpineVertex>& s = G.m_vSamples;
        const std::size_t n = s.size();
        if (n >= 2 && (bBranch || bFrond))
        {
            const float rb = bBranch ? fDensity : 0.0f;
            const float rf = bFrond ? fDensity : 0.0f;
            // Each value of D leads to at most one AddChainBone call, so this capacity is meant to
            // cover the whole chain. A reallocation while bones are added would invalidate
            // pointers to the earlier ones.
            G.m_vBones.reserve(D.size());
            std::size_t a = 0;
            for (std::size_t k = 0; k < D.size(); ++k)
            {
                const float d = D[k];
                // Sample a is where the next bone starts. A value that lies before it cannot end a
                // bone and is skipped.
                if (a >= n || s[a].m_fPercent > d)
                {
                    continue;
                }
                std::size_t w = a;
                // Moves w to the last sample at or below d. With samples at 0, 0.25, 0.5, 0.75 and
                // 1 and values 0, 0.5 and 1, the 0 is skipped because w stays at a; the others
                // give bones over samples 0 to 2 and 2 to 4.
                while (w < n - 1 && s[w + 1].m_fPercent <= d)
                {
                    ++w;
                }
                if (w == a)
                {
                    continue;
                }
                if (i == PART_MAIN)
                {
                    // A value used by the trunk is taken away from the arms. Set to 0, it lies
                    // before the first sample of any arm that starts above 0 and is skipped there.
                    D[k] = 0.0f;
                }
                // A bone may not end on a sample flagged m_bNoFrond unless it is the last one, so
                // the end moves outwards past flagged samples.
                while (s[w].m_bNoFrond && w < n - 1)
                {
                    ++w;
                }
                float m = 0.0f;
                float fRadiusProfileAtStart = 0.0f;
                for (std::size_t j = a; j < w; ++j)
                {
                    const float dens = Profile(REC_PHYSICS_DENSITY, pDensityCurve, s[j].m_fPercent);
                    const float fRadiusProfile =
                        Profile(REC_PHYSICS_RADIUS_SCALAR, pRadiusCurve, s[j].m_fPercent);
                    if (j == a)
                    {
                        fRadiusProfileAtStart = fRadiusProfile;
                    }
                    const float r = fRadiusProfile * kr * (s[j].m_fRadius + s[j + 1].m_fRadius) * 0.5f;
                    // The branch share is a cylinder per sample step: density times pi r squared
                    // times the step's length. With density 2, a profile of 1, r 0.5 and length 4
                    // that is about 6.28. The frond share grows with reach, frond length and the
                    // percent covered by the step.
                    m += rb * dens * c_fPi * r * r * s[j].m_vPosition.DistanceTo(s[j + 1].m_vPosition) +
                         dens * rf * sLod.m_fFrondReach * G.m_fFrondLength *
                             (s[j + 1].m_fPercent - s[j].m_fPercent);
                }
                // Keeps the mass above zero when a density or profile of 0 leaves nothing to sum.
                if (m <= 0.0001f)
                {
                    m = 0.0001f;
                }
                // The radius is the larger of the bone's two ends, widened to the frond reach if
                // fronds take part. If that is still 0, 5% of the part's length stands in. The
                // scalar and the profile at the start are applied last, so they can still bring it
                // to 0.
                float r = bBranch ? std::max(s[w].m_fRadius, s[a].m_fRadius) : 0.0f;
                if (bFrond)
                {
                    r = std::max(sLod.m_fFrondReach, r);
                }
                if (r == 0.0f)
                {
                    r = 0.05f * G.m_fLength;
                }
                r = r * kr * fRadiusProfileAtStart;

                dvkind::AddChainBone(G.m_vBones, B, s[a].m_vPosition + o, s[w].m_vPosition + o, r, m,
                                     s[a].m_fPercent);
                // The next bone starts on the sample where this one ended, which leaves no gap in
                // the chain and keeps the start percents rising. The lookups by percent depend on
                // that order.
                a = w;
            }
        }

        // Children of the part. Every child is visited once, also when its part builds no bones, so that
        // no child keeps bones of an earlier walk.
        vPartChildren.clear();
        for (CNode* pChild : vChildren)
        {
            const float p = ChildPositionPercent(*pChild);
            bool bTaken = true;
            if (IsBifurcated())
            {
                const bool bBeyond = p > m_fBifurcationSpot;
                const bool bEven = (pChild->m_uiSeedId % 2u) == 0u;
                // A fork splits the children: up to the spot they belong to the trunk, beyond it
                // an even seed goes left and an odd one right. With the spot at 0.6, a child at
                // 0.8 with seed 7 hangs on the right arm.
                bTaken = i == PART_MAIN ? !bBeyond : (bBeyond && bEven == (i == PART_LEFT));
            }
            if (!bTaken)
            {
                continue;
            }
            CBone* pBone = i == PART_MAIN ? pParentBone : pFallback;
            // The bones are in rising order, so the last match is the bone that covers p. A child
            // below the first bone keeps the fallback.
            for (CBone& cBone : G.m_vBones)
            {
                if (cBone.m_fStartPercent <= p)
                {
                    pBone = &cBone;
                }
            }
            if (pChild->m_pGenerator == nullptr || !pChild->GetHost()->IsExcludedFromCompute())
            {
                vPartChildren.emplace_back(pChild, pBone);
            }
        }
        // The list holds pointers into m_vBones, so the children are visited only once this part's
        // chain is complete and no longer grows.
        ComputeExtraOfChildren(vPartChildren, fValue, bFlag);
    }
}

// Hands one level of detail to the export geometry. It relies on ComputeExtra having filled the
// bones of level 0 and on their ids being set, because it reads both and creates neither.
void CSpineNode::GatherExportData(CTreeGeometry& cGeometry)
{
    const int L = cGeometry.m_sOptions.GatherLod;
    if (!dvkind::SelectedForExport(*this, cGeometry) || L < 0 ||
        static_cast<std::size_t>(L) >= m_vLods.size() || m_vLods[static_cast<std::size_t>(L)] == nullptr ||
        !IsVisible(false))
    {
        return;
    }
    SLod& sLod = *m_vLods[static_cast<std::size_t>(L)];
    SLod* pFirst = m_vLods.front().get();

    const STreeGeometryChunk sBase = dvkind::NodeExportChunk(*this);
    const bool bLeaf = RecordBool(REC_GEOMETRY_LEAF_STYLE_FRONDS);
    const bool bWindGroup2 = RecordEnumeration(REC_WIND_GROUP) == 1;
    const int nFrondKind = bLeaf ? GEOMETRY_LEAVES : GEOMETRY_FRONDS;

    for (int i = 0; i < NumParts(); ++i)
    {
        SGeometry* pGeometry = sLod.m_apGeometry[static_cast<std::size_t>(i)].get();
        if (pGeometry == nullptr)
        {
            continue;
        }
        SGeometry& G = *pGeometry;
        if (L > 0 && pFirst != nullptr)
        {
            const SGeometry* pSource = pFirst->m_apGeometry[static_cast<std::size_t>(i)].get();
            // ComputeExtra builds bones on level 0 alone, so any other level takes a copy. A part
            // that level 0 lacks gets an empty chain and is then stamped as a whole with the bone
            // it hangs from.
            G.m_vBones = pSource != nullptr ? pSource->m_vBones : std::vector<CBone>();
        }

        // The bone the part hangs from.
        std::uint32_t P = 0;
        if (CNode* pParent = GetNodeParent())
        {
            P = static_cast<std::uint32_t>(
                pParent->GetBoneIDForPercent(ChildPositionPercent(*this), static_cast<int>(m_uiSeedId)));
        }
        const SGeometry* pMain = sLod.m_apGeometry[PART_MAIN].get();
        if (i != PART_MAIN && pMain != nullptr && !pMain->m_vBones.empty())
        {
            // An arm follows the trunk's last bone, the same choice the bone walk makes. P stays 0
            // for a node without a parent.
            P = pMain->m_vBones.back().m_uiID;
        }

        CSkin* pBranch = G.m_pBranchSkin.get();
        CSkin* pFrond = G.m_pFrondSkin.get();
        CSkin* pFrondMesh = G.m_pFrondMeshSkin.get();
        CSkin* pCap = G.m_pCap != nullptr ? &G.m_pCap->m_cSkin : nullptr;
        if (G.m_vBones.empty())
        {
            for (CSkin* pSkin : {pBranch, pFrond, pFrondMesh, pCap})
            {
                if (pSkin != nullptr)
                {
                    // Without a chain the part moves rigidly with the bone it hangs from, so each
                    // skin gets that one id.
                    pSkin->SetBoneID(P);
                }
            }
        }
        else
        {
            // Finds the last bone that starts at or before t, or P below the first. With starts 0,
            // 0.4 and 0.7, t = 0.5 gives the second bone.
            const auto Bone = [&G, P](float t)
            {
                std::uint32_t uiBone = P;
                for (const CBone& cBone : G.m_vBones)
                {
                    if (cBone.m_fStartPercent <= t)
                    {
                        uiBone = cBone.m_uiID;
                    }
                }
                return uiBone;
            };
            const std::uint32_t uiCopies = G.m_uiFrondCount;
            // The frond skin holds its copies as blocks of equal size, one after another. With 120
            // vertices and 3 copies the stride is 40, so a sample whose range starts at 10 is also
            // stamped at 50 and 90.
            const std::uint64_t ullCopyStride =
                pFrond != nullptr && uiCopies > 0 ? pFrond->GetNumVertices() / uiCopies : 0;
            for (std::size_t k = 0; k < G.m_vSamples.size(); ++k)
            {
                const CSpineVertex& cSample = G.m_vSamples[k];
                // The trunk's first ring stays with the bone the node hangs from, so the base
                // moves with its parent and does not tear away from it.
                const std::uint32_t uiBone = (i == PART_MAIN && k == 0) ? P : Bone(cSample.m_fPercent);
                // The start is a signed number that may be negative. It has to be tested before
                // the cast to an unsigned type, where it would become a huge index.
                if (pBranch != nullptr && cSample.m_nBranchVertexCount > 0 &&
                    cSample.m_nBranchVertexStart >= 0)
                {
                    StampRange(pBranch, static_cast<std::uint64_t>(cSample.m_nBranchVertexStart),
                               static_cast<std::uint64_t>(cSample.m_nBranchVertexCount), uiBone);
                }
                if (pFrond != nullptr && uiCopies > 0 && cSample.m_nFrondVertexStart >= 0 &&
                    cSample.m_nFrondVertexCount > 0)
                {
                    for (std::uint32_t c = 0; c < uiCopies; ++c)
                    {
                        StampRange(pFrond,
                                   static_cast<std::uint64_t>(cSample.m_nFrondVertexStart) +
                                       c * ullCopyStride,
                                   static_cast<std::uint64_t>(cSample.m_nFrondVertexCount), uiBone);
                    }
                }
            }
            if (pFrondMesh != nullptr && !G.m_vMeshPercents.empty())
            {
                // Mesh fronds carry a percent for each vertex instead of a range for each sample.
                // The smaller size bounds the loop, so neither array is read past its end.
                const std::size_t uiCount =
                    std::min<std::size_t>(pFrondMesh->GetNumVertices(), G.m_vMeshPercents.size());
                for (std::size_t v = 0; v < uiCount; ++v)
                {
                    pFrondMesh->GetExtras()[v].m_uiBoneID = Bone(G.m_vMeshPercents[v]);
                }
            }
            if (pCap != nullptr)
            {
                const std::uint32_t K = G.m_vBones.back().m_uiID;
                pCap->SetBoneID(K);
                // The border ring after the last ring exists only while the cap kept it: the stamp stays
                // inside the branch mesh's vertices.
                if (pBranch != nullptr && !G.m_vSamples.empty())
                {
                    const CSpineVertex& cLast = G.m_vSamples.back();
                    if (cLast.m_nBranchVertexCount > 0 && cLast.m_nBranchVertexStart >= 0)
                    {
                        const std::uint64_t ullN = static_cast<std::uint64_t>(cLast.m_nBranchVertexCount);
                        // The border ring has as many vertices as the last ring and follows it
                        // directly. A last ring of 10 vertices from 80 puts the border at 90 to
                        // 99; if the skin ends at 90, StampRange writes nothing.
                        StampRange(pBranch, static_cast<std::uint64_t>(cLast.m_nBranchVertexStart) + ullN,
                                   ullN, K);
                    }
                }
            }
        }

        // Chunks.
        const auto Add = [&](int nKind, int nOffset, int nMaterial, CSkin* pSkin, bool bFrondChunk)
        {
            STreeGeometryChunk sChunk = sBase;
            sChunk.m_eGeometryType = nKind;
            // Five numbers are set aside for each part, so the sub-index tells both part and kind
            // of mesh: the frond mesh (offset 1) of part 2 gets 11. A new kind needs an unused
            // offset below 5.
            sChunk.m_nSubIndex = 5 * i + nOffset;
            sChunk.m_nMaterial = nMaterial;
            sChunk.m_pSkin = pSkin;
            if (nOffset == 0)
            {
                sChunk.m_pLodRecord = &G;
            }
            if (bFrondChunk)
            {
                sChunk.m_bWindLeaf2 = bWindGroup2;
            }
            if (nOffset == 1)
            {
                sChunk.m_nMeshId = GetMeshId();
            }
            cGeometry.AddChunk(sChunk);
        };
        if (!sLod.m_bBranchLeftOut && HasTriangles(pBranch))
        {
            Add(GEOMETRY_BRANCHES, 0, m_nBranchMaterialId, pBranch, false);
        }
        if (!sLod.m_bFrondsLeftOut)
        {
            // The frond mesh takes precedence over the generated fronds, so a part adds at most
            // one frond chunk. AddExactExtents makes the same choice.
            if (HasTriangles(pFrondMesh))
            {
                Add(nFrondKind, 1, m_nFrondMaterialId, pFrondMesh, true);
            }
            else if (HasTriangles(pFrond))
            {
                Add(nFrondKind, 2, m_nFrondMaterialId, pFrond, true);
            }
        }
        if (!sLod.m_bCapLeftOut && HasTriangles(pCap))
        {
            Add(GEOMETRY_CAPS, 3, m_nCapMaterialId, pCap, false);
        }
        for (const CBone& cBone : G.m_vBones)
        {
            // Bones are handed over as const after their ids went into the vertices, so the ids
            // must be final before this method runs.
            cGeometry.AddBone(&cBone, this);
        }
    }
}

void CSpineNode::ReportJunctions(std::vector<OrlVec3>& vPoints)
{
    if (!m_vLods.empty() && m_vLods.front() != nullptr && !IsPruned() && !m_bDeleted.load())
    {
        const SLod& sLod = *m_vLods.front();
        const SGeometry* pTrunk = sLod.m_apGeometry[PART_MAIN].get();
        if (pTrunk != nullptr && !pTrunk->m_vSamples.empty())
        {
            // The start of the spine is a junction only if there is a parent to join.
            if (GetNodeParent() != nullptr)
            {
                vPoints.push_back(pTrunk->m_vSamples.front().m_vPosition);
            }
            const SGeometry* pLeft = sLod.m_apGeometry[PART_LEFT].get();
            const SGeometry* pRight = sLod.m_apGeometry[PART_RIGHT].get();
            if (IsBifurcated() && pLeft != nullptr && pRight != nullptr && !pLeft->m_vSamples.empty() &&
                !pRight->m_vSamples.empty())
            {
                // The fork's junction is the mean of the three points where its parts meet: the
                // trunk's last sample and the first sample of each arm.
                vPoints.push_back((pTrunk->m_vSamples.back().m_vPosition +
                                   pLeft->m_vSamples.front().m_vPosition +
                                   pRight->m_vSamples.front().m_vPosition) *
                                  0.3333f);
            }
        }
    }
    CNode::ReportJunctions(vPoints);
}

// The counterpart of ReportJunctions: takes the collected points and lets the branch skins of
// level 0 work out their distances to them. Other levels and the frond skins are left alone.
void CSpineNode::RespondToJunctions(const std::vector<OrlVec3>& vPoints)
{
    if (!m_vLods.empty() && m_vLods.front() != nullptr)
    {
        for (const std::unique_ptr<SGeometry>& pGeometry : m_vLods.front()->m_apGeometry)
        {
            if (pGeometry != nullptr && pGeometry->m_pBranchSkin != nullptr)
            {
                pGeometry->m_pBranchSkin->ComputeJunctionDistances(vPoints);
            }
        }
    }
    CNode::RespondToJunctions(vPoints);
}

void CSpineNode::ComputeSecondaryWindAnchor(OrlVec3& vecSum, int& nCount, OrlVec4& vecAnchor, float& fRipple)
{
    if (!m_bValidPosition.load() || IsPruned() || m_bDeleted.load())
    {
        return;
    }
    // A level 1 node adds its start to the sum and raises the count, which lets the caller form a
    // mean, and x keeps the greatest level 1 length. Level 2 contributes just its length, in y.
    if (m_nWindLevel == 1)
    {
        vecSum = vecSum + m_vecStartPosition;
        ++nCount;
        vecAnchor.x = std::max(vecAnchor.x, m_fComputedLength);
    }
    else if (m_nWindLevel == 2)
    {
        vecAnchor.y = std::max(vecAnchor.y, m_fComputedLength);
    }
    CNode::ComputeSecondaryWindAnchor(vecSum, nCount, vecAnchor, fRipple);
}

void CSpineNode::GetSplitAdjustments(int& nCount, float& fScale)
{
    if (RecordBool(REC_BIFURCATION_ADJUST_FREQUENCY) && IsBifurcated())
    {
        // A forked spine reports two branches and the place where they part. Without the fork or
        // the record's consent the base class answers instead.
        nCount = 2;
        fScale = m_fBifurcationSpot;
        return;
    }
    CNode::GetSplitAdjustments(nCount, fScale);
}

void CSpineNode::AddExactExtents(OrlBox3& cBox)
{
    // The base class adds its extents first, so they are included even when this node is invisible
    // and stops below.
    CNode::AddExactExtents(cBox);
    if (!IsVisible(false))
    {
        return;
    }
    // All levels of detail widen the same box, not just the visible or exported one. Skins that a
    // level leaves out do not count.
    for (const std::unique_ptr<SLod>& pLod : m_vLods)
    {
        if (pLod == nullptr)
        {
            continue;
        }
        for (int i = 0; i < NumParts(); ++i)
        {
            const SGeometry* pGeometry = pLod->m_apGeometry[static_cast<std::size_t>(i)].get();
            if (pGeometry == nullptr)
            {
                continue;
            }
            if (!pLod->m_bBranchLeftOut && pGeometry->m_pBranchSkin != nullptr)
            {
                pGeometry->m_pBranchSkin->AddExtents(cBox);
            }
            if (!pLod->m_bFrondsLeftOut)
            {
                if (HasTriangles(pGeometry->m_pFrondMeshSkin.get()))
                {
                    pGeometry->m_pFrondMeshSkin->AddExtents(cBox);
                }
                else if (pGeometry->m_pFrondSkin != nullptr)
                {
                    pGeometry->m_pFrondSkin->AddExtents(cBox);
                }
            }
            if (!pLod->m_bCapLeftOut && pGeometry->m_pCap != nullptr)
            {
                pGeometry->m_pCap->m_cSkin.AddExtents(cBox);
            }
        }
    }
}

void CSpineNode::ResetWindWeightOffsetsForNode()
{
    const std::vector<SPropertyRec>& vRecs = KindTables().m_vPropertyRecs;
    for (int nRecord : {static_cast<int>(REC_WIND_WEIGHT), static_cast<int>(REC_WIND_ROTATION),
                        static_cast<int>(REC_WIND_FRONDS_RIPPLE_SCALE)})
    {
        // The edit property is looked up only once the node's properties have been added; before
        // that the offset is reset with a null pointer.
        m_acOffsetProperties[nRecord].Reset(vRecs[static_cast<std::size_t>(nRecord)],
                                            m_bPropertiesAdded.load() ? GetNodeEditProperty(nRecord)
                                                                      : nullptr);
    }
    CNode::ResetWindWeightOffsetsForNode();
}

void CSpineNode::ResetLightmapScalars()
{
    dvkind::ResetEditedRecord(*this, REC_LIGHTMAP_WEIGHT, "reset lightmap scalars");
    CNode::ResetLightmapScalars();
}

void CSpineNode::ReportCollectionsContributedTo(std::set<int>& setCollections)
{
    dvkind::ReportGeneratorCollections(*this, setCollections);
    CNode::ReportCollectionsContributedTo(setCollections);
}
