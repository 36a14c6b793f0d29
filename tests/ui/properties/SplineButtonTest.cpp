// The curve button: the thumbnail's line from the curve's table (its range always covering [0, 1]),
// the parent level it shows with its badge, its colours and backgrounds, copy and paste through the
// buffers it shares with the curve editor, and buttons too small for a curve.
#include "ui/properties/CSplineButton.h"
#include "ui/widgets/CBezierSplineEditor.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/EditDocument.h"

#include "framework/CSplineProperty.h"

#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
// Feeds a CSplineButton with curves of a test document's generators and reads back its rows,
// thumbnail, shown level, colour and menu. Most tests take a curve from Curve(), hand it over with
// SetSplineProperty() and then query the button; the first two call WorkRows() on bare curves. The
// flags after the curve list are the profile kind and the mixed state. Undo records gather in the
// shared dvtest::SysApp(), and parent copies in a static buffer of CBezierSplineEditor, so both
// outlive a single button and have to be emptied before a test counts on them.
class SplineButtonTest : public dvtest::EditDocumentTest
{
protected:
    SplineButtonTest()
    {
        // Twigs hangs below Branches and so has three ancestors, one more than Branches; the
        // parent-level test depends on that difference.
        m_pTwigs = MakeGenerator(m_cDocument, "Twigs", m_pBranches, 3);
        // The frame takes 3 of the 75 pixels, which gives the thumbnail width of 72 checked below.
        m_cButton.resize(75, 20);
        // Cleared last, so that nothing recorded while the generator was made counts in a test's
        // undo records.
        dvtest::SysApp().Clear();
    }

    // Returns the same property on every call for a generator, since it is created only when the
    // lookup finds none. A dynamic_cast of null gives null, so a missing property and one of
    // another type both lead to creation.
    static CSplineProperty* Curve(CGenerator* pGenerator)
    {
        auto* pCurve = dynamic_cast<CSplineProperty*>(pGenerator->GetProperty("Shape:Curve"));
        if (pCurve == nullptr)
            pCurve = dynamic_cast<CSplineProperty*>(
                dvtest::MakeCurveColumn(ORL_CURVE, pGenerator, "Shape:Curve", true));
        return pCurve;
    }
    static OrlBezierSpline Line(float fY0, float fY1)
    {
        // The middle point is lifted 0.01 off the straight line: Line(0, 2) has its points at 0,
        // 1.01 and 2. The paste test recognises this curve by its three control points.
        OrlBezierSpline cCurve;
        cCurve.AddControlPoint(OrlVec2(0.0f, fY0), OrlVec2(1.0f, fY1 - fY0), 0.3f);
        cCurve.AddControlPoint(OrlVec2(0.5f, 0.5f * (fY0 + fY1) + 0.01f), OrlVec2(1.0f, fY1 - fY0), 0.3f);
        cCurve.AddControlPoint(OrlVec2(1.0f, fY1), OrlVec2(1.0f, fY1 - fY0), 0.3f);
        return cCurve;
    }

    CGenerator* m_pTwigs = nullptr;
    // As a member of the derived fixture the button is destroyed before the base and the document
    // there, whose properties it was given.
    CSplineButton m_cButton;
};
} // namespace

