#include "generators/kind/SpotMasks.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// An extents box from z = 0 to z = 10.
OrlBox3 Extents()
{
    OrlBox3 cBox;
    // Emptied first so that the box spans only the two points added below, whatever state
    // construction leaves it in.
    cBox.MakeEmpty();
    cBox.ExpandAround(OrlVec3(-1.0f, -1.0f, 0.0f));
    cBox.ExpandAround(OrlVec3(1.0f, 1.0f, 10.0f));
    return cBox;
}

// A surface answering every spot with fixed texture coordinates, or nothing.
struct SSurface
{
    bool m_bHits = true;
    float m_fU = 0.0f;
    float m_fV = 0.0f;

    // The returned function holds a pointer to this object, not a copy. A test can therefore
    // change the fields after the call and see the change, but the object must outlive the
    // function. The coordinates are written even on a miss, so only the return value tells the two
    // apart.
    SpotMasks::SurfaceLookup Lookup() const
    {
        return [this](const OrlVec3&, const OrlMatrix3&, float& fU, float& fV)
        {
            fU = m_fU;
            fV = m_fV;
            return m_bHits;
        };
    }
};

TEST(SpotMasks, RelativeElevationTakesItsEndsInEitherOrder)
{
    CAssets::SMask sMask;
    sMask.m_nType = 0;
    sMask.m_bUseRelative = true;
    // The ends are swapped on purpose. On the box of height 10 they give heights 8 and 2, so 2 to
    // 8 passes with both ends included, while 1 and 9 fall outside.
    sMask.m_fMinElevation = 0.8f;
    sMask.m_fMaxElevation = 0.2f;
    const OrlMatrix3 matUp;
    struct SCase
    {
        float m_fHeight;
        bool m_bPasses;
    };
    for (const SCase& sCase :
         {SCase{1.0f, false}, SCase{2.0f, true}, SCase{5.0f, true}, SCase{8.0f, true}, SCase{9.0f, false}})
    {
        const OrlVec3 vecSpot(0.0f, 0.0f, sCase.m_fHeight);
        EXPECT_EQ(SpotMasks::SpotPassesMask(vecSpot, matUp, sMask, Extents(), nullptr), sCase.m_bPasses)
            << sCase.m_fHeight;
        // The exclusive form passes exactly the spots the plain one rejects.
        sMask.m_bExclusive = true;
        EXPECT_EQ(SpotMasks::SpotPassesMask(vecSpot, matUp, sMask, Extents(), nullptr), !sCase.m_bPasses)
            << sCase.m_fHeight;
        // The mask is shared by the whole loop, so the flag must be cleared or the next height
        // would start inverted.
        sMask.m_bExclusive = false;
    }
}

TEST(SpotMasks, SlopeLimitsReadTheSpineDirection)
{
    CAssets::SMask sMask;
    sMask.m_nType = 0;
    sMask.m_bUseRelative = false;
    // Height 0 lies well inside these limits, which leaves the slope alone to decide the answers
    // below.
    sMask.m_fAbsMinElevation = -100.0f;
    sMask.m_fAbsMaxElevation = 100.0f;
    const OrlMatrix3 matUp;
    const OrlMatrix3 matLying = OrlMatrix3::Rotation(OrlVec3(1.0f, 0.0f, 0.0f), 90.0f);
    const OrlVec3 vecSpot(0.0f, 0.0f, 0.0f);
    // "MinSlope" 0 sets no lower limit; "MaxSlope" above 1 acts as 1.
    sMask.m_fMinSlope = 0.0f;
    sMask.m_fMaxSlope = 5.0f;
    EXPECT_TRUE(SpotMasks::SpotPassesTerrainMask(vecSpot, matLying, sMask, Extents()));
    EXPECT_TRUE(SpotMasks::SpotPassesTerrainMask(vecSpot, matUp, sMask, Extents()));
    sMask.m_fMinSlope = 0.5f;
    EXPECT_FALSE(SpotMasks::SpotPassesTerrainMask(vecSpot, matLying, sMask, Extents()));
    // The lower limit is lifted again so that the rejection of the upright spot can come only from
    // the upper one.
    sMask.m_fMinSlope = 0.0f;
    sMask.m_fMaxSlope = 0.5f;
    EXPECT_FALSE(SpotMasks::SpotPassesTerrainMask(vecSpot, matUp, sMask, Extents()));
}

TEST(SpotMasks, AnEmptyExtentsBoxGivesTheHeightNoNoise)
{
    CAssets::SMask sMask;
    sMask.m_nType = 0;
    sMask.m_bUseRelative = true;
    sMask.m_fFuzziness = 1.0f;
    OrlBox3 cEmpty;
    cEmpty.MakeEmpty();
    // The limits are meaningless on an empty box; the answer is still a plain yes or no, never a crash.
    const bool bPasses =
        SpotMasks::SpotPassesTerrainMask(OrlVec3(0.0f, 0.0f, 3.0f), OrlMatrix3(), sMask, cEmpty);
    EXPECT_FALSE(bPasses);
}

