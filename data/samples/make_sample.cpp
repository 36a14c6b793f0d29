// Writes the sample model document that the program ships in its samples folder: a tree generator with
// an upright trunk (one branch generator) carrying eight branches (a second branch generator below it) at
// their start angle, every other value at its default, seeded with 1 and computed once. Prints the generator report of the computed model.
//
// Usage: make_sample <output.dvm>. The shipped document was made with it; run it again after a change of
// the generators' defaults and commit the new document.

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

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output.dvm>\n", argc > 0 ? argv[0] : "make_sample");
        return 1;
    }
    QCoreApplication cApplication(argc, argv);
    // Identifiers of the new objects, console messages and the data folders come through the services.
    OrlSysApp cServices;
    OrlSysApp::m_pOrlSysApp = &cServices;
    RegisterGenerationModes();
    RegisterGeneratorKinds();

    CTreeDocument cDocument;
    CTreeModel& cModel = cDocument.GetModel();
    CNode* pBranchTemplate = cModel.GetNodeTemplate("Branch");
    CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pBranchTemplate);
    CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pBranchTemplate);
    if (pTrunk == nullptr || pBranches == nullptr ||
        CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pTrunk) == nullptr ||
        CObjectManager::NewLink(&cModel, pTrunk, pBranches) == nullptr)
    {
        std::fprintf(stderr, "make_sample: the generators cannot be made\n");
        return 1;
    }
    pTrunk->SetName("Trunk");
    pBranches->SetName("Branches");
    // An upright trunk (on the ground a start angle of one half stands straight up) carrying eight
    // branches that leave it at about 55 degrees.
    if (!cModel.EditProperty("Trunk", "Spine:Orientation:Start angle", "0.5") ||
        !cModel.EditProperty("Branches", "Spine:Orientation:Start angle", "0.3") ||
        !cModel.EditProperty("Branches", "Generation:Frequency", "8"))
        return 1;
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
    return 0;
}
