// The UV mesh canvas and its dialog, shown under Xvfb: the three edit modes with their clamping, hover
// picks, the view's zoom and pan limits, unusable texture sizes, the drawn handles; the dialog's ranges,
// its notices (the first at Show, carrying true) and its hold on an area that goes away.
#include "ui/uvtools/CUVMeshDialog.h"
#include "ui/uvtools/CUVMeshWidget.h"

#include "assets/CAssets.h"
#include "model/document/CTreeDocument.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/WaitUntil.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// The document whose model the canvases draw with, as the active tree window's.
class UvCanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetActiveDisplaySystem(&m_cDocument);
    }
    void TearDown() override
    {
        dvtest::SysApp().SetActiveDisplaySystem(nullptr);
        dvtest::SysApp().Clear();
    }

    // A canvas of 400 x 300 shown on its own, painted once.
    std::unique_ptr<CUVMeshWidget> ShownCanvas()
    {
        auto pCanvas = std::make_unique<CUVMeshWidget>();
        pCanvas->resize(400, 300);
        pCanvas->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pCanvas.get()));
        static_cast<void>(pCanvas->grabFramebuffer());
        return pCanvas;
    }
    static void SetCorners(CUVMeshWidget& cCanvas, const std::vector<OrlVec2>& vCorners)
    {
        for (std::size_t i = 0; i < 4; ++i)
            cCanvas.m_vCorners[i] = OrlVec3(vCorners[i].x, vCorners[i].y, 0.0f);
    }
    // The widget point (y down) of a texture point.
    static QPoint At(const CUVMeshWidget& cCanvas, float u, float v)
    {
        const OrlVec3 p = cCanvas.GetTextureToScreen() * OrlVec3(u, v, 0.0f);
        return QPoint(static_cast<int>(std::lround(p.x)),
                      cCanvas.height() - static_cast<int>(std::lround(p.y)));
    }
    static void Move(QWidget& cWidget, const QPoint& cAt, Qt::MouseButtons eButtons)
    {
        QMouseEvent cMove(QEvent::MouseMove, cAt, cWidget.mapToGlobal(cAt), Qt::NoButton, eButtons,
                          Qt::NoModifier);
        QApplication::sendEvent(&cWidget, &cMove);
    }
    // Hovers to the start (picking the handle), presses, moves in steps to the end and releases.
    static void Drag(CUVMeshWidget& cCanvas, const QPoint& cFrom, const QPoint& cTo, int nSteps = 4)
    {
        Move(cCanvas, cFrom, Qt::NoButton);
        QTest::mousePress(&cCanvas, Qt::LeftButton, Qt::NoModifier, cFrom);
        for (int i = 1; i <= nSteps; ++i)
            Move(cCanvas, cFrom + (cTo - cFrom) * i / nSteps, Qt::LeftButton);
        QTest::mouseRelease(&cCanvas, Qt::LeftButton, Qt::NoModifier, cTo);
    }
    static void ExpectCorners(const CUVMeshWidget& cCanvas, const std::vector<OrlVec2>& vExpected,
                              const char* szWhat, float fTolerance = 0.006f)
    {
        for (std::size_t i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(cCanvas.m_vCorners[i].x, vExpected[i].x, fTolerance) << szWhat << " corner " << i;
            EXPECT_NEAR(cCanvas.m_vCorners[i].y, vExpected[i].y, fTolerance) << szWhat << " corner " << i;
        }
    }

    CTreeDocument m_cDocument;
};

const std::vector<OrlVec2> c_vSquare{{0.2f, 0.2f}, {0.6f, 0.2f}, {0.6f, 0.6f}, {0.2f, 0.6f}};

TEST_F(UvCanvasTest, VerticalKeepsAnUprightRectangleAndFreeMovesOneCorner)
{
    auto pCanvas = ShownCanvas();
    QSignalSpy cTransformed(pCanvas.get(), SIGNAL(AreaTransformed()));
    SetCorners(*pCanvas, c_vSquare);
    pCanvas->m_nMode = CUVMeshWidget::MODE_VERTICAL;
    Drag(*pCanvas, At(*pCanvas, 0.6f, 0.6f), At(*pCanvas, 0.8f, 0.9f));
    ExpectCorners(*pCanvas, {{0.2f, 0.2f}, {0.8f, 0.2f}, {0.8f, 0.9f}, {0.2f, 0.9f}}, "vertical corner 2");
    EXPECT_GE(cTransformed.count(), 4);

    // Dragged corner 0 with the clamp on stops at the texture's edge; with it off it follows.
    for (const bool bClamp : {true, false})
    {
        SetCorners(*pCanvas, c_vSquare);
        pCanvas->m_bClamp = bClamp;
        pCanvas->m_nMode = CUVMeshWidget::MODE_FREE;
        Drag(*pCanvas, At(*pCanvas, 0.2f, 0.2f), At(*pCanvas, -0.1f, 0.1f));
        const float fX = bClamp ? 0.0f : -0.1f;
        ExpectCorners(*pCanvas, {{fX, 0.1f}, {0.6f, 0.2f}, {0.6f, 0.6f}, {0.2f, 0.6f}},
                      bClamp ? "free, clamped" : "free, not clamped");
    }
}

