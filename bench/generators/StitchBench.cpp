// The stitch's mesh and loop work on one core: the vertex weld of 1,000,000 vertices (a grid of quads
// whose corners come twice, as cut pieces hand them over; target: under 1 s), the loop search through a
// cut of 10,000 edges (target: under 50 ms) and the weld tolerance of 100,000 points (target: under
// 50 ms; spread through a cube, and on two flat sheets far apart). The joins: the steal-to-blend classification of a parent of 1,000,000 triangles (target: under
// 0.1 s on 16 threads; run with 1 and 16 threads, the speed-up reported beside), and the Wrap steal and
// blend of a region of 10,000 triangles tessellated by 4 (target: 6.4 M output vertices a second on one
// core). The Band style's texture blend on a parent and a child of 100,000 triangles each (background,
// both steals and loops, fifteen band segments, the blend skin; target: 6.4 M output vertices a second on
// one core, the stitch computing on one thread).
#include "bench/generators/TreeGenerationRun.h"
#include "bench/support/HeldFixture.h"
#include "bench/support/SkinDigest.h"
#include "generators/kind/StitchMeshTools.h"
#include "generators/stitch/CStitchNode.h"
#include "generators/stitch/CStitchNodeCaster.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "model/generator/CGenerator.h"

#include "tests/support/model/TestTreeBuilder.h"
#include "tests/support/model/WeldedTube.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{
CSkinVertex Vertex(float x, float y, float z, float fBlend = 1.0f)
{
    CSkinVertex cVertex;
    CSkinVertex::SetDefaultValues(&cVertex);
    cVertex.m_vecPosition = OrlVec3(x, y, z);
    cVertex.m_fU = x;
    cVertex.m_fV = y;
    cVertex.m_fLodValue = fBlend;
    return cVertex;
}

// Quads of a 500 x 500 grid, each with its own four corners (two triangles), slightly jittered: about a
// million vertices that weld to the grid's points.
void MakeWeldInput(std::vector<CSkinVertex>& vVertices, std::vector<unsigned int>& vIndices)
{
    const int n = 500;
    std::mt19937 cRandom(5);
    std::uniform_real_distribution<float> cJitter(-1e-5f, 1e-5f);
    vVertices.clear();
    vIndices.clear();
    for (int j = 0; j < n; ++j)
    {
        for (int i = 0; i < n; ++i)
        {
            const unsigned int uiFirst = static_cast<unsigned int>(vVertices.size());
            for (int k = 0; k < 4; ++k)
            {
                const float x = 0.01f * static_cast<float>(i + (k & 1)) + cJitter(cRandom);
                const float y = 0.01f * static_cast<float>(j + (k >> 1)) + cJitter(cRandom);
                vVertices.push_back(Vertex(x, y, 0.0f));
            }
            vIndices.insert(vIndices.end(),
                            {uiFirst, uiFirst + 1, uiFirst + 3, uiFirst, uiFirst + 3, uiFirst + 2});
        }
    }
}

void BM_WeldVertices(benchmark::State& state)
{
    std::vector<CSkinVertex> vSource;
    std::vector<unsigned int> vSourceIndices;
    MakeWeldInput(vSource, vSourceIndices);
    for (auto _ : state)
    {
        state.PauseTiming();
        std::vector<CSkinVertex> vVertices = vSource;
        std::vector<unsigned int> vIndices = vSourceIndices;
        state.ResumeTiming();
        benchmark::DoNotOptimize(StitchMeshTools::WeldVertices(vVertices, vIndices, 0.001f, 0.001f, nullptr));
        benchmark::DoNotOptimize(vVertices.data());
    }
    state.counters["vertices"] = static_cast<double>(vSource.size());
}
BENCHMARK(BM_WeldVertices)->Unit(benchmark::kMillisecond);

