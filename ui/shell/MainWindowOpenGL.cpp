// The main window's OpenGL context outside the views: without a user interface an offscreen context on an
// offscreen surface, made once.
#include "ui/shell/MainWindow.h"

#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/shell/GlewLoader.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"
#include "ui/widgets/GlViewFormat.h"

#include "framework/OrlTexture.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLWidget>

QSurfaceFormat MainWindow::GetTreeWindowGLFormat() const
{
    return ViewSurfaceFormat(GetViewSampleCount());
}

int MainWindow::GetViewSampleCount() const
{
    return SamplesForPreference(m_cPreferences.m_nSamples);
}

int MainWindow::SamplesForPreference(int nSamples)
{
    switch (nSamples)
    {
        case 1:
            return 2;
        case 2:
            return 4;
        case 3:
            return 8;
        default:
            return 0;
    }
}

bool MainWindow::CreateOffscreenContext(std::string& strReason)
{
    const QSurfaceFormat cFormat = GetTreeWindowGLFormat();
    // In the window the hidden context shares with every document window's.
    m_pOffscreenSurface = new QOffscreenSurface;
    m_pOffscreenSurface->setParent(this);
    m_pOffscreenSurface->setFormat(cFormat);
    m_pOffscreenSurface->create();
    if (!m_pOffscreenSurface->isValid())
    {
        strReason = "the offscreen surface cannot be created";
        return false;
    }
    m_pOffscreenContext = new QOpenGLContext(this);
    m_pOffscreenContext->setFormat(cFormat);
    if (!m_bGuiSuppressed)
        m_pOffscreenContext->setShareContext(QOpenGLContext::globalShareContext());
    if (!m_pOffscreenContext->create())
    {
        strReason = "the context cannot be created";
        return false;
    }
    if (!m_pOffscreenContext->makeCurrent(m_pOffscreenSurface))
    {
        strReason = "the context cannot be made current";
        return false;
    }
    return LoadGlEntryPoints(strReason);
}

bool MainWindow::MakeOpenGLCurrent()
{
    // In the window: the generation editor's context, which every document window shares, once its
    // widget has one; otherwise (and on the command line) the offscreen context.
    if (!m_bGuiSuppressed && m_pGenerationEditor != nullptr)
    {
        QOpenGLWidget* pView = m_pGenerationEditor->GetViewWidget();
        if (pView != nullptr && pView->context() != nullptr && pView->context()->isValid())
        {
            pView->makeCurrent();
            if (!m_bWidgetEntryPointsLoaded)
            {
                std::string strReason;
                m_bWidgetEntryPointsLoaded = LoadGlEntryPoints(strReason);
                if (!m_bWidgetEntryPointsLoaded)
                    PrintToConsole("<error> %s\n", strReason.c_str());
            }
            m_bWidgetContextUsed = true;
            return true;
        }
    }
    switch (m_eGlState)
    {
        case EGlState::FAILED:
            return false;
        case EGlState::READY:
            return m_pOffscreenContext->makeCurrent(m_pOffscreenSurface);
        case EGlState::NOT_TRIED:
            break;
    }
    std::string strReason;
    if (!CreateOffscreenContext(strReason))
    {
        m_eGlState = EGlState::FAILED;
        // On the command line (no form) a missing context is no fault of the run: a command line without
        // a display has none, and each step that draws says what it left out.
        if (mdiArea != nullptr)
            PrintToConsole("<dravolith error> No OpenGL context: %s\n", strReason.c_str());
        return false;
    }
    m_eGlState = EGlState::READY;
    return true;
}

void MainWindow::FlushTextures(bool bForce)
{
    if ((m_eGlState == EGlState::READY || m_bWidgetContextUsed) && MakeOpenGLCurrent())
        OrlTexture::FlushCache(bForce);
}

void MainWindow::MakeActiveWindowGlContextCurrent()
{
    if (m_bGuiSuppressed)
    {
        MakeOpenGLCurrent();
        return;
    }
    const CTreeWindow* pWindow = GetActiveTreeWindow(false);
    if (pWindow != nullptr && pWindow->GetViewWidget() != nullptr)
        pWindow->GetViewWidget()->makeCurrent();
}
