/*
 * Builds the trees that the generator benchmarks measure, and provides the services and helpers
 * they share. Each tree's constructor first prepares the program, then creates its document. The
 * spine and branch trees also build their content, compute it and collect the resulting nodes,
 * whereas the kind tree leaves that to derived classes. Build failures are not thrown: they end up
 * as text in m_strBuildError, to be checked before a tree is used. The accessor functions hand out
 * the spine, branch and obstructed branch trees as named held fixtures.
 */
#include "bench/generators/BenchTrees.h"
#include "bench/support/HeldFixture.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "generators/branch/CBranchNode.h"
#include "generators/spine/CSpineNode.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"
#include "scene/EmbreeRay.h"
#include "tests/support/model/BenchmarkTrees.h"
#include "tests/support/model/TreeNodes.h"

#include "assets/CAssets.h"
#include "framework/CSplineProperty.h"
#include "scene/CForceObject.h"

namespace dvbench
{
namespace
{
// A function-local static, made on the first call and kept until the program exits, so the global
// pointer set in PrepareProgram stays valid across all trees.
CBenchServices& Services()
{
    static CCurveColumnServices s_cServices;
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

// A closed box from -1 to 1 wound outward, embedded in the model's library as a mesh of one level; its id.
int AddBoxMesh(CTreeModel& cModel)
{
    CAssets& cAssets = *cModel.GetAssets();
    CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Obstacle", -1)];
    sMesh.m_bEmbedded = true;
    sMesh.m_vLods.resize(1);
    SMeshInfo::SLod& sLod = sMesh.m_vLods[0];
    // The bits of i choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 (binary
    // 101) is (1, -1, 1).
    for (int i = 0; i < 8; ++i)
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecPosition =
            OrlVec3((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        // A corner lies √3 from the centre, so multiplying by 1/√3 gives a unit normal pointing
        // diagonally outward.
        sVertex.m_vecNormal = sVertex.m_vecPosition * 0.57735027f;
        sLod.m_vVertices.push_back(sVertex);
    }
    // Corner indices of each face, counter-clockwise seen from outside. The order matters: the
    // split into q0 q1 q2 and q0 q2 q3 keeps it, and reversing a row would turn that face inward.
    const int aiQuads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                               {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : aiQuads)
        sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    // The same geometry at every level of detail.
    const SMeshInfo::SLod sLevel = sLod;
    // sLevel has to be a copy, because sLod refers to an element of the vector being grown. The
    // resize may reallocate, so sLod must not be used after it.
    sMesh.m_vLods.resize(3, sLevel);
    return cAssets.LoadMesh(&sMesh, -1) ? sMesh.m_nId : -1;
}

// The geometry force over the crown (the trunk's top reaches into it), obstructing the branches and
// twigs with the force's first behaviour set (obstruct, crawl).
std::string AddObstacle(CTreeModel& cModel)
{
    // Returns an empty string on success. The negative id tested next is how AddBoxMesh reports a
    // mesh that failed to load.
    const int nMesh = AddBoxMesh(cModel);
    if (nMesh < 0)
        return "the obstacle's mesh does not load";
    cModel.MeshAssetsChanged(true, false, false);
    auto* pForce = new CForceObject(&cModel);
    pForce->GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    pForce->GetMeshProperty()->SetAsInt(nMesh);
    if (cModel.AddForce(pForce, "Obstacle") == nullptr)
        return "the obstacle cannot be added";
    // The box reaches from -1 to 1, so a scale of 9 around height 25 makes it span 16 to 34 in z
    // and -9 to 9 in x and y.
    pForce->SetTranslation(OrlVec3(0.0f, 0.0f, 25.0f));
    pForce->SetScale(OrlVec3(9.0f, 9.0f, 9.0f));
    cModel.MeshAssetsChanged(false, false, true);
    for (CGenerator* pGenerator : cModel.GetGenerators())
    {
        // Matches by name, so the trunk is left unaffected. Renaming these generators in the tree
        // builder would silently leave the obstacle without effect.
        if (pGenerator->GetName() != "Branches" && pGenerator->GetName() != "Twigs")
            continue;
        CSplineProperty* pCurve = pGenerator->GetForceProperty(0);
        if (pCurve == nullptr)
            return "the generator " + pGenerator->GetName() + " has no curve for the obstacle";
        pCurve->m_bEnabled = true;
        // Adds 0.25 to the curve's present value instead of replacing it.
        pCurve->SetAsDouble(pCurve->GetAsDouble() + 0.25);
    }
    cModel.Invalidate();
    return std::string();
}
} // namespace

// Links the tree generator, trunk, branches and the new kind into one chain, and returns the last
// generator, or null if a generator or link could not be made. The names are set only on success;
// EditProperties relies on them to address the generators.
CGenerator* AddKindOnBranches(CTreeModel& cModel, const char* szKind, const char* szName)
{
    CNode* pBranch = cModel.GetNodeTemplate("Branch");
    CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pBranch);
    CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pBranch);
    CGenerator* pKind = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate(szKind));
    // The conditions run from left to right, so no link is attempted unless all three generators
    // exist.
    if (pTrunk == nullptr || pBranches == nullptr || pKind == nullptr ||
        CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pTrunk) == nullptr ||
        CObjectManager::NewLink(&cModel, pTrunk, pBranches) == nullptr ||
        CObjectManager::NewLink(&cModel, pBranches, pKind) == nullptr)
    {
        return nullptr;
    }
    pTrunk->SetName("Trunk");
    pBranches->SetName("Branches");
    pKind->SetName(szName);
    return pKind;
}

