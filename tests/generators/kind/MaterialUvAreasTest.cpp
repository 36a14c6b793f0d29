#include "generators/kind/MaterialUvAreas.h"

#include "assets/CAssets.h"
#include "framework/OrlVector.h"

#include "tests/support/model/StubNodeHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace
{
class CAssetsHost : public dvtest::CStubModelHost
{
public:
    CAssets* GetAssets() override { return m_pAssets; }
    CAssets* m_pAssets = nullptr;
};

SUVArea Area(float fLow, float fHigh)
{
    SUVArea sArea;
    sArea.m_avecCorners[0] = OrlVec2(fLow, fLow);
    sArea.m_avecCorners[1] = OrlVec2(fHigh, fLow);
    sArea.m_avecCorners[2] = OrlVec2(fHigh, fHigh);
    sArea.m_avecCorners[3] = OrlVec2(fLow, fHigh);
    return sArea;
}

// An area the material has gives its four corners in order; every other question (no model, a model
// without assets, a negative area, an area past the material's last, a material without areas) answers
// false and leaves the corners as they were.
TEST(MaterialUvAreas, AnAreaTheMaterialHasGivesItsCornersAndAnyOtherLeavesThemAlone)
{
    CAssets cAssets;
    cAssets.Materials()[cAssets.MakeNewMaterial("patches", 4)].m_vUVAreas = {Area(0.0f, 1.0f),
                                                                             Area(0.5f, 0.75f)};
    cAssets.MakeNewMaterial("plain", 5);
    CAssetsHost cHost;
    cHost.m_pAssets = &cAssets;
    CAssetsHost cNoAssets;
    // The corners' area afterwards: the one found, else the (-3, -3) the corners start at.
    struct SCase
    {
        const char* m_szName;
        CNodeModelHost* m_pHost;
        int m_nMaterial;
        int m_nArea;
        bool m_bFound;
        float m_fLow;
        float m_fHigh;
    };
    const std::vector<SCase> vCases = {{"first area", &cHost, 4, 0, true, 0.0f, 1.0f},
                                       {"second area", &cHost, 4, 1, true, 0.5f, 0.75f},
                                       {"past the last", &cHost, 4, 2, false, -3.0f, -3.0f},
                                       {"negative", &cHost, 4, -1, false, -3.0f, -3.0f},
                                       {"no areas", &cHost, 5, 0, false, -3.0f, -3.0f},
                                       {"no such material", &cHost, 9, 0, false, -3.0f, -3.0f},
                                       {"no assets", &cNoAssets, 4, 0, false, -3.0f, -3.0f},
                                       {"no model", nullptr, 4, 0, false, -3.0f, -3.0f}};
    for (const SCase& sCase : vCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        OrlVec2 avecCorners[4];
        std::fill(std::begin(avecCorners), std::end(avecCorners), OrlVec2(-3.0f, -3.0f));
        EXPECT_EQ(sCase.m_bFound, dvkind::MaterialUvAreaCorners(sCase.m_pHost, sCase.m_nMaterial,
                                                                sCase.m_nArea, avecCorners));
        const SUVArea sExpected = Area(sCase.m_fLow, sCase.m_fHigh);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(sExpected.m_avecCorners[k].x, avecCorners[k].x) << k;
            EXPECT_EQ(sExpected.m_avecCorners[k].y, avecCorners[k].y) << k;
        }
    }
}
} // namespace
