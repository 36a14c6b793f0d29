// The branch rings: the radius of every spine sample, how many vertices each ring gets, and the ring
// vertices themselves (radius profile, flares, shape noise, squash, stitch snapping, the transition into
// the weld ring and the smoothing of kinks).
//
// Everything a ring vertex depends on is read on the calling thread first (profile curves, the parent's
// snap answers, noise settings); the parallel loops then only compute from those values and write the
// vertex ranges of their own samples, so a ring build gives the same bytes on any number of threads.

#include "generators/branch/CBranchNode.h"

#include "model/node/CNodeHost.h"

#include "geometry/SkinParallel.h"

#include "framework/OrlConsole.h"
#include "framework/OrlMathConstants.h"
#include "platform/threads/RegionErrors.h"

#include <omp.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace
{

// What the ring fill needs of one sample, read before the parallel loop.
struct SRingInputs
{
    OrlMatrix3 m_matFrame{true};
    float m_fRadius = 0.0f;
    float m_fWeld = 1.0f;
    // Flares: the lower bound of the noise response, the height profile and the fade (1 - h).
    float m_fFlareFloor = 0.0f;
    float m_fFlareScale = 0.0f;
    // Shape noise scale (profile x amount x unscaled radius).
    float m_fShapeScale = 0.0f;
    // Squash: the axis and the weight; no squash when the axis has zero length.
    OrlVec3 m_vecSquashAxis{0.0f, 0.0f, 0.0f};
    float m_fSquash = 0.0f;
    // Stitch snap falloff of the sample.
    float m_fSnapFalloff = 0.0f;
};

// Runs fnBody(i) for i in [0, n) as an OpenMP static loop (contiguous blocks, one per thread of a team of
// nThreads), or on the calling thread alone inside a parallel region or when the loop writes fewer
// vertices (uiWork) than are worth the threads. Each index writes only its own vertices, so the split does
// not change the result.
template <typename TBody>
void StaticLoop(int nCount, std::size_t uiWork, int nThreads, const TBody& fnBody)
{
    const bool bParallel =
        nThreads > 1 && nCount > 1 && uiWork >= dvskin::c_uiParallelThreshold && omp_in_parallel() == 0;
    dvthreads::CRegionErrors cErrors;
#pragma omp parallel for schedule(static) num_threads(nThreads) if (bParallel)
    for (int i = 0; i < nCount; ++i)
    {
        cErrors.Run([&] { fnBody(i); });
    }
    cErrors.Rethrow();
}

// v truncated into [nLow, nHigh]; nLow for NaN.
int SaturatedInt(double v, int nLow, int nHigh)
{
    if (!(v >= static_cast<double>(nLow)))
    {
        return nLow;
    }
    if (v >= static_cast<double>(nHigh))
    {
        return nHigh;
    }
    return static_cast<int>(v);
}

OrlVec3 Normalized(OrlVec3 vec)
{
    vec.Normalize();
    return vec;
}

// The point at fraction fU around the ring [nFirst, nFirst + nCount) of the skin, linearly between the
// two vertices it falls between.
OrlVec3 RingPoint(const CSkinVertex* pVertices, int nFirst, int nCount, float fU)
{
    const float fPosition = static_cast<float>(nCount - 1) * fU;
    const int i = std::clamp(static_cast<int>(fPosition), 0, nCount - 1);
    const int j = std::min(i + 1, nCount - 1);
    const float f = fPosition - static_cast<float>(i);
    const OrlVec3& a = pVertices[nFirst + i].m_vecPosition;
    const OrlVec3& b = pVertices[nFirst + j].m_vecPosition;
    return a + (b - a) * f;
}
} // namespace

// --- Radius --------------------------------------------------------------------------------------------------

float CBranchNode::RadiusProfile(float fPercent)
{
    float b = RecordProfile(REC_RADIUS_ABSOLUTE, fPercent);
    if (m_bExtension.load())
    {
        const float e = RecordProfile(REC_EXTENSION_SKIN_RADIUS, fPercent);
        const float k = std::clamp(RecordFloat(REC_EXTENSION_SKIN_RADIUS), 0.0f, 1.0f);
        b = b + (e * b - b) * k;
    }
    return b + m_fRadiusFloor * (1.0f - b);
}

void CBranchNode::ComputeRadiusForSpine(SLod& sLod)
{
    m_fMaxRadius = 0.0f;
    for (CSpineVertex& sSample : sLod.m_cGeometry.m_vSamples)
    {
        float r = 0.0f;
        if (m_bShapeFallback)
        {
            r = m_fRadius;
        }
        else
        {
            r = std::max(0.0f, m_fRadius * RadiusProfile(sSample.m_fPercent));
        }
        r *= m_fGrowthRadiusScale;
        sSample.m_fRadius = r;
        sSample.m_fBaseRadius = r;
        const float fFloor = 0.0001f * m_fSpineLength;
        if (sSample.m_vPosition == OrlVec3(0.0f, 0.0f, 0.0f) && r < fFloor)
        {
            sSample.m_fRadius = fFloor;
            sSample.m_fBaseRadius = fFloor;
        }
        m_fMaxRadius = std::max(m_fMaxRadius, sSample.m_fRadius);
    }
}

// --- Parameter records -----------------------------------------------------------------------------------------

