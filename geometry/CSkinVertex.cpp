#include "geometry/CSkinVertex.h"

#include "geometry/ColorHelpers.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int c_nVertexWords = 41;
constexpr int c_nSubDivWords = 22;

std::uint32_t WordAt(const void* pRecord, int nWord)
{
    std::uint32_t uiWord;
    std::memcpy(&uiWord, static_cast<const unsigned char*>(pRecord) + 4 * nWord, sizeof(uiWord));
    return uiWord;
}

// The key order of one word read as a float: numbers by value, NaN patterns after every number and among
// themselves by their bits. Answers -1, 0 or 1.
int CompareWords(std::uint32_t uiA, std::uint32_t uiB)
{
    float fA;
    float fB;
    std::memcpy(&fA, &uiA, sizeof(fA));
    std::memcpy(&fB, &uiB, sizeof(fB));
    const bool bNanA = std::isnan(fA);
    const bool bNanB = std::isnan(fB);
    if (!bNanA && !bNanB)
    {
        return fA < fB ? -1 : (fB < fA ? 1 : 0);
    }
    if (bNanA != bNanB)
    {
        return bNanA ? 1 : -1;
    }
    return uiA < uiB ? -1 : (uiB < uiA ? 1 : 0);
}

bool RecordLess(const void* pA, const void* pB, int nWords)
{
    for (int i = 0; i < nWords; ++i)
    {
        const int nOrder = CompareWords(WordAt(pA, i), WordAt(pB, i));
        if (nOrder != 0)
        {
            return nOrder < 0;
        }
    }
    return false;
}

// The colour byte between c and d: (c / 255 + (d / 255 - c / 255) t) 255 + 0.5 truncated, low 8 bits.
std::uint8_t LerpColourByte(std::uint8_t c, std::uint8_t d, float t)
{
    const float fC = ByteToUnit(c);
    const float fD = ByteToUnit(d);
    const float fValue = std::trunc((fC + (fD - fC) * t) * 255.0f + 0.5f);
    // Only a t far outside 0..1 leaves the range; its low bits mean nothing, so it stays defined.
    if (!(std::fabs(fValue) < 2147483648.0f))
    {
        return 0;
    }
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(fValue) & 0xFF);
}

OrlVec3 Weighted(const OrlVec3& vecP, const OrlVec3& vecQ, const OrlVec3& vecR, const OrlVec3& vecWeights)
{
    return vecP * vecWeights.x + vecQ * vecWeights.y + vecR * vecWeights.z;
}
} // namespace

void CSkinVertex::SetDefaultValues(CSkinVertex* pVertex)
{
    pVertex->m_vecPosition = OrlVec3(0.0f, 0.0f, 0.0f);
    pVertex->m_fPositionW = 1.0f;
    pVertex->m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
    pVertex->m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
    pVertex->m_fBinormalW = 1.0f;
    pVertex->m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
    pVertex->m_fU = 0.0f;
    pVertex->m_fV = 0.0f;
    pVertex->m_fWindExtraX = 0.0f;
    pVertex->m_fWindExtraY = 0.0f;
    pVertex->m_vecLodPosition = OrlVec3(0.0f, 0.0f, 0.0f);
    pVertex->m_fLodValue = 1.0f;
    pVertex->m_sWindData.Zero();
    pVertex->m_vecAnchor = OrlVec3(0.0f, 0.0f, 0.0f);
    pVertex->m_fWindExtraZ = 1.0f;
    pVertex->m_uiPickIndex = 0xFFFFFFFFu;
    for (std::uint8_t& ucByte : pVertex->m_aucColor)
    {
        ucByte = 0xFF;
    }
}

void CSkinVertex::Lerp(CSkinVertex* pOut, const CSkinVertex* pA, const CSkinVertex* pB, float t,
                       Dravolith::EWindMode eMode)
{
    // Everything is computed from a and b before the output, which may be one of them, is written.
    float afA[c_nVertexWords];
    float afB[c_nVertexWords];
    float afOut[c_nVertexWords];
    std::memcpy(afA, pA, sizeof(CSkinVertex));
    std::memcpy(afB, pB, sizeof(CSkinVertex));
    std::memcpy(afOut, pOut, sizeof(CSkinVertex));
    // Words 0-22 (position to LOD value) and 35-38 (anchor and wind extra z); the wind record and the
    // colour follow their own rules, the pick index stays.
    for (int i = 0; i < c_nVertexWords; ++i)
    {
        if (i <= 22 || (i >= 35 && i <= 38))
        {
            afOut[i] = (afB[i] - afA[i]) * t + afA[i];
        }
    }
    const SBranchWindData sWind = SBranchWindData::Lerp(pA->m_sWindData, pB->m_sWindData, t, eMode);
    std::uint8_t aucColor[4];
    for (int k = 0; k < 4; ++k)
    {
        aucColor[k] = LerpColourByte(pA->m_aucColor[k], pB->m_aucColor[k], t);
    }

    std::memcpy(pOut, afOut, sizeof(CSkinVertex));
    pOut->m_sWindData = sWind;
    std::memcpy(pOut->m_aucColor, aucColor, sizeof(aucColor));
    pOut->m_vecNormal.Normalize();
    pOut->m_vecBinormal.Normalize();
    pOut->m_vecTangent.Normalize();
}

