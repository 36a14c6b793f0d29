// Internal templates: the small template documents that tools add to the model.

#include "model/tree/CTreeModel.h"

#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/services/AppServices.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <cstddef>

namespace
{
using dvmodel::App;

const char* const c_szLoadTemplateLabel = "load template";
} // namespace

void CTreeModel::AddAssetsToUndoBuffer(const std::string& strLabel)
{
    if (CTreeDocument* pDocument = GetDocument())
    {
        pDocument->AddAssetsToUndoBuffer(strLabel);
    }
}

CLink* CTreeModel::NewLink(CGenerator* pSource, CGenerator* pTarget)
{
    return CObjectManager::NewLink(this, pSource, pTarget);
}

// Loads a template file into the model and returns its top generator, or null when there is no
// document, the load fails or the file brings no generators. The new generators are recognised by
// position: the load must append to m_vGenerators. With 5 generators before and 8 after, those at
// indices 5, 6 and 7 are the added ones.
CGenerator* CTreeModel::AddInternalTemplate(const std::string& strFile, bool bLinkToTree)
{
    // The model's own document: the active tab may show another model.
    CTreeDocument* pDocument = GetDocument();
    if (pDocument == nullptr)
    {
        return nullptr;
    }
    const std::size_t uiBefore = m_vGenerators.size();
    const std::string strExe = App() != nullptr ? App()->GetExePath() : std::string();
    if (!pDocument->LoadTemplateFile(strExe + "/../internal_templates/" + strFile, true, true))
    {
        return nullptr;
    }
    const std::vector<CGenerator*> vAdded(m_vGenerators.begin() + static_cast<std::ptrdiff_t>(uiBefore),
                                          m_vGenerators.end());
    // 0 stands for "no level seen yet", so the first generator sets the value: levels 3, 2, 4 give
    // 3, then 2, and 2 stays.
    int nLowest = 0;
    for (const CGenerator* pGenerator : vAdded)
    {
        if (nLowest == 0 || pGenerator->GetLevel() < nLowest)
        {
            nLowest = pGenerator->GetLevel();
        }
    }
    CGenerator* pTop = nullptr;
    for (CGenerator* pGenerator : vAdded)
    {
        if (pGenerator->GetLevel() == nLowest)
        {
            // There is no break, so among several generators at the lowest level the last one
            // added becomes the top.
            pTop = pGenerator;
        }
    }
    // Collects what the undo step must hold: the added generators and the links that lead into
    // them. The link to the tree, made further down, is pushed separately.
    std::vector<OrlSandboxIcon*> vCreated(vAdded.begin(), vAdded.end());
    for (CLink* pLink : m_vLinks)
    {
        for (const CGenerator* pGenerator : vAdded)
        {
            if (pLink->GetTargetGenerator() == pGenerator)
            {
                vCreated.push_back(pLink);
            }
        }
    }
    if (bLinkToTree && pTop != nullptr)
    {
        // The top moves to level 1, directly below the tree generator. Its level in the file
        // served only to find it, so this must come after the search above.
        pTop->SetLevel(1);
        if (CLink* pLink = CObjectManager::NewLink(this, GetTreeGenerator(), pTop))
        {
            vCreated.push_back(pLink);
        }
        pTop->m_bEverBeenLinked = true;
        if (App() != nullptr)
        {
            App()->OrganizeSandbox(false);
        }
    }
    if (App() != nullptr)
    {
        // Recorded last, once levels and links are settled, and all under one label.
        for (OrlSandboxIcon* pObject : vCreated)
        {
            App()->AddToUndoBuffer(pObject, c_szLoadTemplateLabel, true);
        }
    }
    return pTop;
}

void CTreeModel::ProcessForTreeTemplates()
{
    for (CGenerator* pGenerator : m_vGenerators)
    {
        // Generators whose kind has no such property are passed over.
        if (OrlProperty* pProperty = pGenerator->GetProperty("Segments:Features:Mesh:Enabled"))
        {
            pProperty->SetAsBool(false);
        }
    }
}
