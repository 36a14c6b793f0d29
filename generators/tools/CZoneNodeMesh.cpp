// A zone's frame pass: the zone placed and turned on its anchor, then either the disk's two display skins
// or the skin of its mesh asset with the weighted triangles on which children are placed; and the sizes
// and level-of-detail basis the generator reads. Everything here writes only this node.
#include "generators/kind/KindVectors.h"
#include "generators/tools/CZoneNode.h"

#include "generators/kind/MeshAnchors.h"
#include "generators/kind/MeshAssetTriangles.h"

#include "model/node/AnchorRadiusLimit.h"
#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/RecordProperty.h"
#include "scene/CWindStateMgr.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"
#include "scene/CForceObject.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace
{
// The smallest disk radius, and the area that goes with it (2π r², kept as the constant it rounds to).
constexpr float c_fMinRadius = 0.0001f;
constexpr float c_fMinArea = 6.283185e-8f;
constexpr float c_fTwoPi = 6.2831855f;
// Angles at or below this many degrees turn nothing.
constexpr float c_fNoTurn = 0.001f;
// Reported by ComputeMesh in two cases: a nonzero mesh id that yields no asset or no levels, and a
// chosen level from which no triangle could be kept.
constexpr EMessage c_eEmptyMesh = static_cast<EMessage>(106);
// The disk's rim points (the last one closes the rim on the first).
constexpr int c_nRimPoints = 11;

// The box is inside out, its minimum above its maximum, so it encloses no point. SetActualExtents
// hands it on unchanged for a zone without a valid position.
OrlBox3 EmptyBox()
{
    OrlBox3 cBox;
    cBox.m_vecMin = OrlVec3(FLT_MAX, FLT_MAX, FLT_MAX);
    cBox.m_vecMax = OrlVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    return cBox;
}

// The packed colour of every zone vertex: the vertex-colour wind mode marks them.
void WriteColor(CSkinVertex& cVertex, Dravolith::EWindMode eMode)
{
    const std::uint32_t uiColor = eMode == Dravolith::ENGINE ? 0xFFFF0000u : 0xFFFFFFFFu;
    for (int c = 0; c < 4; ++c)
    {
        // Lowest byte first, whatever the machine's byte order: 0xFFFF0000 is written as 0, 0,
        // 255, 255.
        cVertex.m_aucColor[c] = static_cast<std::uint8_t>((uiColor >> (8 * c)) & 0xFFu);
    }
}

// A disk vertex at the point: flat, facing the zone's Z, still in the wind.
void DiskVertex(CSkinVertex& cVertex, CSkinVertexExtra& cExtra, const OrlVec3& vecPosition,
                Dravolith::EWindMode eMode)
{
    // The defaults must come first, since the lines below overwrite part of the vertex. The extra
    // record keeps its defaults whole.
    CSkinVertex::SetDefaultValues(&cVertex);
    CSkinVertexExtra::SetDefaultValues(&cExtra);
    cVertex.m_vecPosition = vecPosition;
    cVertex.m_fPositionW = 1.0f;
    cVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
    cVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
    cVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
    cVertex.m_fU = 0.0f;
    cVertex.m_fV = 0.0f;
    cVertex.m_vecLodPosition = OrlVec3(0.0f, 0.0f, 0.0f);
    cVertex.m_fLodValue = 1.0f;
    std::memset(static_cast<void*>(&cVertex.m_sWindData), 0, sizeof(cVertex.m_sWindData));
    WriteColor(cVertex, eMode);
}

Dravolith::EWindMode WindModeOf(const CNodeModelHost* pModel)
{
    return pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : Dravolith::OFF;
}

// The mesh's real size at a level: its own scale when the levels were unitized one by one.
float LevelSize(const SMeshInfo& sMesh, std::size_t uiLevel)
{
    // The asset must have at least one level: when the levels were not unitized separately, level
    // 0 gives the scale for them all. ComputeMesh leaves before this call when the list is empty.
    return sMesh.m_bUnitized ? sMesh.m_vLods[uiLevel].m_fOrigScale : sMesh.m_vLods[0].m_fOrigScale;
}

bool LevelHasVertices(const SMeshInfo& sMesh, int nLevel)
{
    return nLevel >= 0 && static_cast<std::size_t>(nLevel) < sMesh.m_vLods.size() &&
           !sMesh.m_vLods[static_cast<std::size_t>(nLevel)].m_vVertices.empty();
}

// The generator's curve property of record nRecord; null when it is not one.
CSplineProperty* CurveOf(const CNode::PropertyList& vProperties, int nRecord)
{
    return nRecord >= 0 && static_cast<std::size_t>(nRecord) < vProperties.size()
               ? dynamic_cast<CSplineProperty*>(vProperties[static_cast<std::size_t>(nRecord)])
               : nullptr;
}

// A key that orders as the weight does, larger weights giving smaller keys; -0 and +0 weigh the same.
std::uint32_t WeightKey(float fWeight)
{
    // The comparison holds for -0 as well, and the assignment then clears its sign bit. Otherwise
    // the two zeros would get different keys, and triangles of equal weight would lose their
    // position order.
    if (fWeight == 0.0f)
    {
        fWeight = 0.0f;
    }
    std::uint32_t uiBits = 0;
    std::memcpy(&uiBits, &fWeight, sizeof(uiBits));
    // Ascending with the value, then inverted.
    return ~((uiBits & 0x80000000u) != 0 ? ~uiBits : uiBits | 0x80000000u);
}

// The triangles by CTriangleSortFunctor's order (larger weights first, equal weights by position). The list
// comes in position order, so a stable sort by weight alone gives that order: each triangle's weight becomes
// a key that orders as the weight does (the weights are numbers, never NaN), less the smallest key, so
// that only the bits the keys differ in remain; each key goes with its triangle's position into one 64-bit
// entry, and counting passes over digits of at most 11 bits (their counts small enough to stay in the
// cache) order the entries. The triangles are then gathered in that order. On a mesh of many triangles
// this costs far less than comparisons.
void SortTriangles(std::vector<CZoneNode::STriangle>& vTriangles)
{
    const std::size_t n = vTriangles.size();
    // Lists of no or one triangle also leave here, so the code below has at least two to work on.
    if (std::is_sorted(vTriangles.begin(), vTriangles.end(), CZoneNode::CTriangleSortFunctor()))
    {
        return;
    }
    std::uint32_t uiLowest = UINT32_MAX;
    std::uint32_t uiHighest = 0;
    for (const CZoneNode::STriangle& sTriangle : vTriangles)
    {
        const std::uint32_t uiKey = WeightKey(sTriangle.m_fWeight);
        uiLowest = std::min(uiLowest, uiKey);
        uiHighest = std::max(uiHighest, uiKey);
    }
    int nBits = 0;
    // Counts the bits of the widest key difference. The bound is tested first because shifting a
    // 32-bit value by 32 is undefined.
    while (nBits < 32 && ((uiHighest - uiLowest) >> nBits) != 0)
    {
        ++nBits;
    }
    constexpr int c_nMostDigitBits = 11;
    // Both divisions round up, so that the passes cover every bit with digits of nearly equal
    // width. For keys 0x407FFFFF and 0x40FFFFFF the difference 0x800000 has 24 bits, which gives 3
    // passes of 8 bits with 256 buckets each, rather than two of 11 and one of 2.
    const int nPasses = (nBits + c_nMostDigitBits - 1) / c_nMostDigitBits;
    const int nDigitBits = nPasses > 0 ? (nBits + nPasses - 1) / nPasses : 0;
    const std::size_t uiBuckets = std::size_t(1) << nDigitBits;
    const std::uint64_t uiMask = uiBuckets - 1;
    std::unique_ptr<std::uint64_t[]> pEntries(new std::uint64_t[n]);
    std::unique_ptr<std::uint64_t[]> pSwap(new std::uint64_t[n]);
    std::vector<std::uint32_t> vCounts(static_cast<std::size_t>(nPasses) * uiBuckets, 0u);
    for (std::size_t t = 0; t < n; ++t)
    {
        // The key sits in the upper half and the position in the lower, so the digits start at bit
        // 32. The position has 32 bits to fit in, as do the counts.
        const std::uint64_t uiEntry =
            (static_cast<std::uint64_t>(WeightKey(vTriangles[t].m_fWeight) - uiLowest) << 32) |
            static_cast<std::uint64_t>(t);
        pEntries[t] = uiEntry;
        // One run can count the digits of all the passes, because a pass moves entries about
        // without changing them, and so the counts of the later digits stay true.
        for (int d = 0; d < nPasses; ++d)
        {
            ++vCounts[static_cast<std::size_t>(d) * uiBuckets +
                      ((uiEntry >> (32 + d * nDigitBits)) & uiMask)];
        }
    }
    for (int d = 0; d < nPasses; ++d)
    {
        std::uint32_t* pCounts = vCounts.data() + static_cast<std::size_t>(d) * uiBuckets;
        const int nShift = 32 + d * nDigitBits;
        std::uint32_t uiStart = 0;
        for (std::size_t b = 0; b < uiBuckets; ++b)
        {
            const std::uint32_t uiCount = pCounts[b];
            // Each count becomes the first slot of its bucket: counts 3, 0, 2 turn into starts 0,
            // 3, 3.
            pCounts[b] = uiStart;
            uiStart += uiCount;
        }
        for (std::size_t k = 0; k < n; ++k)
        {
            const std::uint64_t uiEntry = pEntries[k];
            // The slot advances after each entry, so entries with the same digit keep the order
            // they came in. The later passes depend on this to preserve the work of the earlier
            // ones, and equal weights depend on it to stay in position order.
            pSwap[pCounts[(uiEntry >> nShift) & uiMask]++] = uiEntry;
        }
        // The newest order is thus in pEntries after any number of passes, and the gathering below
        // need not know whether that number was odd.
        pEntries.swap(pSwap);
    }
    std::vector<CZoneNode::STriangle> vSorted;
    vSorted.reserve(n);
    for (std::size_t k = 0; k < n; ++k)
    {
        vSorted.push_back(vTriangles[static_cast<std::size_t>(pEntries[k] & 0xFFFFFFFFu)]);
    }
    vTriangles.swap(vSorted);
}

} // namespace