TEST_F(UvCanvasTest, TheWholeAreaMovesUntilItsFirstCornerMeetsTheEdge)
{
    auto pCanvas = ShownCanvas();
    SetCorners(*pCanvas, c_vSquare);
    pCanvas->m_bClamp = true;
    // A press inside the area, a drag far to the right: the area stops with its right side at 1.
    Drag(*pCanvas, At(*pCanvas, 0.4f, 0.4f), At(*pCanvas, 1.3f, 0.5f), 8);
    ExpectCorners(*pCanvas, {{0.6f, 0.3f}, {1.0f, 0.3f}, {1.0f, 0.7f}, {0.6f, 0.7f}}, "moved, clamped");
    EXPECT_EQ(pCanvas->GetHotHandle(), CUVMeshWidget::c_nWholeArea);
}

TEST_F(UvCanvasTest, BoxMovesByItsPivotAndKeepsItsCornersWhenASideWouldVanish)
{
    auto pCanvas = ShownCanvas();
    pCanvas->m_nMode = CUVMeshWidget::MODE_BOX;
    SetCorners(*pCanvas, c_vSquare);
    Drag(*pCanvas, At(*pCanvas, 0.2f, 0.2f), At(*pCanvas, 0.3f, 0.25f));
    ExpectCorners(*pCanvas, {{0.3f, 0.25f}, {0.7f, 0.25f}, {0.7f, 0.65f}, {0.3f, 0.65f}},
                  "box moved by corner 0");

    // Corner 1 dragged onto the pivot: no direction, the corners stay.
    SetCorners(*pCanvas, c_vSquare);
    Drag(*pCanvas, At(*pCanvas, 0.6f, 0.2f), At(*pCanvas, 0.2f, 0.2f));
    for (const OrlVec3& v : pCanvas->m_vCorners)
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    EXPECT_GT(std::fabs(pCanvas->m_vCorners[1].x - pCanvas->m_vCorners[0].x) +
                  std::fabs(pCanvas->m_vCorners[1].y - pCanvas->m_vCorners[0].y),
              0.1f);

    // Corner 2 turned a quarter about the pivot keeps a rectangle with corner 0 and 2 opposite.
    SetCorners(*pCanvas, c_vSquare);
    Drag(*pCanvas, At(*pCanvas, 0.6f, 0.6f), At(*pCanvas, -0.2f, 0.6f), 8);
    ExpectCorners(*pCanvas, {{0.2f, 0.2f}, {0.2f, 0.6f}, {-0.2f, 0.6f}, {-0.2f, 0.2f}}, "box turned", 0.01f);
}

TEST_F(UvCanvasTest, HoverPicksTheLowerCornerAndTheAreaInside)
{
    auto pCanvas = ShownCanvas();
    // Corners 0 and 1 four pixels apart; the midpoint lies within reach of both.
    const float fStep = 4.0f / 300.0f;
    SetCorners(*pCanvas, {{0.5f, 0.5f}, {0.5f + fStep, 0.5f}, {0.5f + fStep, 0.8f}, {0.5f, 0.8f}});
    Move(*pCanvas, At(*pCanvas, 0.5f + fStep / 2.0f, 0.5f), Qt::NoButton);
    EXPECT_EQ(pCanvas->GetHotHandle(), 0);
    SetCorners(*pCanvas, c_vSquare);
    Move(*pCanvas, At(*pCanvas, 0.4f, 0.45f), Qt::NoButton);
    EXPECT_EQ(pCanvas->GetHotHandle(), CUVMeshWidget::c_nWholeArea);
    Move(*pCanvas, At(*pCanvas, 0.9f, 0.9f), Qt::NoButton);
    EXPECT_EQ(pCanvas->GetHotHandle(), CUVMeshWidget::c_nNoHandle);
    // A degenerate area contains nothing.
    SetCorners(*pCanvas, {{0.2f, 0.2f}, {0.8f, 0.2f}, {0.5f, 0.2f}, {0.3f, 0.2f}});
    Move(*pCanvas, At(*pCanvas, 0.5f, 0.5f), Qt::NoButton);
    EXPECT_EQ(pCanvas->GetHotHandle(), CUVMeshWidget::c_nNoHandle);
}

