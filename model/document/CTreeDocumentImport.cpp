// Importing another model document into this one: its assets under fresh ids, its generators below the
// tree generator, its forces under free names, and everything else that goes with them, as one undo step.

#include "model/document/CTreeDocument.h"

#include "assets/CAssets.h"
#include "framework/OrlConsole.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"
#include "model/document/DocumentVersion.h"
#include "model/document/DocumentXmlLists.h"
#include "model/document/TreeDocumentNotices.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"

#include <filesystem>
#include <map>

namespace
{
// The stored text of a property naming forces, each name replaced by the name its force received.
std::string RenameForces(const std::string& strText, const std::map<std::string, std::string>& mapNames)
{
    // Splits the text at spaces and joins the words again with single ones, so leading and doubled
    // spaces vanish. Each word is looked up once in its original form, so swapped names do not
    // chain: with Wind to Gust and Gust to Wind, "Wind Gust" becomes "Gust Wind". Words without an
    // entry stay as they are.
    std::string strOut;
    std::size_t uiStart = 0;
    // The start may equal the length, as after a trailing space; the word is then empty and
    // skipped. The last word sets the start to the length plus one, which ends the loop.
    while (uiStart <= strText.size())
    {
        std::size_t uiEnd = strText.find(' ', uiStart);
        if (uiEnd == std::string::npos)
            uiEnd = strText.size();
        const std::string strWord = strText.substr(uiStart, uiEnd - uiStart);
        if (!strWord.empty())
        {
            const auto it = mapNames.find(strWord);
            strOut += (strOut.empty() ? "" : " ") + (it != mapNames.end() ? it->second : strWord);
        }
        uiStart = uiEnd + 1;
    }
    return strOut;
}
} // namespace

