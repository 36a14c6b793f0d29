// The material-map popup in the program's window, as a new user meets it: the sample tree with a bark
// material imported from an image and dropped on the trunk; a PNG dropped on the material's Opacity
// button; a click on its Color map button opens the popup beside the button, a drag on "Brightness"
// brightens the bark in the 3D view as it goes, and Ctrl+Z in the popup brings it back while the popup stays
// open on the same map, re-found in the library the undo rebuilt. Further Ctrl+Z take back the drops and
// the import; the one that removes the material hides the popup. Until the material pane builds on its
// form, a floating dock of the test holds it (CMaterialFormHost).
#include "tests/ui/assets/AssetDropInput.h"
#include "tests/ui/assets/MaterialFormHost.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/XTestInput.h"

#include <QFile>
#include <QFileDialog>
#include <QPainter>
#include <QScreen>
#include <QSlider>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// The pane's slot for the popup's reports.
class CMapEditRelay : public QObject
{
    Q_OBJECT
public:
    explicit CMapEditRelay(dvtest::CMaterialFormHost& cHost) : m_cHost(cHost) {}

    std::vector<std::pair<bool, bool>> m_vReports;

public slots:
    void MapEdited(bool bSaveForUndo, bool bForceReload)
    {
        m_vReports.emplace_back(bSaveForUndo, bForceReload);
        m_cHost.ApplyMapEdit(bSaveForUndo, bForceReload);
    }

private:
    dvtest::CMaterialFormHost& m_cHost;
};

class MapPopupNewUser : public dvtest::MainWindowTest
{
protected:
    void SetUp() override
    {
        dvtest::MainWindowTest::SetUp();
        dvtest::UseQtFileDialogs();
    }

    static void UndoInPopup(CMapDialog& cPopup)
    {
        QWidget* pFocus = cPopup.focusWidget() != nullptr ? cPopup.focusWidget() : &cPopup;
        QTest::keyClick(pFocus, Qt::Key_Z, Qt::ControlModifier);
    }
};
} // namespace

