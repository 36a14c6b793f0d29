#include "export/cgf/CCgfChunkFile.h"
#include "framework/OrlSaveFile.h"

#include "tests/support/TempDir.h"
#include "tests/support/readers/CgfReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
std::uint32_t U32At(const std::vector<std::uint8_t>& v, std::size_t uiOffset)
{
    return std::uint32_t(v[uiOffset]) | (std::uint32_t(v[uiOffset + 1]) << 8) |
           (std::uint32_t(v[uiOffset + 2]) << 16) | (std::uint32_t(v[uiOffset + 3]) << 24);
}

void PutU32At(std::vector<std::uint8_t>& v, std::size_t uiOffset, std::uint32_t uiValue)
{
    ASSERT_LE(uiOffset + 4, v.size());
    std::memcpy(v.data() + uiOffset, &uiValue, 4);
}

std::uint32_t AddNode(CCgfChunkFile& cFile, const std::string& strName, const std::string& strProperties)
{
    SCGFNode sNode;
    CCgfChunkFile::CopyName(sNode.m_szName, sizeof(sNode.m_szName), strName);
    sNode.m_nPropertyLength = strProperties.empty() ? 0 : static_cast<std::int32_t>(strProperties.size() + 1);
    cFile.StartChunk(sNode);
    if (!strProperties.empty())
        cFile.AddChunkData(strProperties.c_str(), strProperties.size() + 1);
    return cFile.EndChunk();
}

// A multi-material with one sub-material, a node with property text and a mesh of one triangle.
void FillSample(CCgfChunkFile& cFile)
{
    SCGFMaterial sMaterial;
    CCgfChunkFile::CopyName(sMaterial.m_szName, sizeof(sMaterial.m_szName), "tree");
    sMaterial.m_nSubMaterials = 1;
    cFile.StartChunk(sMaterial);
    const std::int32_t nPhysics = -1;
    cFile.AddChunkData(&nPhysics, 4);
    cFile.AddChunkData("Leaf_Mat\0", 10);
    cFile.EndChunk();
    AddNode(cFile, "$physics_proxy_1", "sphere");
    SCGFMesh sMesh;
    sMesh.m_ucFlags2 = 7;
    sMesh.m_nVertices = sMesh.m_nTexCoords = 3;
    sMesh.m_nFaces = 1;
    cFile.StartChunk(sMesh);
    SCGFVertex aVertices[3];
    aVertices[1].m_afPosition[0] = 1.0f;
    aVertices[2].m_afPosition[1] = 1.0f;
    SCGFFace sFace;
    sFace.m_anVertices[1] = 1;
    sFace.m_anVertices[2] = 2;
    const std::int32_t anTopology[3] = {};
    const SCGFUV aUV[3] = {};
    const SCGFRGB aRGB[3] = {{255, 127, 0}, {1, 2, 3}, {4, 5, 6}};
    const std::uint8_t aucAlpha[3] = {9, 8, 7};
    cFile.AddChunkData(aVertices, sizeof(aVertices));
    cFile.AddChunkData(&sFace, sizeof(sFace));
    cFile.AddChunkData(anTopology, sizeof(anTopology));
    cFile.AddChunkData(aUV, sizeof(aUV));
    cFile.AddChunkData(aRGB, sizeof(aRGB));
    cFile.AddChunkData(aucAlpha, sizeof(aucAlpha));
    cFile.EndChunk();
}
} // namespace

TEST(CgfChunkFileTest, EmptyTableIsTheSixteenByteHeader)
{
    CCgfChunkFile cFile;
    const std::vector<std::uint8_t> vBytes = cFile.Bytes();
    ASSERT_EQ(vBytes.size(), 16u);
    EXPECT_EQ(std::memcmp(vBytes.data(), "DVCh", 4), 0);
    EXPECT_EQ(U32At(vBytes, 4), 0x746u);
    EXPECT_EQ(U32At(vBytes, 8), 0u);
    EXPECT_EQ(U32At(vBytes, 12), 16u);
    dvreaders::SCgfFile sFile;
    std::string strError;
    EXPECT_TRUE(dvreaders::ReadCgf(vBytes, sFile, strError)) << strError;
}

