// Undo and redo of the tree document, and the generators' held properties.
//
// A step is a snapshot in the document's own XML form of the objects an action is about to change, each
// written once in its state before the first change, plus the identifiers of the objects the action
// creates. Applying a step writes the current state of the same objects into the opposite step, deletes
// the created objects and reads the snapshot back: existing objects are loaded in place, deleted ones are
// made again under their identifiers and put back at their old places in their lists. The records live
// in memory only.

#include "model/document/CTreeDocument.h"

#include "model/document/CHeldPropertiesPacker.h"
#include "model/document/DocumentXmlLists.h"
#include "model/document/TreeDocumentNotices.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/node/CNodeChildren.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"
#include "scene/CCollisionObject.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"
#include "scene/OrlLight.h"

#include <algorithm>
#include <iterator>

namespace
{
template <typename T>
int IndexIn(const std::vector<T*>& vList, const T* pObject)
{
    const auto it = std::find(vList.begin(), vList.end(), pObject);
    return it == vList.end() ? -1 : static_cast<int>(it - vList.begin());
}

// Compresses the open snapshot of the record into its bytes and drops the document.
void CloseRecord(CTreeDocument::SUndoRedoRecord& sRecord)
{
    if (sRecord.m_pXml == nullptr)
    {
        return;
    }
    unsigned int uiSize = 0;
    sRecord.m_pBuffer.reset(sRecord.m_pXml->SaveDataToMemory(uiSize, true));
    sRecord.m_uiBufferSize = sRecord.m_pBuffer != nullptr ? uiSize : 0;
    sRecord.m_pXml.reset();
}
} // namespace

CTreeDocument::SUndoRedoRecord::SUndoRedoRecord() = default;
CTreeDocument::SUndoRedoRecord::~SUndoRedoRecord() = default;

// --- Recording -------------------------------------------------------------------------------------------

int CTreeDocument::UndoKind(const OrlPropertyContainer* pObject)
{
    if (dynamic_cast<const CGenerator*>(pObject) != nullptr)
        return SUndoRedoRecord::KIND_GENERATOR;
    if (dynamic_cast<const CLink*>(pObject) != nullptr)
        return SUndoRedoRecord::KIND_LINK;
    if (dynamic_cast<const CForceObject*>(pObject) != nullptr)
        return SUndoRedoRecord::KIND_FORCE;
    if (dynamic_cast<const CNode*>(pObject) != nullptr)
        return SUndoRedoRecord::KIND_NODE;
    if (dynamic_cast<const CCollisionObject*>(pObject) != nullptr)
        return SUndoRedoRecord::KIND_COLLISION_OBJECT;
    if (dynamic_cast<const CSceneCamera*>(pObject) != nullptr)
        return SUndoRedoRecord::KIND_SCENE_CAMERA;
    if (dynamic_cast<const CProjector*>(pObject) != nullptr)
        return SUndoRedoRecord::KIND_PROJECTOR;
    return SUndoRedoRecord::KIND_OTHER;
}

OrlPropertyContainer* CTreeDocument::FindUndoObject(const SUndoRedoRecord::SNewObject& sObject)
{
    switch (sObject.m_nKind)
    {
        case SUndoRedoRecord::KIND_GENERATOR:
            return FindGenerator(sObject.m_cGuid);
        case SUndoRedoRecord::KIND_LINK:
            return FindLink(sObject.m_cGuid);
        case SUndoRedoRecord::KIND_FORCE:
            return FindForce(sObject.m_cGuid);
        case SUndoRedoRecord::KIND_NODE:
            return FindNode(sObject.m_cGuid);
        case SUndoRedoRecord::KIND_COLLISION_OBJECT:
            return FindCollisionObject(sObject.m_cGuid);
        case SUndoRedoRecord::KIND_SCENE_CAMERA:
            return FindSceneCamera(sObject.m_cGuid);
        case SUndoRedoRecord::KIND_PROJECTOR:
            return FindProjector(sObject.m_cGuid);
        default:
            return nullptr;
    }
}

