// Reading the library's element with a current context: every plain material's Custom2/Height texture
// is built during the call, so that its height data can be read at once; sets get none.

#include "assets/CAssets.h"

#include "framework/OrlXMLInterface.h"
#include "tests/support/GlContext.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <string>

TEST(AssetsLibraryReadGl, PlainMaterialsGetTheirHeightTextureDuringTheCall)
{
    dvtest::GlContext cGl;
    ASSERT_TRUE(cGl.IsValid()) << cGl.Error();
    dvtest::SysApp().Clear();
    CAssets cAssets;
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(
        cXml.LoadDataFromString("<Document><Assets><Material_v8 ID=\"1\" Name=\"Bark\"/>"
                                "<Material_v8 ID=\"2\" Name=\"Set\"><IsGroup>true</IsGroup></Material_v8>"
                                "</Assets></Document>"));
    ASSERT_TRUE(cXml.MoveToChildNode("Assets"));
    cAssets.LoadSpecial(&cXml, nullptr);

    using SMap = CAssets::SMaterial::SMap;
    const CAssets::SMaterial* pBark = cAssets.FindMaterial(1);
    ASSERT_NE(nullptr, pBark);
    EXPECT_NE(0u, pBark->m_aTextures[GL_TEXTURES_CUSTOM2_HEIGHT].m_uiTexture);
    EXPECT_EQ(0u, pBark->m_aMaps[MAP_HEIGHT].m_uiLoadState & SMap::LOAD_REGENERATE);
    EXPECT_EQ(0u, pBark->m_aMaps[MAP_CUSTOM2].m_uiLoadState & SMap::LOAD_REGENERATE);
    EXPECT_TRUE(pBark->m_bHeightDataOutOfDate);
    // The other pairs wait for the streamer.
    EXPECT_NE(0u, pBark->m_aMaps[MAP_COLOR].m_uiLoadState & SMap::LOAD_REGENERATE);

    const CAssets::SMaterial* pSet = cAssets.FindMaterial(2);
    ASSERT_NE(nullptr, pSet);
    EXPECT_EQ(0u, pSet->m_aTextures[GL_TEXTURES_CUSTOM2_HEIGHT].m_uiTexture);
    cAssets.Clear();
}