void CBranchNode::PrepareForFlares(SFlareRec& sRec)
{
    sRec.m_fRadius = RecordFloat(REC_FLARES_RADIUS);
    sRec.m_fAngle = RecordFloat(REC_FLARES_ANGLE);
    if (sRec.m_fRadius != 0.0f)
    {
        sRec.m_fNoiseScale = RecordFloat(REC_FLARES_NOISE_SCALE);
        sRec.m_fHeight = RecordFloat(REC_FLARES_HEIGHT);
        sRec.m_fPinch = RecordFloat(REC_FLARES_PINCH);
    }
    else
    {
        sRec.m_fNoiseScale = 0.0f;
        sRec.m_fHeight = 0.0f;
        sRec.m_fPinch = 0.0f;
    }
    if (m_bWelded && m_pWeldData != nullptr && m_pWeldData->m_bPinchFlares)
    {
        sRec.m_fPinch = 1.0f;
    }
    if (sRec.m_fHeight == 0.0f)
    {
        sRec.m_fRadius = 0.0f;
    }
    else if (sRec.m_fRadius != 0.0f)
    {
        sRec.m_cNoise.m_cFastNoise.SetSeed(RecordInt(REC_FLARES_SEED));
    }
}

void CBranchNode::PrepareForShapeNoise(SShapeNoiseRec& sRec)
{
    sRec.m_fAmount = RecordFloat(REC_SHAPE_NOISE_AMOUNT);
    sRec.m_fTwist = RecordFloat(REC_SHAPE_NOISE_TWIST);
    sRec.m_fScale = RecordFloat(REC_SHAPE_NOISE_SCALE);
    if (sRec.m_fAmount != 0.0f)
    {
        sRec.m_cNoise.m_cFastNoise.SetSeed(RecordInt(REC_SHAPE_NOISE_SEED));
    }
}

// --- Ring vertex counts ------------------------------------------------------------------------------------------

int CBranchNode::ComputeRingCounts(SLod& sLod, float fLodFraction, int nLodIndex,
                                   const STexCoordValues& sValues, int nSnapLoop)
{
    std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    const CNodeModelHost* pModel = GetModelHost();
    const bool bExtension = m_bExtension.load();
    const std::vector<CSubDivVertex>* pTaken =
        m_bSubDivision && m_pSubDData != nullptr && !m_pSubDData->m_vTakenVertices.empty()
            ? &m_pSubDData->m_vTakenVertices
            : nullptr;
    const int nTaken = pTaken != nullptr ? static_cast<int>(std::min<std::size_t>(
                                               pTaken->size(), static_cast<std::size_t>(c_nMaxRingVertices)))
                                         : 0;

    int nBase = ComputeMasterSegments(fLodFraction, nLodIndex);

    // A split end needs rings that divide evenly among the U tiles of its two spots.
    int nTarget = -1;
    if (m_nNumExtensionSpots == 2)
    {
        const int u = SaturatedInt(0.5 + static_cast<double>(sValues.m_fUTileCount), 1, c_nMaxRingVertices);
        // The smallest target >= base with target >= 3u and (target - 1) divisible by u.
        long long nCandidate = std::max<long long>(nBase, 3LL * u);
        nCandidate += (u - (nCandidate - 1) % u) % u;
        nTarget = static_cast<int>(std::min<long long>(nCandidate, c_nMaxRingVertices));
        if (!bExtension)
        {
            nBase = std::max(nBase, nTarget);
        }
    }
    if (m_bSubDivision)
    {
        if (nBase % 2 == 0)
        {
            ++nBase;
        }
        if (!bExtension && nTaken > 0)
        {
            nBase = nTaken + 1;
        }
    }
    nBase = UvAdjustSegments(nBase, sValues);
    if (nSnapLoop > 0)
    {
        nBase = nSnapLoop + 1;
    }
    if (nBase > c_nMaxRingVertices)
    {
        OrlPrint("<warning>Branch ring vertex count %d capped at %d.\n", nBase, c_nMaxRingVertices);
        nBase = c_nMaxRingVertices;
    }
    const int nParity = nBase % 2;
    if (m_bSubDivision && nTaken > 0)
    {
        nBase = nTaken + 1;
    }

    const bool bWelded = m_bWelded && m_pWeldData != nullptr;
    const int nWeld = bWelded ? m_pWeldData->m_nWeldSamples : 0;
    const int nWeldCount =
        bWelded ? static_cast<int>(std::min<std::size_t>(m_pWeldData->m_vRing.size(),
                                                         static_cast<std::size_t>(c_nMaxRingVertices)))
                : 0;
    const float fWeldScale = bWelded ? RecordProfile(REC_DYNAMIC_LOD_RADIAL_SEGMENTS, fLodFraction) : 1.0f;
    const bool bQuads = pModel != nullptr && pModel->UseQuadsOnBranchesAndCaps() && !m_bSubDivision;

    long long nTotal = 0;
    for (std::size_t i = 0; i < vSamples.size(); ++i)
    {
        CSpineVertex& sSample = vSamples[i];
        const int n = static_cast<int>(i);
        float s = RecordProfile(REC_SEGMENTS_RADIAL_ABSOLUTE, sSample.m_fPercent);
        if (i == 0 && nSnapLoop > 0)
        {
            s = 1.0f;
        }
        if (m_bWelded)
        {
            s *= fWeldScale;
        }
        int nCount = 0;
        bool bParityRule = true;
        if (m_bSubDivision)
        {
            if (nTaken > 0)
            {
                nCount = i <= 1 ? std::max(4, nTaken + 1) : std::max(nBase, 4);
                if (nCount % 2 != (nTaken + 1) % 2)
                {
                    ++nCount;
                }
                bParityRule = false;
            }
            else
            {
                nCount = std::max(nBase, 4);
            }
        }
        else
        {
            nCount = nBase;
            if (m_nNumExtensionSpots != 2)
            {
                // In double, so that a huge profile value cannot overflow before the cap.
                const double dCount = (static_cast<double>(nBase) - 4.0) * static_cast<double>(s) + 4.0;
                nCount = SaturatedInt(dCount, 0, c_nMaxRingVertices);
            }
            if (nTarget > 0)
            {
                nCount = SaturatedInt(static_cast<double>(nCount) +
                                          static_cast<double>(sSample.m_fPercent) * (nTarget - nCount),
                                      0, c_nMaxRingVertices);
            }
            nCount = std::max(nCount, 4);
            if (bExtension && i == 0 && s != 1.0f)
            {
                ReportNewMessage(static_cast<EMessage>(MSG_LEFT_RADIAL_NOT_ONE));
            }
            if (bWelded && n <= nWeld + 1 && nWeldCount > 0)
            {
                nCount = nWeldCount;
            }
        }
        if (bQuads && bParityRule)
        {
            nCount = std::max(nCount, 4);
            if (nCount % 2 != nParity)
            {
                if (!bWelded || n > nWeld + 1)
                {
                    ++nCount;
                }
                else if (n == nWeld + 1 && nWeldCount > 0)
                {
                    nCount = nWeldCount;
                }
            }
        }
        nCount = std::min(nCount, c_nMaxRingVertices + 1);
        sSample.m_nBranchVertexStart = static_cast<std::int32_t>(nTotal);
        sSample.m_nBranchVertexCount = nCount;
        nTotal += nCount;
    }
    return static_cast<int>(nTotal);
}

