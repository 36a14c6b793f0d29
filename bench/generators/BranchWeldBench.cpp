// The weld rings of branches on one parent: one 16-segment weld through the parent's built ray-cast scene
// on one core (target: 100 microseconds or less), and the welds of 1,000 branches on 1 and 16 threads
// (target: at least ten times faster on 16).
#include "generators/branch/CBranchNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/model/TestTreeBuilder.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Sets up a parent branch with a hand-made cylinder skin and 1,000 child branches, then times how
// fast the children's weld rings are computed. The scene's constructor does all the slow work
// before the timed loops: it fills the parent, starts its ray cast and stores each child's start
// position. The loops then call nothing but Weld, which puts a child back to its stored start and
// computes its ring again. Both benchmarks change the process's OpenMP thread count and put the
// old one back afterwards.
constexpr int c_nBranches = 1000;
// Radius 0.5 gives 4 relative radial segments; with this absolute count and 1 the ring has 16.
constexpr int c_nRadialAbsolute = 11;

// The variant is made with the record's own data type before the value goes in. The record number
// is not checked, so it must lie within the node's record list.
template <class T>
void Set(CBranchNode& cNode, int nRecord, T value)
{
    OrlVariant cValue(cNode.GetPropertyRecs()[static_cast<std::size_t>(nRecord)].m_eDataType);
    cValue = value;
    cNode.SetOffsetPropertyValue(static_cast<unsigned int>(nRecord), cValue);
}

// Writes the default of every record, so it has to run before any Set on the same node, or it
// would overwrite those values.
void Defaults(CBranchNode& cNode)
{
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    for (unsigned int i = 0; i < vRecs.size(); ++i)
    {
        cNode.SetOffsetPropertyValue(i, vRecs[i].m_cDefault);
    }
}

// A cylinder skin of radius 2 and height 40 around the Z axis: 64 around, 80 rows.
void MakeCylinder(CSkin& cSkin)
{
    constexpr unsigned int uiAround = 64;
    constexpr unsigned int uiRows = 80;
    // One column more than there are quads around: the last column repeats the first one's place
    // with u = 1 instead of 0, so the texture does not run backwards at the seam. That makes 65 ×
    // 81 = 5,265 vertices.
    const unsigned int uiColumns = uiAround + 1;
    cSkin.SetNumVertices(uiColumns * (uiRows + 1));
    for (unsigned int j = 0; j <= uiRows; ++j)
    {
        for (unsigned int k = 0; k < uiColumns; ++k)
        {
            const float u = static_cast<float>(k) / uiAround;
            CSkinVertex& cVertex = cSkin.GetVertices()[j * uiColumns + k];
            CSkinVertex::SetDefaultValues(&cVertex);
            cVertex.m_vecNormal = OrlVec3(std::cos(u * 6.2831855f), std::sin(u * 6.2831855f), 0.0f);
            cVertex.m_vecPosition = cVertex.m_vecNormal * 2.0f;
            cVertex.m_vecPosition.z = 40.0f * static_cast<float>(j) / uiRows;
            cVertex.m_fU = u;
            cVertex.m_fV = static_cast<float>(j) / uiRows;
            CSkinVertexExtra::SetDefaultValues(&cSkin.GetExtras()[j * uiColumns + k]);
            cSkin.GetExtras()[j * uiColumns + k].m_afInterpolatedValues[1] = 1.0f;
        }
    }
    // 64 × 80 quads of two triangles give 30,720 indices, exactly as many as the loops below write
    // through the moving pointer.
    cSkin.SetNumIndices(uiAround * uiRows * 6);
    cSkin.ClearQuadIndices(true);
    unsigned int* pIndices = cSkin.GetIndices();
    for (unsigned int j = 0; j < uiRows; ++j)
    {
        for (unsigned int k = 0; k < uiAround; ++k)
        {
            const unsigned int a = j * uiColumns + k;
            // For j = 0 and k = 0 the triangles are 0, 1, 65 and 1, 66, 65. Both wind so that
            // their faces point outwards, like the normals.
            const unsigned int aCorners[6] = {
                a, a + 1, a + uiColumns, a + 1, a + uiColumns + 1, a + uiColumns};
            for (unsigned int c : aCorners)
            {
                *pIndices++ = c;
            }
        }
    }
}

