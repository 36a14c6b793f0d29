#include "bench/generators/BenchTrees.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "generators/branch/CBranchNode.h"
#include "generators/spine/CSpineNode.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/model/BenchmarkTrees.h"
#include "tests/support/model/TreeNodes.h"

namespace dvbench
{
namespace
{
CBenchServices& Services()
{
    static CBenchServices s_cServices;
    return s_cServices;
}

// The services, the generation modes and the generator kinds, before a tree is built.
void PrepareProgram()
{
    OrlSysApp::m_pOrlSysApp = &Services();
    RegisterGenerationModes();
    RegisterGeneratorKinds();
}

void ComputeModel(CTreeModel& cModel)
{
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
}
} // namespace

CBenchServices::CBenchServices() : m_hDevice(rtcNewDevice(nullptr)) {}

CBenchServices::~CBenchServices()
{
    if (m_hDevice != nullptr)
    {
        rtcReleaseDevice(m_hDevice);
    }
}

// --- Spine tree ----------------------------------------------------------------------------------------------

CSpineTree::CSpineTree()
{
    PrepareProgram();
    m_pDocument = std::make_unique<CTreeDocument>();
    m_strBuildError = dvtest::BuildSpineBenchmarkTree(Model(), dvtest::c_sSpineBenchmarkSize);
    Compute();
    m_vNodes = dvtest::TreeNodesOfKind<CSpineNode>(Model());
}

CSpineTree::~CSpineTree() = default;

CTreeModel& CSpineTree::Model()
{
    return m_pDocument->GetModel();
}

void CSpineTree::Compute()
{
    ComputeModel(Model());
}

void CSpineTree::MarkAllFramesDirty()
{
    for (CSpineNode* pNode : m_vNodes)
    {
        pNode->MarkFrameAsDirty();
    }
}

double CSpineTree::Vertices() const
{
    double dCount = 0.0;
    for (const CSpineNode* pNode : m_vNodes)
    {
        if (pNode->m_vLods.empty())
        {
            continue;
        }
        for (const std::unique_ptr<CSpineNode::SGeometry>& pGeometry : pNode->m_vLods.front()->m_apGeometry)
        {
            if (pGeometry == nullptr)
            {
                continue;
            }
            for (const CSkin* pSkin : {pGeometry->m_pBranchSkin.get(), pGeometry->m_pFrondSkin.get(),
                                       pGeometry->m_pFrondMeshSkin.get(),
                                       pGeometry->m_pCap != nullptr ? &pGeometry->m_pCap->m_cSkin : nullptr})
            {
                dCount += pSkin != nullptr ? pSkin->GetNumVertices() : 0.0;
            }
        }
    }
    return dCount;
}

// --- Branch tree ---------------------------------------------------------------------------------------------

CBranchTree::CBranchTree()
{
    PrepareProgram();
    m_pDocument = std::make_unique<CTreeDocument>();
    m_strBuildError = dvtest::BuildBranchBenchmarkTree(Model(), dvtest::c_sBranchBenchmarkSize);
    Compute();
    m_vNodes = dvtest::TreeNodesOfKind<CBranchNode>(Model());
}

CBranchTree::~CBranchTree() = default;

CTreeModel& CBranchTree::Model()
{
    return m_pDocument->GetModel();
}

void CBranchTree::Compute()
{
    ComputeModel(Model());
}

void CBranchTree::MarkAllFramesDirty()
{
    for (CBranchNode* pNode : m_vNodes)
    {
        pNode->MarkFrameAsDirty();
    }
}

double CBranchTree::Vertices() const
{
    double dCount = 0.0;
    for (const CBranchNode* pNode : m_vNodes)
    {
        const CBranchNode::SGeometry& sGeometry = pNode->m_cLod0.m_cGeometry;
        dCount += sGeometry.m_cSkin.GetNumVertices() + sGeometry.m_cBlendSkin.GetNumVertices();
    }
    return dCount;
}

double CBranchTree::Welded() const
{
    double dCount = 0.0;
    for (const CBranchNode* pNode : m_vNodes)
    {
        dCount += pNode->m_bWelded && pNode->m_cLod0.m_cGeometry.m_cBlendSkin.GetNumVertices() > 0;
    }
    return dCount;
}

CSpineTree& SpineTree()
{
    static CSpineTree s_cTree;
    return s_cTree;
}

CBranchTree& BranchTree()
{
    static CBranchTree s_cTree;
    return s_cTree;
}
} // namespace dvbench
