#pragma once
// The fixture of the tests that run the program's own main window on the test display: the generation
// modes and the generator kinds registered as the program's start registers them, an empty settings store
// before and after each test, and the test application's services and the plain style back afterwards (the
// main window installs itself as the services and its theme as the application's style).

#include "ui/export/CCombinedExportDialog.h"
#include "ui/properties/CPropertyBar.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CScrollableToolboxItem.h"
#include "ui/shell/CConsoleView.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/C3dDisplaySystem.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "assets/CAssets.h"
#include "export/ExporterRegistration.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/ModalAnswer.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/ViewGrabPoints.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowActivation.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/widgets/PopupMenuChooser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPoint>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace dvtest
{
// Everything the window's console holds, every kind of line shown, as text.
inline std::string ConsoleText(MainWindow& cWindow)
{
    cWindow.textOutput->ShowEverything();
    return cWindow.textOutput->toPlainText().toStdString();
}

// Chooses an entry of a menu of the window's menu bar with the mouse, as a person does: the menu's title,
// then the entry. A command that runs a modal dialog runs it before this returns.
inline void ChooseFromMenu(MainWindow& cWindow, QMenu* pMenu, QAction* pEntry)
{
    QMenuBar* pBar = cWindow.Ui::MainWindow::menuBar;
    QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier,
                      pBar->actionGeometry(pMenu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pMenu));
    QTest::mouseClick(pMenu, Qt::LeftButton, Qt::NoModifier, pMenu->actionGeometry(pEntry).center());
    QApplication::processEvents();
}

// Steps a list to an entry with the arrow keys, as a person does with the list focused; whether it got
// there.
inline bool StepListTo(QComboBox* pList, int nEntry)
{
    for (int n = 0; nEntry >= 0 && n < pList->count() && pList->currentIndex() != nEntry; ++n)
        QTest::keyClick(pList, pList->currentIndex() < nEntry ? Qt::Key_Down : Qt::Key_Up);
    return nEntry >= 0 && pList->currentIndex() == nEntry;
}

// Steps through the export dialog's file types with the arrow keys to the entry that ends with
// "(*.<extension>)"; false when the list has none.
inline bool PickFileType(CCombinedExportDialog& cDialog, const QString& strExtension)
{
    auto* pType = cDialog.findChild<QComboBox*>("m_pFileType");
    if (pType == nullptr)
        return false;
    return StepListTo(pType, pType->findText("(*." + strExtension + ")", Qt::MatchEndsWith));
}

// The export dialog's option page, shown by its button when it is hidden, once its page has painted the
// group headers' buttons; null when there is none.
inline CScrollableToolbox* ShowOptionPage(CCombinedExportDialog& cDialog)
{
    auto* pShow = cDialog.findChild<QAbstractButton*>("m_pShowOptions");
    if (pShow == nullptr)
        return nullptr;
    if (!pShow->isChecked())
        QTest::mouseClick(pShow, Qt::LeftButton);
    auto* pToolbox = cDialog.findChild<CScrollableToolbox*>();
    const bool bShown =
        pToolbox != nullptr && WaitUntil(
                                   [pToolbox]
                                   {
                                       pToolbox->viewport()->update();
                                       return pToolbox->isVisible() && !pToolbox->GetItems().empty() &&
                                              pToolbox->GetItems().front()->m_pGroupButton != nullptr &&
                                              pToolbox->GetItems().front()->m_pGroupButton->isVisible();
                                   },
                                   10000);
    return bShown ? pToolbox : nullptr;
}

// The control of the first row under the group header that fnRow accepts, after a click on the header has
// glided the page to the group and the control shows in the page; null when there is none.
inline QWidget* ShowOptionRow(CScrollableToolbox& cToolbox, const QString& strGroup,
                              const std::function<bool(CScrollableToolboxItem&)>& fnRow)
{
    for (CScrollableToolboxItem* pGroup : cToolbox.GetItems())
    {
        if (pGroup->GetName() != strGroup || pGroup->m_pGroupButton == nullptr)
            continue;
        QTest::mouseClick(pGroup->m_pGroupButton, Qt::LeftButton);
        if (!WaitUntil([&] { return cToolbox.m_iScrollTarget == cToolbox.verticalScrollBar()->value(); },
                       10000))
            return nullptr;
        for (CScrollableToolboxItem* pRow : pGroup->GetChildren())
        {
            if (!fnRow(*pRow))
                continue;
            // The row makes its control once it lies in the page.
            QWidget* pControl = nullptr;
            const bool bShown = WaitUntil(
                [&]
                {
                    pControl = pRow->GetTabControl();
                    return pControl != nullptr && pControl->isVisible() &&
                           cToolbox.viewport()->rect().contains(pControl->geometry());
                },
                10000);
            return bShown ? pControl : nullptr;
        }
    }
    return nullptr;
}

class MainWindowTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
    void SetUp() override { QSettings().clear(); }
    void TearDown() override
    {
        OrlSysApp::m_pOrlSysApp = &dvtest::SysApp();
        QSettings().clear();
        qApp->setStyleSheet(QString());
    }

    // A shown main window with the installed sample opened as a user opens it, after one idle pass.
    static std::unique_ptr<MainWindow> OpenSample()
    {
        auto pWindow = std::make_unique<MainWindow>(true, true);
        QApplication::setActiveWindow(pWindow.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
        QApplication::processEvents();
        EXPECT_TRUE(pWindow->LoadFile(
            QString::fromStdString(pWindow->GetExePath() + "/../samples/sample_tree.dvm"), false, false));
        QApplication::processEvents();
        pWindow->OnIdle();
        return pWindow;
    }

    // Events until the tree window's view has painted its computed model, with bTextures also until the
    // model's textures are all in and one paint more, at most nMs milliseconds.
    static bool WaitForTheTree(CTreeWindow& cTree, bool bTextures = false, int nMs = 10000)
    {
        QElapsedTimer cTimer;
        cTimer.start();
        CDisplaySystemWidget* pView = cTree.GetViewWidget();
        while (cTimer.elapsed() < nMs)
        {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            if (pView != nullptr && pView->GetWarmUpPaints() == 0 && cTree.GetModel().HasComputedOnce() &&
                (!bTextures || !cTree.GetModel().GetAssets()->IsLoadingTextures(nullptr)))
            {
                if (bTextures)
                {
                    pView->update();
                    QApplication::processEvents(QEventLoop::AllEvents, 20);
                }
                return true;
            }
            if (pView != nullptr)
                pView->update();
        }
        return false;
    }

    // The program's own window, shown and active, with a sample (the first one unless named) open in its
    // tab: the window and the tab's tree window (the test fails when either is missing).
    static void OpenSampleWindow(std::unique_ptr<MainWindow>& pWindow, CTreeWindow*& pTree,
                                 const char* pszSample = "sample_tree.dvm")
    {
        pWindow = std::make_unique<MainWindow>(true, false);
        QApplication::setActiveWindow(pWindow.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
        const QString strSample = QString::fromStdString(pWindow->GetExePath() + "/../samples/" + pszSample);
        ASSERT_TRUE(pWindow->LoadFile(strSample, false, false));
        pTree = pWindow->GetActiveTreeWindow(false);
        ASSERT_NE(nullptr, pTree);
        ASSERT_NE(nullptr, pTree->GetViewWidget());
        // Active for the display too: the view takes no pointer motion while its window is not active.
        ASSERT_TRUE(Activate(*pWindow));
    }

    // Closes the window of an edited document as a person who does not save it: "No" to the question.
    // Whether the window closed.
    static bool CloseWithoutSaving(MainWindow& cWindow)
    {
        ModalDialogDriver<QMessageBox> cDontSave(
            [](QMessageBox& cBox)
            {
                if (QAbstractButton* pNo = cBox.button(QMessageBox::No))
                    pNo->click();
            });
        const bool bClosed = cWindow.close();
        QApplication::processEvents();
        return bClosed;
    }

    // The same, and destroys the window.
    static void CloseWithoutSaving(std::unique_ptr<MainWindow>& pWindow)
    {
        EXPECT_TRUE(CloseWithoutSaving(*pWindow));
        pWindow.reset();
    }

    // File > Import material asset... with a copy of an installed texture (a path below the executable's
    // "/../textures/") named strName in the folder strFolder, chosen in the program's own file dialog:
    // false when the copy or the dialog failed. The new material is named after the file.
    static bool ImportMaterialFromTexture(MainWindow& cWindow, const std::string& strTexture,
                                          const std::string& strFolder, const std::string& strName)
    {
        const QString strCopy = QString::fromStdString(strFolder + "/" + strName);
        if (!QFile::copy(QString::fromStdString(cWindow.GetExePath() + "/../textures/" + strTexture),
                         strCopy))
            return false;
        dvtest::ModalDialogDriver<QFileDialog> cChoose([&strCopy](QFileDialog& cDialog)
                                                       { dvtest::ChooseFiles(cDialog, {strCopy}); });
        ChooseFromMenu(cWindow, cWindow.menuFile, cWindow.actionImport_material_asset);
        return cChoose.Acted();
    }

    // Makes the window the active one and waits for the display to agree (ActivateAndWait).
    static bool Activate(QWidget& cWindow) { return ActivateAndWait(cWindow); }

    // The view's frame as the window shows it once the camera rests (frames drawn while it moves are
    // single-sampled), waiting at most thirty seconds.
    static QImage Grab(CTreeWindow& cTree)
    {
        QElapsedTimer cTimer;
        cTimer.start();
        while (cTree.IsCameraMoving() && cTimer.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return cTree.GetViewWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }

    // Events until the view has painted the computed model, nothing is left to compute or pick and the
    // camera rests (its frames multisampled again), five passes in a row (at most two minutes: a compute
    // under the sanitizers, beside fifteen other such test programs, has taken more than thirty seconds).
    static bool Settle(CTreeWindow& cTree)
    {
        QElapsedTimer cTimer;
        cTimer.start();
        CDisplaySystemWidget* pView = cTree.GetViewWidget();
        int nQuiet = 0;
        while (cTimer.elapsed() < 120000)
        {
            pView->update();
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            const bool bDone = pView->GetWarmUpPaints() == 0 && cTree.GetModel().HasComputedOnce() &&
                               !cTree.GetModel().IsComputeNeeded() &&
                               cTree.DisplaySystem().m_nPickRequest == 0 && !cTree.IsCameraMoving();
            nQuiet = bDone ? nQuiet + 1 : 0;
            if (nQuiet >= 5)
                return true;
        }
        return false;
    }

    // Whether a pixel is on the tree rather than the background, which the left edge of its row shows
    // (the background changes colour with the height in the view, not across it).
    static bool OnTree(const QImage& cImage, int nX, int nY)
    {
        const QRgb uiPixel = cImage.pixel(nX, nY);
        const QRgb uiBackground = cImage.pixel(0, nY);
        return std::max({std::abs(qRed(uiPixel) - qRed(uiBackground)),
                         std::abs(qGreen(uiPixel) - qGreen(uiBackground)),
                         std::abs(qBlue(uiPixel) - qBlue(uiBackground))}) > 30;
    }

    // The mean brightness (red + green + blue) of the pixels on the tree.
    static double TreeBrightness(const QImage& cImage)
    {
        double dSum = 0.0;
        long nPixels = 0;
        for (int y = 0; y < cImage.height(); ++y)
            for (int x = 0; x < cImage.width(); ++x)
                if (OnTree(cImage, x, y))
                {
                    const QRgb uiPixel = cImage.pixel(x, y);
                    dSum += qRed(uiPixel) + qGreen(uiPixel) + qBlue(uiPixel);
                    ++nPixels;
                }
        return nPixels > 0 ? dSum / nPixels : 0.0;
    }

    // The middle of the first run of nLength tree pixels from the left at nPercent % of the view's height;
    // (-1, -1) when there is none.
    static QPoint FirstRunOnTree(const QImage& cImage, int nPercent, int nLength)
    {
        const int nY = cImage.height() * nPercent / 100;
        int nRun = 0;
        for (int nX = 0; nX < cImage.width(); ++nX)
        {
            nRun = OnTree(cImage, nX, nY) ? nRun + 1 : 0;
            if (nRun == nLength)
                return QPoint(nX - nLength / 2, nY);
        }
        return QPoint(-1, -1);
    }

    // A point on the sample's leftmost branch: the middle of the first run of ten tree pixels at 46 % of
    // the view's height; (-1, -1) when there is none.
    static QPoint BranchPoint(const QImage& cImage) { return FirstRunOnTree(cImage, 46, 10); }

    // A point on the sample's trunk: the first tree pixel of the middle column below 60 % of the view's
    // height, a few pixels in; (-1, -1) when there is none.
    static QPoint TrunkPoint(const QImage& cImage)
    {
        const int nX = cImage.width() / 2;
        for (int nY = cImage.height() * 60 / 100; nY < cImage.height(); ++nY)
        {
            if (OnTree(cImage, nX, nY))
                return QPoint(nX, nY + 6);
        }
        return QPoint(-1, -1);
    }

    // A click of the pointer's button (1 left, 3 right) at the view's point with the real pointer, and the
    // entries of the menus it opens chosen one after the other with the keys, as a person walks a menu.
    // False when an entry was missing or no menu came; pOffered receives the texts the last menu reached
    // offered.
    static bool ChooseFromViewMenu(XTestPointer& cPointer, CTreeWindow& cTree,
                                   const std::vector<QString>& vPath, const QPoint& cAt, int nButton,
                                   std::vector<QString>* pOffered = nullptr)
    {
        PopupMenuChooser cChooser(vPath);
        CDisplaySystemWidget& cView = *cTree.GetViewWidget();
        const QPoint cGlobal = cView.mapToGlobal(cAt);
        // The pointer comes to the point as a hand brings it: the release of the last click went to the
        // menu it opened, and the view learns of it only from a motion.
        cPointer.MoveTo(cGlobal.x(), cGlobal.y() + 12);
        QTest::qWait(30);
        cPointer.MoveTo(cGlobal.x(), cGlobal.y());
        QTest::qWait(50);
        cPointer.Press(nButton);
        cPointer.Release(nButton);
        const bool bWalked = QTest::qWaitFor([&]() { return !cChooser.Walking(); }, 8000);
        const bool bClosed =
            QTest::qWaitFor([]() { return QApplication::activePopupWidget() == nullptr; }, 2000);
        if (pOffered != nullptr)
            *pOffered = cChooser.Order();
        if (!cChooser.Chosen())
        {
            std::string strOffered;
            for (const QString& strEntry : cChooser.Order())
                strOffered += " [" + strEntry.toStdString() + "]";
            ADD_FAILURE() << "not chosen: " << vPath.back().toStdString() << "; the last menu offered"
                          << strOffered;
        }
        return bWalked && cChooser.Chosen() && bClosed;
    }
    // The same with a right click on an empty corner of the view: below the two squares at the top right,
    // whose right click opens the light's and the wind's menus, and left of the wind gauge.
    static bool ChooseFromRightClickMenu(XTestPointer& cPointer, CTreeWindow& cTree,
                                         const std::vector<QString>& vPath)
    {
        CDisplaySystemWidget& cView = *cTree.GetViewWidget();
        return ChooseFromViewMenu(cPointer, cTree, vPath, QPoint(cView.width() - 80, 170), 3);
    }

    // The X display the tests run on, for the XTest input.
    static std::string DisplayName() { return dvtest::TestDisplay(); }
    // A shown push button of the property bar with the text (a group's header or a button row), or null.
    static QPushButton* BarButton(QWidget& cWindow, const QString& strText)
    {
        for (QPushButton* pButton : cWindow.findChildren<QPushButton*>())
        {
            bool bInBar = false;
            for (QWidget* pUp = pButton->parentWidget(); pUp != nullptr && !bInBar; pUp = pUp->parentWidget())
                bInBar = pUp->inherits("CScrollableToolbox");
            if (bInBar && pButton->text() == strText && pButton->isVisible())
                return pButton;
        }
        return nullptr;
    }

    // Presses a button of the property bar by a mouse click, the group headers before it clicked first
    // (each opens its group): every button of the path as soon as it shows; false when one does not show
    // within ten seconds.
    static bool PressBarButton(QWidget& cWindow, const std::vector<QString>& vPath)
    {
        for (const QString& strText : vPath)
        {
            QPushButton* pButton = nullptr;
            if (!WaitUntil([&] { return (pButton = BarButton(cWindow, strText)) != nullptr; }, 10000))
            {
                ADD_FAILURE() << "no button \"" << strText.toStdString() << "\" in the property bar";
                return false;
            }
            QTest::mouseClick(pButton, Qt::LeftButton);
        }
        return true;
    }

    // Node mode by the view's Tab key (unless the window is in it), then a click with the real pointer
    // where the view shows the middle of the node's extents, and the idle passes until the property bar
    // shows one node: that node (whichever the click picked), or null when none came within ten seconds.
    static CNode* ClickNodeInNodeMode(XTestPointer& cPointer, MainWindow& cWindow, CTreeWindow& cTree,
                                      const CNode& cNode)
    {
        CDisplaySystemWidget& cView = *cTree.GetViewWidget();
        if (cTree.GetEditMode() != 1)
        {
            cView.setFocus();
            QTest::keyClick(&cView, Qt::Key_Tab);
            cWindow.OnIdle();
        }
        if (cTree.GetEditMode() != 1 || !Settle(cTree))
            return nullptr;
        const OrlBox3 cBox = cNode.GetTransformedExtents(false);
        const C3dDisplaySystem& cSystem = cTree.DisplaySystem();
        const SGrabProjection sView(*cSystem.GetCameraDescription(cSystem.m_nActiveViewport), cView.height());
        QPoint cAt;
        if (!cBox.IsValid() || !sView.Project((cBox.m_vecMin + cBox.m_vecMax) * 0.5f, cAt))
            return nullptr;
        Click(cPointer, cView, cAt);
        CNode* pShown = nullptr;
        WaitUntil(
            [&]
            {
                cWindow.OnIdle();
                const std::vector<OrlPropertyContainer*>& vShown = cWindow.GetPropertyBar()->GetObjects();
                pShown = vShown.size() == 1 ? dynamic_cast<CNode*>(vShown.front()) : nullptr;
                return pShown != nullptr;
            },
            10000);
        return pShown;
    }

    // The pointer on the X server at a window pixel of the tree window's view (y up, as the window's
    // overlay and hit tests count), once the program has it there.
    static void MoveToWindowPixel(XTestPointer& cPointer, CTreeWindow& cTree, float fX, float fY)
    {
        CDisplaySystemWidget& cView = *cTree.GetViewWidget();
        const QPoint cGlobal = cView.mapToGlobal(
            QPoint(static_cast<int>(std::lround(fX)), cView.height() - static_cast<int>(std::lround(fY))));
        EXPECT_TRUE(cPointer.MoveToAndWait(cGlobal.x(), cGlobal.y()));
        QApplication::processEvents();
    }

    // A left click at the view's point, on the X server: the press there and the release, each taken by
    // the program before the next (XTestPointer::ClickAndWait).
    static void Click(XTestPointer& cPointer, QWidget& cView, const QPoint& cPoint)
    {
        const QPoint cGlobal = cView.mapToGlobal(cPoint);
        EXPECT_TRUE(cPointer.ClickAndWait(cGlobal.x(), cGlobal.y()));
    }
};

// The window tests of a pane or tool on the sample: the sample open in a shown main window with its
// textures in, Qt's own file dialogs, and the display's pointer; the window closed without saving after
// the test.
class SampleWindowTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseQtFileDialogs();
        m_pPointer = std::make_unique<XTestPointer>(dvtest::TestDisplay());
        ASSERT_TRUE(m_pPointer->IsOpen());
        OpenSampleWindow(m_pWindow, m_pTree);
        ASSERT_TRUE(WaitForTheTree(*m_pTree, true));
    }
    void TearDown() override
    {
        if (m_pWindow != nullptr)
            CloseWithoutSaving(m_pWindow);
        MainWindowTest::TearDown();
    }

    std::unique_ptr<XTestPointer> m_pPointer;
    std::unique_ptr<MainWindow> m_pWindow;
    CTreeWindow* m_pTree = nullptr;
};

