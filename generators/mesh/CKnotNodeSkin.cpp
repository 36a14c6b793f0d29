// The geometry of a knot: the skin pass and the three builders of one level (rim, inner wall, core disc).
// Every point is first an offset about the knot's centre in angle percent, turned into a place on the parent
// by the parent's anchor query and a ray at its skin; the builders then lift, bend and texture the points and
// hand each ring list to ComputeSkinsFromRing. The noise is one seeded source per compute, so a knot is the
// same on every thread count.
#include "generators/mesh/CKnotNode.h"

#include "generators/branch/CBranchNode.h"

#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/STimelineData.h"
#include "scene/CWindStateMgr.h"

#include "assets/CAssets.h"
#include "geometry/CVertexEditor.h"

#include "generators/kind/KindVectors.h"
#include "generators/kind/MaterialUvAreas.h"
#include "generators/kind/SkinVertexColumns.h"

#include "framework/CNoise.h"
#include "framework/CRandom.h"
#include "framework/EWindMode.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMathConstants.h"
#include "framework/OrlPrimitives.h"

#include <embree3/rtcore_ray.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

struct CKnotNode::SNoise
{
    CNoise m_cNoise{1, 0.8f};
    // The noise's amplitude factor.
    float k = 0.9f;
    OrlVec3 A{0.0f, 0.0f, 0.0f};
    OrlVec3 B{0.0f, 0.0f, 0.0f};

    float Noise2(float x, float y) const { return m_cNoise.m_cFastNoise.GetNoise(x, y); }
    float Noise3(const OrlVec3& p) const { return m_cNoise.m_cFastNoise.GetNoise(p.x, p.y, p.z); }
};

namespace
{
constexpr EMessage c_eParentTooDeformed = static_cast<EMessage>(64);
constexpr EMessage c_eTooHighOnParent = static_cast<EMessage>(65);
constexpr EMessage c_eTooLowOnParent = static_cast<EMessage>(66);
constexpr EMessage c_eVertexEditsLost = static_cast<EMessage>(103);
// Rays start this many radius limits above the surface point the parent gives.
constexpr float c_fRayLift = 5.0f;
// The parent's caster looks for a point's hit this many radius limits along its ray first, half a limit
// short of the spot on the spine it is aimed at (c_fRayLift), which keeps the traversal off the branch's
// far side (the near side lies about a radius, more than a limit, before the spine): a ray that finds no
// hit so near looks again as far as it reaches, so that every ray finds its nearest hit as before.
constexpr float c_fNearSideReach = c_fRayLift - 0.5f;
// The inner wall, the core and the centre ray look for hits within this many radius limits.
constexpr float c_fNearSearch = 1.5f;
constexpr float c_fSeamTolerance = 0.00005f;
// Where a point of MapPoints takes its hit from: its own cast, the point before it, the previous part's
// last ring, the first point of its own ring (its anchor is found, but no ray is cast for it).
constexpr unsigned char c_ucCast = 0;
constexpr unsigned char c_ucFromPrevious = 1;
constexpr unsigned char c_ucFromLastRing = 2;
constexpr unsigned char c_ucFromRingStart = 4;
// A point of PointsNoise whose value no one reads.
constexpr unsigned char c_ucUnread = 3;
// The slots of PointsNoise: the outer offset noise (rim, wall) and the core offset noise (wall, core).
constexpr int c_nOuterNoise = 0;
constexpr int c_nCoreNoise = 1;
// The edit skins: the rim, the inner wall and the core disc.
constexpr int c_nRimSkin = 0;
constexpr int c_nWallSkin = 1;
constexpr int c_nCoreSkin = 2;

OrlVec3 Unit(const OrlVec3& v)
{
    return v.LengthSquared() > 0.0f ? dvkind::Normalized(v) : v;
}

// The noise's values enter the offsets as a = k x noise + 0.6, which is finite (the noise lies within
// [-1, 1]): a product that is zero whatever a is gives the offset a zero, and 1 plus a zero is 1, so the
// points of a ring whose product is such need no noise. (a x t) x fAmount is zero for t = 0 and a finite
// amount, or for an amount of zero.
bool ReadsNoise(float t, float fAmount)
{
    return !((t == 0.0f && std::isfinite(fAmount)) || fAmount == 0.0f);
}

// Whether ring i of nRings reads the noise of a product (a x t) x fAmount, t = i / (nRings - 1), into
// vWanted.
void RingsReadingNoise(int nRings, float fAmount, std::vector<unsigned char>& vWanted)
{
    vWanted.resize(static_cast<std::size_t>(nRings));
    for (int i = 0; i < nRings; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(nRings - 1);
        vWanted[static_cast<std::size_t>(i)] = ReadsNoise(t, fAmount) ? 1 : 0;
    }
}

// A count from its factors, within 0 .. 2^31 - 1 (a value that is not a number counts 0).
std::int64_t Truncated(double dValue)
{
    if (!(dValue > 0.0))
    {
        return 0;
    }
    return static_cast<std::int64_t>(std::min(std::trunc(dValue), 2147483647.0));
}

// The skin sized for nRings rings of nPoints points.
void SizeRings(CSkin& cSkin, int nRings, int nPoints)
{
    cSkin.SetNumVertices(static_cast<unsigned int>(nRings) * static_cast<unsigned int>(nPoints));
}

void SetGrowthStart(CSkinVertexExtra& cExtra, const OrlVec3& vecStart)
{
    cExtra.m_afGeneratorValues[0] = vecStart.x;
    cExtra.m_afGeneratorValues[1] = vecStart.y;
    cExtra.m_afGeneratorValues[2] = vecStart.z;
}

Dravolith::EWindMode WindMode(const CNodeModelHost* pModel)
{
    return pModel != nullptr ? pModel->GetWindStateMgr().GetMode() : Dravolith::OFF;
}

// Cuts cSkin at its UV-tile seams into vPieces.
void CutPieces(const CSkin& cSkin, CNodeModelHost* pModel, std::vector<CSkin>& vPieces)
{
    std::vector<CSkin*> vCut;
    cSkin.CutUVSeams(c_fSeamTolerance, WindMode(pModel), vCut);
    vPieces.resize(vCut.size());
    for (std::size_t k = 0; k < vCut.size(); ++k)
    {
        vPieces[k] = *vCut[k];
        vPieces[k].SetUVTile(vCut[k]->GetUVTile());
        delete vCut[k];
    }
}
} // namespace

// --- Skin pass -----------------------------------------------------------------------------------------

void CKnotNode::ComputeSkin()
{
    m_bHasSkin.store(false);
    m_bBuffersFilled = false;
    if (GetNodeParent() == nullptr)
    {
        Clear(m_sLod);
        m_bValidPosition.store(false);
    }
    if (!m_bValidPosition.load())
    {
        return;
    }
    m_sLod.m_bDead = false;
    BuildLevel(m_sLod, 0, 0.0f);
    // Each skin is a grid of rings whose strips name every vertex (or empty).
    OrlBox3 cBox;
    m_sLod.m_cRimSkin.AddExtentsOfNamedVertices(cBox);
    m_sLod.m_cInnerSkin.AddExtentsOfNamedVertices(cBox);
    m_sLod.m_cCoreSkin.AddExtentsOfNamedVertices(cBox);
    SetExtents(cBox);
    m_bHasSkin.store(true);
    if (m_pGrowth != nullptr && !m_bComputingForGrowth)
    {
        m_pGrowth->m_bValid = IsValid(false);
    }
}

