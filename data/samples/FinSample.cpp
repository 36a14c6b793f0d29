// The fin sample: the sample tree whose branches carry fins ("Fins", six on each branch) of a small ridge
// of our own, embedded in the document with three levels (a low roof of 5, 3 and 2 rows of 3 vertices
// standing on the x-z plane, its ridge 0.25 high), as the mesh of a material of its own without textures.

#include "data/samples/SampleTree.h"

#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include <cmath>
#include <cstdio>

namespace
{
// The ridge: rows across z from -0.5 to 0.5, each the two eaves (x = ∓0.3, on the bark) and the ridge
// (x = 0) at a height that rises and falls along z; normals out of the bark.
void MakeRidgeLevel(SMeshInfo::SLod& sLod, int nRows)
{
    sLod = SMeshInfo::SLod();
    for (int r = 0; r < nRows; ++r)
    {
        const float v = static_cast<float>(r) / static_cast<float>(nRows - 1);
        const float z = v - 0.5f;
        const float fHeight = 0.25f * std::sin(3.1415927f * v);
        for (int c = 0; c < 3; ++c)
        {
            const float u = 0.5f * static_cast<float>(c);
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition = OrlVec3(0.6f * (u - 0.5f), c == 1 ? fHeight : 0.0f, z);
            sVertex.m_vecNormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sVertex.m_vecTexCoords = OrlVec2(u, v);
            sLod.m_vVertices.push_back(sVertex);
        }
    }
    for (int r = 0; r + 1 < nRows; ++r)
    {
        for (int c = 0; c < 2; ++c)
        {
            const int a = 3 * r + c;
            const int b = a + 3;
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    // The boxes a document read gives the level.
    sLod.FitExtentsToVertices();
}

// The ridge as an embedded mesh of the model's library; its id.
int AddRidge(CTreeModel& cModel)
{
    CAssets& cAssets = *cModel.GetAssets();
    CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Sample ridge", -1)];
    sMesh.m_bEmbedded = true;
    sMesh.m_bSimpleMesh = false;
    sMesh.m_vLods.resize(3);
    MakeRidgeLevel(sMesh.m_vLods[0], 5);
    MakeRidgeLevel(sMesh.m_vLods[1], 3);
    MakeRidgeLevel(sMesh.m_vLods[2], 2);
    cAssets.LoadMesh(&sMesh, -1);
    return sMesh.m_nId;
}

bool WriteFinTreeWith(const std::string& strPath)
{
    CTreeDocument cDocument;
    CTreeModel& cModel = cDocument.GetModel();
    CGenerator* pBranches = AddSampleTree(cModel);
    CGenerator* pFins = AddChildGenerator(cModel, pBranches, "Fin", "Fins");
    if (pFins == nullptr)
    {
        std::fprintf(stderr, "make_sample: the fin generator cannot be made\n");
        return false;
    }
    const int nRidge = AddRidge(cModel);
    CAssets& cAssets = *cModel.GetAssets();
    CAssets::SMaterial& sMaterial = cAssets.Materials()[cAssets.MakeNewMaterial("Sample ridge", -1)];
    sMaterial.m_nCutoutMeshId = nRidge;
    const int nMaterial = sMaterial.m_nId;
    cModel.MaterialAssetsChanged(true, false, false);
    cModel.MeshAssetsChanged(true, false, false);
    if (!cModel.EditProperty("Fins", "Generation:Frequency", "6") ||
        !cModel.EditProperty("Fins", "Fins:Type:0:Material", std::to_string(nMaterial)) ||
        !cModel.EditProperty("Fins", "Fins:Size", "0.6"))
    {
        std::fprintf(stderr, "make_sample: the fin generator's values cannot be set\n");
        return false;
    }
    return ComputeAndSave(cDocument, strPath);
}
} // namespace

bool WriteFinTree(const std::string& strPath)
{
    // The fin's material table gets its row and columns as in the program.
    const CScopedTableServices cServices;
    return WriteFinTreeWith(strPath);
}
