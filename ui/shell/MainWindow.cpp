#include "ui/shell/MainWindow.h"

#include "ui/assets/COpenGLPreview.h"
#include "ui/dialogs/CWindWizardDialog.h"
#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/properties/CPropertyBar.h"
#include "ui/properties/CSplineEditorDialog.h"
#include "ui/shell/CConsolePlainText.h"
#include "ui/shell/CConsoleView.h"
#include "ui/shell/CHelpLinks.h"
#include "ui/shell/GlewLoader.h"
#include "ui/shell/InstallServices.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/treewindow/CTreeWindowEditorHooks.h"
#include "ui/view/CDisplaySystemWidget.h"
#include "ui/view/CViewCursors.h"
#include "ui/widgets/CMiniColorDialog.h"

#include "export/core/CTreeGeometryCustomExporter.h"
#include "render/display/CShader.h"

#include "model/document/CMessageReporter.h"

#include "framework/EWindMode.h"
#include "framework/OrlTexture.h"
#include "framework/OrlVector.h"
#include "scene/CFan.h"
#include "scene/EmbreeRay.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QScreen>
#include <QTimer>
#include <QUuid>

#include <embree3/rtcore.h>
#include <omp.h>

#include <algorithm>
#include <cstdio>

namespace
{
// Ray-tracing device errors are of no consequence to the program: a failed query answers no hit.
void IgnoreDeviceError(void* /*pUser*/, RTCError /*eCode*/, const char* /*pMessage*/) {}

// The main window's own cursors for the views below the shell.
class CMainWindowCursors : public CViewCursors
{
public:
    explicit CMainWindowCursors(MainWindow& cWindow) : m_cWindow(cWindow) {}
    QCursor GetSizeAllCursor() const override { return *m_cWindow.GetSizeAllCursor(); }
    QCursor GetRotateCursor() const override { return *m_cWindow.GetRotateCursor(); }

private:
    MainWindow& m_cWindow;
};
} // namespace

MainWindow::MainWindow(bool bInteractive, bool bNoDocument, QWidget* pParent)
    : QMainWindow(pParent), OrlSysApp(this), m_pConsolePlainText(std::make_unique<CConsolePlainText>()),
      m_bGuiSuppressed(!bInteractive), m_bShowLaunchDialog(bNoDocument)
{
    const QList<QScreen*> vScreens = QGuiApplication::screens();
    if (!vScreens.isEmpty())
        move(vScreens.first()->availableGeometry().topLeft());

    m_pEmbreeDevice = NewEmbreeDevice();
    if (m_pEmbreeDevice)
        rtcSetDeviceErrorFunction(m_pEmbreeDevice, IgnoreDeviceError, nullptr);

    setAcceptDrops(true);
    setUnifiedTitleAndToolBarOnMac(true);

    m_pIdleTimer = new QTimer(this);
    m_pIdleTimer->setSingleShot(true);
    connect(m_pIdleTimer, &QTimer::timeout, this, &MainWindow::OnIdle);
    m_pIdleDrawTimer = new QTimer(this);
    m_pIdleDrawTimer->setSingleShot(true);
    connect(m_pIdleDrawTimer, &QTimer::timeout, this, &MainWindow::OnIdleDraw);
    m_cTimer.Start();
    m_strExePath = QCoreApplication::applicationDirPath().toStdString();

    if (bInteractive)
    {
        // The display widgets load the GL entry points through the program's loader, in the first
        // context they get.
        CDisplaySystemWidget::SetEntryPointLoader(LoadGlEntryPoints);
        // Every service is in place before the window's parts are made; the model's notices reach the
        // property bar through the window.
        CTreeWindowViewNotices::SShell sShell;
        sShell.m_pApp = this;
        sShell.m_fnClearPropertyBar = [this]() { ClearPropertyBar(); };
        m_pServices = InstallServices(
            bInteractive, [this]() { return GetActiveTreeWindow(false); }, this, std::move(sShell));
        m_pViewCursors = std::make_unique<CMainWindowCursors>(*this);
        CViewCursors::Install(m_pViewCursors.get());
        static CTreeWindowEditorHooks s_cEditorHooks;
        CGenerationEditor::SetTreeWindowHooks(&s_cEditorHooks);
        CWindWizardDialog::Install();
        ConstructInteractive();
    }
    else
    {
        SlotChangeTheme(1);
        m_pServices = InstallServices(
            bInteractive, [this]() { return GetActiveTreeWindow(false); }, this);
    }

    m_bConstructing = false;
    if (!bInteractive)
    {
        // A command-line export computes every model in one pass.
        m_cPreferences.m_bUseBackgroundComputing = false;
    }
    // Last, in both modes: the formats of the installation's custom-exporter definitions, after the
    // built-in ones that they may replace.
    RegisterCustomExporters();
}

