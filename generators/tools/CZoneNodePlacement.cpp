// Where a zone's children start: a point of the disk, or a spot inside one of the weighted triangles of the
// mesh, chosen from the shared random table by the child's start values and seed and tested against the
// child generator's terrain, UV and image masks. The choice reads only the table, so equal start values and
// seeds give equal anchors on any thread; whole triangles are masked once per mask list, under the lock of
// the cache that keeps those lists until the next frame pass.
#include "generators/kind/KindVectors.h"
#include "generators/tools/CZoneNode.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"

#include "assets/CAssets.h"
#include "geometry/CSkinVertex.h"

#include "framework/CRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
constexpr EMessage c_eMissingMaskImage = static_cast<EMessage>(117);
constexpr float c_fNoTurn = 0.001f;
// The table's positions cycle with this period (a draw past 9999 wraps to 0).
constexpr std::int64_t c_nPeriod = 9999;

// A stream whose next draw is the table entry after uiIndex (0..9999).
CRandom StreamAt(unsigned int uiIndex)
{
    // Index 9999 is not passed to the constructor: the stream starts at 9998 and one draw is
    // thrown away, so the next draw wraps to entry 0.
    if (uiIndex < static_cast<unsigned int>(c_nPeriod))
    {
        return CRandom(uiIndex);
    }
    CRandom cRandom(static_cast<unsigned int>(c_nPeriod - 1));
    cRandom.GetNext();
    return cRandom;
}

// Gives null without a host, and callers leave a null result out of their mask list, so an id that
// yields no mask places no restriction on the child.
const CAssets::SMask* FindMask(const CNodeModelHost* pModel, unsigned int uiId)
{
    return pModel != nullptr
               ? const_cast<CNodeModelHost*>(pModel)->GetAssets()->GetMask(static_cast<int>(uiId))
               : nullptr;
}

// An image mask whose image did not load (or holds fewer values than its size): it reads 0 everywhere.
bool ImageMissing(const CAssets::SMask& sMask)
{
    // Both sizes are known to be positive before they are cast, since a negative one would turn
    // into a huge std::size_t; the product is then formed in that wider type.
    return sMask.m_nType == 2 &&
           (sMask.m_pImage == nullptr || sMask.m_nImageWidth <= 0 || sMask.m_nImageHeight <= 0 ||
            sMask.m_pImage->size() < static_cast<std::size_t>(sMask.m_nImageWidth) *
                                         static_cast<std::size_t>(sMask.m_nImageHeight));
}
// The bucket of fValue among uiBuckets (at least 1) at fScale buckets per unit: monotonic in fValue, 0
// for a value at or below 0 (and for NaN, which the search never asks).
inline std::size_t AreaBucket(float fValue, float fScale, std::size_t uiBuckets)
{
    const float fBucket = fValue * fScale;
    // Written as a negated comparison so that NaN takes this branch too, because converting NaN to
    // an integer is undefined.
    if (!(fBucket > 0.0f))
    {
        return 0;
    }
    const std::size_t uiLast = uiBuckets - 1;
    // The clamp comes before the conversion. With 16 buckets the total itself maps to 16.0 and
    // must land in bucket 15, the last one.
    return fBucket >= static_cast<float>(uiLast) ? uiLast : static_cast<std::size_t>(fBucket);
}
} // namespace

void CZoneNode::ReportMissingMaskImages(const std::vector<const CAssets::SMask*>& vMasks)
{
    const bool bMissing = std::any_of(vMasks.begin(), vMasks.end(),
                                      [](const CAssets::SMask* pMask) { return ImageMissing(*pMask); });
    // One report however many children ask: the flag is cleared when the zone computes again.
    if (bMissing && !m_bMaskImageReported.exchange(true))
    {
        ReportNewMessage(c_eMissingMaskImage);
    }
}

