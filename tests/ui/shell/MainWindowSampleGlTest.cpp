// A new user's first look, in the program's own window on the test display: the sample named as the
// program's start names it opens in a tab, the first paint computes it and shows the tree lit over the
// ground grid, a larger window draws it again at the new size, and closing the window ends it cleanly.
#include "ui/shell/MainWindow.h"

#include "ui/shell/CConsoleView.h"

#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMdiArea>
#include <QSettings>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace
{
class SampleInTheMainWindow : public dvtest::MainWindowTest
{
protected:
};
} // namespace

TEST_F(SampleInTheMainWindow, TheSampleShowsLitInItsTabRedrawsAtANewSizeAndTheWindowCloses)
{
    auto pWindow = std::make_unique<MainWindow>(true, false);
    MainWindow& cWindow = *pWindow;
    QApplication::setActiveWindow(pWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
    // As the program's start opens a document named on its command line.
    const QString strSample = QString::fromStdString(cWindow.GetExePath() + "/../samples/sample_tree.dvm");
    ASSERT_TRUE(cWindow.LoadFile(strSample, false, false));
    ASSERT_EQ(1, cWindow.mdiArea->subWindowList().size());
    CTreeWindow* pTree = cWindow.GetActiveTreeWindow(false);
    ASSERT_NE(nullptr, pTree);
    ASSERT_NE(nullptr, pTree->GetViewWidget());
    ASSERT_TRUE(WaitForTheTree(*pTree));
    CDisplaySystemWidget& cView = *pTree->GetViewWidget();
    const QImage cFirst = cView.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(pTree->GetWidth(), static_cast<unsigned int>(cView.width()));
    EXPECT_EQ(pTree->GetHeight(), static_cast<unsigned int>(cView.height()));
    EXPECT_TRUE(dvtest::GlReferenceImage("shell/sample_in_tab", 2, 60).Matches(cFirst));
    // Nothing on the console is an error.
    EXPECT_EQ(cWindow.textOutput->toPlainText().toStdString().find("<error>"), std::string::npos)
        << cWindow.textOutput->toPlainText().toStdString();

    // A smaller window: the view follows and draws at its new size.
    cWindow.showNormal();
    cWindow.resize(900, 700);
    QApplication::processEvents();
    ASSERT_TRUE(WaitForTheTree(*pTree));
    const QImage cResized = cView.grabFramebuffer();
    EXPECT_EQ(cResized.size(), cView.size());
    EXPECT_NE(cResized.size(), cFirst.size());
    EXPECT_EQ(pTree->GetWidth(), static_cast<unsigned int>(cView.width()));

    // The window goes, and the tab's tree window with it.
    EXPECT_TRUE(cWindow.close());
    QApplication::processEvents();
    pWindow.reset();
}
