/*
 * Checks CAssets' material queries: which cutout meshes a code selects, the aspect ratio and size
 * taken from a material's maps, the answers for ids that name no material, and the packing of a
 * map's adjustments into sixteen floats. The fixture gives each test its own library with two
 * materials, which a test edits through FindMaterial before it asks the queries. Packing is a
 * static call on a bare map, so its test needs no library.
 */
#include "assets/CAssets.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

namespace
{
class MaterialQueriesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_cAssets.MakeNewMaterial("Cut", 1);
        m_cAssets.MakeNewMaterial("Plain", 2);
        // Both materials are made before a reference is taken, so neither reference has to outlive
        // an insertion.
        CAssets::SMaterial& sCut = *m_cAssets.FindMaterial(1);
        sCut.m_nCutoutMeshId = 5;
        sCut.m_vSupplementalCutoutMeshIds = {7, 9};
        CAssets::SMaterial& sPlain = *m_cAssets.FindMaterial(2);
        sPlain.m_nCutoutMeshId = -1;
    }

    // Hands the query a fresh vector on each call, so codes from one call cannot show up in the
    // next expectation.
    std::vector<int> Cutouts(int nMaterial, int nCode) const
    {
        std::vector<int> vCodes;
        m_cAssets.GetAllMaterialAssignedCutouts(nMaterial, nCode, vCodes);
        return vCodes;
    }

    CAssets m_cAssets;
};
} // namespace

TEST_F(MaterialQueriesTest, CutoutCodesResolveToTheMaterialsMeshes)
{
    // The results match index 3 taken modulo the size of the selected list: 3 % 3 = 0 gives 5 in
    // {5, 7, 9}, and 3 % 2 = 1 gives 9 in {7, 9}.
    EXPECT_EQ(m_cAssets.GetMaterialAssignedCutout(1, -10, 3), 5);
    EXPECT_EQ(m_cAssets.GetMaterialAssignedCutout(1, -8, 3), 9);
    EXPECT_EQ(Cutouts(1, -10), (std::vector<int>{5, 7, 9}));
    EXPECT_EQ(Cutouts(1, -9), (std::vector<int>{5}));
    EXPECT_EQ(Cutouts(1, -8), (std::vector<int>{7, 9}));
    EXPECT_EQ(Cutouts(1, 7), (std::vector<int>{7}));
    // Mesh 5 is the main cutout, not one of the supplemental {7, 9}, so asking for it by id ends
    // in -3, as an unknown material does.
    EXPECT_EQ(Cutouts(1, 5), (std::vector<int>{-3}));
    EXPECT_EQ(Cutouts(99, -10), (std::vector<int>{-3}));
    EXPECT_EQ(Cutouts(2, -10), (std::vector<int>{-3}));
    // With a main cutout of -1, code -9 passes the -1 through, while -10 finds nothing to collect
    // and gives -3.
    EXPECT_EQ(Cutouts(2, -9), (std::vector<int>{-1}));
}

TEST_F(MaterialQueriesTest, AspectRatioComesFromTheLoadedTextureAndTheArea)
{
    CAssets::SMaterial& sCut = *m_cAssets.FindMaterial(1);
    sCut.m_aMaps[MAP_COLOR].m_uiLoadState = CAssets::SMaterial::SMap::LOAD_RESULT; // failed load
    sCut.m_aMaps[MAP_COLOR].m_vecTexSize = OrlVec2(100.0f, 100.0f);
    sCut.m_aMaps[MAP_OPACITY].m_uiLoadState = 0;
    sCut.m_aMaps[MAP_OPACITY].m_vecTexSize = OrlVec2(1024.0f, 512.0f);
    // The failed color map would give 100 / 100 = 1; the opacity map decides instead with 1024 /
    // 512 = 2.
    EXPECT_FLOAT_EQ(m_cAssets.GetMaterialAspectRatio(1, -1), 2.0f);
    SUVArea sArea;
    sArea.m_avecCorners[0] = OrlVec2(0.0f, 0.0f);
    sArea.m_avecCorners[1] = OrlVec2(0.5f, 0.0f);
    sArea.m_avecCorners[2] = OrlVec2(0.5f, 0.25f);
    sCut.m_vUVAreas.push_back(sArea);
    // The area covers 0.5 * 1024 = 512 by 0.25 * 512 = 128 texels, hence 4. Index 1 is past the
    // single area and falls back to the whole texture's 2.
    EXPECT_FLOAT_EQ(m_cAssets.GetMaterialAspectRatio(1, 0), 4.0f);
    EXPECT_FLOAT_EQ(m_cAssets.GetMaterialAspectRatio(1, 1), 2.0f);
    EXPECT_FLOAT_EQ(m_cAssets.GetMaterialAspectRatio(42, 0), 1.0f);

    // The widest map wins; a tie keeps the earlier.
    sCut.m_aMaps[MAP_GLOSS].m_vecTexSize = OrlVec2(1024.0f, 64.0f);
    EXPECT_EQ(m_cAssets.MaterialTextureSize(1).y, 512.0f);
    EXPECT_EQ(m_cAssets.MaterialTextureSize(42).x, 0.0f);
}