// Turns a start value into a table position from 0 to 9998: scale by 2^31, floor, subtract 1, wrap
// by the period. 0.5 gives 1073741823 and so 9207; 0 gives -1 and so 9998.
unsigned int CZoneNode::SeedPosition(float fValue)
{
    const double dScaled = static_cast<double>(fValue) * 2147483648.0;
    // The bound stays below the largest 64-bit integer (about 9.22e18), so the conversion below is
    // defined. Infinity and NaN end at position 0.
    if (!std::isfinite(dScaled) || std::fabs(dScaled) >= 9.0e18)
    {
        return 0;
    }
    const std::int64_t nWhole = static_cast<std::int64_t>(std::floor(dScaled)) - 1;
    // The remainder keeps the sign of its dividend in C++, so -1 stays -1 after the first step;
    // adding the period and reducing again brings it to 9998.
    const std::int64_t nWrapped = ((nWhole % c_nPeriod) + c_nPeriod) % c_nPeriod;
    return static_cast<unsigned int>(nWrapped);
}

float CZoneNode::FractionOf(float fValue)
{
    // A sum of three table values lies in [0, 3): there its integer is taken off by one exact
    // subtraction (the difference of two floats within a factor of two of each other is exact), which is
    // what std::fmod answers. Any other value goes to std::fmod itself.
    if (fValue >= 0.0f && fValue < 3.0f)
    {
        return fValue - (fValue >= 2.0f ? 2.0f : (fValue >= 1.0f ? 1.0f : 0.0f));
    }
    return std::fmod(fValue, 1.0f);
}

// --- Area search -----------------------------------------------------------------------------------------

void CZoneNode::BuildAreaSearch(const std::vector<float>& vSums, SAreaSearch& sSearch)
{
    sSearch.m_vStarts.clear();
    sSearch.m_fScale = 0.0f;
    // About four sums per bucket; a short list is searched whole.
    const std::size_t uiCount = vSums.size();
    constexpr std::size_t c_uiSumsPerBucket = 4;
    constexpr std::size_t c_uiFewestSums = 64;
    if (uiCount < c_uiFewestSums || uiCount > static_cast<std::size_t>(UINT32_MAX))
    {
        return;
    }
    // The buckets hold the first-above answer exactly only for sorted, finite sums.
    float fLast = -std::numeric_limits<float>::infinity();
    for (const float fSum : vSums)
    {
        if (!(fSum >= fLast) || !std::isfinite(fSum))
        {
            return;
        }
        fLast = fSum;
    }
    const std::size_t uiBuckets = uiCount / c_uiSumsPerBucket;
    // For 64 sums ending at 32 this makes 16 buckets at 0.5 buckets per unit, and a sum of 5 falls
    // in bucket 2. A total of 0 gives no usable scale and is turned away by the next test.
    const float fScale = static_cast<float>(uiBuckets) / fLast;
    if (!(fLast > 0.0f) || !std::isfinite(fScale) || !(fScale > 0.0f))
    {
        return;
    }
    sSearch.m_vStarts.resize(uiBuckets + 1);
    std::size_t k = 0;
    sSearch.m_vStarts[0] = 0;
    for (std::size_t i = 0; i < uiCount; ++i)
    {
        const std::size_t uiBucket = AreaBucket(vSums[i], fScale, uiBuckets);
        // A step over several buckets fills each skipped entry with the same index, so an empty
        // bucket becomes an empty range rather than a stale one.
        while (k < uiBucket)
        {
            sSearch.m_vStarts[++k] = static_cast<std::uint32_t>(i);
        }
    }
    // Sums reach at most bucket uiBuckets - 1, so this loop runs at least once and the last entry
    // equals the number of sums. FirstSumAbove relies on that to tell that the table fits its
    // list.
    while (k < uiBuckets)
    {
        sSearch.m_vStarts[++k] = static_cast<std::uint32_t>(uiCount);
    }
    sSearch.m_fScale = fScale;
}

// Finds the first sum strictly greater than the target, or the size of the list if there is none.
// With sums 1, 3, 3, 6 and target 3 the answer is 3: a triangle of zero area repeats the sum
// before it and is passed over.
std::size_t CZoneNode::FirstSumAbove(const std::vector<float>& vSums, const SAreaSearch* pSearch,
                                     float fTarget)
{
    // Every sum before the bucket's start lies in a lower bucket, so below the target; the sum at the
    // next bucket's start lies in a higher one, so above it (the map is monotonic). A NaN target
    // compares with nothing and is searched whole, as before.
    if (pSearch != nullptr && pSearch->m_vStarts.size() > 1 && pSearch->m_vStarts.back() == vSums.size() &&
        !std::isnan(fTarget))
    {
        // The bucket count and scale must be those the table was built with; another rounding
        // could put the target and the sums around it on different sides of a bucket border.
        const std::size_t k = AreaBucket(fTarget, pSearch->m_fScale, pSearch->m_vStarts.size() - 1);
        const float* pBegin = vSums.data();
        return static_cast<std::size_t>(
            std::upper_bound(pBegin + pSearch->m_vStarts[k], pBegin + pSearch->m_vStarts[k + 1], fTarget) -
            pBegin);
    }
    return static_cast<std::size_t>(std::upper_bound(vSums.begin(), vSums.end(), fTarget) - vSums.begin());
}

