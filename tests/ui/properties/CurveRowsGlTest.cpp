// Curve rows and the variance popup as a person meets them in a window of their own on the test
// display: a page of curve rows (an enable box, an enable list, a force curve with its colour) as drawn,
// with a row switched off and in variance mode; the variance button that opens the popup beside the
// pointer, whose cohesion slider writes every bound curve with one undo entry each and which goes when
// another window is activated.
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CSplineButton.h"
#include "ui/properties/CStiSpline.h"
#include "ui/properties/CVarianceSettingsDialog.h"
#include "ui/properties/Ui_CVarianceSettingsDialog.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CSmartSlider.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/EditDocument.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlMultiProperty.h"
#include "model/document/CObjectManager.h"
#include "scene/CForceObject.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{
class CurveRowsGl : public dvtest::EditDocumentTest
{
protected:
    CurveRowsGl()
    {
        // The row icons are found beside the program.
        dvtest::SysApp().SetExePath(DV_APP_DATA_SOURCE_DIR);
        for (CGenerator* pGenerator : {m_pTrunk, m_pBranches})
        {
            CSplineProperty* pLength = pGenerator->CreateSplineProperty("Spine:Length");
            pLength->m_bHasVariance = true;
            pLength->m_bParentCurve = true;
            pLength->m_bProfileCurve = true;
            pLength->m_bHasEnabled = true;
            pLength->m_bEnabled = true;
            pLength->m_fValue = 2.5f;
            pLength->m_fVariance = 0.25f;
            pLength->AllocateParentSpline();
            pLength->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_BELL);
            m_vLengths.push_back(pLength);
            CSplineProperty* pSpread = pGenerator->CreateSplineProperty("Spine:Spread");
            pSpread->m_bHasVariance = true;
            pSpread->m_bHasEnabled = true;
            pSpread->m_bHasEnabledCombo = true;
            pSpread->m_nEnabledCombo = 1;
            pSpread->m_fValue = 12.0f;
            m_vSpreads.push_back(pSpread);
        }
        CForceObject* pForce = CObjectManager::NewForceObject(&Model(), CForceObject::FORCE_DIRECTION);
        pForce->SetName("Wind");
        pForce->GetProperty("Force:Color")->SetAsColor(0xff2080e0u);
        Model().UpdateForcesOnGenerators();
        m_vForces = {m_pTrunk->GetForceProperty(0), m_pBranches->GetForceProperty(0)};
        for (OrlProperty* pProperty : m_vForces)
            static_cast<CSplineProperty*>(pProperty)->m_bEnabled = true;
        ResetHistory();
        dvtest::SysApp().Clear();
        dvtest::SysApp().SetExePath(DV_APP_DATA_SOURCE_DIR);
    }
    ~CurveRowsGl() override
    {
        CStiSpline::m_bEditingVariance = false;
        dvtest::SysApp().SetExePath(std::string());
    }

    // The page: a group with the three rows, in a window of its own.
    void Fill(CScrollableToolbox& cToolbox)
    {
        auto* pGroup = cToolbox.GetCachedItem<CStiProperty>();
        pGroup->SetName(QStringLiteral("Spine"));
        cToolbox.AddItem(pGroup);
        const std::pair<const char*, std::vector<OrlProperty*>*> asRows[] = {
            {"Length", &m_vLengths}, {"Spread", &m_vSpreads}, {"Wind", &m_vForces}};
        for (const auto& sRow : asRows)
        {
            auto* pRow = cToolbox.GetCachedItem<CStiSpline>();
            pRow->SetName(QString::fromLatin1(sRow.first));
            pRow->SetProperties(*sRow.second);
            pGroup->AddItem(pRow);
            m_vRows.push_back(pRow);
        }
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
    static void Layout(CScrollableToolbox& cToolbox)
    {
        cToolbox.viewport()->repaint();
        cToolbox.UpdateAllControls();
        QApplication::processEvents();
    }
    static int Count(const std::string& strLabel)
    {
        int n = 0;
        for (const dvtest::TestSysApp::SUndoCall& sCall : dvtest::SysApp().UndoCalls())
            n += sCall.m_strLabel == strLabel ? 1 : 0;
        return n;
    }

    std::vector<OrlProperty*> m_vLengths;
    std::vector<OrlProperty*> m_vSpreads;
    std::vector<OrlProperty*> m_vForces;
    std::vector<CStiSpline*> m_vRows;
};
} // namespace