// --- Sizes ---------------------------------------------------------------------------------------------

float CZoneNode::GetSize()
{
    // The size is a length, the side of a square of the same area: an area of 25 gives 5. A
    // negative area counts as zero, which keeps the root defined.
    return std::sqrt(std::max(0.0f, m_fArea));
}

// Works from the properties passed in, not from this node's own records. With the mesh enabled it
// averages GetSize over the generator's nodes, and a null entry adds nothing but still counts in
// the divisor. Otherwise it takes the root of the disk's area as ComputePosition forms it, without
// the size scalar or the smallest radius: radius 2 gives about 5.01.
float CZoneNode::GetAverageSize(CGenerator* pGenerator, const PropertyList& vProperties) const
{
    OrlProperty* pEnable =
        static_cast<std::size_t>(REC_ENABLE) < vProperties.size() ? vProperties[REC_ENABLE] : nullptr;
    if (pEnable != nullptr && pEnable->GetAsInt() != 0)
    {
        // Without nodes there is nothing to average, and the division below would be by zero.
        if (pGenerator == nullptr || CNode::HostOf(pGenerator)->GetNodes().empty())
        {
            return 0.0f;
        }
        float fSum = 0.0f;
        for (CNode* pNode : CNode::HostOf(pGenerator)->GetNodes())
        {
            fSum += pNode != nullptr ? pNode->GetSize() : 0.0f;
        }
        return fSum / static_cast<float>(CNode::HostOf(pGenerator)->GetNodes().size());
    }
    const float r = RecordValue(vProperties, REC_RADIUS);
    return std::sqrt(c_fTwoPi * r * r);
}