// --- Anchors ---------------------------------------------------------------------------------------------

void CZoneNode::DiskPoint(float fPercent, float fAngle, OrlVec3& vecPosition,
                          OrlMatrix3& matOrientation) const
{
    OrlMatrix3 matTurn(true);
    matTurn.RotateZ(360.0f * fAngle);
    const OrlVec3 vecLocal = matTurn * OrlVec3(fPercent * m_fRadius, 0.0f, 0.0f);
    vecPosition = m_vCenter + m_matStartOrientation * vecLocal;
    matOrientation = m_matStartOrientation;
    // Children share the turn of their point, so their frames differ around the disk; fanning out
    // adds a further quarter turn to each.
    matOrientation.RotateZ(360.0f * fAngle + (RecordBool(REC_FAN_OUT_CHILDREN) ? 90.0f : 0.0f));
}

// Picks between the mesh and the disk. A caller can ask a zone in mesh mode for a disk point by
// passing bUseMesh as false. The mesh branch leaves fStartDistance and fRadiusLimit as the caller
// set them, so they need values beforehand, and a failed mesh search may still have changed
// vecPosition.
bool CZoneNode::ComputeAnchorPoint(float fPercent, float fAnglePercent, int /*nAnchorIndex*/,
                                   OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                                   OrlMatrix3& matAttachmentFrame, float& fStartDistance, float& fRadiusLimit,
                                   CNode::SWeldHints* pHints, unsigned int uiSeedId,
                                   CGenerator* pChildGenerator, bool bUseMesh)
{
    if (!m_bValidPosition.load())
    {
        return false;
    }
    if (IsMeshMode() && bUseMesh)
    {
        if (!ComputeWeightedTriangleAnchorPoint(fPercent, fAnglePercent, vecPosition, matOrientation, pHints,
                                                uiSeedId, pChildGenerator))
        {
            return false;
        }
    }
    else
    {
        DiskPoint(fPercent, fAnglePercent, vecPosition, matOrientation);
        fStartDistance = m_fStartDistance;
        fRadiusLimit = -1.0f;
    }
    matAttachmentFrame = matOrientation;
    return true;
}

// Makes the same choice as ComputeAnchorPoint but with no child and seed 0, so no child masks
// apply and the result can differ from the anchor of an actual child. The growth vector is left
// untouched.
bool CZoneNode::FetchGrowthStartData(float fPercent, float fAngle, int /*nAnchorIndex*/, OrlVec3& vecPosition,
                                     OrlMatrix3& matOrientation, OrlVec3& /*vecGrowth*/)
{
    if (!m_bValidPosition.load())
    {
        return false;
    }
    if (IsMeshMode())
    {
        return ComputeWeightedTriangleAnchorPoint(fPercent, fAngle, vecPosition, matOrientation, nullptr, 0,
                                                  nullptr);
    }
    DiskPoint(fPercent, fAngle, vecPosition, matOrientation);
    return true;
}

