#pragma once
// What the tests of the cage's own refinement passes share: value records as the cage refines them, the
// surfaces it refines, words of every kind to fill them with, and the library's refiner over a surface.

#include "generators/stitch/Primvar.h"

#include <opensubdiv/far/topologyDescriptor.h>
#include <opensubdiv/far/topologyRefiner.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace dvrefinetest
{
namespace Far = OpenSubdiv::Far;
namespace Sdc = OpenSubdiv::Sdc;

// N floats as the cage hands them to the library.
template <int N>
using TWords = dvstitch::TPrimvar<N>;

struct SMesh
{
    const char* m_pName;
    int m_nVertices;
    std::vector<int> m_vVertsPerFace;
    std::vector<int> m_vFaceVertices;
    // Pairs of points whose edges are sharpened by the matching entry of m_vEdgeSharpness.
    std::vector<int> m_vCreasePairs = {};
    std::vector<float> m_vEdgeSharpness = {};
    std::vector<int> m_vCorners = {};
    std::vector<float> m_vCornerSharpness = {};
};

// n x n quads with their boundary.
inline SMesh Grid(const char* pName, int n)
{
    SMesh sGrid{pName, (n + 1) * (n + 1), std::vector<int>(static_cast<std::size_t>(n * n), 4), {}};
    for (int y = 0; y < n; ++y)
    {
        for (int x = 0; x < n; ++x)
        {
            const int v = (n + 1) * y + x;
            sGrid.m_vFaceVertices.insert(sGrid.m_vFaceVertices.end(), {v, v + 1, v + n + 2, v + n + 1});
        }
    }
    return sGrid;
}

// The surfaces the cage refines: a bounded grid (boundary points of valence 3, corners of valence 2), a
// closed cube (every point of valence 3), a grid with an inner point of valence 5 and one of valence 3, and
// a closed tube open at both ends.
inline std::vector<SMesh> CageMeshes()
{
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
    // Three rings of six points.
    SMesh sTube{"tube", 18, std::vector<int>(12, 4), {}};
    for (int r = 0; r < 2; ++r)
    {
        for (int i = 0; i < 6; ++i)
        {
            const int a = 6 * r + i;
            const int b = 6 * r + (i + 1) % 6;
            sTube.m_vFaceVertices.insert(sTube.m_vFaceVertices.end(), {a, b, b + 6, a + 6});
        }
    }
    return {Grid("grid", 3), sCube, sStar, sTube};
}

// Words of all kinds: signed zeros, a subnormal, large and small values.
inline float Word(std::uint32_t n)
{
    static const float s_afSpecial[] = {0.0f, -0.0f, 1.0e-40f, -3.5e30f, 1.0f, 0.1f, -7.25f};
    const std::uint32_t h = n * 2654435761u;
    if (h % 5 == 0)
    {
        return s_afSpecial[(h >> 8) % 7];
    }
    return static_cast<float>(static_cast<std::int32_t>(h >> 4) % 100000) * 1.0e-3f + 0.3f;
}

// nCount records of such words.
template <int N>
std::vector<TWords<N>> Records(int nCount)
{
    std::vector<TWords<N>> vRecords(static_cast<std::size_t>(nCount));
    for (std::size_t i = 0; i < vRecords.size(); ++i)
    {
        for (std::size_t w = 0; w < static_cast<std::size_t>(N); ++w)
        {
            vRecords[i].m_af[w] = Word(static_cast<std::uint32_t>(N * i + w));
        }
    }
    return vRecords;
}

// Records filled with a word the refinement must overwrite.
template <int N>
std::vector<TWords<N>> StaleRecords(std::size_t uiCount)
{
    TWords<N> sStale;
    for (float& f : sStale.m_af)
    {
        f = 123.0f;
    }
    return std::vector<TWords<N>>(uiCount, sStale);
}

template <int N>
std::string Bytes(const std::vector<TWords<N>>& vRecords)
{
    std::string str(vRecords.size() * sizeof(TWords<N>), '\0');
    std::memcpy(&str[0], vRecords.data(), str.size());
    return str;
}

// The options the cage refines with.
inline Sdc::Options CageOptions()
{
    Sdc::Options sOptions;
    sOptions.SetVtxBoundaryInterpolation(Sdc::Options::VTX_BOUNDARY_EDGE_ONLY);
    sOptions.SetFVarLinearInterpolation(Sdc::Options::FVAR_LINEAR_ALL);
    return sOptions;
}

// The library's refiner of sMesh, with the face-varying channel pChannel if there is one, refined
// uniformly to nLevel (with the full topology of the last level); null when the library refuses the mesh.
inline std::unique_ptr<Far::TopologyRefiner>
Refine(const SMesh& sMesh, int nLevel, const Sdc::Options& sOptions,
       Sdc::SchemeType eScheme = Sdc::SCHEME_CATMARK,
       const Far::TopologyDescriptor::FVarChannel* pChannel = nullptr)
{
    Far::TopologyDescriptor sDescriptor;
    sDescriptor.numVertices = sMesh.m_nVertices;
    sDescriptor.numFaces = static_cast<int>(sMesh.m_vVertsPerFace.size());
    sDescriptor.numVertsPerFace = sMesh.m_vVertsPerFace.data();
    sDescriptor.vertIndicesPerFace = sMesh.m_vFaceVertices.data();
    sDescriptor.numCreases = static_cast<int>(sMesh.m_vEdgeSharpness.size());
    sDescriptor.creaseVertexIndexPairs = sMesh.m_vCreasePairs.data();
    sDescriptor.creaseWeights = sMesh.m_vEdgeSharpness.data();
    sDescriptor.numCorners = static_cast<int>(sMesh.m_vCornerSharpness.size());
    sDescriptor.cornerVertexIndices = sMesh.m_vCorners.data();
    sDescriptor.cornerWeights = sMesh.m_vCornerSharpness.data();
    if (pChannel != nullptr)
    {
        sDescriptor.numFVarChannels = 1;
        sDescriptor.fvarChannels = pChannel;
    }
    using CFactory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
    std::unique_ptr<Far::TopologyRefiner> pRefiner(
        CFactory::Create(sDescriptor, CFactory::Options(eScheme, sOptions)));
    if (pRefiner)
    {
        Far::TopologyRefiner::UniformOptions sUniform(nLevel);
        sUniform.fullTopologyInLastLevel = true;
        pRefiner->RefineUniform(sUniform);
    }
    return pRefiner;
}
} // namespace dvrefinetest