// One parent with 1,000 welding branches spread over its middle, their starts fetched once.
struct SWeldScene
{
    SWeldScene()
    {
        m_pGenerator->m_bResolutionLocked = true;
        m_pParent = m_cTree.AddNode(std::make_unique<CBranchNode>(), m_pGenerator, nullptr);
        Defaults(*m_pParent);
        // 41 samples one unit apart, so that length equals z and the last one ends at 40 with
        // percent 1. Height and radius must agree with MakeCylinder and with the size and radius
        // set below.
        for (int i = 0; i <= 40; ++i)
        {
            CSpineVertex sSample;
            sSample.m_vPosition = OrlVec3(0.0f, 0.0f, static_cast<float>(i));
            sSample.m_fLength = static_cast<float>(i);
            sSample.m_fPercent = static_cast<float>(i) / 40.0f;
            sSample.m_fRadius = 2.0f;
            m_pParent->m_cLod0.m_cGeometry.m_vSamples.push_back(sSample);
        }
        m_pParent->m_fSize = 40.0f;
        m_pParent->m_fRadius = 2.0f;
        m_pParent->m_bValidPosition.store(true);
        MakeCylinder(m_pParent->m_cLod0.m_cGeometry.m_cSkin);
        // The ray cast is given the skin's address, so the skin has to be filled first.
        m_pParent->m_cRayCast.Start(&m_pParent->m_cLod0.m_cGeometry.m_cSkin);
        for (int i = 0; i < c_nBranches; ++i)
        {
            CBranchNode* pBranch = m_cTree.AddNode(std::make_unique<CBranchNode>(), m_pGenerator, m_pParent);
            Defaults(*pBranch);
            Set(*pBranch, CBranchNode::REC_LENGTH_ABSOLUTE, 10.0f);
            Set(*pBranch, CBranchNode::REC_LENGTH_PERCENT_OF_PARENT, 0.0f);
            Set(*pBranch, CBranchNode::REC_RADIUS_ABSOLUTE, 0.5f);
            Set(*pBranch, CBranchNode::REC_RADIUS_PERCENT_OF_PARENT, 0.0f);
            Set(*pBranch, CBranchNode::REC_START_ANGLE, 0.5f);
            // This record is addressed by its bare index, so a change in the order of the records
            // would send the count to another property.
            Set(*pBranch, 13, c_nRadialAbsolute);
            // Starts run from 0.2 (i = 0) through 0.5 (i = 500) to just under 0.8 (i = 999), which
            // keeps them off the cylinder's ends.
            pBranch->m_fAbsoluteStartPercent = 0.2f + 0.6f * static_cast<float>(i) / c_nBranches;
            pBranch->m_fAngleStartPercent = static_cast<float>(i) * 0.618034f;
            // The fetch comes after the start percents are set and before the start position is
            // stored for Weld.
            pBranch->FetchStartData(nullptr, nullptr);
            pBranch->m_fRadius = pBranch->GetRealRadius();
            m_vBranches.push_back(pBranch);
            m_vStarts.push_back(pBranch->m_vecStartPosition);
        }
    }

    void Weld(std::size_t i)
    {
        CBranchNode& cBranch = *m_vBranches[i];
        // Every weld begins from the fetched start and a raised flag, whatever an earlier weld of
        // this branch left in them.
        cBranch.m_vecStartPosition = m_vStarts[i];
        cBranch.m_bWelded = true;
        cBranch.ComputeWeldRing(true);
    }

    // The order of these members matters: the template and the generator are made through the tree
    // in their initialisers, and the generator needs the template.
    dvtest::CTestTreeBuilder m_cTree;
    CBranchNode* m_pTemplate = m_cTree.KeepTemplate(std::make_unique<CBranchNode>());
    CGenerator* m_pGenerator = m_cTree.AddGenerator(m_pTemplate);
    CBranchNode* m_pParent = nullptr;
    std::vector<CBranchNode*> m_vBranches;
    // Parallel to m_vBranches: entry i is the start of branch i.
    std::vector<OrlVec3> m_vStarts;
};

void BM_BranchWeld16Segments(benchmark::State& state)
{
    SWeldScene sScene;
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(1);
    std::size_t i = 0;
    for (auto _ : state)
    {
        sScene.Weld(i);
        // Steps to the next branch and wraps from 999 to 0, so the time is a mean over different
        // places on the parent.
        i = (i + 1) % sScene.m_vBranches.size();
    }
    omp_set_num_threads(nThreads);
    // The first branch is welded in the first iteration. Its weld data is read only if the flag
    // still stands.
    if (!sScene.m_vBranches.front()->m_bWelded ||
        sScene.m_vBranches.front()->m_pWeldData->m_vRing.size() != 16)
    {
        state.SkipWithError("the weld did not hold with 16 segments");
    }
}
BENCHMARK(BM_BranchWeld16Segments)->Unit(benchmark::kMicrosecond);

void BM_BranchWelds1000(benchmark::State& state)
{
    SWeldScene sScene;
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(static_cast<int>(state.range(0)));
    const int nCount = static_cast<int>(sScene.m_vBranches.size());
    // One iteration is all 1,000 welds. The parallel loop ends with a barrier, so the time
    // includes the wait for the slowest thread.
    for (auto _ : state)
    {
#pragma omp parallel for schedule(static)
        for (int i = 0; i < nCount; ++i)
        {
            sScene.Weld(static_cast<std::size_t>(i));
        }
    }
    omp_set_num_threads(nThreads);
    state.SetItemsProcessed(state.iterations() * nCount);
}
// Wall-clock time is needed here, as the main thread's CPU time would not show what the whole team
// of threads takes.
BENCHMARK(BM_BranchWelds1000)->Arg(1)->Arg(2)->Arg(4)->Arg(16)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
