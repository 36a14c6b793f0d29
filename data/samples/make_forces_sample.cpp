// Writes the forces sample of the samples folder: the sample tree (an upright trunk with eight branches)
// whose branches grow into a geometry force, a closed box hanging over the crown that they obstruct on
// and crawl along, the box included in the model's geometry; and a projector, a cylinder around the
// trunk casting towards its axis, that places the nodes of a Base generator on the trunk's surface, each
// with small branches of its own. The box is a mesh file written beside the document
// (forces_obstacle.obj), which the document names by its relative path. Seeded with 1 and computed once;
// prints the generator report of the computed model.
//
// Usage: make_forces_sample <forces_tree.dvm>. The shipped document was made with it; run it again after
// a change of the generators' or the forces' defaults and commit the new files.

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <string>

namespace
{
// A closed box from -1 to 1, wound outward, as the one level of the mesh.
void MakeBox(SMeshInfo::SLod& sLod)
{
    sLod = SMeshInfo::SLod();
    for (int i = 0; i < 8; ++i)
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecPosition =
            OrlVec3((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        sVertex.m_vecNormal = sVertex.m_vecPosition;
        sVertex.m_vecNormal.Normalize();
        sLod.m_vVertices.push_back(sVertex);
    }
    // Each side as two triangles, counter-clockwise seen from outside.
    const int aiQuads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                               {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : aiQuads)
        sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
}

// Sets a number, a choice's value or a whole number alike (an Integer rounds it).
bool SetValue(OrlPropertyContainer& cOwner, const char* szName, double dValue)
{
    OrlProperty* pProperty = cOwner.GetProperty(szName);
    if (pProperty == nullptr)
    {
        std::fprintf(stderr, "make_forces_sample: no property %s\n", szName);
        return false;
    }
    pProperty->SetAsDouble(dValue);
    return true;
}

// The obstacle's mesh asset, read from the file written beside the document; its id, or -1.
int AddObstacleMesh(CTreeModel& cModel, const std::string& strFile)
{
    CAssets& cAssets = *cModel.GetAssets();
    CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Obstacle", -1)];
    SMeshInfo::SLod sBox;
    MakeBox(sBox);
    if (!CAssets::SaveMesh(sMesh, sBox, strFile, false))
        return -1;
    // Every level of detail reads the same file.
    sMesh.m_vLods.assign(3, SMeshInfo::SLod());
    for (SMeshInfo::SLod& sLod : sMesh.m_vLods)
        sLod.m_strFilename = strFile;
    if (!cAssets.LoadMesh(&sMesh, -1))
        return -1;
    return sMesh.m_nId;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <forces_tree.dvm>\n", argc > 0 ? argv[0] : "make_forces_sample");
        return 1;
    }
    QCoreApplication cApplication(argc, argv);
    OrlSysApp cServices;
    OrlSysApp::m_pOrlSysApp = &cServices;
    RegisterGenerationModes();
    RegisterGeneratorKinds();

    const std::string strPath = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath().toStdString();
    const std::string strMesh =
        QFileInfo(QString::fromStdString(strPath)).absolutePath().toStdString() + "/forces_obstacle.obj";

    CTreeDocument cDocument;
    CTreeModel& cModel = cDocument.GetModel();
    CNode* pBranchTemplate = cModel.GetNodeTemplate("Branch");
    CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pBranchTemplate);
    CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pBranchTemplate);
    CGenerator* pBase = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Base"));
    CGenerator* pTwigs = CObjectManager::NewGenerator(&cModel, pBranchTemplate);
    if (pTrunk == nullptr || pBranches == nullptr || pBase == nullptr || pTwigs == nullptr ||
        CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pTrunk) == nullptr ||
        CObjectManager::NewLink(&cModel, pTrunk, pBranches) == nullptr ||
        CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pBase) == nullptr ||
        CObjectManager::NewLink(&cModel, pBase, pTwigs) == nullptr)
    {
        std::fprintf(stderr, "make_forces_sample: the generators cannot be made\n");
        return 1;
    }
    pTrunk->SetName("Trunk");
    pBranches->SetName("Branches");
    pBase->SetName("Bark base");
    pTwigs->SetName("Twigs");
    // The sample tree; the Base generator places after the trunk has computed, its twigs short and thin.
    if (!cModel.EditProperty("Trunk", "Spine:Orientation:Start angle", "0.5") ||
        !cModel.EditProperty("Branches", "Spine:Orientation:Start angle", "0.3") ||
        !cModel.EditProperty("Branches", "Generation:Frequency", "8") ||
        !cModel.EditProperty("Bark base", "Generation:Shared:Pass", "2") ||
        !cModel.EditProperty("Twigs", "Generation:Shared:Pass", "2") ||
        !cModel.EditProperty("Twigs", "Generation:Frequency", "1") ||
        !cModel.EditProperty("Twigs", "Spine:Length:Absolute", "2") ||
        !cModel.EditProperty("Twigs", "Spine:Length:+ % of parent", "0"))
        return 1;

    // The obstacle: the box, half as wide as it is tall, scaled to hang over the upper crown.
    const int nMesh = AddObstacleMesh(cModel, strMesh);
    if (nMesh < 0)
    {
        std::fprintf(stderr, "make_forces_sample: %s cannot be written or read\n", strMesh.c_str());
        return 1;
    }
    // Its material of its own, without textures: an included force mesh exports with its material.
    CAssets& cAssets = *cModel.GetAssets();
    const int nMaterial = cAssets.Materials()[cAssets.MakeNewMaterial("Obstacle", -1)].m_nId;
    auto* pForce = new CForceObject(&cModel);
    if (cModel.AddForce(pForce, "Obstacle") == nullptr)
        return 1;
    cModel.MeshAssetsChanged(true, false, true);
    cModel.MaterialAssetsChanged(false, false, true);
    pForce->GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    pForce->GetMeshProperty()->SetAsInt(nMesh);
    pForce->GetIncludeInModelProperty()->SetAsBool(true);
    pForce->GetMaterialProperty()->SetAsInt(nMaterial);
    if (!SetValue(*pForce, "Transform:Translation:Z", 25.0f) ||
        !SetValue(*pForce, "Transform:Scale:Uniform", 9.0f))
        return 1;
    if (pForce->GetMeshProperty()->GetAsInt() != nMesh ||
        pForce->GetMaterialProperty()->GetAsInt() != nMaterial)
    {
        std::fprintf(stderr, "make_forces_sample: the force does not take its mesh or material\n");
        return 1;
    }
    // The branches obstruct on it (the force's first behaviour set: obstruct, crawling along the surface).
    CSplineProperty* pCurve = pBranches->GetForceProperty(0);
    if (pCurve == nullptr)
    {
        std::fprintf(stderr, "make_forces_sample: the branches have no curve for the force\n");
        return 1;
    }
    pCurve->m_bEnabled = true;
    pCurve->SetAsDouble(pCurve->GetAsDouble() + 0.25);

    // The projector: a cylinder around the trunk from 4 to 20 units up, casting from twelve units out (clear
    // of the broad, leaning trunk) towards its axis.
    CProjector* pProjector = cModel.AddProjector(new CProjector(&cModel), "Projector");
    if (pProjector == nullptr || !SetValue(*pProjector, "Shape:Type", CProjector::PROJECTOR_CYLINDER) ||
        !SetValue(*pProjector, "Ray Casting:Attributes:Direction", 1) ||
        !SetValue(*pProjector, "Ray Casting:Attributes:Distance", 12.0f) ||
        !SetValue(*pProjector, "Shape:Length", 16.0f) ||
        !SetValue(*pProjector, "Transform:Translation:Z", 12.0f) ||
        !SetValue(*pProjector, "Ray Casting:Count:Absolute", 24) ||
        !SetValue(*pProjector, "Ray Casting:Target Generators:Style", 1) ||
        !SetValue(*pProjector, "Ray Casting:Base Generators:Style", 1))
        return 1;
    pProjector->GetProperty("Ray Casting:Target Generators:Filter")->SetAsString("Trunk");
    pProjector->GetProperty("Ray Casting:Base Generators:Filter")->SetAsString("Bark*");

    cModel.Invalidate();
    cModel.RandomizeWithSeed(1);
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    cModel.UpdateStats();
    std::fputs(cModel.GetGeneratorReportTest().c_str(), stdout);
    if (!cDocument.SaveFile(strPath, false, false))
    {
        std::fprintf(stderr, "make_forces_sample: %s cannot be written\n", strPath.c_str());
        return 1;
    }
    return 0;
}
