#include "geometry/CTreeBuffer.h"

#include "geometry/CSkin.h"

#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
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
    EXPECT_FALSE(cBuffer.IsUploaded());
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

TEST(TreeBuffer, ExtentsGrowWithTheSkinsAndClearEmptiesThemButKeepsCounters)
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
    cBuffer.Clear();
    EXPECT_EQ(cBuffer.NumIndices(), 0u);
    EXPECT_EQ(cBuffer.NumVertices(), 0u);
    EXPECT_FALSE(cBuffer.m_cExtents.IsValid());
    EXPECT_EQ(cBuffer.m_uiBoneCount, 4u);
    EXPECT_EQ(cBuffer.m_uiProxyCount, 2u);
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
    EXPECT_FALSE(cBuffer.m_cExtents.IsValid());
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

TEST(TreeBuffer, PolygonCountFollowsThePrimitiveType)
{
    CTreeBuffer cBuffer;
    CSkin cSkin = MakeSkin(4, {0, 1, 2, 2, 3, 0, 0, 1, 3, 1, 2, 3});
    cBuffer.Add(&cSkin, 0, false);
    EXPECT_EQ(cBuffer.GetPolygonCount(), 4u);
    cBuffer.m_nPrimitiveType = CTreeBuffer::c_nQuads;
    EXPECT_EQ(cBuffer.GetPolygonCount(), 3u);
}

TEST(TreeBuffer, IndexRangesCopyTheBufferIndicesAndStopAtItsEnd)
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
                             {uiStart, 100, {5, 4, 3}},
                             {7, 9, {}},
                             {2, 2, {}}};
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
    CTreeBuffer cBuffer;
    CSkin cSkin = MakeSkin(3, {0, 1, 2});
    cBuffer.Add(&cSkin, 0, false);
    cBuffer.Finish();
    cBuffer.DrawIndexed();
    cBuffer.DrawAsLines();
    EXPECT_FALSE(cBuffer.IsUploaded());
    EXPECT_EQ(cBuffer.GetPolygonCount(), 1u);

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
    // A skin with quads brings its quads.
    EXPECT_EQ(cBuffer.GetIndices(), (std::vector<unsigned int>{0, 1, 2, 3, 4, 5, 6}));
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
    cBuffer.AddAndUseDirectly(&cSkin, false);
    EXPECT_EQ(cBuffer.GetDirectSkin(), &cSkin);
    EXPECT_EQ(cBuffer.NumVertices(), 4u);
    EXPECT_EQ(cBuffer.GetVertexData(), cSkin.GetVertices());
    EXPECT_TRUE(cBuffer.GetVertices().empty());
    EXPECT_EQ(cBuffer.GetIndices(), (std::vector<unsigned int>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(cSkin.GetVertices()[3].m_uiPickIndex, 0u);
    EXPECT_FLOAT_EQ(cBuffer.m_cExtents.m_vecMax[0], 3.0f);

    // Copies are not mixed into a buffer that draws a skin directly.
    cBuffer.Add(&cOther, 3, false);
    EXPECT_EQ(cBuffer.NumVertices(), 4u);
    EXPECT_TRUE(dvtest::SysApp().Contains("<error>[INTERNAL ERROR"));
    cBuffer.Clear();
    EXPECT_EQ(cBuffer.GetDirectSkin(), nullptr);
    EXPECT_EQ(cBuffer.NumVertices(), 0u);
    EXPECT_EQ(cBuffer.GetVertexData(), nullptr);
}

// Relative and own-anchor skins grow the extents where they are drawn: anchor added.
TEST(TreeBuffer, ExtentsCountTheAnchors)
{
    CTreeBuffer cBuffer;
    CSkin cRelative = MakeSkin(2, {0, 1, 1});
    cRelative.SetPositionOffset(OrlVec3(0.0f, 0.0f, 10.0f), true);
    cBuffer.Add(&cRelative, 0, false);
    EXPECT_FLOAT_EQ(cBuffer.m_cExtents.m_vecMax[2], 10.0f);
    CSkin cOwn = MakeSkin(2, {0, 1, 1});
    cOwn.SetOwnAnchors(true);
    cOwn.GetVertices()[1].m_vecAnchor = OrlVec3(-20.0f, 0.0f, 0.0f);
    cBuffer.Add(&cOwn, 0, false);
    EXPECT_FLOAT_EQ(cBuffer.m_cExtents.m_vecMin[0], -19.0f);
}
