// A new user works the property bar in the program's own window on the test display, with the sample open.
// They select Trunk; the bar fills its page, and the search narrows it to Trunk's random seeds. They click the first seed's field and press Tab: the focus moves to the next seed
// while the page stays still. They right-click the "Random Seeds" header and choose Copy, select Branches
// (the bar now shows Branches), search again, right-click the header and choose Paste: Branches' seeds
// become Trunk's, the page shows them and the tree grows anew. Then, with nothing selected, they click
// "Window properties", search for the background, click "..." on its image row, pick a file in the file
// dialog and see its path in the row. The pointer is the X server's (XTest).
#include "ui/shell/MainWindow.h"

#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/properties/CPropertyBar.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CScrollableToolboxItem.h"
#include "ui/properties/CStiProperty.h"
#include "ui/properties/CStiString.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "model/base/CDravolithBaseObject.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/properties/PropertyBarWindowFixture.h"
#include "tests/ui/widgets/PopupMenuChooser.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
class NewUserToolbox : public dvtest::PropertyBarWindowTest
{
protected:
    ~NewUserToolbox() override
    {
        CDravolithBaseObject::m_vGroupBuffer.clear();
        CDravolithBaseObject::m_strGroupBufferName.clear();
    }
    // The seed rows and their header on the page the bar shows.
    bool FindSeeds(CScrollableToolbox& cToolbox)
    {
        m_pSeeds = dynamic_cast<CStiProperty*>(Row(cToolbox, QStringLiteral("Random Seeds")));
        m_vSeedRows.clear();
        for (const char* pName : {"Generation", "Forces", "Style"})
            if (auto* pRow = dynamic_cast<CStiProperty*>(
                    Row(cToolbox, QStringLiteral("Random Seeds:") + QString::fromLatin1(pName))))
                m_vSeedRows.push_back(pRow);
        return m_pSeeds != nullptr && m_pSeeds->m_pGroupButton != nullptr && m_vSeedRows.size() == 3;
    }
    static QImage GrabPage(CScrollableToolbox& cToolbox)
    {
        cToolbox.viewport()->repaint();
        Run(50);
        return cToolbox.grab().toImage();
    }

    CStiProperty* m_pSeeds = nullptr;
    std::vector<CStiProperty*> m_vSeedRows;
};
} // namespace

