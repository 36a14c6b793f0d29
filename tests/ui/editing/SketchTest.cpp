// The sketch canvas's strokes and the generators made from them, driven in sketch coordinates (the
// pointer's work after the pixel is mapped), without a GL context: strokes start only on a stroke within
// reach, grow by more than a unit, are smoothed and measured when finished; MakeGenerators adds the three
// forces and one generator per level of strokes from the installed sketch templates, as one undo step.
#include "ui/editing/CSketch.h"
#include "ui/editing/CSketchPad.h"
#include "ui/widgets/CThumbWheel.h"

#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"
#include "scene/CForceObject.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"
#include "tests/support/ScopedThreadCount.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/generators/ShippedDocumentTest.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using dvtest::SysApp;

namespace
{
using SLine = CSketch::SLine;

// A stroke through the points, the first where it starts, drawn as the pointer draws it: a move there
// (the hover), a left press, moves with the button held, the release.
void Draw(CSketch& cSketch, const std::vector<OrlVec2>& vPoints)
{
    cSketch.MoveTo(vPoints.front(), false);
    cSketch.PressAt(vPoints.front(), true);
    for (std::size_t i = 1; i < vPoints.size(); ++i)
        cSketch.MoveTo(vPoints[i], true);
    cSketch.Release();
}

// nCount points from vecFrom to vecTo, evenly spaced.
std::vector<OrlVec2> Straight(const OrlVec2& vecFrom, const OrlVec2& vecTo, int nCount)
{
    std::vector<OrlVec2> vPoints;
    for (int i = 0; i < nCount; ++i)
        vPoints.push_back(vecFrom +
                          (vecTo - vecFrom) * (static_cast<float>(i) / static_cast<float>(nCount - 1)));
    return vPoints;
}

const SLine& Child(const SLine& sLine, std::size_t uiIndex)
{
    return *sLine.m_vChildren.at(uiIndex);
}

class SketchStrokes : public ::testing::Test
{
protected:
    void SetUp() override { SysApp().Clear(); }
    void TearDown() override { SysApp().Clear(); }
    CSketch m_cSketch;
};

TEST_F(SketchStrokes, TheGroundLineRunsAcrossTheBottomOfTheViewAndCarriesTheFirstStrokes)
{
    const SLine& sGround = m_cSketch.GetGroundLine();
    ASSERT_EQ(2u, sGround.m_vVertices.size());
    EXPECT_EQ(OrlVec2(-10.0f, 0.0f), sGround.m_vVertices[0].m_vecPosition);
    EXPECT_EQ(OrlVec2(10.0f, 0.0f), sGround.m_vVertices[1].m_vecPosition);
    EXPECT_EQ(OrlVec2(0.0f, -1.0f), sGround.m_vVertices[1].m_vecNormal);
    EXPECT_EQ(20.0f, sGround.m_vVertices[1].m_fDistance);
    EXPECT_EQ(1.0f, sGround.m_vVertices[1].m_fParameter);
    EXPECT_EQ(20.0f, sGround.m_fLength);
    EXPECT_EQ(0, sGround.m_nLevel);
    EXPECT_EQ(-1, sGround.m_nAnchorSegment);
}

// Where a stroke starts on the ground line: 0 in its middle, 1 at either end, |parameter - 0.5| x 2.
TEST_F(SketchStrokes, APositionOnTheGroundLineCountsFromItsMiddle)
{
    const struct
    {
        float m_fX;
        float m_fPosition;
    } asCases[] = {{0.0f, 0.0f}, {-10.0f, 1.0f}, {10.0f, 1.0f}, {5.0f, 0.5f}, {-2.0f, 0.2f}};
    for (const auto& sCase : asCases)
        Draw(m_cSketch, Straight(OrlVec2(sCase.m_fX, 0.0f), OrlVec2(sCase.m_fX, 10.0f), 6));
    const SLine& sGround = m_cSketch.GetGroundLine();
    ASSERT_EQ(std::size(asCases), sGround.m_vChildren.size());
    for (std::size_t i = 0; i < std::size(asCases); ++i)
    {
        SCOPED_TRACE(asCases[i].m_fX);
        const SLine& sStroke = Child(sGround, i);
        EXPECT_NEAR(asCases[i].m_fPosition, sStroke.m_fPositionOnParent, 1e-6f);
        EXPECT_EQ(1, sStroke.m_nLevel);
        EXPECT_EQ(&sGround, sStroke.m_pParent);
        EXPECT_EQ(0, sStroke.m_nAnchorSegment);
    }
}

TEST_F(SketchStrokes, APressAwayFromEveryStrokeStartsNothing)
{
    Draw(m_cSketch, Straight(OrlVec2(0.0f, 1.0f), OrlVec2(0.0f, 20.0f), 6));
    EXPECT_TRUE(m_cSketch.GetGroundLine().m_vChildren.empty());
    EXPECT_EQ(nullptr, m_cSketch.GetCurrentLine());
}

// Moves within a unit of the last vertex add nothing; a click leaves a one-vertex stroke, which is
// finished with its one point smoothed and a length of 0, and carries strokes of its own.
TEST_F(SketchStrokes, AClickLeavesAOneVertexStrokeThatCanCarryStrokes)
{
    Draw(m_cSketch, {OrlVec2(3.0f, 0.0f), OrlVec2(3.5f, 0.5f), OrlVec2(3.0f, 0.9f)});
    const SLine& sDot = Child(m_cSketch.GetGroundLine(), 0);
    ASSERT_EQ(1u, sDot.m_vVertices.size());
    EXPECT_EQ(std::vector<OrlVec2>{OrlVec2(3.0f, 0.0f)}, sDot.m_vSmoothed);
    EXPECT_EQ(std::vector<OrlVec2>{OrlVec2(3.0f, 0.0f)}, sDot.m_vSmoothedOnce);
    EXPECT_EQ(0.0f, sDot.m_fLength);
    EXPECT_EQ(0.0f, sDot.m_vVertices[0].m_fParameter);
    EXPECT_EQ(nullptr, m_cSketch.GetCurrentLine());

    // Pressing next to the dot starts a stroke on it (the dot is nearer than the ground line).
    Draw(m_cSketch, {OrlVec2(3.0f, 0.6f), OrlVec2(3.0f, 3.0f), OrlVec2(3.0f, 5.0f)});
    ASSERT_EQ(1u, sDot.m_vChildren.size());
    EXPECT_EQ(2, Child(sDot, 0).m_nLevel);
    EXPECT_EQ(OrlVec2(3.0f, 0.0f), Child(sDot, 0).m_vVertices[0].m_vecPosition);
}

TEST_F(SketchStrokes, AVertexJoinsOnlyBeyondAUnitAndNormalsPointToTheStrokesRight)
{
    Draw(m_cSketch, {OrlVec2(0.0f, 0.0f), OrlVec2(0.0f, 1.0f), OrlVec2(0.0f, 1.5f), OrlVec2(0.0f, 3.0f),
                     OrlVec2(2.0f, 3.0f)});
    const SLine& sStroke = Child(m_cSketch.GetGroundLine(), 0);
    // (0, 1) is exactly a unit away and stays out.
    ASSERT_EQ(4u, sStroke.m_vVertices.size());
    EXPECT_EQ(OrlVec2(0.0f, 1.5f), sStroke.m_vVertices[1].m_vecPosition);
    // Going up the right is +x; a vertex followed by another takes the direction from the one before it
    // to the next, the last its own segment's.
    EXPECT_EQ(OrlVec2(1.0f, 0.0f), sStroke.m_vVertices[0].m_vecNormal);
    EXPECT_EQ(OrlVec2(1.0f, 0.0f), sStroke.m_vVertices[1].m_vecNormal);
    EXPECT_NEAR(0.6f, sStroke.m_vVertices[2].m_vecNormal.x, 1e-6f);
    EXPECT_NEAR(-0.8f, sStroke.m_vVertices[2].m_vecNormal.y, 1e-6f);
    EXPECT_EQ(OrlVec2(0.0f, -1.0f), sStroke.m_vVertices[3].m_vecNormal);
}

// Two strokes equally near the pointer: the one visited later (children after their parent, later
// children after earlier ones) is hovered.
TEST_F(SketchStrokes, OfTwoStrokesEquallyNearTheLaterIsHovered)
{
    Draw(m_cSketch, Straight(OrlVec2(-0.5f, 0.0f), OrlVec2(-0.5f, 20.0f), 11));
    Draw(m_cSketch, Straight(OrlVec2(0.5f, 0.0f), OrlVec2(0.5f, 20.0f), 11));
    EXPECT_TRUE(m_cSketch.MoveTo(OrlVec2(0.0f, 10.0f), false));
    const SLine& sGround = m_cSketch.GetGroundLine();
    EXPECT_EQ(&Child(sGround, 1), m_cSketch.GetHoverLine());
    EXPECT_EQ(OrlVec2(0.5f, 10.0f), m_cSketch.GetHoverPoint());
    EXPECT_NEAR(0.5f, m_cSketch.GetHoverParameter(), 1e-4f);
    // Nearer the first, the first wins.
    m_cSketch.MoveTo(OrlVec2(-0.2f, 10.0f), false);
    EXPECT_EQ(&Child(sGround, 0), m_cSketch.GetHoverLine());
}

TEST_F(SketchStrokes, MovingOverEmptyPaperDoesNotRepaintButLeavingAStrokeDoes)
{
    EXPECT_FALSE(m_cSketch.MoveTo(OrlVec2(0.0f, 50.0f), false));
    EXPECT_FALSE(m_cSketch.MoveTo(OrlVec2(3.0f, 40.0f), false));
    EXPECT_TRUE(m_cSketch.MoveTo(OrlVec2(3.0f, 0.5f), false));
    EXPECT_EQ(&m_cSketch.GetGroundLine(), m_cSketch.GetHoverLine());
    // The same line and point again: nothing to repaint.
    EXPECT_FALSE(m_cSketch.MoveTo(OrlVec2(3.0f, 0.5f), false));
    EXPECT_TRUE(m_cSketch.MoveTo(OrlVec2(3.0f, 30.0f), false));
    EXPECT_EQ(nullptr, m_cSketch.GetHoverLine());
}

TEST_F(SketchStrokes, AFinishedStrokeIsMeasuredAlongItsTwiceSmoothedPoints)
{
    Draw(m_cSketch, Straight(OrlVec2(0.0f, 0.0f), OrlVec2(0.0f, 30.0f), 16));
    const SLine& sStroke = Child(m_cSketch.GetGroundLine(), 0);
    ASSERT_EQ(16u, sStroke.m_vSmoothed.size());
    ASSERT_EQ(16u, sStroke.m_vSmoothedOnce.size());
    EXPECT_NEAR(30.0f, sStroke.m_fLength, 1e-4f);
    EXPECT_EQ(0.0f, sStroke.m_vVertices.front().m_fParameter);
    EXPECT_FLOAT_EQ(1.0f, sStroke.m_vVertices.back().m_fParameter);
    for (std::size_t i = 1; i < sStroke.m_vVertices.size(); ++i)
        EXPECT_LT(sStroke.m_vVertices[i - 1].m_fDistance, sStroke.m_vVertices[i].m_fDistance);
}

// The edge-honouring smoothing averages over a fifth of the points each way and keeps the drawn points
// at both ends, blending over a third from each end: fewer than five points stay as drawn.
TEST(SketchPointLists, SmoothingKeepsTheEndsAndLeavesShortListsAlone)
{
    for (const int nCount : {1, 2, 3, 4})
    {
        std::vector<OrlVec2> vPoints;
        for (int i = 0; i < nCount; ++i)
            vPoints.emplace_back(static_cast<float>(i), static_cast<float>(i % 2) * 4.0f);
        const std::vector<OrlVec2> vDrawn = vPoints;
        CSketch::AverageVectorHonoringEdges(vPoints);
        EXPECT_EQ(vDrawn, vPoints) << nCount;
    }
    std::vector<OrlVec2> vFive = {OrlVec2(0, 0), OrlVec2(1, 3), OrlVec2(2, 0), OrlVec2(3, 3), OrlVec2(4, 0)};
    CSketch::AverageVectorHonoringEdges(vFive);
    EXPECT_EQ(OrlVec2(0, 0), vFive[0]);
    EXPECT_EQ(OrlVec2(4, 0), vFive[4]);
    // Inside, the mean of the point and its neighbours.
    EXPECT_NEAR(1.0f, vFive[1].y, 1e-6f);
    EXPECT_NEAR(2.0f, vFive[2].y, 1e-6f);
    EXPECT_NEAR(1.0f, vFive[3].y, 1e-6f);
    EXPECT_NEAR(2.0f, vFive[2].x, 1e-6f);

    // SmoothVector does the same to y alone.
    std::vector<OrlVec2> vSix = {OrlVec2(0, 0), OrlVec2(1, 3), OrlVec2(5, 0),
                                 OrlVec2(3, 3), OrlVec2(4, 0), OrlVec2(9, 6)};
    std::vector<OrlVec2> vBoth = vSix;
    CSketch::SmoothVector(vSix);
    CSketch::AverageVectorHonoringEdges(vBoth);
    for (std::size_t i = 0; i < vSix.size(); ++i)
    {
        EXPECT_EQ(vBoth[i].y, vSix[i].y) << i;
        EXPECT_EQ((std::vector<float>{0, 1, 5, 3, 4, 9})[i], vSix[i].x) << i;
    }
}

TEST(SketchPointLists, AveragingAndDirectionsFollowTheirWindows)
{
    std::vector<OrlVec2> vPoints = {OrlVec2(0, 0), OrlVec2(5, 3), OrlVec2(9, 6)};
    CSketch::AverageVector(vPoints);
    EXPECT_EQ(OrlVec2(0, 1.5f), vPoints[0]);
    EXPECT_EQ(OrlVec2(5, 3), vPoints[1]);
    EXPECT_EQ(OrlVec2(9, 4.5f), vPoints[2]);

    const std::vector<OrlVec2> vPath = {OrlVec2(0, 0), OrlVec2(0, 2), OrlVec2(2, 2), OrlVec2(2, 5)};
    EXPECT_EQ(OrlVec2(), CSketch::GetNormalizedAverageDirection(vPath, 2, 1));
    EXPECT_EQ(OrlVec2(0, 1), CSketch::GetNormalizedAverageDirection(vPath, 0, 0));
    const OrlVec2 vecTwo = CSketch::GetNormalizedAverageDirection(vPath, -3, 1);
    EXPECT_NEAR(std::sqrt(0.5f), vecTwo.x, 1e-6f);
    EXPECT_NEAR(std::sqrt(0.5f), vecTwo.y, 1e-6f);
    // Segments past the end are skipped.
    const OrlVec2 vecAll = CSketch::GetNormalizedAverageDirection(vPath, 0, 10);
    EXPECT_NEAR(2.0f / std::sqrt(29.0f), vecAll.x, 1e-6f);
}

// Resampled curves start at 0 and end at 1 with the first and last values carried out, evenly spaced.
TEST(SketchPointLists, APrettyVectorIsEvenlySpacedOverTheWholeRange)
{
    std::vector<OrlVec2> vPoints = {OrlVec2(0.6f, 0.5f), OrlVec2(0.2f, 0.5f), OrlVec2(0.2f, 0.9f)};
    CSketch::MakePrettyVector(vPoints, 7);
    ASSERT_EQ(7u, vPoints.size());
    for (std::size_t i = 0; i < vPoints.size(); ++i)
    {
        EXPECT_FLOAT_EQ(static_cast<float>(i) / 6.0f, vPoints[i].x);
        EXPECT_NEAR(0.5f, vPoints[i].y, 1e-4f);
        EXPECT_GE(vPoints[i].y, 0.0f);
        EXPECT_LE(vPoints[i].y, 1.0f);
    }

    std::vector<OrlVec2> vCommon = {OrlVec2(0.0f, 2.0f), OrlVec2(0.52f, 4.0f), OrlVec2(0.48f, 2.0f)};
    CSketch::MakeCommonProfile(vCommon, 2.0f);
    ASSERT_EQ(11u, vCommon.size());
    EXPECT_FLOAT_EQ(1.0f, vCommon[0].y);
    // Nothing near 0.1 .. 0.4: the value before is carried.
    EXPECT_FLOAT_EQ(1.0f, vCommon[4].y);
    EXPECT_FLOAT_EQ(1.5f, vCommon[5].y);
    EXPECT_FLOAT_EQ(1.5f, vCommon[10].y);
}

// A stroke whose drawn points change side of the once-smoothed line 10 times over 40 vertices has noise
// frequency 8 x 10 / 40.
TEST(SketchMeasurements, SideChangesOfTheDrawnPointsGiveTheNoiseFrequency)
{
    SLine sLine;
    const int aiFlips[] = {4, 7, 10, 13, 16, 19, 22, 25, 28, 31};
    for (int i = 0; i < 40; ++i)
    {
        int nFlips = 0;
        for (const int nFlip : aiFlips)
            nFlips += i >= nFlip ? 1 : 0;
        CSketch::SVertex sVertex;
        sVertex.m_vecPosition = OrlVec2(static_cast<float>(i), nFlips % 2 == 0 ? 0.25f : -0.25f);
        sLine.m_vVertices.push_back(sVertex);
        sLine.m_vSmoothed.emplace_back(static_cast<float>(i), 0.0f);
    }
    sLine.m_vSmoothedOnce = sLine.m_vSmoothed;
    sLine.m_fLength = 39.0f;
    CSketch::ComputeNoise(sLine);
    EXPECT_FLOAT_EQ(2.0f, sLine.m_afMeasurements[CSketch::NOISE_FREQUENCY]);
    EXPECT_FLOAT_EQ(8.0f * 0.25f / 39.0f, sLine.m_afMeasurements[CSketch::NOISE_AMPLITUDE]);
    ASSERT_EQ(40u, sLine.m_vNoiseProfile.size());
    EXPECT_EQ(0.0f, sLine.m_vNoiseProfile.front().y);
    EXPECT_FLOAT_EQ(1.0f, sLine.m_vNoiseProfile.back().y);

    // Fewer than five points: a flat profile, amplitude 0 and frequency 0.5.
    SLine sShort;
    sShort.m_vSmoothed = {OrlVec2(0, 0), OrlVec2(0, 1)};
    CSketch::ComputeNoise(sShort);
    EXPECT_EQ(0.5f, sShort.m_afMeasurements[CSketch::NOISE_FREQUENCY]);
    EXPECT_EQ(0.0f, sShort.m_afMeasurements[CSketch::NOISE_AMPLITUDE]);
    EXPECT_EQ((std::vector<OrlVec2>{OrlVec2(0, 0), OrlVec2(1, 0)}), sShort.m_vNoiseProfile);
}

TEST(SketchMeasurements, AStraightStrokeKeepsAFlatUnnormalisedDownnessProfileAndNoDownness)
{
    SLine sLine;
    for (int i = 0; i < 10; ++i)
        sLine.m_vSmoothed.emplace_back(0.0f, static_cast<float>(i));
    CSketch::ComputeDownness(sLine);
    EXPECT_EQ(0.0f, sLine.m_afMeasurements[CSketch::DOWNNESS]);
    ASSERT_EQ(10u, sLine.m_vDownnessProfile.size());
    for (std::size_t i = 0; i < 10; ++i)
    {
        EXPECT_EQ(0.0f, sLine.m_vDownnessProfile[i].y);
        EXPECT_FLOAT_EQ(static_cast<float>(i) / 9.0f, sLine.m_vDownnessProfile[i].x);
    }

    // A stroke that starts sideways and bends down droops by the angle between its start and its chord.
    SLine sBent;
    for (int i = 0; i < 12; ++i)
        sBent.m_vSmoothed.emplace_back(std::min(i, 6) * 2.0f, -std::max(0, i - 6) * 2.0f);
    CSketch::ComputeDownness(sBent);
    EXPECT_GT(sBent.m_afMeasurements[CSketch::DOWNNESS], 0.1f);
    EXPECT_LT(sBent.m_afMeasurements[CSketch::DOWNNESS], 0.5f);
}

// The level's downness gives way to its noise: by 1 - f/2 for f = amplitude x frequency below 1, by half
// otherwise; the first and last positions widen by a tenth within [0, 1].
TEST(SketchMeasurements, FinishingALevelScalesDownnessByNoiseAndWidensItsRange)
{
    const struct
    {
        float m_fAmplitude;
        float m_fFrequency;
        float m_fScale;
    } asCases[] = {{0.5f, 1.0f, 0.75f}, {0.0f, 0.5f, 1.0f}, {1.0f, 1.0f, 0.5f}, {2.0f, 3.0f, 0.5f}};
    for (const auto& sCase : asCases)
    {
        CSketch::SCurveLevel sLevel(1);
        sLevel.m_afMax[CSketch::DOWNNESS] = 0.8f;
        sLevel.m_afMax[CSketch::NOISE_AMPLITUDE] = sCase.m_fAmplitude;
        sLevel.m_afMax[CSketch::NOISE_FREQUENCY] = sCase.m_fFrequency;
        sLevel.m_fFirst = 0.5f;
        sLevel.m_fLast = 0.5f;
        CSketch::ProcessCurves(sLevel);
        EXPECT_FLOAT_EQ(0.8f * sCase.m_fScale, sLevel.m_afMax[CSketch::DOWNNESS]) << sCase.m_fAmplitude;
        EXPECT_FLOAT_EQ(0.45f, sLevel.m_fFirst);
        EXPECT_FLOAT_EQ(0.55f, sLevel.m_fLast);
    }
    CSketch::SCurveLevel sEnds(1);
    sEnds.m_fFirst = 0.0f;
    sEnds.m_fLast = 0.95f;
    CSketch::ProcessCurves(sEnds);
    EXPECT_EQ(0.0f, sEnds.m_fFirst);
    EXPECT_EQ(1.0f, sEnds.m_fLast);
}

// --- Generators from the sketch ----------------------------------------------------------------------

// A document whose model knows the program's generator kinds (a shipped document's set-up), with the executable's folder moved to bin/
// of a temporary folder whose app_data/sketch/ holds copies of the installed sketch templates (which a
// test may replace).
class SketchGenerators : public dvtest::ShippedDocumentTest
{
protected:
    void SetUp() override
    {
        ShippedDocumentTest::SetUp();
        m_strOldExe = SysApp().GetExePath();
        const std::string strSketch = m_cDir.Path() + "/app_data/sketch";
        std::filesystem::create_directories(m_cDir.Path() + "/bin");
        std::filesystem::create_directories(strSketch);
        for (const char* szFile : {"trunk.dvt", "branch.dvt"})
            std::filesystem::copy_file(m_strOldExe + "/../app_data/sketch/" + szFile,
                                       strSketch + "/" + szFile);
        SysApp().SetExePath(m_cDir.Path() + "/bin");
        m_cSketch.SetDocument(&m_cDocument);
    }
    void TearDown() override
    {
        SysApp().SetExePath(m_strOldExe);
        SysApp().Clear();
    }

