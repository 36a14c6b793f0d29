// The decal sample (decal_tree.dvm): the first sample's tree, read back from its document, whose trunk
// carries decals ("Decals": a small square patch of our own, projected onto the bark) and whose branches
// carry mesh details sunk into their surface ("Knobs": a small dome of our own, open at its base, welded
// with its edges hidden, its normals and vertex alpha blended, with strips of the blended triangles). Both meshes are embedded in the document, each as the
// mesh of a material of its own without textures.
#include "data/samples/SampleTree.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlSysApp.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Services that also make the curve columns of material tables (their weights), as the program does.
class CDecalTableServices : public OrlSysApp
{
public:
    OrlProperty* CreateCustomProperty(OrlDataType eType, OrlPropertyContainer* pOwner,
                                      const std::string& strName, bool /*bSaved*/) override
    {
        auto* pGenerator = dynamic_cast<CGenerator*>(pOwner);
        return pGenerator != nullptr && eType == ORL_CURVE ? pGenerator->CreateCurveColumn(strName) : nullptr;
    }
};

SMeshAssetVertex Vertex(const OrlVec3& vecPosition, const OrlVec3& vecNormal, float u, float v)
{
    SMeshAssetVertex sVertex;
    sVertex.m_vecPosition = vecPosition;
    sVertex.m_vecNormal = vecNormal;
    sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
    sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
    sVertex.m_vecTexCoords = OrlVec2(u, v);
    return sVertex;
}

// A square patch of side 1 in the XY plane (normals +Z), nCells × nCells cells.
void MakePatchLevel(SMeshInfo::SLod& sLod, int nCells)
{
    sLod = SMeshInfo::SLod();
    for (int j = 0; j <= nCells; ++j)
    {
        for (int i = 0; i <= nCells; ++i)
        {
            const float u = static_cast<float>(i) / static_cast<float>(nCells);
            const float v = static_cast<float>(j) / static_cast<float>(nCells);
            sLod.m_vVertices.push_back(
                Vertex(OrlVec3(u - 0.5f, v - 0.5f, 0.0f), OrlVec3(0.0f, 0.0f, 1.0f), u, v));
        }
    }
    for (int j = 0; j < nCells; ++j)
    {
        for (int i = 0; i < nCells; ++i)
        {
            const int a = j * (nCells + 1) + i;
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(),
                                     {a, a + 1, a + nCells + 2, a, a + nCells + 2, a + nCells + 1});
        }
    }
}

// A dome of radius 0.5 rising along +Y from an open ring at y = 0: nRings rings of nSides vertices and a
// top vertex.
void MakeDomeLevel(SMeshInfo::SLod& sLod, int nRings, int nSides)
{
    sLod = SMeshInfo::SLod();
    for (int r = 0; r < nRings; ++r)
    {
        const float fPolar = 1.5707963f * static_cast<float>(r) / static_cast<float>(nRings);
        for (int s = 0; s < nSides; ++s)
        {
            const float fAround = 6.2831853f * static_cast<float>(s) / static_cast<float>(nSides);
            const OrlVec3 n(std::cos(fPolar) * std::cos(fAround), std::sin(fPolar),
                            std::cos(fPolar) * std::sin(fAround));
            sLod.m_vVertices.push_back(Vertex(n * 0.5f, n, static_cast<float>(s) / static_cast<float>(nSides),
                                              static_cast<float>(r) / static_cast<float>(nRings)));
        }
    }
    const int nTop = static_cast<int>(sLod.m_vVertices.size());
    sLod.m_vVertices.push_back(Vertex(OrlVec3(0.0f, 0.5f, 0.0f), OrlVec3(0.0f, 1.0f, 0.0f), 0.5f, 1.0f));
    for (int r = 0; r < nRings; ++r)
    {
        for (int s = 0; s < nSides; ++s)
        {
            const int a = r * nSides + s;
            const int b = r * nSides + (s + 1) % nSides;
            if (r + 1 < nRings)
            {
                sLod.m_vTriangles.insert(sLod.m_vTriangles.end(),
                                         {a, a + nSides, b, b, a + nSides, b + nSides});
            }
            else
            {
                sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {a, nTop, b});
            }
        }
    }
}

