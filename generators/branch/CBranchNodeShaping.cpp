// Pruning against the neighbourhood, the shape control a branch gives its descendants and the lengths
// they take from it, the relaxation of a sub-division branch's base ring, point-cloud smoothing, elbow
// correction and the timeline frame at which a growing branch reaches a length.

#include "generators/branch/CBranchNode.h"
#include "generators/kind/LengthSegmentRelax.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/STimelineData.h"

#include "scene/CForceObject.h"

#include "framework/OrlDisplayObject.h"
#include "framework/OrlMatrix.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// "Shape Control:Style".
enum EShapeStyle
{
    SHAPE_NONE = 0,
    SHAPE_SPHERE = 1,
    SHAPE_GEOMETRY_FORCES = 2
};

// GetShapedLength reports this number when a node is asked for a shaped length while its style
// record holds neither of the two shaping styles.
constexpr int c_nMessageNoShapeControl = 31;
// The growth frame of a branch without growth data: beyond any timeline.
constexpr int c_nNeverFrame = 5000000;

// The child nodes of pNode made by pGenerator, in child order.
std::vector<CNode*> ChildrenOf(CNode& cNode, const CGenerator* pGenerator)
{
    std::vector<CNode*> vChildren;
    // Children that are not nodes fail the cast and are skipped. Nothing excludes the node on
    // whose behalf the list is asked, so a caller that passes its own generator finds itself in
    // the result.
    for (OrlDisplayObject* pChild : cNode.GetChildren())
    {
        auto* pNode = dynamic_cast<CNode*>(pChild);
        if (pNode != nullptr && pNode->GetGenerator() == pGenerator)
        {
            vChildren.push_back(pNode);
        }
    }
    return vChildren;
}
} // namespace

// Walks up the ancestors and returns false at the first level whose limit lies below fThreshold.
// The limit is (1 - how far vecDirection faces the neighbours' centre) times the square root of
// distance over holder size. With distance 25 and size 100 the root is 0.5: a branch at right
// angles to the centre gets 0.5 * 0.5 = 0.25 and fails a threshold of 0.4, while one pointing
// straight away gets 0.5 and passes.
bool CBranchNode::ComputePruneInterior(float fThreshold, const OrlVec3& vecDirection)
{
    if (m_bExtension.load())
    {
        return true;
    }
    OrlVec3 vecBase = m_vecStartPosition;
    if (m_bWelded && m_pWeldData != nullptr)
    {
        // A welded branch measures from one radius behind the weld centre, against its direction,
        // instead of from its start position.
        vecBase = m_pWeldData->m_vecCenter - vecDirection * m_fRadius;
    }
    // The chain of ancestors: this node, its parent, its grandparent and so on.
    std::vector<CNode*> vChain{this};
    for (CNode* pNode = GetNodeParent(); pNode != nullptr; pNode = pNode->GetNodeParent())
    {
        vChain.push_back(pNode);
    }
    // Each level needs a node and the holder above it, so the walk stops one short of the root. A
    // node with a parent but no grandparent never enters the loop and gets true.
    for (std::size_t k = 1; k + 1 < vChain.size(); ++k)
    {
        CNode& cLevelNode = *vChain[k];
        CNode& cHolder = *vChain[k + 1];
        float q = 0.0f;
        // q is the height on the level node at which the path down to this branch leaves it: this
        // node's own position for its parent, the parent's position for the grandparent, and the
        // absolute start percent of the node below for higher levels. The two adjusted positions
        // are clamped to 0..1 first.
        if (k == 1)
        {
            q = std::min(1.0f, std::max(0.0f, vChain[0]->GetAdjustedPosition()));
        }
        else if (k == 2)
        {
            q = std::min(1.0f, std::max(0.0f, vChain[1]->GetAdjustedPosition()));
        }
        else
        {
            q = vChain[k - 1]->GetAbsoluteStartPercent();
        }
        // The centre of the neighbours at the same height.
        OrlVec3 vecSum(0.0f, 0.0f, 0.0f);
        int nAnswers = 0;
        // The level node is among the holder's children, so its own anchor counts towards the
        // centre. Neighbours that have no anchor at q do not answer and stay out of the mean.
        for (CNode* pNeighbour : ChildrenOf(cHolder, cLevelNode.GetGenerator()))
        {
            OrlVec3 vecPosition(0.0f, 0.0f, 0.0f);
            OrlMatrix3 matOrientation(true);
            OrlMatrix3 matAttachment(true);
            float fStartDistance = 0.0f;
            float fRadiusLimit = 0.0f;
            if (pNeighbour->ComputeAnchorPoint(q, 0.0f, -1, vecPosition, matOrientation, matAttachment,
                                               fStartDistance, fRadiusLimit, nullptr, 0, nullptr, false))
            {
                vecSum = vecSum + vecPosition;
                ++nAnswers;
            }
        }
        // A single answer leaves no neighbourhood to compare with. The walk ends here with true,
        // and the levels above are not examined.
        if (nAnswers < 2)
        {
            return true;
        }
        const OrlVec3 vecCentre = vecSum * (1.0f / static_cast<float>(nAnswers));
        OrlVec3 vecToCentre = vecCentre - vecBase;
        const float fDistance = vecToCentre.Length();
        vecToCentre.Normalize();
        // Maps the cosine from 1..-1 to 0..1: pointing at the centre gives 0, at right angles 0.5,
        // directly away 1.
        const float fFacing = 1.0f - (vecToCentre.Dot(vecDirection) + 1.0f) * 0.5f;
        const float fSize = cHolder.GetSize();
        // A holder without size would divide by zero, so there the facing alone decides.
        const float fLimit = fSize > 0.0f ? fFacing * std::sqrt(fDistance / fSize) : fFacing;
        if (fThreshold > fLimit)
        {
            return false;
        }
    }
    return true;
}

