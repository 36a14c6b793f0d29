#include "export/ExporterRegistration.h"
#include "export/core/CTreeGeometryExporter.h"
#include "export/core/ExportTextures.h"
#include "export/core/TexturePacking.h"

#include "framework/CShaderConstants.h"
#include "geometry/CTreeGeometry.h"
#include "render/display/CShader.h"
#include "render/display/ShaderSources.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/GlContext.h"
#include "tests/support/ShaderTestInstallation.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <FreeImage.h>
#include <ImfChannelList.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const c_pszHead =
    "void TexturePacking(STexturePackingInput sInput, inout STexturePackingOutput sOutput)\n{\n"
    "\tconst float3 vBlack = float3(0,0,0);\n";

// Packers whose pixels the tests compute on the CPU.
const char* const c_pszRedOnly = "\tsOutput.m_vTexture0 = float4(sInput.m_vColor.r, 0.0, 0.0, 0.0);\n}\n";
const char* const c_pszCopy = "\tsOutput.m_vTexture0 = float4(sInput.m_vColor, sInput.m_fOpacity);\n}\n";
const char* const c_pszConstant =
    "\tsOutput.m_vTexture0 = saturate(float4(0.5, 0.25, 1.0, 1.0));\n"
    "\tsOutput.m_vTexture1 = float4(vBlack, 0.0);\n"
    "\tsOutput.m_vTexture2 = float4(sInput.m_fBillboard, sInput.m_fTwoSided, 0.0, 1.0);\n}\n";

class TexturePackingGlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cContext.IsValid()) << m_cContext.Error();
        ClearMessages();
        std::filesystem::create_directories(m_cInstall.File("texture_packing"));
        std::filesystem::create_directories(m_cInstall.File("out"));
    }

    // Programs belong to this test's context, which ends with the test.
    void TearDown() override { CShader::FlushCache(false); }

    // A packer of the given outputs (each "<TextureN .../>") and code.
    void Packer(const std::string& strName, const std::string& strOutputs, const std::string& strCode,
                const std::string& strRootAttributes = std::string())
    {
        m_cInstall.Write("texture_packing/" + strName + ".xml",
                         "<DravolithTexturePacker Shader=\"" + strName + ".fx\"" + strRootAttributes + ">" +
                             strOutputs + "</DravolithTexturePacker>");
        m_cInstall.Write("texture_packing/" + strName + ".fx", std::string(c_pszHead) + strCode);
    }

    // An 8 x 4 colour map whose red rises along x and y, green and blue zero.
    std::string RedRamp()
    {
        FIBITMAP* pBitmap = FreeImage_Allocate(8, 4, 24);
        for (int y = 0; y < 4; ++y)
        {
            BYTE* pLine = FreeImage_GetScanLine(pBitmap, y);
            for (int x = 0; x < 8; ++x)
            {
                pLine[3 * x + FI_RGBA_RED] = static_cast<BYTE>(20 * x + 40 * y);
                pLine[3 * x + FI_RGBA_GREEN] = 0;
                pLine[3 * x + FI_RGBA_BLUE] = 0;
            }
        }
        const std::string strFile = m_cInstall.File("ramp.png");
        EXPECT_TRUE(FreeImage_Save(FIF_PNG, pBitmap, strFile.c_str()));
        FreeImage_Unload(pBitmap);
        return strFile;
    }

    CAssets::SMaterial& Material(CTreeGeometry& cGeometry, const std::string& strName)
    {
        CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[1];
        sMaterial.m_nId = 1;
        sMaterial.m_strName = strName;
        sMaterial.m_aMaps[MAP_OPACITY].m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
        return sMaterial;
    }

    // Clears the messages and keeps the installation as the program's.
    void ClearMessages()
    {
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetExePath(m_cInstall.File("bin"));
    }

    std::string Out(const std::string& strName) const { return m_cInstall.File("out/" + strName); }

    dvtest::GlContext m_cContext;
    dvtest::ShaderTestInstallation m_cInstall;
};

