// The combined export of several models: the merge of their materials and leaf shapes (names, variations,
// merged mesh indices, chunk identifiers), and the export manager's run over the models through a test
// game exporter and through the OBJ game exporter, whose files Assimp reads back.
#include "export/core/CExportManager.h"
#include "export/core/CExportManagerCombined.h"

#include "export/ExporterRegistration.h"
#include "export/core/CExportTransaction.h"
#include "export/core/CExportUi.h"
#include "export/core/CTreeGeometryExporter.h"
#include "framework/CAnalytics.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSaveFile.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"
#include "scene/CForceObject.h"

#include "tests/export/core/RecordingExportUi.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace CombinedExportDetail;

namespace
{
const char* const c_pszExtension = "tqc";

using CRecordingUi = dvtest::CRecordingExportUi;

// What the exporter saw of one file.
struct SCall
{
    std::string m_strPath;
    const CTreeModel* m_pModel = nullptr;
    // Identifier and name of every material of the geometry.
    std::map<int, std::string> m_mapMaterials;
    // The colour variations of every material.
    std::map<int, std::vector<float>> m_mapVariations;
    std::vector<int> m_vChunkMaterials;
    int m_nLightmapSize = 0;
    bool m_bStoppedAtOnce = false;
};

// A game exporter under the test extension: it checks for a cancel first, records what it was given,
// writes "new" through a save file and commits it. Each call may run a step between writing and
// committing.
class CRecordingGameExporter : public CTreeGeometryExporter
{
public:
    CRecordingGameExporter() { Register(c_pszExtension, this); }
    ~CRecordingGameExporter() override { Unregister(c_pszExtension, this); }
    CRecordingGameExporter(const CRecordingGameExporter&) = delete;
    CRecordingGameExporter& operator=(const CRecordingGameExporter&) = delete;

    bool IsGameExporter() const override { return true; }
    std::string GetExtension() const override { return c_pszExtension; }
    std::string GetName() const override { return "Combined test"; }
    void SetupCombinedDialog(std::set<SExportOptions::EExportProperties>& setShown) override
    {
        if (m_bLightmapOption)
            setShown.insert(SExportOptions::EExportProperties::IncludeLightmapUVs);
    }

    bool m_bLightmapOption = false;
    std::vector<SCall> m_vCalls;
    std::map<std::size_t, std::function<void()>> m_mapMiddle;

protected:
    bool ExportFile() override
    {
        SCall sCall;
        sCall.m_strPath = m_strOutputPath;
        sCall.m_pModel = m_pGeometry->GetModel();
        if (CExportManager::Get()->WasCancelled())
        {
            sCall.m_bStoppedAtOnce = true;
            m_vCalls.push_back(sCall);
            return false;
        }
        for (const auto& entry : m_pGeometry->m_mapMaterials)
        {
            sCall.m_mapMaterials[entry.first] = entry.second.m_strName;
            sCall.m_mapVariations[entry.first].assign(std::begin(entry.second.m_afVariations),
                                                      std::end(entry.second.m_afVariations));
        }
        for (const STreeGeometryChunk& sChunk : m_pGeometry->GetChunks())
            sCall.m_vChunkMaterials.push_back(sChunk.m_nMaterial);
        sCall.m_nLightmapSize = m_pGeometry->GetLightmapSize();
        const std::size_t uiIndex = m_vCalls.size();
        m_vCalls.push_back(sCall);
        CExportTransaction cFiles;
        OrlSaveFile* pFile = cFiles.Open(m_strOutputPath, false);
        if (pFile == nullptr || !pFile->Write("new", 3))
            return false;
        const auto it = m_mapMiddle.find(uiIndex);
        if (it != m_mapMiddle.end())
            it->second();
        return cFiles.Commit();
    }
};

// A material whose colour map decides what it merges with (equal colours merge, whatever the names).
CAssets::SMaterial& AddMaterial(CTreeModel& cModel, int nId, const std::string& strName, float fRed = 0.5f)
{
    CAssets& cAssets = *cModel.GetAssets();
    EXPECT_TRUE(cAssets.AddMaterialAsset(strName, nId)) << strName;
    CAssets::SMaterial& sMaterial = *cAssets.FindMaterial(nId);
    sMaterial.m_aMaps[MAP_COLOR].m_vecColor = OrlVec3(fRed, 0.25f, 0.25f);
    return sMaterial;
}

// A mesh asset whose first level's texture coordinates span the rectangle.
void AddMesh(CTreeModel& cModel, int nId, float fMinU, float fMinV, float fMaxU, float fMaxV)
{
    CAssets& cAssets = *cModel.GetAssets();
    ASSERT_TRUE(cAssets.AddMeshAsset("mesh " + std::to_string(nId), nId));
    std::vector<SMeshAssetVertex>& vVertices = cAssets.FindMesh(nId)->m_vLods.front().m_vVertices;
    vVertices.resize(3);
    vVertices[0].m_vecTexCoords = OrlVec2(fMinU, fMaxV);
    vVertices[1].m_vecTexCoords = OrlVec2(fMaxU, fMinV);
    vVertices[2].m_vecTexCoords = OrlVec2(0.5f * (fMinU + fMaxU), 0.5f * (fMinV + fMaxV));
}

// A game export without levels, atlas or lightmap, the options a combined export can run with today.
SExportOptions CombinedOptions()
{
    SExportOptions sOptions;
    sOptions.GameMode = true;
    sOptions.CombinedExport = true;
    sOptions.GroupingLod = SExportOptions::GROUPING_LOD_HIGHEST_ONLY;
    sOptions.AtlasInclude = SExportOptions::ATLAS_INCLUDE_NOTHING;
    sOptions.IncludeLightmapUVs = false;
    sOptions.TextureVariations = false;
    return sOptions;
}

std::vector<std::string> Names(const MaterialMap& mapMaterials)
{
    std::vector<std::string> vNames;
    for (const auto& entry : mapMaterials)
        vNames.push_back(std::to_string(entry.first) + " " + entry.second.m_strName);
    return vNames;
}
} // namespace

