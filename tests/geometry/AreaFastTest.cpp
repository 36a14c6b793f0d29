/*
 * Checks rectangle packing into an atlas at three levels: single inserts into the pooled tree of
 * CAreaFast, the free-cell list CAreaList, and PackBillboards, which finds the atlas side itself.
 * An area goes in with its size and comes back with a cell given as fractions of the atlas. The
 * packers share static state (largest side, atlas size, node pool), so it has to be set before
 * inserting and put back afterwards. A plain recursive tree serves as the reference: the tree and
 * the list must agree with it on success and on the exact cell, area by area.
 */
#include "geometry/CAreaFast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// Sets only the size and the full-height flag; the scaling exponent keeps its default unless a
// test assigns it.
SArea Area(float w, float h, bool bFullHeight = false)
{
    SArea s;
    s.m_vecSize = OrlVec2(w, h);
    s.m_bFullHeight = bFullHeight;
    return s;
}

// A fresh packing at side x side with scaling off; the pool is released when the fixture ends.
class AreaFastTest : public ::testing::Test
{
protected:
    // Rewinds the pool before taking the root, so a root from an earlier call must no longer be
    // used. Scaling is switched off here, so a test that wants it sets m_fLargest after this call.
    CAreaFast* Root(float fWidth, float fHeight)
    {
        CAreaFast::m_fLargest = -1.0f;
        CAreaFast::m_vecAtlasSize = OrlVec2(fWidth, fHeight);
        CAreaFast::m_aCache.m_nNext = 0;
        return CAreaFast::m_aCache.Get();
    }
    // The pool and the largest side are static and would otherwise leak into later tests, some of
    // which expect an empty pool.
    void TearDown() override
    {
        CAreaFast::m_aCache.Release();
        CAreaFast::m_fLargest = -1.0f;
    }
};

TEST_F(AreaFastTest, AnAreaOfTheAtlasSizeFillsTheRootAndThenEverythingIsRejected)
{
    CAreaFast* pRoot = Root(4.0f, 2.0f);
    SArea sArea = Area(4.0f, 2.0f);
    ASSERT_TRUE(pRoot->Insert(&sArea));
    EXPECT_EQ(pRoot->m_pFirst, nullptr) << "taken without a split";
    EXPECT_FLOAT_EQ(sArea.m_vecOutPos.x, 0.0f);
    EXPECT_FLOAT_EQ(sArea.m_vecOutPos.y, 0.0f);
    // The output is relative to the atlas: 4 / 4 and 2 / 2 both give 1.
    EXPECT_FLOAT_EQ(sArea.m_vecOutSize.x, 1.0f);
    EXPECT_FLOAT_EQ(sArea.m_vecOutSize.y, 1.0f);
    SArea sTiny = Area(0.001f, 0.001f);
    EXPECT_FALSE(pRoot->Insert(&sTiny)) << "a filled node rejects every area";
}

TEST_F(AreaFastTest, SplitsCutAcrossOnATieAndIntoColumnsWhenWidthIsLeft)
{
    struct SCase
    {
        OrlVec2 m_vecArea;
        OrlVec2 m_vecFirstSize;
    };
    // In a 4 x 4 root: 2 x 2 leaves 2 and 2 (a tie: a row of the area's height); 1 x 3 leaves 3 and 1
    // (a column of the area's width).
    const SCase aCases[] = {{{2.0f, 2.0f}, {4.0f, 2.0f}}, {{1.0f, 3.0f}, {1.0f, 4.0f}}};
    // Traced for 2 x 2: the root is cut into a 4 x 2 row, which is then cut into a 2 x 2 column
    // that the area fills, giving 2 / 4 = 0.5 on both axes. For 1 x 3 the first cut is a 1 x 4
    // column, and the second a 1 x 3 row inside it.
    for (const SCase& c : aCases)
    {
        CAreaFast* pRoot = Root(4.0f, 4.0f);
        SArea sArea = Area(c.m_vecArea.x, c.m_vecArea.y);
        ASSERT_TRUE(pRoot->Insert(&sArea));
        // Must stop the test, because the lines below read through this pointer.
        ASSERT_NE(pRoot->m_pFirst, nullptr);
        EXPECT_FLOAT_EQ(pRoot->m_pFirst->m_vecSize.x, c.m_vecFirstSize.x);
        EXPECT_FLOAT_EQ(pRoot->m_pFirst->m_vecSize.y, c.m_vecFirstSize.y);
        EXPECT_FLOAT_EQ(sArea.m_vecOutSize.x, c.m_vecArea.x / 4.0f);
        EXPECT_FLOAT_EQ(sArea.m_vecOutSize.y, c.m_vecArea.y / 4.0f);
    }
}

