// Number rows and curve buttons as a person meets them in windows of their own on the test display: the
// thumbnails of a flat Max curve, of a third parent level with its badge and of a disabled button; a page
// of number rows whose thumb wheel, slider and spin box are pressed, dragged and typed into; and a curve
// button whose click opens the curve dialog beside it, where a dragged point reaches the property and
// the thumbnail, and which goes when another window is activated.
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CSplineButton.h"
#include "ui/properties/CSplineEditorDialog.h"
#include "ui/properties/CStiNumber.h"
#include "ui/properties/Ui_CSplineEditorDialog.h"
#include "ui/widgets/CBezierSplineEditor.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CThumbWheel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/XTestInput.h"
#include "tests/support/model/EditDocument.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlTextureText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
class PropertyRowsGl : public dvtest::EditDocumentTest
{
protected:
    PropertyRowsGl()
    {
        // The curve editor's band labels read the data's font beside the program.
        dvtest::SysApp().SetExePath(DV_APP_DATA_SOURCE_DIR);
        m_pTwigs = MakeGenerator(m_cDocument, "Twigs", m_pBranches, 3);
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetExePath(DV_APP_DATA_SOURCE_DIR);
    }
    ~PropertyRowsGl() override { dvtest::SysApp().SetExePath(std::string()); }

    static CSplineProperty* Curve(CGenerator* pGenerator)
    {
        auto* pCurve = dynamic_cast<CSplineProperty*>(pGenerator->GetProperty("Shape:Curve"));
        if (pCurve == nullptr)
        {
            pCurve = dynamic_cast<CSplineProperty*>(
                dvtest::MakeCurveColumn(ORL_CURVE, pGenerator, "Shape:Curve", true));
            pCurve->m_bParentCurve = true;
            pCurve->m_bProfileCurve = true;
        }
        return pCurve;
    }
    static bool Show(QWidget& cWindow)
    {
        cWindow.show();
        if (!QTest::qWaitForWindowExposed(&cWindow))
            return false;
        cWindow.activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(&cWindow, 1000));
        QApplication::processEvents();
        return true;
    }
    // A left-button drag on the widget from ptFrom to ptTo in nSteps moves.
    static void Drag(QWidget* pWidget, QPoint ptFrom, QPoint ptTo, int nSteps,
                     Qt::KeyboardModifiers eModifiers = Qt::NoModifier)
    {
        QTest::mousePress(pWidget, Qt::LeftButton, eModifiers, ptFrom);
        for (int i = 1; i <= nSteps; ++i)
        {
            const QPoint pt = ptFrom + (ptTo - ptFrom) * i / nSteps;
            QMouseEvent cMove(QEvent::MouseMove, pt, pWidget->mapToGlobal(pt), Qt::NoButton, Qt::LeftButton,
                              eModifiers);
            QApplication::sendEvent(pWidget, &cMove);
        }
        QTest::mouseRelease(pWidget, Qt::LeftButton, eModifiers, ptTo);
    }

    CGenerator* m_pTwigs = nullptr;
};
} // namespace