// While it lives, packing gets framebuffers that the driver refuses.
struct SRefusedFramebuffers
{
    SRefusedFramebuffers()
        : m_fnPrevious(SetPackingFramebufferMaker(
              [](int, int) { return std::make_unique<QOpenGLFramebufferObject>(0, 0); }))
    {
    }
    ~SRefusedFramebuffers() { SetPackingFramebufferMaker(m_fnPrevious); }
    SRefusedFramebuffers(const SRefusedFramebuffers&) = delete;
    SRefusedFramebuffers& operator=(const SRefusedFramebuffers&) = delete;

    PackingFramebufferMaker m_fnPrevious;
};

SExportOptions PackingOptions(const std::string& strPacker, const std::string& strFormat = "PNG")
{
    SExportOptions sOptions;
    sOptions.GameMode = true;
    sOptions.TexturePacking = strPacker;
    sOptions.TextureSaveFormat = strFormat;
    return sOptions;
}
} // namespace

TEST_F(TexturePackingGlTest, RedOnlyOutputKeepsOneChannelWithTheComputedPixels)
{
    Packer("RedOnly", "<Texture0 Suffix=\"_r\" />", c_pszRedOnly);
    const std::string strRamp = RedRamp();
    for (const char* pszFormat : {"PNG", "EXR"})
    {
        SCOPED_TRACE(pszFormat);
        CTreeGeometry cGeometry(nullptr, PackingOptions("RedOnly", pszFormat));
        CAssets::SMaterial& sMaterial = Material(cGeometry, "Leaf_Mat");
        sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = strRamp;
        // What the shader sees: the merged source as packing loads it.
        STextureData sSource;
        cGeometry.m_bPackingTextures = true;
        ASSERT_TRUE(LoadMergedTexture(cGeometry, sMaterial, MAP_COLOR, MAP_OPACITY, true, sSource));
        cGeometry.m_bPackingTextures = false;

        CTexturePacker cPacker(cGeometry);
        ASSERT_TRUE(cPacker.Prepare()) << testing::PrintToString(dvtest::SysApp().Messages());
        std::vector<SPackedTexture> vPacked;
        ASSERT_TRUE(cPacker.PackTextures(sMaterial, Out("tree.obj"), vPacked, false, nullptr));
        ASSERT_EQ(vPacked.size(), 1u);
        const std::string strName =
            std::string("Leaf_r.") + (std::string(pszFormat) == "PNG" ? "png" : "exr");
        EXPECT_EQ(vPacked[0].m_strFilename, strName);
        EXPECT_TRUE(vPacked[0].m_bUsed);
        ASSERT_EQ(cGeometry.m_vecTextureSummaries.size(), 1u);
        EXPECT_EQ(cGeometry.m_vecTextureSummaries[0].m_nMaterialID, 1);

        if (std::string(pszFormat) == "PNG")
        {
            FIBITMAP* pRead = FreeImage_Load(FIF_PNG, Out(strName).c_str());
            ASSERT_NE(pRead, nullptr);
            EXPECT_EQ(FreeImage_GetBPP(pRead), 8u) << "the red channel alone";
            ASSERT_EQ(FreeImage_GetWidth(pRead), static_cast<unsigned>(sSource.m_nWidth));
            for (int y = 0; y < sSource.m_nHeight; ++y)
                for (int x = 0; x < sSource.m_nWidth; ++x)
                {
                    const float fRed =
                        sSource.m_vecPixels[static_cast<std::size_t>(4 * (y * sSource.m_nWidth + x))];
                    EXPECT_NEAR(FreeImage_GetScanLine(pRead, y)[x], fRed * 255.0f, 1.0f) << x << "," << y;
                }
            FreeImage_Unload(pRead);
        }
        else
        {
            // OpenEXR's own library: one floating-point channel (the image library stores half floats).
            Imf::InputFile cFile(Out(strName).c_str());
            int nChannels = 0;
            for (Imf::ChannelList::ConstIterator it = cFile.header().channels().begin();
                 it != cFile.header().channels().end(); ++it)
            {
                ++nChannels;
                EXPECT_NE(it.channel().type, Imf::UINT);
            }
            EXPECT_EQ(nChannels, 1);
        }
    }
}

