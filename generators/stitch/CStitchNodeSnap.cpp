/*
 * Builds the cross-sections of the stitch's spine, cuts a closed loop of vertices out of a skin
 * around the anchor point, and serves values derived from that loop. ComputeSnapRing finds the
 * loop and hands it to FinalizeSnapLoop, which fixes its direction and starting vertex and fills
 * the matching angle table; both are stored in the SLod. SnapGetAngle only reads that table, and
 * FixSnapSpine turns the spine frames toward the loop's first vertex, so both depend on the loop
 * being finished first. SnapMatch works apart from the loop, casting rays through the weld parent
 * that SnapStartMatching stores.
 */
#include "generators/kind/KindVectors.h"
#include "generators/stitch/CStitchNode.h"

#include "model/document/CMessageCatalogue.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

// What the stitch answers its child about its spine, its shaping and snapping, and the snap loop behind
// the answers.

namespace
{
// Message numbers, cast to EMessage where they are reported.
constexpr int c_nProblematicLoop = 71;
constexpr int c_nInsufficientVertices = 76;
constexpr float c_fTwoPi = 6.28318530718f;
// Tries of a snap match, each a step further along the step direction.
constexpr int c_nMatchTries = 40;

// The angle between two vectors in radians: 0 for a zero vector or a cosine of 1 or more, pi for -1 or
// less.
float AngleBetween(const OrlVec3& u, const OrlVec3& v)
{
    // Written as a negated comparison so that a NaN length also takes the zero return instead of
    // reaching the division.
    const float fLengths = u.Length() * v.Length();
    if (!(fLengths > 0.0f))
    {
        return 0.0f;
    }
    const float fCosine = u.Dot(v) / fLengths;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos would give NaN;
    // the two range checks catch both ends.
    if (fCosine >= 1.0f)
    {
        return 0.0f;
    }
    if (fCosine <= -1.0f)
    {
        return 3.14159265359f;
    }
    return std::acos(fCosine);
}

// Turns frame F about axis a so that its X axis faces t, by whichever turn comes closer.
void TurnFrameToward(OrlMatrix3& matFrame, const OrlVec3& vecAxis, const OrlVec3& vecTarget)
{
    const OrlVec3 vecX = matFrame.Column(0);
    const float fDegrees = AngleBetween(vecX, vecTarget) * 57.295776f;
    if (fDegrees <= 0.001f)
    {
        return;
    }
    // AngleBetween has no sign, so it cannot tell which way to turn. Both directions are tried and
    // the one that leaves X nearer the target wins, with a tie going to the negative turn.
    const OrlMatrix3 matPlus = OrlMatrix3::Rotation(vecAxis, fDegrees);
    const OrlMatrix3 matMinus = OrlMatrix3::Rotation(vecAxis, -fDegrees);
    const float fPlus = AngleBetween(matPlus * vecX, vecTarget);
    const float fMinus = AngleBetween(matMinus * vecX, vecTarget);
    matFrame = (fMinus <= fPlus ? matMinus : matPlus) * matFrame;
}
} // namespace

// --- Band spine ----------------------------------------------------------------------------------------

