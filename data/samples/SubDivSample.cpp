// The sub-division sample: a cage generator ("Cage", level 2) on the tree with a sub-division trunk
// ("Trunk") carrying six capped sub-division branches ("Branches"), each cutting its hole into the trunk's
// quads; seeded with 1, computed once and written.
// Usage: make_sample --subdiv <subdiv_tree.dvm>.

#include "data/samples/SampleTree.h"

#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include <cstdio>
#include <string>

// Builds the chain of tree start, cage, trunk and branches in a local document, then names the
// generators and sets their values. A failure in any of these steps returns false before strPath
// is written.
bool WriteSubDivTree(const std::string& strPath)
{
    CTreeDocument cDocument;
    CTreeModel& cModel = cDocument.GetModel();
    CNode* pSubDivTemplate = cModel.GetNodeTemplate("SubDiv");
    CGenerator* pCage = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Cage"));
    CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pSubDivTemplate);
    CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pSubDivTemplate);
    // The null tests come first, so NewLink gets real generators and the SetName calls below have
    // objects to work on. The links then run from the tree's start downwards, and the first that
    // fails stops the rest.
    if (pSubDivTemplate == nullptr || pCage == nullptr || pTrunk == nullptr || pBranches == nullptr ||
        CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pCage) == nullptr ||
        CObjectManager::NewLink(&cModel, pCage, pTrunk) == nullptr ||
        CObjectManager::NewLink(&cModel, pTrunk, pBranches) == nullptr)
    {
        std::fprintf(stderr, "make_sample: the sub-division tree's generators cannot be made\n");
        return false;
    }
    pCage->SetName("Cage");
    pTrunk->SetName("Trunk");
    pBranches->SetName("Branches");
    // The edits address generators by name, so the SetName calls must come before them. The first
    // refused value ends the chain. The branches get a quarter of the trunk's radius (0.5 against
    // 2) and half its radial segments (6 against 12).
    if (!cModel.EditProperty("Trunk", "Spine:Length", "30") ||
        !cModel.EditProperty("Trunk", "Branch:Absolute radius", "2") ||
        !cModel.EditProperty("Trunk", "Segments:Radial", "12") ||
        !cModel.EditProperty("Trunk", "Physics:Bones", "3") ||
        !cModel.EditProperty("Branches", "Generation:Frequency", "6") ||
        !cModel.EditProperty("Branches", "Generation:First", "0.4") ||
        !cModel.EditProperty("Branches", "Generation:Last", "0.9") ||
        !cModel.EditProperty("Branches", "Spine:Start angle", "0.3") ||
        !cModel.EditProperty("Branches", "Spine:Length", "10") ||
        !cModel.EditProperty("Branches", "Branch:Absolute radius", "0.5") ||
        !cModel.EditProperty("Branches", "Segments:Radial", "6") ||
        !cModel.EditProperty("Branches", "Physics:Bones", "2") ||
        !cModel.EditProperty("Cage", "Subdivision:Level", "2"))
    {
        std::fprintf(stderr, "make_sample: the sub-division tree's values cannot be set\n");
        return false;
    }
    // Comes last because the computation has to see the values set above.
    return ComputeAndSave(cDocument, strPath);
}
