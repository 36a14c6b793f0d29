// The photo dialog over the program's own window with the sample, tried as a new user would: F9 opens
// it, the preview comes by itself, a click on it focuses on the distance seen there, a typed bloom amount
// re-processes the preview, "Ok" with a typed file name writes a PNG of the chosen size that Qt reads, and
// the document and its wind are as before. The dialog's arithmetic (the size limit with injected driver
// answers, the preview fit) is checked beside it.
#include "ui/dialogs/CPhotoPreview.h"
#include "ui/dialogs/CRenderPhotoDialog.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/C3dDisplaySystem.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CMiniColorDialog.h"
#include "ui/widgets/CProgressDialog.h"
#include "ui/widgets/CThumbWheel.h"

#include "model/tree/CTreeModel.h"
#include "scene/CSceneCamera.h"

#include "render/camera/CProjection.h"

#include "framework/OrlProperty.h"

#include "tests/support/BlenderImages.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/shell/MainWindowTestFixture.h"
#include "tests/ui/widgets/PopupMenuChooser.h"

#include <FreeImage.h>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A preview render of the sample on the software rasteriser takes seconds; a loaded machine more.
constexpr int c_nRenderWaitMs = 240000;

// The dialog's controls, found by their names as the form gives them.
struct SForm
{
    explicit SForm(QDialog& cDialog)
        : m_pOk(cDialog.findChild<QPushButton*>("m_pOk")),
          m_pToClipboard(cDialog.findChild<QPushButton*>("m_pToClipboard")),
          m_pPreview(cDialog.findChild<CPhotoPreview*>("m_pPreview")),
          m_pWidth(cDialog.findChild<CDoubleSpinBox*>("m_pWidth")),
          m_pHeight(cDialog.findChild<CDoubleSpinBox*>("m_pHeight")),
          m_pFocusDistance(cDialog.findChild<CDoubleSpinBox*>("m_pFocusDistance")),
          m_pBloomAmount(cDialog.findChild<CThumbWheelNumber*>("m_pBloomAmount")),
          m_pFocusMaxBlur(cDialog.findChild<CThumbWheelNumber*>("m_pFocusMaxBlur"))
    {
        EXPECT_TRUE(m_pOk && m_pToClipboard && m_pPreview && m_pWidth && m_pHeight && m_pFocusDistance &&
                    m_pBloomAmount && m_pFocusMaxBlur);
    }
    QPushButton* m_pOk;
    QPushButton* m_pToClipboard;
    CPhotoPreview* m_pPreview;
    CDoubleSpinBox* m_pWidth;
    CDoubleSpinBox* m_pHeight;
    CDoubleSpinBox* m_pFocusDistance;
    CThumbWheelNumber* m_pBloomAmount;
    CThumbWheelNumber* m_pFocusMaxBlur;
};

// Types a value into a spin box as a person does: select all, type, Enter.
void Type(QAbstractSpinBox& cBox, const QString& strText)
{
    QLineEdit* pEdit = cBox.findChild<QLineEdit*>();
    ASSERT_NE(pEdit, nullptr);
    QTest::mouseClick(pEdit, Qt::LeftButton);
    // The old text erased with plain keys: End, then one Backspace a character (a select-all by
    // Ctrl+A would depend on the modifiers that earlier tests left the application's filter with).
    QTest::keyClick(pEdit, Qt::Key_End);
    for (int i = pEdit->text().size(); i > 0; --i)
        QTest::keyClick(pEdit, Qt::Key_Backspace);
    QTest::keyClicks(pEdit, strText);
    QTest::keyClick(pEdit, Qt::Key_Return);
}

// The X display the tests run on.
std::string Display()
{
    return dvtest::TestDisplay();
}

// A dialog at a set size with a small aperture, so that its renders stay short on the software rasteriser
// (five lens passes each), once its first preview has come; false when none came.
bool FirstSmallPreview(CRenderPhotoDialog& cDialog, const SForm& u)
{
    cDialog.resize(640, 480);
    Type(*u.m_pFocusMaxBlur->GetSpinBox(), "0.05");
    return dvtest::WaitUntil([&] { return u.m_pOk->isEnabled() && u.m_pPreview->GetImage() != nullptr; },
                             c_nRenderWaitMs);
}

class RenderPhotoDialog : public dvtest::MainWindowTest
{
protected:
    void SetUp() override
    {
        dvtest::MainWindowTest::SetUp();
        dvtest::UseQtFileDialogs();
        OpenSampleWindow(m_pWindow, m_pTree);
        ASSERT_NE(nullptr, m_pTree);
        // The software rasteriser filters the leaf pictures anisotropically (the window's default) at
        // seconds a frame: the photo's many passes view them with plain filtering.
        m_pTree->GetSetting(CTreeWindow::PROP_ANISOTROPIC)->SetAsInt(0);
        ASSERT_TRUE(WaitForTheTree(*m_pTree, true));
        ASSERT_TRUE(Settle(*m_pTree));
    }

    std::unique_ptr<MainWindow> m_pWindow;
    CTreeWindow* m_pTree = nullptr;
};
} // namespace