// Publishes this node as a shape for its descendants: ComputeShapeOrientation climbs to the
// nearest ancestor whose m_bShaped is set and calls GetShapedLength on it. The flag is cleared
// first, so a node whose style was switched off drops out of that search.
void CBranchNode::ComputeShaping()
{
    m_bShaped.store(false);
    const int nStyle = RecordEnumeration(REC_SHAPE_STYLE);
    // Geometry needs no prepared data, since GetShapedLength casts its ray at the force objects
    // directly; the sphere fields are left as they were.
    if (nStyle == SHAPE_GEOMETRY_FORCES)
    {
        m_bShaped.store(true);
        return;
    }
    // A sphere is placed relative to the spine. Without samples the flag stays false and
    // descendants look further up for a shape.
    if (nStyle != SHAPE_SPHERE || m_vSpine.empty())
    {
        return;
    }
    m_bShaped.store(true);
    const float p = RecordFloat(REC_SHAPE_POSITION);
    const std::size_t N = m_vSpine.size();
    if (p < 0.0f)
    {
        // A negative position puts the centre behind the first sample: p = -0.25 on a spine of
        // length 8 gives b = 2, two units backwards along the start frame. The axis is the vector
        // from that centre back to the spine start.
        const float b = -p * m_fSpineLength;
        const OrlVec3 e = m_vSpine.front().m_mFrame * OrlVec3(0.0f, 0.0f, -1.0f);
        m_vecShapeCenter = m_vSpine.front().m_vPosition + e * b;
        m_vecShapeAxis = -e * b;
    }
    else if (p > 1.0f)
    {
        // Past the end the centre continues along the last frame's z axis: p = 1.5 on a spine of
        // length 8 gives b = 4.
        const float b = (p - 1.0f) * m_fSpineLength;
        const OrlVec3 e = m_vSpine.back().m_mFrame.Column(2);
        m_vecShapeCenter = m_vSpine.back().m_vPosition + e * b;
        m_vecShapeAxis = e * b;
    }
    else
    {
        // Inside the spine p is spread over the sample indices, not over arc length. With four
        // samples and p = 0.5, g is 1.5, which is halfway between samples 1 and 2. At p = 1 both
        // indices are the last sample and t is 0, so nothing is read past the end.
        const float g = p * static_cast<float>(N - 1);
        const auto i = static_cast<std::size_t>(g);
        const std::size_t j = i + 1 < N ? i + 1 : N - 1;
        const float t = g - static_cast<float>(i);
        const CSpineVertex& a = m_vSpine[std::min(i, N - 1)];
        const CSpineVertex& b = m_vSpine[j];
        m_vecShapeCenter = a.m_vPosition + (b.m_vPosition - a.m_vPosition) * t;
        OrlVec3 vecAxis = a.m_mFrame.Column(2) + (b.m_mFrame.Column(2) - a.m_mFrame.Column(2)) * t;
        vecAxis.Normalize();
        m_vecShapeAxis = vecAxis;
    }
    // Both parts are added: absolute 2 plus 0.5 of a spine of length 10 makes a radius of 7.
    m_fShapeRadius =
        RecordFloat(REC_SHAPE_SIZE_ABSOLUTE) + RecordFloat(REC_SHAPE_SIZE_PERCENT) * m_fSpineLength;
}