TEST(CgfChunkFileTest, NodeWithPropertyTextIsPaddedAndTheNextChunkAligned)
{
    CCgfChunkFile cFile;
    EXPECT_EQ(AddNode(cFile, "a", "sphere"), 0u);
    EXPECT_EQ(AddNode(cFile, "b", ""), 1u);
    const std::vector<std::uint8_t> vBytes = cFile.Bytes();
    // Two entries: the first chunk at 16 + 16 * 2.
    EXPECT_EQ(U32At(vBytes, 16 + 4), 0u) << "id 0";
    EXPECT_EQ(U32At(vBytes, 16 + 8), 211u) << "204 record bytes and \"sphere\" with its NUL";
    EXPECT_EQ(U32At(vBytes, 16 + 12), 48u);
    EXPECT_EQ(vBytes[48 + 211], 0u) << "one fill byte";
    EXPECT_EQ(U32At(vBytes, 32 + 4), 1u) << "id 1";
    EXPECT_EQ(U32At(vBytes, 32 + 8), 204u);
    EXPECT_EQ(U32At(vBytes, 32 + 12), 48u + 212u);
    EXPECT_EQ(vBytes.size(), 48u + 212u + 204u);
    dvreaders::SCgfFile sFile;
    std::string strError;
    ASSERT_TRUE(dvreaders::ReadCgf(vBytes, sFile, strError)) << strError;
    ASSERT_EQ(sFile.m_vNodes.size(), 2u);
    EXPECT_EQ(sFile.m_vNodes[0].m_strProperties, "sphere");
    EXPECT_EQ(sFile.m_vNodes[1].m_strProperties, "");
}

TEST(CgfChunkFileTest, FirstChunkFollowsTheTableOfEveryCount)
{
    for (std::uint32_t uiCount : {1u, 2u, 5u, 17u})
    {
        CCgfChunkFile cFile;
        for (std::uint32_t i = 0; i < uiCount; ++i)
            EXPECT_EQ(AddNode(cFile, "n" + std::to_string(i), i % 2 ? "capsule" : ""), i);
        const std::vector<std::uint8_t> vBytes = cFile.Bytes();
        EXPECT_EQ(U32At(vBytes, 8), uiCount);
        EXPECT_EQ(U32At(vBytes, 16 + 12), 16u + 16u * uiCount) << uiCount;
        dvreaders::SCgfFile sFile;
        std::string strError;
        EXPECT_TRUE(dvreaders::ReadCgf(vBytes, sFile, strError)) << strError;
    }
}

TEST(CgfChunkFileTest, NamesAreCutToTheirFieldsAtCharacterBoundaries)
{
    struct SCase
    {
        std::string m_strName;
        std::size_t m_uiField;
        std::string m_strKept;
    };
    const std::string strE = "\xC3\xA9";            // two bytes
    const std::string strTree = "\xF0\x9F\x8C\xB2"; // four bytes
    const SCase aCases[] = {
        {std::string(130, 'm'), 128, std::string(127, 'm')},
        {std::string(70, 'n'), 64, std::string(63, 'n')},
        {std::string(62, 'n') + strE, 64, std::string(62, 'n')},
        {std::string(61, 'n') + strE, 64, std::string(61, 'n') + strE},
        {std::string(60, 'n') + strTree, 64, std::string(60, 'n')},
        {std::string(59, 'n') + strTree, 64, std::string(59, 'n') + strTree},
        {std::string(100, '\x80'), 64, std::string(63, '\x80')},
        {"short", 64, "short"},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_strName.size());
        std::vector<char> vField(sCase.m_uiField, 'x');
        CCgfChunkFile::CopyName(vField.data(), vField.size(), sCase.m_strName);
        EXPECT_EQ(std::string(vField.data()), sCase.m_strKept);
        for (std::size_t i = sCase.m_strKept.size(); i < vField.size(); ++i)
            ASSERT_EQ(vField[i], 0) << "NUL filled from " << i;
    }
}

