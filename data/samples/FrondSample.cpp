// The frond sample: the sample tree whose branches carry two fronds each: a ribbed frond over their
// lower half ("Fronds") and, from a second frond generator over their upper half, a leaflet of our own
// bent along the ribs ("Leaflets"), embedded in the document with one level (a grid of 5 by 9 vertices
// with one section layer and two anchors), as the mesh of a material of its own without textures whose
// back side is a second material.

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
constexpr int c_nColumns = 5;
constexpr int c_nRows = 9;

// The leaflet in the x-y plane: its foot at the origin, its tip at y = 1, widest halfway, with a slight
// cup (z) across it; the outer columns weigh fully on the section layer.
void MakeLeafletLevel(SMeshInfo::SLod& sLod)
{
    sLod = SMeshInfo::SLod();
    sLod.m_vLayers.resize(1);
    for (int r = 0; r < c_nRows; ++r)
    {
        const float y = static_cast<float>(r) / static_cast<float>(c_nRows - 1);
        const float fHalf = 0.5f * std::sin(3.1415927f * (0.1f + 0.8f * y));
        for (int c = 0; c < c_nColumns; ++c)
        {
            const float u = static_cast<float>(c) / static_cast<float>(c_nColumns - 1);
            const float x = (2.0f * u - 1.0f) * fHalf;
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition = OrlVec3(x, y, 0.02f * x * x);
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sVertex.m_vecTexCoords = OrlVec2(u, y);
            sLod.m_vVertices.push_back(sVertex);
            sLod.m_vDistanceScales.push_back(y);
            sLod.m_vLayers[0].push_back(std::fabs(2.0f * u - 1.0f));
        }
    }
    for (int r = 0; r + 1 < c_nRows; ++r)
    {
        for (int c = 0; c + 1 < c_nColumns; ++c)
        {
            const int a = r * c_nColumns + c;
            const int d = a + c_nColumns;
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {a, a + 1, d + 1, a, d + 1, d});
        }
    }
    // Two anchors on the midrib, part way up the leaflet.
    for (int i = 0; i < 2; ++i)
    {
        SMeshInfo::SAnchor sAnchor;
        const int nCell = (3 + 2 * i) * (c_nColumns - 1) + 1;
        sAnchor.m_nTriangle = 6 * nCell;
        sAnchor.m_fDistance = i == 0 ? 0.4f : 0.65f;
        sAnchor.m_vecWeights1 = OrlVec3(0.3f, 0.3f, 0.4f);
        sAnchor.m_vecWeights2 = OrlVec3(0.2f, 0.2f, 0.6f);
        sAnchor.m_nId = 1;
        sAnchor.m_bSide = i == 1;
        sLod.m_vAnchors.push_back(sAnchor);
    }
    sLod.FitExtentsToVertices();
}

int AddLeaflet(CTreeModel& cModel)
{
    CAssets& cAssets = *cModel.GetAssets();
    CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Sample leaflet", -1)];
    sMesh.m_bEmbedded = true;
    sMesh.m_bSimpleMesh = false;
    sMesh.m_vLods.resize(1);
    MakeLeafletLevel(sMesh.m_vLods[0]);
    cAssets.LoadMesh(&sMesh, -1);
    return sMesh.m_nId;
}

bool WriteFrondTreeWith(const std::string& strPath)
{
    CTreeDocument cDocument;
    CTreeModel& cModel = cDocument.GetModel();
    CGenerator* pBranches = AddSampleTree(cModel);
    CGenerator* pFronds = AddChildGenerator(cModel, pBranches, "Frond", "Fronds");
    CGenerator* pLeaflets = AddChildGenerator(cModel, pBranches, "Frond", "Leaflets");
    if (pFronds == nullptr || pLeaflets == nullptr)
    {
        std::fprintf(stderr, "make_sample: the frond generators cannot be made\n");
        return false;
    }
    const int nLeaflet = AddLeaflet(cModel);
    CAssets& cAssets = *cModel.GetAssets();
    const int nBack = cAssets.Materials()[cAssets.MakeNewMaterial("Sample leaflet back", -1)].m_nId;
    CAssets::SMaterial& sMaterial = cAssets.Materials()[cAssets.MakeNewMaterial("Sample leaflet", -1)];
    sMaterial.m_nCutoutMeshId = nLeaflet;
    sMaterial.m_nBackMaterialId = nBack;
    sMaterial.m_fBackSpacing = 0.002f;
    const std::string strMaterial = std::to_string(sMaterial.m_nId);
    cModel.MaterialAssetsChanged(true, false, false);
    cModel.MeshAssetsChanged(true, false, false);
    if (!cModel.EditProperty("Fronds", "Shape:Boundary:End", "0.5") ||
        !cModel.EditProperty("Fronds", "Shape:Scale:Width", "0.3") ||
        !cModel.EditProperty("Leaflets", "Shape:Boundary:Start", "0.5") ||
        !cModel.EditProperty("Leaflets", "Shape:Scale:Width", "0.5") ||
        !cModel.EditProperty("Leaflets", "Material:Frond:0:Material", strMaterial))
    {
        std::fprintf(stderr, "make_sample: the frond generators' values cannot be set\n");
        return false;
    }
    if (!ComputeAndSave(cDocument, strPath))
    {
        return false;
    }
    // Reading the leaflet back gives its level the quads of its cells: the document is saved once more as
    // a read gives it, so that a load and a save leave it as it is.
    CTreeDocument cReread;
    if (!cReread.LoadFile(strPath, false, nullptr, false))
    {
        std::fprintf(stderr, "make_sample: %s cannot be read back\n", strPath.c_str());
        return false;
    }
    bool bRereadChanged = false;
    cReread.GetModel().ComputeNormal(bRereadChanged);
    if (!cReread.SaveFile(strPath, false, false))
    {
        std::fprintf(stderr, "make_sample: %s cannot be written\n", strPath.c_str());
        return false;
    }
    return true;
}
} // namespace

bool WriteFrondTree(const std::string& strPath)
{
    // The frond's material table gets its row and columns as in the program.
    const CScopedTableServices cServices;
    return WriteFrondTreeWith(strPath);
}
