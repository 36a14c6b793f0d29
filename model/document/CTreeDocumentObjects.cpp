// Reading the nodes, scene objects and single objects of a model document.

#include "model/document/CTreeDocument.h"

#include "assets/CAssets.h"
#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/services/CModelRuleScript.h"
#include "model/tree/CStartNode.h"

#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"
#include "scene/CCollisionObject.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"
#include "scene/OrlLight.h"

#include <QUuid>

#include <memory>

namespace
{
// A new identifier from the application services; from Qt when none are published.
ORL_GUID FreshGuid()
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        return pApp->CreateUuid();
    }
    const QUuid cUuid = QUuid::createUuid();
    ORL_GUID cGuid{};
    cGuid.m_uData1 = cUuid.data1;
    cGuid.m_uData2 = cUuid.data2;
    cGuid.m_uData3 = cUuid.data3;
    for (int i = 0; i < 8; ++i)
    {
        cGuid.m_aData4[i] = cUuid.data4[i];
    }
    return cGuid;
}

// The stored identifier of the element at the cursor; false when the element is missing or is not
// 16 bytes of Base64.
bool ReadGuid(const OrlXMLInterface* pXml, const std::string& strElement, ORL_GUID& cGuid)
{
    const std::string strText = pXml->ReadString(strElement, CTreeDocument::UNKNOWN_STRING);
    ORL_GUID cRead{};
    if (strText == CTreeDocument::UNKNOWN_STRING ||
        !OrlXMLInterface::Base64DecodeExact(strText, reinterpret_cast<char*>(&cRead), sizeof(ORL_GUID)))
    {
        return false;
    }
    cGuid = cRead;
    return true;
}
} // namespace

OrlPropertyContainer* CTreeDocument::LoadNode(OrlMasterXMLInterface* pXml, bool bUseExisting,
                                              bool bKeepIdentifiers, SAssetImportRemap* pRemap)
{
    const std::string strParent = pXml->ReadString("ParentGUID", UNKNOWN_STRING);
    CNode* pParent = strParent == UNKNOWN_STRING ? nullptr : FindNode(strParent);
    const std::string strGenerator = pXml->ReadString("GeneratorGUID", UNKNOWN_STRING);
    CGenerator* pGenerator = nullptr;
    const auto it = m_mapLoadedGenerators.find(strGenerator);
    if (it != m_mapLoadedGenerators.end())
    {
        pGenerator = it->second;
    }
    else if (strGenerator != UNKNOWN_STRING)
    {
        pGenerator = FindGenerator(strGenerator);
    }
    const std::string strType = pXml->ReadStringAttribute("Type", UNKNOWN_STRING);
    ORL_GUID cStored{};
    const bool bGuidRead = ReadGuid(pXml, "GUID", cStored);

    const bool bTree = strType == "Tree";
    if (pRemap != nullptr && bTree)
    {
        // An imported tree node stands for the model's own.
        if (g_pGuidNodeMap != nullptr && bGuidRead)
        {
            (*g_pGuidNodeMap)[cStored] = m_cModel.GetStartNode();
        }
        return m_cModel.GetStartNode();
    }
    if (!bTree && pParent == nullptr)
    {
        ++m_mapLoadLosses["nodes without their parent node"];
        return nullptr;
    }
    if (pGenerator == nullptr)
    {
        ++m_mapLoadLosses["nodes without their generator"];
        return nullptr;
    }
    CNode* pTemplate = bTree ? nullptr : m_cModel.GetNodeTemplate(strType);
    if (!bTree && pTemplate == nullptr)
    {
        ++m_mapLoadLosses["nodes of an unknown type"];
        return nullptr;
    }
    // A node joins only a generator of its own kind: a document whose identifiers repeat names other
    // generators than the ones that made its nodes, and a generator computes its nodes as its kind's.
    const CNode* pKind = pGenerator->GetTemplateNode();
    if (pKind == nullptr || pKind->GetType() != strType)
    {
        ++m_mapLoadLosses["nodes naming a generator of another kind"];
        return nullptr;
    }

    CNode* pNode = bUseExisting && bGuidRead ? FindNode(cStored) : nullptr;
    CNode* pCreated = nullptr;
    if (pNode == nullptr)
    {
        if (bTree && m_cModel.GetStartNode() != nullptr)
        {
            ++m_mapLoadLosses["second tree nodes"];
            return nullptr;
        }
        std::unique_ptr<CNode> pNew;
        if (bTree)
        {
            pNew = std::make_unique<CStartNode>();
        }
        else
        {
            pNew = pTemplate->Clone();
        }
        if (pNew == nullptr)
        {
            return nullptr;
        }
        pNode = pCreated = pNew.release();
        // A second node under an identifier read before gets a fresh one; its children, which name the
        // identifier, go to the first.
        const bool bDuplicate = bGuidRead && g_pGuidNodeMap != nullptr && g_pGuidNodeMap->count(cStored) != 0;
        if (!bGuidRead)
        {
            ++m_mapLoadLosses["identifiers that are not 16 bytes of Base64 (fresh ones given)"];
        }
        else if (bDuplicate)
        {
            ++m_mapLoadLosses["identifiers of a node read before (fresh ones given)"];
        }
        const bool bKeep = bGuidRead && !bDuplicate && bKeepIdentifiers && pRemap == nullptr;
        pNode->SetGuid(bKeep ? cStored : FreshGuid());
        if (g_pGuidNodeMap != nullptr && bGuidRead && !bDuplicate)
        {
            (*g_pGuidNodeMap)[cStored] = pNode;
        }
        if (pParent != nullptr)
        {
            pParent->AddChild(pNode, true);
        }
        else
        {
            m_cModel.AdoptStartNode(pNode);
        }
    }
    if (pNode->GetGenerator() == nullptr)
    {
        pNode->SetGenerator(pGenerator);
        pGenerator->AddNode(pNode);
    }
    LoadCommon(pXml, pNode, false, pRemap);
    return pCreated;
}

