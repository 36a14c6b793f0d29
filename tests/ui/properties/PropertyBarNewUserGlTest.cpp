// A new user meets the property bar in the program's own window on the test display: they open the
// sample, click the Branches generator in the generation editor and see the Properties dock fill with its
// grouped rows; they type "length" in the search field and the rows narrow; they search for the
// generation seed, type a new one and press Enter and see another tree in the 3D view, press Ctrl+Z and
// the sample is back; they add the row to the favourites and a "Favorites" tab appears; they close the program, start it again, open the sample,
// click Branches, and the tab is still there. The mouse is the X server's (XTest).
#include "ui/shell/MainWindow.h"

#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/properties/CPropertyBar.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CStiNumber.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "framework/OrlProperty.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/properties/PropertyBarWindowFixture.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
class NewUserPropertyBar : public dvtest::PropertyBarWindowTest
{
protected:
    // The pixels that differ by more than 2 in some channel (the tree window's status panel, its compute
    // time, left out as in the reference comparisons).
    static int Differing(const QImage& cA, const QImage& cB)
    {
        return dvtest::GlReferenceImage::DifferingPixels(cA, cB, 2);
    }
    // The window opened on the sample as a user opens it.
    static std::unique_ptr<MainWindow> OpenSample()
    {
        auto pWindow = std::make_unique<MainWindow>(true, true);
        QApplication::setActiveWindow(pWindow.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
        if (auto* pDock = pWindow->findChild<QDockWidget*>(QStringLiteral("dockGenerationEditor")))
            pWindow->resizeDocks({pDock}, {300}, Qt::Vertical);
        QApplication::processEvents();
        EXPECT_TRUE(pWindow->LoadFile(
            QString::fromStdString(pWindow->GetExePath() + "/../samples/sample_tree.dvm"), false, false));
        QApplication::processEvents();
        pWindow->OnIdle();
        return pWindow;
    }
    static QAbstractButton* Tab(CPropertyBar& cBar, const QString& strLabel)
    {
        for (QAbstractButton* pButton : cBar.m_pButtonGroup->buttons())
            if (pButton->text() == strLabel)
                return pButton;
        return nullptr;
    }
};
} // namespace

TEST_F(NewUserPropertyBar, SelectsBranchesSearchesTypesASeedUndoesAndKeepsAFavouriteOverARestart)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    {
        std::unique_ptr<MainWindow> pWindow = OpenSample();
        MainWindow& cWindow = *pWindow;
        CTreeWindow* pTree = cWindow.GetActiveTreeWindow(false);
        ASSERT_NE(pTree, nullptr);
        const QImage cSample = Settled(*pTree);
        CPropertyBar& cBar = *cWindow.GetPropertyBar();
        // Nothing selected: the start panel.
        EXPECT_TRUE(cBar.m_pSimpleWidget->isVisible());
        EXPECT_TRUE(
            dvtest::GlReferenceImage("properties/bar_start_panel", 2, 60).Matches(cBar.grab().toImage()));

        ASSERT_TRUE(ClickGenerator(cPointer, cWindow, "Branches"));
        CGenerator* pBranches = pTree->GetModel().FindGeneratorNamed("Branches");
        ASSERT_EQ(cBar.GetObjects(), std::vector<OrlPropertyContainer*>({pBranches}));
        Run(300);
        EXPECT_TRUE(cBar.m_pToolbox->isVisible());
        EXPECT_EQ(cBar.windowTitle(), "Properties");
        EXPECT_EQ(cBar.m_pNameEdit->text(), "Branches");
        EXPECT_FALSE(cBar.GetToolbox()->GetItems().empty());
        EXPECT_TRUE(
            dvtest::GlReferenceImage("properties/bar_branches_page", 2, 60).Matches(cBar.grab().toImage()));

        // The search narrows the rows.
        const size_t nAll = cBar.GetToolbox()->GetItems().size();
        Click(cPointer, cBar.m_pFilterString->mapToGlobal(cBar.m_pFilterString->rect().center()));
        QTest::keyClicks(cBar.m_pFilterString, "length");
        Run(300);
        EXPECT_LT(cBar.GetToolbox()->GetItems().size(), nAll);
        EXPECT_TRUE(
            dvtest::GlReferenceImage("properties/bar_length_search", 2, 60).Matches(cBar.grab().toImage()));

        // The seed typed anew grows another tree; Ctrl+Z takes it back.
        const QImage cSelected = Settled(*pTree);
        cBar.m_pFilterString->selectAll();
        QTest::keyClicks(cBar.m_pFilterString, "seeds:gen");
        Run(300);
        auto* pRow = dynamic_cast<CStiNumber*>(Row(*cBar.GetToolbox(), "Random Seeds:Generation"));
        ASSERT_NE(pRow, nullptr);
        auto* pSpin = qobject_cast<QAbstractSpinBox*>(pRow->GetTabControl());
        ASSERT_NE(pSpin, nullptr);
        OrlProperty* pSeed = pRow->GetProperties().front();
        const int nBefore = pSeed->GetAsInt();
        Click(cPointer, pSpin->mapToGlobal(pSpin->rect().center()));
        pSpin->selectAll();
        QTest::keyClicks(pSpin, QString::number(nBefore + 7));
        QTest::keyClick(pSpin, Qt::Key_Return);
        Run(200);
        EXPECT_EQ(pSeed->GetAsInt(), nBefore + 7);
        const QImage cReseeded = Settled(*pTree);
        EXPECT_NE(cReseeded, cSample);
        QTest::keyClick(pTree->GetViewWidget(), Qt::Key_Z, Qt::ControlModifier);
        Run(300);
        // The page comes back for the selection after the undo.
        for (int i = 0; i < 20 && cBar.GetObjects().empty(); ++i)
            Run(100);
        EXPECT_EQ(cBar.GetObjects(), std::vector<OrlPropertyContainer*>({pBranches}));
        EXPECT_EQ(pBranches->GetProperty("Random Seeds:Generation")->GetAsInt(), nBefore);
        const QImage cUndone = Settled(*pTree);
        EXPECT_LT(Differing(cUndone, cSelected), 200);

        // The row into the favourites: a tab of its own, last.
        const std::string strName = "Random Seeds:Generation";
        cWindow.AddPropertyToFavorites(pBranches->GetType(), strName);
        QAbstractButton* pFavorites = Tab(cBar, QStringLiteral("Favorites"));
        ASSERT_NE(pFavorites, nullptr);
        EXPECT_EQ(cBar.m_pButtonGroup->buttons().back(), pFavorites);
        Run(300);
        Click(cPointer, pFavorites->mapToGlobal(pFavorites->rect().center()));
        EXPECT_EQ(cBar.GetPropertyTab(), "Favorites");
        EXPECT_TRUE(
            dvtest::GlReferenceImage("properties/bar_favorites_tab", 2, 60).Matches(cBar.grab().toImage()));
    }

    // The next run: the tab is still there.
    std::unique_ptr<MainWindow> pWindow = OpenSample();
    ASSERT_TRUE(ClickGenerator(cPointer, *pWindow, "Branches"));
    EXPECT_NE(Tab(*pWindow->GetPropertyBar(), QStringLiteral("Favorites")), nullptr);
}
