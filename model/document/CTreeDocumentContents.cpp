// The whole model document in its fixed order, and the document's own part of it ("Window").

#include "model/document/CTreeDocument.h"

#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/services/CModelRuleScript.h"

#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"
#include "scene/CCollisionObject.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"
#include "scene/CProjector.h"
#include "scene/CSceneCamera.h"
#include "scene/OrlLight.h"

#include <algorithm>
#include <cstddef>
#include <limits>

ORL_GUID CTreeDocument::GetClassID() const
{
    return ORL_GUID{0x5B0E2C71u, 0x94D3u, 0x4F6Au, {0x8C, 0x2E, 0x13, 0x7A, 0xD4, 0x60, 0x9B, 0xE5}};
}

std::string CTreeDocument::GetType() const
{
    return "TreeDocument";
}

void CTreeDocument::Save(OrlXMLInterface* pXml)
{
    m_cModel.Save(pXml);
}

void CTreeDocument::Load(OrlXMLInterface* pXml)
{
    m_cModel.Load(pXml);
}

void CTreeDocument::SaveDocumentContents(OrlMasterXMLInterface* pXml, const std::string& strThumbnail)
{
    if (pXml == nullptr)
    {
        return;
    }
    pXml->MoveToRootNode();
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp == nullptr || !pApp->IsAutoSaving())
    {
        // The file browser reads a size below 1 as no thumbnail.
        const std::size_t uiSize =
            std::min<std::size_t>(strThumbnail.size(), std::numeric_limits<int>::max());
        pXml->WriteInt("ThumbnailSize", static_cast<int>(uiSize));
        pXml->WriteData("Thumbnail", strThumbnail.data(), static_cast<unsigned>(uiSize));
    }
    if (m_bSmartSave)
    {
        pXml->WriteBool("SmartSave", true);
    }
    pXml->WriteBool("RecoverWindFromV8", false);
    // Without application services the reference figure has its usual height of 6 units.
    pXml->WriteFloat("SceneUnitScale", pApp != nullptr ? pApp->GetManHeight() : 6.0f);

    // The figures of the geometry as computed, also where no window has drawn it.
    m_cModel.RefreshStats();
    SaveStats(pXml);
    SaveTreeInfo(pXml);
    SaveCoreCollisionObjects(pXml);
    SaveLoadGenerateCollisionDialog(pXml, true);
    SaveLoadDrawFlags(pXml, true);
    SaveLoadQuickSave(pXml, true);
    SaveLoadUnwrapDialog(pXml, true);
    pXml->MoveToRootNode();

    SaveObject(this, pXml, 0, false);
    SaveObject(m_cModel.GetLight(), pXml, 0, false);
    SaveObject(m_cModel.GetFan(), pXml, 0, false);
    SaveAssets(pXml);
    SaveRuleScript(pXml);
    for (CForceObject* pForce : m_cModel.GetForceObjects())
    {
        SaveObject(pForce, pXml, 0, false);
    }
    SaveGeneratorGraph(pXml);
    for (CCollisionObject* pObject : m_cModel.GetCollisionObjects())
    {
        SaveObject(pObject, pXml, 0, false);
    }
    for (CSceneCamera* pCamera : m_cModel.GetSceneCameras())
    {
        SaveObject(pCamera, pXml, 0, false);
    }
    for (CProjector* pProjector : m_cModel.GetProjectors())
    {
        SaveObject(pProjector, pXml, 0, false);
    }
    if (m_bSaveExportData)
    {
        pXml->AddAndMoveToChildNode("DVE");
        pXml->WriteString("TextureSaveFormat", m_strTextureSaveFormat);
        pXml->MoveToRootNode();
    }
    SaveNodeTree(pXml);
    pXml->MoveToRootNode();
}