// Reads the assets first, then the objects pass by pass, then names and records what was made, and
// last repairs the references between them. Each exit goes through Notify, with the working lock
// no longer held.
bool CTreeDocument::ImportFile(const std::string& strPath, const SImportOptions& sOptions)
{
    m_cModel.SelectAll(false, true);
    bool bResult = false;
    // Captures the result by reference, so it returns the value at the time of the call: false on
    // the early exits, true once the end is reached.
    const auto Notify = [this, &bResult]()
    {
        m_cModel.ClearNeedsCompute();
        dvdocument::AnnounceNewGenerators(m_cModel);
        m_cModel.UpdateAnythingIsolated();
        m_cModel.ConvertCollections();
        if (OrlSysApp::m_pOrlSysApp != nullptr)
            OrlSysApp::m_pOrlSysApp->SelectionChanged(false);
        m_bLoading = false;
        m_bActualFileLoad = false;
        return bResult;
    };

    // On this exit there is no release, since the lock was not obtained; every later exit has to
    // release it.
    if (!CheckWorkingLock())
    {
        OrlPrint("<alert>File [" + strPath + "] is invalid or corrupt.\n");
        return Notify();
    }
    std::error_code cError;
    // The error code form does not throw, so a path that cannot be examined is reported like a
    // missing file.
    if (!std::filesystem::exists(std::filesystem::u8path(strPath), cError))
    {
        OrlPrint("<alert>File [" + strPath + "] cannot be found.\n");
        ReleaseWorkingLock();
        return Notify();
    }
    m_bLoading = true;
    m_bActualFileLoad = true;
    SetPathToFileFolder(strPath);
    // Numbers are read the same under every locale by the XML interface; the process-wide locale, which
    // worker threads read, is left alone.
    auto pXml = std::make_unique<OrlMasterXMLInterface>();
    const bool bRead = pXml->LoadDataFromFile(strPath);
    pXml->MoveToRootNode();
    const std::string strVersion =
        bRead ? pXml->ReadStringAttribute("VersionString", std::string()) : std::string();
    // A newer version brings only a warning; the import goes on.
    if (!strVersion.empty() && FileVersionIsNewer(strVersion))
        OrlPrint("<alert>File [" + strPath +
                 "] was created in a newer version of Dravolith and may not load correctly.\n");
    // Both failures share the cleanup, and neither has added anything to the model yet.
    if (!bRead || pXml->GetRootNodeName() != "Dravolith")
    {
        OrlPrint(
            !bRead ? "<alert>" + pXml->GetLastError() + ".\n"
                   : "<alert>File [" + strPath +
                         "] is not a valid Dravolith template file: its root element is not <Dravolith>.\n");
        m_strPathToApp.clear();
        ReleaseWorkingLock();
        return Notify();
    }

    // Undo is recorded outside the lock: the library as it was, then every object made.
    const auto Record = [this, &strPath](OrlPropertyContainer* pObject, bool bCreated)
    {
        ReleaseWorkingLock();
        // The loading flag is lowered with the lock while the undo entry is made, and both are
        // taken up again for the reading that follows.
        m_bLoading = false;
        AddToUndoBuffer(pObject, "import file", bCreated);
        SetPathToFileFolder(strPath);
        CheckWorkingLock();
        m_bLoading = true;
    };
    // Has to come before LoadSpecial; afterwards the entry would already hold the imported assets.
    Record(m_cModel.GetAssets(), false);

    // Links the stages: the asset import receives it first, every LoadObject call gets it next,
    // and the force names and postponed properties in it are used at the end.
    SAssetImportRemap sRemap;
    if (pXml->MoveToChildNode("Assets"))
    {
        if (pXml->LockRoot())
        {
            m_cModel.GetAssets()->LoadSpecial(pXml.get(), &sRemap, &sOptions, m_strPathToApp);
            pXml->UnlockRoot();
        }
        pXml->MoveToRootNode();
    }

    m_mapLoadedGenerators.clear();
    std::map<ORL_GUID, CNode*> mapNodes;
    // While this is set, FindNode looks in this local map first and adds what it finds. It must be
    // null again before the function returns, or it would point at a destroyed map.
    g_pGuidNodeMap = &mapNodes;
    // Indexed by pass, so the order must match c_aPasses, with an entry for each pass. The third
    // and seventh are taken whatever the options say.
    const bool abTaken[7] = {sOptions.m_bForces,    sOptions.m_bGenerators, true, sOptions.m_bNodes,
                             sOptions.m_bCollision, sOptions.m_bCameras,    true};
    std::vector<OrlPropertyContainer*> vCreated;
    // True only if this call started the index, and handed to EndReadIndex so that an index begun
    // by an outer caller survives.
    const bool bIndexStarted = BeginReadIndex();
    for (std::size_t uiPass = 0; uiPass < std::size(c_aPasses); ++uiPass)
    {
        if (!abTaken[uiPass])
            continue;
        ForEachListElement(pXml.get(), c_aPasses[uiPass], c_aPassObject[uiPass],
                           [&]
                           {
                               if (OrlPropertyContainer* pObject =
                                       LoadObject(pXml.get(), false, false, nullptr, &sRemap))
                                   vCreated.push_back(pObject);
                           });
    }
    pXml->MoveToRootNode();

    for (OrlPropertyContainer* pObject : vCreated)
    {
        // Nodes and the start generator get no undo entry of their own here and keep their names.
        if (dynamic_cast<CNode*>(pObject) != nullptr || pObject == m_cModel.GetStartGenerator())
            continue;
        // The name is settled before the object is recorded. Passing the generator itself keeps
        // its own name from counting as taken.
        if (auto* pGenerator = dynamic_cast<CGenerator*>(pObject))
            NameGenerator(*pGenerator, UniqueGeneratorName(pGenerator->GetName(), pGenerator));
        Record(pObject, true);
    }
    EndReadIndex(bIndexStarted);
    // Left until all passes have run, because a property can name a force that is read after it.
    for (auto& sDeferred : sRemap.m_vForceContainerProps)
        if (sDeferred.first != nullptr)
            sDeferred.first->SetAsString(RenameForces(sDeferred.second, sRemap.m_mapForceNames));

    m_mapLoadedGenerators.clear();
    g_pGuidNodeMap = nullptr;
    ReportLoadLosses();
    if (NeedToFixFrondCollision820(strVersion))
        m_cModel.HandleFrondCollisionPriorTo820();
    m_strPathToApp.clear();
    // Needs the reader, so it comes before the reset.
    pXml->ReportDamagedValues();
    pXml.reset();
    ReleaseWorkingLock();
    m_cModel.HandleGeneratorCollapsedDeleteBug();
    m_cModel.UpdateForcesOnGenerators();
    bResult = true;
    return Notify();
}