// One plus the span between the two distances: 2 and 5 give 4. A maximum below the minimum counts
// as no span and gives 1.
float CZoneNode::GetRelativeSizeFactor(const PropertyList& vProperties) const
{
    const float fMin = RecordValue(vProperties, REC_MIN_DISTANCE);
    const float fMax = RecordValue(vProperties, REC_MAX_DISTANCE);
    return std::fabs(std::max(fMin, fMax) - fMin) + 1.0f;
}

// Stores the largest and smallest size the generator's size property can yield. A value of 10 with
// a curve running from 0.2 to 1 and a variance of 2 gives 12 and 0. A property without a curve
// uses factor 1 for both ends, and when the record is no curve property the default basis is
// stored, so that GetLodValues still finds an entry.
void CZoneNode::ComputeLodValues(const CGenerator* pGenerator, const PropertyList& vProperties)
{
    CSplineProperty* pSize = CurveOf(vProperties, REC_SIZE);
    SLodBasis sBasis;
    if (pSize != nullptr)
    {
        float fHigh = 1.0f;
        float fLow = 1.0f;
        if (OrlBezierSpline* pCurve = pSize->GetParentSpline(0))
        {
            // Starts inside out, so the first sample sets both extremes.
            fHigh = -FLT_MAX;
            fLow = FLT_MAX;
            // The curve's extremes, read from the samples of its lookup table's range.
            for (int i = 0; i <= 100; ++i)
            {
                const float fValue = pCurve->Evaluate(static_cast<float>(i) / 100.0f);
                fHigh = std::max(fHigh, fValue);
                fLow = std::min(fLow, fValue);
            }
        }
        const float fVariance = std::fabs(pSize->m_fVariance);
        sBasis.m_fLargest = pSize->m_fValue * fHigh + fVariance;
        sBasis.m_fSmallest = pSize->m_fValue * fLow - fVariance;
    }
    m_mapLodBasis[pGenerator] = sBasis;
    // The same mutex guards the search in GetLodValues, which may run while another generator's
    // entry is being added.
    std::lock_guard<std::mutex> cGuard(m_cLodValuesLock);
    m_mapLodValues[pGenerator] = OrlVec4(sBasis.m_fLargest, sBasis.m_fSmallest, 0.0f, 0.0f);
}

// ComputeLodValues must have run for this generator before. A missing entry is reported as an
// internal error and gives null, so the caller has to test the result.
const OrlVec4* CZoneNode::GetLodValues(const CGenerator* pGenerator) const
{
    std::lock_guard<std::mutex> cGuard(m_cLodValuesLock);
    const auto it = m_mapLodValues.find(pGenerator);
    if (it == m_mapLodValues.end())
    {
        OrlInternalError(GetName(), "Failed to find LOD basis data for generator '%s'.\n",
                         pGenerator != nullptr ? CNode::HostOf(pGenerator)->GetName().c_str() : "");
        return nullptr;
    }
    return &it->second;
}

// --- Skin pass and extents ----------------------------------------------------------------------------

void CZoneNode::ComputeSkin()
{
    // The computation that runs this pass has withdrawn the zone's messages: the children report anew.
    m_bMaskImageReported.store(false);
    // The mesh mode read here is the one the last frame pass left, so ComputeFrame has to come
    // first. The flag is only raised here; ComputeFrame lowers it when it starts.
    if (IsMeshMode() && RecordBool(REC_INCLUDE_IN_MODEL))
    {
        m_bHasSkin.store(true);
    }
}

// The triangles hold indices into the first skin and the area sums run parallel to the triangles,
// so they are dropped together. ComputeFrame comes here when the start data cannot be fetched, and
// the cleared position flag then makes SetActualExtents pass on an empty box.
void CZoneNode::Destroy()
{
    m_bValidPosition.store(false);
    m_vSkins.clear();
    m_vTriangles.clear();
    m_vAreaSums.clear();
    ForgetMaskedTriangles();
}

void CZoneNode::SetActualExtents()
{
    OrlBox3 cBox = EmptyBox();
    if (m_bValidPosition.load())
    {
        if (IsMeshMode())
        {
            // The mesh pass gathered the box of the vertices its triangles name.
            cBox = m_cMeshBox;
        }
        else
        {
            // A cube around the centre encloses the disk however it is turned, so the orientation
            // plays no part. Radius 2 about (0, 0, 5) gives (-2, -2, 3) to (2, 2, 7).
            const OrlVec3 vecReach(m_fRadius, m_fRadius, m_fRadius);
            cBox.m_vecMin = m_vCenter - vecReach;
            cBox.m_vecMax = m_vCenter + vecReach;
        }
    }
    SetExtents(cBox);
}

