// Children on a branch mesh: random spots on the mesh surface chosen in proportion to triangle area
// (weighted triangles of the stitch skin, so that welding never moves a child), tested against the child
// generator's terrain, UV and image masks; the anchors of the mesh asset's level, following the bent mesh;
// their locations for generators that place on anchors; closest points and ray hits on the mesh.
#include "generators/kind/KindVectors.h"
#include "generators/kind/MeshAnchors.h"
#include "generators/kind/SpineInfo.h"
#include "generators/mesh/CBranchMeshNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/CSpineVertex.h"
#include "model/node/SLocation.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"

#include "framework/CRandom.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Finds spots on a branch mesh where children can sit and answers closest-point and ray queries
// against that mesh. ComputeAnchorPoint is the entry for a single spot: index -1 draws a place on
// the weighted triangles and tests it against the child's masks, while other indices read an
// anchor stored in the mesh asset and give it the frame of the deforming spine. The random path
// first needs PrepareWeightedTriangles, which sorts the triangles, sums their areas and sets the
// mesh plane that the terrain mask measures heights from. FillLocationVector lists the asset's
// anchors with their indices, which ComputeAnchorPoint can later resolve. Random choices come from
// the shared table or from seeded generators, so equal inputs give equal spots.
constexpr float c_fDegrees = 57.295776f;

using dvkind::Blend;
using dvkind::Normalized;

// The rotation that turns vecFrom onto vecTo; false (no turn) for a zero vector, equal directions or an
// angle of at most 0.001 degrees.
bool TurnBetween(const OrlVec3& vecFrom, const OrlVec3& vecTo, OrlMatrix3& matTurn)
{
    const float fLengths = vecFrom.Length() * vecTo.Length();
    // Written as a negation so that a NaN length also ends here, before the division.
    if (!(fLengths > 0.0f))
    {
        return false;
    }
    const float fCos = vecFrom.Dot(vecTo) / fLengths;
    // Rounding can push the quotient slightly past 1, where acos would return NaN; such directions
    // count as equal. The test for -1 below guards the other end of the range.
    if (fCos >= 1.0f)
    {
        return false;
    }
    const float fAngle = fCos <= -1.0f ? 180.0f : std::acos(fCos) * c_fDegrees;
    if (fAngle <= 0.001f)
    {
        return false;
    }
    OrlVec3 vecAxis = vecFrom.Cross(vecTo);
    // The cross product of opposite vectors is zero and cannot serve as an axis. For a unit
    // vecFrom the 0.9 test avoids crossing it with an axis it nearly lies along: (1, 0, 0) is
    // crossed with Y, (0, 0, 1) with X.
    if (!(vecAxis.Length() > 0.0f))
    {
        // Opposite directions: any axis across them.
        vecAxis = std::fabs(vecFrom.x) < 0.9f ? vecFrom.Cross(OrlVec3(1.0f, 0.0f, 0.0f))
                                              : vecFrom.Cross(OrlVec3(0.0f, 1.0f, 0.0f));
    }
    matTurn = OrlMatrix3::Rotation(Normalized(vecAxis), fAngle);
    return true;
}

// fmod(f, 1): a sum of three table values, in [0, 3), loses its whole part exactly by a subtraction.
float FractionOf(float f)
{
    if (f >= 0.0f && f < 1.0f)
    {
        return f;
    }
    if (f >= 1.0f && f < 3.0f)
    {
        // For example, 2.75 becomes 0.75 and 1.25 becomes 0.25.
        return f < 2.0f ? f - 1.0f : f - 2.0f;
    }
    // Negative input ends up here too and keeps its sign, as fmod does: -0.25 stays -0.25.
    return std::fmod(f, 1.0f);
}

// The first of uiCount entries from uiFirst on that exceeds the target (uiFirst + uiCount when none does),
// by halving without branches on the comparisons.
std::size_t FirstPast(const std::vector<float>& vValues, std::size_t uiFirst, std::size_t uiCount,
                      float fTarget)
{
    // Needs ascending values. With {1, 3, 3, 7} and target 3, the probe at entry 2 is not past the
    // target, so the search moves on to entry 3, finds 7 and returns 3. The strict comparison
    // steps over entries equal to the target, so a triangle of zero area, whose running sum
    // repeats the one before, is never chosen.
    while (uiCount > 0)
    {
        const std::size_t uiHalf = uiCount >> 1;
        const bool bPast = !(vValues[uiFirst + uiHalf] > fTarget);
        uiFirst = bPast ? uiFirst + uiHalf + 1 : uiFirst;
        uiCount = bPast ? uiCount - uiHalf - 1 : uiHalf;
    }
    return uiFirst;
}

// The shared table of random values, one past its end wrapping to its start.
float TableAt(unsigned int uiIndex)
{
    // TableIndexOf yields 1 to 9999, so the neighbour b + 1 can reach 10000, which the modulo
    // sends to entry 0.
    return CRandom::m_pTable[uiIndex % 10000u];
}
} // namespace

// --- Weighted triangles ----------------------------------------------------------------------------------