TEST_F(AreaFastTest, RejectsOversizedAndNonNumberAreasAndGivesFullHeightAreasTheColumn)
{
    CAreaFast* pRoot = Root(4.0f, 4.0f);
    SArea sWide = Area(5.0f, 1.0f);
    SArea sNan = Area(std::nanf(""), 1.0f);
    EXPECT_FALSE(pRoot->Insert(&sWide));
    // A comparison with NaN is false, so a plain "too large" test would let this area through.
    EXPECT_FALSE(pRoot->Insert(&sNan));
    SArea sColumn = Area(1.0f, 100.0f, true);
    ASSERT_TRUE(pRoot->Insert(&sColumn)) << "only the width of a full-height area is tested";
    EXPECT_FLOAT_EQ(sColumn.m_vecOutSize.x, 0.25f);
    EXPECT_FLOAT_EQ(sColumn.m_vecOutSize.y, 1.0f);
    // The column took x from 0 to 1 over the full height, so the 3 x 4 rest starts at 1 / 4 = 0.25
    // and is filled exactly.
    SArea sNext = Area(3.0f, 4.0f);
    ASSERT_TRUE(pRoot->Insert(&sNext));
    EXPECT_FLOAT_EQ(sNext.m_vecOutPos.x, 0.25f);
}

TEST_F(AreaFastTest, ScalingGrowsSmallerAreasByTheExponent)
{
    CAreaFast* pRoot = Root(8.0f, 8.0f);
    // Has to follow Root, which resets it to -1.
    CAreaFast::m_fLargest = 4.0f;
    SArea sArea = Area(1.0f, 1.0f);
    sArea.m_fPower = 0.5f; // r = 1/4, k = r^0.5 / r = 2
    ASSERT_TRUE(pRoot->Insert(&sArea));
    EXPECT_FLOAT_EQ(sArea.m_vecOutSize.x, 2.0f / 8.0f);
    EXPECT_FLOAT_EQ(sArea.m_vecSize.x, 1.0f) << "the stored size is never changed";
}

TEST_F(AreaFastTest, PoolHandsOutSlotsFromBlocksOfAHundred)
{
    // The root itself takes a slot, so 150 more make 151, which needs a second block of a hundred.
    Root(1.0f, 1.0f);
    for (int i = 0; i < 150; ++i)
        CAreaFast::m_aCache.Get();
    EXPECT_EQ(CAreaFast::m_aCache.m_aBlocks.size(), 2u);
    // Rewinding only moves the next index back; the blocks stay allocated and are handed out
    // again.
    CAreaFast::m_aCache.m_nNext = 0;
    for (int i = 0; i < 150; ++i)
        CAreaFast::m_aCache.Get();
    EXPECT_EQ(CAreaFast::m_aCache.m_aBlocks.size(), 2u) << "a retry reuses the same slots";
}