// Evens out the edge between the first two rows of sub-division faces. A closed ring of midpoints
// is relaxed towards one radius, and the shared corners are drawn to it by the relax scale. Corner
// positions stay untouched; the move is stored as m_vecOffset and the V coordinates are adjusted
// to match.
void CBranchNode::RelaxLengthSegments()
{
    if (m_pSubDData == nullptr || m_bExtension.load())
    {
        return;
    }
    const std::vector<CSubDivVertex>& vRing = m_pSubDData->m_vTakenVertices;
    auto& vFaces = m_pSubDData->m_vFaces;
    const std::size_t A = vRing.size();
    // Faces 0..A-1 are the first row and A..2A-1 the second, one per taken vertex. Both rows must
    // be complete because the loops below index them without further checks.
    if (A == 0 || vFaces.size() <= A || vFaces.size() < 2 * A)
    {
        return;
    }
    std::vector<OrlVec3> vMid(A);
    OrlVec3 vecCentre(0.0f, 0.0f, 0.0f);
    for (std::size_t k = 0; k < A; ++k)
    {
        // The upper end of the midpoint is corner 1 of the second-row face. The last vertex reads
        // corner 0 of the last face instead.
        const OrlVec3 vecHigh =
            k + 1 < A ? vFaces[A + k][1].m_vecPosition : vFaces[2 * A - 1][0].m_vecPosition;
        vMid[k] = (vRing[k].m_vecPosition + vecHigh) * 0.5f;
        vecCentre = vecCentre + vMid[k];
    }
    vecCentre = vecCentre * (1.0f / static_cast<float>(A));
    std::vector<float> vDistance(A);
    float fMax = 0.0f;
    float fMin = FLT_MAX;
    for (std::size_t k = 0; k < A; ++k)
    {
        vDistance[k] = (vecCentre - vMid[k]).Length();
        fMax = std::max(fMax, vDistance[k]);
        fMin = std::min(fMin, vDistance[k]);
    }
    // When the midpoints are all equally far from the centre there is nothing to even out. The
    // negated test also leaves when the difference is not a number.
    if (!(fMax - fMin > 0.0f))
    {
        return;
    }
    // The target radius lies midway between the nearest and the farthest midpoint: distances from
    // 2 to 4 aim at 3.
    dvkind::RelaxClosedRing(vMid, vDistance, (fMax + fMin) * 0.5f);
    const float s = RecordFloat(REC_SUBD_RELAX_SCALE);
    // Gives the share of the way from the fixed corner to the moved one at which the target lies.
    // A target 3 from the fixed corner and 1 from the moved one yields 0.75, so V is taken three
    // quarters of the way between the two. When all three coincide, 1 keeps the corner's V.
    auto Ratio = [](const OrlVec3& vecFixed, const OrlVec3& vecCorner, const OrlVec3& vecTarget)
    {
        const float a = (vecFixed - vecTarget).Length();
        const float b = (vecCorner - vecTarget).Length();
        return a + b > 0.0f ? a / (a + b) : 1.0f;
    };
    // Corners 1 and 0 of face k meet corners 2 and 3 of the face above, so both get the same
    // target and the same V; otherwise the surface would tear or the texture jump. Corner 0 of
    // face k and corner 1 of face k+1 aim at the same midpoint, and the modulo closes the ring.
    for (std::size_t k = 0; k < A; ++k)
    {
        auto& Q = vFaces[k];
        auto& R = vFaces[A + k];
        const OrlVec3 t1 = Q[1].m_vecPosition + (vMid[k] - Q[1].m_vecPosition) * s;
        const float fRatio1 = Ratio(Q[2].m_vecPosition, Q[1].m_vecPosition, t1);
        Q[1].m_vecOffset = t1 - Q[1].m_vecPosition;
        Q[1].m_fV = Q[2].m_fV + (Q[1].m_fV - Q[2].m_fV) * fRatio1;
        R[2].m_fV = Q[1].m_fV;
        R[2].m_vecOffset = t1 - R[2].m_vecPosition;
        const OrlVec3 t0 = Q[0].m_vecPosition + (vMid[(k + 1) % A] - Q[0].m_vecPosition) * s;
        const float fRatio0 = Ratio(Q[3].m_vecPosition, Q[0].m_vecPosition, t0);
        Q[0].m_vecOffset = t0 - Q[0].m_vecPosition;
        Q[0].m_fV = Q[3].m_fV + (Q[0].m_fV - Q[3].m_fV) * fRatio0;
        R[3].m_fV = Q[0].m_fV;
        R[3].m_vecOffset = t0 - R[3].m_vecPosition;
    }
}

