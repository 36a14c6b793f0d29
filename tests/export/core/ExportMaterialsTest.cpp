/*
 * Checks how materials are named and varied, how their maps become texture files and entries of a
 * Materials XML, and how the exporter roster fills the two registries. Most tests put materials
 * straight into a CTreeGeometry, call ExportMaterials and then read the result back from the
 * folder, the XML, the log and the geometry's texture summaries. The geometry is changed on the
 * way: names are sanitised, summaries are added and maps without a usable texture lose their file
 * name. Small helpers write flat source images and read back the shape of the written ones. One
 * test hands ExportMaterials an open transaction to show that textures and mesh reach their places
 * together or not at all.
 */
#include "export/core/ExportMaterials.h"
#include "export/core/CExportSummary.h"
#include "export/core/CExportTransaction.h"
#include "export/core/CRosterExporter.h"
#include "framework/OrlSaveFile.h"
#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"

#include "tests/support/FileFaults.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <FreeImage.h>
#include <QDir>
#include <gtest/gtest.h>
#include <omp.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

TEST(ExportMaterials, NamesBecomeFileSafeAndKeepLettersOfAnyScript)
{
    // A run of characters that cannot stay becomes a single underscore, so " #" in the first row
    // gives one. In the third row the trailing run leaves one underscore and "_Mat" brings
    // another, hence the two in a row. The dot of ".png" is replaced like a path separator, and an
    // empty name is left with the suffix alone.
    const struct
    {
        const char* m_pszName;
        const char* m_pszSanitized;
    } aCases[] = {
        {"Oak bark #2", "Oak_bark_2_Mat"},
        {"Leaf", "Leaf_Mat"},
        {"__a  b__", "_a_b__Mat"},
        {"Ahorn Blätter", "Ahorn_Blätter_Mat"},
        {"枫叶 1", "枫叶_1_Mat"},
        {"a/b\\c.png", "a_b_c_png_Mat"},
        {"", "_Mat"},
    };
    for (const auto& sCase : aCases)
        EXPECT_EQ(SanitizeMaterialName(sCase.m_pszName), sCase.m_pszSanitized) << sCase.m_pszName;
}

TEST(ExportMaterials, MaterialsThatSanitiseAlikeGetDistinctNames)
{
    // "Bark #1" and "Bark_1" both sanitise to "Bark_1". The lower id keeps that name, and the
    // other gets its number before the suffix, which leaves "_Mat" at the end where the texture
    // names cut it off.
    CTreeGeometry cGeometry;
    for (const auto& entry :
         {std::make_pair(1, "Bark #1"), std::make_pair(2, "Bark_1"), std::make_pair(3, "Leaf")})
    {
        cGeometry.m_mapMaterials[entry.first].m_nId = entry.first;
        cGeometry.m_mapMaterials[entry.first].m_strName = entry.second;
    }
    SanitizeMaterialNames(cGeometry);
    EXPECT_EQ(cGeometry.m_mapMaterials[1].m_strName, "Bark_1_Mat");
    EXPECT_EQ(cGeometry.m_mapMaterials[2].m_strName, "Bark_1_2_Mat");
    // The map is keyed by name, so two materials with equal names would leave only two entries.
    EXPECT_EQ(cGeometry.m_mapMaterialsByName.size(), 3u);
    // A second naming keeps the names.
    SanitizeMaterialNames(cGeometry);
    // Naming must be repeatable: a material that already has its suffix and number must not
    // collect more of them.
    EXPECT_EQ(cGeometry.m_mapMaterials[2].m_strName, "Bark_1_2_Mat");
    EXPECT_EQ(cGeometry.m_mapMaterialsByName.at("Bark_1_2_Mat"), 2);
}

TEST(ExportMaterials, TextureNamesAndFileExtensionCuts)
{
    // The "_Mat" suffix is dropped. Colour adds nothing to the name and the other maps add their
    // kind, so the maps of one material never claim the same file.
    EXPECT_EQ(GetExportTextureName("Leaf_Mat", MAP_COLOR), "Leaf");
    EXPECT_EQ(GetExportTextureName("Leaf_Mat", MAP_OPACITY), "Leaf_Opacity");
    EXPECT_EQ(GetExportTextureName("Bark_Mat", MAP_NORMAL), "Bark_Normal");
    // The dot belongs to a folder here, so only a dot after the last separator, slash or
    // backslash, counts as the start of an extension.
    EXPECT_EQ(CutFileExtension("/data.old/tree"), "/data.old/tree");
    EXPECT_EQ(CutFileExtension("C:\\data.old\\tree"), "C:\\data.old\\tree");
    EXPECT_EQ(CutFileExtension("out/tree.obj"), "out/tree");
    EXPECT_EQ(CutFileExtension("tree"), "tree");
}