// Rows count downwards from the top, one per column. In 40 rows the value 1 lies at 4.5 and 0 at
// 40 - 3.5 = 36.5, so 0.5 would lie at 36.5 - 0.5 * 32 = 20.5. The flat presets matter most: a
// range taken from the curve alone would have no height and could not put Max and Min on different
// rows.
TEST_F(SplineButtonTest, MaxLiesFourAndAHalfWorkPixelsBelowTheTopAndMinThreeAndAHalfAboveTheBottom)
{
    const struct
    {
        OrlBezierSpline::EPreset m_ePreset;
        float m_fFirst;
        float m_fLast;
    } asCases[] = {
        {OrlBezierSpline::PRESET_MAX, 4.5f, 4.5f},
        {OrlBezierSpline::PRESET_MIN, 36.5f, 36.5f},
        {OrlBezierSpline::PRESET_LINEAR_GROWTH, 36.5f, 4.5f},
        {OrlBezierSpline::PRESET_LINEAR_DECAY, 4.5f, 36.5f},
    };
    for (const auto& sCase : asCases)
    {
        OrlBezierSpline cCurve;
        cCurve.SelectPreset(sCase.m_ePreset);
        const std::vector<float> vRows = CSplineButton::WorkRows(cCurve, 80, 40, false);
        // Stops here on a wrong size, because front() and back() of an empty vector are undefined.
        ASSERT_EQ(vRows.size(), 80u);
        EXPECT_NEAR(vRows.front(), sCase.m_fFirst, 1e-4) << sCase.m_ePreset;
        EXPECT_NEAR(vRows.back(), sCase.m_fLast, 1e-4) << sCase.m_ePreset;
    }
}

TEST_F(SplineButtonTest, ACurveAboveOneExtendsTheRangeUnlessItIsClamped)
{
    // The range grows to [0, 2], so the value 1 moves from the top margin to about the middle, row
    // 20.5.
    OrlBezierSpline cCurve = Line(0.0f, 2.0f);
    const std::vector<float> vRows = CSplineButton::WorkRows(cCurve, 80, 40, false);
    // The whole curve stays inside: its top at the top margin, its start at the bottom one.
    EXPECT_NEAR(*std::min_element(vRows.begin(), vRows.end()), 4.5f, 0.05f);
    EXPECT_NEAR(vRows.front(), 36.5f, 0.05f);
    // Clamped, the half above 1 runs along the top.
    const std::vector<float> vClamped = CSplineButton::WorkRows(cCurve, 80, 40, true);
    EXPECT_NEAR(vClamped.back(), 4.5f, 1e-4);
    // Column 60 of 80 is at x of about 0.76, where the line has reached about 1.5; clamping brings
    // it to 1, the top row.
    EXPECT_NEAR(vClamped[60], 4.5f, 1e-4);
}

TEST_F(SplineButtonTest, AParentButtonShowsTheFirstLevelThatIsNotMaxWithinTheGeneratorsAncestors)
{
    for (CGenerator* pGenerator : {m_pTwigs, m_pBranches})
    {
        CSplineProperty* pCurve = Curve(pGenerator);
        // Levels count from 0, so index 2 belongs to the third ancestor. Branches gets the level
        // too although it has no such ancestor: a property can hold more levels than its generator
        // can use, and the button must look at the ancestors, not at the number of levels.
        pCurve->AllocateParentLevels(3);
        pCurve->GetParentSpline(2)->SelectPreset(OrlBezierSpline::PRESET_BELL);
    }
    m_cButton.SetSplineProperty({Curve(m_pTwigs)}, false, false);
    ASSERT_FALSE(m_cButton.Thumbnail().isNull());
    EXPECT_EQ(m_cButton.GetShownLevel(), 2);
    // Branches has two ancestors: its third level is never shown.
    m_cButton.SetSplineProperty({Curve(m_pBranches)}, false, false);
    // The result is dropped on purpose: the level is read after the thumbnail has been asked for,
    // in the same order as for Twigs above.
    m_cButton.Thumbnail();
    EXPECT_EQ(m_cButton.GetShownLevel(), 0);
    // The thumbnail is as wide as the inside of the frame.
    EXPECT_EQ(m_cButton.Thumbnail().width(), 72);
}

TEST_F(SplineButtonTest, OnlyCurvePropertiesAreTakenInTheirOrder)
{
    // Four entries go in and two stay: the null and the length property are dropped without
    // disturbing the order of the others.
    m_cButton.SetSplineProperty(
        {nullptr, m_pTrunk->GetProperty("Shape:Length"), Curve(m_pBranches), Curve(m_pTrunk)}, true, true);
    ASSERT_EQ(m_cButton.GetSplines().size(), 2u);
    EXPECT_EQ(m_cButton.GetSplines()[0], Curve(m_pBranches));
    EXPECT_TRUE(m_cButton.m_bMixed);
    EXPECT_TRUE(m_cButton.m_bProfile);
}