TEST_F(CurveRowsGl, APageOfCurveRowsSwitchedOffAndInVarianceMode)
{
    QWidget cWindow;
    cWindow.setWindowTitle(QStringLiteral("Curve rows"));
    auto* pLayout = new QVBoxLayout(&cWindow);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto* pToolbox = new CScrollableToolbox(&cWindow);
    pLayout->addWidget(pToolbox);
    Fill(*pToolbox);
    cWindow.resize(460, 120);
    cWindow.move(40, 40);
    ASSERT_TRUE(Show(cWindow));
    Layout(*pToolbox);
    CStiSpline& cLength = *m_vRows[0];
    ASSERT_NE(cLength.m_pEnableCheck, nullptr);
    ASSERT_NE(m_vRows[1]->m_pEnableCombo, nullptr);
    ASSERT_NE(m_vRows[2]->m_pForceNameButton, nullptr);
    EXPECT_EQ(m_vRows[1]->m_pEnableCombo->currentText(), "True");
    EXPECT_EQ(m_vRows[2]->m_pForceNameButton->styleSheet(), "border:none; border-left:3px solid #ffe08020;");
    // Run after other drawing tests in one process, the rows' curve thumbnails come out up to 10 levels apart
    // in a few hundred smoothed pixels: tolerance 12 over 300 pixels, well below a moved or missing control.
    EXPECT_TRUE(
        dvtest::GlReferenceImage("properties/curve_rows", 12, 300).Matches(pToolbox->grab().toImage()));
    EXPECT_TRUE(dvtest::GlReferenceImage("properties/curve_row_force_name", 2, 4)
                    .Matches(m_vRows[2]->m_pForceNameButton->grab().toImage()));

    // The Length row switched off with a click on its box: its controls grey out, the box stays.
    QTest::mouseClick(cLength.m_pEnableCheck, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(cLength.m_pEnableCheck->isChecked());
    EXPECT_TRUE(cLength.m_pEnableCheck->isEnabled());
    EXPECT_FALSE(cLength.GetTabControl()->isEnabled());
    EXPECT_FALSE(cLength.m_pVarianceButton->isEnabled());
    EXPECT_EQ(Count("property change"), 2);
    EXPECT_TRUE(dvtest::GlReferenceImage("properties/curve_rows_switched_off", 12, 300)
                    .Matches(pToolbox->grab().toImage()));
    QTest::mouseClick(cLength.m_pEnableCheck, Qt::LeftButton);
    EXPECT_TRUE(cLength.GetTabControl()->isEnabled());

    // Variance mode: the variance in the spin boxes with their mark, "#" on the buttons, no curves.
    CStiSpline::m_bEditingVariance = true;
    pToolbox->Clear();
    m_vRows.clear();
    Fill(*pToolbox);
    Layout(*pToolbox);
    EXPECT_EQ(m_vRows[0]->m_pVarianceButton->text(), "#");
    EXPECT_FALSE(m_vRows[0]->m_pParentButton->isVisible());
    EXPECT_FALSE(m_vRows[1]->m_pEnableCombo->isVisible());
    EXPECT_TRUE(dvtest::GlReferenceImage("properties/curve_rows_variance_mode", 12, 300)
                    .Matches(pToolbox->grab().toImage()));
    pToolbox->Clear();
}

TEST_F(CurveRowsGl, TheVarianceButtonOpensThePopupWhoseCohesionSliderWritesEveryCurve)
{
    QWidget cWindow;
    cWindow.setWindowTitle(QStringLiteral("Curve rows"));
    auto* pLayout = new QVBoxLayout(&cWindow);
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto* pToolbox = new CScrollableToolbox(&cWindow);
    pLayout->addWidget(pToolbox);
    Fill(*pToolbox);
    cWindow.resize(460, 120);
    cWindow.move(40, 40);
    ASSERT_TRUE(Show(cWindow));
    Layout(*pToolbox);
    QPushButton* pVariance = m_vRows[0]->m_pVarianceButton;
    ASSERT_NE(pVariance, nullptr);
    EXPECT_EQ(pVariance->text(), ".25");

    QCursor::setPos(pVariance->mapToGlobal(pVariance->rect().center()));
    QTest::mouseClick(pVariance, Qt::LeftButton);
    CVarianceSettingsDialog* pDialog = CStiSpline::VarianceDialog();
    ASSERT_NE(pDialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pDialog));
    QApplication::processEvents();
    EXPECT_EQ(pDialog->windowTitle(), "Variance Settings");
    EXPECT_EQ(pDialog->Splines().size(), 2u);
    EXPECT_EQ(pDialog->parentWidget(), &cWindow);
    EXPECT_NEAR(pDialog->Form()->m_pwVariance->value(), 0.25, 1e-6);
    EXPECT_TRUE(pDialog->Form()->m_pwVariance->hasFocus());
    EXPECT_TRUE(
        dvtest::GlReferenceImage("properties/variance_popup", 2, 30).Matches(pDialog->grab().toImage()));

    // A press three quarters along the cohesion slider, then a drag to its random end.
    CClickSlider* pCohesion = pDialog->Form()->m_pwCohesion;
    const QPoint ptFrom(pCohesion->width() * 3 / 4, pCohesion->height() / 2);
    const QPoint ptTo(pCohesion->width() + 20, pCohesion->height() / 2);
    QTest::mousePress(pCohesion, Qt::LeftButton, Qt::NoModifier, ptFrom);
    const float fPressed = static_cast<CSplineProperty*>(m_vLengths[0])->m_fCohesion;
    EXPECT_GT(fPressed, 0.1f);
    EXPECT_LT(fPressed, 0.4f);
    QMouseEvent cMove(QEvent::MouseMove, ptTo, pCohesion->mapToGlobal(ptTo), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(pCohesion, &cMove);
    QTest::mouseRelease(pCohesion, Qt::LeftButton, Qt::NoModifier, ptTo);
    for (OrlProperty* pProperty : m_vLengths)
        EXPECT_EQ(static_cast<CSplineProperty*>(pProperty)->m_fCohesion, 0.0f);
    EXPECT_EQ(Count("Variance edit"), 2);

    // Another window becomes active: the popup goes; the values stay.
    QWidget cOther;
    cOther.setWindowTitle(QStringLiteral("Other"));
    cOther.resize(200, 100);
    cOther.move(600, 500);
    ASSERT_TRUE(Show(cOther));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&cOther));
    EXPECT_FALSE(pDialog->isVisible());
    EXPECT_TRUE(pDialog->Splines().empty());
    EXPECT_EQ(static_cast<CSplineProperty*>(m_vLengths[1])->m_fCohesion, 0.0f);
    pToolbox->Clear();
}
