// Reading the library's document element: round trips of what the writer produces, the acceptance rules,
// defaults, undo and import, the older material forms, embedded geometry and cutouts, and damaged data.

#include "assets/CAssets.h"

#include "framework/OrlXMLInterface.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Adds one letter for each notification, so the string records both how many came and in which
// order: M for materials, E for meshes, K for masks and R for roughness. The flags passed along
// are ignored.
struct CountingListener : CAssetsListener
{
    void MaterialAssetsChanged(bool, bool, bool) override { m_strCalls += "M"; }
    void MeshAssetsChanged(bool, bool, bool) override { m_strCalls += "E"; }
    void MaskAssetsChanged(bool, bool, bool) override { m_strCalls += "K"; }
    void RoughnessAssetsChanged(bool, bool, bool) override { m_strCalls += "R"; }
    std::string m_strCalls;
};

// Encodes the elements' raw memory, so T has to be a plain record whose layout is the one the
// reader expects. Six ints, for example, become 24 bytes before encoding.
template <typename T>
std::string Base64(const std::vector<T>& vValues)
{
    std::string strOut;
    OrlXMLInterface::Base64Encode(reinterpret_cast<const char*>(vValues.data()),
                                  static_cast<unsigned>(vValues.size() * sizeof(T)), strOut);
    return strOut;
}

// A square of two triangles in the x-y plane, 2 units wide, as vertex records.
std::vector<SMeshAssetVertex> Square()
{
    std::vector<SMeshAssetVertex> v(4);
    // The corners run counter-clockwise, so the index list 0, 1, 2, 0, 2, 3 used by the tests
    // below splits the square along the diagonal from corner 0 to corner 2.
    const float afXY[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        v[i].m_vecPosition = OrlVec3(afXY[i][0], afXY[i][1], 0.0f);
        v[i].m_vecNormal = OrlVec3(0, 0, 1);
        v[i].m_vecBinormal = OrlVec3(0, 1, 0);
        v[i].m_vecTangent = OrlVec3(1, 0, 0);
        // Maps positions from -1..1 to texture coordinates 0..1: -1 gives 0 and 1 gives 1.
        v[i].m_vecTexCoords = OrlVec2(0.5f * (afXY[i][0] + 1), 0.5f * (afXY[i][1] + 1));
        // The second coordinates and the colour differ from what a reader fills in when a record
        // lacks them (0, 0 and white), so a test can tell kept values from defaults.
        v[i].m_vecTexCoords2 = OrlVec2(0.25f, 0.75f);
        v[i].m_vecColor = OrlVec3(0.2f, 0.4f, 0.6f);
    }
    return v;
}

// Gives each test an empty library with a listener attached and a directory of its own. Load feeds
// XML text to the library and Save returns the writer's text in the form Load accepts, so the two
// can be chained into round trips.
class LibraryRead : public testing::Test
{
protected:
    // The application object is shared between tests, so messages and the undo state left by an
    // earlier test are reset before the new one starts.
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetUndoing(false);
        m_cAssets.SetListener(&m_cListener);
    }
    // Runs even when a test ends early on a failed assertion, so an undo state that the test
    // switched on doesn't reach later tests.
    void TearDown() override { dvtest::SysApp().SetUndoing(false); }

    // Reads "<Assets>" + strBody + "</Assets>" into the library.
    void Load(const std::string& strBody, SAssetImportRemap* pRemap = nullptr,
              const SImportOptions* pOptions = nullptr)
    {
        OrlMasterXMLInterface cXml;
        // A failed assertion here ends only this helper; the calling test goes on and fails at its
        // own checks.
        ASSERT_TRUE(cXml.LoadDataFromString("<Document><Assets>" + strBody + "</Assets></Document>"));
        ASSERT_TRUE(cXml.MoveToChildNode("Assets"));
        ASSERT_TRUE(cXml.LockRoot());
        // Without pRemap the element replaces the library's content; with it the assets are added
        // as an import. Relative file names are resolved against the test's directory.
        m_cAssets.LoadSpecial(&cXml, pRemap, pOptions, m_cDir.Path());
        // The reader has to leave the cursor on the element where it started, because a caller
        // goes on reading the document from there.
        EXPECT_EQ("Assets", cXml.GetNodeName());
        cXml.UnlockRoot();
    }

    // The library's element as the writer gives it.
    std::string Save(CAssets& cAssets)
    {
        OrlMasterXMLInterface cXml;
        cXml.NewData("Document", "");
        cXml.AddAndMoveToChildNode("Assets");
        cXml.LockRoot();
        // Saving and loading use the same directory, so file names written by one are found again
        // by the other.
        cAssets.SaveSpecial(&cXml, false, false, m_cDir.Path(), true);
        cXml.UnlockRoot();
        const std::string strText = cXml.SaveDataToString();
        const std::size_t uiStart = strText.find("<Assets>");
        const std::size_t uiEnd = strText.find("</Assets>");
        // Text without both tags, as when an empty element is written in its short form, gives an
        // empty string. A test that needs content has to check for that.
        if (uiStart == std::string::npos || uiEnd == std::string::npos)
            return std::string();
        // 8 is the length of "<Assets>". The wrapper is cut off because Load puts its own around
        // the text.
        return strText.substr(uiStart + 8, uiEnd - uiStart - 8);
    }

    // Builds one geometry block. The vertices come already encoded and their count separately, so
    // a test can make them disagree; the index count is taken from the list. strExtra lands inside
    // the opening tag. To add child elements it may close that tag itself and end in "<X/", which
    // the ">" written here then completes.
    static std::string Embedded(const std::string& strTag, const std::string& strVertices,
                                const std::vector<int>& vIndices, int nVertices,
                                const std::string& strExtra = "")
    {
        return "<" + strTag + " NumVertices=\"" + std::to_string(nVertices) + "\" NumIndices=\"" +
               std::to_string(vIndices.size()) + "\"" + strExtra + "><Vertices>" + strVertices +
               "</Vertices><Indices>" + Base64(vIndices) + "</Indices></" + strTag + ">";
    }

    // A mesh element with embedded level-0 geometry given as its block text.
    static std::string EmbeddedMesh(int nId, const std::string& strBlocks, const std::string& strRest = "")
    {
        // The name is built from the ID, so mesh 1 appears as 'Mesh1' in the warnings that the
        // tests compare.
        return "<Mesh ID=\"" + std::to_string(nId) + "\" Name=\"Mesh" + std::to_string(nId) +
               "\"><Embedded>true</Embedded>" + strBlocks + strRest + "</Mesh>";
    }

    // Members are destroyed in reverse order, so the library goes first, while the listener it
    // points to and the directory still exist. Keep m_cAssets last.
    dvtest::TempDir m_cDir;
    CountingListener m_cListener;
    CAssets m_cAssets;
};
} // namespace

// --- What the writer produces reads back unchanged ------------------------------------------------------