// A strict ordering by x, then y, then z. The comparison is exact, so points that differ by the
// smallest rounding are distinct keys.
bool CBranchNode::SPositionOrder::operator()(const OrlVec3& a, const OrlVec3& b) const
{
    if (a.x != b.x)
    {
        return a.x < b.x;
    }
    if (a.y != b.y)
    {
        return a.y < b.y;
    }
    return a.z < b.z;
}

// One smoothing step over a cloud around vecCenter. Each free point is pulled by the points lying
// in a similar direction from the centre. Only the values change, not the map keys, so after a
// step a key no longer has to equal its point's position.
void CBranchNode::SmoothRelax(RelaxPoints& mapPoints, const OrlVec3& vecCenter)
{
    auto DirectionOf = [&vecCenter](const OrlVec3& vecPosition)
    {
        OrlVec3 vecDirection = vecPosition - vecCenter;
        // A point exactly on the centre has no direction. It keeps a zero vector, whose dot
        // product is 0, so it neither pulls nor is pulled.
        if (vecDirection.Length() > 0.0f)
        {
            vecDirection.Normalize();
        }
        return vecDirection;
    };
    for (auto& sEntry : mapPoints)
    {
        SRelaxPoint& sPoint = sEntry.second;
        sPoint.m_bMoved = false;
        if (sPoint.m_bFixed)
        {
            continue;
        }
        const OrlVec3 u = DirectionOf(sPoint.m_vecPosition);
        float fPulls = 0.0f;
        OrlVec3 vecPulledPosition(0.0f, 0.0f, 0.0f);
        float fPulledDistance = 0.0f;
        for (const auto& sOther : mapPoints)
        {
            if (&sOther.second == &sPoint)
            {
                continue;
            }
            const SRelaxPoint& sQ = sOther.second;
            const float m = DirectionOf(sQ.m_vecPosition).Dot(u);
            // The 0.8 cosine admits points within about 37 degrees. The pull rises from 0 at that
            // edge to the full weight at the same direction: a cosine of 0.9 gives half the
            // weight, and a fixed point with that cosine 1.5 times the weight.
            if (m > 0.8f)
            {
                float fPull = (m - 0.8f) / 0.2f * sQ.m_fWeight;
                if (sQ.m_bFixed)
                {
                    fPull *= 3.0f;
                }
                fPulls += fPull;
                vecPulledPosition = vecPulledPosition + sQ.m_vecPosition * fPull;
                fPulledDistance += (sQ.m_vecPosition - vecCenter).Length() * fPull;
            }
        }
        if (fPulls > 0.0f)
        {
            sPoint.m_bMoved = true;
            // Two candidates are averaged. The first stays on the point's own ray at the weighted
            // mean distance, which smooths height without sideways drift; the second is the
            // weighted mean position, which evens the spacing.
            const OrlVec3 vecRadial = vecCenter + u * (fPulledDistance / fPulls);
            const OrlVec3 vecMean = vecPulledPosition * (1.0f / fPulls);
            sPoint.m_vecNewPosition = vecRadial + (vecMean - vecRadial) * 0.5f;
        }
    }
    // New positions are applied only after every point has been computed, so all pulls read the
    // old positions and the result does not depend on the map's order.
    for (auto& sEntry : mapPoints)
    {
        if (sEntry.second.m_bMoved)
        {
            sEntry.second.m_vecPosition = sEntry.second.m_vecNewPosition;
        }
    }
}