TEST(CombinedExportNames, FindUniqueNameCountsTheLastWordOrAppendsTwo)
{
    const struct
    {
        std::vector<std::string> m_vTaken;
        std::string m_strName;
        std::string m_strExpected;
    } aCases[] = {
        {{}, "Bark", "Bark"},
        {{"Leaves"}, "Bark", "Bark"},
        {{"Bark"}, "Bark", "Bark 2"},
        {{"Bark", "Bark 2"}, "Bark", "Bark 3"},
        {{"Bark 2", "Bark"}, "Bark", "Bark 3"},
        {{"Leaves 2"}, "Leaves 2", "Leaves 3"},
        {{"Bark 9"}, "Bark 9", "Bark 10"},
        {{"Bark 099"}, "Bark 099", "Bark 100"},
        // Case-sensitive.
        {{"bark"}, "Bark", "Bark"},
        // Past the range of every integer type: counted on the digits.
        {{"Bark 2147483647"}, "Bark 2147483647", "Bark 2147483648"},
        {{"Bark 99999999999999999999"}, "Bark 99999999999999999999", "Bark 100000000000000000000"},
        // A sign or other characters make no number.
        {{"Bark -5"}, "Bark -5", "Bark -5 2"},
        {{"Bark 2a"}, "Bark 2a", "Bark 2a 2"},
        // Empty words count as words.
        {{"Bark "}, "Bark ", "Bark  2"},
        {{""}, "", " 2"},
        {{"7"}, "7", "8"},
    };
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_strName);
        MaterialMap mapMaterials;
        int nId = 1;
        for (const std::string& strTaken : sCase.m_vTaken)
            mapMaterials[nId++].m_strName = strTaken;
        std::string strName = sCase.m_strName;
        FindUniqueName(strName, mapMaterials);
        EXPECT_EQ(strName, sCase.m_strExpected);
    }
}

TEST(CombinedExportNames, FileNamesBecomeUniqueAndUnsafeOnesAreRecognised)
{
    const struct
    {
        std::vector<std::string> m_vNames;
        std::vector<std::string> m_vExpected;
    } aCases[] = {
        {{"Oak", "Pine"}, {"Oak", "Pine"}},
        {{"Oak", "Oak"}, {"Oak", "Oak_2"}},
        {{"Oak", "Oak", "Oak"}, {"Oak", "Oak_2", "Oak_3"}},
        // A name given as it is keeps it; the made one goes round it.
        {{"Oak", "Oak", "Oak_2"}, {"Oak", "Oak_3", "Oak_2"}},
        // Files differing in case alone are one file on some systems.
        {{"Oak", "oak"}, {"Oak", "oak_2"}},
    };
    for (const auto& sCase : aCases)
    {
        std::vector<std::string> vNames = sCase.m_vNames;
        MakeFileNamesUnique(vNames);
        EXPECT_EQ(vNames, sCase.m_vExpected);
    }

    for (const char* psz : {"Oak", "Oak tree", "Oak.v2", ".hidden"})
        EXPECT_TRUE(IsPlainFileName(psz)) << psz;
    for (const char* psz : {"", "a/b", "/etc/passwd", "a\\b", "..", "../up", "Oak..v2"})
        EXPECT_FALSE(IsPlainFileName(psz)) << psz;
}

TEST(CombinedExportMerge, LeafShapeKeysAreOrderedExactlyAndMergedWithTheFirstNearEarlierShape)
{
    // Three shapes each 0.000008 apart: a tolerance order would call a equal to b and b to c, but a
    // before c, which no ordered container can hold.
    SMeshMergeKey a, b, c, n;
    for (int i = 0; i < 4; ++i)
    {
        a.m_afBounds[i] = 0.25f;
        b.m_afBounds[i] = 0.25f + 0.000008f;
        c.m_afBounds[i] = 0.25f + 0.000016f;
        n.m_afBounds[i] = std::numeric_limits<float>::quiet_NaN();
    }
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b < c);
    EXPECT_TRUE(a < c);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(a.IsNear(b));
    EXPECT_TRUE(b.IsNear(c));
    EXPECT_FALSE(a.IsNear(c));
    // NaN bounds: after every number, equal to themselves, near nothing.
    EXPECT_TRUE(a < n);
    EXPECT_FALSE(n < a);
    EXPECT_FALSE(n < n);
    EXPECT_FALSE(n.IsNear(n));

    // Model 1: a, then c; model 2: b (near both: joins a, the first entered), a far shape, an empty mesh,
    // and NaN coordinates twice.
    CTreeModel cFirst;
    CTreeModel cSecond;
    AddMesh(cFirst, 4, 0.25f, 0.25f, 0.5f, 0.5f);
    AddMesh(cFirst, 7, 0.25f + 0.000016f, 0.25f, 0.5f, 0.5f);
    AddMesh(cSecond, 4, 0.25f + 0.000008f, 0.25f, 0.5f, 0.5f);
    AddMesh(cSecond, 9, 0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_TRUE(cSecond.GetAssets()->AddMeshAsset("empty", 11));
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    AddMesh(cSecond, 12, fNan, 0.0f, 1.0f, 1.0f);
    AddMesh(cSecond, 13, fNan, 0.0f, 1.0f, 1.0f);

    dvtest::CGeometryBuilder cBuilder;
    CTreeGeometry cGeometry1(&cFirst, CombinedOptions(), cFirst.GetAssets());
    CTreeGeometry cGeometry2(&cSecond, CombinedOptions(), cSecond.GetAssets());
    for (const auto& [pGeometry, vMeshes] : std::vector<std::pair<CTreeGeometry*, std::vector<int>>>{
             {&cGeometry1, {4, 7, 0}}, {&cGeometry2, {4, 9, 11, 12, 13, 5}}})
    {
        for (const int nMesh : vMeshes)
        {
            STreeGeometryChunk sChunk = dvtest::CGeometryBuilder::Chunk(
                cBuilder.Node(), nullptr, &cBuilder.Grid(1, 1), GEOMETRY_LEAVES, 1);
            sChunk.m_nMeshId = nMesh;
            pGeometry->AddChunk(sChunk);
        }
    }
    CTreeGeometry cTarget;
    CExportManager::Get()->CombineModels(&cTarget, {&cGeometry1, &cGeometry2}, CombinedOptions());

    std::vector<int> vIndices;
    for (const CTreeGeometry* pGeometry : {&cGeometry1, &cGeometry2})
        for (const STreeGeometryChunk& sChunk : pGeometry->GetChunks())
            vIndices.push_back(sChunk.m_nMergedMeshIndex);
    // a 1, c 2, no mesh 0 | b 1, far 3, empty 4, both NaN shapes one exact key 5, an unknown mesh 0.
    EXPECT_EQ(vIndices, (std::vector<int>{1, 2, 0, 1, 3, 4, 5, 5, 0}));
}