TEST_F(LibraryRead, EveryAssetKindSurvivesSaveAndLoadWithIdenticalRecords)
{
    CAssets cSource;
    {
        // MakeNewMaterial takes the ID and returns the position in the list. The two differ here:
        // the ID is 4, the position that of a first entry.
        const unsigned uiMaterial = cSource.MakeNewMaterial("Bark", 4);
        CAssets::SMaterial& sBark = cSource.Materials()[uiMaterial];
        sBark.m_bTwoSided = true;
        sBark.m_fVariationAmount = 0.3f;
        sBark.m_afVariations[4] = 0.9f;
        sBark.m_fUnwrapScale = 2.5f;
        sBark.m_strUserData = "user text";
        sBark.m_nResolution = 3;
        sBark.m_nAtlas = 2;
        sBark.m_strAtlasName = "Atlas A";
        sBark.m_nCutoutMeshId = 7;
        // The same mesh is named twice on purpose: the list has to come back with its duplicate,
        // not as a set.
        sBark.m_vSupplementalCutoutMeshIds = {7, 7};
        sBark.m_nBackMaterialId = 9;
        sBark.m_fBackSpacing = 0.02f;
        sBark.m_vUVAreas.push_back(
            {"Area", {OrlVec2(0.1f, 0.2f), OrlVec2(0.3f, 0.4f), OrlVec2(0.5f, 0.6f), OrlVec2(0.7f, 0.8f)}});
        sBark.m_aMaps[MAP_NORMAL].m_strTexFilename = m_cDir.File("bark_n.png");
        sBark.m_aMaps[MAP_NORMAL].m_vecColor = OrlVec3(0.5f, 0.25f, 1.0f);
        sBark.m_aMaps[MAP_GLOSS].SetFlag(CAssets::SMaterial::SMap::FLAG_INVERT, true);
        sBark.m_aMaps[MAP_HEIGHT].m_fTexContrast = -0.25f;
        sBark.m_vPreview = {1, 2, 3, 4, 5};
        sBark.m_vecPlaceholderSize = OrlVec2(2.0f, 1.0f);
        sBark.m_vPlaceholder = {9, 8, 7, 6, 5, 4, 3, 2};
        sBark.m_uiNormalGloss = 0x11223344u;
        cSource.MakeNewMaterial("Back", 9);
        const unsigned uiGroup = cSource.MakeNewMaterial("Set", 10);
        CAssets::SMaterial& sSet = cSource.Materials()[uiGroup];
        sSet.m_bGroup = true;
        sSet.m_bOverrideSeason = true;
        // Members refer to materials by ID, here to Bark (4) and Back (9), each with its own
        // weight.
        sSet.m_vChildren = {{4, 0.25f}, {9, 2.0f}};

        const unsigned uiMesh = cSource.MakeNewMesh("Leaf", 7);
        CAssets::SMesh& sLeaf = cSource.Meshes()[uiMesh];
        sLeaf.m_bEmbedded = true;
        sLeaf.m_nOrient = 2;
        sLeaf.m_fWeight = 0.5f;
        sLeaf.m_nMoreLodsMeshId = -1;
        // Levels 0 and 1 get geometry while level 2 stays without; it receives a cutout layer
        // further down, so cutout data is also tested on a level that has no vertices.
        for (int n = 0; n < 2; ++n)
        {
            sLeaf.m_vLods[n].m_vVertices = Square();
            sLeaf.m_vLods[n].m_vTriangles = {0, 1, 2, 0, 2, 3};
        }
        cSource.LoadMesh(&sLeaf, -1);
        sLeaf.m_nCutoutMaterialId = 4;
        // Has to come before the edits below: they write single elements of the mask and the
        // colours, which need their full length first.
        sLeaf.InitializeCutout();
        sLeaf.m_vLods[0].m_vCutoutMask[3] = false;
        sLeaf.m_vLods[1].m_vCutoutColors[0] = 0xFF0000FFu;
        // One layer holds a byte for each cell of the 256 x 256 cutout grid, 65536 in all.
        sLeaf.m_vLods[2].m_vCutoutLayers.assign(1, std::vector<std::uint8_t>(65536, 7));

        const unsigned uiRough = cSource.MakeNewRoughness("Bumps", 3);
        cSource.RoughnessAssets()[uiRough].m_fContrast = 0.5f;
        cSource.RoughnessAssets()[uiRough].m_bNormalize = false;
        const unsigned uiMask = cSource.MakeNewMask("Ground", 5);
        cSource.Masks()[uiMask].m_nType = 2;
        cSource.Masks()[uiMask].m_fAbsMaxElevation = 12.0f;
    }
    const std::string strFirst = Save(cSource);
    ASSERT_FALSE(strFirst.empty());
    Load(strFirst);

    // Comparing the texts covers each value that gets written, but a value dropped by both writer
    // and reader would go unnoticed. The checks after this look at the records themselves for that
    // reason.
    EXPECT_EQ(strFirst, Save(m_cAssets));
    ASSERT_EQ(3u, m_cAssets.Materials().size());
    const CAssets::SMaterial* pBark = m_cAssets.FindMaterial(4);
    ASSERT_NE(nullptr, pBark);
    EXPECT_EQ("Atlas A", pBark->m_strAtlasName);
    EXPECT_EQ((std::vector<int>{7, 7}), pBark->m_vSupplementalCutoutMeshIds);
    // The file name comes back as the full path it had in the source library.
    EXPECT_EQ(m_cDir.File("bark_n.png"), pBark->m_aMaps[MAP_NORMAL].m_strTexFilename);
    EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 3, 4, 5}), pBark->m_vPreview);
    EXPECT_EQ(0x11223344u, pBark->m_uiNormalGloss);
    const CAssets::SMaterial* pSet = m_cAssets.FindMaterial(10);
    ASSERT_NE(nullptr, pSet);
    EXPECT_TRUE(pSet->m_bGroup);
    ASSERT_EQ(2u, pSet->m_vChildren.size());
    EXPECT_EQ(9, pSet->m_vChildren[1].m_nMaterialId);
    EXPECT_FLOAT_EQ(2.0f, pSet->m_vChildren[1].m_fWeight);

    CAssets::SMesh* pLeaf = m_cAssets.FindMesh(7);
    ASSERT_NE(nullptr, pLeaf);
    EXPECT_EQ(4u, pLeaf->m_vLods[0].m_vVertices.size());
    EXPECT_EQ(6u, pLeaf->m_vLods[1].m_vTriangles.size());
    EXPECT_FALSE(pLeaf->m_vLods[0].m_vCutoutMask[3]);
    EXPECT_EQ(0xFF0000FFu, pLeaf->m_vLods[1].m_vCutoutColors[0]);
    ASSERT_EQ(1u, pLeaf->m_vLods[2].m_vCutoutLayers.size());
    // The last byte of the layer is checked, so a layer cut short would show.
    EXPECT_EQ(7, pLeaf->m_vLods[2].m_vCutoutLayers[0][65535]);
    EXPECT_FALSE(m_cAssets.RoughnessAssets()[0].m_bNormalize);
    EXPECT_FLOAT_EQ(12.0f, m_cAssets.Masks()[0].m_fAbsMaxElevation);
    // One call per kind, in this order. The listener is attached to m_cAssets and not to cSource,
    // so building the source adds no letters.
    EXPECT_EQ("MERK", m_cListener.m_strCalls);
    EXPECT_TRUE(m_cAssets.HasChanged());
}

TEST_F(LibraryRead, AnEmptyElementEmptiesTheLibraryAndStillNotifies)
{
    // The library starts with content, so the empty lists afterwards show that loading replaces
    // it. The exact string of calls also shows that making these assets notified nobody.
    m_cAssets.MakeNewMaterial("Old", 1);
    m_cAssets.MakeNewMask("Terrain", 2);
    Load("");
    EXPECT_TRUE(m_cAssets.Materials().empty());
    EXPECT_TRUE(m_cAssets.Masks().empty());
    EXPECT_EQ("MERK", m_cListener.m_strCalls);
}

// --- Acceptance, defaults and options -------------------------------------------------------------------

TEST_F(LibraryRead, ElementsAreAcceptedByKindNameAndIdRule)
{
    struct SCase
    {
        const char* szElement;
        int nId;
        bool bNamed;
        bool bAccepted;
    };
    // An ID of 0 is accepted for materials of both forms, meshes and roughness, but a mask needs
    // at least 1. A negative ID, a missing name or an unknown element name leads to refusal.
    const SCase aCases[] = {
        {"Material_v8", 0, true, true},   {"Mesh", 0, true, true},          {"Roughness", 0, true, true},
        {"Mask", 0, true, false},         {"Mask", 1, true, true},          {"Material", 0, true, true},
        {"Material_v8", -1, true, false}, {"Material_v8", 3, false, false}, {"Unknown", 3, true, false},
    };
    for (const SCase& s : aCases)
    {
        SCOPED_TRACE(std::string(s.szElement) + " " + std::to_string(s.nId));
        const std::string strName = s.bNamed ? " Name=\"A\"" : "";
        // Each load replaces what the case before it left, so the sum below is 1 or 0 and never
        // adds up over the cases.
        Load("<" + std::string(s.szElement) + " ID=\"" + std::to_string(s.nId) + "\"" + strName + "/>");
        const std::size_t uiCount = m_cAssets.Materials().size() + m_cAssets.Meshes().size() +
                                    m_cAssets.RoughnessAssets().size() + m_cAssets.Masks().size();
        EXPECT_EQ(s.bAccepted ? 1u : 0u, uiCount);
    }
}

