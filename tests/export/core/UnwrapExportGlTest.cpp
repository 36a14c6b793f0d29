/*
 * Exports a sample tree document with its texture coordinates remapped, then reads the results
 * back with independent tools to check them. The fixture installs capture services that rely on a
 * current OpenGL context, and each test exports into the fixture's own temporary folder. The
 * exported files are loaded through Assimp, their coordinates are gathered into one bounding box
 * per material, and the maps their materials name are opened with FreeImage. One test also passes
 * its file through Blender, and the last takes the context away and expects a failed export that
 * leaves no files behind.
 */
#include "export/ExporterRegistration.h"
#include "export/core/CExportManager.h"
#include "export/core/CaptureDrawServices.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "geometry/SCaptureServices.h"
#include "geometry/SExportOptions.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlContext.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ApplicationProperties.h"

#include <FreeImage.h>
#include <QDir>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <map>
#include <set>
#include <string>

namespace
{
// Joins the recorded messages without separators. The tests search this text for markers and print
// it when an expectation fails.
std::string ConsoleText()
{
    std::string strText;
    for (const std::string& strLine : dvtest::SysApp().Messages())
        strText += strLine;
    return strText;
}

// Axis-aligned bounds of texture coordinates, grown one point at a time.
struct SBox
{
    // The inverted start makes the first Add set both corners. A box without points overlaps
    // nothing, because its minimum of FLT_MAX is below no maximum.
    float m_afMin[2] = {FLT_MAX, FLT_MAX};
    float m_afMax[2] = {-FLT_MAX, -FLT_MAX};
    void Add(float u, float v)
    {
        m_afMin[0] = std::min(m_afMin[0], u);
        m_afMin[1] = std::min(m_afMin[1], v);
        m_afMax[0] = std::max(m_afMax[0], u);
        m_afMax[1] = std::max(m_afMax[1], v);
    }
    // The comparisons are strict, so boxes that only share an edge count as disjoint: u ranges 0
    // to 0.5 and 0.5 to 1 fail on 0.5 < 0.5. Both axes must overlap for the result to be true.
    bool Overlaps(const SBox& o) const
    {
        return m_afMin[0] < o.m_afMax[0] && o.m_afMin[0] < m_afMax[0] && m_afMin[1] < o.m_afMax[1] &&
               o.m_afMin[1] < m_afMax[1];
    }
};

class UnwrapExportGl : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once, before the first test of the suite, so the registrations are in place before
        // a document is loaded or exported.
        RegisterGenerationModes();
        RegisterGeneratorKinds();
        RegisterExporters();
    }
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so no export is tried without
        // a valid context.
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        // Messages of an earlier test would otherwise reach the warning search and the message
        // count below.
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
        SCaptureServices sServices = MakeCaptureServices();
        // Creates no context of its own: it reports whether one is already current on the calling
        // thread, which m_cGl has to provide.
        sServices.m_fnMakeContextCurrent = [] { return QOpenGLContext::currentContext() != nullptr; };
        m_pScope = std::make_unique<CCaptureServicesScope>(sServices);
    }

    void TearDown() override { dvtest::SysApp().SetCustomPropertyFactory(nullptr); }

    // The sample computed for an export and exported to the file of the folder with the options.
    CExportManager::EResult ExportSample(const SExportOptions& sOptions, const std::string& strFile)
    {
        // The document lives only for this call, so callers judge the export by its result, the
        // messages and the files on disk.
        CTreeDocument cDocument;
        // A sample that does not load gives the same result as a failed export, so a test
        // expecting failure needs a second sign, such as the message, to tell them apart.
        if (!cDocument.LoadFile(DV_SAMPLE_DOCUMENT, false, nullptr, false))
            return CExportManager::EXPORT_FAILED;
        CTreeModel& cModel = cDocument.GetModel();
        // The model is computed before Start is given it, and without being drawn afterwards.
        cModel.ExportCompute(nullptr, CTreeModel::EDrawnAfterExport::NOT_DRAWN);
        std::map<std::string, std::string> mapUsage;
        return CExportManager::Get()->Start(&cModel, sOptions, QString::fromStdString(m_cDir.File(strFile)),
                                            mapUsage, CExportManager::EModelAfter::DISCARDED);
    }
    // Every texture coordinate of the scene lies in the unit square; the bounds of each material's.
    static std::map<unsigned int, SBox> CellsInUnitSquare(const aiScene& sScene)
    {
        // Keyed by material index, so meshes sharing a material grow one common box.
        std::map<unsigned int, SBox> mapCells;
        for (unsigned int m = 0; m < sScene.mNumMeshes; ++m)
        {
            const aiMesh* pMesh = sScene.mMeshes[m];
            // A non-fatal check, since the fatal ones cannot be used in a function that returns a
            // value. The loop repeats the condition so that a mesh without coordinates fails here
            // but is never dereferenced, and adds no box.
            EXPECT_TRUE(pMesh->HasTextureCoords(0));
            for (unsigned int v = 0; pMesh->HasTextureCoords(0) && v < pMesh->mNumVertices; ++v)
            {
                const aiVector3D& uv = pMesh->mTextureCoords[0][v];
                EXPECT_TRUE(uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f)
                    << "mesh " << m << " (" << uv.x << ", " << uv.y << ")";
                mapCells[pMesh->mMaterialIndex].Add(uv.x, uv.y);
            }
        }
        return mapCells;
    }

    // The files of every map the material names.
    static void MapsOf(const aiMaterial& sMaterial, std::set<std::string>& setMaps)
    {
        for (aiTextureType eType :
             {aiTextureType_DIFFUSE, aiTextureType_NORMALS, aiTextureType_OPACITY, aiTextureType_SPECULAR,
              aiTextureType_SHININESS, aiTextureType_EMISSIVE, aiTextureType_HEIGHT, aiTextureType_AMBIENT})
        {
            for (unsigned int t = 0; t < sMaterial.GetTextureCount(eType); ++t)
            {
                aiString strFile;
                sMaterial.GetTexture(eType, t, &strFile);
                // Assimp keeps a map line's options after the file name as part of the name.
                const std::string strName = strFile.C_Str();
                // "bark.png -bm 1" is cut at position 8 to "bark.png". Without " -" find returns
                // npos and substr keeps the whole name. The set drops maps named more than once.
                setMaps.insert(strName.substr(0, strName.find(" -")));
            }
        }
    }
    // Every map, named by its path or by its file beside the export, loads in FreeImage.
    void ExpectMapsLoad(const std::set<std::string>& setMaps) const
    {
        for (const std::string& strMap : setMaps)
        {
            // A name starting with '/' is used as it is. Otherwise the folders are stripped, with
            // either separator, and the file is looked for in the export folder: "maps\bark.png"
            // becomes "bark.png". With no separator npos + 1 wraps to 0, which keeps the full
            // name.
            const std::string strFile =
                strMap.find('/') == 0 ? strMap : m_cDir.File(strMap.substr(strMap.find_last_of("/\\") + 1));
            // The format is read from the file's content, so a missing or unrecognized file gives
            // FIF_UNKNOWN, leaves the bitmap null and fails the expectation below.
            const FREE_IMAGE_FORMAT eFormat = FreeImage_GetFileType(strFile.c_str(), 0);
            FIBITMAP* pBitmap =
                eFormat != FIF_UNKNOWN ? FreeImage_Load(eFormat, strFile.c_str(), 0) : nullptr;
            EXPECT_NE(pBitmap, nullptr) << strFile;
            if (pBitmap != nullptr)
                FreeImage_Unload(pBitmap);
        }
    }

    // Members are destroyed in reverse order, so the capture services scope ends while this
    // context object still exists. Keep it declared before m_pScope.
    dvtest::GlContext m_cGl;
    std::unique_ptr<CCaptureServicesScope> m_pScope;
    dvtest::TempDir m_cDir;
};

