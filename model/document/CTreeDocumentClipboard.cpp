// Copy, cut, paste and duplicate of the tree document. Objects travel as model-document XML through one
// clipboard shared by every document of the program, so that they move between documents too; a paste
// reads them back as new objects with identifiers of their own.

#include "model/document/CTreeDocument.h"

#include "model/base/UniqueName.h"
#include "model/document/CObjectManager.h"
#include "model/document/DocumentXmlLists.h"
#include "model/document/TreeDocumentNotices.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"
#include "scene/CCollisionObject.h"
#include "scene/CForceObject.h"

#include <algorithm>
#include <iterator>
#include <set>

// Moves the selected generators, links, forces and collision objects through XML. Copy writes them
// to the shared buffer or to a buffer the caller passes, and ReadPastedObjects turns such XML back
// into objects, for Paste as well as for DuplicateGeneratorWithLink. PasteInto differs: it loads a
// copied generator over existing ones and creates none. The readers share a frame that has to stay
// complete: stop the collision thread, set m_bLoading and the path, read, then clear the path, the
// flag and m_mapLoadedGenerators before telling the views.
OrlMasterXMLInterface CTreeDocument::m_cCopyBuffer;
// Worked out anew by Copy: true only when exactly one generator was written and nothing else.
bool CTreeDocument::m_bCanPasteInto = false;

namespace
{
template <typename T>
std::vector<T*> SelectedOf(const std::vector<T*>& vObjects)
{
    std::vector<T*> vOut;
    std::copy_if(vObjects.begin(), vObjects.end(), std::back_inserter(vOut),
                 [](const T* pObject) { return pObject->IsSelected(); });
    return vOut;
}
} // namespace

void CTreeDocument::Copy(OrlMasterXMLInterface* pTarget, bool bCut)
{
    OrlMasterXMLInterface* pXml = pTarget != nullptr ? pTarget : &m_cCopyBuffer;
    // The selected generators, and the subtrees of the collapsed ones (which become selected).
    std::vector<CGenerator*> vSelected;
    m_cModel.GetSelectedGenerators(vSelected);
    // Holds the selection plus what collapsed generators add; the passes below only ask it for
    // membership.
    std::set<const CGenerator*> setCopied(vSelected.begin(), vSelected.end());
    for (CGenerator* pGenerator : vSelected)
    {
        if (!pGenerator->m_bCollapsed)
        {
            continue;
        }
        std::vector<CGenerator*> vDescendants;
        m_cModel.GetAllDescendantsOf(pGenerator, vDescendants);
        for (CGenerator* pDescendant : vDescendants)
        {
            // Selecting the hidden descendants makes a cut remove them together with their
            // collapsed ancestor.
            pDescendant->Select(true);
            setCopied.insert(pDescendant);
        }
    }
    // Walking the model's own list writes the generators in model order, and once each, even where
    // one was both selected and below a collapsed generator.
    std::vector<CGenerator*> vGenerators;
    for (CGenerator* pGenerator : m_cModel.GetGenerators())
    {
        if (setCopied.count(pGenerator) != 0)
        {
            vGenerators.push_back(pGenerator);
        }
    }
    std::vector<CLink*> vLinks;
    for (CLink* pLink : m_cModel.GetLinks())
    {
        // A link goes along only if both its ends do. With A-B-C in a chain and B and C selected,
        // the link B-C is copied and A-B is left out.
        if (setCopied.count(pLink->GetSourceGenerator()) != 0 &&
            setCopied.count(pLink->GetTargetGenerator()) != 0)
        {
            vLinks.push_back(pLink);
        }
    }
    const std::vector<CForceObject*> vForces = SelectedOf(m_cModel.GetForceObjects());
    const std::vector<CCollisionObject*> vCollisions = SelectedOf(m_cModel.GetCollisionObjects());
    // Leaving before InitializeXML means that a copy of nothing keeps the earlier contents of the
    // buffer; only pasting into is switched off.
    if (vGenerators.empty() && vForces.empty() && vCollisions.empty())
    {
        m_bCanPasteInto = false;
        return;
    }

    SetPathToApp();
    InitializeXML(pXml);
    m_bSaving = true;
    for (CGenerator* pGenerator : vGenerators)
    {
        SaveObject(pGenerator, pXml, 0, false);
    }
    for (CLink* pLink : vLinks)
    {
        SaveObject(pLink, pXml, 0, false);
    }
    for (CForceObject* pForce : vForces)
    {
        SaveObject(pForce, pXml, 0, false);
    }
    for (CCollisionObject* pCollision : vCollisions)
    {
        SaveObject(pCollision, pXml, 0, false);
    }
    m_bSaving = false;
    m_strPathToApp.clear();
    if (bCut)
    {
        // The collision pass may read the nodes that go.
        m_cModel.StopCollisionThread();
        DeleteSelectedWindowObjects();
    }
    // Only the sizes are read here, because after a cut the pointers may lead to deleted objects.
    // One collapsed generator with two descendants counts as three and gives false.
    m_bCanPasteInto = vGenerators.size() == 1 && vLinks.empty() && vForces.empty() && vCollisions.empty();
}