TEST(RenderPhotoDialogSize, TheSizeLimitFollowsTheDriverAndThePreviewFitsTheAspect)
{
    EXPECT_EQ(CRenderPhotoDialog::MaximumSize(9, 0), 4096);
    EXPECT_EQ(CRenderPhotoDialog::MaximumSize(16384, 2097152), 8192);
    EXPECT_EQ(CRenderPhotoDialog::MaximumSize(2000000, 0), 16384);
    EXPECT_EQ(CRenderPhotoDialog::MaximumSize(8192, 0), 8192);
    // The vendor picks the query; any other vendor asks nothing.
    unsigned int eAsked = 0;
    const auto fnQuery = [&eAsked](unsigned int e)
    {
        eAsked = e;
        return 2097152;
    };
    EXPECT_EQ(CRenderPhotoDialog::FreeKilobytes("NVIDIA Corporation", fnQuery), 2097152);
    EXPECT_EQ(eAsked, 0x9049u);
    EXPECT_EQ(CRenderPhotoDialog::FreeKilobytes("Advanced Micro Devices, Inc. (ati)", fnQuery), 2097152);
    EXPECT_EQ(eAsked, 0x87FCu);
    eAsked = 0;
    EXPECT_EQ(CRenderPhotoDialog::FreeKilobytes("Mesa", fnQuery), 0);
    EXPECT_EQ(eAsked, 0u);
    // A wide photo fills the preview's width, a tall one its height; a side of 0 divides nothing.
    EXPECT_EQ(CRenderPhotoDialog::PreviewSize(1000, 500, QSize(400, 400)), QSize(400, 200));
    EXPECT_EQ(CRenderPhotoDialog::PreviewSize(500, 1000, QSize(400, 400)), QSize(200, 400));
    EXPECT_EQ(CRenderPhotoDialog::PreviewSize(0, 500, QSize(400, 300)), QSize(400, 300));
    EXPECT_EQ(CRenderPhotoDialog::PreviewSize(100, 100, QSize(0, 300)), QSize(0, 300));
}

TEST_F(RenderPhotoDialog, ANewUserFocusesOnAClickedPointRaisesTheBloomAndSavesThePhoto)
{
    dvtest::TempDir cDir;
    const std::string strFile = cDir.Path() + "/photo.png";
    CTreeModel& cModel = m_pTree->GetModel();
    const bool bWind = cModel.IsWindEnabled();
    const bool bModified = m_pTree->IsModified();
    float fFocus = 0.0f, fDepth = -1.0f;
    int nWidth = 0, nHeight = 0;
    bool bPreviewCame = false, bButtonsWaited = false, bProcessed = false;
    QImage cPreview;

    dvtest::ModalDialogDriver<QFileDialog> cFileDriver(
        [&](QFileDialog& cDialog) { dvtest::ChooseFiles(cDialog, {QString::fromStdString(strFile)}); });
    dvtest::ModalDialogDriver<CRenderPhotoDialog> cDriver(
        [&](CRenderPhotoDialog& cDialog)
        {
            const SForm u(cDialog);
            // The buttons wait for the first preview.
            bButtonsWaited = !u.m_pOk->isEnabled() && !u.m_pToClipboard->isEnabled();
            // A small photo with a small aperture, so that the renders stay short on the software
            // rasteriser (five lens passes each); the aspect lock sets the height.
            cDialog.resize(640, 480);
            Type(*u.m_pWidth, "200");
            Type(*u.m_pFocusMaxBlur->GetSpinBox(), "0.05");
            bPreviewCame = dvtest::WaitUntil(
                [&] { return u.m_pOk->isEnabled() && u.m_pPreview->GetImage() != nullptr; }, c_nRenderWaitMs);
            if (!bPreviewCame)
                return;
            // A click on the middle of the preview's image focuses on the distance seen there.
            FIBITMAP* pShown = u.m_pPreview->GetImage();
            const QPoint cOrigin = u.m_pPreview->ImageOrigin();
            const int nImageWidth = static_cast<int>(FreeImage_GetWidth(pShown));
            const int nImageHeight = static_cast<int>(FreeImage_GetHeight(pShown));
            const QPoint cClick = cOrigin + QPoint(nImageWidth / 2, nImageHeight * 3 / 4);
            float fExpected = 0.0f;
            cDialog.Renderer().DepthAt(static_cast<float>(cClick.x() - cOrigin.x()) / nImageWidth,
                                       1.0f - static_cast<float>(cClick.y() - cOrigin.y()) / nImageHeight,
                                       fExpected);
            fDepth = fExpected;
            QTest::mouseClick(u.m_pPreview, Qt::LeftButton, Qt::NoModifier, cClick);
            fFocus = static_cast<float>(u.m_pFocusDistance->value());
            // The bloom typed in; the preview follows.
            Type(*u.m_pBloomAmount->GetSpinBox(), "2");
            bProcessed = dvtest::WaitUntil(
                [&] {
                    return u.m_pOk->isEnabled() && u.m_pPreview->GetImage() != nullptr &&
                           u.m_pPreview->GetImage() != pShown;
                },
                c_nRenderWaitMs);
            if (u.m_pPreview->GetImage() != nullptr)
                cPreview = u.m_pPreview->grab().toImage().convertToFormat(QImage::Format_RGB32);
            nWidth = static_cast<int>(u.m_pWidth->value());
            nHeight = static_cast<int>(u.m_pHeight->value());
            QTest::mouseClick(u.m_pOk, Qt::LeftButton);
        });
    ASSERT_TRUE(m_pWindow->actionRender_photo->isEnabled());
    ASSERT_TRUE(Activate(*m_pWindow));
    QTest::keyClick(m_pWindow.get(), Qt::Key_F9);
    ASSERT_TRUE(cDriver.Acted());
    EXPECT_TRUE(bButtonsWaited);
    ASSERT_TRUE(bPreviewCame);
    EXPECT_TRUE(bProcessed);
    EXPECT_GT(fDepth, 0.0f);
    EXPECT_NEAR(fFocus, fDepth, 0.001f);
    EXPECT_EQ(nWidth, 200);
    EXPECT_GT(nHeight, 0);
    ASSERT_TRUE(cFileDriver.Acted());
    ASSERT_TRUE(
        dvtest::WaitUntil([&] { return !m_pWindow->GetPhotoDialog()->isVisible(); }, c_nRenderWaitMs));
    const QImage cRead(QString::fromStdString(strFile));
    ASSERT_EQ(cRead.size(), QSize(nWidth, nHeight));
    EXPECT_TRUE(dvtest::GlReferenceImage("photo/sample_photo", 3, nWidth * nHeight / 50)
                    .Matches(cRead.convertToFormat(QImage::Format_RGB32)));
    EXPECT_TRUE(dvtest::GlReferenceImage("photo/sample_preview", 3, cPreview.width() * cPreview.height() / 50)
                    .Matches(cPreview));
    EXPECT_EQ(cModel.IsWindEnabled(), bWind);
    EXPECT_EQ(m_pTree->IsModified(), bModified);
    // The images are freed with the dialog's end.
    EXPECT_EQ(m_pWindow->GetPhotoDialog()->Renderer().GetColorImage(), nullptr);
}

