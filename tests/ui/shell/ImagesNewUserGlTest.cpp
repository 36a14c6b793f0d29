// A new user in the program's own window, by the mouse and the keyboard, with the sample open: File >
// Export image... at a typed 640 x 480 writes a PNG that Qt and FreeImage read at that size; File > Export
// image sequence... at 160 x 120 for a second at 3 frames a second writes three whole frames; the
// right-click menu's Zoom entries copy the view's camera and paste it back after an orbit; an image asked
// for in a folder nothing can be written in is told on the console, and no file is made.
#include "ui/dialogs/CRenderModeImageDialog.h"
#include "ui/shell/CConsoleView.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/C3dDisplaySystem.h"
#include "ui/treewindow/CTreeWindow.h"

#include "render/camera/CProjection.h"

#include "framework/Orl3dCamera.h"

#include "tests/support/FormInput.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace
{
using dvtest::Child;

// The size FreeImage reads from the file's own header and pixels; 0 x 0 when it cannot read it.
QSize ReadWithFreeImage(const std::string& strFile)
{
    const FREE_IMAGE_FORMAT eFormat = FreeImage_GetFileType(strFile.c_str(), 0);
    FIBITMAP* pBitmap = eFormat == FIF_UNKNOWN ? nullptr : FreeImage_Load(eFormat, strFile.c_str(), 0);
    if (pBitmap == nullptr)
        return QSize(0, 0);
    const QSize cSize(static_cast<int>(FreeImage_GetWidth(pBitmap)),
                      static_cast<int>(FreeImage_GetHeight(pBitmap)));
    FreeImage_Unload(pBitmap);
    return cSize;
}

// The names of the files in the folder.
std::set<std::string> FilesIn(const std::string& strFolder)
{
    std::set<std::string> sNames;
    for (const auto& e : std::filesystem::directory_iterator(strFolder))
        sNames.insert(e.path().filename().string());
    return sNames;
}

// Answers the image dialog as a person does: the aspect lock cleared, the size typed, for a sequence its
// length and frame rate too, OK pressed and the file name typed into the save dialog.
struct SImageAnswer
{
    QSize m_cSize;
    const char* m_szLength = nullptr;
    const char* m_szFps = nullptr;
    std::string m_strFile;
    bool m_bAnswered = false;
    bool m_bClosed = false;

    void operator()(CRenderModeImageDialog& cDialog)
    {
        dvtest::ClickIndicator(Child<QCheckBox>(cDialog, "m_pAspectRatio"));
        dvtest::TypeOver(Child<QDoubleSpinBox>(cDialog, "m_pWidth"), QString::number(m_cSize.width()));
        dvtest::TypeOver(Child<QDoubleSpinBox>(cDialog, "m_pHeight"), QString::number(m_cSize.height()));
        if (m_szLength != nullptr)
            dvtest::TypeOver(Child<QDoubleSpinBox>(cDialog, "m_pLength"), QString::fromLatin1(m_szLength));
        if (m_szFps != nullptr)
            dvtest::TypeOver(Child<QDoubleSpinBox>(cDialog, "m_pFps"), QString::fromLatin1(m_szFps));
        dvtest::FileDialogAnswer cFile(QString::fromStdString(m_strFile));
        QTest::mouseClick(Child<QDialogButtonBox>(cDialog, "m_pButtonBox")->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
        m_bAnswered = cFile.Answered();
        m_bClosed = !cDialog.isVisible();
    }
};

class ImagesNewUser : public dvtest::MainWindowExportTest
{
protected:
    // The entry chosen from the File menu, its dialog answered and closed by the answer.
    static void Export(MainWindow& cWindow, QAction* pEntry, SImageAnswer& sAnswer)
    {
        {
            dvtest::ModalDialogDriver<CRenderModeImageDialog> cDriver(std::ref(sAnswer));
            dvtest::ChooseFromMenu(cWindow, cWindow.menuFile, pEntry);
            ASSERT_TRUE(cDriver.Acted());
        }
        EXPECT_TRUE(sAnswer.m_bAnswered);
        EXPECT_TRUE(sAnswer.m_bClosed);
    }

    dvtest::TempDir m_cDir;
};
} // namespace

TEST_F(ImagesNewUser, AnImageAndAThreeFrameSequenceFromTheFileMenuAreWrittenAtTheTypedSizes)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleByMenu(pWindow, pTree));
    const unsigned int uiWidth = pTree->GetWidth(), uiHeight = pTree->GetHeight();
    SImageAnswer sImage;
    sImage.m_cSize = QSize(640, 480);
    sImage.m_strFile = m_cDir.File("tree.png");
    ASSERT_NO_FATAL_FAILURE(Export(*pWindow, pWindow->actionExport_image, sImage));
    EXPECT_EQ(QImage(QString::fromStdString(sImage.m_strFile)).size(), QSize(640, 480));
    EXPECT_EQ(ReadWithFreeImage(sImage.m_strFile), QSize(640, 480));

    // Frames are length x frame rate: a second at 3 frames a second.
    SImageAnswer sSequence;
    sSequence.m_cSize = QSize(160, 120);
    sSequence.m_szLength = "1";
    sSequence.m_szFps = "3";
    sSequence.m_strFile = m_cDir.File("grow.png");
    ASSERT_NO_FATAL_FAILURE(Export(*pWindow, pWindow->actionExport_image_sequence, sSequence));
    EXPECT_EQ(FilesIn(m_cDir.Path()),
              (std::set<std::string>{"tree.png", "grow_0000.png", "grow_0001.png", "grow_0002.png"}));
    for (const char* szFrame : {"grow_0000.png", "grow_0001.png", "grow_0002.png"})
    {
        EXPECT_EQ(QImage(QString::fromStdString(m_cDir.File(szFrame))).size(), QSize(160, 120)) << szFrame;
        EXPECT_EQ(ReadWithFreeImage(m_cDir.File(szFrame)), QSize(160, 120)) << szFrame;
    }
    // The window has its own size back.
    EXPECT_EQ(pTree->GetWidth(), uiWidth);
    EXPECT_EQ(pTree->GetHeight(), uiHeight);
}