int CTreeDocument::UndoListIndex(const OrlPropertyContainer* pObject) const
{
    if (const auto* pGenerator = dynamic_cast<const CGenerator*>(pObject))
        return IndexIn(m_cModel.GetGenerators(), pGenerator);
    if (const auto* pLink = dynamic_cast<const CLink*>(pObject))
        return IndexIn(m_cModel.GetLinks(), pLink);
    if (const auto* pNode = dynamic_cast<const CNode*>(pObject))
    {
        const OrlDisplayObject* pParent = pNode->GetParent();
        if (pParent == nullptr)
        {
            return -1;
        }
        const std::vector<OrlDisplayObject*>& vChildren = pParent->GetChildren();
        const auto it = std::find(vChildren.begin(), vChildren.end(), pNode);
        return it == vChildren.end() ? -1 : static_cast<int>(it - vChildren.begin());
    }
    if (const auto* pForce = dynamic_cast<const CForceObject*>(pObject))
        return IndexIn(m_cModel.GetForceObjects(), pForce);
    if (const auto* pCollision = dynamic_cast<const CCollisionObject*>(pObject))
        return IndexIn(m_cModel.GetCollisionObjects(), pCollision);
    if (const auto* pCamera = dynamic_cast<const CSceneCamera*>(pObject))
        return IndexIn(m_cModel.GetSceneCameras(), pCamera);
    if (const auto* pProjector = dynamic_cast<const CProjector*>(pObject))
        return IndexIn(m_cModel.GetProjectors(), pProjector);
    return -1;
}

void CTreeDocument::SaveUndoObject(OrlPropertyContainer* pObject, OrlMasterXMLInterface* pXml)
{
    m_nSnapshotIndex = UndoListIndex(pObject);
    SaveObject(pObject, pXml, 0, false);
    m_nSnapshotIndex = -1;
}

CTreeDocument::SUndoRedoRecord& CTreeDocument::OpenUndoRecord(const std::string& strLabel)
{
    if (!IsUndoRecordOpen() || m_vUndoBuffer.empty() || m_vUndoBuffer.back()->m_pXml == nullptr)
    {
        m_setUndoObjects.clear();
        auto pRecord = std::make_unique<SUndoRedoRecord>();
        pRecord->m_strLabel = strLabel;
        pRecord->m_pXml = std::make_unique<OrlMasterXMLInterface>();
        InitializeXML(pRecord->m_pXml.get());
        pRecord->m_ullState = m_ullNextState++;
        m_vUndoBuffer.push_back(std::move(pRecord));
        while (m_vUndoBuffer.size() > m_uiMaxUndoRedoBufferSize)
        {
            // The state before the oldest kept step is the one after the dropped step.
            m_ullBaseState = m_vUndoBuffer.front()->m_ullState;
            m_vUndoBuffer.erase(m_vUndoBuffer.begin());
        }
        ClearUndoRedo(false, true);
    }
    return *m_vUndoBuffer.back();
}

void CTreeDocument::AddToUndoBuffer(OrlPropertyContainer* pObject, const std::string& strLabel,
                                    bool bNewObject)
{
    if (m_bWorkingLock)
    {
        if (pObject != nullptr)
        {
            OrlPrint("<error> Object [" + pObject->GetName() +
                     "] tried to be added to the undo buffer during a save or load.\n");
        }
        else
        {
            OrlPrint("<error> Null object tried to be added to the undo buffer during a save or load.\n");
        }
        return;
    }
    // What an applied step changes is written into its opposite step; reactions of the objects it
    // reloads record nothing of their own.
    if (pObject == nullptr || m_bUndoing)
    {
        return;
    }
    SUndoRedoRecord& sRecord = OpenUndoRecord(strLabel);
    const auto sKey = std::make_pair(static_cast<const OrlPropertyContainer*>(pObject), pObject->GetGuid());
    if (!bNewObject && m_setUndoObjects.count(sKey) == 0)
    {
        // The working folder of an operation under way stays as it was.
        const std::string strPath = m_strPathToApp;
        SetPathToApp();
        SaveUndoObject(pObject, sRecord.m_pXml.get());
        m_strPathToApp = strPath;
        m_setUndoObjects.insert(sKey);
    }
    if (sRecord.m_strLabel != strLabel)
    {
        sRecord.m_strLabel = "multiple actions";
    }
    if (bNewObject)
    {
        sRecord.m_vNewObjects.push_back({pObject->GetGuid(), UndoKind(pObject)});
        m_setUndoObjects.insert(sKey);
    }
}