TEST_F(SplineButtonTest, PasteIsGreyedUntilACopyAndRecordsACurveEditPerProperty)
{
    // The buffer is static, so a copy made by an earlier test would otherwise enable Paste from
    // the start.
    CBezierSplineEditor::m_vCopyParentSplines.clear();
    CSplineProperty* pTrunk = Curve(m_pTrunk);
    CSplineProperty* pBranches = Curve(m_pBranches);
    CSplineProperty* pTwigs = Curve(m_pTwigs);
    // Level 1 must exist before the next line writes through GetParentSpline(1).
    pTrunk->AllocateParentLevels(2);
    *pTrunk->GetParentSpline(1) = Line(0.2f, 0.8f);
    m_cButton.SetSplineProperty({pTrunk}, false, false);
    {
        QMenu cMenu;
        EXPECT_FALSE(m_cButton.FillMenu(cMenu).second->isEnabled());
    }
    m_cButton.Copy();
    // A second button that never copied anything: it can paste only because the buffer belongs to
    // no single button.
    CSplineButton cOther;
    cOther.SetSplineProperty({pBranches, pTwigs}, false, false);
    {
        QMenu cMenu;
        const std::pair<QAction*, QAction*> actions = cOther.FillMenu(cMenu);
        EXPECT_EQ(actions.first->text(), "Copy");
        EXPECT_EQ(actions.second->text(), "Paste");
        EXPECT_TRUE(actions.second->isEnabled());
    }
    cOther.Paste();
    for (CSplineProperty* pCurve : {pBranches, pTwigs})
    {
        // Paste brings all the copied levels, so the targets must now have two as well; without
        // the second one the next line would have nothing to read.
        ASSERT_EQ(pCurve->GetNumParentSplines(), 2);
        EXPECT_EQ(pCurve->GetParentSpline(1)->GetControlPoints().size(), 3u);
    }
    const std::vector<dvtest::TestSysApp::SUndoCall> vCalls = dvtest::SysApp().UndoCalls();
    // Two records since the constructor's clear, one per target in the order given to
    // SetSplineProperty(). Copy therefore records nothing.
    ASSERT_EQ(vCalls.size(), 2u);
    EXPECT_EQ(vCalls[0].m_pObject, m_pBranches);
    EXPECT_EQ(vCalls[1].m_pObject, m_pTwigs);
    EXPECT_EQ(vCalls[0].m_strLabel, "curve edit");
    EXPECT_FALSE(dvtest::SysApp().PropertyBarRedraws().empty());

    // A profile copy fills the profile buffer, whatever it held.
    *pTrunk->AllocateProfileSpline() = Line(0.9f, 0.1f);
    // With the profile flag set, Copy and Paste work on the profile curve and its own buffer,
    // apart from the parent levels copied above.
    m_cButton.SetSplineProperty({pTrunk}, true, false);
    m_cButton.Copy();
    cOther.SetSplineProperty({pBranches}, true, false);
    cOther.Paste();
    EXPECT_EQ(pBranches->GetProfileSpline()->GetControlPoints().size(), 3u);
}