TEST_F(RenderPhotoDialog, TheSizeButtonsKeepTheSmallestSideAndToClipboardCopiesTheChosenSizeTopRowUp)
{
    int nHalved = 0, nDoubledWidth = 0, nDoubledHeight = 0, nHeightBefore = 0, nWidth = 0, nHeight = 0;
    bool bPreviewCame = false;
    dvtest::ModalDialogDriver<CRenderPhotoDialog> cDriver(
        [&](CRenderPhotoDialog& cDialog)
        {
            const SForm u(cDialog);
            cDialog.resize(640, 480);
            QCheckBox* pLock = cDialog.findChild<QCheckBox*>("m_pAspectRatio");
            QToolButton* pHalf = cDialog.findChild<QToolButton*>("m_pHalf");
            QToolButton* pDouble = cDialog.findChild<QToolButton*>("m_pDouble");
            ASSERT_TRUE(pLock && pHalf && pDouble);
            ASSERT_TRUE(pLock->isChecked());
            QTest::mouseClick(pLock, Qt::LeftButton, Qt::NoModifier, QPoint(6, pLock->height() / 2));
            EXPECT_FALSE(pLock->isChecked());
            Type(*u.m_pFocusMaxBlur->GetSpinBox(), "0.05");
            Type(*u.m_pWidth, "17");
            Type(*u.m_pHeight, "40");
            QTest::mouseClick(pHalf, Qt::LeftButton);
            // 17 / 2 is 8, which the smallest side raises to 16.
            nHalved = static_cast<int>(u.m_pWidth->value());
            nHeightBefore = static_cast<int>(u.m_pHeight->value());
            QTest::mouseClick(pDouble, Qt::LeftButton);
            nDoubledWidth = static_cast<int>(u.m_pWidth->value());
            nDoubledHeight = static_cast<int>(u.m_pHeight->value());
            Type(*u.m_pWidth, "120");
            Type(*u.m_pHeight, "90");
            bPreviewCame = dvtest::WaitUntil(
                [&] { return u.m_pToClipboard->isEnabled() && u.m_pPreview->GetImage() != nullptr; },
                c_nRenderWaitMs);
            nWidth = static_cast<int>(u.m_pWidth->value());
            nHeight = static_cast<int>(u.m_pHeight->value());
            if (bPreviewCame)
                QTest::mouseClick(u.m_pToClipboard, Qt::LeftButton);
        });
    QApplication::clipboard()->clear();
    ASSERT_TRUE(Activate(*m_pWindow));
    QTest::keyClick(m_pWindow.get(), Qt::Key_F9);
    ASSERT_TRUE(cDriver.Acted());
    EXPECT_EQ(nHalved, 16);
    EXPECT_EQ(nHeightBefore, 20);
    EXPECT_EQ(nDoubledWidth, 32);
    EXPECT_EQ(nDoubledHeight, 40);
    ASSERT_TRUE(bPreviewCame);
    ASSERT_TRUE(
        dvtest::WaitUntil([&] { return !m_pWindow->GetPhotoDialog()->isVisible(); }, c_nRenderWaitMs));
    const QImage cCopied = QApplication::clipboard()->image();
    ASSERT_EQ(cCopied.size(), QSize(nWidth, nHeight));
    // Top row up: the yellow disc under the trunk lies in the lower half.
    const QImage cRgb = cCopied.convertToFormat(QImage::Format_RGB32);
    int nYellowAbove = 0, nYellowBelow = 0;
    for (int y = 0; y < cRgb.height(); ++y)
        for (int x = 0; x < cRgb.width(); ++x)
        {
            const QRgb c = cRgb.pixel(x, y);
            if (qRed(c) > 180 && qGreen(c) > 180 && qBlue(c) < 90)
                ++(y < cRgb.height() / 2 ? nYellowAbove : nYellowBelow);
        }
    EXPECT_GT(nYellowBelow, 10);
    EXPECT_EQ(nYellowAbove, 0);
    EXPECT_EQ(m_pWindow->GetPhotoDialog()->Renderer().GetColorImage(), nullptr);
    EXPECT_FALSE(m_pWindow->GetPhotoDialog()->Renderer().IsRendering());
}