// Each row holds a generator name, a property path and a value. Stops at the first edit that
// fails, leaving the earlier ones applied, and names the property but not the generator in the
// message. An empty string means that all were set.
std::string EditProperties(CTreeModel& cModel, const char* const (*paapszEdits)[3], std::size_t uiCount)
{
    for (std::size_t i = 0; i < uiCount; ++i)
    {
        if (!cModel.EditProperty(paapszEdits[i][0], paapszEdits[i][1], paapszEdits[i][2]))
        {
            return std::string("cannot set ") + paapszEdits[i][1];
        }
    }
    return std::string();
}

CBenchServices::CBenchServices() : m_hDevice(NewEmbreeDevice()) {}

CBenchServices::~CBenchServices()
{
    // The device can be null if Embree could not create one, and then there is nothing to release.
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
    // Collected once, after the compute. Later calls of Compute do not refresh this list, which
    // MarkAllFramesDirty and Vertices both walk.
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

// Counts the first level of detail only; nodes without levels and empty geometry slots add
// nothing.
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
            // Any of the four skins may be absent. The cap's skin is a member of the cap, so its
            // address is taken only after the cap itself is known to exist.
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

CBranchTree::CBranchTree(bool bObstructed)
{
    PrepareProgram();
    m_pDocument = std::make_unique<CTreeDocument>();
    m_strBuildError = dvtest::BuildBranchBenchmarkTree(Model(), dvtest::c_sBranchBenchmarkSize);
    // The obstacle needs the generators of a finished tree, so it is skipped after a failed build,
    // which also preserves the first error.
    if (m_strBuildError.empty() && bObstructed)
        m_strBuildError = AddObstacle(Model());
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
        // The condition adds 1 or 0: a node counts only if it is flagged as welded and its blend
        // skin really has vertices.
        dCount += pNode->m_bWelded && pNode->m_cLod0.m_cGeometry.m_cBlendSkin.GetNumVertices() > 0;
    }
    return dCount;
}

CSpineTree& SpineTree()
{
    return dvbench::HeldFixture<CSpineTree>("spine tree");
}

CBranchTree& BranchTree()
{
    return dvbench::HeldFixture<CBranchTree>("branch tree");
}

CBranchTree& ObstructedBranchTree()
{
    // The extra argument is the constructor's bObstructed. The separate name distinguishes this
    // fixture from the plain branch tree, which has the same type.
    return dvbench::HeldFixture<CBranchTree>("obstructed branch tree", true);
}
// Creates a curve column only when the owner is a CGenerator and the type is ORL_CURVE; any other
// request, including a null owner, yields null.
OrlProperty* CCurveColumnServices::CreateCustomProperty(OrlDataType eType, OrlPropertyContainer* pOwner,
                                                        const std::string& strName, bool /*bSaved*/)
{
    auto* pGenerator = dynamic_cast<CGenerator*>(pOwner);
    return pGenerator != nullptr && eType == ORL_CURVE ? pGenerator->CreateCurveColumn(strName) : nullptr;
}

// Leaves the model without added generators and does not compute; a derived class adds its own and
// then calls Compute.
CKindTree::CKindTree()
{
    PrepareProgram();
    m_pDocument = std::make_unique<CTreeDocument>();
    Model().SetUseQuantumComputing(false);
}

CKindTree::~CKindTree() = default;

CTreeModel& CKindTree::Model()
{
    return m_pDocument->GetModel();
}

void CKindTree::Compute()
{
    ComputeModel(Model());
}

void CKindTree::MarkAllFramesDirty()
{
    // Goes through the model's current generators instead of a stored node list, since derived
    // classes add them after this class is constructed.
    for (CGenerator* pGenerator : Model().GetGenerators())
    {
        pGenerator->MarkNodesAsDirty();
    }
}
} // namespace dvbench