MainWindow::~MainWindow()
{
    m_bClosing = true;
    // Nothing of the teardown below reaches the input filter.
    if (qApp != nullptr)
        qApp->removeEventFilter(this);
    if (m_pViewCursors != nullptr)
    {
        CViewCursors::Install(nullptr);
        CGenerationEditor::SetTreeWindowHooks(nullptr);
        CFan::SetWizardUi(CFan::SWizardUi());
    }
    m_pIdleTimer->stop();
    m_pIdleDrawTimer->stop();
    // The form exists only in an interactive run (the interface may be suppressed since).
    if (mdiArea != nullptr)
    {
        // The children outlive this part of the window: their signals (a dock hidden while it goes)
        // must not reach it.
        for (QObject* pChild : findChildren<QObject*>())
            QObject::disconnect(pChild, nullptr, this, nullptr);
        // The tabs' tree windows go first, with the shared context current for their GL names; the
        // docks, the generation editor among them, follow with the window's children.
        MakeOpenGLCurrent();
        if (m_pGenerationEditor != nullptr)
            m_pGenerationEditor->SetTreeModel(nullptr);
        const QList<QMdiSubWindow*> vSubWindows = mdiArea->subWindowList();
        for (QMdiSubWindow* pSubWindow : vSubWindows)
            delete pSubWindow;
        if (m_pPropertyBar != nullptr)
            m_pPropertyBar->SaveFavorites();
    }
    // The window's model stops its collision thread and waits for its texture streamer.
    delete m_pCommandLineTreeWindow;
    m_pCommandLineTreeWindow = nullptr;
    // Programs live in the shared context; one that was never made holds none to release.
    if (m_eGlState == EGlState::READY || m_bWidgetContextUsed)
    {
        MakeOpenGLCurrent();
        COpenGLPreview::ReleaseStaticOpenGLInfo();
    }
    CShader::FlushCache(m_cPreferences.m_bCacheShadersToDisk && !m_bClearShaderCache);
    FlushTextures(true);
    // No context stays current over the surfaces that the widgets' teardown destroys next.
    if (QOpenGLContext* pCurrent = QOpenGLContext::currentContext())
        pCurrent->doneCurrent();
    if (m_pEmbreeDevice)
        rtcReleaseDevice(m_pEmbreeDevice);
    m_pEmbreeDevice = nullptr;
    delete m_pSizeAllCursor;
    delete m_pRotateCursor;
    m_pServices.reset();
}

void MainWindow::LoadPreferences()
{
    m_cPreferences.LoadPreferences();
    CMessageReporter::m_eWindowStyle = m_cPreferences.m_nWindowMessageStyle;
    CMessageReporter::m_bFullMessage = m_cPreferences.m_bWindowMessageFull;
}

void MainWindow::SavePreferences()
{
    m_cPreferences.m_nSelectionStyle = static_cast<int>(CTreeModel::GetSelectionStyle());
    m_cPreferences.m_nWindowMessageStyle = CMessageReporter::m_eWindowStyle;
    m_cPreferences.m_bWindowMessageFull = CMessageReporter::m_bFullMessage;
    m_cPreferences.SavePreferences();
}

// --- Document windows ---------------------------------------------------------------------------------