TEST_F(TexturePackingGlTest, ConstantOutputsBecomeColoursUnlessFilesAreForced)
{
    Packer("Constant", "<Texture0 Suffix=\"_c\" /><Texture1 /><Texture2 Suffix=\"_b\" />", c_pszConstant);
    Packer("ConstantTexture", "<Texture0 Suffix=\"_c\" Type=\"texture\" />", c_pszConstant);
    Packer("ConstantForced", "<Texture0 Suffix=\"_c\" />", c_pszConstant, " ForceTextures=\"TRUE\"");
    struct SCase
    {
        const char* m_pszPacker;
        bool m_bForce;
        bool m_bFile;
    };
    const SCase aCases[] = {
        {"Constant", false, false},
        {"Constant", true, true},
        {"ConstantTexture", false, true},
        {"ConstantForced", false, true},
    };
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE(std::string(sCase.m_pszPacker) + (sCase.m_bForce ? " forced" : ""));
        std::filesystem::remove(Out("Leaf_Billboard_c.png"));
        CTreeGeometry cGeometry(nullptr, PackingOptions(sCase.m_pszPacker));
        const CAssets::SMaterial& sMaterial = Material(cGeometry, "Leaf_Billboard_Mat");
        CTexturePacker cPacker(cGeometry);
        ASSERT_TRUE(cPacker.Prepare()) << testing::PrintToString(dvtest::SysApp().Messages());
        std::vector<SPackedTexture> vPacked;
        std::vector<std::string> vSuffixes;
        ASSERT_TRUE(cPacker.PackTextures(sMaterial, Out("tree.obj"), vPacked, sCase.m_bForce, &vSuffixes));
        ASSERT_EQ(vSuffixes.size(), 16u);
        EXPECT_EQ(vSuffixes[0], "_c");
        ASSERT_FALSE(vPacked.empty());
        EXPECT_TRUE(vPacked[0].m_bUsed);
        if (sCase.m_bFile)
        {
            EXPECT_EQ(vPacked[0].m_strFilename, "Leaf_Billboard_c.png");
            FIBITMAP* pRead = FreeImage_Load(FIF_PNG, Out("Leaf_Billboard_c.png").c_str());
            ASSERT_NE(pRead, nullptr);
            EXPECT_EQ(FreeImage_GetWidth(pRead), 4u);
            EXPECT_EQ(FreeImage_GetHeight(pRead), 4u);
            FreeImage_Unload(pRead);
        }
        else
        {
            EXPECT_TRUE(vPacked[0].m_strFilename.empty());
            EXPECT_FALSE(std::filesystem::exists(Out("Leaf_Billboard_c.png")));
            EXPECT_NEAR(vPacked[0].m_vColor.x, 128.0f / 255.0f, 1e-6f);
            EXPECT_NEAR(vPacked[0].m_vColor.y, 64.0f / 255.0f, 1.0f / 255.0f);
            EXPECT_EQ(vPacked[0].m_vColor.z, 1.0f);
            EXPECT_EQ(vPacked[0].m_vColor.w, 1.0f);
            // All zero: unused. The billboard value reaches the packer.
            ASSERT_EQ(vPacked.size(), 3u);
            EXPECT_FALSE(vPacked[1].m_bUsed);
            EXPECT_EQ(vPacked[2].m_vColor.x, 1.0f);
            EXPECT_EQ(vPacked[2].m_vColor.y, 0.0f);
        }
    }
}