// --- Rings ---------------------------------------------------------------------------------------------------

namespace
{
// What a ring build reads of the node once, before its loops: the start angles, the flares, the shape
// noise, the squash, the box margin, the weld and growth state and the parent the first ring snaps to.
struct SRingSettings
{
    float m_fRoll = 0.0f;
    float m_fAlignment = 0.0f;
    CBranchNode::SFlareRec m_sFlares;
    CBranchNode::SShapeNoiseRec m_sShape;
    float m_fSquash = 0.0f;
    float m_fSquashTurn = 0.0f;
    float m_fMargin = 0.0f;
    bool m_bWelded = false;
    int m_nWeld = 0;
    bool m_bGrowing = false;
    float m_fGrowthScale = 1.0f;
    bool m_bReversed = false;
    float m_fBinormalW = 0.0f;
    CNode* m_pSnap = nullptr;
    int m_nLodIndex = 0;
    const std::vector<CSkinVertex>* m_pWeldRing = nullptr;
};

// The fill's tables by vertex count: the snap angles (with a snapping parent), the flare and shape noise
// where every ring of a count samples them at the same angles, and the turn of each vertex.
struct SRingTables
{
    std::map<int, std::vector<float>> m_mapSnapAngles;
    bool m_bFlareTable = false;
    bool m_bShapeTable = false;
    std::map<int, std::vector<float>> m_mapFlareNoise;
    std::map<int, std::vector<float>> m_mapShapeNoise;
    std::map<int, std::vector<OrlVec2>> m_mapTurns;
};

// The fraction of vertex k around a ring of nCount vertices.
float RingFraction(int k, int nCount)
{
    return nCount > 1 ? static_cast<float>(k) / static_cast<float>(nCount - 1) : 0.0f;
}

float FlareNoise(const CBranchNode::SFlareRec& sFlares, float uSnapped)
{
    const CNoise& cFlareNoise = sFlares.m_cNoise;
    const float af = (uSnapped + sFlares.m_fAngle) * c_fTwoPi;
    return cFlareNoise.m_cFastNoise.GetNoise(std::cos(af) * sFlares.m_fNoiseScale,
                                             std::sin(af) * sFlares.m_fNoiseScale) *
           cFlareNoise.m_fAmplitude;
}

float ShapeNoise(const CBranchNode::SShapeNoiseRec& sShape, float fPercent, float uSnapped)
{
    const CNoise& cShapeNoise = sShape.m_cNoise;
    const float as = fPercent * sShape.m_fTwist + c_fTwoPi * uSnapped;
    return cShapeNoise.m_cFastNoise.GetNoise(std::cos(as) * sShape.m_fScale, std::sin(as) * sShape.m_fScale) *
               cShapeNoise.m_fAmplitude +
           0.39f;
}

// Everything the fill reads of properties, curves and the parent, per sample; and the snap angles of every
// vertex count.
void GatherRingInputs(const CBranchNode& cNode, const std::vector<CSpineVertex>& vSamples,
                      const SRingSettings& sSettings, std::vector<SRingInputs>& vInputs, SRingTables& sTables)
{
    const CBranchNode::SFlareRec& sFlares = sSettings.m_sFlares;
    const CBranchNode::SShapeNoiseRec& sShape = sSettings.m_sShape;
    CNode* pSnap = sSettings.m_pSnap;
    const int nSamples = static_cast<int>(vSamples.size());
    for (int i = 0; i < nSamples; ++i)
    {
        const CSpineVertex& sSample = vSamples[static_cast<std::size_t>(i)];
        SRingInputs& sIn = vInputs[static_cast<std::size_t>(i)];
        sIn.m_matFrame = sSample.m_mFrame;
        if (sSettings.m_fRoll != 0.0f)
        {
            sIn.m_matFrame.RotateZ(sSettings.m_fRoll);
        }
        if (sSettings.m_fAlignment != 0.0f)
        {
            sIn.m_matFrame.RotateZ(sSettings.m_fAlignment);
        }
        if (sSettings.m_bWelded && i < sSettings.m_nWeld)
        {
            sIn.m_fWeld = static_cast<float>(i) / static_cast<float>(sSettings.m_nWeld);
        }
        sIn.m_fRadius = sSample.m_fRadius * (sSettings.m_bGrowing ? sSettings.m_fGrowthScale : 1.0f);
        const float fPercent = sSample.m_fPercent;
        if (sFlares.m_fRadius != 0.0f)
        {
            const float h = std::min(fPercent / sFlares.m_fHeight, 1.0f);
            const float c = sFlares.m_fPinch * cNode.RecordProfile(CBranchNode::REC_FLARES_PINCH, h);
            sIn.m_fFlareFloor = 0.5f - 0.5f * c;
            sIn.m_fFlareScale =
                cNode.RecordProfile(CBranchNode::REC_FLARES_HEIGHT, h) * sFlares.m_fRadius * (1.0f - h);
        }
        if (sShape.m_fAmount != 0.0f)
        {
            sIn.m_fShapeScale = cNode.RecordProfile(CBranchNode::REC_SHAPE_NOISE_AMOUNT, fPercent) *
                                sShape.m_fAmount * sSample.m_fBaseRadius;
        }
        if (sSettings.m_fSquash > 0.0f)
        {
            OrlMatrix3 matTurned = sSample.m_mFrame;
            matTurned.RotateZ(cNode.RecordProfile(CBranchNode::REC_SQUASH_ROTATE, fPercent) *
                              sSettings.m_fSquashTurn);
            sIn.m_vecSquashAxis = matTurned.Column(0);
            sIn.m_fSquash = cNode.RecordProfile(CBranchNode::REC_SQUASH_AMOUNT, fPercent) * sIn.m_fWeld *
                            sSettings.m_fSquash;
        }
        if (pSnap != nullptr)
        {
            sIn.m_fSnapFalloff = pSnap->SnapGetFalloff(sSample.m_fLength);
            const int nCount = sSample.m_nBranchVertexCount;
            if (sTables.m_mapSnapAngles.find(nCount) == sTables.m_mapSnapAngles.end())
            {
                std::vector<float>& vAngles = sTables.m_mapSnapAngles[nCount];
                vAngles.resize(static_cast<std::size_t>(nCount));
                for (int k = 0; k < nCount; ++k)
                {
                    vAngles[static_cast<std::size_t>(k)] =
                        pSnap->SnapGetAngle(sSettings.m_nLodIndex, k, RingFraction(k, nCount), nCount);
                }
            }
        }
    }
}

// Without snapping every ring of a vertex count samples the flare noise, and without twist the shape noise,
// at the same angles: those values are taken once per count. A ring whose percent is not finite samples
// the shape noise itself. And the turn of vertex k around a ring of a vertex count (its angle's cosine and
// sine), the same for every ring of the count.
void MakeRingTables(const std::vector<CSpineVertex>& vSamples, const SRingSettings& sSettings,
                    SRingTables& sTables)
{
    const CBranchNode::SFlareRec& sFlares = sSettings.m_sFlares;
    const CBranchNode::SShapeNoiseRec& sShape = sSettings.m_sShape;
    CNode* pSnap = sSettings.m_pSnap;
    const int nSamples = static_cast<int>(vSamples.size());
    sTables.m_bFlareTable = sFlares.m_fRadius != 0.0f && pSnap == nullptr;
    sTables.m_bShapeTable = sShape.m_fAmount != 0.0f && sShape.m_fTwist == 0.0f && pSnap == nullptr;
    const bool bFlareTable = sTables.m_bFlareTable;
    const bool bShapeTable = sTables.m_bShapeTable;
    for (int i = 0; i < nSamples && (bFlareTable || bShapeTable); ++i)
    {
        const int nCount = vSamples[static_cast<std::size_t>(i)].m_nBranchVertexCount;
        if (nCount <= 0 || sTables.m_mapFlareNoise.count(nCount) != 0 ||
            sTables.m_mapShapeNoise.count(nCount) != 0)
        {
            continue;
        }
        std::vector<float>& vFlare = sTables.m_mapFlareNoise[nCount];
        std::vector<float>& vShape = sTables.m_mapShapeNoise[nCount];
        for (int k = 0; k < nCount; ++k)
        {
            const float u = RingFraction(k, nCount);
            if (bFlareTable)
            {
                vFlare.push_back(FlareNoise(sFlares, u));
            }
            if (bShapeTable)
            {
                vShape.push_back(ShapeNoise(sShape, 0.0f, u));
            }
        }
    }
    for (int i = 0; i < nSamples; ++i)
    {
        const int nCount = vSamples[static_cast<std::size_t>(i)].m_nBranchVertexCount;
        if (nCount <= 0 || sTables.m_mapTurns.count(nCount) != 0)
        {
            continue;
        }
        std::vector<OrlVec2>& vTurns = sTables.m_mapTurns[nCount];
        vTurns.resize(static_cast<std::size_t>(nCount));
        for (int k = 0; k < nCount; ++k)
        {
            const float u = RingFraction(k, nCount);
            const float a = pSnap != nullptr ? sTables.m_mapSnapAngles.at(nCount)[static_cast<std::size_t>(k)]
                                             : c_fTwoPi * u;
            vTurns[static_cast<std::size_t>(k)] = OrlVec2(std::cos(a), std::sin(a));
        }
    }
}

// What the fill of the rings reads and where it writes: each ring's filler vertex and extra record (they
// live in memory rather than on the stack: a local whose fields are set and which is then copied whole is
// written back field by field before every copy, and each copy's wide loads then wait on those narrow
// stores) and each ring's box, empty for a ring without vertices.
struct SRingFill
{
    const std::vector<CSpineVertex>& m_vSamples;
    const std::vector<SRingInputs>& m_vInputs;
    const SRingSettings& m_sSettings;
    const SRingTables& m_sTables;
    CSkinVertex* m_pVertices;
    CSkinVertexExtra* m_pExtras;
    std::vector<CSkinVertex>& m_vRingVertices;
    std::vector<CSkinVertexExtra>& m_vRingExtras;
    std::vector<OrlBox3>& m_vRingBoxes;
};

// The filler defaults of ring i with what every vertex of the ring shares.
void PrepareRingRecords(const SRingFill& sFill, int i)
{
    const CSpineVertex& sSample = sFill.m_vSamples[static_cast<std::size_t>(i)];
    CSkinVertex& cRingVertex = sFill.m_vRingVertices[static_cast<std::size_t>(i)];
    cRingVertex.m_fPositionW = 1.0f;
    cRingVertex.m_fLodValue = 1.0f;
    cRingVertex.m_fBinormalW = sFill.m_sSettings.m_fBinormalW;
    cRingVertex.m_fWindExtraX = 0.0f;
    cRingVertex.m_fWindExtraY = 0.0f;
    cRingVertex.m_fWindExtraZ = 0.0f;
    for (int c = 0; c < 4; ++c)
    {
        cRingVertex.m_aucColor[c] = static_cast<std::uint8_t>((sSample.m_uiColor >> (8 * c)) & 0xFFu);
    }
    CSkinVertexExtra& cRingExtra = sFill.m_vRingExtras[static_cast<std::size_t>(i)];
    cRingExtra.m_vecSpinePosition = sSample.m_vPosition;
    cRingExtra.m_afSurfaceValues[1] = sSample.m_fPercent;
    cRingExtra.m_vecAmbientOcclusion = OrlVec4(0.0f, 0.0f, 0.0f, 1.0f);
    cRingExtra.m_afGeneratorValues[0] = sSample.m_vGrowth.x;
    cRingExtra.m_afGeneratorValues[1] = sSample.m_vGrowth.y;
    cRingExtra.m_afGeneratorValues[2] = sSample.m_vGrowth.z;
}

// The tables of a ring's vertex count that its vertices read: the noise tables (none where the ring
// samples the noise itself) and the turns.
struct SRingCountTables
{
    const std::vector<float>* m_pFlare = nullptr;
    const std::vector<float>* m_pShape = nullptr;
    const std::vector<OrlVec2>* m_pTurns = nullptr;
};

SRingCountTables RingCountTables(const SRingTables& sTables, const CSpineVertex& sSample)
{
    const int nCount = sSample.m_nBranchVertexCount;
    const auto Table = [nCount](const std::map<int, std::vector<float>>& mapTable)
    {
        const auto it = mapTable.find(nCount);
        return it != mapTable.end() ? &it->second : nullptr;
    };
    SRingCountTables sCount;
    sCount.m_pFlare = sTables.m_bFlareTable ? Table(sTables.m_mapFlareNoise) : nullptr;
    sCount.m_pShape =
        sTables.m_bShapeTable && std::isfinite(sSample.m_fPercent) ? Table(sTables.m_mapShapeNoise) : nullptr;
    sCount.m_pTurns = nCount > 0 ? &sTables.m_mapTurns.at(nCount) : nullptr;
    return sCount;
}

// The position of vertex k of ring i at its snapped fraction uSnapped: the ring's radius with flares and
// shape noise, turned around the sample (the weld ring's own on the first ring of a weld), and squashed.
OrlVec3 RingVertexPosition(const SRingFill& sFill, const SRingCountTables& sCount, int i, int k,
                           float uSnapped)
{
    const CSpineVertex& sSample = sFill.m_vSamples[static_cast<std::size_t>(i)];
    const SRingInputs& sIn = sFill.m_vInputs[static_cast<std::size_t>(i)];
    const SRingSettings& sSettings = sFill.m_sSettings;
    float r = sIn.m_fRadius;
    if (sSettings.m_sFlares.m_fRadius != 0.0f)
    {
        const float n = sCount.m_pFlare != nullptr ? (*sCount.m_pFlare)[static_cast<std::size_t>(k)]
                                                   : FlareNoise(sSettings.m_sFlares, uSnapped);
        const float g = n * 0.5f * (1.0f - sIn.m_fFlareFloor) + sIn.m_fFlareFloor;
        r = r + r * g * sIn.m_fFlareScale;
    }
    if (sSettings.m_sShape.m_fAmount != 0.0f)
    {
        const float n = sCount.m_pShape != nullptr
                            ? (*sCount.m_pShape)[static_cast<std::size_t>(k)]
                            : ShapeNoise(sSettings.m_sShape, sSample.m_fPercent, uSnapped);
        r = r + n * sIn.m_fShapeScale;
    }

    OrlVec3 vecPosition;
    const std::vector<CSkinVertex>& vWeldRing = *sSettings.m_pWeldRing;
    if (i == 0 && sSettings.m_bWelded && static_cast<std::size_t>(k) < vWeldRing.size())
    {
        vecPosition = vWeldRing[static_cast<std::size_t>(k)].m_vecPosition;
    }
    else
    {
        const OrlVec2& vecTurn = (*sCount.m_pTurns)[static_cast<std::size_t>(k)];
        vecPosition = sSample.m_vPosition + sIn.m_matFrame.Column(0) * (r * vecTurn.x) +
                      sIn.m_matFrame.Column(1) * (r * vecTurn.y);
    }
    if (sIn.m_fSquash != 0.0f && sIn.m_vecSquashAxis.LengthSquared() != 0.0f)
    {
        const OrlVec3& d = sIn.m_vecSquashAxis;
        const float fT = (vecPosition - sSample.m_vPosition).Dot(d) / d.LengthSquared();
        const OrlVec3 vecTarget = sSample.m_vPosition + d * fT;
        vecPosition = vecPosition + (vecTarget - vecPosition) * sIn.m_fSquash;
    }
    return vecPosition;
}

// The vertices of ring i and the ring's box (with the relief's margin).
void FillRing(const SRingFill& sFill, int i)
{
    const CSpineVertex& sSample = sFill.m_vSamples[static_cast<std::size_t>(i)];
    const SRingInputs& sIn = sFill.m_vInputs[static_cast<std::size_t>(i)];
    const int nFirst = sSample.m_nBranchVertexStart;
    const int nCount = sSample.m_nBranchVertexCount;
    const std::vector<float>* pAngles = nullptr;
    if (sFill.m_sSettings.m_pSnap != nullptr)
    {
        pAngles = &sFill.m_sTables.m_mapSnapAngles.at(nCount);
    }
    const SRingCountTables sCount = RingCountTables(sFill.m_sTables, sSample);
    PrepareRingRecords(sFill, i);
    const CSkinVertex& cRingVertex = sFill.m_vRingVertices[static_cast<std::size_t>(i)];
    const CSkinVertexExtra& cRingExtra = sFill.m_vRingExtras[static_cast<std::size_t>(i)];
    // The ring's box in SSE lanes: minps and maxps take the point's component exactly where
    // OrlBox3::ExpandAround would (when it is smaller, or larger; NaN components never).
    __m128 vecRingMin = _mm_set1_ps(FLT_MAX);
    __m128 vecRingMax = _mm_set1_ps(-FLT_MAX);
    for (int k = 0; k < nCount; ++k)
    {
        const int nIndex = sFill.m_sSettings.m_bReversed ? nFirst + nCount - 1 - k : nFirst + k;
        CSkinVertex& cVertex = sFill.m_pVertices[nIndex];
        CSkinVertexExtra& cExtra = sFill.m_pExtras[nIndex];
        // A reused skin keeps the last build's values: start every vertex afresh (the filler defaults keep
        // the normal's w).
        const float fNormalW = cVertex.m_fNormalW;
        cVertex = cRingVertex;
        cVertex.m_fNormalW = fNormalW;
        cExtra = cRingExtra;

        const float u = RingFraction(k, nCount);
        float uSnapped = u;
        if (pAngles != nullptr)
        {
            const float a = (*pAngles)[static_cast<std::size_t>(k)];
            uSnapped = (a / c_fTwoPi - u) * sIn.m_fSnapFalloff + u;
        }
        cExtra.m_afSurfaceValues[0] = uSnapped;

        const OrlVec3 vecPosition = RingVertexPosition(sFill, sCount, i, k, uSnapped);
        cVertex.m_vecPosition = vecPosition;
        const __m128 vecLanes = _mm_setr_ps(vecPosition.x, vecPosition.y, vecPosition.z, 0.0f);
        vecRingMin = _mm_min_ps(vecLanes, vecRingMin);
        vecRingMax = _mm_max_ps(vecLanes, vecRingMax);
    }
    OrlBox3 cRingBox;
    alignas(16) float afLanes[4];
    _mm_store_ps(afLanes, vecRingMin);
    cRingBox.m_vecMin = OrlVec3(afLanes[0], afLanes[1], afLanes[2]);
    _mm_store_ps(afLanes, vecRingMax);
    cRingBox.m_vecMax = OrlVec3(afLanes[0], afLanes[1], afLanes[2]);
    if (cRingBox.IsValid())
    {
        const float fMargin = sFill.m_sSettings.m_fMargin;
        const OrlVec3 vecMargin(fMargin, fMargin, fMargin);
        cRingBox.m_vecMin = cRingBox.m_vecMin - vecMargin;
        cRingBox.m_vecMax = cRingBox.m_vecMax + vecMargin;
        sFill.m_vRingBoxes[static_cast<std::size_t>(i)] = cRingBox;
    }
}

// Kinks: each ring moves towards the mean of its neighbours, in order, so that every ring sees its already
// smoothed predecessor.
void SmoothRingKinks(CSkinVertex* pVertices, const std::vector<CSpineVertex>& vSamples, float fSmooth)
{
    const int nSamples = static_cast<int>(vSamples.size());
    for (int i = 1; i < nSamples - 1; ++i)
    {
        const CSpineVertex& sPrev = vSamples[static_cast<std::size_t>(i - 1)];
        const CSpineVertex& sHere = vSamples[static_cast<std::size_t>(i)];
        const CSpineVertex& sNext = vSamples[static_cast<std::size_t>(i + 1)];
        const OrlVec3 d1 = Normalized(sHere.m_vPosition - sPrev.m_vPosition);
        const OrlVec3 d2 = Normalized(sNext.m_vPosition - sHere.m_vPosition);
        const float fBend = std::clamp(1.0f - (d1.Dot(d2) + 1.0f) * 0.5f, 0.0f, 1.0f);
        const OrlVec3 vecDir = Normalized(d2 - d1);
        if (vecDir.LengthSquared() == 0.0f || sPrev.m_nBranchVertexCount < 1 ||
            sNext.m_nBranchVertexCount < 1)
        {
            continue;
        }
        const int nCount = sHere.m_nBranchVertexCount;
        for (int k = 0; k < nCount; ++k)
        {
            CSkinVertex& cVertex = pVertices[sHere.m_nBranchVertexStart + k];
            const OrlVec3 rv = Normalized(cVertex.m_vecPosition - sHere.m_vPosition);
            const float u = RingFraction(k, nCount);
            const OrlVec3 vecA =
                RingPoint(pVertices, sPrev.m_nBranchVertexStart, sPrev.m_nBranchVertexCount, u);
            const OrlVec3 vecB =
                RingPoint(pVertices, sNext.m_nBranchVertexStart, sNext.m_nBranchVertexCount, u);
            const OrlVec3 vecTarget = (vecA + vecB) * 0.5f;
            const float fWeight = fSmooth * std::sqrt(fBend) * ((rv.Dot(vecDir) + 1.0f) * 0.25f + 0.5f);
            cVertex.m_vecPosition = cVertex.m_vecPosition + (vecTarget - cVertex.m_vecPosition) * fWeight;
        }
    }
}
} // namespace