namespace
{
// What the dialog shows in camera mode, and whether the view looked through the camera meanwhile.
struct SCameraMode
{
    bool m_bActed = false;
    bool m_bLooking = false;
    bool m_bDeselected = false;
    bool m_bFieldsFixed = false;
    bool m_bButtonsHidden = false;
    bool m_bPreviewCame = false;
    QString m_strMessage;
    QSize m_cFields;
    QSize m_cPreview;
};

// Drives a photo dialog shown for a camera: reads its state, waits for its preview and cancels it.
void ReadCameraModeAndCancel(CRenderPhotoDialog& cDialog, CTreeWindow& cTree, CSceneCamera& cCamera,
                             SCameraMode& sMode)
{
    const SForm u(cDialog);
    C3dDisplaySystem& cView = cTree.DisplaySystem();
    sMode.m_bLooking = cView.GetProjection(cView.m_nActiveViewport)->GetSceneCamera() == &cCamera;
    sMode.m_bDeselected = !cCamera.IsSelected();
    sMode.m_bFieldsFixed = !u.m_pWidth->isEnabled() && !u.m_pHeight->isEnabled() &&
                           !cDialog.findChild<QCheckBox*>("m_pAspectRatio")->isEnabled();
    sMode.m_bButtonsHidden = true;
    for (const char* pszName : {"m_pDouble", "m_pHalf", "m_pCurrent"})
        sMode.m_bButtonsHidden =
            sMode.m_bButtonsHidden && !cDialog.findChild<QToolButton*>(pszName)->isVisible();
    const QLabel* pMessage = cDialog.findChild<QLabel*>("m_pCameraMessage");
    sMode.m_strMessage = pMessage->isVisible() ? pMessage->text() : QString();
    sMode.m_cFields = QSize(static_cast<int>(u.m_pWidth->value()), static_cast<int>(u.m_pHeight->value()));
    sMode.m_bPreviewCame = FirstSmallPreview(cDialog, u);
    if (FIBITMAP* pShown = u.m_pPreview->GetImage())
        sMode.m_cPreview = QSize(static_cast<int>(FreeImage_GetWidth(pShown)),
                                 static_cast<int>(FreeImage_GetHeight(pShown)));
    sMode.m_bActed = true;
    QTest::mouseClick(cDialog.findChild<QPushButton*>("m_pCancel"), Qt::LeftButton);
}
} // namespace

