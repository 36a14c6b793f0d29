// A new user meets the property bar in the program's own window on the test display: they open the
// sample, click the Branches generator in the generation editor and see the Properties dock fill with its
// grouped rows; they type "length" in the search field and the rows narrow; they drag the dock wider and
// the wheel of the branches' length to the right and see the branches grow in the 3D view, press Ctrl+Z
// and they are as before; they right-click the row, add it to the favourites and a "Favorites" tab
// appears; they close the program, start it again, open the sample, click Branches, and the tab is still
// there. The mouse is the X server's (XTest).
#include "ui/shell/MainWindow.h"

#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/properties/CPropertyBar.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CStiSpline.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"
#include "ui/widgets/CThumbWheel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/properties/PropertyBarWindowFixture.h"
#include "tests/ui/widgets/PopupMenuChooser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRect>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
const char* const c_szLength = "Spine:Length:+ % of parent";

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
    // The pixels of a frame of the view that show the tree: bright on the dark background.
    // The pixels of the tree, told from the background by the colour of their row's left edge.
    static int TreePixels(const QImage& cImage)
    {
        int nPixels = 0;
        for (int nY = 0; nY < cImage.height(); ++nY)
            for (int nX = 0; nX < cImage.width(); ++nX)
                nPixels += OnTree(cImage, nX, nY) ? 1 : 0;
        return nPixels;
    }
    // A drag of the left button from one point of the screen to another, in ten moves.
    static void Drag(dvtest::XTestPointer& cPointer, const QPoint& ptFrom, const QPoint& ptTo)
    {
        cPointer.MoveTo(ptFrom.x(), ptFrom.y());
        Run(80);
        cPointer.Press(1);
        Run(80);
        for (int i = 1; i <= 10; ++i)
        {
            const QPoint pt = ptFrom + (ptTo - ptFrom) * i / 10;
            cPointer.MoveTo(pt.x(), pt.y());
            Run(40);
        }
        cPointer.Release(1);
        Run(300);
    }
    // The bar as it shows once its page has painted.
    static QImage GrabBar(CPropertyBar& cBar)
    {
        cBar.GetToolbox()->viewport()->repaint();
        Run(100);
        return cBar.grab().toImage();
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

TEST_F(NewUserPropertyBar, SelectsBranchesSearchesDragsTheLengthUndoesAndKeepsAFavouriteOverARestart)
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
        EXPECT_TRUE(dvtest::GlReferenceImage("properties/bar_start_panel", 2, 60).Matches(GrabBar(cBar)));

        ASSERT_TRUE(ClickGenerator(cPointer, cWindow, "Branches"));
        CGenerator* pBranches = pTree->GetModel().FindGeneratorNamed("Branches");
        ASSERT_EQ(cBar.GetObjects(), std::vector<OrlPropertyContainer*>({pBranches}));
        Run(300);
        EXPECT_TRUE(cBar.m_pToolbox->isVisible());
        EXPECT_EQ(cBar.windowTitle(), "Properties");
        EXPECT_EQ(cBar.m_pNameEdit->text(), "Branches");
        EXPECT_FALSE(cBar.GetToolbox()->GetItems().empty());
        EXPECT_TRUE(dvtest::GlReferenceImage("properties/bar_branches_page", 2, 60).Matches(GrabBar(cBar)));

        // The search narrows the rows.
        const size_t nAll = cBar.GetToolbox()->GetItems().size();
        Click(cPointer, cBar.m_pFilterString->mapToGlobal(cBar.m_pFilterString->rect().center()));
        QTest::keyClicks(cBar.m_pFilterString, "length");
        Run(300);
        EXPECT_LT(cBar.GetToolbox()->GetItems().size(), nAll);
        EXPECT_TRUE(dvtest::GlReferenceImage("properties/bar_length_search", 2, 60).Matches(GrabBar(cBar)));

        // The length of the branches beside their parent's: a curve row, whose thumb wheel shows beside
        // the spin box at the window's default dock width already. The person drags the dock's edge
        // wider, then the wheel to the right, and the branches grow; Ctrl+Z and they are as before.
        auto* pRow = dynamic_cast<CStiSpline*>(Row(*cBar.GetToolbox(), QString::fromLatin1(c_szLength)));
        ASSERT_NE(pRow, nullptr);
        EXPECT_TRUE(pRow->m_pThumbWheel == nullptr || pRow->m_pThumbWheel->isVisible());
        const QRect rectBar = cBar.geometry();
        const QPoint ptEdge =
            cWindow.mapToGlobal(QPoint(rectBar.right() + 3, rectBar.top() + rectBar.height() / 2));
        Drag(cPointer, ptEdge, ptEdge + QPoint(160, 0));
        EXPECT_GT(cBar.width(), rectBar.width() + 100);
        pRow = dynamic_cast<CStiSpline*>(Row(*cBar.GetToolbox(), QString::fromLatin1(c_szLength)));
        ASSERT_NE(pRow, nullptr);
        ASSERT_NE(pRow->m_pThumbWheel, nullptr);
        ASSERT_TRUE(pRow->m_pThumbWheel->isVisible());
        auto* pLength = dynamic_cast<CSplineProperty*>(pBranches->GetProperty(c_szLength));
        ASSERT_NE(pLength, nullptr);
        const float fBefore = pLength->m_fValue;
        const QImage cSelected = Settled(*pTree);
        Drag(cPointer, Centre(pRow->m_pThumbWheel), Centre(pRow->m_pThumbWheel) + QPoint(250, 0));
        // Every pixel of wheel motion adds a hundredth.
        EXPECT_NEAR(pLength->m_fValue, fBefore + 2.5f, 0.25f);
        const QImage cGrown = Settled(*pTree, cSelected);
        EXPECT_GT(TreePixels(cGrown), TreePixels(cSelected) + 500);
        QTest::keyClick(pTree->GetViewWidget(), Qt::Key_Z, Qt::ControlModifier);
        Run(300);
        // The page comes back for the selection after the undo.
        for (int i = 0; i < 20 && cBar.GetObjects().empty(); ++i)
            Run(100);
        EXPECT_EQ(cBar.GetObjects(), std::vector<OrlPropertyContainer*>({pBranches}));
        EXPECT_EQ(pLength->m_fValue, fBefore);
        const QImage cUndone = Settled(*pTree);
        EXPECT_LT(Differing(cUndone, cSelected), 200);

        // The page is rebuilt for the selection after the undo; searched again, a right click on the row's
        // name and "Add to 'Favorites'": a tab of its own, last, that shows the row.
        Search(cPointer, cBar, QStringLiteral("length"));
        pRow = dynamic_cast<CStiSpline*>(Row(*cBar.GetToolbox(), QString::fromLatin1(c_szLength)));
        ASSERT_NE(pRow, nullptr);
        {
            dvtest::PopupMenuChooser cChooser(QStringLiteral("Add to 'Favorites'"));
            Click(cPointer,
                  cBar.GetToolbox()->viewport()->mapToGlobal(
                      QPoint(cBar.GetToolbox()->m_iNameWidth / 2, pRow->m_rectRow.center().y())),
                  3);
            Run(300);
            EXPECT_TRUE(cChooser.Chosen());
        }
        QAbstractButton* pFavorites = Tab(cBar, QStringLiteral("Favorites"));
        ASSERT_NE(pFavorites, nullptr);
        EXPECT_EQ(cBar.m_pButtonGroup->buttons().back(), pFavorites);
        Run(300);
        Click(cPointer, Centre(pFavorites));
        EXPECT_EQ(cBar.GetPropertyTab(), "Favorites");
        EXPECT_NE(Row(*cBar.GetToolbox(), QString::fromLatin1(c_szLength)), nullptr);
        EXPECT_TRUE(dvtest::GlReferenceImage("properties/bar_favorites_tab", 2, 60).Matches(GrabBar(cBar)));
    }

    // The next run: the tab is still there.
    std::unique_ptr<MainWindow> pWindow = OpenSample();
    ASSERT_TRUE(ClickGenerator(cPointer, *pWindow, "Branches"));
    EXPECT_NE(Tab(*pWindow->GetPropertyBar(), QStringLiteral("Favorites")), nullptr);
}