const CZoneNode::SMaskedTriangleList& CZoneNode::MaskedTriangles(const std::vector<unsigned int>& vMaskIds)
{
    // The entries stay in place until the next frame pass, which no child's anchor runs beside.
    const SMaskedTriangleList* pLast = m_pLastMaskedTriangles.load(std::memory_order_acquire);
    // Quick path without the lock for the common run of children with equal masks. The acquire
    // load pairs with the release store below, so a thread that sees the pointer also sees the
    // finished list behind it.
    if (pLast != nullptr && pLast->m_vMaskIds == vMaskIds)
    {
        return *pLast;
    }
    std::lock_guard<std::mutex> cGuard(m_cMaskedTrianglesLock);
    // The key is the id list as given, so 1, 2 and 2, 1 get separate entries. Holding the list by
    // pointer keeps its address fixed while other entries are added, which the references handed
    // out depend on.
    std::unique_ptr<SMaskedTriangleList>& pList = m_mapMaskedTriangles[vMaskIds];
    if (pList == nullptr)
    {
        // Built while the lock is held: a second thread asking for the same masks waits here and
        // then finds the finished list instead of building its own.
        pList = std::make_unique<SMaskedTriangleList>();
        BuildTrianglesFromMasks(vMaskIds, *pList);
    }
    m_pLastMaskedTriangles.store(pList.get(), std::memory_order_release);
    return *pList;
}

// Ends the life of every list MaskedTriangles has handed out. The lock does not hold back a thread
// already reading one, so this must not run beside an anchor search. The quick-path pointer is
// cleared first so that it never refers to a destroyed list.
void CZoneNode::ForgetMaskedTriangles()
{
    std::lock_guard<std::mutex> cGuard(m_cMaskedTrianglesLock);
    m_pLastMaskedTriangles.store(nullptr, std::memory_order_release);
    m_mapMaskedTriangles.clear();
}