// These tests run without the fixture, so PackBillboards has to set up the static state and empty
// the pool on its own.
TEST(PackBillboards, OneBillboardConvergesToItsLargerSide)
{
    std::vector<SArea> v = {Area(3.0f, 2.0f)};
    EXPECT_EQ(PackBillboards(v), 0);
    // Compared with a tolerance because the side is approached step by step and need not land on 3
    // exactly.
    EXPECT_NEAR(CAreaFast::m_vecAtlasSize.x, 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(CAreaFast::m_vecAtlasSize.x, CAreaFast::m_vecAtlasSize.y);
    EXPECT_FLOAT_EQ(v[0].m_vecOutPos.x, 0.0f);
    EXPECT_FLOAT_EQ(v[0].m_vecOutPos.y, 0.0f);
    EXPECT_NEAR(v[0].m_vecOutSize.x, 1.0f, 1e-5f);
    // The height 2 in an atlas of side 3.
    EXPECT_NEAR(v[0].m_vecOutSize.y, 2.0f / 3.0f, 1e-5f);
    EXPECT_TRUE(CAreaFast::m_aCache.m_aBlocks.empty());
}

TEST(PackBillboards, AnEmptyListGivesSideZeroAndAnEmptyPool)
{
    std::vector<SArea> v;
    EXPECT_EQ(PackBillboards(v), 0);
    EXPECT_FLOAT_EQ(CAreaFast::m_vecAtlasSize.x, 0.0f);
    EXPECT_TRUE(CAreaFast::m_aCache.m_aBlocks.empty());
    EXPECT_EQ(CAreaFast::m_aCache.m_nNext, 0);
}

TEST(PackBillboards, AreasThatCannotBePlacedGetNoCellAndTheRestPack)
{
    const float fInf = std::numeric_limits<float>::infinity();
    struct SCase
    {
        const char* m_pName;
        std::vector<SArea> m_vAreas;
        int m_nUnpackable;
    };
    const SCase aCases[] = {
        {"NaN", {Area(std::nanf(""), 1.0f), Area(1.0f, 1.0f)}, 1},
        {"infinite", {Area(fInf, 1.0f), Area(1.0f, 1.0f)}, 1},
        {"two zero-size", {Area(0.0f, 0.0f), Area(0.0f, 0.0f)}, 2},
        {"negative", {Area(-1.0f, 2.0f), Area(1.0f, 1.0f)}, 1},
    };
    for (const SCase& c : aCases)
    {
        std::vector<SArea> v = c.m_vAreas;
        // The return value counts the areas that got no cell.
        EXPECT_EQ(PackBillboards(v), c.m_nUnpackable) << c.m_pName;
        for (const SArea& s : v)
        {
            // Can be asked after packing because the test depends on the stored size, which
            // packing leaves as it was.
            if (IsUnpackableArea(s))
            {
                EXPECT_FLOAT_EQ(s.m_vecOutSize.x, 0.0f) << c.m_pName;
                EXPECT_FLOAT_EQ(s.m_vecOutSize.y, 0.0f) << c.m_pName;
            }
            else
            {
                // The one remaining 1 x 1 area determines the side alone and so fills the atlas.
                EXPECT_NEAR(s.m_vecOutSize.x, 1.0f, 1e-5f) << c.m_pName;
            }
        }
    }
}

TEST(PackBillboards, EqualHeightsPutTheLargerAreaFirstAndTiesKeepTheirOrder)
{
    std::vector<SArea> v = {Area(1.0f, 2.0f), Area(3.0f, 2.0f), Area(1.0f, 1.0f), Area(1.0f, 1.0f)};
    PackBillboards(v);
    // Areas 0 and 1 are both 2 high; the 3 x 2 one is packed first and gets the corner although it
    // comes second in the list.
    EXPECT_FLOAT_EQ(v[1].m_vecOutPos.x, 0.0f);
    EXPECT_FLOAT_EQ(v[1].m_vecOutPos.y, 0.0f);
    // Cells lie inside the atlas and do not overlap.
    for (std::size_t i = 0; i < v.size(); ++i)
    {
        EXPECT_GE(v[i].m_vecOutPos.x, 0.0f);
        EXPECT_LE(v[i].m_vecOutPos.x + v[i].m_vecOutSize.x, 1.0f + 1e-6f);
        EXPECT_LE(v[i].m_vecOutPos.y + v[i].m_vecOutSize.y, 1.0f + 1e-6f);
        for (std::size_t j = i + 1; j < v.size(); ++j)
        {
            // Two cells are apart if one ends before the other begins on at least one axis. The
            // slack lets cells that share an edge pass despite rounding.
            const bool bApart = v[i].m_vecOutPos.x + v[i].m_vecOutSize.x <= v[j].m_vecOutPos.x + 1e-6f ||
                                v[j].m_vecOutPos.x + v[j].m_vecOutSize.x <= v[i].m_vecOutPos.x + 1e-6f ||
                                v[i].m_vecOutPos.y + v[i].m_vecOutSize.y <= v[j].m_vecOutPos.y + 1e-6f ||
                                v[j].m_vecOutPos.y + v[j].m_vecOutSize.y <= v[i].m_vecOutPos.y + 1e-6f;
            EXPECT_TRUE(bApart) << i << " " << j;
        }
    }
    // The two equal 1 x 1 areas: the first in the list comes first in the packing.
    const bool bFirstBefore =
        v[2].m_vecOutPos.y < v[3].m_vecOutPos.y ||
        (v[2].m_vecOutPos.y == v[3].m_vecOutPos.y && v[2].m_vecOutPos.x < v[3].m_vecOutPos.x);
    EXPECT_TRUE(bFirstBefore);
}
} // namespace