bool CKnotNode::BuildLevel(SLod& sLod, int nLod, float fLod)
{
    // The thread's working records, lent for this build.
    thread_local SScratch t_sScratch;
    struct SLend
    {
        SScratch*& m_pScratch;
        ~SLend()
        {
            // What the parts hand each other holds for this build alone.
            m_pScratch->m_sLastRing.m_uiPoints = 0;
            for (SNoiseRing& sRing : m_pScratch->m_asNoiseRings)
            {
                sRing.m_uiPoints = 0;
            }
            m_pScratch = nullptr;
        }
    } sLend{m_pScratch};
    m_pScratch = &t_sScratch;
    SPropertyValues sValues;
    FillPropertyValues(sValues);
    SNoise sNoise;
    // The seed stays within int however the document or the generator's variance set it.
    const int nSeed = std::max(RecordInt(REC_OUTER_NOISE_SEED), 0);
    sNoise.m_cNoise.m_cFastNoise.SetSeed(nSeed);
    sNoise.k = sNoise.m_cNoise.m_fAmplitude;
    CRandom cRandom(static_cast<unsigned int>(nSeed));
    const auto Draw = [&cRandom]() { return cRandom.GetNext() * 200.0f - 100.0f; };
    sNoise.A.z = Draw();
    sNoise.A.y = Draw();
    sNoise.A.x = Draw();
    sNoise.B.z = Draw();
    sNoise.B.y = Draw();
    sNoise.B.x = Draw();

    OrlMatrix3 matTurn(true);
    matTurn.RotateZ(sValues.m_fRotation);
    m_afRotation[0] = matTurn[0];
    m_afRotation[1] = matTurn[1];
    m_afRotation[2] = matTurn[3];
    m_afRotation[3] = matTurn[4];

    Clear(sLod);
    // Sizes that are no numbers (a damaged document's values) place nothing, as a knot of size 0.
    const float afSizes[] = {sValues.m_fOuterRadius, sValues.m_fInnerRadius, sValues.m_fCoreRadius,
                             sValues.m_fOuterHeight, sValues.m_fCoreHeight,  sValues.m_fLengthFactor,
                             sValues.m_fRotation,    sValues.m_fLip,         sValues.m_fCurvature};
    const bool bFinite =
        std::all_of(std::begin(afSizes), std::end(afSizes), [](float f) { return std::isfinite(f); });
    if (!bFinite || !(sValues.m_fOuterRadius > 0.0f))
    {
        return m_bValidPosition.load();
    }
    SRimResult sRim;
    if (!ComputeBranch(sValues, sLod, nLod, fLod, sNoise, sRim))
    {
        return false;
    }
    if (sValues.m_fInnerRadius > 0.0f)
    {
        if (!ComputeKnot(sValues, sLod, nLod, fLod, sRim, sNoise))
        {
            return false;
        }
        if (sValues.m_fCoreRadius > 0.0f && !ComputeCap(sValues, sLod, nLod, fLod, sRim, sNoise))
        {
            return false;
        }
        ComputeLod(sLod, nLod, fLod);
    }
    return true;
}

void CKnotNode::Counts(int nRingRecord, float fLod, int& nPoints, int& nRings) const
{
    CNodeModelHost* pModel = GetModelHost();
    const float fResolution = pModel != nullptr ? pModel->GetResolution() : 1.0f;
    const double F = RecordProfile(REC_RESOLUTION, fResolution);
    const double Fs = RecordProfile(REC_LOD_SLICE_SEGMENTS, fLod);
    const double Fr = RecordProfile(REC_LOD_RING_SEGMENTS, fLod);
    std::int64_t P = Truncated(Fs * (static_cast<double>(RecordInt(REC_SLICES)) + 1.0) * F);
    std::int64_t R = Truncated(Fr * (static_cast<double>(RecordInt(nRingRecord)) + 1.0) * F);
    P = P >= 4 ? P : 4;
    R = R > 1 ? R : 2;
    // Every point costs an anchor query and a ray: a part keeps at most c_uiMaxVertices of them.
    if (static_cast<std::uint64_t>(P) * static_cast<std::uint64_t>(R) > c_uiMaxVertices)
    {
        const std::int64_t nWantedPoints = P;
        const std::int64_t nWantedRings = R;
        P = std::min<std::int64_t>(P, static_cast<std::int64_t>(c_uiMaxVertices / 2));
        R = std::max<std::int64_t>(2,
                                   std::min<std::int64_t>(R, static_cast<std::int64_t>(c_uiMaxVertices) / P));
        OrlError(
            "A knot part of %lld rings of %lld points is too large; it keeps %lld rings of %lld points.\n",
            static_cast<long long>(nWantedRings), static_cast<long long>(nWantedPoints),
            static_cast<long long>(R), static_cast<long long>(P));
    }
    nPoints = static_cast<int>(P);
    nRings = static_cast<int>(R);
}

CRayCast* CKnotNode::ParentCaster() const
{
    // A branch's own search walks its skin triangle by triangle; the scene of its level-0 skin, which its
    // children share (the welds start it on the same skin), answers a ray in a fraction of that, sixteen at
    // a time. A sub-division branch is searched on its sub-division skin, so it keeps its own search.
    CNode* pParent = GetNodeParent();
    if (dynamic_cast<CBranchNode*>(pParent) == nullptr || pParent->IsSubDivNode())
    {
        return nullptr;
    }
    CSkin* pSkin = pParent->GetEditSkin(0, 0);
    if (pSkin == nullptr || pSkin->GetNumIndices() < 3)
    {
        return nullptr;
    }
    pParent->m_cRayCast.Start(pSkin);
    return &pParent->m_cRayCast;
}

bool CKnotNode::CastFromAbove(const OrlVec3& vecPosition, const OrlMatrix3& matFrame, float fLod, bool bRim,
                              CSkinVertex& cVertex, CSkinVertexExtra& cExtra)
{
    const float S = m_fRadiusLimit;
    const OrlRay cRay(vecPosition + matFrame * OrlVec3(0.0f, c_fRayLift * S, 0.0f),
                      matFrame * OrlVec3(0.0f, -1.0f, 0.0f));
    // A parent that fills only some of the extra's values must not leave those of an earlier cast.
    cVertex = CSkinVertex();
    cExtra = CSkinVertexExtra();
    if (const CRayCast* pCaster = ParentCaster())
    {
        return pCaster->CastForWeld(cRay.m_vecOrigin, cRay.m_vecDirection, FLT_MAX, cVertex, cExtra);
    }
    CNode* pParent = GetNodeParent();
    int nIndex = 0;
    return bRim ? pParent->RayIntersects(cRay, fLod, cVertex, cExtra, m_uiSeedId, -1.0f, nullptr, nIndex)
                : pParent->RayIntersects(cRay, fLod, cVertex, cExtra, m_uiSeedId, c_fNearSearch * S,
                                         m_pWeldHints.get(), nIndex);
}