float CBranchNode::TakenRingAlignment() const
{
    const int nBase = static_cast<int>(m_pSubDData->m_vTakenVertices.size()) + 1;
    const CSpineVertex* pLod0 = m_cLod0.m_cGeometry.m_vSamples.data();
    float fLeft = -179.5f;
    float fRight = 179.5f;
    float fDl = ComputeTestRingDistances(fLeft, 0.0f, pLod0, nBase);
    float fDr = ComputeTestRingDistances(fRight, 0.0f, pLod0, nBase);
    for (int nStep = 0; nStep < 8; ++nStep)
    {
        const float fMid = (fLeft + fRight) * 0.5f;
        if (fDl > fDr)
        {
            fLeft = fMid;
            fDl = ComputeTestRingDistances(fMid, 0.0f, pLod0, nBase);
        }
        else
        {
            fRight = fMid;
            fDr = ComputeTestRingDistances(fMid, 0.0f, pLod0, nBase);
        }
    }
    return fDl < fDr ? fLeft : fRight;
}

void CBranchNode::BlendWeldRings(const std::vector<CSpineVertex>& vSamples, CSkinVertex* pVertices,
                                 int nLodIndex, int nTotal)
{
    const int nSamples = static_cast<int>(vSamples.size());
    const int nWeld = std::max(0, static_cast<int>(m_pWeldData->m_nWeldSamples));
    const int nLast = std::min(nWeld, nSamples - 1);
    const bool bLod0 = nLodIndex == 0;
    const std::vector<CSkinVertex>& vInner = m_pWeldData->m_vInnerRing;
    const float fPull = m_pWeldData->m_fSpreadWeight;
    std::vector<float> vSpread(static_cast<std::size_t>(nSamples), 0.0f);
    std::vector<float> vSigmoid(static_cast<std::size_t>(nSamples), 0.0f);
    for (int i = 1; i < nLast; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(nWeld);
        const float f = 1.0f - RecordProfile(REC_WELDING_SPREAD_AMOUNT, t);
        vSpread[static_cast<std::size_t>(i)] = f;
        vSigmoid[static_cast<std::size_t>(i)] = 1.0f / (1.0f + std::exp(-(12.0f * f - 6.0f)));
    }
    // Ring W + 1 may not exist (a short LOD): the pull line then ends at ring W itself.
    const int nNext = std::min(nWeld + 1, nSamples - 1);
    const CSpineVertex& s0 = vSamples[0];
    const CSpineVertex& sW = vSamples[static_cast<std::size_t>(std::min(nWeld, nSamples - 1))];
    const CSpineVertex& sN = vSamples[static_cast<std::size_t>(nNext)];
    StaticLoop(nLast, static_cast<std::size_t>(nTotal), LoopThreadCount(),
               [&](int i)
               {
                   if (i < 1)
                   {
                       return;
                   }
                   const CSpineVertex& sSample = vSamples[static_cast<std::size_t>(i)];
                   const int nCount = sSample.m_nBranchVertexCount;
                   const float t = static_cast<float>(i) / static_cast<float>(nWeld);
                   const float f = vSpread[static_cast<std::size_t>(i)];
                   const float g = vSigmoid[static_cast<std::size_t>(i)];
                   for (int k = 0; k < nCount; ++k)
                   {
                       // Every ring read stays within its ring; rings of other counts are not read.
                       if (k >= s0.m_nBranchVertexCount || k >= sW.m_nBranchVertexCount ||
                           k >= sN.m_nBranchVertexCount)
                       {
                           continue;
                       }
                       const OrlVec3& q0 = pVertices[s0.m_nBranchVertexStart + k].m_vecPosition;
                       const OrlVec3& qW = pVertices[sW.m_nBranchVertexStart + k].m_vecPosition;
                       const OrlVec3& qN = pVertices[sN.m_nBranchVertexStart + k].m_vecPosition;
                       OrlVec3 pw = q0;
                       if (!vInner.empty())
                       {
                           std::size_t uiInner = static_cast<std::size_t>(k);
                           if (!bLod0 && nCount > 1)
                           {
                               uiInner = static_cast<std::size_t>(
                                   static_cast<int>(static_cast<float>(vInner.size() - 1) *
                                                    static_cast<float>(k) / static_cast<float>(nCount - 1)));
                           }
                           pw = vInner[std::min(uiInner, vInner.size() - 1)].m_vecPosition;
                       }
                       const OrlVec3 a = q0 + (qW - q0) * t;
                       const OrlVec3 b = pw + (qW - pw) * t;
                       OrlVec3 p = a + (b - a) * f;
                       const OrlVec3 vecLine = qW - qN;
                       const float fLength2 = vecLine.LengthSquared();
                       if (fLength2 > 0.0f)
                       {
                           const OrlVec3 vecProjected = qN + vecLine * ((p - qN).Dot(vecLine) / fLength2);
                           p = p + (vecProjected - p) * (g * fPull);
                       }
                       pVertices[sSample.m_nBranchVertexStart + k].m_vecPosition = p;
                   }
               });
}