TEST_F(UnwrapExportGl, TheSampleUnwrappedToFbxKeepsItsCoordinatesInDisjointCellsAndNamesMapsThatLoad)
{
    SExportOptions sOptions;
    sOptions.TextureUnwrapUVs = true;
    ASSERT_EQ(ExportSample(sOptions, "tree.fbx"), CExportManager::EXPORT_WRITTEN) << ConsoleText();
    // The sample's flat layers are dropped as empty, which is normal: no warning names them.
    EXPECT_EQ(ConsoleText().find("<warning>"), std::string::npos) << ConsoleText();

    Assimp::Importer cImporter;
    // The importer owns the scene, so cImporter must outlive each use of pScene.
    const aiScene* pScene = cImporter.ReadFile(m_cDir.File("tree.fbx"), aiProcess_Triangulate);
    ASSERT_NE(pScene, nullptr) << cImporter.GetErrorString();
    const std::map<unsigned int, SBox> mapCells = CellsInUnitSquare(*pScene);
    ASSERT_FALSE(mapCells.empty()) << "each material's chunks stacked into a cell of their own";
    // Compares each pair once: materials 0, 1 and 2 give 0-1, 0-2 and 1-2.
    for (auto a = mapCells.begin(); a != mapCells.end(); ++a)
    {
        for (auto b = std::next(a); b != mapCells.end(); ++b)
            EXPECT_FALSE(a->second.Overlaps(b->second)) << "materials " << a->first << " and " << b->first;
    }

    // Blender reads the same coordinates.
    QProcess cBlender;
    // Blender leaves the arguments after "--" to the script, which gets the path of the export
    // there.
    cBlender.start("blender", {"-b", "--factory-startup", "--python", DV_UNWRAP_BLENDER_SCRIPT, "--",
                               QString::fromStdString(m_cDir.File("tree.fbx"))});
    // Also false when the program cannot be started, so this test needs Blender on the path.
    ASSERT_TRUE(cBlender.waitForFinished(120000)) << "blender did not finish";
    const QString strOut = QString::fromUtf8(cBlender.readAllStandardOutput());
    const int nAt = strOut.indexOf("UVS ");
    ASSERT_GE(nAt, 0) << strOut.toStdString() << cBlender.readAllStandardError().toStdString();
    // Only the line starting at the marker is split, since Blender prints text of its own around
    // it. The marker is field 0, followed by two counts that must be positive, two lower bounds
    // and two upper bounds. The size check keeps the indexing below in range.
    const QStringList vFields = strOut.mid(nAt).section('\n', 0, 0).split(' ');
    ASSERT_EQ(vFields.size(), 7);
    EXPECT_GT(vFields[1].toInt(), 0);
    EXPECT_GT(vFields[2].toInt(), 0);
    // The small tolerance on both limits absorbs rounding in the printed values.
    for (int i = 3; i < 5; ++i)
        EXPECT_GE(vFields[i].toDouble(), -1e-5) << strOut.toStdString();
    for (int i = 5; i < 7; ++i)
        EXPECT_LE(vFields[i].toDouble(), 1.0 + 1e-5) << strOut.toStdString();

    std::set<std::string> setMaps;
    for (unsigned int i = 0; i < pScene->mNumMaterials; ++i)
        MapsOf(*pScene->mMaterials[i], setMaps);
    ASSERT_FALSE(setMaps.empty());
    ExpectMapsLoad(setMaps);
}

