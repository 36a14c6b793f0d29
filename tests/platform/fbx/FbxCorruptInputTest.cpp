// Truncates and flips bytes of every fixture and of files our writer makes: importing must fail with a
// message or succeed, never crash, hang or allocate without bound (run under the sanitizers too).

#include "FbxTestFiles.h"

#include "platform/fbx/FbxBinaryWriter.h"
#include "platform/fbx/FbxRecord.h"

#include <gtest/gtest.h>

#include <random>

using namespace fbxsdk;

namespace
{
struct SInput
{
    std::string m_strName;
    std::string m_strBytes;
};

std::vector<SInput> Inputs()
{
    std::vector<SInput> vInputs;
    for (const std::string& strName : fbxtest::BinaryFixtures())
        vInputs.push_back({strName, fbxtest::ReadFixture(strName)});
    for (const std::string& strName : fbxtest::TextFixtures())
        vInputs.push_back({strName, fbxtest::ReadFixture(strName)});
    // The skin fixture rewritten by our writer in the wide 7500 layout.
    std::string strWide;
    std::string strError;
    EXPECT_TRUE(
        CFbxBinaryWriter::Write(fbxtest::ReadFixtureTree("blender_skin.fbx"), 7500, strWide, strError));
    vInputs.push_back({"blender_skin.fbx as 7500", strWide});
    return vInputs;
}

// Imports the bytes (records and scene); a failure's message must say where reading stopped.
void ImportAny(fbxtest::CSceneHolder& rHolder, const std::string& strBytes, const std::string& strWhat)
{
    const std::string strError = rHolder.ImportBytes(strBytes);
    if (strError.empty())
        return;
    const bool bPlaced = strError.find(" at offset ") != std::string::npos ||
                         strError.find(" at line ") != std::string::npos ||
                         strError.find("not an FBX file") != std::string::npos ||
                         strError.find("cannot be read") != std::string::npos;
    EXPECT_TRUE(bPlaced) << strWhat << ": " << strError;
}
} // namespace

TEST(FbxCorruptInput, TruncatedFilesFailCleanly)
{
    fbxtest::CSceneHolder cHolder;
    for (const SInput& sInput : Inputs())
    {
        const std::size_t nSize = sInput.m_strBytes.size();
        // Every offset of the header and first records, then a spread over the rest.
        for (std::size_t nCut = 0; nCut < nSize; nCut += nCut < 160 ? 1 : 1 + nSize / 120)
            ImportAny(cHolder, sInput.m_strBytes.substr(0, nCut),
                      sInput.m_strName + " cut at " + std::to_string(nCut));
    }
}

TEST(FbxCorruptInput, FlippedBytesFailCleanlyOrRead)
{
    fbxtest::CSceneHolder cHolder;
    std::mt19937 cRandom(20261218);
    for (const SInput& sInput : Inputs())
    {
        const std::size_t nSize = sInput.m_strBytes.size();
        std::uniform_int_distribution<std::size_t> cOffset(0, nSize - 1);
        std::uniform_int_distribution<int> cBits(1, 255);
        for (int i = 0; i < 150; ++i)
        {
            std::string strBytes = sInput.m_strBytes;
            // One to three bytes per try: single flips find most checks, several find combinations.
            const int nFlips = 1 + i % 3;
            std::string strWhat = sInput.m_strName + " flipped at";
            for (int j = 0; j < nFlips; ++j)
            {
                const std::size_t nAt = cOffset(cRandom);
                strBytes[nAt] = static_cast<char>(strBytes[nAt] ^ cBits(cRandom));
                strWhat += " " + std::to_string(nAt);
            }
            ImportAny(cHolder, strBytes, strWhat);
        }
    }
}