bool CKnotNode::MapPoints(const SPropertyValues& sValues, float fLod, bool bRim, CSkin& cSkin, int nRings,
                          int nPoints)
{
    CSkinVertex* const pHits = cSkin.GetVertices();
    CSkinVertexExtra* const pHitExtras = cSkin.GetExtras();
    CNode* pParent = GetNodeParent();
    const std::size_t uiCount = static_cast<std::size_t>(nRings) * static_cast<std::size_t>(nPoints);
    m_pScratch->m_vOuts.resize(uiCount);
    const CRayCast* pCaster = ParentCaster();
    const float S = m_fRadiusLimit;
    const float fAngle = m_fAngleStartPercent + GetCommonOffsetValue(COMMON_ROTATION);
    const float fPercent = m_fAbsoluteStartPercent + GetCommonOffsetValue(COMMON_POSITION);
    // The anchor query's spot of point k.
    const auto Spot = [&](std::size_t k, float& fSpotPercent, float& fSpotAngle)
    {
        const OrlVec2& vecOffset = m_pScratch->m_vOffsets[k];
        const float fTurnedX = m_afRotation[0] * vecOffset.x + m_afRotation[2] * vecOffset.y;
        const float fTurnedY = m_afRotation[1] * vecOffset.x + m_afRotation[3] * vecOffset.y;
        fSpotPercent = fPercent + fTurnedY * sValues.m_fLengthFactor;
        fSpotAngle = fAngle + fTurnedX;
    };
    if (pCaster == nullptr)
    {
        std::fill_n(pHits, uiCount, CSkinVertex());
        std::fill_n(pHitExtras, uiCount, CSkinVertexExtra());
        for (std::size_t k = 0; k < uiCount; ++k)
        {
            float fSpotPercent = 0.0f;
            float fSpotAngle = 0.0f;
            Spot(k, fSpotPercent, fSpotAngle);
            OrlVec3 vecPosition(0.0f, 0.0f, 0.0f);
            OrlMatrix3 matFrame(true);
            OrlMatrix3 matAttachment(true);
            float fStartDistance = 0.0f;
            float fRadiusLimit = 0.0f;
            if (!pParent->ComputeAnchorPoint(fSpotPercent, fSpotAngle, -1, vecPosition, matFrame,
                                             matAttachment, fStartDistance, fRadiusLimit, m_pWeldHints.get(),
                                             m_uiSeedId, m_pGenerator, false))
            {
                return false;
            }
            const OrlVec3 vecOrigin = vecPosition + matFrame * OrlVec3(0.0f, c_fRayLift * S, 0.0f);
            const OrlVec3 vecDown = matFrame * OrlVec3(0.0f, -1.0f, 0.0f);
            m_pScratch->m_vOuts[k] = Unit(-vecDown);
            int nIndex = 0;
            const OrlRay cRay(vecOrigin, vecDown);
            const bool bHit = bRim ? pParent->RayIntersects(cRay, fLod, pHits[k], pHitExtras[k], m_uiSeedId,
                                                            -1.0f, nullptr, nIndex)
                                   : pParent->RayIntersects(cRay, fLod, pHits[k], pHitExtras[k], m_uiSeedId,
                                                            c_fNearSearch * S, m_pWeldHints.get(), nIndex);
            if (!bHit)
            {
                return false;
            }
        }
    }
    else
    {
        // The caster's parent is a branch (ParentCaster): sixteen anchors at once, then their packet. Every
        // point that hits is written whole by the cast, and a miss fails the part, so the hits need no
        // clearing first. A point whose spot is the very spot of another has that point's anchor, ray and
        // hit: a point of the spot of the point before it (a ring drawn together into the centre) copies
        // that point, and a point of the first ring copies the point of the previous part's last ring at
        // its place in the ring where their spots are the same (where the rim hands over to the wall and
        // the wall to the core); only the others are cast. A ring's last point, at the angle that closes
        // the ring, mostly falls on its first point's spot: its anchor is found with the others (the
        // branch's search hints follow every spot asked), but it copies that point's ray and hit.
        auto* pBranch = static_cast<CBranchNode*>(pParent);
        // The part's records are written by the hits below: the cache lines of a packet's records (and of
        // the records before them that copy a hit) are asked for as the packet goes out, so that they arrive
        // while its rays are traced, a packet's worth at a time rather than all at once.
        std::size_t uiFetched = 0;
        const auto Fetch = [&](std::size_t uiEnd)
        {
            const auto Lines = [](const void* pFirst, const void* pEnd)
            {
                const auto uiEndByte = reinterpret_cast<std::uintptr_t>(pEnd);
                for (std::uintptr_t uiByte = reinterpret_cast<std::uintptr_t>(pFirst) & ~std::uintptr_t(63);
                     uiByte < uiEndByte; uiByte += 64)
                {
                    __builtin_prefetch(reinterpret_cast<const void*>(uiByte), 1, 2);
                }
            };
            if (uiEnd > uiFetched)
            {
                Lines(pHits + uiFetched, pHits + uiEnd);
                Lines(pHitExtras + uiFetched, pHitExtras + uiEnd);
                uiFetched = uiEnd;
            }
        };
        std::vector<float>& vPercents = m_pScratch->m_vSpotPercents;
        std::vector<float>& vAngles = m_pScratch->m_vSpotAngles;
        std::vector<unsigned int>& vCast = m_pScratch->m_vCast;
        std::vector<unsigned char>& vSource = m_pScratch->m_vSpotSource;
        SLastRing& sLast = m_pScratch->m_sLastRing;
        const std::size_t uiRing = static_cast<std::size_t>(nPoints);
        const bool bLast = sLast.m_uiPoints == uiRing;
        vPercents.resize(uiCount);
        vAngles.resize(uiCount);
        vSource.resize(uiCount);
        vCast.clear();
        // The points that cast a ray of their own.
        std::size_t uiRays = 0;
        const auto Same = [](float a, float b, float c, float d)
        { return std::memcmp(&a, &b, sizeof(float)) == 0 && std::memcmp(&c, &d, sizeof(float)) == 0; };
        for (std::size_t k = 0; k < uiCount; ++k)
        {
            Spot(k, vPercents[k], vAngles[k]);
            if (bLast && k < uiRing &&
                Same(vPercents[k], sLast.m_vPercents[k], vAngles[k], sLast.m_vAngles[k]))
            {
                vSource[k] = c_ucFromLastRing;
            }
            else if (k > 0 && Same(vPercents[k], vPercents[k - 1], vAngles[k], vAngles[k - 1]))
            {
                vSource[k] = c_ucFromPrevious;
            }
            else
            {
                const std::size_t uiStart = k - k % uiRing;
                vSource[k] = k + 1 == uiStart + uiRing && uiStart < k &&
                                     Same(vPercents[k], vPercents[uiStart], vAngles[k], vAngles[uiStart])
                                 ? c_ucFromRingStart
                                 : c_ucCast;
                uiRays += vSource[k] == c_ucCast ? 1 : 0;
                vCast.push_back(static_cast<unsigned int>(k));
            }
        }
        const std::size_t uiCast = vCast.size();
        // Every cast point's anchor in one query (a point whose spot passes no mask fails the part before
        // any ray is cast), then their rays sixteen at a time.
        std::vector<float>& vCastPercents = m_pScratch->m_vCastPercents;
        std::vector<float>& vCastAngles = m_pScratch->m_vCastAngles;
        std::vector<OrlVec3>& vPositions = m_pScratch->m_vAnchorPositions;
        std::vector<OrlMatrix3>& vFrames = m_pScratch->m_vAnchorFrames;
        vCastPercents.resize(uiCast);
        vCastAngles.resize(uiCast);
        vPositions.resize(uiCast);
        vFrames.resize(uiCast);
        for (std::size_t n = 0; n < uiCast; ++n)
        {
            vCastPercents[n] = vPercents[vCast[n]];
            vCastAngles[n] = vAngles[vCast[n]];
        }
        if (!pBranch->ComputeAnchorPoints(uiCast, vCastPercents.data(), vCastAngles.data(), vPositions.data(),
                                          vFrames.data(), m_pWeldHints.get(), m_pGenerator))
        {
            return false;
        }
        constexpr std::size_t c_uiLanes = 16;
        RTCRayHit16 sPacket;
        alignas(64) int aiValid[c_uiLanes];
        // The cast points that take a ray of their own, sixteen at a time.
        std::size_t uiNext = 0;
        const auto NextRay = [&]()
        {
            while (uiNext < uiCast && vSource[vCast[uiNext]] != c_ucCast)
            {
                ++uiNext;
            }
            return uiNext < uiCast ? uiNext++ : uiCast;
        };
        // The rings' frames replace the normal of every hit but those of the rim's first ring, which keeps
        // its frames (ComputeSkinFromRings): only a packet that holds one of its points (the first packets'
        // lanes go in the points' order) interpolates the normals, the others take their corners'.
        const auto CastBatch = [&](bool bNormals)
        {
            return bNormals ? pCaster->CastCoherentWeldBatch16(aiValid, sPacket, pHits, pHitExtras, uiCount)
                            : pCaster->CastCoherentWeldBatch16CornerNormal(aiValid, sPacket, pHits,
                                                                           pHitExtras, uiCount);
        };
        for (std::size_t n = NextRay(); n < uiCast;)
        {
            const bool bNormals = bRim && vCast[n] < uiRing;
            for (std::size_t uiLane = 0; uiLane < c_uiLanes; ++uiLane, n = n < uiCast ? NextRay() : uiCast)
            {
                aiValid[uiLane] = n < uiCast ? -1 : 0;
                if (n >= uiCast)
                {
                    CRayCast::SetEmptyWeldLane(sPacket, static_cast<int>(uiLane));
                    continue;
                }
                const OrlMatrix3& matFrame = vFrames[n];
                const OrlVec3 vecOrigin = vPositions[n] + matFrame * OrlVec3(0.0f, c_fRayLift * S, 0.0f);
                const OrlVec3 vecDown = matFrame * OrlVec3(0.0f, -1.0f, 0.0f);
                const unsigned int uiPoint = vCast[n];
                m_pScratch->m_vOuts[uiPoint] = Unit(-vecDown);
                CRayCast::SetWeldLane(sPacket, static_cast<int>(uiLane), vecOrigin, vecDown, uiPoint,
                                      c_fNearSideReach * S);
                Fetch(std::size_t(uiPoint) + 1);
            }
            if (!CastBatch(bNormals))
            {
                // The lanes that found nothing near are cast again without a far limit (a lane whose hit
                // is not answered finds the same hit again, and fails the part).
                for (std::size_t uiLane = 0; uiLane < c_uiLanes; ++uiLane)
                {
                    const bool bAgain =
                        aiValid[uiLane] != 0 && sPacket.hit.geomID[uiLane] == RTC_INVALID_GEOMETRY_ID;
                    aiValid[uiLane] = bAgain ? -1 : 0;
                    if (bAgain)
                    {
                        sPacket.ray.tfar[uiLane] = FLT_MAX;
                    }
                }
                if (!CastBatch(bNormals))
                {
                    return false;
                }
            }
        }
        Fetch(uiCount);
        if (uiRays < uiCount)
        {
            for (std::size_t k = 0; k < uiCount; ++k)
            {
                if (vSource[k] == c_ucFromRingStart)
                {
                    pHits[k] = pHits[k + 1 - uiRing];
                    pHitExtras[k] = pHitExtras[k + 1 - uiRing];
                    m_pScratch->m_vOuts[k] = m_pScratch->m_vOuts[k + 1 - uiRing];
                }
                else if (vSource[k] == c_ucFromPrevious)
                {
                    pHits[k] = pHits[k - 1];
                    pHitExtras[k] = pHitExtras[k - 1];
                    m_pScratch->m_vOuts[k] = m_pScratch->m_vOuts[k - 1];
                }
                else if (vSource[k] == c_ucFromLastRing)
                {
                    pHits[k] = sLast.m_vHits[k];
                    pHitExtras[k] = sLast.m_vHitExtras[k];
                    m_pScratch->m_vOuts[k] = sLast.m_vOuts[k];
                }
            }
        }
        // This part's last ring as placed, for the next part.
        const std::size_t uiLastFirst = uiCount - uiRing;
        sLast.m_uiPoints = uiRing;
        sLast.m_vPercents.assign(vPercents.begin() + static_cast<std::ptrdiff_t>(uiLastFirst),
                                 vPercents.end());
        sLast.m_vAngles.assign(vAngles.begin() + static_cast<std::ptrdiff_t>(uiLastFirst), vAngles.end());
        sLast.m_vHits.assign(pHits + uiLastFirst, pHits + uiCount);
        sLast.m_vHitExtras.assign(pHitExtras + uiLastFirst, pHitExtras + uiCount);
        sLast.m_vOuts.assign(m_pScratch->m_vOuts.begin() + static_cast<std::ptrdiff_t>(uiLastFirst),
                             m_pScratch->m_vOuts.end());
    }
    return true;
}