TEST_F(PropertyRowsGl, ThumbnailsShowMaxAtTheTopTheThirdLevelWithItsBadgeAndTheDisabledBackground)
{
    CSplineProperty* pTwigs = Curve(m_pTwigs);
    pTwigs->AllocateParentLevels(3);
    pTwigs->GetParentSpline(2)->SelectPreset(OrlBezierSpline::PRESET_BELL);
    Curve(m_pTrunk)->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_BELL);

    QWidget cWindow;
    cWindow.setWindowTitle(QStringLiteral("Curve buttons"));
    auto* pLayout = new QHBoxLayout(&cWindow);
    auto* pMax = new CSplineButton(&cWindow);
    auto* pBadge = new CSplineButton(&cWindow);
    auto* pDisabled = new CSplineButton(&cWindow);
    for (CSplineButton* pButton : {pMax, pBadge, pDisabled})
    {
        pButton->setFixedSize(75, 20);
        pLayout->addWidget(pButton);
    }
    pMax->SetSplineProperty({Curve(m_pTrunk)}, false, false);
    pBadge->SetSplineProperty({pTwigs}, false, false);
    pDisabled->SetSplineProperty({Curve(m_pTrunk)}, true, false);
    pDisabled->setEnabled(false);
    cWindow.move(40, 40);
    ASSERT_TRUE(Show(cWindow));

    const QImage cMax = pMax->grab().toImage();
    EXPECT_TRUE(dvtest::GlReferenceImage("properties/curve_button_max").Matches(cMax));
    // The flat line lies a work pixel below the thumbnail's top (4.5 of four): the greenest row is the
    // second of the thumbnail, drawn one pixel inside the frame.
    int nGreenest = -1, nBest = -1000;
    for (int y = 0; y < cMax.height(); ++y)
    {
        const QColor c(cMax.pixel(cMax.width() / 2, y));
        if (c.green() - c.red() > nBest)
        {
            nBest = c.green() - c.red();
            nGreenest = y;
        }
    }
    EXPECT_EQ(nGreenest, 2);
    EXPECT_EQ(pBadge->GetShownLevel(), 2);
    EXPECT_TRUE(dvtest::GlReferenceImage("properties/curve_button_badge").Matches(pBadge->grab().toImage()));
    EXPECT_TRUE(
        dvtest::GlReferenceImage("properties/curve_button_disabled").Matches(pDisabled->grab().toImage()));
}