void CBranchNode::ComputeBranchRings(SLod& sLod, float fLodFraction, int nLodIndex,
                                     const STexCoordValues& sValues)
{
    SGeometry& sGeometry = sLod.m_cGeometry;
    CSkin& cSkin = sGeometry.m_cSkin;
    std::vector<CSpineVertex>& vSamples = sGeometry.m_vSamples;
    const int nSamples = static_cast<int>(vSamples.size());

    cSkin.SetPositionOffset(m_vecStartPosition, false);
    if (m_fRadius == 0.0f)
    {
        m_bHasSkin.store(false);
    }

    // A stitch parent gives the loop the first ring snaps to.
    CNode* pParent = GetNodeParent();
    std::vector<CSkinVertex> vSnapLoop;
    if (pParent != nullptr && pParent->IsStitchNode())
    {
        pParent->SnapGetLoop(nLodIndex, vSnapLoop);
    }
    CNode* pSnap = vSnapLoop.empty() ? nullptr : pParent;
    const int nSnapLoop = static_cast<int>(
        std::min<std::size_t>(vSnapLoop.size(), static_cast<std::size_t>(c_nMaxRingVertices)));

    const int nTotal = ComputeRingCounts(sLod, fLodFraction, nLodIndex, sValues, nSnapLoop);
    cSkin.SetNumVertices(static_cast<unsigned int>(nTotal));
    if (nSamples == 0)
    {
        return;
    }

    // Start angles; a sub-division branch on a taken ring searches the alignment that fits it best.
    SRingSettings sSettings;
    sSettings.m_fRoll = RecordFloat(REC_SKIN_ROLL) * 180.0f;
    if (m_bSubDivision && m_pSubDData != nullptr && !m_pSubDData->m_vTakenVertices.empty() &&
        !m_cLod0.m_cGeometry.m_vSamples.empty())
    {
        sSettings.m_fRoll = 0.0f;
        sSettings.m_fAlignment = TakenRingAlignment();
    }
    PrepareForFlares(sSettings.m_sFlares);
    PrepareForShapeNoise(sSettings.m_sShape);
    sSettings.m_fSquash = std::min(RecordFloat(REC_SQUASH_AMOUNT), 0.999f);
    sSettings.m_fSquashTurn = RecordFloat(REC_SQUASH_ROTATE) * 180.0f;
    // The relief moves a vertex by a share of its radius: the margin is taken in the tree's own units, so
    // that it grows and shrinks with the tree's size scalar (a scaled scene keeps its boxes to scale).
    sSettings.m_fMargin =
        0.75f * (std::fabs(RecordFloat(REC_DISPLACEMENT_AMOUNT)) + std::fabs(RecordFloat(REC_FINE_AMOUNT))) *
        GetEffectiveSizeScalar();
    sSettings.m_bWelded = m_bWelded && m_pWeldData != nullptr;
    sSettings.m_nWeld = sSettings.m_bWelded ? std::max(0, static_cast<int>(m_pWeldData->m_nWeldSamples)) : 0;
    sSettings.m_bGrowing = m_bGrowing;
    sSettings.m_fGrowthScale = m_fGrowthRadiusScale;
    sSettings.m_bReversed = m_bExtension.load() && m_bMirrored.load();
    sSettings.m_fBinormalW = static_cast<float>(m_uiSeedId) * (1.0f / 2147483648.0f);
    sSettings.m_pSnap = pSnap;
    sSettings.m_nLodIndex = nLodIndex;
    const std::vector<CSkinVertex> vNoRing;
    sSettings.m_pWeldRing = sSettings.m_bWelded ? &m_pWeldData->m_vRing : &vNoRing;

    std::vector<SRingInputs> vInputs(static_cast<std::size_t>(nSamples));
    SRingTables sTables;
    GatherRingInputs(*this, vSamples, sSettings, vInputs, sTables);
    MakeRingTables(vSamples, sSettings, sTables);

    // The filler defaults every ring vertex starts from.
    CSkinVertex cFreshVertex;
    CSkinVertex::SetDefaultValues(&cFreshVertex);
    CSkinVertexExtra cFreshExtra;
    CSkinVertexExtra::SetDefaultValues(&cFreshExtra);
    std::vector<OrlBox3> vRingBoxes(static_cast<std::size_t>(nSamples));
    std::vector<CSkinVertex> vRingVertices(static_cast<std::size_t>(nSamples), cFreshVertex);
    std::vector<CSkinVertexExtra> vRingExtras(static_cast<std::size_t>(nSamples), cFreshExtra);
    CSkinVertex* pVertices = cSkin.GetVertices();
    const SRingFill sFill{vSamples,          vInputs,       sSettings,   sTables,   pVertices,
                          cSkin.GetExtras(), vRingVertices, vRingExtras, vRingBoxes};
    StaticLoop(nSamples, static_cast<std::size_t>(nTotal), LoopThreadCount(),
               [&](int i) { FillRing(sFill, i); });
    // The node's box takes the rings' boxes after the loop: a lock per ring would be taken by every node
    // computing at the same time.
    for (const OrlBox3& cRingBox : vRingBoxes)
    {
        if (cRingBox.IsValid())
        {
            m_cSkinBox.ExpandAround(cRingBox.m_vecMin);
            m_cSkinBox.ExpandAround(cRingBox.m_vecMax);
        }
    }

    // The rings of the welded lead-in blend from the weld ring into the branch.
    if (sSettings.m_bWelded && sSettings.m_nWeld > 1)
    {
        BlendWeldRings(vSamples, pVertices, nLodIndex, nTotal);
    }

    const float fSmooth = RecordFloat(REC_SKIN_SMOOTH);
    if (nSamples > 2 && fSmooth > 0.0f)
    {
        SmoothRingKinks(pVertices, vSamples, fSmooth);
    }
}
