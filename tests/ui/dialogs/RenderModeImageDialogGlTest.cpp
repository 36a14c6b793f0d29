// The image dialog's static renders of the sample in the program's own window: the test set of three
// material maps at 1024 x 1024, each in its own mode.
#include "ui/dialogs/CRenderModeImageDialog.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/treewindow/CTreeWindowImageDraw.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/TempDir.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace
{
class RenderModeImageDialogGl : public dvtest::MainWindowTest
{
};
} // namespace

TEST_F(RenderModeImageDialogGl, TheTestRenderWritesItsThreeMapsAtTheirSizeWithTheirBackgrounds)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    ASSERT_TRUE(WaitForTheTree(*pTree, true));
    dvtest::TempDir cDir;
    CTreeWindowImageDraw cDraw(*pTree);
    CRenderModeImageDialog::RenderTest(cDraw, QString::fromStdString(cDir.Path()), 0);
    // Drawn without a background override, every map shows the view's background around the model, whose
    // surfaces each mode draws in its own way.
    QImage acMaps[3];
    const char* const c_aszFiles[] = {"test_Mask.png", "test_Normal.png", "test_Color.png"};
    for (int i = 0; i < 3; ++i)
    {
        acMaps[i] =
            QImage(QString::fromStdString(cDir.File(c_aszFiles[i]))).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(acMaps[i].size(), QSize(1024, 1024)) << c_aszFiles[i];
        EXPECT_EQ(acMaps[i].pixel(0, 0), acMaps[0].pixel(0, 0)) << c_aszFiles[i];
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(dvtest::GlReferenceImage::DifferingPixels(acMaps[i], acMaps[(i + 1) % 3], 8), 10000)
            << c_aszFiles[i] << " and " << c_aszFiles[(i + 1) % 3];
}
