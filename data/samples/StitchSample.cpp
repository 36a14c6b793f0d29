// The stitch sample: the branch-mesh sample's tree (read from its document) with a stitch generator on its
// rigid meshes, "Band stitches" in the Band style on existing maps (the extension band, three segments),
// with a short branch below each stitch ("Stitched branches"); and beside the rigid meshes three more of
// them on each bent mesh ("Wrapped meshes", as the rigid ones are set) with "Wrap stitches"
// in the Wrap style and a short branch below each ("Wrapped branches"). (Two stitches on one mesh would
// take the same place.) Computed once and written.
// Usage: make_sample --stitch <branch_mesh_tree.dvm> <stitch_tree.dvm>.

#include "assets/CAssets.h"
#include "data/samples/SampleTree.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlSysApp.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

namespace
{
CGenerator* AddBelow(CTreeModel& cModel, CGenerator* pParent, const char* szKind, const char* szName)
{
    CGenerator* pNew =
        pParent != nullptr ? CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate(szKind)) : nullptr;
    if (pNew == nullptr || CObjectManager::NewLink(&cModel, pParent, pNew) == nullptr)
    {
        std::fprintf(stderr, "make_sample: the %s generator cannot be made\n", szKind);
        return nullptr;
    }
    pNew->SetName(szName);
    return pNew;
}
} // namespace

int WriteStitchSample(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: %s --stitch <branch_mesh_tree.dvm> <stitch_tree.dvm>\n", argv[0]);
        return 1;
    }
    QCoreApplication cApplication(argc, argv);
    // The table properties of the meshes' material tables.
    CTableServices cServices;
    OrlSysApp::m_pOrlSysApp = &cServices;
    RegisterGenerationModes();
    RegisterGeneratorKinds();

    CTreeDocument cDocument;
    if (!cDocument.LoadFile(argv[2], false, nullptr, false))
    {
        std::fprintf(stderr, "make_sample: %s cannot be read\n", argv[2]);
        return 1;
    }
    CTreeModel& cModel = cDocument.GetModel();
    CGenerator* pBand =
        AddBelow(cModel, cModel.FindGeneratorNamed("Rigid meshes"), "Stitch", "Band stitches");
    if (pBand == nullptr || AddBelow(cModel, pBand, "Branch", "Stitched branches") == nullptr)
    {
        return 1;
    }
    CGenerator* pWrapped =
        AddBelow(cModel, cModel.FindGeneratorNamed("Bent meshes"), "BranchMesh", "Wrapped meshes");
    CGenerator* pWrap = AddBelow(cModel, pWrapped, "Stitch", "Wrap stitches");
    if (pWrap == nullptr || AddBelow(cModel, pWrap, "Branch", "Wrapped branches") == nullptr)
    {
        return 1;
    }
    // The rigid meshes' column material, which the branch-mesh sample names.
    int nMaterial = -1;
    for (const CAssets::SMaterial& sMaterial : cModel.GetAssets()->Materials())
    {
        nMaterial = sMaterial.m_strName == "Sample column" ? sMaterial.m_nId : nMaterial;
    }
    cModel.MaterialAssetsChanged(true, false, false);
    cModel.MeshAssetsChanged(true, false, false);
    if (!cModel.EditProperty("Band stitches", "Settings:Style", "1") ||
        !cModel.EditProperty("Band stitches", "Band Region:Geometry:UV style", "1") ||
        !cModel.EditProperty("Band stitches", "Band Region:Geometry:Segments", "3") ||
        !cModel.EditProperty("Stitched branches", "Spine:Length:Absolute", "0.5") ||
        !cModel.EditProperty("Wrapped meshes", "Generation:Frequency", "3") ||
        !cModel.EditProperty("Wrapped meshes", "Mesh:Material:0:Material", std::to_string(nMaterial)) ||
        !cModel.EditProperty("Wrapped meshes", "Mesh:Scale", "0.5") ||
        !cModel.EditProperty("Wrapped meshes", "Orientation:Rotate:X", "0.25") ||
        !cModel.EditProperty("Wrapped meshes", "Weld:Enabled", "true") ||
        !cModel.EditProperty("Wrap stitches", "Settings:Style", "0") ||
        !cModel.EditProperty("Wrapped branches", "Spine:Length:Absolute", "0.5"))
    {
        std::fprintf(stderr, "make_sample: the stitch values cannot be set\n");
        return 1;
    }
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    cModel.UpdateStats();
    std::fputs(cModel.GetGeneratorReportTest().c_str(), stdout);
    if (!cDocument.SaveFile(argv[3], false, false))
    {
        std::fprintf(stderr, "make_sample: %s cannot be written\n", argv[3]);
        return 1;
    }
    return 0;
}