void CTreeDocument::SaveAssets(OrlMasterXMLInterface* pXml)
{
    pXml->MoveToRootNode();
    pXml->AddAndMoveToChildNode("Assets");
    if (pXml->LockRoot())
    {
        // File names relative to the working folder, as the properties write theirs.
        m_cModel.GetAssets()->SaveSpecial(pXml, m_bSaveWithAssets, m_bSaveExportData, m_strPathToApp, true);
        pXml->UnlockRoot();
    }
    // The library is an object of the document like the others: its name, identifier and hidden state
    // follow its own children.
    const CAssets* pAssets = m_cModel.GetAssets();
    pXml->WriteString("Name", pAssets->GetName());
    pXml->WriteData("GUID", reinterpret_cast<const char*>(&pAssets->GetGuid()), sizeof(ORL_GUID));
    pXml->WriteBool("Hidden", pAssets->IsHiddenRaw());
    pXml->AddAndMoveToChildNode("Properties");
    pXml->MoveToRootNode();
}

void CTreeDocument::SaveRuleScript(OrlMasterXMLInterface* pXml)
{
    pXml->MoveToRootNode();
    pXml->AddAndMoveToChildNode("RuleScript");
    // An object of the document like the others: its name and identifier, then its own data. It is no
    // display object, so it has no hidden state.
    pXml->WriteString("Name", m_cModel.GetRuleScriptName());
    pXml->WriteData("GUID", reinterpret_cast<const char*>(&m_cModel.GetRuleScriptGuid()), sizeof(ORL_GUID));
    pXml->AddAndMoveToChildNode("Extra");
    if (CModelRuleScript* pScript = m_cModel.GetRuleScript(); pScript != nullptr && pXml->LockRoot())
    {
        pScript->Save(pXml);
        pXml->UnlockRoot();
    }
    pXml->MoveToParent();
    pXml->AddAndMoveToChildNode("Properties");
    // The rules with their values.
    if (CModelRuleScript* pScript = m_cModel.GetRuleScript(); pScript != nullptr)
    {
        if (OrlPropertyContainer* pRules = pScript->GetRuleContainer())
        {
            SaveProperties(pRules, pXml, false);
        }
    }
    pXml->MoveToRootNode();
}

void CTreeDocument::ApplyRuleValues(OrlMasterXMLInterface* pXml, CModelRuleScript* pScript)
{
    // At the script's element, after Load's compile made the rules: the saved values replace the defaults
    // the compile gave them.
    OrlPropertyContainer* pRules = pScript != nullptr ? pScript->GetRuleContainer() : nullptr;
    if (pRules != nullptr && pXml->MoveToChildNode("Properties"))
    {
        LoadProperties(pRules, pXml, false, nullptr, m_strPathToApp);
        pXml->MoveToParent();
    }
}

void CTreeDocument::ReadRuleScriptIdentity(const OrlXMLInterface* pXml)
{
    // Documents written before the element carried them keep the model's own.
    const std::string strName = pXml->ReadString("Name", UNKNOWN_STRING);
    if (strName != UNKNOWN_STRING)
    {
        m_cModel.SetRuleScriptName(strName);
    }
    const std::string strGuid = pXml->ReadString("GUID", UNKNOWN_STRING);
    ORL_GUID cGuid{};
    if (m_bLoading && strGuid != UNKNOWN_STRING &&
        OrlXMLInterface::Base64DecodeExact(strGuid, reinterpret_cast<char*>(&cGuid), sizeof(ORL_GUID)))
    {
        m_cModel.SetRuleScriptGuid(cGuid);
    }
}

bool CTreeDocument::LoadRuleScript(OrlMasterXMLInterface* pXml)
{
    if (pXml == nullptr)
    {
        return false;
    }
    CModelRuleScript* pScript = m_cModel.GetRuleScript();
    pXml->PushPosition();
    pXml->MoveToRootNode();
    const bool bElement = pXml->MoveToChildNode("RuleScript");
    if (bElement)
    {
        ReadRuleScriptIdentity(pXml);
    }
    const bool bFound = pScript != nullptr && bElement && pXml->MoveToChildNode("Extra");
    if (bFound && pXml->LockRoot())
    {
        pScript->Load(pXml);
        pXml->UnlockRoot();
    }
    if (bFound)
    {
        pXml->MoveToParent();
        ApplyRuleValues(pXml, pScript);
    }
    pXml->PopPosition();
    return bFound;
}
