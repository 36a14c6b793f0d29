// The curve dialog: one entry per property in the callers' order, the parent levels it offers, presets,
// the copy of every committed curve onto the other properties (held back during a drag on a degrading
// model), the X/Y fields on their range, deactivation and pinning, and the wind repaint timer.
#include "ui/properties/CSplineEditorDialog.h"
#include "ui/properties/Ui_CSplineEditorDialog.h"
#include "ui/widgets/CBezierSplineEditor.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CNoWheelComboBox.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/EditDocument.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlMultiProperty.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Opens a CSplineEditorDialog on curves of the chain Tree, Trunk, Branches, Twigs and works it
// through its form, its editor and its slots. A test calls EditSplines() with the properties and
// the kind, makes an edit, then reads the curves from the properties and the undo records from the
// shared dvtest::SysApp(). The first property given is the one shown, and its curve is what
// ApplyChanges() copies to the others. Records made while opening can mix with those of an edit,
// so tests that count them clear the application first or expect none at all.
class SplineEditorDialogTest : public dvtest::EditDocumentTest
{
protected:
    SplineEditorDialogTest()
    {
        // Below Branches, so that it has three ancestors.
        m_pTwigs = MakeGenerator(m_cDocument, "Twigs", m_pBranches, 3);
        // All four curves are made here, ahead of the final clear, so that a later Curve() call in
        // a test only looks one up.
        for (CGenerator* pGenerator : {m_pTree, m_pTrunk, m_pBranches, m_pTwigs})
            Curve(pGenerator);
        OrlBezierSpline cCurve;
        cCurve.AddControlPoint(OrlVec2(0.0f, 0.2f), OrlVec2(1.0f, 0.0f), 0.0f);
        // This middle point at (0.5, 0.4) is the one most tests move. Trunk alone gets these three
        // points; the other curves stay as created, which the drag test relies on when it expects
        // Branches to be Max.
        cCurve.AddControlPoint(OrlVec2(0.5f, 0.4f), OrlVec2(1.0f, 0.0f), 0.0f);
        cCurve.AddControlPoint(OrlVec2(1.0f, 0.2f), OrlVec2(1.0f, 0.0f), 0.0f);
        *Curve(m_pTrunk)->GetParentSpline(0) = cCurve;
        m_cDialog.Editor()->resize(200, 200);
        dvtest::SysApp().Clear();
    }
    // Runs before the members are destroyed and leaves no records of this test in the application
    // object the tests share.
    ~SplineEditorDialogTest() override { dvtest::SysApp().Clear(); }

    // The generator's "Shape:Curve", a curve of both kinds, made on first use.
    static CSplineProperty* Curve(CGenerator* pGenerator)
    {
        auto* pCurve = dynamic_cast<CSplineProperty*>(pGenerator->GetProperty("Shape:Curve"));
        if (pCurve == nullptr)
        {
            pCurve = dynamic_cast<CSplineProperty*>(
                dvtest::MakeCurveColumn(ORL_CURVE, pGenerator, "Shape:Curve", true));
            // The kinds are set only at creation, so flags a test changes on a curve survive
            // further Curve() calls.
            pCurve->m_bParentCurve = true;
            pCurve->m_bProfileCurve = true;
        }
        return pCurve;
    }
    Ui_CSplineEditorDialog& Ui() { return *m_cDialog.Form(); }
    // Reads the entries in list order with their last character, since a trailing space or "*" is
    // part of what the tests compare.
    QStringList ParentItems()
    {
        QStringList lItems;
        for (int i = 0; i < Ui().m_pwParent->count(); ++i)
            lItems << Ui().m_pwParent->itemText(i);
        return lItems;
    }
    void Deactivate()
    {
        // sendEvent() delivers at once and does not take ownership, so the event can live on the
        // stack and the dialog has reacted when this returns. No real change of the active window
        // is needed.
        QEvent cEvent(QEvent::WindowDeactivate);
        QApplication::sendEvent(&m_cDialog, &cEvent);
    }

    CGenerator* m_pTwigs = nullptr;
    CSplineEditorDialog m_cDialog;
};
} // namespace