void CKnotNode::FillAngles(int nPoints, const SPropertyValues& v, const SNoise& n)
{
    // The shape noises depend on the angle, the noise's seed and the three shape scales alone: every ring
    // of every part takes them from here, and a part of as many points and the same seed and scales as the
    // one before (of this knot or of the knot before on the thread) takes the same angles.
    const float afScales[3] = {v.m_fOuterShapeScale, v.m_fInnerShapeScale, v.m_fCoreShapeScale};
    const int nSeed = n.m_cNoise.m_cFastNoise.GetSeed();
    if (nPoints == m_pScratch->m_nAnglePoints && nSeed == m_pScratch->m_nAngleSeed &&
        std::memcmp(afScales, m_pScratch->m_afAngleScales, sizeof(afScales)) == 0)
    {
        return;
    }
    m_pScratch->m_nAnglePoints = nPoints;
    m_pScratch->m_nAngleSeed = nSeed;
    std::memcpy(m_pScratch->m_afAngleScales, afScales, sizeof(afScales));
    m_pScratch->m_vAngles.resize(static_cast<std::size_t>(nPoints));
    for (int j = 0; j < nPoints; ++j)
    {
        SAngle& sAngle = m_pScratch->m_vAngles[static_cast<std::size_t>(j)];
        const float fTheta = c_fTwoPi * (static_cast<float>(j) / static_cast<float>(nPoints - 1));
        const float c = std::cos(fTheta);
        const float s = std::sin(fTheta);
        sAngle.m_fCos = c;
        sAngle.m_fSin = s;
        sAngle.m_fOuterShape = n.Noise2(c * v.m_fOuterShapeScale, s * v.m_fOuterShapeScale);
        sAngle.m_fInnerShape = n.Noise2(c * v.m_fInnerShapeScale + n.A.x, s * v.m_fInnerShapeScale + n.A.y);
        sAngle.m_fCoreShape = n.Noise2(c * v.m_fCoreShapeScale + n.B.x, s * v.m_fCoreShapeScale + n.B.y);
    }
}

void CKnotNode::PointsNoise(const CNoise& cNoise, const CSkinVertex* pVertices, int nRings, int nPoints,
                            float fScale, const OrlVec3* pShift, int nSlot,
                            const std::vector<unsigned char>& vRingWanted, std::vector<float>& vOut)
{
    const std::size_t uiRing = static_cast<std::size_t>(nPoints);
    const std::size_t uiCount = static_cast<std::size_t>(nRings) * uiRing;
    std::vector<float>& vX = m_pScratch->m_vNoiseX;
    std::vector<float>& vY = m_pScratch->m_vNoiseY;
    std::vector<float>& vZ = m_pScratch->m_vNoiseZ;
    vX.resize(uiCount);
    vY.resize(uiCount);
    vZ.resize(uiCount);
    vOut.resize(uiCount);
    for (std::size_t k = 0; k < uiCount; ++k)
    {
        OrlVec3 q = pVertices[k].m_vecPosition * fScale;
        if (pShift != nullptr)
        {
            q = q + *pShift;
        }
        vX[k] = q.x;
        vY[k] = q.y;
        vZ[k] = q.z;
    }
    // The noise is asked once a spot, and only for the rings that read it: a point at the very spot of the
    // point before it takes its value where that point has one, and a point of the first ring the value of
    // the slot's last ring at its place where their spots are the same. The others get 0.
    SNoiseRing& sLast = m_pScratch->m_asNoiseRings[nSlot];
    const bool bLast = sLast.m_uiPoints == uiRing;
    std::vector<unsigned char>& vSource = m_pScratch->m_vNoiseSource;
    std::vector<float>& vAsked = m_pScratch->m_vNoiseAsked;
    vSource.resize(uiCount);
    vAsked.resize(4 * uiCount);
    float* const pX = vAsked.data();
    float* const pY = pX + uiCount;
    float* const pZ = pY + uiCount;
    float* const pValues = pZ + uiCount;
    const auto Same = [](float x0, float y0, float z0, float x1, float y1, float z1)
    {
        return std::memcmp(&x0, &x1, sizeof(float)) == 0 && std::memcmp(&y0, &y1, sizeof(float)) == 0 &&
               std::memcmp(&z0, &z1, sizeof(float)) == 0;
    };
    std::size_t uiAsked = 0;
    for (std::size_t k = 0, uiRingEnd = 0, uiRingIndex = 0; k < uiCount; ++k)
    {
        // Whether the ring of point k reads the noise, found once a ring.
        if (k == uiRingEnd)
        {
            uiRingEnd += uiRing;
            ++uiRingIndex;
        }
        if (vRingWanted[uiRingIndex - 1] == 0)
        {
            vSource[k] = c_ucUnread;
        }
        else if (bLast && k < uiRing &&
                 Same(vX[k], vY[k], vZ[k], sLast.m_vX[k], sLast.m_vY[k], sLast.m_vZ[k]))
        {
            vSource[k] = c_ucFromLastRing;
        }
        else if (k > 0 && vSource[k - 1] != c_ucUnread &&
                 Same(vX[k], vY[k], vZ[k], vX[k - 1], vY[k - 1], vZ[k - 1]))
        {
            vSource[k] = c_ucFromPrevious;
        }
        else
        {
            vSource[k] = c_ucCast;
            pX[uiAsked] = vX[k];
            pY[uiAsked] = vY[k];
            pZ[uiAsked] = vZ[k];
            ++uiAsked;
        }
    }
    if (uiAsked == uiCount)
    {
        cNoise.m_cFastNoise.GetNoise(vX.data(), vY.data(), vZ.data(), static_cast<int>(uiCount), vOut.data());
    }
    else
    {
        if (uiAsked > 0)
        {
            cNoise.m_cFastNoise.GetNoise(pX, pY, pZ, static_cast<int>(uiAsked), pValues);
        }
        std::size_t uiNext = 0;
        for (std::size_t k = 0; k < uiCount; ++k)
        {
            vOut[k] = vSource[k] == c_ucCast           ? pValues[uiNext++]
                      : vSource[k] == c_ucFromPrevious ? vOut[k - 1]
                      : vSource[k] == c_ucUnread       ? 0.0f
                                                       : sLast.m_vValues[k];
        }
    }
    // This call's last ring, for the next call of the slot, where it has its values.
    if (vRingWanted[static_cast<std::size_t>(nRings - 1)] == 0)
    {
        sLast.m_uiPoints = 0;
        return;
    }
    const auto uiLastFirst = static_cast<std::ptrdiff_t>(uiCount - uiRing);
    sLast.m_uiPoints = uiRing;
    sLast.m_vX.assign(vX.begin() + uiLastFirst, vX.end());
    sLast.m_vY.assign(vY.begin() + uiLastFirst, vY.end());
    sLast.m_vZ.assign(vZ.begin() + uiLastFirst, vZ.end());
    sLast.m_vValues.assign(vOut.begin() + uiLastFirst, vOut.end());
}