TEST_F(RenderPhotoDialog, ASceneCameraSizesThePhotoAndIsLookedThroughWhileTheDialogIsUp)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    ASSERT_TRUE(ChooseFromRightClickMenu(cPointer, *m_pTree, {"Add scene camera", "Perspective"}));
    CTreeModel& cModel = m_pTree->GetModel();
    ASSERT_EQ(1u, cModel.GetSceneCameras().size());
    CSceneCamera& cCamera = *cModel.GetSceneCameras().front();
    ASSERT_TRUE(cCamera.IsSelected());
    ASSERT_TRUE(Settle(*m_pTree));
    int nExportWidth = 100, nExportHeight = 100;
    cCamera.GetExportDimensions(nExportWidth, nExportHeight);
    C3dDisplaySystem& cView = m_pTree->DisplaySystem();
    const C3dDisplaySystem::ELayout eLayout = cView.GetLayout();
    const CProjection* pProjection = cView.GetProjection(cView.m_nActiveViewport);
    const auto fnViewGivenBack = [&]
    {
        EXPECT_EQ(cView.GetLayout(), eLayout);
        EXPECT_EQ(cView.GetProjection(cView.m_nActiveViewport), pProjection);
        EXPECT_NE(cView.GetProjection(cView.m_nActiveViewport)->GetSceneCamera(), &cCamera);
    };

    // The selected camera's own button in the property bar: the camera shows itself in the view and asks
    // the main window for the dialog sized by it.
    // The property bar's "Render" group opened by its header, then its button.
    const auto fnButton = [&](const QString& strText) { return BarButton(*m_pWindow, strText); };
    QPushButton* pGroup = nullptr;
    ASSERT_TRUE(dvtest::WaitUntil([&] { return (pGroup = fnButton("Render")) != nullptr; }, 10000));
    QTest::mouseClick(pGroup, Qt::LeftButton);
    QPushButton* pButton = nullptr;
    ASSERT_TRUE(dvtest::WaitUntil([&] { return (pButton = fnButton("Render photo...")) != nullptr; }, 10000));
    SCameraMode sButton;
    dvtest::ModalDialogDriver<CRenderPhotoDialog> cButtonDriver(
        [&](CRenderPhotoDialog& cDialog) { ReadCameraModeAndCancel(cDialog, *m_pTree, cCamera, sButton); });
    QTest::mouseClick(pButton, Qt::LeftButton);
    ASSERT_TRUE(cButtonDriver.Acted());
    ASSERT_TRUE(sButton.m_bActed);
    EXPECT_TRUE(sButton.m_bLooking);
    EXPECT_TRUE(sButton.m_bFieldsFixed);
    EXPECT_TRUE(sButton.m_bButtonsHidden);
    EXPECT_EQ(sButton.m_cFields, QSize(nExportWidth, nExportHeight));
    EXPECT_TRUE(sButton.m_bPreviewCame);
    ASSERT_TRUE(
        dvtest::WaitUntil([&] { return !m_pWindow->GetPhotoDialog()->isVisible(); }, c_nRenderWaitMs));
    fnViewGivenBack();

    // The photo's drawing left nothing selected: the camera is chosen again from the ribbon's scene
    // objects menu. F9 with it selected: the selection is cleared, yet the photo goes through it.
    {
        dvtest::PopupMenuChooser cChooser({"Scene cameras", QString::fromStdString(cCamera.GetName())});
        QTest::mouseClick(m_pTree->GetRibbonButton(CTreeWindow::RIBBON_SCENE_OBJECTS), Qt::LeftButton);
        ASSERT_TRUE(cChooser.Chosen());
    }
    ASSERT_TRUE(dvtest::WaitUntil([&] { return cCamera.IsSelected(); }));
    SCameraMode sMode;
    dvtest::ModalDialogDriver<CRenderPhotoDialog> cDriver(
        [&](CRenderPhotoDialog& cDialog) { ReadCameraModeAndCancel(cDialog, *m_pTree, cCamera, sMode); });
    ASSERT_TRUE(Activate(*m_pWindow));
    QTest::keyClick(m_pWindow.get(), Qt::Key_F9);
    ASSERT_TRUE(cDriver.Acted());
    ASSERT_TRUE(sMode.m_bActed);
    EXPECT_TRUE(sMode.m_bDeselected);
    EXPECT_TRUE(sMode.m_bLooking);
    EXPECT_TRUE(sMode.m_bFieldsFixed);
    EXPECT_TRUE(sMode.m_bButtonsHidden);
    EXPECT_EQ(sMode.m_strMessage,
              QString("Set by camera '%1'").arg(QString::fromStdString(cCamera.GetName())));
    EXPECT_EQ(sMode.m_cFields, QSize(nExportWidth, nExportHeight));
    ASSERT_TRUE(sMode.m_bPreviewCame);
    // The preview keeps the camera's aspect.
    EXPECT_NEAR(static_cast<double>(sMode.m_cPreview.width()) / sMode.m_cPreview.height(),
                static_cast<double>(nExportWidth) / nExportHeight, 0.02);
    ASSERT_TRUE(
        dvtest::WaitUntil([&] { return !m_pWindow->GetPhotoDialog()->isVisible(); }, c_nRenderWaitMs));
    fnViewGivenBack();
}