// Turns m_matStartOrientation in place through the reference M, so a second call on the same start
// data would add every turn again. ComputeFrame calls it right after FetchStartData and before the
// mesh or disk pass, both of which read the centre and the orientation set here.
void CZoneNode::ComputePosition()
{
    OrlMatrix3& M = m_matStartOrientation;
    const float fScalar = GetEffectiveSizeScalar();
    const auto Radius = [this, fScalar]()
    {
        const float r = RecordFloat(REC_RADIUS);
        // Written as a negated comparison so that a radius that is not a number also falls back to
        // the smallest one. The limit applies before the scalar, so a small scalar can still bring
        // the radius below it.
        if (!(r >= c_fMinRadius))
        {
            m_fArea = c_fMinArea;
            m_fRadius = c_fMinRadius;
        }
        else
        {
            m_fArea = c_fTwoPi * r * r;
            m_fRadius = r;
        }
        m_fArea *= fScalar;
        m_fRadius *= fScalar;
    };
    // At the origin the anchor, distance, alignment, hang, rotations and sink are all passed over,
    // and the common offsets alone give the centre.
    if (RecordBool(REC_PLACE_AT_ORIGIN))
    {
        m_vCenter = OrlVec3(GetCommonOffsetValue(COMMON_X), GetCommonOffsetValue(COMMON_Y),
                            GetCommonOffsetValue(COMMON_Z));
        M = OrlMatrix3(true);
        m_fDistance = 0.0f;
        // The disk keeps its size at the origin too.
        Radius();
        return;
    }
    // The record is in half turns, so 0.5 is 90 degrees. This turn must precede the distance,
    // because it aims the Z axis along which the zone is moved out.
    M.RotateX(RecordFloat(REC_ANGLE) * 180.0f);

    // Distance along the anchor's Z between the two curves.
    const float p = GetAdjustedPosition();
    const COffsetProperty& cMax = m_acOffsetProperties[REC_MAX_DISTANCE];
    // The value from m_vEdits is added after the profile and is not scaled by it: base 10, profile
    // 0.5 and edit 3 give 8. The minimum below is multiplied by its profile whole.
    const float fMax = cMax.GetBaseValueAsFloat() * RecordProfile(REC_MAX_DISTANCE, p) +
                       cMax.GetRawPropertyValueAsFloat(m_vEdits);
    const float fMin = RecordFloat(REC_MIN_DISTANCE) * RecordProfile(REC_MIN_DISTANCE, p);
    // Keeps the span from going negative when the curves cross; the distance is then the minimum.
    const float fUpper = std::max(fMin, fMax);
    // The exponent bends the way from minimum to maximum. With minimum 2, upper 10, distance 0.5
    // and exponent 2 this is 8 * 0.25 + 2 = 4, before the size scalar.
    m_fDistance =
        ((fUpper - fMin) * std::pow(RecordFloat(REC_DISTANCE), RecordFloat(REC_EXPONENT)) + fMin) * fScalar;
    // A negative limit leaves the distance as it is. The share is added after the size scalar, so
    // it is not scaled.
    if (m_fRadiusLimit >= 0.0f)
    {
        m_fDistance += m_fRadiusLimit / dvnode::c_fAnchorRadiusLimitShare;
    }
    // The centre is fixed before the alignment, hang and rotations below, which therefore turn the
    // zone on its spot instead of swinging it round the anchor. Just the sink, at the end, moves
    // it again.
    m_vCenter = m_vecStartPosition + M.Column(2) * m_fDistance;

    // Alignment: the Y axis turned about Z toward the up direction projected into the zone's plane.
    const OrlVec3 vecUp(0.0f, 0.0f, 1.0f);
    const float a = RecordFloat(REC_ALIGNMENT);
    if (a != 0.0f && M.Column(1).AngleTo(vecUp) > c_fNoTurn)
    {
        const OrlVec3 Z = M.Column(2);
        // The double cross product leaves the part of the up direction that is perpendicular to Z.
        const OrlVec3 w = dvkind::NormalizedCopy(Z.Cross(vecUp).Cross(Z));
        const float fTheta = M.Column(1).AngleTo(w);
        OrlMatrix3 matPlus = M;
        // AngleTo does not tell which way to turn, so both ways are tried and the one that ends
        // nearer to w is kept; a tie keeps the positive turn. With alignment 0.5 and an angle of
        // 60 degrees, one try ends 30 degrees away and the other 90.
        matPlus.RotateZ(a * fTheta);
        OrlMatrix3 matMinus = M;
        matMinus.RotateZ(-a * fTheta);
        M = matMinus.Column(1).AngleTo(w) < matPlus.Column(1).AngleTo(w) ? matMinus : matPlus;
    }
    // Hang: the Z axis turned toward up in model space.
    const float h = RecordFloat(REC_HANG);
    const float fPhi = M.Column(2).AngleTo(vecUp);
    if (h != 0.0f && fPhi > c_fNoTurn)
    {
        OrlVec3 vecAxis = M.Column(2).Cross(vecUp);
        if (vecAxis.LengthSquared() == 0.0f)
        {
            // Straight down: any axis across it.
            vecAxis = OrlVec3(1.0f, 0.0f, 0.0f);
        }
        // Multiplying from the left turns the columns of M, its axes, about an axis given in model
        // space. A hang of 1 brings Z all the way up; 0.25 at 90 degrees from up turns it by 22.5.
        M = OrlMatrix3::Rotation(dvkind::NormalizedCopy(vecAxis), h * fPhi) * M;
    }
    // Turns about different axes do not commute, so changing the order of these three would change
    // how existing zones lie.
    M.RotateX(RecordFloat(REC_OUT_ROTATION) * 180.0f);
    M.RotateZ(RecordFloat(REC_UP_ROTATION) * 180.0f);
    M.RotateY(RecordFloat(REC_RIGHT_ROTATION) * 180.0f);

    Radius();
    // The sink follows the final Z axis, after all the turns, and is not included in m_fDistance.
    m_vCenter = m_vCenter - M.Column(2) * GetEffectiveSink();
}