TEST(ExportMaterials, MapsWhoseTexturesCannotBeWrittenBecomeConstants)
{
    dvtest::TempDir cDir;
    CTreeGeometry cGeometry;
    CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[4];
    sMaterial.m_nId = 4;
    sMaterial.m_strName = "Leaf";
    // No such file exists, so the export cannot write the texture and has to fall back on the
    // colour set below.
    sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = "/textures/leaf_color.png";
    sMaterial.m_aMaps[MAP_COLOR].m_vecColor = OrlVec3(0.25f, 0.5f, 0.75f);
    sMaterial.m_aMaps[MAP_AO].m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
    const std::string strPath = cDir.File("tree.dvmat");
    dvtest::SysApp().Clear();
    // A texture that cannot be written does not fail the export; it is logged and the map becomes
    // a constant.
    ASSERT_TRUE(ExportMaterials(cGeometry, strPath, cDir.File("tree.obj"), nullptr, false));
    const std::string strXml = dvtest::ReadFile(strPath);
    EXPECT_NE(strXml.find("Generated using Dravolith tools"), std::string::npos);
    EXPECT_NE(strXml.find("Name=\"Leaf_Mat\""), std::string::npos) << strXml;
    EXPECT_EQ(strXml.find("File="), std::string::npos) << strXml;
    EXPECT_NE(strXml.find("<Map Name=\"Color\" ColorR=\"0.25\""), std::string::npos) << strXml;
    // No Opacity or Normal constants, and an occlusion of 1 is left out.
    EXPECT_EQ(strXml.find("Name=\"Opacity\""), std::string::npos);
    EXPECT_EQ(strXml.find("Name=\"AO\""), std::string::npos);
    EXPECT_TRUE(dvtest::SysApp().Contains("Leaf.png"));
    // The geometry itself was changed, so code that reads the materials afterwards sees a constant
    // too and does not refer to a texture that was never written.
    EXPECT_TRUE(cGeometry.m_mapMaterials[4].m_aMaps[MAP_COLOR].m_strTexFilename.empty());
}

TEST(ExportMaterials, SkippedWritingStillNamesTheTextureFiles)
{
    dvtest::TempDir cDir;
    SExportOptions sOptions;
    // The source files do not exist either, but with writing skipped nothing opens them, and the
    // maps keep their file entries.
    sOptions.TextureSkipWriting = true;
    CTreeGeometry cGeometry(nullptr, sOptions);
    CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[1];
    sMaterial.m_nId = 1;
    sMaterial.m_strName = "Leaf";
    sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = "/textures/leaf_color.tga";
    sMaterial.m_aMaps[MAP_OPACITY].m_strTexFilename = "/textures/leaf_alpha.tga";
    ASSERT_TRUE(ExportMaterials(cGeometry, cDir.File("tree.dvmat"), cDir.File("tree.obj"), nullptr, false));
    const std::string strXml = dvtest::ReadFile(cDir.File("tree.dvmat"));
    // The target name comes from the material, with the extension changed from tga to png, while
    // Source keeps the path as it was given.
    EXPECT_NE(strXml.find("File=\"Leaf.png\" Source=\"/textures/leaf_color.tga\""), std::string::npos)
        << strXml;
    EXPECT_NE(strXml.find("File=\"Leaf_Opacity.png\""), std::string::npos) << strXml;
}