// Tries up to nAttempts triangles of the first skin, at the same relative spot in each, and takes
// the first spot that passes all the child's masks. Success sets position and orientation; when
// all attempts fail, only the position is written.
bool CZoneNode::ComputeWeightedTriangleAnchorPoint(float fPercent, float fAngle, OrlVec3& vecPosition,
                                                   OrlMatrix3& matOrientation, CNode::SWeldHints* /*pHints*/,
                                                   unsigned int uiSeed, CGenerator* pChildGenerator)
{
    if (m_vSkins.empty())
    {
        return false;
    }
    const CSkin& cSkin = m_vSkins[0];
    std::vector<unsigned int> vMasks;
    if (pChildGenerator != nullptr)
    {
        CNode::HostOf(pChildGenerator)->GetMasks(vMasks);
    }
    // Without adaptation there is one attempt over all triangles and the masks are still tested at
    // the spot, so a child may get no anchor. With it, triangles that cannot match are removed
    // beforehand and more attempts are allowed.
    const bool bAdapt = RecordBool(REC_ADAPT_TO_MASKS);
    const std::vector<STriangle>* pCandidates = &m_vTriangles;
    const std::vector<float>* pSums = &m_vAreaSums;
    const SAreaSearch* pSearch = nullptr;
    if (bAdapt)
    {
        const SMaskedTriangleList& sList = MaskedTriangles(vMasks);
        pCandidates = &sList.m_vTriangles;
        pSums = &sList.m_vAreaSums;
        pSearch = &sList.m_sAreaSearch;
    }
    const std::size_t uiCount = pCandidates->size();
    // Triangle i and sum i belong together, and the last sum is read below as the total, so the
    // lists must be non-empty and equally long.
    if (uiCount == 0 || pSums->size() != uiCount)
    {
        return false;
    }
    const float fAdhesion = RecordFloat(REC_SURFACE_ADHESION);
    int nAttempts = 1;
    if (bAdapt)
    {
        // Attempts grow with the candidate count: scale 0.5 with 7 triangles allows 3, while 0.1
        // rounds down to 0 and yields no anchor. The limit is applied in double, before the value
        // could overflow an int.
        const double dAttempts =
            std::floor(static_cast<double>(RecordFloat(REC_ITERATION_SCALE)) * static_cast<double>(uiCount));
        nAttempts = dAttempts >= static_cast<double>(c_nMaxAttempts)
                        ? c_nMaxAttempts
                        : (dAttempts > 0.0 ? static_cast<int>(dAttempts) : 0);
    }
    if (nAttempts <= 0)
    {
        return false;
    }
    const bool bAreaInfluence = RecordBool(REC_AREA_INFLUENCE);
    const float fTotal = pSums->back();

    const float* T = CRandom::m_pTable;
    const unsigned int a = SeedPosition(fPercent);
    const unsigned int b = SeedPosition(fAngle);
    // Unsigned on purpose: seed 0 wraps round here and adding attempt 1 brings it back to 0, so it
    // reads entry 1 of the table.
    const std::uint32_t c = uiSeed - 1u;
    // The barycentric weights: the same for every attempt of this child.
    const unsigned int q = (b + 1u) % static_cast<unsigned int>(c_nPeriod);
    // u and v are neighbouring entries, and v wraps to 0 past the end: with b at 9997, q is 9998,
    // u is entry 9999 and v is entry 0.
    const unsigned int uiV = q + 2u >= 10000u ? 0u : q + 2u;
    float u = T[q + 1u];
    float v = T[uiV];
    // Folds the far half of the unit square back into the triangle, keeping w from going negative.
    // 0.75 and 0.5 become 0.25 and 0.5, which leaves 0.25 for w.
    if (u + v > 1.0f)
    {
        u = 1.0f - u;
        v = 1.0f - v;
    }
    const float w = 1.0f - u - v;

    const CNodeModelHost* pModel = GetModelHost();
    std::vector<const CAssets::SMask*> vSpotMasks;
    vSpotMasks.reserve(vMasks.size());
    for (unsigned int uiMask : vMasks)
    {
        if (const CAssets::SMask* pMask = FindMask(pModel, uiMask))
        {
            vSpotMasks.push_back(pMask);
        }
    }
    ReportMissingMaskImages(vSpotMasks);
    const OrlVec3 vecUp = ZoneUp();
    const bool bRelative = cSkin.HasRelativePositions();
    const OrlVec3 vecOffset = bRelative ? cSkin.GetAnchor() : OrlVec3(0.0f, 0.0f, 0.0f);
    const CSkinVertex* pVertices = cSkin.GetVertices();
    const unsigned int* pIndices = cSkin.GetIndices();
    const unsigned int uiPeriod = static_cast<unsigned int>(c_nPeriod);

    OrlVec3 vecLast(0.0f, 0.0f, 0.0f);
    for (int j = 1; j <= nAttempts; ++j)
    {
        const unsigned int uj = static_cast<unsigned int>(j);
        // Child position, angle and seed each move one step along the table per attempt, so every
        // retry mixes three new entries. The added 1 keeps the indices within 1 to 9999.
        const float r = FractionOf(T[(a + uj) % uiPeriod + 1u] + T[(b + uj) % uiPeriod + 1u] +
                                   T[static_cast<std::uint32_t>(c + uj) % uiPeriod + 1u]);
        std::size_t f = 0;
        if (bAreaInfluence)
        {
            // Larger triangles own a wider stretch of the sums: with sums 1, 3, 6 and r 0.5 the
            // target is 3 and the third triangle is chosen. Should rounding bring the target up to
            // the total, nothing lies above it and the last triangle is used.
            const std::size_t uiAbove = FirstSumAbove(*pSums, pSearch, r * fTotal);
            f = uiAbove == uiCount ? uiCount - 1 : uiAbove;
        }
        else
        {
            // Rounds to the nearest index regardless of area. With 5 triangles and r 0.5 it picks
            // index 2; the first and last get half the share of the others.
            f = static_cast<std::size_t>(static_cast<float>(uiCount - 1) * r + 0.5f);
        }
        if (f >= uiCount)
        {
            continue;
        }
        const STriangle& sTriangle = (*pCandidates)[f];
        // m_uiIndex is the position of the triangle's first index, and the next two are read as
        // well. A triangle that no longer fits the skin costs an attempt but is not read.
        if (sTriangle.m_uiIndex + 2u >= cSkin.GetNumIndices() || !cSkin.TriangleInRange(sTriangle.m_uiIndex))
        {
            continue;
        }
        const CSkinVertex& V0 = pVertices[pIndices[sTriangle.m_uiIndex]];
        const CSkinVertex& V1 = pVertices[pIndices[sTriangle.m_uiIndex + 1]];
        const CSkinVertex& V2 = pVertices[pIndices[sTriangle.m_uiIndex + 2]];
        const OrlVec3 P0 = V0.m_vecPosition + vecOffset;
        const OrlVec3 P1 = V1.m_vecPosition + vecOffset;
        const OrlVec3 P2 = V2.m_vecPosition + vecOffset;
        CSkinVertex cSpot;
        cSpot.m_vecPosition = P0 * u + P1 * v + P2 * w;
        cSpot.m_vecNormal = V0.m_vecNormal * u + V1.m_vecNormal * v + V2.m_vecNormal * w;
        cSpot.m_fU = V0.m_fU * u + V1.m_fU * v + V2.m_fU * w;
        cSpot.m_fV = V0.m_fV * u + V1.m_fV * v + V2.m_fV * w;
        vecLast = cSpot.m_vecPosition;
        // The flat normal of the face, used for adhesion only; masks and slope sink work with the
        // blended vertex normal instead.
        const OrlVec3 F = dvkind::NormalizedCopy((P1 - P0).Cross(P2 - P0));

        // One stream serves all masks of this attempt, so the order of the mask list decides which
        // draw each fuzzy edge gets.
        CRandom cRandom = StreamAt((uj % 2u) == 1u ? (b + uj) % uiPeriod + 1u : uiV);
        bool bPasses = true;
        for (const CAssets::SMask* pMask : vSpotMasks)
        {
            // The spot is given in model space: the relative skin's anchor is already added.
            if (!SpotPassesMask(cSpot, vecUp, *pMask, nullptr, &cRandom, false))
            {
                bPasses = false;
                break;
            }
        }
        if (!bPasses)
        {
            continue;
        }
        OrlMatrix3 matFrame = m_matStartOrientation;
        if (fAdhesion != 0.0f)
        {
            const float fTheta = vecUp.AngleTo(F);
            // Below this angle the cross product is too short to give a reliable axis, and the
            // turn would not be visible.
            if (fTheta > c_fNoTurn)
            {
                OrlVec3 vecAxis = F.Cross(vecUp);
                if (vecAxis.LengthSquared() == 0.0f)
                {
                    // The face turned fully over: any axis across the zone's up.
                    vecAxis = m_matStartOrientation.Column(0);
                }
                // Adhesion scales the tilt: at 1 the frame follows the face fully, at 0.25 a face
                // leaning 40 degrees tilts it by 10.
                matFrame =
                    OrlMatrix3::Rotation(dvkind::NormalizedCopy(vecAxis), -fTheta * fAdhesion) * matFrame;
            }
            matFrame.OrthoNormalize();
        }
        float fSink = RecordFloat(REC_CONSTANT_SINK);
        const float fSlopeSink = RecordFloat(REC_SLOPE_SINK);
        if (fSlopeSink > 0.0f)
        {
            // The slope term runs from 0 on level ground through half on a vertical face to full
            // on an underside. With a slope sink of 2 and a constant sink of 0.5, a vertical face
            // sinks its child by 1.5, along the zone's up and not along the face.
            fSink += fSlopeSink * 0.5f * (1.0f - cSpot.m_vecNormal.Dot(vecUp));
        }
        if (fSink != 0.0f)
        {
            cSpot.m_vecPosition = cSpot.m_vecPosition - vecUp * fSink;
        }
        vecPosition = cSpot.m_vecPosition;
        matOrientation = matFrame;
        return true;
    }
    // Callers still receive the last spot tried, or the origin if no triangle could be read, but
    // must treat it as a failure.
    vecPosition = vecLast;
    return false;
}