void BM_ComputeLoop(benchmark::State& state)
{
    const int n = 10000;
    std::vector<CSkinVertex> vVertices;
    std::vector<unsigned int> vIndices;
    std::vector<OrlVec3> vPoints;
    for (int k = 0; k < n; ++k)
    {
        const float fAngle = 6.2831853f * static_cast<float>(k) / static_cast<float>(n);
        vVertices.push_back(Vertex(std::cos(fAngle), std::sin(fAngle), 0.0f, -2.0f));
        vPoints.push_back(vVertices.back().m_vecPosition);
    }
    for (int k = 0; k < n; ++k)
    {
        const float fAngle = 6.2831853f * static_cast<float>(k) / static_cast<float>(n);
        vVertices.push_back(Vertex(1.5f * std::cos(fAngle), 1.5f * std::sin(fAngle), -0.1f, -1.0f));
        vIndices.insert(vIndices.end(), {static_cast<unsigned int>(k), static_cast<unsigned int>((k + 1) % n),
                                         static_cast<unsigned int>(n + k)});
    }
    CSkin cSkin;
    cSkin.CopyVertices(vVertices);
    cSkin.CopyIndices(vIndices);
    CStitchNode cStitch;
    cStitch.m_vAnchorSpine.resize(2);
    std::vector<CSkinVertex> vLoop;
    for (auto _ : state)
    {
        cStitch.m_bValidPosition.store(true);
        benchmark::DoNotOptimize(cStitch.ComputeLoop(vPoints, cSkin, vLoop, cStitch.m_cTopPlane));
    }
    state.counters["loop"] = static_cast<double>(vLoop.size());
}
BENCHMARK(BM_ComputeLoop)->Unit(benchmark::kMillisecond);

void BM_ComputeTolerance(benchmark::State& state)
{
    std::mt19937 cRandom(9);
    std::uniform_real_distribution<float> cCoordinate(-10.0f, 10.0f);
    std::vector<CSkinVertex> vPoints;
    for (int i = 0; i < 100000; ++i)
    {
        vPoints.push_back(Vertex(cCoordinate(cRandom), cCoordinate(cRandom), cCoordinate(cRandom)));
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(CStitchNode::ComputeTolerance(vPoints));
    }
}
BENCHMARK(BM_ComputeTolerance)->Unit(benchmark::kMillisecond);

// The weld tolerance of 100,000 points on two flat sheets far apart: the points of a sheet share the
// coordinate along the widest axis, which a sweep along that axis cannot tell apart.
void BM_ComputeToleranceFlatSheets(benchmark::State& state)
{
    std::mt19937 cRandom(11);
    std::uniform_real_distribution<float> cCoordinate(-10.0f, 10.0f);
    std::vector<CSkinVertex> vPoints;
    for (int i = 0; i < 100000; ++i)
    {
        vPoints.push_back(Vertex(i % 2 == 0 ? 0.0f : 1000.0f, cCoordinate(cRandom), cCoordinate(cRandom)));
    }
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(CStitchNode::ComputeTolerance(vPoints));
    }
}
BENCHMARK(BM_ComputeToleranceFlatSheets)->Unit(benchmark::kMillisecond);

// A tube that a stitch may take triangles from.
class CStitchTube : public dvtest::CTubeSource
{
public:
    bool CanBeStitched() const override { return true; }
    void GetStitchSkin(int nLod, CSkin*& pFirst, CSkin*& pSecond) override
    {
        pSecond = nLod == 0 ? &m_cSkin : nullptr;
        // The whole surface before any steal, when it is kept.
        pFirst = pSecond != nullptr && m_cBackup.GetNumVertices() > 0 ? &m_cBackup : pSecond;
    }
    void ReportStolenPolygons(unsigned int uiCount, unsigned int /*uiUnused*/) override
    {
        m_uiStolen = uiCount;
    }

    unsigned int m_uiStolen = 0;
    CSkin m_cBackup;
};

void SetRecord(CNode& cNode, int nRecord, float fValue)
{
    OrlVariant cValue(cNode.GetPropertyRecs()[static_cast<std::size_t>(nRecord)].m_eDataType);
    cValue = fValue;
    cNode.SetOffsetPropertyValue(static_cast<unsigned int>(nRecord), cValue);
}