// Keeps the rings of a sharply bent spine from cutting through each other. For two rings at least
// two samples apart it finds the line where their planes meet; if that line passes within the
// radius of both centres, the later sample is pushed away from it. Orientations are not changed.
void CBranchNode::AdjustElbows()
{
    const std::size_t N = m_vSpine.size();
    if (N < 3)
    {
        return;
    }
    // The rings along the computed spine have the base radius.
    const float fRadius = std::max(0.0f, m_fRadius);
    for (std::size_t r = 0; r + 2 < N; ++r)
    {
        const OrlVec3 vecFr = m_vSpine[r].m_mFrame.Column(2);
        const OrlVec3 vecPr = m_vSpine[r].m_vPosition;
        // The search from r ends at the first ring that is parallel or clear of it, so a clash
        // further along is not looked for from this r. Moved samples are read back in later rounds
        // of r.
        for (std::size_t j = r + 2; j < N; ++j)
        {
            const OrlVec3 vecFj = m_vSpine[j].m_mFrame.Column(2);
            const OrlVec3 vecPj = m_vSpine[j].m_vPosition;
            OrlVec3 c = vecFr.Cross(vecFj);
            if (std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.z) < 1e-8f)
            {
                break;
            }
            c.Normalize();
            // A point on the line where the two sample planes meet.
            const float d1 = vecFr.Dot(vecPr);
            const float d2 = vecFj.Dot(vecPj);
            OrlVec3 vecOnLine(0.0f, 0.0f, 0.0f);
            const float ax = std::fabs(c.x);
            const float ay = std::fabs(c.y);
            const float az = std::fabs(c.z);
            // The line's largest direction component decides which coordinate is set to zero. The
            // determinant of the remaining two equations is that same component of the cross
            // product up to sign and scale, so the division uses the largest divisor available.
            if (ax > ay && ax > az)
            {
                const float fDet = vecFr.y * vecFj.z - vecFr.z * vecFj.y;
                vecOnLine =
                    OrlVec3(0.0f, (d1 * vecFj.z - d2 * vecFr.z) / fDet, (vecFr.y * d2 - vecFj.y * d1) / fDet);
            }
            else if (ay > az)
            {
                const float fDet = vecFr.x * vecFj.z - vecFr.z * vecFj.x;
                vecOnLine =
                    OrlVec3((d1 * vecFj.z - d2 * vecFr.z) / fDet, 0.0f, (vecFr.x * d2 - vecFj.x * d1) / fDet);
            }
            else
            {
                const float fDet = vecFr.x * vecFj.y - vecFr.y * vecFj.x;
                vecOnLine =
                    OrlVec3((d1 * vecFj.y - d2 * vecFr.y) / fDet, (vecFr.x * d2 - vecFj.x * d1) / fDet, 0.0f);
            }
            // The point of the line closest to the centre of ring j. Its distance from both
            // centres decides whether the discs overlap, and the negated tests also stop on values
            // that are not numbers.
            const OrlVec3 vecK = vecOnLine + c * (vecPj - vecOnLine).Dot(c);
            const float fDistanceJ = (vecK - vecPj).Length();
            if (!((vecK - vecPr).Length() < fRadius) || !(fDistanceJ < fRadius))
            {
                break;
            }
            OrlVec3 u = vecK - vecPj;
            u.Normalize();
            // The bracket is negative for a real overlap, so the sample moves away from the line
            // until it is about one radius from it. With radius 1 and distance 0.5 the step is
            // sqrt(0.251) - 1 = -0.499, which leaves a distance of 0.999.
            m_vSpine[j].m_vPosition =
                vecPj + u * (std::sqrt(fDistanceJ * fDistanceJ + 0.001f * fRadius) - fRadius);
        }
    }
}