TEST_F(PropertyRowsGl, ANewUserWheelsSlidesAndTypesNumbersOnAPage)
{
    OrlProperty* pLength = m_pTrunk->GetProperty("Shape:Length");
    OrlProperty* pOther = m_pBranches->GetProperty("Shape:Length");
    std::vector<OrlProperty*> vParts, vCounts;
    for (CGenerator* pGenerator : {m_pTrunk, m_pBranches})
    {
        vParts.push_back(pGenerator->CreateProperty("Shape:Part", ORL_REAL, true));
        vParts.back()->SetClamp(0.0f, 1.0f);
        vParts.back()->SetAsDouble(0.25);
        vCounts.push_back(pGenerator->CreateProperty("Shape:Count", ORL_INTEGER, true));
        vCounts.back()->SetAsInt(3);
    }
    CScrollableToolbox cToolbox;
    cToolbox.setWindowTitle(QStringLiteral("Numbers"));
    auto* pGroup = cToolbox.GetCachedItem<CStiProperty>();
    pGroup->SetName(QStringLiteral("Shape"));
    cToolbox.AddItem(pGroup);
    const struct
    {
        const char* m_pName;
        std::vector<OrlProperty*> m_vProperties;
    } asRows[] = {{"Length", {pLength, pOther}}, {"Part", vParts}, {"Count", vCounts}};
    std::vector<CStiNumber*> vRows;
    for (const auto& sRow : asRows)
    {
        auto* pRow = cToolbox.GetCachedItem<CStiNumber>();
        pRow->SetName(QString::fromLatin1(sRow.m_pName));
        pRow->SetProperties(sRow.m_vProperties);
        pGroup->AddItem(pRow);
        vRows.push_back(pRow);
    }
    cToolbox.resize(420, 160);
    cToolbox.move(40, 40);
    ASSERT_TRUE(Show(cToolbox));
    cToolbox.viewport()->repaint();
    QApplication::processEvents();
    ASSERT_NE(vRows[0]->m_pThumbWheel, nullptr);
    ASSERT_NE(vRows[1]->m_pSlider, nullptr);
    ASSERT_NE(vRows[2]->m_pThumbWheel, nullptr);
    // No field has the focus while the page is grabbed.
    cToolbox.setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(dvtest::GlReferenceImage("properties/number_rows", 2, 40).Matches(cToolbox.grab().toImage()));

    // The wheel: 30 pixels to the right, then 3 more with Shift (ten times as far).
    CThumbWheel* pWheel = vRows[0]->m_pThumbWheel;
    const QPoint ptWheel = pWheel->rect().center();
    Drag(pWheel, ptWheel, ptWheel + QPoint(30, 0), 6);
    EXPECT_NEAR(pLength->GetAsDouble(), 1.3, 1e-5);
    EXPECT_NEAR(pOther->GetAsDouble(), 1.3, 1e-5);
    Drag(pWheel, ptWheel, ptWheel + QPoint(3, 0), 3, Qt::ShiftModifier);
    EXPECT_NEAR(pLength->GetAsDouble(), 1.6, 1e-5);
    // The same with the X server's mouse and Shift key: 2 pixels with Shift held add two tenths.
    {
        const std::string strDisplay = dvtest::TestDisplay();
        dvtest::XTestPointer cPointer(strDisplay);
        ASSERT_TRUE(cPointer.IsOpen());
        const QPoint ptGlobal = pWheel->mapToGlobal(ptWheel);
        cPointer.MoveTo(ptGlobal.x(), ptGlobal.y());
        QTest::qWait(50);
        dvtest::HeldModifiers cShift(Qt::ShiftModifier, strDisplay);
        ASSERT_TRUE(cShift.IsHeld());
        cPointer.Press(1);
        QTest::qWait(50);
        cPointer.MoveTo(ptGlobal.x() + 2, ptGlobal.y());
        QTest::qWait(50);
        cPointer.Release(1);
        QTest::qWait(50);
    }
    EXPECT_NEAR(pLength->GetAsDouble(), 1.8, 1e-5);
    QTest::qWait(50);
    // The integer row steps once per 20 pixels.
    Drag(vRows[2]->m_pThumbWheel, ptWheel, ptWheel - QPoint(50, 0), 10);
    EXPECT_EQ(vCounts[0]->GetAsInt(), 1);
    EXPECT_EQ(vCounts[1]->GetAsInt(), 1);

    // The slider: its handle dragged from a quarter to three quarters of the way.
    QSlider* pSlider = vRows[1]->m_pSlider;
    QStyleOptionSlider cOption;
    cOption.initFrom(pSlider);
    cOption.orientation = Qt::Horizontal;
    cOption.minimum = 0;
    cOption.maximum = 1000;
    cOption.sliderPosition = pSlider->value();
    const QRect rectHandle =
        pSlider->style()->subControlRect(QStyle::CC_Slider, &cOption, QStyle::SC_SliderHandle, pSlider);
    const int nSpan = pSlider->width() - rectHandle.width();
    Drag(pSlider, rectHandle.center(), rectHandle.center() + QPoint(nSpan / 2, 0), 5);
    EXPECT_NEAR(vParts[0]->GetAsDouble(), 0.75, 0.02);
    EXPECT_DOUBLE_EQ(vParts[1]->GetAsDouble(), vParts[0]->GetAsDouble());

    // A typed value waits for Enter.
    auto* pSpin = qobject_cast<CDoubleSpinBox*>(vRows[0]->GetTabControl());
    ASSERT_NE(pSpin, nullptr);
    QTest::mouseClick(pSpin, Qt::LeftButton, Qt::NoModifier, QPoint(10, pSpin->height() / 2));
    pSpin->selectAll();
    QTest::keyClicks(pSpin, QStringLiteral("4.25"));
    EXPECT_NEAR(pLength->GetAsDouble(), 1.8, 1e-5);
    QTest::keyClick(pSpin, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(pLength->GetAsDouble(), 4.25);
    EXPECT_DOUBLE_EQ(pOther->GetAsDouble(), 4.25);
    cToolbox.setFocus();
    cToolbox.viewport()->repaint();
    QApplication::processEvents();
    EXPECT_TRUE(
        dvtest::GlReferenceImage("properties/number_rows_edited", 2, 40).Matches(cToolbox.grab().toImage()));
}

TEST_F(PropertyRowsGl, ACurveButtonOpensTheDialogBesideItAndAnotherWindowSendsItAway)
{
    CSplineProperty* pCurve = Curve(m_pTrunk);
    QWidget cWindow;
    cWindow.setWindowTitle(QStringLiteral("Curve row"));
    auto* pLayout = new QHBoxLayout(&cWindow);
    auto* pButton = new CSplineButton(&cWindow);
    pButton->setFixedSize(75, 20);
    pLayout->addWidget(pButton);
    pLayout->addStretch(1);
    pButton->SetSplineProperty({pCurve}, false, false);
    auto pDialog = std::make_unique<CSplineEditorDialog>(&cWindow);
    QObject::connect(pButton, &QPushButton::clicked,
                     [&]()
                     {
                         pDialog->EditSplines({CEditSpline{pCurve}}, CSplineEditorDialog::c_nKindParent,
                                              pButton->mapToGlobal(QPoint(pButton->width() - 1, 0)), 0.0f,
                                              1.0f, -1);
                     });
    cWindow.resize(300, 60);
    cWindow.move(40, 40);
    ASSERT_TRUE(Show(cWindow));
    const QImage cBefore = pButton->grab().toImage();

    QTest::mouseClick(pButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pDialog.get()));
    EXPECT_TRUE(pDialog->isVisible());
    EXPECT_EQ(pDialog->windowTitle(), "Curve - Trunk.Shape:Curve.Parent");
    // Beside the button: its top-left corner at the button's top-right pixel.
    const QPoint ptCorner = pButton->mapToGlobal(QPoint(pButton->width() - 1, 0));
    EXPECT_EQ(pDialog->frameGeometry().topLeft(), ptCorner);
    CBezierSplineEditor& cEditor = *pDialog->Editor();
    ASSERT_EQ(cEditor.m_pProperty, pCurve);

    // The Max curve's first point dragged down to the middle.
    const auto At = [&](float u, float v)
    {
        const float fX = (u - cEditor.m_fViewLeft) / (cEditor.m_fViewRight - cEditor.m_fViewLeft) *
                         static_cast<float>(cEditor.width());
        const float fY = (v - cEditor.m_fViewBottom) / (cEditor.m_fViewTop - cEditor.m_fViewBottom) *
                         static_cast<float>(cEditor.height());
        return QPoint(static_cast<int>(std::lround(fX)),
                      cEditor.height() - static_cast<int>(std::lround(fY)));
    };
    QApplication::processEvents();
    QMouseEvent cHover(QEvent::MouseMove, At(0.0f, 1.0f), cEditor.mapToGlobal(At(0.0f, 1.0f)), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&cEditor, &cHover);
    Drag(&cEditor, At(0.0f, 1.0f), At(0.0f, 0.5f), 5);
    const OrlVec2 vecFirst = pCurve->GetParentSpline(0)->GetControlPoints().front().m_vecPos;
    EXPECT_NEAR(vecFirst.y, 0.5f, 0.05f);
    EXPECT_FALSE(dvtest::SysApp().UndoCalls().empty());
    // The row refreshes its button: the thumbnail follows.
    pButton->SetSplineProperty({pCurve}, false, false);
    EXPECT_NE(pButton->grab().toImage(), cBefore);

    // Another window becomes active: the dialog lets go of the curve and hides.
    QWidget cOther;
    cOther.setWindowTitle(QStringLiteral("Other"));
    cOther.resize(200, 100);
    cOther.move(600, 500);
    ASSERT_TRUE(Show(cOther));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&cOther));
    EXPECT_FALSE(pDialog->isVisible());
    EXPECT_TRUE(pDialog->Splines().empty());
    if (cEditor.context() != nullptr)
    {
        cEditor.makeCurrent();
        OrlTextureText::DestroyFont();
        cEditor.doneCurrent();
    }
}
