// The variance popup over curve properties of test generators: the form, Edit's title, position and
// focus, the conversions between the sliders and the stored fractions, what every change writes to
// every property, the one "Variance edit" entry per property after each Edit, and the lists it must
// not write from.
#include "ui/properties/CVarianceSettingsDialog.h"
#include "ui/properties/Ui_CVarianceSettingsDialog.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CSmartSlider.h"
#include "ui/widgets/CThumbWheel.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/EditDocument.h"

#include "framework/CSplineProperty.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Each test gets two curve properties, one on Trunk and one on Branches, and a popup that edits
// both at once. Tests set the stored fields first, call Edit to load them into the controls, then
// move a control and read both curves and the calls recorded by the shared test application. That
// recorder accumulates across steps, so expected counts depend on when it was last cleared.
class VarianceSettingsDialogTest : public dvtest::EditDocumentTest
{
protected:
    // Creating the properties may leave calls in the recorder, so it is cleared last and each test
    // counts from zero.
    VarianceSettingsDialogTest()
    {
        for (CGenerator* pGenerator : {m_pTrunk, m_pBranches})
        {
            CSplineProperty* pCurve = pGenerator->CreateSplineProperty("Shape:Curve");
            pCurve->m_bHasVariance = true;
            m_vCurves.push_back(pCurve);
        }
        dvtest::SysApp().Clear();
    }
    // Hiding makes the popup drop its property pointers while the curves' document, owned by the
    // base class, still exists.
    ~VarianceSettingsDialogTest() override { m_cDialog.hide(); }

    // The cast is unchecked: it holds because the constructor puts nothing but CSplineProperty
    // objects in m_vCurves, Trunk's at index 0 and Branches' at index 1.
    CSplineProperty& First() { return *static_cast<CSplineProperty*>(m_vCurves[0]); }
    CSplineProperty& Second() { return *static_cast<CSplineProperty*>(m_vCurves[1]); }
    Ui_CVarianceSettingsDialog& Ui() { return *m_cDialog.Form(); }
    void Edit() { m_cDialog.Edit(m_vCurves, QPoint(100, 120)); }
    // Labels of the undo calls in the order they were made since the last clear; an empty result
    // means no undo entry was asked for.
    static std::vector<std::string> Labels()
    {
        std::vector<std::string> vLabels;
        for (const dvtest::TestSysApp::SUndoCall& sCall : dvtest::SysApp().UndoCalls())
            vLabels.push_back(sCall.m_strLabel);
        return vLabels;
    }
    // The recorder is cleared after the flags, so that anything recorded by resetting them is
    // dropped too.
    void ClearChanged()
    {
        for (OrlProperty* pProperty : m_vCurves)
            pProperty->SetChanged(false);
        dvtest::SysApp().Clear();
    }

    std::vector<OrlProperty*> m_vCurves;
    // Declared after m_vCurves, so it is destroyed before the list.
    CVarianceSettingsDialog m_cDialog;
};
} // namespace

TEST_F(VarianceSettingsDialogTest, TheFormHasItsRowsAndTheFieldsTheirRanges)
{
    EXPECT_EQ(m_cDialog.objectName(), "CVarianceSettingsDialog");
    EXPECT_EQ(m_cDialog.windowTitle(), "Form");
    EXPECT_FALSE(m_cDialog.isVisible());
    EXPECT_EQ(Ui().label_5->text(), "Variance");
    EXPECT_EQ(Ui().label_7->text(), "Favor outliers");
    EXPECT_EQ(Ui().groupBox->title(), "Cohesion");
    EXPECT_EQ(Ui().label->text(), "Cohesive");
    EXPECT_EQ(Ui().label_2->text(), "Random");
    ASSERT_EQ(Ui().m_pwDistribution->count(), 2);
    EXPECT_EQ(Ui().m_pwDistribution->itemText(0), "Uniform (random)");
    EXPECT_EQ(Ui().m_pwDistribution->itemText(1), "Gaussian (bell curve)");
    // A braced list in a range-for needs one common element type, hence the cast on the first
    // slider.
    for (QSlider* pSlider : {static_cast<QSlider*>(Ui().m_pwCohesion), Ui().m_pwFavorOutliers})
    {
        EXPECT_EQ(pSlider->minimum(), 0);
        // 999 is also the divisor between slider positions and stored fractions, so changing the
        // range changes what gets written.
        EXPECT_EQ(pSlider->maximum(), 999);
        EXPECT_EQ(pSlider->orientation(), Qt::Horizontal);
    }
    for (CDoubleSpinBox* pField : {Ui().m_pwVariance, Ui().m_pwCohesionScale, Ui().m_pwCohesionOffset})
    {
        EXPECT_EQ(pField->decimals(), 3);
        EXPECT_DOUBLE_EQ(pField->singleStep(), 0.001);
    }
    EXPECT_EQ(Ui().m_pwVariance->styleSheet(), "background-color:rgb(181,108,136);");
    EXPECT_EQ(Ui().m_pwCohesionScale->styleSheet(), "");
}

