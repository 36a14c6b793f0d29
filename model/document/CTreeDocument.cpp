/*
 * Writes a tree model to XML and reads it back, object by object, and keeps the document's file
 * name, window title and working folder. SaveObject turns one object into an element with the
 * shared parts (name, identifier, "Extra", "Properties"), and SaveNodeTree and SaveGeneratorGraph
 * call it over the model's lists. On the way back LoadObject dispatches on the element name, the
 * loaders find or make the object, and LoadCommon fills in the shared parts. Generators have to be
 * read before links, because links find their ends through m_mapLoadedGenerators. Saving and
 * whole-graph loading share one working lock that does not nest.
 */
#include "model/document/CTreeDocument.h"

#include "assets/CAssets.h"

#include "model/document/CDocumentLoadIndex.h"
#include "model/document/CHeldPropertiesPacker.h"
#include "model/document/CObjectManager.h"
#include "model/document/DocumentXmlLists.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/node/CNodeChildren.h"
#include "model/services/CModelRuleScript.h"
#include "model/tree/TimelineEdits.h"

#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"
#include "scene/CCollisionObject.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"
#include "scene/OrlLight.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <set>

// Handed to the XML reads as their default, so that a missing value can be told from an empty one:
// LoadCommon, for instance, leaves a name alone when it gets this text back.
const char* const CTreeDocument::UNKNOWN_STRING = "&$UNKNOWN&$";

namespace
{
// Stores the raw bytes of the structure. The loaders read the same element in two ways: with
// ReadData as bytes, to set the identifier, and with ReadString as text, which serves as the key
// of m_mapLoadedGenerators.
void WriteGuid(OrlXMLInterface* pXml, const std::string& strName, const ORL_GUID& cGuid)
{
    pXml->WriteData(strName, reinterpret_cast<const char*>(&cGuid), sizeof(ORL_GUID));
}

// The "Level" of the generator element at the cursor, nDefault when missing. A level outside
// 0..CGenerator::c_nMaxLevel is damaged: it gives way to nDefault with a warning.
int ReadLevel(const OrlXMLInterface* pXml, int nDefault)
{
    const int nLevel = pXml->ReadInt("Level", nDefault);
    // Both bounds are allowed. A missing level comes back as nDefault and passes without a warning
    // as long as nDefault is itself in range; the callers here pass 1 for ordinary generators and
    // 0 for the tree generator.
    if (nLevel >= 0 && nLevel <= CGenerator::c_nMaxLevel)
    {
        return nLevel;
    }
    OrlWarning("Tree Document : The level " + std::to_string(nLevel) + " of generator [" +
               pXml->ReadString("Name", std::string()) + "] is not in 0.." +
               std::to_string(CGenerator::c_nMaxLevel) + "; level " + std::to_string(nDefault) +
               " is used.\n");
    return nDefault;
}

// Goes to the root's child strList, made when missing, and appends strElement in it.
void AppendListElement(OrlXMLInterface* pXml, const std::string& strList, const std::string& strElement)
{
    // The cursor has to be on the root beforehand and ends on the new element. The list element is
    // made for the first object and found again for later ones, so ten links end up in one "Links"
    // list.
    if (!pXml->MoveToChildNode(strList))
    {
        pXml->AddAndMoveToChildNode(strList);
    }
    pXml->AddAndMoveToChildNode(strElement);
}

} // namespace

CTreeDocument::CTreeDocument()
{
    // Not the display system's template name: the "Window" element of every document is unnamed.
    SetName("");
    m_cModel.SetDocument(this);
}

CTreeDocument::~CTreeDocument()
{
    // Runs while the members still exist: a destructor's body is executed before its members are
    // destroyed, so the undo history is cleared with the model still alive.
    ClearUndoRedo(true, true);
}

// --- Writing ---------------------------------------------------------------------------------------------

std::string CTreeDocument::VersionString()
{
    char szVersion[64];
    std::snprintf(szVersion, sizeof(szVersion), "%d.%d.%d %s", 9, 5, 1, "");
    return szVersion;
}

// Starts a new document and puts the version and platform attributes on it. It comes before any
// SaveObject call, which adds its elements below the root made here; LoadGeneratorGraph refuses a
// document with another root name.
void CTreeDocument::InitializeXML(OrlMasterXMLInterface* pXml, bool bDeferred) const
{
    if (bDeferred)
    {
        pXml->NewDeferredData("Dravolith", "");
    }
    else
    {
        pXml->NewData("Dravolith", "");
    }
    const std::string strVersion = VersionString();
    pXml->WriteFloatAttribute("Version", CTreeModel::c_fDocumentVersion);
    pXml->WriteStringAttribute("VersionString", strVersion);
    pXml->WriteStringAttribute("Title", std::string(" Zerodar ") + strVersion);
    pXml->WriteStringAttribute("BuildInfo", "");
#ifdef _WIN32
    pXml->WriteStringAttribute("OS", "Windows");
#else
    pXml->WriteStringAttribute("OS", "Linux");
#endif
}

