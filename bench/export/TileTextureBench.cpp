// The tile-texture export of the export manager: a 2048 x 2048 capture of a tile skin of 200,000
// triangles, its colour map and three mapped layers sampled from the source material and the height
// map, all written as PNG files.
#include "export/core/CExportManager.h"

#include "assets/CAssets.h"
#include "framework/OrlVector.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"
#include "model/node/TNodeKind.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <FreeImage.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
// Times CExportManager::ExportTileTexture on a single node of a small test tree. CGridTile builds
// its grid skin once, in the constructor, and offers it to the export as a chunk that carries the
// material number c_nMaterial. The benchmark creates a material under that same number and gives
// four of its layers a picture from WritePicture, which is how the skin and the pictures meet. All
// of this is set up before the timed loop, and the tree and the picture files have to last until
// the loop ends.
constexpr int c_nColumns = 317;
constexpr int c_nRows = 316;
constexpr int c_nMaterial = 3;

// A node whose export chunk is a tile skin: a grid over the unwrapped square, with the source's texture
// coordinates running four times around it and a rippled height.
class CGridTile : public TNodeKind<CGridTile>
{
public:
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x5E1D7A20u, 0x3C4Bu, 0x4F18u, {0x9A, 0x61, 0x0B, 0x2D, 0x77, 0xE4, 0x13, 0xC8}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Bench grid tile"; }

    CGridTile()
    {
        // A grid has one more point than cells in each direction, here 318 x 317 = 100,806
        // vertices, so the last column and row land on exactly 1. The count is set before the
        // vertex and extra arrays are written.
        const unsigned int uiVertices = (c_nColumns + 1) * (c_nRows + 1);
        m_cSkin.SetNumVertices(uiVertices);
        for (int j = 0; j <= c_nRows; ++j)
        {
            for (int i = 0; i <= c_nColumns; ++i)
            {
                // Points are numbered row by row: i = 2, j = 1 gives 318 + 2 = 320. The index loop
                // below relies on the same numbering.
                const unsigned int n = static_cast<unsigned int>(j * (c_nColumns + 1) + i);
                const float u = static_cast<float>(i) / c_nColumns;
                const float v = static_cast<float>(j) / c_nRows;
                CSkinVertex& s = m_cSkin.GetVertices()[n];
                CSkinVertex::SetDefaultValues(&s);
                // Texture coordinates run from 0 to 4 and so repeat the source, while the surface
                // values below stay within 0 to 1 and give every point its own place in the
                // square.
                s.m_fU = 4.0f * u;
                s.m_fV = 4.0f * v;
                CSkinVertexExtra& e = m_cSkin.GetExtras()[n];
                CSkinVertexExtra::SetDefaultValues(&e);
                e.m_afSurfaceValues[0] = u;
                e.m_afSurfaceValues[1] = v;
                // The height travels in the x component of the velocity. The product of sine and
                // cosine lies within -1 to 1, so halving it and adding 0.5 keeps the height within
                // 0 to 1.
                e.m_vecVelocity.x = 0.5f + 0.5f * std::sin(20.0f * u) * std::cos(13.0f * v);
            }
        }
        // Two triangles for each of the 100,172 cells make 200,344 triangles and 601,032 indices.
        m_cSkin.SetNumIndices(6u * c_nColumns * c_nRows);
        unsigned int* p = m_cSkin.GetIndices();
        for (int j = 0; j < c_nRows; ++j)
        {
            for (int i = 0; i < c_nColumns; ++i)
            {
                const unsigned int a = static_cast<unsigned int>(j * (c_nColumns + 1) + i);
                const unsigned int b = a + 1;
                const unsigned int c = a + c_nColumns + 1;
                // The first cell has a = 0, b = 1, c = 318 and d = 319, giving the triangles 0, 1,
                // 319 and 0, 319, 318. Both share the diagonal from a to d and wind the same way.
                const unsigned int d = c + 1;
                *p++ = a, *p++ = b, *p++ = d, *p++ = a, *p++ = d, *p++ = c;
            }
        }
    }

