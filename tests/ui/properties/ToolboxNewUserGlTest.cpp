// A new user works a property page in the program's own window on the test display, with the sample open
// and Trunk selected; the page shows Trunk's random seeds and mesh-container texts, and a file row of a
// test object. They click the first seed's field and press Tab: the focus moves to the next seed while
// the page stays still. They right-click the "Random Seeds" header and choose Copy, select Branches (the
// page now shows Branches, as the property bar shows the selection), right-click the header again and
// choose Paste: Branches' seeds become Trunk's and the tree grows anew. Then they click "..." on the file
// row, pick a file in the file dialog and see its path in the row. The pointer is the X server's (XTest).
#include "ui/shell/MainWindow.h"

#include "ui/properties/CPropertyBar.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CStiNumber.h"
#include "ui/properties/CStiString.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include "framework/OrlGuid.h"
#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "model/base/CDravolithBaseObject.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/properties/ToolboxPageFixture.h"
#include "tests/ui/shell/MainWindowTestFixture.h"
#include "tests/ui/widgets/PopupMenuChooser.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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
// The test object that owns the page's file row.
class CFiles : public OrlPropertyContainer
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Files"; }
};

class NewUserToolbox : public dvtest::MainWindowTest
{
protected:
    ~NewUserToolbox() override
    {
        CDravolithBaseObject::m_vGroupBuffer.clear();
        CDravolithBaseObject::m_strGroupBufferName.clear();
    }
    static void Run(int nMs) { dvtest::RunEvents(nMs); }
    static void Click(dvtest::XTestPointer& cPointer, const QPoint& pt, unsigned int nButton)
    {
        cPointer.MoveTo(pt.x(), pt.y());
        Run(80);
        cPointer.Press(nButton);
        Run(50);
        cPointer.Release(nButton);
        Run(150);
    }
    // The page of the selected generator, as the property bar would fill it.
    void FillPage(CScrollableToolbox& cToolbox, CGenerator* pGenerator, OrlProperty* pFile)
    {
        cToolbox.Clear();
        m_pSeeds = cToolbox.GetCachedItem<CStiProperty>();
        m_pSeeds->SetName(QStringLiteral("Random Seeds"));
        cToolbox.AddItem(m_pSeeds);
        m_vSeedRows.clear();
        for (const char* pName : {"Generation", "Forces", "Style"})
        {
            auto* pRow = cToolbox.GetCachedItem<CStiNumber>();
            pRow->SetName(pName);
            pRow->SetProperties({pGenerator->GetProperty(std::string("Random Seeds:") + pName)});
            m_pSeeds->AddItem(pRow);
            m_vSeedRows.push_back(pRow);
        }
        auto* pMesh = cToolbox.GetCachedItem<CStiProperty>();
        pMesh->SetName(QStringLiteral("Force Mesh Containers"));
        cToolbox.AddItem(pMesh);
        for (const char* pName : {"Include", "Exclude"})
        {
            auto* pRow = cToolbox.GetCachedItem<CStiString>();
            pRow->SetName(pName);
            pRow->SetProperties(
                {pGenerator->GetProperty(std::string("Generation:Shared:Force Mesh Containers:") + pName)});
            pMesh->AddItem(pRow);
        }
        auto* pFiles = cToolbox.GetCachedItem<CStiProperty>();
        pFiles->SetName(QStringLiteral("Files"));
        cToolbox.AddItem(pFiles);
        m_pFileRow = cToolbox.GetCachedItem<CStiString>();
        m_pFileRow->SetName(QStringLiteral("Texture"));
        m_pFileRow->SetProperties({pFile});
        pFiles->AddItem(m_pFileRow);
        cToolbox.viewport()->repaint();
        cToolbox.UpdateAllControls();
        Run(100);
    }
    static QImage GrabPage(CScrollableToolbox& cToolbox)
    {
        cToolbox.viewport()->repaint();
        Run(50);
        return cToolbox.grab().toImage();
    }

    CStiProperty* m_pSeeds = nullptr;
    std::vector<CStiNumber*> m_vSeedRows;
    CStiString* m_pFileRow = nullptr;
};
} // namespace