TEST_F(UvCanvasTest, ZoomStaysAtLeastOneAndThePanKeepsTheTextureInView)
{
    auto pCanvas = ShownCanvas();
    const QPoint cCentre(200, 150);
    QWheelEvent cOut(cCentre, pCanvas->mapToGlobal(cCentre), QPoint(), QPoint(0, 1200), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pCanvas.get(), &cOut);
    static_cast<void>(pCanvas->grabFramebuffer());
    EXPECT_FLOAT_EQ(pCanvas->GetZoom(), 1.0f);
    QWheelEvent cIn(cCentre, pCanvas->mapToGlobal(cCentre), QPoint(), QPoint(0, -2000), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pCanvas.get(), &cIn);
    static_cast<void>(pCanvas->grabFramebuffer());
    EXPECT_FLOAT_EQ(pCanvas->GetZoom(), 3.0f);
    // A long middle drag to the right: the pan stops where the texture still covers the centre.
    QTest::mousePress(pCanvas.get(), Qt::MiddleButton, Qt::NoModifier, QPoint(0, 150));
    Move(*pCanvas, QPoint(399, 150), Qt::MiddleButton);
    QTest::mouseRelease(pCanvas.get(), Qt::MiddleButton, Qt::NoModifier, QPoint(399, 150));
    static_cast<void>(pCanvas->grabFramebuffer());
    // 400 x 300 with a square texture: it covers 0.75 of the width; at zoom 3 the pan's limit is 0.125.
    EXPECT_NEAR(pCanvas->GetPan().x, 0.125f, 1e-5f);
    const OrlVec3 vecCentre = pCanvas->GetScreenToTexture() * OrlVec3(200.0f, 150.0f, 0.0f);
    EXPECT_GE(vecCentre.x, 0.0f);
    EXPECT_LE(vecCentre.x, 1.0f);
}

TEST_F(UvCanvasTest, UnusableTextureSizesCountAsSquareAndLeaveTheViewFinite)
{
    auto pCanvas = ShownCanvas();
    CAssets::SMaterial sMaterial;
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    for (const OrlVec2& vecSize : {OrlVec2(0.0f, 0.0f), OrlVec2(fNan, 512.0f), OrlVec2(512.0f, fInf),
                                   OrlVec2(-4.0f, 256.0f), OrlVec2(1e30f, 1e-30f)})
    {
        sMaterial.m_aTextures[0].m_fWidth = vecSize.x;
        sMaterial.m_aTextures[0].m_fHeight = vecSize.y;
        sMaterial.m_aMaps[MAP_COLOR].m_vecTexSize = vecSize;
        pCanvas->SetMaterial(&sMaterial, false, -1);
        float fTx = 0.0f;
        float fTy = 0.0f;
        pCanvas->TextureFractions(400, 300, fTx, fTy);
        EXPECT_TRUE(fTx > 0.0f && fTx <= 1.0f && fTy > 0.0f && fTy <= 1.0f) << vecSize.x << " " << vecSize.y;
        pCanvas->UpdateView(400, 300);
        const OrlVec3 v = pCanvas->GetScreenToTexture() * OrlVec3(10.0f, 20.0f, 0.0f);
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y)) << vecSize.x << " " << vecSize.y;
    }
    // A texture twice as wide as high covers the width and half of a 400 x 400 widget's height.
    sMaterial.m_aTextures[0].m_fWidth = 1024.0f;
    sMaterial.m_aTextures[0].m_fHeight = 512.0f;
    float fTx = 0.0f;
    float fTy = 0.0f;
    pCanvas->TextureFractions(400, 400, fTx, fTy);
    EXPECT_FLOAT_EQ(fTx, 1.0f);
    EXPECT_FLOAT_EQ(fTy, 0.5f);
    pCanvas->SetMaterial(nullptr, false, -1);
}

TEST_F(UvCanvasTest, TheHotCornerIsYellowAndTheOthersRed)
{
    auto pCanvas = ShownCanvas();
    SetCorners(*pCanvas, c_vSquare);
    Move(*pCanvas, At(*pCanvas, 0.6f, 0.6f), Qt::NoButton);
    ASSERT_EQ(pCanvas->GetHotHandle(), 2);
    const QImage cImage = pCanvas->grabFramebuffer();
    EXPECT_TRUE(dvtest::GlReferenceImage("uvtools/uv_canvas_hot_corner", 2).Matches(cImage));

    // Without an active tree window nothing is drawn over the clear.
    dvtest::SysApp().SetActiveDisplaySystem(nullptr);
    static_cast<void>(pCanvas->grabFramebuffer());
}

