/*
 * Saves skins to an XML tree in memory, loads them back, and checks what survives, what changes
 * form and what a refused load leaves behind. The fixture starts each test with a fresh root node
 * and an emptied message log; a skin's element is named by a prefix followed by "Skin". Elements
 * come from the save methods or, for broken input, from hand-written counts and byte arrays that
 * may disagree. Receivers are often filled beforehand, so a test can see which of their data a
 * load replaced. A separate test covers writing integers as text.
 */
#include "geometry/CSkin.h"

#include "framework/OrlXMLInterface.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A skin of three vertices with a distinct value in every stored word, positions relative to an anchor.
CSkin StoredSkin()
{
    CSkin cSkin;
    cSkin.SetNumVertices(3);
    for (unsigned int i = 0; i < 3; ++i)
    {
        // Counting from 1 keeps the first vertex's values away from zero, so they cannot be
        // mistaken for cleared memory.
        const float f = static_cast<float>(i + 1);
        CSkinVertex& cVertex = cSkin.GetVertices()[i];
        CSkinVertexExtra& cExtra = cSkin.GetExtras()[i];
        cVertex.m_vecPosition = OrlVec3(f, 0.0f, 0.0f);
        cVertex.m_vecNormal = OrlVec3(0.0f, f, 0.0f);
        cVertex.m_vecBinormal = OrlVec3(0.0f, 0.0f, f);
        cVertex.m_vecTangent = OrlVec3(f, f, 0.0f);
        cVertex.m_fU = 0.25f * f;
        cVertex.m_fV = 0.5f * f;
        cVertex.m_vecLodPosition = OrlVec3(0.0f, f, f);
        // Slots 0 and 2 carry fractions that the stored form drops, while slots 1 and 3 are stored
        // as they are; the wind weight test relies on this split.
        cVertex.m_sWindData.m_afData[0] = 50.5099f;
        cVertex.m_sWindData.m_afData[1] = 50.5099f;
        cVertex.m_sWindData.m_afData[2] = 1250.75f;
        cVertex.m_sWindData.m_afData[3] = 7.0f;
        cVertex.m_fWindExtraX = f;
        cVertex.m_fWindExtraY = -f;
        cVertex.m_fWindExtraZ = 2.0f * f;
        cExtra.m_vecAmbientOcclusion = OrlVec4(0.1f, 0.2f, 0.3f, 0.5f);
        cExtra.m_uiBoneID = 10 + i;
    }
    cSkin.CopyIndices({0, 1, 2, 2, 1, 0});
    // This records the anchor without moving the vertices: vertex 2 still reads (3, 0, 0)
    // afterwards. Only the full form written by Save adds the 100 to z.
    cSkin.SetPositionOffset(OrlVec3(0.0f, 0.0f, 100.0f), true);
    return cSkin;
}

class SkinXml : public ::testing::Test
{
protected:
    SkinXml()
    {
        // The message log is shared by all tests, so text left by an earlier one could satisfy or
        // spoil a check here.
        dvtest::SysApp().Clear();
        m_cXml.NewData("Node", "");
    }

    // Writes a hand-made "BranchSkin" element: the counts and the given arrays.
    void WriteElement(int nVertices, int nIndices,
                      const std::vector<std::pair<std::string, std::string>>& vArrays)
    {
        // The cursor enters the new element and must be back at the parent by the end, because
        // Load looks for the element below the current node.
        m_cXml.AddAndMoveToChildNode("BranchSkin");
        m_cXml.WriteInt("m_uiNumVertices", nVertices);
        for (const auto& pArray : vArrays)
        {
            // The size written is that of the bytes given, not one worked out from the counts,
            // which lets a test make the two disagree.
            m_cXml.WriteData(pArray.first, pArray.second.data(), static_cast<unsigned>(pArray.second.size()));
        }
        m_cXml.WriteInt("m_uiNumIndices", nIndices);
        m_cXml.MoveToParent();
    }