TEST_F(TexturePackingGlTest, PackingPutsTheGlStateAndConstantsBack)
{
    Packer("Copy", "<Texture0 Suffix=\"_c\" /><Texture1 Skip=\"true\" />", c_pszCopy);
    CTreeGeometry cGeometry(nullptr, PackingOptions("Copy"));
    CAssets::SMaterial& sMaterial = Material(cGeometry, "Leaf_Mat");
    sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = RedRamp();
    g_cShaderConstants[0] = 3.0f;
    QOpenGLFunctions* pGl = QOpenGLContext::currentContext()->functions();
    GLint nBefore[3] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &nBefore[0]);
    glGetIntegerv(GL_VIEWPORT, &nBefore[1]);
    glEnable(GL_DEPTH_TEST);
    {
        CTexturePacker cPacker(cGeometry);
        ASSERT_TRUE(cPacker.Prepare());
        std::vector<SPackedTexture> vPacked;
        ASSERT_TRUE(cPacker.PackTextures(sMaterial, Out("tree.obj"), vPacked, false, nullptr));
        ASSERT_EQ(vPacked.size(), 2u);
        EXPECT_TRUE(vPacked[0].m_bUsed) << "opaque and varying: a file";
        EXPECT_FALSE(vPacked[1].m_bUsed) << "skipped";
    }
    GLint nAfter[3] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &nAfter[0]);
    glGetIntegerv(GL_VIEWPORT, &nAfter[1]);
    GLint nProgram = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &nProgram);
    EXPECT_EQ(nAfter[0], nBefore[0]);
    EXPECT_EQ(nAfter[1], nBefore[1]);
    EXPECT_EQ(nProgram, 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(g_cShaderConstants[0], 3.0f);
    for (int i = 394; i < 398; ++i)
        EXPECT_EQ(g_cShaderConstants[static_cast<std::size_t>(i)], 0.0f) << i;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    (void)pGl;
    glDisable(GL_DEPTH_TEST);
}

TEST_F(TexturePackingGlTest, DefinitionsThatDoNotLoadTurnPackingOffWithOneWarning)
{
    m_cInstall.Write("texture_packing/Other.xml", "<SomethingElse Shader=\"Copy.fx\" />");
    m_cInstall.Write("texture_packing/Broken.xml", "<DravolithTexturePacker Shader=");
    Packer("BadCode", "<Texture0 />", "\tsOutput.m_vTexture0 = undefinedThing;\n}\n");
    m_cInstall.Write("texture_packing/Escape.xml",
                     "<DravolithTexturePacker Shader=\"../standard_shaders/fs.fx\" />");
    for (const char* pszPacker :
         {"", "Absent", "Other", "Broken", "BadCode", "Escape", "../texture_packing/Other"})
    {
        SCOPED_TRACE(pszPacker);
        ClearMessages();
        CTreeGeometry cGeometry(nullptr, PackingOptions(pszPacker));
        const CAssets::SMaterial& sMaterial = Material(cGeometry, "Leaf_Mat");
        CTexturePacker cPacker(cGeometry);
        EXPECT_FALSE(cPacker.Prepare());
        EXPECT_FALSE(cPacker.Prepare()) << "not tried again";
        EXPECT_EQ(dvtest::SysApp().Count("Texture packing is off"), *pszPacker == 0 ? 0 : 1);
        std::vector<SPackedTexture> vPacked(3);
        EXPECT_FALSE(cPacker.PackTextures(sMaterial, Out("tree.obj"), vPacked, false, nullptr));
        EXPECT_TRUE(vPacked.empty());
    }
}