TEST_F(SplineEditorDialogTest, AnEditReachesEveryPropertyInTheCallersOrderWithOneRecordEach)
{
    // Branches first: its curve is the one shown and copied, whatever the addresses; Trunk is named
    // twice and edited once.
    CSplineProperty* pBranches = Curve(m_pBranches);
    CSplineProperty* pTrunk = Curve(m_pTrunk);
    *pBranches->GetParentSpline(0) = *pTrunk->GetParentSpline(0);
    // Three entries give two curves: the second Trunk is dropped, which also keeps its undo record
    // single and the title's count at 2.
    m_cDialog.EditSplines({{pBranches}, {pTrunk}, {pTrunk}}, CSplineEditorDialog::c_nKindParent);
    ASSERT_EQ(m_cDialog.Splines().size(), 2u);
    EXPECT_EQ(m_cDialog.Splines()[0].m_pProperty, pBranches);
    CBezierSplineEditor& cEditor = *m_cDialog.Editor();
    EXPECT_FALSE(cEditor.m_bSuspended);
    EXPECT_EQ(cEditor.m_pProperty, pBranches);
    ASSERT_EQ(cEditor.m_vCurvePoints.size(), 3u);
    EXPECT_EQ(m_cDialog.windowTitle(), "Curve - (2 selected).Parent");

    dvtest::SysApp().Clear();
    // The editor's points are numbered differently from the curve's: entry 3 here is the middle
    // control point, index 1 in the property.
    cEditor.m_vPoints[3]->m_bSelected = true;
    // The target is absolute, in curve coordinates: the point goes from (0.5, 0.4) to (0.4, 0.9),
    // not by that amount.
    cEditor.MoveSelectedPoints(0.4f, 0.9f);
    const std::vector<dvtest::TestSysApp::SUndoCall> vCalls = dvtest::SysApp().UndoCalls();
    // One record for each distinct property, although only the first was edited directly.
    ASSERT_EQ(vCalls.size(), 2u);
    EXPECT_EQ(vCalls[0].m_pObject, m_pBranches);
    EXPECT_EQ(vCalls[1].m_pObject, m_pTrunk);
    EXPECT_EQ(vCalls[0].m_strLabel, "curve edit");
    for (CSplineProperty* pProperty : {pBranches, pTrunk})
    {
        const std::vector<OrlBezierSpline::SControlPoint>& vPoints =
            pProperty->GetParentSpline(0)->GetControlPoints();
        // Guards the index below. It also shows that Trunk received the whole curve and not just
        // the moved point.
        ASSERT_EQ(vPoints.size(), 3u);
        EXPECT_EQ(vPoints[1].m_vecPos, OrlVec2(0.4f, 0.9f));
    }
    EXPECT_GT(dvtest::SysApp().QuantumBreaks(), 0);
    EXPECT_FALSE(dvtest::SysApp().PropertyBarRedraws().empty());
}

TEST_F(SplineEditorDialogTest, OneCurveIsTitledByItsObjectAndPropertyAndAllGetTheMostLevels)
{
    CSplineProperty* pTrunk = Curve(m_pTrunk);
    CSplineProperty* pBranches = Curve(m_pBranches);
    pBranches->AllocateParentLevels(3);
    // The same property named twice still counts as one curve, so the title names object and
    // property instead of a number.
    m_cDialog.EditSplines({{pTrunk}, {pTrunk}}, CSplineEditorDialog::c_nKindParent);
    EXPECT_EQ(m_cDialog.Splines().size(), 1u);
    EXPECT_EQ(m_cDialog.windowTitle(), "Curve - Trunk.Shape:Curve.Parent");
    m_cDialog.EditSplines({{pTrunk}, {pBranches}}, CSplineEditorDialog::c_nKindProfile);
    // Trunk is raised to the three levels of Branches even though the dialog is opened for
    // profiles.
    EXPECT_EQ(pTrunk->GetNumParentSplines(), 3);
    EXPECT_EQ(pBranches->GetNumParentSplines(), 3);
    EXPECT_EQ(m_cDialog.windowTitle(), "Curve - (2 selected).Profile");
    EXPECT_TRUE(m_cDialog.m_bProfile);
    // Profiles have no parent levels to choose from.
    EXPECT_FALSE(Ui().m_pwParent->isEnabled());
}

