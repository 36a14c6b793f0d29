/*
 * Checks the wind record, vertex record and tree writers of the GameEngine8 data-buffer format in
 * memory, without running an export. Most tests fill a writer or convert one vertex, turn the
 * result into bytes and compare values at the byte offsets that the reader schema names, so a
 * moved or swapped field shows up. The tree tests go through ReadBack, which serialises a
 * CTreeWriter and parses it with the test reader. The batch tests walk a small hand-made batch
 * tree into a CLodWriter and compare vertices, indices and draw calls. The remaining tests cover
 * direction packing, wind style codes, output base names and unit conversion.
 */
#include "export/databuffer/GameEngine8Writers.h"
#include "export/core/GameWindValues.h"
#include "export/databuffer/CGameEngine8Exporter.h"
#include "export/databuffer/GameFileParts.h"
#include "framework/OrlMatrix.h"
#include "geometry/CTreeGeometry.h"
#include "scene/CWindStateMgr.h"

#include "tests/export/databuffer/DataBufferFixture.h"
#include "tests/support/readers/GameEngine8Schema.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace DravolithDataBuffer::GameEngine8;

namespace
{
// Copies the four bytes out with memcpy, since a field in a byte buffer need not be aligned for a
// float and a pointer cast would break the aliasing rules. The offset is not checked here: the
// caller must make sure that four bytes follow it, which is why the record tests assert or fix the
// buffer's size first.
float FloatAt(const std::vector<unsigned char>& vBytes, std::size_t uiOffset)
{
    float f = 0.0f;
    std::memcpy(&f, vBytes.data() + uiOffset, 4);
    return f;
}

// The integer twin of FloatAt, with the same precondition on the offset. It reads in the byte
// order of the machine that runs the test.
std::uint32_t U32At(const std::vector<unsigned char>& vBytes, std::size_t uiOffset)
{
    std::uint32_t u = 0;
    std::memcpy(&u, vBytes.data() + uiOffset, 4);
    return u;
}

// Serialises the tree and parses the bytes again. A parse error is reported with the reader's
// message but does not stop the calling test, so callers assert on item counts before they index
// into the result. pBytes, when given, receives the raw file for checks below the level of the
// reader.
dvreaders::SItem ReadBack(CTreeWriter& cTree, std::vector<unsigned char>* pBytes = nullptr)
{
    const std::vector<unsigned char> vBytes = DravolithDataBuffer::FileBytes(cTree);
    if (pBytes != nullptr)
        *pBytes = vBytes;
    dvreaders::SItem sRoot;
    std::string strError;
    EXPECT_TRUE(dvreaders::ReadGameEngine8File(vBytes, sRoot, strError)) << strError;
    return sRoot;
}

// Each component c is first moved from -1..1 to t = (c + 1) / 2. The packed value is floor(16 * t)
// of x, plus floor(15 * t) of y over 16, plus floor(15 * t) of z over 256. For (0, 0, 1) that is 8
// + 7 / 16 + 15 / 256 = 8.49609375. The factor 15 keeps y and z below a full step of the digit
// above them, while x may reach 16, as (1, 0, 0) shows.
TEST(GameEngine8Pack, DirectionsPackIntoOneFloat)
{
    struct SCase
    {
        OrlVec3 m_vec;
        float m_fPacked;
    };
    const SCase aCases[] = {
        {OrlVec3(0.0f, 0.0f, 1.0f), 8.49609375f},  {OrlVec3(0.0f, 0.0f, 0.0f), 8.46484375f},
        {OrlVec3(1.0f, 0.0f, 0.0f), 16.46484375f}, {OrlVec3(-1.0f, -1.0f, -1.0f), 0.0f},
        {OrlVec3(-1.0f, 0.0f, 0.0f), 0.46484375f}, {OrlVec3(1.0f, 1.0f, 1.0f), 16.99609375f}};
    // The expected values are multiples of 1/256 and exact in a float, so plain equality is right
    // here. The zero vector is a legal input and packs like any other: 8 + 7 / 16 + 7 / 256.
    for (const SCase& sCase : aCases)
        EXPECT_EQ(PackNormalizedFloatSDK(sCase.m_vec), sCase.m_fPacked) << sCase.m_vec.x << sCase.m_vec.y;
}

// Best to fastest run from 4 down to 1 and palm is 5. Custom shares code 0 with the modes that are
// not legacy ones and with OFF, so the mode cannot be recovered from a 0 in the file.
TEST(GameEngine8Wind, StyleCodesRunOppositeToTheLegacyModeNumbers)
{
    const std::pair<Dravolith::EWindMode, std::uint32_t> aCases[] = {{Dravolith::LEGACY_CUSTOM, 0},
                                                                     {Dravolith::LEGACY_BEST, 4},
                                                                     {Dravolith::LEGACY_BETTER, 3},
                                                                     {Dravolith::LEGACY_FAST, 2},
                                                                     {Dravolith::LEGACY_FASTEST, 1},
                                                                     {Dravolith::LEGACY_PALM, 5},
                                                                     {Dravolith::SDK, 0},
                                                                     {Dravolith::VFX, 0},
                                                                     {Dravolith::ENGINE, 0},
                                                                     {Dravolith::OFF, 0}};
    for (const auto& [eMode, uiCode] : aCases)
        EXPECT_EQ(LegacyWindStyle(eMode), uiCode) << eMode;
}

// Relies on the fixture giving every float a value of its own: a field written at a neighbour's
// offset then fails the comparison instead of passing by chance.
TEST(GameEngine8Wind, TheRecordHoldsEveryValueAtItsOffsetWithScaleAndAxes)
{
    namespace W = dvreaders::GameEngine8Wind;
    const Dravolith::CWindStateMgr::SConfigLegacy c = dvtest::DistinctLegacyWindConfig();
    // The two modes differ in the style word alone. With OFF the style is 0, yet all the values
    // are still expected in the record.
    for (const Dravolith::EWindMode eMode : {Dravolith::LEGACY_FASTEST, Dravolith::OFF})
    {
        SCOPED_TRACE(eMode);
        Dravolith::CWindStateMgr cWind(eMode);
        cWind.GetConfigLegacy() = c;
        OrlMatrix3 mtx;
        // This turn takes (x, y, z) to (x, z, -y), the y and z swap of the export.
        mtx.RotateX(-90.0f);
        // A scale other than 1 tells lengths from plain factors: distances, heights and the branch
        // length must come out doubled, the rest unchanged. Doubling multiples of 1/64 is exact,
        // so these checks can use equality.
        const float fScale = 2.0f;
        CTreeWriter cTree;
        FillWindRecord(cTree.m_sWind, cWind, fScale, mtx);
        const std::vector<unsigned char> v = cTree.m_sWind.Bytes();
        // Fatal on purpose, as the reads below index into v without a bounds check.
        ASSERT_EQ(v.size(), W::c_uiSize);
        EXPECT_EQ(U32At(v, W::c_uiStyle), eMode == Dravolith::OFF ? 0u : 1u);
        // The record's order, not the configuration's: the two anchor values sit third and fourth,
        // between the direction response and the gust values, although they are members of the
        // configuration itself and not of m_sCommon.
        const float afCommon[11] = {
            c.m_sCommon.StrengthResponse, c.m_sCommon.DirectionResponse, c.AnchorOffset,
            c.AnchorDistanceScale,        c.m_sCommon.GustFrequency,     c.m_sCommon.GustStrengthMin,
            c.m_sCommon.GustStrengthMax,  c.m_sCommon.GustDurationMin,   c.m_sCommon.GustDurationMax,
            c.m_sCommon.GustRiseScalar,   c.m_sCommon.GustFallScalar};
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(FloatAt(v, W::c_uiCommon + 4 * i), afCommon[i]) << i;
        // The response curves hold ten floats, 40 bytes, one curve after the other. So 40 * 9 is
        // the tenth oscillation curve, 80 is the third curve of a branch block and 160 the fifth
        // of a leaf block.
        for (int k = 0; k < 10; ++k)
        {
            SCOPED_TRACE(k);
            EXPECT_EQ(FloatAt(v, W::c_uiOscillation + 40 * 9 + 4 * k), c.Osc[9][k]);
            EXPECT_EQ(FloatAt(v, W::c_uiGlobalDistance + 4 * k), c.GlobalDistance[k] * fScale);
            EXPECT_EQ(FloatAt(v, W::c_uiGlobalDirectionAdherence + 4 * k), c.GlobalDirectionAdherence[k]);
            EXPECT_EQ(FloatAt(v, W::c_uiBranch2 + 4 * k), c.m_asBranch[1].Distance[k] * fScale);
            EXPECT_EQ(FloatAt(v, W::c_uiBranch1 + 80 + 4 * k), c.m_asBranch[0].Whip[k]);
            EXPECT_EQ(FloatAt(v, W::c_uiLeaf1 + 4 * k), c.m_asLeaf[0].RippleDistance[k] * fScale);
            EXPECT_EQ(FloatAt(v, W::c_uiLeaf2 + 160 + 4 * k), c.m_asLeaf[1].TwitchThrow[k]);
            EXPECT_EQ(FloatAt(v, W::c_uiFrondRippleDistance + 4 * k), c.FrondRippleDistance[k] * fScale);
        }
        EXPECT_EQ(FloatAt(v, W::c_uiGlobalHeight), c.GlobalHeight * fScale);
        EXPECT_EQ(FloatAt(v, W::c_uiGlobalHeightExponent), c.GlobalHeightExponent);
        // The single values of a block follow its curves: a branch block has three curves, so its
        // singles start at 120, and a leaf block has five, so its singles start at 200.
        EXPECT_EQ(FloatAt(v, W::c_uiBranch2 + 120), c.m_asBranch[1].Turbulence);
        EXPECT_EQ(FloatAt(v, W::c_uiBranch2 + 128), c.m_asBranch[1].TwitchFreqScale);
        EXPECT_EQ(FloatAt(v, W::c_uiLeaf2 + 200), c.m_asLeaf[1].TwitchSharpness);
        EXPECT_EQ(FloatAt(v, W::c_uiLeaf2 + 204), c.m_asLeaf[1].LeewardScalar);
        // The anchor turns with the axes (x, y, z) -> (x, z, -y) and is not scaled.
        EXPECT_FLOAT_EQ(FloatAt(v, W::c_uiFrondAnchor), c.FrondStyleBranchAnchorX);
        // With the fixture's anchor of 3.625, 3.640625, 3.65625 the record holds 3.625, 3.65625,
        // -3.640625. The comparison allows a few units in the last place because the values went
        // through a rotation.
        EXPECT_FLOAT_EQ(FloatAt(v, W::c_uiFrondAnchor + 4), c.FrondStyleBranchAnchorZ);
        EXPECT_FLOAT_EQ(FloatAt(v, W::c_uiFrondAnchor + 8), -c.FrondStyleBranchAnchorY);
        EXPECT_EQ(FloatAt(v, W::c_uiMaxBranchLength), c.MaxBranchLength * fScale);
        EXPECT_EQ(FloatAt(v, W::c_uiFrondRippleTile), c.FrondRippleTile);
        EXPECT_EQ(FloatAt(v, W::c_uiFrondRippleLightingScalar), c.FrondRippleLightingScalar);
        // The options take one byte each, not a word. The fixture switches on every third from the
        // first, so 0, 3, 6 up to 27 must read 1.
        for (int n = 0; n < 28; ++n)
            EXPECT_EQ(v[W::c_uiOptions + n], n % 3 == 0 ? 1 : 0) << n;
        // The configuration itself stays unscaled.
        EXPECT_EQ(cWind.GetConfigLegacy().GlobalHeight, c.GlobalHeight);
    }
}

// Covers values that are bad from the start and one that turns bad on the way: the largest float
// is finite, but the scale of 4 makes it overflow to infinity. A check for finite values before
// the scaling would miss it.
TEST(GameEngine8Wind, ValuesThatAreNotFiniteAreWrittenAsZero)
{
    Dravolith::CWindStateMgr cWind(Dravolith::LEGACY_BEST);
    cWind.GetConfigLegacy().GlobalDistance[3] = std::numeric_limits<float>::quiet_NaN();
    cWind.GetConfigLegacy().MaxBranchLength = std::numeric_limits<float>::max();
    cWind.GetConfigLegacy().m_asLeaf[1].TwitchSharpness = std::numeric_limits<float>::infinity();
    SWindRecord sRecord;
    FillWindRecord(sRecord, cWind, 4.0f, OrlMatrix3());
    const std::vector<unsigned char> v = sRecord.Bytes();
    // Starts after the style word and ends before the option bytes, as neither is a float. The
    // infinite twitch sharpness is caught by this loop and has no check of its own.
    for (std::size_t i = 4; i < dvreaders::GameEngine8Wind::c_uiOptions; i += 4)
        EXPECT_TRUE(std::isfinite(FloatAt(v, i))) << i;
    // Element 3 of the curve, 12 bytes in, where the NaN was set.
    EXPECT_EQ(FloatAt(v, dvreaders::GameEngine8Wind::c_uiGlobalDistance + 12), 0.0f);
    EXPECT_EQ(FloatAt(v, dvreaders::GameEngine8Wind::c_uiMaxBranchLength), 0.0f);
}

// A vertex whose fields can be told apart in the converted record. The geometry type decides which
// wind words the converter uses, so it is the one thing the caller picks.
SExportVertex WindVertex(int nGeometryType)
{
    SExportVertex v;
    v.m_vecAnchor = OrlVec3(1.0f, 2.0f, 3.0f);
    v.m_vecOffset = OrlVec3(0.5f, -0.5f, 0.25f);
    v.m_vecLodOffset = OrlVec3(0.25f, 0.0f, 1.0f);
    // Two units long on purpose, so that a converter that forgets to normalise is noticed.
    v.m_vecNormal = OrlVec3(0.0f, 0.0f, 2.0f);
    for (int k = 0; k < 16; ++k)
        v.m_afWind[k] = 0.125f * static_cast<float>(k + 1);
    // The whole part and the fraction of word 0 are treated apart: the branch value expected below
    // is 1234 * 0.001, without the .75.
    v.m_afWind[0] = 1234.75f;
    v.m_afWind[1] = 37.4261f;
    v.m_eChunkGeometryType = static_cast<std::uint8_t>(nGeometryType);
    v.m_bWindLeaf2 = 1;
    v.m_nBoneId = 7;
    v.m_fAmbientOcclusion = 0.75f;
    v.m_fVertexAlpha = 0.5f;
    v.m_vecVertexColor = OrlVec3(0.25f, 0.5f, 0.75f);
    return v;
}

// Runs the same vertex through geometry types 0 to 7. The common fields must not depend on the
// type, while the three non-branch wind values do.
TEST(GameEngine8Vertex, ValuesByGeometryTypeAndZeroFill)
{
    namespace V = dvreaders::GameEngine8Vertex;
    OrlMatrix3 mtx;
    mtx.RotateX(-90.0f);
    for (int nType = 0; nType <= 7; ++nType)
    {
        SCOPED_TRACE(nType);
        const SExportVertex v = WindVertex(nType);
        SVertex sOut;
        // Fills the target with ones first, so that reserved and padding bytes which the converter
        // leaves untouched show up as 0xff. Files must not carry leftover memory, or repeated
        // exports would differ.
        std::memset(static_cast<void*>(&sOut), 0xff, sizeof(sOut));
        CTreeGeometryGameExporter::ConvertVertex(v, mtx, sOut);
        // Checks go through a byte copy and the schema's offsets rather than the struct's members,
        // so they test the layout that a reader of the file sees.
        std::vector<unsigned char> b(sizeof(sOut));
        std::memcpy(b.data(), &sOut, sizeof(sOut));
        EXPECT_EQ(U32At(b, V::c_uiReserved), 0u);
        EXPECT_EQ(b[V::c_uiFill], 0);
        EXPECT_EQ(b[V::c_uiFill + 1], 0);
        EXPECT_EQ(b[V::c_uiFill + 2], 0);
        EXPECT_EQ(b[V::c_uiWindLeaf2], 1);
        EXPECT_EQ(U32At(b, V::c_uiBoneID), 7u);
        EXPECT_EQ(FloatAt(b, V::c_uiAO), 0.75f);
        EXPECT_EQ(FloatAt(b, V::c_uiBlend), 0.5f);
        EXPECT_EQ(FloatAt(b, V::c_uiColor + 8), 0.75f);
        EXPECT_EQ(FloatAt(b, V::c_uiWindBranchX), 1234.0f * 0.001f);
        // The expected value comes from the same function the production code offers, so this line
        // checks the place, the source word and the matrix, not the packing itself.
        EXPECT_EQ(FloatAt(b, V::c_uiWindBranchY), LegacyWindBranchDirection(37.4261f, mtx));
        // The normal in export axes, unit length: z up becomes y up.
        EXPECT_FLOAT_EQ(FloatAt(b, V::c_uiNormal + 4), 1.0f);
        // An absolute tolerance, because a relative one is useless against an expected zero and
        // the rotation may leave a tiny remainder.
        EXPECT_NEAR(FloatAt(b, V::c_uiNormal + 8), 0.0f, 1e-6f);
        EXPECT_FLOAT_EQ(FloatAt(b, V::c_uiAnchor + 4), 3.0f);
        EXPECT_FLOAT_EQ(FloatAt(b, V::c_uiAnchor + 8), -2.0f);
        const float* w = v.m_afWind;
        // Normalises, turns into export axes, normalises again and packs. The division needs a
        // vector that is not zero, which WindVertex ensures for the words used here.
        const auto fnPacked = [&](float x, float y, float z)
        {
            const float fLength = std::sqrt(x * x + y * y + z * z);
            OrlVec3 vec = mtx * OrlVec3(x / fLength, y / fLength, z / fLength);
            vec.Normalize();
            return PackNormalizedFloatSDK(vec);
        };
        // Stays zero for the types without non-branch wind: 0, 1, 2, 6 and 7.
        float afExpected[3] = {0.0f, 0.0f, 0.0f};
        // Types 4 and 5 store a scalar followed by two packed directions.
        if (nType == 4 || nType == 5)
        {
            afExpected[0] = w[9];
            afExpected[1] = fnPacked(w[10], w[11], w[12]);
            afExpected[2] = fnPacked(w[13], w[14], w[15]);
        }
        else if (nType == 3)
        {
            // Type 3 has the opposite order: the packed direction of words 4 to 6 comes first,
            // then words 7 and 8 as they are.
            afExpected[0] = fnPacked(w[4], w[5], w[6]);
            afExpected[1] = w[7];
            afExpected[2] = w[8];
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(FloatAt(b, V::c_uiWindNonBranch + 4 * i), afExpected[i]) << i;
    }
}

// Type 4 is chosen because it copies word 9 into the record, so the NaN there really reaches the
// converter's output path. The infinite normal matters as well: normalising it naively divides
// infinity by infinity and gives NaN.
TEST(GameEngine8Vertex, NoNanOrInfinityReachesTheRecord)
{
    SExportVertex v = WindVertex(4);
    v.m_vecAnchor.x = std::numeric_limits<float>::quiet_NaN();
    v.m_vecNormal = OrlVec3(std::numeric_limits<float>::infinity(), 0.0f, 0.0f);
    v.m_afWind[9] = std::numeric_limits<float>::quiet_NaN();
    v.m_vecTexCoord.x = -std::numeric_limits<float>::infinity();
    SVertex sOut;
    CTreeGeometryGameExporter::ConvertVertex(v, OrlMatrix3(), sOut);
    std::vector<unsigned char> b(sizeof(sOut));
    std::memcpy(b.data(), &sOut, sizeof(sOut));
    // Walks the leading floats of the record word by word. The word at 120 is left out, and the
    // floats at 124 and 128 are checked on their own below.
    for (std::size_t i = 0; i < 120; i += 4)
        EXPECT_TRUE(std::isfinite(FloatAt(b, i))) << i;
    EXPECT_TRUE(std::isfinite(FloatAt(b, 124)));
    EXPECT_TRUE(std::isfinite(FloatAt(b, 128)));
}

// Even without content, every root item keeps its place, since readers find items by index.
TEST(GameEngine8Tree, AnEmptyTreeWritesEmptyArraysAndKeepsTheIndices)
{
    CTreeWriter cTree;
    cTree.m_uiVersionMajor = 9;
    cTree.m_uiVersionMinor = 5;
    cTree.m_uiLightmapSize = 512;
    std::vector<unsigned char> vBytes;
    const dvreaders::SItem sRoot = ReadBack(cTree, &vBytes);
    ASSERT_EQ(sRoot.m_vItems.size(), dvreaders::GE8_ROOT_ITEMS);
    EXPECT_TRUE(sRoot.m_vItems[dvreaders::GE8_LODS].m_vItems.empty());
    EXPECT_TRUE(sRoot.m_vItems[dvreaders::GE8_COLLISION_OBJECTS].m_vItems.empty());
    EXPECT_TRUE(sRoot.m_vItems[dvreaders::GE8_MATERIALS].m_vItems.empty());
    EXPECT_EQ(sRoot.m_vItems[dvreaders::GE8_LIGHTMAP_SIZE].m_uiValue, 512u);
    EXPECT_EQ(sRoot.m_vItems[dvreaders::GE8_BONES].m_uiCount, 0u);
    EXPECT_TRUE(sRoot.m_vItems[dvreaders::GE8_TREE_INFO].m_vItems[5].m_vItems.empty());
    // The test never sets this value, so the 1 is the writer's default.
    EXPECT_EQ(sRoot.m_vItems[dvreaders::GE8_TREE_INFO].m_vItems[1].m_fValue, 1.0f);
    // Token, 11 header words, then 9, 5, bool, and the three empty arrays each the one word 0.
    ASSERT_GE(vBytes.size(), 12u + 44u + 24u);
    EXPECT_EQ(std::string(vBytes.begin(), vBytes.begin() + 12), "Dravolith___");
    // The first header word is 10, and ten more words follow it, so the first value starts at byte
    // 12 + 44 = 56.
    EXPECT_EQ(U32At(vBytes, 12), 10u);
    // Version 9 and 5, the bool as a full word, one zero for each of the three empty arrays, then
    // the lightmap size of 512.
    const std::uint32_t auiExpected[] = {9, 5, 0, 0, 0, 0, 512};
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_EQ(U32At(vBytes, 12 + 44 + 4 * i), auiExpected[i]) << i;
    // Writing the same writer again gives the same bytes.
    std::vector<unsigned char> vAgain;
    // Serialising must leave no trace in the writer, such as offsets kept from the first pass.
    ReadBack(cTree, &vAgain);
    EXPECT_EQ(vAgain, vBytes);
}

// Puts distinct values into the tables and looks them up by position after a round trip.
TEST(GameEngine8Tree, LevelsMaterialsObjectsAndBonesInTheirTables)
{
    CTreeWriter cTree;
    cTree.m_aLods.emplace_back();
    cTree.m_aLods[0].m_aVertices.resize(3);
    // Clears the whole records, padding included, so that the bytes written are defined before a
    // single field is set.
    std::memset(static_cast<void*>(cTree.m_aLods[0].m_aVertices.data()), 0, 3 * sizeof(SVertex));
    cTree.m_aLods[0].m_aVertices[2].m_fAO = 0.5f;
    cTree.m_aLods[0].m_aIndices = {0, 1, 2};
    // Material index 1, geometry type 2, first index 0, three indices. The writer takes the
    // numbers as given: the tree holds one material only, and the file still reads back.
    cTree.m_aLods[0].m_aDrawCalls.push_back(SDrawCall{1, 2, 0, 3});
    cTree.m_aLods.emplace_back();
    CMaterialWriter cMaterial;
    cMaterial.m_strName = "Std";
    cMaterial.m_bTwoSided = true;
    cMaterial.m_aMaps.resize(2);
    cMaterial.m_aMaps[1].m_bUsed = true;
    cMaterial.m_aMaps[1].m_strFilename = "a_Color.png";
    cTree.m_aMaterials.push_back(cMaterial);
    cTree.m_aCollisionObjects.resize(1);
    cTree.m_aCollisionObjects[0].m_strName = "trunk";
    // Id, parent, two positions and the radius lie back to back in 36 bytes. The second position
    // starts at byte 20, so its z, the 6, is read at 28 and the radius at 32.
    cTree.m_aBones.push_back(SBone{4, 0, {1, 2, 3}, {4, 5, 6}, 0.25f});
    const dvreaders::SItem sRoot = ReadBack(cTree);
    ASSERT_EQ(sRoot.m_vItems[dvreaders::GE8_LODS].m_vItems.size(), 2u);
    const dvreaders::SItem& sLod = sRoot.m_vItems[dvreaders::GE8_LODS].m_vItems[0];
    EXPECT_EQ(sLod.m_vItems[0].m_uiCount, 3u);
    // The third vertex record: two strides of 140 bytes, then the offset 124 of m_fAO.
    EXPECT_EQ(FloatAt(sLod.m_vItems[0].m_vBytes, 2 * 140 + 124), 0.5f);
    EXPECT_EQ(sLod.m_vItems[1].m_uiCount, 3u);
    EXPECT_EQ(U32At(sLod.m_vItems[2].m_vBytes, 0), 1u);
    EXPECT_EQ(U32At(sLod.m_vItems[2].m_vBytes, 12), 3u);
    // A level without vertices still has its three counts of 0.
    const dvreaders::SItem& sEmpty = sRoot.m_vItems[dvreaders::GE8_LODS].m_vItems[1];
    EXPECT_EQ(sEmpty.m_vItems[0].m_uiCount + sEmpty.m_vItems[1].m_uiCount + sEmpty.m_vItems[2].m_uiCount, 0u);
    const dvreaders::SItem& sMaterial = sRoot.m_vItems[dvreaders::GE8_MATERIALS].m_vItems[0];
    EXPECT_EQ(sMaterial.m_vItems[0].m_strValue, "Std");
    EXPECT_TRUE(sMaterial.m_vItems[1].m_bValue);
    EXPECT_FALSE(sMaterial.m_vItems[2].m_bValue);
    // The unused first map is written too, so that the second one keeps index 1.
    ASSERT_EQ(sMaterial.m_vItems[3].m_vItems.size(), 2u);
    EXPECT_EQ(sMaterial.m_vItems[3].m_vItems[1].m_vItems[1].m_strValue, "a_Color.png");
    EXPECT_EQ(sRoot.m_vItems[dvreaders::GE8_COLLISION_OBJECTS].m_vItems[0].m_vItems[3].m_strValue, "trunk");
    const dvreaders::SItem& sBones = sRoot.m_vItems[dvreaders::GE8_BONES];
    ASSERT_EQ(sBones.m_uiCount, 1u);
    EXPECT_EQ(U32At(sBones.m_vBytes, 0), 4u);
    EXPECT_EQ(FloatAt(sBones.m_vBytes, 28), 6.0f);
    EXPECT_EQ(FloatAt(sBones.m_vBytes, 32), 0.25f);
    // Clear empties the tree for the next export.
    cTree.Clear();
    const dvreaders::SItem sCleared = ReadBack(cTree);
    EXPECT_TRUE(sCleared.m_vItems[dvreaders::GE8_LODS].m_vItems.empty());
    EXPECT_EQ(sCleared.m_vItems[dvreaders::GE8_BONES].m_uiCount, 0u);
}

// The base name that both game files take from their output path.
TEST(GameFileNames, BaseNameOfTheOutputPath)
{
    // Both kinds of slash separate folders, whatever the platform. A dot counts as the start of an
    // extension only after the last separator, so "/trees.v2/oak" stays "oak", and only the last
    // extension goes: "tree.lod.dv9" gives "tree.lod". An empty path gives an empty name.
    const std::pair<const char*, const char*> aCases[] = {
        {"/trees/oak.dv", "oak"}, {"C:\\trees\\oak.dv", "oak"}, {"oak", "oak"},
        {"/trees.v2/oak", "oak"}, {"C:\\trees.v2\\oak", "oak"}, {"tree.lod.dv9", "tree.lod"},
        {"a/b\\c.dv", "c"},       {"a\\b.c\\tree", "tree"},     {"", ""}};
    for (const auto& [pszPath, pszBase] : aCases)
        EXPECT_EQ(DravolithDataBuffer::OutputBaseName(pszPath), pszBase) << pszPath;
}

// A batch with one triangle per material entry, the given corner count on the second.
struct SBatchFixture
{
    STreeGeometryBatch m_sBatch;
    // Hung below m_sBatch by the constructor, to test that the walk descends into children.
    STreeGeometryBatch* m_pChild = new STreeGeometryBatch;

    // bQuad turns the polygon of material 9 into one of four corners, which the exporter must
    // refuse. The other polygons are triangles in both cases.
    explicit SBatchFixture(bool bQuad)
    {
        m_sBatch.m_strName = "Leaves";
        m_sBatch.m_eWindGeometryType = WIND_GEOMETRY_LEAVES;
        m_sBatch.m_vecVertices.resize(4);
        STreeGeometryBatch::SPolygon sTriangle;
        sTriangle.m_auiVertices[0] = 0;
        sTriangle.m_auiVertices[1] = 1;
        sTriangle.m_auiVertices[2] = 2;
        m_sBatch.m_mapPolygons[1].push_back(sTriangle);
        STreeGeometryBatch::SPolygon sSecond = sTriangle;
        // The second triangle is 3, 1, 2, so the batch's fourth vertex is in use and the index
        // lists of the two materials differ.
        sSecond.m_auiVertices[0] = 3;
        if (bQuad)
        {
            // A fourth point and a fourth vertex make the polygon a quad. The triangles leave both
            // at their defaults.
            for (int c = 0; c < 4; ++c)
                sSecond.m_auiPoints[c] = static_cast<std::uint32_t>(c);
            sSecond.m_auiVertices[3] = 0;
        }
        m_sBatch.m_mapPolygons[9].push_back(sSecond);
        m_pChild->m_eWindGeometryType = WIND_GEOMETRY_BRANCHES;
        m_pChild->m_vecVertices.resize(3);
        m_pChild->m_mapPolygons[1].push_back(sTriangle);
        m_sBatch.m_vecChildren.push_back(m_pChild);
    }
};

// The batch comes before its child, and within a batch the materials come in the order of their
// ids, with one draw call for each.
TEST(GameEngine8Batches, DrawCallsIndicesAndUnexportedMaterials)
{
    SBatchFixture sFixture(false);
    CTreeGeometryGameExporter cExporter;
    // Material id 1 was exported at index 1, while id 9 is missing, so the fallback to index 0
    // cannot be mistaken for a normal lookup.
    CTreeGeometryGameExporter::MaterialIndices mapIndices{{1, 1}};
    CLodWriter cLod;
    std::string strError;
    bool bCancelled = false;
    ASSERT_TRUE(
        cExporter.AddBatchGeometry(sFixture.m_sBatch, cLod, mapIndices, OrlMatrix3(), strError, bCancelled))
        << strError;
    EXPECT_EQ(cLod.m_aVertices.size(), 7u);
    // The child's indices count from its first vertex in the level.
    EXPECT_EQ(cLod.m_aIndices, (std::vector<std::uint32_t>{0, 1, 2, 3, 1, 2, 4, 5, 6}));
    ASSERT_EQ(cLod.m_aDrawCalls.size(), 3u);
    // Material index, geometry type, first index, index count. The parent's two calls have type 2
    // (leaves), the child's has type 0 (branches) and starts after the parent's six indices.
    const std::uint32_t auiExpected[3][4] = {{1, 2, 0, 3}, {0, 2, 3, 3}, {1, 0, 6, 3}};
    for (int i = 0; i < 3; ++i)
    {
        const SDrawCall& s = cLod.m_aDrawCalls[static_cast<std::size_t>(i)];
        EXPECT_EQ((std::vector<std::uint32_t>{s.m_uiMaterialIndex, s.m_uiGeometryType, s.m_uiFirstIndex,
                                              s.m_uiNumIndices}),
                  (std::vector<std::uint32_t>(auiExpected[i], auiExpected[i] + 4)))
            << i;
    }
    // Material 9 was not exported: it points to index 0 and is entered so.
    EXPECT_EQ(mapIndices.count(9), 1u);
    EXPECT_EQ(mapIndices[9], 0u);
}

// A second walk into the same level (the level already sized for the first) appends after it: its
// vertices follow, its indices count from the level's eighth vertex and its draw calls from the tenth index.
TEST(GameEngine8Batches, ASecondWalkAppendsToTheLevel)
{
    SBatchFixture sFixture(false);
    CTreeGeometryGameExporter cExporter;
    CTreeGeometryGameExporter::MaterialIndices mapIndices{{1, 1}};
    CLodWriter cLod;
    std::string strError;
    bool bCancelled = false;
    // The map is shared by both walks: the first one enters material 9 as 0, and the second finds
    // it there, so the material indices agree.
    for (int nWalk = 0; nWalk < 2; ++nWalk)
        ASSERT_TRUE(cExporter.AddBatchGeometry(sFixture.m_sBatch, cLod, mapIndices, OrlMatrix3(), strError,
                                               bCancelled))
            << strError;
    EXPECT_EQ(cLod.m_aVertices.size(), 14u);
    EXPECT_EQ(cLod.m_aIndices,
              (std::vector<std::uint32_t>{0, 1, 2, 3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 8, 9, 11, 12, 13}));
    ASSERT_EQ(cLod.m_aDrawCalls.size(), 6u);
    for (int i = 0; i < 3; ++i)
    {
        const SDrawCall& sFirst = cLod.m_aDrawCalls[static_cast<std::size_t>(i)];
        const SDrawCall& sSecond = cLod.m_aDrawCalls[static_cast<std::size_t>(i + 3)];
        // Three triangles per walk make nine indices, so draw calls shift by 9, while the index
        // values themselves shift by the seven vertices.
        EXPECT_EQ(sSecond.m_uiFirstIndex, sFirst.m_uiFirstIndex + 9) << i;
        EXPECT_EQ(sSecond.m_uiNumIndices, sFirst.m_uiNumIndices) << i;
        EXPECT_EQ(sSecond.m_uiMaterialIndex, sFirst.m_uiMaterialIndex) << i;
    }
}

// Both faults sit in the polygon of material 9, after a valid triangle of material 1. The walk
// must therefore check the batch's polygons before it adds vertices, or a half-filled level would
// remain.
TEST(GameEngine8Batches, AQuadOrAMissingVertexIsAnInternalError)
{
    for (bool bQuad : {true, false})
    {
        SBatchFixture sFixture(bQuad);
        // The batch has four vertices, so 4 is the first index out of range.
        if (!bQuad)
            sFixture.m_sBatch.m_mapPolygons[9][0].m_auiVertices[2] = 4;
        CTreeGeometryGameExporter cExporter;
        CTreeGeometryGameExporter::MaterialIndices mapIndices;
        CLodWriter cLod;
        std::string strError;
        bool bCancelled = false;
        EXPECT_FALSE(cExporter.AddBatchGeometry(sFixture.m_sBatch, cLod, mapIndices, OrlMatrix3(), strError,
                                                bCancelled));
        // A failure and a cancel both return false. The flag alone tells them apart, and an error
        // must not look like the user's cancel.
        EXPECT_FALSE(bCancelled);
        EXPECT_NE(strError.find(bQuad ? "internal error: batch \"Leaves\" holds a polygon of four corners"
                                      : "names a vertex it does not have"),
                  std::string::npos)
            << strError;
        EXPECT_TRUE(cLod.m_aVertices.empty()) << "nothing is added before the check";
    }
}
} // namespace

namespace
{
// Also checks that the swap flag does not depend on the unit: it is on for the even numbers, -2
// and 8 included, and is written as 1 or 0.
TEST(GameEngine8Names, MetersPerUnitByTheConvertedUnitAndTheSwapFlag)
{
    // 1 to 7 name kilometres to inches; a value the options do not know is taken as metres.
    const std::pair<int, float> aCases[] = {{1, 1000.0f},   {2, 1.0f},    {3, 0.01f},
                                            {4, 1609.344f}, {5, 0.9144f}, {6, 0.3048f},
                                            {7, 0.0254f},   {8, 1.0f},    {-2, 1.0f}};
    for (const auto& [nUnit, fMeters] : aCases)
    {
        SExportOptions sOptions;
        sOptions.TransformConvertUnit = nUnit;
        sOptions.TransformSwapYZ = nUnit % 2 == 0;
        // A geometry without a model is allowed, and the unit and swap flag are still filled from
        // the options.
        CTreeGeometry cGeometry(nullptr, sOptions);
        CTreeInfoWriter cInfo;
        DravolithDataBuffer::FillTreeInfo(cInfo, cGeometry);
        EXPECT_EQ(cInfo.m_fMetersPerUnit, fMeters) << nUnit;
        EXPECT_EQ(cInfo.m_uiSwapYZ, nUnit % 2 == 0 ? 1u : 0u) << nUnit;
        EXPECT_TRUE(cInfo.m_vecItems.empty()) << "no model, no information";
    }
}
} // namespace