// --- Masks -----------------------------------------------------------------------------------------------

void CZoneNode::BuildTrianglesFromMasks(const std::vector<unsigned int>& vMaskIds,
                                        SMaskedTriangleList& sList) const
{
    sList.m_vMasks.clear();
    sList.m_vTriangles.clear();
    sList.m_vAreaSums.clear();
    const CNodeModelHost* pModel = GetModelHost();
    for (unsigned int uiId : vMaskIds)
    {
        if (const CAssets::SMask* pMask = FindMask(pModel, uiId))
        {
            sList.m_vMasks.push_back(pMask);
        }
    }
    const OrlVec3 vecUp = ZoneUp();
    float fSum = 0.0f;
    for (const STriangle& sTriangle : m_vTriangles)
    {
        bool bPasses = true;
        for (const CAssets::SMask* pMask : sList.m_vMasks)
        {
            if (!TrianglePassesMask(sTriangle, vecUp, *pMask))
            {
                bPasses = false;
                break;
            }
        }
        if (bPasses)
        {
            sList.m_vTriangles.push_back(sTriangle);
            fSum += sTriangle.m_fArea;
            sList.m_vAreaSums.push_back(fSum);
        }
    }
    BuildAreaSearch(sList.m_vAreaSums, sList.m_sAreaSearch);
    // The ids are what the quick path in MaskedTriangles compares, so they have to match the key
    // the list is stored under.
    sList.m_vMaskIds = vMaskIds;
}

