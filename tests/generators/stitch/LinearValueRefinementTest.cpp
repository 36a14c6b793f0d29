#include "generators/stitch/LinearValueRefinement.h"

#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace Far = OpenSubdiv::Far;
namespace Sdc = OpenSubdiv::Sdc;

// Seven face-varying words, as the cage refines them.
struct SRow
{
    float m_af[7];
    void Clear()
    {
        for (float& f : m_af)
        {
            f = 0.0f;
        }
    }
    void AddWithWeight(const SRow& sSource, float fWeight)
    {
        for (int i = 0; i < 7; ++i)
        {
            m_af[i] += fWeight * sSource.m_af[i];
        }
    }
};

struct SMesh
{
    const char* m_pName;
    int m_nVertices;
    std::vector<int> m_vVertsPerFace;
    std::vector<int> m_vFaceVertices;
};

// A 3 x 3 grid with its boundary, a closed cube (every point of valence 3) and a grid with a point of
// valence 5 and one of valence 3 inside.
std::vector<SMesh> Meshes()
{
    SMesh sGrid{"grid", 16, std::vector<int>(9, 4), {}};
    for (int y = 0; y < 3; ++y)
    {
        for (int x = 0; x < 3; ++x)
        {
            const int v = 4 * y + x;
            sGrid.m_vFaceVertices.insert(sGrid.m_vFaceVertices.end(), {v, v + 1, v + 5, v + 4});
        }
    }
    SMesh sCube{"cube", 8, std::vector<int>(6, 4), {0, 1, 3, 2, 2, 3, 5, 4, 4, 5, 7, 6,
                                                    6, 7, 1, 0, 1, 7, 5, 3, 6, 0, 2, 4}};
    // Five quads around point 0 and three around point 11, on a ring of points 1 to 10.
    SMesh sStar{"star", 12, std::vector<int>(5, 4), {}};
    for (int i = 0; i < 5; ++i)
    {
        sStar.m_vFaceVertices.insert(sStar.m_vFaceVertices.end(),
                                     {0, 1 + 2 * i, 2 + 2 * i, 1 + (2 * i + 2) % 10});
    }
    sStar.m_vVertsPerFace.insert(sStar.m_vVertsPerFace.end(), {4, 4, 4});
    sStar.m_vFaceVertices.insert(sStar.m_vFaceVertices.end(), {2, 11, 4, 3, 4, 11, 6, 5, 6, 11, 2, 1});
    return {sGrid, sCube, sStar};
}

// Words of all kinds: signed zeros, a subnormal, large and small values.
float Word(std::uint32_t n)
{
    static const float s_afSpecial[] = {0.0f, -0.0f, 1.0e-40f, -3.5e30f, 1.0f, 0.1f, -7.25f};
    const std::uint32_t h = n * 2654435761u;
    if (h % 5 == 0)
    {
        return s_afSpecial[(h >> 8) % 7];
    }
    return static_cast<float>(static_cast<std::int32_t>(h >> 4) % 100000) * 1.0e-3f + 0.3f;
}

std::string Bytes(const std::vector<SRow>& vRows)
{
    std::string str(vRows.size() * sizeof(SRow), '\0');
    std::memcpy(&str[0], vRows.data(), str.size());
    return str;
}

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
    Far::TopologyDescriptor sDescriptor;
    sDescriptor.numVertices = sMesh.m_nVertices;
    sDescriptor.numFaces = static_cast<int>(sMesh.m_vVertsPerFace.size());
    sDescriptor.numVertsPerFace = sMesh.m_vVertsPerFace.data();
    sDescriptor.vertIndicesPerFace = sMesh.m_vFaceVertices.data();
    Far::TopologyDescriptor::FVarChannel sChannel;
    sChannel.numValues = nValues;
    sChannel.valueIndices = vValueIndices.data();
    sDescriptor.numFVarChannels = 1;
    sDescriptor.fvarChannels = &sChannel;
    Sdc::Options sOptions;
    sOptions.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_ONLY);
    sOptions.SetFVarLinearInterpolation(Sdc::Options::FVAR_LINEAR_ALL);
    using CFactory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
    std::unique_ptr<Far::TopologyRefiner> pRefiner(
        CFactory::Create(sDescriptor, CFactory::Options(Sdc::SCHEME_CATMARK, sOptions)));
    ASSERT_TRUE(pRefiner) << sMesh.m_pName;
    Far::TopologyRefiner::UniformOptions sUniform(nLevel);
    sUniform.fullTopologyInLastLevel = true;
    pRefiner->RefineUniform(sUniform);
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

    std::vector<SRow> vFrom(static_cast<std::size_t>(nValues));
    for (std::size_t i = 0; i < vFrom.size(); ++i)
    {
        for (std::size_t w = 0; w < 7; ++w)
        {
            vFrom[i].m_af[w] = Word(static_cast<std::uint32_t>(7 * i + w));
        }
    }
    const Far::PrimvarRefiner cPrimvars(*pRefiner);
    for (int l = 1; l <= nLevel; ++l)
    {
        const std::size_t uiValues = static_cast<std::size_t>(pRefiner->GetLevel(l).GetNumFVarValues(0));
        std::vector<SRow> vExpected(uiValues);
        const SRow* pFrom = vFrom.data();
        SRow* pExpected = vExpected.data();
        cPrimvars.InterpolateFaceVarying(l, pFrom, pExpected, 0);
        // Words the interpolation must overwrite.
        SRow sStale;
        for (float& f : sStale.m_af)
        {
            f = 123.0f;
        }
        std::vector<SRow> vMade(uiValues, sStale);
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
    for (const SMesh& sMesh : Meshes())
    {
        for (const bool bShared : {false, true})
        {
            ExpectTheLibrarysValues(sMesh, bShared, 3);
        }
    }
}

TEST(LinearValueRefinement, AFaceThatIsNotAQuadIsLeftToTheLibrary)
{
    // A quad and a triangle sharing an edge.
    const std::vector<int> vVertsPerFace{4, 3};
    const std::vector<int> vFaceVertices{0, 1, 2, 3, 1, 4, 2};
    Far::TopologyDescriptor sDescriptor;
    sDescriptor.numVertices = 5;
    sDescriptor.numFaces = 2;
    sDescriptor.numVertsPerFace = vVertsPerFace.data();
    sDescriptor.vertIndicesPerFace = vFaceVertices.data();
    const std::vector<int> vValueIndices{0, 1, 2, 3, 4, 5, 6};
    Far::TopologyDescriptor::FVarChannel sChannel;
    sChannel.numValues = 7;
    sChannel.valueIndices = vValueIndices.data();
    sDescriptor.numFVarChannels = 1;
    sDescriptor.fvarChannels = &sChannel;
    Sdc::Options sOptions;
    sOptions.SetFVarLinearInterpolation(Sdc::Options::FVAR_LINEAR_ALL);
    using CFactory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
    std::unique_ptr<Far::TopologyRefiner> pRefiner(
        CFactory::Create(sDescriptor, CFactory::Options(Sdc::SCHEME_CATMARK, sOptions)));
    ASSERT_TRUE(pRefiner);
    pRefiner->RefineUniform(Far::TopologyRefiner::UniformOptions(1));
    std::vector<SRow> vFrom(7);
    std::vector<SRow> vTo(static_cast<std::size_t>(pRefiner->GetLevel(1).GetNumFVarValues(0)));
    EXPECT_FALSE(dvstitch::InterpolateLinearValues(pRefiner->GetLevel(0), pRefiner->GetLevel(1), 0,
                                                   vFrom.data(), vTo.data()));
}
