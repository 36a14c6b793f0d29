// The cage sample: the sample tree's trunk and branches (as AddSampleTree makes them) in sub-division mode
// below a cage generator ("Cage", level 2) on the tree, seeded with 1, computed once and written.
// Usage: make_sample --cage <cage_tree.dvm>.

#include "data/samples/SampleTree.h"

#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlBezierSpline.h"

#include <cstdio>
#include <map>
#include <string>

bool WriteCageTree(const std::string& strPath)
{
    CTreeDocument cDocument;
    CTreeModel& cModel = cDocument.GetModel();
    CNode* pBranchTemplate = cModel.GetNodeTemplate("Branch");
    CGenerator* pCage = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Cage"));
    CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pBranchTemplate);
    CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pBranchTemplate);
    if (pCage == nullptr || pTrunk == nullptr || pBranches == nullptr ||
        CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pCage) == nullptr ||
        CObjectManager::NewLink(&cModel, pCage, pTrunk) == nullptr ||
        CObjectManager::NewLink(&cModel, pTrunk, pBranches) == nullptr)
    {
        std::fprintf(stderr, "make_sample: the cage tree's generators cannot be made\n");
        return false;
    }
    pCage->SetName("Cage");
    pTrunk->SetName("Trunk");
    pBranches->SetName("Branches");
    // "Skin:Type" 2: a sub-division surface whose children attach anywhere. The trunk keeps the start
    // angle of 0: the cage hands it a frame that points up already, where the tree's root hands its
    // children one along the ground (a quarter turn more laid the trunk along the ground, its branches
    // reaching below it).
    if (!cModel.EditProperty("Branches", "Spine:Orientation:Start angle", "0.3") ||
        !cModel.EditProperty("Branches", "Generation:Frequency", "8") ||
        !cModel.EditProperty("Trunk", "Skin:Type", "2") ||
        !cModel.EditProperty("Branches", "Skin:Type", "2") ||
        !cModel.EditProperty("Branches", "Skin:Radius:+ % of parent", "0.4") ||
        !cModel.EditProperty("Trunk", "Segments:Length:Absolute", "3") ||
        !cModel.EditProperty("Branches", "Segments:Length:Absolute", "2") ||
        !cModel.EditProperty("Branches", "Segments:Length: + Relative", "0") ||
        !cModel.EditProperty("Trunk", "Segments:Radial:Absolute", "6") ||
        !cModel.EditProperty("Trunk", "Segments:Radial: + Relative", "0") ||
        !cModel.EditProperty("Branches", "Segments:Radial:Absolute", "6") ||
        !cModel.EditProperty("Branches", "Segments:Radial: + Relative", "0") ||
        !cModel.EditProperty("Cage", "Subdivision:Level", "2"))
    {
        std::fprintf(stderr, "make_sample: the cage tree's values cannot be set\n");
        return false;
    }
    // Trunk and branches taper to half their radius: a spine that ends in a point would fold its last
    // quads into triangles, which the cage refuses.
    const std::map<std::string, int>& mapRecords = pBranchTemplate->GetPropertyRecIndexMap();
    const auto itRadius = mapRecords.find("Skin:Radius:Absolute");
    for (CGenerator* pGenerator : {pTrunk, pBranches})
    {
        OrlBezierSpline* pRadius =
            itRadius != mapRecords.end()
                ? pGenerator->GetProfileCurveForDerivedProperty(static_cast<unsigned int>(itRadius->second))
                : nullptr;
        if (pRadius == nullptr)
        {
            std::fprintf(stderr, "make_sample: the radius profile cannot be found\n");
            return false;
        }
        pRadius->SelectPreset(OrlBezierSpline::PRESET_HALF);
    }
    return ComputeAndSave(cDocument, strPath);
}