// Takes the lock when it is free. True means that the caller now holds it and has to call
// ReleaseWorkingLock on every way out; false means that an outer operation holds it, and the
// caller must leave without releasing. A method that holds the lock therefore cannot call
// SaveObject, which would be refused.
bool CTreeDocument::CheckWorkingLock()
{
    if (m_bWorkingLock)
    {
        OrlError("Serializer should not be used during another serialization.\n");
        return false;
    }
    m_bWorkingLock = true;
    return true;
}

// Picks the element name from the object's class, makes the element under the root, then writes
// the attributes of its kind, the shared values, "Extra" and "Properties". The caller's cursor
// position is restored at the end. nLevelOffset is added to the stored level of a generator and
// has no effect on other objects.
void CTreeDocument::SaveObject(OrlPropertyContainer* pObject, OrlMasterXMLInterface* pXml, int nLevelOffset,
                               bool bTemplate)
{
    // The null test comes first, so that no lock is taken for a call that cannot write. When the
    // lock is refused, it belongs to the outer save and is not released here.
    if (pXml == nullptr || !CheckWorkingLock())
    {
        return;
    }
    if (pObject == nullptr)
    {
        ReleaseWorkingLock();
        return;
    }
    // The asset library writes its own element (an undo step that holds the library).
    if (!bTemplate && dynamic_cast<CAssets*>(pObject) != nullptr)
    {
        pXml->PushPosition();
        SaveAssets(pXml);
        pXml->PopPosition();
        ReleaseWorkingLock();
        return;
    }
    // The element of the object's class: directly under the root, or in a list element there. Only
    // generators and links belong to a template.
    const char* szElement = nullptr;
    // Stays null for an object that sits directly under the root; otherwise it names the list
    // element that holds the object.
    const char* szList = nullptr;
    CNode* pNode = nullptr;
    // With bTemplate set this chain is skipped, so a node or a force finds no element name and
    // nothing is written for it. pNode is set only when the node branch is reached and matches,
    // and the later steps use it to recognise a node.
    if (!bTemplate)
    {
        if (dynamic_cast<CTreeDocument*>(pObject) != nullptr)
        {
            szElement = "Window";
        }
        else if (dynamic_cast<OrlLight*>(pObject) != nullptr)
        {
            szElement = "Light";
        }
        else if (dynamic_cast<CFan*>(pObject) != nullptr)
        {
            szElement = "Fan";
        }
        else if (dynamic_cast<CForceObject*>(pObject) != nullptr)
        {
            szList = "Forces";
            szElement = "Force";
        }
        else if ((pNode = dynamic_cast<CNode*>(pObject)) != nullptr)
        {
            szList = "Nodes";
            szElement = "Node";
        }
        else if (dynamic_cast<CCollisionObject*>(pObject) != nullptr)
        {
            szList = "CollisionObjects";
            szElement = "CollisionObject";
        }
        else if (dynamic_cast<CSceneCamera*>(pObject) != nullptr)
        {
            szList = "SceneCameras";
            szElement = "SceneCamera";
        }
        else if (dynamic_cast<CProjector*>(pObject) != nullptr)
        {
            szList = "Projectors";
            szElement = "Projector";
        }
    }
    // These casts are tried only when the chain above found no element, and the link cast only
    // when the object is no generator, so at most one of pNode, pGenerator and pLink is set.
    auto* pGenerator = szElement == nullptr ? dynamic_cast<CGenerator*>(pObject) : nullptr;
    auto* pLink = szElement == nullptr && pGenerator == nullptr ? dynamic_cast<CLink*>(pObject) : nullptr;
    if (pGenerator != nullptr)
    {
        szList = "Generators";
        szElement = "Generator";
    }
    else if (pLink != nullptr)
    {
        szList = "Links";
        szElement = "Link";
    }
    // An object of a class without an element is passed over without a message; the document stays
    // as it was.
    if (szElement == nullptr)
    {
        ReleaseWorkingLock();
        return;
    }
    pXml->PushPosition();
    pXml->MoveToRootNode();
    if (szList != nullptr)
    {
        AppendListElement(pXml, szList, szElement);
    }
    else
    {
        pXml->AddAndMoveToChildNode(szElement);
    }
    // A negative index means that no position is recorded. Otherwise the element also carries its
    // place in the list.
    if (m_nSnapshotIndex >= 0)
    {
        pXml->WriteIntAttribute("ListIndex", m_nSnapshotIndex);
    }
    if (pNode != nullptr)
    {
        pXml->WriteStringAttribute("Type", pNode->GetType());
        const CGenerator* pNodeGenerator = pNode->GetGenerator();
        // A node without a generator gets a zeroed identifier, so "GeneratorGUID" is present on
        // every node. "ParentGUID" is written only when the parent is itself a node, so a topmost
        // node has none.
        WriteGuid(pXml, "GeneratorGUID", pNodeGenerator != nullptr ? pNodeGenerator->GetGuid() : ORL_GUID{});
        if (const CNode* pParent = dvnode::AsNode(pNode->GetParent()))
        {
            WriteGuid(pXml, "ParentGUID", pParent->GetGuid());
        }
    }
    else if (pGenerator != nullptr)
    {
        pXml->WriteStringAttribute("Type", pGenerator->GetType());
        // Level 3 with an offset of -2 is stored as 1. An offset that leads below 0 is not caught
        // here: level 1 with -2 is stored as -1, which ReadLevel later replaces by its default
        // with a warning.
        pXml->WriteInt("Level", pGenerator->GetLevel() + nLevelOffset);
    }
    else if (pLink != nullptr)
    {
        const CGenerator* pSource = pLink->GetSourceGenerator();
        const CGenerator* pTarget = pLink->GetTargetGenerator();
        // A missing end is written as the empty identifier, which names no generator.
        WriteGuid(pXml, "SourceGUID", pSource != nullptr ? pSource->GetGuid() : ORL_GUID{});
        WriteGuid(pXml, "TargetGUID", pTarget != nullptr ? pTarget->GetGuid() : ORL_GUID{});
    }
    // Under smart save nodes go without a name; LoadCommon then finds no "Name" and keeps the one
    // the node already has.
    if (pNode == nullptr || !m_bSmartSave)
    {
        pXml->WriteString("Name", pObject->GetName());
    }
    WriteGuid(pXml, "GUID", pObject->GetGuid());
    if (auto* pDisplayObject = dynamic_cast<OrlDisplayObject*>(pObject))
    {
        pXml->WriteBool("Hidden", pDisplayObject->IsHiddenRaw());
    }

    pXml->AddAndMoveToChildNode("Extra");
    // The object writes its own data only while the root is locked, and the lock is undone only
    // when it was obtained. If it is refused, "Extra" stays empty and saving goes on with the
    // properties.
    if (pXml->LockRoot())
    {
        pObject->Save(pXml);
        pXml->UnlockRoot();
    }
    pXml->MoveToParent();

    // "Properties" is a sibling of "Extra", hence the step back to the parent before it.
    // LoadCommon looks for both directly below the object's element.
    pXml->AddAndMoveToChildNode("Properties");
    SaveProperties(pObject, pXml, bTemplate);
    pXml->PopPosition();
    ReleaseWorkingLock();
}

