// Which assets a model uses, the removal of the others as one undo step, and the asset report.

#include "model/tree/CTreeModel.h"

#include "framework/OrlProperty.h"
#include "model/generator/CGenerator.h"
#include "scene/CForceObject.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/NamedTree.h"
#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using dvtest::SysApp;

namespace
{
// A node kind that reports a mesh of its own and one extra material.
class CReportingNode : public dvtest::CTestNode
{
public:
    int GetMeshId() override { return m_nMesh; }
    void ReportExtraAssets(std::set<int>& setMaterials, std::set<int>& /*setMeshes*/,
                           std::set<int>& /*setMasks*/, std::set<int>& /*setRoughness*/) override
    {
        // Zero stands for no extra material, so a node reports none until a test sets an id.
        if (m_nExtraMaterial > 0)
            setMaterials.insert(m_nExtraMaterial);
    }
    int m_nMesh = 0;
    int m_nExtraMaterial = 0;
};

class AssetCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        m_cTree.MakeGenerator("Leaves", "Tree");
        m_cTree.MakeNode("n", "Leaves", "S");
        // The assets are cleared only after the generator and node exist, so whatever they may
        // have brought along is gone and a test's lists hold just what it adds.
        Assets().Clear();
    }
    void TearDown() override { SysApp().Clear(); }

    CTreeModel& Model() { return m_cTree.Model(); }
    CAssets& Assets() { return *Model().GetAssets(); }

    // An enumerated integer property on the object holding nValue.
    static void Refer(OrlPropertyContainer* pObject, const std::string& strName, int nValue)
    {
        // A property that exists already is reused, so a test can point a built-in property such
        // as "Mesh:Mesh" of a force at an asset. The enumeration is set before the value, so that
        // the value is already among the listed ones when it is assigned.
        OrlProperty* pProperty = pObject->GetProperty(strName);
        if (pProperty == nullptr)
            pProperty = pObject->CreateProperty(strName, ORL_INTEGER, true);
        ASSERT_NE(nullptr, pProperty);
        pProperty->SetEnumerationNames({"None", "Asset"}, {-1, nValue});
        pProperty->SetAsInt(nValue);
    }

    int Material(const std::string& strName)
    {
        // MakeNewMaterial returns a position in the list, while references are made by id, so the
        // id is read from the new record. Mesh() does the same.
        return Assets().Materials()[Assets().MakeNewMaterial(strName, -1)].m_nId;
    }
    int Mesh(const std::string& strName)
    {
        return Assets().Meshes()[Assets().MakeNewMesh(strName, -1)].m_nId;
    }

    template <typename TRecords>
    static std::vector<std::string> Names(const TRecords& vRecords)
    {
        std::vector<std::string> v;
        for (const auto& s : vRecords)
            v.push_back(s.m_strName);
        return v;
    }

    dvtest::CNamedTree<CReportingNode> m_cTree;
};
} // namespace

// A name counts when a known prefix is followed by the matching ending, either directly, as in
// "Leaves:Type:Material", or with a further level between, as in "Leaves:Type:Leaf 3:Material".
// "Material:Leaves:Type:" has the parts in the wrong order, and "Something:Material" lacks a known
// prefix.
TEST_F(AssetCheckTest, PropertyNamesMatchTheirRowFromThePrefixsClosingColonOn)
{
    struct SCase
    {
        const char* szName;
        bool bMaterial;
        bool bMesh;
    };
    const SCase aCases[] = {
        {"Leaves:Type:Material", true, false},
        {"Leaves:Type:Leaf 3:Material", true, false},
        {"Leaves:Type:Geometry", false, true},
        {"Geometry:Mesh:Row:Material", true, false},
        {"Mesh:Mesh", false, true},
        {"Material:Leaves:Type:", false, false},
        {"Something:Material", false, false},
    };
    for (const SCase& s : aCases)
    {
        SCOPED_TRACE(s.szName);
        Assets().Clear();
        // The material and the mesh deliberately share the id 5. The value alone can't tell which
        // is meant, so the report shows which kind the property's name was taken for.
        Assets().MakeNewMaterial("M", 5);
        Assets().MakeNewMesh("G", 5);
        CGenerator* pGenerator = m_cTree.Gen("Leaves");
        Refer(pGenerator, s.szName, 5);
        std::string strReport;
        Model().CheckAssetsForErrors(strReport);
        EXPECT_EQ(!s.bMaterial, strReport.find("UNUSED: material asset 'M'") != std::string::npos);
        EXPECT_EQ(!s.bMesh, strReport.find("UNUSED: mesh asset 'G'") != std::string::npos);
        // The properties stay on the generator from one row to the next. Without the reset to -1,
        // an earlier row would keep asset 5 in use and hide a failing match in a later one.
        pGenerator->GetProperty(s.szName)->SetAsInt(-1);
    }
}