TEST(SpotMasks, FuzzinessIsTheSameForSpotsWithTheSameSum)
{
    // Both sums are 6, and small whole numbers add without rounding in either order, so exact
    // equality can be expected.
    EXPECT_EQ(SpotMasks::SpotRandomValue(OrlVec3(1.0f, 2.0f, 3.0f)),
              SpotMasks::SpotRandomValue(OrlVec3(3.0f, 2.0f, 1.0f)));
    const float fValue = SpotMasks::SpotRandomValue(OrlVec3(0.125f, 3.5f, -1.25f));
    EXPECT_GE(fValue, 0.0f);
    EXPECT_LT(fValue, 1.0f);
}

TEST(SpotMasks, TextureCoordinateMasksAreRectanglesAndNeedASurface)
{
    CAssets::SMask sMask;
    sMask.m_nType = 1;
    // Quarters and halves are exact in a float, so the cases at 0.25 and 0.5 really test that both
    // edges belong to the rectangle. V stays at 0, its own lower edge.
    sMask.m_fMinU = 0.25f;
    sMask.m_fMaxU = 0.5f;
    sMask.m_fMinV = 0.0f;
    sMask.m_fMaxV = 1.0f;
    SSurface sSurface;
    const OrlVec3 vecSpot(0.0f, 0.0f, 1.0f);
    struct SCase
    {
        float m_fU;
        bool m_bPasses;
    };
    for (const SCase& sCase : {SCase{0.2f, false}, SCase{0.25f, true}, SCase{0.5f, true}, SCase{0.6f, false}})
    {
        sSurface.m_fU = sCase.m_fU;
        EXPECT_EQ(SpotMasks::SpotPassesMask(vecSpot, OrlMatrix3(), sMask, Extents(), sSurface.Lookup()),
                  sCase.m_bPasses)
            << sCase.m_fU;
    }
    // Off the surface the mask fails, and its exclusive form passes.
    sSurface.m_fU = 0.3f;
    sSurface.m_bHits = false;
    EXPECT_FALSE(SpotMasks::SpotPassesMask(vecSpot, OrlMatrix3(), sMask, Extents(), sSurface.Lookup()));
    sMask.m_bExclusive = true;
    EXPECT_TRUE(SpotMasks::SpotPassesMask(vecSpot, OrlMatrix3(), sMask, Extents(), sSurface.Lookup()));
}

TEST(SpotMasks, ImageMasksPassFromHalfTheImageValue)
{
    CAssets::SMask sMask;
    sMask.m_nType = 2;
    // With four pixels in one row, u * 4 gives the pixel: 0.25 reads 0.5 and passes, 0.5 reads
    // 0.25 and fails, 0.75 reads 1 and passes.
    sMask.m_pImage = std::make_shared<std::vector<float>>(std::vector<float>{0.0f, 0.5f, 0.25f, 1.0f});
    sMask.m_nImageWidth = 4;
    sMask.m_nImageHeight = 1;
    SSurface sSurface;
    struct SCase
    {
        float m_fU;
        bool m_bPasses;
    };
    for (const SCase& sCase :
         {SCase{0.0f, false}, SCase{0.25f, true}, SCase{0.5f, false}, SCase{0.75f, true}})
    {
        sSurface.m_fU = sCase.m_fU;
        EXPECT_EQ(SpotMasks::SpotPassesMask(OrlVec3(0.0f, 0.0f, 1.0f), OrlMatrix3(), sMask, Extents(),
                                            sSurface.Lookup()),
                  sCase.m_bPasses)
            << sCase.m_fU;
    }
}

TEST(SpotMasks, OtherTypesNeverPassUnlessExclusive)
{
    CAssets::SMask sMask;
    sMask.m_nType = 3;
    EXPECT_FALSE(
        SpotMasks::SpotPassesMask(OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(), sMask, Extents(), nullptr));
    sMask.m_bExclusive = true;
    EXPECT_TRUE(
        SpotMasks::SpotPassesMask(OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(), sMask, Extents(), nullptr));
}

TEST(SpotMasks, GeneratorsWithoutAModelOrMasksPassEverySpot)
{
    EXPECT_EQ(SpotMasks::FindSpotMask(nullptr, 3), nullptr);
    EXPECT_TRUE(SpotMasks::SpotPassesGeneratorMasks(OrlVec3(0.0f, 0.0f, 0.0f), OrlMatrix3(), nullptr,
                                                    Extents(), nullptr));
}
} // namespace
