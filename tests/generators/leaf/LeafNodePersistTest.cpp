// The leaf's document element: what a visible, an invisible and a smart-saved node write, what a reload
// restores, and documents whose levels, collision data or mesh choice are damaged or out of range.
#include "tests/generators/leaf/LeafNodeFixture.h"

#include "framework/OrlXMLInterface.h"

#include <limits>
#include <string>
#include <vector>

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

// The model's fix-winding switch for saved skins is off: a mesh leaf whose faces wind against their
// normals is written, and read back, with the faces as computed, even with the geometry embedded.
TEST_F(LeafPersist, AMeshLeafsSkinIsSavedWithTheWindingAsComputed)
{
    ASSERT_FALSE(m_cTree.Model().FixWinding());
    SMeshInfo::SLod sLevel = SquareLevel();
    for (SMeshAssetVertex& sVertex : sLevel.m_vVertices)
    {
        sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, -1.0f);
    }
    AddMesh(7, {sLevel});
    CLeafNode& cLeaf = Leaf(5);
    UseMesh(cLeaf, 7);
    Compute(cLeaf);
    const CSkin* pSkin = cLeaf.LodSkin(0);
    ASSERT_NE(nullptr, pSkin);
    ASSERT_EQ(6u, pSkin->GetNumIndices());
    const std::vector<unsigned int> vComputed(pSkin->GetIndices(), pSkin->GetIndices() + 6);
    const std::string strSaved = Saved(cLeaf);
    // The geometry itself is in the document.
    ASSERT_TRUE(Has(strSaved, "Positions"));
    CLeafNode cLoaded;
    LoadText(cLoaded, strSaved);
    ASSERT_NE(nullptr, cLoaded.LodSkin(0));
    ASSERT_EQ(6u, cLoaded.LodSkin(0)->GetNumIndices());
    EXPECT_EQ(vComputed, std::vector<unsigned int>(cLoaded.LodSkin(0)->GetIndices(),
                                                   cLoaded.LodSkin(0)->GetIndices() + 6));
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

TEST_F(LeafPersist, DamagedDocumentsLoadWhatTheyCanAndSaySo)
{
    struct SCase
    {
        const char* m_szText;
        std::size_t m_uiLevels;
        // What the console says; null for a document that is not damaged.
        const char* m_szSays;
    };
    const SCase aCases[] = {
        // A hostile count takes only the levels present.
        {"<Node><LODs Count=\"2000000000\"><LOD Level=\"0\"/></LODs></Node>", 1,
         "counts 2000000000 levels but holds 1; 1 are read"},
        {"<Node><LODs Count=\"-5\"><LOD Level=\"0\"/></LODs></Node>", 0, "level count \"-5\" is not a count"},
        // Levels outside the count, or given twice, are skipped; a level without a skin element keeps an
        // empty skin.
        {"<Node><LODs Count=\"1\"><LOD Level=\"7\"/><LOD Level=\"-1\"/></LODs></Node>", 1,
         "levels outside its count or given twice"},
        {"<Node><LODs Count=\"2\"><LOD Level=\"1\"/><LOD Level=\"0\"/><LOD/></LODs></Node>", 2,
         "levels outside its count or given twice"},
        {"<Node><LODs Count=\"2\"><LOD Level=\"0\"/><LOD Level=\"0\"/></LODs></Node>", 2,
         "levels outside its count or given twice"},
        {"<Node><LODs Count=\"x\"><LOD Level=\"0\"/></LODs></Node>", 0, "level count \"x\" is not a count"},
        {"<Node><LODs Count=\"2\"><LOD Level=\"1\"/><LOD Level=\"0\"/></LODs></Node>", 2, nullptr},
        {"<Node><LODs Count=\"0\"/></Node>", 0, nullptr},
    };
    for (const SCase& s : aCases)
    {
        dvtest::SysApp().Clear();
        CLeafNode cLeaf;
        LoadText(cLeaf, s.m_szText);
        EXPECT_EQ(s.m_uiLevels, cLeaf.m_vLods.size()) << s.m_szText;
        if (s.m_szSays != nullptr)
        {
            EXPECT_TRUE(dvtest::SysApp().Contains(s.m_szSays)) << s.m_szText;
        }
        else
        {
            EXPECT_FALSE(dvtest::SysApp().Contains("Leaf node")) << s.m_szText;
        }
    }
    // Short, broken or non-finite collision data keeps the offset, says so; the flag still reads.
    const float afInfinite[3] = {1.0f, std::numeric_limits<float>::infinity(), 0.0f};
    std::string strInfinite;
    ASSERT_TRUE(OrlXMLInterface::Base64Encode(reinterpret_cast<const char*>(afInfinite), sizeof(afInfinite),
                                              strInfinite));
    for (const std::string& strOffset : {std::string("AAAA"), std::string("!!"), strInfinite})
    {
        dvtest::SysApp().Clear();
        CLeafNode cLeaf;
        LoadText(cLeaf, "<Node><Collision><CollisionOffset>" + strOffset +
                            "</CollisionOffset><Culled>true</Culled></Collision></Node>");
        EXPECT_EQ(OrlVec3(0.0f, 0.0f, 0.0f), cLeaf.m_vecSpreadOffset) << strOffset;
        EXPECT_TRUE(cLeaf.m_bCulled.load()) << strOffset;
        EXPECT_TRUE(dvtest::SysApp().Contains("collision offset is damaged")) << strOffset;
    }
    // A mesh choice that is not a number falls back to the generator's mesh, and says so.
    for (const char* szText :
         {"<Node><AltOffset>mesh</AltOffset></Node>", "<Node><AltOffset>99999999999</AltOffset></Node>"})
    {
        dvtest::SysApp().Clear();
        CLeafNode cLeaf;
        LoadText(cLeaf, szText);
        EXPECT_EQ(0, cLeaf.GetAltOffsetValue(0)) << szText;
        EXPECT_TRUE(dvtest::SysApp().Contains("mesh choice (AltOffset) is not a number")) << szText;
    }
    // A mesh choice naming no mesh computes a leaf without a mesh.
    dvtest::SysApp().Clear();
    CLeafNode& cLeaf = Leaf();
    LoadText(cLeaf, "<Node><AltOffset>123456</AltOffset></Node>");
    EXPECT_FALSE(dvtest::SysApp().Contains("Leaf node"));
    Compute(cLeaf);
    EXPECT_EQ(123456, cLeaf.GetMeshId());
    EXPECT_EQ(cLeaf.m_vecPosition, cLeaf.GetExtents().m_vecMax);
}
