// The batched-leaf sample: the sample tree (an upright trunk with eight branches) whose branches carry
// batched leaves ("Leaves", twenty on each branch) of two leaf types: a narrow blade and a wide
// three-lobed leaf, each a mesh of our own embedded in the document with two levels, the wide one with a
// back material. Seeded with 1, computed once and written by make_sample.

#include "data/samples/SampleTree.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Services that make the curve columns of material tables (their weights), as the program does.
class CLeafTableServices : public OrlSysApp
{
public:
    OrlProperty* CreateCustomProperty(OrlDataType eType, OrlPropertyContainer* pOwner,
                                      const std::string& strName, bool /*bSaved*/) override
    {
        auto* pGenerator = dynamic_cast<CGenerator*>(pOwner);
        return pGenerator != nullptr && eType == ORL_CURVE ? pGenerator->CreateCurveColumn(strName) : nullptr;
    }
};

// One level of a leaf along +Y: nRows rows of nAcross vertices, half-width fWidth times the profile
// sin(pi y)^fRound, lifted a little toward the edges; normals face +Z.
void MakeLevel(SMeshInfo::SLod& sLod, int nRows, int nAcross, float fWidth, float fRound)
{
    sLod = SMeshInfo::SLod();
    for (int r = 0; r < nRows; ++r)
    {
        const float y = static_cast<float>(r) / static_cast<float>(nRows - 1);
        // The sine of the tip's pi in single precision is a little below 0, whose power is no number.
        const float fHalf = fWidth * std::pow(std::max(0.0f, std::sin(3.1415927f * y)), fRound) + 0.01f;
        for (int c = 0; c < nAcross; ++c)
        {
            const float u = static_cast<float>(c) / static_cast<float>(nAcross - 1);
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition =
                OrlVec3((2.0f * u - 1.0f) * fHalf, y, 0.04f * (2.0f * u - 1.0f) * (2.0f * u - 1.0f));
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sVertex.m_vecTexCoords = OrlVec2(u, y);
            sLod.m_vVertices.push_back(sVertex);
        }
    }
    // The boxes a load of the document gives the level.
    for (const SMeshAssetVertex& sVertex : sLod.m_vVertices)
    {
        sLod.m_cExtents.ExpandAround(sVertex.m_vecPosition);
    }
    sLod.m_cOrigExtents = sLod.m_cExtents;
    for (int r = 0; r + 1 < nRows; ++r)
    {
        for (int c = 0; c + 1 < nAcross; ++c)
        {
            const int a = r * nAcross + c;
            const int b = a + nAcross;
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    }
}

// An embedded leaf mesh of two levels; its id.
int AddLeafMesh(CAssets& cAssets, const char* szName, float fWidth, float fRound)
{
    CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh(szName, -1)];
    sMesh.m_bEmbedded = true;
    sMesh.m_bSimpleMesh = false;
    sMesh.m_vLods.resize(3);
    MakeLevel(sMesh.m_vLods[0], 5, 3, fWidth, fRound);
    MakeLevel(sMesh.m_vLods[1], 3, 3, fWidth, fRound);
    MakeLevel(sMesh.m_vLods[2], 3, 2, fWidth, fRound);
    cAssets.LoadMesh(&sMesh, -1);
    return sMesh.m_nId;
}

bool WriteWith(const std::string& strPath)
{
    CTreeDocument cDocument;
    CTreeModel& cModel = cDocument.GetModel();
    CNode* pBranchTemplate = cModel.GetNodeTemplate("Branch");
    CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pBranchTemplate);
    CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pBranchTemplate);
    CGenerator* pLeaves = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("BatchedLeaf"));
    if (pTrunk == nullptr || pBranches == nullptr || pLeaves == nullptr ||
        CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pTrunk) == nullptr ||
        CObjectManager::NewLink(&cModel, pTrunk, pBranches) == nullptr ||
        CObjectManager::NewLink(&cModel, pBranches, pLeaves) == nullptr)
    {
        std::fprintf(stderr, "make_sample: the batched-leaf generators cannot be made\n");
        return false;
    }
    pTrunk->SetName("Trunk");
    pBranches->SetName("Branches");
    pLeaves->SetName("Leaves");
    if (!cModel.EditProperty("Trunk", "Spine:Orientation:Start angle", "0.5") ||
        !cModel.EditProperty("Branches", "Spine:Orientation:Start angle", "0.3") ||
        !cModel.EditProperty("Branches", "Generation:Frequency", "8") ||
        !cModel.EditProperty("Leaves", "Generation:Frequency", "20") ||
        !cModel.EditProperty("Leaves", "Leaves:Size", "3"))
    {
        std::fprintf(stderr, "make_sample: the batched-leaf sample's values cannot be set\n");
        return false;
    }

    // Two leaf types, each a material of its own with its mesh; the wide one has a back material. The
    // table's rows are made first, as a document lists them before the properties that the assets add.
    auto* pTypes = dynamic_cast<OrlMultiProperty*>(pLeaves->GetProperty("Leaves:Type"));
    if (pTypes == nullptr)
    {
        std::fprintf(stderr, "make_sample: the batched leaves have no leaf-type table\n");
        return false;
    }
    while (pTypes->GetNumGroups() < 2)
    {
        if (pTypes->AddPropertyGroup() == nullptr)
        {
            std::fprintf(stderr, "make_sample: a leaf type cannot be added\n");
            return false;
        }
    }
    CAssets& cAssets = *cModel.GetAssets();
    const int nBlade = AddLeafMesh(cAssets, "Blade leaf", 0.12f, 1.0f);
    const int nWide = AddLeafMesh(cAssets, "Wide leaf", 0.35f, 0.5f);
    cAssets.MakeNewMaterial("Blade", 1);
    cAssets.MakeNewMaterial("Wide", 2);
    cAssets.MakeNewMaterial("Wide back", 3);
    cAssets.FindMaterial(1)->m_nCutoutMeshId = nBlade;
    cAssets.FindMaterial(2)->m_nCutoutMeshId = nWide;
    cAssets.FindMaterial(2)->m_nBackMaterialId = 3;
    cAssets.FindMaterial(2)->m_fBackSpacing = 0.005f;
    cModel.MaterialAssetsChanged(true, false, false);
    cModel.MeshAssetsChanged(true, false, false);
    const int anMaterials[2] = {1, 2};
    for (unsigned int uiGroup = 0; uiGroup < 2; ++uiGroup)
    {
        pTypes->GetProperty(uiGroup, 0)->SetAsInt(anMaterials[uiGroup]);
        // Any of the material's meshes.
        pTypes->GetProperty(uiGroup, 1)->SetAsInt(-10);
    }
    return ComputeAndSave(cDocument, strPath);
}
} // namespace

bool WriteBatchedLeafSample(const std::string& strPath)
{
    CLeafTableServices cServices;
    OrlSysApp* pPrevious = OrlSysApp::m_pOrlSysApp;
    OrlSysApp::m_pOrlSysApp = &cServices;
    const bool bWritten = WriteWith(strPath);
    OrlSysApp::m_pOrlSysApp = pPrevious;
    return bWritten;
}