// Asks the nearest shaped ancestor how long this branch may be. nLevel counts the nodes in
// between, 0 for a shaped parent, and pBelow ends as the node directly below the shaped one, whose
// start marks the place on its spine. The result is -1 when no ancestor shapes or none of its
// shape is reached.
float CBranchNode::ComputeShapeOrientation(const OrlVec3& vecDirection)
{
    CNode* pBelow = this;
    CNode* pCandidate = GetNodeParent();
    int nLevel = 0;
    while (pCandidate != nullptr && !pCandidate->m_bShaped.load())
    {
        pBelow = pCandidate;
        pCandidate = pCandidate->GetNodeParent();
        ++nLevel;
    }
    if (pCandidate == nullptr)
    {
        return -1.0f;
    }
    const OrlVec3 vecLevelStart = pBelow->GetStartPosition();
    float fLength = pCandidate->GetShapedLength(m_vecStartPosition, vecLevelStart, vecDirection,
                                                RecordFloat(REC_LENGTH_SHAPE_SCALE), nLevel);
    // An extension always needs some length, so a failed or zero answer becomes twice its radius,
    // and the flag records that this value did not come from the shape.
    if (m_bExtension.load() && !(fLength > 0.0f))
    {
        m_bShapeFallback = true;
        fLength = 2.0f * m_fRadius;
    }
    return fLength;
}

float CBranchNode::GetShapedLength(const OrlVec3& vecStart, const OrlVec3& vecLevelStart,
                                   const OrlVec3& vecDirection, float fScale, int nLevel)
{
    const int nDepth = m_pGenerator != nullptr ? GetHost()->GetShapeChainDepth() : 0;
    // Every level except the deepest of the chain takes only the distribution share. With a depth
    // of 3, levels 0 and 1 are scaled and level 2 keeps the full length; a depth of 0 scales
    // nothing.
    auto Distribute = [&](float fResult)
    {
        if (nDepth > 0 && nLevel != nDepth - 1)
        {
            fResult *= RecordFloat(REC_SHAPE_DISTRIBUTION);
        }
        return fResult;
    };
    const int nStyle = RecordEnumeration(REC_SHAPE_STYLE);
    if (nStyle == SHAPE_SPHERE)
    {
        const float fSize = GetSize();
        float fFactor = 1.0f;
        if (fSize > 0.0f)
        {
            // The sphere narrows along its axis by the size profile.
            const OrlVec3 vecAxisPoint = m_vecShapeCenter + m_vecShapeAxis;
            const OrlVec3 vecLine = vecAxisPoint - m_vecShapeCenter;
            const float fLineLength = vecLine.LengthSquared();
            OrlVec3 vecFoot = m_vecShapeCenter;
            if (fLineLength > 0.0f)
            {
                // Projects the start of the ancestor chain onto the shape axis. Its distance from
                // the sphere centre, relative to this node's size and clamped to 0..1, is where
                // the size profile is read.
                vecFoot = m_vecShapeCenter +
                          vecLine * ((vecLevelStart - m_vecShapeCenter).Dot(vecLine) / fLineLength);
            }
            float u = vecFoot.DistanceTo(m_vecShapeCenter) / fSize;
            u = u > 0.0f ? std::min(u, 1.0f) : 0.0f;
            // The second profile reading depends on the branch direction against the axis: for a
            // unit axis, opposite gives 0, at right angles 0.5 and along it 1.
            const float w = (vecDirection.Dot(m_vecShapeAxis) + 1.0f) * 0.5f;
            fFactor = EvaluatePropertyProfile(u, REC_SHAPE_SIZE_ABSOLUTE) *
                      EvaluatePropertyProfile(w, REC_SHAPE_SIZE_ABSOLUTE);
        }
        const float R = fFactor * m_fShapeRadius;
        const OrlVec3 vecFromCentre = vecStart - m_vecShapeCenter;
        const float fDistance = vecFromCentre.Length();
        // A branch that starts outside the sphere gets no length, even if its direction would
        // enter it.
        if (fDistance > R)
        {
            return -1.0f;
        }
        // Ray against sphere, solved for the far exit; -e is the distance to it. Starting 3 before
        // the centre of a sphere of radius 5 and heading for the centre, B is 3, the discriminant
        // 25 and e = -8, so the length is 8 before scaling.
        const float B = (m_vecShapeCenter - vecStart).Dot(vecDirection);
        const float fDisc = B * B - (fDistance * fDistance - R * R);
        if (fDisc < 0.0f)
        {
            return -1.0f;
        }
        const float e = -B - std::sqrt(fDisc);
        if (e == FLT_MAX || e >= 0.0f || !(m_fShapeRadius > 0.0f))
        {
            return -1.0f;
        }
        return fScale * Distribute(-e);
    }
    if (nStyle == SHAPE_GEOMETRY_FORCES)
    {
        // The first enabled force in list order that the ray hits gives the length. It need not be
        // the nearest one, so the order of the links matters.
        for (const SForceOffsetProperty& sLink : m_vForceOffsetProperties)
        {
            if (sLink.m_pForce == nullptr || !sLink.IsEnabledForCompute(this, false))
            {
                continue;
            }
            OrlVec3 vecHit(0.0f, 0.0f, 0.0f);
            OrlVec3 vecNormal(0.0f, 0.0f, 0.0f);
            float t = -1.0f;
            if (sLink.m_pForce->RayIntersects(vecStart, vecDirection, vecHit, vecNormal, t, true))
            {
                return fScale * Distribute(t);
            }
        }
        return -1.0f;
    }
    ReportNewMessage(static_cast<EMessage>(c_nMessageNoShapeControl));
    return -1.0f;
}

