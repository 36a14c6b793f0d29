// A new user in the program's own window, by the mouse and the keyboard: with the sample open, File >
// Export image... shows the image dialog, the aspect box is cleared, 1024 x 1024 typed, the image's RGB
// mode set to "Material / Color" and its alpha to "Material / Opacity" with the arrow keys, OK pressed and
// tree.png typed into the file dialog: a PNG of the tree on a transparent background is written, which
// Qt and Blender read at 1024 x 1024 and which matches its reference; with "Streak colors" ticked too, the
// transparent background carries the colours of the nearest surfaces. Then the document is saved under
// a name of the user's (Save as...) and again with Ctrl+S: the file holds a 512 x 512 JPEG thumbnail of
// the view, top row up, which Qt and FreeImage decode and which matches its reference. With a camera
// imported from an FBX file and selected, File > Export material... shows the dialog at the camera's size
// while the view looks through the camera.
#include "ui/dialogs/CRenderModeImageDialog.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/C3dDisplaySystem.h"
#include "ui/treewindow/CTreeWindow.h"

#include "framework/OrlCameraDescription.h"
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
#include <QPoint>
#include <QPushButton>
#include <QTest>

#include <FreeImage.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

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

// What the dialog's round gave: whether the modes were found, the file dialog answered and the dialog
// closed, and the dialog as it looked before OK.
struct SDialogRound
{
    bool m_bChosen = false, m_bAnswered = false, m_bClosed = false;
    QImage m_cGrab;
};

// File > Export image... and in the dialog: the aspect box cleared, 1024 x 1024 typed, the RGB mode
// "Material / Color" and the alpha "Material / Opacity" chosen with the arrow keys, "Streak colors" ticked
// when asked, OK pressed and the file's name typed into the file dialog.
SDialogRound ExportThroughTheDialog(MainWindow& cWindow, const std::string& strTarget, bool bStreak)
{
    SDialogRound s;
    dvtest::ModalDialogDriver<CRenderModeImageDialog> cDriver(
        [&](CRenderModeImageDialog& cDialog)
        {
            dvtest::ClickIndicator(Child<QCheckBox>(cDialog, "m_pAspectRatio"));
            dvtest::TypeOver(Child<QDoubleSpinBox>(cDialog, "m_pWidth"), "1024");
            dvtest::TypeOver(Child<QDoubleSpinBox>(cDialog, "m_pHeight"), "1024");
            s.m_bChosen = ChooseWithKeys(Child<QComboBox>(cDialog, "m_pRGB"), "Material / Color") &&
                          ChooseWithKeys(Child<QComboBox>(cDialog, "m_pAlpha"), "Material / Opacity");
            if (bStreak)
            {
                QCheckBox* pStreak = Child<QCheckBox>(cDialog, "m_pStreak");
                dvtest::ClickIndicator(pStreak);
                s.m_bChosen = s.m_bChosen && pStreak->isChecked();
            }
            s.m_cGrab = cDialog.grab().toImage();
            dvtest::FileDialogAnswer cFile(QString::fromStdString(strTarget));
            QTest::mouseClick(Child<QDialogButtonBox>(cDialog, "m_pButtonBox")->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
            s.m_bAnswered = cFile.Answered();
            s.m_bClosed = !cDialog.isVisible();
        });
    dvtest::ChooseFromMenu(cWindow, cWindow.menuFile, cWindow.actionExport_image);
    EXPECT_TRUE(cDriver.Acted());
    EXPECT_TRUE(s.m_bChosen);
    EXPECT_TRUE(s.m_bAnswered);
    EXPECT_TRUE(s.m_bClosed);
    return s;
}

// The written PNG as Qt reads it, 1024 x 1024 with an alpha channel and transparent corners; a null
// image when it is not.
QImage ReadTransparentSquare(const std::string& strPath)
{
    QImage cImage(QString::fromStdString(strPath));
    EXPECT_EQ(cImage.size(), QSize(1024, 1024));
    EXPECT_TRUE(cImage.hasAlphaChannel());
    if (cImage.size() != QSize(1024, 1024) || !cImage.hasAlphaChannel())
        return QImage();
    cImage = cImage.convertToFormat(QImage::Format_ARGB32);
    for (const QPoint& cCorner : {QPoint(0, 0), QPoint(1023, 0), QPoint(0, 1023), QPoint(1023, 1023)})
        EXPECT_EQ(qAlpha(cImage.pixel(cCorner)), 0) << cCorner.x() << ", " << cCorner.y();
    return cImage;
}

// Blender reads the written PNG at 1024 x 1024 with its first pixel transparent.
void ExpectBlenderReadsTheSquare(const std::string& strPath)
{
    const std::map<std::string, dvtest::SBlenderImage> mRead = dvtest::ReadWithBlender({strPath});
    const auto it = mRead.find(strPath);
    ASSERT_NE(it, mRead.end()) << "Blender did not read " << strPath;
    EXPECT_EQ(it->second.m_nWidth, 1024);
    EXPECT_EQ(it->second.m_nHeight, 1024);
    EXPECT_EQ(it->second.m_aChannels[3], 0);
}
} // namespace

