#pragma once
// The committed FBX fixtures and small helpers shared by the FBX tests.

#include <cstdint>
#include <string>
#include <vector>

namespace fbxsdk
{
class CFbxRecord;
class CFbxRecordTree;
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

// An empty string when the two trees hold the same records and values, else where they first differ.
std::string CompareRecords(const fbxsdk::CFbxRecord& cA, const fbxsdk::CFbxRecord& cB);
} // namespace fbxtest
