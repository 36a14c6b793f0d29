// The box of a drop's indexed vertices: the bits of the box a walk over the indices in their order gives
// (a bound moves only for a coordinate strictly beyond it), whatever the count, the first index, the
// indices past the vertices, coordinates that are not numbers and zeros of either sign.
#include "model/node/SCollisionBucket.h"

#include "geometry/CSkinVertex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
std::uint32_t Bits(float f)
{
    std::uint32_t ui = 0;
    std::memcpy(&ui, &f, sizeof(ui));
    return ui;
}

// The box of the walk in index order, written out plainly.
OrlBox3 WalkedBounds(const std::vector<CSkinVertex>& vVertices, const std::vector<std::uint32_t>& vIndices,
                     std::uint32_t uiFirst, std::uint32_t uiCount, bool bWithAnchor)
{
    OrlBox3 cBox;
    for (std::uint32_t k = 0; k < uiCount; ++k)
    {
        const std::uint32_t uiIndex = vIndices[uiFirst + k];
        if (uiIndex >= vVertices.size())
        {
            continue;
        }
        const CSkinVertex& v = vVertices[uiIndex];
        const OrlVec3 p = bWithAnchor ? v.m_vecPosition + v.m_vecAnchor : v.m_vecPosition;
        for (int i = 0; i < 3; ++i)
        {
            cBox.m_vecMin[i] = std::min(cBox.m_vecMin[i], p[i]);
            cBox.m_vecMax[i] = std::max(cBox.m_vecMax[i], p[i]);
        }
    }
    return cBox;
}

void ExpectSameBits(const OrlBox3& cExpected, const OrlBox3& cBox, const std::string& strCase)
{
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Bits(cExpected.m_vecMin[i]), Bits(cBox.m_vecMin[i])) << strCase << " min " << i;
        EXPECT_EQ(Bits(cExpected.m_vecMax[i]), Bits(cBox.m_vecMax[i])) << strCase << " max " << i;
    }
}

// Vertices with positions and anchors spread over both signs, a few coordinates not numbers, two far
// out, and indices that name them in a scrambled order with some past the end (the first sixteen do not
// name the far ones).
struct SField
{
    std::vector<CSkinVertex> m_vVertices;
    std::vector<std::uint32_t> m_vIndices;

    explicit SField(unsigned int uiVertices)
    {
        m_vVertices.resize(uiVertices);
        std::uint32_t uiState = 12345u;
        const auto Next = [&uiState]
        {
            uiState = uiState * 1664525u + 1013904223u;
            return static_cast<float>(uiState >> 8) / 16777216.0f * 8.0f - 4.0f;
        };
        for (CSkinVertex& v : m_vVertices)
        {
            v.m_vecPosition = OrlVec3(Next(), Next(), Next());
            v.m_vecAnchor = OrlVec3(Next(), Next(), Next());
            v.m_fPositionW = std::numeric_limits<float>::quiet_NaN();
        }
        m_vVertices[5].m_vecPosition.y = std::numeric_limits<float>::quiet_NaN();
        m_vVertices[7].m_vecAnchor.z = std::numeric_limits<float>::quiet_NaN();
        // Far out, where the shorter runs do not name them.
        m_vVertices[7].m_vecPosition.y = -100.0f;
        m_vVertices[14].m_vecPosition.x = 100.0f;
        for (unsigned int k = 0; k < 3 * uiVertices; ++k)
        {
            m_vIndices.push_back((k * 7u + 3u) % (uiVertices + 2u));
        }
    }
};
} // namespace

// Every count from none to more than four runs of four and past the vertex count, from the first index
// and from a later one, with and without the anchors, gives the walk's box bit for bit: a far vertex
// that the run does not name stays out of it.
TEST(CollisionBounds, TheBoxOfEveryRunIsTheWalksBox)
{
    const SField sField(16);
    for (const bool bWithAnchor : {false, true})
    {
        for (const std::uint32_t uiFirst : {0u, 5u})
        {
            for (std::uint32_t uiCount = 0; uiCount <= 40; ++uiCount)
            {
                const std::string strCase = "first " + std::to_string(uiFirst) + " count " +
                                            std::to_string(uiCount) + (bWithAnchor ? " with anchors" : "");
                const OrlBox3 cBox = IndexedBounds(sField.m_vVertices.data(),
                                                   static_cast<unsigned int>(sField.m_vVertices.size()),
                                                   sField.m_vIndices.data(), uiFirst, uiCount, bWithAnchor);
                ExpectSameBits(
                    WalkedBounds(sField.m_vVertices, sField.m_vIndices, uiFirst, uiCount, bWithAnchor), cBox,
                    strCase);
                EXPECT_EQ(uiCount > 0, cBox.IsValid()) << strCase;
            }
        }
    }
}