void CStitchNode::ProcessSpine(SLod& sLod)
{
    // Reduces the spine to its two ends and then divides it again according to the band's segment
    // count. Each sample also receives a vertex count that runs from the parent loop's size to the
    // child loop's.
    if (!m_bValidPosition || m_vStitchSpine.empty())
    {
        return;
    }
    if (m_vStitchSpine.size() > 2)
    {
        // Drops the samples between the ends, so a spine that was already divided is rebuilt from
        // its ends rather than divided further.
        m_vStitchSpine.erase(m_vStitchSpine.begin() + 1, m_vStitchSpine.end() - 1);
    }
    const std::size_t uiParent = sLod.m_vParentLoop.size();
    const std::size_t uiChild = sLod.m_vChildLoop.size();
    // Fewer than three vertices cannot enclose an area. The whole stitch is then marked invalid,
    // which makes later calls here and in ComputeSnapRing return at once.
    if (uiParent < 3 || uiChild < 3)
    {
        ReportNewMessage(static_cast<EMessage>(c_nInsufficientVertices));
        m_bValidPosition = false;
        return;
    }
    if (m_vStitchSpine.size() < 2)
    {
        m_vStitchSpine.push_back(m_vStitchSpine.front());
    }
    // These must be copies: the inserts below can reallocate the vector, and references to its
    // ends would then dangle.
    const CSpineVertex cFirstSample = m_vStitchSpine.front();
    const CSpineVertex cLastSample = m_vStitchSpine.back();
    m_vStitchSpine.front().m_nBranchVertexCount = static_cast<std::int32_t>(uiParent);
    m_vStitchSpine.back().m_nBranchVertexCount = static_cast<std::int32_t>(uiChild);
    const int nSegments = std::min(std::max(RecordInt(REC_BAND_GEOMETRY_SEGMENTS), 1), 15);
    if (nSegments <= 1)
    {
        return;
    }
    std::vector<float> vDistribution;
    m_acOffsetProperties[REC_BAND_GEOMETRY_SEGMENTS].ComputeCustomDistribution(
        static_cast<unsigned int>(nSegments), vDistribution,
        dvkind::GeneratorProfileCurve(m_pGenerator, REC_BAND_GEOMETRY_SEGMENTS), m_vEdits, false);
    const float fParent = static_cast<float>(uiParent);
    const float fChild = static_cast<float>(uiChild);
    // Entry 0 of the distribution is skipped because the first sample already stands there. The
    // size check guards against a distribution shorter than the segment count.
    for (int i = 1; i < nSegments && static_cast<std::size_t>(i) < vDistribution.size(); ++i)
    {
        const float t = vDistribution[static_cast<std::size_t>(i)];
        // Starting from a copy of the first sample means that whatever is not interpolated below,
        // such as the frame, is taken from the parent end.
        CSpineVertex cSample = cFirstSample;
        cSample.m_vPosition =
            cFirstSample.m_vPosition + (cLastSample.m_vPosition - cFirstSample.m_vPosition) * t;
        cSample.m_fLength = cFirstSample.m_fLength + (cLastSample.m_fLength - cFirstSample.m_fLength) * t;
        cSample.m_fPercent = cFirstSample.m_fPercent + (cLastSample.m_fPercent - cFirstSample.m_fPercent) * t;
        // The cast truncates: with 8 parent and 11 child vertices, t = 0.5 gives 9.5 and so 9.
        cSample.m_nBranchVertexCount = static_cast<std::int32_t>(fParent + (fChild - fParent) * t);
        // Inserting just before the last sample keeps the samples in the order of the
        // distribution, with the child end last.
        m_vStitchSpine.insert(m_vStitchSpine.end() - 1, cSample);
    }
}

// --- Shaping -----------------------------------------------------------------------------------------

bool CStitchNode::GetShapingInfo(float& fStart, float& fLength, float& fClearance)
{
    // The three outputs are filled for every style; the return value alone says whether shaping
    // applies. Start is fixed at 0, and length and clearance scale with the contact radius: a
    // record value of 0.5 and a radius of 4 give a length of 2. The length never falls below
    // 0.001.
    fStart = 0.0f;
    fLength = std::max(RecordFloat(REC_BLEND_GEOMETRY_CHILD_SHAPING) * m_fContactRadius, 0.001f);
    fClearance = RecordFloat(REC_BLEND_CLEARANCE) * m_fContactRadius;
    switch (m_eStyle)
    {
        case STYLE_WRAP:
        case STYLE_BAKE:
            return true;
        case STYLE_BAND:
            return UsesExistingMaps();
        default:
            return false;
    }
}

// Reads the profile of the same record whose value sets the length in GetShapingInfo.
float CStitchNode::EvaluateShapingProfile(float fX)
{
    return RecordProfile(REC_BLEND_GEOMETRY_CHILD_SHAPING, fX);
}

// --- Snapping ------------------------------------------------------------------------------------------

void CStitchNode::SnapGetLoop(int nLod, std::vector<CSkinVertex>& vLoop)
{
    const SLod* pLod = GetLod(nLod);
    vLoop = pLod != nullptr ? pLod->m_vSnapLoop : std::vector<CSkinVertex>();
}