TEST(CombinedExportMerge, MaterialsMergeAcrossModelsAndEqualNamesBecomeUnique)
{
    CTreeModel cFirst;
    CTreeModel cSecond;
    AddMaterial(cFirst, 11, "Bark", 0.9f);
    AddMaterial(cFirst, 12, "Leaf", 0.1f);
    // Another bark (another colour), a leaf like the first model's under another name, and a bark that
    // is the second one's blend.
    AddMaterial(cSecond, 11, "Bark", 0.6f);
    AddMaterial(cSecond, 13, "Green", 0.1f);
    AddMaterial(cSecond, 14, "Bark", 0.3f);

    dvtest::CGeometryBuilder cBuilder;
    CTreeGeometry cGeometry1(&cFirst, CombinedOptions(), cFirst.GetAssets());
    CTreeGeometry cGeometry2(&cSecond, CombinedOptions(), cSecond.GetAssets());
    const auto fnChunk = [&](CTreeGeometry& cGeometry, int nMaterial, int nBlend)
    {
        STreeGeometryChunk sChunk = dvtest::CGeometryBuilder::Chunk(
            cBuilder.Node(), nullptr, &cBuilder.Grid(1, 1), GEOMETRY_BRANCHES, nMaterial);
        if (nBlend >= 0)
        {
            sChunk.m_nBlendMaterial = nBlend;
            sChunk.m_pBlendSkin = &cBuilder.Grid(1, 1);
        }
        else
        {
            // Carried without second-material data: left as it is.
            sChunk.m_nBlendMaterial = 12;
        }
        // As gathered, before the geometry splits blend skins off.
        cGeometry.m_vecChunks.push_back(sChunk);
    };
    fnChunk(cGeometry1, 11, -1);
    fnChunk(cGeometry1, 12, -1);
    fnChunk(cGeometry1, 11, -1);
    fnChunk(cGeometry2, 11, 14);
    fnChunk(cGeometry2, 13, -1);

    CTreeGeometry cTarget;
    CExportManager::Get()->CombineModels(&cTarget, {&cGeometry1, &cGeometry2}, CombinedOptions());
    EXPECT_EQ(Names(cTarget.m_mapMaterials),
              (std::vector<std::string>{"1 Bark", "2 Leaf", "3 Bark 2", "4 Bark 3"}));
    for (const auto& entry : cTarget.m_mapMaterials)
        EXPECT_EQ(entry.second.m_nId, entry.first);

    std::vector<int> vMaterials;
    std::vector<int> vBlends;
    for (const CTreeGeometry* pGeometry : {&cGeometry1, &cGeometry2})
    {
        for (const STreeGeometryChunk& sChunk : pGeometry->GetChunks())
        {
            vMaterials.push_back(sChunk.m_nMaterial);
            vBlends.push_back(sChunk.m_nBlendMaterial);
        }
    }
    EXPECT_EQ(vMaterials, (std::vector<int>{1, 2, 1, 3, 2}));
    EXPECT_EQ(vBlends, (std::vector<int>{12, 12, 12, 4, 12}));
    // Every geometry's map is the shared set's records its chunks use.
    EXPECT_EQ(Names(cGeometry1.m_mapMaterials), (std::vector<std::string>{"1 Bark", "2 Leaf"}));
    EXPECT_EQ(Names(cGeometry2.m_mapMaterials), (std::vector<std::string>{"2 Leaf", "3 Bark 2"}));

    // The order of the list, not where the models lie in memory, decides who is first.
    for (CTreeGeometry* pGeometry : {&cGeometry1, &cGeometry2})
        for (STreeGeometryChunk& sChunk : pGeometry->m_vecChunks)
        {
            sChunk.m_nMaterial = 11;
            sChunk.m_pBlendSkin = nullptr;
        }
    CExportManager::Get()->CombineModels(&cTarget, {&cGeometry2, &cGeometry1}, CombinedOptions());
    EXPECT_EQ(Names(cTarget.m_mapMaterials), (std::vector<std::string>{"1 Bark", "2 Bark 2"}));
    EXPECT_FLOAT_EQ(cTarget.m_mapMaterials.at(1).m_aMaps[MAP_COLOR].m_vecColor.x, 0.6f);
}

