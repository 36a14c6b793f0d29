// The branch-mesh sample (make_sample --branch-mesh <branch_mesh_tree.dvm>): the sample tree whose eight
// branches each carry a mesh bent along them ("Bent meshes"), on which rigid meshes sit welded to its
// surface ("Rigid meshes", five on each). Both show a small mesh of our own embedded in the document: a
// column of rings along +Y with three levels (8, 6 and 4 sides), the mesh of a material of its own
// without textures.

#include "data/samples/BranchMeshSample.h"
#include "data/samples/SampleTree.h"

#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
// One level: rings of nSides vertices at the heights, their radius tapering from fRadius at the base to half
// of it at the top, closed by quads of two triangles; its box.
void MakeColumnLevel(SMeshInfo::SLod& sLod, int nSides, const std::vector<float>& vHeights, float fRadius)
{
    sLod = SMeshInfo::SLod();
    const float fTop = vHeights.back();
    for (float y : vHeights)
    {
        const float r = fRadius * (1.0f - 0.5f * y / fTop);
        for (int k = 0; k < nSides; ++k)
        {
            const float a = static_cast<float>(k) / static_cast<float>(nSides) * 6.2831853f;
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition = OrlVec3(r * std::cos(a), y, r * std::sin(a));
            sVertex.m_vecNormal = OrlVec3(std::cos(a), 0.0f, std::sin(a));
            sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sVertex.m_vecTangent = OrlVec3(-std::sin(a), 0.0f, std::cos(a));
            sVertex.m_vecTexCoords = OrlVec2(static_cast<float>(k) / static_cast<float>(nSides), y / fTop);
            sLod.m_vVertices.push_back(sVertex);
        }
    }
    for (int r = 0; r + 1 < static_cast<int>(vHeights.size()); ++r)
    {
        for (int k = 0; k < nSides; ++k)
        {
            const int a = r * nSides + k;
            const int b = r * nSides + (k + 1) % nSides;
            // Counter-clockwise seen from outside: the faces look outward.
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {a, b + nSides, b, a, a + nSides, b + nSides});
        }
    }
    sLod.m_cExtents = OrlBox3(OrlVec3(-fRadius, vHeights.front(), -fRadius), OrlVec3(fRadius, fTop, fRadius));
    sLod.m_cOrigExtents = sLod.m_cExtents;
}

bool Edit(CTreeModel& cModel, const char* szGenerator, const char* szProperty, const std::string& strValue)
{
    if (cModel.EditProperty(szGenerator, szProperty, strValue))
    {
        return true;
    }
    std::fprintf(stderr, "make_sample: %s of %s cannot be set\n", szProperty, szGenerator);
    return false;
}
} // namespace

bool WriteBranchMeshTree(CTreeDocument& cDocument, CGenerator* pBranches, const std::string& strPath)
{
    CTreeModel& cModel = cDocument.GetModel();
    CAssets& cAssets = *cModel.GetAssets();
    CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Sample column", -1)];
    sMesh.m_bEmbedded = true;
    sMesh.m_vLods.resize(3);
    MakeColumnLevel(sMesh.m_vLods[0], 8, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}, 0.08f);
    MakeColumnLevel(sMesh.m_vLods[1], 6, {0.0f, 0.5f, 1.0f}, 0.08f);
    MakeColumnLevel(sMesh.m_vLods[2], 4, {0.0f, 1.0f}, 0.08f);
    cAssets.LoadMesh(&sMesh, -1);
    const int nMesh = sMesh.m_nId;
    CAssets::SMaterial& sMaterial = cAssets.Materials()[cAssets.MakeNewMaterial("Sample column", -1)];
    sMaterial.m_nCutoutMeshId = nMesh;
    const int nMaterial = sMaterial.m_nId;

    CNode* pMeshTemplate = cModel.GetNodeTemplate("BranchMesh");
    CGenerator* pBent = CObjectManager::NewGenerator(&cModel, pMeshTemplate);
    CGenerator* pRigid = CObjectManager::NewGenerator(&cModel, pMeshTemplate);
    if (pBent == nullptr || pRigid == nullptr ||
        CObjectManager::NewLink(&cModel, pBranches, pBent) == nullptr ||
        CObjectManager::NewLink(&cModel, pBent, pRigid) == nullptr)
    {
        std::fprintf(stderr, "make_sample: the mesh generators cannot be made\n");
        return false;
    }
    pBent->SetName("Bent meshes");
    pRigid->SetName("Rigid meshes");
    cModel.MaterialAssetsChanged(true, false, false);
    cModel.MeshAssetsChanged(true, false, false);
    // The bent meshes follow their branch's size at a third of its width; the rigid ones stand out of the
    // bent mesh's surface (a quarter turn takes the column's height onto the surface normal) and weld
    // into it.
    if (!Edit(cModel, "Bent meshes", "Generation:Frequency", "1") ||
        !Edit(cModel, "Bent meshes", "Mesh:Material:0:Material", std::to_string(nMaterial)) ||
        !Edit(cModel, "Bent meshes", "Deformation:Radial scale", "3") ||
        !Edit(cModel, "Rigid meshes", "Generation:Frequency", "5") ||
        !Edit(cModel, "Rigid meshes", "Mesh:Material:0:Material", std::to_string(nMaterial)) ||
        !Edit(cModel, "Rigid meshes", "Mesh:Scale", "0.5") ||
        !Edit(cModel, "Rigid meshes", "Orientation:Rotate:X", "0.25") ||
        !Edit(cModel, "Rigid meshes", "Weld:Enabled", "true"))
    {
        return false;
    }
    return ComputeAndSave(cDocument, strPath);
}