namespace
{
// The dialog's own request timer (single shot, a direct child).
QTimer* RequestTimer(CRenderPhotoDialog& cDialog)
{
    for (QTimer* pTimer : cDialog.findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        if (pTimer->isSingleShot())
            return pTimer;
    return nullptr;
}
} // namespace

TEST_F(RenderPhotoDialog, AHeldButtonPostponesThePreviewCurrentGivesBackTheSizeAndThePickerColoursTheSepia)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    QSize cShown, cTyped, cCurrent;
    bool bPreviewCame = false, bPostponed = false, bHeldKept = false, bReleasedCame = false;
    bool bPickerShown = false, bRecoloured = false, bStillUp = false;
    QColor cSepia;
    dvtest::ModalDialogDriver<CRenderPhotoDialog> cDriver(
        [&](CRenderPhotoDialog& cDialog)
        {
            const SForm u(cDialog);
            const auto fnSize = [&]
            { return QSize(static_cast<int>(u.m_pWidth->value()), static_cast<int>(u.m_pHeight->value())); };
            cShown = fnSize();
            bPreviewCame = FirstSmallPreview(cDialog, u);
            if (!bPreviewCame)
                return;
            // "Current" brings back the window's size after another was typed.
            Type(*u.m_pWidth, "300");
            cTyped = fnSize();
            QTest::mouseClick(cDialog.findChild<QToolButton*>("m_pCurrent"), Qt::LeftButton);
            cCurrent = fnSize();

            // The request Current made is postponed while a button is held on the dialog, and comes once
            // it is released.
            FIBITMAP* pBefore = u.m_pPreview->GetImage();
            QTimer* pTimer = RequestTimer(cDialog);
            ASSERT_NE(pTimer, nullptr);
            const QLabel* pCaption = cDialog.findChild<QLabel*>("m_pPreviewCaption");
            const QWidget* pOn = pCaption != nullptr ? static_cast<const QWidget*>(pCaption) : u.m_pPreview;
            const QPoint cHold = pOn->mapToGlobal(QPoint(2, pOn->height() / 2));
            EXPECT_TRUE(cPointer.MoveToAndWait(cHold.x(), cHold.y()));
            EXPECT_TRUE(cPointer.PressAndWait(1));
            bPostponed = dvtest::WaitUntil([&] { return pTimer->isActive() && pTimer->interval() == 500; },
                                           c_nRenderWaitMs);
            bHeldKept = u.m_pPreview->GetImage() == pBefore;
            EXPECT_TRUE(cPointer.ReleaseAndWait(1));
            bReleasedCame = dvtest::WaitUntil(
                [&] { return u.m_pPreview->GetImage() != nullptr && u.m_pPreview->GetImage() != pBefore; },
                c_nRenderWaitMs);

            // Sepia on, then a colour typed into the picker that its button opens: the button takes it and
            // the preview is processed again.
            Type(*cDialog.findChild<CThumbWheelNumber*>("m_pSepia")->GetSpinBox(), "1");
            QPushButton* pSepiaColor = cDialog.findChild<QPushButton*>("m_pSepiaColor");
            ASSERT_NE(pSepiaColor, nullptr);
            QTest::mouseClick(pSepiaColor, Qt::LeftButton);
            CMiniColorDialog* pPicker = cDialog.findChild<CMiniColorDialog*>();
            bPickerShown =
                pPicker != nullptr && dvtest::WaitUntil([&] { return pPicker->isVisible(); }, 10000);
            if (bPickerShown)
            {
                dvtest::WaitUntil([&] { return !pTimer->isActive() && !cDialog.Renderer().IsRendering(); },
                                  c_nRenderWaitMs);
                FIBITMAP* pSepiaShown = u.m_pPreview->GetImage();
                QLineEdit* pRed = pPicker->findChild<QLineEdit*>("m_pwRedEdit");
                ASSERT_NE(pRed, nullptr);
                QTest::mouseClick(pRed, Qt::LeftButton);
                QTest::keyClick(pRed, Qt::Key_End);
                for (int i = pRed->text().size(); i > 0; --i)
                    QTest::keyClick(pRed, Qt::Key_Backspace);
                QTest::keyClicks(pRed, "0.1");
                QTest::keyClick(pRed, Qt::Key_Return);
                cSepia = static_cast<CColorButton*>(pSepiaColor)->GetColor();
                bRecoloured = dvtest::WaitUntil(
                    [&] {
                        return u.m_pPreview->GetImage() != nullptr && u.m_pPreview->GetImage() != pSepiaShown;
                    },
                    c_nRenderWaitMs);
                pPicker->hide();
            }

            // A window manager's close of the main window under the modal dialog is refused.
            dvtest::CloseTopLevelWindows(Display(), m_pWindow->windowTitle().toStdString());
            bStillUp =
                !dvtest::WaitUntil([&] { return !cDialog.isVisible(); }, 2000) && m_pWindow->isVisible();
            QTest::mouseClick(cDialog.findChild<QPushButton*>("m_pCancel"), Qt::LeftButton);
        });
    ASSERT_TRUE(Activate(*m_pWindow));
    QTest::keyClick(m_pWindow.get(), Qt::Key_F9);
    ASSERT_TRUE(cDriver.Acted());
    ASSERT_TRUE(bPreviewCame);
    EXPECT_EQ(cTyped.width(), 300);
    EXPECT_NE(cTyped, cShown);
    EXPECT_EQ(cCurrent, cShown);
    EXPECT_TRUE(bPostponed);
    EXPECT_TRUE(bHeldKept);
    EXPECT_TRUE(bReleasedCame);
    ASSERT_TRUE(bPickerShown);
    EXPECT_NEAR(cSepia.redF(), 0.1, 0.005);
    EXPECT_TRUE(bRecoloured);
    EXPECT_TRUE(bStillUp);
    ASSERT_TRUE(
        dvtest::WaitUntil([&] { return !m_pWindow->GetPhotoDialog()->isVisible(); }, c_nRenderWaitMs));
    EXPECT_NE(m_pWindow->GetActiveTreeWindow(false), nullptr);
}