void CKnotNode::ReportNoPlace()
{
    m_bValidPosition.store(false);
    const float fPosition = m_fAbsoluteStartPercent + GetCommonOffsetValue(COMMON_POSITION);
    ReportNewMessage(fPosition > 0.75f   ? c_eTooHighOnParent
                     : fPosition < 0.25f ? c_eTooLowOnParent
                                         : c_eParentTooDeformed);
}

void CKnotNode::ApplyVertexEdits(CSkin& cSkin, int nSkin, int nLod)
{
    CVertexEditor* pEditor = GetVertexEditor(nSkin, nLod, true);
    if (pEditor == nullptr)
    {
        return;
    }
    if (pEditor->InitFromSkin(this, &cSkin, nSkin, nLod))
    {
        ReportNewMessage(c_eVertexEditsLost);
    }
    pEditor->ApplyEditsToSkin();
    pEditor->ApplyRotateEditsToSkin();
}

void CKnotNode::ApplyUvAreaOrCut(CSkin& cSkin, std::vector<CSkin>& vPieces, unsigned int uiMaterial,
                                 int nArea)
{
    CNodeModelHost* pModel = GetModelHost();
    OrlVec2 avecCorners[4];
    const bool bArea = nArea != c_nNoUvArea && dvkind::MaterialUvAreaCorners(
                                                   pModel, static_cast<int>(uiMaterial), nArea, avecCorners);
    if (!GetNodeParent()->ExtensionsRequireSeams())
    {
        if (bArea)
        {
            cSkin.ApplyUVArea(avecCorners);
        }
        return;
    }
    CutPieces(cSkin, pModel, vPieces);
    if (bArea)
    {
        for (CSkin& cPiece : vPieces)
        {
            cPiece.ApplyUVArea(avecCorners);
        }
    }
}

bool CKnotNode::HasSizedParent(SLod& sLod)
{
    CNode* pParent = GetNodeParent();
    if (pParent == nullptr || pParent->GetSize() == 0.0f)
    {
        m_bValidPosition.store(false);
        Clear(sLod);
        return false;
    }
    return true;
}

template <typename FOffset>
void CKnotNode::FillOffsets(int nRings, int nPoints, FOffset fnOffset)
{
    m_pScratch->m_vOffsets.resize(static_cast<std::size_t>(nPoints) * static_cast<std::size_t>(nRings));
    for (int i = 0; i < nRings; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(nRings - 1);
        for (int j = 0; j < nPoints; ++j)
        {
            m_pScratch->m_vOffsets[static_cast<std::size_t>(i * nPoints + j)] =
                fnOffset(t, m_pScratch->m_vAngles[static_cast<std::size_t>(j)]);
        }
    }
}

template <typename FPoint>
void CKnotNode::LiftPoints(CSkin& cSkin, int nRings, int nPoints, FPoint fnPoint)
{
    const bool bGrowth = m_bComputingForGrowth && m_pGrowth != nullptr;
    CSkinVertex* const pVertices = cSkin.GetVertices();
    CSkinVertexExtra* const pExtras = cSkin.GetExtras();
    for (int i = 0; i < nRings; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(nRings - 1);
        CSkinVertex* const pRing = pVertices + i * nPoints;
        CSkinVertexExtra* const pRingExtras = pExtras + i * nPoints;
        for (int j = 0; j < nPoints; ++j)
        {
            const std::size_t k = static_cast<std::size_t>(i * nPoints + j);
            fnPoint(t, j, pRing[j], m_pScratch->m_vOuts[k], k);
            if (bGrowth)
            {
                SetGrowthStart(pRingExtras[j], m_pGrowth->m_vecStart);
            }
        }
    }
}

bool CKnotNode::PlacePoints(const SPropertyValues& sValues, float fLod, bool bRim, CSkin& cSkin, int nRings,
                            int nPoints, SLod& sLod)
{
    if (!MapPoints(sValues, fLod, bRim, cSkin, nRings, nPoints))
    {
        ReportNoPlace();
        Clear(sLod);
        return false;
    }
    return true;
}

CKnotNode::SInnerLayer CKnotNode::InnerLayer(SLod& sLod, int nSkin)
{
    if (nSkin == c_nWallSkin)
    {
        return {sLod.m_cInnerSkin,
                sLod.m_vInnerPieces,
                m_uiInnerMaterial,
                m_nInnerUvArea,
                REC_MATERIAL_INNER,
                REC_RINGS_INNER,
                nSkin};
    }
    return {sLod.m_cCoreSkin,
            sLod.m_vCorePieces,
            m_uiCoreMaterial,
            m_nCoreUvArea,
            REC_MATERIAL_CORE,
            REC_RINGS_CORE,
            nSkin};
}

bool CKnotNode::StartInnerLayer(const SInnerLayer& sLayer, const SPropertyValues& v, SLod& sLod, float fLod,
                                const SNoise& n, int& nPoints, int& nRings)
{
    sLayer.m_vSeamCuts.clear();
    sLayer.m_uiMaterial = 0;
    sLayer.m_nUvArea = c_nNoUvArea;
    if (!HasSizedParent(sLod))
    {
        return false;
    }
    sLayer.m_uiMaterial = static_cast<unsigned int>(
        std::max(m_acOffsetProperties[sLayer.m_nMaterialRecord].GetAsMaterial(m_vEdits), 0));
    sLayer.m_nUvArea = GetAltGeneratorValue(sLayer.m_nSkin - 1);

    Counts(sLayer.m_nRingRecord, fLod, nPoints, nRings);
    SizeRings(sLayer.m_cSkin, nRings, nPoints);
    FillAngles(nPoints, v, n);
    return true;
}