void CTreeDocument::AddAssetsToUndoBuffer(const std::string& strLabel)
{
    if (m_bWorkingLock)
    {
        OrlPrint("<error> The asset library tried to be added to the undo buffer during a save or load.\n");
        return;
    }
    if (m_bUndoing)
    {
        return;
    }
    SUndoRedoRecord& sRecord = OpenUndoRecord(strLabel);
    // The library is no object of the lists: it is kept under a key that no object carries.
    const auto sKey = std::make_pair(static_cast<const OrlPropertyContainer*>(nullptr), ORL_GUID{});
    if (m_setUndoObjects.count(sKey) == 0)
    {
        // The working folder is set before the lock is taken: setting it takes the lock itself.
        const std::string strPath = m_strPathToApp;
        SetPathToApp();
        if (CheckWorkingLock())
        {
            sRecord.m_pXml->PushPosition();
            SaveAssets(sRecord.m_pXml.get());
            sRecord.m_pXml->PopPosition();
            ReleaseWorkingLock();
            m_setUndoObjects.insert(sKey);
        }
        m_strPathToApp = strPath;
    }
    if (sRecord.m_strLabel != strLabel)
    {
        sRecord.m_strLabel = "multiple actions";
    }
}

void CTreeDocument::EndUndoBufferRecord()
{
    if (!m_setUndoObjects.empty() && !m_vUndoBuffer.empty())
    {
        CloseRecord(*m_vUndoBuffer.back());
        UpdateModifiedFromState();
    }
    m_setUndoObjects.clear();
}

void CTreeDocument::ClearUndoRedo(bool bUndo, bool bRedo)
{
    if (bUndo)
    {
        m_ullBaseState = CurrentState();
        m_vUndoBuffer.clear();
        // No record is open any more: the next recording opens one.
        m_setUndoObjects.clear();
    }
    if (bRedo)
    {
        m_vRedoBuffer.clear();
    }
}

// --- States and labels -----------------------------------------------------------------------------------

unsigned long long CTreeDocument::CurrentState() const
{
    return m_vUndoBuffer.empty() ? m_ullBaseState : m_vUndoBuffer.back()->m_ullState;
}

void CTreeDocument::UpdateModifiedFromState()
{
    m_bModified = CurrentState() != m_ullSavedState;
}

void CTreeDocument::MarkSavePoint()
{
    m_ullSavedState = CurrentState();
    m_bModified = false;
}

std::string CTreeDocument::GetUndoText() const
{
    return m_vUndoBuffer.empty() ? std::string("Nothing to undo")
                                 : "Undo " + m_vUndoBuffer.back()->m_strLabel;
}

std::string CTreeDocument::GetRedoText() const
{
    return m_vRedoBuffer.empty() ? std::string("Nothing to redo")
                                 : "Redo " + m_vRedoBuffer.back()->m_strLabel;
}

// --- Applying a step -------------------------------------------------------------------------------------

void CTreeDocument::BeginNodeTable(std::map<ORL_GUID, CNode*>& mapNodes)
{
    mapNodes.clear();
    // Gathered and sorted first, then appended in order: far quicker than inserting in walk order.
    std::vector<std::pair<ORL_GUID, CNode*>> vNodes;
    if (CNode* pRoot = m_cModel.GetStartNode())
    {
        dvnode::ForEachNodeBelow(*pRoot, [&](CNode& cNode) { vNodes.emplace_back(cNode.GetGuid(), &cNode); });
    }
    // Stable: of two nodes that bear one identifier, the first met in the walk is kept, as before.
    std::stable_sort(vNodes.begin(), vNodes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& sNode : vNodes)
    {
        mapNodes.emplace_hint(mapNodes.end(), sNode.first, sNode.second);
    }
    g_pGuidNodeMap = &mapNodes;
    m_bNodeTableComplete = true;
}

void CTreeDocument::EndNodeTable()
{
    g_pGuidNodeMap = nullptr;
    m_bNodeTableComplete = false;
}

