// Writes the sample model documents that the program ships in its samples folder. The first: a tree
// generator with an upright trunk (one branch generator) carrying eight branches (a second branch generator
// below it) at their start angle, every other value at its default, seeded with 1 and computed once. The
// second, with a further name: the same tree whose branches carry leaf meshes ("Leaves", twelve on each
// branch) of a small leaf of our own, embedded in the document with three levels (9, 5 and 4 vertices)
// and two mesh anchors on each, as the mesh of a material of its own without textures that is also its
// back material; a second leaf-mesh generator ("Buds") puts a small leaf of the same mesh on each anchor
// of every leaf, which grows along the timeline after its leaf has started ("Parent" timing).
// Prints the generator report of each computed model.
//
// The third, with a third name: the same tree whose branch ends are closed by a cap generator ("Caps").
// The fourth, decal_tree.dvm, is written by DecalSample.cpp from the first.
// Usage: make_sample <sample_tree.dvm> [<leaf_mesh_tree.dvm> [<cap_tree.dvm> [<decal_tree.dvm>]]], or
// make_sample --<kind> <output.dvm> for the sample of one kind (--fin: FinSample.cpp, --batched-leaf:
// BatchedLeafSample.cpp, --branch-mesh: BranchMeshSample.cpp, --card: CardSample.cpp, --knot:
// KnotSample.cpp, --zone: ZoneSample.cpp, --frond: FrondSample.cpp, --cage: CageSample.cpp, --leaf:
// LeafSample.cpp, --subdiv: SubDivSample.cpp, --stitch: StitchSample.cpp, from the branch-mesh sample), or make_sample --internal-templates <folder> for the tools' internal templates
// (InternalTemplates.cpp), make_sample --sketch-templates <folder> for the sketch pad's (app_data/sketch/). The shipped documents were made with it; run it again after a change of the
// generators' defaults and commit the new documents.

#include "data/samples/BranchMeshSample.h"
#include "data/samples/SampleTree.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlSysApp.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The batched-leaf sample (BatchedLeafSample.cpp).
bool WriteBatchedLeafSample(const std::string& strPath);
// DecalSample.cpp.
bool WriteDecalTree(const std::string& strSampleTree, const std::string& strPath);

namespace
{
// One level of the sample leaf: a blade along +Y, rows of vertices across it at the heights given, the
// widest row at the middle; the normals face +Z. Rows of one vertex are the base and the tip.
void MakeLeafLevel(SMeshInfo::SLod& sLod, const std::vector<int>& vRows)
{
    sLod = SMeshInfo::SLod();
    std::vector<int> vFirst;
    const float fLast = static_cast<float>(vRows.size() - 1);
    for (std::size_t r = 0; r < vRows.size(); ++r)
    {
        const float y = static_cast<float>(r) / fLast;
        const float fHalf = 0.3f * std::sin(3.1415927f * y);
        vFirst.push_back(static_cast<int>(sLod.m_vVertices.size()));
        for (int c = 0; c < vRows[r]; ++c)
        {
            const float u = vRows[r] == 1 ? 0.5f : static_cast<float>(c) / static_cast<float>(vRows[r] - 1);
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition =
                OrlVec3((2.0f * u - 1.0f) * fHalf, y, 0.05f * (2.0f * u - 1.0f) * (2.0f * u - 1.0f));
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sVertex.m_vecTexCoords = OrlVec2(u, y);
            sLod.m_vVertices.push_back(sVertex);
        }
    }
    // The level's box, which a loaded document reads back as written.
    for (const SMeshAssetVertex& sVertex : sLod.m_vVertices)
    {
        sLod.m_cExtents.ExpandAround(sVertex.m_vecPosition);
    }
    sLod.m_cOrigExtents = sLod.m_cExtents;
    // Each pair of rows as a fan or a strip of triangles.
    for (std::size_t r = 0; r + 1 < vRows.size(); ++r)
    {
        const int a = vFirst[r];
        const int b = vFirst[r + 1];
        const int na = vRows[r];
        const int nb = vRows[r + 1];
        for (int i = 0, j = 0; i + 1 < na || j + 1 < nb;)
        {
            const bool bStepA = j + 1 >= nb || (i + 1 < na && (i + 1) * nb <= (j + 1) * na);
            if (bStepA)
            {
                sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {a + i, a + i + 1, b + j});
                ++i;
            }
            else
            {
                sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {a + i, b + j + 1, b + j});
                ++j;
            }
        }
    }
    sLod.m_strFilename = "";
}