// An embedded mesh of the given levels and a material whose mesh it is; the material's id.
int AddMeshMaterial(CTreeModel& cModel, const char* szName, const std::vector<SMeshInfo::SLod>& vLevels)
{
    CAssets& cAssets = *cModel.GetAssets();
    CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh(szName, -1)];
    sMesh.m_bEmbedded = true;
    sMesh.m_bSimpleMesh = false;
    sMesh.m_vLods = vLevels;
    // The levels' boxes, as a loaded document has them.
    for (SMeshInfo::SLod& sLod : sMesh.m_vLods)
    {
        sLod.FitExtentsToVertices();
    }
    cAssets.LoadMesh(&sMesh, -1);
    const int nMesh = sMesh.m_nId;
    CAssets::SMaterial& sMaterial = cAssets.Materials()[cAssets.MakeNewMaterial(szName, -1)];
    sMaterial.m_nCutoutMeshId = nMesh;
    return sMaterial.m_nId;
}

bool WriteDecalTreeWith(const std::string& strSampleTree, const std::string& strPath)
{
    CTreeDocument cDocument;
    if (!cDocument.LoadFile(strSampleTree))
    {
        std::fprintf(stderr, "make_sample: %s cannot be read\n", strSampleTree.c_str());
        return false;
    }
    CTreeModel& cModel = cDocument.GetModel();
    CGenerator* pTrunk = cModel.FindGeneratorNamed("Trunk");
    CGenerator* pBranches = cModel.FindGeneratorNamed("Branches");
    CGenerator* pDecals = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Decal"));
    CGenerator* pKnobs = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("MeshDetail"));
    if (pTrunk == nullptr || pBranches == nullptr || pDecals == nullptr || pKnobs == nullptr ||
        CObjectManager::NewLink(&cModel, pTrunk, pDecals) == nullptr ||
        CObjectManager::NewLink(&cModel, pBranches, pKnobs) == nullptr)
    {
        std::fprintf(stderr, "make_sample: the decal and mesh-detail generators cannot be made\n");
        return false;
    }
    pDecals->SetName("Decals");
    pKnobs->SetName("Knobs");

    std::vector<SMeshInfo::SLod> vPatch(3);
    MakePatchLevel(vPatch[0], 4);
    MakePatchLevel(vPatch[1], 2);
    MakePatchLevel(vPatch[2], 1);
    std::vector<SMeshInfo::SLod> vDome(3);
    MakeDomeLevel(vDome[0], 4, 12);
    MakeDomeLevel(vDome[1], 2, 8);
    MakeDomeLevel(vDome[2], 1, 6);
    const int nPatch = AddMeshMaterial(cModel, "Bark patch", vPatch);
    const int nKnob = AddMeshMaterial(cModel, "Knob", vDome);
    // The generators' asset choices learn of the new assets.
    cModel.MaterialAssetsChanged(true, false, false);
    cModel.MeshAssetsChanged(true, false, false);

    if (!cModel.EditProperty("Decals", "Generation:Frequency", "10") ||
        !cModel.EditProperty("Decals", "Mesh:Scale:Absolute", "0.6") ||
        !cModel.EditProperty("Decals", "Mesh:Material:0:Material", std::to_string(nPatch)) ||
        !cModel.EditProperty("Knobs", "Generation:Frequency", "4") ||
        !cModel.EditProperty("Knobs", "Mesh:Scale:Absolute", "0.4") ||
        !cModel.EditProperty("Knobs", "Placement:Attach:Style", "2") ||
        !cModel.EditProperty("Knobs", "Blend:Normals", "0.3") ||
        !cModel.EditProperty("Knobs", "Blend:Vertex:Style", "2") ||
        !cModel.EditProperty("Knobs", "Blend:Vertex:Distance", "0.5") ||
        !cModel.EditProperty("Knobs", "Mesh:Material:0:Material", std::to_string(nKnob)))
    {
        std::fprintf(stderr, "make_sample: the decal and mesh-detail values cannot be set\n");
        return false;
    }
    return ComputeAndSave(cDocument, strPath);
}
} // namespace

// The decal sample at strPath, made from the sample tree's document at strSampleTree.
bool WriteDecalTree(const std::string& strSampleTree, const std::string& strPath)
{
    CDecalTableServices cTableServices;
    OrlSysApp* pServices = OrlSysApp::m_pOrlSysApp;
    OrlSysApp::m_pOrlSysApp = &cTableServices;
    const bool bWritten = WriteDecalTreeWith(strSampleTree, strPath);
    OrlSysApp::m_pOrlSysApp = pServices;
    return bWritten;
}