TEST(ExportMaterials, VariationsGetCopiesAndChunksMoveToTheirCopy)
{
    CTreeGeometry cGeometry;
    CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[5];
    sMaterial.m_nId = 5;
    sMaterial.m_strName = "Leaf";
    // An amount above 0 gives the material variation copies.
    sMaterial.m_fVariationAmount = 0.5f;
    CSkin cSkin;
    cSkin.SetNumVertices(3);
    for (unsigned int i = 0; i < 3; ++i)
        CSkinVertex::SetDefaultValues(&cSkin.GetVertices()[i]);
    // Only the first vertex gets a value of its own; it decides which of the copies the chunk is
    // moved to.
    cSkin.GetVertices()[0].m_fBinormalW = 0.6f;
    cSkin.CopyIndices(std::vector<unsigned int>{0, 1, 2});
    STreeGeometryChunk sChunk;
    // The chunk points at the skin on the stack, which therefore has to outlive its use in the
    // geometry.
    sChunk.m_pSkin = &cSkin;
    sChunk.m_nMaterial = 5;
    cGeometry.m_vecChunks.push_back(sChunk);

    PrepareMaterialVariations(cGeometry);
    // Copies are numbered in steps of 1000 above the base id: 5 + 2 x 1000 = 2005 is the third
    // variation, named with "_v3".
    EXPECT_EQ(cGeometry.m_vecChunks[0].m_nMaterial, 2005);
    ASSERT_EQ(cGeometry.m_mapMaterials.count(2005), 1u);
    const CAssets::SMaterial& sCopy = cGeometry.m_mapMaterials[2005];
    EXPECT_EQ(sCopy.m_strName, "Leaf_v3_Mat");
    // The sign marks which slots are in use: slot 0 is negative and slot 3 is not in the copy,
    // while slot 3 is negative in the base.
    EXPECT_LT(sCopy.m_afVariations[0], 0.0f);
    EXPECT_GE(sCopy.m_afVariations[3], 0.0f);
    EXPECT_LT(cGeometry.m_mapMaterials[5].m_afVariations[3], 0.0f);
    // The other copies exist as well, although no chunk uses them.
    EXPECT_EQ(cGeometry.m_mapMaterials[1005].m_strName, "Leaf_v2_Mat");
    EXPECT_EQ(cGeometry.m_mapMaterials[3005].m_strName, "Leaf_v4_Mat");
}

TEST(ExporterRoster, IdentitiesFillTheRegistriesAndOrderTheFileTypeLists)
{
    class CWriterless : public CRosterExporter
    {
    public:
        using CRosterExporter::CRosterExporter;

    protected:
        // The roster test needs only the identities, so nothing is ever exported through these
        // objects.
        bool ExportFile() override { return false; }
    };
    // The program's registries may hold built-in formats; test on the roster alone.
    const CTreeGeometryExporter::Registry mapPlain = CTreeGeometryExporter::GetRegistry(false);
    const CTreeGeometryExporter::Registry mapGame = CTreeGeometryExporter::GetRegistry(true);
    for (const auto& entry : mapPlain)
        CTreeGeometryExporter::Unregister(entry.first, entry.second);
    for (const auto& entry : mapGame)
        CTreeGeometryExporter::Unregister(entry.first, entry.second);

    // Owns the exporters, while the registries hold raw pointers to them; the entries must be
    // removed before this vector goes out of scope.
    std::vector<std::unique_ptr<CWriterless>> vExporters;
    for (const SExporterIdentity& sIdentity : GetExporterRoster())
    {
        vExporters.push_back(std::make_unique<CWriterless>(sIdentity));
        // Plain and game formats go through the same call; the exporter's own identity decides
        // which registry receives it.
        CTreeGeometryExporter::Register(sIdentity.m_pszExtension, vExporters.back().get());
    }
    EXPECT_EQ(CTreeGeometryExporter::GetRegistry(false).size(), 3u);
    EXPECT_EQ(CTreeGeometryExporter::GetRegistry(true).size(), 7u);
    // These three extensions are in both registries, so each lookup has to return the exporter of
    // its own kind.
    for (const char* pszExtension : {"obj", "usd", "xml"})
    {
        CTreeGeometryExporter* pPlain =
            CTreeGeometryExporter::GetExporterForFilename(std::string("t.") + pszExtension);
        CTreeGeometryExporter* pGame =
            CTreeGeometryExporter::GetGameExporterForFilename(std::string("t.") + pszExtension);
        ASSERT_NE(pPlain, nullptr);
        ASSERT_NE(pGame, nullptr);
        EXPECT_FALSE(pPlain->IsGameExporter());
        EXPECT_TRUE(pGame->IsGameExporter());
    }
    // The text is in the form Qt file dialogs take, with two semicolons between entries. The exact
    // comparison fixes the order too, which an iteration sorted by extension would not give: "dv"
    // and "dv9" come before "dvsdk", but FBX comes before OBJ only because the roster says so.
    EXPECT_EQ(CTreeGeometryExporter::GetExportFilenameFilters(true),
              "Tolva / UnrealEngine (*.dv);;UnrealEngine (*.dv9);;Dravolith SDK (*.dvsdk);;"
              "Autodesk FBX (*.fbx);;Wavefront OBJ (*.obj);;Universal Scene Description (*.usd);;"
              "Dravolith Raw XML (*.xml)");
    EXPECT_EQ(CTreeGeometryExporter::GetExportFilenameFilters(false),
              "Wavefront OBJ (*.obj);;Universal Scene Description (*.usd);;Dravolith Raw XML (*.xml)");

    // The OBJ format's dialog options and wind algorithm.
    std::set<SExportOptions::EExportProperties> setShown;
    CTreeGeometryExporter* pObj = CTreeGeometryExporter::GetExporterForFilename("t.obj");
    pObj->SetupCombinedDialog(setShown);
    EXPECT_EQ(setShown.size(), 16u);
    EXPECT_EQ(setShown.count(SExportOptions::EExportProperties::Grouping), 1u);
    EXPECT_EQ(setShown.count(SExportOptions::EExportProperties::TexturePacking), 0u);
    EXPECT_EQ(CTreeGeometryExporter::GetGameExporterForFilename("t.dv")->GetWantedWindAlgorithm(), 2);
    EXPECT_TRUE(
        CTreeGeometryExporter::GetGameExporterForFilename("t.xml")->GameExportGroupByWindGeometryType());
    EXPECT_FALSE(
        CTreeGeometryExporter::GetGameExporterForFilename("t.dv9")->GameExportGroupByWindGeometryType());

    // Clears out the roster's exporters first, so that the entries put back afterwards find their
    // extensions free.
    for (const auto& pExporter : vExporters)
        CTreeGeometryExporter::Unregister(pExporter->GetExtension(), pExporter.get());
    for (const auto& entry : mapPlain)
        CTreeGeometryExporter::Register(entry.first, entry.second);
    for (const auto& entry : mapGame)
        CTreeGeometryExporter::Register(entry.first, entry.second);
}