namespace
{
// The packing walk written plainly (recursion over every node, no skipping), to hold the pooled packer
// to: both must give every area the same cell, bit for bit.
struct SReferenceNode
{
    SReferenceNode(const OrlVec2& vecSize, const OrlVec2& vecPos) : m_vecSize(vecSize), m_vecPos(vecPos) {}

    // Size and position are in atlas units; they become fractions only when written to an area.
    OrlVec2 m_vecSize;
    OrlVec2 m_vecPos;
    // Both children exist or neither does, so testing the first is enough before using the second.
    std::unique_ptr<SReferenceNode> m_pFirst;
    std::unique_ptr<SReferenceNode> m_pSecond;
    // Set on leaves only: a node that has been cut passes areas on to its children and is never
    // filled itself.
    bool m_bFilled = false;

    // Writes the cell and returns true, or returns false and leaves the area untouched. The scaled
    // size lives in locals and is worked out again from the stored size at each level, so it comes
    // out the same all the way down.
    bool Insert(SArea& a, const OrlVec2& vecAtlas, float fLargest)
    {
        if (m_bFilled)
            return false;
        float w = a.m_vecSize.x, h = a.m_vecSize.y;
        if (fLargest > 0.0f && !a.m_bFullHeight)
        {
            // With largest 6, power 0.5 and a longer side of 1.5: r = 0.25 and k = 0.5 / 0.25 = 2,
            // so the side becomes 3. An area as large as the largest has r = 1 and keeps its size.
            const float r = std::max(w, h) / fLargest;
            const float k = std::pow(r, a.m_fPower) / r;
            w *= k;
            h *= k;
        }
        const float dW = m_vecSize.x - w;
        float dH = m_vecSize.y - h;
        // Written as a negated comparison so that NaN is rejected too. A full-height area is
        // tested on width alone.
        if (!(dW >= 0.0f) || (!a.m_bFullHeight && !(dH >= 0.0f)))
            return false;
        // The order decides the result: the second child is tried only when the first one refuses.
        if (m_pFirst)
            return m_pFirst->Insert(a, vecAtlas, fLargest) || m_pSecond->Insert(a, vecAtlas, fLargest);
        // Reached on leaves only. The leaf is taken whole when nothing noticeable is left over;
        // for a full-height area only the width counts.
        bool bTake = a.m_bFullHeight ? dW < 1e-9f : std::max(dW, dH) < 1e-9f;
        if (!bTake && a.m_bFullHeight)
        {
            h = m_vecSize.y;
            dH = 0.0f;
        }
        if (bTake)
        {
            m_bFilled = true;
            // The node's own size is written, not the area's, which is how a full-height area
            // receives the whole height of its cell.
            a.m_vecOutPos = OrlVec2(m_vecPos.x / vecAtlas.x, m_vecPos.y / vecAtlas.y);
            a.m_vecOutSize = OrlVec2(m_vecSize.x / vecAtlas.x, m_vecSize.y / vecAtlas.y);
            return true;
        }
        // Cuts across the side with more room left. The first child matches the area on one axis
        // and the second keeps the rest; on a tie the cut makes a row.
        if (a.m_bFullHeight || dW > dH)
        {
            m_pFirst = std::make_unique<SReferenceNode>(OrlVec2(w, m_vecSize.y), m_vecPos);
            m_pSecond = std::make_unique<SReferenceNode>(OrlVec2(m_vecSize.x - w, m_vecSize.y),
                                                         OrlVec2(m_vecPos.x + w, m_vecPos.y));
        }
        else
        {
            m_pFirst = std::make_unique<SReferenceNode>(OrlVec2(m_vecSize.x, h), m_vecPos);
            m_pSecond = std::make_unique<SReferenceNode>(OrlVec2(m_vecSize.x, m_vecSize.y - h),
                                                         OrlVec2(m_vecPos.x, m_vecPos.y + h));
        }
        // Cannot fail: the first child fits exactly on one axis and has room on the other, so it
        // is either taken at once or cut once more and then taken.
        return m_pFirst->Insert(a, vecAtlas, fLargest);
    }
};

TEST_F(AreaFastTest, PlacesEveryAreaWhereThePlainWalkPlacesIt)
{
    // Once without scaling and once with it. The generated sides stay below 5.25, so with a
    // largest of 6 an area never shrinks.
    for (const float fLargest : {-1.0f, 6.0f})
    {
        std::vector<SArea> vPooled;
        for (int i = 0; i < 600; ++i)
        {
            // Sizes are spread by fixed steps instead of random numbers, so a failing index can be
            // repeated. For i = 10: width 0.25 + fmod(6.18, 5) = 1.43 and height 0.25 + fmod(3.82,
            // 3) = 1.07.
            SArea s = Area(0.25f + std::fmod(static_cast<float>(i) * 0.618f, 5.0f),
                           0.25f + std::fmod(static_cast<float>(i) * 0.382f, 3.0f), i % 97 == 0);
            s.m_fPower = 0.6f + 0.4f * std::fmod(static_cast<float>(i) * 0.17f, 1.0f);
            vPooled.push_back(s);
        }
        // Each packer writes its cells into its own copy of the same input.
        std::vector<SArea> vPlain = vPooled;
        const OrlVec2 vecAtlas(45.0f, 45.0f);
        CAreaFast* pRoot = Root(vecAtlas.x, vecAtlas.y);
        CAreaFast::m_fLargest = fLargest;
        SReferenceNode sPlain(vecAtlas, OrlVec2(0.0f, 0.0f));
        int nPlaced = 0;
        for (std::size_t i = 0; i < vPooled.size(); ++i)
        {
            const bool bPooled = pRoot->Insert(&vPooled[i]);
            // Stops at the first disagreement, because from there on the two trees differ and
            // later comparisons would mean nothing.
            ASSERT_EQ(bPooled, sPlain.Insert(vPlain[i], vecAtlas, fLargest)) << i;
            nPlaced += bPooled ? 1 : 0;
            // Exact equality on purpose: a tolerance would hide a different order of arithmetic.
            EXPECT_EQ(vPooled[i].m_vecOutPos.x, vPlain[i].m_vecOutPos.x) << i;
            EXPECT_EQ(vPooled[i].m_vecOutPos.y, vPlain[i].m_vecOutPos.y) << i;
            EXPECT_EQ(vPooled[i].m_vecOutSize.x, vPlain[i].m_vecOutSize.x) << i;
            EXPECT_EQ(vPooled[i].m_vecOutSize.y, vPlain[i].m_vecOutSize.y) << i;
        }
        EXPECT_GT(nPlaced, 100);
        EXPECT_LT(nPlaced, 600) << "some areas must fail for the walk to be tested past full subtrees";
    }
}
// The free-cell list against the plain walk, on one list object reused from case to case: the same
// success and the same cell, bit for bit, for every area; the cases reach exact fits (taken whole, or
// after one cut), full-height columns, scaling, areas that are not numbers or have no extent, and more
// free cells than one block holds.
TEST_F(AreaFastTest, TheFreeCellListPlacesEveryAreaWhereThePlainWalkPlacesIt)
{
    struct SCase
    {
        const char* m_pName;
        OrlVec2 m_vecAtlas;
        float m_fLargest;
        std::vector<SArea> m_vAreas;
    };
    std::vector<SCase> vCases;
    for (const float fLargest : {-1.0f, 6.0f})
    {
        SCase c{"mixed", OrlVec2(45.0f, 45.0f), fLargest, {}};
        for (int i = 0; i < 1500; ++i)
        {
            SArea s = Area(0.25f + std::fmod(static_cast<float>(i) * 0.618f, 5.0f),
                           0.25f + std::fmod(static_cast<float>(i) * 0.382f, 3.0f), i % 97 == 0);
            s.m_fPower = 0.6f + 0.4f * std::fmod(static_cast<float>(i) * 0.17f, 1.0f);
            c.m_vAreas.push_back(s);
        }
        vCases.push_back(c);
    }
    {
        // Sides that divide the atlas: whole cells, whole rows and whole columns are taken.
        SCase c{"exact", OrlVec2(8.0f, 8.0f), -1.0f, {}};
        // The first three are taken after at most one cut: 8 x 2 as a row, 2 x 6 as a column of
        // the 8 x 6 rest, and 6 x 2 as a row of the 6 x 6 rest. By the time 4 x 4 comes, only a 4
        // x 2 cell is free, so it must be refused.
        for (const OrlVec2& v :
             {OrlVec2(8.0f, 2.0f), OrlVec2(2.0f, 6.0f), OrlVec2(6.0f, 2.0f), OrlVec2(2.0f, 2.0f),
              OrlVec2(4.0f, 2.0f), OrlVec2(1.0f, 1.0f), OrlVec2(1.0f, 1.0f), OrlVec2(2.0f, 1.0f),
              OrlVec2(4.0f, 4.0f), OrlVec2(1.0f, 2.0f), OrlVec2(1.0f, 1.0f)})
            c.m_vAreas.push_back(Area(v.x, v.y));
        vCases.push_back(c);
    }
    {
        const float fInf = std::numeric_limits<float>::infinity();
        SCase c{"columns and odd sizes", OrlVec2(10.0f, 6.0f), -1.0f, {}};
        // Areas without extent are placed by a single insert, unlike in PackBillboards. The 1.5
        // wide full-height area lands in a free 3 x 3 cell and gets that cell's height, 3 / 6 =
        // 0.5, not the atlas height. The 8 wide one finds no free cell wide enough and is refused.
        c.m_vAreas = {Area(2.0f, 100.0f, true), Area(std::nanf(""), 1.0f), Area(1.0f, std::nanf("")),
                      Area(3.0f, 3.0f),         Area(fInf, 1.0f),          Area(0.0f, 2.0f),
                      Area(2.0f, 0.0f),         Area(1.5f, 0.0f, true),    Area(8.0f, 1.0f, true),
                      Area(4.0f, 3.0f),         Area(1.0f, 1.0f),          Area(11.0f, 1.0f)};
        vCases.push_back(c);
    }
    CAreaList cList;
    for (const SCase& c : vCases)
    {
        // Root is not called here, so the shared statics are set directly; the reference gets the
        // same values as arguments.
        CAreaFast::m_fLargest = c.m_fLargest;
        CAreaFast::m_vecAtlasSize = c.m_vecAtlas;
        // The list still holds the cells of the previous case, which has a different atlas.
        cList.Reset();
        SReferenceNode sPlain(c.m_vecAtlas, OrlVec2(0.0f, 0.0f));
        std::vector<SArea> vList = c.m_vAreas;
        std::vector<SArea> vPlain = c.m_vAreas;
        int nPlaced = 0;
        for (std::size_t i = 0; i < vList.size(); ++i)
        {
            const bool bList = cList.Insert(&vList[i]);
            ASSERT_EQ(bList, sPlain.Insert(vPlain[i], c.m_vecAtlas, c.m_fLargest)) << c.m_pName << " " << i;
            nPlaced += bList ? 1 : 0;
            EXPECT_EQ(vList[i].m_vecOutPos.x, vPlain[i].m_vecOutPos.x) << c.m_pName << " " << i;
            EXPECT_EQ(vList[i].m_vecOutPos.y, vPlain[i].m_vecOutPos.y) << c.m_pName << " " << i;
            EXPECT_EQ(vList[i].m_vecOutSize.x, vPlain[i].m_vecOutSize.x) << c.m_pName << " " << i;
            EXPECT_EQ(vList[i].m_vecOutSize.y, vPlain[i].m_vecOutSize.y) << c.m_pName << " " << i;
        }
        // Without this, two packers that refuse everything would pass as equal.
        EXPECT_GT(nPlaced, 0) << c.m_pName;
    }
}
} // namespace
