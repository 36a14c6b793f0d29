// The asset records: identity, names, defaults a caller relies on, the merge test, the copy rules and the
// welding order of mesh vertices.
#include "assets/CAssets.h"

#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <vector>

namespace
{
// The class id is pinned as it lies in memory, first byte by byte and then as two 64-bit words, so
// a change to a single byte or to the byte order fails.
TEST(AssetLibrary, ClassIdAndTypeName)
{
    CAssets cAssets;
    const ORL_GUID cId = cAssets.GetClassID();
    std::uint8_t aucId[16] = {};
    std::memcpy(aucId, &cId, 16);
    const std::uint8_t aucExpected[16] = {0xbd, 0x16, 0xcc, 0x34, 0x4f, 0xa5, 0x39, 0x49,
                                          0xa3, 0xf5, 0x26, 0x57, 0x0d, 0xe5, 0x8f, 0xf1};
    EXPECT_EQ(0, std::memcmp(aucExpected, aucId, 16));
    // On a little-endian machine the first byte is the lowest of its word: bd 16 cc 34 4f a5 39 49
    // reads as 0x4939A54F34CC16BD.
    std::uint64_t auiWords[2];
    std::memcpy(auiWords, aucId, 16);
    EXPECT_EQ(0x4939A54F34CC16BDull, auiWords[0]);
    EXPECT_EQ(0xF18FE50D5726F5A3ull, auiWords[1]);
    EXPECT_EQ("Assets", cAssets.GetType());
}

// The casts tie names to plain numbers, 9 to Height, 11 to Custom2 and 5 to Luminance. Inserting
// or reordering enumerators shifts those numbers and fails here, even where code using the
// enumerators still compiles.
TEST(AssetLibrary, MapLayerAndSourceNames)
{
    EXPECT_EQ("Color", GetMapName(MAP_COLOR));
    EXPECT_EQ("Height", GetMapName(static_cast<EMapLayer>(9)));
    EXPECT_EQ("Custom2", GetMapName(static_cast<EMapLayer>(11)));
    EXPECT_EQ("SubsurfaceAmount", GetMapName(MAP_SUBSURFACE_AMOUNT));
    EXPECT_EQ("RGB", GetMapSourceName(MAP_SOURCE_RGB));
    EXPECT_EQ("Luminance", GetMapSourceName(static_cast<EMapSource>(5)));
}

TEST(AssetLibrary, ComputeMappingLetsTheLaterRecordWinADuplicateId)
{
    CAssets cAssets;
    // Ids 5, 7 and 5 land at positions 0, 1 and 2, so id 5 has two candidates and the expected
    // answer 2 is the later one.
    for (const int nId : {5, 7, 5})
    {
        CAssets::SMaterial sMaterial;
        sMaterial.m_nId = nId;
        cAssets.Materials().push_back(sMaterial);
    }
    // The records were pushed straight into the list, so the lookup from id to position is built
    // here before it is asked. An id that no record has gives -1.
    cAssets.ComputeMapping();
    EXPECT_EQ(2, cAssets.MaterialPosition(5));
    EXPECT_EQ(1, cAssets.MaterialPosition(7));
    EXPECT_EQ(-1, cAssets.MaterialPosition(6));
}

TEST(AssetLibrary, ClearEmptiesTheListsAndSharedImagesOutliveIt)
{
    CAssets cAssets;
    cAssets.AddMaterialAsset("Bark", 1);
    cAssets.AddMeshAsset("Leaf", 2);
    cAssets.AddMaskAsset("Terrain", 3);
    cAssets.AddRoughnessAsset("Rough", 4);
    cAssets.Masks()[0].m_pImage = std::make_shared<std::vector<float>>(4, 0.5f);
    // Copying the record copies its shared pointer, not the four floats. The buffer then has a
    // second owner and survives when Clear drops the library's reference.
    const CAssets::SMask sCopy = cAssets.Masks()[0];
    cAssets.Clear();
    std::vector<SAssetInfo> vAssets;
    // The four getters must have the same signature, or the type of this braced list cannot be
    // deduced. They fill one vector that starts empty, so an entry from a list that Clear missed
    // shows up.
    for (auto pGet : {&CAssets::GetMaterialAssets, &CAssets::GetMeshAssets, &CAssets::GetMaskAssets,
                      &CAssets::GetRoughnessAssets})
    {
        (cAssets.*pGet)(vAssets);
        EXPECT_TRUE(vAssets.empty());
    }
    // A copy keeps the buffer it refers to.
    ASSERT_NE(nullptr, sCopy.m_pImage);
    EXPECT_EQ(4u, sCopy.m_pImage->size());
}

// A tolerance of 0.0f makes the colour comparisons exact: these defaults are values to keep, not
// approximations.
TEST(MaterialRecord, NewMaterialsCarryTheLayerDefaults)
{
    const CAssets::SMaterial sMaterial;
    using SMap = CAssets::SMaterial::SMap;
    const SMap& sColor = sMaterial.m_aMaps[MAP_COLOR];
    EXPECT_VEC3_NEAR(OrlVec3(1.0f, 1.0f, 1.0f), sColor.m_vecColor, 0.0f);
    EXPECT_EQ(MAP_SOURCE_RGB, sColor.m_nTexSource);
    EXPECT_TRUE(sColor.HasFlag(SMap::FLAG_TO_LINEAR));
    const SMap& sGloss = sMaterial.m_aMaps[MAP_GLOSS];
    EXPECT_VEC3_NEAR(OrlVec3(0.25f, 1.0f, 1.0f), sGloss.m_vecColor, 0.0f);
    EXPECT_EQ(MAP_SOURCE_RED, sGloss.m_nTexSource);
    EXPECT_FALSE(sGloss.HasFlag(SMap::FLAG_TO_LINEAR));
    EXPECT_VEC3_NEAR(OrlVec3(0.0f, 0.0f, 0.0f), sMaterial.m_aMaps[MAP_METALLIC].m_vecColor, 0.0f);
    for (const SMap& sMap : sMaterial.m_aMaps)
    {
        EXPECT_TRUE(sMap.HasFlag(SMap::FLAG_ENABLED));
        EXPECT_EQ(1.0f, sMap.m_fTexMax);
        // The whole state is compared, not single bits, so a new map has both of these flags and
        // no other.
        EXPECT_EQ(SMap::LOAD_REGENERATE | SMap::LOAD_AT_ONCE, sMap.m_uiLoadState);
        // Only the seed's range is fixed, 0 to 999 inclusive; a caller may not count on a
        // particular seed.
        EXPECT_GE(sMap.m_sGenerate.m_nNoiseSeed, 0);
        EXPECT_LE(sMap.m_sGenerate.m_nNoiseSeed, 999);
    }
    // The normal map's radial gradient runs the other way.
    EXPECT_EQ(0xFFFFFFFFu, sMaterial.m_aMaps[MAP_NORMAL].m_sGenerate.m_uiRadialColorLow);
    EXPECT_EQ(0xFF000000u, sMaterial.m_aMaps[MAP_COLOR].m_sGenerate.m_uiRadialColorLow);
}

// One row of the merge table: a name from the base, a change made to two default records, and the
// expected verdict. The change is a plain function pointer, so its lambda cannot capture anything.
struct SMergeCase : dvtest::NamedCase
{
    void (*m_pChange)(CAssets::SMaterial& sFirst, CAssets::SMaterial& sSecond);
    bool m_bMergeable;
};

// The rows mark where comparison is exact and where it is loose. 1.0000001f rounds to the next
// float above 1, and that single step already forbids a merge of unwrap scales. Brightness has a
// tolerance instead: 0.000005 is accepted and 0.0001 refused, which brackets it.
const SMergeCase c_aMergeCases[] = {
    {{"Identical"}, [](CAssets::SMaterial&, CAssets::SMaterial&) {}, true},
    {{"UnwrapScaleExact"},
     [](CAssets::SMaterial& a, CAssets::SMaterial&) { a.m_fUnwrapScale = 1.0000001f; },
     false},
    {{"UnwrapScaleNaN"},
     [](CAssets::SMaterial& a, CAssets::SMaterial& b)
     {
         // NaN is unequal even to itself, so two records with the very same NaN scale are still
         // refused.
         a.m_fUnwrapScale = std::numeric_limits<float>::quiet_NaN();
         b.m_fUnwrapScale = a.m_fUnwrapScale;
     },
     false},
    {{"BrightnessWithinTolerance"},
     [](CAssets::SMaterial& a, CAssets::SMaterial&) { a.m_aMaps[MAP_GLOSS].m_fTexBrightness = 0.000005f; },
     true},
    {{"BrightnessBeyondTolerance"},
     [](CAssets::SMaterial& a, CAssets::SMaterial&) { a.m_aMaps[MAP_GLOSS].m_fTexBrightness = 0.0001f; },
     false},
    {{"VariationsIgnoredWhileOff"},
     [](CAssets::SMaterial& a, CAssets::SMaterial&) { a.m_afVariations[4] = 0.9f; },
     true},
    {{"VariationsComparedWhenOn"},
     [](CAssets::SMaterial& a, CAssets::SMaterial& b)
     {
         // Both amounts are set to the same non-zero value, so the amounts agree and the refusal
         // can come only from the differing variation entry. With the amounts left alone, the row
         // above merges despite that entry.
         a.m_afVariations[4] = 0.9f;
         a.m_fVariationAmount = 0.5f;
         b.m_fVariationAmount = 0.5f;
     },
     false},
    {{"TextureFileDiffers"},
     [](CAssets::SMaterial& a, CAssets::SMaterial&) { a.m_aMaps[MAP_HEIGHT].m_strTexFilename = "h.png"; },
     false},
    {{"FlagDiffers"},
     [](CAssets::SMaterial& a, CAssets::SMaterial&)
     { a.m_aMaps[MAP_AO].SetFlag(CAssets::SMaterial::SMap::FLAG_INVERT_GREEN, true); },
     false},
    {{"NamesAndIdsIgnored"},
     [](CAssets::SMaterial& a, CAssets::SMaterial&)
     {
         // These fields are changed together and must all be ignored. Comparing even one of them
         // in the merge test would turn this row's verdict to false.
         a.m_strName = "Other";
         a.m_nId = 12;
         a.m_nCutoutMeshId = 4;
         a.m_fBackSpacing = 3.0f;
         a.m_aMaps[MAP_COLOR].m_sGenerate.m_nType = SGenerateMap::TYPE_NOISE;
     },
     true},
    {{"BackMaterialDiffers"},
     [](CAssets::SMaterial& a, CAssets::SMaterial&) { a.m_nBackMaterialId = 3; },
     false},
    {{"AtlasNameDiffers"}, [](CAssets::SMaterial& a, CAssets::SMaterial&) { a.m_strAtlasName = "x"; }, false},
};

class MaterialMerge : public ::testing::TestWithParam<SMergeCase>
{
};

TEST_P(MaterialMerge, DecidesByTheComparedFieldsOnly)
{
    CAssets::SMaterial sFirst;
    CAssets::SMaterial sSecond;
    // Both records start from the defaults and the row's function may alter either one, so the
    // Identical row also proves that two untouched records merge.
    GetParam().m_pChange(sFirst, sSecond);
    EXPECT_EQ(GetParam().m_bMergeable, sFirst.CanMergeWith(sSecond));
}

INSTANTIATE_TEST_SUITE_P(Cases, MaterialMerge, ::testing::ValuesIn(c_aMergeCases), dvtest::CaseName());

TEST(MaterialRecord, AssignmentKeepsTexturesAndMarksMapsCopyGLFromTakesThem)
{
    CAssets::SMaterial sA;
    sA.m_strName = "A";
    // Each slot gets its own number, 10 upwards, so a copy that mixed up slots would be noticed.
    for (int i = 0; i < CAssets::SMaterial::c_nTextureSlots; ++i)
        sA.m_aTextures[i] = {static_cast<std::uint32_t>(10 + i), 64.0f, 32.0f};
    sA.m_aMaps[MAP_COLOR].m_vecTexSize = OrlVec2(64.0f, 32.0f);
    CAssets::SMaterial sB;
    // Slot 0 gets 99 and the others stay 0. Had the assignment below taken textures along, slots 0
    // and 1 would read 10 and 11 instead.
    sB.m_aTextures[0].m_uiTexture = 99;
    // This flag and the load states are set to the opposite of what is expected later, so the
    // assignment itself has to mark the height data and the maps as out of date.
    sB.m_bHeightDataOutOfDate = false;
    for (auto& sMap : sB.m_aMaps)
        sMap.m_uiLoadState = 0;

    sB = sA;
    EXPECT_EQ("A", sB.m_strName);
    EXPECT_EQ(99u, sB.m_aTextures[0].m_uiTexture);
    EXPECT_EQ(0u, sB.m_aTextures[1].m_uiTexture);
    EXPECT_TRUE(sB.m_bHeightDataOutOfDate);
    for (const auto& sMap : sB.m_aMaps)
        EXPECT_EQ(CAssets::SMaterial::SMap::LOAD_REGENERATE | CAssets::SMaterial::SMap::LOAD_AT_ONCE,
                  sMap.m_uiLoadState);

    // Textures move only through this explicit call. Afterwards both records hold the same texture
    // numbers and sizes.
    sB.CopyGLFrom(sA);
    for (int i = 0; i < CAssets::SMaterial::c_nTextureSlots; ++i)
    {
        EXPECT_EQ(sA.m_aTextures[i].m_uiTexture, sB.m_aTextures[i].m_uiTexture);
        EXPECT_EQ(64.0f, sB.m_aTextures[i].m_fWidth);
        EXPECT_EQ(32.0f, sB.m_aTextures[i].m_fHeight);
    }

    // A map assigned on its own keeps its image size and is marked for regeneration only.
    CAssets::SMaterial::SMap sMap;
    // Starting from another state shows that assignment replaces the state rather than adding to
    // it. The result lacks LOAD_AT_ONCE, which assigning a whole material does set.
    sMap.m_uiLoadState = CAssets::SMaterial::SMap::LOAD_RESULT;
    sMap = sA.m_aMaps[MAP_COLOR];
    // The source map's size is 64 by 32; the target keeps its own 0.
    EXPECT_EQ(0.0f, sMap.m_vecTexSize.x);
    EXPECT_EQ(CAssets::SMaterial::SMap::LOAD_REGENERATE, sMap.m_uiLoadState);
}

// The textures stay with the object while the contents change places, in line with assignment:
// after the swap sA is named B but still holds texture 1.
TEST(MaterialRecord, SwapExchangesContentsButNotTextures)
{
    CAssets::SMaterial sA;
    sA.m_strName = "A";
    sA.m_aTextures[0].m_uiTexture = 1;
    CAssets::SMaterial sB;
    sB.m_strName = "B";
    sB.m_aTextures[0].m_uiTexture = 2;
    OrlSwap(sA, sB);
    EXPECT_EQ("B", sA.m_strName);
    EXPECT_EQ("A", sB.m_strName);
    EXPECT_EQ(1u, sA.m_aTextures[0].m_uiTexture);
    EXPECT_EQ(2u, sB.m_aTextures[0].m_uiTexture);
}

TEST(MeshRecord, NewMeshHasThreeEmptyLevelsAndLevelDefaults)
{
    const CAssets::SMesh sMesh;
    ASSERT_EQ(3u, sMesh.m_vLods.size());
    const SMeshInfo::SLod& sLod = sMesh.m_vLods[0];
    EXPECT_FALSE(sLod.m_cExtents.IsValid());
    // The minimum of an empty box starts at the largest float, so the first point added can only
    // lower it.
    EXPECT_EQ(std::numeric_limits<float>::max(), sLod.m_cExtents.m_vecMin.x);
    EXPECT_EQ(1.0f, sLod.m_fOrigScale);
    EXPECT_EQ(-1, sLod.m_nNearestVertex);
    const float afStraighten[10] = {0.5f, 0.0f, 0.5f, 0.25f, 0.5f, 0.75f, 0.5f, 1.0f, 1.0f, 0.0f};
    // Comparing raw bytes requires the ten floats to lie first in the structure, in this order and
    // without padding.
    EXPECT_EQ(0, std::memcmp(afStraighten, &sLod.m_sStraighten, sizeof(afStraighten)));
}

TEST(MeshRecord, VertexBytesFollowTheStoredLayout)
{
    SMeshAssetVertex sVertex;
    sVertex.m_vecPosition = OrlVec3(1.0f, 2.0f, 3.0f);
    sVertex.m_vecUnwrappedTexCoords = OrlVec2(7.0f, 8.0f);
    sVertex.m_nFurtherValue = 42;
    // 37 floats make 148 bytes, exactly up to the end of the integer at byte 144. A larger vertex
    // would overrun this array in the copy below. An index times four is the byte offset: 16 is
    // byte 64 and 19 is byte 76.
    float afBytes[37];
    std::memcpy(afBytes, &sVertex, sizeof(sVertex));
    EXPECT_EQ(3.0f, afBytes[2]);
    // Colour (1, 1, 1) at byte 64, unwrapped coordinates at 76, the further integer at 144.
    EXPECT_EQ(1.0f, afBytes[16]);
    EXPECT_EQ(7.0f, afBytes[19]);
    std::int32_t nLast = 0;
    // Read from the bytes as an integer, since the same four bytes seen as a float would not
    // compare as 42.
    std::memcpy(&nLast, reinterpret_cast<const char*>(&sVertex) + 144, 4);
    EXPECT_EQ(42, nLast);
}

// std::set needs a strict weak ordering. A plain float comparison makes NaN equivalent to every
// number, although those numbers differ among themselves, and the set's behaviour would then be
// undefined.
TEST(MeshRecord, WeldingOrderIsStrictAlsoWithNaN)
{
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    std::vector<SMeshAssetVertex> vVertices(4);
    vVertices[0].m_vecPosition = OrlVec3(fNaN, 0.0f, 0.0f);
    vVertices[1].m_vecPosition = OrlVec3(1.0f, 0.0f, 0.0f);
    vVertices[2].m_vecPosition = OrlVec3(fNaN, 0.0f, 0.0f);
    vVertices[3].m_vecPosition = OrlVec3(1.0f, 0.0f, 0.0f);
    vVertices[3].m_vecColor.x = 0.5f;
    // NaN corners weld together and sort after numbers; a colour alone tells vertices apart.
    const std::set<SMeshAssetVertex> setVertices(vVertices.begin(), vVertices.end());
    // Vertices 0 and 2 count as one, while 1 and 3 share a position but differ in colour: four go
    // in, three remain.
    EXPECT_EQ(3u, setVertices.size());
    EXPECT_TRUE(vVertices[1] < vVertices[0]);
    EXPECT_FALSE(vVertices[0] < vVertices[2]);
    EXPECT_FALSE(vVertices[2] < vVertices[0]);
    // The positions tie, so red decides: 0.5 comes before the default 1.
    EXPECT_TRUE(vVertices[3] < vVertices[1]);
}

TEST(MeshRecord, LevelCopiesStartWithoutQueryState)
{
    SMeshInfo::SLod sLod;
    sLod.m_vTriangles = {0, 1, 2};
    sLod.m_nNearestVertex = 4;
    SMeshInfo::SLod sCopy(sLod);
    EXPECT_EQ(sLod.m_vTriangles, sCopy.m_vTriangles);
    EXPECT_EQ(4, sCopy.m_nNearestVertex);
    EXPECT_EQ(nullptr, sCopy.m_pSkinCopy);
    SMeshInfo::SLod sAssigned;
    // Declared first and assigned on a line of its own so that the assignment operator runs; an
    // initializer would call the copy constructor, which does take the nearest vertex along.
    sAssigned = sLod;
    EXPECT_EQ(-1, sAssigned.m_nNearestVertex);
    EXPECT_EQ(sLod.m_vTriangles, sAssigned.m_vTriangles);
}

// Each way of copying or moving a level: the geometry, the anchors and the cutout always come along; the
// nearest vertex comes with a copy and a move but an assignment keeps the target's.
TEST(MeshRecord, EveryCopyAndMoveOfALevelTakesItsGeometryAndCutout)
{
    enum EWay
    {
        COPY,
        COPY_ASSIGN,
        MOVE,
        MOVE_ASSIGN
    };
    // The last column is the nearest vertex expected afterwards. The source has 4 and the target
    // 7, so the number tells whose value survived; only copy assignment leaves 7.
    const struct
    {
        EWay m_eWay;
        const char* m_pName;
        int m_nNearestVertex;
    } asCases[] = {{COPY, "copy", 4},
                   {COPY_ASSIGN, "copy assignment", 7},
                   {MOVE, "move", 4},
                   {MOVE_ASSIGN, "move assignment", 4}};
    for (const auto& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        // Made anew for each case, because a move may leave the source emptied.
        SMeshInfo::SLod sSource;
        sSource.m_vTriangles = {0, 1, 2};
        sSource.m_vVertices.resize(3);
        sSource.m_fOrigScale = 2.5f;
        sSource.m_bKeepGeometry = false;
        sSource.m_nNearestVertex = 4;
        sSource.m_vAnchors.resize(2);
        sSource.m_bCutoutMade = true;
        sSource.m_vCutoutPoints = {OrlVec2(0.25f, 0.75f)};
        sSource.m_vCutoutLayers = {{1, 2, 3}};
        sSource.m_sStraighten.m_afValues[9] = 0.5f;
        sSource.m_fSnapTolerance = 0.125f;
        SMeshInfo::SLod sTarget;
        sTarget.m_nNearestVertex = 7;
        // The source has no quads, so these must vanish: an assignment replaces the target's
        // geometry and does not merge into it.
        sTarget.m_vQuads = {9, 9, 9, 9};
        // The assignments are checked on sTarget. The two constructor cases redirect this pointer
        // to pMade, which is declared outside the switch so that the object outlives it.
        const SMeshInfo::SLod* pResult = &sTarget;
        std::unique_ptr<SMeshInfo::SLod> pMade;
        switch (sCase.m_eWay)
        {
            case COPY:
                pMade = std::make_unique<SMeshInfo::SLod>(sSource);
                pResult = pMade.get();
                break;
            case COPY_ASSIGN:
                sTarget = sSource;
                break;
            case MOVE:
                pMade = std::make_unique<SMeshInfo::SLod>(std::move(sSource));
                pResult = pMade.get();
                break;
            case MOVE_ASSIGN:
                sTarget = std::move(sSource);
                break;
        }
        const SMeshInfo::SLod& sResult = *pResult;
        // The extra parentheses keep the preprocessor from splitting the braced list at its commas
        // into several macro arguments.
        EXPECT_EQ((std::vector<int>{0, 1, 2}), sResult.m_vTriangles);
        EXPECT_TRUE(sResult.m_vQuads.empty());
        EXPECT_EQ(3u, sResult.m_vVertices.size());
        EXPECT_EQ(2.5f, sResult.m_fOrigScale);
        EXPECT_FALSE(sResult.m_bKeepGeometry);
        EXPECT_EQ(sCase.m_nNearestVertex, sResult.m_nNearestVertex);
        EXPECT_EQ(2u, sResult.m_vAnchors.size());
        EXPECT_TRUE(sResult.m_bCutoutMade);
        // Asserted rather than expected, since the next line indexes the first point.
        ASSERT_EQ(1u, sResult.m_vCutoutPoints.size());
        EXPECT_EQ(0.75f, sResult.m_vCutoutPoints[0].y);
        EXPECT_EQ((std::vector<std::vector<std::uint8_t>>{{1, 2, 3}}), sResult.m_vCutoutLayers);
        EXPECT_EQ(0.5f, sResult.m_sStraighten.m_afValues[9]);
        EXPECT_EQ(0.125f, sResult.m_fSnapTolerance);
        EXPECT_EQ(nullptr, sResult.m_pSkinCopy);
        EXPECT_EQ(nullptr, sResult.m_pRayCast);
    }
}
} // namespace