namespace
{
// A flat RGBA image file written with the image library.
std::string WriteFlatImage(const std::string& strPath, int nWidth, int nHeight, BYTE uiValue)
{
    // 32 bits per pixel make four bytes each, so every row is filled with nWidth x 4 bytes and the
    // alpha channel gets the same value as the colours.
    FIBITMAP* pBitmap = FreeImage_Allocate(nWidth, nHeight, 32);
    for (int y = 0; y < nHeight; ++y)
        std::fill_n(FreeImage_GetScanLine(pBitmap, y), nWidth * 4, uiValue);
    // The format follows from the extension in the path, which lets one helper write both TGA and
    // PNG sources.
    EXPECT_TRUE(FreeImage_Save(FreeImage_GetFIFFromFilename(strPath.c_str()), pBitmap, strPath.c_str(), 0));
    // FreeImage leaves the bitmap to the caller, who must unload it.
    FreeImage_Unload(pBitmap);
    return strPath;
}

// Width, height and bits per pixel of an image file; zeros when it cannot be read.
std::vector<unsigned> ImageShape(const std::string& strPath)
{
    // Looks at the file's content and not at its name, so a missing file gives FIF_UNKNOWN and
    // ends in the zeros below. Tests use a width of 0 to show that a texture was not written.
    const FREE_IMAGE_FORMAT eFormat = FreeImage_GetFileType(strPath.c_str(), 0);
    FIBITMAP* pBitmap = eFormat == FIF_UNKNOWN ? nullptr : FreeImage_Load(eFormat, strPath.c_str(), 0);
    if (pBitmap == nullptr)
        return {0, 0, 0};
    std::vector<unsigned> vShape = {FreeImage_GetWidth(pBitmap), FreeImage_GetHeight(pBitmap),
                                    FreeImage_GetBPP(pBitmap)};
    FreeImage_Unload(pBitmap);
    return vShape;
}

} // namespace

