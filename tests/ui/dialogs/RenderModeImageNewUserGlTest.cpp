// A new user in the program's own window, by the mouse and the keyboard: with the sample open, File >
// Export image... shows the image dialog, the aspect box is cleared, 1024 x 1024 typed, the image's RGB
// mode set to "Material / Color" and its alpha to "Material / Opacity" with the arrow keys, OK pressed and
// tree.png typed into the file dialog: a PNG of the tree on a transparent background is written, which
// Qt and Blender read at 1024 x 1024 and which matches its reference.
#include "ui/dialogs/CRenderModeImageDialog.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"

#include "tests/support/BlenderImages.h"
#include "tests/support/FormInput.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace
{
class RenderModeImageNewUser : public dvtest::MainWindowExportTest
{
protected:
    dvtest::TempDir m_cDir;
};

using dvtest::Child;

// Steps a combo box with the arrow keys to the entry of the text; false when it has none.
bool ChooseWithKeys(QComboBox* pBox, const QString& strText)
{
    const int nEntry = pBox->findText(strText);
    if (nEntry < 0)
        return false;
    pBox->setFocus();
    while (pBox->currentIndex() != nEntry)
        QTest::keyClick(pBox, pBox->currentIndex() < nEntry ? Qt::Key_Down : Qt::Key_Up);
    return true;
}
} // namespace

TEST_F(RenderModeImageNewUser, ExportsTheSampleAsAPngWithATransparentBackground)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleByMenu(pWindow, pTree));
    ASSERT_TRUE(pWindow->actionExport_image->isEnabled());

    const std::string strTarget = m_cDir.File("tree.png");
    bool bChosen = false, bAnswered = false, bClosed = false;
    QImage cGrab;
    dvtest::ModalDialogDriver<CRenderModeImageDialog> cDriver(
        [&](CRenderModeImageDialog& cDialog)
        {
            dvtest::ClickIndicator(Child<QCheckBox>(cDialog, "m_pAspectRatio"));
            dvtest::TypeOver(Child<QDoubleSpinBox>(cDialog, "m_pWidth"), "1024");
            dvtest::TypeOver(Child<QDoubleSpinBox>(cDialog, "m_pHeight"), "1024");
            bChosen = ChooseWithKeys(Child<QComboBox>(cDialog, "m_pRGB"), "Material / Color") &&
                      ChooseWithKeys(Child<QComboBox>(cDialog, "m_pAlpha"), "Material / Opacity");
            cGrab = cDialog.grab().toImage();
            dvtest::FileDialogAnswer cFile(QString::fromStdString(strTarget));
            QTest::mouseClick(Child<QDialogButtonBox>(cDialog, "m_pButtonBox")->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
            bAnswered = cFile.Answered();
            bClosed = !cDialog.isVisible();
        });
    dvtest::ChooseFromMenu(*pWindow, pWindow->menuFile, pWindow->actionExport_image);
    ASSERT_TRUE(cDriver.Acted());
    EXPECT_TRUE(bChosen);
    EXPECT_TRUE(bAnswered);
    EXPECT_TRUE(bClosed);
    EXPECT_TRUE(dvtest::GlReferenceImage("dialogs/render_mode_image_dialog").Matches(cGrab));

    QImage cImage(QString::fromStdString(strTarget));
    ASSERT_EQ(cImage.size(), QSize(1024, 1024));
    ASSERT_TRUE(cImage.hasAlphaChannel());
    cImage = cImage.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(cImage.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(cImage.pixel(1023, 0)), 0);
    int nOpaque = 0;
    for (int y = 0; y < cImage.height(); y += 4)
        for (int x = 0; x < cImage.width(); x += 4)
            nOpaque += qAlpha(cImage.pixel(x, y)) > 128 ? 1 : 0;
    EXPECT_GT(nOpaque, 1000);
    EXPECT_TRUE(dvtest::GlReferenceImage("render_modes/new_user_tree", 3, 200).Matches(cImage));

    const std::map<std::string, dvtest::SBlenderImage> mRead = dvtest::ReadWithBlender({strTarget});
    const auto it = mRead.find(strTarget);
    ASSERT_NE(it, mRead.end()) << "Blender did not read " << strTarget;
    EXPECT_EQ(it->second.m_nWidth, 1024);
    EXPECT_EQ(it->second.m_nHeight, 1024);
    EXPECT_EQ(it->second.m_aChannels[3], 0);
}