// Relies on the flags that ComputeChildrenSkipFlag sets on the nodes; SaveNodeTree computes them
// before it asks. Without smart save the flag is not looked at and nothing is skipped.
bool CTreeDocument::CanSkipSavingChildren(const CNode* pNode) const
{
    return m_bSmartSave && pNode != nullptr && pNode->GetSkipChildrenSave();
}

// Writes the nodes breadth first from the start node, so a parent's element comes before those of
// its children: a root with children A and B, where A has child C, gives root, A, B, C. It does
// not take the working lock itself, since SaveObject takes and releases it for each node.
void CTreeDocument::SaveNodeTree(OrlMasterXMLInterface* pXml)
{
    CNode* pRoot = m_cModel.GetStartNode();
    if (pXml == nullptr || pRoot == nullptr)
    {
        return;
    }
    if (m_bSmartSave)
    {
        pRoot->ComputeChildrenSkipFlag();
    }
    // The kinds' own additions are left out of "Extra" under smart save.
    const bool bXmlSmartSave = pXml->m_bSmartSave;
    // The flag belongs to the caller's XML object, so its former value is put back once the queue
    // is empty.
    pXml->m_bSmartSave = m_bSmartSave;
    // With leaf collision enabled the whole tree is written, even under smart save.
    const bool bSkipSubtrees = m_bSmartSave && !m_cModel.IsLeafCollisionEnabled();
    std::deque<CNode*> dqQueue{pRoot};
    while (!dqQueue.empty())
    {
        CNode* pNode = dqQueue.front();
        dqQueue.pop_front();
        SaveObject(pNode, pXml, 0, false);
        // The node itself has been saved by now; what is left out is everything below it, because
        // its children never enter the queue.
        if (bSkipSubtrees && CanSkipSavingChildren(pNode))
        {
            continue;
        }
        for (CNode* pChild : dvnode::ChildNodes(*pNode))
        {
            dqQueue.push_back(pChild);
        }
    }
    pXml->m_bSmartSave = bXmlSmartSave;
}

// Writes both lists in the model's order, which the reader follows when it makes the objects
// again. Each link carries only the identifiers of its ends.
void CTreeDocument::SaveGeneratorGraph(OrlMasterXMLInterface* pXml)
{
    for (CGenerator* pGenerator : m_cModel.GetGenerators())
    {
        SaveObject(pGenerator, pXml, 0, false);
    }
    for (CLink* pLink : m_cModel.GetLinks())
    {
        SaveObject(pLink, pXml, 0, false);
    }
}

// --- Reading ---------------------------------------------------------------------------------------------