TEST(ExportMaterials, MapsAreWrittenAsTextureFilesWithTheirSummaries)
{
    dvtest::TempDir cDir;
    const std::string strColor = WriteFlatImage(cDir.File("leaf_color.tga"), 64, 32, 200);
    const std::string strOpacity = WriteFlatImage(cDir.File("leaf_alpha.png"), 16, 16, 255);
    // Keeps the results apart from the source images, and the folder is there before the export
    // starts.
    ASSERT_EQ(mkdir(cDir.File("out").c_str(), 0755), 0);
    CTreeGeometry cGeometry;
    CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[3];
    sMaterial.m_nId = 3;
    sMaterial.m_strName = "Leaf";
    sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = strColor;
    sMaterial.m_aMaps[MAP_OPACITY].m_strTexFilename = strOpacity;
    // Taking a single channel makes the written texture an 8-bit grayscale image although its
    // source has 32 bits.
    sMaterial.m_aMaps[MAP_OPACITY].m_nTexSource = MAP_SOURCE_RED;
    // A generated map has no file but is written all the same.
    sMaterial.m_aMaps[MAP_NORMAL].m_sGenerate.m_nType = SGenerateMap::TYPE_NOISE;

    dvtest::SysApp().Clear();
    ASSERT_TRUE(
        ExportMaterials(cGeometry, cDir.File("out/tree.dvmat"), cDir.File("out/tree.obj"), nullptr, false));
    // The size of the source is kept, while the 32 bits become 24 because the colour texture
    // carries no alpha.
    EXPECT_EQ(ImageShape(cDir.File("out/Leaf.png")), (std::vector<unsigned>{64, 32, 24}));
    EXPECT_EQ(ImageShape(cDir.File("out/Leaf_Opacity.png")), (std::vector<unsigned>{16, 16, 8}));
    // A generated map has no source to take a size from and comes out at 1024 x 1024 here.
    EXPECT_EQ(ImageShape(cDir.File("out/Leaf_Normal.png")), (std::vector<unsigned>{1024, 1024, 24}));

    const std::string strXml = dvtest::ReadFile(cDir.File("out/tree.dvmat"));
    EXPECT_NE(strXml.find("File=\"Leaf.png\" Source=\"" + strColor + "\""), std::string::npos) << strXml;
    EXPECT_NE(strXml.find("File=\"Leaf_Opacity.png\""), std::string::npos) << strXml;
    EXPECT_NE(strXml.find("File=\"Leaf_Normal.png\""), std::string::npos) << strXml;

    // One summary per written texture, in the order of the maps: colour first, then opacity, then
    // normal.
    ASSERT_EQ(cGeometry.m_vecTextureSummaries.size(), 3u);
    const STextureSummary& sFirst = cGeometry.m_vecTextureSummaries[0];
    EXPECT_EQ(sFirst.m_nMaterialID, 3);
    EXPECT_EQ(sFirst.m_strFile, cDir.File("out/Leaf.png"));
    EXPECT_EQ(sFirst.m_strFormat, "PNG (RGB)");
    EXPECT_EQ(sFirst.m_nWidth, 64);
    EXPECT_EQ(cGeometry.m_vecTextureSummaries[1].m_strFormat, "PNG (Grayscale)");

    // The export summary lists them under the material.
    const std::string strSummary =
        BuildExportSummary({MakeExportSummaryFile(cGeometry, cDir.File("out/tree.obj"))});
    EXPECT_NE(strSummary.find("ID 3 - Leaf_Mat"), std::string::npos) << strSummary;
    EXPECT_NE(strSummary.find("64x32"), std::string::npos) << strSummary;
    EXPECT_NE(strSummary.find("PNG (Grayscale)"), std::string::npos) << strSummary;
}

