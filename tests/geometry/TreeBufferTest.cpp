#include "geometry/CTreeBuffer.h"

#include "geometry/CSkin.h"

#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A skin of nVertices vertices at (i, 2i, -i) and the given triangle indices.
CSkin MakeSkin(unsigned int nVertices, const std::vector<unsigned int>& vIndices)
{
    CSkin cSkin;
    cSkin.SetNumVertices(nVertices);
    for (unsigned int i = 0; i < nVertices; ++i)
    {
        const float f = static_cast<float>(i);
        cSkin.GetVertices()[i].m_vecPosition = OrlVec3(f, 2.0f * f, -f);
        cSkin.GetVertices()[i].m_vecTangent = OrlVec3(0.5f, 0.25f, f);
    }
    cSkin.SetNumIndices(static_cast<unsigned int>(vIndices.size()));
    for (unsigned int i = 0; i < vIndices.size(); ++i)
    {
        cSkin.GetIndices()[i] = vIndices[i];
    }
    return cSkin;
}

// The four bytes of a buffer vertex's pick colour.
std::array<unsigned char, 4> PickBytes(const CSkinVertex& cVertex)
{
    std::array<unsigned char, 4> aucBytes;
    std::memcpy(aucBytes.data(), &cVertex.m_uiPickIndex, aucBytes.size());
    return aucBytes;
}

unsigned int PickOf(const CSkinVertex& cVertex)
{
    return CTreeBuffer::PickIndexOfPixel(PickBytes(cVertex).data());
}
} // namespace

TEST(TreeBuffer, SkinsAppendWithOffsetIndicesAndTheirPickIndices)
{
    CTreeBuffer cBuffer;
    CSkin cFirst = MakeSkin(3, {0, 1, 2});
    CSkin cSecond = MakeSkin(4, {0, 1, 2, 2, 3, 0});

    EXPECT_EQ(cBuffer.Add(&cFirst, 5, false), 0u);
    EXPECT_EQ(cBuffer.Add(&cSecond, 70000, false), 3u);

    ASSERT_EQ(cBuffer.NumVertices(), 7u);
    EXPECT_EQ(cBuffer.GetIndices(), (std::vector<unsigned int>{0, 1, 2, 3, 4, 5, 5, 6, 3}));
    EXPECT_EQ(PickOf(cBuffer.GetVertices()[2]), 5u);
    EXPECT_EQ(PickOf(cBuffer.GetVertices()[3]), 70000u);
    EXPECT_EQ(PickBytes(cBuffer.GetVertices()[6])[3], 255);
    // The skin's own colour rides along (white by default).
    EXPECT_EQ(cBuffer.GetVertices()[6].m_aucColor[0], 255);
    EXPECT_EQ(cBuffer.GetPolygonCount(), 3u);
    EXPECT_EQ(cBuffer.SkinCount(), 2);
    EXPECT_FALSE(cBuffer.IsUploaded());
    // The second skin's indices and vertices follow the first's three vertices.
    EXPECT_EQ(cSecond.GetBufferFirstIndex(), 3u);
    EXPECT_EQ(cSecond.GetBufferEndIndex(), 9u);
    EXPECT_EQ(cSecond.GetBufferFirstVertex(), 3u);
    EXPECT_EQ(cSecond.GetBufferEndVertex(), 7u);
}

TEST(TreeBuffer, PickIndicesOutsideThreeBytesReadAsNoIndex)
{
    struct SCase
    {
        int nPick;
        unsigned int uiExpected;
    };
    const SCase asCases[] = {{0, 0u},
                             {0xffffff - 1, 0xfffffeu},
                             {0x1000000, CTreeBuffer::c_uiNoPickIndex},
                             {-1, CTreeBuffer::c_uiNoPickIndex}};
    for (const SCase& sCase : asCases)
    {
        CTreeBuffer cBuffer;
        CSkin cSkin = MakeSkin(3, {0, 1, 2});
        cBuffer.Add(&cSkin, sCase.nPick, false);
        EXPECT_EQ(PickOf(cBuffer.GetVertices()[0]), sCase.uiExpected) << sCase.nPick;
    }
}