OrlPropertyContainer* CTreeDocument::LoadObject(OrlMasterXMLInterface* pXml, bool bUseExisting,
                                                bool bKeepIdentifiers, CGenerator* pTarget,
                                                SAssetImportRemap* pRemap)
{
    if (pXml == nullptr)
    {
        return nullptr;
    }
    const std::string strName = pXml->GetNodeName();
    pXml->PushPosition();
    // Null is not by itself a failure. The elements handled by LoadSingleObject give no result,
    // and LoadGenerator and LoadLink return null when they updated an object that was already
    // there.
    OrlPropertyContainer* pResult = nullptr;
    if (strName == "Node")
    {
        pResult = LoadNode(pXml, bUseExisting, bKeepIdentifiers, pRemap);
    }
    else if (strName == "Generator")
    {
        pResult = LoadGenerator(pXml, bUseExisting, bKeepIdentifiers, pTarget, pRemap);
    }
    else if (strName == "Link")
    {
        pResult = LoadLink(pXml, bUseExisting, bKeepIdentifiers);
    }
    else if (strName == "Force" || strName == "CollisionObject" || strName == "SceneCamera" ||
             strName == "Projector")
    {
        pResult = LoadSceneObject(pXml, strName, bUseExisting, bKeepIdentifiers, pRemap);
    }
    else if (strName == "Window" || strName == "Light" || strName == "Fan" || strName == "Assets" ||
             strName == "RuleScript")
    {
        LoadSingleObject(pXml, strName);
    }
    else
    {
        OrlError("Unknown object [" + strName + "] found in XML file.\n");
    }
    pXml->PopPosition();
    return pResult;
}

// Works in one of three ways: an imported tree generator is mapped to the model's own, a given
// pTarget takes over the element's properties, or the generator is found by identifier or newly
// made. In the last case only a newly made one is returned, so that the caller knows which objects
// were added.
OrlPropertyContainer* CTreeDocument::LoadGenerator(OrlMasterXMLInterface* pXml, bool bUseExisting,
                                                   bool bKeepIdentifiers, CGenerator* pTarget,
                                                   SAssetImportRemap* pRemap)
{
    const std::string strType = pXml->ReadStringAttribute("Type", UNKNOWN_STRING);
    CNode* pTemplate = m_cModel.GetNodeTemplate(strType);
    // An imported tree generator stands for the model's own.
    if (pRemap != nullptr && pTarget == nullptr && strType == "Tree")
    {
        CGenerator* pTree = m_cModel.GetStartGenerator();
        if (pTree != nullptr)
        {
            // Nothing of the element is read onto the model's tree generator. The entry is there
            // for the links of the import: those that name the imported tree then start at the
            // model's own.
            m_mapLoadedGenerators[pXml->ReadString("GUID", UNKNOWN_STRING)] = pTree;
        }
        return pTree;
    }
    if (pTarget != nullptr)
    {
        // Properties go only onto a generator of the same type. Because LoadCommon is called with
        // bTarget set, the target keeps its name, hidden state and "Extra" data, and its links and
        // level are not touched. Null is returned in both cases, as nothing was created.
        if (pTarget->GetType() != strType)
        {
            return nullptr;
        }
        LoadCommon(pXml, pTarget, true, pRemap);
        return nullptr;
    }
    if (pTemplate == nullptr)
    {
        // A whole document reports its losses by kind once it is read.
        if (m_bLoading)
        {
            ++m_mapLoadLosses["generators of an unknown type"];
        }
        else
        {
            OrlWarning("Tree Document : A generator of the unknown type [" + strType + "] was skipped.\n");
        }
        return nullptr;
    }
    const std::string strGuid = pXml->ReadString("GUID", UNKNOWN_STRING);
    ORL_GUID cGuid{};
    const bool bGuidRead = pXml->ReadData("GUID", reinterpret_cast<char*>(&cGuid), sizeof(ORL_GUID));

    CGenerator* pGenerator = bUseExisting ? FindGenerator(strGuid) : nullptr;
    CGenerator* pCreated = nullptr;
    // Applies only while a whole document is read and only when no existing generator matched. The
    // skipped generator gets no entry in m_mapLoadedGenerators, so links that name it are dropped
    // by LoadLink as missing an end.
    if (pGenerator == nullptr && m_bLoading && pTemplate == m_cModel.GetNodeTemplate(0u) &&
        m_cModel.GetStartGenerator() != nullptr)
    {
        ++m_mapLoadLosses["second tree generators"];
        return nullptr;
    }
    if (pGenerator == nullptr)
    {
        pGenerator = pCreated = CObjectManager::NewGenerator(&m_cModel, pTemplate);
        if (pGenerator == nullptr)
        {
            return nullptr;
        }
        if (m_pLoadIndex != nullptr)
        {
            m_pLoadIndex->GeneratorAppended(pGenerator);
        }
        // A stored identifier that another generator of the model bears already stays with that one.
        if (bKeepIdentifiers && bGuidRead && FindGenerator(strGuid) == nullptr)
        {
            // Taken before SetGuid overwrites it, because the index has to be told which
            // identifier the generator had until now.
            const ORL_GUID cOld = pGenerator->GetGuid();
            pGenerator->SetGuid(cGuid);
            if (m_pLoadIndex != nullptr)
            {
                m_pLoadIndex->GeneratorGuidChanged(pGenerator, cOld);
            }
        }
    }
    // The key is the identifier in the file, even when the generator could not take it. If the
    // file says X and X is already borne in the model, the new generator keeps its own identifier,
    // yet a link naming X still finds the new one, because LoadLink asks this map before the
    // model. The first entry for an identifier stands.
    if (strGuid != UNKNOWN_STRING)
    {
        if (m_mapLoadedGenerators.count(strGuid) != 0)
        {
            OrlWarning("Tree Document : Two generators carry the identifier [" + strGuid +
                       "]; links find the first.\n");
        }
        else
        {
            m_mapLoadedGenerators[strGuid] = pGenerator;
        }
    }
    pGenerator->SetLevel(ReadLevel(pXml, 1));
    LoadCommon(pXml, pGenerator, false, pRemap);
    // A generator made here took the lists before its values and rows were read; once more now, so
    // that it ends as every generator of a whole document does, whatever is read after it.
    if (pCreated != nullptr)
    {
        m_cModel.HandAssetListsTo(*pCreated);
    }
    return pCreated;
}