void CBranchMeshNode::ComputeWeightedTriangles()
{
    // Callers go through PrepareWeightedTriangles, which holds the lock; this method replaces the
    // shared vectors without any locking of its own.
    const unsigned int uiTriangles = m_cStitchSkin.GetNumTriangles();
    if (uiTriangles == 0)
    {
        m_vWeightedTriangles.clear();
        m_vCumulativeAreas.clear();
        m_vAreaBlockEnds.clear();
        return;
    }
    // The plane passes through the start position, square to the mesh's turned Z axis, and
    // SpotPassesTerrainMask takes heights as signed distances from it. With normal (0, 0, 1) and a
    // start at z = 5, d is -5, so a spot at z = 7 has height 2.
    const OrlVec3 vecNormal = (m_matMeshOrientation * OrlVec3(1.0f, 0.0f, 0.0f))
                                  .Cross(m_matMeshOrientation * OrlVec3(0.0f, 1.0f, 0.0f));
    const OrlVec3 vecUnit = vecNormal.Length() > 0.0f ? Normalized(vecNormal) : vecNormal;
    m_cMeshPlane.a = vecUnit.x;
    m_cMeshPlane.b = vecUnit.y;
    m_cMeshPlane.c = vecUnit.z;
    m_cMeshPlane.d = -vecUnit.Dot(m_vecStartPosition);

    m_vWeightedTriangles.assign(uiTriangles, STriangle());
    float fTotal = 0.0f;
    float fLargest = 0.0f;
    const CSkinVertex* pVertices = m_cStitchSkin.GetVertices();
    const unsigned int* pIndices = m_cStitchSkin.GetIndices();
    const unsigned int uiVertices = m_cStitchSkin.GetNumVertices();
    // A skin with relative positions stores its vertices as offsets from its anchor; the cached
    // corners are moved back by that anchor so that the spots drawn from them need no further
    // shift.
    const OrlVec3 vecOffset =
        m_cStitchSkin.HasRelativePositions() ? m_cStitchSkin.GetAnchor() : OrlVec3(0.0f, 0.0f, 0.0f);
    for (unsigned int t = 0; t < uiTriangles; ++t)
    {
        const unsigned int i = 3 * t;
        STriangle& sTriangle = m_vWeightedTriangles[t];
        sTriangle.m_uiIndex = i;
        // A triangle with an index outside the vertex array keeps its slot and its m_uiIndex but
        // gets no corners, so m_vWeightedTriangles stays as long as the skin's triangle list.
        if (pIndices[i] >= uiVertices || pIndices[i + 1] >= uiVertices || pIndices[i + 2] >= uiVertices)
        {
            continue;
        }
        const OrlVec3& p0 = pVertices[pIndices[i]].m_vecPosition;
        const OrlVec3& p1 = pVertices[pIndices[i + 1]].m_vecPosition;
        const OrlVec3& p2 = pVertices[pIndices[i + 2]].m_vecPosition;
        sTriangle.m_bCorners = true;
        sTriangle.m_avecCorners[0] = p0 + vecOffset;
        sTriangle.m_avecCorners[1] = p1 + vecOffset;
        sTriangle.m_avecCorners[2] = p2 + vecOffset;
        // Half the length of the cross product of two edges: perpendicular edges of 3 and 4 give
        // 12 / 2 = 6. The unshifted positions are used because the offset cancels out and would
        // only add rounding.
        sTriangle.m_fArea = (p0 - p1).Cross(p2 - p1).Length() / 2.0f;
        fTotal += sTriangle.m_fArea;
        fLargest = std::max(fLargest, sTriangle.m_fArea);
    }
    m_fTotalArea = fTotal;
    // When every area is zero there is nothing to scale by, and the weights stay as they were
    // constructed.
    if (fLargest != 0.0f)
    {
        for (STriangle& sTriangle : m_vWeightedTriangles)
        {
            // The weight depends on the area relative to the largest one. Subtracting and adding 1
            // is not idle in float arithmetic: a ratio of 1e-9 comes out as 0, so folding the
            // terms away can change the weights and with them the sort order.
            sTriangle.m_fWeight =
                dvkind::PlacementWeight((sTriangle.m_fArea / fLargest - 1.0f) + 1.0f + 0.0f);
        }
    }
    // Descending weight; equal weights keep their order in the skin, whatever the library's sort does. The
    // weights lie in [0, 1] (never negative, never NaN: areas are lengths), so their bits order as they do;
    // one 64-bit key per triangle, the weight's bits inverted above its number, sorts in that order.
    std::vector<std::uint64_t> vKeys(m_vWeightedTriangles.size());
    for (std::size_t t = 0; t < vKeys.size(); ++t)
    {
        float fWeight = m_vWeightedTriangles[t].m_fWeight;
        // Replaces negative zero, negative values and NaN by plain zero. The bits of -0.0 are
        // 0x80000000, which inverted would sort ahead of every positive weight.
        fWeight = fWeight > 0.0f ? fWeight : 0.0f;
        std::uint32_t uiBits = 0;
        std::memcpy(&uiBits, &fWeight, sizeof(uiBits));
        // Weight 1.0 has the bits 0x3F800000, inverted 0xC07FFFFF; weight 0.5 has 0x3F000000,
        // inverted 0xC0FFFFFF. The larger weight thus gets the smaller key and comes first in an
        // ascending sort. The triangle number in the low half makes the keys unique, so ties have
        // one fixed order.
        vKeys[t] = (static_cast<std::uint64_t>(~uiBits) << 32) | static_cast<std::uint64_t>(t);
    }
    std::sort(vKeys.begin(), vKeys.end());
    std::vector<STriangle> vSorted(vKeys.size());
    for (std::size_t k = 0; k < vKeys.size(); ++k)
    {
        // The low 32 bits of the key give back the triangle's number from before the sort.
        vSorted[k] = m_vWeightedTriangles[static_cast<std::size_t>(vKeys[k] & 0xFFFFFFFFu)];
    }
    m_vWeightedTriangles.swap(vSorted);
    // The running sums must follow the sorted order, since an index found in them is used directly
    // in m_vWeightedTriangles. Areas of 6, 3 and 1 give 6, 9 and 10, so a target of 7 picks the
    // second triangle.
    m_vCumulativeAreas.resize(m_vWeightedTriangles.size());
    float fSum = 0.0f;
    for (std::size_t k = 0; k < m_vWeightedTriangles.size(); ++k)
    {
        fSum += m_vWeightedTriangles[k].m_fArea;
        m_vCumulativeAreas[k] = fSum;
    }
    m_vAreaBlockEnds = BlockEnds(m_vCumulativeAreas);
}