TEST(CombinedExportMerge, EveryChunkTakesTheUnwrapRowOfItsMaterialInItsOwnModelsList)
{
    // The two lists hold their materials in other orders: the first model's bark is its first row, the
    // second model's (another colour, so a material of its own) its second, after a leaf that merges
    // with the first model's.
    CTreeModel cFirst;
    CTreeModel cSecond;
    AddMaterial(cFirst, 11, "Bark", 0.9f);
    AddMaterial(cFirst, 12, "Leaf", 0.1f);
    AddMaterial(cSecond, 13, "Green", 0.1f);
    AddMaterial(cSecond, 21, "Bark", 0.6f);

    SExportOptions sOptions = CombinedOptions();
    sOptions.GameMode = false;
    dvtest::CGeometryBuilder cBuilder;
    CTreeGeometry cGeometry1(&cFirst, sOptions, cFirst.GetAssets());
    CTreeGeometry cGeometry2(&cSecond, sOptions, cSecond.GetAssets());
    for (const auto& [pGeometry, nMaterial] :
         std::vector<std::pair<CTreeGeometry*, int>>{{&cGeometry1, 11}, {&cGeometry1, 12}, {&cGeometry2, 21}})
    {
        pGeometry->AddChunk(dvtest::CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(1, 1),
                                                            GEOMETRY_BRANCHES, nMaterial));
    }
    // The second model's bark blends into its leaf, the first row of that list.
    cGeometry2.m_vecChunks.back().m_nBlendMaterial = 13;
    cGeometry2.m_vecChunks.back().m_pBlendSkin = &cBuilder.Grid(1, 1);

    // The shared atlas as the manager makes it: the first model's library, the merged set. Row 0
    // unwraps at half scale, row 1 stacks at twice the scale.
    CTreeGeometry cAtlas(nullptr, sOptions, cFirst.GetAssets());
    cAtlas.m_sUnwrapSettings.m_vecRows = {{true, 0.5f}, {false, 2.0f}};
    std::vector<CTreeGeometry*> vGeometries{&cGeometry1, &cGeometry2};
    CExportManager::Get()->CombineModels(&cAtlas, vGeometries, sOptions);
    std::string strError;
    ASSERT_TRUE(cAtlas.Unwrap("/combined/atlas.fbx", &vGeometries, false, true, nullptr, strError))
        << strError;

    // Every chunk, the split blend band last, as "shared material: unwrapped or stacked, scale".
    std::map<const STreeGeometryChunk*, std::string> mapFiled;
    for (const auto& sEntry : cAtlas.m_mapChunkGroups)
    {
        for (const STreeGeometryChunk* pChunk : sEntry.second.m_vecChunks)
            mapFiled[pChunk] = std::to_string(pChunk->m_nMaterial) +
                               (sEntry.second.m_bUnwrapped ? " unwrapped " : " stacked ") +
                               std::to_string(sEntry.second.m_fScale).substr(0, 3);
    }
    std::vector<std::string> vFiled;
    for (const CTreeGeometry* pGeometry : vGeometries)
        for (const STreeGeometryChunk& sChunk : pGeometry->GetChunks())
            vFiled.push_back(mapFiled.count(&sChunk) != 0 ? mapFiled[&sChunk] : "not filed");
    EXPECT_EQ(vFiled, (std::vector<std::string>{"1 unwrapped 0.5", "2 stacked 2.0", "3 stacked 2.0",
                                                "2 unwrapped 0.5"}));
}

TEST(CombinedExportMerge, VariationsAreAddedAtThousandStepsAndEqualVaryingMaterialsStillMerge)
{
    for (const bool bVariations : {true, false})
    {
        SCOPED_TRACE(bVariations);
        CTreeModel cFirst;
        CTreeModel cSecond;
        AddMaterial(cFirst, 11, "Bark", 0.9f);
        AddMaterial(cFirst, 12, "Fern", 0.2f).m_fVariationAmount = 0.5f;
        AddMaterial(cSecond, 12, "Frond", 0.2f).m_fVariationAmount = 0.5f;
        // A name that a variation of the first model's fern already has.
        AddMaterial(cSecond, 15, "Fern_v2", 0.7f);
        const CAssets::SMaterial sFern = *cFirst.GetAssets()->FindMaterial(12);

        dvtest::CGeometryBuilder cBuilder;
        SExportOptions sOptions = CombinedOptions();
        sOptions.TextureVariations = bVariations;
        CTreeGeometry cGeometry1(&cFirst, sOptions, cFirst.GetAssets());
        CTreeGeometry cGeometry2(&cSecond, sOptions, cSecond.GetAssets());
        for (const auto& [pGeometry, nMaterial] : std::vector<std::pair<CTreeGeometry*, int>>{
                 {&cGeometry1, 11}, {&cGeometry1, 12}, {&cGeometry2, 12}, {&cGeometry2, 15}})
        {
            pGeometry->AddChunk(dvtest::CGeometryBuilder::Chunk(
                cBuilder.Node(), nullptr, &cBuilder.Grid(1, 1), GEOMETRY_BRANCHES, nMaterial));
        }
        CTreeGeometry cTarget;
        CExportManager::Get()->CombineModels(&cTarget, {&cGeometry1, &cGeometry2}, sOptions);

        if (bVariations)
        {
            EXPECT_EQ(Names(cTarget.m_mapMaterials),
                      (std::vector<std::string>{"1 Bark", "2 Fern", "3 Fern_v2 2", "1002 Fern_v2",
                                                "2002 Fern_v3", "3002 Fern_v4"}));
            // Variation k keeps its own colour variation; the base keeps none.
            for (int k = 1; k <= 3; ++k)
            {
                const CAssets::SMaterial& sVariation = cTarget.m_mapMaterials.at(2 + 1000 * k);
                EXPECT_EQ(sVariation.m_nId, 2 + 1000 * k);
                for (int i = 0; i < 9; ++i)
                    EXPECT_FLOAT_EQ(sVariation.m_afVariations[i],
                                    i / 3 == k - 1 ? sFern.m_afVariations[i] : -1.0f)
                        << k << " " << i;
            }
            for (const float f : cTarget.m_mapMaterials.at(2).m_afVariations)
                EXPECT_FLOAT_EQ(f, -1.0f);
        }
        else
        {
            EXPECT_EQ(Names(cTarget.m_mapMaterials),
                      (std::vector<std::string>{"1 Bark", "2 Fern", "3 Fern_v2"}));
        }
        // The second model's frond is the first one's fern; each geometry has the material with its own
        // colour variations, which its export splits off again.
        EXPECT_EQ(cGeometry2.GetChunks().front().m_nMaterial, 2);
        for (int i = 0; i < 9; ++i)
            EXPECT_FLOAT_EQ(cGeometry2.m_mapMaterials.at(2).m_afVariations[i], sFern.m_afVariations[i]);
    }
}