// Without a flag the kind picks the colour, and a prune, distribution, resolution or LOD flag
// overrides the kind. The last row shows a curve that skips its first parent level in the parent
// colour even when set as a profile.
TEST_F(SplineButtonTest, TheCurveColourFollowsTheFlagsAndIsGreyWhileDisabled)
{
    CSplineProperty* pCurve = Curve(m_pTrunk);
    const struct
    {
        // A pointer to the member to set, or null for the rows that test the kind alone.
        bool CSplineProperty::*m_pFlag;
        bool m_bProfile;
        QRgb m_uiColor;
    } asCases[] = {
        {nullptr, false, g_clParentColor},
        {nullptr, true, g_clProfileColor},
        {&CSplineProperty::m_bPruneCurve, false, qRgb(180, 0, 180)},
        {&CSplineProperty::m_bDistributionCurve, true, qRgb(230, 180, 0)},
        {&CSplineProperty::m_bResolutionCurve, true, qRgb(204, 102, 76)},
        {&CSplineProperty::m_bLodCurve, true, qRgb(69, 106, 242)},
        {&CSplineProperty::m_bSkipFirstParentLevel, true, g_clParentColor},
    };
    for (const auto& sCase : asCases)
    {
        if (sCase.m_pFlag != nullptr)
            pCurve->*sCase.m_pFlag = true;
        m_cButton.SetSplineProperty({pCurve}, sCase.m_bProfile, false);
        EXPECT_EQ(m_cButton.CurveColor(), sCase.m_uiColor);
        // All rows share one property, so a flag left on would still be set in the following rows.
        if (sCase.m_pFlag != nullptr)
            pCurve->*sCase.m_pFlag = false;
    }
    // The button still holds the last curve, and being disabled wins over any colour of kind or
    // flag.
    m_cButton.setEnabled(false);
    EXPECT_EQ(m_cButton.CurveColor(), qRgb(150, 150, 150));
}

TEST_F(SplineButtonTest, ADisabledOrMixedButtonIsDrawnOnTheDarkerBackground)
{
    // Compares channel by channel with a tolerance of 2. QColor built from a QRgb ignores the
    // alpha, so only the visible colour counts.
    const auto Near = [](QRgb uiPixel, const QColor& cColor)
    {
        const QColor cPixel(uiPixel);
        return std::abs(cPixel.red() - cColor.red()) <= 2 && std::abs(cPixel.green() - cColor.green()) <= 2 &&
               std::abs(cPixel.blue() - cColor.blue()) <= 2;
    };
    m_cButton.SetSplineProperty({Curve(m_pTrunk)}, true, false);
    const QColor cActive = m_cButton.palette().color(QPalette::Active, QPalette::Window);
    const QColor cDark = m_cButton.palette().color(QPalette::Disabled, QPalette::Window).darker(110);
    // With equal colours the checks below could not tell the two backgrounds apart.
    ASSERT_NE(cActive, cDark);
    // The bottom left pixel is sampled as background; rows start at 0, hence height - 1.
    EXPECT_TRUE(Near(m_cButton.Thumbnail().pixel(0, m_cButton.Thumbnail().height() - 1), cActive));
    m_cButton.SetSplineProperty({Curve(m_pTrunk)}, true, true);
    EXPECT_TRUE(Near(m_cButton.Thumbnail().pixel(0, m_cButton.Thumbnail().height() - 1), cDark));
    // The mixed state is taken back before disabling, so that each cause of the darker background
    // is tested alone.
    m_cButton.SetSplineProperty({Curve(m_pTrunk)}, true, false);
    m_cButton.setEnabled(false);
    EXPECT_TRUE(Near(m_cButton.Thumbnail().pixel(0, m_cButton.Thumbnail().height() - 1), cDark));
}

TEST_F(SplineButtonTest, AButtonTooSmallForACurveDrawsOnlyItsBackgroundAndFrame)
{
    // Each size fails in height, width or both. At a width of 75 the limit lies between 8 rows,
    // which give no thumbnail, and 9, which do.
    for (const QSize& cSize : {QSize(75, 1), QSize(1, 20), QSize(75, 8), QSize(3, 3)})
    {
        m_cButton.resize(cSize);
        m_cButton.SetSplineProperty({Curve(m_pTrunk)}, false, false);
        EXPECT_TRUE(m_cButton.Thumbnail().isNull()) << cSize.width() << " x " << cSize.height();
        QImage cImage(cSize, QImage::Format_ARGB32);
        // Painting without a thumbnail only has to run through; the image's pixels are never read.
        m_cButton.render(&cImage);
    }
    m_cButton.resize(75, 9);
    m_cButton.SetSplineProperty({Curve(m_pTrunk)}, false, false);
    EXPECT_FALSE(m_cButton.Thumbnail().isNull());
}