TEST_F(LibraryRead, MissingValuesTakeTheirKindsDefaults)
{
    m_cAssets.MakeNewMaterial("Bark", 2);
    CAssets::SMaterial& sBark = m_cAssets.Materials()[0];
    sBark.m_strAtlasName = "Kept?";
    sBark.m_fUnwrapScale = 3.0f;
    // While undoing, the record with ID 2 is reused, so the UnwrapScale missing from the element
    // keeps its 3.0. Mesh 1 did not exist before and shows the defaults of a new mesh.
    dvtest::SysApp().SetUndoing(true);
    Load("<Material_v8 ID=\"2\" Name=\"Bark\"/><Mesh ID=\"1\" Name=\"Leaf\"/>");
    const CAssets::SMaterial* pBark = m_cAssets.FindMaterial(2);
    ASSERT_NE(nullptr, pBark);
    // The atlas name is cleared when absent; every other material value stays as it was.
    EXPECT_EQ("", pBark->m_strAtlasName);
    EXPECT_FLOAT_EQ(3.0f, pBark->m_fUnwrapScale);
    const CAssets::SMesh* pLeaf = m_cAssets.FindMesh(1);
    ASSERT_NE(nullptr, pLeaf);
    EXPECT_EQ(6, pLeaf->m_nOrient);
    EXPECT_TRUE(pLeaf->m_bFixWinding);
    EXPECT_TRUE(pLeaf->m_bRippleDirectionIsNormal);
    EXPECT_FLOAT_EQ(1.0f, pLeaf->m_vecRippleDir.z);
}

TEST_F(LibraryRead, MapsAreMatchedByExactLayerNameAndTheLastOneWins)
{
    // The first map differs from the layer's name in one letter's case and is skipped. Of the two
    // that match, the later one overwrites 0.2 with 0.4.
    Load("<Material_v8 ID=\"1\" Name=\"M\">"
         "<Map Name=\"custom2\"><ColorX>0.9</ColorX></Map>"
         "<Map Name=\"Custom2\"><ColorX>0.2</ColorX></Map>"
         "<Map Name=\"Custom2\"><ColorX>0.4</ColorX><TexEnabled>false</TexEnabled></Map>"
         "</Material_v8>");
    const CAssets::SMaterial* p = m_cAssets.FindMaterial(1);
    ASSERT_NE(nullptr, p);
    EXPECT_FLOAT_EQ(0.4f, p->m_aMaps[MAP_CUSTOM2].m_vecColor.x);
    EXPECT_FALSE(p->m_aMaps[MAP_CUSTOM2].HasFlag(CAssets::SMaterial::SMap::FLAG_ENABLED));
    // The neighbouring layer Custom must be untouched. It is compared with a fresh material, so
    // the test holds if that default changes.
    EXPECT_FLOAT_EQ(CAssets::SMaterial().m_aMaps[MAP_CUSTOM].m_vecColor.x,
                    p->m_aMaps[MAP_CUSTOM].m_vecColor.x);
}

// A generated map is made by one of four kinds; a stored kind outside them is refused with a warning that
// names the material and the map, and the map keeps the kind it had (a new map: the file).
TEST_F(LibraryRead, AGeneratedMapKindOutsideTheFourIsRefusedWithAWarning)
{
    // 3 is the highest kind accepted and 4 the first refused. The negative and the largest int
    // check both ends of the range.
    const struct
    {
        const char* m_szType;
        int m_nType;
        bool m_bWarns;
    } aCases[] = {
        {"3", SGenerateMap::TYPE_NOISE, false},        {"1", SGenerateMap::TYPE_LINEAR, false},
        {"4", SGenerateMap::TYPE_FILE, true},          {"-1", SGenerateMap::TYPE_FILE, true},
        {"2147483647", SGenerateMap::TYPE_FILE, true},
    };
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_szType);
        dvtest::SysApp().Clear();
        // Emptying the library makes the map a new one in each case, so a refused kind shows up as
        // the file and not as the kind of the case before.
        m_cAssets.Clear();
        Load(std::string("<Material_v8 ID=\"1\" Name=\"Bark\"><Map Name=\"Gloss\"><Generate Type=\"") +
             sCase.m_szType + "\"/></Map></Material_v8>");
        const CAssets::SMaterial* p = m_cAssets.FindMaterial(1);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(sCase.m_nType, p->m_aMaps[MAP_GLOSS].m_sGenerate.m_nType);
        // Both checks work in both directions: an accepted kind must give no warning at all, a
        // refused one must name the material and the map.
        EXPECT_EQ(sCase.m_bWarns, dvtest::SysApp().Contains("<warning>"));
        EXPECT_EQ(sCase.m_bWarns, dvtest::SysApp().Contains("material 'Bark', map Gloss"));
    }
}

TEST_F(LibraryRead, AGroupReadsOnlyItsMembersAndAPlainSnapshotEndsTheGroup)
{
    // TwoSided is in the element but is not read for a group. Inside Members the unknown element
    // is passed over, and a member without a Weight gets 1.
    Load("<Material_v8 ID=\"1\" Name=\"Set\"><IsGroup>true</IsGroup><TwoSided>true</TwoSided>"
         "<Members><Member><ID>4</ID></Member><Other/><Member><ID>5</ID><Weight>0.5</Weight></Member></"
         "Members>"
         "</Material_v8>");
    const CAssets::SMaterial* p = m_cAssets.FindMaterial(1);
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(p->m_bGroup);
    EXPECT_FALSE(p->m_bTwoSided);
    ASSERT_EQ(2u, p->m_vChildren.size());
    EXPECT_FLOAT_EQ(1.0f, p->m_vChildren[0].m_fWeight);
    EXPECT_FLOAT_EQ(0.5f, p->m_vChildren[1].m_fWeight);

    // Undoing the change that made the set gives back a plain material.
    dvtest::SysApp().SetUndoing(true);
    // The group flag is an exception among values missing while undoing: UnwrapScale would keep
    // its old value, but without IsGroup the material becomes a plain one.
    Load("<Material_v8 ID=\"1\" Name=\"Set\"><TwoSided>true</TwoSided></Material_v8>");
    ASSERT_NE(nullptr, m_cAssets.FindMaterial(1));
    EXPECT_FALSE(m_cAssets.FindMaterial(1)->m_bGroup);
}

TEST_F(LibraryRead, TheRoughnessNormaliseDefaultFollowsAnEarlierOlderMaterial)
{
    struct SCase
    {
        const char* szBefore;
        bool bNormalize;
    };
    // The default depends on what stands before the roughness in the document: an older Material
    // element switches it from true to false, even when that material itself is refused for its
    // ID. The one named After comes too late to count, as the first case shows.
    const SCase aCases[] = {{"", true},
                            {"<Material ID=\"1\" Name=\"Old\"/>", false},
                            {"<Material ID=\"-4\" Name=\"Skipped for its id\"/>", false}};
    for (const SCase& s : aCases)
    {
        SCOPED_TRACE(s.szBefore);
        Load(std::string(s.szBefore) + "<Roughness ID=\"2\" Name=\"R\"/><Material ID=\"3\" Name=\"After\"/>");
        ASSERT_EQ(1u, m_cAssets.RoughnessAssets().size());
        EXPECT_EQ(s.bNormalize, m_cAssets.RoughnessAssets()[0].m_bNormalize);
    }
}

