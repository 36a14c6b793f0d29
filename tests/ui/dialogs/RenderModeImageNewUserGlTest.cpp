// A new user in the program's own window, by the mouse and the keyboard: with the sample open, File >
// Export image... shows the image dialog, the aspect box is cleared, 1024 x 1024 typed, the image's RGB
// mode set to "Material / Color" and its alpha to "Material / Opacity" with the arrow keys, OK pressed and
// tree.png typed into the file dialog: a PNG of the tree on a transparent background is written, which
// Qt and Blender read at 1024 x 1024 and which matches its reference. Then the document is saved under
// a name of the user's (Save as...) and again with Ctrl+S: the file holds a 512 x 512 JPEG thumbnail of
// the view, top row up, which Qt and FreeImage decode and which matches its reference. With a camera
// imported from an FBX file and selected, File > Export material... shows the dialog at the camera's size
// while the view looks through the camera.
#include "ui/dialogs/CRenderModeImageDialog.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/C3dDisplaySystem.h"
#include "ui/treewindow/CTreeWindow.h"

#include "model/tree/CTreeModel.h"
#include "render/camera/CProjection.h"
#include "scene/CSceneCamera.h"

#include "tests/support/BlenderImages.h"
#include "tests/support/FormInput.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/GzipText.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QKeySequence>
#include <QPushButton>
#include <QTest>

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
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

// The thumbnail bytes of a saved document, read with pugixml and Qt's Base64 decoder; empty without one.
QByteArray ThumbnailOf(const std::string& strPath)
{
    const std::string strText = dvtest::Inflate(strPath);
    pugi::xml_document cXml;
    if (!cXml.load_buffer(strText.data(), strText.size()))
        return QByteArray();
    const pugi::xml_node cRoot = cXml.document_element();
    const int nSize = cRoot.child("ThumbnailSize").text().as_int(0);
    const QByteArray aBytes = QByteArray::fromBase64(cRoot.child("Thumbnail").text().as_string());
    return nSize > 0 && aBytes.size() == nSize ? aBytes : QByteArray();
}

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

    // Saved under a new name and again with Ctrl+S, the document carries the view's thumbnail.
    const std::string strDocument = m_cDir.File("tree.dvm");
    {
        dvtest::FileDialogAnswer cSaveAs(QString::fromStdString(strDocument));
        dvtest::ChooseFromMenu(*pWindow, pWindow->menuFile, pWindow->actionSaveAs);
        ASSERT_TRUE(cSaveAs.Answered());
    }
    ASSERT_FALSE(ThumbnailOf(strDocument).isEmpty());
    // Ctrl+S writes the file again (it is removed first, so that only that save can make it).
    ASSERT_TRUE(QFile::remove(QString::fromStdString(strDocument)));
    ASSERT_TRUE(Activate(*pWindow));
    QTest::keySequence(pTree->GetViewWidget(), QKeySequence(QStringLiteral("Ctrl+S")));
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(strDocument)));
    const QByteArray aJpeg = ThumbnailOf(strDocument);
    ASSERT_FALSE(aJpeg.isEmpty());
    EXPECT_EQ(aJpeg.left(2), QByteArray("\xff\xd8"));

    QImage cThumbnail;
    ASSERT_TRUE(cThumbnail.loadFromData(aJpeg, "JPG"));
    ASSERT_EQ(cThumbnail.size(), QSize(512, 512));
    cThumbnail = cThumbnail.convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(dvtest::GlReferenceImage("render_modes/new_user_thumbnail", 4, 400).Matches(cThumbnail));
    // The top row is the view's top: the background, whose colour changes with the height in the view.
    const QImage cView = Grab(*pTree);
    for (const int nRow : {0, 511})
    {
        const QRgb uThumb = cThumbnail.pixel(0, nRow);
        const QRgb uView = cView.pixel(0, nRow == 0 ? 0 : cView.height() - 1);
        EXPECT_NEAR(qRed(uThumb), qRed(uView), 12) << nRow;
        EXPECT_NEAR(qGreen(uThumb), qGreen(uView), 12) << nRow;
        EXPECT_NEAR(qBlue(uThumb), qBlue(uView), 12) << nRow;
    }

    FIMEMORY* pMemory = FreeImage_OpenMemory(reinterpret_cast<BYTE*>(const_cast<char*>(aJpeg.data())),
                                             static_cast<DWORD>(aJpeg.size()));
    FIBITMAP* pBitmap = FreeImage_LoadFromMemory(FIF_JPEG, pMemory, 0);
    ASSERT_NE(nullptr, pBitmap);
    EXPECT_EQ(FreeImage_GetWidth(pBitmap), 512u);
    EXPECT_EQ(FreeImage_GetHeight(pBitmap), 512u);
    FreeImage_Unload(pBitmap);
    FreeImage_CloseMemory(pMemory);
}