// Two anchors for children on a level of the sample leaf, at 0.4 and 0.7 along it (type 1), on its second
// and third triangles (the last one on a level with fewer), each pointing from its point towards the
// triangle's third corner, on alternate sides.
void AddLeafAnchors(SMeshInfo::SLod& sLod)
{
    const int nLastTriangle = static_cast<int>(sLod.m_vTriangles.size()) - 3;
    const float afDistances[2] = {0.4f, 0.7f};
    for (int i = 0; i < 2; ++i)
    {
        SMeshInfo::SAnchor sAnchor;
        sAnchor.m_nTriangle = std::min(3 * (i + 1), nLastTriangle);
        sAnchor.m_fDistance = afDistances[i];
        sAnchor.m_vecWeights1 = OrlVec3(0.4f, 0.3f, 0.3f);
        sAnchor.m_vecWeights2 = OrlVec3(0.0f, 0.0f, 1.0f);
        sAnchor.m_nId = 1;
        sAnchor.m_bSide = i == 1;
        sLod.m_vAnchors.push_back(sAnchor);
    }
}

// The sample leaf as an embedded mesh of the model's library; its id.
int AddSampleLeaf(CTreeModel& cModel)
{
    CAssets& cAssets = *cModel.GetAssets();
    CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Sample leaf", -1)];
    sMesh.m_bEmbedded = true;
    // The leaf itself at every resolution, never the built-in card.
    sMesh.m_bSimpleMesh = false;
    sMesh.m_vLods.resize(3);
    MakeLeafLevel(sMesh.m_vLods[0], {1, 3, 3, 1, 1});
    MakeLeafLevel(sMesh.m_vLods[1], {1, 3, 1});
    MakeLeafLevel(sMesh.m_vLods[2], {1, 2, 1});
    for (SMeshInfo::SLod& sLod : sMesh.m_vLods)
    {
        AddLeafAnchors(sLod);
    }
    cAssets.LoadMesh(&sMesh, -1);
    return sMesh.m_nId;
}

bool WriteCapTreeWith(const std::string& strPath);

// The sample tree with a cap generator ("Caps") closing the ends of its branches with a domed cap of three
// rings and a lip of two segments, seeded with 1 and computed, written to strPath.
bool WriteCapTree(const std::string& strPath)
{
    // The cap's material table gets its row and columns as in the program.
    const CScopedTableServices cServices;
    return WriteCapTreeWith(strPath);
}

// The sample tree with the branch-mesh sample's generators, written to strPath.
bool WriteBranchMeshSample(const std::string& strPath)
{
    CTableServices cTableServices;
    OrlSysApp* pServices = OrlSysApp::m_pOrlSysApp;
    OrlSysApp::m_pOrlSysApp = &cTableServices;
    CTreeDocument cDocument;
    CGenerator* pBranches = AddSampleTree(cDocument.GetModel());
    const bool bWritten = pBranches != nullptr && WriteBranchMeshTree(cDocument, pBranches, strPath);
    OrlSysApp::m_pOrlSysApp = pServices;
    return bWritten;
}

