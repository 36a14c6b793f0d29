#pragma once
// The committed FBX fixtures and small helpers shared by the FBX tests.

#include <cstdint>
#include <string>
#include <vector>

namespace fbxsdk
{
class CFbxRecord;
class CFbxRecordTree;
class FbxManager;
class FbxNode;
class FbxScene;
} // namespace fbxsdk

namespace fbxtest
{
// The binary files made by the 3D suite's exporter (version 7400).
const std::vector<std::string>& BinaryFixtures();
// The text files made by the import library's exporter (version 7500).
const std::vector<std::string>& TextFixtures();

// The full path of a fixture in the data folder.
std::string FixturePath(const std::string& strName);
// The bytes of a fixture; the test fails when it cannot be read.
std::string ReadFixture(const std::string& strName);

// Reads a fixture of either form into a record tree; fails the test on an error.
fbxsdk::CFbxRecordTree ReadFixtureTree(const std::string& strName);

// A manager with one scene, destroyed with the object.
class CSceneHolder
{
public:
    CSceneHolder();
    ~CSceneHolder();
    CSceneHolder(const CSceneHolder&) = delete;
    CSceneHolder& operator=(const CSceneHolder&) = delete;

    fbxsdk::FbxManager* Manager() const { return m_pManager; }
    fbxsdk::FbxScene* Scene() const { return m_pScene; }
    // Imports a fixture file into the scene; the message on failure.
    std::string ImportFixture(const std::string& strName);
    // Imports bytes (either form) into the scene; the message on failure, empty on success.
    std::string ImportBytes(const std::string& strBytes);
    // The first node of that name anywhere in the scene; fails the test when there is none.
    fbxsdk::FbxNode* Node(const std::string& strName) const;

private:
    fbxsdk::FbxManager* m_pManager;
    fbxsdk::FbxScene* m_pScene;
};

// An empty string when the two trees hold the same records and values, else where they first differ.
std::string CompareRecords(const fbxsdk::CFbxRecord& cA, const fbxsdk::CFbxRecord& cB);
} // namespace fbxtest