    // The floats of an array child of the element.
    std::vector<float> StoredFloats(const std::string& strElement, const std::string& strArray,
                                    unsigned uiCount)
    {
        std::vector<float> vValues(uiCount);
        m_cXml.MoveToChildNode(strElement);
        // A failed read marks the test as failed but does not stop it; the caller still gets a
        // vector of the requested length.
        EXPECT_TRUE(m_cXml.ReadData(strArray, reinterpret_cast<char*>(vValues.data()), uiCount * 4));
        m_cXml.MoveToParent();
        return vValues;
    }

    // Holds a current node as well as the data, so tests check after a load, successful or not,
    // that the cursor is back at "Node".
    OrlMasterXMLInterface m_cXml;
};

std::string FloatBytes(const std::vector<float>& vValues)
{
    // The length is passed explicitly because the raw bytes contain zeros, which would otherwise
    // end the string early.
    return std::string(reinterpret_cast<const char*>(vValues.data()), vValues.size() * sizeof(float));
}

std::string IndexBytes(const std::vector<unsigned int>& vIndices)
{
    return std::string(reinterpret_cast<const char*>(vIndices.data()),
                       vIndices.size() * sizeof(unsigned int));
}

bool SameVertices(const CSkin& a, const CSkin& b)
{
    // The counts are compared first so that memcmp cannot run past the shorter array. Extras,
    // indices and kept occlusion are not covered and need their own checks.
    return a.GetNumVertices() == b.GetNumVertices() &&
           std::memcmp(a.GetVertices(), b.GetVertices(), a.GetNumVertices() * sizeof(CSkinVertex)) == 0;
}
} // namespace

// --- Full form