void CTreeDocument::SaveObjectsFromXML(OrlMasterXMLInterface* pSource, OrlMasterXMLInterface* pTarget)
{
    if (pSource == nullptr || pTarget == nullptr || !pSource->IsValid())
    {
        return;
    }
    pSource->PushPosition();
    pSource->MoveToRootNode();
    if (pSource->MoveToChildNode("Window"))
    {
        SaveUndoObject(this, pTarget);
    }
    pSource->MoveToRootNode();
    if (pSource->MoveToChildNode("Assets") && CheckWorkingLock())
    {
        pTarget->PushPosition();
        SaveAssets(pTarget);
        pTarget->PopPosition();
        ReleaseWorkingLock();
    }
    const std::pair<const char*, OrlPropertyContainer*> aSingles[] = {{"Light", m_cModel.GetLight()},
                                                                      {"Fan", m_cModel.GetFan()}};
    for (const auto& sSingle : aSingles)
    {
        pSource->MoveToRootNode();
        if (sSingle.second != nullptr && pSource->MoveToChildNode(sSingle.first))
        {
            SaveUndoObject(sSingle.second, pTarget);
        }
    }
    // The object an element of list uiPass names, or null.
    const auto FindListed = [this](std::size_t uiPass, const std::string& strGuid) -> OrlPropertyContainer*
    {
        switch (uiPass)
        {
            case 0:
                return FindForce(strGuid);
            case 1:
                return FindGenerator(strGuid);
            case 2:
                return FindLink(strGuid);
            case 3:
                return FindNode(strGuid);
            case 4:
                return FindCollisionObject(strGuid);
            case 5:
                return FindSceneCamera(strGuid);
            default:
                return FindProjector(strGuid);
        }
    };
    // Every object list, the projectors included, so that a redo gives them back too.
    for (std::size_t uiPass = 0; uiPass < std::size(c_aPasses); ++uiPass)
    {
        ForEachListElement(pSource, c_aPasses[uiPass], c_aPassObject[uiPass],
                           [&]
                           {
                               const std::string strGuid = pSource->ReadString("GUID", UNKNOWN_STRING);
                               if (OrlPropertyContainer* pObject = FindListed(uiPass, strGuid))
                               {
                                   SaveUndoObject(pObject, pTarget);
                               }
                           });
    }
    pSource->PopPosition();
}

