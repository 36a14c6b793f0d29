// Companion maps of a material's colour image: the suffixes taken from its name, and the files beside it
// put into their layers in the table's order.

#include "ui/assets/MaterialCompanionMaps.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(MaterialCompanionMaps, TheLastColourThenTheLastAlbedoSuffixGoOnceAndCaseCounts)
{
    const struct
    {
        const char* m_pszPath;
        const char* m_pszStripped;
    } asCases[] = {
        {"/maps/bark_Color.png", "/maps/bark.png"},
        {"/maps/bark_Albedo.tga", "/maps/bark.tga"},
        {"/maps/leaf_color.png", "/maps/leaf_color.png"},
        {"/maps/a_Albedo_Color.png", "/maps/a.png"},
        {"/maps/x_Color_Color.png", "/maps/x_Color.png"},
        // Folders keep their names: only the file's name loses a suffix.
        {"/maps_Color/plain.png", "/maps_Color/plain.png"},
        {"Textures_Color/bark.png", "Textures_Color/bark.png"},
        {"Textures_Color/bark_Color.png", "Textures_Color/bark.png"},
        {"C:\\maps_Albedo\\leaf_Albedo.png", "C:\\maps_Albedo\\leaf.png"},
        {"", ""},
    };
    for (const auto& sCase : asCases)
        EXPECT_EQ(sCase.m_pszStripped, dvassets::StripColorSuffixes(sCase.m_pszPath)) << sCase.m_pszPath;
}

TEST(MaterialCompanionMaps, LaterRowsWinTheirLayerAndGlossTakesTheInversionOfItsRow)
{
    dvtest::TempDir cDir;
    for (const char* pszName : {"bark.exr", "bark_NRM.exr", "bark_Normal.exr", "bark_Roughness.exr",
                                "bark_AO.exr", "bark_SubsurfaceAmount.exr"})
        cDir.WriteFile(pszName, "x");
    const std::string strColour = cDir.File("bark.exr");

    // Probing alone sets nothing.
    CAssets::SMaterial sProbed;
    EXPECT_TRUE(dvassets::ApplyCompanionRows(strColour, &sProbed, 4, 13, false));
    EXPECT_TRUE(sProbed.m_aMaps[MAP_NORMAL].m_strTexFilename.empty());
    EXPECT_FALSE(dvassets::ApplyCompanionRows(strColour, &sProbed, 14, 14, false) &&
                 dvassets::ApplyCompanionRows(strColour, &sProbed, 15, 15, false));

    CAssets::SMaterial sMaterial;
    sMaterial.m_aMaps[MAP_OPACITY].m_strTexFilename = "kept.png";
    ASSERT_TRUE(dvassets::ApplyCompanionRows(strColour, &sMaterial, 1, 15, true));
    dvassets::ApplyCompanionColours(sMaterial);
    EXPECT_EQ(strColour, sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename);
    EXPECT_EQ(cDir.File("bark_Normal.exr"), sMaterial.m_aMaps[MAP_NORMAL].m_strTexFilename);
    EXPECT_EQ(cDir.File("bark_AO.exr"), sMaterial.m_aMaps[MAP_AO].m_strTexFilename);
    // A layer without a companion keeps what it had.
    EXPECT_EQ("kept.png", sMaterial.m_aMaps[MAP_OPACITY].m_strTexFilename);
    const CAssets::SMaterial::SMap& sNormal = sMaterial.m_aMaps[MAP_NORMAL];
    EXPECT_EQ(OrlVec3(1.0f, 1.0f, 1.0f), sNormal.m_vecColor);
    // High-range images are not made linear again.
    EXPECT_FALSE(sNormal.HasFlag(CAssets::SMaterial::SMap::FLAG_TO_LINEAR));
    EXPECT_NE(0u, sNormal.m_uiLoadState & CAssets::SMaterial::SMap::LOAD_REGENERATE);

    const CAssets::SMaterial::SMap& sGloss = sMaterial.m_aMaps[MAP_GLOSS];
    EXPECT_EQ(cDir.File("bark_Roughness.exr"), sGloss.m_strTexFilename);
    EXPECT_TRUE(sGloss.HasFlag(CAssets::SMaterial::SMap::FLAG_INVERT));
    EXPECT_EQ(OrlVec3(1.0f, 0.0f, 0.0f), sGloss.m_vecColor);
    EXPECT_EQ(OrlVec3(1.0f, 0.0f, 0.0f), sMaterial.m_aMaps[MAP_SUBSURFACE_AMOUNT].m_vecColor);

    // A gloss image beside the roughness one wins and clears the inversion.
    cDir.WriteFile("bark_Gloss.exr", "x");
    ASSERT_TRUE(dvassets::ApplyCompanionRows(strColour, &sMaterial, 14, 15, true));
    EXPECT_EQ(cDir.File("bark_Gloss.exr"), sGloss.m_strTexFilename);
    EXPECT_FALSE(sGloss.HasFlag(CAssets::SMaterial::SMap::FLAG_INVERT));
}