bool WriteCapTreeWith(const std::string& strPath)
{
    CTreeDocument cDocument;
    CTreeModel& cModel = cDocument.GetModel();
    CGenerator* pBranches = AddSampleTree(cModel);
    CGenerator* pCaps = AddChildGenerator(cModel, pBranches, "Cap", "Caps");
    if (pCaps == nullptr)
    {
        std::fprintf(stderr, "make_sample: the cap generator cannot be made\n");
        return false;
    }
    // The branches taper to half their radius, so that their ends are open for the caps.
    const std::map<std::string, int>& mapRecords = cModel.GetNodeTemplate("Branch")->GetPropertyRecIndexMap();
    const auto itRadius = mapRecords.find("Skin:Radius:Absolute");
    OrlBezierSpline* pRadius =
        itRadius != mapRecords.end()
            ? pBranches->GetProfileCurveForDerivedProperty(static_cast<unsigned int>(itRadius->second))
            : nullptr;
    if (pRadius == nullptr)
    {
        std::fprintf(stderr, "make_sample: the branches' radius profile cannot be found\n");
        return false;
    }
    pRadius->SelectPreset(OrlBezierSpline::PRESET_HALF);
    // "Any": every end that a parent's spine has.
    if (!cModel.EditProperty("Caps", "Generation:Shared:Extend parent", "1") ||
        !cModel.EditProperty("Caps", "Segments:Rings", "2") ||
        !cModel.EditProperty("Caps", "Segments:Lip", "2") ||
        !cModel.EditProperty("Caps", "Cap:Lip:Thickness", "0.2") ||
        !cModel.EditProperty("Caps", "Cap:Lip:Height", "0.5"))
    {
        std::fprintf(stderr, "make_sample: the cap generator's values cannot be set\n");
        return false;
    }
    return ComputeAndSave(cDocument, strPath);
}
} // namespace

int WriteKnotSample(int argc, char** argv);
// StitchSample.cpp.
int WriteStitchSample(int argc, char** argv);

