/*
 * Finds and reads the FBX fixtures, either as a record tree or into a live scene, and compares two
 * trees record by record. Fixture names turn into paths in FixturePath, which both the raw read
 * and the file import use. ReadFixtureTree builds on ReadFixture, while CSceneHolder owns a
 * manager and a scene that its two import methods fill through a short-lived importer. Failed
 * reads and lookups are recorded as non-fatal test failures, so control still returns to the
 * caller.
 */
#include "FbxTestFiles.h"

#include "platform/fbx/FbxAsciiReader.h"
#include "platform/fbx/FbxBinaryReader.h"
#include "platform/fbx/FbxImporter.h"
#include "platform/fbx/FbxManager.h"
#include "platform/fbx/FbxNode.h"
#include "platform/fbx/FbxRecord.h"
#include "platform/fbx/FbxScene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace fbxtest
{
const std::vector<std::string>& BinaryFixtures()
{
    static const std::vector<std::string> c_vFiles = {"blender_cube.fbx", "blender_hierarchy.fbx",
                                                      "blender_shapes.fbx", "blender_skin.fbx",
                                                      "blender_cameras.fbx"};
    return c_vFiles;
}

const std::vector<std::string>& TextFixtures()
{
    static const std::vector<std::string> c_vFiles = {"assimp_pair.fbx"};
    return c_vFiles;
}

std::string FixturePath(const std::string& strName)
{
    return std::string(DV_FBX_TEST_DATA) + "/" + strName;
}

std::string ReadFixture(const std::string& strName)
{
    // Binary mode keeps the bytes and their count as on disk; text mode may translate line ends on
    // some platforms.
    std::ifstream cFile(FixturePath(strName), std::ios::binary);
    EXPECT_TRUE(cFile.good()) << "cannot open fixture " << strName;
    return std::string(std::istreambuf_iterator<char>(cFile), std::istreambuf_iterator<char>());
}

fbxsdk::CFbxRecordTree ReadFixtureTree(const std::string& strName)
{
    const std::string strBytes = ReadFixture(strName);
    fbxsdk::CFbxRecordTree cTree;
    std::string strError;
    const auto* pBytes = reinterpret_cast<const std::uint8_t*>(strBytes.data());
    // The bytes themselves choose the reader, so names from BinaryFixtures and TextFixtures can
    // both be passed here.
    const bool bRead = fbxsdk::CFbxBinaryReader::IsBinary(pBytes, strBytes.size())
                           ? fbxsdk::CFbxBinaryReader::Read(pBytes, strBytes.size(), cTree, strError)
                           : fbxsdk::CFbxAsciiReader::Read(strBytes.data(), strBytes.size(), cTree, strError);
    // An ASSERT macro cannot be used in a function that returns a value, so after a failure the
    // caller gets the tree as the reader left it.
    EXPECT_TRUE(bRead) << strName << ": " << strError;
    return cTree;
}

// The scene is created on the manager, so m_pManager must stay declared before m_pScene: members
// are initialised in declaration order.
CSceneHolder::CSceneHolder()
    : m_pManager(fbxsdk::FbxManager::Create()), m_pScene(fbxsdk::FbxScene::Create(m_pManager, "Test"))
{
}

CSceneHolder::~CSceneHolder()
{
    m_pManager->Destroy();
}

std::string CSceneHolder::ImportFixture(const std::string& strName)
{
    fbxsdk::FbxImporter* pImporter = fbxsdk::FbxImporter::Create(m_pManager, "");
    // Import runs only when Initialize succeeded.
    const bool bImported = pImporter->Initialize(FixturePath(strName).c_str()) && pImporter->Import(m_pScene);
    // The message is copied into a string before the importer that supplied it is destroyed.
    const std::string strError =
        bImported ? std::string() : std::string(pImporter->GetStatus().GetErrorString());
    pImporter->Destroy();
    return strError;
}

std::string CSceneHolder::ImportBytes(const std::string& strBytes)
{
    fbxsdk::FbxImporter* pImporter = fbxsdk::FbxImporter::Create(m_pManager, "");
    const bool bImported = pImporter->ImportFromMemory(strBytes.data(), strBytes.size(), m_pScene);
    const std::string strError =
        bImported ? std::string() : std::string(pImporter->GetStatus().GetErrorString());
    pImporter->Destroy();
    return strError;
}

fbxsdk::FbxNode* CSceneHolder::Node(const std::string& strName) const
{
    fbxsdk::FbxNode* pNode = m_pScene->FindNodeByName(strName.c_str());
    // The failure is non-fatal and null is still returned, so a caller must check before using the
    // node.
    EXPECT_NE(pNode, nullptr) << "no node " << strName;
    return pNode;
}

// Walks both trees depth first and stops at the first difference, putting the parent names in
// front: if record A has a child B with other values, the result is A/values of "B".
std::string CompareRecords(const fbxsdk::CFbxRecord& cA, const fbxsdk::CFbxRecord& cB)
{
    if (cA.GetName() != cB.GetName())
        return "names \"" + cA.GetName() + "\" and \"" + cB.GetName() + "\"";
    if (cA.GetValues() != cB.GetValues())
        return "values of \"" + cA.GetName() + "\"";
    // Equal counts are needed before the loop, which indexes both child lists with one i.
    if (cA.GetChildren().size() != cB.GetChildren().size())
        return "child counts of \"" + cA.GetName() + "\"";
    if (cA.HasNestedList() != cB.HasNestedList())
        return "nested lists of \"" + cA.GetName() + "\"";
    for (std::size_t i = 0; i < cA.GetChildren().size(); ++i)
    {
        const std::string strDiff = CompareRecords(cA.GetChildren()[i], cB.GetChildren()[i]);
        if (!strDiff.empty())
            return cA.GetName() + "/" + strDiff;
    }
    return {};
}
} // namespace fbxtest