// A coarse filter: it should drop a triangle only when its corners give no sign of a match,
// because the exact decision is made per spot later.
bool CZoneNode::TrianglePassesMask(const STriangle& sTriangle, const OrlVec3& vecUp,
                                   const CAssets::SMask& sMask) const
{
    // An image can vary inside a triangle without its corners showing it, so such masks never
    // remove one here.
    if (sMask.m_nType == 2)
    {
        return true;
    }
    if (m_vSkins.empty())
    {
        return false;
    }
    const CSkin& cSkin = m_vSkins[0];
    if (sTriangle.m_uiIndex + 2u >= cSkin.GetNumIndices() || !cSkin.TriangleInRange(sTriangle.m_uiIndex))
    {
        return false;
    }
    // An exclusive mask accepts what lies outside it, and corners inside do not prove that the
    // whole face is, so the triangle stays for the spot test.
    if (sMask.m_bExclusive)
    {
        return true;
    }
    const unsigned int* pIndices = cSkin.GetIndices();
    // Equal starting values mean that a mask type which writes no result counts as three equal
    // corners outside, and the triangle is dropped.
    EResult aeResults[3] = {RESULT_ABOVE, RESULT_ABOVE, RESULT_ABOVE};
    bool bInside = false;
    for (int k = 0; k < 3; ++k)
    {
        const CSkinVertex& cVertex =
            cSkin.GetVertices()[pIndices[sTriangle.m_uiIndex + static_cast<unsigned int>(k)]];
        SpotPassesMask(cVertex, vecUp, sMask, &aeResults[k], nullptr, cSkin.HasRelativePositions());
        bInside = bInside || aeResults[k] == RESULT_INSIDE;
    }
    // Differing corners also count: with one below the band and two above, the band runs through
    // the face though no corner lies in it.
    return bInside || aeResults[0] != aeResults[1] || aeResults[1] != aeResults[2];
}

// Works in two modes. With pResult a corner is classified against limits that take fuzziness into
// account; with pRandom a single spot is tested with a random shift. An exclusive mask flips the
// return value but not the class in pResult.
bool CZoneNode::SpotPassesMask(const CSkinVertex& cVertex, const OrlVec3& vecUp, const CAssets::SMask& sMask,
                               EResult* pResult, CRandom* pRandom, bool bRelativeSkin) const
{
    bool bPasses = false;
    switch (sMask.m_nType)
    {
        case 0:
            bPasses = SpotPassesTerrainMask(cVertex, vecUp, sMask, pResult, pRandom, bRelativeSkin);
            break;
        case 1:
            bPasses = SpotPassesUVMask(cVertex, sMask, pResult, pRandom);
            break;
        case 2:
            bPasses = SpotPassesImageMask(cVertex, sMask, pResult, pRandom);
            break;
        default:
            // Leaves before the inversion below, so an unknown type fails even when the mask is
            // exclusive.
            return false;
    }
    return sMask.m_bExclusive ? !bPasses : bPasses;
}