    CGenerator* Named(const std::string& strName) const
    {
        for (CGenerator* pGenerator : m_cModel.GetGenerators())
            if (pGenerator->GetName() == strName)
                return pGenerator;
        return nullptr;
    }
    float Value(const CGenerator* pGenerator, const std::string& strProperty) const
    {
        const auto* pCurve = dynamic_cast<const CSplineProperty*>(pGenerator->GetProperty(strProperty));
        EXPECT_NE(nullptr, pCurve) << strProperty;
        return pCurve != nullptr ? pCurve->m_fValue : -1.0f;
    }
    CGenerator* ParentOf(const CGenerator* pGenerator) const
    {
        for (CLink* pLink : m_cModel.GetLinks())
            if (pLink->GetTargetGenerator() == pGenerator)
                return pLink->GetSourceGenerator();
        return nullptr;
    }
    // Two trunks from the ground line with one branch off each.
    void DrawTwoTrunksWithABranchEach()
    {
        Draw(m_cSketch, Straight(OrlVec2(-3.0f, 0.0f), OrlVec2(-3.0f, 30.0f), 16));
        Draw(m_cSketch, Straight(OrlVec2(3.0f, 0.0f), OrlVec2(3.0f, 30.0f), 16));
        Draw(m_cSketch, Straight(OrlVec2(-3.0f, 15.0f), OrlVec2(-12.0f, 24.0f), 8));
        Draw(m_cSketch, Straight(OrlVec2(3.0f, 20.0f), OrlVec2(10.0f, 28.0f), 8));
    }