TEST(TexturePackingTest, DefinitionOutputsAreLookedUpByIndex)
{
    dvtest::TempDir cDir;
    STexturePackerDefinition sDefinition;
    std::string strError;
    cDir.WriteFile("none.xml", "<DravolithTexturePacker Shader=\"a.fx\" />");
    ASSERT_TRUE(ReadTexturePackerDefinition(cDir.File("none.xml"), sDefinition, strError)) << strError;
    EXPECT_EQ(sDefinition.m_nOutputs, 0);
    cDir.WriteFile("three.xml",
                   "<DravolithTexturePacker><Texture3 Suffix=\"_x\" MipGenerationFlag=\"rgbisnormal\" "
                   "Skip=\"True\" /></DravolithTexturePacker>");
    ASSERT_TRUE(ReadTexturePackerDefinition(cDir.File("three.xml"), sDefinition, strError)) << strError;
    EXPECT_EQ(sDefinition.m_nOutputs, 4);
    EXPECT_FALSE(sDefinition.m_aOutputs[0].m_bPresent);
    EXPECT_TRUE(sDefinition.m_aOutputs[3].m_bPresent);
    EXPECT_TRUE(sDefinition.m_aOutputs[3].m_bSkip);
    EXPECT_EQ(sDefinition.m_aOutputs[3].m_strSuffix, "_x");
    EXPECT_EQ(sDefinition.m_aOutputs[3].m_strType, "Auto");

    for (const char* pszName : {"", "..", "a/b", "a\\b", "..x"})
        EXPECT_FALSE(IsPlainPackerName(pszName)) << pszName;
    EXPECT_TRUE(IsPlainPackerName("Standard"));
    EXPECT_EQ(PackedTextureName("Leaf_Billboard_Mat", "_n", "TIFF"), "Leaf_Billboard_n.tiff");

    // The installed standard packer reads.
    SShaderFolders sFolders;
    sFolders.m_strExe = dvtest::DataSourceFolder() + "/standard_shaders";
    ASSERT_TRUE(LoadTexturePackerDefinition(sFolders, "Standard", sDefinition, strError)) << strError;
    EXPECT_EQ(sDefinition.m_strShader, "Standard.fx");
    EXPECT_EQ(sDefinition.m_nOutputs, 3);
}

TEST(TexturePackingTest, AnalysisTakesTheFirstOpaquePixelInRowOrder)
{
    // 2 x 3 pixels (B, G, R, A), bottom row first; the source's opacity: row 0 transparent, rows 1, 2
    // opaque.
    const std::vector<unsigned char> vPixels = {
        9, 9, 9,  9,   9, 9, 9,  9,   // row 0: ignored for colour, before the reference
        0, 0, 10, 255, 0, 0, 10, 255, // row 1: the reference
        0, 0, 30, 255, 0, 0, 10, 255, // row 2: red varies
    };
    const std::vector<float> vSource = {0, 0, 0, 0.1f, 0, 0, 0, 0.1f, 0, 0, 0, 1,
                                        0, 0, 0, 1,    0, 0, 0, 1,    0, 0, 0, 1};
    for (int nRepeat = 0; nRepeat < 20; ++nRepeat)
    {
        const SPackAnalysis sAnalysis = AnalysePackedOutput(vPixels.data(), 2, 3, vSource.data(), 2, 3);
        ASSERT_TRUE(sAnalysis.m_bReference);
        EXPECT_EQ(sAnalysis.m_aucReference[2], 10);
        EXPECT_TRUE(sAnalysis.m_bRedVaries);
        EXPECT_FALSE(sAnalysis.m_bGreenBlueVaries);
        EXPECT_FALSE(sAnalysis.m_bAlphaVaries);
    }
    const std::vector<float> vClear(24, 0.0f);
    const SPackAnalysis sNone = AnalysePackedOutput(vPixels.data(), 2, 3, vClear.data(), 2, 3);
    EXPECT_FALSE(sNone.m_bReference);
    EXPECT_FALSE(sNone.m_bRedVaries || sNone.m_bGreenBlueVaries || sNone.m_bAlphaVaries);

    // Output index, two-sided, baked and billboard values: the atlas materials of every atlas are
    // baked, the billboard's material is not.
    const struct
    {
        int m_nId;
        const char* m_pszName;
        float m_afValues[3];
    } aCases[] = {
        {12345, "Baked_Mat", {1.0f, 1.0f, 0.0f}},
        {23466, "Leaves_TwoSided_Mat", {1.0f, 1.0f, 0.0f}},
        {9999, "tree_Billboard_Mat", {0.0f, 0.0f, 1.0f}},
    };
    for (const auto& sCase : aCases)
    {
        CAssets::SMaterial sMaterial;
        sMaterial.m_nId = sCase.m_nId;
        sMaterial.m_strName = sCase.m_pszName;
        float afValues[4];
        PackerValues(sMaterial, 3, afValues);
        EXPECT_EQ(afValues[0], 3.0f);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(afValues[i + 1], sCase.m_afValues[i]) << sCase.m_nId << " " << i;
    }
}

