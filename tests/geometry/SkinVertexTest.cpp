/*
 * Pins down the byte layout, default values, blending and ordering of the 164-byte skin vertex and
 * some related records. Helpers copy a vertex to and from four-byte words, so whole-vertex checks
 * compare bits and can name the word that differs. Word numbers in the tests are byte offsets
 * divided by four, which ties the default and blend tests to the layout test: moving a field means
 * changing the word lists too. The ordering tests feed NaN bit patterns through both positions and
 * colours.
 */
#include "geometry/CSkinVertex.h"

#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

namespace
{
using Dravolith::EWindMode;

std::array<std::uint32_t, 41> Words(const CSkinVertex& cVertex)
{
    // 41 words of four bytes are the 164 bytes that the layout test expects, so this count and the
    // vertex size have to change together.
    std::array<std::uint32_t, 41> auiWords;
    std::memcpy(auiWords.data(), &cVertex, sizeof(CSkinVertex));
    return auiWords;
}

void SetColor(CSkinVertex& cVertex, std::uint32_t uiColor)
{
    // The integer is copied in memory order, so tests that need no particular byte order use
    // colours whose bytes are equal or read them back through ColorOf.
    std::memcpy(cVertex.m_aucColor, &uiColor, sizeof(uiColor));
}

std::uint32_t ColorOf(const CSkinVertex& cVertex)
{
    std::uint32_t uiColor;
    std::memcpy(&uiColor, cVertex.m_aucColor, sizeof(uiColor));
    return uiColor;
}

// A vertex with a distinct value in every float word.
CSkinVertex Distinct(float fBase)
{
    CSkinVertex cVertex;
    float afWords[41];
    for (int i = 0; i < 41; ++i)
    {
        afWords[i] = fBase + static_cast<float>(i);
    }
    std::memcpy(&cVertex, afWords, sizeof(afWords));
    // Unit-length directions replace the counted values because blending normalises directions; at
    // ratio 0 they have to come back bit for bit.
    cVertex.m_vecNormal = OrlVec3(0.0f, 0.6f, 0.8f);
    cVertex.m_vecBinormal = OrlVec3(1.0f, 0.0f, 0.0f);
    cVertex.m_vecTangent = OrlVec3(0.0f, 0.0f, 1.0f);
    // The last two words hold integers, so they get integer values in place of the float bits
    // copied above.
    cVertex.m_uiPickIndex = 7;
    SetColor(cVertex, 0x10204080u);
    return cVertex;
}

SBranchWindData Wind(std::initializer_list<std::pair<int, float>> lValues)
{
    // Slots that are not listed keep what the OFF constructor gives them, so a test should list
    // the slots it reads.
    SBranchWindData sData(Dravolith::OFF);
    for (const auto& pValue : lValues)
    {
        sData.m_afData[pValue.first] = pValue.second;
    }
    return sData;
}

float NanWithBits(std::uint32_t uiBits)
{
    // The bits go in by memcpy, since converting the integer to a float by value would give a
    // large number and not a NaN with this payload.
    float f;
    std::memcpy(&f, &uiBits, sizeof(f));
    return f;
}
} // namespace

// --- Layout

TEST(SkinVertex, AttributesSitAtTheirFixedOffsets)
{
    EXPECT_EQ(sizeof(CSkinVertex), 164u);
    // The wind record appears three times, 16 bytes apart, because its twelve floats are checked
    // as three attributes of four floats: 92, 108 and 124, with the anchor following at 140.
    const std::size_t auiOffsets[] = {offsetof(CSkinVertex, m_vecPosition),
                                      offsetof(CSkinVertex, m_vecNormal),
                                      offsetof(CSkinVertex, m_vecBinormal),
                                      offsetof(CSkinVertex, m_vecTangent),
                                      offsetof(CSkinVertex, m_fU),
                                      offsetof(CSkinVertex, m_vecLodPosition),
                                      offsetof(CSkinVertex, m_sWindData),
                                      offsetof(CSkinVertex, m_sWindData) + 16,
                                      offsetof(CSkinVertex, m_sWindData) + 32,
                                      offsetof(CSkinVertex, m_vecAnchor),
                                      offsetof(CSkinVertex, m_uiPickIndex),
                                      offsetof(CSkinVertex, m_aucColor)};
    const std::size_t auiExpected[] = {0, 16, 32, 48, 60, 76, 92, 108, 124, 140, 156, 160};
    for (std::size_t i = 0; i < 12; ++i)
    {
        EXPECT_EQ(auiOffsets[i], auiExpected[i]) << "attribute " << i;
    }
    // These two fields share an attribute with others: extra X lies 8 bytes into the one at 60,
    // extra Z 12 bytes into the one at 140.
    EXPECT_EQ(offsetof(CSkinVertex, m_fWindExtraX), 68u);
    EXPECT_EQ(offsetof(CSkinVertex, m_fWindExtraZ), 152u);
}

