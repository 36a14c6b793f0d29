// The leaf sample: the sample tree whose branches carry three generators of the older leaf kind: cards of
// four vertices ("Leaf cards", ten on each branch), meshes of a blade of our own in their placed frames
// ("Leaf meshes", six on each branch) and the same blade turned to the camera ("Facing leaves", four on
// each branch). The blade is embedded in the document with three levels (a grid of 3 by 5, 3 by 3 and
// 2 by 2 vertices).

#include "data/samples/SampleTree.h"

#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
// The blade in the x-y plane: its foot at the origin, its tip at y = 1, widest a third of the way up,
// cupped slightly across (z).
void MakeBladeLevel(SMeshInfo::SLod& sLod, int nColumns, int nRows)
{
    sLod = SMeshInfo::SLod();
    for (int r = 0; r < nRows; ++r)
    {
        const float y = static_cast<float>(r) / static_cast<float>(nRows - 1);
        const float fHalf = 0.3f * std::sin(3.1415927f * std::pow(y, 0.6f)) + 0.02f;
        for (int c = 0; c < nColumns; ++c)
        {
            const float u = static_cast<float>(c) / static_cast<float>(nColumns - 1);
            const float x = (2.0f * u - 1.0f) * fHalf;
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition = OrlVec3(x, y, 0.05f * x * x);
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sVertex.m_vecTexCoords = OrlVec2(u, y);
            sLod.m_vVertices.push_back(sVertex);
            sLod.m_vDistanceScales.push_back(y);
        }
    }
    for (int r = 0; r + 1 < nRows; ++r)
    {
        for (int c = 0; c + 1 < nColumns; ++c)
        {
            const int a = r * nColumns + c;
            const int b = a + nColumns;
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    }
    sLod.FitExtentsToVertices();
}

int AddBlade(CTreeModel& cModel)
{
    CAssets& cAssets = *cModel.GetAssets();
    CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Sample blade", -1)];
    sMesh.m_bEmbedded = true;
    sMesh.m_bSimpleMesh = false;
    sMesh.m_vLods.resize(3);
    MakeBladeLevel(sMesh.m_vLods[0], 3, 5);
    MakeBladeLevel(sMesh.m_vLods[1], 3, 3);
    MakeBladeLevel(sMesh.m_vLods[2], 2, 2);
    cAssets.LoadMesh(&sMesh, -1);
    return sMesh.m_nId;
}

bool WriteLeafTreeWith(const std::string& strPath)
{
    CTreeDocument cDocument;
    CTreeModel& cModel = cDocument.GetModel();
    CGenerator* pBranches = AddSampleTree(cModel);
    CGenerator* pCards = AddChildGenerator(cModel, pBranches, "Leaf", "Leaf cards");
    CGenerator* pMeshes = AddChildGenerator(cModel, pBranches, "Leaf", "Leaf meshes");
    CGenerator* pFacing = AddChildGenerator(cModel, pBranches, "Leaf", "Facing leaves");
    if (pCards == nullptr || pMeshes == nullptr || pFacing == nullptr)
    {
        std::fprintf(stderr, "make_sample: the leaf generators cannot be made\n");
        return false;
    }
    const std::string strBlade = std::to_string(AddBlade(cModel));
    cModel.MaterialAssetsChanged(true, false, false);
    cModel.MeshAssetsChanged(true, false, false);
    if (!cModel.EditProperty("Leaf cards", "Generation:Frequency", "10") ||
        !cModel.EditProperty("Leaf cards", "Leaves:Size", "0.8") ||
        !cModel.EditProperty("Leaf meshes", "Generation:Frequency", "6") ||
        !cModel.EditProperty("Leaf meshes", "Leaves:Size", "1.2") ||
        !cModel.EditProperty("Leaf meshes", "Leaves:Type:0:Geometry", strBlade) ||
        !cModel.EditProperty("Leaf meshes", "Wind:Group", "1") ||
        !cModel.EditProperty("Facing leaves", "Generation:Frequency", "4") ||
        !cModel.EditProperty("Facing leaves", "Leaves:Size", "0.6") ||
        !cModel.EditProperty("Facing leaves", "Leaves:Type:0:Geometry", strBlade) ||
        !cModel.EditProperty("Facing leaves", "Meshes:Orientation", "2"))
    {
        std::fprintf(stderr, "make_sample: the leaf generators' values cannot be set\n");
        return false;
    }
    return ComputeAndSave(cDocument, strPath);
}
} // namespace

bool WriteLeafTree(const std::string& strPath)
{
    // The leaf's material table gets its row and columns as in the program.
    const CScopedTableServices cServices;
    return WriteLeafTreeWith(strPath);
}