TEST_F(SplineEditorDialogTest, TheParentListNamesAGeneratorsAncestorsOrCountsThem)
{
    // One generator: its ancestors by name, nearest first, "*" where the level's curve is not Max.
    CSplineProperty* pTwigs = Curve(m_pTwigs);
    pTwigs->AllocateParentLevels(3);
    pTwigs->GetParentSpline(1)->SelectPreset(OrlBezierSpline::PRESET_BELL);
    m_cDialog.EditSplines({{pTwigs}}, CSplineEditorDialog::c_nKindParent);
    // Numbers start at 1 while levels start at 0, so "2 - Trunk*" is level 1, the one set to Bell;
    // Max levels end in a space.
    EXPECT_EQ(ParentItems(), QStringList({"1 - Branches ", "2 - Trunk*", "3 - Tree "}));
    // The first interesting level is chosen.
    EXPECT_EQ(Ui().m_pwParent->currentIndex(), 1);
    EXPECT_EQ(m_cDialog.Editor()->m_nParentLevel, 1);

    // Skipping the first ancestor lists the grandparent first.
    pTwigs->m_bSkipFirstParentLevel = true;
    m_cDialog.EditSplines({{pTwigs}}, CSplineEditorDialog::c_nKindParent);
    EXPECT_EQ(ParentItems().front(), "1 - Trunk ");
    // Reset because the same curve is opened again below, where all its ancestors have to count.
    pTwigs->m_bSkipFirstParentLevel = false;

    // A selection counts up to its largest number of ancestors.
    m_cDialog.EditSplines({{Curve(m_pTrunk)}, {pTwigs}}, CSplineEditorDialog::c_nKindParent);
    // Trunk has one ancestor and Twigs three, so three levels are offered. With several generators
    // no name would fit all, and the entries are bare numbers.
    EXPECT_EQ(ParentItems(), QStringList({"  1", "  2", "  3"}));

    // A root generator offers one unnamed level.
    m_cDialog.EditSplines({{Curve(m_pTree)}}, CSplineEditorDialog::c_nKindParent);
    EXPECT_EQ(ParentItems(), QStringList({"  1"}));

    // Choosing a level gives every property that many levels and shows it.
    CSplineProperty* pTrunk = Curve(m_pTrunk);
    m_cDialog.EditSplines({{pTwigs}, {pTrunk}}, CSplineEditorDialog::c_nKindParent);
    // Setting the index from code emits the combo box's change signal just as a user's choice
    // does, so the dialog's own handler runs. Index 2 needs three levels, which Trunk lacks until
    // then.
    Ui().m_pwParent->setCurrentIndex(2);
    EXPECT_EQ(m_cDialog.Editor()->m_nParentLevel, 2);
    EXPECT_GE(pTrunk->GetNumParentSplines(), 3);
}

TEST_F(SplineEditorDialogTest, APresetMarksItsLevelAndTheListReturnsToItsHeader)
{
    CSplineProperty* pTwigs = Curve(m_pTwigs);
    CSplineProperty* pTrunk = Curve(m_pTrunk);
    m_cDialog.EditSplines({{pTwigs}}, CSplineEditorDialog::c_nKindParent);
    ASSERT_EQ(Ui().m_pwPresets->count(), 24);
    EXPECT_EQ(Ui().m_pwPresets->itemText(0), "");
    EXPECT_EQ(Ui().m_pwPresets->itemText(11), "Bell");
    // The preset's enumeration value serves as the list index, entry 0 being the blank header.
    Ui().m_pwPresets->setCurrentIndex(OrlBezierSpline::PRESET_BELL);
    // Going back to the header lets the same preset be chosen twice in a row; a combo box signals
    // only a changed index.
    EXPECT_EQ(Ui().m_pwPresets->currentIndex(), 0);
    EXPECT_FALSE(pTwigs->GetParentSpline(0)->IsMaxCurve());
    EXPECT_EQ(ParentItems().front(), "1 - Branches*");
    // The return to the header changes the index as well but must not add a second record.
    ASSERT_EQ(dvtest::SysApp().UndoCalls().size(), 1u);
    Ui().m_pwPresets->setCurrentIndex(OrlBezierSpline::PRESET_MAX);
    EXPECT_TRUE(pTwigs->GetParentSpline(0)->IsMaxCurve());
    // The mark follows the curve in both directions: back at Max, the star gives way to the space.
    EXPECT_EQ(ParentItems().front(), "1 - Branches ");

    // A preset reaches every edited property.
    m_cDialog.EditSplines({{pTwigs}, {pTrunk}}, CSplineEditorDialog::c_nKindParent);
    Ui().m_pwPresets->setCurrentIndex(OrlBezierSpline::PRESET_MIN);
    pTrunk->GetParentSpline(0)->CreateEvenlySpacedPoints(true);
    EXPECT_EQ(pTrunk->GetParentSpline(0)->GetShortCut(), OrlBezierSpline::PRESET_MIN);
}