TEST_F(RenderPhotoDialog, ACancelledFinalRenderKeepsTheDialogOpenAndTheNextOkWritesAFileBlenderReads)
{
    dvtest::TempDir cDir;
    const std::string strFile = cDir.Path() + "/photo.png";
    bool bPreviewCame = false, bProgressCancelled = false, bOpenAfterCancel = false, bNoFile = false;
    bool bRendering = true;
    QSize cField;
    dvtest::ModalDialogDriver<CRenderPhotoDialog> cDriver(
        [&](CRenderPhotoDialog& cDialog)
        {
            const SForm u(cDialog);
            bPreviewCame = FirstSmallPreview(cDialog, u);
            if (!bPreviewCame)
                return;
            // A large photo: 49 lens passes at some thousand pixels a side take longer than the three
            // seconds after which the progress shows; its Cancel is clicked.
            Type(*u.m_pWidth, "2400");
            dvtest::WaitUntil([&] { return u.m_pOk->isEnabled() && !cDialog.Renderer().IsRendering(); },
                              c_nRenderWaitMs);
            FIBITMAP* pPreviewColour = cDialog.Renderer().GetColorImage();
            {
                dvtest::ModalDialogDriver<QFileDialog> cFileDriver(
                    [&](QFileDialog& cFiles)
                    { dvtest::ChooseFiles(cFiles, {QString::fromStdString(strFile)}); });
                dvtest::ModalDialogDriver<CProgressDialog> cProgressDriver(
                    [&](CProgressDialog& cProgress)
                    {
                        QPushButton* pCancel = cProgress.findChild<QPushButton*>();
                        if (pCancel != nullptr)
                            QTest::mouseClick(pCancel, Qt::LeftButton);
                    });
                QTest::mouseClick(u.m_pOk, Qt::LeftButton);
                bProgressCancelled = cProgressDriver.Acted() && cFileDriver.Acted();
            }
            bOpenAfterCancel = cDialog.isVisible();
            bNoFile = !QFileInfo::exists(QString::fromStdString(strFile));
            bRendering =
                cDialog.Renderer().IsRendering() || cDialog.Renderer().GetColorImage() != pPreviewColour;
            // A small photo now: written.
            Type(*u.m_pWidth, "64");
            cField = QSize(static_cast<int>(u.m_pWidth->value()), static_cast<int>(u.m_pHeight->value()));
            dvtest::ModalDialogDriver<QFileDialog> cFileDriver(
                [&](QFileDialog& cFiles) { dvtest::ChooseFiles(cFiles, {QString::fromStdString(strFile)}); });
            QTest::mouseClick(u.m_pOk, Qt::LeftButton);
            EXPECT_TRUE(cFileDriver.Acted());
        });
    ASSERT_TRUE(Activate(*m_pWindow));
    QTest::keyClick(m_pWindow.get(), Qt::Key_F9);
    ASSERT_TRUE(cDriver.Acted());
    ASSERT_TRUE(bPreviewCame);
    EXPECT_TRUE(bProgressCancelled);
    EXPECT_TRUE(bOpenAfterCancel);
    EXPECT_TRUE(bNoFile);
    // The cancelled render left the preview's colour image as it was.
    EXPECT_FALSE(bRendering);
    ASSERT_TRUE(
        dvtest::WaitUntil([&] { return !m_pWindow->GetPhotoDialog()->isVisible(); }, c_nRenderWaitMs));
    EXPECT_EQ(cField.width(), 64);
    const QImage cRead(QString::fromStdString(strFile));
    EXPECT_EQ(cRead.size(), cField);
    const std::map<std::string, dvtest::SBlenderImage> mRead = dvtest::ReadWithBlender({strFile});
    ASSERT_EQ(mRead.count(strFile), 1u);
    EXPECT_EQ(mRead.at(strFile).m_nWidth, cField.width());
    EXPECT_EQ(mRead.at(strFile).m_nHeight, cField.height());
}

