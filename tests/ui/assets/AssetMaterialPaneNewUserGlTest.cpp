// The material pane in the program's own window, as a new user meets it: a bark material imported with
// its normal map beside it, shown in the Materials dock with its preview and twelve map boxes, its
// Opacity dragged down until the trunk fades, an image dropped on its Normal box, and both edits undone
// with Ctrl+Z.

#include "tests/ui/assets/AssetDropInput.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include "ui/assets/AssetMaterialPaneForm.h"
#include "ui/assets/CAssetMaterialPane.h"
#include "ui/assets/COpenGLPushButton.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"

#include <QFile>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionSpinBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
class AssetMaterialPaneNewUser : public dvtest::MainWindowTest
{
protected:
    void SetUp() override
    {
        dvtest::MainWindowTest::SetUp();
        dvtest::UseQtFileDialogs();
    }

    static int MaterialId(CTreeModel& cModel, const std::string& strName)
    {
        for (const CAssets::SMaterial& sMaterial : cModel.GetAssets()->Materials())
            if (sMaterial.m_strName == strName)
                return sMaterial.m_nId;
        return -1;
    }

    // The pane once its textures are in and its previews painted again.
    static QImage PaneFrame(CTreeModel& cModel, CAssetMaterialPane& cPane)
    {
        dvtest::WaitUntil([&]() { return !cModel.GetAssets()->IsLoadingTextures(nullptr); }, 20000);
        cPane.RedrawPreview();
        QApplication::processEvents();
        return dvtest::GrabWindow(cPane);
    }

    // The point of the spin box's down arrow.
    static QPoint DownArrow(QAbstractSpinBox& cSpin)
    {
        QStyleOptionSpinBox cOption;
        cOption.initFrom(&cSpin);
        cOption.subControls = QStyle::SC_SpinBoxDown;
        cOption.frame = true;
        return cSpin.style()
            ->subControlRect(QStyle::CC_SpinBox, &cOption, QStyle::SC_SpinBoxDown, &cSpin)
            .center();
    }
};
} // namespace