TEST_F(NewUserToolbox, TabsBetweenSeedsCopiesTrunksSeedsOntoBranchesAndBrowsesForAFile)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    dvtest::UseQtFileDialogs();
    // The image the person picks, at a path of the same text in every run.
    const QString strFolder = QDir::tempPath() + "/dv-toolbox-new-user";
    ASSERT_TRUE(QDir().mkpath(strFolder));
    const QString strFile = strFolder + "/bark.png";
    {
        QImage cImage(8, 8, QImage::Format_RGB32);
        cImage.fill(QColor(90, 70, 50));
        ASSERT_TRUE(cImage.save(strFile, "PNG"));
    }

    auto pWindow = std::make_unique<MainWindow>(true, false);
    MainWindow& cWindow = *pWindow;
    QApplication::setActiveWindow(pWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
    if (auto* pDock = pWindow->findChild<QDockWidget*>(QStringLiteral("dockGenerationEditor")))
        pWindow->resizeDocks({pDock}, {300}, Qt::Vertical);
    QApplication::processEvents();
    const QString strSample = QString::fromStdString(cWindow.GetExePath() + "/../samples/sample_tree.dvm");
    ASSERT_TRUE(cWindow.LoadFile(strSample, false, false));
    CTreeWindow* pTree = cWindow.GetActiveTreeWindow(false);
    ASSERT_NE(nullptr, pTree);
    ASSERT_TRUE(WaitForTheTree(*pTree));
    CTreeModel& cModel = pTree->GetModel();
    CGenerator* pTrunk = cModel.FindGeneratorNamed("Trunk");
    CGenerator* pBranches = cModel.FindGeneratorNamed("Branches");
    ASSERT_NE(nullptr, pTrunk);
    ASSERT_NE(nullptr, pBranches);
    ASSERT_EQ(pTrunk->GetType(), pBranches->GetType());
    for (CGenerator* pGenerator : {pTrunk, pBranches})
        for (const char* pName : {"Random Seeds:Generation", "Random Seeds:Forces", "Random Seeds:Style",
                                  "Generation:Shared:Force Mesh Containers:Include",
                                  "Generation:Shared:Force Mesh Containers:Exclude"})
            ASSERT_NE(nullptr, pGenerator->GetProperty(pName)) << pName;
    // Seeds of their own before the person starts.
    pTrunk->GetProperty("Random Seeds:Generation")->SetAsInt(11);
    pTrunk->GetProperty("Random Seeds:Forces")->SetAsInt(22);
    pTrunk->GetProperty("Random Seeds:Style")->SetAsInt(0);
    pBranches->GetProperty("Random Seeds:Generation")->SetAsInt(1);
    pBranches->GetProperty("Random Seeds:Style")->SetAsInt(1);

    // Trunk selected: the bar fills its page; the search keeps the seeds.
    CPropertyBar& cBar = *cWindow.GetPropertyBar();
    CScrollableToolbox* pToolbox = cBar.GetToolbox();
    ASSERT_NE(nullptr, pToolbox);
    const QString strSearch = QStringLiteral("Random Seeds");
    ASSERT_TRUE(ClickGenerator(cPointer, cWindow, pTrunk));
    Search(cPointer, cBar, strSearch);
    ASSERT_TRUE(FindSeeds(*pToolbox));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_vSeedRows[i]->GetProperties(),
                  std::vector<OrlProperty*>(
                      {pTrunk->GetProperty(std::string("Random Seeds:") + (i == 0   ? "Generation"
                                                                           : i == 1 ? "Forces"
                                                                                    : "Style"))}));
    const QImage cStart = GrabPage(*pToolbox);
    EXPECT_TRUE(dvtest::GlReferenceImage("properties/toolbox_new_user_start", 2, 40).Matches(cStart));

    // The first seed's field, then Tab: the next seed has the focus and the page has not moved.
    auto* pFirst = qobject_cast<CDoubleSpinBox*>(m_vSeedRows[0]->GetTabControl());
    ASSERT_NE(nullptr, pFirst);
    ASSERT_TRUE(pFirst->isVisible());
    const int nScroll = pToolbox->verticalScrollBar()->value();
    const QPoint ptFirst = pFirst->mapToGlobal(QPoint(pFirst->width() / 3, pFirst->height() / 2));
    Click(cPointer, ptFirst, 1);
    ASSERT_EQ(QApplication::focusWidget(), pFirst);
    const QRect rectBefore = m_vSeedRows[1]->m_rectRow;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    Run(100);
    EXPECT_EQ(QApplication::focusWidget(), m_vSeedRows[1]->GetTabControl());
    EXPECT_EQ(pToolbox->verticalScrollBar()->value(), nScroll);
    EXPECT_EQ(m_vSeedRows[1]->m_rectRow, rectBefore);
    EXPECT_TRUE(
        dvtest::GlReferenceImage("properties/toolbox_new_user_tab", 2, 40).Matches(GrabPage(*pToolbox)));

    // Copy on the header of the seeds.
    {
        dvtest::PopupMenuChooser cChooser(QStringLiteral("Copy 'Random Seeds'"));
        Click(cPointer, m_pSeeds->m_pGroupButton->mapToGlobal(m_pSeeds->m_pGroupButton->rect().center()), 3);
        Run(300);
        EXPECT_TRUE(cChooser.Chosen());
    }
    EXPECT_EQ(CDravolithBaseObject::m_strGroupBufferName, "Random Seeds");
    // One entry for each property row under the header.
    size_t nSeedProperties = 0;
    for (CScrollableToolboxItem* pChild : m_pSeeds->GetChildren())
        if (auto* pRow = dynamic_cast<CStiProperty*>(pChild))
            nSeedProperties += pRow->GetProperties().size();
    EXPECT_GE(nSeedProperties, 3u);
    EXPECT_EQ(CDravolithBaseObject::m_vGroupBuffer.size(), nSeedProperties);

    // Branches selected and shown, searched again; Paste on the same header.
    ASSERT_TRUE(ClickGenerator(cPointer, cWindow, pBranches));
    Search(cPointer, cBar, strSearch);
    ASSERT_TRUE(FindSeeds(*pToolbox));
    EXPECT_EQ(m_vSeedRows[0]->GetProperties(),
              std::vector<OrlProperty*>({pBranches->GetProperty("Random Seeds:Generation")}));
    const QImage cBefore = GrabPage(*pToolbox);
    const QImage cTreeBefore = Grab(*pTree);
    {
        dvtest::PopupMenuChooser cChooser(QStringLiteral("Paste"));
        Click(cPointer, m_pSeeds->m_pGroupButton->mapToGlobal(m_pSeeds->m_pGroupButton->rect().center()), 3);
        Run(300);
        EXPECT_TRUE(cChooser.Chosen());
        EXPECT_TRUE(cChooser.Entries().at(QStringLiteral("Paste")));
    }
    EXPECT_EQ(pBranches->GetProperty("Random Seeds:Generation")->GetAsInt(), 11);
    EXPECT_EQ(pBranches->GetProperty("Random Seeds:Forces")->GetAsInt(), 22);
    EXPECT_EQ(pBranches->GetProperty("Random Seeds:Style")->GetAsInt(), 0);
    // The bar shows the pasted values on its own idle pass.
    auto fnShowsPaste = [&]()
    {
        auto* pSpin =
            FindSeeds(*pToolbox) ? qobject_cast<CDoubleSpinBox*>(m_vSeedRows[0]->GetTabControl()) : nullptr;
        return pSpin != nullptr && pSpin->value() == 11;
    };
    for (int i = 0; i < 30 && !fnShowsPaste(); ++i)
        Run(100);
    // The pointer leaves the header, which then no longer shows the hover shade.
    const QPoint ptAway = pToolbox->viewport()->mapToGlobal(
        QPoint(pToolbox->viewport()->width() / 2, pToolbox->viewport()->height() - 10));
    cPointer.MoveTo(ptAway.x(), ptAway.y());
    Run(200);
    EXPECT_TRUE(fnShowsPaste());
    const QImage cPasted = GrabPage(*pToolbox);
    EXPECT_NE(cPasted, cBefore);
    EXPECT_TRUE(dvtest::GlReferenceImage("properties/toolbox_new_user_pasted", 2, 40).Matches(cPasted));
    // The tree grows anew with Branches' new seeds.
    pTree->GetViewWidget()->update();
    ASSERT_TRUE(WaitForTheTree(*pTree));
    Run(500);
    EXPECT_NE(Grab(*pTree), cTreeBefore);

    // Nothing selected: the start panel; "Window properties" shows the window's settings, and the search
    // finds the background's image row.
    cWindow.SelectAll(false, false);
    ASSERT_TRUE(Shows(cBar, {}));
    QPushButton* pWindowButton = nullptr;
    for (QPushButton* pButton : cBar.m_pSimpleWidget->findChildren<QPushButton*>())
        if (pButton->text() == QStringLiteral("Window properties"))
            pWindowButton = pButton;
    ASSERT_NE(nullptr, pWindowButton);
    ASSERT_TRUE(pWindowButton->isVisible());
    Click(cPointer, pWindowButton->mapToGlobal(pWindowButton->rect().center()), 1);
    // The bar shows the window's own settings.
    for (int i = 0; i < 50 && cBar.GetObjects().size() != 1; ++i)
        Run(100);
    Run(200);
    ASSERT_EQ(cBar.GetObjects().size(), 1u);
    Search(cPointer, cBar, QStringLiteral("Background"));
    auto* pFileRow = dynamic_cast<CStiString*>(Row(*pToolbox, QStringLiteral("Viewport:Background:Image")));
    ASSERT_NE(nullptr, pFileRow);
    ASSERT_EQ(pFileRow->GetProperties().size(), 1u);
    OrlProperty* pFile = pFileRow->GetProperties().front();

    // "..." on the file row; the file typed into the dialog and opened.
    auto* pBrowse = qobject_cast<QPushButton*>(pFileRow->m_pBrowseButton);
    ASSERT_NE(nullptr, pBrowse);
    {
        dvtest::FileDialogAnswer cAnswer(strFile);
        Click(cPointer, pBrowse->mapToGlobal(pBrowse->rect().center()), 1);
        Run(300);
        EXPECT_TRUE(cAnswer.Answered());
    }
    EXPECT_EQ(QString::fromStdString(pFile->GetAsString()), strFile);
    auto* pEdit = qobject_cast<QLineEdit*>(pFileRow->GetTabControl());
    ASSERT_NE(nullptr, pEdit);
    EXPECT_EQ(pEdit->text(), strFile);
    pEdit->setCursorPosition(0);
    EXPECT_TRUE(
        dvtest::GlReferenceImage("properties/toolbox_new_user_file", 2, 40).Matches(GrabPage(*pToolbox)));

    // The document was edited: leaving, the person does not save it.
    CloseWithoutSaving(pWindow);
    QDir(strFolder).removeRecursively();
}
