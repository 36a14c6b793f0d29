// The program's window at the common screen sizes 1280 x 720, 1600 x 1000 and 1920 x 1080, opened with no
// stored layout: the view keeps most of the width and the empty asset panes do not take it; every label
// and button of the Properties dock shows its whole text, and so do the names of the rows of the tree
// generator's, the trunk's and the branches' pages; the Output dock keeps the start of its lines in view
// after a long one. Also the window's boxes without a title of their own, the disabled menu entries of
// the dark style, group titles and the Open dialog's columns.
#include "ui/shell/MainWindow.h"

#include "ui/assets/CAssetMaterialPane.h"
#include "ui/assets/CAssetPane.h"
#include "ui/dialogs/CWindWizardDialog.h"
#include "ui/dialogs/Ui_WindWizardDialog.h"
#include "ui/properties/CPropertyBar.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CScrollableToolboxItem.h"
#include "ui/shell/CConsoleView.h"

#include "tests/support/ModalDialogDriver.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/properties/PropertyBarWindowFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QDockWidget>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class WindowSizes : public dvtest::PropertyBarWindowTest
{
protected:
    // The window on the sample with no stored layout, shown at the size (larger than the test display
    // where it has to be: the geometry alone is checked there), its dock columns at their widths for it.
    static std::unique_ptr<MainWindow> OpenAt(const QSize& cSize)
    {
        QSettings().clear();
        auto pWindow = std::make_unique<MainWindow>(true, true);
        QApplication::setActiveWindow(pWindow.get());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
        pWindow->showNormal();
        pWindow->setGeometry(QRect(QPoint(0, 0), cSize));
        EXPECT_TRUE(pWindow->LoadFile(
            QString::fromStdString(pWindow->GetExePath() + "/../samples/sample_tree.dvm"), false, false));
        pWindow->OnIdle();
        int nLeft = 0;
        int nRight = 0;
        MainWindow::DefaultDockWidths(cSize.width(), nLeft, nRight);
        for (int i = 0; i < 100 && (pWindow->width() != cSize.width() ||
                                    std::abs(pWindow->GetPropertyBar()->width() - nLeft) > 2);
             ++i)
            Run(20);
        return pWindow;
    }
    // Selects the generator (the tree generator for an empty name) and waits for the bar to show it.
    static bool ShowGenerator(MainWindow& cWindow, const std::string& strName)
    {
        CTreeModel& cModel = cWindow.GetActiveTreeWindow(false)->GetModel();
        CGenerator* pGenerator =
            strName.empty() ? cModel.GetTreeGenerator() : cModel.FindGeneratorNamed(strName);
        if (pGenerator == nullptr)
            return false;
        cModel.SelectAll(false, true);
        pGenerator->Select(true);
        cWindow.SelectionChanged(true);
        return Shows(*cWindow.GetPropertyBar(), {pGenerator});
    }
    // The visible buttons, labels and group titles under the widget whose text is wider than their room
    // (with a button's icon), as "text (needed > room)".
    static std::vector<std::string> ClippedTexts(QWidget& cRoot)
    {
        std::vector<std::string> vClipped;
        for (QWidget* pWidget : cRoot.findChildren<QWidget*>())
        {
            if (!pWidget->isVisible())
                continue;
            QString strText;
            int nNeeded = 0;
            if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
            {
                strText = pButton->text();
                nNeeded = pButton->icon().isNull() ? 0 : pButton->iconSize().width() + 4;
            }
            else if (auto* pLabel = qobject_cast<QLabel*>(pWidget))
                strText = pLabel->wordWrap() ? QString() : pLabel->text();
            else if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget))
                strText = pGroup->title();
            else if (auto* pEdit = qobject_cast<QLineEdit*>(pWidget))
                strText = pEdit->text();
            strText.remove(QLatin1Char('&'));
            if (strText.isEmpty())
                continue;
            nNeeded += pWidget->fontMetrics().horizontalAdvance(strText);
            const int nRoom = pWidget->contentsRect().width();
            if (nNeeded > nRoom)
                vClipped.push_back(strText.toStdString() + " (" + std::to_string(nNeeded) + " > " +
                                   std::to_string(nRoom) + ")");
        }
        return vClipped;
    }
    // The rows of the page (open groups only) whose painted name is cut short.
    static void ElidedRowNames(CScrollableToolbox& cToolbox,
                               const std::vector<CScrollableToolboxItem*>& vItems,
                               std::vector<std::string>& vElided)
    {
        const QFontMetrics cMetrics = cToolbox.viewport()->fontMetrics();
        for (CScrollableToolboxItem* pItem : vItems)
        {
            if (pItem->GetChildren().empty())
            {
                QRect rectLabel = pItem->m_rectRow;
                rectLabel.setRight(cToolbox.m_iNameRight);
                if (CScrollableToolboxItem::Elliditide(pItem->GetName(), cMetrics, rectLabel) !=
                    pItem->GetName())
                    vElided.push_back(pItem->GetName().toStdString());
            }
            else
                ElidedRowNames(cToolbox, pItem->GetChildren(), vElided);
        }
    }
};