// A stitch by hand on the wall of a tube along Z of radius 1: its axis along +X from the wall at
// (1, 0, zAt), contact radius rContact.
struct SJoinBench
{
    SJoinBench(int nRings, int nSides, float fLength, float zAt, float rContact)
    {
        m_pTube = m_cTree.AddNode(std::make_unique<CStitchTube>(), &m_cGenerator, nullptr);
        m_sTube =
            dvtest::MakeWeldedTube(dvtest::StraightPath(0.0f, fLength, nRings - 1), 1.0f, nSides, false);
        m_pTube->SetTube(m_sTube);
        m_pStitch = m_cTree.AddNode(std::make_unique<CStitchNode>(), &m_cGenerator, m_pTube);
        const std::vector<SPropertyRec>& vRecs = m_pStitch->GetPropertyRecs();
        for (unsigned int i = 0; i < vRecs.size(); ++i)
        {
            m_pStitch->SetOffsetPropertyValue(i, vRecs[i].m_cDefault);
        }
        CStitchNode& c = *m_pStitch;
        c.m_fContactRadius = rContact;
        c.m_fSmallestContactDistance = rContact;
        c.m_vBasePoint = OrlVec3(0.95f, 0.0f, zAt);
        c.m_vAnchorPoint = c.m_vBasePoint;
        c.m_vTopPoint = c.m_vBasePoint + OrlVec3(0.5f * rContact, 0.0f, 0.0f);
        const OrlVec3 vecAxis(1.0f, 0.0f, 0.0f);
        c.m_cBasePlane = OrlPlane(vecAxis, c.m_vBasePoint);
        c.m_cTopPlane = OrlPlane(vecAxis, c.m_vTopPoint);
        c.m_cChildCutPlane = OrlPlane(vecAxis * -1.0f, c.m_vTopPoint);
        c.m_matStartOrientation = OrlMatrix3(OrlVec3(0.0f, 1.0f, 0.0f), OrlVec3(0.0f, 0.0f, 1.0f), vecAxis);
        // A short straight course from the wall inward.
        for (int i = 0; i < 8; ++i)
        {
            CConversionToolsNode::SSample sSample;
            sSample.m_vPos = c.m_vTopPoint - vecAxis * (0.05f * static_cast<float>(i));
            sSample.m_vDir = vecAxis * -1.0f;
            sSample.m_cPlane = OrlPlane(sSample.m_vDir, sSample.m_vPos);
            sSample.m_fRadius = 0.2f * rContact;
            c.m_vBakeCourse.push_back(sSample);
        }
        CConversionToolsNode::ComputeSamplesLengths(c.m_vBakeCourse);
    }
    void Restore()
    {
        std::copy(m_sTube.m_vIndices.begin(), m_sTube.m_vIndices.end(), m_pTube->m_cSkin.GetIndices());
        m_pStitch->m_bValidPosition.store(true);
    }

    dvtest::CTestTreeBuilder m_cTree;
    CStitchNode* m_pTemplate = m_cTree.KeepTemplate(std::make_unique<CStitchNode>());
    CGenerator& m_cGenerator = *m_cTree.AddGenerator(m_pTemplate);
    dvtest::STube m_sTube;
    CStitchTube* m_pTube = nullptr;
    CStitchNode* m_pStitch = nullptr;
};