SBranchWindData CSkinVertex::BaryWind(const CSkinVertex* pP, const CSkinVertex* pQ, const CSkinVertex* pR,
                                      const OrlVec3& vecWeights, Dravolith::EWindMode eMode)
{
    SBranchWindData sResult;
    const float* pfP = pP->m_sWindData.m_afData;
    const float* pfQ = pQ->m_sWindData.m_afData;
    const float* pfR = pR->m_sWindData.m_afData;
    float* pfOut = sResult.m_afData;
    auto fnSum = [&](int i) { return vecWeights.x * pfP[i] + vecWeights.y * pfQ[i] + vecWeights.z * pfR[i]; };
    auto fnUnitSum = [&](int i)
    {
        return Weighted(UnpackNormalizedFloat(pfP[i]), UnpackNormalizedFloat(pfQ[i]),
                        UnpackNormalizedFloat(pfR[i]), vecWeights);
    };

    if (Dravolith::IsLegacyWindMode(eMode))
    {
        sResult = pP->m_sWindData;
    }
    else if (eMode == Dravolith::SDK)
    {
        for (int i = 0; i < 8; ++i)
        {
            pfOut[i] = fnSum(i);
        }
        // The blended directions are packed as they are, without normalising.
        pfOut[8] = PackNormalizedFloat(fnUnitSum(8));
        pfOut[9] = PackNormalizedFloat(fnUnitSum(9));
    }
    else if (eMode == Dravolith::VFX)
    {
        for (int nLevel = 0; nLevel < 4; ++nLevel)
        {
            const int i = 3 * nLevel;
            pfOut[i] =
                PackArbitraryVector(Weighted(UnpackArbitraryVector(pfP[i]), UnpackArbitraryVector(pfQ[i]),
                                             UnpackArbitraryVector(pfR[i]), vecWeights));
            OrlVec3 vecDirection = fnUnitSum(i + 1);
            vecDirection.Normalize();
            pfOut[i + 1] = PackNormalizedFloat(vecDirection);
            pfOut[i + 2] = fnSum(i + 2);
        }
    }
    return sResult;
}

bool CSkinVertex::operator<(const CSkinVertex& other) const
{
    return RecordLess(this, &other, c_nVertexWords);
}

CSubDivVertex::CSubDivVertex()
    : m_vecPosition(0.0f, 0.0f, 0.0f), m_fValue(0.0f), m_afSurfaceValues{0.0f, 0.0f, 0.0f, 0.0f},
      m_vecDirection(0.0f, 0.0f, 0.0f), m_vecNormal(0.0f, 0.0f, 0.0f), m_afValues{0.0f, 0.0f, 0.0f, 0.0f},
      m_vecOffset(0.0f, 0.0f, 0.0f), m_fLastValue(0.0f)
{
}

void CSubDivVertex::SetDefaultValues(CSubDivVertex* pVertex)
{
    *pVertex = CSubDivVertex();
    pVertex->m_vecDirection = OrlVec3(1.0f, 0.0f, 0.0f);
    pVertex->m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
    pVertex->m_vecOffset = OrlVec3(0.0f, 0.0f, 1.0f);
}

bool CSubDivVertex::operator<(const CSubDivVertex& other) const
{
    return RecordLess(this, &other, c_nSubDivWords);
}

COSDVertex::COSDVertex() : x(0.0f), y(0.0f), z(0.0f) {}

void COSDVertex::SetDefaultValues(COSDVertex* pVertex)
{
    *pVertex = COSDVertex();
}

bool COSDVertex::operator<(const COSDVertex& other) const
{
    return RecordLess(this, &other, 3);
}

bool COSDVertex::IsNear(const COSDVertex& other) const
{
    return std::fabs(x - other.x) <= c_fTolerance && std::fabs(y - other.y) <= c_fTolerance &&
           std::fabs(z - other.z) <= c_fTolerance;
}