// The dialog over a library with one material of three areas.
class UvMeshDialogTest : public UvCanvasTest
{
protected:
    void SetUp() override
    {
        UvCanvasTest::SetUp();
        CAssets& cAssets = *m_cDocument.GetModel().GetAssets();
        m_uiIndex = cAssets.MakeNewMaterial("Bark", -1);
        CAssets::SMaterial& sMaterial = cAssets.Materials()[m_uiIndex];
        m_nId = sMaterial.m_nId;
        sMaterial.m_vUVAreas.resize(3);
        for (std::size_t a = 0; a < 3; ++a)
        {
            SUVArea& sArea = sMaterial.m_vUVAreas[a];
            sArea.m_strName = "Area " + std::to_string(a);
            const float f = 0.1f * static_cast<float>(a);
            sArea.m_avecCorners[0] = OrlVec2(f, f);
            sArea.m_avecCorners[1] = OrlVec2(f + 0.3f, f);
            sArea.m_avecCorners[2] = OrlVec2(f + 0.3f, f + 0.3f);
            sArea.m_avecCorners[3] = OrlVec2(f, f + 0.3f);
        }
        cAssets.ComputeMapping();
        m_pDialog = std::make_unique<CUVMeshDialog>();
        m_pDialog->resize(629, 459);
    }
    void TearDown() override
    {
        m_pDialog.reset();
        UvCanvasTest::TearDown();
    }
    CAssets& Assets() { return *m_cDocument.GetModel().GetAssets(); }
    CAssets::SMaterial& Material() { return *Assets().FindMaterial(m_nId); }
    template <class T>
    T* Child(const char* szName) const
    {
        T* pChild = m_pDialog->findChild<T*>(szName);
        EXPECT_NE(pChild, nullptr) << szName;
        return pChild;
    }

    std::unique_ptr<CUVMeshDialog> m_pDialog;
    unsigned int m_uiIndex = 0;
    int m_nId = -1;
};

TEST_F(UvMeshDialogTest, TheFirstNoticeGoesAtShowAndABurstOfEditsGivesOneMore)
{
    QSignalSpy cChanged(m_pDialog.get(), SIGNAL(UVAreaChanged(bool)));
    m_pDialog->Show(&Assets(), &Material(), 1);
    ASSERT_EQ(cChanged.count(), 1);
    EXPECT_TRUE(cChanged.at(0).at(0).toBool());
    EXPECT_FALSE(m_pDialog->IsNotifyPending());
    EXPECT_EQ(Child<QLineEdit>("m_pName")->text().toStdString(), "Area 1");
    EXPECT_NEAR(Child<CDoubleSpinBox>("m_pX2")->value(), 0.4, 1e-6);

    Child<CDoubleSpinBox>("m_pX0")->setValue(0.05);
    Child<CDoubleSpinBox>("m_pY0")->setValue(0.07);
    EXPECT_FLOAT_EQ(Material().m_vUVAreas[1].m_avecCorners[0].x, 0.05f);
    EXPECT_FLOAT_EQ(Material().m_vUVAreas[1].m_avecCorners[0].y, 0.07f);
    EXPECT_TRUE(m_pDialog->IsNotifyPending());
    ASSERT_TRUE(dvtest::WaitUntil([&] { return cChanged.count() == 2; }, 5000));
    EXPECT_FALSE(cChanged.at(1).at(0).toBool());
    EXPECT_FALSE(m_pDialog->IsNotifyPending());

    // A typed name is saved at Return, which leaves the popup open.
    QLineEdit* pName = Child<QLineEdit>("m_pName");
    pName->setFocus();
    pName->selectAll();
    QTest::keyClicks(pName, "Moss");
    QTest::keyClick(pName, Qt::Key_Return);
    EXPECT_EQ(Material().m_vUVAreas[1].m_strName, "Moss");
    EXPECT_TRUE(m_pDialog->isVisible());

    // Losing activation reports a pending edit at once.
    Child<CDoubleSpinBox>("m_pX1")->setValue(0.5);
    ASSERT_TRUE(m_pDialog->IsNotifyPending());
    QEvent cDeactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(m_pDialog.get(), &cDeactivate);
    EXPECT_EQ(cChanged.count(), 3);
    EXPECT_FALSE(m_pDialog->IsNotifyPending());

    // Opened again, the first notice carries true once more.
    m_pDialog->Show(&Assets(), &Material(), 0);
    ASSERT_EQ(cChanged.count(), 4);
    EXPECT_TRUE(cChanged.at(3).at(0).toBool());
}