CTreeWindow* MainWindow::NewCommandLineTreeWindow()
{
    // The services ask for the active window while a window is made or destroyed: never hand out the
    // one being deleted.
    CTreeWindow* pOld = m_pCommandLineTreeWindow;
    m_pCommandLineTreeWindow = nullptr;
    delete pOld;
    if (pOld != nullptr)
        FlushTextures(false);
    m_pCommandLineTreeWindow = new CTreeWindow;
    return m_pCommandLineTreeWindow;
}

// --- Console ---------------------------------------------------------------------------------------------

void MainWindow::PrintToConsole(const std::string& strText) const
{
    if (m_bGuiSuppressed)
    {
        std::fputs(strText.c_str(), stdout);
        std::fflush(stdout);
        return;
    }
    // Standard output keeps the run's record for a program started from a terminal, in plain text: the
    // tags the Output dock formats with become labels there. It is flushed with each refresh of the
    // console and at each "<flush>", not with each message.
    CConsoleView* pConsole = textOutput;
#pragma omp critical(PrintToConsole)
    {
        bool bFlush = false;
        std::fputs(m_pConsolePlainText->Convert(strText, bFlush).c_str(), stdout);
        if (pConsole != nullptr)
            pConsole->Append(strText);
        if (bFlush || pConsole == nullptr)
            std::fflush(stdout);
    }
    // Boxes and refreshes run outside the critical section: a box's own event loop may print again.
    if (pConsole != nullptr)
        pConsole->DeliverRequests();
}

// --- Service operations ----------------------------------------------------------------------------------

ORL_GUID MainWindow::CreateUuid()
{
    return OrlSysApp::CreateUuid();
}

bool MainWindow::IsCtrlDown()
{
    return m_eModifiers & Qt::ControlModifier;
}

bool MainWindow::IsShiftDown()
{
    return m_eModifiers & Qt::ShiftModifier;
}

bool MainWindow::IsAltDown()
{
    return m_eModifiers & Qt::AltModifier;
}

bool MainWindow::IsCharacterDown(char c)
{
    const int nCode = QChar(c).toUpper().unicode();
    return nCode >= 0 && nCode < 128 && m_abKeyDown[nCode];
}

bool MainWindow::IsActionKeyDown()
{
    return IsCharacterDown(' ');
}

bool MainWindow::IsMouseButtonDown(OrlMouseState::EMouseButtonType eButton)
{
    const Qt::MouseButtons eHeld = QGuiApplication::mouseButtons();
    bool bLeft = m_bLeftButton && (eHeld & Qt::LeftButton);
    bool bMiddle = m_bMiddleButton && (eHeld & (Qt::MiddleButton | Qt::BackButton | Qt::ForwardButton));
    const bool bRight = m_bRightButton && (eHeld & Qt::RightButton);
    // The default scheme navigates with Alt and the left button as with the middle one.
    if (m_cPreferences.m_eControlScheme == 0 && bLeft && IsAltDown())
    {
        bMiddle = true;
        bLeft = IsShiftDown();
    }
    switch (eButton)
    {
        case OrlMouseState::MOUSE_BUTTON_LEFT:
            return bLeft;
        case OrlMouseState::MOUSE_BUTTON_MIDDLE:
            return bMiddle;
        case OrlMouseState::MOUSE_BUTTON_RIGHT:
            return bRight;
        default:
            return false;
    }
}

float MainWindow::GetDisplayScaling(bool /*bUnused*/) const
{
    return 1.0f + 2.0f * m_cPreferences.m_fDisplayScaling;
}

void MainWindow::EditColor(const std::string& strTitle, const QColor& cColor, QObject* pReceiver,
                           const char* pSlot, const QPoint& cPos)
{
    if (m_pMiniColorDialog != nullptr)
        m_pMiniColorDialog->EditColor(strTitle, cColor, pReceiver, pSlot, cPos);
}

void MainWindow::EditSplines(const std::vector<CEditSpline>& vSplines, int nMode, const QPoint& ptPos,
                             float fMin, float fMax, int nParentLevel)
{
    if (m_pSplineEditorDialog != nullptr)
        m_pSplineEditorDialog->EditSplines(vSplines, nMode, ptPos, fMin, fMax, nParentLevel);
}

