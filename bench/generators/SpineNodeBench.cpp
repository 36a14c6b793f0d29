// The spine node's hot paths: laying the rings of one node (100 samples, 16 vertices a ring), one weld of
// a short branch onto a parent whose surface has 10,000 triangles (the rings are laid again in each round,
// since the weld rewrites them), and the frame, sampling and skin passes of one node of 100 samples with
// 16-vertex rings (target: about 100 microseconds on one core).
#include "generators/spine/CSpineNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/SPropertyRec.h"
#include "model/node/TNodeKind.h"

#include "geometry/CSkin.h"

#include "framework/OrlPrimitives.h"

#include "tests/support/model/TestTreeBuilder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Samples stand one unit apart along +Z, the first at z = fStart. The length runs from 0 at the
// first sample whatever fStart is, and the percent from 0 to 1. The percent divides by nCount - 1,
// so nCount must be at least 2. Straight(8, -0.5f) gives z from -0.5 to 6.5, with lengths 0 to 7.
std::vector<CSpineVertex> Straight(int nCount, float fStart)
{
    std::vector<CSpineVertex> vSamples(static_cast<std::size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
    {
        CSpineVertex& cSample = vSamples[static_cast<std::size_t>(i)];
        cSample.m_vPosition = OrlVec3(0.0f, 0.0f, fStart + static_cast<float>(i));
        cSample.m_fLength = static_cast<float>(i);
        cSample.m_fPercent = static_cast<float>(i) / static_cast<float>(nCount - 1);
    }
    return vSamples;
}

// A parent whose surface is a 50 x 100 grid of quads (10,000 triangles) on the plane z = 0, facing +Z.
class CGridParent : public TNodeKind<CGridParent>
{
public:
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x6A4B3C2Du, 0x4321u, 0x1234u, {0x19, 0x28, 0x37, 0x46, 0x55, 0x64, 0x73, 0x82}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Bench grid"; }

    // Neighbouring quads share their corners, so the grid has 51 x 101 = 5,151 vertices, stored
    // row by row. It spans -5 to 5 in x (50 steps of 0.2) and in y (100 steps of 0.1), so the
    // origin lies inside it.
    CGridParent()
    {
        constexpr int c_nColumns = 50;
        constexpr int c_nRows = 100;
        m_cSkin.SetNumVertices((c_nColumns + 1) * (c_nRows + 1));
        for (int r = 0; r <= c_nRows; ++r)
        {
            for (int c = 0; c <= c_nColumns; ++c)
            {
                CSkinVertex& cVertex = m_cSkin.GetVertices()[r * (c_nColumns + 1) + c];
                cVertex.m_vecPosition =
                    OrlVec3(-5.0f + 0.2f * static_cast<float>(c), -5.0f + 0.1f * static_cast<float>(r), 0.0f);
                cVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
                cVertex.m_fU = static_cast<float>(c) / c_nColumns;
                cVertex.m_fV = static_cast<float>(r) / c_nRows;
            }
        }
        m_cSkin.SetNumIndices(6 * c_nColumns * c_nRows);
        unsigned int* pIndex = m_cSkin.GetIndices();
        for (int r = 0; r < c_nRows; ++r)
        {
            for (int c = 0; c < c_nColumns; ++c)
            {
                const unsigned int a = static_cast<unsigned int>(r * (c_nColumns + 1) + c);
                const unsigned int b = a + 1;
                const unsigned int d = a + c_nColumns + 1;
                const unsigned int e = d + 1;
                // Both triangles run counter-clockwise seen from +Z, which agrees with the vertex
                // normals. The first quad has a = 0, b = 1, d = 51 and e = 52 and gives the
                // triangles 0, 1, 52 and 0, 52, 51.
                for (const unsigned int i : {a, b, e, a, e, d})
                {
                    *pIndex++ = i;
                }
            }
        }
    }

    bool ComputeAnchorPoint(float, float, int, OrlVec3&, OrlMatrix3&, OrlMatrix3&, float&, float&,
                            SWeldHints*, unsigned int, CGenerator*, bool) override
    {
        return false;
    }

    // Answers a ray from the skin's triangles or, with m_bAnalytic, from the plane equation. The
    // analytic answer fills only the position and the normal, and its plane has no edges, so a ray
    // that passes outside the grid hits as well.
    bool RayIntersects(const OrlRay& cRay, float, CSkinVertex& cVertex, CSkinVertexExtra& cExtra,
                       unsigned int, float, SWeldHints*, int& nIndex) override
    {
        float fDistance = 0.0f;
        nIndex = 0;
        if (m_bAnalytic)
        {
            // The same plane without the scan, to show the weld's own share.
            if (cRay.m_vecDirection.z == 0.0f || -cRay.m_vecOrigin.z / cRay.m_vecDirection.z < 0.0f)
            {
                return false;
            }
            cVertex.m_vecPosition =
                cRay.m_vecOrigin + cRay.m_vecDirection * (-cRay.m_vecOrigin.z / cRay.m_vecDirection.z);
            cVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            return true;
        }
        return m_cSkin.RayIntersects(cRay, cVertex, cExtra, fDistance, 0.0f, 0, false, false, 1.0f);
    }

    CSkin m_cSkin;
    bool m_bAnalytic = false;
};

// A node of a spine generator in a model, with the records' defaults and absolute radial counts.
struct SSpineSetup
{
    explicit SSpineSetup(int nRadial, CNode* pParentTemplate = nullptr)
    {
        if (pParentTemplate != nullptr)
        {
            CGenerator* pParentGenerator = m_cTree.AddGenerator(pParentTemplate);
            m_pParent = m_cTree.AddNode(std::make_unique<CGridParent>(), pParentGenerator, nullptr);
        }
        m_pNode = m_cTree.AddNode(std::make_unique<CSpineNode>(), m_pGenerator, m_pParent);
        const std::vector<SPropertyRec>& vRecs = m_pNode->GetPropertyRecs();
        // The defaults go in before the calls of Set below, since this loop writes every record
        // and would overwrite them.
        for (unsigned int i = 0; i < vRecs.size(); ++i)
        {
            m_pNode->SetOffsetPropertyValue(i, vRecs[i].m_cDefault);
        }
        Set(CSpineNode::REC_SEGMENTS_STYLE, CSpineNode::SEGMENTS_ABSOLUTE);
        Set(CSpineNode::REC_SEGMENTS_RADIAL, nRadial);
        m_pNode->m_fBaseRadius = 0.5f;
        m_pNode->m_fComputedLength = 100.0f;
    }

    // The variant is made with the record's own data type before the int is assigned, so one
    // helper serves counts and switches alike. nRecord must be a valid index into the node's
    // records.
    void Set(int nRecord, int nValue)
    {
        OrlVariant cValue(m_pNode->GetPropertyRecs()[static_cast<std::size_t>(nRecord)].m_eDataType);
        cValue = nValue;
        m_pNode->SetOffsetPropertyValue(static_cast<unsigned int>(nRecord), cValue);
    }

    // The tree must stay the first member: the initializers of m_pTemplate and m_pGenerator call
    // it, and members are initialized in the order of their declaration.
    dvtest::CTestTreeBuilder m_cTree;
    CSpineNode* m_pTemplate = m_cTree.KeepTemplate(std::make_unique<CSpineNode>());
    CGenerator* m_pGenerator = m_cTree.AddGenerator(m_pTemplate);
    CGridParent* m_pParent = nullptr;
    CSpineNode* m_pNode = nullptr;
};

void BM_SpineRings100x16(benchmark::State& state)
{
    // 15 radial segments make the 16-vertex rings, as the last vertex of a ring closes the seam.
    SSpineSetup sSetup(15);
    CSpineNode::SLod& sLod = sSetup.m_pNode->PrepareLevelZero();
    sLod.m_apGeometry[0]->m_vSamples = Straight(100, 0.0f);
    for (auto _ : state)
    {
        sSetup.m_pNode->ComputeBranchRings(sLod, 0.0f, CSpineNode::PART_MAIN);
        benchmark::DoNotOptimize(sLod.m_apGeometry[0]->m_pBranchSkin->GetVertices());
    }
    state.counters["vertices"] = static_cast<double>(sLod.m_apGeometry[0]->m_pBranchSkin->GetNumVertices());
}
BENCHMARK(BM_SpineRings100x16)->Unit(benchmark::kMicrosecond);

void BM_SpineWeldOnto10kTriangles(benchmark::State& state)
{
    // Declared before sSetup, so that it is destroyed after the tree whose generator was given its
    // address.
    CGridParent cParentTemplate;
    SSpineSetup sSetup(7, &cParentTemplate);
    sSetup.m_pParent->m_bAnalytic = state.range(0) != 0;
    CSpineNode& cNode = *sSetup.m_pNode;
    cNode.m_bWelded = true;
    cNode.m_fWeldDistance = 4.0f;
    CSpineNode::SLod& sLod = cNode.PrepareLevelZero();
    // The first sample lies below the parent's plane z = 0 and the second above it (-0.5 and 0.5),
    // so the branch starts inside the surface.
    const std::vector<CSpineVertex> vSamples = Straight(8, -0.5f);
    bool bWelded = true;
    for (auto _ : state)
    {
        // Each round starts from the same samples, flag and rings, so no round welds the result of
        // the one before. This reset is part of the measured time.
        sLod.m_apGeometry[0]->m_vSamples = vSamples;
        cNode.m_bWelded = true;
        cNode.ComputeBranchRings(sLod, 0.0f, CSpineNode::PART_MAIN);
        // Weld stands on the left of the &&, so it still runs in the rounds after a failure; a
        // single failed round leaves bWelded false for good.
        bWelded = cNode.Weld(sLod, 0.0f) && bWelded;
    }
    if (!bWelded)
    {
        state.SkipWithError("the weld did not reach the parent");
    }
}
// Argument 0: the parent scans its 10,000 triangles for every ray; 1: the parent answers from the plane.
BENCHMARK(BM_SpineWeldOnto10kTriangles)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SpineFrameSampleSkin100x16(benchmark::State& state)
{
    SSpineSetup sSetup(15);
    CSpineNode& cNode = *sSetup.m_pNode;
    // 100 path samples sampled into 100 samples: 100 segments over a length of 25 at 0.04 per unit.
    sSetup.Set(CSpineNode::REC_SEGMENTS_ACCURACY, 100);
    // 99 segments have 100 samples at their ends.
    sSetup.Set(CSpineNode::REC_SEGMENTS_LENGTH, 99);
    for (const int nOff :
         {CSpineNode::REC_WELD_ENABLED, CSpineNode::REC_GEOMETRY_FROND, CSpineNode::REC_SPINE_PERTURBANCE})
    {
        sSetup.Set(nOff, 0);
    }
    // The generator's level-of-detail basis, as a computation prepares it.
    cNode.ComputeLodValues(sSetup.m_pGenerator, sSetup.m_pGenerator->GetDerivedProperties());
    for (auto _ : state)
    {
        // The spine comes first, because the skin is laid over the samples it produces.
        cNode.ComputeSpine();
        cNode.ComputeSkin();
        benchmark::DoNotOptimize(cNode.m_vLods.front()->m_apGeometry[0]->m_pBranchSkin->GetIndices());
    }
    // Read after the loop, since this benchmark does not call PrepareLevelZero itself and relies
    // on the passes for the level.
    const CSpineNode::SGeometry& sMain = *cNode.m_vLods.front()->m_apGeometry[0];
    state.counters["samples"] = static_cast<double>(sMain.m_vSamples.size());
    state.counters["vertices"] = static_cast<double>(sMain.m_pBranchSkin->GetNumVertices());
}
BENCHMARK(BM_SpineFrameSampleSkin100x16)->Unit(benchmark::kMicrosecond);
} // namespace