// Gives the loop angle in radians for a vertex, either directly from the table or interpolated at
// fFraction of a full turn. A missing LOD or a table with fewer than two entries gives a full
// turn.
float CStitchNode::SnapGetAngle(int nLod, int nVertex, float fFraction, int nVertexCount)
{
    const SLod* pLod = GetLod(nLod);
    if (pLod == nullptr)
    {
        return c_fTwoPi;
    }
    const std::vector<float>& A = pLod->m_vSnapLoopAngles;
    const int m = static_cast<int>(A.size());
    // The table holds one entry more than the loop has vertices, so the direct lookup applies when
    // nVertexCount includes the closing entry.
    if (nVertexCount == m && nVertex >= 0 && nVertex < m)
    {
        return A[static_cast<std::size_t>(nVertex)];
    }
    if (m < 2)
    {
        return c_fTwoPi;
    }
    for (int k = 1; k < m; ++k)
    {
        const float fHigh = A[static_cast<std::size_t>(k)];
        // Finds the first entry above the fraction and interpolates from the one before. With the
        // table 0, pi, 2 pi and a fraction of 0.25, the entry pi (0.5 of a turn) matches, and the
        // result is 0 + pi * 0.25 / 0.5 = pi / 2.
        if (fFraction < fHigh / c_fTwoPi)
        {
            const float fLow = A[static_cast<std::size_t>(k - 1)];
            const float fSpan = fHigh / c_fTwoPi - fLow / c_fTwoPi;
            // A table that does not increase here has no span to divide: the lower entry.
            if (!(fSpan > 0.0f))
            {
                return fLow;
            }
            return fLow + (fHigh - fLow) * (fFraction - fLow / c_fTwoPi) / fSpan;
        }
    }
    return c_fTwoPi;
}

// Weight for a distance from the snap: the falloff profile is read at the distance as a share of
// m_fBakeFalloff, and beyond that range the weight is 0. A falloff of 0 gives full weight at any
// distance and also avoids dividing by zero.
float CStitchNode::SnapGetFalloff(float fDistance)
{
    const float F = m_fBakeFalloff;
    if (F == 0.0f)
    {
        return 1.0f;
    }
    if (fDistance > F)
    {
        return 0.0f;
    }
    return RecordProfile(REC_SNAP_FALLOFF, fDistance / F);
}

// Stores the weld parent that SnapMatch reads, so it has to run before the first match. The call
// is passed on to the parent as well.
void CStitchNode::SnapStartMatching()
{
    m_pSnapWeldParent = WeldParent();
    if (m_pSnapWeldParent != nullptr)
    {
        m_pSnapWeldParent->SnapStartMatching();
    }
}

void CStitchNode::SnapEndMatching()
{
    m_pSnapWeldParent = WeldParent();
    if (m_pSnapWeldParent != nullptr)
    {
        m_pSnapWeldParent->SnapEndMatching();
    }
}

// Casts a ray at the weld parent's caster and returns the distance to a hit nearer than the
// clearance, or -1 if there is no parent, no started caster or no such hit. vecNormal is written
// only on success.
float CStitchNode::SnapMatch(const OrlVec3& vecOrigin, const OrlVec3& vecDirection, const OrlVec3& vecStep,
                             OrlVec3& vecNormal)
{
    if (m_pSnapWeldParent == nullptr)
    {
        return -1.0f;
    }
    const CNode* pCaster = m_pSnapWeldParent->SnapGetCaster();
    if (pCaster == nullptr || !pCaster->m_cRayCast.IsStarted())
    {
        return -1.0f;
    }
    const float fLimit = RecordFloat(REC_BLEND_CLEARANCE) * m_fContactRadius;
    // Each retry moves the origin by a twentieth of the falloff. The first try uses the origin
    // itself, so the last of the 40 starts 39 * 0.05 = 1.95 falloffs along vecStep.
    const OrlVec3 vecAdvance = vecStep * (m_fBakeFalloff * 0.05f);
    OrlVec3 vecFrom = vecOrigin;
    for (int nTry = 0; nTry < c_nMatchTries; ++nTry)
    {
        if (nTry > 0)
        {
            vecFrom = vecFrom + vecAdvance;
        }
        CSkinVertex cHit;
        CSkinVertexExtra cExtra;
        if (pCaster->m_cRayCast.CastForWeld(vecFrom, vecDirection, FLT_MAX, cHit, cExtra))
        {
            // Measured from the shifted origin of this try, not from vecOrigin.
            const float fDistance = (cHit.m_vecPosition - vecFrom).Length();
            if (fDistance < fLimit)
            {
                vecNormal = cHit.m_vecNormal;
                return fDistance;
            }
        }
    }
    return -1.0f;
}

// --- The snap loop -------------------------------------------------------------------------------------