TEST_F(SkinXml, TheFullFormStoresAbsolutePositionsAndLoadsThemBack)
{
    const CSkin cSaved = StoredSkin();
    cSaved.Save(true, &m_cXml, "Branch", 4, true, false);
    EXPECT_EQ(m_cXml.GetNodeName(), "Node");
    // The default of -1 comes back, so the save put no material on the parent node.
    EXPECT_EQ(m_cXml.ReadInt("Material", -1), -1);

    CSkin cLoaded;
    // The receiver gets an anchor of its own, different from the saved one, to show that loading
    // does not replace it.
    cLoaded.SetPositionOffset(OrlVec3(1.0f, 2.0f, 3.0f), false);
    ASSERT_TRUE(cLoaded.Load(&m_cXml, "Branch", "", true));
    EXPECT_EQ(m_cXml.GetNodeName(), "Node");
    ASSERT_EQ(cLoaded.GetNumVertices(), 3u);
    const CSkinVertex& cVertex = cLoaded.GetVertices()[1];
    // Vertex 1 was built with f = 2. Its z of 0 plus the anchor's 100 is stored as 100, and its
    // LOD z of 2 becomes 102.
    EXPECT_EQ(cVertex.m_vecPosition, OrlVec3(2.0f, 0.0f, 100.0f));
    EXPECT_EQ(cVertex.m_vecLodPosition, OrlVec3(0.0f, 2.0f, 102.0f));
    EXPECT_EQ(cVertex.m_vecNormal, OrlVec3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(cVertex.m_vecBinormal, OrlVec3(0.0f, 0.0f, 2.0f));
    EXPECT_EQ(cVertex.m_vecTangent, OrlVec3(2.0f, 2.0f, 0.0f));
    EXPECT_EQ(cVertex.m_fV, 1.0f);
    EXPECT_EQ(cVertex.m_fWindExtraY, -2.0f);
    EXPECT_EQ(cVertex.m_fWindExtraZ, 4.0f);
    EXPECT_EQ(cLoaded.GetExtras()[1].m_uiBoneID, 11u);
    EXPECT_VEC4_NEAR(cLoaded.GetExtras()[1].m_vecAmbientOcclusion, OrlVec4(0.1f, 0.2f, 0.3f, 0.5f), 0.0f);
    EXPECT_EQ(cLoaded.GetKeptAmbientOcclusion().size(), 3u);
    EXPECT_EQ(std::vector<unsigned int>(cLoaded.GetIndices(), cLoaded.GetIndices() + cLoaded.GetNumIndices()),
              (std::vector<unsigned int>{0, 1, 2, 2, 1, 0}));
    EXPECT_NE(cLoaded.GetFlags() & CSkin::c_ucWindExtrasLoaded, 0);
    // The anchor and the relative flag are the receiving skin's.
    EXPECT_EQ(cLoaded.GetAnchor(), OrlVec3(1.0f, 2.0f, 3.0f));
    EXPECT_FALSE(cLoaded.HasRelativePositions());
}

// Legacy weights go out as whole thousandths (the written form stays) and come back as whole numbers.
TEST_F(SkinXml, WindWeightsAreStoredInThousandthsAndRestored)
{
    StoredSkin().Save(true, &m_cXml, "Branch", 0, false, false);
    // Twelve floats are three vertices with four wind values each.
    const std::vector<float> vStored = StoredFloats("BranchSkin", "WindData", 12);
    // The fraction is cut off before scaling: 50.5099 becomes 50 and is stored as 0.05, and
    // 1250.75 becomes 1250 and is stored as 1.25.
    EXPECT_EQ(vStored[0], 0.05f);
    EXPECT_EQ(vStored[1], 50.5099f);
    EXPECT_EQ(vStored[2], 1.25f);
    EXPECT_EQ(vStored[3], 7.0f);

    CSkin cLoaded;
    ASSERT_TRUE(cLoaded.Load(&m_cXml, "Branch", "", true));
    const float* pfWind = cLoaded.GetVertices()[0].m_sWindData.m_afData;
    // Multiplying by a thousand restores 50 and 1250, so the fractions are lost for good after one
    // save and load.
    EXPECT_EQ(pfWind[0], 50.0f);
    EXPECT_EQ(pfWind[1], 50.5099f);
    EXPECT_EQ(pfWind[2], 1250.0f);
    EXPECT_EQ(pfWind[3], 7.0f);
    // Without the wind extras the flag clears and those words keep the filler defaults.
    EXPECT_EQ(cLoaded.GetFlags() & CSkin::c_ucWindExtrasLoaded, 0);
    EXPECT_EQ(cLoaded.GetVertices()[0].m_fWindExtraZ, 1.0f);
    EXPECT_EQ(cLoaded.GetVertices()[0].m_uiPickIndex, 0xFFFFFFFFu);
}

TEST_F(SkinXml, AnEmptySkinStoresNoArraysAndKeepsTheReceiversVertices)
{
    CSkin().Save(true, &m_cXml, "Cap", 0, true, false);
    m_cXml.MoveToChildNode("CapSkin");
    EXPECT_FALSE(m_cXml.HasData("Positions"));
    // The index count is written even when it is 0; the -1 default would show a missing entry.
    EXPECT_EQ(m_cXml.ReadInt("m_uiNumIndices", -1), 0);
    m_cXml.MoveToParent();

    CSkin cReceiver = StoredSkin();
    cReceiver.ClearIndices(false);
    ASSERT_TRUE(cReceiver.Load(&m_cXml, "Cap", "", true));
    // A vertex count of zero does not empty the receiver, so a caller that needs an empty skin
    // cannot get it by loading one.
    EXPECT_EQ(cReceiver.GetNumVertices(), 3u);
    EXPECT_EQ(cReceiver.GetVertices()[2].m_vecPosition, OrlVec3(3.0f, 0.0f, 0.0f));
}

// --- Occlusion form

TEST_F(SkinXml, TheOcclusionFormKeepsOneByteAVertex)
{
    CSkin cSaved = StoredSkin();
    // Out of range on purpose: one byte can only hold 0 to 1, so this value is clamped and reads
    // back as 1.
    cSaved.GetExtras()[2].m_vecAmbientOcclusion.w = 1.5f;
    cSaved.Save(false, &m_cXml, "Frond", 0, false, false);

    CSkin cLoaded = StoredSkin();
    ASSERT_TRUE(cLoaded.Load(&m_cXml, "Frond", "", false));
    ASSERT_EQ(cLoaded.GetKeptAmbientOcclusion().size(), 3u);
    // Only w is stored. 0.5 * 255 = 127.5 is cut to 127, so it returns as 127 / 255, slightly
    // below a half, and x, y and z come back as zero.
    EXPECT_VEC4_NEAR(cLoaded.GetKeptAmbientOcclusion()[0], OrlVec4(0.0f, 0.0f, 0.0f, 127.0f / 255.0f), 0.0f);
    EXPECT_EQ(cLoaded.GetKeptAmbientOcclusion()[2].w, 1.0f);
    // Only the kept occlusion changed.
    EXPECT_TRUE(SameVertices(cLoaded, StoredSkin()));
}

TEST_F(SkinXml, AnOcclusionLoadOfTheFullFormChangesNothingButTheKeptOcclusion)
{
    StoredSkin().Save(true, &m_cXml, "Branch", 0, false, false);
    CSkin cLoaded;
    // Two vertices against the element's three show that the kept occlusion takes its length from
    // the element and not from the receiver.
    cLoaded.SetNumVertices(2);
    ASSERT_TRUE(cLoaded.Load(&m_cXml, "Branch", "", false));
    EXPECT_EQ(cLoaded.GetNumVertices(), 2u);
    EXPECT_EQ(cLoaded.GetKeptAmbientOcclusion().size(), 3u);
}

// A full load needs geometry: an occlusion element leaves the skin as it was and says so.
TEST_F(SkinXml, AFullLoadOfAnOcclusionElementLeavesTheSkinAsItWas)
{
    StoredSkin().SaveCompressedAO(&m_cXml, "Frond");
    CSkin cSkin = StoredSkin();
    EXPECT_FALSE(cSkin.Load(&m_cXml, "Frond", "", true));
    EXPECT_EQ(m_cXml.GetNodeName(), "Node");
    // The refusal has to come before any change to the receiver, hence the comparison with a newly
    // built skin.
    EXPECT_TRUE(SameVertices(cSkin, StoredSkin()));
    EXPECT_TRUE(cSkin.GetKeptAmbientOcclusion().empty());
    EXPECT_TRUE(dvtest::SysApp().Contains("<error>The FrondSkin element holds no geometry"));
}

// --- Broken elements

TEST_F(SkinXml, CountsWithoutTheirDataAllocateNothingAndAreReported)
{
    // The count claims two billion vertices while the array holds four bytes. A load that sized
    // its buffers from the count alone would ask for gigabytes before noticing.
    WriteElement(2000000000, 0, {{"CompressedAO", std::string(4, '\x7f')}});
    CSkin cSkin = StoredSkin();
    // Missing occlusion is only a warning and the load still succeeds, whereas the full load of
    // the same element below fails.
    EXPECT_TRUE(cSkin.Load(&m_cXml, "Branch", "", false));
    EXPECT_TRUE(cSkin.GetKeptAmbientOcclusion().empty());
    EXPECT_TRUE(
        dvtest::SysApp().Contains("<warning>The BranchSkin element holds no occlusion for its 2000000000"));
    EXPECT_FALSE(cSkin.Load(&m_cXml, "Branch", "", true));
    EXPECT_TRUE(SameVertices(cSkin, StoredSkin()));
}

TEST_F(SkinXml, BrokenIndexListsAreRefusedWithTheSkinUnchanged)
{
    struct SCase
    {
        const char* m_szName;
        int m_nVertices;
        int m_nIndices;
        std::vector<unsigned int> m_vIndices;
        const char* m_szMessage;
    };
    // Nine floats, or 36 bytes, are enough for three vertices, so in the first two cases only the
    // indices can cause the refusal.
    const std::vector<float> vPositions(9, 1.0f);
    const SCase asCases[] = {
        {"index past the vertices", 3, 3, {0, 1, 3}, "names vertices it does not have"},
        {"fewer indices than counted", 3, 6, {0, 1, 2}, "holds fewer indices than it counts"},
        {"negative count", -3, 3, {0, 1, 2}, "has a negative count"},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        // Log and tree are reset for each case; otherwise a message from the case before could
        // satisfy the check, and a second BranchSkin would join the first.
        dvtest::SysApp().Clear();
        m_cXml.NewData("Node", "");
        m_cXml.AddAndMoveToChildNode("BranchSkin");
        m_cXml.WriteInt("m_uiNumVertices", sCase.m_nVertices);
        m_cXml.WriteData("Positions", FloatBytes(vPositions).data(), 36);
        m_cXml.WriteInt("m_uiNumIndices", sCase.m_nIndices);
        const std::string strIndices = IndexBytes(sCase.m_vIndices);
        m_cXml.WriteData("m_pIndices", strIndices.data(), static_cast<unsigned>(strIndices.size()));
        m_cXml.MoveToParent();

        CSkin cSkin = StoredSkin();
        EXPECT_FALSE(cSkin.Load(&m_cXml, "Branch", "", true));
        EXPECT_EQ(m_cXml.GetNodeName(), "Node");
        EXPECT_TRUE(SameVertices(cSkin, StoredSkin()));
        // The receiver keeps its own six indices, so a bad list is rejected before the old one is
        // dropped.
        EXPECT_EQ(cSkin.GetNumIndices(), 6u);
        EXPECT_TRUE(dvtest::SysApp().Contains(sCase.m_szMessage));
    }
}

TEST_F(SkinXml, ArraysShortOfTheCountLoadAsZeros)
{
    const std::vector<float> vPositions = {1, 2, 3, 4, 5, 6};
    // Two vertices need six floats and only three are given. The array is not used in part: even
    // vertex 0, whose three values are present, gets a zero normal, and the load still succeeds.
    const std::vector<float> vShortNormals = {1, 1, 1};
    WriteElement(2, 0, {{"Positions", FloatBytes(vPositions)}, {"Normals", FloatBytes(vShortNormals)}});
    CSkin cSkin;
    ASSERT_TRUE(cSkin.Load(&m_cXml, "Branch", "", true));
    EXPECT_EQ(cSkin.GetVertices()[1].m_vecPosition, OrlVec3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(cSkin.GetVertices()[0].m_vecNormal, OrlVec3(0.0f, 0.0f, 0.0f));
}

TEST_F(SkinXml, TheSecondPrefixIsTriedOnlyWhenGiven)
{
    StoredSkin().Save(true, &m_cXml, "LeafMesh", 0, false, false);
    CSkin cSkin;
    // Nothing was saved under this prefix, so the load fails, but it logs nothing; the empty log
    // checked at the end covers both calls.
    EXPECT_FALSE(cSkin.Load(&m_cXml, "Frond", "", true));
    EXPECT_TRUE(cSkin.Load(&m_cXml, "Frond", "LeafMesh", true));
    EXPECT_EQ(cSkin.GetNumVertices(), 3u);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

// --- Numbers as text

TEST(SkinText, NumbersAreWrittenInTheirBase)
{
    struct SCase
    {
        int m_nValue;
        int m_nBase;
        const char* m_szExpected;
    };
    // Negative numbers take a minus sign in bases 2 and 16 too, not their two's complement digits.
    // Bases 1 and 37 fall just outside the usable range and give empty text. INT_MIN is included
    // because its magnitude, 2147483648, does not fit in an int, so simply negating it would
    // overflow.
    const SCase asCases[] = {
        {-255, 16, "-ff"}, {0, 10, "0"},         {35, 36, "z"},    {5, 1, ""},
        {5, 37, ""},       {12345, 10, "12345"}, {-8, 2, "-1000"}, {INT_MIN, 16, "-80000000"}};
    for (const SCase& sCase : asCases)
    {
        // Base 2 needs the most room: a sign, 32 digits and the terminator make 34 characters.
        char acBuffer[40];
        EXPECT_STREQ(itoa(sCase.m_nValue, acBuffer, sCase.m_nBase), sCase.m_szExpected)
            << sCase.m_nValue << " base " << sCase.m_nBase;
    }
}