OrlPropertyContainer* CTreeDocument::LoadLink(OrlMasterXMLInterface* pXml, bool bUseExisting,
                                              bool bKeepIdentifiers)
{
    const std::string strGuid = pXml->ReadString("GUID", UNKNOWN_STRING);
    CLink* pLink = bUseExisting ? FindLink(strGuid) : nullptr;
    CLink* pCreated = nullptr;
    if (pLink == nullptr)
    {
        // Made without ends on purpose: given both ends, NewLink would delete older links into the
        // target, record that for undo and set levels anew. This way the levels read from the file
        // stand, and the ends are set below after they have been checked.
        pLink = pCreated = CObjectManager::NewLink(&m_cModel, nullptr, nullptr);
        if (pLink == nullptr)
        {
            return nullptr;
        }
        if (m_pLoadIndex != nullptr)
        {
            m_pLoadIndex->LinkAppended();
        }
        // As for generators: a stored identifier that another link of the model bears already stays with
        // that one.
        ORL_GUID cGuid{};
        if (bKeepIdentifiers && pXml->ReadData("GUID", reinterpret_cast<char*>(&cGuid), sizeof(ORL_GUID)) &&
            FindLink(strGuid) == nullptr)
        {
            const ORL_GUID cOld = pLink->GetGuid();
            pLink->SetGuid(cGuid);
            if (m_pLoadIndex != nullptr)
            {
                m_pLoadIndex->LinkGuidChanged(pLink, cOld);
            }
        }
    }
    const auto Lookup = [&](const std::string& strElement) -> CGenerator*
    {
        const std::string strGuid = pXml->ReadString(strElement, UNKNOWN_STRING);
        // Generators read in this load come first. The model's own are considered only with
        // bUseExisting, so a fresh load cannot tie a link to an old generator that happens to bear
        // the same identifier.
        const auto it = m_mapLoadedGenerators.find(strGuid);
        if (it != m_mapLoadedGenerators.end())
        {
            return it->second;
        }
        return bUseExisting ? FindGenerator(strGuid) : nullptr;
    };
    // Removes the link without recording undo, whether it was made here or found in the model. The
    // index is told first, while pLink still points to a live object; every caller returns null
    // right after, so the deleted pointer is not used again.
    const auto Drop = [&]()
    {
        if (m_pLoadIndex != nullptr)
        {
            m_pLoadIndex->LinkRemoving(pLink);
        }
        m_cModel.DeleteObjects({pLink}, false);
    };
    CGenerator* pSource = Lookup("SourceGUID");
    CGenerator* pTarget = Lookup("TargetGUID");
    if (pSource == nullptr || pTarget == nullptr)
    {
        ++m_mapLoadLosses["links missing an end"];
        Drop();
        return nullptr;
    }
    // A whole document is outside input: a link that would give a generator a second parent, the tree
    // generator a parent or the graph a cycle is left out, so that every ancestor walk ends.
    if (m_bLoading)
    {
        // A link closes a cycle when its target is its source or an ancestor of it. With A above B
        // above C, a link from C to A is one: the ancestors of C are B and A, and A is the target.
        // The index and the walk over the model answer the same two questions. When m_bLoading is
        // false none of this is tested here; LoadGeneratorGraph checks its links together with
        // GraphFault.
        bool bCycle = pSource == pTarget;
        bool bSecondParent = false;
        if (m_pLoadIndex != nullptr)
        {
            bCycle = bCycle || m_pLoadIndex->IsAncestorOf(pTarget, pSource);
            bSecondParent = m_pLoadIndex->HasOtherLinkInto(pTarget, pLink);
        }
        else
        {
            std::vector<CLink*> vInto;
            m_cModel.GetAllLinksTo(pTarget, vInto);
            std::vector<CGenerator*> vAncestors;
            m_cModel.GetAllAncestorsOf(pSource, vAncestors);
            bCycle = bCycle || std::find(vAncestors.begin(), vAncestors.end(), pTarget) != vAncestors.end();
            // The link itself does not count, as one found in the model may already lead into this
            // target.
            bSecondParent =
                std::any_of(vInto.begin(), vInto.end(), [&](const CLink* p) { return p != pLink; });
        }
        // One reason is counted per link, the first that applies. With A above B above C, a link
        // from C to B both closes a cycle and gives B a second parent, and is counted as a cycle.
        const char* szLoss = pTarget->IsTreeGenerator() ? "links giving the tree generator a parent"
                             : bCycle                   ? "links closing a cycle"
                             : bSecondParent            ? "links giving a generator a second parent"
                                                        : nullptr;
        if (szLoss != nullptr)
        {
            ++m_mapLoadLosses[szLoss];
            Drop();
            return nullptr;
        }
    }
    pLink->SetSourceGenerator(pSource);
    pLink->SetTargetGenerator(pTarget);
    if (m_pLoadIndex != nullptr)
    {
        m_pLoadIndex->LinkJoined(pLink);
    }
    // The target holds its parent apart from the link, so both have to be set together. Marking
    // the source's node children dirty is done here because NewLink was given no source to mark.
    pTarget->SetParentGenerator(pSource);
    pSource->MarkNodeChildrenAsDirty();
    LoadCommon(pXml, pLink, false);
    return pCreated;
}