TEST_F(VarianceSettingsDialogTest, EditShowsTheFirstPropertyBesideThePointWithTheVarianceSelected)
{
    First().m_fVariance = 0.3f;
    First().m_fCohesionScale = 2.5f;
    First().m_fCohesionOffset = -1.25f;
    First().m_nDistribution = 1;
    // Differs from the first curve's 0.3, so that any write made while the controls are being
    // filled would show.
    Second().m_fVariance = 9.0f;
    // The null entry and the property that is not a curve must be skipped: four entries go in, two
    // curves are kept, in their order.
    std::vector<OrlProperty*> vMixed = {nullptr, m_pTrunk->GetProperty("Shape:Length"), m_vCurves[0],
                                        m_vCurves[1]};
    m_cDialog.Edit(vMixed, QPoint(100, 120));
    EXPECT_TRUE(m_cDialog.isVisible());
    EXPECT_EQ(m_cDialog.windowTitle(), "Variance Settings");
    // The popup opens 10 pixels right of the given point, at the same height: 100 becomes 110 and
    // 120 stays.
    EXPECT_EQ(m_cDialog.pos(), QPoint(110, 120));
    ASSERT_EQ(m_cDialog.Splines().size(), 2u);
    EXPECT_EQ(m_cDialog.Splines()[0], &First());
    // 0.3 has no exact float form, so it needs a tolerance; 2.5 and -1.25 are exact.
    EXPECT_NEAR(Ui().m_pwVariance->value(), 0.3, 1e-6);
    EXPECT_DOUBLE_EQ(Ui().m_pwCohesionScale->value(), 2.5);
    EXPECT_DOUBLE_EQ(Ui().m_pwCohesionOffset->value(), -1.25);
    EXPECT_EQ(Ui().m_pwDistribution->currentIndex(), 1);
    // With the whole text selected, the first key typed replaces the old value.
    EXPECT_EQ(Ui().m_pwVariance->findChild<QLineEdit*>()->selectedText(), Ui().m_pwVariance->text());
    // Filling wrote nothing.
    EXPECT_FLOAT_EQ(Second().m_fVariance, 9.0f);
    EXPECT_TRUE(Labels().empty());
}

TEST_F(VarianceSettingsDialogTest, TheSlidersMapTheStoredFractions)
{
    const struct
    {
        float m_fCohesion;
        float m_fOutliers;
        int m_nCohesion;
        int m_nOutliers;
    } asCases[] = {{1.0f, 0.0f, 0, 0},
                   {0.0f, 1.0f, 999, 999},
                   {0.5f, 0.5f, 499, 500},
                   // Values a document may hold beyond the range sit at the ends.
                   {2.0f, -1.0f, 0, 0},
                   {NAN, NAN, 0, 0}};
    for (const auto& sCase : asCases)
    {
        First().m_fCohesion = sCase.m_fCohesion;
        First().m_fOutliers = sCase.m_fOutliers;
        Edit();
        EXPECT_EQ(Ui().m_pwCohesion->value(), sCase.m_nCohesion) << sCase.m_fCohesion;
        EXPECT_EQ(Ui().m_pwFavorOutliers->value(), sCase.m_nOutliers) << sCase.m_fOutliers;
    }
    // Written back in single precision, at the ends exactly.
    for (int nPosition : {500, 0, 999})
    {
        // The last case left this slider at 0, and a slider signals only when its value changes.
        // Starting with 500 makes sure that each of the three positions causes a write.
        Ui().m_pwCohesion->setValue(nPosition);
        for (CSplineProperty* pCurve : {&First(), &Second()})
            EXPECT_EQ(pCurve->m_fCohesion, 1.0f - static_cast<float>(nPosition) / 999.0f) << nPosition;
    }
    EXPECT_EQ(First().m_fCohesion, 0.0f);
    // Outliers are not reversed: position 500 is stored as 500/999.
    Ui().m_pwFavorOutliers->setValue(500);
    EXPECT_EQ(Second().m_fOutliers, 500.0f / 999.0f);
}