namespace
{
// Three small models of forces with one-cell meshes, each with its tree name and materials, exported
// combined into a temporary folder.
class CombinedExport : public testing::Test
{
protected:
    CombinedExport()
    {
        dvtest::SysApp().Clear();
        for (int i = 0; i < 3; ++i)
        {
            m_vModels.push_back(std::make_unique<CTreeModel>());
            m_vModels.back()->m_sStats.m_uiBones = 10u + static_cast<unsigned>(i);
        }
        m_sOptions = CombinedOptions();
    }
    ~CombinedExport() override { CExportManager::Get()->SetUi(nullptr); }

    // A force of the model showing a one-cell mesh of the material.
    void AddGeometry(CTreeModel& cModel, int nMaterial, float fX)
    {
        auto* pForce = new CForceObject;
        pForce->GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
        pForce->GetIncludeInModelProperty()->SetAsBool(true);
        pForce->GetMaterialProperty()->SetAsInt(nMaterial);
        CForceObject* pAdded = cModel.AddForce(pForce, "Force");
        m_vMeshes.emplace_back(pAdded, &m_cBuilder.Grid(1, 1, OrlVec3(fX, 0.0f, 0.0f)));
        // A force taken in rebuilds the meshes of the others from their (missing) assets: every level is
        // set by hand again.
        for (const auto& [pMeshForce, pSkin] : m_vMeshes)
        {
            pMeshForce->GetMeshLevels().clear();
            pMeshForce->GetMeshLevels().push_back(std::make_unique<CSkin>(*pSkin));
            pMeshForce->InvokeCalculate();
            pMeshForce->SetMeshDisplayListStale(false);
        }
    }

    std::vector<CTreeModel*> Models(std::size_t uiCount) const
    {
        std::vector<CTreeModel*> vModels;
        for (std::size_t i = 0; i < uiCount; ++i)
            vModels.push_back(m_vModels[i].get());
        return vModels;
    }

    std::vector<CExportManager::EResult> Export(std::size_t uiCount, const std::string& strSuffix,
                                                const QString& strAtlas = "Atlas")
    {
        testing::internal::CaptureStdout();
        const std::vector<CExportManager::EResult> vResults = CExportManager::Get()->StartCombined(
            Models(uiCount), m_vNames, m_sOptions, QString::fromStdString(m_cDir.Path()),
            QString::fromStdString(strSuffix), strAtlas, m_mapAdjustments, m_mapUsage);
        m_strOut = testing::internal::GetCapturedStdout();
        return vResults;
    }

    std::vector<std::string> Files() const
    {
        std::vector<std::string> vNames;
        for (const auto& entry : std::filesystem::directory_iterator(m_cDir.Path()))
            vNames.push_back(entry.path().filename().string());
        std::sort(vNames.begin(), vNames.end());
        return vNames;
    }

    dvtest::CGeometryBuilder m_cBuilder;
    dvtest::TempDir m_cDir;
    std::vector<std::unique_ptr<CTreeModel>> m_vModels;
    std::vector<std::pair<CForceObject*, const CSkin*>> m_vMeshes;
    std::vector<std::string> m_vNames;
    SExportOptions m_sOptions;
    std::map<std::string, SAtlasTransform> m_mapAdjustments;
    std::map<std::string, std::string> m_mapUsage{{"Grouping", "LOD"}};
    CRecordingUi m_cUi;
    std::string m_strOut;
};
} // namespace

TEST_F(CombinedExport, EveryModelWritesItsOwnFileWithTheSharedMaterials)
{
    CRecordingGameExporter cExporter;
    dvtest::CInteractiveSysApp cGui;
    CExportManager::Get()->SetUi(&m_cUi);
    m_sOptions.ShowSummary = true;
    AddMaterial(*m_vModels[0], 11, "Bark", 0.9f);
    AddMaterial(*m_vModels[0], 12, "Leaf", 0.1f);
    AddMaterial(*m_vModels[1], 11, "Bark", 0.6f);
    AddMaterial(*m_vModels[1], 13, "Green", 0.1f);
    AddGeometry(*m_vModels[0], 11, 0.0f);
    AddGeometry(*m_vModels[0], 12, 2.0f);
    AddGeometry(*m_vModels[1], 11, 0.0f);
    AddGeometry(*m_vModels[1], 13, 2.0f);
    m_vNames = {"Oak", "Oak"};
    const int nEvents = CAnalytics::Get()->GetEventCount();

    EXPECT_EQ(Export(2, ".tqc"), (std::vector<CExportManager::EResult>{CExportManager::EXPORT_WRITTEN,
                                                                       CExportManager::EXPORT_WRITTEN}));
    // The second Oak would have replaced the first.
    EXPECT_EQ(m_vNames, (std::vector<std::string>{"Oak", "Oak_2"}));
    EXPECT_EQ(Files(), (std::vector<std::string>{"Oak.tqc", "Oak_2.tqc"}));
    ASSERT_EQ(cExporter.m_vCalls.size(), 2u);
    EXPECT_EQ(cExporter.m_vCalls[0].m_strPath, m_cDir.File("Oak.tqc"));
    EXPECT_EQ(cExporter.m_vCalls[0].m_pModel, m_vModels[0].get());
    EXPECT_EQ(cExporter.m_vCalls[1].m_pModel, m_vModels[1].get());
    EXPECT_EQ(cExporter.m_vCalls[0].m_vChunkMaterials, (std::vector<int>{1, 2}));
    EXPECT_EQ(cExporter.m_vCalls[1].m_vChunkMaterials, (std::vector<int>{3, 2}));
    EXPECT_EQ(cExporter.m_vCalls[1].m_mapMaterials.at(2), cExporter.m_vCalls[0].m_mapMaterials.at(2));
    EXPECT_EQ(cExporter.m_vCalls[1].m_mapMaterials.at(3).find("Bark_2"), 0u)
        << cExporter.m_vCalls[1].m_mapMaterials.at(3);

    // One dialog, one summary with a section per file, one usage event per model.
    EXPECT_EQ(m_cUi.m_nShown, 1);
    EXPECT_EQ(m_cUi.m_nWaitCursors, 1);
    EXPECT_FALSE(m_cUi.m_bVisible);
    ASSERT_EQ(m_cUi.m_vSummaries.size(), 1u);
    const std::string& strSummary = m_cUi.m_vSummaries[0];
    EXPECT_EQ(strSummary.rfind(m_cDir.File("Oak.tqc") + "\n{\n", 0), 0u) << strSummary;
    EXPECT_NE(strSummary.find("\n" + m_cDir.File("Oak_2.tqc") + "\n{\n"), std::string::npos) << strSummary;
    EXPECT_EQ(CAnalytics::Get()->GetEventCount() - nEvents, 2);
    EXPECT_EQ(m_mapUsage["BoneCount"], "11");
    EXPECT_EQ(m_mapUsage["Grouping"], "LOD");
    EXPECT_TRUE(m_cUi.m_vFailures.empty());
    EXPECT_EQ(CExportManager::Get()->GetCurrentOptions(), nullptr);
}