// File > Export material... and Export image sequence... show the dialog with their presets: the material
// maps at the view's size in powers of two, the sequence with its frames; each is cancelled.
TEST_F(RenderModeImageNewUser, TheMaterialAndSequenceEntriesShowTheirPresets)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleByMenu(pWindow, pTree));
    int nWidth = 0, nHeight = 0;
    pTree->GetScreenshotWindowSize(nWidth, nHeight, true);
    const auto PowerOfTwo = [](int n)
    {
        int nPower = 1;
        while (nPower < n)
            nPower <<= 1;
        return nPower;
    };
    const struct
    {
        QAction* m_pEntry;
        const char* m_szTitle;
        int m_nImages;
        bool m_bSequence;
        QSize m_cSize;
    } asEntries[] = {
        {pWindow->actionExport_material, "Export Material", 7, false,
         QSize(PowerOfTwo(std::min(nWidth, 4096)), PowerOfTwo(std::min(nHeight, 4096)))},
        {pWindow->actionExport_image_sequence, "Export Image Sequence", 1, true, QSize(nWidth, nHeight)},
    };
    for (const auto& e : asEntries)
    {
        QString strTitle;
        int nImages = 0;
        bool bSequence = false;
        QSize cSize;
        dvtest::ModalDialogDriver<CRenderModeImageDialog> cDriver(
            [&](CRenderModeImageDialog& cDialog)
            {
                strTitle = cDialog.windowTitle();
                nImages = static_cast<int>(cDialog.Images().size());
                bSequence = Child<QGroupBox>(cDialog, "m_pSequence")->isChecked();
                cSize = QSize(int(Child<QDoubleSpinBox>(cDialog, "m_pWidth")->value()),
                              int(Child<QDoubleSpinBox>(cDialog, "m_pHeight")->value()));
                QTest::mouseClick(
                    Child<QDialogButtonBox>(cDialog, "m_pButtonBox")->button(QDialogButtonBox::Cancel),
                    Qt::LeftButton);
            });
        dvtest::ChooseFromMenu(*pWindow, pWindow->menuFile, e.m_pEntry);
        ASSERT_TRUE(cDriver.Acted()) << e.m_szTitle;
        EXPECT_EQ(strTitle, e.m_szTitle);
        EXPECT_EQ(nImages, e.m_nImages) << e.m_szTitle;
        EXPECT_EQ(bSequence, e.m_bSequence) << e.m_szTitle;
        EXPECT_EQ(cSize, e.m_cSize) << e.m_szTitle;
    }
}

TEST_F(RenderModeImageNewUser,
       WithAnImportedCameraSelectedTheMaterialDialogTakesTheCamerasSizeAndViewsThroughIt)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleByMenu(pWindow, pTree));
    {
        // File > Import camera from FBX...: the camera comes in selected alone.
        dvtest::FileDialogAnswer cAnswer(
            QString::fromStdString(std::string(DV_SCENE_TEST_DATA) + "/scene_cameras.fbx"));
        dvtest::ChooseFromMenu(*pWindow, pWindow->menuFile, pWindow->actionImport_camera_from_FBX);
        ASSERT_TRUE(cAnswer.Answered());
    }
    CTreeModel& cModel = pTree->GetModel();
    ASSERT_EQ(cModel.GetSceneCameras().size(), 1u);
    CSceneCamera* pCamera = cModel.GetSceneCameras()[0];
    ASSERT_TRUE(pCamera->IsSelected());
    int nCameraWidth = 100, nCameraHeight = 100;
    pCamera->GetExportDimensions(nCameraWidth, nCameraHeight);
    CProjection* pOwn = pTree->DisplaySystem().GetProjection(pTree->DisplaySystem().m_nActiveViewport);

    QSize cSize;
    bool bSizeEnabled = true, bAspectEnabled = true;
    CSceneCamera* pViewedThrough = nullptr;
    dvtest::ModalDialogDriver<CRenderModeImageDialog> cDriver(
        [&](CRenderModeImageDialog& cDialog)
        {
            cSize = QSize(int(Child<QDoubleSpinBox>(cDialog, "m_pWidth")->value()),
                          int(Child<QDoubleSpinBox>(cDialog, "m_pHeight")->value()));
            bSizeEnabled = Child<QDoubleSpinBox>(cDialog, "m_pWidth")->isEnabled() ||
                           Child<QDoubleSpinBox>(cDialog, "m_pHeight")->isEnabled();
            bAspectEnabled = Child<QCheckBox>(cDialog, "m_pAspectRatio")->isEnabled();
            C3dDisplaySystem& cView = pTree->DisplaySystem();
            pViewedThrough = cView.GetProjection(cView.m_nActiveViewport)->GetSceneCamera();
            QTest::mouseClick(
                Child<QDialogButtonBox>(cDialog, "m_pButtonBox")->button(QDialogButtonBox::Cancel),
                Qt::LeftButton);
        });
    dvtest::ChooseFromMenu(*pWindow, pWindow->menuFile, pWindow->actionExport_material);
    ASSERT_TRUE(cDriver.Acted());
    EXPECT_EQ(cSize, QSize(nCameraWidth, nCameraHeight));
    EXPECT_FALSE(bSizeEnabled);
    EXPECT_FALSE(bAspectEnabled);
    EXPECT_EQ(pViewedThrough, pCamera) << "the view looks through the camera while the dialog is up";
    EXPECT_EQ(pTree->DisplaySystem().GetProjection(pTree->DisplaySystem().m_nActiveViewport), pOwn)
        << "and has its own view back afterwards";
}