// --- Defaults

TEST(SkinVertex, ConstructorAndFillerDefaultsDifferInExactlyTheirListedWords)
{
    const SBranchWindData::CDefaultModeScope cScope(Dravolith::SDK);
    const CSkinVertex cConstructed;
    CSkinVertex cFilled = cConstructed;
    // A value that neither set of defaults uses, so the check after the fill can tell an untouched
    // word from a rewritten one.
    cFilled.m_fNormalW = 5.0f;
    CSkinVertex::SetDefaultValues(&cFilled);

    // Comparing bits and not floats matters here: a pick index or colour of 0xFFFFFFFF is a NaN
    // when read as a float and would differ even from itself.
    const std::array<std::uint32_t, 41> auiConstructed = Words(cConstructed);
    const std::array<std::uint32_t, 41> auiFilled = Words(cFilled);
    std::vector<int> vDiffering;
    for (int i = 0; i < 41; ++i)
    {
        if (auiConstructed[i] != auiFilled[i])
        {
            vDiffering.push_back(i);
        }
    }
    // Normal w (untouched by the filler), binormal w, LOD value, the SDK directions of the wind record,
    // wind extra z, pick index, colour.
    EXPECT_EQ(vDiffering, (std::vector<int>{7, 11, 22, 31, 32, 38, 39, 40}));
    EXPECT_EQ(cFilled.m_fNormalW, 5.0f);
    EXPECT_EQ(cFilled.m_uiPickIndex, 0xFFFFFFFFu);
    EXPECT_EQ(ColorOf(cFilled), 0xFFFFFFFFu);
    EXPECT_EQ(ColorOf(cConstructed), 0u);
    EXPECT_EQ(cConstructed.m_fPositionW, 1.0f);
}