    // Answers every request with the origin and the same two matrices, whatever the arguments; the
    // two unnamed float references keep the values the caller gave them.
    bool ComputeAnchorPoint(float, float, int, OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                            OrlMatrix3& matAttachment, float&, float&, SWeldHints*, unsigned int, CGenerator*,
                            bool) override
    {
        vecPosition = OrlVec3(0.0f, 0.0f, 0.0f);
        matOrientation = OrlMatrix3(true);
        matAttachment = OrlMatrix3(true);
        return true;
    }

    // The chunk points at this node and at its member skin, so the node must outlive any use the
    // geometry makes of the chunk.
    void GatherExportData(CTreeGeometry& cGeometry) override
    {
        STreeGeometryChunk sChunk;
        sChunk.m_pNode = this;
        sChunk.m_nMaterial = c_nMaterial;
        sChunk.m_pSkin = &m_cSkin;
        cGeometry.AddChunk(sChunk);
    }

    CSkin m_cSkin;
};

void WritePicture(const std::string& strFile, int nSeed)
{
    FIBITMAP* p = FreeImage_Allocate(512, 512, 24);
    for (unsigned y = 0; y < 512; ++y)
    {
        for (unsigned x = 0; x < 512; ++x)
        {
            // The seed shifts only the first colour value, which makes the four source pictures
            // differ: with seed 40 and x = 100 it is 740 & 255 = 228. The casts are needed because
            // brace initialisation rejects narrowing.
            RGBQUAD q{static_cast<BYTE>((x * 7 + static_cast<unsigned>(nSeed)) & 255),
                      static_cast<BYTE>(y & 255), static_cast<BYTE>((x ^ y) & 255), 255};
            FreeImage_SetPixelColor(p, x, y, &q);
        }
    }
    FreeImage_Save(FIF_PNG, p, strFile.c_str());
    FreeImage_Unload(p);
}

void BM_TileTextureExport2048(benchmark::State& state)
{
    dvtest::SysApp().Clear();
    dvtest::TempDir cDir;
    dvtest::CTestTreeBuilder cTree;
    // The template and the node are separate objects, each with a grid of its own; the one
    // exported and counted is pNode.
    CGridTile* pTemplate = cTree.KeepTemplate(std::make_unique<CGridTile>());
    CGenerator* pGenerator = cTree.AddGenerator(pTemplate);
    CGridTile* pNode = cTree.AddNode(std::make_unique<CGridTile>(), pGenerator, nullptr);
    CAssets& cAssets = *cTree.Model().GetAssets();
    // Must be created under c_nMaterial, the number named by the tile's chunk, or the chunk would
    // not refer to the pictures assigned below.
    CAssets::SMaterial& sMaterial = cAssets.Materials()[cAssets.MakeNewMaterial("bark", c_nMaterial)];
    const EMapLayer aeLayers[] = {MAP_COLOR, MAP_NORMAL, MAP_GLOSS, MAP_AO};
    for (int i = 0; i < 4; ++i)
    {
        const std::string strFile = cDir.File("source" + std::to_string(i) + ".png");
        WritePicture(strFile, 40 * i);
        sMaterial.m_aMaps[aeLayers[i]].m_strTexFilename = strFile;
    }
    const std::string strOut = cDir.File("tile.png");
    for (auto _ : state)
    {
        const std::string strWritten =
            CExportManager::Get()->ExportTileTexture(pNode, OrlVec2(2048.0f, 2048.0f), &strOut);
        // An empty returned name is taken as failure and ends the run, so that a failed export is
        // not reported as a fast one.
        if (strWritten.empty())
        {
            state.SkipWithError("no tile texture was written");
            break;
        }
    }
    state.counters["triangles"] = static_cast<double>(pNode->m_cSkin.GetNumTriangles());
}
// Fixes the run at three rounds in place of the library's own choice, which repeats until enough
// time has passed.
BENCHMARK(BM_TileTextureExport2048)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