TEST_F(TexturePackingGlTest, ObjGameExportListsThePackedMapsOfEveryMaterialItCounts)
{
    Packer("Pair", "<Texture0 Suffix=\"_color\" /><Texture1 Suffix=\"_normal\" />",
           "\tsOutput.m_vTexture0 = float4(sInput.m_vColor, 1.0);\n"
           "\tsOutput.m_vTexture1 = float4(0.5, 0.5, 1.0, 1.0);\n}\n");
    RegisterExporters();
    SExportOptions sOptions = PackingOptions("Pair");
    sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
    CTreeGeometry cGeometry(nullptr, sOptions);
    dvtest::CGeometryBuilder cBuilder;
    cGeometry.SetNodeHierarchy(&cBuilder);
    for (int nId : {1, 2})
    {
        CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[nId];
        sMaterial.m_nId = nId;
        sMaterial.m_strName = nId == 1 ? "Bark" : "Leaf";
        sMaterial.m_aMaps[MAP_OPACITY].m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
        cGeometry.AddChunk(dvtest::CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(2, 1),
                                                           GEOMETRY_LEAVES, nId));
    }
    cGeometry.m_mapMaterials[1].m_aMaps[MAP_COLOR].m_strTexFilename = RedRamp();
    ClearMessages();
    ASSERT_TRUE(CTreeGeometryExporter::ExportGeometry(&cGeometry, Out("tree.obj")))
        << testing::PrintToString(dvtest::SysApp().Messages());

    // Forced files for the game OBJ: both outputs of both materials are textures.
    EXPECT_EQ(
        dvtest::ReadFile(Out("tree.mtl")),
        "# Wavefront Object Material File\n# Generated using Dravolith tools\n\n"
        "newmtl Bark_Mat\nmap_Kd Bark_color.png\nmap_bump Bark_normal.png\nbump -bm 1 Bark_normal.png\n\n\n"
        "newmtl Leaf_Mat\nmap_Kd Leaf_color.png\nmap_bump Leaf_normal.png\nbump -bm 1 Leaf_normal.png\n\n\n");
    pugi::xml_document cDocument;
    ASSERT_TRUE(cDocument.load_file(Out("tree.dvgmat").c_str()));
    const pugi::xml_node cRoot = cDocument.child("Materials");
    int nMaterials = 0;
    for (const pugi::xml_node& cMaterial : cRoot.children("Material"))
    {
        ++nMaterials;
        EXPECT_EQ(std::distance(cMaterial.children("Map").begin(), cMaterial.children("Map").end()), 2);
    }
    EXPECT_EQ(cRoot.attribute("Count").as_int(), nMaterials);
    EXPECT_EQ(nMaterials, 2);
    Assimp::Importer cImporter;
    const aiScene* pScene = cImporter.ReadFile(Out("tree.obj"), 0);
    ASSERT_NE(pScene, nullptr) << cImporter.GetErrorString();
    for (unsigned int i = 0; i < pScene->mNumMaterials; ++i)
    {
        aiString strTexture;
        if (pScene->mMaterials[i]->GetTexture(aiTextureType_DIFFUSE, 0, &strTexture) != AI_SUCCESS)
            continue;
        FIBITMAP* pRead = FreeImage_Load(FIF_PNG, Out(strTexture.C_Str()).c_str());
        EXPECT_NE(pRead, nullptr) << strTexture.C_Str();
        if (pRead != nullptr)
            FreeImage_Unload(pRead);
    }
}