TEST(SkinVertex, ExtraRecordDefaultsDifferInOcclusionAndKeptPosition)
{
    const CSkinVertexExtra cConstructed;
    CSkinVertexExtra cFilled;
    // Starts away from zero so that the reset by the filler shows.
    cFilled.m_uiBoneID = 9;
    CSkinVertexExtra::SetDefaultValues(&cFilled);
    // The zero tolerance makes this an exact comparison.
    EXPECT_VEC4_NEAR(cConstructed.m_vecAmbientOcclusion, OrlVec4(1.0f, 0.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_VEC4_NEAR(cFilled.m_vecAmbientOcclusion, OrlVec4(0.0f, 0.0f, 1.0f, 1.0f), 0.0f);
    EXPECT_EQ(cConstructed.m_vecKeptPosition, OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(cFilled.m_vecKeptPosition, OrlVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX));
    EXPECT_EQ(cFilled.m_uiBoneID, 0u);
}

TEST(SkinVertex, SubDivisionVertexFillerSetsItsDirections)
{
    CSubDivVertex cVertex;
    cVertex.m_fValue = 3.0f;
    CSubDivVertex::SetDefaultValues(&cVertex);
    EXPECT_EQ(cVertex.m_fValue, 0.0f);
    EXPECT_EQ(cVertex.m_vecDirection, OrlVec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(cVertex.m_vecNormal, OrlVec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(cVertex.m_vecOffset, OrlVec3(0.0f, 0.0f, 1.0f));
    // The constructor alone leaves the direction at zero; the unit directions come only from the
    // filler.
    EXPECT_EQ(CSubDivVertex().m_vecDirection, OrlVec3(0.0f, 0.0f, 0.0f));
}

// --- Interpolation

TEST(SkinVertex, LerpAtZeroReproducesTheFirstVertexButItsPickIndex)
{
    const CSkinVertex a = Distinct(1.0f);
    // The counted words run from 1 to 41 in a and from 100 to 140 in b, so a counted word taken
    // from the wrong vertex cannot match by chance.
    const CSkinVertex b = Distinct(100.0f);
    CSkinVertex cOut;
    // Both inputs carry pick index 7, so 42 can survive only if the blend leaves the output's own
    // index alone.
    cOut.m_uiPickIndex = 42;
    CSkinVertex::Lerp(&cOut, &a, &b, 0.0f, Dravolith::ENGINE);
    const std::array<std::uint32_t, 41> auiA = Words(a);
    const std::array<std::uint32_t, 41> auiOut = Words(cOut);
    for (int i = 0; i < 41; ++i)
    {
        // The wind record follows its mode's blend (the engine mode gives the defaults); the pick index
        // stays the output's.
        if ((i >= 23 && i <= 34) || i == 39)
        {
            continue;
        }
        EXPECT_EQ(auiOut[i], auiA[i]) << "word " << i;
    }
    EXPECT_EQ(cOut.m_uiPickIndex, 42u);
}

TEST(SkinVertex, LerpBlendsWordsRoundsColoursAndNormalisesDirections)
{
    CSkinVertex a = Distinct(0.0f);
    CSkinVertex b = Distinct(10.0f);
    SetColor(a, 0x00000000u);
    SetColor(b, 0xFFFFFFFFu);
    a.m_vecNormal = OrlVec3(1.0f, 0.0f, 0.0f);
    b.m_vecNormal = OrlVec3(0.0f, 1.0f, 0.0f);
    a.m_vecTangent = OrlVec3(0.0f, 0.0f, 0.0f);
    b.m_vecTangent = OrlVec3(0.0f, 0.0f, 0.0f);
    a.m_sWindData = Wind({{2, 1.0f}});
    b.m_sWindData = Wind({{2, 3.0f}});

    // The output is also the first input, so the blend must not read a field of a after
    // overwriting it. Counted words are 10 apart and move by 5 at the midpoint: the LOD value is
    // word 22 and becomes 27, wind extra Z is word 38 and becomes 43.
    CSkinVertex::Lerp(&a, &a, &b, 0.5f, Dravolith::VFX);
    EXPECT_EQ(a.m_vecPosition, OrlVec3(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(a.m_fLodValue, 27.0f);
    EXPECT_EQ(a.m_fWindExtraZ, 43.0f);
    // Each channel lands on 127.5, which rounds up to 128, or 0x80.
    EXPECT_EQ(ColorOf(a), 0x80808080u);
    EXPECT_VEC3_NEAR(a.m_vecNormal, OrlVec3(0.70710677f, 0.70710677f, 0.0f), 1e-6f);
    // A zero direction stays zero.
    EXPECT_EQ(a.m_vecTangent, OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(a.m_sWindData.m_afData[2], 2.0f);
}

TEST(SkinVertex, BaryWindFollowsTheMode)
{
    CSkinVertex p;
    CSkinVertex q;
    CSkinVertex r;
    p.m_sWindData = Wind({{0, 1.0f}, {2, 1.0f}, {8, 50.5099f}, {9, 50.5f}});
    q.m_sWindData = Wind({{0, 3.0f}, {2, 5.0f}, {8, 50.5099f}, {9, 50.5f}});
    r.m_sWindData = Wind({{0, 5.0f}, {2, 9.0f}, {8, 50.5099f}, {9, 50.5f}});
    const OrlVec3 vecWeights(0.5f, 0.25f, 0.25f);

    // Legacy modes ignore the weights.
    const SBranchWindData sLegacy = CSkinVertex::BaryWind(&p, &q, &r, vecWeights, Dravolith::LEGACY_BETTER);
    // This is the first vertex's value; weighting the three would give 2.5.
    EXPECT_EQ(sLegacy.m_afData[0], 1.0f);
    EXPECT_EQ(sLegacy.m_afData[9], 50.5f);

    const SBranchWindData sSdk = CSkinVertex::BaryWind(&p, &q, &r, vecWeights, Dravolith::SDK);
    // Slot 0 is 0.5 * 1 + 0.25 * 3 + 0.25 * 5 = 2.5, and slot 2 is 0.5 * 1 + 0.25 * 5 + 0.25 * 9 =
    // 4. Slots 8 and 9 are equal in all three records and come back unchanged.
    EXPECT_EQ(sSdk.m_afData[0], 2.5f);
    EXPECT_EQ(sSdk.m_afData[2], 4.0f);
    EXPECT_EQ(sSdk.m_afData[8], 50.5099f);
    EXPECT_EQ(sSdk.m_afData[9], 50.5f);

    // Effects: weights 2, 5, 8, 11 summed, directions re-packed.
    p.m_sWindData = SBranchWindData(Dravolith::VFX);
    q.m_sWindData = SBranchWindData(Dravolith::VFX);
    r.m_sWindData = SBranchWindData(Dravolith::VFX);
    r.m_sWindData.m_afData[5] = 4.0f;
    const SBranchWindData sVfx = CSkinVertex::BaryWind(&p, &q, &r, vecWeights, Dravolith::VFX);
    // Only r has a weight of 4 here, and its share is 0.25, which gives 1.
    EXPECT_EQ(sVfx.m_afData[5], 1.0f);
    EXPECT_EQ(sVfx.m_afData[4], 50.5099f);
    EXPECT_EQ(sVfx.m_afData[0], 0.505f);

    for (EWindMode eMode : {Dravolith::ENGINE, Dravolith::OFF})
    {
        const SBranchWindData sNone = CSkinVertex::BaryWind(&p, &q, &r, vecWeights, eMode);
        EXPECT_TRUE(std::all_of(std::begin(sNone.m_afData), std::end(sNone.m_afData),
                                [](float f) { return f == 0.0f; }));
    }
}

// --- Orders

// NaN words must not break the order that vertex maps rely on: it stays a strict weak order, NaN words
// sort after numbers and apart from each other by their bits, and -0 equals 0.
TEST(SkinVertex, OrderStaysStrictAndWeakWithNanWords)
{
    std::vector<CSkinVertex> vVertices(6);
    vVertices[1].m_vecPosition.x = std::numeric_limits<float>::quiet_NaN();
    vVertices[2].m_vecPosition.x = 1.0f;
    vVertices[3].m_vecPosition.x = NanWithBits(0x7FC00001u);
    // Both colours are NaNs when their four bytes are read as a float, so the order has to cope
    // with NaN in the colour word as well as in the position.
    SetColor(vVertices[4], 0xFFFFFFFFu);
    SetColor(vVertices[5], 0xFF80FFFFu);
    for (const CSkinVertex& a : vVertices)
    {
        EXPECT_FALSE(a < a);
        for (const CSkinVertex& b : vVertices)
        {
            EXPECT_FALSE(a < b && b < a);
            for (const CSkinVertex& c : vVertices)
            {
                if (a < b && b < c)
                {
                    EXPECT_TRUE(a < c);
                }
                // Equivalence must carry over from one pair to the next. A plain float comparison
                // breaks this: NaN would be equivalent to both 0 and 1, although 0 is less than 1.
                const bool bEquivalentAB = !(a < b) && !(b < a);
                const bool bEquivalentBC = !(b < c) && !(c < b);
                if (bEquivalentAB && bEquivalentBC)
                {
                    EXPECT_TRUE(!(a < c) && !(c < a));
                }
            }
        }
    }
    EXPECT_TRUE(vVertices[2] < vVertices[1]);
    EXPECT_TRUE(vVertices[5] < vVertices[4]);
    const std::set<CSkinVertex> setVertices(vVertices.begin(), vVertices.end());
    // None of the six may merge, including the two vertices that differ only in the bits of their
    // NaN.
    EXPECT_EQ(setVertices.size(), 6u);

    CSkinVertex cNegativeZero;
    cNegativeZero.m_vecPosition.y = -0.0f;
    EXPECT_FALSE(cNegativeZero < vVertices[0]);
    EXPECT_FALSE(vVertices[0] < cNegativeZero);
}

TEST(SkinVertex, CagePointsOrderExactlyAndMergeWithinTheTolerance)
{
    COSDVertex a;
    COSDVertex b;
    // The order sees a difference of 0.000005 that IsNear accepts, so near points remain separate
    // keys in an ordered container. At 0.00002 IsNear refuses as well.
    b.x = 0.000005f;
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(a.IsNear(b));
    b.y = 0.00002f;
    EXPECT_FALSE(a.IsNear(b));
    COSDVertex c;
    c.z = -1.0f;
    // With x and y equal, z decides.
    EXPECT_TRUE(c < a);
}