OrlPropertyContainer* CTreeDocument::LoadSceneObject(OrlMasterXMLInterface* pXml, const std::string& strKind,
                                                     bool bUseExisting, bool bKeepIdentifiers,
                                                     SAssetImportRemap* pRemap)
{
    const std::string strGuid = pXml->ReadString("GUID", UNKNOWN_STRING);
    OrlDisplayObject* pObject = nullptr;
    if (bUseExisting)
    {
        if (strKind == "Force")
            pObject = FindForce(strGuid);
        else if (strKind == "CollisionObject")
            pObject = FindCollisionObject(strGuid);
        else if (strKind == "SceneCamera")
            pObject = FindSceneCamera(strGuid);
        else
            pObject = FindProjector(strGuid);
    }
    OrlDisplayObject* pCreated = nullptr;
    if (pObject == nullptr)
    {
        if (strKind == "Force")
            pObject = CObjectManager::NewForceObject(&m_cModel, CForceObject::FORCE_DIRECTION);
        else if (strKind == "CollisionObject")
            pObject = CObjectManager::NewCollisionObject(&m_cModel);
        else if (strKind == "SceneCamera")
            pObject = CObjectManager::NewCamera(&m_cModel);
        else
            pObject = CObjectManager::NewProjector(&m_cModel, static_cast<CProjector::EType>(0));
        if (pObject == nullptr)
        {
            return nullptr;
        }
        pCreated = pObject;
        // A whole document (and an undo step) keeps the identifiers of its scene objects, so that it saves
        // the same again; a paste makes new objects with identifiers of their own.
        ORL_GUID cGuid{};
        if (bKeepIdentifiers && pRemap == nullptr && ReadGuid(pXml, "GUID", cGuid))
        {
            pObject->SetGuid(cGuid);
        }
        AddObject(pObject);
    }
    LoadCommon(pXml, pObject, false, pRemap);
    return pCreated;
}

void CTreeDocument::LoadSingleObject(OrlMasterXMLInterface* pXml, const std::string& strKind)
{
    OrlPropertyContainer* pObject = nullptr;
    if (strKind == "Window")
    {
        pObject = this;
    }
    else if (strKind == "Light")
    {
        pObject = m_cModel.GetLight();
    }
    else if (strKind == "Fan")
    {
        pObject = m_cModel.GetFan();
    }
    else if (strKind == "Assets")
    {
        CAssets* pAssets = m_cModel.GetAssets();
        if (pXml->LockRoot())
        {
            pAssets->LoadSpecial(pXml, nullptr, nullptr, m_strPathToApp);
            pXml->UnlockRoot();
        }
        // Name, identifier and hidden state when the element has them (older documents do not).
        const std::string strName = pXml->ReadString("Name", UNKNOWN_STRING);
        if (strName != UNKNOWN_STRING)
        {
            pAssets->SetName(strName);
        }
        ORL_GUID cGuid{};
        if (m_bLoading && ReadGuid(pXml, "GUID", cGuid))
        {
            pAssets->SetGuid(cGuid);
        }
        pAssets->Hide(pXml->ReadBool("Hidden", pAssets->IsHiddenRaw()));
        // The library has no properties of its own.
        return;
    }
    else if (strKind == "RuleScript")
    {
        ReadRuleScriptIdentity(pXml);
        CModelRuleScript* pScript = m_cModel.GetRuleScript();
        if (pScript != nullptr && pXml->MoveToChildNode("Extra"))
        {
            if (pXml->LockRoot())
            {
                pScript->Load(pXml);
                pXml->UnlockRoot();
            }
            pXml->MoveToParent();
            ApplyRuleValues(pXml, pScript);
        }
        return;
    }
    if (pObject != nullptr)
    {
        // A whole document keeps the identifiers of its single objects too.
        ORL_GUID cGuid{};
        if (m_bLoading && ReadGuid(pXml, "GUID", cGuid))
        {
            pObject->SetGuid(cGuid);
        }
        LoadCommon(pXml, pObject, false);
    }
}

void CTreeDocument::ReportLoadLosses()
{
    for (const auto& sLoss : m_mapLoadLosses)
    {
        OrlWarning("Tree Document : " + std::to_string(sLoss.second) + " " + sLoss.first +
                   " left out of the document.\n");
    }
    m_mapLoadLosses.clear();
}