void CTreeDocument::UndoRedo(UndoStack& vFrom, UndoStack* pTo)
{
    // A step recorded in this event is closed first; applying it half-written would lose its end.
    if (IsUndoRecordOpen())
    {
        EndUndoBufferRecord();
    }
    // The collision pass reads nodes on its own thread; objects are deleted and reloaded below.
    m_cModel.StopCollisionThread();
    const std::size_t uiGenerators = m_cModel.GetGenerators().size();
    if (!vFrom.empty())
    {
        std::unique_ptr<SUndoRedoRecord> pRecord = std::move(vFrom.back());
        vFrom.pop_back();
        OrlMasterXMLInterface cSnapshot;
        const bool bSnapshot =
            pRecord->m_pBuffer != nullptr &&
            cSnapshot.LoadDataFromMemory(pRecord->m_pBuffer.get(), pRecord->m_uiBufferSize) &&
            cSnapshot.IsValid();
        pRecord->m_pBuffer.reset();
        pRecord->m_uiBufferSize = 0;

        std::map<ORL_GUID, CNode*> mapNodes;
        BeginNodeTable(mapNodes);
        std::unique_ptr<SUndoRedoRecord> pOpposite;
        const std::string strPath = m_strPathToApp;
        // Also without an opposite step: the deletions below ask nothing and nothing is recorded.
        m_bUndoing = true;
        // File names in the snapshot are relative to the folder it was written with.
        SetPathToApp();
        if (pTo != nullptr)
        {
            pOpposite = std::make_unique<SUndoRedoRecord>();
            pOpposite->m_strLabel = pRecord->m_strLabel;
            pOpposite->m_ullState = pRecord->m_ullState;
            pOpposite->m_pXml = std::make_unique<OrlMasterXMLInterface>();
            InitializeXML(pOpposite->m_pXml.get());
            m_bSaving = true;
            if (bSnapshot)
            {
                SaveObjectsFromXML(&cSnapshot, pOpposite->m_pXml.get());
            }
        }

        // The objects the step created go; the opposite step keeps them so that it can make them again.
        std::vector<OrlPropertyContainer*> vDelete;
        std::set<const OrlPropertyContainer*> setDelete;
        const auto Delete = [&](OrlPropertyContainer* pObject)
        {
            if (pObject == nullptr || !setDelete.insert(pObject).second)
            {
                return;
            }
            if (pOpposite != nullptr)
            {
                SaveUndoObject(pObject, pOpposite->m_pXml.get());
            }
            vDelete.push_back(pObject);
        };
        for (const SUndoRedoRecord::SNewObject& sNew : pRecord->m_vNewObjects)
        {
            Delete(FindUndoObject(sNew));
        }
        // A link that still joins a generator that goes would be left with an open end: it goes too.
        const std::vector<OrlPropertyContainer*> vCreated = vDelete;
        for (OrlPropertyContainer* pObject : vCreated)
        {
            if (auto* pGenerator = dynamic_cast<CGenerator*>(pObject))
            {
                std::vector<CLink*> vAttached;
                m_cModel.GetAllLinksTo(pGenerator, vAttached);
                m_cModel.GetAllLinksFrom(pGenerator, vAttached);
                for (CLink* pLink : vAttached)
                {
                    Delete(pLink);
                }
            }
        }
        if (!vDelete.empty())
        {
            EndNodeTable();
            m_cModel.DeleteObjects(vDelete, false);
            BeginNodeTable(mapNodes);
        }

        // The snapshot back: objects that exist are loaded in place, the others made again.
        m_mapLoadedGenerators.clear();
        m_bSaving = false;
        m_bLoading = true;
        std::vector<std::pair<OrlPropertyContainer*, int>> vRecreated;
        if (bSnapshot)
        {
            for (const char* szSingle : {"Window", "Assets", "Light", "Fan"})
            {
                cSnapshot.MoveToRootNode();
                if (cSnapshot.MoveToChildNode(szSingle))
                {
                    LoadObject(&cSnapshot, true, true, nullptr);
                }
            }
            for (std::size_t uiPass = 0; uiPass < std::size(c_aPasses); ++uiPass)
            {
                cSnapshot.MoveToRootNode();
                if (!cSnapshot.MoveToChildNode(c_aPasses[uiPass]))
                {
                    continue;
                }
                // A node is read once its parent node exists: a step may hold a node before the parent
                // that went with it (deepest first). Rounds go on while they read something; the last
                // reads what is left, which the reader then reports.
                const bool bNodes = std::string(c_aPassObject[uiPass]) == "Node";
                std::set<std::size_t> setRead;
                bool bLastRound = !bNodes;
                for (;;)
                {
                    bool bRead = false;
                    bool bWaiting = false;
                    std::size_t uiChild = 0;
                    for (bool bMore = cSnapshot.MoveToFirstChildNode(); bMore;
                         bMore = cSnapshot.MoveToNextSibling(), ++uiChild)
                    {
                        if (cSnapshot.GetNodeName() != c_aPassObject[uiPass] || setRead.count(uiChild) != 0)
                        {
                            continue;
                        }
                        if (!bLastRound)
                        {
                            const std::string strParent = cSnapshot.ReadString("ParentGUID", UNKNOWN_STRING);
                            if (strParent != UNKNOWN_STRING && FindNode(strParent) == nullptr)
                            {
                                bWaiting = true;
                                continue;
                            }
                        }
                        setRead.insert(uiChild);
                        bRead = true;
                        const int nIndex = cSnapshot.ReadIntAttribute("ListIndex", -1);
                        if (OrlPropertyContainer* pCreated = LoadObject(&cSnapshot, true, true, nullptr))
                        {
                            vRecreated.emplace_back(pCreated, nIndex);
                        }
                    }
                    cSnapshot.MoveToParent();
                    if (bLastRound || !bWaiting)
                    {
                        break;
                    }
                    bLastRound = !bRead;
                }
                if (uiPass == 0)
                {
                    m_cModel.UpdateForcesOnGenerators();
                }
            }
            // Back to their old places: in rising order every object before a place is there already.
            std::vector<std::pair<OrlPropertyContainer*, int>> vPlaces = vRecreated;
            std::stable_sort(vPlaces.begin(), vPlaces.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; });
            for (const auto& sPlace : vPlaces)
            {
                if (sPlace.second >= 0)
                {
                    m_cModel.MoveToListPosition(sPlace.first, static_cast<std::size_t>(sPlace.second));
                }
            }
        }
        m_mapLoadedGenerators.clear();
        EndNodeTable();
        ReportLoadLosses();
        if (pOpposite != nullptr)
        {
            for (const auto& sCreated : vRecreated)
            {
                pOpposite->m_vNewObjects.push_back({sCreated.first->GetGuid(), UndoKind(sCreated.first)});
            }
            CloseRecord(*pOpposite);
            pTo->push_back(std::move(pOpposite));
        }
        m_bLoading = false;
        m_bUndoing = false;
        m_strPathToApp = strPath;
    }
    m_strPathToApp.clear();
    m_cModel.UpdateForcesOnGenerators();
    m_cModel.GeneratorsChanged();
    m_cModel.UpdateActiveGenerators();
    m_cModel.NeedsCompute();
    m_cModel.m_bClearDisplayLists = true;
    UpdateModifiedFromState();
    ViewNotices().RedrawActiveView();
    if (m_cModel.GetGenerators().size() != uiGenerators)
    {
        if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        {
            pApp->OrganizeSandbox(false);
        }
    }
}