TEST_F(UnwrapExportGl, AGameExportDrawsItsAtlasAndWritesItsMaterial)
{
    SExportOptions sOptions;
    sOptions.GameMode = true;
    sOptions.IncludeLightmapUVs = false;
    sOptions.TextureAtlasResolution = 256;
    // Everything into the atlas: with "Non-wrapping" the sample's bark, which wraps, keeps its own
    // coordinates.
    sOptions.AtlasInclude = SExportOptions::ATLAS_INCLUDE_EVERYTHING;
    sOptions.TexturePacking = "Standard";
    ASSERT_EQ(ExportSample(sOptions, "game.obj"), CExportManager::EXPORT_WRITTEN) << ConsoleText();
    Assimp::Importer cImporter;
    const aiScene* pScene = cImporter.ReadFile(m_cDir.File("game.obj"), 0);
    ASSERT_NE(pScene, nullptr) << cImporter.GetErrorString();
    std::set<std::string> setMaterials;
    for (unsigned int i = 0; i < pScene->mNumMaterials; ++i)
    {
        aiString strName;
        pScene->mMaterials[i]->Get(AI_MATKEY_NAME, strName);
        setMaterials.insert(strName.C_Str());
    }
    // A set holds a name at most once, so this proves the material is present, not that it was
    // written a single time.
    EXPECT_EQ(setMaterials.count("game_Mat"), 1u) << "the atlas's material is written";
    EXPECT_FALSE(CellsInUnitSquare(*pScene).empty());
    // Every mesh is drawn from the atlas, also those of chunks without a material of their own, and the
    // atlas material's maps load.
    ASSERT_GT(pScene->mNumMeshes, 0u);
    std::set<std::string> setMaps;
    for (unsigned int m = 0; m < pScene->mNumMeshes; ++m)
    {
        const aiMaterial& sMaterial = *pScene->mMaterials[pScene->mMeshes[m]->mMaterialIndex];
        aiString strName;
        sMaterial.Get(AI_MATKEY_NAME, strName);
        EXPECT_STREQ(strName.C_Str(), "game_Mat") << "mesh " << pScene->mMeshes[m]->mName.C_Str();
        MapsOf(sMaterial, setMaps);
    }
    EXPECT_FALSE(setMaps.empty()) << "the atlas material names its maps";
    ExpectMapsLoad(setMaps);
}

