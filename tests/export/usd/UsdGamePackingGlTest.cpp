// The game USD export with a real texture packer rendered on the test display: one texture shader per
// packed output in use, named after its suffix, and the same materials in the game material file.

#include "export/ExporterRegistration.h"
#include "export/core/CTreeGeometryExporter.h"
#include "geometry/CTreeGeometry.h"
#include "render/display/CShader.h"

#include "tests/support/GlContext.h"
#include "tests/support/ShaderTestInstallation.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/UsdStageLoader.h"
#include "tests/support/UsdTextReader.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

namespace
{
// Sets up a small installation with one packer, Gapped, whose outputs leave a hole in their
// numbering. The packing shader runs on a real OpenGL context, which therefore has to exist before
// the export starts.
class UsdGamePackingGlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so without a context the test
        // stops here with its reason.
        ASSERT_TRUE(m_cContext.IsValid()) << m_cContext.Error();
        // Both folders are made first: the packer's files go into one and the export writes into
        // the other.
        std::filesystem::create_directories(m_cInstall.File("texture_packing"));
        std::filesystem::create_directories(m_cInstall.File("out"));
        // Outputs 0 and 2; output 1 is not in the definition.
        m_cInstall.Write("texture_packing/Gapped.xml",
                         "<DravolithTexturePacker Shader=\"Gapped.fx\"><Texture0 Suffix=\"_color\" />"
                         "<Texture2 Suffix=\"_extra\" /></DravolithTexturePacker>");
        // The shader fills the same two outputs the definition names. Output 0 takes the
        // material's colour, and output 2 carries the two-sided value in green between constants.
        m_cInstall.Write(
            "texture_packing/Gapped.fx",
            "void TexturePacking(STexturePackingInput sInput, inout STexturePackingOutput sOutput)\n"
            "{\n\tsOutput.m_vTexture0 = float4(sInput.m_vColor, 1.0);\n"
            "\tsOutput.m_vTexture2 = float4(0.5, sInput.m_fTwoSided, 0.0, 1.0);\n}\n");
        RegisterExporters();
        dvtest::SysApp().Clear();
        // The path lies inside the test installation, beside texture_packing, so that the packer
        // is looked up there and not in a real installation.
        dvtest::SysApp().SetExePath(m_cInstall.File("bin"));
    }

    // TearDown runs before the members are destroyed, so the cached shaders are released while the
    // context still exists.
    void TearDown() override { CShader::FlushCache(false); }

    std::string Out(const std::string& strName) const { return m_cInstall.File("out/" + strName); }

    dvtest::GlContext m_cContext;
    dvtest::ShaderTestInstallation m_cInstall;
};
} // namespace

TEST_F(UsdGamePackingGlTest, EveryPackedOutputInUseGetsATextureNamedAfterItsSuffix)
{
    SExportOptions sOptions;
    sOptions.GameMode = true;
    // The definition's file name without folder and extension.
    sOptions.TexturePacking = "Gapped";
    // Decides the ending of the packed files, checked below as ".png".
    sOptions.TextureSaveFormat = "PNG";
    sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
    CTreeGeometry cGeometry(nullptr, sOptions);
    dvtest::CGeometryBuilder cBuilder;
    cGeometry.SetNodeHierarchy(&cBuilder);
    CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[1];
    sMaterial.m_nId = 1;
    sMaterial.m_strName = "Oak Bark";
    sMaterial.m_bTwoSided = true;
    // Opacity comes as a plain colour, so the test needs no image on disk.
    sMaterial.m_aMaps[MAP_OPACITY].m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
    cGeometry.AddChunk(
        dvtest::CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(2, 1), GEOMETRY_LEAVES, 1));
    ASSERT_TRUE(CTreeGeometryExporter::ExportGeometry(&cGeometry, Out("tree.usd")))
        << testing::PrintToString(dvtest::SysApp().Messages());

    dvtest::CUsdTextReader cReader;
    ASSERT_TRUE(cReader.ReadFile(Out("tree.usd"))) << cReader.Error();
    const std::string strMaterial = cReader.RootPrims().front() + "/Materials/Oak_Bark_Mat";
    const dvtest::SUsdTextPrim* pSurface = cReader.Prim(strMaterial + "/Oak_Bark_MatShader");
    ASSERT_NE(pSurface, nullptr);
    // The reader yields doubles, so the stage has to spell the value as 0.1; a float widened to
    // double would print more digits and fail.
    EXPECT_EQ(pSurface->Numbers("inputs:opacityThreshold"), std::vector<double>{0.1});
    EXPECT_EQ(pSurface->Numbers("inputs:useSpecularWorkflow"), std::vector<double>{0});
    // The definition's suffixes for outputs 0 and 2, which name the prim, the file and the surface
    // input alike.
    for (const char* pszSuffix : {"_color", "_extra"})
    {
        SCOPED_TRACE(pszSuffix);
        // The prim is named after the material with its ending, "Oak_Bark_Mat_color", whereas the
        // file checked below is "Oak_Bark_color.png", without "_Mat".
        const std::string strTexture = strMaterial + "/Oak_Bark_Mat" + pszSuffix;
        const dvtest::SUsdTextPrim* pTexture = cReader.Prim(strTexture);
        ASSERT_NE(pTexture, nullptr);
        EXPECT_EQ(pTexture->Strings("info:id"), std::vector<std::string>{"UsdUVTexture"});
        // Both textures take their coordinates from the one reader of the material.
        EXPECT_EQ(pTexture->Attribute("inputs:st")->m_strConnection,
                  strMaterial + "/stReader.outputs:result");
        EXPECT_NE(pTexture->Attribute("outputs:rgba"), nullptr);
        // The packed file lies beside the stage under the name the shader gives.
        const std::string strFile = std::string("Oak_Bark") + pszSuffix + ".png";
        // A bare file name, so stage and textures can be moved together to another folder.
        EXPECT_EQ(pTexture->Strings("inputs:file"), std::vector<std::string>{strFile});
        EXPECT_TRUE(std::filesystem::exists(Out(strFile))) << strFile;
        // The input bears the suffix itself, underscore included, as in "inputs:_color".
        const dvtest::SUsdTextAttribute* pInput = pSurface->Attribute(std::string("inputs:") + pszSuffix);
        ASSERT_NE(pInput, nullptr);
        EXPECT_EQ(pInput->m_strType, "color4f");
        EXPECT_EQ(pInput->m_strConnection, strTexture + ".outputs:rgba");
    }
    // The exact count also shows that the gap at output 1 produced no texture prim.
    EXPECT_EQ(cReader.PrimsOfType("Shader").size(), 4u) << "reader, surface and two textures";

    pugi::xml_document cDocument;
    ASSERT_TRUE(cDocument.load_file(Out("tree.dvgmat").c_str()));
    const pugi::xml_node cRoot = cDocument.child("Materials");
    EXPECT_EQ(cRoot.attribute("Count").as_int(), 1);
    const pugi::xml_node cEntry = cRoot.child("Material");
    EXPECT_STREQ(cEntry.attribute("Name").as_string(), "Oak_Bark_Mat");
    // The named children come as an iterator range without a size, hence the distance; two maps
    // for the two outputs in use.
    EXPECT_EQ(std::distance(cEntry.children("Map").begin(), cEntry.children("Map").end()), 2);
    EXPECT_FALSE(std::filesystem::exists(Out("tree.dvmat")));
    dvtest::ExpectStageLoads(Out("tree.usd"), {}, 1);
}
