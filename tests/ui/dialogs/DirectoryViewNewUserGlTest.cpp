// A new user's round with the file browser, in a test window of its own that holds the directory view
// alone: a copy of some of the shipped samples, saved with thumbnails through a test view notice, a
// damaged copy beside them, a mesh file and a picture, and a folder of learning samples. The person
// scrolls down with the wheel while the thumbnails load, scrolls back up, sees the grid (compared with
// its reference), and double-clicks the folder to enter it.

#include "ui/dialogs/CDirectoryView.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/dialogs/BrowserTestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
class FileBrowserNewUser : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
};

TEST_F(FileBrowserNewUser, APersonBrowsesTheSamplesWhileTheirThumbnailsLoad)
{
    const dvtest::GlContext cContext;
    ASSERT_TRUE(cContext.IsValid()) << cContext.Error();
    dvtest::SysApp().SetMakeOpenGLCurrent([] { return QOpenGLContext::currentContext() != nullptr; });
    const dvtest::TempDir cDir;
    const QString strRoot = QString::fromStdString(cDir.Path());
    const char* const aszSamples[] = {"sample_tree.dvm", "cap_tree.dvm",    "knot_tree.dvm", "fin_tree.dvm",
                                      "cage_tree.dvm",   "subdiv_tree.dvm", "card_tree.dvm"};
    int nIndex = 0;
    for (const char* szSample : aszSamples)
        ASSERT_TRUE(dvtest::CopySampleWithThumbnail(szSample, cDir.File(szSample), nIndex++)) << szSample;
    ASSERT_TRUE(QDir().mkpath(strRoot + "/Learning"));
    ASSERT_TRUE(
        dvtest::CopySampleWithThumbnail("fern_games.dvm", cDir.File("Learning/fern_games.dvm"), nIndex++));
    ASSERT_TRUE(
        dvtest::CopySampleWithThumbnail("palm_games.dvm", cDir.File("Learning/palm_games.dvm"), nIndex++));
    // A damaged copy: the sample cut short.
    const std::string strSample = dvtest::ReadFile(dvtest::c_strSourceSamples + "sample_tree.dvm");
    cDir.WriteFile("sample_tree_damaged.dvm", strSample.substr(0, strSample.size() / 3));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(dvtest::c_strSourceSamples + "zone_ground.obj"),
                            strRoot + "/zone_ground.obj"));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(dvtest::c_strSourceSamples + "zone_mask.tga"),
                            strRoot + "/zone_mask.tga"));

    QWidget cWindow;
    auto* pLayout = new QVBoxLayout(&cWindow);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto* pScroll = new QScrollArea(&cWindow);
    pScroll->setWidgetResizable(true);
    pScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* pView = new CDirectoryView();
    pScroll->setWidget(pView);
    pLayout->addWidget(pScroll);
    QObject::connect(pView, &CDirectoryView::SetPath, pView,
                     [pView](const QString& strPath)
                     {
                         if (QFileInfo(strPath).isDir())
                             pView->SetDirectory(strPath, QString());
                     });
    cWindow.resize(620, 420);
    pView->SetType(CDirectoryView::TYPE_ICONS);
    pView->SetItemSize(150);
    cWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cWindow));
    pView->SetDirectory(strRoot, QString());
    ASSERT_TRUE(dvtest::WaitUntil([&] { return pView->GetShownItems().size() == 11; }, 10000));

    // The wheel, two notches down while the thumbnails still load, then back up.
    QScrollBar* pBar = pScroll->verticalScrollBar();
    ASSERT_TRUE(dvtest::WaitUntil([&] { return pBar->maximum() > 0; }));
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    const QPoint cOver = pScroll->viewport()->mapToGlobal(QPoint(300, 200));
    ASSERT_TRUE(cPointer.MoveToAndWait(cOver.x(), cOver.y()));
    for (int n = 0; n < 2; ++n)
    {
        cPointer.Press(5);
        cPointer.Release(5);
    }
    ASSERT_TRUE(dvtest::WaitUntil([&] { return pBar->value() > 0; }, 10000));
    const auto fnLoaded = [&]
    {
        for (const CDirectoryView::SItem* pItem : pView->GetShownItems())
            if (pItem->m_bNeedsLoad && pItem->m_nKind != CDirectoryView::KIND_FOLDER)
                return false;
        return true;
    };
    ASSERT_TRUE(dvtest::WaitUntil(fnLoaded, 60000));
    while (pBar->value() > 0)
    {
        const int nBefore = pBar->value();
        cPointer.Press(4);
        cPointer.Release(4);
        ASSERT_TRUE(dvtest::WaitUntil([&] { return pBar->value() < nBefore; }, 10000));
    }

    // The samples show their thumbnails, the mesh its preview, the damaged copy its kind icon.
    int nThumbnails = 0;
    for (const CDirectoryView::SItem* pItem : pView->GetShownItems())
    {
        const QString strName = QFileInfo(pItem->m_strPath).fileName();
        if (strName == "sample_tree_damaged.dvm")
            EXPECT_EQ(CDirectoryView::KIND_TREE, pItem->m_nKind);
        else if (strName != "Learning")
        {
            EXPECT_EQ(CDirectoryView::KIND_THUMBNAIL, pItem->m_nKind) << strName.toStdString();
            ++nThumbnails;
        }
    }
    EXPECT_EQ(9, nThumbnails);
    dvtest::SysApp().SetMakeOpenGLCurrent(nullptr);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return pBar->value() == 0; }));
    QApplication::processEvents();
    EXPECT_TRUE(
        dvtest::GlReferenceImage("dialogs/file_browser_new_user", 2, 0).Matches(dvtest::GrabWindow(cWindow)));

    // The folder of learning samples, entered by a double click.
    const CDirectoryView::SItem* pFolder = pView->GetShownItems().front();
    ASSERT_EQ(CDirectoryView::KIND_FOLDER, pFolder->m_nKind);
    QTest::mouseDClick(pView, Qt::LeftButton, Qt::NoModifier, pFolder->m_cRect.center());
    ASSERT_TRUE(dvtest::WaitUntil([&] { return pView->GetShownItems().size() == 2; }, 10000));
    EXPECT_EQ(strRoot + "/Learning/fern_games.dvm", pView->GetShownItems()[0]->m_strPath);
    ASSERT_TRUE(dvtest::WaitUntil(fnLoaded, 30000));
    EXPECT_EQ(CDirectoryView::KIND_THUMBNAIL, pView->GetShownItems()[1]->m_nKind);
}
} // namespace