TEST_F(VarianceSettingsDialogTest, EveryChangeRewritesEveryFieldOfEveryProperty)
{
    First().m_fCohesion = 0.25f;
    First().m_fCohesionScale = 3.0f;
    First().m_fCohesionOffset = 0.5f;
    First().m_fOutliers = 0.2f;
    Second().m_fCohesion = 0.9f;
    Second().m_fCohesionScale = 7.0f;
    Second().m_nDistribution = 0;
    Edit();
    // Cleared after Edit, so that the counts below cover the distribution change alone.
    ClearChanged();
    // Only the distribution changes; every cohesion field follows the first property, marked dirty.
    Ui().m_pwDistribution->setCurrentIndex(1);
    for (CSplineProperty* pCurve : {&First(), &Second()})
    {
        EXPECT_EQ(pCurve->m_nDistribution, 1);
        EXPECT_EQ(pCurve->m_fCohesion, 1.0f - static_cast<float>(Ui().m_pwCohesion->value()) / 999.0f);
        EXPECT_FLOAT_EQ(pCurve->m_fCohesionScale, 3.0f);
        EXPECT_FLOAT_EQ(pCurve->m_fCohesionOffset, 0.5f);
        // An untouched fraction is still rewritten from its slider: 0.2 * 999 = 199.8 shows as 200
        // and comes back as 200/999, about 0.2002.
        EXPECT_EQ(pCurve->m_fOutliers, 200.0f / 999.0f);
    }
    // Three dirty marks per property (the cohesion fields), the variance being unchanged.
    EXPECT_EQ(dvtest::SysApp().HintFlagUpdates(), std::vector<std::string>(6, "Shape:Curve"));
    ASSERT_FALSE(dvtest::SysApp().PropertyBarRedraws().empty());
    EXPECT_FALSE(dvtest::SysApp().PropertyBarRedraws().back().m_bRefill);
    EXPECT_GT(dvtest::SysApp().ActiveDisplayRedraws(), 0);
}

TEST_F(VarianceSettingsDialogTest, OnlyTheFirstChangeAfterEachEditRecordsUndoEntries)
{
    Edit();
    Ui().m_pwCohesion->setValue(100);
    Ui().m_pwCohesion->setValue(200);
    EXPECT_EQ(Labels(), std::vector<std::string>(2, "Variance edit"));
    ASSERT_EQ(dvtest::SysApp().UndoCalls().size(), 2u);
    EXPECT_EQ(dvtest::SysApp().UndoCalls()[0].m_pObject, m_pTrunk);
    EXPECT_EQ(dvtest::SysApp().UndoCalls()[1].m_pObject, m_pBranches);
    // A new Edit allows one more entry per curve; the recorder is not cleared, so the total goes
    // from two to four.
    Edit();
    Ui().m_pwFavorOutliers->setValue(300);
    EXPECT_EQ(Labels(), std::vector<std::string>(4, "Variance edit"));

    // Undone in the document: the values before the first change are back.
    ResetHistory();
    First().m_fCohesion = 0.75f;
    Edit();
    Ui().m_pwCohesion->setValue(999);
    Ui().m_pwCohesion->setValue(0);
    EXPECT_EQ(First().m_fCohesion, 1.0f);
    // The open undo record has to be closed before Undo can take it back.
    m_cDocument.EndUndoBufferRecord();
    m_cDocument.Undo();
    // Looked up again by name, so the check does not rely on the pointers in m_vCurves after the
    // undo.
    auto* pUndone = dynamic_cast<CSplineProperty*>(m_pTrunk->GetProperty("Shape:Curve"));
    ASSERT_NE(pUndone, nullptr);
    EXPECT_FLOAT_EQ(pUndone->m_fCohesion, 0.75f);
}

