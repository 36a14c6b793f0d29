#pragma once
// The fixture of the tests that run the program's own main window on the test display: the generation
// modes and the generator kinds registered as the program's start registers them, an empty settings store
// before and after each test, and the test application's services and the plain style back afterwards (the
// main window installs itself as the services and its theme as the application's style).

#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "assets/CAssets.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TestSysApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSettings>

#include <gtest/gtest.h>

namespace dvtest
{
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

    // The view's frame as the window shows it.
    static QImage Grab(CTreeWindow& cTree)
    {
        return cTree.GetViewWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }
};
} // namespace dvtest