// Fills an object from its element in a fixed order: name and hidden state, "Extra", "Properties",
// then the steps that react to the values just read. With bTarget set only the properties and
// those later steps apply, so the target keeps its name and its own data.
void CTreeDocument::LoadCommon(OrlMasterXMLInterface* pXml, OrlPropertyContainer* pObject, bool bTarget,
                               SAssetImportRemap* pRemap)
{
    auto* pDisplayObject = dynamic_cast<OrlDisplayObject*>(pObject);
    if (!bTarget && pDisplayObject != nullptr)
    {
        const std::string strName = pXml->ReadString("Name", UNKNOWN_STRING);
        if (strName != UNKNOWN_STRING)
        {
            if (auto* pGenerator = dynamic_cast<CGenerator*>(pObject))
            {
                NameGenerator(*pGenerator, strName);
            }
            else
            {
                pDisplayObject->SetName(strName);
            }
            if (pRemap != nullptr && dynamic_cast<CForceObject*>(pObject) != nullptr)
            {
                // The name is read back from the object after it was set, so the maps lead from
                // the stored name to the one the force really bears. Properties read later through
                // pRemap can then follow: a stored "Wind" is entered under both "Forces:Wind" and
                // "Wind".
                pRemap->m_mapForcePropertyNames["Forces:" + strName] = "Forces:" + pDisplayObject->GetName();
                pRemap->m_mapForceNames[strName] = pDisplayObject->GetName();
            }
        }
        pDisplayObject->Hide(pXml->ReadBool("Hidden", false));
        pDisplayObject->IsolateHide(pXml->ReadBool("IsolateHidden", false));
        if (pXml->MoveToChildNode("Extra"))
        {
            if (pXml->LockRoot())
            {
                pDisplayObject->Load(pXml);
                pXml->UnlockRoot();
            }
            pXml->MoveToParent();
        }
    }
    else if (!bTarget && pObject == this && pXml->MoveToChildNode("Extra"))
    {
        // The document's own element carries the model's settings (collision quality, timeline,
        // resolution and the rest) in its "Extra" child, as SaveObject wrote them. An undo leaves them,
        // they are no edit that undo records, but for the timeline's rates and end frame, whose controls
        // record undo steps.
        if (pXml->LockRoot())
        {
            if (m_bUndoing)
                LoadTimelineEdits(m_cModel.m_sTimelineData, pXml);
            else
                Load(pXml);
            pXml->UnlockRoot();
        }
        pXml->MoveToParent();
    }
    if (pXml->MoveToChildNode("Properties"))
    {
        // A revert loads the kept seeds and generation settings too.
        LoadProperties(pObject, pXml, bTarget && !m_bRevertingProperties, pRemap, m_strPathToApp);
        pXml->MoveToParent();
    }
    if (auto* pForce = dynamic_cast<CForceObject*>(pObject))
    {
        // The stored kind, name and behaviour sets stand as read: the force reacts to them now.
        pForce->FinishLoading();
    }
    if (auto* pFan = dynamic_cast<CFan*>(pObject))
    {
        pFan->FinishLoading();
    }
    if (auto* pNode = dynamic_cast<CNode*>(pObject))
    {
        // Follows the reading of the properties, since the node's values are worked out anew by
        // its generator. A node that has no generator keeps what was read.
        if (CGenerator* pGenerator = pNode->GetGenerator())
        {
            pGenerator->ComputeNodeValues(pNode, false, true);
        }
    }
    if (auto* pGenerator = dynamic_cast<CGenerator*>(pObject))
    {
        // Leaves that face the camera are oriented as such.
        const CNode* pTemplate = pGenerator->GetTemplateNode();
        OrlProperty* pFace = pGenerator->GetProperty("Meshes:Face camera");
        OrlProperty* pOrientation = pGenerator->GetProperty("Meshes:Orientation");
        // Generators of other kinds may lack these properties, so the pointers are tested before
        // they are used. This comes after the properties are loaded and so overrides a stored
        // orientation.
        if (pTemplate != nullptr && pTemplate->GetType() == "Leaf" && pFace != nullptr &&
            pOrientation != nullptr && static_cast<bool>(*pFace))
        {
            pOrientation->SetAsInt(2);
        }
    }
    // Comes last, so that the object recalculates with its name, properties and the adjustments
    // above in place.
    pObject->InvokeCalculate();
}