const QSize c_acSizes[] = {QSize(1280, 720), QSize(1600, 1000), QSize(1920, 1080)};
} // namespace

TEST_F(WindowSizes, TheViewKeepsMostOfTheWidthAndThePropertiesDockShowsWholeLabels)
{
    for (const QSize& cSize : c_acSizes)
    {
        SCOPED_TRACE(std::to_string(cSize.width()) + " x " + std::to_string(cSize.height()));
        std::unique_ptr<MainWindow> pWindow = OpenAt(cSize);
        MainWindow& cWindow = *pWindow;
        ASSERT_EQ(cSize, cWindow.size());
        // More than half the width for the view; the empty asset panes take no more than a fifth and a bit.
        EXPECT_GT(cWindow.mdiArea->width(), cSize.width() / 2) << cWindow.mdiArea->width();
        EXPECT_LE(cWindow.GetMaterialPane()->width(), cSize.width() * 22 / 100);
        EXPECT_GE(cWindow.GetPropertyBar()->width(), 420);

        CPropertyBar& cBar = *cWindow.GetPropertyBar();
        CScrollableToolbox& cToolbox = *cBar.GetToolbox();
        // The tree generator's, the trunk's and the branches' pages, every filter tab of each laid out by
        // a paint first.
        for (const char* pszGenerator : {"", "Trunk", "Branches"})
        {
            ASSERT_TRUE(ShowGenerator(cWindow, pszGenerator)) << pszGenerator;
            for (QAbstractButton* pTab : cBar.m_pButtonGroup->buttons())
            {
                SCOPED_TRACE(std::string(pszGenerator) + " " + pTab->text().toStdString());
                pTab->click();
                Run(100);
                cToolbox.viewport()->repaint();
                std::vector<std::string> vElided;
                ElidedRowNames(cToolbox, cToolbox.GetItems(), vElided);
                std::string strElided;
                for (const std::string& strName : vElided)
                    strElided += strName + "; ";
                EXPECT_TRUE(vElided.empty()) << strElided << " within " << cToolbox.m_iNameRight;
                const std::vector<std::string> vClipped = ClippedTexts(cBar);
                std::string strClipped;
                for (const std::string& strText : vClipped)
                    strClipped += strText + "; ";
                EXPECT_TRUE(vClipped.empty()) << strClipped;
            }
        }
        EXPECT_EQ(0, cBar.m_pNameEdit->cursorPosition());
        // The search field's icon covers none of its text: the field looks the same without it.
        QLineEdit* pSearch = cBar.m_pFilterString;
        auto* pIcon = pSearch->findChild<QLabel*>(QStringLiteral("FilterIcon"));
        ASSERT_NE(nullptr, pIcon);
        const QImage cWith = pSearch->grab().toImage();
        pIcon->hide();
        const QImage cWithout = pSearch->grab().toImage();
        pIcon->show();
        EXPECT_EQ(cWithout, cWith);
    }
}

// The lines print after one longer than the dock is wide: the dock shows them from their start.
TEST_F(WindowSizes, TheOutputDockKeepsTheStartOfItsLinesInView)
{
    std::unique_ptr<MainWindow> pWindow = OpenAt(c_acSizes[0]);
    CConsoleView* pConsole = pWindow->textOutput;
    ASSERT_NE(nullptr, pConsole);
    pWindow->PrintToConsole("A line longer than the dock is wide: " + std::string(300, 'x') + "\n");
    pWindow->PrintToConsole("A short line after it\n<flush>");
    QScrollBar* pBar = pConsole->horizontalScrollBar();
    for (int i = 0; i < 50 && pBar->maximum() == 0; ++i)
        Run(20);
    Run(100);
    EXPECT_GT(pBar->maximum(), 0);
    EXPECT_EQ(pBar->minimum(), pBar->value());
    pWindow->PrintToConsole(std::string(400, 'y') + "<flush>");
    Run(100);
    EXPECT_EQ(pBar->minimum(), pBar->value());
}

// A box the program opens without a title shows the window's, not the name the settings are stored under.
TEST_F(WindowSizes, ABoxWithoutATitleOfItsOwnShowsTheWindowsTitle)
{
    std::unique_ptr<MainWindow> pWindow = OpenAt(c_acSizes[0]);
    ASSERT_EQ(QStringLiteral("Dravolith Zerodar"), pWindow->windowTitle());
    QString strTitle;
    QString strShownTitle;
    QTimer::singleShot(0,
                       [&]()
                       {
                           for (int i = 0; i < 200 && strTitle.isEmpty(); ++i)
                           {
                               auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                               if (pBox != nullptr && pBox->isVisible())
                               {
                                   strTitle = pBox->windowTitle();
                                   strShownTitle = pBox->windowHandle()->title();
                                   pBox->accept();
                                   return;
                               }
                               QTest::qWait(20);
                           }
                       });
    QMessageBox::warning(pWindow.get(), QString(), QStringLiteral("Something to say"));
    EXPECT_EQ(pWindow->windowTitle(), strTitle);
    EXPECT_EQ(pWindow->windowTitle(), strShownTitle);
}