TEST_F(RenderModeImageNewUser, ExportsTheSampleAsAPngWithATransparentBackground)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleByMenu(pWindow, pTree));
    ASSERT_TRUE(pWindow->actionExport_image->isEnabled());

    const std::string strTarget = m_cDir.File("tree.png");
    const SDialogRound sRound = ExportThroughTheDialog(*pWindow, strTarget, false);
    EXPECT_TRUE(dvtest::GlReferenceImage("dialogs/render_mode_image_dialog").Matches(sRound.m_cGrab));

    const QImage cImage = ReadTransparentSquare(strTarget);
    ASSERT_FALSE(cImage.isNull());
    int nOpaque = 0;
    for (int y = 0; y < cImage.height(); y += 4)
        for (int x = 0; x < cImage.width(); x += 4)
            nOpaque += qAlpha(cImage.pixel(x, y)) > 128 ? 1 : 0;
    EXPECT_GT(nOpaque, 1000);
    EXPECT_TRUE(dvtest::GlReferenceImage("render_modes/new_user_tree", 3, 200).Matches(cImage));

    ExpectBlenderReadsTheSquare(strTarget);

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

// The same round with "Streak colors" ticked: the tree's opaque pixels are those of the plain round, and
// every transparent pixel carries the colour of an opaque pixel near it, the nearest as far as the
// pixels tell, so that a filtered lookup at the silhouette never pulls in a background colour.
TEST_F(RenderModeImageNewUser, WithStreakColoursTheTransparentBackgroundCarriesTheNearestSurfaceColours)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleByMenu(pWindow, pTree));
    const std::string strTarget = m_cDir.File("tree.png");
    ExportThroughTheDialog(*pWindow, strTarget, true);
    const QImage cImage = ReadTransparentSquare(strTarget);
    ASSERT_FALSE(cImage.isNull());

    // The alpha of the plain round everywhere (the opacity render is never padded), and its colours where
    // the surface is whole: the alpha is the luminance of the opacity render, which holds the opacity in
    // green, so a whole surface has 0.72 x 255, truncated: 183, and nothing to un-premultiply.
    QImage cPlain(
        QString::fromStdString(dvtest::GlReferenceImage("render_modes/new_user_tree").ReferencePath()));
    ASSERT_EQ(cPlain.size(), cImage.size());
    cPlain = cPlain.convertToFormat(QImage::Format_ARGB32);
    int nWhole = 0, nOff = 0, nAlphaOff = 0;
    for (int y = 0; y < cImage.height(); ++y)
        for (int x = 0; x < cImage.width(); ++x)
        {
            const QRgb uA = cImage.pixel(x, y), uB = cPlain.pixel(x, y);
            nAlphaOff += std::abs(qAlpha(uA) - qAlpha(uB)) > 3;
            if (qAlpha(uA) != 183 || qAlpha(uB) != 183)
                continue;
            ++nWhole;
            nOff += std::max({std::abs(qRed(uA) - qRed(uB)), std::abs(qGreen(uA) - qGreen(uB)),
                              std::abs(qBlue(uA) - qBlue(uB))}) > 3;
        }
    EXPECT_GT(nWhole, 10000);
    EXPECT_LE(nOff, 200);
    EXPECT_LE(nAlphaOff, 200);

    // A pixel of alpha 47 or more was a seed of the streaks (opacity green above 64), one of 45 or less
    // was none, 46 may be either.
    const int W = cImage.width(), H = cImage.height();
    std::vector<QRgb> vPixels(static_cast<std::size_t>(W * H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            vPixels[static_cast<std::size_t>(y * W + x)] = cImage.pixel(x, y);
    const auto At = [&](int x, int y) { return vPixels[static_cast<std::size_t>(y * W + x)]; };
    std::set<QRgb> sSeedColours;
    for (const QRgb u : vPixels)
        if (qAlpha(u) >= 46)
            sSeedColours.insert(u & 0xffffffu);
    ASSERT_FALSE(sSeedColours.empty());

    int nBackground = 0, nForeign = 0, nBlack = 0;
    for (const QRgb u : vPixels)
        if (qAlpha(u) == 0)
        {
            ++nBackground;
            nForeign += sSeedColours.count(u & 0xffffffu) == 0;
            nBlack += (u & 0xffffffu) == 0;
        }
    EXPECT_GT(nBackground, W * H / 4);
    EXPECT_EQ(nForeign, 0) << "transparent pixels whose colour no opaque pixel has";
    EXPECT_LT(nBlack, nBackground / 100) << "the background is streaked, not left black";

    // Near the silhouette a transparent pixel's colour is that of an opaque pixel no farther than the
    // nearest certain seed (and a pixel and a half for the sweeps' rounding).
    constexpr int c_nReach = 24;
    int nChecked = 0, nFar = 0;
    for (int y = c_nReach; y < H - c_nReach; y += 11)
        for (int x = c_nReach; x < W - c_nReach; x += 11)
        {
            const QRgb u = At(x, y);
            if (qAlpha(u) != 0)
                continue;
            int nNearest = INT_MAX;
            for (int dy = -c_nReach; dy <= c_nReach; ++dy)
                for (int dx = -c_nReach; dx <= c_nReach; ++dx)
                    if (qAlpha(At(x + dx, y + dy)) >= 47)
                        nNearest = std::min(nNearest, dx * dx + dy * dy);
            // The search must reach a pixel and a half beyond the nearest seed.
            if (nNearest > (c_nReach - 2) * (c_nReach - 2))
                continue;
            ++nChecked;
            const double dLimit = std::sqrt(static_cast<double>(nNearest)) + 1.5;
            bool bFound = false;
            for (int dy = -c_nReach; dy <= c_nReach && !bFound; ++dy)
                for (int dx = -c_nReach; dx <= c_nReach && !bFound; ++dx)
                {
                    const QRgb v = At(x + dx, y + dy);
                    bFound = qAlpha(v) >= 46 && (v & 0xffffffu) == (u & 0xffffffu) &&
                             std::sqrt(static_cast<double>(dx * dx + dy * dy)) <= dLimit;
                }
            nFar += !bFound;
            if (!bFound && nFar <= 5)
                ADD_FAILURE() << "the colour at " << x << ", " << y << " comes from no surface near it";
        }
    EXPECT_GT(nChecked, 200);

    ExpectBlenderReadsTheSquare(strTarget);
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

// A person drops a perspective camera from the view's label menu, opens the property bar's "Render" group
// of the selected camera and presses its "Export image..." button: the image dialog takes the camera's export size, OK and a typed name write a PNG of that size
// that FreeImage reads, the tree on the view's background without the grid, labels or icons.
TEST_F(RenderModeImageNewUser, TheSelectedCamerasExportButtonWritesAPngOfTheCamerasSizeWithoutGridOrIcons)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleByMenu(pWindow, pTree));
    dvtest::XTestPointer cPointer(DisplayName());
    ASSERT_TRUE(cPointer.IsOpen());
    // The active view's label menu drops a camera that looks as the view does.
    const OrlCameraDescription& cRecord = *pTree->DisplaySystem().GetCurrentCameraDescription();
    const int nViewHeight = pTree->GetViewWidget()->height();
    const QPoint cLabel(cRecord.m_aiViewRect[0] + 6,
                        nViewHeight - (cRecord.m_aiViewRect[1] + cRecord.m_aiViewRect[3]) + 4);
    ASSERT_TRUE(ChooseFromViewMenu(cPointer, *pTree, {"Drop new perspective camera here"}, cLabel, 1));
    CTreeModel& cModel = pTree->GetModel();
    ASSERT_EQ(1u, cModel.GetSceneCameras().size());
    CSceneCamera& cCamera = *cModel.GetSceneCameras().front();
    ASSERT_TRUE(cCamera.IsSelected());
    ASSERT_TRUE(Settle(*pTree));
    int nWidth = 0, nHeight = 0;
    cCamera.GetExportDimensions(nWidth, nHeight);
    ASSERT_GT(nWidth, 0);
    ASSERT_GT(nHeight, 0);

    QPushButton* pGroup = nullptr;
    ASSERT_TRUE(
        dvtest::WaitUntil([&] { return (pGroup = BarButton(*pWindow, "Render")) != nullptr; }, 10000));
    QTest::mouseClick(pGroup, Qt::LeftButton);
    QPushButton* pButton = nullptr;
    ASSERT_TRUE(dvtest::WaitUntil(
        [&] { return (pButton = BarButton(*pWindow, "Export image...")) != nullptr; }, 10000));

    const std::string strTarget = m_cDir.File("camera.png");
    bool bFieldsFixed = false, bAnswered = false;
    QSize cFields;
    dvtest::ModalDialogDriver<CRenderModeImageDialog> cDriver(
        [&](CRenderModeImageDialog& cDialog)
        {
            auto* pWidth = Child<QDoubleSpinBox>(cDialog, "m_pWidth");
            auto* pHeight = Child<QDoubleSpinBox>(cDialog, "m_pHeight");
            bFieldsFixed = !pWidth->isEnabled() && !pHeight->isEnabled();
            cFields = QSize(static_cast<int>(pWidth->value()), static_cast<int>(pHeight->value()));
            dvtest::FileDialogAnswer cFile(QString::fromStdString(strTarget));
            QTest::mouseClick(Child<QDialogButtonBox>(cDialog, "m_pButtonBox")->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
            bAnswered = cFile.Answered();
        });
    QTest::mouseClick(pButton, Qt::LeftButton);
    ASSERT_TRUE(cDriver.Acted());
    EXPECT_TRUE(bFieldsFixed);
    EXPECT_EQ(cFields, QSize(nWidth, nHeight));
    ASSERT_TRUE(bAnswered);

    FIBITMAP* pBitmap = FreeImage_Load(FIF_PNG, strTarget.c_str(), 0);
    ASSERT_NE(nullptr, pBitmap) << strTarget;
    EXPECT_EQ(FreeImage_GetWidth(pBitmap), static_cast<unsigned>(nWidth));
    EXPECT_EQ(FreeImage_GetHeight(pBitmap), static_cast<unsigned>(nHeight));
    FreeImage_Unload(pBitmap);
    // The picture, at a quarter of its size: the tree on the background, nothing of the view's aids.
    const QImage cImage(QString::fromStdString(strTarget));
    ASSERT_EQ(cImage.size(), QSize(nWidth, nHeight));
    const QImage cSmall =
        cImage.convertToFormat(QImage::Format_RGB32)
            .scaled(nWidth / 4, nHeight / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_TRUE(dvtest::GlReferenceImage("render_modes/new_user_camera_export", 3, 200).Matches(cSmall));
}