// Builds two skins from the same rim. The outline has the 11 rim points and the centre, with 10
// rim lines and one spoke, hence 22 indices. The disk has just the rim points and 9 triangles,
// hence 27.
void CZoneNode::ComputeDisk()
{
    const Dravolith::EWindMode eMode = WindModeOf(GetModelHost());
    const OrlVec3 X = m_matStartOrientation.Column(0);
    const OrlVec3 Y = m_matStartOrientation.Column(1);
    m_cOutlineSkin.SetNumVertices(c_nRimPoints + 1);
    m_cOutlineSkin.SetNumIndices(22);
    m_cDiskSkin.SetNumVertices(c_nRimPoints);
    m_cDiskSkin.SetNumIndices(27);
    CSkinVertex* pOutline = m_cOutlineSkin.GetVertices();
    CSkinVertexExtra* pOutlineExtras = m_cOutlineSkin.GetExtras();
    CSkinVertex* pDisk = m_cDiskSkin.GetVertices();
    CSkinVertexExtra* pDiskExtras = m_cDiskSkin.GetExtras();
    for (int k = 0; k < c_nRimPoints; ++k)
    {
        // Point 0 lies on the zone's X axis and point 10 comes back to it after a full turn, so
        // ten different places make a ten-sided rim.
        const float fAlpha = static_cast<float>(k) / 10.0f * c_fTwoPi;
        const OrlVec3 vecRim = m_vCenter + (X * std::cos(fAlpha) + Y * std::sin(fAlpha)) * m_fRadius;
        DiskVertex(pOutline[k], pOutlineExtras[k], vecRim, eMode);
        DiskVertex(pDisk[k], pDiskExtras[k], vecRim, eMode);
    }
    DiskVertex(pOutline[c_nRimPoints], pOutlineExtras[c_nRimPoints], m_vCenter, eMode);
    unsigned int* pLines = m_cOutlineSkin.GetIndices();
    for (unsigned int k = 0; k < 10; ++k)
    {
        pLines[2 * k] = k;
        pLines[2 * k + 1] = k + 1;
    }
    // The spoke from the centre to rim point 0 shows where the zone's X axis points.
    pLines[20] = 11;
    pLines[21] = 0;
    unsigned int* pFan = m_cDiskSkin.GetIndices();
    for (unsigned int k = 0; k < 9; ++k)
    {
        // The triangles fan out from rim point 10, so no centre vertex is needed. Point 10
        // coincides with point 0, which leaves the first triangle without area; the other eight
        // cover the ten-sided disk.
        pFan[3 * k] = 10;
        pFan[3 * k + 1] = k;
        pFan[3 * k + 2] = k + 1;
    }
}

// Maps a detail value to level 0, 1 or 2, or to -1 for no geometry when the value is below zero.
// Values above 0.75 give level 0, those above 0.25 up to 0.75 give level 1, and those from 0 to
// 0.25 give level 2. A level without vertices falls back to the next finer one, and level 0 is
// returned without that test.
int CZoneNode::ChooseMeshLevel(const SMeshInfo& sMesh, float fValue)
{
    const float l = 1.0f - fValue;
    if (l > 1.0f)
    {
        return -1;
    }
    const int m = static_cast<int>(2.0f * l + 0.5f);
    if (m <= 0)
    {
        return 0;
    }
    const int nLevel = std::min(m, 2);
    if (LevelHasVertices(sMesh, nLevel))
    {
        return nLevel;
    }
    if (m >= 2 && LevelHasVertices(sMesh, 1))
    {
        return 1;
    }
    return 0;
}

