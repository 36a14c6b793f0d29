#include "generators/stitch/LinearValueRefinement.h"

#include "tests/generators/stitch/RefinementTestKit.h"

#include <opensubdiv/far/primvarRefiner.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace
{
using namespace dvrefinetest;

// Seven face-varying words, as the cage refines them.
using SRow = TWords<7>;

// Refines sMesh to nLevel with linear face-varying values, each face corner a value of its own
// (bSharedValues false, as the cage gives them) or the corners of a point sharing one value except across
// the seam of faces 0 and 1 (true), and compares every level's values with the library's interpolation.
void ExpectTheLibrarysValues(const SMesh& sMesh, bool bSharedValues, int nLevel)
{
    const int nCorners = static_cast<int>(sMesh.m_vFaceVertices.size());
    std::vector<int> vValueIndices(static_cast<std::size_t>(nCorners));
    int nValues = 0;
    if (!bSharedValues)
    {
        for (int i = 0; i < nCorners; ++i)
        {
            vValueIndices[static_cast<std::size_t>(i)] = nValues++;
        }
    }
    else
    {
        // Face 0's corners have values of their own; every other corner takes its point's value.
        nValues = sMesh.m_nVertices;
        for (int i = 0; i < nCorners; ++i)
        {
            vValueIndices[static_cast<std::size_t>(i)] = i < 4 ? nValues + i : sMesh.m_vFaceVertices[i];
        }
        nValues += 4;
    }
    Far::TopologyDescriptor::FVarChannel sChannel;
    sChannel.numValues = nValues;
    sChannel.valueIndices = vValueIndices.data();
    const std::unique_ptr<Far::TopologyRefiner> pRefiner =
        Refine(sMesh, nLevel, CageOptions(), Sdc::SCHEME_CATMARK, &sChannel);
    ASSERT_TRUE(pRefiner) << sMesh.m_pName;
    ASSERT_EQ(pRefiner->GetNumFVarValuesTotal(0),
              [&]
              {
                  int n = 0;
                  for (int l = 0; l <= nLevel; ++l)
                  {
                      n += pRefiner->GetLevel(l).GetNumFVarValues(0);
                  }
                  return n;
              }());

    std::vector<SRow> vFrom = Records<7>(nValues);
    const Far::PrimvarRefiner cPrimvars(*pRefiner);
    for (int l = 1; l <= nLevel; ++l)
    {
        const std::size_t uiValues = static_cast<std::size_t>(pRefiner->GetLevel(l).GetNumFVarValues(0));
        std::vector<SRow> vExpected(uiValues);
        const SRow* pFrom = vFrom.data();
        SRow* pExpected = vExpected.data();
        cPrimvars.InterpolateFaceVarying(l, pFrom, pExpected, 0);
        std::vector<SRow> vMade = StaleRecords<7>(uiValues);
        ASSERT_TRUE(dvstitch::InterpolateLinearValues(pRefiner->GetLevel(l - 1), pRefiner->GetLevel(l), 0,
                                                      vFrom.data(), vMade.data()));
        EXPECT_EQ(Bytes(vMade), Bytes(vExpected))
            << sMesh.m_pName << (bSharedValues ? ", shared values" : ", values per corner") << ", level "
            << l;
        vFrom = std::move(vExpected);
    }
}
} // namespace

TEST(LinearValueRefinement, EveryLevelHasTheLibrarysValuesBitForBit)
{
    for (const SMesh& sMesh : CageMeshes())
    {
        for (const bool bShared : {false, true})
        {
            ExpectTheLibrarysValues(sMesh, bShared, 3);
        }
    }
}

TEST(LinearValueRefinement, AFaceThatIsNotAQuadIsLeftToTheLibrary)
{
    // A quad and a triangle sharing an edge, with the last level's faces (and their values) built.
    const SMesh sMixed{"quad and triangle", 5, {4, 3}, {0, 1, 2, 3, 1, 4, 2}};
    const std::vector<int> vValueIndices{0, 1, 2, 3, 4, 5, 6};
    Far::TopologyDescriptor::FVarChannel sChannel;
    sChannel.numValues = 7;
    sChannel.valueIndices = vValueIndices.data();
    const std::unique_ptr<Far::TopologyRefiner> pRefiner =
        Refine(sMixed, 1, CageOptions(), Sdc::SCHEME_CATMARK, &sChannel);
    ASSERT_TRUE(pRefiner);
    ASSERT_GT(pRefiner->GetLevel(1).GetNumFaces(), 0);
    std::vector<SRow> vFrom(7);
    std::vector<SRow> vTo(static_cast<std::size_t>(pRefiner->GetLevel(1).GetNumFVarValues(0)));
    EXPECT_FALSE(dvstitch::InterpolateLinearValues(pRefiner->GetLevel(0), pRefiner->GetLevel(1), 0,
                                                   vFrom.data(), vTo.data()));
}
