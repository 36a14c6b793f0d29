#pragma once
// What the generation editor's tests in the program's window share: the settings cleared and the kinds'
// icons of earlier tests let go before each test, the editor's orientation and the shared services put
// back after it, the window opened on the sample as a user opens it with the editor's dock as tall as the
// references were drawn in, the events and idle passes that run between a person's actions, where an
// icon is on the screen, and the grab of a GL widget once its warm-up paints are done.

#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/shell/MainWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "model/generator/CGenerator.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "generators/kind/KindIcon.h"

#include "tests/support/TestSysApp.h"

#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace dvtest
{
class EditorWindowFixture : public testing::Test
{
protected:
    static constexpr int c_nDockHeight = 492;
    static constexpr int c_nRightDockWidth = 414;

    void SetUp() override
    {
        QSettings().clear();
        // The editor's display options are class-wide: a test before this one in the run may have changed them.
        CGenerationEditor::m_bLandScapeMode = false;
        CGenerationEditor::m_bAutoOrientation = true;
        CGenerationEditor::m_bShowAllNames = true;
        CGenerationEditor::m_bCompact = false;
        // The kinds' icons of a test before this one lived in its contexts.
        dvkind::ReleaseKindIcons();
    }
    void TearDown() override
    {
        OrlSysApp::m_pOrlSysApp = &SysApp();
        QSettings().clear();
        qApp->setStyleSheet(QString());
        CGenerationEditor::m_bLandScapeMode = false;
        CGenerationEditor::m_bAutoOrientation = true;
    }

    // The program's window, shown and active, with the sample opened as a user opens it.
    static void OpenSample(std::unique_ptr<MainWindow>& pWindow)
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
        pWindow = std::make_unique<MainWindow>(true, true);
        QApplication::setActiveWindow(pWindow.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
        // The editor's dock as tall as the test's pictures were drawn in, whatever the docks below it ask.
        if (auto* pDock = pWindow->findChild<QDockWidget*>(QStringLiteral("dockGenerationEditor")))
            pWindow->resizeDocks({pDock}, {c_nDockHeight}, Qt::Vertical);
        // The right-hand docks as wide as the pictures were drawn with: left to settle, they come out a few
        // pixels wider or narrower from run to run, and the 3D view with them.
        if (auto* pDock = pWindow->findChild<QDockWidget*>(QStringLiteral("dockMaterials")))
            pWindow->resizeDocks({pDock}, {c_nRightDockWidth}, Qt::Horizontal);
        QApplication::processEvents();
        const QString strSample =
            QString::fromStdString(pWindow->GetExePath() + "/../samples/sample_tree.dvm");
        ASSERT_TRUE(pWindow->LoadFile(strSample, false, false));
        QApplication::processEvents();
        pWindow->OnIdle();
    }

    // Events, idle passes and the icons' animation run out, as they do between a person's actions.
    static void Settle(MainWindow& cWindow)
    {
        for (int n = 0; n < 6; ++n)
        {
            QApplication::processEvents();
            cWindow.OnIdle();
            QTest::qWait(60);
        }
    }

    // The screen point where the editor draws the generator's icon.
    static QPoint IconOnScreen(const CGenerationEditor& cEditor, const CDisplaySystemWidget& cWidget,
                               const CGenerator* pGenerator)
    {
        int nX = 0;
        int nY = 0;
        cEditor.GetGrid().GetWindowCoordinates(CGenerationEditor::ToView(pGenerator->GetGenIconTarget()), nX,
                                               nY);
        return cWidget.mapToGlobal(QPoint(nX, cWidget.height() - 1 - nY));
    }

    static QImage Grab(CDisplaySystemWidget& cWidget)
    {
        for (int n = 0; n < 8 && cWidget.GetWarmUpPaints() > 0; ++n)
            cWidget.grabFramebuffer();
        return cWidget.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }
};
} // namespace dvtest