// The maps of several materials are loaded and written several at once: files, the Materials XML and
// the summaries in their order are what one thread gives, and a map whose file is missing among them
// still becomes its constant while the maps after it are written.
// The texture files are files of the export: when its last file (the mesh) cannot be stored, the older
// textures stay byte for byte and no new one or temporary file is left; a good export puts all in place.
TEST(ExportMaterials, TexturesTakeTheirPlacesOnlyWithTheExportsOtherFiles)
{
    // Names the file call that fails during the commit, if any; the last case runs the same export
    // undisturbed.
    enum class EFault
    {
        None,
        Write,
        Fsync
    };
    const struct
    {
        const char* m_pszCase;
        EFault m_eFault;
    } aCases[] = {{"the mesh's write fails", EFault::Write},
                  {"the mesh cannot be stored", EFault::Fsync},
                  {"nothing fails", EFault::None}};
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pszCase);
        dvtest::TempDir cDir;
        // One texture already exists and the normal map does not, so the failing cases cover both
        // replacing a file and adding one.
        const std::string strOldColor = cDir.WriteFile("Leaf.png", "the older colour texture");
        const std::string strMesh = cDir.WriteFile("tree.obj", "the older mesh");
        CTreeGeometry cGeometry;
        CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[2];
        sMaterial.m_nId = 2;
        sMaterial.m_strName = "Leaf";
        // Generated maps need no source images, which keeps the folder listing down to the
        // export's own files.
        sMaterial.m_aMaps[MAP_COLOR].m_sGenerate.m_nType = SGenerateMap::TYPE_NOISE;
        sMaterial.m_aMaps[MAP_NORMAL].m_sGenerate.m_nType = SGenerateMap::TYPE_NOISE;

        CExportTransaction cFiles;
        // Opened before the textures are written, so the mesh and the textures belong to one
        // transaction that the test commits itself.
        OrlSaveFile* pMesh = cFiles.Open(strMesh, true);
        ASSERT_NE(pMesh, nullptr);
        ASSERT_TRUE(ExportMaterials(cGeometry, cFiles, cDir.File("tree.dvmat"), strMesh, false));
        // The summaries are filled when the textures are prepared, before any of them has reached
        // its place.
        ASSERT_EQ(cGeometry.m_vecTextureSummaries.size(), 2u);
        ASSERT_TRUE(pMesh->Write("v 0 0 0\n", 8));
        std::unique_ptr<dvtest::ScopedFileFault> pFault;
        // The fault is set only now, after textures and mesh were written without trouble, so it
        // can strike nothing but the commit.
        if (sCase.m_eFault != EFault::None)
            pFault = std::make_unique<dvtest::ScopedFileFault>(
                sCase.m_eFault == EFault::Write ? dvtest::EFileCall::Write : dvtest::EFileCall::Fsync,
                ENOSPC);
        const bool bCommitted = cFiles.Commit();
        if (pFault != nullptr)
        {
            // Without this check a fault that never struck would make the case prove nothing.
            EXPECT_TRUE(pFault->Happened());
            EXPECT_FALSE(bCommitted);
            // Compared inside EXPECT_TRUE so that a failure does not print the bytes of a whole
            // image.
            EXPECT_TRUE(dvtest::ReadFile(strOldColor) == "the older colour texture")
                << "the older texture changed";
            EXPECT_EQ(dvtest::ReadFile(strMesh), "the older mesh");
            // The listing is complete: no Leaf_Normal.png, no tree.dvmat and no temporary file
            // stayed behind.
            EXPECT_EQ(dvtest::FolderListing(cDir.Path()), "Leaf.png tree.obj");
            continue;
        }
        EXPECT_TRUE(bCommitted);
        EXPECT_EQ(ImageShape(strOldColor), (std::vector<unsigned>{1024, 1024, 24}));
        EXPECT_EQ(ImageShape(cDir.File("Leaf_Normal.png")), (std::vector<unsigned>{1024, 1024, 24}));
        EXPECT_EQ(dvtest::ReadFile(strMesh), "v 0 0 0\n");
        EXPECT_EQ(dvtest::FolderListing(cDir.Path()), "Leaf.png Leaf_Normal.png tree.dvmat tree.obj");
    }
}