// Builds the tables on first use, from whichever thread comes first; the others wait on the lock
// or find the flag already set.
void CBranchMeshNode::PrepareWeightedTriangles()
{
    // The acquire load pairs with the release store below: a thread that sees true also sees the
    // finished vectors and the mesh plane, and needs no lock.
    if (m_bWeightedTrianglesReady.load(std::memory_order_acquire))
    {
        return;
    }
    std::lock_guard<std::mutex> cGuard(m_cWeightedTrianglesLock);
    // Another thread may have built the tables while this one waited. A relaxed load is enough
    // here because the mutex already orders the two threads.
    if (!m_bWeightedTrianglesReady.load(std::memory_order_relaxed))
    {
        ComputeWeightedTriangles();
        // The flag must be set after the tables are complete; set earlier, it would let other
        // threads read vectors that are still being filled.
        m_bWeightedTrianglesReady.store(true, std::memory_order_release);
    }
}

// Plain search over all running sums; -1 means that no sum exceeds the target, which includes an
// empty vector.
int CBranchMeshNode::FindWeightedTriangle(const std::vector<float>& vCumulative, float fTarget)
{
    const std::size_t uiFirst = FirstPast(vCumulative, 0, vCumulative.size(), fTarget);
    return uiFirst < vCumulative.size() ? static_cast<int>(uiFirst) : -1;
}

// Collects the last running sum of each block, so that a search can pick the block first and then
// look only inside it. An empty result tells FindWeightedTriangle to search the whole vector.
std::vector<float> CBranchMeshNode::BlockEnds(const std::vector<float>& vCumulative)
{
    std::vector<float> vEnds;
    for (std::size_t k = 0; k < vCumulative.size(); ++k)
    {
        // A falling value or one that is no number leaves the plain search alone in charge.
        if (!(vCumulative[k] == vCumulative[k]) || (k > 0 && !(vCumulative[k] >= vCumulative[k - 1])))
        {
            return std::vector<float>();
        }
    }
    // With a block of 4 and 10 sums, this loop takes entries 3 and 7; the shorter last block is
    // closed by entry 9 after the loop.
    for (std::size_t k = c_uiAreaBlock; k <= vCumulative.size(); k += c_uiAreaBlock)
    {
        vEnds.push_back(vCumulative[k - 1]);
    }
    if (vCumulative.size() % c_uiAreaBlock != 0)
    {
        vEnds.push_back(vCumulative.back());
    }
    return vEnds;
}

int CBranchMeshNode::FindWeightedTriangle(const std::vector<float>& vCumulative,
                                          const std::vector<float>& vBlockEnds, float fTarget)
{
    // Rounded up, so that a partly filled last block counts. A different number of ends means they
    // do not belong to these sums, or that BlockEnds found them out of order.
    const std::size_t uiBlocks = (vCumulative.size() + c_uiAreaBlock - 1) / c_uiAreaBlock;
    if (vBlockEnds.size() != uiBlocks || uiBlocks == 0)
    {
        return FindWeightedTriangle(vCumulative, fTarget);
    }
    // The first block whose last area exceeds the target holds the first entry that does.
    const int nBlock = FindWeightedTriangle(vBlockEnds, fTarget);
    // The last block end equals the last running sum, so if no end exceeds the target, no sum does
    // either.
    if (nBlock < 0)
    {
        return -1;
    }
    const std::size_t uiStart = static_cast<std::size_t>(nBlock) * c_uiAreaBlock;
    // The last block may hold fewer sums than c_uiAreaBlock, hence the minimum. The search always
    // succeeds here, because the block's own last sum already exceeds the target.
    return static_cast<int>(
        FirstPast(vCumulative, uiStart, std::min(c_uiAreaBlock, vCumulative.size() - uiStart), fTarget));
}

unsigned int CBranchMeshNode::TableIndexOf(float fPercent)
{
    // In 64 bits: percent 1.0 gives 2^31, past a 32-bit int; negative percents wrap as unsigned values do.
    const double dScaled = fPercent == fPercent ? static_cast<double>(fPercent) * 2147483648.0 : 0.0;
    // Converting a double outside the 64-bit range is undefined, so huge and infinite percents are
    // clamped first; NaN has already become 0.
    const double dClamped = std::min(9.2e18, std::max(-9.2e18, dScaled));
    const std::uint32_t uiValue = static_cast<std::uint32_t>(static_cast<std::int64_t>(dClamped));
    // The result lies in 1 to 9999. Percent 0.5 scales to 1073741824, whose remainder by 9999 is
    // 9208, giving index 9209.
    return uiValue % 9999u + 1u;
}

// The start distance and the radius limit are left as the caller set them. A false result does not
// mean untouched outputs: a spot rejected by a mask still writes its position.
bool CBranchMeshNode::ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex,
                                         OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                                         OrlMatrix3& matAttachmentFrame, float& /*fStartDistance*/,
                                         float& /*fRadiusLimit*/, CNode::SWeldHints* pHints,
                                         unsigned int uiSeedId, CGenerator* pChildGenerator, bool bFlag)
{
    if (!m_bValidPosition.load())
    {
        return false;
    }
    const bool bFound =
        nAnchorIndex == -1
            ? ComputeWeightedTriangleAnchorPoint(fPercent, fAnglePercent, vecPosition, matOrientation, pHints,
                                                 uiSeedId, pChildGenerator, bFlag)
            : ComputeAnchorFromMeshAnchor(nAnchorIndex, vecPosition, matOrientation, matAttachmentFrame,
                                          bFlag);
    if (bFound)
    {
        // Both kinds of anchor hand out one frame for the child and its attachment.
        matAttachmentFrame = matOrientation;
    }
    return bFound;
}