TEST_F(CombinedExport, ACancelDuringTheSecondModelStillEntersTheThirdWhichStopsAtOnce)
{
    CRecordingGameExporter cExporter;
    dvtest::CInteractiveSysApp cGui;
    CExportManager::Get()->SetUi(&m_cUi);
    m_sOptions.ShowSummary = true;
    for (int i = 0; i < 3; ++i)
    {
        AddMaterial(*m_vModels[i], 11, "Bark");
        AddGeometry(*m_vModels[i], 11, 0.0f);
    }
    m_vNames = {"Oak", "Pine", "Birch"};
    const std::string strOlder = m_cDir.WriteFile("Pine.tqc", "old");
    cExporter.m_mapMiddle[1] = [this] { m_cUi.m_bCancelled = true; };
    const int nEvents = CAnalytics::Get()->GetEventCount();

    EXPECT_EQ(Export(3, ".tqc"), (std::vector<CExportManager::EResult>{CExportManager::EXPORT_WRITTEN,
                                                                       CExportManager::EXPORT_CANCELLED,
                                                                       CExportManager::EXPORT_CANCELLED}));
    ASSERT_EQ(cExporter.m_vCalls.size(), 3u);
    EXPECT_FALSE(cExporter.m_vCalls[1].m_bStoppedAtOnce);
    EXPECT_TRUE(cExporter.m_vCalls[2].m_bStoppedAtOnce);
    EXPECT_EQ(cExporter.m_vCalls[2].m_pModel, m_vModels[2].get());
    EXPECT_EQ(dvtest::ReadFile(strOlder), "old");
    EXPECT_EQ(Files(), (std::vector<std::string>{"Oak.tqc", "Pine.tqc"}));
    // A cancel is no failure; summary and usage events follow.
    EXPECT_TRUE(m_cUi.m_vFailures.empty());
    ASSERT_EQ(m_cUi.m_vSummaries.size(), 1u);
    EXPECT_NE(m_cUi.m_vSummaries[0].find(m_cDir.File("Birch.tqc") + "\n{\n"), std::string::npos);
    EXPECT_EQ(CAnalytics::Get()->GetEventCount() - nEvents, 3);
    EXPECT_EQ(m_mapUsage["BoneCount"], "12");
}

TEST_F(CombinedExport, AFullDiskFailsOnlyTheModelWhoseFileItMeetsAndKeepsItsOlderFile)
{
    CRecordingGameExporter cExporter;
    dvtest::CInteractiveSysApp cGui;
    CExportManager::Get()->SetUi(&m_cUi);
    for (int i = 0; i < 3; ++i)
    {
        AddMaterial(*m_vModels[i], 11, "Bark");
        AddGeometry(*m_vModels[i], 11, 0.0f);
    }
    m_vNames = {"Oak", "Pine", "Birch"};
    const std::string strOlder = m_cDir.WriteFile("Pine.tqc", "old");
    // The disk is full from the middle of the second file until its save has been tried.
    std::optional<dvtest::ScopedFileFault> oFault;
    cExporter.m_mapMiddle[1] = [&oFault] { oFault.emplace(dvtest::EFileCall::Write, ENOSPC); };
    cExporter.m_mapMiddle[2] = [&oFault]
    {
        EXPECT_TRUE(oFault && oFault->Happened());
        oFault.reset();
    };

    EXPECT_EQ(Export(3, ".tqc"), (std::vector<CExportManager::EResult>{CExportManager::EXPORT_WRITTEN,
                                                                       CExportManager::EXPORT_FAILED,
                                                                       CExportManager::EXPORT_WRITTEN}));
    EXPECT_EQ(dvtest::ReadFile(strOlder), "old");
    EXPECT_EQ(dvtest::ReadFile(m_cDir.File("Birch.tqc")), "new");
    EXPECT_EQ(Files(), (std::vector<std::string>{"Birch.tqc", "Oak.tqc", "Pine.tqc"}));
    EXPECT_EQ(m_cUi.m_vFailures, (std::vector<std::string>{m_cDir.File("Pine.tqc")}));
    EXPECT_TRUE(cGui.Contains("No space left on device")) << testing::PrintToString(cGui.Messages());
}

