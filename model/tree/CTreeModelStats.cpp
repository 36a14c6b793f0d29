// Global lighting and statistics of the model: the scene light's settings handed to the generators that
// use them, the polygon statistics of the model and of its selection, and the generator report.

#include "model/tree/CTreeModel.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/services/CModelViewNotices.h"

#include "framework/OrlProperty.h"
#include "framework/OrlString.h"
#include "framework/OrlSysApp.h"
#include "scene/CFan.h"
#include "scene/CForceObject.h"

// Keeps the figures and lighting that depend on the whole model in step with its generators.
// Lighting changes run through the generators: those concerned get their nodes marked dirty, a
// compute is requested and the active view is redrawn. The statistics are gathered in passes over
// the active generators and the force objects, all adding to one pair of totals, model and
// selection, whose extents then feed the fan's wind. RefreshStats is the lazy entry: it acts only
// when the vertex buffers or the figures are out of date. The two report methods walk the full
// generator list and change nothing in the model.
void CTreeModel::ComputeGlobalLighting(const SLightingData& sData)
{
    BreakQuantizedCompute();
    m_sGlobalLighting = sData;
    bool bMarked = false;
    for (CGenerator* pGenerator : m_vActiveGenerators)
    {
        const CNode* pTemplate = pGenerator->GetTemplateNode();
        if (pTemplate != nullptr && pTemplate->SupportsGlobalLighting())
        {
            pGenerator->MarkNodesAsDirty();
            bMarked = true;
        }
    }
    if (bMarked)
    {
        NeedsCompute();
    }
    ViewNotices().RedrawActiveView();
}

// Walks all generators, not just the active ones. With both flags false every generator is skipped
// and only the redraw is left.
void CTreeModel::SetGeneratorsToGlobalLighting(bool bLeaves, bool bFronds)
{
    for (CGenerator* pGenerator : m_vGenerators)
    {
        const CNode* pTemplate = pGenerator->GetTemplateNode();
        if (pTemplate == nullptr || !((bLeaves && pTemplate->IsLeaf()) || (bFronds && pTemplate->IsFrond())))
        {
            continue;
        }
        OrlProperty* pStyle = pGenerator->GetProperty("Lighting:Style");
        if (pStyle != nullptr)
        {
            pStyle->SetAsInt(0);
            pGenerator->MarkNodesAsDirty();
            NeedsCompute();
        }
    }
    ViewNotices().RedrawActiveView();
}

void CTreeModel::UpdateStats()
{
    // Leaves before the totals are cleared, so the last full count stays in place during
    // low-detail navigation, and m_bStatsStale keeps its value for a later refresh.
    if (m_sDegradation.m_bNavigating && m_sDegradation.m_bLowDetailNavigation)
    {
        return;
    }
    m_sStats.Clear();
    m_sSelectedStats.Clear();
    for (CGenerator* pGenerator : m_vActiveGenerators)
    {
        pGenerator->UpdateStats(m_nDrawLod, m_sStats, m_sSelectedStats);
    }
    for (CForceObject* pForce : m_vForceObjects)
    {
        pForce->UpdateStats(m_nDrawLod, m_sStats.m_uiGeometryForcePolygons, m_sStats.m_cExtents,
                            m_sSelectedStats.m_uiGeometryForcePolygons, m_sSelectedStats.m_cExtents);
    }
    // A second pass, because the batched figures are given the extents that the generators and
    // forces have filled in above; merging the two loops would hand over partial extents.
    for (CGenerator* pGenerator : m_vActiveGenerators)
    {
        pGenerator->UpdateBatchedStats(m_sStats, m_sSelectedStats, m_sStats.m_cExtents,
                                       m_sSelectedStats.m_cExtents);
    }
    if (m_pFan != nullptr)
    {
        m_pFan->SetWindParameters(m_cWindStateMgr, m_sStats.m_cExtents);
    }
    m_bStatsStale = false;
}

void CTreeModel::RefreshStats()
{
    if (m_bRebuildVertexBuffers)
    {
        // The rebuild takes precedence over the stale flag, so UpdateStats is not called directly
        // here as well.
        CreateVertexBuffers(m_nDrawLod, false);
    }
    else if (m_bStatsStale)
    {
        UpdateStats();
    }
}

void CTreeModel::PrintGeneratorReport() const
{
    if (OrlSysApp::m_pOrlSysApp == nullptr)
    {
        return;
    }
    OrlSysApp::m_pOrlSysApp->PrintToConsole(std::string("\nGenerators:\n"));
    for (const CGenerator* pGenerator : m_vGenerators)
    {
        pGenerator->PrintReport();
    }
}

std::string CTreeModel::GetGeneratorReportTest() const
{
    std::string strReport;
    for (const CGenerator* pGenerator : m_vGenerators)
    {
        strReport += OrlFormatString("%s: %d nodes, %zu polygons\n", pGenerator->GetName().c_str(),
                                     static_cast<int>(pGenerator->GetNumGeneratedNodes()),
                                     pGenerator->CountSkinPolygons(0));
    }
    return strReport;
}