// Picks a triangle by area, then a place inside it, then applies the masks, and last builds the
// orientation. All randomness comes from the two percents and the seed through the shared table,
// so repeating a call repeats the spot.
bool CBranchMeshNode::ComputeWeightedTriangleAnchorPoint(float fPercent1, float fPercent2,
                                                         OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                                                         CNode::SWeldHints* /*pHints*/, unsigned int uiSeed,
                                                         CGenerator* pChildGenerator, bool bAlign)
{
    // Must come before any read of the triangle vectors, and before the masks, since it also sets
    // the plane that the terrain mask uses.
    PrepareWeightedTriangles();
    std::vector<unsigned int> vMasks;
    if (pChildGenerator != nullptr)
    {
        HostOf(pChildGenerator)->GetMasks(vMasks);
    }
    if (m_vWeightedTriangles.empty() || m_vCumulativeAreas.size() != m_vWeightedTriangles.size())
    {
        return false;
    }
    const unsigned int a = TableIndexOf(fPercent1);
    const unsigned int b = TableIndexOf(fPercent2);
    const unsigned int s = uiSeed % 9999u + 1u;
    const float x = FractionOf(TableAt(a) + TableAt(b) + TableAt(s));
    // Scaled by the last running sum and not by m_fTotalArea: that total was added up in another
    // order and may differ by rounding, which could put the target past the last entry.
    const float fTarget = x * m_vCumulativeAreas.back();
    const int k = FindWeightedTriangle(m_vCumulativeAreas, m_vAreaBlockEnds, fTarget);
    // Happens when the total area is zero: the target is then 0 and no sum exceeds it.
    if (k < 0)
    {
        return false;
    }
    float r1 = TableAt(b);
    float r2 = TableAt(b + 1u);
    // Two draws cover a square; folding the half beyond the diagonal back fills the triangle
    // evenly and keeps the third weight from going negative. Draws of 0.8 and 0.6 become 0.2 and
    // 0.4, leaving 0.4 for the third corner.
    if (r1 + r2 > 1.0f)
    {
        r1 = 1.0f - r1;
        r2 = 1.0f - r2;
    }
    const float r3 = 1.0f - r1 - r2;
    const STriangle& sTriangle = m_vWeightedTriangles[static_cast<std::size_t>(k)];
    if (!sTriangle.m_bCorners)
    {
        return false;
    }
    const OrlVec3& p0 = sTriangle.m_avecCorners[0];
    const OrlVec3& p1 = sTriangle.m_avecCorners[1];
    const OrlVec3& p2 = sTriangle.m_avecCorners[2];
    const OrlVec3 w(r1, r2, r3);
    // The surface values under the spot only for what reads them: the masks and the alignment.
    const bool bSurface = !vMasks.empty() || bAlign;
    unsigned int auiCorners[3];
    // Fetches the skin's vertex numbers for the normals and texture coordinates. Without masks or
    // alignment the cached corners suffice, and the skin is not read at all.
    if (bSurface && !dvkind::TriangleCorners(m_cStitchSkin, sTriangle.m_uiIndex, false, auiCorners))
    {
        return false;
    }
    CSkinVertex cSpot;
    cSpot.m_vecPosition = Blend(p0, p1, p2, w);
    if (bSurface)
    {
        const CSkinVertex* pVertices = m_cStitchSkin.GetVertices();
        const CSkinVertex& V0 = pVertices[auiCorners[0]];
        const CSkinVertex& V1 = pVertices[auiCorners[1]];
        const CSkinVertex& V2 = pVertices[auiCorners[2]];
        cSpot.m_vecNormal = Blend(V0.m_vecNormal, V1.m_vecNormal, V2.m_vecNormal, w);
        cSpot.m_vecBinormal = Blend(V0.m_vecBinormal, V1.m_vecBinormal, V2.m_vecBinormal, w);
        cSpot.m_vecTangent = Blend(V0.m_vecTangent, V1.m_vecTangent, V2.m_vecTangent, w);
        cSpot.m_fU = V0.m_fU * r1 + V1.m_fU * r2 + V2.m_fU * r3;
        cSpot.m_fV = V0.m_fV * r1 + V1.m_fV * r2 + V2.m_fV * r3;
    }

    // A right-handed frame of the flat face: F is the normal given by the corner order, E runs
    // along the first edge, and S is square to both. The blended vertex normal is not used for it,
    // only for masks and alignment.
    const OrlVec3 F = Normalized((p1 - p0).Cross(p2 - p0));
    const OrlVec3 E = Normalized(p1 - p0);
    const OrlVec3 S = Normalized(F.Cross(E));
    const OrlMatrix3 matFace(S, -E, F, true);

    CNodeModelHost* pModel = GetModelHost();
    const OrlVec3 vecUp = m_matMeshOrientation * OrlVec3(0.0f, 0.0f, 1.0f);
    for (unsigned int uiMask : vMasks)
    {
        const CAssets::SMask* pMask =
            pModel != nullptr ? pModel->GetAssets()->GetMask(static_cast<int>(uiMask)) : nullptr;
        // A mask id that leads to no mask is passed over and does not reject the spot; without a
        // model host this holds for all of them.
        if (pMask == nullptr)
        {
            continue;
        }
        // Each mask starts a fresh generator from the same seed, so its fuzzy edge does not depend
        // on how many masks were tested before it.
        CRandom cRandom(b);
        if (!SpotPassesMask(cSpot, vecUp, *pMask, nullptr, &cRandom, m_cStitchSkin.HasRelativePositions()))
        {
            // The position is reported even though the spot is refused.
            vecPosition = cSpot.m_vecPosition;
            return false;
        }
    }

    OrlMatrix3 O = m_matMeshOrientation;
    OrlMatrix3 matTurn;
    // Turns the mesh orientation by the smallest angle that brings its Z axis onto that of the
    // face, which keeps the rest of the orientation as close as possible to the mesh's own. If the
    // axes already agree, the orientation stays.
    if (TurnBetween(m_matMeshOrientation * OrlVec3(0.0f, 0.0f, 1.0f), matFace * OrlVec3(0.0f, 0.0f, 1.0f),
                    matTurn))
    {
        O = matTurn * O;
        O.OrthoNormalize();
    }
    if (bAlign && pChildGenerator != nullptr && HostOf(pChildGenerator)->UsesMeshAlignment())
    {
        OrlVec3 vecAxis;
        if (HostOf(pChildGenerator)
                ->ComputeMeshAlignAxis(vecAxis, cSpot.m_vecNormal, cSpot.m_vecBinormal, cSpot.m_vecTangent,
                                       m_matStartOrientation))
        {
            OrlVec3 vecAlign(0.0f, 0.0f, 1.0f);
            OrlVec3 vecSecond(0.0f, 1.0f, 0.0f);
            int nStyle = 2;
            // Without a template node the defaults stand: align along Z, with Y as the second
            // direction.
            if (CNode* pTemplate = HostOf(pChildGenerator)->GetTemplateNode())
            {
                pTemplate->GetAlignVectors(vecAlign, vecSecond, nStyle);
            }
            vecSecond = -vecSecond;
            // Turns the frame so that the template's align vector ends up where Z pointed. With an
            // align vector of (1, 0, 0), the frame's X axis takes over the old direction of its Z
            // axis. The default (0, 0, 1) needs no turn.
            if (!(vecAlign == OrlVec3(0.0f, 0.0f, 1.0f)) &&
                TurnBetween(O * vecAlign, O * OrlVec3(0.0f, 0.0f, 1.0f), matTurn))
            {
                O = matTurn * O;
            }
            // The children's threads share the node's debug axes: one writer at a time.
            std::lock_guard<std::mutex> cGuard(m_cDrawHelpLock);
            // Clearing first leaves only the axes of the most recent child. vecAxis and vecSecond
            // go into this drawing alone; the returned orientation depends on neither.
            m_cDrawHelp.Clear();
            m_cDrawHelp.AddAxis(cSpot.m_vecPosition, OrlMatrix3(O * vecSecond, vecAxis, O * vecAlign, true),
                                0.1f * m_fNodeSize);
        }
    }
    matOrientation = O;
    vecPosition = cSpot.m_vecPosition;
    return true;
}