TEST_F(CombinedExport, UnsafeNamesAndMismatchedListsAreRefusedBeforeAnythingIsWritten)
{
    CRecordingGameExporter cExporter;
    for (int i = 0; i < 2; ++i)
    {
        AddMaterial(*m_vModels[i], 11, "Bark");
        AddGeometry(*m_vModels[i], 11, 0.0f);
    }
    const struct
    {
        std::vector<std::string> m_vNames;
        const char* m_pszMessage;
    } aCases[] = {
        {{"Oak", "../Pine"}, "cannot write a file named \"../Pine\""},
        {{"Oak", "sub/Pine"}, "cannot write a file named \"sub/Pine\""},
        {{"Oak", "sub\\Pine"}, "cannot write a file named \"sub\\Pine\""},
        {{"..", "Pine"}, "cannot write a file named \"..\""},
        {{"Oak", ""}, "cannot write a file named \"\""},
        {{"Oak"}, "has 1 names for 2 models"},
    };
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pszMessage);
        dvtest::SysApp().Clear();
        m_vNames = sCase.m_vNames;
        EXPECT_EQ(Export(2, ".tqc"), std::vector<CExportManager::EResult>(2, CExportManager::EXPORT_FAILED));
        EXPECT_TRUE(dvtest::SysApp().Contains(sCase.m_pszMessage))
            << testing::PrintToString(dvtest::SysApp().Messages());
        EXPECT_NE(m_strOut.find("Something went wrong when exporting [" + m_cDir.Path() + "]"),
                  std::string::npos);
        EXPECT_EQ(m_vNames, sCase.m_vNames);
    }
    EXPECT_TRUE(cExporter.m_vCalls.empty());
    EXPECT_TRUE(Files().empty());
    EXPECT_FALSE(std::filesystem::exists(m_cDir.Path() + "/../Pine.tqc"));
}

TEST_F(CombinedExport, TheSharedAtlasNeedsADisplayAndAPlainNameUnlessNothingIsUnwrapped)
{
    CRecordingGameExporter cExporter;
    for (int i = 0; i < 2; ++i)
    {
        AddMaterial(*m_vModels[i], 11, "Bark");
        AddGeometry(*m_vModels[i], 11, 0.0f);
    }
    m_vNames = {"Oak", "Pine"};
    const std::string strAtlasPath = m_cDir.File("Atlas.tga");
    const struct
    {
        int m_nAtlas;
        int m_nGroupingLod;
        const char* m_pszAtlas;
        // Empty: written.
        std::string m_strMessage;
    } aCases[] = {
        // The shared atlas is drawn through OpenGL: without a display nothing can be drawn.
        {SExportOptions::ATLAS_INCLUDE_NON_WRAPPING, SExportOptions::GROUPING_LOD_HIGHEST_ONLY, "Atlas",
         "needs a display"},
        {SExportOptions::ATLAS_INCLUDE_EVERYTHING, SExportOptions::GROUPING_LOD_ALL, "Atlas",
         "needs a display"},
        // The atlas name comes from options files too.
        {SExportOptions::ATLAS_INCLUDE_EVERYTHING, SExportOptions::GROUPING_LOD_ALL, "../Atlas",
         "cannot be named \"../Atlas\""},
        {SExportOptions::ATLAS_INCLUDE_EVERYTHING, SExportOptions::GROUPING_LOD_ALL, "",
         "cannot be named \"\""},
        // Nothing unwrapped: no atlas, and its name is not used.
        {SExportOptions::ATLAS_INCLUDE_NOTHING, SExportOptions::GROUPING_LOD_HIGHEST_ONLY, "../Atlas", ""},
        {SExportOptions::ATLAS_INCLUDE_EVERYTHING, SExportOptions::GROUPING_LOD_BILLBOARD_ONLY, "Atlas", ""},
    };
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_strMessage);
        dvtest::SysApp().Clear();
        cExporter.m_vCalls.clear();
        m_sOptions.AtlasInclude = sCase.m_nAtlas;
        m_sOptions.GroupingLod = sCase.m_nGroupingLod;
        const bool bWritten = sCase.m_strMessage.empty();
        EXPECT_EQ(Export(2, ".tqc", sCase.m_pszAtlas),
                  std::vector<CExportManager::EResult>(2, bWritten ? CExportManager::EXPORT_WRITTEN
                                                                   : CExportManager::EXPORT_FAILED));
        EXPECT_EQ(cExporter.m_vCalls.size(), bWritten ? 2u : 0u);
        if (!bWritten)
        {
            EXPECT_TRUE(dvtest::SysApp().Contains(sCase.m_strMessage))
                << testing::PrintToString(dvtest::SysApp().Messages());
        }
        // No atlas in the output folder, nor in the current one.
        EXPECT_FALSE(std::filesystem::exists(strAtlasPath));
        EXPECT_FALSE(std::filesystem::exists("Atlas.tga"));
    }
}