// In the dark style a disabled menu entry (Redo, with nothing to redo in the document just opened) has
// text clearly darker than an enabled one of the same menu.
TEST_F(WindowSizes, DisabledMenuEntriesLookDisabled)
{
    std::unique_ptr<MainWindow> pWindow = OpenAt(c_acSizes[0]);
    QAction* pDisabled = pWindow->actionRedo;
    ASSERT_FALSE(pDisabled->isEnabled());
    QMenu* pMenu = qobject_cast<QMenu*>(pDisabled->associatedWidgets().value(0));
    ASSERT_NE(nullptr, pMenu);
    QAction* pEnabled = nullptr;
    for (QAction* pAction : pMenu->actions())
        if (pAction->isEnabled() && !pAction->isSeparator() && !pAction->text().isEmpty())
            pEnabled = pAction;
    ASSERT_NE(nullptr, pEnabled);
    pMenu->ensurePolished();
    pMenu->adjustSize();
    const QImage cMenu = pMenu->grab().toImage();
    // The brightest pixel of an entry is its text's.
    const auto brightest = [&](QAction* pAction)
    {
        const QRect rect = pMenu->actionGeometry(pAction) & cMenu.rect();
        int nBest = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                nBest = std::max(nBest, qGray(cMenu.pixel(x, y)));
        return nBest;
    };
    const int nDisabled = brightest(pDisabled);
    const int nEnabled = brightest(pEnabled);
    EXPECT_LT(nDisabled + 60, nEnabled) << nDisabled << " " << nEnabled;
}

// Under the window's style sheet a group box's title has the room of its font above the frame: the wind
// wizard's "General" showed only the lower half of its letters.
TEST_F(WindowSizes, GroupTitlesShowTheirWholeText)
{
    std::unique_ptr<MainWindow> pWindow = OpenAt(c_acSizes[0]);
    CWindWizardDialog cDialog(pWindow.get());
    cDialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cDialog));
    const std::vector<QGroupBox*> vGroups = {cDialog.m_pUi->groupBox, cDialog.m_pUi->m_pwLeavesGroup};
    for (QGroupBox* pGroup : vGroups)
    {
        SCOPED_TRACE(pGroup->title().toStdString());
        QStyleOptionGroupBox cOption;
        cOption.initFrom(pGroup);
        cOption.text = pGroup->title();
        cOption.lineWidth = 1;
        cOption.midLineWidth = 0;
        cOption.textAlignment = pGroup->alignment();
        cOption.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect rectLabel =
            pGroup->style()->subControlRect(QStyle::CC_GroupBox, &cOption, QStyle::SC_GroupBoxLabel, pGroup);
        const QFontMetrics cMetrics = pGroup->fontMetrics();
        EXPECT_GE(rectLabel.top(), 0);
        EXPECT_GE(rectLabel.height(), cMetrics.height());
        EXPECT_GE(rectLabel.width(), cMetrics.horizontalAdvance(pGroup->title()));
        // The frame starts below the middle of the title, and the first row of the form below the title.
        const QRect rectContents = pGroup->contentsRect();
        EXPECT_GE(rectContents.top(), rectLabel.bottom()) << rectContents.top() << " " << rectLabel.bottom();
    }
}

// The open dialog's desktop fall-back (Qt's file dialog, which the driver reaches through "Use Native
// Dialog"): its columns other than the name are as wide as the sizes, types and dates they show.
TEST_F(WindowSizes, TheOpenDialogShowsWholeDates)
{
    std::unique_ptr<MainWindow> pWindow = OpenAt(c_acSizes[0]);
    bool bChecked = false;
    std::string strClipped;
    dvtest::ModalDialogDriver<QFileDialog> cDriver(
        [&](QFileDialog& cDialog)
        {
            QTreeView* pView = cDialog.findChild<QTreeView*>();
            if (pView != nullptr)
            {
                dvtest::WaitUntil([&] { return pView->model()->rowCount(pView->rootIndex()) > 0; });
                Run(300);
                const QModelIndex cRoot = pView->rootIndex();
                for (int nRow = 0; nRow < pView->model()->rowCount(cRoot); ++nRow)
                    for (int nColumn = 1; nColumn < pView->header()->count(); ++nColumn)
                    {
                        const QString strText = pView->model()->index(nRow, nColumn, cRoot).data().toString();
                        bChecked = bChecked || !strText.isEmpty();
                        if (pView->fontMetrics().horizontalAdvance(strText) > pView->columnWidth(nColumn))
                            strClipped += strText.toStdString() + "; ";
                    }
            }
            cDialog.reject();
        });
    pWindow->actionOpen->trigger();
    EXPECT_TRUE(cDriver.Acted());
    EXPECT_TRUE(bChecked);
    EXPECT_TRUE(strClipped.empty()) << strClipped;
}