// --- Mesh anchors ----------------------------------------------------------------------------------------

const SMeshInfo* CBranchMeshNode::AnchorMesh()
{
    CNodeModelHost* pModel = GetModelHost();
    // Anchors are offered only for a node that has a mesh id, a valid position and a level skin
    // with vertices.
    if (m_nMeshId == c_nNoMesh || pModel == nullptr || !m_bValidPosition.load() ||
        m_sLod.m_cMeshSkin.GetNumVertices() == 0)
    {
        return nullptr;
    }
    const SMeshInfo* pMesh = pModel->GetAssets()->GetMesh(static_cast<unsigned int>(m_nMeshId));
    return pMesh != nullptr && !pMesh->m_vLods.empty() ? pMesh : nullptr;
}

// The level is picked from the profile value at 0. Callers must test the returned pointer before
// using nLevel, which can hold an index out of range when the result is null.
const SMeshInfo* CBranchMeshNode::MeshAndLevel(int& nLevel)
{
    const SMeshInfo* pMesh = AnchorMesh();
    if (pMesh == nullptr)
    {
        return nullptr;
    }
    nLevel = GetMeshIndex(pMesh, RecordProfile(REC_LOD_MESH_INDEX, 0.0f));
    // The empty level offers no anchors.
    return nLevel >= 0 && static_cast<std::size_t>(nLevel) < pMesh->m_vLods.size() ? pMesh : nullptr;
}