void CStitchNode::FinalizeSnapLoop(SLod& sLod)
{
    std::vector<CSkinVertex>& L = sLod.m_vSnapLoop;
    const int n = static_cast<int>(L.size());
    if (n > 2)
    {
        // Reversing comes before rotating, so the rotation counts vertices in the final direction.
        if (RecordBool(REC_SNAP_REVERSE))
        {
            std::reverse(L.begin(), L.end());
        }
        // Turning by whole turns changes nothing: r mod n steps at once.
        const int r = RecordInt(REC_SNAP_ROTATE) % n;
        // The remainder keeps the sign of the record. With 8 vertices, 10 gives r = 2 and brings
        // the last two vertices to the front, while -10 gives r = -2 and sends the first two to
        // the end.
        if (r > 0)
        {
            std::rotate(L.begin(), L.end() - r, L.end());
        }
        else if (r < 0)
        {
            std::rotate(L.begin(), L.begin() - r, L.end());
        }
    }
    std::vector<float>& A = sLod.m_vSnapLoopAngles;
    if (n == 0)
    {
        // An empty loop still gets one entry, a full turn, which is also what SnapGetAngle answers
        // for so short a table.
        A.assign(1, c_fTwoPi);
        return;
    }
    A.assign(static_cast<std::size_t>(n) + 1, 0.0f);
    const OrlVec3 vecZ = m_matStartOrientation.Column(2);
    for (int i = 1; i < n; ++i)
    {
        const OrlVec3 u =
            dvkind::NormalizedCopy(L[static_cast<std::size_t>(i - 1)].m_vecPosition - m_vAnchorPoint);
        const OrlVec3 v =
            dvkind::NormalizedCopy(L[static_cast<std::size_t>(i)].m_vecPosition - m_vAnchorPoint);
        const float fTheta = AngleBetween(u, v);
        const OrlVec3 c = dvkind::NormalizedCopy(u.Cross(v));
        const float fPrevious = A[static_cast<std::size_t>(i - 1)];
        // Adds up the angles between neighbouring vertices as seen from the anchor. A step counts
        // as positive only if its turning axis agrees with the start orientation's Z axis by at
        // least 0.1; otherwise it is subtracted.
        A[static_cast<std::size_t>(i)] = fPrevious + (c.Dot(vecZ) >= 0.1f ? fTheta : -fTheta);
        // The angles should grow from vertex to vertex. Where they do not, the vertex is marked
        // and a message reported, but the loop and its table are kept.
        if (fPrevious >= A[static_cast<std::size_t>(i)])
        {
            m_cDrawHelp.AddPoint(L[static_cast<std::size_t>(i)].m_vecPosition, 10.0f,
                                 OrlVec4(1.0f, 0.0f, 0.0f, 1.0f), std::string());
            ReportNewMessage(static_cast<EMessage>(c_nProblematicLoop));
        }
    }
    // The closing entry stands for the first vertex reached again after a full turn.
    A[static_cast<std::size_t>(n)] = c_fTwoPi;
}

// Turns the X axis of every spine and bake course frame toward the loop's first vertex. It needs
// the final loop, since reversing or rotating changes which vertex is first.
void CStitchNode::FixSnapSpine(SLod& sLod)
{
    if (sLod.m_vSnapLoop.empty() || m_vStitchSpine.empty())
    {
        return;
    }
    const OrlVec3 u = dvkind::NormalizedCopy(sLod.m_vSnapLoop.front().m_vecPosition - m_vAnchorPoint);
    const OrlVec3 a =
        dvkind::NormalizedCopy(m_vStitchSpine.back().m_vPosition - m_vStitchSpine.front().m_vPosition);
    // The double cross product leaves the part of u perpendicular to the axis, the only direction
    // a turn about that axis can reach. For a = (0, 0, 1) and u = (0.6, 0, 0.8) it gives (1, 0,
    // 0).
    const OrlVec3 t = dvkind::NormalizedCopy(dvkind::NormalizedCopy(a.Cross(u)).Cross(a));
    for (CSpineVertex& cSample : m_vStitchSpine)
    {
        TurnFrameToward(cSample.m_mFrame, a, t);
    }
    for (CConversionToolsNode::SSample& sSample : m_vBakeCourse)
    {
        // Bake course samples each turn about their own Z axis, not about the straight line
        // between the spine's ends.
        const OrlVec3 z = dvkind::NormalizedCopy(sSample.m_cBasis.Column(2));
        const OrlVec3 tz = dvkind::NormalizedCopy(dvkind::NormalizedCopy(z.Cross(u)).Cross(z));
        TurnFrameToward(sSample.m_cBasis, z, tz);
    }
}