void MainWindow::DisconnectColor(QObject* pReceiver, const char* pSlot)
{
    if (m_pMiniColorDialog != nullptr)
        m_pMiniColorDialog->DisconnectColor(pReceiver, pSlot);
}

int MainWindow::ShadowSamplesForPreference(int nShadowSamples)
{
    static const int c_anSamples[] = {1, 5, 9, 17, 25};
    return nShadowSamples >= 0 && nShadowSamples < 5 ? c_anSamples[nShadowSamples] : 1;
}

int MainWindow::GetNumShadowSamples()
{
    return ShadowSamplesForPreference(m_cPreferences.m_nShadowSamples);
}

bool MainWindow::IsWarningAboutNodeEditLosses() const
{
    return m_cPreferences.m_bWarnAboutNodeEditLosses;
}

bool MainWindow::UseSlidersOnPropertyBars()
{
    return m_cPreferences.m_bUseSliders;
}

void MainWindow::ToggleSliders()
{
    m_cPreferences.m_bUseSliders = !m_cPreferences.m_bUseSliders;
    RedrawPropertyBars(true, false);
}

bool MainWindow::HideSelectionOnEdit()
{
    return m_cPreferences.m_bHighlightSelectedGeneratorsNodes;
}

OrlSysApp::EFanVisibility MainWindow::GetFanVisibility()
{
    return static_cast<EFanVisibility>(m_cPreferences.m_nFanVisibility);
}

void MainWindow::SetFanVisibility(EFanVisibility eVisibility)
{
    m_cPreferences.m_nFanVisibility = eVisibility;
    UpdateMenuStates();
}

void MainWindow::EnableMultithreading(bool bEnable)
{
    if (bEnable && m_cPreferences.m_bMultithreading)
        omp_set_num_threads(std::max(1, omp_get_num_procs()));
    else
        omp_set_num_threads(1);
}

float MainWindow::GetManHeight() const
{
    if (m_bGuiSuppressed && m_pCommandLineTreeWindow && m_pCommandLineTreeWindow->GetManHeight() > 0.0f)
        return m_pCommandLineTreeWindow->GetManHeight();
    return m_cPreferences.m_fSizeIndicator;
}

double MainWindow::GetTime() const
{
    OrlTimer cNow = m_cTimer;
    cNow.Stop();
    return static_cast<double>(cNow.GetSec());
}

std::string MainWindow::GetExePath() const
{
    return m_strExePath;
}

void MainWindow::BeginWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void MainWindow::EndWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

int MainWindow::GetControlScheme()
{
    return m_cPreferences.m_eControlScheme;
}

EEditMode MainWindow::GetEditMode()
{
    const CTreeWindow* pWindow = GetActiveTreeWindow(true);
    return static_cast<EEditMode>(pWindow ? pWindow->GetEditMode() : 0);
}

void MainWindow::ForceEditMode(EEditMode eMode)
{
    CTreeWindow* pWindow = GetActiveTreeWindow(true);
    if (pWindow == nullptr || static_cast<int>(eMode) == pWindow->GetEditMode())
        return;
    switch (static_cast<int>(eMode))
    {
        case 0:
            pWindow->SlotGeneratorEdit();
            break;
        case 1:
            pWindow->SlotNodeEdit();
            break;
        case 2:
            pWindow->SlotFreehandEdit();
            break;
        default:
            break;
    }
}

void MainWindow::ForceGeneratorEditing()
{
    if (CTreeWindow* pWindow = GetActiveTreeWindow(true))
        pWindow->ForceGeneratorEditing();
}

void MainWindow::ForceNodeEditing()
{
    if (CTreeWindow* pWindow = GetActiveTreeWindow(true))
        pWindow->ForceNodeEditing();
}

int MainWindow::GetFreeHandMode()
{
    // The active window's node manipulator; no tool without one.
    const CTreeWindow* pWindow = GetActiveTreeWindow(true);
    return pWindow != nullptr ? pWindow->GetFreeHandMode() : 5;
}

