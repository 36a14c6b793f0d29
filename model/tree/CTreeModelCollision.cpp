// The model's leaf-collision pass: its preparation and application on the GUI thread, its decisions on
// the collision thread or in place, and the hand-over between the two threads. The collision thread only
// ever decides: it reads the pass's own copies and marks the pass's drops, while the GUI thread goes on
// drawing the uncollided model; the verdicts reach nodes and skins only here, on the GUI thread.

#include "model/tree/CTreeModel.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/services/CExportServices.h"
#include "model/services/CModelViewNotices.h"
#include "model/tree/CLeafCollisionPass.h"

#include "framework/OrlSysApp.h"
#include "scene/SSkinChunk.h"

#include <QMutex>
#include <QMutexLocker>

#include <vector>

namespace
{
// Room for the branch chunks of a large tree.
constexpr std::size_t c_uiReservedChunks = 100000;
} // namespace

bool CTreeModel::CollisionStopRequested()
{
    QMutexLocker cLock(&m_cCollisionMutex);
    return m_bCollisionAbort.load();
}

void CTreeModel::StopCollisionThread()
{
    // Also in command-line mode: a pass left running would outlive the model it reads.
    if (m_cCollisionThread.IsRunning())
    {
        QMutexLocker cLock(&m_cCollisionMutex);
        m_bCollisionAbort.store(true);
    }
    m_cCollisionThread.Stop();
    // A result that waits to be applied was decided on geometry the caller is about to change: it goes,
    // and the pass stays pending.
    m_bCollisionStarted = false;
}

bool CTreeModel::PrepareCollision()
{
    // A pass still deciding on the thread works on the buckets: it ends first, and its result goes.
    m_cCollisionThread.Stop();
    m_bCollisionStarted = false;
    m_anPolysRemovedRunning[0] = 0;
    m_anPolysRemovedRunning[1] = 0;
    m_mapCollisionBuckets.clear();
    auto pPass = std::make_shared<CLeafCollisionPass>();
    m_pCollisionPass = pPass;
    for (CGenerator* pGenerator : m_vGenerators)
    {
        if (pGenerator != nullptr)
        {
            pGenerator->PrepareForCollisions(m_mapCollisionBuckets, true);
        }
        if (CollisionStopRequested())
        {
            // Nothing filed before the stop is tested either.
            m_mapCollisionBuckets.clear();
            return false;
        }
    }
    std::vector<SSkinChunk> vChunks;
    if (CollisionTestsBranches() && m_pStartNode != nullptr)
    {
        vChunks.reserve(c_uiReservedChunks);
        m_pStartNode->BuildCollisionChunks(vChunks);
    }
    CLeafCollisionPass::SSettings sSettings;
    sSettings.m_nQuality = m_eCollisionQuality;
    sSettings.m_bSphericalTests = m_bSphericalTests;
    sSettings.m_fClusterPlaneScale = m_fClusterPlaneScale;
    pPass->Prepare(m_mapCollisionBuckets, vChunks, sSettings);
    const int nSkipped = pPass->GetNumSkippedDrops() + pPass->GetNumSkippedChunks();
    if (nSkipped > 0)
    {
        if (const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        {
            pApp->PrintToConsole(
                "<warning>Leaf collision left out %d pieces whose geometry it cannot test.\n", nSkipped);
        }
    }
    return true;
}

void CTreeModel::NewCollision()
{
    if (!PrepareCollision())
    {
        return;
    }
    // On the calling thread the stop request is read as on the collision thread.
    if (m_pCollisionPass->Decide([this] { return CollisionStopRequested(); }))
    {
        m_pCollisionPass->Apply(m_anPolysRemovedRunning[0], m_anPolysRemovedRunning[1]);
    }
}

void CTreeModel::ThreadedCollision()
{
    if (std::shared_ptr<CLeafCollisionPass> pPass = m_pCollisionPass)
    {
        pPass->Decide([this] { return CollisionStopRequested(); });
    }
}

void CTreeModel::RunCollisionHere()
{
    m_cCollisionThread.Stop();
    {
        QMutexLocker cLock(&m_cCollisionMutex);
        m_bCollisionAbort.store(false);
    }
    m_cCollisionThread.RunHere(
        [this]
        {
            NewCollision();
            if (!CollisionStopRequested())
            {
                FinishNewCollision();
            }
        });
}

bool CTreeModel::StartCollisionThread()
{
    if (!m_bCollisionPending || m_eCollisionQuality == 0 || m_bCollisionStarted ||
        m_cCollisionThread.IsRunning() || ExportServices().IsExporting())
    {
        return false;
    }
    // A stop that comes after this point, even before the thread has begun, stops this pass.
    {
        QMutexLocker cLock(&m_cCollisionMutex);
        m_bCollisionAbort.store(false);
    }
    // A stop that came while the generators filed their drops leaves nothing to decide: the pass stays
    // pending, for the next start.
    if (!PrepareCollision())
    {
        return false;
    }
    m_bCollisionStarted = m_cCollisionThread.Start([this] { ThreadedCollision(); });
    return m_bCollisionStarted;
}

void CTreeModel::CollectCollisionResult()
{
    if (!m_bCollisionStarted || m_cCollisionThread.IsRunning())
    {
        return;
    }
    m_cCollisionThread.Stop();
    m_bCollisionStarted = false;
    std::shared_ptr<CLeafCollisionPass> pPass = m_pCollisionPass;
    if (pPass == nullptr || !pPass->IsDecided())
    {
        return;
    }
    pPass->Apply(m_anPolysRemovedRunning[0], m_anPolysRemovedRunning[1]);
    FinishNewCollision();
}

void CTreeModel::FinishNewCollision()
{
    m_bCollisionPending = false;
    m_bUnwrapStale = true;
    if (m_sTimelineData.m_bGrowth)
    {
        NeedsCompute();
    }
    m_anPolysRemovedByCollision[0] = m_anPolysRemovedRunning[0];
    m_anPolysRemovedByCollision[1] = m_anPolysRemovedRunning[1];
    for (CGenerator* pGenerator : m_vActiveGenerators)
    {
        pGenerator->MarkNodeGeometryAsUnreported();
    }
    m_bDisplayListsDirty = true;
    m_bClearDisplayLists = true;
    m_bLodsDirty = true;
    ViewNotices().RedrawActiveView();
}

bool CTreeModel::HigherLevelDrawn() const
{
    return m_sLodData.m_bEnabled && m_sLodData.m_nNumLods > 1 && m_nDrawLod > 0;
}

int CTreeModel::GetNumBatchedLeafPolysRemovedByCollision() const
{
    return HigherLevelDrawn() ? 0 : m_anPolysRemovedByCollision[0];
}

int CTreeModel::GetNumFrondPolysRemovedByCollision() const
{
    return HigherLevelDrawn() ? 0 : m_anPolysRemovedByCollision[1];
}
