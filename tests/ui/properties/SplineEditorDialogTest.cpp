// The curve dialog as the curve editor's host: one undo record per edited property and step, every
// committed curve copied onto the same curve of the other properties, the X/Y read-out on its range.
#include "ui/properties/CSplineEditorDialog.h"
#include "ui/widgets/CBezierSplineEditor.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/framework/TestContainer.h"

#include "framework/CSplineProperty.h"

#include <gtest/gtest.h>

namespace
{
class SplineEditorDialogTest : public ::testing::Test
{
protected:
    SplineEditorDialogTest()
    {
        dvtest::SysApp().Clear();
        for (int i = 0; i < 2; ++i)
        {
            m_apProperties[i] = new CSplineProperty("Curve", &m_acContainers[i]);
            m_acContainers[i].AddProperty(m_apProperties[i]);
            m_apProperties[i]->AllocateParentSpline();
        }
        OrlBezierSpline cCurve;
        cCurve.AddControlPoint(OrlVec2(0.0f, 0.2f), OrlVec2(1.0f, 0.0f), 0.0f);
        cCurve.AddControlPoint(OrlVec2(0.5f, 0.4f), OrlVec2(1.0f, 0.0f), 0.0f);
        cCurve.AddControlPoint(OrlVec2(1.0f, 0.2f), OrlVec2(1.0f, 0.0f), 0.0f);
        *m_apProperties[0]->GetParentSpline(0) = cCurve;
        m_cDialog.Editor()->resize(200, 200);
    }
    ~SplineEditorDialogTest() override { dvtest::SysApp().Clear(); }

    dvtest::CTestContainer m_acContainers[2];
    CSplineProperty* m_apProperties[2] = {nullptr, nullptr};
    CSplineEditorDialog m_cDialog;
};
} // namespace

TEST_F(SplineEditorDialogTest, AnEditReachesEveryPropertyWithOneRecordEach)
{
    // The second property is named twice: it is edited once.
    m_cDialog.EditSplines({{m_apProperties[0]}, {m_apProperties[1]}, {m_apProperties[1]}}, false);
    ASSERT_EQ(m_cDialog.Splines().size(), 2u);
    CBezierSplineEditor& cEditor = *m_cDialog.Editor();
    EXPECT_FALSE(cEditor.m_bSuspended);
    EXPECT_EQ(cEditor.m_pProperty, m_apProperties[0]);
    ASSERT_EQ(cEditor.m_vCurvePoints.size(), 3u);
    // The view was fitted to the new curve.
    EXPECT_FLOAT_EQ(cEditor.m_fViewLeft, -0.112f);

    dvtest::SysApp().Clear();
    cEditor.m_vPoints[3]->m_bSelected = true;
    cEditor.MoveSelectedPoints(0.4f, 0.9f);
    const std::vector<dvtest::TestSysApp::SUndoCall> vCalls = dvtest::SysApp().UndoCalls();
    ASSERT_EQ(vCalls.size(), 2u);
    EXPECT_EQ(vCalls[0].m_pObject, &m_acContainers[0]);
    EXPECT_EQ(vCalls[1].m_pObject, &m_acContainers[1]);
    EXPECT_EQ(vCalls[0].m_strLabel, "curve edit");
    EXPECT_FALSE(vCalls[0].m_bCreated);
    for (CSplineProperty* pProperty : m_apProperties)
    {
        const std::vector<OrlBezierSpline::SControlPoint>& vPoints =
            pProperty->GetParentSpline(0)->GetControlPoints();
        ASSERT_EQ(vPoints.size(), 3u);
        EXPECT_EQ(vPoints[1].m_vecPos, OrlVec2(0.4f, 0.9f));
    }
    EXPECT_TRUE(m_acContainers[1].IsDirty());
    EXPECT_FALSE(dvtest::SysApp().PropertyBarRedraws().empty());
}

TEST_F(SplineEditorDialogTest, TheReadOutShowsXOnTheDialogsRange)
{
    m_cDialog.m_fMin = 10.0f;
    m_cDialog.m_fMax = 20.0f;
    m_cDialog.EditSplines({{m_apProperties[0]}}, false);
    CBezierSplineEditor& cEditor = *m_cDialog.Editor();
    cEditor.m_vPoints[3]->m_bSelected = true;
    cEditor.UpdateXY();
    EXPECT_TRUE(m_cDialog.m_sReadOut.m_bXEnabled);
    EXPECT_FLOAT_EQ(m_cDialog.m_sReadOut.m_fX, 15.0f);
    EXPECT_FLOAT_EQ(m_cDialog.m_sReadOut.m_fY, 0.4f);
}

TEST_F(SplineEditorDialogTest, LettingGoOfTheCurvesSuspendsTheEditor)
{
    m_cDialog.EditSplines({{m_apProperties[0]}}, true);
    CBezierSplineEditor& cEditor = *m_cDialog.Editor();
    EXPECT_TRUE(cEditor.m_bEditProfile);
    // The profile is made on first use, as the Max shape.
    ASSERT_NE(m_apProperties[0]->GetProfileSpline(), nullptr);
    EXPECT_TRUE(m_apProperties[0]->GetProfileSpline()->IsMaxCurve());
    m_cDialog.ReleaseSplines();
    EXPECT_TRUE(cEditor.m_bSuspended);
    EXPECT_TRUE(m_cDialog.Splines().empty());
    // An edit that still arrives records and copies nothing.
    dvtest::SysApp().Clear();
    m_cDialog.SaveUndo();
    m_cDialog.ApplyChanges(true, false);
    EXPECT_TRUE(dvtest::SysApp().UndoCalls().empty());
}