Dravolith::EWindMode MainWindow::GetWindMode() const
{
    // The active document's wind state decides; with no document window the wind is off.
    CTreeWindow* pWindow = GetActiveTreeWindow(true);
    if (pWindow == nullptr)
        return Dravolith::OFF;
    return static_cast<Dravolith::EWindMode>(pWindow->GetModel().m_cWindStateMgr.GetMode());
}

float MainWindow::GetControlPointSizeScalar()
{
    const CTreeWindow* pWindow = GetActiveTreeWindow(true);
    return pWindow ? pWindow->GetControlPointSizeScalar() : 1.0f;
}

float MainWindow::GetNormalSize() const
{
    const CTreeWindow* pWindow = GetActiveTreeWindow(true);
    return pWindow ? pWindow->GetNormalSize() : 1.0f;
}

void MainWindow::UpdateHintFlags(const std::string& strText)
{
    CTreeWindow* pWindow = GetActiveTreeWindow(true);
    if (pWindow && strText.find("Shape Control:") != std::string::npos)
        pWindow->m_nHintFlags = 16;
}

OrlVec3 MainWindow::GetLookVector()
{
    const CTreeWindow* pWindow = GetActiveTreeWindow(true);
    return pWindow ? pWindow->GetLookVector() : OrlVec3::kUnitY;
}

OrlVec3 MainWindow::GetClickPoint()
{
    const CTreeWindow* pWindow = GetActiveTreeWindow(true);
    return pWindow ? pWindow->GetClickPoint() : OrlVec3(0.0f, 0.0f, 0.0f);
}

bool MainWindow::OneTimeWarning(EOneTimeWarning eKind)
{
    CTreeWindow* pWindow = GetActiveTreeWindow(true);
    return pWindow != nullptr && pWindow->OneTimeWarning(eKind);
}

void MainWindow::UpdateNodeManipulators()
{
    if (CTreeWindow* pWindow = GetActiveTreeWindow(true))
        pWindow->m_bUpdateNodeManipulators = true;
}

void MainWindow::HideNextSwap()
{
    if (CTreeWindow* pWindow = GetActiveTreeWindow(true))
        pWindow->m_bSkipNextSwap = true;
}

bool MainWindow::IsBeautyRender()
{
    const CTreeWindow* pWindow = GetActiveTreeWindow(true);
    return pWindow && pWindow->m_bBeautyRender;
}

bool MainWindow::IsSaving() const
{
    const CTreeWindow* pWindow = GetActiveTreeWindow(true);
    return pWindow != nullptr && pWindow->IsSaving();
}

bool MainWindow::IsLoading() const
{
    const CTreeWindow* pWindow = GetActiveTreeWindow(true);
    return pWindow != nullptr && pWindow->IsLoading();
}

bool MainWindow::IsUndoing() const
{
    const CTreeWindow* pWindow = GetActiveTreeWindow(true);
    return pWindow != nullptr && pWindow->IsUndoing();
}

bool MainWindow::VBOsActive()
{
    const CTreeWindow* pWindow = GetActiveTreeWindow(true);
    if (pWindow && pWindow->ConserveGraphicsCardMemory())
        return false;
    return !m_bVBOsFailed;
}

void MainWindow::NotifyThatVBOsFailed(const std::string& strReason)
{
    PrintToConsole("<error>High speed rendering has failed.\n");
    PrintToConsole("<error>\n");
    PrintToConsole("<error>reason: %s\n", strReason.c_str());
    PrintToConsole("<error>\n");
    PrintToConsole("<error>The application may be in an unstable state.  Please save your work.\n");
    PrintToConsole("<error>Consider using the tree_window setting 'Conserve graphics card memory'\n");
    PrintToConsole("<error>on this tree if it is a high polygon model.'\n");
    PrintToConsole("<error>\n");
    PrintToConsole("<error>Immediate mode rendering will be used for the rest of the session.\n\n");
    m_bVBOsFailed = true;
    if (CTreeWindow* pWindow = GetActiveTreeWindow(true))
    {
        pWindow->m_bImmediateMode = true;
        pWindow->m_bImmediateModeSkins = true;
    }
    RedrawActiveDisplaySystem();
}