TEST_F(AssetCheckTest, RemovalKeepsWhatUsedMaterialsStandForAtAnyDepth)
{
    const int nUsed = Material("Used");
    const int nBack = Material("Back");
    const int nOuter = Material("Outer set");
    const int nInner = Material("Inner set");
    const int nDeep = Material("Deep member");
    const int nDeepBack = Material("Back of deep member");
    const int nUnused = Material("Unused");
    const int nCutout = Mesh("Cutout");
    const int nExtraCutout = Mesh("Extra cutout");
    const int nForceMesh = Mesh("Force mesh");
    const int nNodeMesh = Mesh("Node mesh");
    Mesh("Unused mesh");
    // From here the links are laid: "Used" leads to its back material and cutout, while the outer
    // set leads through the inner set to the deep member, which has a back material and a
    // supplemental cutout of its own. Only "Used" and "Outer set" are named from outside, so the
    // others survive only if the links are followed all the way.
    Assets().FindMaterial(nUsed)->m_nBackMaterialId = nBack;
    Assets().FindMaterial(nOuter)->m_bGroup = true;
    Assets().FindMaterial(nOuter)->m_vChildren = {{nInner, 1.0f}};
    Assets().FindMaterial(nInner)->m_bGroup = true;
    Assets().FindMaterial(nInner)->m_vChildren = {{nDeep, 1.0f}};
    Assets().FindMaterial(nDeep)->m_nBackMaterialId = nDeepBack;
    Assets().FindMaterial(nDeep)->m_vSupplementalCutoutMeshIds = {nExtraCutout};
    Assets().FindMaterial(nUsed)->m_nCutoutMeshId = nCutout;
    Refer(m_cTree.Gen("Leaves"), "Leaves:Type:Material", nUsed);
    static_cast<CReportingNode*>(m_cTree.Node("n"))->m_nExtraMaterial = nOuter;
    static_cast<CReportingNode*>(m_cTree.Node("n"))->m_nMesh = nNodeMesh;

    // Only a geometry force counts.
    CForceObject* pGeometry = Model().AddForceObject(std::make_unique<CForceObject>());
    pGeometry->GetProperty("Force:Type")->SetAsInt(CForceObject::FORCE_GEOMETRY);
    Refer(pGeometry, "Mesh:Mesh", nForceMesh);
    CForceObject* pMagnet = Model().AddForceObject(std::make_unique<CForceObject>());
    pMagnet->GetProperty("Force:Type")->SetAsInt(CForceObject::FORCE_MAGNET);
    // The magnet does refer to the unused material, but it is not a geometry force, so this
    // reference must not save it from removal.
    Refer(pMagnet, "Mesh:Material:Material", nUnused);

    Model().RemoveUnusedAssets();
    EXPECT_EQ((std::vector<std::string>{"Used", "Back", "Outer set", "Inner set", "Deep member",
                                        "Back of deep member"}),
              Names(Assets().Materials()));
    EXPECT_EQ((std::vector<std::string>{"Cutout", "Extra cutout", "Force mesh", "Node mesh"}),
              Names(Assets().Meshes()));
    (void)nDeepBack;
    // A material and a mesh are removed together, yet the user gets a single undo step for both.
    ASSERT_EQ(1u, SysApp().UndoCalls().size());
    EXPECT_EQ("remove unused assets", SysApp().UndoCalls()[0].m_strLabel);
}

TEST_F(AssetCheckTest, NothingToRemoveRecordsNoUndoStep)
{
    Refer(m_cTree.Gen("Leaves"), "Leaves:Type:Material", Material("Used"));
    Model().RemoveUnusedAssets();
    EXPECT_EQ(1u, Assets().Materials().size());
    EXPECT_TRUE(SysApp().UndoCalls().empty());
}

TEST_F(AssetCheckTest, ReportLinesForUnusedDisabledMissingOutsideAndWrongCaseFiles)
{
    dvtest::TempDir cDocument;
    dvtest::TempDir cElsewhere;
    std::filesystem::create_directories(cDocument.File("trees"));
    const std::string strInside = cDocument.WriteFile("trees/bark.png", "x");
    const std::string strOutside = cElsewhere.WriteFile("bark.png", "x");
    // A sibling folder whose name merely begins with the document folder's name is outside it.
    std::filesystem::create_directories(cDocument.File("trees2"));
    const std::string strSibling = cDocument.WriteFile("trees2/leaf.png", "x");

    const int nBark = Material("Bark");
    CAssets::SMaterial& sBark = *Assets().FindMaterial(nBark);
    // Emptying each map's file name first means that only the files set below can lead to lines
    // about files.
    for (CAssets::SMaterial::SMap& sMap : sBark.m_aMaps)
        sMap.m_strTexFilename.clear();
    sBark.m_aMaps[MAP_COLOR].m_strTexFilename = strInside;
    sBark.m_aMaps[MAP_NORMAL].m_strTexFilename = strOutside;
    sBark.m_aMaps[MAP_GLOSS].m_strTexFilename = cDocument.File("trees/missing.png");
    // Comparing the paths as plain text would accept this file, since "trees2" begins with
    // "trees". The check has to respect the end of the folder name.
    sBark.m_aMaps[MAP_HEIGHT].m_strTexFilename = strSibling;
    sBark.m_aMaps[MAP_AO].SetFlag(CAssets::SMaterial::SMap::FLAG_ENABLED, false);
    Refer(m_cTree.Gen("Leaves"), "Leaves:Type:Material", nBark);
    Assets().MakeNewMesh("Leaf", -1);

    std::string strReport;
    Model().CheckAssetsForErrors(strReport, cDocument.File("trees"));
    // The whole text is compared, so the order of the lines matters too. The colour map gives no
    // line because its file exists inside the folder, and the missing file is reported only as not
    // found, as its path lies inside. The AO map is reported as disabled although it has no file
    // name, and the unused mesh comes after the material's lines.
    const std::string strExpected =
        "\t<warning>NOT IN DVM DIR: '" + strOutside + "' in material asset 'Bark'\n" +
        "\t<warning>NOT FOUND: '" + cDocument.File("trees/missing.png") + "' in material asset 'Bark'\n" +
        "\t<warning>DISABLED: Map 'AO' in material asset 'Bark'\n" + "\t<warning>NOT IN DVM DIR: '" +
        strSibling + "' in material asset 'Bark'\n" + "\t<warning>UNUSED: mesh asset 'Leaf'\n";
    EXPECT_EQ(strExpected, strReport);
}
