// The card sample: the sample tree whose branches carry cards ("Cards", four on each branch) of a cutout
// of our own, embedded in the document with one level (a kite of five vertices and four triangles with
// two anchors), as the mesh of a material of its own without textures; a second card generator ("Buds")
// grows small cards on the cutout's anchors.

#include "data/samples/SampleTree.h"

#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include <cstdio>

namespace
{
// The kite in the x-y plane: its foot at the origin (the card's pivot), its tip at y = 1.
void MakeKiteLevel(SMeshInfo::SLod& sLod)
{
    sLod = SMeshInfo::SLod();
    const OrlVec3 aPoints[5] = {{0.0f, 0.0f, 0.0f},
                                {0.4f, 0.4f, 0.0f},
                                {0.0f, 1.0f, 0.0f},
                                {-0.4f, 0.4f, 0.0f},
                                {0.0f, 0.45f, 0.02f}};
    for (const OrlVec3& p : aPoints)
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecPosition = p;
        sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
        sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
        sVertex.m_vecTexCoords = OrlVec2(p.x + 0.5f, p.y);
        sLod.m_vVertices.push_back(sVertex);
        sLod.m_vDistanceScales.push_back(p.y);
    }
    sLod.m_vTriangles = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    // Two anchors on the upper triangles, part way up the kite.
    for (int i = 0; i < 2; ++i)
    {
        SMeshInfo::SAnchor sAnchor;
        sAnchor.m_nTriangle = 3 + 3 * i;
        sAnchor.m_fDistance = i == 0 ? 0.55f : 0.7f;
        sAnchor.m_vecWeights1 = OrlVec3(0.3f, 0.3f, 0.4f);
        sAnchor.m_vecWeights2 = OrlVec3(0.2f, 0.6f, 0.2f);
        sAnchor.m_nId = 1;
        sAnchor.m_bSide = i == 1;
        sLod.m_vAnchors.push_back(sAnchor);
    }
    sLod.FitExtentsToVertices();
}

int AddKite(CTreeModel& cModel)
{
    CAssets& cAssets = *cModel.GetAssets();
    CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Sample kite", -1)];
    sMesh.m_bEmbedded = true;
    sMesh.m_bSimpleMesh = false;
    // A mesh asset holds three levels; the kite is its own lower levels.
    sMesh.m_vLods.resize(3);
    for (SMeshInfo::SLod& sLod : sMesh.m_vLods)
    {
        MakeKiteLevel(sLod);
    }
    cAssets.LoadMesh(&sMesh, -1);
    return sMesh.m_nId;
}

bool WriteCardTreeWith(const std::string& strPath)
{
    CTreeDocument cDocument;
    CTreeModel& cModel = cDocument.GetModel();
    CGenerator* pBranches = AddSampleTree(cModel);
    CGenerator* pCards = AddChildGenerator(cModel, pBranches, "Card", "Cards");
    CGenerator* pBuds = AddChildGenerator(cModel, pCards, "Card", "Buds");
    if (pBuds == nullptr)
    {
        std::fprintf(stderr, "make_sample: the card generators cannot be made\n");
        return false;
    }
    const int nKite = AddKite(cModel);
    CAssets& cAssets = *cModel.GetAssets();
    CAssets::SMaterial& sMaterial = cAssets.Materials()[cAssets.MakeNewMaterial("Sample kite", -1)];
    sMaterial.m_nCutoutMeshId = nKite;
    const std::string strMaterial = std::to_string(sMaterial.m_nId);
    cModel.MaterialAssetsChanged(true, false, false);
    cModel.MeshAssetsChanged(true, false, false);
    if (!cModel.EditProperty("Cards", "Generation:Frequency", "4") ||
        !cModel.EditProperty("Cards", "Leaves:Type:0:Material", strMaterial) ||
        !cModel.EditProperty("Cards", "Leaves:Size", "0.8") ||
        !cModel.EditProperty("Buds", "Leaves:Type:0:Material", strMaterial) ||
        !cModel.EditProperty("Buds", "Leaves:Size", "0.2"))
    {
        std::fprintf(stderr, "make_sample: the card generators' values cannot be set\n");
        return false;
    }
    return ComputeAndSave(cDocument, strPath);
}
} // namespace

bool WriteCardTree(const std::string& strPath)
{
    // The card's material table gets its row and columns as in the program.
    const CScopedTableServices cServices;
    return WriteCardTreeWith(strPath);
}