TEST_F(TexturePackingGlTest, RawGameExportListsThePackedMapsBeforeTheSourceMaps)
{
    Packer("Pair", "<Texture0 Suffix=\"_color\" /><Texture1 Suffix=\"_normal\" />",
           "\tsOutput.m_vTexture0 = float4(sInput.m_vColor, 1.0);\n"
           "\tsOutput.m_vTexture1 = float4(0.5, 0.5, 1.0, 1.0);\n}\n");
    RegisterExporters();
    SExportOptions sOptions = PackingOptions("Pair");
    sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
    CTreeGeometry cGeometry(nullptr, sOptions);
    dvtest::CGeometryBuilder cBuilder;
    cGeometry.SetNodeHierarchy(&cBuilder);
    CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[1];
    sMaterial.m_nId = 1;
    sMaterial.m_strName = "Bark";
    sMaterial.m_aMaps[MAP_OPACITY].m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
    sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = RedRamp();
    cGeometry.AddChunk(
        dvtest::CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(2, 1), GEOMETRY_LEAVES, 1));
    ClearMessages();
    ASSERT_TRUE(CTreeGeometryExporter::ExportGeometry(&cGeometry, Out("tree.xml")))
        << testing::PrintToString(dvtest::SysApp().Messages());

    pugi::xml_document cDocument;
    ASSERT_TRUE(cDocument.load_file(Out("tree.xml").c_str()));
    const pugi::xml_node cMaterial = cDocument.child("DravolithRaw").child("Materials").child("Material");
    std::vector<std::string> vChildren;
    for (const pugi::xml_node& cChild : cMaterial.children())
        vChildren.push_back(cChild.name());
    EXPECT_EQ(vChildren, (std::vector<std::string>{"Map", "Map", "SourceAssets"}));
    // The varying colour is a file; the constant normal a colour, since the raw format forces nothing.
    EXPECT_STREQ(cMaterial.first_child().attribute("File").value(), "Bark_color.png");
    const pugi::xml_node cNormal = cMaterial.first_child().next_sibling();
    EXPECT_EQ(cNormal.attribute("Index").as_int(), 1);
    EXPECT_TRUE(cNormal.attribute("File").empty());
    EXPECT_NEAR(cNormal.attribute("ColorB").as_float(), 1.0f, 1e-6f);
}