// Expects the caller to have set m_bLoading and the path, and to clear them afterwards. The result
// holds the created objects in reading order and is empty for a null or invalid source. bRename
// asks for unique generator names; forces get theirs in either case.
std::vector<OrlPropertyContainer*> CTreeDocument::ReadPastedObjects(OrlMasterXMLInterface* pSource,
                                                                    bool bRename)
{
    std::vector<OrlPropertyContainer*> vCreated;
    bool bForces = false;
    if (pSource == nullptr || !pSource->IsValid())
    {
        return vCreated;
    }
    pSource->PushPosition();
    const bool bIndexStarted = BeginReadIndex();
    // The lists are read in this order wherever they stand in the XML, so that links come after
    // the generators they join.
    const std::pair<const char*, const char*> aLists[] = {{"Forces", "Force"},
                                                          {"Generators", "Generator"},
                                                          {"Links", "Link"},
                                                          {"CollisionObjects", "CollisionObject"}};
    const auto PasteOne = [&]()
    {
        // The skip is silent without bRename, and DuplicateGeneratorWithLink then ends up with no
        // copy and returns null.
        if (pSource->ReadStringAttribute("Type", std::string()) == "Tree")
        {
            if (bRename)
            {
                OrlPrint("<warning> The 'Tree' generator cannot be pasted or duplicated - use 'Paste into' "
                         "instead.\n");
            }
            return;
        }
        OrlPropertyContainer* pObject = LoadObject(pSource, false, false, nullptr);
        if (pObject == nullptr)
        {
            return;
        }
        auto* pGenerator = dynamic_cast<CGenerator*>(pObject);
        if (bRename && pGenerator != nullptr)
        {
            // A name changes only when another generator bears it: a copy's original keeps its name
            // and the copy takes the next, while a cut generator pasted back finds its own name free.
            NameGenerator(*pGenerator, UniqueGeneratorName(pGenerator->GetName(), pGenerator));
        }
        if (auto* pForce = dynamic_cast<CForceObject*>(pObject))
        {
            // Generators hold their settings for each force under the force's name: a pasted force
            // must not share the name of another.
            pForce->SetName(UniqueName(pForce->GetName(),
                                       [&](const std::string& strCandidate)
                                       {
                                           for (const CForceObject* pOther : m_cModel.GetForceObjects())
                                           {
                                               // The pasted force may already be in the model's
                                               // list, so it is passed over; otherwise its own name
                                               // would count as taken.
                                               if (pOther != pForce && pOther->GetName() == strCandidate)
                                                   return true;
                                           }
                                           return false;
                                       }));
            bForces = true;
        }
        pObject->Select(true);
        AddToUndoBuffer(pObject, "paste", true);
        vCreated.push_back(pObject);
    };
    for (const auto& sList : aLists)
    {
        ForEachListElement(pSource, sList.first, sList.second, PasteOne);
    }
    EndReadIndex(bIndexStarted);
    pSource->PopPosition();
    // Done once after all lists, so that generators read after the forces in the same paste are
    // covered too.
    if (bForces)
    {
        m_cModel.UpdateForcesOnGenerators();
    }
    return vCreated;
}

void CTreeDocument::AnnouncePaste()
{
    m_cModel.GeneratorsChanged();
    m_cModel.UpdateActiveGenerators();
    m_cModel.NeedsCompute();
    m_cModel.MaterialAssetsChanged(true, true, true);
    m_cModel.MeshAssetsChanged(true, true, true);
    m_cModel.RoughnessAssetsChanged(true, true, true);
    m_cModel.MaskAssetsChanged(true, true, true);
    ViewNotices().SelectionChanged(false);
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->RedrawPropertyBars(true, false);
        pApp->RedrawActiveDisplaySystem();
    }
}