// A refill after Clear counts its contributions afresh.
TEST(TreeBuffer, ExtentsGrowWithTheSkinsAndClearEmptiesThemAndTheCounters)
{
    CTreeBuffer cBuffer;
    EXPECT_FALSE(cBuffer.m_cExtents.IsValid());
    CSkin cSkin = MakeSkin(4, {0, 1, 2});
    cBuffer.Add(&cSkin, 0, false);
    ASSERT_TRUE(cBuffer.m_cExtents.IsValid());
    EXPECT_FLOAT_EQ(cBuffer.m_cExtents.m_vecMax[1], 6.0f);
    EXPECT_FLOAT_EQ(cBuffer.m_cExtents.m_vecMin[2], -3.0f);

    cBuffer.m_uiBoneCount = 4;
    cBuffer.m_uiProxyCount = 2;
    cBuffer.m_uiContributionCount = 3;
    cBuffer.m_uiHiddenPolygons = 1;
    cBuffer.m_nPrimitiveType = CTreeBuffer::c_nQuads;
    cBuffer.m_bLineList = true;
    cBuffer.Clear();
    EXPECT_EQ(cBuffer.NumIndices(), 0u);
    EXPECT_EQ(cBuffer.NumVertices(), 0u);
    EXPECT_TRUE(cBuffer.Empty());
    EXPECT_FALSE(cBuffer.m_cExtents.IsValid());
    EXPECT_EQ(cBuffer.m_uiBoneCount, 0u);
    EXPECT_EQ(cBuffer.m_uiProxyCount, 0u);
    EXPECT_EQ(cBuffer.m_uiContributionCount, 0u);
    EXPECT_EQ(cBuffer.m_uiHiddenPolygons, 0u);
    EXPECT_EQ(cBuffer.SkinCount(), 0);
    EXPECT_EQ(cBuffer.UploadedIndices(), 0u);
    EXPECT_EQ(cBuffer.UploadedVertexBytes(), 0u);
    // How the owner draws the buffer stays.
    EXPECT_EQ(cBuffer.m_nPrimitiveType, CTreeBuffer::c_nQuads);
    EXPECT_TRUE(cBuffer.m_bLineList);
}

