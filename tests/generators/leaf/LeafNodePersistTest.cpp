// The leaf's document element: what a visible, an invisible and a smart-saved node write, what a reload
// restores, and documents whose levels, collision data or mesh choice are damaged or out of range.
#include "tests/generators/leaf/LeafNodeFixture.h"

#include "framework/OrlXMLInterface.h"

#include <string>

namespace
{
using namespace leaftest;

class LeafPersist : public LeafFixture
{
protected:
    static std::string Saved(CLeafNode& cLeaf, bool bSmart = false)
    {
        OrlMasterXMLInterface cXml;
        cXml.NewData("Node", "");
        cXml.m_bSmartSave = bSmart;
        cLeaf.Save(&cXml);
        return cXml.SaveDataToString();
    }
    static void LoadText(CLeafNode& cLeaf, const std::string& strText)
    {
        OrlMasterXMLInterface cXml;
        ASSERT_TRUE(cXml.LoadDataFromString(strText));
        cLeaf.Load(&cXml);
    }
    static bool Has(const std::string& strText, const char* szPart)
    {
        return strText.find(szPart) != std::string::npos;
    }
};
} // namespace

TEST_F(LeafPersist, AVisibleLeafWritesItsStateAndItsLevelsAndReadsThemBack)
{
    CLeafNode& cLeaf = Leaf();
    Set(cLeaf, L::REC_WIND_GROUP, 1);
    Compute(cLeaf);
    cLeaf.m_vecSpreadOffset = OrlVec3(0.25f, -0.5f, 2.0f);
    OrlVariant cMesh(ORL_INTEGER);
    cMesh = -1;
    cLeaf.SetAltOffsetValue(0, cMesh);
    const std::string strSaved = Saved(cLeaf);
    EXPECT_TRUE(Has(strSaved, "<Collision>"));
    EXPECT_TRUE(Has(strSaved, "<WindGroup>2</WindGroup>"));
    EXPECT_TRUE(Has(strSaved, "<Facing>true</Facing>"));
    EXPECT_TRUE(Has(strSaved, "<AltOffset>-1</AltOffset>"));
    EXPECT_TRUE(Has(strSaved, "LeafMeshSkin"));

    CLeafNode cLoaded;
    LoadText(cLoaded, strSaved);
    EXPECT_EQ(cLeaf.m_vecSpreadOffset, cLoaded.m_vecSpreadOffset);
    EXPECT_FALSE(cLoaded.m_bCulled.load());
    EXPECT_EQ(-1, cLoaded.GetAltOffsetValue(0));
    ASSERT_EQ(1u, cLoaded.m_vLods.size());
    ASSERT_NE(nullptr, cLoaded.LodSkin(0));
    EXPECT_TRUE(cLoaded.m_bFrameDirty.load());
}

TEST_F(LeafPersist, AnInvisibleLeafWritesOnlyItsCollisionStateAndASmartSaveNothing)
{
    CLeafNode& cLeaf = Leaf();
    Compute(cLeaf);
    cLeaf.Hide(true);
    const std::string strHidden = Saved(cLeaf);
    EXPECT_TRUE(Has(strHidden, "<Collision>"));
    EXPECT_TRUE(Has(strHidden, "<Culled>false</Culled>"));
    EXPECT_FALSE(Has(strHidden, "WindGroup"));
    EXPECT_FALSE(Has(strHidden, "Facing"));
    EXPECT_FALSE(Has(strHidden, "LODs"));
    cLeaf.Hide(false);
    const std::string strSmart = Saved(cLeaf, true);
    EXPECT_FALSE(Has(strSmart, "Collision"));
    EXPECT_FALSE(Has(strSmart, "LODs"));
}

TEST_F(LeafPersist, ACountOfNoLevelsEmptiesThemAndTheNextSkinPassMakesOne)
{
    CLeafNode& cLeaf = Leaf();
    Compute(cLeaf);
    ASSERT_EQ(1u, cLeaf.m_vLods.size());
    LoadText(cLeaf, "<Node><LODs Count=\"0\"/></Node>");
    EXPECT_TRUE(cLeaf.m_vLods.empty());
    Compute(cLeaf);
    ASSERT_EQ(1u, cLeaf.m_vLods.size());
    EXPECT_NE(nullptr, cLeaf.LodSkin(0));
}

TEST_F(LeafPersist, DamagedDocumentsLoadWhatTheyCanWithoutGrowingOrCrashing)
{
    struct SCase
    {
        const char* m_szText;
        std::size_t m_uiLevels;
    };
    const SCase aCases[] = {
        // A hostile count takes only the levels present.
        {"<Node><LODs Count=\"2000000000\"><LOD Level=\"0\"/></LODs></Node>", 1},
        {"<Node><LODs Count=\"-5\"><LOD Level=\"0\"/></LODs></Node>", 0},
        // Levels outside the count are skipped; a level without a skin element keeps an empty skin.
        {"<Node><LODs Count=\"1\"><LOD Level=\"7\"/><LOD Level=\"-1\"/></LODs></Node>", 1},
        {"<Node><LODs Count=\"2\"><LOD Level=\"1\"/><LOD Level=\"0\"/><LOD/></LODs></Node>", 2},
        {"<Node><LODs Count=\"x\"><LOD Level=\"0\"/></LODs></Node>", 0},
    };
    for (const SCase& s : aCases)
    {
        CLeafNode cLeaf;
        LoadText(cLeaf, s.m_szText);
        EXPECT_EQ(s.m_uiLevels, cLeaf.m_vLods.size()) << s.m_szText;
    }
    // Short or broken collision data keeps the offset; the flag still reads.
    for (const char* szText :
         {"<Node><Collision><CollisionOffset>AAAA</CollisionOffset><Culled>true</Culled></Collision></Node>",
          "<Node><Collision><CollisionOffset>!!</CollisionOffset><Culled>true</Culled></Collision></Node>"})
    {
        CLeafNode cLeaf;
        LoadText(cLeaf, szText);
        EXPECT_EQ(OrlVec3(0.0f, 0.0f, 0.0f), cLeaf.m_vecSpreadOffset) << szText;
        EXPECT_TRUE(cLeaf.m_bCulled.load()) << szText;
    }
    // A mesh choice naming no mesh computes a leaf without a mesh.
    CLeafNode& cLeaf = Leaf();
    LoadText(cLeaf, "<Node><AltOffset>123456</AltOffset></Node>");
    Compute(cLeaf);
    EXPECT_EQ(123456, cLeaf.GetMeshId());
    EXPECT_EQ(cLeaf.m_vecPosition, cLeaf.GetExtents().m_vecMax);
}