TEST_F(ImagesNewUser, TheZoomMenuCopiesTheViewsCameraAndPastesItBackAfterAnOrbit)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleByMenu(pWindow, pTree));
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    CDisplaySystemWidget& cView = *pTree->GetViewWidget();
    C3dDisplaySystem& cViews = pTree->DisplaySystem();
    Orl3dCamera* pCamera = cViews.GetProjection(cViews.m_nActiveViewport)->GetCamera();
    ASSERT_NE(pCamera, nullptr);
    const auto Place = [pCamera]() { return pCamera->GetTranslation(); };
    const auto Same = [](const OrlVec3& a, const OrlVec3& b) { return (a - b).Length() < 1e-3f; };
    // An orbit by a left drag across the view, let go.
    const auto Orbit = [&](const QPoint& cBy)
    {
        const QPoint cStart = cView.mapToGlobal(QPoint(cView.width() / 3, cView.height() / 2));
        ASSERT_TRUE(cPointer.MoveToAndWait(cStart.x(), cStart.y()));
        ASSERT_TRUE(cPointer.PressAndWait(1));
        for (int n = 1; n <= 10; ++n)
        {
            const QPoint cAt = cStart + cBy * n / 10;
            ASSERT_TRUE(cPointer.MoveToAndWait(cAt.x(), cAt.y(), 60000));
        }
        ASSERT_TRUE(cPointer.ReleaseAndWait(1));
        ASSERT_TRUE(Settle(*pTree));
    };

    const OrlVec3 vecCopied = Place();
    ASSERT_TRUE(ChooseFromRightClickMenu(cPointer, *pTree, {"Zoom", "Copy camera"}));
    ASSERT_NO_FATAL_FAILURE(Orbit(QPoint(120, 30)));
    const OrlVec3 vecOrbited = Place();
    ASSERT_FALSE(Same(vecOrbited, vecCopied));
    ASSERT_TRUE(ChooseFromRightClickMenu(cPointer, *pTree, {"Zoom", "Paste camera"}));
    EXPECT_TRUE(Same(Place(), vecCopied));
}

TEST_F(ImagesNewUser, AnImageForAFolderNothingCanBeWrittenInIsToldOnTheConsoleAndWritesNothing)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleByMenu(pWindow, pTree));
    // The process table takes no files, whoever runs the test.
    SImageAnswer sImage;
    sImage.m_cSize = QSize(64, 48);
    sImage.m_strFile = "/proc/tree.png";
    ASSERT_NO_FATAL_FAILURE(Export(*pWindow, pWindow->actionExport_image, sImage));
    EXPECT_FALSE(std::filesystem::exists(sImage.m_strFile));
    const auto Told = [&]()
    {
        pWindow->textOutput->ShowEverything();
        const QString strConsole = pWindow->textOutput->toPlainText();
        return strConsole.contains("/proc/tree.png") && strConsole.contains("was not written");
    };
    EXPECT_TRUE(QTest::qWaitFor(Told, 10000));
}