// The position is blended from the stitch skin, so it follows the bent mesh. The orientation is
// the anchor's stored frame placed on a base: the mesh orientation, or the frame of the deforming
// spine at the anchor's height.
bool CBranchMeshNode::ComputeAnchorFromMeshAnchor(int nAnchorIndex, OrlVec3& vecPosition,
                                                  OrlMatrix3& matOrientation, OrlMatrix3& matCopy,
                                                  bool /*bUnused*/)
{
    int nLevel = 0;
    const SMeshInfo* pMesh = MeshAndLevel(nLevel);
    if (pMesh == nullptr)
    {
        return false;
    }
    const SMeshInfo::SLod& sLevel = pMesh->m_vLods[static_cast<std::size_t>(nLevel)];
    unsigned int auiCorners[3];
    // The range test must stay ahead of TriangleCorners, because the anchor is read as an argument
    // of that call. m_nTriangle is the position of the first corner in the index list, not a count
    // of triangles.
    if (nAnchorIndex < 0 || static_cast<std::size_t>(nAnchorIndex) >= sLevel.m_vOrientedAnchors.size() ||
        !dvkind::TriangleCorners(
            m_cStitchSkin, sLevel.m_vOrientedAnchors[static_cast<std::size_t>(nAnchorIndex)].m_nTriangle,
            false, auiCorners))
    {
        ReportNewMessage(static_cast<EMessage>(MESSAGE_ANCHOR_OUT_OF_BOUNDS));
        return false;
    }
    const SMeshInfo::SOrientedAnchor& sAnchor =
        sLevel.m_vOrientedAnchors[static_cast<std::size_t>(nAnchorIndex)];
    const CSkinVertex* pVertices = m_cStitchSkin.GetVertices();
    const OrlVec3& w = sAnchor.m_vecWeights;
    vecPosition = Blend(pVertices[auiCorners[0]].m_vecPosition, pVertices[auiCorners[1]].m_vecPosition,
                        pVertices[auiCorners[2]].m_vecPosition, w);

    OrlMatrix3 matBase = m_matMeshOrientation;
    if (m_pDeformParent != nullptr)
    {
        const std::vector<CSpineVertex>* pSpine = dvkind::SpineInfoOf(m_pDeformParent, 0, 0).m_pSpine;
        const std::size_t n = pSpine != nullptr ? pSpine->size() : 0;
        // The anchor's height along the mesh, from the asset's own vertices of its triangle.
        float fAssetY = 0.0f;
        bool bCorners = true;
        for (int c = 0; c < 3; ++c)
        {
            // Added in 64 bits so that a triangle number close to the int limit cannot overflow.
            const std::int64_t nSlot = static_cast<std::int64_t>(sAnchor.m_nTriangle) + c;
            const int nVertex = nSlot >= 0 && nSlot < static_cast<std::int64_t>(sLevel.m_vTriangles.size())
                                    ? sLevel.m_vTriangles[static_cast<std::size_t>(nSlot)]
                                    : -1;
            if (nVertex < 0 || static_cast<std::size_t>(nVertex) >= sLevel.m_vVertices.size())
            {
                bCorners = false;
                break;
            }
            fAssetY += w[c] * sLevel.m_vVertices[static_cast<std::size_t>(nVertex)].m_vecPosition.y;
        }
        float fLow = 0.0f;
        float fHigh = 0.0f;
        LevelHeights(*pMesh, nLevel, fLow, fHigh);
        const float fSpan = fHigh - fLow;
        // A flat mesh has no height to divide by: its anchors sit at the start offset.
        const float fFraction = fSpan > 0.0f ? (fAssetY - fLow) / fSpan : 0.0f;
        // Maps the asset's height onto the spine's length. With heights from 0 to 4, an anchor at
        // 1, a node size of 8 and a start offset of 0.5, h is 0.25 * 8 + 0.5 = 2.5.
        const float h = fFraction * m_fNodeSize + m_fDeformationStartOffset;
        // Without spine vertices, with a broken triangle, or with a height below the spine's
        // start, the base stays the mesh orientation.
        if (n > 0 && bCorners && h >= 0.0f)
        {
            const std::vector<CSpineVertex>& S = *pSpine;
            std::size_t k = 1;
            // Finds the first spine vertex past h, starting at 1 so that a vertex always lies
            // before it. With lengths 0, 1 and 3 and h = 2, k is 2 and t below is 0.5.
            while (k < n && !(h < S[k].m_fLength))
            {
                ++k;
            }
            // This frame of the last vertex stands when h reaches the spine's end or the spine has
            // a single vertex.
            OrlMatrix3 M = S[n - 1].m_mFrame;
            if (k < n)
            {
                const float fStep = S[k].m_fLength - S[k - 1].m_fLength;
                // Two vertices at the same length would divide by zero; the later one's frame is
                // taken instead.
                const float t = fStep > 0.0f ? (h - S[k - 1].m_fLength) / fStep : 1.0f;
                for (int e = 0; e < 9; ++e)
                {
                    M[e] = (S[k].m_mFrame[e] - S[k - 1].m_mFrame[e]) * t + S[k - 1].m_mFrame[e];
                }
                // Blending two rotations element by element does not give a rotation, so the axes
                // must be made square and of unit length again.
                M.OrthoNormalize();
            }
            M.RotateX(90.0f);
            matBase = M;
        }
    }
    // The order matters: the anchor's orientation is local to the mesh and is applied first, then
    // the base.
    OrlMatrix3 matFrame = matBase * sAnchor.m_matOrientation;
    matFrame.OrthoNormalize();
    matOrientation = matFrame;
    matCopy = matFrame;
    return true;
}

// Turns a child's spot into its height within the node's extents, from 0 at the bottom to 1 at the
// top. When no spot can be found, a mask's refusal included, the given percent comes back
// unchanged.
float CBranchMeshNode::ComputeParentCurvePercent(float fPercent, float fValue, int nIndex,
                                                 CGenerator* pGenerator)
{
    if (!m_bValidPosition.load())
    {
        return fPercent;
    }
    OrlVec3 vecSpot;
    OrlMatrix3 matFrame;
    OrlMatrix3 matCopy;
    float fDistance = 0.0f;
    float fLimit = 0.0f;
    if (!ComputeAnchorPoint(fPercent, fValue, nIndex, vecSpot, matFrame, matCopy, fDistance, fLimit, nullptr,
                            0, pGenerator, false))
    {
        return fPercent;
    }
    const OrlBox3& cBox = GetExtents();
    const float fSpan = cBox.m_vecMax.z - cBox.m_vecMin.z;
    // A box without height cannot be divided by and counts as its bottom.
    if (!(fSpan > 0.0f))
    {
        return 0.0f;
    }
    // With a box from z = 2 to z = 10, a spot at z = 4 gives 0.25. The clamp covers spots outside
    // the extents.
    return std::min(1.0f, std::max(0.0f, (vecSpot.z - cBox.m_vecMin.z) / fSpan));
}