// The copy is held back only while both conditions hold, degradation enabled and the left button
// down. Trunk comes first with its three points, so Branches staying Max shows that nothing was
// copied, and three points there show that the copy was made up after the release.
TEST_F(SplineEditorDialogTest, ADragOnADegradingModelLeavesTheOtherCurvesUntilTheButtonIsUp)
{
    CSplineProperty* pTrunk = Curve(m_pTrunk);
    CSplineProperty* pBranches = Curve(m_pBranches);
    m_cDialog.EditSplines({{pTrunk}, {pBranches}}, CSplineEditorDialog::c_nKindParent);
    Model().m_sDegradation.m_bEnabled = true;
    dvtest::SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, true);
    m_cDialog.ApplyChanges(true, false);
    EXPECT_TRUE(pBranches->GetParentSpline(0)->IsMaxCurve());
    dvtest::SysApp().SetMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT, false);
    // Releasing the button does not copy by itself here; the next ApplyChanges() does.
    m_cDialog.ApplyChanges(true, false);
    EXPECT_EQ(pBranches->GetParentSpline(0)->GetControlPoints().size(), 3u);
    Model().m_sDegradation.m_bEnabled = false;
}

TEST_F(SplineEditorDialogTest, TheXFieldShowsTheRangeAndATypedXBeyondItReachesTheCurveAsItsEnd)
{
    CSplineProperty* pTrunk = Curve(m_pTrunk);
    // The last two arguments are the X range: the curve's 0 to 1 is shown as 10 to 20, so the
    // middle point reads 10 + 0.5 * 10 = 15. Y has no such mapping.
    m_cDialog.EditSplines({{pTrunk}}, CSplineEditorDialog::c_nKindParent, QPoint(), 10.0f, 20.0f);
    CBezierSplineEditor& cEditor = *m_cDialog.Editor();
    cEditor.m_vPoints[3]->m_bSelected = true;
    // The selection flag was set directly, past the editor's mouse handling, so the fields have to
    // be told to follow.
    cEditor.UpdateXY();
    EXPECT_TRUE(Ui().m_pwX->isEnabled());
    EXPECT_DOUBLE_EQ(Ui().m_pwX->value(), 15.0);
    // The curve stores 0.4 as a float, which is not the double 0.4, hence the tolerance.
    EXPECT_NEAR(Ui().m_pwY->value(), 0.4, 1e-6);

    dvtest::SysApp().Clear();
    // Back on the curve's axis this is (17.5 - 10) / 10 = 0.75.
    Ui().m_pwX->setValue(17.5);
    EXPECT_FLOAT_EQ(pTrunk->GetParentSpline(0)->GetControlPoints()[1].m_vecPos.x, 0.75f);
    // Typed beyond the range, X reaches the curve at most at its end.
    Ui().m_pwX->setValue(35.0);
    // Calls the slot by name through the meta-object, as finishing the input in a field would.
    QMetaObject::invokeMethod(&m_cDialog, "XYEditingFinished");
    const float fX = pTrunk->GetParentSpline(0)->GetControlPoints()[1].m_vecPos.x;
    EXPECT_TRUE(std::isfinite(fX));
    EXPECT_LE(fX, 1.0f);
    Ui().m_pwX->setValue(12.5);
    Ui().m_pwY->setValue(0.7);
    QMetaObject::invokeMethod(&m_cDialog, "XYEditingFinished");
    EXPECT_FLOAT_EQ(pTrunk->GetParentSpline(0)->GetControlPoints()[1].m_vecPos.x, 0.25f);
    EXPECT_FLOAT_EQ(pTrunk->GetParentSpline(0)->GetControlPoints()[1].m_vecPos.y, 0.7f);
    // The typed value is an edit of its own.
    EXPECT_FALSE(dvtest::SysApp().UndoCalls().empty());

    // An empty range reads the field as the curve's axis: nothing divides by zero.
    m_cDialog.EditSplines({{pTrunk}}, CSplineEditorDialog::c_nKindParent, QPoint(), 5.0f, 5.0f);
    cEditor.m_vPoints[3]->m_bSelected = true;
    Ui().m_pwX->setValue(0.5);
    const OrlVec2 vecMiddle = pTrunk->GetParentSpline(0)->GetControlPoints()[1].m_vecPos;
    EXPECT_TRUE(std::isfinite(vecMiddle.x));
    EXPECT_FLOAT_EQ(vecMiddle.x, 0.5f);
}

