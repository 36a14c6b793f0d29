/*
 * Builds tree writers by hand, turns them into file bytes and parses those with the schema reader,
 * then checks where the values come back. The numbers in the expectations are positions in the
 * file layout, so moving an item in the writers means changing them here. Structured parts return
 * as nested items, while packed arrays such as bones and draw calls return as raw bytes with a
 * count and are picked apart word by word. The curve copy and the packer name are tested directly,
 * without a file.
 */
#include "export/databuffer/SdkWriters.h"

#include "tests/support/readers/SdkSchema.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace DravolithDataBuffer::DravolithSDK;

namespace
{
// A failed read is reported through EXPECT and the root is still returned, so a test that may meet
// a short root should ASSERT its size before indexing.
dvreaders::SItem ReadBack(CTreeWriter& cTree)
{
    const std::vector<unsigned char> vFile = DravolithDataBuffer::FileBytes(cTree);
    dvreaders::SItem sRoot;
    std::string strError;
    EXPECT_TRUE(dvreaders::ReadSdkFile(vFile, sRoot, strError)) << strError;
    return sRoot;
}

// The index counts four-byte words, not bytes: i = 1 reads bytes 4 to 7. memcpy avoids a
// misaligned read from the byte buffer. Nothing checks the length, so the caller must know that
// the buffer holds at least 4 * (i + 1) bytes.
std::uint32_t Word(const std::vector<unsigned char>& vBytes, std::size_t i)
{
    std::uint32_t uiWord = 0;
    std::memcpy(&uiWord, vBytes.data() + 4 * i, 4);
    return uiWord;
}

// Uses the same four-byte slots as Word but reads the bits as a float, because one packed record
// can mix both kinds: a bone has its ids in words 0 and 1 and its mass in word 9.
float FloatWord(const std::vector<unsigned char>& vBytes, std::size_t i)
{
    float fWord = 0.0f;
    std::memcpy(&fWord, vBytes.data() + 4 * i, 4);
    return fWord;
}

TEST(SdkWriters, EmptyTreeReadsAsTheLayoutSays)
{
    CTreeWriter cTree;
    cTree.Clear();
    const dvreaders::SItem sRoot = ReadBack(cTree);
    // An unfilled tree still writes the full layout of 41 items; empty parts keep their place, so
    // later indices do not shift.
    ASSERT_EQ(sRoot.m_vItems.size(), 41u);
    EXPECT_EQ(sRoot.m_vItems[0].m_uiValue, 9u);
    EXPECT_EQ(sRoot.m_vItems[1].m_uiValue, 5u);
    EXPECT_EQ(sRoot.m_vItems[23].m_strValue, "");
    EXPECT_EQ(sRoot.m_vItems[24].m_strValue, "");
    EXPECT_TRUE(sRoot.m_vItems[25].m_vItems.empty());
    const dvreaders::SItem& sBillboard = sRoot.m_vItems[30];
    EXPECT_FALSE(sBillboard.m_vItems[0].m_bValue);
    EXPECT_FALSE(sBillboard.m_vItems[1].m_bValue);
    EXPECT_EQ(sBillboard.m_vItems[2].m_uiValue, 0u);
    EXPECT_EQ(sRoot.m_vItems[4].m_vItems[1].m_fValue, 1.0f);
    // Every wind curve has its 20 samples even when nothing filled it.
    EXPECT_EQ(sRoot.m_vItems[10].m_vItems[1].m_vItems[0].m_vFloats.size(), 20u);
}

// Gives a value to many different parts of the tree and looks each checked one up by its layout
// index. The values differ between neighbouring fields so that two swapped fields cannot pass
// unnoticed.
TEST(SdkWriters, ItemsLandAtTheirIndices)
{
    CTreeWriter cTree;
    cTree.m_strUserData = "user";
    cTree.m_sExtents = {{-1.0f, -2.0f, -3.0f, 4.0f, 5.0f, 6.0f}};
    cTree.m_sTreeInfo.m_uiSwapYZ = 1;
    cTree.m_sTreeInfo.m_fMetersPerUnit = 0.3048f;
    cTree.m_sTreeInfo.m_vecItems.resize(2);
    cTree.m_sTreeInfo.m_vecItems[0].m_strKey = "Names";
    cTree.m_sTreeInfo.m_vecItems[0].m_strValue = "oak";
    cTree.m_uiLightmapSize = 512;
    CMaterialWriter sMaterial;
    sMaterial.m_strName = "Bark";
    cTree.m_vecMaterials.push_back(sMaterial);
    // push_back stored a copy, so the same local can be changed and pushed again as the second
    // material without touching the first.
    sMaterial.m_strName = "Tree_Billboard_Mat";
    sMaterial.m_bBillboard = true;
    CMaterialMapWriter sMap;
    sMap.m_bUsed = true;
    sMap.m_strFilename = "Tree_Color.png";
    sMap.m_afColor[3] = 1.0f;
    // The second map stays at its defaults; only the first is compared below.
    sMaterial.m_vecMaps = {sMap, CMaterialMapWriter()};
    cTree.m_vecMaterials.push_back(sMaterial);
    CCollisionObjectWriter sCapsule;
    sCapsule.m_afPos2[1] = 2.0f;
    sCapsule.m_fRadius = 0.5f;
    sCapsule.m_strName = "trunk";
    cTree.m_vecCollisionObjects.push_back(sCapsule);
    SBone sBone;
    sBone.m_uiId = 3;
    sBone.m_uiParentId = 1;
    sBone.m_fMass = 7.5f;
    cTree.m_vecBones.push_back(sBone);
    cTree.m_strVertexPacker = "Std";
    CVertexAttributeWriter sAttribute;
    sAttribute.m_uiType = 7;
    sAttribute.m_uiCount = 3;
    sAttribute.m_strStream = "main";
    sAttribute.m_strDescription = "position";
    cTree.m_vecVertexAttributes.push_back(sAttribute);
    cTree.m_strTexturePacker = "Standard";
    cTree.m_sBillboardInfo = CBillboardInfoWriter();
    cTree.m_sBillboardInfo.m_bLastLodIsBillboard = true;
    cTree.m_sBillboardInfo.m_uiCount = 8;
    CLodInfoWriter sInfo;
    CVertexStreamInfoWriter sStreamInfo;
    sStreamInfo.m_strName = "main";
    sStreamInfo.m_uiStride = 4;
    sStreamInfo.m_uiVertexCount = 2;
    sInfo.m_vecStreams.push_back(sStreamInfo);
    // The four numbers are written as one packed record, so the 2 given second is found again as
    // word 1 of the draw call bytes.
    sInfo.m_vecDrawCalls.push_back({1, 2, 0, 3});
    cTree.m_vecLodInfo.push_back(sInfo);
    CLodDataWriter sData;
    CVertexStreamDataWriter sStreamData;
    sStreamData.m_strName = "main";
    sStreamData.m_uiStride = 4;
    // Nine bytes: two whole vertices and a partial one that is not written.
    sStreamData.m_vecData = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    sData.m_vecStreams.push_back(sStreamData);
    sData.m_uiIndexSize = 2;
    sData.m_uiIndexCount = 3;
    // Three indices of two bytes each, low byte first: 0, 1, 0. The length agrees with the index
    // size times the index count, 2 * 3 = 6.
    sData.m_vecIndices = {0, 0, 1, 0, 0, 0};
    cTree.m_vecLodData.push_back(sData);

    const dvreaders::SItem sRoot = ReadBack(cTree);
    ASSERT_EQ(sRoot.m_vItems.size(), 41u);
    EXPECT_EQ(sRoot.m_vItems[2].m_strValue, "user");
    EXPECT_EQ(FloatWord(sRoot.m_vItems[3].m_vBytes, 0), -1.0f);
    EXPECT_EQ(FloatWord(sRoot.m_vItems[3].m_vBytes, 5), 6.0f);
    EXPECT_EQ(sRoot.m_vItems[4].m_vItems[0].m_uiValue, 1u);
    EXPECT_EQ(sRoot.m_vItems[4].m_vItems[5].m_vItems[0].m_vItems[1].m_strValue, "oak");
    EXPECT_EQ(sRoot.m_vItems[5].m_uiValue, 512u);
    const dvreaders::SItem& sMaterials = sRoot.m_vItems[6];
    ASSERT_EQ(sMaterials.m_vItems.size(), 2u);
    // The first material was pushed before any map was added, so its map list must be empty.
    EXPECT_TRUE(sMaterials.m_vItems[0].m_vItems[2].m_vItems.empty());
    EXPECT_TRUE(sMaterials.m_vItems[1].m_vItems[1].m_bValue);
    EXPECT_EQ(sMaterials.m_vItems[1].m_vItems[2].m_vItems[0].m_vItems[1].m_strValue, "Tree_Color.png");
    EXPECT_EQ(FloatWord(sMaterials.m_vItems[1].m_vItems[2].m_vItems[0].m_vItems[2].m_vBytes, 3), 1.0f);
    EXPECT_EQ(sRoot.m_vItems[15].m_vItems[0].m_vItems[3].m_strValue, "trunk");
    EXPECT_EQ(sRoot.m_vItems[16].m_uiCount, 1u);
    EXPECT_EQ(Word(sRoot.m_vItems[16].m_vBytes, 0), 3u);
    EXPECT_EQ(Word(sRoot.m_vItems[16].m_vBytes, 1), 1u);
    // Word 9 starts at byte 36 of the bone record, after the two ids and seven further words.
    EXPECT_EQ(FloatWord(sRoot.m_vItems[16].m_vBytes, 9), 7.5f);
    EXPECT_EQ(sRoot.m_vItems[20].m_strValue, "Std");
    EXPECT_EQ(sRoot.m_vItems[22].m_vItems[0].m_vItems[5].m_strValue, "position");
    EXPECT_EQ(sRoot.m_vItems[26].m_strValue, "Standard");
    EXPECT_TRUE(sRoot.m_vItems[30].m_vItems[0].m_bValue);
    EXPECT_EQ(sRoot.m_vItems[30].m_vItems[2].m_uiValue, 8u);
    const dvreaders::SItem& sLodInfo = sRoot.m_vItems[31].m_vItems[0];
    EXPECT_EQ(sLodInfo.m_vItems[0].m_vItems[0].m_vItems[2].m_uiValue, 2u);
    EXPECT_EQ(sLodInfo.m_vItems[1].m_uiCount, 1u);
    EXPECT_EQ(Word(sLodInfo.m_vItems[1].m_vBytes, 1), 2u);
    const dvreaders::SItem& sLodData = sRoot.m_vItems[40].m_vItems[0];
    const dvreaders::SItem& sBlock = sLodData.m_vItems[0].m_vItems[0].m_vItems[1];
    // The count comes from whole strides in the data, 9 / 4 = 2, and the ninth byte is dropped
    // from the block.
    EXPECT_EQ(sBlock.m_uiCount, 2u);
    EXPECT_EQ(sBlock.m_vBytes, (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(sLodData.m_vItems[1].m_uiCount, 3u);
    EXPECT_EQ(sLodData.m_vItems[1].m_uiStride, 2u);
}

TEST(SdkWriters, StreamShorterThanAVertexHasNoVertices)
{
    CTreeWriter cTree;
    CLodDataWriter sData;
    CVertexStreamDataWriter sStream;
    sStream.m_uiStride = 16;
    // One byte less than the stride, so 15 / 16 gives zero vertices. The block must still record
    // its stride of 16 while carrying no bytes.
    sStream.m_vecData.assign(15, 1);
    sData.m_vecStreams.push_back(sStream);
    sData.m_uiIndexSize = 2;
    cTree.m_vecLodData.push_back(sData);
    // Gives the single data entry one info entry to go with it, so items 31 and 40 have the same
    // length.
    cTree.m_vecLodInfo.push_back(CLodInfoWriter());
    const dvreaders::SItem sRoot = ReadBack(cTree);
    const dvreaders::SItem& sBlock = sRoot.m_vItems[40].m_vItems[0].m_vItems[0].m_vItems[0].m_vItems[1];
    EXPECT_EQ(sBlock.m_uiCount, 0u);
    EXPECT_EQ(sBlock.m_uiStride, 16u);
    EXPECT_TRUE(sBlock.m_vBytes.empty());
}

TEST(SdkWriters, CopyWindCurve)
{
    float afSource[20];
    for (int k = 0; k < 20; ++k)
        afSource[k] = static_cast<float>(k);
    // Starts too long and filled with 9 to show that the copy sets the length to 20 itself and
    // overwrites the old values. The last sample becomes 19 * 2 = 38.
    std::vector<float> vecDestination(25, 9.0f);
    CopyWindCurve(vecDestination, afSource, 2.0f);
    ASSERT_EQ(vecDestination.size(), 20u);
    EXPECT_EQ(vecDestination[19], 38.0f);
    // The largest float times 4 overflows to infinity, and the copy must store 0 for that sample
    // instead. The cleared destination also shows that the copy grows a vector that is too short.
    afSource[3] = std::numeric_limits<float>::max();
    vecDestination.clear();
    CopyWindCurve(vecDestination, afSource, 4.0f);
    ASSERT_EQ(vecDestination.size(), 20u);
    EXPECT_EQ(vecDestination[3], 0.0f);
}

TEST(SdkWriters, PackerNames)
{
    // Underscores are stripped from the front only; the one inside Std_x stays.
    EXPECT_EQ(PackerName("__Std"), "Std");
    EXPECT_EQ(PackerName("Std_x"), "Std_x");
    EXPECT_EQ(PackerName("___"), "");
}

// Writing must not leave anything behind in the tree that alters the next write: the same tree,
// written twice, has to give identical bytes.
TEST(SdkWriters, RepeatedWritesAreEqual)
{
    CTreeWriter cTree;
    cTree.m_strUserData = "again";
    cTree.m_vecMaterials.resize(3);
    const std::vector<unsigned char> vFirst = DravolithDataBuffer::FileBytes(cTree);
    EXPECT_EQ(DravolithDataBuffer::FileBytes(cTree), vFirst);
}
} // namespace