void BM_StealToBlend(benchmark::State& state)
{
    // 1001 rings of 500 sides: 1,000,000 triangles.
    SJoinBench& sBench = dvbench::HeldFixture<SJoinBench>("large joint", 1001, 500, 20.0f, 10.0f, 0.3f);
    const int nThreads = static_cast<int>(state.range(0));
    const int nWas = omp_get_max_threads();
    omp_set_num_threads(nThreads);
    std::size_t uiTaken = 0;
    // The steal's own time, for the speed-up over one thread (the restore of the parent is not timed).
    double dStealSeconds = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        sBench.Restore();
        state.ResumeTiming();
        const auto tStart = std::chrono::steady_clock::now();
        sBench.m_pStitch->StealToBlend(sBench.m_pStitch->m_sLod0, 0, sBench.m_pTube);
        dStealSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
        uiTaken = sBench.m_pStitch->m_sLod0.m_cMainSkin.GetNumIndices() / 3;
    }
    omp_set_num_threads(nWas);
    const double dSeconds =
        dStealSeconds / static_cast<double>(std::max<int64_t>(1, static_cast<int64_t>(state.iterations())));
    static double s_dOneThreadSeconds = 0.0;
    if (nThreads == 1)
    {
        s_dOneThreadSeconds = dSeconds;
    }
    else if (s_dOneThreadSeconds > 0.0 && dSeconds > 0.0)
    {
        state.counters["speedup"] = s_dOneThreadSeconds / dSeconds;
    }
    state.counters["triangles"] = static_cast<double>(sBench.m_sTube.m_vIndices.size() / 3);
    state.counters["taken"] = static_cast<double>(uiTaken);
    state.counters["threads"] = nThreads;
}
BENCHMARK(BM_StealToBlend)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WrapStealAndBlend(benchmark::State& state)
{
    // A region of 10,000 triangles around the joint: 51 rings of 100 sides over a length of 1.6, all
    // of it within the clearance.
    SJoinBench& sBench = dvbench::HeldFixture<SJoinBench>("small joint", 51, 100, 1.6f, 0.8f, 1.0f);
    CStitchNode& c = *sBench.m_pStitch;
    SetRecord(c, CStitchNode::REC_BLEND_GEOMETRY_TESSELATE, 4.0f);
    SetRecord(c, CStitchNode::REC_BLEND_CLEARANCE, 2.0f);
    c.m_vTopPoint = c.m_vBasePoint + OrlVec3(3.0f, 0.0f, 0.0f);
    c.m_cTopPlane = OrlPlane(OrlVec3(1.0f, 0.0f, 0.0f), c.m_vTopPoint);
    SetRecord(c, CStitchNode::REC_BLEND_HEIGHT, 3.0f);
    c.m_vBasePoint = OrlVec3(-2.0f, 0.0f, 0.8f);
    c.m_cBasePlane = OrlPlane(OrlVec3(1.0f, 0.0f, 0.0f), c.m_vBasePoint);
    const int nWas = omp_get_max_threads();
    omp_set_num_threads(1);
    std::size_t uiVertices = 0;
    std::size_t uiRegion = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        sBench.Restore();
        state.ResumeTiming();
        c.Steal(c.m_sLod0, 0, sBench.m_pTube);
        c.Blend(c.m_sLod0);
        uiVertices = c.m_sLod0.m_cMainSkin.GetNumVertices();
        state.PauseTiming();
        uiRegion = sBench.m_pTube->m_uiStolen;
        state.ResumeTiming();
    }
    omp_set_num_threads(nWas);
    // A digest of the last iteration's main skin (every vertex field's bytes and the indices) and of the
    // stolen count, which a faster build must give unchanged.
    const CSkin& cMain = c.m_sLod0.m_cMainSkin;
    std::uint32_t uiDigest = dvbench::c_uiDigestStart;
    dvbench::AddBytesDigest(cMain.GetVertices(), sizeof(CSkinVertex) * cMain.GetNumVertices(), uiDigest);
    dvbench::AddBytesDigest(cMain.GetIndices(), sizeof(unsigned int) * cMain.GetNumIndices(), uiDigest);
    const std::uint32_t uiStolen = static_cast<std::uint32_t>(uiRegion);
    dvbench::AddBytesDigest(&uiStolen, sizeof(uiStolen), uiDigest);
    char szDigest[16];
    std::snprintf(szDigest, sizeof(szDigest), "%08x", uiDigest);
    state.SetLabel(std::string("digest ") + szDigest);
    state.counters["digest"] = static_cast<double>(uiDigest);
    state.counters["vertices"] = static_cast<double>(uiVertices);
    state.counters["vertices/s"] =
        benchmark::Counter(static_cast<double>(uiVertices), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["region"] = static_cast<double>(uiRegion);
}
BENCHMARK(BM_WrapStealAndBlend)->Unit(benchmark::kMillisecond);

