#include "scene/OrlLight.h"

#include "framework/OrlPrimitives.h"
#include "geometry/CTreeGeometry.h"

#include "tests/support/geometry/GeometryBuilder.h"

#include <gtest/gtest.h>

#include <cfloat>

TEST(Light, OcclusionValuesMapTheContrast)
{
    OrlLight cLight;
    struct SCase
    {
        float m_fContrast;
        float m_fFactor;
    };
    for (const SCase& c : {SCase{0.0f, 1.0f}, SCase{0.25f, 2.0f}, SCase{-0.5f, 0.5f}, SCase{1.0f, 5.0f}})
    {
        cLight.m_fAoContrast = c.m_fContrast;
        float afValues[4];
        cLight.GetAoValues(afValues);
        EXPECT_FLOAT_EQ(afValues[1], c.m_fFactor) << c.m_fContrast;
    }
}

TEST(Light, GroundHeightsComeFromTheExportedModel)
{
    OrlLight cLight;
    cLight.m_fGroundAmount = 0.2f;
    cLight.m_fGroundDistance = 1.0f;
    cLight.m_fGroundBlur = 0.5f;
    float afValues[4];
    cLight.GetGroundEffectValues(afValues, OrlBox3(OrlVec3(-2, -2, 0), OrlVec3(2, 2, 10)));
    EXPECT_FLOAT_EQ(afValues[0], 0.2f);
    EXPECT_FLOAT_EQ(afValues[1], 10.0f);
    EXPECT_FLOAT_EQ(afValues[2], 2.5f);
    EXPECT_FLOAT_EQ(afValues[3], 5.0f);

    // No extents: the occlusion is left alone instead of collapsing to the ground amount.
    cLight.GetGroundEffectValues(afValues, OrlBox3());
    EXPECT_FLOAT_EQ(afValues[0], 1.0f);
    EXPECT_EQ(afValues[1], FLT_MAX);
}

TEST(Light, APreprocessedModelKeepsOcclusionAboveItsGround)
{
    OrlLight cLight;
    // The darkening starts at the model's base and rises over 4 units.
    cLight.m_fGroundAmount = 0.0f;
    cLight.m_fGroundDistance = 0.2f;
    cLight.m_fGroundBlur = 0.2f;
    CTreeGeometry cGeometry;
    cLight.GetAoValues(cGeometry.m_afAmbientOcclusion);
    cLight.GetGroundEffectValues(cGeometry.m_afGroundEffect, OrlBox3(OrlVec3(0, 0, 0), OrlVec3(1, 1, 20)));
    for (float fZ : {0.0f, 20.0f})
    {
        SExportVertex v;
        v.m_fAmbientOcclusion = 0.8f;
        v.m_vecOffset = OrlVec3(0.0f, 0.0f, fZ);
        cGeometry.m_sRootBatch.m_vecVertices.push_back(v);
    }
    cGeometry.PreProcessBatchGeometryRecursive(&cGeometry.m_sRootBatch, OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_LT(cGeometry.m_sRootBatch.m_vecVertices[0].m_fAmbientOcclusion, 0.01f);
    EXPECT_NEAR(cGeometry.m_sRootBatch.m_vecVertices[1].m_fAmbientOcclusion, 0.8f, 0.01f);
}

TEST(Light, ExportValuesTakeTheGeometrysOwnExtents)
{
    dvtest::CGeometryBuilder cBuilder;
    CTreeGeometry cGeometry;
    cGeometry.AddChunk(dvtest::CGeometryBuilder::Chunk(cBuilder.Node(), nullptr, &cBuilder.Grid(4, 2)));
    cGeometry.AddChunk(dvtest::CGeometryBuilder::Chunk(cBuilder.Node(), nullptr,
                                                       &cBuilder.Grid(1, 1, OrlVec3(0.0f, 0.0f, 6.0f))));
    OrlLight cLight;
    cLight.m_fAoContrast = 0.25f;
    cLight.m_fGroundAmount = 0.5f;
    cLight.m_fGroundDistance = 1.0f;
    cLight.m_fGroundBlur = 0.5f;
    cLight.StoreExportValues(cGeometry);
    EXPECT_FLOAT_EQ(cGeometry.m_afAmbientOcclusion[1], 2.0f);
    // Extents (0, 0, 0) to (4, 2, 6): half size 3, top 6.
    EXPECT_FLOAT_EQ(cGeometry.m_afGroundEffect[0], 0.5f);
    EXPECT_FLOAT_EQ(cGeometry.m_afGroundEffect[1], 6.0f);
    EXPECT_FLOAT_EQ(cGeometry.m_afGroundEffect[2], 1.5f);
    EXPECT_FLOAT_EQ(cGeometry.m_afGroundEffect[3], 3.0f);
}
