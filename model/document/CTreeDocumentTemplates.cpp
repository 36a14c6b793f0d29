// Templates (".dvt"): the selected generators and the links among them written in template form, and
// added to a model again below the selected generators. Template files are outside input: their
// generators and links are read with the same checks as a document's. A loaded template's "Version"
// becomes the model's document version; saves still write this program's.

#include "model/document/CTreeDocument.h"

#include "model/document/CObjectManager.h"
#include "model/document/DocumentXmlLists.h"
#include "model/document/TreeDocumentNotices.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>

namespace
{
// Reads a template document; false, with the reason told once, when it cannot be read or is none.
bool ReadTemplate(OrlMasterXMLInterface& cXml, const std::string& strPath)
{
    if (!cXml.LoadDataFromFile(strPath))
    {
        OrlPrint("<alert>" + cXml.GetLastError() + ".\n");
        return false;
    }
    if (cXml.GetRootNodeName() != "Dravolith")
    {
        OrlPrint("<alert>File [" + strPath +
                 "] is not a valid Dravolith template file: its root element is not <Dravolith>.\n");
        return false;
    }
    return true;
}

// nLevel moved by nOffset, kept within the levels a document may carry.
int ShiftedLevel(int nLevel, int nOffset)
{
    const std::int64_t nShifted = std::int64_t{nLevel} + nOffset;
    return static_cast<int>(std::clamp<std::int64_t>(nShifted, 0, CGenerator::c_nMaxLevel));
}

// The version that a template says its values were written for: its root's "Version"; this program's
// when the root has none, or one that is not finite.
float TemplateVersion(OrlMasterXMLInterface& cXml)
{
    cXml.MoveToRootNode();
    const float fVersion = cXml.ReadFloatAttribute("Version", CTreeModel::c_fDocumentVersion);
    return std::isfinite(fVersion) ? fVersion : CTreeModel::c_fDocumentVersion;
}
} // namespace

bool CTreeDocument::SaveTemplateFile(const std::string& strPath)
{
    bool bSaved = false;
    if (!strPath.empty() && CheckWorkingLock())
    {
        m_bSaving = true;
        SetPathToFileFolder(strPath);
        OrlMasterXMLInterface cXml;
        InitializeXML(&cXml);
        ReleaseWorkingLock();
        // The tree generator never belongs to a template.
        std::vector<CGenerator*> vWritten;
        for (CGenerator* pGenerator : m_cModel.GetGenerators())
        {
            if (pGenerator->IsSelected() && pGenerator->GetType() != "Tree")
            {
                vWritten.push_back(pGenerator);
            }
        }
        int nMinLevel = INT_MAX;
        for (const CGenerator* pGenerator : vWritten)
        {
            nMinLevel = std::min(nMinLevel, pGenerator->GetLevel());
        }
        // Levels are never negative, so 1 - nMinLevel cannot overflow.
        const int nOffset = vWritten.empty() ? 0 : 1 - nMinLevel;
        const std::set<const CGenerator*> setWritten(vWritten.begin(), vWritten.end());
        for (CGenerator* pGenerator : vWritten)
        {
            SaveObject(pGenerator, &cXml, nOffset, true);
        }
        for (CLink* pLink : m_cModel.GetLinks())
        {
            if (setWritten.count(pLink->GetSourceGenerator()) != 0 &&
                setWritten.count(pLink->GetTargetGenerator()) != 0)
            {
                SaveObject(pLink, &cXml, 0, true);
            }
        }
        bSaved = cXml.SaveDataToFile(strPath, m_cModel.CompressSaveFile());
        m_strPathToApp.clear();
    }
    if (!bSaved)
    {
        OrlPrint("<alert>There was an error saving to the file [" + strPath + "]\n");
    }
    m_bSaving = false;
    return bSaved;
}

std::vector<CGenerator*> CTreeDocument::ReadTemplateObjects(OrlMasterXMLInterface* pXml, bool bInternal)
{
    std::vector<CGenerator*> vGenerators;
    const bool bIndexStarted = BeginReadIndex();
    const std::pair<const char*, const char*> aLists[] = {{"Generators", "Generator"}, {"Links", "Link"}};
    const auto ReadOne = [&]()
    {
        OrlPropertyContainer* pObject = LoadObject(pXml, false, false, nullptr);
        if (pObject == nullptr)
        {
            return;
        }
        auto* pGenerator = dynamic_cast<CGenerator*>(pObject);
        if (pGenerator != nullptr)
        {
            vGenerators.push_back(pGenerator);
        }
        if (bInternal)
        {
            return;
        }
        // Undo records serialize objects themselves: the lock and the loading mark are let go
        // around them.
        ReleaseWorkingLock();
        m_bLoading = false;
        if (pGenerator != nullptr)
        {
            NameGenerator(*pGenerator, UniqueGeneratorName(pGenerator->GetName(), pGenerator));
        }
        AddToUndoBuffer(pObject, "load template", true);
        CheckWorkingLock();
        m_bLoading = true;
    };
    for (const auto& sList : aLists)
    {
        ForEachListElement(pXml, sList.first, sList.second, ReadOne);
    }
    EndReadIndex(bIndexStarted);
    pXml->MoveToRootNode();
    return vGenerators;
}