// Fills one skin, its box and the weighted triangles from the asset level chosen by the detail
// profile. ComputePosition must have run, since the centre, orientation and scale come from it.
void CZoneNode::ComputeMesh()
{
    // The mesh pass keeps a single skin; any lower levels that Load read back are dropped here.
    m_vSkins.resize(1);
    m_uiZoneFlags = static_cast<std::uint8_t>((m_uiZoneFlags | c_ucMeshMode) & ~c_ucCollection);
    CSkin& cSkin = m_vSkins[0];
    cSkin.Clear();
    // Reset before the early exits below, or SetActualExtents would use the box of the previous
    // mesh.
    m_cMeshBox = EmptyBox();
    CNodeModelHost* pModel = GetModelHost();
    const int nMeshId = GetMeshId();
    const SMeshInfo* pMesh = pModel != nullptr && nMeshId > 0
                                 ? pModel->GetAssets()->GetMesh(static_cast<unsigned int>(nMeshId))
                                 : nullptr;
    const auto NoTriangles = [this]()
    {
        m_vTriangles.clear();
        m_vAreaSums.clear();
        ForgetMaskedTriangles();
    };
    if (pMesh == nullptr || pMesh->m_vLods.empty())
    {
        // An id of zero means that no mesh was chosen and is not reported.
        if (nMeshId != 0)
        {
            ReportNewMessage(c_eEmptyMesh);
        }
        NoTriangles();
        return;
    }
    if (pModel->GetAssets()->IsMeshACollection(nMeshId))
    {
        m_uiZoneFlags = static_cast<std::uint8_t>(m_uiZoneFlags | c_ucCollection);
    }
    const bool bCollection = IsCollection();
    const bool bWind = RecordBool(REC_APPLY_WIND);
    SBranchWindData sWind;
    // A zone without a parent keeps this zeroed wind record. Otherwise the parent gives one record
    // for the zone's place on it, which is copied to each vertex below.
    std::memset(static_cast<void*>(&sWind), 0, sizeof(sWind));
    if (CNode* pParent = GetNodeParent())
    {
        int nCount = 0;
        sWind = pParent->GetBranchWindData(GetAdjustedPosition(), m_nAnchorIndex, 0, nCount, false);
    }
    const bool bQuads = bWind ? pModel->UseQuadsOnBranchesAndCaps() : pModel->UseQuadsOnFrondsAndMeshes();

    const int nLevel = ChooseMeshLevel(*pMesh, RecordProfile(REC_LEVEL_OF_DETAIL, 0.0f));
    if (nLevel < 0)
    {
        NoTriangles();
        return;
    }
    const SMeshInfo::SLod& sLevel = pMesh->m_vLods[static_cast<std::size_t>(nLevel)];
    const unsigned int uiVertices = static_cast<unsigned int>(sLevel.m_vVertices.size());
    // Triangles that name vertices the level does not have (a damaged asset) are left out whole. The
    // indices go straight into the skin, which is then cut to those kept.
    const std::size_t uiMostIndices = sLevel.m_vTriangles.size() - sLevel.m_vTriangles.size() % 3;
    // Sized for the whole triangles in the list: 10 indices make room for 9.
    cSkin.SetNumIndices(static_cast<unsigned int>(uiMostIndices));
    unsigned int* pIndices = cSkin.GetIndices();
    std::size_t uiKept = 0;
    // The vertices a triangle names: the extents are theirs.
    std::vector<std::uint8_t> vUsed(uiVertices, 0);
    const std::size_t uiDropped = dvkind::ForEachLevelTriangle(
        sLevel.m_vTriangles, uiVertices,
        [pIndices, &uiKept, &vUsed](unsigned int a, unsigned int b, unsigned int c)
        {
            pIndices[uiKept] = a;
            pIndices[uiKept + 1] = b;
            pIndices[uiKept + 2] = c;
            uiKept += 3;
            vUsed[a] = 1;
            vUsed[b] = 1;
            vUsed[c] = 1;
        });
    dvkind::WarnDroppedTriangles("zone mesh", pMesh->m_strName, uiDropped, nLevel);
    if (uiKept == 0)
    {
        // The pass goes on after the message. With no vertex in use the box stays empty, and
        // ComputeWeightedTriangles leaves its lists empty.
        ReportNewMessage(c_eEmptyMesh);
    }
    cSkin.SetNumIndices(static_cast<unsigned int>(uiKept));
    cSkin.SetNumVertices(uiVertices);
    if (bQuads && !sLevel.m_vQuads.empty())
    {
        cSkin.SetNumQuadIndices(static_cast<unsigned int>(sLevel.m_vQuads.size()));
        unsigned int* pQuads = cSkin.GetQuadIndices();
        for (std::size_t i = 0; i < sLevel.m_vQuads.size(); ++i)
        {
            pQuads[i] = dvkind::LevelQuadCorner(sLevel.m_vQuads[i], uiVertices);
        }
    }
    else
    {
        cSkin.ClearQuadIndices(true);
    }

    const float fLevelSize = LevelSize(*pMesh, static_cast<std::size_t>(nLevel));
    const float S = RecordBool(REC_USE_ACTUAL_SIZE) ? fLevelSize : RecordFloat(REC_SIZE);
    const float fScale = GetEffectiveSizeScalar() * S;
    // This choice fixes what a stored position means, and the vertex loop must match it. With the
    // centre at (0, 0, 5) and a turned vertex at (1, 0, 0), a mesh in the wind stores (1, 0, 5)
    // with no offset, while a still one stores (1, 0, 0) relative to the centre. Adding vecAnchor
    // brings both to (1, 0, 5) in pPositions.
    if (bCollection)
    {
        cSkin.SetPositionOffset(OrlVec3(0.0f, 0.0f, 0.0f), true);
    }
    else if (bWind)
    {
        cSkin.SetPositionOffset(OrlVec3(0.0f, 0.0f, 0.0f), false);
    }
    else
    {
        cSkin.SetPositionOffset(m_vCenter, true);
    }
    m_fMinZ = FLT_MAX;
    m_fMaxZ = -FLT_MAX;
    const OrlVec3 vecAnchor = cSkin.HasRelativePositions() ? cSkin.GetAnchor() : OrlVec3(0.0f, 0.0f, 0.0f);
    const Dravolith::EWindMode eMode = WindModeOf(pModel);
    const OrlMatrix3& M = m_matStartOrientation;
    CSkinVertex* pVertices = cSkin.GetVertices();
    CSkinVertexExtra* pExtras = cSkin.GetExtras();
    // Every vertex starts from the same records: made once, copied.
    CSkinVertex cDefaultVertex;
    CSkinVertex::SetDefaultValues(&cDefaultVertex);
    CSkinVertexExtra cDefaultExtra;
    CSkinVertexExtra::SetDefaultValues(&cDefaultExtra);
    // The vertices' positions in the model, packed for the triangles' weights.
    std::unique_ptr<OrlVec3[]> pPositions(new OrlVec3[uiVertices]);
    for (unsigned int i = 0; i < uiVertices; ++i)
    {
        const SMeshAssetVertex& v = sLevel.m_vVertices[i];
        CSkinVertex& w = pVertices[i];
        CSkinVertexExtra& x = pExtras[i];
        // The records the mesh does not set below come from the defaults.
        w.m_fNormalW = cDefaultVertex.m_fNormalW;
        w.m_vecAnchor = cDefaultVertex.m_vecAnchor;
        w.m_fWindExtraZ = cDefaultVertex.m_fWindExtraZ;
        w.m_uiPickIndex = cDefaultVertex.m_uiPickIndex;
        x.m_afSurfaceValues[0] = cDefaultExtra.m_afSurfaceValues[0];
        x.m_afSurfaceValues[1] = cDefaultExtra.m_afSurfaceValues[1];
        std::copy(std::begin(cDefaultExtra.m_afGeneratorValues), std::end(cDefaultExtra.m_afGeneratorValues),
                  std::begin(x.m_afGeneratorValues));
        x.m_vecKeptPosition = cDefaultExtra.m_vecKeptPosition;
        x.m_vecSpinePosition = cDefaultExtra.m_vecSpinePosition;
        x.m_afMoreGeneratorValues[0] = cDefaultExtra.m_afMoreGeneratorValues[0];
        x.m_afMoreGeneratorValues[1] = cDefaultExtra.m_afMoreGeneratorValues[1];
        float fLocalZ = 0.0f;
        if (bCollection)
        {
            // A collection keeps its own layout: it takes the level's real size but neither the
            // zone's turn, centre nor size scalar.
            w.m_vecPosition = v.m_vecPosition * fLevelSize;
            w.m_vecNormal = v.m_vecNormal;
            w.m_vecBinormal = v.m_vecBinormal;
            w.m_vecTangent = v.m_vecTangent;
            fLocalZ = w.m_vecPosition.z;
        }
        else
        {
            const OrlVec3 vecScaled = v.m_vecPosition * fScale;
            fLocalZ = vecScaled.z;
            w.m_vecPosition = M * vecScaled;
            if (bWind)
            {
                w.m_vecPosition = w.m_vecPosition + m_vCenter;
            }
            w.m_vecNormal = M * v.m_vecNormal;
            w.m_vecBinormal = M * v.m_vecBinormal;
            w.m_vecTangent = M * v.m_vecTangent;
        }
        // The height range is measured along the mesh's own Z, after scaling and before the zone's
        // turn, and over all vertices, also those no triangle names.
        m_fMinZ = std::min(m_fMinZ, fLocalZ);
        m_fMaxZ = std::max(m_fMaxZ, fLocalZ);
        w.m_fPositionW = 1.0f;
        w.m_fBinormalW = 0.0f;
        w.m_fU = v.m_vecTexCoords.x;
        w.m_fV = v.m_vecTexCoords.y;
        w.m_fWindExtraX = 0.0f;
        w.m_fWindExtraY = 0.0f;
        w.m_vecLodPosition = w.m_vecPosition;
        w.m_fLodValue = 1.0f;
        w.m_sWindData = sWind;
        WriteColor(w, eMode);
        x.m_vecAmbientOcclusion = OrlVec4(0.0f, 0.0f, 0.0f, 1.0f);
        x.m_uiBoneID = 0;
        x.m_afInterpolatedValues[0] = 0.0f;
        x.m_afInterpolatedValues[1] = 0.0f;
        x.m_vecVelocity = OrlVec3(0.0f, 0.0f, 0.0f);
        x.m_afExtraTexCoords[0] = v.m_vecTexCoords2.x;
        x.m_afExtraTexCoords[1] = v.m_vecTexCoords2.y;
        pPositions[i] = w.m_vecPosition + vecAnchor;
        if (vUsed[i] != 0)
        {
            m_cMeshBox.ExpandAround(pPositions[i]);
        }
    }
    // Without vertices the range would stay at its inside-out starting values.
    if (uiVertices == 0)
    {
        m_fMinZ = 0.0f;
        m_fMaxZ = 0.0f;
    }
    cSkin.ClearAmbientOcclusion(false, false);
    ComputeWeightedTriangles(pPositions.get());
    if (RecordBool(REC_INCLUDE_IN_MODEL))
    {
        m_bHasSkin.store(true);
    }
}