TEST_F(CombinedExport, TheObjGameExporterWritesEveryModelWithTheSharedNames)
{
    RegisterExporters();
    AddMaterial(*m_vModels[0], 11, "Bark", 0.9f);
    AddMaterial(*m_vModels[0], 12, "Leaf", 0.1f);
    AddMaterial(*m_vModels[1], 11, "Bark", 0.6f);
    AddMaterial(*m_vModels[1], 13, "Green", 0.1f);
    AddMaterial(*m_vModels[2], 11, "Bark", 0.9f);
    for (int i = 0; i < 2; ++i)
    {
        AddGeometry(*m_vModels[i], 11, 0.0f);
        AddGeometry(*m_vModels[i], i == 0 ? 12 : 13, 2.0f);
    }
    AddGeometry(*m_vModels[2], 11, 0.0f);
    m_vNames = {"Oak", "Oak", "Pine"};

    EXPECT_EQ(Export(3, ".obj"), std::vector<CExportManager::EResult>(3, CExportManager::EXPORT_WRITTEN))
        << m_strOut << testing::PrintToString(dvtest::SysApp().Messages());
    EXPECT_EQ(Files(),
              (std::vector<std::string>{"Oak.dvgmat", "Oak.mtl", "Oak.obj", "Oak_2.dvgmat", "Oak_2.mtl",
                                        "Oak_2.obj", "Pine.dvgmat", "Pine.mtl", "Pine.obj"}));
    const struct
    {
        const char* m_pszFile;
        std::set<std::string> m_setMaterials;
    } aFiles[] = {
        {"Oak.obj", {"Bark_Mat", "Leaf_Mat"}},
        // The second bark is another material of the same name; the green leaf is the first one's leaf.
        {"Oak_2.obj", {"Bark_2_Mat", "Leaf_Mat"}},
        // The third model's bark is the first one's.
        {"Pine.obj", {"Bark_Mat"}},
    };
    for (const auto& sFile : aFiles)
    {
        SCOPED_TRACE(sFile.m_pszFile);
        Assimp::Importer cImporter;
        const aiScene* pScene = cImporter.ReadFile(m_cDir.File(sFile.m_pszFile), aiProcess_Triangulate);
        ASSERT_NE(pScene, nullptr) << cImporter.GetErrorString();
        std::set<std::string> setUsed;
        unsigned int uiFaces = 0;
        for (unsigned int i = 0; i < pScene->mNumMeshes; ++i)
        {
            aiString strName;
            pScene->mMaterials[pScene->mMeshes[i]->mMaterialIndex]->Get(AI_MATKEY_NAME, strName);
            setUsed.insert(strName.C_Str());
            uiFaces += pScene->mMeshes[i]->mNumFaces;
        }
        EXPECT_EQ(setUsed, sFile.m_setMaterials);
        EXPECT_EQ(uiFaces, 2u * sFile.m_setMaterials.size());
    }
}

TEST_F(CombinedExport, LightmapsAreLaidOutForEveryModelAndNoSecondExportStartsMeanwhile)
{
    CRecordingGameExporter cExporter;
    cExporter.m_bLightmapOption = true;
    dvtest::CInteractiveSysApp cGui;
    CExportManager::Get()->SetUi(&m_cUi);
    m_sOptions.IncludeLightmapUVs = true;
    for (int i = 0; i < 2; ++i)
    {
        AddMaterial(*m_vModels[i], 11, "Bark");
        AddGeometry(*m_vModels[i], 11, 0.0f);
        AddGeometry(*m_vModels[i], 11, 2.0f);
    }
    m_vNames = {"Oak", "Pine"};
    // Events processed while the lightmaps are laid out could start another export.
    std::vector<CExportManager::EResult> vNested;
    CExportManager::EResult eNested = CExportManager::EXPORT_WRITTEN;
    m_cUi.m_fnOnMessage = [&](const std::string& strMessage)
    {
        if (strMessage != "Generating lightmap UVs")
            return;
        std::vector<std::string> vNames = {"Other"};
        std::map<std::string, std::string> mapUsage;
        vNested = CExportManager::Get()->StartCombined(Models(1), vNames, m_sOptions,
                                                       QString::fromStdString(m_cDir.Path()), ".tqc", "Atlas",
                                                       m_mapAdjustments, mapUsage);
        eNested = CExportManager::Get()->Start(m_vModels[2].get(), m_sOptions,
                                               QString::fromStdString(m_cDir.File("Single.tqc")), mapUsage);
    };

    EXPECT_EQ(Export(2, ".tqc"), std::vector<CExportManager::EResult>(2, CExportManager::EXPORT_WRITTEN));
    EXPECT_EQ(std::count(m_cUi.m_vMessages.begin(), m_cUi.m_vMessages.end(), "Generating lightmap UVs"), 1);
    ASSERT_EQ(cExporter.m_vCalls.size(), 2u);
    for (const SCall& sCall : cExporter.m_vCalls)
        EXPECT_EQ(sCall.m_nLightmapSize, 128) << sCall.m_strPath;
    EXPECT_EQ(vNested, std::vector<CExportManager::EResult>(1, CExportManager::EXPORT_FAILED));
    EXPECT_EQ(eNested, CExportManager::EXPORT_FAILED);
    EXPECT_EQ(cGui.Count("An export is already running"), 2);
    EXPECT_EQ(Files(), (std::vector<std::string>{"Oak.tqc", "Pine.tqc"}));
}

TEST_F(CombinedExport, EveryFileGetsTheVariationsOfTheSharedMaterialEachWithItsOwnColours)
{
    CRecordingGameExporter cExporter;
    m_sOptions.TextureVariations = true;
    for (int i = 0; i < 2; ++i)
    {
        // Equal in both models, under two names: one shared material, the first model's.
        AddMaterial(*m_vModels[i], 11, i == 0 ? "Fern" : "Frond", 0.2f).m_fVariationAmount = 0.5f;
        AddGeometry(*m_vModels[i], 11, 0.0f);
    }
    const CAssets::SMaterial sFern = *m_vModels[0]->GetAssets()->FindMaterial(11);
    m_vNames = {"Oak", "Pine"};

    EXPECT_EQ(Export(2, ".tqc"), std::vector<CExportManager::EResult>(2, CExportManager::EXPORT_WRITTEN));
    ASSERT_EQ(cExporter.m_vCalls.size(), 2u);
    for (const SCall& sCall : cExporter.m_vCalls)
    {
        SCOPED_TRACE(sCall.m_strPath);
        EXPECT_EQ(sCall.m_mapMaterials,
                  (std::map<int, std::string>{
                      {1, "Fern_Mat"}, {1001, "Fern_v2_Mat"}, {2001, "Fern_v3_Mat"}, {3001, "Fern_v4_Mat"}}));
        // The base keeps no colour variation, variation k its own one alone.
        for (int k = 0; k <= 3; ++k)
        {
            const std::vector<float>& vVariations = sCall.m_mapVariations.at(1 + 1000 * k);
            for (int i = 0; i < 9; ++i)
                EXPECT_FLOAT_EQ(vVariations[i], i / 3 == k - 1 ? sFern.m_afVariations[i] : -1.0f)
                    << k << " " << i;
        }
    }
}