// Extracts the border of the skin patch around the anchor as a closed vertex loop. Triangles and
// the selection tests come from pSecond, while the resulting vertices come from pFirst, so both
// skins must number their vertices alike.
void CStitchNode::ComputeSnapRing(SLod& sLod, CSkin* pFirst, CSkin* pSecond)
{
    if (!m_bValidPosition || pFirst == nullptr || pSecond == nullptr)
    {
        return;
    }
    const float fClearance = RecordFloat(REC_BLEND_CLEARANCE) * m_fContactRadius;
    const float fRadiusSquared = fClearance * fClearance;
    const OrlPlane& cPlane = m_cBasePlane;
    const OrlVec3 vecNormal = cPlane.Normal();
    // The smaller count bounds the indices, because each accepted index is used in both skins.
    const unsigned int uiVertices = std::min(pFirst->GetNumVertices(), pSecond->GetNumVertices());
    const CSkinVertex* pB = pSecond->GetVertices();
    const unsigned int* pIndices = pSecond->GetIndices();
    const unsigned int uiIndices = pSecond->GetNumIndices() / 3 * 3;
    auto fAbove = [&](const OrlPlane& cTest, const OrlVec3& p)
    { return cTest.Normal().Dot(p) + cTest.d > 0.0f; };

    // 1. The triangles near the anchor, renumbered by first appearance.
    std::map<unsigned int, unsigned int> mapIndices;
    std::vector<unsigned int> vSourceOf;
    std::vector<unsigned int> vTriangles;
    for (unsigned int i = 0; i < uiIndices; i += 3)
    {
        const unsigned int* pTri = pIndices + i;
        if ((pTri[0] == 0 && pTri[1] == 0 && pTri[2] == 0) || pTri[0] >= uiVertices ||
            pTri[1] >= uiVertices || pTri[2] >= uiVertices)
        {
            continue;
        }
        bool bAnyAbove = false;
        bool bNear = true;
        bool bAllBeyondTop = true;
        for (int k = 0; k < 3; ++k)
        {
            const OrlVec3& p = pB[pTri[k]].m_vecPosition;
            const float h = vecNormal.Dot(p) + cPlane.d;
            bAnyAbove = bAnyAbove || h > 0.0f;
            // Subtracting the height projects the corner onto the base plane, so this is the
            // distance from the anchor within the plane, whatever the height. A clearance of 1.2
            // and a contact radius of 2 give a limit of 2.4, compared as 5.76.
            bNear = bNear && (p - vecNormal * h - m_vAnchorPoint).LengthSquared() <= fRadiusSquared;
            bAllBeyondTop = bAllBeyondTop && fAbove(m_cTopPlane, p);
        }
        // A triangle is kept if at least one corner lies above the base plane, all three are
        // within the clearance and not all three are past the top plane.
        if (!bAnyAbove || !bNear || bAllBeyondTop)
        {
            continue;
        }
        for (int k = 0; k < 3; ++k)
        {
            auto it = mapIndices.find(pTri[k]);
            if (it == mapIndices.end())
            {
                it = mapIndices.emplace(pTri[k], static_cast<unsigned int>(vSourceOf.size())).first;
                vSourceOf.push_back(pTri[k]);
            }
            vTriangles.push_back(it->second);
        }
    }
    // 2. The vertices, from skin A at B's numbers.
    std::vector<CSkinVertex> vVertices(vSourceOf.size());
    for (std::size_t k = 0; k < vSourceOf.size(); ++k)
    {
        CSkinVertex cVertex = pFirst->GetVertices()[vSourceOf[k]];
        // The copied vertex keeps the skin's other data, but its LOD value, position W and wind
        // data are reset.
        cVertex.m_fLodValue = 1.0f;
        cVertex.m_fPositionW = 1.0f;
        cVertex.m_sWindData = SBranchWindData();
        vVertices[k] = cVertex;
    }
    // 3. Weld within 0.01 on each axis, the first occurrence kept.
    std::vector<unsigned int> vWeldedOf(vVertices.size());
    std::vector<unsigned int> vKept;
    for (std::size_t k = 0; k < vVertices.size(); ++k)
    {
        vWeldedOf[k] = static_cast<unsigned int>(k);
        // Only kept vertices are compared, so welding does not chain. With x at 0, 0.008 and
        // 0.016, the second joins the first, but the third is 0.016 away from it and is kept.
        // Nothing is removed from vVertices, so the old numbers still index it.
        for (unsigned int uiKept : vKept)
        {
            const OrlVec3 d = vVertices[k].m_vecPosition - vVertices[uiKept].m_vecPosition;
            if (std::fabs(d.x) < 0.01f && std::fabs(d.y) < 0.01f && std::fabs(d.z) < 0.01f)
            {
                vWeldedOf[k] = uiKept;
                break;
            }
        }
        if (vWeldedOf[k] == k)
        {
            vKept.push_back(static_cast<unsigned int>(k));
        }
    }
    // 4. The open border on the positive side.
    std::set<std::pair<unsigned int, unsigned int>> setEdges;
    for (std::size_t i = 0; i + 2 < vTriangles.size(); i += 3)
    {
        for (int e = 0; e < 3; ++e)
        {
            const unsigned int a = vWeldedOf[vTriangles[i + static_cast<std::size_t>(e)]];
            const unsigned int b = vWeldedOf[vTriangles[i + static_cast<std::size_t>((e + 1) % 3)]];
            if (!fAbove(cPlane, vVertices[a].m_vecPosition) || !fAbove(cPlane, vVertices[b].m_vecPosition))
            {
                continue;
            }
            // Putting the smaller number first gives neighbouring triangles the same key for a
            // shared edge: 7 to 3 and 3 to 7 both become (3, 7).
            const std::pair<unsigned int, unsigned int> sKey(std::min(a, b), std::max(a, b));
            // Toggling the edge cancels those used by two triangles and leaves those used by one,
            // which form the border.
            if (!setEdges.erase(sKey))
            {
                setEdges.insert(sKey);
            }
        }
    }
    // 5. Walk the border from its smallest edge.
    if (setEdges.size() < 3)
    {
        return;
    }
    // The set is ordered, so the same edges always give the same start. Only the loop containing
    // this edge is followed.
    const std::pair<unsigned int, unsigned int> sStart = *setEdges.begin();
    std::vector<unsigned int> vWalk{sStart.first, sStart.second};
    unsigned int uiEnd = sStart.second;
    std::pair<unsigned int, unsigned int> sCurrent = sStart;
    while (uiEnd != sStart.first)
    {
        // A walk of more edges than there are vertices goes round in circles.
        if (vWalk.size() / 2 > vVertices.size())
        {
            sLod.m_vSnapLoop.clear();
            return;
        }
        setEdges.erase(sCurrent);
        // The used edge is already erased, so the search cannot step straight back. Where several
        // border edges meet, the smallest one is taken.
        auto it = std::find_if(setEdges.begin(), setEdges.end(),
                               [uiEnd](const std::pair<unsigned int, unsigned int>& s)
                               { return s.first == uiEnd || s.second == uiEnd; });
        // The border ends without returning to its start, so there is no closed loop and the
        // result is left empty.
        if (it == setEdges.end())
        {
            sLod.m_vSnapLoop.clear();
            return;
        }
        sCurrent = *it;
        const unsigned int uiNext = sCurrent.first == uiEnd ? sCurrent.second : sCurrent.first;
        vWalk.push_back(uiEnd);
        vWalk.push_back(uiNext);
        uiEnd = uiNext;
    }
    // 6. The closed loop without repeats or its closing entry.
    sLod.m_vSnapLoop.clear();
    // The walk stores both ends of each edge, so inner vertices appear twice in a row. Edges
    // (0,1), (1,2) and (0,2) give 0, 1, 1, 2, 2, 0, which becomes 0, 1, 2, 0; dropping the closing
    // 0 leaves the three vertices of the loop.
    vWalk.erase(std::unique(vWalk.begin(), vWalk.end()), vWalk.end());
    if (vWalk.size() > 3)
    {
        for (std::size_t k = 0; k + 1 < vWalk.size(); ++k)
        {
            sLod.m_vSnapLoop.push_back(vVertices[vWalk[k]]);
        }
        FinalizeSnapLoop(sLod);
    }
}