// The window tests of the export command: the exporters registered as the program's start registers them,
// and Qt's own file dialogs, which the tests type into.
class MainWindowExportTest : public MainWindowTest
{
protected:
    static void SetUpTestSuite()
    {
        MainWindowTest::SetUpTestSuite();
        RegisterExporters();
    }
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseQtFileDialogs();
    }

    // The window as the program starts it without a document, shown and active, and the sample opened
    // by File > Open... with its name typed into the file dialog; the sample's tree window, settled.
    static void OpenSampleByMenu(std::unique_ptr<MainWindow>& pWindow, CTreeWindow*& pTree)
    {
        OpenDocumentByMenu(pWindow, pTree, "");
    }
    // The same with the document at the path (the sample for an empty one).
    static void OpenDocumentByMenu(std::unique_ptr<MainWindow>& pWindow, CTreeWindow*& pTree,
                                   const std::string& strPath)
    {
        pWindow = std::make_unique<MainWindow>(true, true);
        QApplication::setActiveWindow(pWindow.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
        QApplication::processEvents();
        {
            const std::string strFile =
                strPath.empty() ? pWindow->GetExePath() + "/../samples/sample_tree.dvm" : strPath;
            const QString strDocument = QFileInfo(QString::fromStdString(strFile)).canonicalFilePath();
            ASSERT_FALSE(strDocument.isEmpty());
            FileDialogAnswer cOpen(strDocument);
            ChooseFromMenu(*pWindow, pWindow->menuFile, pWindow->actionOpen);
            ASSERT_TRUE(cOpen.Answered());
        }
        pTree = pWindow->GetActiveTreeWindow(false);
        ASSERT_NE(nullptr, pTree);
        ASSERT_TRUE(Settle(*pTree));
        // Active for the display too: the view takes no pointer motion while its window is not active,
        // and the closed file dialog may not have given the focus back yet on a busy machine.
        ASSERT_TRUE(Activate(*pWindow));
    }
};
} // namespace dvtest