// A Band stitch inside a tube of radius 1 along Z (400 rings of 125 sides: 100,000 triangles), its axis
// up the tube's middle from z = 2.005, with a child tube of radius 0.5 of as many triangles that starts
// just below the stitch's base (z = 1.9975) and reaches to z = 5.9975.
struct SBandBench
{
    SBandBench()
    {
        m_pParent = m_cTree.AddNode(std::make_unique<CStitchTube>(), &m_cGenerator, nullptr);
        m_sParent = dvtest::MakeWeldedTube(dvtest::StraightPath(0.0f, 4.0f, 400), 1.0f, 125, false);
        m_pParent->SetTube(m_sParent);
        m_pParent->m_cBackup = m_pParent->m_cSkin;
        m_pStitch = m_cTree.AddNode(std::make_unique<CStitchNode>(), &m_cGenerator, m_pParent);
        const std::vector<SPropertyRec>& vRecs = m_pStitch->GetPropertyRecs();
        for (unsigned int i = 0; i < vRecs.size(); ++i)
        {
            m_pStitch->SetOffsetPropertyValue(i, vRecs[i].m_cDefault);
        }
        m_pChild = m_cTree.AddNode(std::make_unique<CStitchTube>(), &m_cGenerator, m_pStitch);
        m_sChild = dvtest::MakeWeldedTube(dvtest::StraightPath(1.9975f, 5.9975f, 400), 0.5f, 125, false);
        m_pChild->SetTube(m_sChild);
        CStitchNode& c = *m_pStitch;
        c.m_eStyle = CStitchNode::STYLE_BAND;
        SetRecord(c, CStitchNode::REC_BLEND_HEIGHT, 0.5f);
        SetRecord(c, CStitchNode::REC_BAND_GEOMETRY_SEGMENTS, 15.0f);
        c.m_fContactRadius = 1.0f;
        c.m_fSmallestContactDistance = 1.0f;
        // Between two rings of either tube, so that the planes cut their triangles.
        c.m_vBasePoint = OrlVec3(0.0f, 0.0f, 2.005f);
        c.m_vAnchorPoint = c.m_vBasePoint;
        c.m_vTopPoint = c.m_vBasePoint + OrlVec3(0.0f, 0.0f, 0.5f);
        const OrlVec3 vecAxis(0.0f, 0.0f, 1.0f);
        c.m_cBasePlane = OrlPlane(vecAxis, c.m_vBasePoint);
        c.m_cTopPlane = OrlPlane(vecAxis, c.m_vTopPoint);
        c.m_cChildCutPlane = OrlPlane(vecAxis * -1.0f, c.m_vTopPoint);
        c.m_matStartOrientation = OrlMatrix3(true);
        CSpineVertex cBase;
        cBase.m_vPosition = c.m_vBasePoint;
        CSpineVertex cTop = cBase;
        cTop.m_vPosition = c.m_vTopPoint;
        cTop.m_fLength = 0.5f;
        cTop.m_fPercent = 1.0f;
        m_vSpine = {cBase, cTop};
    }
    void Restore()
    {
        std::copy(m_sParent.m_vIndices.begin(), m_sParent.m_vIndices.end(), m_pParent->m_cSkin.GetIndices());
        std::copy(m_sChild.m_vIndices.begin(), m_sChild.m_vIndices.end(), m_pChild->m_cSkin.GetIndices());
        m_pParent->m_cRayCast.End();
        m_pChild->m_cRayCast.End();
        m_pStitch->m_vStitchSpine = m_vSpine;
        m_pStitch->m_bValidPosition.store(true);
    }
    std::size_t OutputVertices() const
    {
        const CStitchNode& c = *m_pStitch;
        return c.m_sLod0.m_cBandSkin.GetNumVertices() + c.m_sLod0.m_cMainSkin.GetNumVertices() +
               c.m_sLod0.m_cChildBandSkin.GetNumVertices() + c.m_cBackgroundSkin.GetNumVertices() +
               c.m_cBlendSkin.GetNumVertices();
    }
    // A digest of what the texture blend gave: the skins OutputVertices counts (every vertex byte and
    // index), the parent's and the child's index arrays after the call (the steals mark the triangles they
    // took) and the valid flag.
    std::uint32_t Digest() const
    {
        const CStitchNode& c = *m_pStitch;
        std::uint32_t uiDigest = dvbench::c_uiDigestStart;
        for (const CSkin* pSkin : {&c.m_sLod0.m_cBandSkin, &c.m_sLod0.m_cMainSkin,
                                   &c.m_sLod0.m_cChildBandSkin, &c.m_cBackgroundSkin, &c.m_cBlendSkin})
        {
            dvbench::AddSkinDigest(*pSkin, uiDigest);
        }
        for (const CStitchTube* pTube : {m_pParent, m_pChild})
        {
            dvbench::AddBytesDigest(pTube->m_cSkin.GetIndices(),
                                    sizeof(unsigned int) * pTube->m_cSkin.GetNumIndices(), uiDigest);
        }
        const unsigned char ucValid = c.m_bValidPosition.load() ? 1 : 0;
        dvbench::AddBytesDigest(&ucValid, 1, uiDigest);
        return uiDigest;
    }