TEST_F(LibraryRead, ARoughnessEditOfBrightnessAloneIsTakenAndReloaded)
{
    QImage cImage(4, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            cImage.setPixel(x, y, qRgb(x * 60, x * 60, x * 60));
    const std::string strFile = m_cDir.File("bumps.png");
    ASSERT_TRUE(cImage.save(QString::fromStdString(strFile)));
    // The element is left open inside Brightness, so the two loads differ in that number and in
    // nothing else.
    const std::string strElement = "<Roughness ID=\"2\" Name=\"R\"><Filename>bumps.png</Filename>"
                                   "<Normalize>false</Normalize><Brightness>";
    Load(strElement + "0</Brightness></Roughness>");
    ASSERT_EQ(1u, m_cAssets.RoughnessAssets().size());
    ASSERT_TRUE(m_cAssets.RoughnessAssets()[0].m_pImage);
    // A copy of the values, not of the pointer, because the second load is expected to change the
    // image.
    const std::vector<float> vBefore = *m_cAssets.RoughnessAssets()[0].m_pImage;

    // Undo reuses the record and keeps images whose settings did not change. Brightness has to
    // count as such a setting, or the old values would stay under the new number.
    dvtest::SysApp().SetUndoing(true);
    Load(strElement + "0.25</Brightness></Roughness>");
    const CAssets::SRoughness& sAfter = m_cAssets.RoughnessAssets()[0];
    EXPECT_FLOAT_EQ(0.25f, sAfter.m_fBrightness);
    ASSERT_TRUE(sAfter.m_pImage);
    EXPECT_NE(vBefore, *sAfter.m_pImage);
}

TEST_F(LibraryRead, UndoReusesRecordsByIdAndKeepsUnchangedImages)
{
    QImage cImage(4, 4, QImage::Format_ARGB32);
    cImage.fill(qRgb(200, 100, 50));
    ASSERT_TRUE(cImage.save(QString::fromStdString(m_cDir.File("mask.png"))));
    const std::string strMask = "<Mask ID=\"3\" Name=\"Ground\"><Filename>mask.png</Filename></Mask>";
    Load(strMask + "<Material_v8 ID=\"6\" Name=\"Gone\"/>");
    ASSERT_EQ(1u, m_cAssets.Masks().size());
    // Holding the pointer keeps the first image alive. Without it, a newly built image could
    // happen to get the same address and the comparison below would pass wrongly.
    const auto pImage = m_cAssets.Masks()[0].m_pImage;
    ASSERT_TRUE(pImage);

    dvtest::SysApp().SetUndoing(true);
    // The second text lacks the material, which therefore has to disappear, while the unchanged
    // mask keeps its image without being read again.
    Load(strMask);
    ASSERT_EQ(1u, m_cAssets.Masks().size());
    EXPECT_EQ(pImage.get(), m_cAssets.Masks()[0].m_pImage.get());
    // Assets the snapshot lacks are gone.
    EXPECT_TRUE(m_cAssets.Materials().empty());
}

TEST_F(LibraryRead, ImportAddsFreshIdsAndTranslatesEveryReferenceWithoutGrowingTheMap)
{
    // Takes the ID 1 for both kinds beforehand, so the imported Bark and Leaf cannot keep theirs.
    m_cAssets.MakeNewMaterial("Mine", 1);
    m_cAssets.MakeNewMesh("Mine", 1);
    SAssetImportRemap sRemap;
    // Leaf and Bark refer to assets that come after them, so references can be translated only
    // once the new IDs of the later elements are known. The IDs 44, 9 and 77 belong to no imported
    // asset.
    Load(
        "<Mesh ID=\"1\" Name=\"Leaf\"><MoreLodsMeshID>2</MoreLodsMeshID></Mesh>"
        "<Mesh ID=\"2\" Name=\"Leaf lods\"><MoreLodsMeshID>44</MoreLodsMeshID></Mesh>"
        "<Material_v8 ID=\"1\" Name=\"Bark\"><CutoutMeshID>1</CutoutMeshID><BackMaterialID>2</BackMaterialID>"
        "<SupplementalCutoutMeshIDs><CutoutMesh ID=\"2\"/><CutoutMesh ID=\"9\"/></SupplementalCutoutMeshIDs>"
        "</Material_v8>"
        "<Material_v8 ID=\"2\" Name=\"Back\"><CutoutMeshID>-1</CutoutMeshID></Material_v8>"
        "<Material_v8 ID=\"3\" Name=\"Set\"><IsGroup>true</IsGroup><Members>"
        "<Member><ID>2</ID></Member><Member><ID>77</ID></Member></Members></Material_v8>",
        &sRemap);
    // One material of its own and three imported make 4; one mesh and two imported make 3.
    ASSERT_EQ(4u, m_cAssets.Materials().size());
    ASSERT_EQ(3u, m_cAssets.Meshes().size());
    // The maps hold just the imported assets. Looking up the unknown IDs 44, 9 and 77 must not add
    // entries, as operator[] on a map would.
    ASSERT_EQ(3u, sRemap.m_mapMaterials.size());
    ASSERT_EQ(2u, sRemap.m_mapMeshes.size());
    const int nBark = static_cast<int>(sRemap.m_mapMaterials.at(1));
    const int nBack = static_cast<int>(sRemap.m_mapMaterials.at(2));
    const int nLeaf = static_cast<int>(sRemap.m_mapMeshes.at(1));
    const int nLods = static_cast<int>(sRemap.m_mapMeshes.at(2));
    EXPECT_NE(1, nBark);
    EXPECT_NE(1, nLeaf);
    const CAssets::SMaterial* pBark = m_cAssets.FindMaterial(nBark);
    ASSERT_NE(nullptr, pBark);
    EXPECT_EQ(nLeaf, pBark->m_nCutoutMeshId);
    EXPECT_EQ(nBack, pBark->m_nBackMaterialId);
    // An unknown ID becomes -1 but keeps its place, so the list stays as long as it was in the
    // document.
    EXPECT_EQ((std::vector<int>{nLods, -1}), pBark->m_vSupplementalCutoutMeshIds);
    // -1 means no mesh and is passed through as it is, not looked up as an ID.
    EXPECT_EQ(-1, m_cAssets.FindMaterial(nBack)->m_nCutoutMeshId);
    const CAssets::SMaterial* pSet = m_cAssets.FindMaterial(static_cast<int>(sRemap.m_mapMaterials.at(3)));
    ASSERT_NE(nullptr, pSet);
    EXPECT_EQ(nBack, pSet->m_vChildren[0].m_nMaterialId);
    EXPECT_EQ(-1, pSet->m_vChildren[1].m_nMaterialId);
    EXPECT_EQ(nLods, m_cAssets.FindMesh(nLeaf)->m_nMoreLodsMeshId);
    EXPECT_EQ(-1, m_cAssets.FindMesh(nLods)->m_nMoreLodsMeshId);
    // The library's own assets stay.
    EXPECT_EQ("Mine", m_cAssets.FindMaterial(1)->m_strName);
}

TEST_F(LibraryRead, ImportOptionsLeaveSwitchedOffKindsUnread)
{
    SImportOptions sOptions;
    // Switching materials off covers the older Material and ColorSet forms as well as the current
    // one. The roughness, whose option is left alone, is still read and gets its entry in the map.
    sOptions.m_bMaterials = false;
    sOptions.m_bMasks = false;
    SAssetImportRemap sRemap;
    Load("<Material_v8 ID=\"1\" Name=\"A\"/><Material ID=\"2\" Name=\"B\"/><ColorSet ID=\"3\" Name=\"C\"/>"
         "<Mask ID=\"4\" Name=\"D\"/><Roughness ID=\"5\" Name=\"E\"/>",
         &sRemap, &sOptions);
    EXPECT_TRUE(m_cAssets.Materials().empty());
    EXPECT_TRUE(m_cAssets.Masks().empty());
    EXPECT_EQ(1u, m_cAssets.RoughnessAssets().size());
    EXPECT_TRUE(sRemap.m_mapMaterials.empty());
    EXPECT_EQ(1u, sRemap.m_mapRoughness.size());
}

// --- Older forms ----------------------------------------------------------------------------------------

TEST_F(LibraryRead, OlderMaterialsTakeTheColoursOfTheFirstEarlierColourSet)
{
    // Diffuse is a colour stored as a signed number: -16711936 is 0xFF00FF00, opaque green. The
    // second set with ID 7 is white and must lose to the first. Set 8 stands after the material
    // that names it.
    Load("<ColorSet ID=\"7\" Name=\"Leafy\"><Diffuse>-16711936</Diffuse><Culling>1</Culling></ColorSet>"
         "<ColorSet ID=\"7\" Name=\"Second\"><Diffuse>-1</Diffuse></ColorSet>"
         "<Material ID=\"1\" Name=\"Old\"><ColorID>7</ColorID><UnwrapScale>4</UnwrapScale>"
         "<Textures><Diffuse Enabled=\"false\">leaf.png</Diffuse><Normal>leaf_n.png</Normal></Textures>"
         "</Material>"
         "<Material ID=\"2\" Name=\"Early\"><ColorID>8</ColorID><Textures><Normal>n.png</Normal></Textures>"
         "</Material>"
         "<ColorSet ID=\"8\" Name=\"Late\"><Culling>1</Culling></ColorSet>");
    const CAssets::SMaterial* pOld = m_cAssets.FindMaterial(1);
    ASSERT_NE(nullptr, pOld);
    // Culling 1 in the colour set makes the material one-sided.
    EXPECT_FALSE(pOld->m_bTwoSided);
    EXPECT_FLOAT_EQ(4.0f, pOld->m_fUnwrapScale);
    EXPECT_FLOAT_EQ(0.0f, pOld->m_aMaps[MAP_COLOR].m_vecColor.x);
    EXPECT_FLOAT_EQ(1.0f, pOld->m_aMaps[MAP_COLOR].m_vecColor.y);
    // The Diffuse texture is marked as not enabled, yet its file name is taken over, and the
    // opacity map is pointed at the same file with source 4.
    EXPECT_EQ(m_cDir.File("leaf.png"), pOld->m_aMaps[MAP_COLOR].m_strTexFilename);
    EXPECT_EQ(m_cDir.File("leaf.png"), pOld->m_aMaps[MAP_OPACITY].m_strTexFilename);
    EXPECT_EQ(4, pOld->m_aMaps[MAP_OPACITY].m_nTexSource);
    // The set names no Shininess, so 13.7 is used: (log2(13.7) - 2) * 0.1 is about 0.178. The
    // specular value 0.7098 is 181 / 255.
    EXPECT_NEAR(0.178f, pOld->m_aMaps[MAP_GLOSS].m_vecColor.x, 0.001f);
    EXPECT_NEAR(0.7098f, pOld->m_aMaps[MAP_SPECULAR].m_vecColor.y, 0.0001f);
    // Transmission 0x545454 became 0x787878 before use: m = 120/255.
    EXPECT_NEAR(0.5f * 120.0f / 255.0f, pOld->m_aMaps[MAP_SUBSURFACE_AMOUNT].m_vecColor.x, 1e-6f);

    // A colour set that comes later is not seen: two-sided, colours untouched, yet the Opacity source set.
    const CAssets::SMaterial* pEarly = m_cAssets.FindMaterial(2);
    ASSERT_NE(nullptr, pEarly);
    EXPECT_TRUE(pEarly->m_bTwoSided);
    EXPECT_EQ("", pEarly->m_aMaps[MAP_COLOR].m_strTexFilename);
    EXPECT_EQ(4, pEarly->m_aMaps[MAP_OPACITY].m_nTexSource);
    EXPECT_EQ(m_cDir.File("n.png"), pEarly->m_aMaps[MAP_NORMAL].m_strTexFilename);
}

TEST_F(LibraryRead, OlderColourSetValuesConvert)
{
    struct SCase
    {
        std::string strSet;
        float fGloss;
        float fSubsurfaceAmount;
    };
    // Defaults are read from a fresh material instead of being written out, so the cases follow
    // any change to them.
    const float fDefaultAmount = CAssets::SMaterial().m_aMaps[MAP_SUBSURFACE_AMOUNT].m_vecColor.x;
    const float fDefaultGloss = CAssets::SMaterial().m_aMaps[MAP_GLOSS].m_vecColor.x;
    // The first case uses 0x54 = 84 as stored, where the unmarked form would turn it into 120.
    // Shininess 8 gives (3 - 2) * 0.1 = 0.1, which is also the lower limit, and -16777216 is
    // opaque black, which leaves the amount alone. Switching both parts off keeps both defaults.
    const SCase aCases[] = {
        // Transmission kept as stored when marked as the newer form.
        {"<Transmission_v6.0>true</Transmission_v6.0>", std::max(0.1f, (std::log2(13.7f) - 2) * 0.1f),
         0.5f * 84.0f / 255.0f},
        {"<Shininess>8</Shininess><Transmission>-16777216</Transmission>", 0.1f, fDefaultAmount},
        {"<UseSpecular>false</UseSpecular><UseTransmission>false</UseTransmission>", fDefaultGloss,
         fDefaultAmount},
    };
    for (const SCase& s : aCases)
    {
        SCOPED_TRACE(s.strSet);
        // The colour set comes first because a material sees only earlier sets. Both may have ID
        // 1, as the two kinds are numbered separately.
        Load("<ColorSet ID=\"1\" Name=\"C\">" + s.strSet +
             "</ColorSet><Material ID=\"1\" Name=\"M\"><ColorID>1</ColorID></Material>");
        const CAssets::SMaterial* p = m_cAssets.FindMaterial(1);
        ASSERT_NE(nullptr, p);
        EXPECT_NEAR(s.fGloss, p->m_aMaps[MAP_GLOSS].m_vecColor.x, 1e-5f);
        EXPECT_NEAR(s.fSubsurfaceAmount, p->m_aMaps[MAP_SUBSURFACE_AMOUNT].m_vecColor.x, 1e-6f);
    }
}

// --- Embedded geometry and cutouts ----------------------------------------------------------------------

TEST_F(LibraryRead, OlderVertexBlocksKeepWhatTheirRecordsHeld)
{
    const std::vector<SMeshAssetVertex> vSquare = Square();
    struct SCase
    {
        const char* szTag;
        std::size_t uiRecord;
        OrlVec3 vecColor;
        OrlVec2 vecTex2;
    };
    // Record sizes in bytes. The 76-byte record includes the second texture coordinates and the
    // colour; the 56-byte one ends after the first coordinates, so the reader supplies white and
    // (0, 0).
    const SCase aCases[] = {{"EmbeddedData_v6", 76, OrlVec3(0.2f, 0.4f, 0.6f), OrlVec2(0.25f, 0.75f)},
                            {"EmbeddedData", 56, OrlVec3(1.0f, 1.0f, 1.0f), OrlVec2(0.0f, 0.0f)}};
    for (const SCase& s : aCases)
    {
        SCOPED_TRACE(s.szTag);
        std::vector<char> vBytes;
        // An older record is the leading part of today's vertex, so it is cut from that. This
        // depends on the order of the fields in SMeshAssetVertex; a field added near the front
        // would make these blocks wrong.
        for (const SMeshAssetVertex& v : vSquare)
            vBytes.insert(vBytes.end(), reinterpret_cast<const char*>(&v),
                          reinterpret_cast<const char*>(&v) + s.uiRecord);
        Load(EmbeddedMesh(1, Embedded(s.szTag, Base64(vBytes), {0, 1, 2, 0, 2, 3}, 4)));
        const CAssets::SMesh* p = m_cAssets.FindMesh(1);
        ASSERT_NE(nullptr, p);
        ASSERT_EQ(4u, p->m_vLods[0].m_vVertices.size());
        EXPECT_FLOAT_EQ(s.vecColor.y, p->m_vLods[0].m_vVertices[2].m_vecColor.y);
        EXPECT_FLOAT_EQ(s.vecTex2.y, p->m_vLods[0].m_vVertices[2].m_vecTexCoords2.y);
    }
}

TEST_F(LibraryRead, TheCurrentBlockIsPreferredWhereverItStands)
{
    // The two blocks differ in z, 0 in the older and 0.5 in the current one, so the position tells
    // which was read.
    std::vector<SMeshAssetVertex> vMoved = Square();
    for (SMeshAssetVertex& v : vMoved)
        v.m_vecPosition.z = 0.5f;
    std::vector<char> vOld;
    for (const SMeshAssetVertex& v : Square())
        vOld.insert(vOld.end(), reinterpret_cast<const char*>(&v), reinterpret_cast<const char*>(&v) + 56);
    // The older block stands first, so a reader that took the first block it finds would fail
    // here.
    Load(EmbeddedMesh(1, Embedded("EmbeddedData", Base64(vOld), {0, 1, 2}, 4) +
                             Embedded("EmbeddedData_v7", Base64(vMoved), {0, 1, 2}, 4)));
    const CAssets::SMesh* p = m_cAssets.FindMesh(1);
    ASSERT_NE(nullptr, p);
    ASSERT_FALSE(p->m_vLods[0].m_vVertices.empty());
    EXPECT_FLOAT_EQ(0.5f, p->m_vLods[0].m_vVertices[0].m_vecPosition.z);
}

// Embedded geometry is never read from its file again, so the oriented anchors and the anchors that
// reading a file made travel with it: equal records after a save and a load, level by level, and a list
// whose block is cut short is left out with a warning.
TEST_F(LibraryRead, EmbeddedLevelsKeepTheirOrientedAndFileAnchors)
{
    CAssets cSource;
    CAssets::SMesh& sLeaf = cSource.Meshes()[cSource.MakeNewMesh("Leaf", 7)];
    sLeaf.m_bEmbedded = true;
    for (int n = 0; n < 2; ++n)
    {
        SMeshInfo::SLod& sLod = sLeaf.m_vLods[n];
        sLod.m_vVertices = Square();
        sLod.m_vTriangles = {0, 1, 2, 0, 2, 3};
        // Level 0 gets one oriented anchor, level 1 two and level 2 none, so a list read into the
        // wrong level shows in the counts.
        for (int i = 0; i <= n; ++i)
        {
            SMeshInfo::SOrientedAnchor sOriented;
            // Gives 0 and 3, the places in the index list where the square's two triangles start.
            sOriented.m_nTriangle = 3 * i;
            sOriented.m_fPercent = 0.25f + 0.5f * static_cast<float>(i + n);
            sOriented.m_vecWeights = OrlVec3(0.5f, 0.25f, 0.25f);
            sOriented.m_matOrientation.RotateZ(30.0f + 10.0f * static_cast<float>(n));
            sOriented.m_nType = 2 + i;
            sOriented.m_vecNormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sOriented.m_vecSide = OrlVec3(0.0f, 0.0f, -1.0f);
            sLod.m_vOrientedAnchors.push_back(sOriented);
        }
        SMeshInfo::S3dAnchor sFileAnchor;
        sFileAnchor.m_nIndex = 3;
        sFileAnchor.m_nFlags = n;
        sFileAnchor.m_vecPosition = OrlVec3(0.2f, 0.3f, 0.5f);
        sFileAnchor.m_afRotation[1] = 0.75f;
        sFileAnchor.m_nMaterialOrder = 2;
        // A reserved byte is set too, since the records have to survive byte for byte and not just
        // in their named values.
        sFileAnchor.m_aucReserved[5] = 9;
        sLod.m_v3dAnchors.push_back(sFileAnchor);
    }
    cSource.LoadMesh(&sLeaf, -1);
    const std::string strFirst = Save(cSource);
    Load(strFirst);
    EXPECT_EQ(strFirst, Save(m_cAssets));
    const CAssets::SMesh* pLeaf = m_cAssets.FindMesh(7);
    ASSERT_NE(nullptr, pLeaf);
    // Compares size and raw memory, including any padding between fields. The test for empty lists
    // keeps memcmp from being handed null pointers.
    const auto SameBytes = [](const auto& vA, const auto& vB)
    {
        using T = typename std::decay_t<decltype(vA)>::value_type;
        return vA.size() == vB.size() &&
               (vA.empty() || std::memcmp(vA.data(), vB.data(), vA.size() * sizeof(T)) == 0);
    };
    // Goes one level past those that were filled, to see that level 2 gained no anchors from the
    // others.
    for (int n = 0; n < 3; ++n)
    {
        SCOPED_TRACE(n);
        const SMeshInfo::SLod& sWritten = sLeaf.m_vLods[n];
        const SMeshInfo::SLod& sRead = pLeaf->m_vLods[n];
        EXPECT_EQ(n < 2 ? n + 1u : 0u, sRead.m_vOrientedAnchors.size());
        EXPECT_TRUE(SameBytes(sWritten.m_vOrientedAnchors, sRead.m_vOrientedAnchors));
        EXPECT_EQ(n < 2 ? 1u : 0u, sRead.m_v3dAnchors.size());
        EXPECT_TRUE(SameBytes(sWritten.m_v3dAnchors, sRead.m_v3dAnchors));
    }

    // A block shorter than its count leaves that list out and warns; the geometry stays.
    for (const char* szBlock : {"OrientedAnchors", "Anchors3D"})
    {
        SCOPED_TRACE(szBlock);
        std::string strCut = strFirst;
        // Finds the first block of that name, which belongs to level 0; the checks below look at
        // that level.
        const std::size_t uiStart = strCut.find(std::string("<") + szBlock + ">");
        ASSERT_NE(std::string::npos, uiStart);
        // Removes 8 characters right after the opening tag, whose length is the name plus two
        // brackets. Eight characters are two whole Base64 groups, so the text still decodes and is
        // merely 6 bytes short.
        strCut.erase(uiStart + std::strlen(szBlock) + 2, 8);
        dvtest::SysApp().Clear();
        Load(strCut);
        pLeaf = m_cAssets.FindMesh(7);
        ASSERT_NE(nullptr, pLeaf);
        EXPECT_EQ(4u, pLeaf->m_vLods[0].m_vVertices.size());
        // Of the two lists just the one that was cut may be empty; the damage must not spread to
        // the other.
        EXPECT_EQ(std::string(szBlock) == "OrientedAnchors", pLeaf->m_vLods[0].m_vOrientedAnchors.empty());
        EXPECT_EQ(std::string(szBlock) == "Anchors3D", pLeaf->m_vLods[0].m_v3dAnchors.empty());
        EXPECT_TRUE(dvtest::SysApp().Contains(szBlock));
    }
}

TEST_F(LibraryRead, DamagedEmbeddedGeometryEmptiesItsLevelWithAWarning)
{
    const std::string strSquare = Base64(Square());
    struct SCase
    {
        std::string strName;
        std::string strBlock;
    };
    // With 4 vertices the highest valid index is 3. Of the two wrong counts, 5 is one record more
    // than the data holds, and 2000000000 records would need more bytes than 32 bits can count.
    // The quad case closes the opening tag itself to add its list, and Embedded completes the
    // empty element X.
    const SCase aCases[] = {
        {"index past the vertices", Embedded("EmbeddedData_v7", strSquare, {0, 1, 4}, 4)},
        {"negative index", Embedded("EmbeddedData_v7", strSquare, {0, -1, 2}, 4)},
        {"count far beyond the data", Embedded("EmbeddedData_v7", strSquare, {0, 1, 2}, 2000000000)},
        {"count beyond the data", Embedded("EmbeddedData_v7", strSquare, {0, 1, 2}, 5)},
        {"quad past the vertices", Embedded("EmbeddedData_v7", strSquare, {0, 1, 2}, 4,
                                            " NumQuadIndices=\"4\"><QuadIndices>" +
                                                Base64(std::vector<int>{0, 1, 2, 9}) + "</QuadIndices><X/")},
        {"hostile layer count",
         Embedded("EmbeddedData_v7", strSquare, {0, 1, 2}, 4, " NumLayers=\"2147483647\"")},
    };
    for (const SCase& s : aCases)
    {
        SCOPED_TRACE(s.strName);
        dvtest::SysApp().Clear();
        Load(EmbeddedMesh(1, s.strBlock));
        const CAssets::SMesh* p = m_cAssets.FindMesh(1);
        ASSERT_NE(nullptr, p);
        // This case is recognised by its name, so renaming it in the table has to be repeated
        // here.
        if (s.strName == "hostile layer count")
        {
            // The geometry is sound; only the missing layers are left out.
            EXPECT_EQ(4u, p->m_vLods[0].m_vVertices.size());
            EXPECT_TRUE(p->m_vLods[0].m_vLayers.empty());
        }
        else
            EXPECT_TRUE(p->m_vLods[0].m_vTriangles.empty());
        EXPECT_TRUE(dvtest::SysApp().Contains("<warning>")) << s.strName;
    }
}

// Embedded geometry gets the check a mesh file gets: a position, normal or texture coordinate that is no
// finite number reads as 0 with one warning, and the level's boxes are those of its positions then, not
// the stored ones.
TEST_F(LibraryRead, EmbeddedValuesThatAreNotFiniteReadAsZeroWithAWarning)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    // Four values in all are damaged, spread over position, normal and texture coordinate, which
    // is the number the warning must give.
    std::vector<SMeshAssetVertex> vDamaged = Square();
    vDamaged[1].m_vecPosition.x = fNaN;
    vDamaged[2].m_vecPosition.z = -fInf;
    vDamaged[3].m_vecNormal.y = fInf;
    vDamaged[0].m_vecTexCoords.x = fNaN;
    // The stored boxes contain an infinity as well. Taking them over would show in the minimum,
    // and their values are not part of the warning's count of 4.
    const std::string strBoxes = "<Extents>" + Base64(std::vector<float>{-1, -1, -fInf, 1, 1, 0}) +
                                 "</Extents><OrigExtents>" +
                                 Base64(std::vector<float>{-1, -1, -fInf, 1, 1, 0}) + "</OrigExtents>";
    const std::string strBlock = Embedded("EmbeddedData_v7", Base64(vDamaged), {0, 1, 2, 0, 2, 3}, 4);
    // Cuts off the closing tag, 18 characters long, to put the boxes inside the block, and writes
    // the tag again. The number has to change with the tag's name.
    Load(EmbeddedMesh(1, strBlock.substr(0, strBlock.size() - 18) + strBoxes + "</EmbeddedData_v7>"));
    const CAssets::SMesh* p = m_cAssets.FindMesh(1);
    ASSERT_NE(nullptr, p);
    const SMeshInfo::SLod& sLod = p->m_vLods[0];
    ASSERT_EQ(4u, sLod.m_vVertices.size());
    // Just the damaged component becomes 0: (NaN, -1, 0) reads as (0, -1, 0), and the rest of the
    // vertex stays.
    EXPECT_EQ(OrlVec3(0.0f, -1.0f, 0.0f), sLod.m_vVertices[1].m_vecPosition);
    EXPECT_EQ(OrlVec3(1.0f, 1.0f, 0.0f), sLod.m_vVertices[2].m_vecPosition);
    EXPECT_EQ(0.0f, sLod.m_vVertices[3].m_vecNormal.y);
    EXPECT_EQ(0.0f, sLod.m_vVertices[0].m_vecTexCoords.x);
    // Built from the mended positions: vertex 1 moved to x = 0, but vertex 2 still reaches 1, so
    // the boxes run from (-1, -1, 0) to (1, 1, 0).
    for (const OrlBox3* pBox : {&sLod.m_cExtents, &sLod.m_cOrigExtents})
    {
        EXPECT_EQ(OrlVec3(-1.0f, -1.0f, 0.0f), pBox->m_vecMin);
        EXPECT_EQ(OrlVec3(1.0f, 1.0f, 0.0f), pBox->m_vecMax);
    }
    // The triangles stay, unlike after a bad index, since zeroed values leave the indices valid.
    EXPECT_EQ(6u, sLod.m_vTriangles.size());
    EXPECT_TRUE(dvtest::SysApp().Contains("mesh 'Mesh1', level 0 holds 4 value(s) that are not finite"));
}

