#include "export/ExporterRegistration.h"
#include "export/core/CTreeGeometryExporter.h"
#include "geometry/CTreeGeometry.h"
#include "render/display/CShader.h"

#include "tests/support/GlContext.h"
#include "tests/support/ShaderTestInstallation.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/geometry/GeometryBuilder.h"
#include "tests/support/readers/CgfReader.h"

#include <FreeImage.h>
#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// A colour map that varies, so that the packed colour output is a file.
std::string Ramp(const std::string& strFile)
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
    EXPECT_TRUE(FreeImage_Save(FIF_PNG, pBitmap, strFile.c_str()));
    FreeImage_Unload(pBitmap);
    return strFile;
}
} // namespace

TEST(CgfExporterGlTest, MaterialFileNamesThePackedTexturesInTheProjectFolder)
{
    dvtest::GlContext cContext;
    ASSERT_TRUE(cContext.IsValid()) << cContext.Error();
    dvtest::ShaderTestInstallation cInstall;
    std::filesystem::create_directories(cInstall.File("texture_packing"));
    std::filesystem::create_directories(cInstall.File("game/Objects/Trees"));
    cInstall.Write("game/project.json", "{}");
    // A varying colour, a constant normal and a constant translucency.
    cInstall.Write("texture_packing/Trio.xml",
                   "<DravolithTexturePacker Shader=\"Trio.fx\"><Texture0 Suffix=\"_Color\" /><Texture1 "
                   "Suffix=\"_Normal\" /><Texture2 Suffix=\"_Trans\" /></DravolithTexturePacker>");
    cInstall.Write(
        "texture_packing/Trio.fx",
        "void TexturePacking(STexturePackingInput sInput, inout STexturePackingOutput sOutput)\n{\n"
        "\tsOutput.m_vTexture0 = float4(sInput.m_vColor, 1.0);\n"
        "\tsOutput.m_vTexture1 = float4(0.5, 0.5, 1.0, 1.0);\n"
        "\tsOutput.m_vTexture2 = float4(1.0, 0.0, 1.0, 1.0);\n}\n");
    RegisterExporters();
    SExportOptions sOptions;
    sOptions.GameMode = true;
    sOptions.TexturePacking = "Trio";
    sOptions.TextureSaveFormat = "PNG";
    sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
    CTreeGeometry cGeometry(nullptr, sOptions);
    dvtest::CGeometryBuilder cBuilder;
    cGeometry.SetNodeHierarchy(&cBuilder);
    CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[1];
    sMaterial.m_nId = 1;
    sMaterial.m_strName = "Leaf";
    sMaterial.m_bTwoSided = true;
    sMaterial.m_aMaps[MAP_OPACITY].m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
    sMaterial.m_aMaps[MAP_SUBSURFACE_AMOUNT].m_vecColor = OrlVec3(0.75f, 0.75f, 0.75f);
    sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = Ramp(cInstall.File("ramp.png"));
    cGeometry.AddChunk(
        dvtest::CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(2, 1), GEOMETRY_LEAVES, 1));
    dvtest::SysApp().Clear();
    dvtest::SysApp().SetExePath(cInstall.File("bin"));
    const std::string strOut = cInstall.File("game/Objects/Trees/tree.cgf");
    ASSERT_TRUE(CTreeGeometryExporter::ExportGeometry(&cGeometry, strOut))
        << testing::PrintToString(dvtest::SysApp().Messages());
    CShader::FlushCache(false);

    dvreaders::SCgfFile sFile;
    std::string strError;
    ASSERT_TRUE(dvreaders::ReadCgfFile(strOut, sFile, strError)) << strError;
    EXPECT_EQ(sFile.Material(0)->m_vNames, std::vector<std::string>{"Leaf_Mat"});

    pugi::xml_document cDoc;
    ASSERT_TRUE(cDoc.load_file(cInstall.File("game/Objects/Trees/tree.mtl").c_str()));
    const pugi::xml_node cMaterial = cDoc.child("Material").child("SubMaterials").child("Material");
    ASSERT_TRUE(cMaterial);
    EXPECT_STREQ(cMaterial.attribute("Name").value(), "Leaf_Mat");
    EXPECT_STREQ(cMaterial.attribute("MtlFlags").value(), "524418");
    EXPECT_STREQ(cMaterial.attribute("AlphaTest").value(), "0.3");
    EXPECT_STREQ(cMaterial.attribute("Diffuse").value(), "1,1,1");
    EXPECT_STREQ(cMaterial.attribute("Shininess").value(), "1") << "no normal map file: the colour's alpha";
    const pugi::xml_node cTexture = cMaterial.child("Textures").child("Texture");
    EXPECT_STREQ(cTexture.attribute("Map").value(), "Diffuse");
    EXPECT_STREQ(cTexture.attribute("File").value(), "Objects/Trees/Leaf_Color.dds");
    EXPECT_FALSE(cTexture.next_sibling("Texture")) << "constant normal and translucency name no file";
    EXPECT_TRUE(std::filesystem::exists(cInstall.File("game/Objects/Trees/Leaf_Color.png")));
    const pugi::xml_node cParams = cMaterial.child("PublicParams");
    EXPECT_STREQ(cParams.attribute("TransmittanceColor").value(), "1,0,1");
    EXPECT_STREQ(cParams.attribute("BackDiffuseMultiplier").value(), "0.75");
}