int CBranchNode::GetFrameForLength(float fLength)
{
    // Without grown samples the branch answers as without growth data.
    if (m_pGrowth == nullptr || m_pGrowth->m_vSamples.empty())
    {
        return c_nNeverFrame;
    }
    const float fFull = m_pGrowth->m_vSamples.back().m_fLength;
    if (!(fFull > 0.0f))
    {
        return c_nNeverFrame;
    }
    CNodeModelHost* pModel = GetModelHost();
    // The node's own curve over the generator's, else the generator's alone, else the fraction itself.
    OrlBezierSpline* pCurve = m_pGenerator != nullptr
                                  ? GetHost()->GetProfileCurveForDerivedProperty(REC_GROWTH_SPEED_SCALE)
                                  : nullptr;
    OrlBezierSpline* pNodeCurve = m_acOffsetProperties[REC_GROWTH_SPEED_SCALE].GetNodeCurve(m_vEdits);
    OrlBezierSpline* pFirst = pNodeCurve != nullptr ? pNodeCurve : pCurve;
    OrlBezierSpline* pSecond = pNodeCurve != nullptr ? pCurve : nullptr;
    const float fFraction = fLength / fFull;
    float u = fFraction;
    if (pFirst != nullptr)
    {
        const CCurveCrossings& cCrossings = m_pGrowth->m_cSpeedCrossings;
        // The sampled table answers only for the exact pair of curves it was built from. After a
        // curve has changed, the direct search takes over until SampleSpeedCrossings runs again.
        u = cCrossings.IsFor(*pFirst, pSecond) ? cCrossings.Find(fFraction)
                                               : pFirst->FindCrossing(fFraction, pSecond);
    }
    const float fRate = pModel != nullptr ? pModel->GetTimelineData().m_fBranchRate : 0.0f;
    const float v = RecordFloat(REC_GROWTH_SPEED_SCALE);
    // Guards the division below. A standing timeline answers -1, which callers can tell from the
    // far frame used for missing growth data.
    if (fRate * v == 0.0f)
    {
        return -1;
    }
    return static_cast<int>(fFull * u / (fRate * v) + m_pGrowth->m_fGrowthStartFrame);
}

// Fills the table that GetFrameForLength looks up. The curves must be chosen in the same way and
// order as there, or the table will not match and every query falls back to the direct search.
void CBranchNode::SampleSpeedCrossings()
{
    if (m_pGrowth == nullptr)
    {
        return;
    }
    OrlBezierSpline* pCurve = m_pGenerator != nullptr
                                  ? GetHost()->GetProfileCurveForDerivedProperty(REC_GROWTH_SPEED_SCALE)
                                  : nullptr;
    OrlBezierSpline* pNodeCurve = m_acOffsetProperties[REC_GROWTH_SPEED_SCALE].GetNodeCurve(m_vEdits);
    OrlBezierSpline* pFirst = pNodeCurve != nullptr ? pNodeCurve : pCurve;
    if (pFirst == nullptr)
    {
        // Without any curve the fraction is used as it is, so an old table is dropped rather than
        // left behind.
        m_pGrowth->m_cSpeedCrossings.Clear();
        return;
    }
    m_pGrowth->m_cSpeedCrossings.Sample(*pFirst, pNodeCurve != nullptr ? pCurve : nullptr);
}