// Appends to vLocations and never clears it. m_nAnchorIndex is the position in the level's full
// anchor list, not among the accepted ones, as ComputeAnchorFromMeshAnchor indexes that list.
void CBranchMeshNode::FillLocationVector(std::vector<SLocation>& vLocations, CGenerator* pGenerator,
                                         unsigned int uiIndex, float fLower, float fUpper, int nGroup)
{
    int nLevel = 0;
    const SMeshInfo* pMesh = MeshAndLevel(nLevel);
    if (pMesh == nullptr || pGenerator == nullptr)
    {
        return;
    }
    const SMeshInfo::SLod& sLevel = pMesh->m_vLods[static_cast<std::size_t>(nLevel)];
    const int nGenerationSeed = HostOf(pGenerator)->GetGenerationSeed();
    // Unsigned arithmetic lets the seeds below wrap without overflow: seed 5 less index 7 becomes
    // 4294967294.
    const unsigned int G = static_cast<unsigned int>(nGenerationSeed);
    // Size, sink and pruning each have their own generator, so draws made for one do not shift
    // those of the others.
    CRandom cFirst(G + uiIndex);
    CRandom cSecond(G - uiIndex);
    CRandom cPrune(G + 2u * uiIndex);
    for (std::size_t i = 0; i < sLevel.m_vOrientedAnchors.size(); ++i)
    {
        const SMeshInfo::SOrientedAnchor& sAnchor = sLevel.m_vOrientedAnchors[i];
        const float p = sAnchor.m_fPercent;
        // Group 0 accepts every type, and both bounds are inclusive. The test comes before any
        // draw, so changing the bounds or the group also changes which draws the later anchors
        // receive.
        if ((nGroup != 0 && sAnchor.m_nType != nGroup) || !(fLower <= p && p <= fUpper))
        {
            continue;
        }
        SLocation sLocation;
        sLocation.m_pGenerator = pGenerator;
        sLocation.m_nAnchorIndex = static_cast<int>(i);
        sLocation.m_fAbsoluteStartPercent = p;
        // Places the percent within the range: 0.3 between 0.2 and 0.6 gives 0.25. Equal bounds
        // would divide by zero, so the absolute percent is used there.
        sLocation.m_fRelativeStartPercent =
            fUpper == fLower ? p : std::min(1.0f, std::max(0.0f, (p - fLower) / (fUpper - fLower)));
        const float f = sLocation.m_fRelativeStartPercent;
        sLocation.m_fLocalSizeScalar =
            HostOf(pGenerator)
                ->EvaluateGenerationGreenCurve(this, HostOf(pGenerator)->GetSizeScalarCurve(), &cFirst, f,
                                               0.0f, 22.0f, nGenerationSeed);
        sLocation.m_fSink = HostOf(pGenerator)
                                ->EvaluateGenerationGreenCurve(this, HostOf(pGenerator)->GetSinkCurve(),
                                                               &cSecond, f, 0.0f, 25.0f, nGenerationSeed);
        const float fKeep =
            HostOf(pGenerator)->EvaluatePruneCurve(this, HostOf(pGenerator)->GetPruningCurve(), f);
        // Pruned anchors are flagged and still added, so the reader of the list has to check the
        // flag.
        sLocation.SetFlag(SLocation::LOCATION_PRUNED, cPrune.GetNext() > fKeep);
        vLocations.push_back(sLocation);
    }
}

// --- Masks -----------------------------------------------------------------------------------------------

bool CBranchMeshNode::SpotPassesMask(const CSkinVertex& cSpot, const OrlVec3& vecUp,
                                     const CAssets::SMask& sMask, EResult* pResult, CRandom* pRandom,
                                     bool /*bUnused*/) const
{
    bool bPasses = false;
    switch (sMask.m_nType)
    {
        case 0:
            bPasses = SpotPassesTerrainMask(cSpot, vecUp, sMask, pResult, pRandom);
            break;
        case 1:
            bPasses = SpotPassesUVMask(cSpot, sMask, pResult, pRandom);
            break;
        case 2:
            bPasses = SpotPassesImageMask(cSpot, sMask, pResult, pRandom);
            break;
        default:
            // Returns before the inversion below, so a mask of unknown type refuses the spot even
            // when it is exclusive.
            return false;
    }
    // Only the return value is inverted; a result record keeps what the mask itself found.
    return sMask.m_bExclusive ? !bPasses : bPasses;
}

bool CBranchMeshNode::SpotPassesTerrainMask(const CSkinVertex& cSpot, const OrlVec3& vecUp,
                                            const CAssets::SMask& sMask, EResult* pResult,
                                            CRandom* pRandom) const
{
    const float fFuzz = sMask.m_fFuzziness;
    // A shift between -fuzziness and +fuzziness: fuzziness 0.2 and a draw of 0.75 give 0.1. It is
    // drawn once and serves both the height and the slope test.
    const float j = pRandom != nullptr ? fFuzz * (2.0f * pRandom->GetNext() - 1.0f) : 0.0f;
    float fLower = 0.0f;
    float fUpper = 0.0f;
    float fWidth = 0.0f;
    if (sMask.m_bUseRelative)
    {
        // Sorting the two elevations lets a mask give them in either order.
        const float fMin = std::min(sMask.m_fMinElevation, sMask.m_fMaxElevation);
        const float fMax = std::max(sMask.m_fMinElevation, sMask.m_fMaxElevation);
        const float fRange = m_fMeshHeightUpper - m_fMeshHeightLower;
        // Relative elevations are fractions of the mesh's height: with heights from 2 to 12, 0.1
        // and 0.5 become 3 and 7. The shift is scaled by the whole range, so 0.1 moves the tested
        // height by 1.
        fLower = m_fMeshHeightLower + fMin * fRange;
        fUpper = m_fMeshHeightLower + fMax * fRange;
        if (pResult != nullptr)
        {
            fLower -= fFuzz;
            fUpper += fFuzz;
        }
        fWidth = fRange;
    }
    else
    {
        fLower = std::min(sMask.m_fAbsMinElevation, sMask.m_fAbsMaxElevation);
        fUpper = std::max(sMask.m_fAbsMinElevation, sMask.m_fAbsMaxElevation);
        fWidth = fUpper - fLower;
    }
    const float fHeight = m_cMeshPlane.Normal().Dot(cSpot.m_vecPosition) + m_cMeshPlane.d;
    const float fTested = fHeight + j * fWidth;
    EResult eResult = RESULT_INSIDE;
    bool bPasses = false;
    if (fTested >= fLower && fTested <= fUpper)
    {
        // Maps the angle to up onto 0 to 1: a unit normal pointing up gives 0, a sideways one 0.5,
        // and one pointing down 1. The mask's slope limits are on this scale.
        const float w = (1.0f - cSpot.m_vecNormal.Dot(vecUp)) / 2.0f;
        // With a result record the full fuzziness widens the slope limits; otherwise the size of
        // the random shift does, so a shift of either sign widens them.
        const float m = pResult != nullptr ? fFuzz : std::fabs(j);
        if (w < std::max(sMask.m_fMinSlope - m, 0.0f))
        {
            eResult = RESULT_BELOW;
        }
        else if (w > std::min(sMask.m_fMaxSlope + m, 1.0f))
        {
            eResult = RESULT_ABOVE;
        }
        else
        {
            bPasses = true;
        }
    }
    else
    {
        // Height is judged first; the slope decides the result only for spots within the elevation
        // band.
        eResult = fTested > fUpper ? RESULT_ABOVE : RESULT_BELOW;
    }
    if (pResult != nullptr)
    {
        *pResult = eResult;
    }
    return bPasses;
}