// Weighs the first skin's triangles by forces and area, sorts them, cuts the list when forces are
// at work, and sums the areas of those left. pPositions holds one model position per vertex; when
// it is null, the positions are rebuilt from the skin and its anchor.
void CZoneNode::ComputeWeightedTriangles(const OrlVec3* pPositions)
{
    ForgetMaskedTriangles();
    m_vTriangles.clear();
    m_vAreaSums.clear();
    if (m_vSkins.empty())
    {
        return;
    }
    const OrlVec3 vecNormal =
        dvkind::NormalizedCopy(m_matStartOrientation.Column(0).Cross(m_matStartOrientation.Column(1)));
    // The plane through the zone's centre, set before the exit for an empty skin so that it is
    // current even without triangles. With normal (0, 0, 1) and centre (0, 0, 5), d is -5.
    m_cPlane.a = vecNormal.x;
    m_cPlane.b = vecNormal.y;
    m_cPlane.c = vecNormal.z;
    m_cPlane.d = -vecNormal.Dot(m_vCenter);

    const CSkin& cSkin = m_vSkins[0];
    const unsigned int n = cSkin.GetNumTriangles();
    if (n == 0)
    {
        return;
    }
    m_vTriangles.reserve(n);
    float fTotalArea = 0.0f;
    float fLargest = 0.0f;
    const CSkinVertex* pVertices = cSkin.GetVertices();
    const unsigned int* pIndices = cSkin.GetIndices();
    const OrlVec3 vecOffset = cSkin.HasRelativePositions() ? cSkin.GetAnchor() : OrlVec3(0.0f, 0.0f, 0.0f);
    std::unique_ptr<OrlVec3[]> pOwnPositions;
    if (pPositions == nullptr)
    {
        const unsigned int uiVertices = cSkin.GetNumVertices();
        pOwnPositions.reset(new OrlVec3[uiVertices]);
        for (unsigned int i = 0; i < uiVertices; ++i)
        {
            pOwnPositions[i] = pVertices[i].m_vecPosition + vecOffset;
        }
        pPositions = pOwnPositions.get();
    }

    // The forces that weigh the triangles: those enabled on the node, geometry forces left out.
    bool bAnyForce = false;
    std::vector<std::pair<const SForceOffsetProperty*, float>> vForces;
    for (const SForceOffsetProperty& sLink : m_vForceOffsetProperties)
    {
        if (!sLink.IsEnabled(this, false))
        {
            continue;
        }
        // Set for any enabled link, a geometry force included, so the cut after the sort can apply
        // even when vForces is empty.
        bAnyForce = true;
        if (sLink.m_pForce != nullptr && sLink.m_pForce->GetForceType() != CForceObject::FORCE_GEOMETRY)
        {
            // The strength does not depend on the triangle, so it is computed once per force here.
            vForces.emplace_back(&sLink, sLink.ComputeStrength(1.0f, this, -1.0f));
        }
    }
    const OrlVec3 vecUnitZ(0.0f, 0.0f, 1.0f);
    for (unsigned int t = 0; t < n; ++t)
    {
        // Added before the range test, so the list has one entry per triangle of the skin in
        // position order, which SortTriangles relies on. m_uiIndex is the place of the triangle's
        // first index: triangle 4 has 12.
        m_vTriangles.emplace_back();
        STriangle& sTriangle = m_vTriangles.back();
        sTriangle.m_uiIndex = 3 * t;
        if (!cSkin.TriangleInRange(3 * t))
        {
            continue;
        }
        const OrlVec3& P0 = pPositions[pIndices[3 * t]];
        const OrlVec3& P1 = pPositions[pIndices[3 * t + 1]];
        const OrlVec3& P2 = pPositions[pIndices[3 * t + 2]];
        const OrlVec3 vecCross = (P1 - P0).Cross(P2 - P0);
        if (!vForces.empty())
        {
            const OrlVec3 vecCentroid = (P0 + P1 + P2) * 0.3333f;
            const OrlVec3 N = dvkind::NormalizedCopy(vecCross);
            const OrlVec3 E = dvkind::NormalizedCopy(P1 - P0);
            const OrlVec3 B = dvkind::NormalizedCopy(N.Cross(E));
            // A right-handed frame on the triangle, with its first edge as the second axis and its
            // normal as the third. For N (0, 0, 1) and E (1, 0, 0), B is (0, 1, 0) and the first
            // axis is (0, -1, 0).
            const OrlMatrix3 T(-B, E, N);
            OrlVec3 F(0.0f, 0.0f, 0.0f);
            for (const auto& sForce : vForces)
            {
                OrlVec3 vecOut(0.0f, 0.0f, 0.0f);
                sForce.first->m_pForce->Compute(false, 2, sForce.second, vecCentroid, T, vecCentroid, T,
                                                vecUnitZ, vecUnitZ, vecOut, 0);
                F = F + vecOut;
            }
            F.Normalize();
            // Both vectors are normalized, so the weight is the cosine between the face and the
            // combined force: 1 for a face along it, -1 for one against it. The strengths affect
            // only how the forces mix.
            sTriangle.m_fWeight = N.Dot(F);
        }
        sTriangle.m_fArea = 0.5f * vecCross.Length();
        fTotalArea += sTriangle.m_fArea;
        fLargest = std::max(fLargest, sTriangle.m_fArea);
    }
    // Replaces the disk area that ComputePosition had set; an empty skin left earlier and keeps
    // that one. The sum is taken before the cut below.
    m_fArea = fTotalArea;
    if (RecordBool(REC_AREA_INFLUENCE) && fLargest != 0.0f)
    {
        for (STriangle& sTriangle : m_vTriangles)
        {
            // Adds each triangle's share of the largest area: areas 4 and 1 add 1 and 0.25.
            sTriangle.m_fWeight += sTriangle.m_fArea / fLargest;
        }
    }
    // Weights that are not numbers sort as the lowest; the others weigh to the placement's steps.
    for (STriangle& sTriangle : m_vTriangles)
    {
        // Only a value that is not a number differs from itself. This must come before the sort,
        // whose comparisons and keys need ordered weights.
        sTriangle.m_fWeight = sTriangle.m_fWeight != sTriangle.m_fWeight
                                  ? -FLT_MAX
                                  : dvkind::PlacementWeight(sTriangle.m_fWeight);
    }
    SortTriangles(m_vTriangles);
    if (bAnyForce && n >= 2)
    {
        const float fKeep = std::min(1.0f, std::max(0.0f, 1.0f - RecordFloat(REC_INFLUENCE_OF_FORCES)));
        // The list is sorted, so the cut drops the lowest weights. With 101 triangles and an
        // influence of 0.75, 25 stay; an influence of 1 still leaves one, so children keep a
        // place.
        const std::size_t uiKeep =
            std::max<std::size_t>(1, static_cast<std::size_t>(static_cast<float>(n - 1) * fKeep));
        m_vTriangles.resize(std::min<std::size_t>(uiKeep, m_vTriangles.size()));
    }
    m_vAreaSums.resize(m_vTriangles.size());
    float fSum = 0.0f;
    for (std::size_t k = 0; k < m_vTriangles.size(); ++k)
    {
        // Running sums in the sorted order, parallel to m_vTriangles: areas 2, 1, 3 give 2, 3, 6.
        // The last entry is the area of the kept triangles, so the sums must be rebuilt whenever
        // that list changes.
        fSum += m_vTriangles[k].m_fArea;
        m_vAreaSums[k] = fSum;
    }
}