TEST_F(NewUserToolbox, TabsBetweenSeedsCopiesTrunksSeedsOntoBranchesAndBrowsesForAFile)
{
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    dvtest::UseQtFileDialogs();
    // The file the person picks, at a path of the same text in every run.
    const QString strFolder = QDir::tempPath() + "/dv-toolbox-new-user";
    ASSERT_TRUE(QDir().mkpath(strFolder));
    const QString strFile = strFolder + "/bark.png";
    {
        QFile cFile(strFile);
        ASSERT_TRUE(cFile.open(QIODevice::WriteOnly));
        cFile.write("not an image");
    }
    CFiles cFiles;
    OrlProperty* pFile = cFiles.CreateProperty("Files:Texture", ORL_FILENAME, true);

    auto pWindow = std::make_unique<MainWindow>(true, false);
    MainWindow& cWindow = *pWindow;
    QApplication::setActiveWindow(pWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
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
    cModel.SelectAll(false, true);
    pTrunk->Select(true);
    ASSERT_TRUE(WaitForTheTree(*pTree));

    CScrollableToolbox* pToolbox = cWindow.GetPropertyBar()->GetToolbox();
    ASSERT_NE(nullptr, pToolbox);
    FillPage(*pToolbox, pTrunk, pFile);
    const QImage cStart = GrabPage(*pToolbox);
    EXPECT_TRUE(dvtest::GlReferenceImage("properties/toolbox_new_user_start", 2, 40).Matches(cStart));

    // The first seed's field, then Tab: the next seed has the focus and the page has not moved.
    auto* pFirst = qobject_cast<CDoubleSpinBox*>(m_vSeedRows[0]->GetTabControl());
    ASSERT_NE(nullptr, pFirst);
    const QPoint ptFirst = pFirst->mapToGlobal(QPoint(pFirst->width() / 3, pFirst->height() / 2));
    Click(cPointer, ptFirst, 1);
    ASSERT_EQ(QApplication::focusWidget(), pFirst);
    const QRect rectBefore = m_vSeedRows[1]->m_rectRow;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    Run(100);
    EXPECT_EQ(QApplication::focusWidget(), m_vSeedRows[1]->GetTabControl());
    EXPECT_EQ(pToolbox->verticalScrollBar()->value(), 0);
    EXPECT_EQ(m_vSeedRows[1]->m_rectRow, rectBefore);
    EXPECT_TRUE(
        dvtest::GlReferenceImage("properties/toolbox_new_user_tab", 2, 40).Matches(GrabPage(*pToolbox)));

    // Copy on the header of the seeds.
    const QPoint ptHeader = m_pSeeds->m_pGroupButton->mapToGlobal(m_pSeeds->m_pGroupButton->rect().center());
    {
        dvtest::PopupMenuChooser cChooser(QStringLiteral("Copy 'Random Seeds'"));
        Click(cPointer, ptHeader, 3);
        Run(300);
        EXPECT_TRUE(cChooser.Chosen());
    }
    EXPECT_EQ(CDravolithBaseObject::m_strGroupBufferName, "Random Seeds");
    EXPECT_EQ(CDravolithBaseObject::m_vGroupBuffer.size(), 3u);

    // Branches selected and shown; Paste on the same header.
    cModel.SelectAll(false, true);
    pBranches->Select(true);
    FillPage(*pToolbox, pBranches, pFile);
    const QImage cBefore = GrabPage(*pToolbox);
    const QImage cTreeBefore = Grab(*pTree);
    {
        dvtest::PopupMenuChooser cChooser(QStringLiteral("Paste"));
        Click(cPointer, ptHeader, 3);
        Run(300);
        EXPECT_TRUE(cChooser.Chosen());
        EXPECT_TRUE(cChooser.Entries().at(QStringLiteral("Paste")));
    }
    EXPECT_EQ(pBranches->GetProperty("Random Seeds:Generation")->GetAsInt(), 11);
    EXPECT_EQ(pBranches->GetProperty("Random Seeds:Forces")->GetAsInt(), 22);
    EXPECT_EQ(pBranches->GetProperty("Random Seeds:Style")->GetAsInt(), 0);
    // The page shows the pasted values once it is refreshed, as the property bar refreshes it.
    pToolbox->UpdateAllControls();
    const QImage cPasted = GrabPage(*pToolbox);
    EXPECT_NE(cPasted, cBefore);
    EXPECT_TRUE(dvtest::GlReferenceImage("properties/toolbox_new_user_pasted", 2, 40).Matches(cPasted));
    // The tree grows anew with Branches' new seeds.
    pTree->GetViewWidget()->update();
    ASSERT_TRUE(WaitForTheTree(*pTree));
    Run(500);
    EXPECT_NE(Grab(*pTree), cTreeBefore);

    // "..." on the file row; the file typed into the dialog and opened.
    auto* pBrowse = qobject_cast<QPushButton*>(m_pFileRow->m_pBrowseButton);
    ASSERT_NE(nullptr, pBrowse);
    {
        dvtest::FileDialogAnswer cAnswer(strFile);
        Click(cPointer, pBrowse->mapToGlobal(pBrowse->rect().center()), 1);
        Run(300);
        EXPECT_TRUE(cAnswer.Answered());
    }
    EXPECT_EQ(QString::fromStdString(pFile->GetAsString()), strFile);
    auto* pEdit = qobject_cast<QLineEdit*>(m_pFileRow->GetTabControl());
    ASSERT_NE(nullptr, pEdit);
    EXPECT_EQ(pEdit->text(), strFile);
    pEdit->setCursorPosition(0);
    EXPECT_TRUE(
        dvtest::GlReferenceImage("properties/toolbox_new_user_file", 2, 40).Matches(GrabPage(*pToolbox)));

    pToolbox->Clear();
    // The document was edited: leaving, the person does not save it.
    dvtest::ModalDialogDriver<QMessageBox> cDontSave(
        [](QMessageBox& cBox)
        {
            if (QAbstractButton* pNo = cBox.button(QMessageBox::No))
                pNo->click();
        });
    EXPECT_TRUE(cWindow.close());
    QApplication::processEvents();
    pWindow.reset();
    QDir(strFolder).removeRecursively();
}
