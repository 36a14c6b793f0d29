// The cap of a sub-division node: the skirt's bands by border and lip, the inner rings and the fan, the
// rim's slope, the disc's texture coordinates and the values every cap face carries.

#include "generators/subdiv/CSubDivNode.h"

#include "framework/OrlBezierSpline.h"
#include "framework/OrlMathConstants.h"

#include "tests/generators/subdiv/SubDivNodeFixture.h"
#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace
{
using dvsubdivtest::S;
using dvsubdivtest::StraightSamples;

class SubDivCap : public dvsubdivtest::SubDivFixture
{
protected:
    // A straight node of three samples 10 long with rings of nRadial, radius 1, flat cap roughness.
    CSubDivNode& Capped(int nRadial)
    {
        CSubDivNode& cNode = AddPlain();
        cNode.m_fRadius = 1.0f;
        cNode.m_vSamples = StraightSamples(3, 10.0f, 1.0f);
        Set(cNode, S::REC_SEGMENTS_RADIAL, nRadial);
        Set(cNode, S::REC_DISP_CAP_AMOUNT, 0.0f);
        Set(cNode, S::REC_DISP_BRANCH_AMOUNT, 0.0f);
        // The same radius along the node, so that the end keeps its radius.
        dvkind::GeneratorProfileCurve(cNode.m_pGenerator, S::REC_BRANCH_ABSOLUTE_RADIUS)
            ->SelectPreset(OrlBezierSpline::PRESET_MAX);
        return cNode;
    }

    static void Build(CSubDivNode& cNode)
    {
        cNode.ComputeRings();
        cNode.ReportQuads();
    }

    // The faces after the bands (the cap's).
    static std::size_t CapFaces(const CSubDivNode& cNode)
    {
        return cNode.m_vFaces.size() - static_cast<std::size_t>(cNode.m_nFirstCapQuad) -
               static_cast<std::size_t>(cNode.m_vSamples.back().m_nBranchVertexCount);
    }
};

// Skirt bands by border and lip, and the inner rings by "Segments:Cap rings": the faces the cap adds.
TEST_F(SubDivCap, FaceCountsBySkirtAndRings)
{
    struct SCase
    {
        float m_fBorder;
        float m_fLip;
        int m_nRings;
        int m_nRadial;
        std::size_t m_uiSkirtBands;
    };
    const SCase aCases[] = {
        {0.1f, 0.0f, 2, 10, 1}, // 10 skirt + 10 inner + 5 fan = 25
        {0.0f, 0.5f, 2, 10, 1}, // no border: no lip whatever "Cap:Lip" says
        {-1.0f, 0.5f, 3, 8, 1}, // a negative border counts as 0
        {0.3f, 0.5f, 2, 10, 3}, // a lip: three bands
        {0.3f, 0.5f, 1, 6, 3},  // one cap ring: no inner band
    };
    for (const SCase& c : aCases)
    {
        CSubDivNode& cNode = Capped(c.m_nRadial);
        Set(cNode, S::REC_CAP_BORDER, c.m_fBorder);
        Set(cNode, S::REC_CAP_LIP, c.m_fLip);
        Set(cNode, S::REC_SEGMENTS_CAP_RINGS, c.m_nRings);
        Build(cNode);
        const std::size_t n = static_cast<std::size_t>(c.m_nRadial);
        const std::size_t uiBands = 2 * n;
        const std::size_t uiCap = c.m_uiSkirtBands * n + static_cast<std::size_t>(c.m_nRings - 1) * n + n / 2;
        ASSERT_EQ(cNode.m_vFaces.size(), uiBands + uiCap)
            << c.m_fBorder << " " << c.m_fLip << " " << c.m_nRings;
        // The cap adds no vertices and no quads.
        EXPECT_EQ(cNode.m_vQuads.size(), uiBands);
        EXPECT_EQ(cNode.m_vVertices.size(), 3 * n);
        EXPECT_EQ(cNode.m_nCapRingCount, static_cast<std::int32_t>(uiBands + (c.m_uiSkirtBands - 1) * n));
        for (std::size_t f = uiBands; f < cNode.m_vFaces.size(); ++f)
        {
            const SSubDivFace& sFace = cNode.m_vFaces[f];
            const bool bSkirt = f < uiBands + c.m_uiSkirtBands * n;
            EXPECT_EQ(sFace.m_nPart, bSkirt ? 0 : 1) << f;
            EXPECT_EQ(sFace.m_pOwner, &cNode);
            EXPECT_TRUE(sFace.m_bActive);
            EXPECT_FALSE(sFace.m_bQuad);
            for (const SSubDivCorner& sCorner : sFace)
            {
                EXPECT_EQ(sCorner.m_fPercent, 1.0f);
                EXPECT_EQ(sCorner.m_vecOffset, OrlVec3(0.0f, 0.0f, 0.0f));
                EXPECT_TRUE(std::isfinite(sCorner.m_fU) && std::isfinite(sCorner.m_fV));
            }
        }
    }
}

// Without a border the skirt's inner ring is the rim raised by R x "Cap:Offset"; the fan closes on the
// raised centre with the disc's middle texture coordinate.
TEST_F(SubDivCap, TheBorderRingAndTheFanCentre)
{
    CSubDivNode& cNode = Capped(10);
    Set(cNode, S::REC_CAP_BORDER, 0.0f);
    Set(cNode, S::REC_CAP_OFFSET, 0.5f);
    Set(cNode, S::REC_SEGMENTS_CAP_RINGS, 2);
    Build(cNode);
    const std::size_t uiRim = static_cast<std::size_t>(cNode.m_nFirstCapQuad);
    const std::size_t uiSkirt = uiRim + 10;
    for (std::size_t k = 0; k < 10; ++k)
    {
        const SSubDivFace& sRim = cNode.m_vFaces[uiRim + k];
        const SSubDivFace& sSkirt = cNode.m_vFaces[uiSkirt + k];
        EXPECT_VEC3_NEAR(sSkirt[1].m_vecPosition, sRim[1].m_vecPosition + OrlVec3(0.0f, 0.0f, 0.5f), 1e-5f);
        EXPECT_VEC3_NEAR(sSkirt[2].m_vecPosition, sRim[1].m_vecPosition, 1e-6f);
        // The skirt carries the side's U on and grows V by the skirt's length.
        EXPECT_EQ(sSkirt[1].m_fU, sRim[1].m_fU);
        EXPECT_EQ(sSkirt[0].m_fU, sRim[0].m_fU);
        EXPECT_NEAR(sSkirt[1].m_fV - sSkirt[2].m_fV,
                    0.5f * (cNode.m_vSamples[2].m_fBaseV - cNode.m_vSamples[1].m_fBaseV) / 5.0f, 1e-6f);
    }
    EXPECT_VEC3_NEAR(cNode.m_vCapVector, OrlVec3(0.0f, 0.0f, 10.0f), 1e-5f);
    const std::size_t uiFan = cNode.m_vFaces.size() - 5;
    for (std::size_t f = uiFan; f < cNode.m_vFaces.size(); ++f)
    {
        const SSubDivFace& sFan = cNode.m_vFaces[f];
        EXPECT_VEC3_NEAR(sFan[1].m_vecPosition, OrlVec3(0.0f, 0.0f, 10.5f), 1e-5f);
        EXPECT_EQ(sFan[1].m_fU, 0.5f);
        EXPECT_EQ(sFan[1].m_fV, 0.5f);
        EXPECT_EQ(sFan[1].m_vecDisplacement, OrlVec3(0.0f, 0.0f, 0.0f));
        // The fan's outer corners lie on the inner band's inner ring, half way to the centre.
        const std::size_t k = 2 * (f - uiFan);
        const SSubDivFace& sInner = cNode.m_vFaces[uiFan - 10 + k];
        EXPECT_EQ(sFan[3].m_vecPosition, sInner[0].m_vecPosition);
        EXPECT_EQ(sFan[2].m_vecPosition, sInner[1].m_vecPosition);
        EXPECT_EQ(sFan[0].m_vecPosition, cNode.m_vFaces[uiFan - 10 + k + 1][0].m_vecPosition);
        EXPECT_NEAR(sInner[0].m_vecPosition.z, 10.5f, 1e-5f);
    }
}

// "Cap:Slope" 1 at "Cap:Angle" 0 raises the rim by R at angle 0 and not at 180 degrees; the last ring's
// vertices move with their faces.
TEST_F(SubDivCap, TheSlopeRaisesOneSideOfTheRim)
{
    CSubDivNode& cNode = Capped(10);
    Set(cNode, S::REC_CAP_SLOPE, 1.0f);
    Set(cNode, S::REC_CAP_ANGLE, 0.0f);
    Build(cNode);
    const std::size_t uiLast = 20;
    EXPECT_NEAR(cNode.m_vVertices[uiLast + 0].m_vecPosition.z, 11.0f, 1e-5f);
    EXPECT_NEAR(cNode.m_vVertices[uiLast + 5].m_vecPosition.z, 10.0f, 1e-5f);
    EXPECT_NEAR(cNode.m_vVertices[uiLast + 3].m_vecPosition.z, 10.0f + (std::cos(0.6f * c_fPi) + 1.0f) * 0.5f,
                1e-5f);
    // The band below meets the moved ring, the last column closing on vertex 0.
    const std::size_t uiRim = static_cast<std::size_t>(cNode.m_nFirstCapQuad);
    for (std::size_t i = 0; i < 10; ++i)
    {
        EXPECT_EQ(cNode.m_vFaces[uiRim + i][1].m_vecPosition, cNode.m_vVertices[uiLast + i].m_vecPosition);
        EXPECT_EQ(cNode.m_vFaces[uiRim + i][0].m_vecPosition,
                  cNode.m_vVertices[uiLast + (i + 1) % 10].m_vecPosition);
    }
    // A quarter turn of "Cap:Angle" raises the side at 90 degrees instead.
    CSubDivNode& cTurned = Capped(8);
    Set(cTurned, S::REC_CAP_SLOPE, 1.0f);
    Set(cTurned, S::REC_CAP_ANGLE, 0.25f);
    Build(cTurned);
    EXPECT_NEAR(cTurned.m_vVertices[16 + 2].m_vecPosition.z, 11.0f, 1e-5f);
    EXPECT_NEAR(cTurned.m_vVertices[16 + 6].m_vecPosition.z, 10.0f, 1e-5f);
}

// The disc's texture coordinates: radius coverage x (1 - t) around (0.5, 0.5), turned by the cap angle;
// with one cap ring the fan's outer corners sit at the full coverage.
TEST_F(SubDivCap, DiscTextureCoordinates)
{
    CSubDivNode& cNode = Capped(8);
    Set(cNode, S::REC_CAP_LIP, 0.0f);
    Set(cNode, S::REC_SEGMENTS_CAP_RINGS, 2);
    Set(cNode, S::REC_TEX_CAP_COVERAGE, 0.8f);
    Build(cNode);
    // The inner band: its outer corners (t = 0) at radius 0.8, its inner ones (t = 1/2) at 0.4.
    const std::size_t uiInner = static_cast<std::size_t>(cNode.m_nCapRingCount) + 8;
    const SSubDivFace& sInner = cNode.m_vFaces[uiInner];
    EXPECT_NEAR(sInner[2].m_fU, 0.5f + 0.4f, 1e-6f);
    EXPECT_NEAR(sInner[2].m_fV, 0.5f, 1e-6f);
    EXPECT_NEAR(sInner[1].m_fU, 0.5f + 0.2f, 1e-6f);
    EXPECT_NEAR(sInner[3].m_fU, 0.5f + 0.4f * std::cos(c_fPi / 4.0f), 1e-6f);
    EXPECT_NEAR(sInner[3].m_fV, 0.5f + 0.4f * std::sin(c_fPi / 4.0f), 1e-6f);
    // The fan at coverage / rings.
    const SSubDivFace& sFan = cNode.m_vFaces[cNode.m_vFaces.size() - 4];
    EXPECT_NEAR(sFan[2].m_fU, 0.7f, 1e-6f);
    EXPECT_NEAR(sFan[0].m_fV, 0.5f + 0.2f, 1e-6f);

    CSubDivNode& cOne = Capped(8);
    Set(cOne, S::REC_SEGMENTS_CAP_RINGS, 1);
    Set(cOne, S::REC_TEX_CAP_COVERAGE, 0.8f);
    Set(cOne, S::REC_TEX_CAP_ANGLE, 0.25f);
    Build(cOne);
    // A quarter turn: angle 0 maps onto +V.
    const SSubDivFace& sOneFan = cOne.m_vFaces[cOne.m_vFaces.size() - 4];
    EXPECT_NEAR(sOneFan[2].m_fU, 0.5f, 1e-6f);
    EXPECT_NEAR(sOneFan[2].m_fV, 0.5f + 0.4f, 1e-6f);
}

// A lip lifts the two middle skirt rings and the sharpness pulls them towards the rim and the border; every
// cap face carries the end's relax weight and the last ring's wind pair.
TEST_F(SubDivCap, LipRingsRelaxWeightsAndWind)
{
    CSubDivNode& cNode = Capped(6);
    Set(cNode, S::REC_CAP_BORDER, 0.5f);
    Set(cNode, S::REC_CAP_LIP, 1.0f);
    Set(cNode, S::REC_CAP_LIP_SHARPNESS, 1.0f);
    Set(cNode, S::REC_INTERSECTION_RELAX_SCALE, 0.5f);
    Build(cNode);
    const std::size_t uiSkirt = static_cast<std::size_t>(cNode.m_nFirstCapQuad) + 6;
    const SSubDivFace& sFirst = cNode.m_vFaces[uiSkirt];
    const SSubDivFace& sLast = cNode.m_vFaces[uiSkirt + 12];
    // Sharpness 1: ring 1 stays over the rim, ring 2 over the border, both lifted by lip x R x border.
    EXPECT_VEC3_NEAR(sFirst[1].m_vecPosition, sFirst[2].m_vecPosition + OrlVec3(0.0f, 0.0f, 0.5f), 1e-5f);
    EXPECT_VEC3_NEAR(sLast[2].m_vecPosition, sLast[1].m_vecPosition + OrlVec3(0.0f, 0.0f, 0.5f), 1e-5f);
    EXPECT_NEAR(std::hypot(sLast[1].m_vecPosition.x, sLast[1].m_vecPosition.y), 0.5f, 1e-5f);
    const SSubDivFace& sRim = cNode.m_vFaces[static_cast<std::size_t>(cNode.m_nFirstCapQuad)];
    for (std::size_t f = uiSkirt; f < cNode.m_vFaces.size(); ++f)
    {
        for (const SSubDivCorner& sCorner : cNode.m_vFaces[f])
        {
            EXPECT_FLOAT_EQ(sCorner.m_fRelaxWeight,
                            0.5f * cNode.RecordProfile(S::REC_INTERSECTION_RELAX_SCALE, 1.0f));
            EXPECT_EQ(sCorner.m_afWind[0], sRim[0].m_afWind[0]);
            EXPECT_EQ(sCorner.m_afWind[1], sRim[0].m_afWind[1]);
        }
    }
}
} // namespace
