#include "ui/treewindow/CTreeWindowViewNotices.h"

#include "ui/dialogs/CRenderModeImageDialog.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/treewindow/CTreeWindowImageDraw.h"

#include "framework/OrlSysApp.h"
#include "model/tree/CTreeModel.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <omp.h>

#include <iterator>
#include <utility>

namespace
{
// The window's anchors change on the GUI thread only.
bool OnGuiThread()
{
    const QCoreApplication* pApp = QCoreApplication::instance();
    return omp_in_parallel() == 0 && (pApp == nullptr || QThread::currentThread() == pApp->thread());
}

// The add-force value of the first mesh asset's geometry force.
constexpr int c_nFirstMeshForce = 11;

// The window whose document holds the model; none for a model of no window.
CTreeWindow* WindowOfModel(CTreeModel* pModel)
{
    return pModel != nullptr ? dynamic_cast<CTreeWindow*>(pModel->GetDocument()) : nullptr;
}
} // namespace

CTreeWindow* CTreeWindowViewNotices::Active() const
{
    return m_fnActiveWindow ? m_fnActiveWindow() : nullptr;
}

CTreeWindowViewNotices::CTreeWindowViewNotices(ActiveWindow fnActiveWindow, SShell sShell)
    : m_fnActiveWindow(std::move(fnActiveWindow)), m_sShell(std::move(sShell)),
      m_pGuiContext(std::make_unique<QObject>())
{
}

CTreeWindowViewNotices::~CTreeWindowViewNotices() = default;

void CTreeWindowViewNotices::OnGui(std::function<void()> fn)
{
    if (OnGuiThread())
    {
        fn();
        return;
    }
    // Destroying the context drops what is still queued for it.
    QMetaObject::invokeMethod(m_pGuiContext.get(), std::move(fn), Qt::QueuedConnection);
}

void CTreeWindowViewNotices::RedrawPropertyBars(bool bRefill, bool bImmediate)
{
    if (m_sShell.m_pApp != nullptr)
        OnGui([this, bRefill, bImmediate]() { m_sShell.m_pApp->RedrawPropertyBars(bRefill, bImmediate); });
}

void CTreeWindowViewNotices::RedrawMaterialPreview()
{
    if (m_sShell.m_pApp != nullptr)
        OnGui([this]() { m_sShell.m_pApp->RedrawMaterialPreview(); });
}

void CTreeWindowViewNotices::ClearPropertyBar()
{
    if (m_sShell.m_fnClearPropertyBar)
        OnGui([this]() { m_sShell.m_fnClearPropertyBar(); });
}

void CTreeWindowViewNotices::SelectionChanged(bool bNow)
{
    if (m_sShell.m_pApp != nullptr)
        OnGui([this, bNow]() { m_sShell.m_pApp->SelectionChanged(bNow); });
}

std::string CTreeWindowViewNotices::RenderThumbnail()
{
    CTreeWindow* pWindow = Active();
    if (pWindow == nullptr)
    {
        // A save on the command line has no view to draw.
        if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
            pApp->PrintToConsole(
                "<warning> CTreeWindowViewNotices - No view: the document is saved without a "
                "thumbnail\n");
        return std::string();
    }
    CTreeWindowImageDraw cDraw(*pWindow);
    return CRenderModeImageDialog::RenderThumbnail(cDraw).toStdString();
}

CModelViewNotices::SActiveView CTreeWindowViewNotices::ActiveView()
{
    SActiveView sView;
    CTreeWindow* pWindow = Active();
    if (pWindow != nullptr)
    {
        sView.m_bTreeWindow = true;
        sView.m_bHandDrawKey = pWindow->IsHandDrawKeyPressed();
        sView.m_bIsolate = pWindow->ShouldIsolateDraw();
        sView.m_fIsolateOpacity = pWindow->IsolateOpacity();
    }
    return sView;
}

bool CTreeWindowViewNotices::CanAddGeometryForce()
{
    return m_fnActiveWindow && m_fnActiveWindow() != nullptr;
}