TEST_F(UvMeshDialogTest, BoxTurnsTheClampOffAndAnAreaOutsideTheTextureStaysAsItIs)
{
    m_pDialog->Show(&Assets(), &Material(), 0);
    auto* pMode = Child<QComboBox>("m_pMode");
    auto* pClamp = Child<QCheckBox>("m_pClamp");
    auto* pX0 = Child<CDoubleSpinBox>("m_pX0");
    EXPECT_DOUBLE_EQ(pX0->minimum(), 0.0);
    EXPECT_DOUBLE_EQ(pX0->maximum(), 1.0);
    pMode->setCurrentIndex(1);
    EXPECT_FALSE(pClamp->isEnabled());
    EXPECT_FALSE(Child<QLabel>("m_pClampLabel")->isEnabled());
    EXPECT_DOUBLE_EQ(pX0->minimum(), -100.0);
    EXPECT_DOUBLE_EQ(pX0->maximum(), 100.0);
    pMode->setCurrentIndex(2);
    EXPECT_TRUE(pClamp->isEnabled());
    EXPECT_DOUBLE_EQ(pX0->maximum(), 1.0);

    // An area reaching beyond the texture opens without the clamp and keeps its values.
    Material().m_vUVAreas[2].m_avecCorners[2] = OrlVec2(1.5f, -0.25f);
    m_pDialog->Show(&Assets(), &Material(), 2);
    EXPECT_FALSE(pClamp->isChecked());
    EXPECT_DOUBLE_EQ(Child<CDoubleSpinBox>("m_pX2")->value(), 1.5);
    EXPECT_DOUBLE_EQ(Child<CDoubleSpinBox>("m_pY2")->value(), -0.25);
    EXPECT_FLOAT_EQ(Material().m_vUVAreas[2].m_avecCorners[2].x, 1.5f);
    // Turning the clamp on brings every corner into the texture.
    QTest::mouseClick(pClamp, Qt::LeftButton);
    EXPECT_TRUE(pClamp->isChecked());
    EXPECT_FLOAT_EQ(Material().m_vUVAreas[2].m_avecCorners[2].x, 1.0f);
    EXPECT_FLOAT_EQ(Material().m_vUVAreas[2].m_avecCorners[2].y, 0.0f);
}

TEST_F(UvMeshDialogTest, ShowAllAreasGivesTheCanvasTheEditedIndex)
{
    m_pDialog->Show(&Assets(), &Material(), 1);
    auto* pCanvas = Child<CUVMeshWidget>("m_pwPreview");
    EXPECT_EQ(pCanvas->GetShownArea(), -1);
    QTest::mouseClick(Child<QCheckBox>("m_pShowAll"), Qt::LeftButton);
    EXPECT_EQ(pCanvas->GetShownArea(), 1);
    QTest::mouseClick(Child<QCheckBox>("m_pShowAll"), Qt::LeftButton);
    EXPECT_EQ(pCanvas->GetShownArea(), -1);
}

TEST_F(UvMeshDialogTest, AnAreaOrMaterialThatGoesAwayHidesThePopupAndIsNotWritten)
{
    m_pDialog->Show(&Assets(), &Material(), 2);
    ASSERT_TRUE(m_pDialog->isVisible());
    // More materials move the records: the dialog finds its material again.
    for (int i = 0; i < 20; ++i)
        Assets().MakeNewMaterial("More", -1);
    Assets().ComputeMapping();
    Child<CDoubleSpinBox>("m_pX0")->setValue(0.125);
    EXPECT_FLOAT_EQ(Material().m_vUVAreas[2].m_avecCorners[0].x, 0.125f);

    // The edited area deleted (an undo in the popup, the pane): the next write finds it gone.
    Material().m_vUVAreas.resize(2);
    Child<CDoubleSpinBox>("m_pX0")->setValue(0.25);
    EXPECT_EQ(Material().m_vUVAreas.size(), 2u);
    EXPECT_EQ(m_pDialog->GetArea(), nullptr);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return !m_pDialog->isVisible(); }));

    // The material deleted while shown.
    m_pDialog->Show(&Assets(), &Material(), 0);
    ASSERT_TRUE(m_pDialog->isVisible());
    Assets().DeleteMaterial(m_uiIndex);
    static_cast<void>(Child<CUVMeshWidget>("m_pwPreview")->grabFramebuffer());
    ASSERT_TRUE(dvtest::WaitUntil([&] { return !m_pDialog->isVisible(); }));
    EXPECT_EQ(m_pDialog->GetMaterial(), nullptr);
}
} // namespace