// The sample tree in the model: an upright trunk (on the ground a start angle of one half stands straight
// up) carrying eight branches that leave it at about 55 degrees. The branches' generator, null when the
// generators cannot be made.
CGenerator* AddSampleTree(CTreeModel& cModel)
{
    CNode* pBranchTemplate = cModel.GetNodeTemplate("Branch");
    CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pBranchTemplate);
    CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pBranchTemplate);
    if (pTrunk == nullptr || pBranches == nullptr ||
        CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pTrunk) == nullptr ||
        CObjectManager::NewLink(&cModel, pTrunk, pBranches) == nullptr)
    {
        return nullptr;
    }
    pTrunk->SetName("Trunk");
    pBranches->SetName("Branches");
    if (!cModel.EditProperty("Trunk", "Spine:Orientation:Start angle", "0.5") ||
        !cModel.EditProperty("Branches", "Spine:Orientation:Start angle", "0.3") ||
        !cModel.EditProperty("Branches", "Generation:Frequency", "8"))
    {
        return nullptr;
    }
    return pBranches;
}

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--knot")
        return WriteKnotSample(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--stitch")
        return WriteStitchSample(argc, argv);
    if (argc < 2 || argc > 5)
    {
        std::fprintf(
            stderr,
            "usage: %s <sample_tree.dvm> [<leaf_mesh_tree.dvm> [<cap_tree.dvm> [<decal_tree.dvm>]]]\n",
            argc > 0 ? argv[0] : "make_sample");
        return 1;
    }
    QCoreApplication cApplication(argc, argv);
    // Identifiers of the new objects, console messages and the data folders come through the services.
    OrlSysApp cServices;
    OrlSysApp::m_pOrlSysApp = &cServices;
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    if (argc == 3 && std::string(argv[1]) == "--fin")
    {
        return WriteFinTree(argv[2]) ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--batched-leaf")
    {
        return WriteBatchedLeafSample(argv[2]) ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--branch-mesh")
    {
        return WriteBranchMeshSample(argv[2]) ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--card")
    {
        return WriteCardTree(argv[2]) ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--zone")
    {
        return WriteZoneTree(argv[2]) ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--frond")
    {
        return WriteFrondTree(argv[2]) ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--cage")
    {
        return WriteCageTree(argv[2]) ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--subdiv")
    {
        return WriteSubDivTree(argv[2]) ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--leaf")
    {
        return WriteLeafTree(argv[2]) ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--internal-templates")
    {
        return WriteInternalTemplates(argv[2]) ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--sketch-templates")
    {
        return WriteSketchTemplates(argv[2]) ? 0 : 1;
    }

    CTreeDocument cDocument;
    CTreeModel& cModel = cDocument.GetModel();
    CGenerator* pBranches = AddSampleTree(cModel);
    if (pBranches == nullptr)
    {
        std::fprintf(stderr, "make_sample: the generators cannot be made\n");
        return 1;
    }
    cModel.RandomizeWithSeed(1);
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    cModel.UpdateStats();
    std::fputs(cModel.GetGeneratorReportTest().c_str(), stdout);

    const std::string strPath = argv[1];
    if (!cDocument.SaveFile(strPath, false, false))
    {
        std::fprintf(stderr, "make_sample: %s cannot be written\n", strPath.c_str());
        return 1;
    }
    if (argc < 3)
    {
        return 0;
    }
    if (argc > 3 && !WriteCapTree(argv[3]))
    {
        return 1;
    }
    if (argc > 4 && !WriteDecalTree(strPath, argv[4]))
    {
        return 1;
    }

    // The same tree with leaf meshes on its branches, whose material table gets its row.
    CTableServices cTableServices;
    OrlSysApp::m_pOrlSysApp = &cTableServices;
    CGenerator* pLeaves = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Leaf Mesh"));
    if (pLeaves == nullptr || CObjectManager::NewLink(&cModel, pBranches, pLeaves) == nullptr)
    {
        std::fprintf(stderr, "make_sample: the leaf generator cannot be made\n");
        return 1;
    }
    pLeaves->SetName("Leaves");
    const int nLeaf = AddSampleLeaf(cModel);
    CAssets& cAssets = *cModel.GetAssets();
    CAssets::SMaterial& sMaterial = cAssets.Materials()[cAssets.MakeNewMaterial("Sample leaf", -1)];
    // The leaf is the material's mesh, which the generator's row takes by default; the leaves' backs show
    // the same material.
    sMaterial.m_nCutoutMeshId = nLeaf;
    sMaterial.m_nBackMaterialId = sMaterial.m_nId;
    const int nMaterial = sMaterial.m_nId;
    // Buds on the leaves' anchors.
    CGenerator* pBuds = AddChildGenerator(cModel, pLeaves, "Leaf Mesh", "Buds");
    if (pBuds == nullptr)
    {
        std::fprintf(stderr, "make_sample: the bud generator cannot be made\n");
        return 1;
    }
    // The generators' asset choices learn of the new assets.
    cModel.MaterialAssetsChanged(true, false, false);
    cModel.MeshAssetsChanged(true, false, false);
    if (!cModel.EditProperty("Leaves", "Generation:Frequency", "12") ||
        !cModel.EditProperty("Leaves", "Leaves:Size", "3") ||
        !cModel.EditProperty("Leaves", "Leaves:Type:0:Material", std::to_string(nMaterial)) ||
        !cModel.EditProperty("Buds", "Leaves:Size", "0.4") ||
        !cModel.EditProperty("Buds", "Growth:Timing:Style", "1") ||
        !cModel.EditProperty("Buds", "Leaves:Type:0:Material", std::to_string(nMaterial)))
        return 1;
    cModel.RandomizeWithSeed(1);
    cModel.ComputeNormal(bChanged);
    cModel.UpdateStats();
    std::fputs(cModel.GetGeneratorReportTest().c_str(), stdout);
    const std::string strLeaves = argv[2];
    if (!cDocument.SaveFile(strLeaves, false, false))
    {
        std::fprintf(stderr, "make_sample: %s cannot be written\n", strLeaves.c_str());
        return 1;
    }
    return 0;
}