// Of equal bounds of either sign of zero, the one named first stays, wherever the others fall in the
// index order; no vertex named, or only vertices past the end, leave the empty box.
TEST(CollisionBounds, TheFirstNamedZeroKeepsItsSign)
{
    struct SCase
    {
        const char* m_pszName;
        std::vector<float> m_vX;
        std::vector<std::uint32_t> m_vIndices;
    };
    const std::vector<SCase> vCases = {
        {"0 then -0 as the least", {0.0f, -0.0f, 1.0f, 2.0f, 3.0f}, {0, 1, 2, 3, 4}},
        {"-0 then 0 as the least", {-0.0f, 0.0f, 1.0f, 2.0f, 3.0f}, {0, 1, 2, 3, 4}},
        {"0 then -0 a run apart", {0.0f, 1.0f, 2.0f, 3.0f, -0.0f, 5.0f}, {0, 1, 2, 3, 4, 5}},
        {"-0 late, 0 in a later lane", {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, -0.0f, 0.0f}, {0, 1, 2, 3, 4, 5, 6}},
        {"0 then -0 as the greatest", {-3.0f, -2.0f, 0.0f, -1.0f, -0.0f}, {0, 1, 2, 3, 4}},
        {"-0 then 0 as the greatest", {-3.0f, -0.0f, -2.0f, 0.0f, -1.0f}, {0, 1, 2, 3, 4}},
        {"zeros named twice", {0.0f, -0.0f, 1.0f}, {1, 0, 1, 0, 2, 0, 1, 2}},
        {"only past the end", {1.0f, 2.0f}, {2, 3, 9, 4, 5}},
        {"nothing named", {1.0f, 2.0f}, {}},
    };
    for (const SCase& sCase : vCases)
    {
        std::vector<CSkinVertex> vVertices(sCase.m_vX.size());
        for (std::size_t i = 0; i < vVertices.size(); ++i)
        {
            // y repeats the signed zeros in another order; z holds numbers only.
            vVertices[i].m_vecPosition =
                OrlVec3(sCase.m_vX[i], sCase.m_vX[vVertices.size() - 1 - i], static_cast<float>(i) + 1.0f);
            vVertices[i].m_vecAnchor = OrlVec3(0.0f, 0.0f, 0.0f);
        }
        const std::uint32_t uiCount = static_cast<std::uint32_t>(sCase.m_vIndices.size());
        for (const bool bWithAnchor : {false, true})
        {
            const OrlBox3 cBox = IndexedBounds(vVertices.data(), static_cast<unsigned int>(vVertices.size()),
                                               sCase.m_vIndices.data(), 0, uiCount, bWithAnchor);
            ExpectSameBits(WalkedBounds(vVertices, sCase.m_vIndices, 0, uiCount, bWithAnchor), cBox,
                           std::string(sCase.m_pszName) + (bWithAnchor ? " with anchors" : ""));
        }
    }
    // The walk's own answer for the first case: +0, not -0.
    std::vector<CSkinVertex> vVertices(2);
    vVertices[0].m_vecPosition = OrlVec3(0.0f, 1.0f, 1.0f);
    vVertices[1].m_vecPosition = OrlVec3(-0.0f, 1.0f, 1.0f);
    const std::uint32_t auiIndices[] = {0, 1};
    EXPECT_EQ(Bits(0.0f), Bits(IndexedBounds(vVertices.data(), 2, auiIndices, 0, 2, false).m_vecMin.x));
    // Without vertices or indices the box is empty.
    EXPECT_FALSE(IndexedBounds(nullptr, 2, auiIndices, 0, 2, false).IsValid());
    EXPECT_FALSE(IndexedBounds(vVertices.data(), 2, nullptr, 0, 2, false).IsValid());
}
