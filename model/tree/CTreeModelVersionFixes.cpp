// Corrections applied to a model right after a document of an earlier version was read.

#include "model/tree/CTreeModel.h"

#include "model/tree/CGeneratorGraph.h"

#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"

#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"

#include <algorithm>
#include <set>

// Sets one collision property on generators whose template node is a frond, removes stray
// generators along with their links, and turns collections into forces. The three methods work
// directly on the model's own lists and do not call one another. The stray pass builds the
// generator graph twice, from the links before and after the deletion, because the collapse flags
// it leaves behind must match what survived.
void CTreeModel::HandleFrondCollisionPriorTo820()
{
    for (CGenerator* pGenerator : m_vGenerators)
    {
        const CNode* pTemplate = pGenerator->GetTemplateNode();
        if (pTemplate == nullptr || pTemplate->GetType() != "Frond")
        {
            continue;
        }
        if (OrlProperty* pStyle = pGenerator->GetProperty("Collision:Style"))
        {
            pStyle->SetAsInt(3);
        }
    }
}

// Runs in three passes: find strays and repair hidden flags, delete the strays with the links that
// touch them, then reset collapsed generators that have nothing below them. Strays are only
// collected during the first loop, so m_vGenerators is not changed while it is being walked.
void CTreeModel::HandleGeneratorCollapsedDeleteBug()
{
    // The links stay in place while the strays are found, so every ancestor walk sees the whole graph.
    std::vector<CGenerator*> vStrays;
    const CGeneratorGraph cGraph(m_vLinks);
    for (CGenerator* pGenerator : m_vGenerators)
    {
        std::vector<CGenerator*> vAncestors;
        cGraph.GetAllAncestorsOf(pGenerator, vAncestors);
        const bool bAncestorCollapsed = std::any_of(vAncestors.begin(), vAncestors.end(),
                                                    [](const CGenerator* p) { return p->m_bCollapsed; });
        if (pGenerator->m_eFadePolicy == 2 && !pGenerator->m_bEverBeenLinked && vAncestors.empty() &&
            !pGenerator->m_bHasDescendants)
        {
            vStrays.push_back(pGenerator);
        }
        else if (pGenerator->m_bHiddenByCollapse)
        {
            // A generator hidden by a collapse needs a collapsed ancestor that can be expanded to
            // bring it back. If A is collapsed above B, B stays; if B has no collapsed ancestor,
            // nothing could reveal it and it counts as a stray.
            if (!bAncestorCollapsed)
            {
                vStrays.push_back(pGenerator);
            }
        }
        else if (bAncestorCollapsed)
        {
            // The opposite mismatch is repaired in place: the generator sits under a collapsed
            // ancestor but lacks the flag.
            pGenerator->m_bHiddenByCollapse = true;
        }
    }
    // The tree generator is never a stray: it is what every other generator hangs from.
    vStrays.erase(std::remove_if(vStrays.begin(), vStrays.end(),
                                 [](const CGenerator* p) { return p->IsTreeGenerator(); }),
                  vStrays.end());
    if (!vStrays.empty())
    {
        const std::set<const CGenerator*> setStrays(vStrays.begin(), vStrays.end());
        std::vector<OrlPropertyContainer*> vDoomed;
        for (CLink* pLink : m_vLinks)
        {
            // One stray end is enough to doom a link, since it would otherwise refer to a removed
            // generator.
            if (setStrays.count(pLink->GetSourceGenerator()) != 0 ||
                setStrays.count(pLink->GetTargetGenerator()) != 0)
            {
                vDoomed.push_back(pLink);
            }
        }
        for (CGenerator* pStray : vStrays)
        {
            // A collapsed stray would take its subtree along; only the stray itself goes.
            pStray->m_bCollapsed = false;
            vDoomed.push_back(pStray);
        }
        OrlWarning("Tree Model : " + std::to_string(vStrays.size()) +
                   " generator(s) left behind by an earlier deletion were removed.\n");
        DeleteObjects(vDoomed, false);
    }
    // Built afresh because the deletion may have changed m_vLinks; cGraph still describes the
    // earlier links.
    const CGeneratorGraph cAfter(m_vLinks);
    for (CGenerator* pGenerator : m_vGenerators)
    {
        if (!pGenerator->m_bCollapsed)
        {
            continue;
        }
        std::vector<CGenerator*> vDescendants;
        cAfter.GetAllDescendantsOf(pGenerator, vDescendants);
        if (vDescendants.empty())
        {
            pGenerator->m_bHasDescendants = false;
            pGenerator->m_bCollapsed = false;
        }
    }
}

// Forces are converted before the collections are deleted from the assets. The result is true when
// either step changed something, so a deletion without any converted force also prints the notice.
bool CTreeModel::ConvertCollections()
{
    bool bConverted = false;
    for (CForceObject* pForce : m_vForceObjects)
    {
        // Every force is asked, also after one converted.
        bConverted = pForce->ReplaceCollectionIfNecessary() || bConverted;
    }
    const bool bDeleted = m_cAssets.DeleteCollections();
    if (bConverted || bDeleted)
    {
        OrlPrint("\n");
        OrlPrint("<note> Legacy Collections have been automatically converted to Geometry Forces. You may "
                 "notice differences in the model due to algorithm improvements.\n");
        OrlPrint("<note> Save the model to remove this notice in the future.\n");
    }
    return bConverted || bDeleted;
}