void CKnotNode::FinishInnerLayer(const SInnerLayer& sLayer, int nLod, int nRings, int nPoints,
                                 bool bRingFrames, bool bFlatLastRing, const SRimResult& sRim)
{
    CNodeModelHost* pModel = GetModelHost();
    const bool bQuads = pModel != nullptr && pModel->UseQuadsOnBranchesAndCaps();
    ComputeSkinFromRings(sLayer.m_cSkin, nRings, nPoints, false, false, bRingFrames, bFlatLastRing,
                         sRim.m_vecURange, bQuads);
    ApplyVertexEdits(sLayer.m_cSkin, sLayer.m_nSkin, nLod);
    ApplyUvAreaOrCut(sLayer.m_cSkin, sLayer.m_vSeamCuts, sLayer.m_uiMaterial, sLayer.m_nUvArea);
}

// --- Rim -------------------------------------------------------------------------------------------------

bool CKnotNode::ComputeBranch(const SPropertyValues& v, SLod& sLod, int nLod, float fLod, const SNoise& n,
                              SRimResult& sRim)
{
    sLod.m_vRimPieces.clear();
    sLod.m_vRimPieceMaterials.clear();
    m_uiRimMaterial = 0;
    CNode* pParent = GetNodeParent();
    if (!HasSizedParent(sLod))
    {
        return false;
    }
    sLod.m_cRimSkin.SetPositionOffset(OrlVec3(0.0f, 0.0f, 0.0f), false);
    int nMaterial = 0;
    pParent->InheritMaterialId(pParent->GetBranchMaterialIndex(), nMaterial);
    m_uiRimMaterial = static_cast<unsigned int>(std::max(nMaterial, 0));

    const OrlMatrix3& F = m_matStartOrientation;
    CSkinVertex cCentre;
    CSkinVertexExtra cCentreExtra;
    if (!CastFromAbove(m_vecStartPosition, F, fLod, false, cCentre, cCentreExtra))
    {
        m_fKnotSize = 0.0f;
        m_bValidPosition.store(false);
        m_vecKnotCentre = m_vecStartPosition;
        ReportNewMessage(c_eParentTooDeformed);
        Clear(sLod);
        return false;
    }
    const OrlVec3 vecHit = cCentre.m_vecPosition;
    const OrlVec3 vecStartOut = F * OrlVec3(0.0f, 1.0f, 0.0f);
    sRim.m_vecCoreCentre = vecHit + vecStartOut * v.m_fCoreHeight;
    m_vecKnotCentre = vecHit + vecStartOut * std::max(v.m_fCoreHeight, v.m_fOuterHeight);

    int P = 0;
    int R = 0;
    Counts(REC_RINGS_OUTER, fLod, P, R);
    // With a lip the rim's last ring comes once more, without its lip.
    const bool bLipRing = v.m_fLip > 0.0f && v.m_fInnerRadius > 0.0f;
    CSkin& cRim = sLod.m_cRimSkin;
    SizeRings(cRim, bLipRing ? R + 1 : R, P);
    // The rim starts a build: the last rings of an earlier build are none of this build's.
    m_pScratch->m_sLastRing.m_uiPoints = 0;
    for (SNoiseRing& sRing : m_pScratch->m_asNoiseRings)
    {
        sRing.m_uiPoints = 0;
    }
    FillAngles(P, v, n);
    std::vector<OrlVec3>& vUnlipped = m_pScratch->m_vUnlipped;
    vUnlipped.resize(static_cast<std::size_t>(P));
    const bool bGrowth = m_bComputingForGrowth && m_pGrowth != nullptr;

    FillOffsets(R, P,
                [&v, &n](float t, const SAngle& sAngle)
                {
                    const float c = sAngle.m_fCos;
                    const float s = sAngle.m_fSin;
                    float r = v.m_fOuterRadius + (v.m_fInnerRadius - v.m_fOuterRadius) * t;
                    r *= 1.0f + n.k * sAngle.m_fInnerShape * v.m_fInnerShapeAmount * t;
                    const float fR = r * (1.0f + n.k * sAngle.m_fOuterShape * v.m_fOuterShapeAmount);
                    const float X = ((v.m_fInnerScale - 1.0f) * t + 1.0f) * fR * c * v.m_fOuterScale;
                    const float Y = (0.5f * t * (1.0f - v.m_fOuterScale) + 1.0f) * fR * s;
                    return OrlVec2(X, Y);
                });
    if (!PlacePoints(v, fLod, true, cRim, R, P, sLod))
    {
        return false;
    }
    CSkinVertex* const pRim = cRim.GetVertices();
    CSkinVertexExtra* const pRimExtras = cRim.GetExtras();
    std::vector<float>& vNoise = m_pScratch->m_vNoise;
    std::vector<unsigned char>& vWanted = m_pScratch->m_vNoiseRings;
    RingsReadingNoise(R, v.m_fOuterOffsetAmount, vWanted);
    PointsNoise(n.m_cNoise, pRim, R, P, v.m_fOuterOffsetScale, nullptr, c_nOuterNoise, vWanted, vNoise);
    for (int i = 0; i < R; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(R - 1);
        const float fOffsetProfile = RecordProfile(REC_OUTER_OFFSET, t);
        const float fLipProfile = RecordProfile(REC_OUTER_LIP, t);
        CSkinVertex* const pRing = pRim + i * P;
        const float fRise = v.m_fOuterHeight * fOffsetProfile;
        const float fLipStep = fLipProfile * v.m_fLip;
        int j = 0;
        // Four points side by side with the arithmetic of the one-point code below (the same operations in
        // the same order in each lane).
        for (; j + 4 <= P; j += 4)
        {
            const std::size_t k = static_cast<std::size_t>(i * P + j);
            dvcolumns::SVec4x3 vP;
            __m128 vWord;
            dvcolumns::Load(pRing + j, offsetof(CSkinVertex, m_vecPosition), vP, vWord);
            const OrlVec3* pOuts = &m_pScratch->m_vOuts[k];
            const dvcolumns::SVec4x3 vOut = dvcolumns::Columns(pOuts[0], pOuts[1], pOuts[2], pOuts[3]);
            const __m128 vA =
                _mm_add_ps(_mm_mul_ps(_mm_set1_ps(n.k), _mm_loadu_ps(&vNoise[k])), _mm_set1_ps(0.6f));
            const __m128 f = _mm_add_ps(_mm_set1_ps(1.0f), _mm_mul_ps(_mm_mul_ps(vA, _mm_set1_ps(t)),
                                                                      _mm_set1_ps(v.m_fOuterOffsetAmount)));
            vP = dvcolumns::Add(vP, dvcolumns::Scale(vOut, _mm_mul_ps(_mm_set1_ps(fRise), f)));
            if (i == R - 1)
            {
                dvcolumns::Rows(vP, &vUnlipped[static_cast<std::size_t>(j)]);
            }
            const dvcolumns::SVec4x3 vBend = dvcolumns::UnitWherePositive(dvcolumns::Add(
                dvcolumns::UnitWherePositive(dvcolumns::Sub(vP, dvcolumns::Splat(vecHit))), vOut));
            vP = dvcolumns::Add(vP, dvcolumns::Scale(vBend, _mm_set1_ps(fLipStep)));
            dvcolumns::Store(pRing + j, offsetof(CSkinVertex, m_vecPosition), vP, vWord);
        }
        for (; j < P; ++j)
        {
            CSkinVertex& cVertex = pRing[j];
            const OrlVec3& vecOut = m_pScratch->m_vOuts[static_cast<std::size_t>(i * P + j)];
            OrlVec3& p = cVertex.m_vecPosition;
            const float f = 1.0f + (n.k * vNoise[static_cast<std::size_t>(i * P + j)] + 0.6f) * t *
                                       v.m_fOuterOffsetAmount;
            p = p + vecOut * (fRise * f);
            if (i == R - 1)
            {
                vUnlipped[static_cast<std::size_t>(j)] = p;
            }
            p = p + Unit(Unit(p - vecHit) + vecOut) * fLipStep;
        }
    }
    // The first ring's first point stays where the rings above placed it.
    m_fKnotSize = 1.25f * (m_vecKnotCentre - pRim[0].m_vecPosition).Length();
    if (bGrowth)
    {
        for (int k = 0; k < R * P; ++k)
        {
            SetGrowthStart(pRimExtras[k], m_pGrowth->m_vecStart);
        }
    }

    if (bLipRing)
    {
        CSkinVertex* const pCopy = pRim + R * P;
        std::copy(pRim + (R - 1) * P, pRim + R * P, pCopy);
        std::copy(pRimExtras + (R - 1) * P, pRimExtras + R * P, pRimExtras + R * P);
        for (int j = 0; j < P; ++j)
        {
            CSkinVertex& cPoint = pCopy[j];
            const OrlVec3& vecUnlipped = vUnlipped[static_cast<std::size_t>(j)];
            const float d = (cPoint.m_vecPosition - vecUnlipped).Length();
            cPoint.m_vecPosition = vecUnlipped;
            const float D = (pRim[j].m_vecPosition - vecHit).Length();
            if (D > 0.0f)
            {
                cPoint.m_fU += (cCentre.m_fU - cPoint.m_fU) * (d / D);
                cPoint.m_fV += (cCentre.m_fV - cPoint.m_fV) * (d / D);
            }
        }
    }

    // The first ring's u made continuous across the parent's seam, its range and its v span.
    const float fPeriod = pRimExtras[0].m_afInterpolatedValues[1] - pRimExtras[0].m_afInterpolatedValues[0];
    float fMinU = pRim[0].m_fU;
    float fMaxU = fMinU;
    float fMinV = pRim[0].m_fV;
    float fMaxV = fMinV;
    for (int j = 1; j < P; ++j)
    {
        CSkinVertex& cPoint = pRim[j];
        const float fPrevious = pRim[j - 1].m_fU;
        if (std::fabs(fPeriod) > 0.0f && std::fabs(cPoint.m_fU - fPrevious) > 0.5f * std::fabs(fPeriod))
        {
            cPoint.m_fU += cPoint.m_fU > fPrevious ? -std::fabs(fPeriod) : std::fabs(fPeriod);
        }
        fMinU = std::min(fMinU, cPoint.m_fU);
        fMaxU = std::max(fMaxU, cPoint.m_fU);
        fMinV = std::min(fMinV, cPoint.m_fV);
        fMaxV = std::max(fMaxV, cPoint.m_fV);
    }
    sRim.m_vecURange = OrlVec2(fMinU, fMaxU);
    sRim.m_fVSpan = fMaxV - fMinV;

    CNodeModelHost* pModel = GetModelHost();
    const bool bQuads = pModel != nullptr && pModel->UseQuadsOnBranchesAndCaps();
    ComputeSkinFromRings(cRim, bLipRing ? R + 1 : R, P, true, true, false, bLipRing, sRim.m_vecURange,
                         bQuads);
    ApplyVertexEdits(sLod.m_cRimSkin, c_nRimSkin, nLod);

    if (pParent->ExtensionsRequireSeams())
    {
        CutPieces(sLod.m_cRimSkin, pModel, sLod.m_vRimPieces);
        sLod.m_vRimPieceMaterials.resize(sLod.m_vRimPieces.size());
        for (std::size_t k = 0; k < sLod.m_vRimPieces.size(); ++k)
        {
            CSkin& cPiece = sLod.m_vRimPieces[k];
            const SUvAwareMaterial sMaterial = pParent->GetUvTileMaterial(cPiece.GetUVTile());
            sLod.m_vRimPieceMaterials[k] = sMaterial;
            OrlVec2 avecCorners[4];
            if (sMaterial.m_nUvAreaIndex != c_nNoUvArea &&
                dvkind::MaterialUvAreaCorners(pModel, std::max(sMaterial.m_nMaterialId, 0),
                                              sMaterial.m_nUvAreaIndex, avecCorners))
            {
                cPiece.ApplyUVArea(avecCorners);
            }
        }
    }
    return true;
}