// A count that is no count, a block longer than its count and a block that is not Base64: the level
// loads as it always did (the count taken as 0, the records read, the block left out) and the damage is
// named once, with what was used instead.
TEST_F(LibraryRead, DamagedEmbeddedListsAreNamedWithWhatWasUsed)
{
    // Six indices of 4 bytes are the 24 bytes that the warning about a longer index block quotes.
    const std::vector<int> vTriangles = {0, 1, 2, 0, 2, 3};
    const std::string strQuads = Base64(std::vector<int>{0, 1, 2, 3});
    const std::string strAnchors = Base64(std::vector<SMeshInfo::SAnchor>(1));
    // The text with its second character replaced by one outside Base64.
    const auto Broken = [](std::string strText)
    {
        strText[1] = '*';
        return strText;
    };
    struct SCase
    {
        const char* szName;
        std::string strAttributes;
        std::string strIndices;
        std::string strLists;
        const char* szWarning;
    };
    // The longer blocks hold 36 bytes where 24 are counted and 32 where 16 are counted. In the
    // first two cases the list is present but its count reads as 0, so it is not used and must not
    // cause a second warning.
    const SCase aCases[] = {
        {"quad count of -1", " NumQuadIndices=\"-1\"", Base64(vTriangles),
         "<QuadIndices>" + strQuads + "</QuadIndices>",
         "The count \"NumQuadIndices\" of mesh 'Mesh1', level 0 is \"-1\", which is no count; 0 was used."},
        {"anchor count that is no number", " NumAnchors=\"abc\"", Base64(vTriangles),
         "<Anchors>" + strAnchors + "</Anchors>",
         "The count \"NumAnchors\" of mesh 'Mesh1', level 0 is \"abc\", which is no count; 0 was used."},
        {"indices past their count", "", Base64(std::vector<int>{0, 1, 2, 0, 2, 3, 1, 2, 3}), "",
         "The data \"Indices\" of mesh 'Mesh1', level 0 holds more than its 24 bytes; the rest was left "
         "out."},
        {"quads past their count", " NumQuadIndices=\"4\"", Base64(vTriangles),
         "<QuadIndices>" + Base64(std::vector<int>{0, 1, 2, 3, 3, 2, 1, 0}) + "</QuadIndices>",
         "The data \"QuadIndices\" of mesh 'Mesh1', level 0 holds more than its 16 bytes; the rest was left "
         "out."},
        {"quads that are not Base64", " NumQuadIndices=\"4\"", Base64(vTriangles),
         "<QuadIndices>" + Broken(strQuads) + "</QuadIndices>",
         "The data \"QuadIndices\" of mesh 'Mesh1', level 0 is damaged or incomplete and was left out."},
        {"anchors that are not Base64", " NumAnchors=\"1\"", Base64(vTriangles),
         "<Anchors>" + Broken(strAnchors) + "</Anchors>",
         "The data \"Anchors\" of mesh 'Mesh1', level 0 is damaged or incomplete and was left out."},
    };
    for (const SCase& s : aCases)
    {
        SCOPED_TRACE(s.szName);
        dvtest::SysApp().Clear();
        // Written out here instead of through Embedded, which takes NumIndices from the list; one
        // case needs it to stay 6 while the block holds 9 indices.
        Load(EmbeddedMesh(1, "<EmbeddedData_v7 NumVertices=\"4\" NumIndices=\"6\"" + s.strAttributes +
                                 "><Vertices>" + Base64(Square()) + "</Vertices><Indices>" + s.strIndices +
                                 "</Indices>" + s.strLists + "</EmbeddedData_v7>"));
        const CAssets::SMesh* p = m_cAssets.FindMesh(1);
        ASSERT_NE(nullptr, p);
        const SMeshInfo::SLod& sLod = p->m_vLods[0];
        EXPECT_EQ(4u, sLod.m_vVertices.size());
        EXPECT_EQ(vTriangles, sLod.m_vTriangles);
        EXPECT_TRUE(sLod.m_vAnchors.empty());
        // The first count checks the exact text, the second that no other warning came with it.
        EXPECT_EQ(1, dvtest::SysApp().Count(std::string("<warning>Assets : ") + s.szWarning));
        EXPECT_EQ(1, dvtest::SysApp().Count("<warning>"));
    }
}