int CTreeWindowViewNotices::ShowPopupMenu(const std::vector<std::string>& vEntries)
{
    CTreeWindow* pWindow = Active();
    if (pWindow == nullptr || !pWindow->m_fnPopupMenu)
    {
        return -1;
    }
    return pWindow->m_fnPopupMenu(vEntries);
}

void CTreeWindowViewNotices::AddGeometryForce(int nMeshPosition)
{
    CTreeWindow* pWindow = Active();
    if (pWindow != nullptr && nMeshPosition >= 0)
    {
        pWindow->AddForce(c_nFirstMeshForce + nMeshPosition);
    }
}

void CTreeWindowViewNotices::RebuildShadowBuffers(CTreeModel* pModel)
{
    if (CTreeWindow* pWindow = WindowOfModel(pModel))
        pWindow->RebuildShadowBuffer();
}

void CTreeWindowViewNotices::ReloadModelShaders(CTreeModel* pModel)
{
    if (pModel != nullptr)
        pModel->m_bShadersNeedLoading = true;
}

void CTreeWindowViewNotices::ComputeAmbientOcclusion(CTreeModel* pModel)
{
    if (pModel != nullptr)
        pModel->m_bAmbientOcclusionRequest = true;
}

void CTreeWindowViewNotices::ForceAmbientBackground(CTreeModel* pModel)
{
    if (CTreeWindow* pWindow = WindowOfModel(pModel))
        pWindow->ForceAmbientBackgroundRendering();
}

void CTreeWindowViewNotices::UpdateMessages()
{
    if (CTreeWindow* pWindow = Active())
        pWindow->UpdateMessages();
}

void CTreeWindowViewNotices::ShowSceneAnchor(CNode* pNode)
{
    if (!OnGuiThread())
        return;
    if (CTreeWindow* pWindow = Active())
        pWindow->AddAnchorForNode(pNode);
}

void CTreeWindowViewNotices::RemoveSceneAnchor(CNode* pNode)
{
    // A node destroyed on a compute thread only lets go of its anchor (the anchor hears of it and forgets
    // the node); the window drops the anchor on the GUI thread.
    if (!OnGuiThread())
        return;
    if (CTreeWindow* pWindow = Active())
        pWindow->RemoveAnchorForNode(pNode);
}

bool CTreeWindowViewNotices::AddDisplayObject(OrlDisplayObject* pObject)
{
    CTreeWindow* pWindow = OnGuiThread() ? Active() : nullptr;
    if (pObject == nullptr || pWindow == nullptr)
        return false;
    // Objects of windows that closed were destroyed with them.
    for (auto it = m_mapHosts.begin(); it != m_mapHosts.end();)
        it = it->second.isNull() ? m_mapHosts.erase(it) : std::next(it);
    pWindow->HostDisplayObject(pObject);
    m_mapHosts[pObject] = pWindow;
    return true;
}

void CTreeWindowViewNotices::RemoveDisplayObject(OrlDisplayObject* pObject)
{
    // Asked from a compute thread (a node destroyed there), the window lets the object go on the GUI
    // thread; the node has forgotten it already.
    OnGui(
        [this, pObject]()
        {
            const auto it = m_mapHosts.find(pObject);
            if (it == m_mapHosts.end())
                return;
            const QPointer<CTreeWindow> pWindow = it->second;
            m_mapHosts.erase(it);
            if (pWindow != nullptr)
                pWindow->ReleaseHostedObject(pObject);
        });
}

void CTreeWindowViewNotices::HandleAnchorForNode(CNode* pNode, bool bSkip)
{
    if (!OnGuiThread())
        return;
    if (CTreeWindow* pWindow = Active())
        pWindow->HandleAnchorForNode(pNode, bSkip);
}

void CTreeWindowViewNotices::MarkAnchorsForUpdate()
{
    if (CTreeWindow* pWindow = Active())
        pWindow->m_bAnchorsDirty = true;
}