TEST(MaterialCompanionMaps, TheExtensionComesFromTheFileNameAlone)
{
    dvtest::TempDir cDir;
    std::filesystem::create_directories(cDir.File("a.v2"));
    cDir.WriteFile("a.v2/leaf_Normal", "x");
    cDir.WriteFile("a.v2/leaf_Opacity.", "x");
    cDir.WriteFile("a.v2/leaf_Color.EXR", "x");
    cDir.WriteFile("a.v2/leaf_Height.EXR", "x");
    // A name without extension is probed as the name, the suffix and a trailing dot.
    CAssets::SMaterial sMaterial;
    EXPECT_FALSE(dvassets::FindMap(cDir.File("a.v2/leaf"), "_Normal", &sMaterial, MAP_NORMAL, true));
    EXPECT_TRUE(dvassets::FindMap(cDir.File("a.v2/leaf"), "_Opacity", &sMaterial, MAP_OPACITY, true));
    EXPECT_EQ(cDir.File("a.v2/leaf_Opacity."), sMaterial.m_aMaps[MAP_OPACITY].m_strTexFilename);
    // The extension is compared in lower case: an EXR image is not made linear.
    ASSERT_TRUE(dvassets::FindMap(cDir.File("a.v2/leaf.EXR"), "_Color", &sMaterial, MAP_COLOR, true));
    EXPECT_FALSE(sMaterial.m_aMaps[MAP_COLOR].HasFlag(CAssets::SMaterial::SMap::FLAG_TO_LINEAR));
    // And the whole road from the colour image: its companions sit beside it in the dotted folder.
    const std::string strBase = dvassets::StripColorSuffixes(cDir.File("a.v2/leaf_Color.EXR"));
    EXPECT_EQ(cDir.File("a.v2/leaf.EXR"), strBase);
    EXPECT_TRUE(dvassets::ApplyCompanionRows(strBase, &sMaterial, 4, 13, true));
    EXPECT_EQ(cDir.File("a.v2/leaf_Height.EXR"), sMaterial.m_aMaps[MAP_HEIGHT].m_strTexFilename);
}

TEST(MaterialCompanionMaps, AColourImageInAFolderNamedWithASuffixKeepsItself)
{
    dvtest::TempDir cDir;
    std::filesystem::create_directories(cDir.File("Textures_Color"));
    cDir.WriteFile("Textures_Color/bark.png", "x");
    const std::string strBase = dvassets::StripColorSuffixes(cDir.File("Textures_Color/bark.png"));
    CAssets::SMaterial sMaterial;
    ASSERT_TRUE(dvassets::ApplyCompanionRows(strBase, &sMaterial, 1, 15, true));
    EXPECT_EQ(cDir.File("Textures_Color/bark.png"), sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename);
}