TEST_F(AssetMaterialPaneNewUser, ImportsBarkFadesTheTrunkDropsANormalMapAndUndoesBoth)
{
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    OpenSampleWindow(pWindow, pTree);
    ASSERT_TRUE(WaitForTheTree(*pTree, true));
    MainWindow& cWindow = *pWindow;
    CTreeModel& cModel = pTree->GetModel();

    // File > Import material asset... with bark_Color.png, bark_Normal.png beside it.
    dvtest::TempDir cDir;
    const std::string strTextures = cWindow.GetExePath() + "/../textures/plants/";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(strTextures + "bark_furrowed_normal.png"),
                            QString::fromStdString(cDir.File("bark_Normal.png"))));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(strTextures + "bark_pale_normal.png"),
                            QString::fromStdString(cDir.File("other_normal.png"))));
    ASSERT_TRUE(
        ImportMaterialFromTexture(cWindow, "plants/bark_furrowed.png", cDir.Path(), "bark_Color.png"));
    const int nBark = MaterialId(cModel, "bark");
    ASSERT_NE(-1, nBark);
    EXPECT_EQ(cDir.File("bark_Normal.png"),
              cModel.GetAssets()->FindMaterial(nBark)->m_aMaps[MAP_NORMAL].m_strTexFilename);

    // The bark goes on the trunk as the pane's drag puts it there.
    ASSERT_TRUE(Settle(*pTree));
    const QPoint cTrunk = TrunkPoint(Grab(*pTree));
    ASSERT_GE(cTrunk.x(), 0);
    ASSERT_TRUE(dvtest::DropMaterial(*pTree, nBark, cTrunk));
    ASSERT_TRUE(Settle(*pTree));
    ASSERT_TRUE(WaitForTheTree(*pTree, true));
    const QImage cBarked = Grab(*pTree);

    // The Materials dock, floated at its form's size so that its boxes have room.
    CAssetMaterialPane& cPane = *cWindow.GetMaterialPane();
    ASSERT_TRUE(cPane.isVisible());
    cPane.setFloating(true);
    cPane.move(760, 40);
    cPane.resize(446, 613);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cPane));
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return cPane.height() == 613 && cPane.width() == 446; }));
    ASSERT_TRUE(Activate(cPane));

    // "bark" picked in the list.
    Ui_AssetMaterialPane& u = *cPane.GetForm();
    const int nItem = u.m_pwNameCombo->findText("bark");
    ASSERT_GE(nItem, 0);
    ASSERT_TRUE(dvtest::StepListTo(u.m_pwNameCombo, nItem));
    ASSERT_EQ(nBark, cModel.GetAssets()->Materials()[static_cast<size_t>(cPane.GetCurrentIndex())].m_nId);
    EXPECT_EQ(cPane.height() / 5, u.m_pwPreview->maximumHeight());
    // Twelve boxes in four columns, each with its thumbnail button.
    for (int i = 0; i < MAP_COUNT; ++i)
    {
        QGroupBox* pBox = cPane.GetMapBox(static_cast<EMapLayer>(i));
        EXPECT_TRUE(pBox->isVisible()) << i;
        EXPECT_GT(cPane.GetTextureButton(static_cast<EMapLayer>(i))->height(), 20) << i;
    }
    EXPECT_EQ(cPane.GetMapBox(MAP_OPACITY)->y(), cPane.GetMapBox(MAP_COLOR)->y());
    EXPECT_GT(cPane.GetMapBox(MAP_OPACITY)->x(), cPane.GetMapBox(MAP_COLOR)->x());
    ASSERT_TRUE(dvtest::WaitUntil(
        [&]()
        {
            const CAssets::SMaterial* pBark = cModel.GetAssets()->FindMaterial(nBark);
            cPane.RedrawPreview();
            return pBark->m_aMaps[MAP_COLOR].m_vecTexSize.x > 0.0f &&
                   pBark->m_aMaps[MAP_NORMAL].m_vecTexSize.x > 0.0f;
        },
        20000));
    // The pointer parked off the pane: left over one of its controls it would light it in the grab.
    const QPoint cAway = cPane.mapToGlobal(QPoint(-40, cPane.height() + 20));
    ASSERT_TRUE(cPointer.MoveToAndWait(cAway.x(), cAway.y()));
    EXPECT_TRUE(dvtest::GlReferenceImage("assets/material_pane_new_user_bark", 2, 60)
                    .Matches(PaneFrame(cModel, cPane)));

    // A drag down on the Opacity value: one undo step, and the trunk fades.
    auto* pOpacity = cPane.GetMapBox(MAP_OPACITY)->findChild<CDoubleSpinBox*>("MapNumber");
    ASSERT_NE(nullptr, pOpacity);
    ASSERT_DOUBLE_EQ(1.0, pOpacity->value());
    const QPoint cArrow = pOpacity->mapToGlobal(DownArrow(*pOpacity));
    ASSERT_TRUE(cPointer.MoveToAndWait(cArrow.x(), cArrow.y()));
    ASSERT_TRUE(cPointer.PressAndWait(1));
    // The box puts the pointer back after every move, though not always before the next one comes:
    // each move goes to where the pointer is not, until the value has come down.
    ASSERT_TRUE(dvtest::WaitUntil(
        [&]()
        {
            int nX = 0;
            int nY = 0;
            cPointer.Position(nX, nY);
            cPointer.MoveTo(cArrow.x(), cArrow.y() + (nY == cArrow.y() + 60 ? 61 : 60));
            return pOpacity->value() < 0.5;
        },
        20000));
    ASSERT_TRUE(cPointer.ReleaseAndWait(1));
    const float fDragged = cModel.GetAssets()->FindMaterial(nBark)->m_aMaps[MAP_OPACITY].m_vecColor.x;
    EXPECT_LT(fDragged, 0.5f);
    cWindow.OnIdle();
    EXPECT_EQ("Undo opacity change", cWindow.actionUndo->text());
    // Where the drag stops follows how many of its moves the box had taken when it came below 0.5: an
    // exact value typed into the box (a step of its own) gives the picture compared below.
    QTest::mouseClick(pOpacity, Qt::LeftButton);
    QTest::keyClick(pOpacity, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(pOpacity, "0.4");
    QTest::keyClick(pOpacity, Qt::Key_Return);
    const float fFaded = cModel.GetAssets()->FindMaterial(nBark)->m_aMaps[MAP_OPACITY].m_vecColor.x;
    EXPECT_FLOAT_EQ(0.4f, fFaded);
    cWindow.OnIdle();
    EXPECT_EQ("Undo opacity change", cWindow.actionUndo->text());
    // The value scales the opacity the standard shaders draw with: the trunk lets the background
    // through, and its bark's furrows show less contrast.
    ASSERT_TRUE(Settle(*pTree));
    const QImage cFaded = Grab(*pTree);
    const auto fnContrast = [&](const QImage& cImage)
    {
        int nLow = 255 * 3;
        int nHigh = 0;
        for (int y = cTrunk.y() - 10; y <= cTrunk.y() + 10; ++y)
            for (int x = cTrunk.x() - 10; x <= cTrunk.x() + 10; ++x)
            {
                const QRgb uiPixel = cImage.pixel(x, y);
                const int nSum = qRed(uiPixel) + qGreen(uiPixel) + qBlue(uiPixel);
                nLow = std::min(nLow, nSum);
                nHigh = std::max(nHigh, nSum);
            }
        return nHigh - nLow;
    };
    EXPECT_LT(fnContrast(cFaded) * 3, fnContrast(cBarked) * 2)
        << fnContrast(cFaded) << " against " << fnContrast(cBarked);
    EXPECT_TRUE(dvtest::GlReferenceImage("assets/material_pane_new_user_faded", 2, 60).Matches(cFaded));

    // An image dropped on the Normal box takes its place, and the thumbnail shows it.
    COpenGLPushButton* pNormal = cPane.GetTextureButton(MAP_NORMAL);
    const QImage cNormalBefore = dvtest::GrabWindow(*pNormal);
    ASSERT_TRUE(dvtest::DropFile(*pNormal, QString::fromStdString(cDir.File("other_normal.png"))));
    EXPECT_EQ(cDir.File("other_normal.png"),
              cModel.GetAssets()->FindMaterial(nBark)->m_aMaps[MAP_NORMAL].m_strTexFilename);
    cWindow.OnIdle();
    EXPECT_EQ("Undo normal change", cWindow.actionUndo->text());
    EXPECT_TRUE(dvtest::WaitUntil(
        [&]()
        {
            PaneFrame(cModel, cPane);
            return dvtest::GlReferenceImage::DifferingPixels(cNormalBefore, dvtest::GrabWindow(*pNormal),
                                                             20) > 50;
        },
        20000));

    // Ctrl+Z three times: the drop, the typed value and the drag go back.
    ASSERT_TRUE(Activate(cWindow));
    QTest::keyClick(&cWindow, Qt::Key_Z, Qt::ControlModifier);
    const CAssets::SMaterial* pBark = cModel.GetAssets()->FindMaterial(nBark);
    ASSERT_NE(nullptr, pBark);
    EXPECT_EQ(cDir.File("bark_Normal.png"), pBark->m_aMaps[MAP_NORMAL].m_strTexFilename);
    EXPECT_FLOAT_EQ(fFaded, pBark->m_aMaps[MAP_OPACITY].m_vecColor.x);
    QTest::keyClick(&cWindow, Qt::Key_Z, Qt::ControlModifier);
    pBark = cModel.GetAssets()->FindMaterial(nBark);
    ASSERT_NE(nullptr, pBark);
    EXPECT_FLOAT_EQ(fDragged, pBark->m_aMaps[MAP_OPACITY].m_vecColor.x);
    QTest::keyClick(&cWindow, Qt::Key_Z, Qt::ControlModifier);
    pBark = cModel.GetAssets()->FindMaterial(nBark);
    ASSERT_NE(nullptr, pBark);
    EXPECT_FLOAT_EQ(1.0f, pBark->m_aMaps[MAP_OPACITY].m_vecColor.x);
    // The pane shows the record as the undo left it.
    EXPECT_DOUBLE_EQ(1.0, pOpacity->value());
    ASSERT_TRUE(Settle(*pTree));
    ASSERT_TRUE(WaitForTheTree(*pTree, true));
    EXPECT_TRUE(
        dvtest::GlReferenceImage("assets/material_pane_new_user_undone", 2, 60).Matches(Grab(*pTree)));
}