// Returns true if at least one object was created; the views are told either way.
bool CTreeDocument::Paste(OrlMasterXMLInterface* pSource)
{
    OrlMasterXMLInterface* pXml = pSource != nullptr ? pSource : &m_cCopyBuffer;
    m_cModel.StopCollisionThread();
    // The old selection is dropped first, since each pasted object is selected as it is read and
    // the paste should end as the selection.
    m_cModel.SelectAll(false, true);
    m_bLoading = true;
    // File names were written relative to the program's folder.
    SetPathToApp();
    const std::vector<OrlPropertyContainer*> vCreated = ReadPastedObjects(pXml, true);
    m_strPathToApp.clear();
    m_bLoading = false;
    m_mapLoadedGenerators.clear();
    AnnouncePaste();
    return !vCreated.empty();
}

void CTreeDocument::Duplicate()
{
    // A private buffer leaves the XML on the shared clipboard as it was.
    OrlMasterXMLInterface cPrivate;
    Copy(&cPrivate, false);
    Paste(&cPrivate);
}

// Loads the first generator on the clipboard into every selected generator. False means that the
// clipboard is invalid; with no targets selected the result is still true.
bool CTreeDocument::PasteInto()
{
    if (!m_cCopyBuffer.IsValid())
    {
        return false;
    }
    std::vector<CGenerator*> vTargets;
    m_cModel.GetSelectedGenerators(vTargets);
    m_cModel.StopCollisionThread();
    m_bLoading = true;
    SetPathToApp();
    m_cCopyBuffer.PushPosition();
    m_cCopyBuffer.MoveToRootNode();
    if (m_cCopyBuffer.MoveToChildNode("Generators") && m_cCopyBuffer.MoveToChildNode("Generator"))
    {
        for (CGenerator* pTarget : vTargets)
        {
            // Recorded ahead of the load, while the target still has its old settings.
            AddToUndoBuffer(pTarget, "Paste into", false);
            // The cursor is not moved between targets, so this relies on LoadObject leaving it on
            // the same element.
            LoadObject(&m_cCopyBuffer, false, false, pTarget);
            pTarget->MarkNodesAsDirty();
        }
    }
    m_cCopyBuffer.PopPosition();
    m_strPathToApp.clear();
    m_bLoading = false;
    m_mapLoadedGenerators.clear();
    // Recalculation waits until every target is loaded and m_bLoading is off again.
    for (CGenerator* pTarget : vTargets)
    {
        pTarget->InvokeCalculate();
    }
    dvdocument::AnnounceRestoredValues(m_cModel);
    return true;
}

// Copies this one generator without its descendants and links the copy to the same parent, leaving
// the clipboard alone.
CGenerator* CTreeDocument::DuplicateGeneratorWithLink(CGenerator* pGenerator)
{
    const std::vector<CGenerator*>& vGenerators = m_cModel.GetGenerators();
    // The search compares pointers without following them, so a pointer to a generator no longer
    // in the model just gives null.
    if (pGenerator == nullptr ||
        std::find(vGenerators.begin(), vGenerators.end(), pGenerator) == vGenerators.end())
    {
        return nullptr;
    }
    m_cModel.StopCollisionThread();
    OrlMasterXMLInterface cXml;
    SetPathToApp();
    InitializeXML(&cXml);
    SaveObject(pGenerator, &cXml, 0, false);

    m_cModel.SelectAll(false, true);
    m_bLoading = true;
    CGenerator* pCopy = nullptr;
    // Names are kept on reading because the copy is recognised by bearing the original's name;
    // with renaming it would take the next free one and never match.
    for (OrlPropertyContainer* pObject : ReadPastedObjects(&cXml, false))
    {
        auto* pCreated = dynamic_cast<CGenerator*>(pObject);
        if (pCreated != nullptr && pCreated->GetName() == pGenerator->GetName())
        {
            pCopy = pCreated;
        }
    }
    CGenerator* pParent = m_cModel.GetParentOf(pGenerator);
    // A generator without a parent still gets its copy, only without a link.
    if (pCopy != nullptr && pParent != nullptr)
    {
        if (CLink* pLink = CObjectManager::NewLink(&m_cModel, pParent, pCopy))
        {
            // Recorded with the copy, so that an undo takes both and leaves no link with an open end.
            AddToUndoBuffer(pLink, "paste", true);
            pCopy->m_bEverBeenLinked = true;
        }
    }
    m_strPathToApp.clear();
    m_bLoading = false;
    m_mapLoadedGenerators.clear();
    // ReadPastedObjects does this only when it has read a force, and here the XML holds just a
    // generator.
    m_cModel.UpdateForcesOnGenerators();
    AnnouncePaste();
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->OrganizeSandbox(false);
    }
    return pCopy;
}