TEST_F(UnwrapExportGl, TwoSamplesExportedTogetherShareOneAtlas)
{
    // Declared outside the loop because vModels keeps pointers into these documents until the
    // combined export is done.
    CTreeDocument acDocuments[2];
    std::vector<CTreeModel*> vModels;
    for (CTreeDocument& cDocument : acDocuments)
    {
        ASSERT_TRUE(cDocument.LoadFile(DV_SAMPLE_DOCUMENT, false, nullptr, false));
        cDocument.GetModel().ExportCompute(nullptr, CTreeModel::EDrawnAfterExport::NOT_DRAWN);
        vModels.push_back(&cDocument.GetModel());
    }
    SExportOptions sOptions;
    sOptions.TextureUnwrapUVs = true;
    std::vector<std::string> vNames = {"Oak", "Pine"};
    std::map<std::string, std::string> mapUsage;
    const std::vector<CExportManager::EResult> vResults = CExportManager::Get()->StartCombined(
        vModels, vNames, sOptions, QString::fromStdString(m_cDir.Path()), ".fbx", "Shared", {}, mapUsage);
    // One result per model is expected, and comparing whole vectors checks their number as well.
    ASSERT_EQ(vResults, std::vector<CExportManager::EResult>(2, CExportManager::EXPORT_WRITTEN))
        << ConsoleText();
    for (const char* pszFile : {"Oak.fbx", "Pine.fbx"})
    {
        Assimp::Importer cImporter;
        const aiScene* pScene = cImporter.ReadFile(m_cDir.File(pszFile), aiProcess_Triangulate);
        ASSERT_NE(pScene, nullptr) << cImporter.GetErrorString();
        EXPECT_FALSE(CellsInUnitSquare(*pScene).empty()) << pszFile;
    }
    // The shared atlas's maps are named after it, once for both models.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(m_cDir.File("Shared_Opacity.png"))))
        << QDir(QString::fromStdString(m_cDir.Path())).entryList().join(' ').toStdString();
}

TEST_F(UnwrapExportGl, WithoutADisplayAnUnwrappedExportFailsWithOneMessageAndWritesNothing)
{
    SCaptureServices sNone = MakeCaptureServices();
    sNone.m_fnMakeContextCurrent = [] { return false; };
    // Set up after the fixture's scope and destroyed before it, so the two nest.
    CCaptureServicesScope cScope(sNone);
    SExportOptions sOptions;
    sOptions.TextureUnwrapUVs = true;
    EXPECT_EQ(ExportSample(sOptions, "tree.fbx"), CExportManager::EXPORT_FAILED);
    // Exactly one message: neither silence nor a repeat for each texture passes.
    EXPECT_EQ(dvtest::SysApp().Count("needs a display"), 1) << ConsoleText();
    EXPECT_TRUE(
        QDir(QString::fromStdString(m_cDir.Path())).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}
} // namespace