// Anchors get the geometry's check: a number that is not finite reads as 0, with one warning a list.
TEST_F(LibraryRead, EmbeddedAnchorValuesThatAreNotFiniteReadAsZeroWithAWarning)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    std::vector<SMeshInfo::SAnchor> vAnchors(1);
    vAnchors[0].m_nTriangle = 0;
    // Two values in the plain anchor and one in the oriented anchor are not finite, matching the
    // numbers in the two warnings. The triangles are set to 0, which is valid for this mesh.
    vAnchors[0].m_fDistance = fNaN;
    vAnchors[0].m_vecWeights1 = OrlVec3(0.5f, std::numeric_limits<float>::infinity(), 0.5f);
    std::vector<SMeshInfo::SOrientedAnchor> vOriented(1);
    vOriented[0].m_nTriangle = 0;
    vOriented[0].m_matOrientation[4] = fNaN;
    // The extra text ends the opening tag early so that the anchor lists become children of the
    // block, and Embedded's closing bracket completes the element X.
    Load(EmbeddedMesh(1, Embedded("EmbeddedData_v7", Base64(Square()), {0, 1, 2, 0, 2, 3}, 4,
                                  " NumAnchors=\"1\" NumOrientedAnchors=\"1\"><Anchors>" + Base64(vAnchors) +
                                      "</Anchors><OrientedAnchors>" + Base64(vOriented) +
                                      "</OrientedAnchors><X/")));
    const CAssets::SMesh* p = m_cAssets.FindMesh(1);
    ASSERT_NE(nullptr, p);
    const SMeshInfo::SLod& sLod = p->m_vLods[0];
    ASSERT_EQ(1u, sLod.m_vAnchors.size());
    EXPECT_EQ(0.0f, sLod.m_vAnchors[0].m_fDistance);
    // One component of the weights is replaced; the two halves beside it are kept and not scaled
    // up again.
    EXPECT_EQ(OrlVec3(0.5f, 0.0f, 0.5f), sLod.m_vAnchors[0].m_vecWeights1);
    ASSERT_EQ(1u, sLod.m_vOrientedAnchors.size());
    EXPECT_EQ(0.0f, sLod.m_vOrientedAnchors[0].m_matOrientation[4]);
    EXPECT_EQ(
        1, dvtest::SysApp().Count("<warning>Assets : The data \"Anchors\" of mesh 'Mesh1', level 0 holds 2 "
                                  "value(s) that are not finite numbers; they were read as 0."));
    EXPECT_EQ(
        1, dvtest::SysApp().Count("<warning>Assets : The data \"OrientedAnchors\" of mesh 'Mesh1', level 0 "
                                  "holds 1 value(s) that are not finite numbers; they were read as 0."));
    EXPECT_EQ(2, dvtest::SysApp().Count("<warning>"));
}