// --- Inner wall -------------------------------------------------------------------------------------------

bool CKnotNode::ComputeKnot(const SPropertyValues& v, SLod& sLod, int nLod, float fLod,
                            const SRimResult& sRim, const SNoise& n)
{
    const SInnerLayer sLayer = InnerLayer(sLod, c_nWallSkin);
    int P = 0;
    int R = 0;
    if (!StartInnerLayer(sLayer, v, sLod, fLod, n, P, R))
    {
        return false;
    }
    CSkin& cInner = sLayer.m_cSkin;

    const int nStyle = RecordEnumeration(REC_INNER_UV_STYLE);
    const float fUvScale = std::max(1.0f, std::trunc(RecordFloat(REC_INNER_UV_SCALE) * sRim.m_fVSpan + 0.5f));
    const float fUOffset = RecordFloat(REC_INNER_UV_U_OFFSET);
    const float fVOffset = RecordFloat(REC_INNER_UV_V_OFFSET);
    float fRingU = 1.0f;
    if (nStyle == UV_RING)
    {
        CNodeModelHost* pModel = GetModelHost();
        float fAspect = pModel != nullptr && pModel->GetAssets() != nullptr
                            ? pModel->GetAssets()->GetMaterialAspectRatio(static_cast<int>(m_uiInnerMaterial),
                                                                          c_nNoUvArea)
                            : 1.0f;
        fAspect = fAspect == 0.0f ? 1.0f : fAspect;
        const float L = v.m_fCurvature * 0.5f + v.m_fWallLength;
        const float W = (v.m_fInnerRadius + v.m_fCoreRadius) * 0.5f * m_fRadiusLimit * c_fTwoPi * c_fTwoPi;
        fRingU = L > 0.0f && W > 0.0f ? L / W / fAspect : fAspect;
    }
    const float fOuterRise = v.m_fOuterHeight * RecordProfile(REC_OUTER_OFFSET, 1.0f);

    FillOffsets(R, P,
                [&v, &n](float t, const SAngle& sAngle)
                {
                    const float c = sAngle.m_fCos;
                    const float s = sAngle.m_fSin;
                    float r = v.m_fInnerRadius + (v.m_fCoreRadius - v.m_fInnerRadius) * t;
                    const float a1 = n.k * sAngle.m_fInnerShape * v.m_fInnerShapeAmount;
                    const float a2 = n.k * sAngle.m_fCoreShape * v.m_fCoreShapeAmount;
                    r *= 1.0f + a1 + (a2 - a1) * t;
                    const float fR = r * (1.0f + n.k * sAngle.m_fOuterShape * v.m_fOuterShapeAmount);
                    const float X = fR * c * v.m_fOuterScale * v.m_fInnerScale;
                    const float Y = fR * s * (1.0f + 0.5f * (1.0f - v.m_fOuterScale)) *
                                    (1.0f + 0.5f * t * (1.0f - v.m_fInnerScale));
                    return OrlVec2(X, Y);
                });
    if (!PlacePoints(v, fLod, false, cInner, R, P, sLod))
    {
        return false;
    }
    CSkinVertex* const pWall = cInner.GetVertices();
    std::vector<float>& vCoreNoise = m_pScratch->m_vNoise;
    std::vector<float>& vOuterNoise = m_pScratch->m_vOtherNoise;
    std::vector<unsigned char>& vWanted = m_pScratch->m_vNoiseRings;
    RingsReadingNoise(R, v.m_fCoreOffsetAmount, vWanted);
    PointsNoise(n.m_cNoise, pWall, R, P, v.m_fCoreOffsetScale, &n.B, c_nCoreNoise, vWanted, vCoreNoise);
    // The outer noise enters as ((1 - t) x amount) x a: zero whatever a is where that product is zero.
    for (int i = 0; i < R; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(R - 1);
        vWanted[static_cast<std::size_t>(i)] = (1.0f - t) * v.m_fOuterOffsetAmount != 0.0f ? 1 : 0;
    }
    PointsNoise(n.m_cNoise, pWall, R, P, v.m_fOuterOffsetScale, nullptr, c_nOuterNoise, vWanted, vOuterNoise);
    LiftPoints(cInner, R, P,
               [&v, &n, &vCoreNoise, &vOuterNoise, P, fOuterRise, nStyle, fRingU, fUvScale, fUOffset,
                fVOffset](float t, int j, CSkinVertex& cVertex, const OrlVec3& vecOut, std::size_t k)
               {
                   const float a = static_cast<float>(j) / static_cast<float>(P - 1);
                   OrlVec3& p = cVertex.m_vecPosition;
                   const float f = 1.0f + (n.k * vCoreNoise[k] + 0.6f) * t * v.m_fCoreOffsetAmount +
                                   (1.0f - t) * v.m_fOuterOffsetAmount * (n.k * vOuterNoise[k] + 0.6f);
                   const float h = fOuterRise + (v.m_fCoreHeight - fOuterRise) * t;
                   p = p + vecOut * (h * f);
                   if (nStyle == UV_RING)
                   {
                       cVertex.m_fU = fRingU * t;
                       cVertex.m_fV = a;
                   }
                   cVertex.m_fU = cVertex.m_fU * fUvScale + fUOffset;
                   cVertex.m_fV = cVertex.m_fV * fUvScale + fVOffset;
               });

    if (R > 2 && v.m_fCurvature > 0.0f)
    {
        for (int i = 1; i <= R - 2; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(R - 1);
            CSkinVertex* const pRing = pWall + i * P;
            const CSkinVertex* const pNext = pWall + (i + 1) * P;
            const float fBend = std::sin(c_fPi * t) * v.m_fCurvature;
            const float fPull = v.m_fOverlap * std::sqrt(t);
            int j = 0;
            // Four points side by side with the arithmetic of the one-point code below (the same operations
            // in the same order in each lane). A point reads its own place, the next ring's and that of the
            // point after it, which the points before it have not moved: the four places after a group's
            // first are read before the group moves. The seam's point takes the first point's place below.
            for (; j + 4 <= P - 1; j += 4)
            {
                constexpr std::size_t c_uiPosition = offsetof(CSkinVertex, m_vecPosition);
                dvcolumns::SVec4x3 vP;
                dvcolumns::SVec4x3 vNext;
                dvcolumns::SVec4x3 vAfter;
                __m128 vWord;
                __m128 vOtherWord;
                dvcolumns::Load(pRing + j, c_uiPosition, vP, vWord);
                dvcolumns::Load(pNext + j, c_uiPosition, vNext, vOtherWord);
                dvcolumns::Load(pRing + j + 1, c_uiPosition, vAfter, vOtherWord);
                const dvcolumns::SVec4x3 d1 = dvcolumns::UnitWherePositive(dvcolumns::Sub(vNext, vP));
                const dvcolumns::SVec4x3 d2 = dvcolumns::UnitWherePositive(dvcolumns::Sub(vAfter, vP));
                const dvcolumns::SVec4x3 vNormal = dvcolumns::UnitWherePositive(dvcolumns::Cross(d2, d1));
                const dvcolumns::SVec4x3 vCore =
                    dvcolumns::UnitWherePositive(dvcolumns::Sub(dvcolumns::Splat(sRim.m_vecCoreCentre), vP));
                const dvcolumns::SVec4x3 vPulled = dvcolumns::UnitWherePositive(dvcolumns::Add(
                    vNormal, dvcolumns::Scale(dvcolumns::Sub(vCore, vNormal), _mm_set1_ps(fPull))));
                vP = dvcolumns::Add(vP, dvcolumns::Scale(vPulled, _mm_set1_ps(fBend)));
                dvcolumns::Store(pRing + j, c_uiPosition, vP, vWord);
            }
            for (; j < P; ++j)
            {
                OrlVec3& p = pRing[j].m_vecPosition;
                if (j == P - 1)
                {
                    p = pRing[0].m_vecPosition;
                    continue;
                }
                const OrlVec3 d1 = Unit(pNext[j].m_vecPosition - p);
                const OrlVec3 d2 = Unit(pRing[j + 1].m_vecPosition - p);
                const OrlVec3 vecNormal = Unit(d2.Cross(d1));
                const OrlVec3 vecCore = Unit(sRim.m_vecCoreCentre - p);
                p = p + Unit(vecNormal + (vecCore - vecNormal) * fPull) * fBend;
            }
        }
    }

    FinishInnerLayer(sLayer, nLod, R, P, nStyle == UV_RING, false, sRim);
    return true;
}