// Returns the first fault found as a phrase for the error message, or an empty string for a sound
// graph. It judges whatever the model's link list holds at the moment; LoadGeneratorGraph narrows
// that list to the new links before it calls.
std::string CTreeDocument::GraphFault() const
{
    const CGenerator* pTree = m_cModel.GetStartGenerator();
    std::set<const CGenerator*> setTargets;
    for (const CLink* pLink : m_cModel.GetLinks())
    {
        const CGenerator* pTarget = pLink->GetTargetGenerator();
        if (pTarget == nullptr)
        {
            continue;
        }
        if (pTarget == pTree)
        {
            return "the tree generator would get a parent";
        }
        // insert reports false when the target was already in the set, which means that an earlier
        // link leads into the same generator.
        if (!setTargets.insert(pTarget).second)
        {
            return "generator " + pTarget->GetName() + " would get two parents";
        }
    }
    // Needed besides the tests above, because a ring passes them: with A linked to B and B linked
    // to A, each has exactly one parent and neither is the tree generator.
    return m_cModel.HasCycle() ? "its links form a cycle" : std::string();
}

// Replaces the model's generators and links by those of the document, or leaves them in place. The
// new objects are made beside the old ones, the new links are checked, and then one of the two
// sets is deleted, in both cases without undo. The model's tree generator survives either way.
bool CTreeDocument::LoadGeneratorGraph(OrlMasterXMLInterface* pXml)
{
    // The lock is asked for last, so the earlier refusals leave it untouched.
    if (pXml == nullptr || !pXml->IsValid() || !CheckWorkingLock())
    {
        return false;
    }
    pXml->PushPosition();
    pXml->MoveToRootNode();
    CGenerator* pTree = m_cModel.GetStartGenerator();
    std::string strRefusal;
    if (pXml->GetRootNodeName() != "Dravolith")
    {
        strRefusal = "The document is not a model document (root element [" + pXml->GetRootNodeName() + "])";
    }
    else if (pTree == nullptr)
    {
        strRefusal = "The model has no tree generator to load the document's onto";
    }
    if (!strRefusal.empty())
    {
        OrlError("Tree Document : " + strRefusal + "; nothing was loaded.\n");
        pXml->PopPosition();
        ReleaseWorkingLock();
        return false;
    }

    // What the model had, kept until the document is known to be sound.
    const std::vector<CLink*> vOldLinks = m_cModel.GetLinks();
    std::vector<OrlPropertyContainer*> vOld(vOldLinks.begin(), vOldLinks.end());
    for (CGenerator* pGenerator : m_cModel.GetGenerators())
    {
        if (pGenerator != pTree)
        {
            vOld.push_back(pGenerator);
        }
    }

    // The document's tree generator stands for the model's; it is read onto it once the graph is sound.
    m_mapLoadedGenerators.clear();
    std::vector<OrlPropertyContainer*> vNew;
    // Set in the first pass when the document has a tree generator, which also lets that pass skip
    // a second one. The later pass clears it after reading the element, so again only the first is
    // used.
    bool bTreeElement = false;
    // Generators are made before their seeds are read: a seed that the document lacks is the same on
    // every read, never the clock's.
    m_cModel.SeedFromGenerators(true);
    ForEachListElement(pXml, "Generators", "Generator",
                       [&]()
                       {
                           if (pXml->ReadStringAttribute("Type", UNKNOWN_STRING) == pTree->GetType())
                           {
                               if (bTreeElement)
                               {
                                   OrlWarning("Tree Document : A second tree generator was skipped.\n");
                                   return;
                               }
                               bTreeElement = true;
                               // Only the identifier is noted for now, so that links can find the
                               // tree. Its values are read after the graph has passed, since a
                               // refusal could not take them back.
                               m_mapLoadedGenerators[pXml->ReadString("GUID", UNKNOWN_STRING)] = pTree;
                               return;
                           }
                           // LoadObject gives null for a generator that was skipped, so vNew holds
                           // just the objects that would have to be deleted on a refusal.
                           if (OrlPropertyContainer* pCreated = LoadObject(pXml, false, true, nullptr))
                           {
                               vNew.push_back(pCreated);
                           }
                       });
    // Links after every generator, whatever their order in the file.
    ForEachListElement(pXml, "Links", "Link",
                       [&]()
                       {
                           if (OrlPropertyContainer* pCreated = LoadObject(pXml, false, true, nullptr))
                           {
                               vNew.push_back(pCreated);
                           }
                       });

    // The new links alone must form a forest below the tree generator.
    std::vector<CLink*> vAllLinks = m_cModel.GetLinks();
    // New links are appended behind the old ones, so with 3 old and 2 new links the range from the
    // fourth to the last is checked. The full list is put back right after GraphFault and before
    // any deletion, so that the old links are in the model's list again whichever set is removed.
    m_cModel.m_vLinks.assign(vAllLinks.begin() + static_cast<std::ptrdiff_t>(vOldLinks.size()),
                             vAllLinks.end());
    const std::string strFault = GraphFault();
    m_cModel.m_vLinks = vAllLinks;
    if (!strFault.empty())
    {
        OrlError("Tree Document : The generator graph was refused: " + strFault +
                 ". The model was left as it was.\n");
        m_cModel.DeleteObjects(vNew, false);
    }
    else
    {
        // From here on the old graph is gone. The tree's identifier, level and values are read
        // only now, after the old links and generators have been removed.
        m_cModel.DeleteObjects(vOld, false);
        if (bTreeElement)
        {
            ForEachListElement(
                pXml, "Generators", "Generator",
                [&]()
                {
                    if (!bTreeElement ||
                        pXml->ReadStringAttribute("Type", UNKNOWN_STRING) != pTree->GetType())
                    {
                        return;
                    }
                    bTreeElement = false;
                    ORL_GUID cGuid{};
                    if (pXml->ReadData("GUID", reinterpret_cast<char*>(&cGuid), sizeof(ORL_GUID)))
                    {
                        pTree->SetGuid(cGuid);
                    }
                    pTree->SetLevel(ReadLevel(pXml, 0));
                    LoadCommon(pXml, pTree, false);
                });
        }
        m_cModel.UpdateForcesOnGenerators();
        m_cModel.GeneratorsChanged();
        m_cModel.UpdateActiveGenerators();
        m_cModel.NeedsCompute();
    }
    // What is added to the model from now on follows from the seeds it holds.
    m_cModel.SeedFromGenerators(false);
    // The entries are plain pointers that serve this load alone; after a refusal some of them
    // would point to deleted generators.
    m_mapLoadedGenerators.clear();
    pXml->PopPosition();
    ReleaseWorkingLock();
    // Only a faulty graph gives false at this point. Generators of an unknown type and links
    // missing an end were left out along the way and do not change the result.
    return strFault.empty();
}