TEST_F(MapPopupNewUser, RaisesTheBarksBrightnessInItsColorMapsPopupAndUndoesItWhileThePopupStaysOpen)
{
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    OpenSampleWindow(pWindow, pTree);
    ASSERT_TRUE(WaitForTheTree(*pTree, true));
    MainWindow& cWindow = *pWindow;
    CTreeModel& cModel = pTree->GetModel();

    // File > Import material asset... with a bark image.
    dvtest::TempDir cDir;
    ASSERT_TRUE(
        ImportMaterialFromTexture(cWindow, "plants/bark_furrowed.png", cDir.Path(), "bark_Color.png"));
    int nBark = -1;
    for (const CAssets::SMaterial& sMaterial : cModel.GetAssets()->Materials())
        if (sMaterial.m_strName == "bark")
            nBark = sMaterial.m_nId;
    ASSERT_NE(-1, nBark);

    // Dropped on the trunk.
    ASSERT_TRUE(Settle(*pTree));
    const QImage cBefore = Grab(*pTree);
    const QPoint cTrunk = TrunkPoint(cBefore);
    ASSERT_GE(cTrunk.x(), 0);
    ASSERT_TRUE(dvtest::DropMaterial(*pTree, nBark, cTrunk));
    ASSERT_TRUE(Settle(*pTree));
    ASSERT_TRUE(WaitForTheTree(*pTree, true));
    const QImage cBarked = Grab(*pTree);
    EXPECT_GT(dvtest::GlReferenceImage::DifferingPixels(cBefore, cBarked, 30), 500);
    EXPECT_GT(cModel.GetAssets()->FindMaterial(nBark)->m_aMaps[MAP_COLOR].m_vecTexSize.x, 0.0f);

    // The material's form in its dock, the bark shown.
    dvtest::CMaterialFormHost cHost(cWindow, cModel);
    CMapEditRelay cRelay(cHost);
    cHost.ShowMaterial(nBark);
    cHost.m_pDock->move(760, 60);
    cHost.m_pDock->resize(446, 613);
    cHost.m_pDock->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(cHost.m_pDock));
    COpenGLPushButton* pColor = cHost.m_vButtons[MAP_COLOR];
    COpenGLPushButton* pOpacity = cHost.m_vButtons[MAP_OPACITY];
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return !pColor->visibleRegion().isEmpty(); }));
    QObject::connect(pColor, &QPushButton::clicked,
                     [&]() { cHost.OpenMap(MAP_COLOR, &cRelay, SLOT(MapEdited(bool, bool))); });
    QObject::connect(pOpacity, &COpenGLPushButton::FileDropped,
                     [&](const QString& strPath) { cHost.TakeFile(MAP_OPACITY, strPath); });

    // A PNG dropped on the Opacity button becomes the layer's image.
    QImage cMask(32, 32, QImage::Format_ARGB32);
    cMask.fill(QColor(255, 255, 255, 200));
    ASSERT_TRUE(cMask.save(QString::fromStdString(cDir.File("bark_Opacity.png"))));
    ASSERT_FALSE(dvtest::DropFile(*pOpacity, QString::fromStdString(cDir.File("bark_Opacity.psd"))));
    ASSERT_TRUE(dvtest::DropFile(*pOpacity, QString::fromStdString(cDir.File("bark_Opacity.png"))));
    EXPECT_EQ(cDir.File("bark_Opacity.png"), cHost.Material()->m_aMaps[MAP_OPACITY].m_strTexFilename);
    ASSERT_TRUE(WaitForTheTree(*pTree, true));
    EXPECT_TRUE(dvtest::WaitUntil(
        [&]()
        {
            pOpacity->RedrawPreview();
            return cHost.Material()->m_aMaps[MAP_OPACITY].m_vecTexSize.x == 32.0f;
        },
        20000));

    // A click on the Color button opens the popup beside it, on the bark's colour map.
    // The dock's window is active first, as it is once the user works in it: the click that activates
    // a window moves the focus under the press.
    ASSERT_TRUE(Activate(*cHost.m_pDock));
    // The layout has settled when the button's centre shows the button itself.
    ASSERT_TRUE(dvtest::WaitUntil(
        [&]() { return QApplication::widgetAt(pColor->mapToGlobal(pColor->rect().center())) == pColor; }));
    const QPoint cButtonTopRight = pColor->mapToGlobal(QPoint(pColor->width() - 1, 0));
    ASSERT_TRUE(cPointer.ClickAndWait(pColor->mapToGlobal(pColor->rect().center()).x(),
                                      pColor->mapToGlobal(pColor->rect().center()).y()));
    CMapDialog& cPopup = *cHost.m_pDialog;
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return cPopup.isVisible() && cPopup.isActiveWindow(); }, 20000));
    EXPECT_EQ(QString("Edit Map - Color"), cPopup.windowTitle());
    EXPECT_EQ(nBark, cPopup.GetMaterialId());
    // Its top-right corner at the button's, unless that would take it off the screen's foot.
    EXPECT_NEAR(cButtonTopRight.x(), cPopup.frameGeometry().right(), 1);
    const QRect cScreen = cPopup.screen()->availableGeometry();
    if (cPopup.frameGeometry().top() != cButtonTopRight.y())
    {
        EXPECT_LT(cPopup.frameGeometry().top(), cButtonTopRight.y());
        EXPECT_GE(cPopup.frameGeometry().bottom(), cScreen.bottom() - 21);
    }

    // A drag on Brightness: the map changes in the model at most once an interval, the first report
    // with its undo step, and the bark in the view brightens.
    auto* pBrightness = cPopup.findChild<QSlider*>("m_pBrightness");
    ASSERT_NE(nullptr, pBrightness);
    const double dBarkBefore = TreeBrightness(cBarked);
    const QPoint cHandle = pBrightness->mapToGlobal(pBrightness->rect().center());
    ASSERT_TRUE(cPointer.MoveToAndWait(cHandle.x(), cHandle.y()));
    ASSERT_TRUE(cPointer.PressAndWait(1));
    QElapsedTimer cDrag;
    cDrag.start();
    const int nTravel = pBrightness->width() / 2 - 4;
    for (int i = 1; i <= 10; ++i)
        ASSERT_TRUE(cPointer.MoveToAndWait(cHandle.x() + nTravel * i / 10, cHandle.y()));
    ASSERT_TRUE(cPointer.ReleaseAndWait(1));
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return !cPopup.IsUpdatePending(); }, 20000));
    const qint64 nDragMs = cDrag.elapsed();
    ASSERT_FALSE(cRelay.m_vReports.empty());
    EXPECT_LE(static_cast<qint64>(cRelay.m_vReports.size()), nDragMs / 100 + 1);
    EXPECT_TRUE(cRelay.m_vReports.front().first);
    for (std::size_t i = 1; i < cRelay.m_vReports.size(); ++i)
        EXPECT_FALSE(cRelay.m_vReports[i].first) << i;
    EXPECT_GT(pBrightness->value(), 8000);
    EXPECT_GT(cHost.Material()->m_aMaps[MAP_COLOR].m_fTexBrightness, 0.6f);
    ASSERT_TRUE(Settle(*pTree));
    const QImage cBright = Grab(*pTree);
    // The map's adjustments reach the view's shaders as the packed map matrices: the bark brightens.
    EXPECT_GT(TreeBrightness(cBright), dBarkBefore + 30.0);
    EXPECT_TRUE(dvtest::GlReferenceImage("assets/map_popup_new_user_after_drag", 2, 60).Matches(cBright));
    {
        // The file's path names the test's own folder, which changes from run to run: left out.
        QImage cShot = dvtest::GrabWindow(cPopup);
        const QWidget* pFile = cPopup.findChild<QWidget*>("m_pFilename");
        ASSERT_NE(nullptr, pFile);
        QPainter cPainter(&cShot);
        cPainter.fillRect(QRect(pFile->mapTo(&cPopup, QPoint(0, 0)), pFile->size()), Qt::black);
        cPainter.end();
        EXPECT_TRUE(dvtest::GlReferenceImage("assets/map_popup_new_user_popup", 2, 40).Matches(cShot));
    }

    // Ctrl+Z in the popup: the document's undo; the popup stays on the same map, found again.
    UndoInPopup(cPopup);
    ASSERT_TRUE(dvtest::WaitUntil(
        [&]() {
            return cHost.Material() != nullptr &&
                   cHost.Material()->m_aMaps[MAP_COLOR].m_fTexBrightness == 0.0f;
        },
        20000));
    EXPECT_TRUE(cPopup.isVisible());
    EXPECT_EQ(cHost.Material(), cPopup.GetMaterial());
    EXPECT_EQ(MAP_COLOR, cPopup.GetLayer());
    EXPECT_EQ(0, pBrightness->value());
    ASSERT_TRUE(Settle(*pTree));
    ASSERT_TRUE(WaitForTheTree(*pTree, true));
    const QImage cBack = Grab(*pTree);
    EXPECT_NEAR(dBarkBefore, TreeBrightness(cBack), 3.0);
    EXPECT_TRUE(dvtest::GlReferenceImage("assets/map_popup_new_user_bark_again", 2, 60).Matches(cBack));

    // The opacity drop and the trunk drop go back one by one with the popup open; the undo of the import
    // removes the material, and the popup goes.
    UndoInPopup(cPopup);
    ASSERT_TRUE(dvtest::WaitUntil(
        [&]() {
            return cHost.Material() != nullptr &&
                   cHost.Material()->m_aMaps[MAP_OPACITY].m_strTexFilename.empty();
        },
        20000));
    EXPECT_TRUE(cPopup.isVisible());
    for (int i = 0; i < 4 && cHost.Material() != nullptr; ++i)
    {
        ASSERT_TRUE(cPopup.isVisible()) << i;
        UndoInPopup(cPopup);
        QApplication::processEvents();
    }
    ASSERT_EQ(nullptr, cHost.Material());
    EXPECT_TRUE(dvtest::WaitUntil([&]() { return cPopup.isHidden(); }));
    EXPECT_EQ(nullptr, cPopup.GetMaterial());
    // The window goes on drawing without the record.
    ASSERT_TRUE(Settle(*pTree));
}

#include "MapPopupNewUserGlTest.moc"