TEST_F(SplineEditorDialogTest, WithoutACurveTheDialogOpensTitledCurveWithEveryControlDisabled)
{
    // An empty list is a valid request: the dialog opens but has no property to read or write.
    m_cDialog.EditSplines({}, CSplineEditorDialog::c_nKindParent);
    EXPECT_TRUE(m_cDialog.isVisible());
    EXPECT_EQ(m_cDialog.windowTitle(), "Curve");
    for (QWidget* pControl :
         std::vector<QWidget*>{Ui().m_pwParent, Ui().m_pwPresets, Ui().m_pwX, Ui().m_pwY, m_cDialog.Editor(),
                               Ui().m_pParentLabel, Ui().label_3, Ui().label_4, Ui().m_pDraw})
        EXPECT_FALSE(pControl->isEnabled()) << pControl->objectName().toStdString();
    // Whatever still arrives records and copies nothing.
    m_cDialog.SaveUndo();
    m_cDialog.ApplyChanges(true, false);
    EXPECT_TRUE(dvtest::SysApp().UndoCalls().empty());
}

TEST_F(SplineEditorDialogTest, DeactivatedItHidesOrPinnedItStaysAsCurveEditorUntilTheNextCurve)
{
    CSplineProperty* pTrunk = Curve(m_pTrunk);
    // Opened as a profile so that the later check can see the kind fall back to parent.
    m_cDialog.EditSplines({{pTrunk}}, CSplineEditorDialog::c_nKindProfile, QPoint(200, 150));
    EXPECT_TRUE(m_cDialog.isVisible());
    Deactivate();
    EXPECT_FALSE(m_cDialog.isVisible());
    // The list is emptied on hiding, so the closed dialog keeps no pointers to properties.
    EXPECT_TRUE(m_cDialog.Splines().empty());
    // The next request that keeps the kind edits parent-level curves.
    EXPECT_FALSE(m_cDialog.m_bProfile);

    // Pinned while hidden: the state belongs to the dialog and holds for the openings that follow.
    QMetaObject::invokeMethod(&m_cDialog, "Pin");
    EXPECT_TRUE(Ui().m_pwPin->isChecked());
    // Kind 0 asks for neither parent nor profile, so the dialog keeps the kind it has, parent
    // after the deactivation above.
    m_cDialog.EditSplines({{pTrunk}}, 0, QPoint(200, 150));
    const QPoint ptPinned = m_cDialog.pos();
    Deactivate();
    EXPECT_TRUE(m_cDialog.isVisible());
    EXPECT_EQ(m_cDialog.windowTitle(), "Curve Editor");
    // A pinned dialog without focus stays on screen but lets go of the curve: the editor is
    // suspended and its fields are disabled until the next EditSplines().
    EXPECT_TRUE(m_cDialog.Editor()->m_bSuspended);
    EXPECT_FALSE(Ui().m_pwPresets->isEnabled());
    EXPECT_FALSE(Ui().m_pwX->isEnabled());
    EXPECT_TRUE(Ui().m_pDraw->isEnabled());
    m_cDialog.EditSplines({{pTrunk}}, CSplineEditorDialog::c_nKindParent, QPoint(400, 300));
    EXPECT_TRUE(Ui().m_pwPresets->isEnabled());
    EXPECT_FALSE(m_cDialog.Editor()->m_bSuspended);
    // The new request names another place, yet a pinned dialog stays where it was.
    EXPECT_EQ(m_cDialog.pos(), ptPinned);
}