void CTreeDocument::RestorePreviousUndoBuffer()
{
    EndUndoBufferRecord();
    UndoRedo(m_vUndoBuffer, nullptr);
    ClearUndoRedo(false, true);
}

// --- Held properties -------------------------------------------------------------------------------------

void CTreeDocument::HoldProperties(CGenerator* pGenerator)
{
    if (pGenerator == nullptr)
    {
        return;
    }
    // The element is written here, where the properties live, in deferred form: its document is built
    // where the batch is packed.
    auto pXml = std::make_unique<OrlMasterXMLInterface>();
    pXml->NewDeferredData("Dravolith", "");
    SaveObject(pGenerator, pXml.get(), 0, true);
    m_vHeldToPack.emplace_back(pGenerator->GetGuid(), std::move(pXml));
    if (m_vHeldToPack.size() < CHeldPropertiesPacker::c_uiBatchCopies)
    {
        return;
    }
    // The batch is packed on threads of its own while this thread writes the next; with one thread
    // the batch is packed here.
    const int nThreads = m_cModel.GetComputeThreadCount();
    if (nThreads < 2)
    {
        PackHeldProperties();
        return;
    }
    if (m_pHeldPacker == nullptr)
    {
        m_pHeldPacker = std::make_unique<CHeldPropertiesPacker>();
    }
    FileHeldProperties(m_pHeldPacker->Start(std::move(m_vHeldToPack), nThreads - 1));
    m_vHeldToPack.clear();
}

void CTreeDocument::PackHeldProperties()
{
    if (m_pHeldPacker != nullptr)
    {
        FileHeldProperties(m_pHeldPacker->Take());
    }
    if (!m_vHeldToPack.empty())
    {
        FileHeldProperties(CHeldPropertiesPacker::Pack(m_vHeldToPack, m_cModel.GetComputeThreadCount()));
        m_vHeldToPack.clear();
    }
}

void CTreeDocument::FileHeldProperties(std::vector<SHeldPropertiesBlock> vPacked)
{
    // The blocks move into the map: a copy would allocate each anew and give the packers' memory back
    // from this thread.
    for (SHeldPropertiesBlock& sPacked : vPacked)
    {
        if (sPacked.m_bPacked)
        {
            m_mapHeldProperties[sPacked.m_cGuid] = std::move(sPacked.m_strBlock);
        }
        else
        {
            m_mapHeldProperties.erase(sPacked.m_cGuid);
        }
    }
}

void CTreeDocument::RevertProperties(CGenerator* pGenerator)
{
    PackHeldProperties();
    m_bLoading = true;
    m_bRevertingProperties = true;
    const auto it =
        pGenerator != nullptr ? m_mapHeldProperties.find(pGenerator->GetGuid()) : m_mapHeldProperties.end();
    OrlMasterXMLInterface cXml;
    if (it != m_mapHeldProperties.end() &&
        cXml.LoadDataFromMemory(it->second.data(), static_cast<unsigned int>(it->second.size())))
    {
        cXml.MoveToRootNode();
        if (cXml.MoveToChildNode("Generators") && cXml.MoveToChildNode("Generator"))
        {
            LoadObject(&cXml, false, false, pGenerator);
            pGenerator->MarkNodesAsDirty();
            pGenerator->InvokeCalculate();
        }
    }
    m_bLoading = false;
    m_bRevertingProperties = false;
    m_mapLoadedGenerators.clear();
    dvdocument::AnnounceRestoredValues(m_cModel);
}