void CTreeDocument::LinkTemplateRoots(const std::vector<CGenerator*>& vNew, CGenerator* pParent,
                                      bool bInternal)
{
    if (pParent == nullptr)
    {
        return;
    }
    const CNode* pParentTemplate = pParent->GetTemplateNode();
    for (CGenerator* pGenerator : vNew)
    {
        if (m_cModel.IsLinkedToByAnyGenerator(pGenerator) || pParentTemplate == nullptr ||
            !pParentTemplate->CanHaveChildren())
        {
            continue;
        }
        CLink* pLink = CObjectManager::NewLink(&m_cModel, pParent, pGenerator);
        if (pLink == nullptr)
        {
            continue;
        }
        pGenerator->SetLevel(ShiftedLevel(pParent->GetLevel(), 1));
        if (!bInternal)
        {
            ReleaseWorkingLock();
            m_bLoading = false;
            AddToUndoBuffer(pLink, "load template", true);
            CheckWorkingLock();
            m_bLoading = true;
        }
        pGenerator->m_bEverBeenLinked = true;
    }
}

void CTreeDocument::AnnounceTemplateLoad()
{
    m_bLoading = false;
    dvdocument::AnnounceNewGenerators(m_cModel);
    m_cModel.UpdateActiveGenerators();
    m_cModel.NeedsCompute();
    ViewNotices().SelectionChanged(false);
}

bool CTreeDocument::LoadTemplateFile(const std::string& strPath, bool bInternal, bool bNoSelect)
{
    const std::string strTag = bInternal ? "<error>" : "<alert>";
    std::vector<CGenerator*> vParents;
    if (!bInternal)
    {
        m_cModel.GetSelectedGenerators(vParents);
    }
    if (vParents.size() >= 2)
    {
        return LoadTemplateFileOntoGenerators(strPath, vParents);
    }
    CGenerator* pParent = vParents.empty() ? nullptr : vParents.front();
    const int nParentLevel = pParent != nullptr ? pParent->GetLevel() : 0;
    m_cModel.SelectAll(false, true);

    bool bResult = false;
    if (!CheckWorkingLock())
    {
        OrlPrint(strTag + "File [" + strPath + "] is invalid or corrupt.\n");
    }
    else if (!QFile::exists(QString::fromStdString(strPath)))
    {
        OrlPrint(strTag + "File [" + strPath + "] cannot be found.\n");
        ReleaseWorkingLock();
    }
    else
    {
        m_bLoading = true;
        SetPathToFileFolder(strPath);
        OrlMasterXMLInterface cXml;
        if (!ReadTemplate(cXml, strPath))
        {
        }
        else
        {
            m_cModel.SetDocumentVersion(TemplateVersion(cXml));
            m_mapLoadedGenerators.clear();
            const std::vector<CGenerator*> vNew = ReadTemplateObjects(&cXml, bInternal);
            cXml.ReportDamagedValues();
            for (CGenerator* pGenerator : vNew)
            {
                pGenerator->SetLevel(ShiftedLevel(pGenerator->GetLevel(), nParentLevel));
            }
            for (CGenerator* pGenerator : vNew)
            {
                if (!bNoSelect)
                {
                    pGenerator->Select(true);
                }
            }
            LinkTemplateRoots(vNew, pParent, bInternal);
            m_mapLoadedGenerators.clear();
            m_cModel.UpdateForcesOnGenerators();
            bResult = true;
        }
        m_strPathToApp.clear();
        ReleaseWorkingLock();
    }
    AnnounceTemplateLoad();
    return bResult;
}

bool CTreeDocument::LoadTemplateFileOntoGenerators(const std::string& strPath,
                                                   const std::vector<CGenerator*>& vTargets)
{
    if (vTargets.empty())
    {
        OrlPrint("<alert>File [" + strPath + "] is invalid or corrupt.\n");
        AnnounceTemplateLoad();
        return false;
    }
    std::vector<CGenerator*> vAllNew;
    bool bCompleted = false;
    bool bFailed = false;
    for (CGenerator* pTarget : vTargets)
    {
        m_cModel.SelectAll(false, true);
        pTarget->Select(true);
        if (!CheckWorkingLock())
        {
            continue;
        }
        if (!QFile::exists(QString::fromStdString(strPath)))
        {
            OrlPrint("<alert>File [" + strPath + "] cannot be found.\n");
            ReleaseWorkingLock();
            bFailed = !bCompleted;
            break;
        }
        m_bLoading = true;
        SetPathToFileFolder(strPath);
        OrlMasterXMLInterface cXml;
        if (!ReadTemplate(cXml, strPath))
        {
            m_strPathToApp.clear();
            ReleaseWorkingLock();
            bFailed = true;
            break;
        }
        m_cModel.SetDocumentVersion(TemplateVersion(cXml));
        m_mapLoadedGenerators.clear();
        const std::vector<CGenerator*> vNew = ReadTemplateObjects(&cXml, false);
        cXml.ReportDamagedValues();
        for (CGenerator* pGenerator : vNew)
        {
            pGenerator->SetLevel(ShiftedLevel(pGenerator->GetLevel(), pTarget->GetLevel()));
        }
        vAllNew.insert(vAllNew.end(), vNew.begin(), vNew.end());
        LinkTemplateRoots(vNew, pTarget, false);
        m_mapLoadedGenerators.clear();
        m_strPathToApp.clear();
        ReleaseWorkingLock();
        m_bLoading = false;
        bCompleted = true;
    }
    bool bResult = false;
    if (!bFailed && bCompleted)
    {
        m_cModel.SelectAll(false, true);
        for (CGenerator* pGenerator : vAllNew)
        {
            pGenerator->Select(true);
        }
        m_cModel.UpdateForcesOnGenerators();
        bResult = true;
    }
    else if (!bFailed)
    {
        OrlPrint("<alert>File [" + strPath + "] is invalid or corrupt.\n");
    }
    AnnounceTemplateLoad();
    return bResult;
}