    dvtest::TempDir m_cDir;
    std::string m_strOldExe;
    CTreeDocument m_cDocument;
    CTreeModel& m_cModel = m_cDocument.GetModel();
    CSketch m_cSketch;
};

TEST_F(SketchGenerators, OneStrokeUpFromTheMiddleMakesTheTrunkAndTheThreeForces)
{
    Draw(m_cSketch, Straight(OrlVec2(0.0f, 0.0f), OrlVec2(0.0f, 30.0f), 16));
    const std::size_t uiGenerators = m_cModel.GetGenerators().size();
    m_cSketch.MakeGenerators();

    ASSERT_EQ(uiGenerators + 1, m_cModel.GetGenerators().size());
    CGenerator* pTrunk = Named("Trunk");
    ASSERT_NE(nullptr, pTrunk);
    EXPECT_EQ(m_cModel.GetStartGenerator(), ParentOf(pTrunk));
    EXPECT_EQ(3, pTrunk->GetProperty("Generation:Mode")->GetAsInt());
    EXPECT_EQ(1.0f, Value(pTrunk, "Generation:Absolute:Number"));
    EXPECT_EQ(0.0f, Value(pTrunk, "Generation:First"));
    EXPECT_EQ(0.0f, Value(pTrunk, "Generation:Last"));
    EXPECT_EQ(0.0f, Value(pTrunk, "Spine:Orientation:Start angle"));
    EXPECT_NEAR(30.0f, Value(pTrunk, "Spine:Length:Absolute"), 1e-3f);
    EXPECT_EQ(0.0f, Value(pTrunk, "Spine:Length:+ % of parent"));
    const auto* pDown = dynamic_cast<const CSplineProperty*>(pTrunk->GetProperty("Forces:Down"));
    ASSERT_NE(nullptr, pDown);
    EXPECT_TRUE(pDown->m_bEnabled);
    EXPECT_EQ(1, pDown->GetNumParentSplines());

    const struct
    {
        const char* m_szName;
        int m_nType;
        float m_fZ;
        float m_fAngle;
    } asForces[] = {{"Down", 0, -5.0f, 0.0f}, {"Return", 7, -10.0f, 0.0f}, {"Up", 0, -15.0f, 180.0f}};
    ASSERT_EQ(3u, m_cModel.GetForceObjects().size());
    for (std::size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(asForces[i].m_szName);
        CForceObject* pForce = m_cModel.GetForceObjects()[i];
        EXPECT_EQ(asForces[i].m_szName, pForce->GetName());
        EXPECT_EQ(asForces[i].m_nType, pForce->GetProperty("Force:Type")->GetAsInt());
        EXPECT_EQ(OrlVec3(0.0f, 0.0f, asForces[i].m_fZ), pForce->GetTranslation());
        EXPECT_FLOAT_EQ(asForces[i].m_fAngle, pForce->GetRotation().w);
    }
    EXPECT_EQ(1.0f, m_cModel.GetForceObjects()[2]->GetRotation().x);
}

TEST_F(SketchGenerators, TwoTrunksWithBranchesGiveTrunksAndBranchesLinkedBelowThem)
{
    DrawTwoTrunksWithABranchEach();
    m_cSketch.MakeGenerators();
    CGenerator* pTrunks = Named("Trunks");
    CGenerator* pBranches = Named("Branches");
    ASSERT_NE(nullptr, pTrunks);
    ASSERT_NE(nullptr, pBranches);
    EXPECT_EQ(m_cModel.GetStartGenerator(), ParentOf(pTrunks));
    EXPECT_EQ(pTrunks, ParentOf(pBranches));
    EXPECT_EQ(2.0f, Value(pTrunks, "Generation:Absolute:Number"));
    EXPECT_EQ(6, pBranches->GetProperty("Generation:Mode")->GetAsInt());
    EXPECT_EQ(1.0f, Value(pBranches, "Generation:Interval:Frequency"));
    EXPECT_EQ(3.0f, Value(pBranches, "Generation:Interval:Count"));
    EXPECT_EQ(0.0f, Value(pBranches, "Spine:Length:Absolute"));
    EXPECT_GT(Value(pBranches, "Spine:Length:+ % of parent"), 0.0f);
    // The branches' curves run over their parents (two bundles: the trunk and the ground).
    const auto* pLength =
        dynamic_cast<const CSplineProperty*>(pBranches->GetProperty("Spine:Length:+ % of parent"));
    ASSERT_NE(nullptr, pLength);
    EXPECT_LE(2, pLength->GetNumParentSplines());
    // The branches start half and two thirds up their trunks: First and Last widen that by a tenth.
    EXPECT_NEAR(0.45f, Value(pBranches, "Generation:First"), 5e-3f);
    EXPECT_NEAR(0.7333f, Value(pBranches, "Generation:Last"), 5e-3f);
}

TEST_F(SketchGenerators, TheWholePassIsOneUndoStepThatTakesEverythingAway)
{
    DrawTwoTrunksWithABranchEach();
    const std::size_t uiGenerators = m_cModel.GetGenerators().size();
    const std::size_t uiLinks = m_cModel.GetLinks().size();
    m_cSketch.MakeGenerators();
    m_cDocument.EndUndoBufferRecord();
    ASSERT_EQ(1u, m_cDocument.GetUndoBuffer().size());
    EXPECT_EQ("sketch", m_cDocument.GetUndoBuffer().back()->m_strLabel);
    ASSERT_EQ(uiGenerators + 2, m_cModel.GetGenerators().size());
    m_cDocument.Undo();
    EXPECT_EQ(uiGenerators, m_cModel.GetGenerators().size());
    EXPECT_EQ(uiLinks, m_cModel.GetLinks().size());
    EXPECT_TRUE(m_cModel.GetForceObjects().empty());
    m_cDocument.Redo();
    EXPECT_NE(nullptr, Named("Branches"));
    EXPECT_EQ(3u, m_cModel.GetForceObjects().size());
}

// What a model computes, computed to the end: per generator in list order its name and the bits of its
// nodes' positions and sizes.
std::vector<std::string> Computed(CTreeModel& cModel)
{
    for (int i = 0; i < 50 && (i == 0 || cModel.IsComputeNeeded() || cModel.IsComputing()); ++i)
        cModel.Compute();
    std::vector<std::string> vComputed;
    for (CGenerator* pGenerator : cModel.GetGenerators())
    {
        std::string strLine = pGenerator->GetName() + ":";
        for (CNode* pNode : pGenerator->GetNodes())
        {
            const OrlVec4 vecPlace = pNode->GetPositionAndSize(true, false);
            for (const float f : {vecPlace.x, vecPlace.y, vecPlace.z, vecPlace.w})
            {
                std::uint32_t uiBits = 0;
                std::memcpy(&uiBits, &f, sizeof(uiBits));
                strLine += " " + std::to_string(uiBits);
            }
        }
        vComputed.push_back(strLine);
    }
    return vComputed;
}

// The sketched tree computes the same on 16 threads as, after saving and reading it again, on one.
TEST_F(SketchGenerators, TheSketchedTreeIsTheSameOnOneAndSixteenThreadsAndAfterReading)
{
    DrawTwoTrunksWithABranchEach();
    m_cSketch.MakeGenerators();
    m_cDocument.EndUndoBufferRecord();
    std::vector<std::string> vSixteen;
    {
        dvtest::ScopedThreadCount cThreads(16);
        vSixteen = Computed(m_cModel);
    }
    ASSERT_EQ(m_cModel.GetGenerators().size(), vSixteen.size());
    const CGenerator* pBranches = Named("Branches");
    ASSERT_NE(nullptr, pBranches);
    EXPECT_FALSE(pBranches->GetNodes().empty());
    const std::string strPath = m_cDir.File("sketched.dvm");
    ASSERT_TRUE(m_cDocument.SaveCopy(strPath, false));
    dvtest::ScopedThreadCount cThreads(1);
    CTreeDocument cRead;
    ASSERT_TRUE(cRead.LoadFile(strPath, false, nullptr, false));
    EXPECT_EQ(vSixteen, Computed(cRead.GetModel()));
}

TEST_F(SketchGenerators, ASketchWithoutStrokesAddsOnlyTheForces)
{
    const std::size_t uiGenerators = m_cModel.GetGenerators().size();
    m_cSketch.MakeGenerators();
    EXPECT_EQ(uiGenerators, m_cModel.GetGenerators().size());
    EXPECT_EQ(3u, m_cModel.GetForceObjects().size());
}

// A template that adds no generator, or none at all, stops the pass at that level with an error and
// leaves every generator there was as it was: none is linked again (the start generator would become its
// own descendant).
TEST_F(SketchGenerators, ATemplateThatAddsNoGeneratorStopsThePassAndTouchesNothing)
{
    const struct
    {
        const char* m_szTemplate;
        const char* m_szMessage;
    } asCases[] = {{"<Dravolith><Generators></Generators></Dravolith>", "holds no generator"},
                   {nullptr, "could not be loaded"}};
    for (const auto& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szMessage);
        SysApp().Clear();
        SysApp().SetExePath(m_cDir.Path() + "/bin");
        CTreeDocument cDocument;
        CTreeModel& cModel = cDocument.GetModel();
        CSketch cSketch;
        cSketch.SetDocument(&cDocument);
        Draw(cSketch, Straight(OrlVec2(0.0f, 0.0f), OrlVec2(0.0f, 30.0f), 16));
        const std::string strTrunk = m_cDir.Path() + "/app_data/sketch/trunk.dvt";
        std::filesystem::remove(strTrunk);
        if (sCase.m_szTemplate != nullptr)
            m_cDir.WriteFile("app_data/sketch/trunk.dvt", sCase.m_szTemplate);
        const std::vector<CGenerator*> vBefore = cModel.GetGenerators();
        const std::size_t uiLinks = cModel.GetLinks().size();
        const std::string strStartName = cModel.GetStartGenerator()->GetName();
        cSketch.MakeGenerators();
        EXPECT_EQ(vBefore, cModel.GetGenerators());
        EXPECT_EQ(uiLinks, cModel.GetLinks().size());
        EXPECT_EQ(strStartName, cModel.GetStartGenerator()->GetName());
        EXPECT_TRUE(SysApp().Contains(sCase.m_szMessage)) << testing::PrintToString(SysApp().Messages());
        EXPECT_TRUE(SysApp().Contains("<error>"));
    }
}