TEST(CgfChunkFileTest, ReaderDecodesEveryRecordField)
{
    CCgfChunkFile cFile;
    FillSample(cFile);
    dvreaders::SCgfFile sFile;
    std::string strError;
    ASSERT_TRUE(dvreaders::ReadCgf(cFile.Bytes(), sFile, strError)) << strError;
    ASSERT_EQ(sFile.m_vChunks.size(), 3u);
    EXPECT_EQ(sFile.m_vChunks[0].m_usType, 0x1014);
    EXPECT_EQ(sFile.m_vChunks[0].m_usVersion, 0x0802);
    EXPECT_EQ(sFile.m_vChunks[1].m_usType, 0x100B);
    EXPECT_EQ(sFile.m_vChunks[1].m_usVersion, 0x0824);
    EXPECT_EQ(sFile.m_vChunks[2].m_usType, 0x1000);
    EXPECT_EQ(sFile.m_vChunks[2].m_usVersion, 0x0745);
    EXPECT_EQ(sFile.m_vChunks[2].m_uiSize, 20u + 3u * 24u + 16u + 3u * 4u + 3u * 8u + 3u * 3u + 3u);
    const dvreaders::SCgfMaterialChunk& sMaterial = sFile.m_vMaterials[0];
    EXPECT_EQ(sMaterial.m_strName, "tree");
    EXPECT_EQ(sMaterial.m_vPhysicsTypes, std::vector<std::int32_t>{-1});
    EXPECT_EQ(sMaterial.m_vNames, std::vector<std::string>{"Leaf_Mat"});
    const dvreaders::SCgfMeshChunk& sMesh = sFile.m_vMeshes[0];
    EXPECT_EQ(sMesh.m_vFaces, (std::vector<std::int32_t>{0, 1, 2, 0}));
    EXPECT_EQ(sMesh.m_vColors, (std::vector<std::uint8_t>{255, 127, 0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(sMesh.m_vAlpha, (std::vector<std::uint8_t>{9, 8, 7}));
    EXPECT_EQ(sMesh.m_vPositions[3], 1.0f);
}

TEST(CgfChunkFileTest, ReaderRejectsDamagedFiles)
{
    CCgfChunkFile cFile;
    FillSample(cFile);
    const std::vector<std::uint8_t> vGood = cFile.Bytes();
    struct SCase
    {
        const char* m_pszWhat;
        std::vector<std::uint8_t> m_vBytes;
    };
    std::vector<SCase> vCases;
    vCases.push_back({"truncated by one byte", std::vector<std::uint8_t>(vGood.begin(), vGood.end() - 1)});
    vCases.push_back(
        {"truncated in the table", std::vector<std::uint8_t>(vGood.begin(), vGood.begin() + 40)});
    std::vector<std::uint8_t> vMoved = vGood;
    PutU32At(vMoved, 32 + 12, U32At(vMoved, 32 + 12) + 4);
    vCases.push_back({"a moved offset", vMoved});
    std::vector<std::uint8_t> vId = vGood;
    PutU32At(vId, 32 + 4, 7);
    vCases.push_back({"an id out of place", vId});
    std::vector<std::uint8_t> vSignature = vGood;
    vSignature[0] = 'X';
    vCases.push_back({"a signature", vSignature});
    std::vector<std::uint8_t> vCount = vGood;
    PutU32At(vCount, 8, 0xFFFFFFFFu);
    vCases.push_back({"a hostile count", vCount});
    std::vector<std::uint8_t> vExtra = vGood;
    vExtra.insert(vExtra.end(), 4, 0);
    vCases.push_back({"bytes after the last chunk", vExtra});
    for (const SCase& sCase : vCases)
    {
        dvreaders::SCgfFile sFile;
        std::string strError;
        EXPECT_FALSE(dvreaders::ReadCgf(sCase.m_vBytes, sFile, strError)) << sCase.m_pszWhat;
        EXPECT_FALSE(strError.empty()) << sCase.m_pszWhat;
    }
}

TEST(CgfChunkFileTest, WritesItsBytesAndRefusesAFileOverTheLimit)
{
    dvtest::TempDir cDir;
    CCgfChunkFile cFile;
    FillSample(cFile);
    const std::string strPath = cDir.File("a.cgf");
    {
        OrlSaveFile cSave(strPath);
        ASSERT_TRUE(cSave.Open(false));
        std::string strError;
        ASSERT_TRUE(cFile.Write(cSave, strError)) << strError;
        ASSERT_TRUE(cSave.Commit());
    }
    std::ifstream cIn(strPath, std::ios::binary);
    const std::vector<std::uint8_t> vWritten((std::istreambuf_iterator<char>(cIn)),
                                             std::istreambuf_iterator<char>());
    EXPECT_EQ(vWritten, cFile.Bytes());
    EXPECT_EQ(vWritten.size(), cFile.FileSize());

    cFile.SetSizeLimit(cFile.FileSize() - 1);
    EXPECT_FALSE(cFile.Fits(0));
    OrlSaveFile cSave(cDir.File("b.cgf"));
    ASSERT_TRUE(cSave.Open(false));
    std::string strError;
    EXPECT_FALSE(cFile.Write(cSave, strError));
    EXPECT_NE(strError.find("4 GiB"), std::string::npos) << strError;
}