TEST_F(TexturePackingGlTest, FramebufferTheDriverRefusesFailsTheExportNamingItWithTheStateBack)
{
    Packer("Copy", "<Texture0 Suffix=\"_c\" />", c_pszCopy);
    RegisterExporters();
    SExportOptions sOptions = PackingOptions("Copy");
    sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
    CTreeGeometry cGeometry(nullptr, sOptions);
    dvtest::CGeometryBuilder cBuilder;
    cGeometry.SetNodeHierarchy(&cBuilder);
    CAssets::SMaterial& sMaterial = Material(cGeometry, "Leaf_Mat");
    cGeometry.AddChunk(
        dvtest::CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(2, 1), GEOMETRY_LEAVES, 1));
    sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = RedRamp();
    for (const char* pszName : {"tree.obj", "tree.mtl", "tree.dvgmat", "Leaf_Mat_c.png"})
        m_cInstall.Write(std::string("out/") + pszName, std::string("older ") + pszName);

    g_cShaderConstants[0] = 3.0f;
    GLint nBefore[5] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &nBefore[0]);
    glGetIntegerv(GL_VIEWPORT, &nBefore[1]);
    glEnable(GL_DEPTH_TEST);
    ClearMessages();
    {
        // A framebuffer without pixels: the driver finds it incomplete.
        SRefusedFramebuffers sRefused;
        EXPECT_FALSE(CTreeGeometryExporter::ExportGeometry(&cGeometry, Out("tree.obj")));
    }
    EXPECT_TRUE(dvtest::SysApp().Contains("framebuffer"))
        << testing::PrintToString(dvtest::SysApp().Messages());
    EXPECT_TRUE(dvtest::SysApp().Contains(Out("tree.obj")))
        << testing::PrintToString(dvtest::SysApp().Messages());

    GLint nAfter[5] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &nAfter[0]);
    glGetIntegerv(GL_VIEWPORT, &nAfter[1]);
    GLint nProgram = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &nProgram);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(nAfter[i], nBefore[i]) << i;
    EXPECT_EQ(nProgram, 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(g_cShaderConstants[0], 3.0f);
    for (int i = 394; i < 398; ++i)
        EXPECT_EQ(g_cShaderConstants[static_cast<std::size_t>(i)], 0.0f) << i;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "no error of the failed packing is left";
    glDisable(GL_DEPTH_TEST);
    for (const char* pszName : {"tree.obj", "tree.mtl", "tree.dvgmat", "Leaf_Mat_c.png"})
        EXPECT_EQ(dvtest::ReadFile(Out(pszName)), std::string("older ") + pszName) << pszName;
}

TEST_F(TexturePackingGlTest, PackedTextureThatCannotBeSavedFailsNamingItAndKeepsTheOlderFiles)
{
    Packer("Copy", "<Texture0 Suffix=\"_c\" />", c_pszCopy);
    RegisterExporters();
    SExportOptions sOptions = PackingOptions("Copy");
    sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
    CTreeGeometry cGeometry(nullptr, sOptions);
    dvtest::CGeometryBuilder cBuilder;
    cGeometry.SetNodeHierarchy(&cBuilder);
    CAssets::SMaterial& sMaterial = Material(cGeometry, "Leaf_Mat");
    cGeometry.AddChunk(
        dvtest::CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(2, 1), GEOMETRY_LEAVES, 1));
    // A colour map of scattered values, whose packed PNG is far larger than the room on the disk.
    constexpr int c_nSide = 256;
    FIBITMAP* pBitmap = FreeImage_Allocate(c_nSide, c_nSide, 24);
    unsigned int uiState = 12345u;
    for (int y = 0; y < c_nSide; ++y)
    {
        BYTE* pLine = FreeImage_GetScanLine(pBitmap, y);
        for (int i = 0; i < 3 * c_nSide; ++i)
        {
            uiState = uiState * 1664525u + 1013904223u;
            pLine[i] = static_cast<BYTE>(uiState >> 24);
        }
    }
    const std::string strNoise = m_cInstall.File("noise.png");
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, pBitmap, strNoise.c_str()));
    FreeImage_Unload(pBitmap);
    sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = strNoise;
    const char* const apNames[] = {"tree.obj", "tree.mtl", "tree.dvgmat", "Leaf_Mat_c.png"};
    for (const char* pszName : apNames)
        m_cInstall.Write(std::string("out/") + pszName, std::string("older ") + pszName);

    ClearMessages();
    bool bWritten = true;
    {
        dvtest::ScopedFileSizeLimit cLimit(16384);
        bWritten = CTreeGeometryExporter::ExportGeometry(&cGeometry, Out("tree.obj"));
    }
    EXPECT_FALSE(bWritten);
    EXPECT_TRUE(
        dvtest::SysApp().Contains("The packed texture " + Out("Leaf_Mat_c.png") + " could not be written"))
        << testing::PrintToString(dvtest::SysApp().Messages());
    for (const char* pszName : apNames)
        EXPECT_EQ(dvtest::ReadFile(Out(pszName)), std::string("older ") + pszName) << pszName;
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(Out("")), std::filesystem::directory_iterator()), 4)
        << "no temporary file stays";
}