TEST_F(SplineEditorDialogTest, AWindCurveRepaintsEveryThirtyMillisecondsAndOthersDoNot)
{
    CSplineProperty* pTrunk = Curve(m_pTrunk);
    m_cDialog.EditSplines({{pTrunk}}, CSplineEditorDialog::c_nKindParent);
    // The timer may not exist before the first wind curve, so null is as good as inactive.
    EXPECT_TRUE(m_cDialog.WindTimer() == nullptr || !m_cDialog.WindTimer()->isActive());
    pTrunk->m_bWindCurve = true;
    // The flag is looked at when the curve is opened, so the dialog is opened again after setting
    // it.
    m_cDialog.EditSplines({{pTrunk}}, CSplineEditorDialog::c_nKindParent);
    ASSERT_NE(m_cDialog.WindTimer(), nullptr);
    EXPECT_TRUE(m_cDialog.WindTimer()->isActive());
    EXPECT_EQ(m_cDialog.WindTimer()->interval(), 30);
    Deactivate();
    // The timer stops together with the editing; the object itself is kept.
    EXPECT_FALSE(m_cDialog.WindTimer()->isActive());
}

// A material table's weight column, made by its generator without the application's services, opens
// with its parent curve, as every curve of the table's rows does.
TEST_F(SplineEditorDialogTest, ATablesCurveColumnOpensWithItsParentCurve)
{
    // Without the factory the generator has to make the table's cells itself, which is the case
    // under test.
    dvtest::SysApp().SetCustomPropertyFactory(nullptr);
    // Name patterns and types pair up by position: column 0 is the integer Material, column 1 the
    // curve Weight.
    OrlMultiProperty* pTable = m_pTwigs->CreateMultiPropertyGroup(
        "Material:Rows", {":%d:Material", ":%d:Weight"}, {ORL_INTEGER, ORL_CURVE}, true);
    ASSERT_NE(pTable, nullptr);
    ASSERT_NE(pTable->AddPropertyGroup(), nullptr);
    // Row 0, the one just added, and column 1; the cast gives null if the cell is not a curve
    // property.
    auto* pWeight = dynamic_cast<CSplineProperty*>(pTable->GetProperty(0, 1));
    ASSERT_NE(pWeight, nullptr);
    m_cDialog.EditSplines({{pWeight}}, CSplineEditorDialog::c_nKindParent);
    EXPECT_EQ(m_cDialog.Editor()->m_pProperty, pWeight);
    // Rules out an empty curve, with which the comparison below would hold as 0 == 0 even if
    // nothing had been loaded.
    ASSERT_FALSE(pWeight->GetParentSpline(0)->GetControlPoints().empty());
    EXPECT_EQ(m_cDialog.Editor()->m_vCurvePoints.size(),
              pWeight->GetParentSpline(0)->GetControlPoints().size());
}

TEST_F(SplineEditorDialogTest, RereadingAfterAnUndoShowsThePropertysCurveAgain)
{
    CSplineProperty* pTrunk = Curve(m_pTrunk);
    m_cDialog.EditSplines({{pTrunk}}, CSplineEditorDialog::c_nKindParent);
    ASSERT_EQ(m_cDialog.Editor()->m_vCurvePoints.size(), 3u);
    // Changes the property behind the dialog's back, as an undo does. The editor works on points
    // of its own and would go on showing the old three without RereadPoints().
    pTrunk->GetParentSpline(0)->SelectPreset(OrlBezierSpline::PRESET_MAX);
    m_cDialog.RereadPoints();
    EXPECT_EQ(m_cDialog.Editor()->m_vCurvePoints.size(),
              pTrunk->GetParentSpline(0)->GetControlPoints().size());
    EXPECT_EQ(m_cDialog.GetRereads(), 1);
}