// A template whose generator lacks a property the sketch writes: the property is skipped with a warning
// naming it, the rest is written.
TEST_F(SketchGenerators, APropertyTheTemplateLacksIsSkippedWithAWarningNamingIt)
{
    Draw(m_cSketch, Straight(OrlVec2(0.0f, 0.0f), OrlVec2(0.0f, 30.0f), 16));
    // A spine generator has no late noise.
    const std::string strTrunk = m_cDir.Path() + "/app_data/sketch/trunk.dvt";
    std::filesystem::remove(strTrunk);
    {
        CTreeDocument cTemplate;
        CTreeModel& cModel = cTemplate.GetModel();
        CGenerator* pGenerator = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Spine"));
        ASSERT_NE(nullptr, pGenerator);
        ASSERT_NE(nullptr, CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pGenerator));
        pGenerator->SetLevel(1);
        pGenerator->Select(true);
        ASSERT_TRUE(cTemplate.SaveTemplateFile(strTrunk));
    }
    m_cSketch.MakeGenerators();
    CGenerator* pTrunk = Named("Trunk");
    ASSERT_NE(nullptr, pTrunk);
    EXPECT_EQ(nullptr, pTrunk->GetProperty("Spine:Noise:Late:Turbulence"));
    EXPECT_TRUE(SysApp().Contains("'Spine:Noise:Late:Turbulence'"))
        << testing::PrintToString(SysApp().Messages());
    EXPECT_TRUE(SysApp().Contains("<warning>"));
    EXPECT_EQ(3, pTrunk->GetProperty("Generation:Mode")->GetAsInt());
}
// The pad's form as it is laid out, and the attributes it shows but the sketch does not read: accepting
// with them changed makes the same generators as without.
TEST_F(SketchGenerators, ThePadsFormHoldsItsControlsAndItsAttributesChangeNothing)
{
    QSettings().clear();
    std::vector<std::vector<float>> vValues;
    for (const bool bChanged : {false, true})
    {
        CTreeDocument cDocument;
        CSketchPad cPad;
        cPad.SetTreeWindow(&cDocument);
        EXPECT_EQ("CSketchPad", cPad.objectName());
        EXPECT_EQ("Dialog", cPad.windowTitle());
        EXPECT_EQ(QSize(801, 910), cPad.size());
        const struct
        {
            const char* m_szName;
            const char* m_szText;
        } asLabels[] = {{"label", "Image"},       {"label_2", "X position"}, {"label_3", "Y position"},
                        {"label_4", "Scale"},     {"label_5", "Height"},     {"label_7", "Target"},
                        {"label_6", "Leaf style"}};
        for (const auto& sLabel : asLabels)
        {
            const auto* pLabel = cPad.findChild<QLabel*>(sLabel.m_szName);
            ASSERT_NE(nullptr, pLabel) << sLabel.m_szName;
            EXPECT_EQ(sLabel.m_szText, pLabel->text());
        }
        EXPECT_EQ("Background image", cPad.findChild<QGroupBox*>("groupBox_2")->title());
        EXPECT_EQ("Attributes", cPad.findChild<QGroupBox*>("groupBox")->title());
        EXPECT_EQ("Choose...", cPad.findChild<QPushButton*>("m_pwChooseImage")->text());
        for (const char* szWheel : {"m_pwXWheel", "m_pwYWheel", "m_pwScaleWheel"})
            EXPECT_NE(nullptr, cPad.findChild<CThumbWheel*>(szWheel)) << szWheel;
        auto* pTarget = cPad.findChild<QComboBox*>("comboBox_2");
        auto* pLeaves = cPad.findChild<QComboBox*>("comboBox");
        auto* pHeight = cPad.findChild<QDoubleSpinBox*>("doubleSpinBox");
        ASSERT_TRUE(pTarget != nullptr && pLeaves != nullptr && pHeight != nullptr);
        EXPECT_EQ((QStringList{"VFX (polygonal)", "VFX (subdivision surface)", "Real-time"}),
                  (QStringList{pTarget->itemText(0), pTarget->itemText(1), pTarget->itemText(2)}));
        EXPECT_EQ((QStringList{"Broadleaf", "Needles"}),
                  (QStringList{pLeaves->itemText(0), pLeaves->itemText(1)}));
        auto* pBox = cPad.findChild<QDialogButtonBox*>("m_pwButtonBox");
        ASSERT_NE(nullptr, pBox);
        EXPECT_EQ(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, pBox->standardButtons());

        if (bChanged)
        {
            pTarget->setCurrentIndex(2);
            pLeaves->setCurrentIndex(1);
            pHeight->setValue(42.0);
        }
        Draw(*cPad.GetSketch(), Straight(OrlVec2(0.0f, 0.0f), OrlVec2(0.0f, 30.0f), 16));
        Draw(*cPad.GetSketch(), Straight(OrlVec2(0.0f, 12.0f), OrlVec2(8.0f, 20.0f), 8));
        emit pBox->accepted();
        std::vector<float> vMade;
        for (const CGenerator* pGenerator : cDocument.GetModel().GetGenerators())
            if (pGenerator != cDocument.GetModel().GetTreeGenerator())
                for (const char* szProperty : {"Generation:First", "Generation:Last", "Spine:Length:Absolute",
                                               "Spine:Length:+ % of parent", "Spine:Orientation:Start angle"})
                    if (const auto* pCurve =
                            dynamic_cast<const CSplineProperty*>(pGenerator->GetProperty(szProperty)))
                        vMade.push_back(pCurve->m_fValue);
        vValues.push_back(vMade);
    }
    ASSERT_EQ(2u, vValues.size());
    // Five values of the trunk's and five of the branches'.
    EXPECT_EQ(10u, vValues[0].size());
    EXPECT_EQ(vValues[0], vValues[1]);
    // Closing wrote the placement it had: no picture, at the origin, scale 1.
    QSettings cSettings;
    EXPECT_EQ(QString(), cSettings.value("SketchImage").toString());
    EXPECT_EQ(0.0f, cSettings.value("SketchX").toFloat());
    EXPECT_EQ(1.0f, cSettings.value("SketchScale").toFloat());
    cSettings.clear();
}
} // namespace