TEST_F(LibraryRead, ALowerLevelWithShortVerticesIsEmptiedAndKeepsItsBoxes)
{
    const std::string strGood = Embedded("EmbeddedData_v7", Base64(Square()), {0, 1, 2, 0, 2, 3}, 4);
    const std::string strShort =
        Embedded("EmbeddedData_v7", Base64(Square()).substr(0, 100), {0, 1, 2, 0, 2, 3}, 4);
    Load(EmbeddedMesh(1, strGood, "<Lod_1>" + strShort + "</Lod_1>"));
    const CAssets::SMesh* p = m_cAssets.FindMesh(1);
    ASSERT_NE(nullptr, p);
    // A failure in a lower level must not touch level 0, whose block is complete.
    EXPECT_EQ(4u, p->m_vLods[0].m_vVertices.size());
    EXPECT_TRUE(p->m_vLods[1].m_vVertices.empty());
    EXPECT_TRUE(p->m_vLods[1].m_vQuads.empty());
    // A new mesh's levels start with zero boxes, and the failed level keeps that.
    EXPECT_FLOAT_EQ(0.0f, p->m_vLods[1].m_cExtents.m_vecMax.x);
}

TEST_F(LibraryRead, DamagedCutoutAnchorsAndMasksAreMendedWithWarnings)
{
    // Three anchor pairs but two IDs and three sides, IDs and sides out of range, a mask of 100 bits.
    const std::vector<OrlVec2> vAnchors{OrlVec2(0.1f, 0.1f), OrlVec2(0.2f, 0.2f), OrlVec2(0.3f, 0.3f),
                                        OrlVec2(0.4f, 0.4f), OrlVec2(0.5f, 0.5f), OrlVec2(0.6f, 0.6f)};
    // The mask's characters stand for 4 bits each, so 25 of them give the 100 bits named in the
    // warning.
    Load("<Mesh ID=\"1\" Name=\"Card\"><Cutout><LOD0 SolidMask=\"false\" Anchors=\"6\" AnchorIds=\"2\" "
         "AnchorSides=\"3\"><Mask>" +
         std::string(25, 'A') + "</Mask><Anchors>" + Base64(vAnchors) + "</Anchors><AnchorIds>" +
         Base64(std::vector<std::int32_t>{0, 9}) + "</AnchorIds><AnchorSides>" +
         Base64(std::vector<std::int32_t>{5, -1, 1}) + "</AnchorSides></LOD0></Cutout></Mesh>");
    const CAssets::SMesh* p = m_cAssets.FindMesh(1);
    ASSERT_NE(nullptr, p);
    const SMeshInfo::SLod& s0 = p->m_vLods[0];
    EXPECT_EQ(std::vector<bool>(65536, true), s0.m_vCutoutMask);
    // Six points are three pairs, but there are IDs for just two, so the shortest list decides:
    // two anchors, which makes four points, two IDs and two sides.
    ASSERT_EQ(4u, s0.m_vCutoutAnchors.size());
    EXPECT_EQ(OrlVec2(0.4f, 0.4f), s0.m_vCutoutAnchors[3]);
    // IDs are held within 1 to 5 and sides within 0 to 2: 0 and 9 become 1 and 5, and 5 and -1
    // become 2 and 0. The third side was dropped with its anchor.
    EXPECT_EQ((std::vector<std::int32_t>{1, 5}), s0.m_vAnchorIds);
    EXPECT_EQ((std::vector<std::int32_t>{2, 0}), s0.m_vAnchorSides);
    EXPECT_EQ(1, dvtest::SysApp().Count("<warning>Assets : The data \"Mask\" of the cutout of mesh 'Card', "
                                        "level 0 holds 100 bits instead of 65536; the mask was reset."));
    EXPECT_EQ(1,
              dvtest::SysApp().Count("<warning>Assets : The anchors of the cutout of mesh 'Card', level 0 do "
                                     "not match their IDs and sides; 2 complete anchor(s) were kept."));
    // Counts anchors, not values: both have a wrong ID and a wrong side, yet the number is 2 and
    // not 4.
    EXPECT_EQ(
        1, dvtest::SysApp().Count("<warning>Assets : 2 anchor(s) of the cutout of mesh 'Card', level 0 had "
                                  "an ID outside 1 to 5 or a side outside 0 to 2; they were held within."));
}