// --- File, window name and working folder ----------------------------------------------------------------

void CTreeDocument::SetCurrentFilename(const std::string& strPath)
{
    // The window name is the full path at first; SetWindowName later shortens it to the file name
    // and adds the mark for unsaved changes.
    m_strFilename = strPath;
    m_strWindowName = strPath;
    SetName(strPath);
}

// Accepts both kinds of slash. "trees/oak.dvm" with changes gives "oak.dvm*"; an empty path, or
// one that ends in a slash, gives "New Dravolith", with the star added in the same way.
std::string CTreeDocument::WindowNameOf(const std::string& strFile, bool bModified)
{
    const std::size_t uiSlash = strFile.find_last_of("/\\");
    std::string strName = uiSlash == std::string::npos ? strFile : strFile.substr(uiSlash + 1);
    if (strName.empty())
    {
        strName = "New Dravolith";
    }
    if (bModified)
    {
        strName += "*";
    }
    return strName;
}

void CTreeDocument::SetWindowName()
{
    m_strWindowName = WindowNameOf(m_strFilename, m_bModified);
    SetName(m_strWindowName);
    // The name is set even without an application object; only the redrawing of the property bars
    // is left out then.
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->RedrawPropertyBars(true, false);
    }
}

void CTreeDocument::SetPathToApp()
{
    // LoadCommon hands m_strPathToApp to LoadProperties, so the folder is not changed here while a
    // serialization holds the lock.
    if (!CheckWorkingLock())
    {
        return;
    }
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    m_strPathToApp = (pApp != nullptr ? pApp->GetExePath() : std::string()) + "/";
    ReleaseWorkingLock();
}

void CTreeDocument::ShowDVRWarning()
{
    const std::string strText =
        std::string("WARNING:  You have attempted to open a compiled Dravolith Model ('.dvr' file).\n") +
        "'.dvr' files are tree models that have been optimized for use in real-time\n" +
        "applications by the Dravolith Compiler and can not be edited.\n\n" +
        "In order to edit this model you must locate the '.dvm' (Dravolith Procedural\n" +
        "Model) that was used to generate this file, edit that file in the Dravolith\n" +
        "Zerodar, and recompile it.\n\n" +
        "Please see the help page entitled 'The Dravolith Pipeline' for more information.";
    // The text is passed as an argument and not as the format, so a percent sign in it would be
    // printed as it is.
    OrlPrint("<alert> %s", strText.c_str());
}

void CTreeDocument::SetPathToFileFolder(const std::string& strPath)
{
    // Sets the same member as SetPathToApp, so whichever ran last decides the folder. The slash is
    // kept: "trees/oak.dvm" gives "trees/", and a bare file name gives an empty path.
    const std::size_t uiSlash = strPath.find_last_of("/\\");
    m_strPathToApp = uiSlash == std::string::npos ? std::string() : strPath.substr(0, uiSlash + 1);
}
