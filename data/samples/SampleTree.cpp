/*
 * Swaps the global table services for a scope, hangs named generators below a parent and turns a
 * finished model into a file; callers build and edit the model before ComputeAndSave computes it.
 */
#include "data/samples/SampleTree.h"

#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include <cstdio>

CScopedTableServices::CScopedTableServices() : m_pPrevious(OrlSysApp::m_pOrlSysApp)
{
    // m_pPrevious took the earlier services in the initializer, before this overwrite; nested
    // scopes must end in reverse order.
    OrlSysApp::m_pOrlSysApp = &m_cServices;
}

CScopedTableServices::~CScopedTableServices()
{
    OrlSysApp::m_pOrlSysApp = m_pPrevious;
}

CGenerator* AddChildGenerator(CTreeModel& cModel, CGenerator* pParent, const char* szKind, const char* szName)
{
    // A null parent gives null, so chained calls need only one check at the end.
    CGenerator* pGenerator =
        pParent != nullptr ? CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate(szKind)) : nullptr;
    if (pGenerator == nullptr || CObjectManager::NewLink(&cModel, pParent, pGenerator) == nullptr)
    {
        return nullptr;
    }
    pGenerator->SetName(szName);
    return pGenerator;
}

bool ComputeAndSave(CTreeDocument& cDocument, const std::string& strPath)
{
    CTreeModel& cModel = cDocument.GetModel();
    cModel.RandomizeWithSeed(1);
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    cModel.UpdateStats();
    std::fputs(cModel.GetGeneratorReportTest().c_str(), stdout);
    if (!cDocument.SaveFile(strPath, false, false))
    {
        std::fprintf(stderr, "make_sample: %s cannot be written\n", strPath.c_str());
        return false;
    }
    return true;
}