TEST(CgfExporterGlTest, TexturesThatCannotBeWrittenFailTheExportAndKeepTheOlderFiles)
{
    dvtest::GlContext cContext;
    ASSERT_TRUE(cContext.IsValid()) << cContext.Error();
    dvtest::ShaderTestInstallation cInstall;
    std::filesystem::create_directories(cInstall.File("texture_packing"));
    std::filesystem::create_directories(cInstall.File("out"));
    cInstall.Write(
        "texture_packing/Copy.xml",
        "<DravolithTexturePacker Shader=\"Copy.fx\"><Texture0 Suffix=\"_c\" /></DravolithTexturePacker>");
    cInstall.Write(
        "texture_packing/Copy.fx",
        "void TexturePacking(STexturePackingInput sInput, inout STexturePackingOutput sOutput)\n{\n"
        "\tsOutput.m_vTexture0 = float4(sInput.m_vColor, 1.0);\n}\n");
    RegisterExporters();
    SExportOptions sOptions;
    sOptions.GameMode = true;
    sOptions.TexturePacking = "Copy";
    sOptions.TextureSaveFormat = "PNG";
    sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
    CTreeGeometry cGeometry(nullptr, sOptions);
    dvtest::CGeometryBuilder cBuilder;
    cGeometry.SetNodeHierarchy(&cBuilder);
    CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[1];
    sMaterial.m_nId = 1;
    sMaterial.m_strName = "Leaf";
    sMaterial.m_aMaps[MAP_OPACITY].m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
    sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = Ramp(cInstall.File("ramp.png"));
    cGeometry.AddChunk(
        dvtest::CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(2, 1), GEOMETRY_LEAVES, 1));
    cInstall.Write("out/tree.cgf", "older cgf");
    cInstall.Write("out/tree.mtl", "older mtl");
    // The packed texture's name is taken by a folder, so the texture cannot be written.
    std::filesystem::create_directories(cInstall.File("out/Leaf_c.png"));
    dvtest::SysApp().Clear();
    dvtest::SysApp().SetExePath(cInstall.File("bin"));
    EXPECT_FALSE(CTreeGeometryExporter::ExportGeometry(&cGeometry, cInstall.File("out/tree.cgf")));
    CShader::FlushCache(false);
    EXPECT_NE(testing::PrintToString(dvtest::SysApp().Messages()).find("Leaf_c"), std::string::npos)
        << testing::PrintToString(dvtest::SysApp().Messages());
    EXPECT_EQ(dvtest::ReadFile(cInstall.File("out/tree.cgf")), "older cgf");
    EXPECT_EQ(dvtest::ReadFile(cInstall.File("out/tree.mtl")), "older mtl");
}