TEST_F(VarianceSettingsDialogTest, AnEqualVarianceIsNotWrittenAndBadNumbersNever)
{
    // Both curves start with the value the field will show, so the cohesion change has no variance
    // to write.
    First().m_fVariance = 0.5f;
    Second().m_fVariance = 0.5f;
    Edit();
    ClearChanged();
    // The cohesion fields mark dirty three times each; an unchanged variance adds no mark.
    Ui().m_pwCohesion->setValue(10);
    EXPECT_EQ(dvtest::SysApp().HintFlagUpdates().size(), 6u);
    ClearChanged();
    Ui().m_pwVariance->setValue(0.75);
    // Six marks for the cohesion fields plus one variance mark for each of the two curves.
    EXPECT_EQ(dvtest::SysApp().HintFlagUpdates().size(), 8u);
    EXPECT_FLOAT_EQ(Second().m_fVariance, 0.75f);

    const struct
    {
        const char* m_pText;
        float m_fStored;
    } asCases[] = {{"nan", 0.75f}, {"1e39", FLT_MAX}, {"-0", 0.0f}};
    for (const auto& sCase : asCases)
    {
        // Return commits the field and hands the activation back, so that the popup goes.
        Edit();
        Ui().m_pwVariance->setFocus();
        Ui().m_pwVariance->selectAll();
        QTest::keyClicks(Ui().m_pwVariance, sCase.m_pText);
        QTest::keyClick(Ui().m_pwVariance, Qt::Key_Return);
        EXPECT_FALSE(m_cDialog.isVisible());
        for (CSplineProperty* pCurve : {&First(), &Second()})
        {
            EXPECT_TRUE(std::isfinite(pCurve->m_fVariance)) << sCase.m_pText;
            // The tolerance scales with the value, so for zero it is zero and the match must be
            // exact.
            EXPECT_NEAR(pCurve->m_fVariance, sCase.m_fStored, std::fabs(sCase.m_fStored) * 1e-5f)
                << sCase.m_pText;
            // Negative zero compares equal to zero, so only the sign bit can tell them apart.
            EXPECT_FALSE(std::signbit(pCurve->m_fVariance)) << sCase.m_pText;
        }
    }
}

TEST_F(VarianceSettingsDialogTest, TheWheelsStepTheirFieldsByThousandths)
{
    First().m_fVariance = 0.5f;
    First().m_fCohesionScale = 1.0f;
    First().m_fCohesionOffset = 0.0f;
    Edit();
    // The slots are called directly with step counts: 20 steps add 0.020 to 0.5, -100 take 0.1
    // from 1, and 3 give 0.003.
    m_cDialog.SlotVarianceThumbWheelMoved(20);
    m_cDialog.SlotThumbWheelMoved(-100);
    m_cDialog.SlotOffsetThumbWheelMoved(3);
    for (CSplineProperty* pCurve : {&First(), &Second()})
    {
        EXPECT_NEAR(pCurve->m_fVariance, 0.52f, 1e-6f);
        EXPECT_NEAR(pCurve->m_fCohesionScale, 0.9f, 1e-6f);
        EXPECT_NEAR(pCurve->m_fCohesionOffset, 0.003f, 1e-6f);
    }
    // Three moves after one Edit still make a single entry per curve.
    EXPECT_EQ(Labels(), std::vector<std::string>(2, "Variance edit"));
}

TEST_F(VarianceSettingsDialogTest, WithoutCurvesTheControlsStayAndNothingIsWritten)
{
    First().m_fVariance = 0.4f;
    Edit();
    // The earlier curves must be let go even though the new list offers none to replace them; the
    // fields keep showing 0.4.
    m_cDialog.Edit({nullptr, m_pTrunk->GetProperty("Shape:Length")}, QPoint(10, 10));
    EXPECT_TRUE(m_cDialog.Splines().empty());
    EXPECT_NEAR(Ui().m_pwVariance->value(), 0.4, 1e-6);
    Ui().m_pwCohesion->setValue(700);
    EXPECT_TRUE(Labels().empty());
    // The property bar is asked to redraw even when there was no curve to write.
    EXPECT_FALSE(dvtest::SysApp().PropertyBarRedraws().empty());
    // Hidden, it lets go of the properties: a change from then on writes nowhere.
    Edit();
    m_cDialog.hide();
    EXPECT_TRUE(m_cDialog.Splines().empty());
    // Read after hiding, so the comparison covers just the slider move that follows.
    const float fBefore = First().m_fCohesion;
    Ui().m_pwCohesion->setValue(3);
    EXPECT_EQ(First().m_fCohesion, fBefore);
}