TEST(ExportMaterials, TexturesWrittenAtOnceMatchThoseWrittenOneByOne)
{
    dvtest::TempDir cDir;
    const std::string strColor = WriteFlatImage(cDir.File("bark.png"), 96, 48, 150);
    const std::string strAlpha = WriteFlatImage(cDir.File("alpha.tga"), 32, 32, 255);
    // Builds the same four materials afresh for each call, exports them with the given number of
    // threads and returns one line per summary, so that two runs can be compared as lists.
    const auto Export = [&](int nThreads, const std::string& strFolder)
    {
        EXPECT_EQ(mkdir(cDir.File(strFolder).c_str(), 0755), 0);
        CTreeGeometry cGeometry;
        for (int nId = 1; nId <= 4; ++nId)
        {
            CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[nId];
            sMaterial.m_nId = nId;
            sMaterial.m_strName = "Mat" + std::to_string(nId);
            // The missing file belongs to the second material, so work that comes after the
            // failure has to be finished as well.
            sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = nId == 2 ? cDir.File("missing.png") : strColor;
            // A different contrast for each material makes the colour textures differ, so a mix-up
            // between threads would show in the bytes.
            sMaterial.m_aMaps[MAP_COLOR].m_fTexContrast = 0.1f * static_cast<float>(nId);
            sMaterial.m_aMaps[MAP_OPACITY].m_strTexFilename = strAlpha;
            sMaterial.m_aMaps[MAP_OPACITY].m_nTexSource = MAP_SOURCE_RED;
            sMaterial.m_aMaps[MAP_NORMAL].m_sGenerate.m_nType =
                nId % 2 == 0 ? SGenerateMap::TYPE_RADIAL : SGenerateMap::TYPE_NOISE;
            // A new material draws its own noise seed: both exports get the same one.
            sMaterial.m_aMaps[MAP_NORMAL].m_sGenerate.m_nNoiseSeed = 40 + nId;
        }
        const int nWas = omp_get_max_threads();
        // The team size is set for the whole calling thread and is put back right after the
        // export, before the results are collected.
        omp_set_num_threads(nThreads);
        dvtest::SysApp().Clear();
        EXPECT_TRUE(ExportMaterials(cGeometry, cDir.File(strFolder + "/tree.dvmat"),
                                    cDir.File(strFolder + "/tree.obj"), nullptr, false));
        omp_set_num_threads(nWas);
        EXPECT_TRUE(dvtest::SysApp().Contains("missing.png"));
        std::vector<std::string> vSummaries;
        for (const STextureSummary& sSummary : cGeometry.m_vecTextureSummaries)
        {
            // The folder is cut off the file name because the two runs write to different ones.
            vSummaries.push_back(std::to_string(sSummary.m_nMaterialID) + " " +
                                 sSummary.m_strFile.substr(sSummary.m_strFile.rfind('/') + 1) + " " +
                                 sSummary.m_strFormat + " " + std::to_string(sSummary.m_nWidth));
        }
        return vSummaries;
    };
    const std::vector<std::string> vOne = Export(1, "one");
    const std::vector<std::string> vMany = Export(16, "many");
    EXPECT_EQ(vOne, vMany);
    // Four materials with three maps each make 12, less the one colour map whose source is
    // missing.
    ASSERT_EQ(vOne.size(), 11u);
    EXPECT_EQ(vOne[0], "1 Mat1.png PNG (RGB) 96");
    // Material 1 fills entries 0 to 2. Material 2 has no colour texture, so its opacity comes
    // next.
    EXPECT_EQ(vOne[3], "2 Mat2_Opacity.png PNG (Grayscale) 32");
    EXPECT_EQ(dvtest::ReadFile(cDir.File("one/tree.dvmat")), dvtest::ReadFile(cDir.File("many/tree.dvmat")));
    EXPECT_EQ(ImageShape(cDir.File("many/Mat2.png"))[0], 0u);
    for (const char* pszFile : {"Mat1.png", "Mat1_Opacity.png", "Mat1_Normal.png", "Mat2_Normal.png",
                                "Mat3.png", "Mat4.png", "Mat4_Normal.png"})
    {
        const std::string strOne = dvtest::ReadFile(cDir.File(std::string("one/") + pszFile));
        // Two missing files would compare equal, so each file must first be shown to have content.
        EXPECT_FALSE(strOne.empty()) << pszFile;
        EXPECT_TRUE(strOne == dvtest::ReadFile(cDir.File(std::string("many/") + pszFile))) << pszFile;
    }
    const std::string strXml = dvtest::ReadFile(cDir.File("many/tree.dvmat"));
    // Searching from this position skips material 1. Its colour map has a texture in any case, so
    // only a map turned into a constant has ColorR right after the name.
    const std::size_t nMat2 = strXml.find("Name=\"Mat2_Mat\"");
    ASSERT_NE(nMat2, std::string::npos);
    EXPECT_NE(strXml.find("<Map Name=\"Color\" ColorR=", nMat2), std::string::npos) << strXml;
}

TEST(ExportMaterials, TiledBakedMapsWriteOneTexturePerTileAndOneMapElement)
{
    dvtest::TempDir cDir;
    // Tiles are numbered from 1001 upwards, and each has a file of its own.
    for (int nTile = 1001; nTile <= 1003; ++nTile)
        WriteFlatImage(cDir.File("Tree_Color." + std::to_string(nTile) + ".tga"), 8, 8, 90);
    ASSERT_EQ(mkdir(cDir.File("out").c_str(), 0755), 0);
    SExportOptions sOptions;
    sOptions.TextureUnwrapUVs = true;
    CTreeGeometry cGeometry(nullptr, sOptions);
    // Two tiles laid out (a third file lies around from elsewhere); the second material shares the file.
    cGeometry.m_nMaxTileCount = 2;
    for (const int nId : {1, 2})
    {
        CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[nId];
        sMaterial.m_nId = nId;
        sMaterial.m_strName = nId == 1 ? "Bark" : "Twig";
        // The name holds the literal placeholder, which the export replaces by each tile number
        // when it reads and writes the files.
        sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = cDir.File("Tree_Color.<UDIM>.tga");
    }
    ASSERT_TRUE(
        ExportMaterials(cGeometry, cDir.File("out/tree.dvmat"), cDir.File("out/tree.obj"), nullptr, false));
    EXPECT_EQ(ImageShape(cDir.File("out/Tree_Color.1001.png"))[0], 8u);
    EXPECT_EQ(ImageShape(cDir.File("out/Tree_Color.1002.png"))[0], 8u);
    EXPECT_EQ(ImageShape(cDir.File("out/Tree_Color.1003.png"))[0], 0u);
    // Two tiles give two summaries although two materials use them, so a shared texture is written
    // once.
    EXPECT_EQ(cGeometry.m_vecTextureSummaries.size(), 2u);
    const std::string strXml = dvtest::ReadFile(cDir.File("out/tree.dvmat"));
    // The placeholder stays in the XML entry, with its angle brackets escaped as an attribute
    // value needs.
    const std::string strEntry = "File=\"Tree_Color.&lt;UDIM&gt;.png\"";
    const size_t nFirst = strXml.find(strEntry);
    ASSERT_NE(nFirst, std::string::npos) << strXml;
    // Starts one character behind the first hit, so it can find only a second entry.
    EXPECT_NE(strXml.find(strEntry, nFirst + 1), std::string::npos)
        << "the second material names the file too";

    // Without any tile the map is a constant.
    CTreeGeometry cNoTiles(nullptr, sOptions);
    cNoTiles.m_mapMaterials[1] = cGeometry.m_mapMaterials[1];
    // Set again because the copied material has already been through an export, which may have
    // changed its maps.
    cNoTiles.m_mapMaterials[1].m_aMaps[MAP_COLOR].m_strTexFilename = cDir.File("Tree_Color.<UDIM>.tga");
    ASSERT_TRUE(
        ExportMaterials(cNoTiles, cDir.File("out/t2.dvmat"), cDir.File("out/t2.obj"), nullptr, false));
    EXPECT_EQ(dvtest::ReadFile(cDir.File("out/t2.dvmat")).find("File="), std::string::npos);
}