TEST_F(MaterialQueriesTest, UnknownIdsGiveNeutralAnswers)
{
    // Starts at 7 so that an output left untouched can be told from one that was written.
    float fSpacing = 7.0f;
    EXPECT_EQ(m_cAssets.GetMaterialBackMaterial(42, fSpacing), -1);
    EXPECT_EQ(fSpacing, 7.0f);
    m_cAssets.FindMaterial(2)->m_nBackMaterialId = 1;
    EXPECT_EQ(m_cAssets.GetMaterialBackMaterial(2, fSpacing), 1);
    EXPECT_EQ(fSpacing, 0.001f);
    EXPECT_TRUE(m_cAssets.IsMaterialTwoSided(42));
    EXPECT_FALSE(m_cAssets.IsMaterialTwoSided(2));
    EXPECT_EQ(m_cAssets.GetMaterialUnwrapScale(42), 1.0f);
    EXPECT_EQ(m_cAssets.GetMaterialName(42), "");
    EXPECT_EQ(m_cAssets.GetMaterialName(2), "Plain");
    EXPECT_EQ(m_cAssets.EvaluateMaterialSeasonCurve(42, 0.3f), 1.0f);
    m_cAssets.FindMaterial(2)->m_cSeasonCurve.SelectPreset(OrlBezierSpline::PRESET_MAX);
    for (float fX : {-1.0f, 0.0f, 0.5f, 2.0f})
        EXPECT_EQ(m_cAssets.EvaluateMaterialSeasonCurve(2, fX), 1.0f) << fX;
    // Values are clamped: a rising curve read below 0 and above 1 gives its end values.
    m_cAssets.FindMaterial(2)->m_cSeasonCurve.SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    EXPECT_NEAR(m_cAssets.EvaluateMaterialSeasonCurve(2, -3.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(m_cAssets.EvaluateMaterialSeasonCurve(2, 3.0f), 1.0f, 1e-6f);
    // Material 2 has no cutout mesh, so the box comes back inverted, its minimum above its
    // maximum; a caller must check for that before taking a size from it.
    const OrlBox3 cEmpty = m_cAssets.GetMeshGroupExtentsForMaterial(2);
    EXPECT_EQ(cEmpty.m_vecMin.x, FLT_MAX);
    EXPECT_EQ(cEmpty.m_vecMax.z, -FLT_MAX);
}

TEST_F(MaterialQueriesTest, TheCutoutBoxSpansTheFirstLevelsOfItsMeshes)
{
    // Mesh 7 is named by material 1 but not made, so the box comes from 5 and 9 alone: x from
    // min(-1, 0) to max(1, 4), y from min(0, -3) to max(2, 0).
    m_cAssets.MakeNewMesh("five", 5);
    m_cAssets.MakeNewMesh("nine", 9);
    m_cAssets.FindMesh(5)->m_vLods[0].m_cOrigExtents = OrlBox3(OrlVec3(-1, 0, 0), OrlVec3(1, 2, 1));
    m_cAssets.FindMesh(9)->m_vLods[0].m_cOrigExtents = OrlBox3(OrlVec3(0, -3, 0), OrlVec3(4, 0, 1));
    const OrlBox3 cBox = m_cAssets.GetMeshGroupExtentsForMaterial(1);
    EXPECT_EQ(cBox.m_vecMin.x, -1.0f);
    EXPECT_EQ(cBox.m_vecMin.y, -3.0f);
    EXPECT_EQ(cBox.m_vecMax.x, 4.0f);
    EXPECT_EQ(cBox.m_vecMax.y, 2.0f);
}

TEST(PackMapToConstantTest, AMapsAdjustmentsArePackedIntoOneMatrix)
{
    CAssets::SMaterial::SMap sMap;
    float afMatrix[16];
    // A map without a file or generated picture is not in use: the identity, apart from the flag pair.
    CAssets::PackMapToConstant(sMap, afMatrix, true, true);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(afMatrix[i], i == 8 ? 1.0f : (i % 5 == 0 ? 1.0f : 0.0f)) << i;

    sMap.m_strTexFilename = "bark.png";
    sMap.m_uiLoadState = 0;
    sMap.SetFlag(CAssets::SMaterial::SMap::FLAG_INVERT, true);
    sMap.SetFlag(CAssets::SMaterial::SMap::FLAG_INVERT_GREEN, true);
    sMap.SetFlag(CAssets::SMaterial::SMap::FLAG_NORMALIZE, true);
    sMap.m_fImageMin = 0.25f;
    sMap.m_fImageMax = 0.75f;
    sMap.m_fTexContrast = 0.5f;
    sMap.m_fTexBrightness = 0.1f;
    sMap.m_fTexSaturation = -0.5f;
    sMap.m_fTexGreen = 0.2f;
    sMap.m_fTexMin = 0.1f;
    sMap.m_fTexMax = 0.9f;
    CAssets::PackMapToConstant(sMap, afMatrix, true, false);
    EXPECT_EQ(afMatrix[12], 5.0f); // red and blue inverted, green not
    // The image range 0.25 to 0.75 becomes a scale of 1 / (0.75 - 0.25) = 2, with the negated
    // minimum as the offset in slot 4.
    EXPECT_EQ(afMatrix[0], 2.0f);
    EXPECT_EQ(afMatrix[4], -0.25f);
    EXPECT_EQ(afMatrix[5], 3.0f);
    EXPECT_EQ(afMatrix[9], 0.1f);
    // Saturation is stored relative to 1: 1 + (-0.5) = 0.5.
    EXPECT_EQ(afMatrix[10], 0.5f);
    EXPECT_EQ(afMatrix[7], 0.2f);
    EXPECT_EQ(afMatrix[14], 0.1f);
    EXPECT_EQ(afMatrix[15], 0.9f);
    EXPECT_EQ(afMatrix[8], 0.0f);

    // A failed load is not in use.
    sMap.m_uiLoadState = CAssets::SMaterial::SMap::LOAD_RESULT;
    // The array still holds 5 and 3 from the call before, so the 0 and 1 below show that an unused
    // map overwrites old contents.
    CAssets::PackMapToConstant(sMap, afMatrix, false, false);
    EXPECT_EQ(afMatrix[12], 0.0f);
    EXPECT_EQ(afMatrix[5], 1.0f);
}