// --- Core disc --------------------------------------------------------------------------------------------

bool CKnotNode::ComputeCap(const SPropertyValues& v, SLod& sLod, int nLod, float fLod, const SRimResult& sRim,
                           const SNoise& n)
{
    const SInnerLayer sLayer = InnerLayer(sLod, c_nCoreSkin);
    int P = 0;
    int R = 0;
    if (!StartInnerLayer(sLayer, v, sLod, fLod, n, P, R))
    {
        return false;
    }
    CSkin& cCore = sLayer.m_cSkin;
    const int nStyle = RecordEnumeration(REC_CORE_UV_STYLE);
    float fScale = RecordFloat(REC_CORE_UV_SCALE);
    if (nStyle == UV_RING)
    {
        fScale = std::min(fScale, 1.0f);
    }
    const float fUOffset = RecordFloat(REC_CORE_UV_U_OFFSET);
    const float fVOffset = RecordFloat(REC_CORE_UV_V_OFFSET);

    FillOffsets(R, P,
                [&v, &n](float t, const SAngle& sAngle)
                {
                    const float c = sAngle.m_fCos;
                    const float s = sAngle.m_fSin;
                    const float r = v.m_fCoreRadius * (1.0f - t) *
                                    (1.0f + n.k * sAngle.m_fCoreShape * v.m_fCoreShapeAmount * (1.0f - t));
                    const float fR = r * (1.0f + n.k * sAngle.m_fOuterShape * v.m_fOuterShapeAmount);
                    const float X = fR * c * v.m_fOuterScale * v.m_fInnerScale;
                    const float Y = fR * s * (1.0f + 0.5f * (1.0f - v.m_fOuterScale)) *
                                    (1.0f + 0.5f * (1.0f - v.m_fInnerScale));
                    return OrlVec2(X, Y);
                });
    if (!PlacePoints(v, fLod, false, cCore, R, P, sLod))
    {
        return false;
    }
    CSkinVertex* const pDisc = cCore.GetVertices();
    std::vector<float>& vNoise = m_pScratch->m_vNoise;
    // The core's noise enters as a x amount.
    std::vector<unsigned char>& vWanted = m_pScratch->m_vNoiseRings;
    vWanted.assign(static_cast<std::size_t>(R), ReadsNoise(1.0f, v.m_fCoreOffsetAmount) ? 1 : 0);
    PointsNoise(n.m_cNoise, pDisc, R, P, v.m_fCoreOffsetScale, &n.B, c_nCoreNoise, vWanted, vNoise);
    LiftPoints(cCore, R, P,
               [this, &v, &n, &vNoise, nStyle, fScale, fUOffset,
                fVOffset](float t, int j, CSkinVertex& cVertex, const OrlVec3& vecOut, std::size_t k)
               {
                   const float c = m_pScratch->m_vAngles[static_cast<std::size_t>(j)].m_fCos;
                   const float s = m_pScratch->m_vAngles[static_cast<std::size_t>(j)].m_fSin;
                   OrlVec3& p = cVertex.m_vecPosition;
                   const float f = 1.0f + (n.k * vNoise[k] + 0.6f) * v.m_fCoreOffsetAmount;
                   p = p + vecOut * (v.m_fCoreHeight * f);
                   if (nStyle == UV_RING)
                   {
                       const float fShrink = 1.0f - t;
                       cVertex.m_fU = (c * fShrink * fScale + 1.0f) * 0.5f;
                       cVertex.m_fV = (s * fShrink * fScale + 1.0f) * 0.5f;
                   }
                   else
                   {
                       cVertex.m_fU = (cVertex.m_fU + fUOffset) * fScale;
                       cVertex.m_fV = (cVertex.m_fV + fVOffset) * fScale;
                   }
               });

    FinishInnerLayer(sLayer, nLod, R, P, false, true, sRim);
    return true;
}