    dvtest::CTestTreeBuilder m_cTree;
    CStitchNode* m_pTemplate = m_cTree.KeepTemplate(std::make_unique<CStitchNode>());
    CGenerator& m_cGenerator = *m_cTree.AddGenerator(m_pTemplate);
    dvtest::STube m_sParent;
    dvtest::STube m_sChild;
    CStitchTube* m_pParent = nullptr;
    CStitchTube* m_pChild = nullptr;
    CStitchNode* m_pStitch = nullptr;
    std::vector<CSpineVertex> m_vSpine;
};

void BM_BandTextureBlend(benchmark::State& state)
{
    SBandBench& sBench = dvbench::HeldFixture<SBandBench>("band");
    CStitchNode& c = *sBench.m_pStitch;
    const int nWas = omp_get_max_threads();
    omp_set_num_threads(1);
    std::size_t uiVertices = 0;
    std::size_t uiBand = 0;
    bool bValid = false;
    for (auto _ : state)
    {
        state.PauseTiming();
        sBench.Restore();
        state.ResumeTiming();
        c.ComputeTextureBlend(c.m_sLod0, 0);
        state.PauseTiming();
        uiVertices = sBench.OutputVertices();
        uiBand = c.m_sLod0.m_cBandSkin.GetNumVertices();
        bValid = c.m_bValidPosition.load();
        state.ResumeTiming();
    }
    omp_set_num_threads(nWas);
    // The last round's output is still in place.
    dvbench::ShowDigest(state, sBench.Digest());
    state.counters["valid"] = bValid ? 1.0 : 0.0;
    state.counters["band"] = static_cast<double>(uiBand);
    state.counters["vertices"] = static_cast<double>(uiVertices);
    state.counters["vertices/s"] =
        benchmark::Counter(static_cast<double>(uiVertices), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BandTextureBlend)->Unit(benchmark::kMillisecond);
// The band passes' back-face caster on a tube of radius 1 along Z (50 rings of 125 sides: 12,250
// triangles, about the piece a stitch steals from its parent): the grid built and 4,000 rays cast from
// points on the axis outward, tilted up and down, as a band's rings cast them (the build and the casts
// timed together, as each band pass pays for both).
void BM_StitchCasterTube(benchmark::State& state)
{
    const dvtest::STube sTube =
        dvtest::MakeWeldedTube(dvtest::StraightPath(0.0f, 0.5f, 49), 1.0f, 125, false);
    CSkin cSkin;
    cSkin.CopyVertices(sTube.m_vVertices);
    cSkin.CopyIndices(sTube.m_vIndices);
    std::vector<OrlRay> vRays;
    const int nRings = 40;
    const int nAround = 100;
    for (int r = 0; r < nRings; ++r)
    {
        const float z = 0.05f + 0.4f * static_cast<float>(r) / static_cast<float>(nRings - 1);
        for (int i = 0; i < nAround; ++i)
        {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(nAround);
            OrlVec3 vecDirection(std::cos(a), std::sin(a), 0.3f * static_cast<float>(r % 3 - 1));
            vecDirection.Normalize();
            vRays.emplace_back(OrlVec3(0.0f, 0.0f, z), vecDirection);
        }
    }
    std::uint32_t uiDigest = dvbench::c_uiDigestStart;
    std::size_t uiHits = 0;
    for (auto _ : state)
    {
        const CStitchNodeCaster cCaster(cSkin);
        uiDigest = dvbench::c_uiDigestStart;
        uiHits = 0;
        for (const OrlRay& cRay : vRays)
        {
            unsigned int uiIndex = 0;
            float afWeights[2] = {0.0f, 0.0f};
            if (cCaster.FindReverse(cRay, uiIndex, afWeights[0], afWeights[1]))
            {
                ++uiHits;
                dvbench::AddBytesDigest(&uiIndex, sizeof(uiIndex), uiDigest);
                dvbench::AddBytesDigest(afWeights, sizeof(afWeights), uiDigest);
            }
        }
        benchmark::DoNotOptimize(uiDigest);
    }
    dvbench::ShowDigest(state, uiDigest);
    state.counters["hits"] = static_cast<double>(uiHits);
    state.counters["rays/s"] =
        benchmark::Counter(static_cast<double>(vRays.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_StitchCasterTube)->Unit(benchmark::kMillisecond);
} // namespace