bool CZoneNode::SpotPassesTerrainMask(const CSkinVertex& cVertex, const OrlVec3& vecUp,
                                      const CAssets::SMask& sMask, EResult* pResult, CRandom* pRandom,
                                      bool bRelativeSkin) const
{
    const float f = sMask.m_fFuzziness;
    // Maps a draw from 0..1 to -f..f: fuzziness 0.1 and a draw of 0.75 give 0.05. The same shift
    // serves elevation and slope.
    const float fJitter = pRandom != nullptr ? f * (2.0f * pRandom->GetNext() - 1.0f) : 0.0f;
    const bool bClassify = pResult != nullptr;
    float fLower = 0.0f;
    float fUpper = 0.0f;
    float fSpan = 0.0f;
    if (sMask.m_bUseRelative)
    {
        const float lo = std::min(sMask.m_fMinElevation, sMask.m_fMaxElevation);
        const float hi = std::max(sMask.m_fMinElevation, sMask.m_fMaxElevation);
        fSpan = m_fMaxZ - m_fMinZ;
        // Relative limits are fractions of the zone's height range. Between 10 and 30, a lower
        // limit of 0.25 means 15; while classifying with fuzziness 0.1 it drops to 13.
        fLower = (bClassify ? lo - f : lo) * fSpan + m_fMinZ;
        fUpper = (bClassify ? hi + f : hi) * fSpan + m_fMinZ;
    }
    else
    {
        fLower = std::min(sMask.m_fAbsMinElevation, sMask.m_fAbsMaxElevation);
        fUpper = std::max(sMask.m_fAbsMinElevation, sMask.m_fAbsMaxElevation);
        fSpan = fUpper - fLower;
    }
    OrlVec3 vecPosition = cVertex.m_vecPosition;
    if (bClassify && !IsCollection() && bRelativeSkin)
    {
        vecPosition = vecPosition + m_vCenter;
    }
    const float e = m_cPlane.Normal().Dot(vecPosition) + m_cPlane.d;
    const float fTested = e + fJitter * fSpan;
    EResult eResult = RESULT_INSIDE;
    bool bPasses = false;
    if (fLower <= fTested && fTested <= fUpper)
    {
        // Slope as a number from 0 to 1: 0 faces up, 0.5 is vertical, 1 faces down. A normal 60
        // degrees off the zone's up gives 0.25.
        const float s = (1.0f - cVertex.m_vecNormal.Dot(vecUp)) / 2.0f;
        const float g = bClassify ? f : std::fabs(fJitter);
        if (s < std::max(sMask.m_fMinSlope - g, 0.0f))
        {
            eResult = RESULT_BELOW;
        }
        else if (s <= std::min(sMask.m_fMaxSlope + g, 1.0f))
        {
            bPasses = true;
        }
        else
        {
            eResult = RESULT_ABOVE;
        }
    }
    else
    {
        eResult = fTested > fUpper ? RESULT_ABOVE : RESULT_BELOW;
    }
    if (pResult != nullptr)
    {
        *pResult = eResult;
    }
    return bPasses;
}

bool CZoneNode::SpotPassesUVMask(const CSkinVertex& cVertex, const CAssets::SMask& sMask, EResult* pResult,
                                 CRandom* pRandom)
{
    const float f = sMask.m_fFuzziness;
    const float u = cVertex.m_fU;
    const float v = cVertex.m_fV;
    if (pResult != nullptr)
    {
        // Below is tested first, so a corner under the range in one direction and over it in the
        // other counts as below.
        if (u < sMask.m_fMinU - f || v < sMask.m_fMinV - f)
        {
            *pResult = RESULT_BELOW;
            return false;
        }
        if (u > sMask.m_fMaxU + f || v > sMask.m_fMaxV + f)
        {
            *pResult = RESULT_ABOVE;
            return false;
        }
        *pResult = RESULT_INSIDE;
        return true;
    }
    // Here the shift only ever widens the window: with a minimum of 0.2, fuzziness 0.1 and a draw
    // of 0.5, values from 0.15 pass.
    const float a = f * (pRandom != nullptr ? pRandom->GetNext() : 0.0f);
    return sMask.m_fMinU - a <= u && u <= sMask.m_fMaxU + a && sMask.m_fMinV - a <= v &&
           v <= sMask.m_fMaxV + a;
}

bool CZoneNode::SpotPassesImageMask(const CSkinVertex& cVertex, const CAssets::SMask& sMask, EResult* pResult,
                                    CRandom* pRandom)
{
    if (pResult != nullptr)
    {
        // Image masks are tested per spot only: every vertex passes, unclassified.
        return true;
    }
    const float a = pRandom != nullptr ? sMask.m_fFuzziness * (2.0f * pRandom->GetNext() - 1.0f) : 0.0f;
    // Fuzziness moves the threshold both ways: 0.2 with a draw of 0.75 raises it from 0.5 to 0.6.
    return CAssets::GetValueFromMaskImage(sMask, cVertex.m_fU, cVertex.m_fV) > 0.5f + a;
}