// The whole vertex rides along (the tangent included); asked for, the extra texture coordinates take the
// binormal's place in the buffer's copy.
TEST(TreeBuffer, ExtraCoordinatesReplaceTheBinormalOnlyWhenAsked)
{
    CSkin cSkin = MakeSkin(3, {0, 1, 2});
    cSkin.GetExtras()[2].m_afExtraTexCoords[0] = 0.75f;
    cSkin.GetExtras()[2].m_afExtraTexCoords[1] = 0.5f;
    CTreeBuffer cStill;
    cStill.Add(&cSkin, 0, false);
    CTreeBuffer cAnimated;
    cAnimated.Add(&cSkin, 0, true);
    EXPECT_FALSE(cStill.m_bHasExtras);
    EXPECT_EQ(cStill.GetVertices()[2].m_vecBinormal, OrlVec3(0.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(cStill.GetVertices()[2].m_vecTangent.z, 2.0f);
    EXPECT_TRUE(cAnimated.m_bHasExtras);
    EXPECT_EQ(cAnimated.GetVertices()[2].m_vecBinormal, OrlVec3(0.75f, 0.5f, 0.0f));
    EXPECT_FLOAT_EQ(cAnimated.GetVertices()[2].m_vecTangent.z, 2.0f);
    EXPECT_EQ(cSkin.GetVertices()[2].m_vecBinormal, OrlVec3(0.0f, 1.0f, 0.0f));
}

TEST(TreeBuffer, EmptyOrMissingSkinsAddNothing)
{
    CTreeBuffer cBuffer;
    CSkin cEmpty;
    EXPECT_EQ(cBuffer.Add(nullptr, 0, false), 0u);
    EXPECT_EQ(cBuffer.Add(&cEmpty, 0, false), 0u);
    EXPECT_EQ(cBuffer.NumVertices(), 0u);
    EXPECT_EQ(cBuffer.SkinCount(), 0);
    EXPECT_TRUE(cBuffer.Empty());
    EXPECT_FALSE(cBuffer.m_cExtents.IsValid());
    // Vertices without a polygon draw nothing either.
    CSkin cLoose = MakeSkin(3, {});
    cBuffer.Add(&cLoose, 0, false);
    EXPECT_EQ(cBuffer.NumVertices(), 3u);
    EXPECT_TRUE(cBuffer.Empty());
}

TEST(TreeBuffer, TrianglesNamingMissingVerticesAreLeftOutWithAWarning)
{
    dvtest::SysApp().Clear();
    CTreeBuffer cBuffer;
    // The second triangle names vertex 9 of a three-vertex skin; a trailing partial triangle is ignored.
    CSkin cSkin = MakeSkin(3, {0, 1, 2, 0, 9, 1, 2});
    cBuffer.Add(&cSkin, 0, false);
    EXPECT_EQ(cBuffer.GetIndices(), (std::vector<unsigned int>{0, 1, 2}));
    const std::vector<std::string> vMessages = dvtest::SysApp().Messages();
    ASSERT_EQ(vMessages.size(), 1u);
    EXPECT_EQ(vMessages[0].rfind("<warning>", 0), 0u);
}

// Hidden polygons are left out of the count, which never goes below 0.
TEST(TreeBuffer, PolygonCountFollowsThePrimitiveTypeLessTheHiddenPolygons)
{
    struct SCase
    {
        int nPrimitive;
        unsigned int uiHidden;
        unsigned int uiExpected;
    };
    const SCase asCases[] = {{CTreeBuffer::c_nTriangles, 0, 4},
                             {CTreeBuffer::c_nQuads, 0, 3},
                             {CTreeBuffer::c_nTriangles, 1, 3},
                             {CTreeBuffer::c_nQuads, 3, 0},
                             {CTreeBuffer::c_nTriangles, 10, 0}};
    CTreeBuffer cBuffer;
    CSkin cSkin = MakeSkin(4, {0, 1, 2, 2, 3, 0, 0, 1, 3, 1, 2, 3});
    cBuffer.Add(&cSkin, 0, false);
    for (const SCase& sCase : asCases)
    {
        cBuffer.m_nPrimitiveType = sCase.nPrimitive;
        cBuffer.m_uiHiddenPolygons = sCase.uiHidden;
        EXPECT_EQ(cBuffer.GetPolygonCount(), sCase.uiExpected) << sCase.nPrimitive << " " << sCase.uiHidden;
    }
}

// Every polygon edge once per polygon: a triangle (a, b, c) gives (a, b), (b, c), (a, c), a quad
// (a, b, c, d) gives (a, b), (b, c), (c, d), (d, a); the list has twice as many entries as indices.
TEST(TreeBuffer, WireframePairsFollowThePolygonsEdges)
{
    CTreeBuffer cBuffer;
    CSkin cFirst = MakeSkin(3, {0, 1, 2});
    CSkin cSecond = MakeSkin(3, {2, 1, 0});
    cBuffer.Add(&cFirst, 0, false);
    cBuffer.Add(&cSecond, 0, false);
    EXPECT_EQ(cBuffer.LineIndices(), (std::vector<unsigned int>{0, 1, 1, 2, 0, 2, 5, 4, 4, 3, 5, 3}));

    CSkin cQuad = MakeSkin(4, {});
    cQuad.CopyQuadIndices({3, 1, 0, 2}, true);
    cBuffer.Clear();
    cBuffer.Add(&cQuad, 0, false);
    ASSERT_EQ(cBuffer.m_nPrimitiveType, CTreeBuffer::c_nQuads);
    ASSERT_EQ(cBuffer.GetIndices(), (std::vector<unsigned int>{3, 1, 0, 2}));
    EXPECT_EQ(cBuffer.LineIndices(), (std::vector<unsigned int>{3, 1, 1, 0, 0, 2, 2, 3}));
    // The list follows the content: built again after an Add.
    cBuffer.Add(&cQuad, 0, false);
    EXPECT_EQ(cBuffer.LineIndices().size(), 2 * cBuffer.NumIndices());
    EXPECT_EQ(cBuffer.LineIndices()[8], 7u);
}

// A range that is empty or reaches past the indices appends nothing.
TEST(TreeBuffer, IndexRangesCopyTheBufferIndicesWithinItsEnd)
{
    CTreeBuffer cBuffer;
    CSkin cFirst = MakeSkin(3, {0, 1, 2});
    CSkin cSecond = MakeSkin(3, {2, 1, 0});
    cBuffer.Add(&cFirst, 0, false);
    const unsigned int uiStart = cBuffer.Add(&cSecond, 1, false);

    struct SCase
    {
        unsigned int uiStart;
        unsigned int uiEnd;
        std::vector<unsigned int> vExpected;
    };
    const SCase asCases[] = {{uiStart, uiStart + 3, {5, 4, 3}},
                             {0, 3, {0, 1, 2}},
                             {1, 6, {1, 2, 5, 4, 3}},
                             {uiStart, 100, {}},
                             {0, 7, {}},
                             {7, 9, {}},
                             {2, 2, {}},
                             {uiStart, uiStart, {}},
                             {4, 2, {}}};
    for (const SCase& sCase : asCases)
    {
        std::vector<unsigned int> vList;
        cBuffer.AddIndicesInRange(vList, sCase.uiStart, sCase.uiEnd);
        EXPECT_EQ(vList, sCase.vExpected) << sCase.uiStart << ".." << sCase.uiEnd;
    }
}

TEST(TreeBuffer, WithoutAContextNothingIsUploadedOrDrawn)
{
    ASSERT_FALSE(CTreeBuffer::HasCurrentContext());
    dvtest::SysApp().Clear();
    ASSERT_TRUE(CTreeBuffer::VBOsActive());
    CTreeBuffer cBuffer;
    CSkin cSkin = MakeSkin(3, {0, 1, 2});
    cBuffer.Add(&cSkin, 0, false);
    cBuffer.Finish();
    EXPECT_FALSE(cBuffer.FinishVBOs());
    cBuffer.RefreshVB();
    cBuffer.DrawIndexed();
    cBuffer.DrawAsLines();
    EXPECT_FALSE(cBuffer.BindVertexBuffer());
    EXPECT_FALSE(cBuffer.BindIndexBuffer());
    EXPECT_FALSE(cBuffer.IsUploaded());
    EXPECT_EQ(cBuffer.UploadedIndices(), 0u);
    EXPECT_EQ(cBuffer.IndexPointer(), cBuffer.GetIndices().data());
    EXPECT_EQ(cBuffer.GetPolygonCount(), 1u);
    // Not having a context is no failure of the buffer objects.
    EXPECT_TRUE(dvtest::SysApp().VBOFailures().empty());
    EXPECT_TRUE(CTreeBuffer::VBOsActive());

    unsigned int uiName = 0;
    std::string strError;
    EXPECT_FALSE(CTreeBuffer::UploadIndexList(uiName, {0, 1, 2}, strError));
    EXPECT_EQ(uiName, 0u);
    EXPECT_FALSE(strError.empty());
}

TEST(TreeBuffer, SkinsRecordWhereTheirIndicesAndVerticesWent)
{
    CTreeBuffer cBuffer;
    CSkin cFirst = MakeSkin(3, {0, 1, 2});
    CSkin cQuads = MakeSkin(4, {0, 1, 2, 0, 2, 3});
    cQuads.CopyQuadIndices({0, 1, 2, 3}, true);
    cBuffer.Add(&cFirst, 0, false);
    cBuffer.Add(&cQuads, 1, false);
    // A skin with quads brings its quads and makes the buffer draw quads.
    EXPECT_EQ(cBuffer.GetIndices(), (std::vector<unsigned int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(cBuffer.m_nPrimitiveType, CTreeBuffer::c_nQuads);
    EXPECT_EQ(cQuads.GetBufferFirstIndex(), 3u);
    EXPECT_EQ(cQuads.GetBufferEndIndex(), 7u);
    EXPECT_EQ(cQuads.GetBufferFirstVertex(), 3u);
    EXPECT_EQ(cQuads.GetBufferEndVertex(), 7u);
}

TEST(TreeBuffer, ASkinDrawnDirectlyIsNotCopied)
{
    dvtest::SysApp().Clear();
    CTreeBuffer cBuffer;
    CSkin cOther = MakeSkin(5, {0, 1, 2});
    cBuffer.Add(&cOther, 3, false);
    CSkin cSkin = MakeSkin(4, {0, 1, 2, 2, 3, 0});
    cBuffer.AddAndUseDirectly(&cSkin, 0u, false);
    EXPECT_EQ(cBuffer.GetDirectSkin(), &cSkin);
    EXPECT_EQ(cBuffer.NumVertices(), 4u);
    EXPECT_EQ(cBuffer.GetVertexData(), cSkin.GetVertices());
    EXPECT_TRUE(cBuffer.GetVertices().empty());
    EXPECT_EQ(cBuffer.GetIndices(), (std::vector<unsigned int>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(cBuffer.SkinCount(), 1);
    EXPECT_FALSE(cBuffer.Empty());
    EXPECT_EQ(cSkin.GetVertices()[3].m_uiPickIndex, 0u);
    EXPECT_FLOAT_EQ(cBuffer.m_cExtents.m_vecMax[0], 3.0f);
    // The skin's vertices carry the pick value as given, every one of them.
    for (const std::uint32_t uiPick : {0xFF00002Au, 0u})
    {
        cBuffer.AddAndUseDirectly(&cSkin, uiPick, false);
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            EXPECT_EQ(cSkin.GetVertices()[i].m_uiPickIndex, uiPick) << i;
        }
    }

    // Copies are not mixed into a buffer that draws a skin directly.
    cBuffer.Add(&cOther, 3, false);
    EXPECT_EQ(cBuffer.NumVertices(), 4u);
    EXPECT_TRUE(dvtest::SysApp().Contains("<error>[INTERNAL ERROR"));
    cBuffer.Clear();
    EXPECT_EQ(cBuffer.GetDirectSkin(), nullptr);
    EXPECT_EQ(cBuffer.NumVertices(), 0u);
    EXPECT_EQ(cBuffer.GetVertexData(), nullptr);
}

// Skins grow the extents where they are drawn: relative positions with their anchor added, the skin's
// or each vertex's own; the absolute positions of a skin whose own anchors are sway points as they are.
TEST(TreeBuffer, ExtentsCountTheAnchorsOfRelativePositionsOnly)
{
    CTreeBuffer cBuffer;
    CSkin cRelative = MakeSkin(2, {0, 1, 1});
    cRelative.SetPositionOffset(OrlVec3(0.0f, 0.0f, 10.0f), true);
    cBuffer.Add(&cRelative, 0, false);
    EXPECT_FLOAT_EQ(cBuffer.m_cExtents.m_vecMax[2], 10.0f);
    CSkin cOwnRelative = MakeSkin(2, {0, 1, 1});
    cOwnRelative.SetPositionOffset(OrlVec3(0.0f, 0.0f, 0.0f), true);
    cOwnRelative.SetOwnAnchors(true);
    cOwnRelative.GetVertices()[1].m_vecAnchor = OrlVec3(-20.0f, 0.0f, 0.0f);
    cBuffer.Add(&cOwnRelative, 0, false);
    EXPECT_FLOAT_EQ(cBuffer.m_cExtents.m_vecMin[0], -19.0f);

    // A leaf's vertices lie about their sway point, absolute: the box is theirs, not twice as far out.
    CTreeBuffer cLeaves;
    CSkin cOwn = MakeSkin(2, {0, 1, 1});
    cOwn.SetOwnAnchors(true);
    for (unsigned int i = 0; i < 2; ++i)
    {
        cOwn.GetVertices()[i].m_vecPosition += OrlVec3(40.0f, 0.0f, 30.0f);
        cOwn.GetVertices()[i].m_vecAnchor = OrlVec3(40.0f, 0.0f, 30.0f);
    }
    cLeaves.Add(&cOwn, 0, false);
    ASSERT_TRUE(cLeaves.m_cExtents.IsValid());
    // The vertices stand at (40, 0, 30) and (41, 2, 29).
    EXPECT_FLOAT_EQ(cLeaves.m_cExtents.m_vecMin[0], 40.0f);
    EXPECT_FLOAT_EQ(cLeaves.m_cExtents.m_vecMax[0], 41.0f);
    EXPECT_FLOAT_EQ(cLeaves.m_cExtents.m_vecMax[2], 30.0f);
}

TEST(TreeBuffer, ManySkinsMoveTheIndexListOnlyAsItDoubles)
{
    // 5,000 skins of one triangle each: every index offset by its skin's first vertex, and the index list
    // moved a handful of times as it doubles, not once per skin.
    CTreeBuffer cBuffer(3, 3);
    CSkin cSkin = MakeSkin(3, {2, 0, 1});
    const unsigned int* pLast = cBuffer.GetIndices().data();
    int nMoves = 0;
    for (unsigned int i = 0; i < 5000; ++i)
    {
        EXPECT_EQ(cBuffer.Add(&cSkin, i, false), 3u * i);
        if (cBuffer.GetIndices().data() != pLast)
        {
            ++nMoves;
            pLast = cBuffer.GetIndices().data();
        }
    }
    ASSERT_EQ(cBuffer.NumIndices(), 15000u);
    for (unsigned int i = 0; i < 5000; ++i)
    {
        const unsigned int* p = cBuffer.GetIndices().data() + 3 * i;
        EXPECT_EQ(std::vector<unsigned int>(p, p + 3),
                  (std::vector<unsigned int>{3 * i + 2, 3 * i, 3 * i + 1}));
    }
    EXPECT_LT(nMoves, 20);
}

// A pending fill counts its indices as it goes (the skins' ranges and the returned starts name them) but
// holds none until the copy, which takes room for all of them at once: no outgrown list is left behind
// or held beside a larger copy while the fill grows. Indices held before the fill stay in front.
TEST(TreeBuffer, APendingFillTakesItsIndexRoomOnceAtTheCopy)
{
    for (const bool bHold : {true, false})
    {
        CTreeBuffer cBuffer(3, 3);
        cBuffer.SetHoldsVertices(bHold);
        CSkin cFirst = MakeSkin(4, {0, 1, 2, 3, 2, 1});
        CSkin cSkin = MakeSkin(3, {2, 0, 1});
        EXPECT_EQ(cBuffer.Add(&cFirst, 0, false), 0u);
        for (unsigned int i = 0; i < 5000; ++i)
        {
            EXPECT_EQ(cBuffer.AddPending(&cSkin, static_cast<int>(i), false), 6u + 3u * i);
            EXPECT_EQ(cBuffer.NumIndices(), 9u + 3u * i);
        }
        EXPECT_EQ(cBuffer.GetIndices().size(), 6u) << bHold;
        EXPECT_EQ(cSkin.GetBufferFirstIndex(), 6u + 3u * 4999u);
        EXPECT_EQ(cSkin.GetBufferEndIndex(), 15006u);
        CTreeBuffer::CopyPendingSkins({&cBuffer});
        ASSERT_EQ(cBuffer.GetIndices().size(), 15006u) << bHold;
        EXPECT_EQ(cBuffer.GetIndices().capacity(), 15006u) << bHold;
        EXPECT_EQ(std::vector<unsigned int>(cBuffer.GetIndices().begin(), cBuffer.GetIndices().begin() + 6),
                  (std::vector<unsigned int>{0, 1, 2, 3, 2, 1}));
        for (unsigned int i = 0; i < 5000; ++i)
        {
            const unsigned int* p = cBuffer.GetIndices().data() + 6 + 3 * i;
            ASSERT_EQ(std::vector<unsigned int>(p, p + 3),
                      (std::vector<unsigned int>{4 + 3 * i + 2, 4 + 3 * i, 4 + 3 * i + 1}))
                << i << " " << bHold;
        }
        // Ranges past the held indices are not read while skins are pending.
        cBuffer.AddPending(&cSkin, 1, false);
        std::vector<unsigned int> vRange;
        cBuffer.AddIndicesInRange(vRange, 15006u, 15009u);
        EXPECT_TRUE(vRange.empty());
        cBuffer.Clear();
        EXPECT_EQ(cBuffer.NumIndices(), 0u);
        CTreeBuffer::CopyPendingSkins({&cBuffer});
        EXPECT_TRUE(cBuffer.GetIndices().empty());
    }
}

namespace
{
// The skins of a fill of two buffers: relative and absolute positions, own anchors, processing boxes,
// minima and maxima that tie as 0 and -0 across skins (the first met must stay), a point that is not a
// number, a triangle naming a missing vertex, an empty skin and one skin large enough for a team of its
// own. Each call makes the same skins afresh, as the copies stamp the skins' own vertices.
std::vector<std::unique_ptr<CSkin>> FillSkins()
{
    std::vector<std::unique_ptr<CSkin>> vSkins;
    for (unsigned int k = 0; k < 48; ++k)
    {
        const unsigned int nVertices = k == 17 ? 9000u : 3u + k % 5u;
        std::vector<unsigned int> vIndices = {0, 1, 2};
        if (k == 29)
        {
            vIndices.insert(vIndices.end(), {0, 2, 40});
        }
        auto pSkin = std::make_unique<CSkin>(
            MakeSkin(k == 40 ? 0u : nVertices, k == 40 ? std::vector<unsigned int>{} : vIndices));
        CSkinVertex* pVertices = pSkin->GetVertices();
        if (nVertices > 0 && k != 40)
        {
            pVertices[0].m_vecPosition = OrlVec3(k % 2 == 0 ? 0.0f : -0.0f, -2.0f, k % 3 == 0 ? -0.0f : 0.0f);
            pVertices[1].m_vecPosition.z = k % 2 == 0 ? -0.0f : 0.0f;
            pSkin->GetExtras()[1].m_vecAmbientOcclusion.w = 0.25f * static_cast<float>(k);
            pSkin->GetExtras()[2].m_afExtraTexCoords[0] = static_cast<float>(k);
        }
        if (k == 11)
        {
            pVertices[2].m_vecPosition = OrlVec3(std::nanf(""), 100.0f, -100.0f);
        }
        if (k % 4 == 1)
        {
            pSkin->SetPositionOffset(OrlVec3(static_cast<float>(k), 0.5f, -3.0f), true);
        }
        if (k % 6 == 2)
        {
            pSkin->SetOwnAnchors(true);
            pVertices[0].m_vecAnchor = OrlVec3(-0.0f, static_cast<float>(k), 1.0f);
        }
        if (k % 5 == 3)
        {
            OrlBox3 cBox;
            cBox.ExpandAround(OrlVec3(-0.0f, -1.0f, static_cast<float>(k)));
            cBox.ExpandAround(OrlVec3(0.0f, 30.0f, static_cast<float>(k) + 1.0f));
            pSkin->SetProcessingValues(cBox);
        }
        vSkins.push_back(std::move(pSkin));
    }
    return vSkins;
}

// What a fill leaves: each buffer's indices, extents and counters, its vertex bytes and count, and each
// skin's ranges and own vertex bytes.
struct SFillResult
{
    std::vector<std::string> m_vBuffers;
    std::vector<std::string> m_vVertices;
    std::vector<std::string> m_vSkins;
};

std::string Bytes(const void* p, std::size_t uiBytes)
{
    return std::string(static_cast<const char*>(p), uiBytes);
}

SFillResult FillResult(const CTreeBuffer (&aBuffers)[2], const std::vector<std::unique_ptr<CSkin>>& vSkins)
{
    SFillResult sResult;
    for (const CTreeBuffer& cBuffer : aBuffers)
    {
        std::string strBuffer =
            Bytes(cBuffer.GetIndices().data(), cBuffer.GetIndices().size() * sizeof(unsigned int));
        strBuffer += Bytes(&cBuffer.m_cExtents, sizeof(OrlBox3));
        strBuffer += std::to_string(cBuffer.SkinCount()) + " " + std::to_string(cBuffer.m_nPrimitiveType) +
                     " " + std::to_string(cBuffer.m_bHasExtras) + " " +
                     std::to_string(cBuffer.GetPolygonCount());
        sResult.m_vBuffers.push_back(strBuffer);
        sResult.m_vVertices.push_back(
            Bytes(cBuffer.GetVertices().data(), cBuffer.GetVertices().size() * sizeof(CSkinVertex)) + " " +
            std::to_string(cBuffer.NumVertices()));
    }
    for (const std::unique_ptr<CSkin>& pSkin : vSkins)
    {
        std::string strSkin = std::to_string(pSkin->GetBufferFirstIndex()) + " " +
                              std::to_string(pSkin->GetBufferEndIndex()) + " " +
                              std::to_string(pSkin->GetBufferFirstVertex()) + " " +
                              std::to_string(pSkin->GetBufferEndVertex()) + " ";
        strSkin += Bytes(pSkin->GetVertices(), pSkin->GetNumVertices() * sizeof(CSkinVertex));
        sResult.m_vSkins.push_back(strSkin);
    }
    return sResult;
}

// The skins added one after another, every third to the second buffer, the extra coordinates asked for
// every fourth; bPending adds them pending and copies them at the end. With bTwice the first skin is added
// again at the end with another pick index. bHold is the buffers' choice of holding the vertices.
SFillResult Fill(bool bPending, bool bTwice, bool bHold = true)
{
    std::vector<std::unique_ptr<CSkin>> vSkins = FillSkins();
    CTreeBuffer aBuffers[2];
    for (CTreeBuffer& cBuffer : aBuffers)
    {
        cBuffer.SetHoldsVertices(bHold);
    }
    for (std::size_t k = 0; k < vSkins.size() + (bTwice ? 1 : 0); ++k)
    {
        CSkin* pSkin = vSkins[k % vSkins.size()].get();
        CTreeBuffer& cBuffer = aBuffers[k % 3 == 2 ? 1 : 0];
        const int nPick = static_cast<int>(k) * 1000;
        const unsigned int uiFirst =
            bPending ? cBuffer.AddPending(pSkin, nPick, k % 4 == 0) : cBuffer.Add(pSkin, nPick, k % 4 == 0);
        EXPECT_EQ(uiFirst, pSkin->GetNumVertices() > 0 ? pSkin->GetBufferFirstIndex() : cBuffer.NumIndices());
    }
    if (bPending)
    {
        CTreeBuffer::CopyPendingSkins({&aBuffers[0], &aBuffers[1]});
    }
    return FillResult(aBuffers, vSkins);
}
} // namespace

// Skins added pending and copied on the team give, bit for bit, the vertices, indices, extents and skin
// ranges and stamps of one Add after another, on one thread and on sixteen; so does a skin pending twice,
// whose copies then run in order.
TEST(TreeBuffer, PendingSkinsCopiedOnTheTeamMatchOneAddAfterAnother)
{
    testing::internal::CaptureStdout();
    const int nDefault = omp_get_max_threads();
    for (const bool bTwice : {false, true})
    {
        const SFillResult sExpected = Fill(false, bTwice);
        for (const int nThreads : {1, 16})
        {
            omp_set_num_threads(nThreads);
            const SFillResult sResult = Fill(true, bTwice);
            EXPECT_TRUE(sResult.m_vBuffers == sExpected.m_vBuffers)
                << nThreads << " threads, twice " << bTwice;
            EXPECT_TRUE(sResult.m_vVertices == sExpected.m_vVertices)
                << nThreads << " threads, twice " << bTwice;
            EXPECT_TRUE(sResult.m_vSkins == sExpected.m_vSkins) << nThreads << " threads, twice " << bTwice;
        }
        omp_set_num_threads(nDefault);
    }
    testing::internal::GetCapturedStdout();
}

// Buffers that leave the vertices out take, bit for bit, the indices, extents, counters and skin ranges
// of buffers that hold them, and leave every skin's own vertices prepared as they are (anchor, occlusion,
// pick index; the binormal that only a copy replaces by the extra coordinates unchanged), whether the
// skins are added one at a time or pending, on one thread or sixteen; they hold no vertex.
TEST(TreeBuffer, LeavingTheVerticesOutKeepsEverythingElseOfTheFill)
{
    testing::internal::CaptureStdout();
    const int nDefault = omp_get_max_threads();
    // No vertex bytes and a count of 0, for each of the two buffers.
    const std::vector<std::string> vNoVertices(2, " 0");
    for (const bool bTwice : {false, true})
    {
        const SFillResult sExpected = Fill(false, bTwice);
        for (const bool bPending : {false, true})
        {
            for (const int nThreads : {1, 16})
            {
                omp_set_num_threads(nThreads);
                const SFillResult sResult = Fill(bPending, bTwice, false);
                EXPECT_TRUE(sResult.m_vBuffers == sExpected.m_vBuffers)
                    << nThreads << " threads, pending " << bPending << ", twice " << bTwice;
                EXPECT_TRUE(sResult.m_vSkins == sExpected.m_vSkins)
                    << nThreads << " threads, pending " << bPending << ", twice " << bTwice;
                EXPECT_TRUE(sResult.m_vVertices == vNoVertices);
            }
            omp_set_num_threads(nDefault);
        }
    }
    testing::internal::GetCapturedStdout();
}

// Without the vertices, an Add after pending skins and a second fill go on naming the vertices left out
// as a buffer that holds them does; nothing is drawn. A change of the choice empties the buffer, and
// holding again brings the copies back.
TEST(TreeBuffer, ABufferWithoutVerticesNamesThemAndDrawsNothing)
{
    dvtest::SysApp().Clear();
    CTreeBuffer cBuffer;
    cBuffer.SetHoldsVertices(false);
    EXPECT_FALSE(cBuffer.HoldsVertices());
    CSkin cFirst = MakeSkin(3, {0, 1, 2});
    CSkin cSecond = MakeSkin(4, {0, 1, 2});
    EXPECT_EQ(cBuffer.AddPending(&cFirst, 5, false), 0u);
    EXPECT_EQ(cBuffer.Add(&cSecond, 6, false), 3u);
    EXPECT_EQ(cBuffer.GetIndices(), (std::vector<unsigned int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(cSecond.GetBufferFirstVertex(), 3u);
    EXPECT_EQ(cSecond.GetBufferEndVertex(), 7u);
    EXPECT_EQ(PickOf(cFirst.GetVertices()[2]), 5u);
    EXPECT_EQ(PickOf(cSecond.GetVertices()[0]), 6u);
    CSkin cThird = MakeSkin(2, {0, 1, 1});
    cBuffer.AddPending(&cThird, 7, false);
    CTreeBuffer::CopyPendingSkins({&cBuffer});
    EXPECT_EQ(cThird.GetBufferFirstVertex(), 7u);
    EXPECT_EQ(cBuffer.GetIndices().back(), 8u);
    EXPECT_EQ(cBuffer.NumVertices(), 0u);
    EXPECT_EQ(cBuffer.GetVertexData(), nullptr);
    EXPECT_TRUE(cBuffer.Empty());
    EXPECT_EQ(cBuffer.GetPolygonCount(), 3u);
    EXPECT_EQ(cBuffer.SkinCount(), 3);
    cBuffer.Finish();
    cBuffer.DrawIndexed();
    EXPECT_FALSE(cBuffer.IsUploaded());

    cBuffer.SetHoldsVertices(false);
    EXPECT_EQ(cBuffer.NumIndices(), 9u);
    cBuffer.SetHoldsVertices(true);
    EXPECT_EQ(cBuffer.NumIndices(), 0u);
    EXPECT_EQ(cBuffer.SkinCount(), 0);
    EXPECT_EQ(cBuffer.Add(&cFirst, 5, false), 0u);
    EXPECT_EQ(cBuffer.NumVertices(), 3u);
    EXPECT_EQ(cBuffer.GetVertices()[1].m_vecPosition, cFirst.GetVertices()[1].m_vecPosition);
    cBuffer.SetHoldsVertices(false);
    EXPECT_EQ(cBuffer.NumIndices(), 0u);
    EXPECT_TRUE(cBuffer.GetVertices().empty());
}

// A pending skin is copied before a plain Add, and forgotten by Clear.
TEST(TreeBuffer, AnAddCopiesThePendingSkinsFirstAndClearForgetsThem)
{
    CTreeBuffer cBuffer;
    CSkin cFirst = MakeSkin(3, {0, 1, 2});
    CSkin cSecond = MakeSkin(4, {0, 1, 2});
    EXPECT_EQ(cBuffer.AddPending(&cFirst, 5, false), 0u);
    EXPECT_EQ(cBuffer.NumVertices(), 0u);
    EXPECT_EQ(cBuffer.Add(&cSecond, 6, false), 3u);
    ASSERT_EQ(cBuffer.NumVertices(), 7u);
    EXPECT_EQ(PickOf(cBuffer.GetVertices()[2]), 5u);
    EXPECT_EQ(PickOf(cBuffer.GetVertices()[3]), 6u);
    EXPECT_EQ(cSecond.GetBufferFirstVertex(), 3u);

    cBuffer.Clear();
    cBuffer.AddPending(&cFirst, 5, false);
    cBuffer.Clear();
    CTreeBuffer::CopyPendingSkins({&cBuffer});
    EXPECT_EQ(cBuffer.NumVertices(), 0u);
    EXPECT_FALSE(cBuffer.m_cExtents.IsValid());
}