TEST_F(RenderPhotoDialog, TheDialogKeepsItsSettingsFromOneUseToTheNext)
{
    struct SKept
    {
        double m_dBloom = 0.0, m_dExposure = 0.0;
        int m_nShape = -1;
        QSize cSize;
    };
    const auto fnRead = [](CRenderPhotoDialog& cDialog, const SForm& u)
    {
        SKept s;
        s.m_dBloom = u.m_pBloomAmount->GetValue();
        s.m_dExposure = cDialog.findChild<CThumbWheelNumber*>("m_pExposure")->GetValue();
        s.m_nShape = cDialog.findChild<QComboBox*>("m_pApertureShape")->currentIndex();
        s.cSize = QSize(static_cast<int>(u.m_pWidth->value()), static_cast<int>(u.m_pHeight->value()));
        return s;
    };
    SKept sSet, sAgain;
    dvtest::ModalDialogDriver<CRenderPhotoDialog> cFirst(
        [&](CRenderPhotoDialog& cDialog)
        {
            const SForm u(cDialog);
            Type(*u.m_pFocusMaxBlur->GetSpinBox(), "0.05");
            Type(*u.m_pBloomAmount->GetSpinBox(), "3");
            Type(*cDialog.findChild<CThumbWheelNumber*>("m_pExposure")->GetSpinBox(), "2");
            // Three steps down the aperture list from the keyboard: "Hexagon".
            QComboBox* pShape = cDialog.findChild<QComboBox*>("m_pApertureShape");
            pShape->setFocus(Qt::TabFocusReason);
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(pShape, Qt::Key_Down);
            Type(*u.m_pWidth, "300");
            sSet = fnRead(cDialog, u);
            // Closed before any preview: Cancel waits for the first one, the window's close does not.
            cDialog.close();
        });
    ASSERT_TRUE(Activate(*m_pWindow));
    QTest::keyClick(m_pWindow.get(), Qt::Key_F9);
    ASSERT_TRUE(cFirst.Acted());
    ASSERT_TRUE(
        dvtest::WaitUntil([&] { return !m_pWindow->GetPhotoDialog()->isVisible(); }, c_nRenderWaitMs));
    dvtest::ModalDialogDriver<CRenderPhotoDialog> cSecond(
        [&](CRenderPhotoDialog& cDialog)
        {
            sAgain = fnRead(cDialog, SForm(cDialog));
            cDialog.close();
        });
    ASSERT_TRUE(Activate(*m_pWindow));
    QTest::keyClick(m_pWindow.get(), Qt::Key_F9);
    ASSERT_TRUE(cSecond.Acted());
    EXPECT_DOUBLE_EQ(sSet.m_dBloom, 3.0);
    EXPECT_DOUBLE_EQ(sSet.m_dExposure, 2.0);
    EXPECT_EQ(sSet.m_nShape, 3);
    EXPECT_EQ(sSet.cSize.width(), 300);
    EXPECT_DOUBLE_EQ(sAgain.m_dBloom, sSet.m_dBloom);
    EXPECT_DOUBLE_EQ(sAgain.m_dExposure, sSet.m_dExposure);
    EXPECT_EQ(sAgain.m_nShape, sSet.m_nShape);
    // The kept height leads the aspect fit of the next show (the taller side), so the width may lose the
    // fraction that the fit drops.
    EXPECT_EQ(sAgain.cSize.height(), sSet.cSize.height());
    EXPECT_NEAR(sAgain.cSize.width(), sSet.cSize.width(), 1);
}

TEST_F(RenderPhotoDialog, ANameWithoutAFormatOrInAFolderThatCannotBeWrittenIsToldAndTheDialogStays)
{
    dvtest::TempDir cDir;
    const struct
    {
        std::string m_strPath;
        const char* m_pszTold;
    } asNames[] = {{cDir.Path() + "/photo", "no extension"},
                   {cDir.Path() + "/photo.xyz", "no image format writes \".xyz\" files"},
                   {"/proc/photo.png", "Cannot write \"/proc/photo.png\""}};
    std::vector<QString> vTold;
    std::vector<bool> vStayed;
    bool bPreviewCame = false;
    dvtest::ModalDialogDriver<CRenderPhotoDialog> cDriver(
        [&](CRenderPhotoDialog& cDialog)
        {
            const SForm u(cDialog);
            bPreviewCame = FirstSmallPreview(cDialog, u);
            if (!bPreviewCame)
                return;
            for (const auto& sName : asNames)
            {
                dvtest::ModalDialogDriver<QFileDialog> cFileDriver(
                    [&](QFileDialog& cFiles)
                    { dvtest::ChooseFiles(cFiles, {QString::fromStdString(sName.m_strPath)}); });
                QString strTold;
                dvtest::ModalDialogDriver<QMessageBox> cBoxDriver(
                    [&](QMessageBox& cBox)
                    {
                        strTold = cBox.text();
                        QTest::mouseClick(cBox.button(QMessageBox::Ok), Qt::LeftButton);
                    });
                QTest::mouseClick(u.m_pOk, Qt::LeftButton);
                dvtest::WaitUntil([&] { return cBoxDriver.Acted() && !cDialog.Renderer().IsRendering(); },
                                  c_nRenderWaitMs);
                vTold.push_back(strTold);
                vStayed.push_back(cDialog.isVisible());
            }
            QTest::mouseClick(cDialog.findChild<QPushButton*>("m_pCancel"), Qt::LeftButton);
        });
    ASSERT_TRUE(Activate(*m_pWindow));
    QTest::keyClick(m_pWindow.get(), Qt::Key_F9);
    ASSERT_TRUE(cDriver.Acted());
    ASSERT_TRUE(bPreviewCame);
    ASSERT_EQ(vTold.size(), std::size(asNames));
    for (std::size_t i = 0; i < vTold.size(); ++i)
    {
        EXPECT_TRUE(vTold[i].contains(QString::fromUtf8(asNames[i].m_pszTold))) << vTold[i].toStdString();
        EXPECT_TRUE(vStayed[i]) << asNames[i].m_strPath;
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(asNames[i].m_strPath))) << asNames[i].m_strPath;
    }
    EXPECT_TRUE(QDir(QString::fromStdString(cDir.Path())).isEmpty());
}