bool CBranchMeshNode::SpotPassesUVMask(const CSkinVertex& cSpot, const CAssets::SMask& sMask,
                                       EResult* pResult, CRandom* pRandom)
{
    const float fFuzz = sMask.m_fFuzziness;
    // The margin only ever widens the rectangle: by the full fuzziness with a result record, else
    // by a random part of it. A minimum U of 0.2, fuzziness 0.1 and a draw of 0.5 accept U from
    // 0.15.
    const float m = pResult != nullptr ? fFuzz : fFuzz * (pRandom != nullptr ? pRandom->GetNext() : 0.0f);
    const float u = cSpot.m_fU;
    const float v = cSpot.m_fV;
    const bool bPasses =
        sMask.m_fMinU - m <= u && sMask.m_fMinV - m <= v && u <= sMask.m_fMaxU + m && v <= sMask.m_fMaxV + m;
    // A coordinate under its minimum wins: a spot too low in U and too high in V is reported as
    // below.
    if (pResult != nullptr)
    {
        *pResult =
            bPasses ? RESULT_INSIDE : (u < sMask.m_fMinU || v < sMask.m_fMinV ? RESULT_BELOW : RESULT_ABOVE);
    }
    return bPasses;
}

bool CBranchMeshNode::SpotPassesImageMask(const CSkinVertex& cSpot, const CAssets::SMask& sMask,
                                          EResult* pResult, CRandom* pRandom)
{
    if (pResult != nullptr)
    {
        // Tested with a result record, an image mask passes untested (as it always has).
        *pResult = RESULT_INSIDE;
        return true;
    }
    // The shift moves the threshold of 0.5: fuzziness 0.2 and a draw of 0.75 require an image
    // value above 0.6. Without a generator the threshold is exactly 0.5.
    const float j = pRandom != nullptr ? sMask.m_fFuzziness * (2.0f * pRandom->GetNext() - 1.0f) : 0.0f;
    return CAssets::GetValueFromMaskImage(sMask, cSpot.m_fU, cSpot.m_fV) > j + 0.5f;
}

// --- Surface queries -------------------------------------------------------------------------------------

bool CBranchMeshNode::GetClosestPoint(const OrlVec3& vecPoint, OrlVec3& vecClosest, float& fDistance,
                                      unsigned int& uiTriangle)
{
    RayStartEdit();
    OrlVec3 vecFound;
    float fFound = 0.0f;
    const int nTriangle = m_cRayCast.ClosestPoint(vecPoint, vecFound, fFound);
    // On a miss the caller's outputs stay untouched, which is why the search writes to locals
    // first.
    if (nTriangle < 0)
    {
        return false;
    }
    vecClosest = vecFound;
    // Measured anew between the two points; the value that the search itself returned is not
    // passed on.
    fDistance = (vecFound - vecPoint).Length();
    uiTriangle = static_cast<unsigned int>(nTriangle);
    return true;
}

// The cast has no practical length limit, and the extra vertex data goes to a scratch object, so
// the caller's cExtra, hints and index are not written.
bool CBranchMeshNode::RayIntersects(const OrlRay& cRay, float /*fLodFraction*/, CSkinVertex& cVertex,
                                    CSkinVertexExtra& /*cExtra*/, unsigned int /*uiSeedId*/,
                                    float /*fDistance*/, SWeldHints* /*pHints*/, int& /*nIndex*/)
{
    RayStartEdit();
    CSkinVertexExtra cScratch;
    return m_cRayCast.CastForWeld(cRay.m_vecOrigin, cRay.m_vecDirection, FLT_MAX, cVertex, cScratch);
}

// Casts along the ray's direction as given, the same cast that RayIntersects makes, and likewise
// leaves the caller's extra data alone.
bool CBranchMeshNode::RayIntersectsReverse(const OrlRay& cRay, CSkinVertex& cVertex,
                                           CSkinVertexExtra& /*cExtra*/)
{
    RayStartEdit();
    CSkinVertexExtra cScratch;
    return m_cRayCast.CastForWeld(cRay.m_vecOrigin, cRay.m_vecDirection, FLT_MAX, cVertex, cScratch);
}