TEST(ExportMaterials, VariationCopiesShareTheirBaseMapsAndConstantsFollowTheirValues)
{
    dvtest::TempDir cDir;
    const std::string strOpacity = WriteFlatImage(cDir.File("alpha.png"), 4, 4, 255);
    const std::string strColor = WriteFlatImage(cDir.File("colour.png"), 4, 4, 128);
    CTreeGeometry cGeometry;
    CAssets::SMaterial& sLeaf = cGeometry.m_mapMaterials[5];
    sLeaf.m_nId = 5;
    sLeaf.m_strName = "Leaf";
    sLeaf.m_fVariationAmount = 0.5f;
    sLeaf.m_aMaps[MAP_COLOR].m_strTexFilename = strColor;
    sLeaf.m_aMaps[MAP_OPACITY].m_strTexFilename = strOpacity;
    // The map is switched off and has no texture; its value below 1 must be written all the same.
    sLeaf.m_aMaps[MAP_AO].SetFlag(CAssets::SMaterial::SMap::FLAG_ENABLED, false);
    sLeaf.m_aMaps[MAP_AO].m_vecColor = OrlVec3(0.5f, 0.5f, 0.5f);
    // Makes the copies 1005, 2005 and 3005 beside the base, so the export below sees four
    // materials.
    PrepareMaterialVariations(cGeometry);

    // The export goes into the current folder when the path has none.
    const std::string strOld = QDir::currentPath().toStdString();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(cDir.Path())));
    // The result is only stored here, so that the current folder, which belongs to the whole
    // process, is restored before an ASSERT can leave the test.
    const bool bResult = ExportMaterials(cGeometry, "tree.dvmat", "tree.obj", nullptr, false);
    QDir::setCurrent(QString::fromStdString(strOld));
    ASSERT_TRUE(bResult);

    // Each copy has a colour map of its own, and shares the base's opacity texture.
    for (const char* pszFile : {"Leaf.png", "Leaf_v2.png", "Leaf_v3.png", "Leaf_v4.png", "Leaf_Opacity.png"})
        EXPECT_EQ(ImageShape(cDir.File(pszFile))[0], 4u) << pszFile;
    // A width of 0 shows that the copy got no opacity file of its own.
    EXPECT_EQ(ImageShape(cDir.File("Leaf_v3_Opacity.png"))[0], 0u);
    const std::string strXml = dvtest::ReadFile(cDir.File("tree.dvmat"));
    const size_t nCopy = strXml.find("Name=\"Leaf_v3_Mat\"");
    ASSERT_NE(nCopy, std::string::npos) << strXml;
    // Searching from the copy's name onwards makes sure that the base's own entry, which names the
    // same file, is not the one found.
    EXPECT_NE(strXml.find("<Map Name=\"Opacity\" File=\"Leaf_Opacity.png\"", nCopy), std::string::npos)
        << strXml;
    // Four colour textures, one for the base and one for each copy, and the single opacity texture
    // they share.
    EXPECT_EQ(cGeometry.m_vecTextureSummaries.size(), 5u);
    // An occlusion below 1 without texture is written as its value.
    EXPECT_NE(strXml.find("<Map Name=\"AO\" Value=\"0.5\""), std::string::npos) << strXml;
}