TEST_F(LibraryRead, CutoutMasksColoursAnglesAndMissingLevels)
{
    const std::string strNan = "nan";
    // The counts disagree with the data on purpose. A million layers are announced but one is
    // there, and level 2 announces a billion points where its block holds 3 bytes, less than a
    // single point.
    Load("<Mesh ID=\"1\" Name=\"Card\"><Cutout MaterialID=\"3\">"
         "<LOD0 SolidMask=\"false\" SolidColor=\"true\" SolidColorR=\"1\" SolidColorG=\"0.5\" "
         "SolidColorB=\"0\" "
         "Angle=\"" +
         strNan + "\" Layers=\"1000000\" Points=\"3\"><Mask>PA</Mask><Points>" +
         Base64(std::vector<OrlVec2>{OrlVec2(0, 0), OrlVec2(1, 0), OrlVec2(0, 1)}) + "</Points><Layer0>" +
         Base64(std::vector<std::uint8_t>(65536, 3)) +
         "</Layer0></LOD0>"
         "<LOD2 Points=\"1000000000\"><Points>AAAA</Points></LOD2>"
         "</Cutout></Mesh>");
    const CAssets::SMesh* p = m_cAssets.FindMesh(1);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(3, p->m_nCutoutMaterialId);
    const SMeshInfo::SLod& s0 = p->m_vLods[0];
    // Eight bits are no 256 x 256 mask: the default one stands in, with a warning.
    EXPECT_EQ(std::vector<bool>(65536, true), s0.m_vCutoutMask);
    EXPECT_EQ(1, dvtest::SysApp().Count("<warning>Assets : The data \"Mask\" of the cutout of mesh 'Card', "
                                        "level 0 holds 8 bits instead of 65536; the mask was reset."));
    ASSERT_FALSE(s0.m_vCutoutColors.empty());
    // The colour is packed with red in the lowest byte and alpha in the highest. Green 0.5 becomes
    // 0x80, so 127.5 is rounded up here.
    EXPECT_EQ(0xFF0080FFu, s0.m_vCutoutColors[0]);
    // An angle that is not a number reads as 0.
    EXPECT_EQ(0.0f, s0.m_fCutoutAngle);
    EXPECT_EQ(3u, s0.m_vCutoutPoints.size());
    // The layers that are there are kept and the missing ones are not made up, so the list has one
    // entry instead of a million.
    ASSERT_EQ(1u, s0.m_vCutoutLayers.size());
    EXPECT_EQ(3, s0.m_vCutoutLayers[0][100]);
    // Level 1 has no element: its mask all set, colours white, no layers, each keeping its length.
    const SMeshInfo::SLod& s1 = p->m_vLods[1];
    EXPECT_EQ(65536u, s1.m_vCutoutMask.size());
    EXPECT_EQ(65536u, s1.m_vCutoutColors.size());
    EXPECT_EQ(0xFFFFFFFFu, s1.m_vCutoutColors[5]);
    // A count that its block cannot hold leaves the default outline.
    EXPECT_EQ(4u, p->m_vLods[2].m_vCutoutPoints.size());
}
