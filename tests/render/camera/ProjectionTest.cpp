/*
 * Checks the state and arithmetic that projection kinds have in common, through a minimal concrete
 * kind that stores the drags it is handed. The fixture brings the grid, the camera record and an
 * application whose clock, m_dNow, the tests set by hand, so capture steps do not depend on real
 * time. Mouse tests go through press, motion and release; the tests of saved views go through an
 * XML document in memory, by way of Saved and LoadFrom. The view grid's tests call CViewGrid
 * directly, without the fixture. The letterbox offsets are static and outlive a test, so the test
 * that sets them puts them back to zero.
 */
#include "render/camera/CProjection.h"
#include "render/camera/CViewGrid.h"

#include "tests/render/camera/ProjectionFixture.h"

#include "framework/OrlInputState.h"
#include "framework/OrlXMLInterface.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

using dvtest::ProjectionFixture;

namespace
{
// A projection kind that records the synthetic drags the capture camera hands to it.
class CRecordingProjection : public CProjection
{
public:
    using CProjection::CProjection;
    void PrepareToRender(bool /*bPicking*/) override {}
    std::string GetName() const override { return "recording"; }
    EType GetType() const override { return PERSPECTIVE; }
    void ZoomAll(const OrlVec3&, const OrlVec3&, float) override {}
    void ZoomRegion(OrlBox3&, const OrlVec3&, const OrlVec3&, float) override {}
    void ZoomPrevious() override {}
    // Appends without looking at the values, so a drag of four zeros still adds an entry. The size
    // of m_vSteps thus tells a drag of zero from no drag at all.
    void StepSequence(float fLeftX, float fLeftY, float fMiddleX, float fMiddleY) override
    {
        m_vSteps.push_back({fLeftX, fLeftY, fMiddleX, fMiddleY});
    }

    struct SStep
    {
        // In the order of StepSequence's parameters: left x, left y, middle x, middle y.
        float m_afValues[4];
    };
    std::vector<SStep> m_vSteps;
};

class ProjectionTest : public ProjectionFixture
{
protected:
    // Holds pointers into the fixture's base class, which is constructed before this member and
    // destroyed after it.
    CRecordingProjection m_cProjection{&m_cGrid, &m_cRecord};
    OrlMouseState m_cMouse;
};

// The text of the projection's saved elements.
std::string Saved(CProjection& cProjection)
{
    OrlMasterXMLInterface cXml;
    // Gives the document its root before Save adds elements; the tests look for the saved children
    // under this same name.
    cXml.NewData("Projection_Upper_Left", "");
    cProjection.Save(&cXml);
    return cXml.SaveDataToString();
}

// Loads the projection from a document whose root holds the given children.
bool LoadFrom(CProjection& cProjection, const std::string& strChildren)
{
    OrlMasterXMLInterface cXml;
    // A document that does not parse marks the calling test as failed without ending it. The
    // returned value is the answer of Load alone.
    EXPECT_TRUE(
        cXml.LoadDataFromString("<Projection_Upper_Left>" + strChildren + "</Projection_Upper_Left>"));
    return cProjection.Load(&cXml);
}
} // namespace

TEST_F(ProjectionTest, APressRecordsThePositionAndTellsTheGrid)
{
    EXPECT_FALSE(m_cProjection.LeftMouseDown(40, 30, m_cMouse, true, false));
    int nX = 0;
    int nY = 0;
    m_cGrid.GetMouseCoordinates(nX, nY);
    EXPECT_EQ(nX, 40);
    EXPECT_EQ(nY, 30);
    EXPECT_EQ(m_cProjection.GetMouseX(), 40);
    EXPECT_TRUE(m_cProjection.IsLeftButtonDown());
    // The distance counts from the press, so a press without motion has moved by nothing.
    EXPECT_FALSE(m_cProjection.MovedEnough());
}

TEST_F(ProjectionTest, OnlyAMoveOfMoreThanThreePixelsHasMoved)
{
    struct SCase
    {
        int m_nDx;
        int m_nDy;
        bool m_bMoved;
    };
    // More than 3 on either axis counts; exactly 3, and coming back, do not.
    const SCase asCases[] = {{3, 0, false}, {0, -3, false}, {3, 3, false}, {4, 0, true},
                             {0, -4, true}, {-4, 2, true},  {0, 0, false}};
    for (const SCase& sCase : asCases)
    {
        // The cases share one projection, so each press has to start a new measurement: {0, 0}
        // expects false right after {-4, 2} has moved.
        m_cProjection.MiddleMouseDown(100, 100, m_cMouse, true);
        bool bMoved = false;
        // Away first: only the position at the end counts.
        m_cProjection.MouseMotion(100 + 10 * sCase.m_nDx + 20, 100, 0, 0, m_cMouse, true, bMoved);
        // For {3, 0} the pointer first goes to x = 150, far beyond the limit, and then back to
        // 103, which is 3 from the press. A flag that stayed set after the first motion would fail
        // here.
        m_cProjection.MouseMotion(100 + sCase.m_nDx, 100 + sCase.m_nDy, 0, 0, m_cMouse, true, bMoved);
        EXPECT_EQ(m_cProjection.MovedEnough(), sCase.m_bMoved) << sCase.m_nDx << ", " << sCase.m_nDy;
        // Ends the drag so that the next case begins with no button down.
        m_cProjection.MiddleMouseUp(0, 0, m_cMouse, true);
    }
}

TEST_F(ProjectionTest, AReleaseAnswersWhetherTheOtherButtonIsStillDown)
{
    // The middle button goes down first and comes up last, so the left release answers true and
    // the middle one false. The second half swaps the roles, which shows that neither button is
    // treated differently.
    m_cProjection.MiddleMouseDown(5, 5, m_cMouse, true);
    m_cProjection.LeftMouseDown(5, 5, m_cMouse, true, false);
    EXPECT_TRUE(m_cProjection.LeftMouseUp(5, 5, m_cMouse, true));
    EXPECT_FALSE(m_cProjection.MiddleMouseUp(5, 5, m_cMouse, true));

    m_cProjection.LeftMouseDown(5, 5, m_cMouse, true, false);
    m_cProjection.MiddleMouseDown(5, 5, m_cMouse, true);
    EXPECT_TRUE(m_cProjection.MiddleMouseUp(5, 5, m_cMouse, true));
    EXPECT_FALSE(m_cProjection.LeftMouseUp(5, 5, m_cMouse, true));
    EXPECT_FALSE(m_cProjection.IsLeftButtonDown());
}

TEST_F(ProjectionTest, AViewWithASideOfZeroKeepsAnAspectRatioOfOne)
{
    struct SCase
    {
        unsigned int m_uiWidth;
        unsigned int m_uiHeight;
        float m_fAspect;
    };
    const SCase asCases[] = {
        {200, 100, 2.0f}, {100, 400, 0.25f}, {300, 0, 1.0f}, {0, 300, 1.0f}, {0, 0, 1.0f}};
    for (const SCase& sCase : asCases)
    {
        // The ratio is width over height, 200 / 100 = 2. The case 300 x 0 comes after a ratio of
        // 0.25 and expects 1, so a zero side must reset the ratio and not keep the last one, while
        // the sizes themselves are stored as given.
        m_cProjection.SetProjectionDimensions(sCase.m_uiWidth, sCase.m_uiHeight);
        EXPECT_EQ(m_cProjection.GetAspect(), sCase.m_fAspect) << sCase.m_uiWidth << " x " << sCase.m_uiHeight;
        EXPECT_EQ(m_cProjection.GetWidth(), sCase.m_uiWidth);
        EXPECT_EQ(m_cProjection.GetHeight(), sCase.m_uiHeight);
    }
}

TEST_F(ProjectionTest, TheFirstCaptureStepOnlyRecordsTheTime)
{
    // Advance answers whether the capture camera is on, not whether a drag was sent: false here,
    // then true for the first step although that one sends nothing.
    EXPECT_FALSE(m_cProjection.Advance());
    m_cProjection.SetCaptureCameraData(true, 1.0f, -2.0f, 0.0f, 0.0f);
    m_cApp.m_dNow = 10.0;
    EXPECT_TRUE(m_cProjection.Advance());
    EXPECT_TRUE(m_cProjection.m_vSteps.empty());
    // Half a second later: 10 pixels a second per unit rate; zero middle rates still send a drag.
    m_cApp.m_dNow = 10.5;
    // 0.5 s x 10 x 1 gives 5 for left x, and 0.5 s x 10 x -2 gives -10 for left y.
    EXPECT_TRUE(m_cProjection.Advance());
    ASSERT_EQ(m_cProjection.m_vSteps.size(), 1u);
    const float* afStep = m_cProjection.m_vSteps[0].m_afValues;
    EXPECT_FLOAT_EQ(afStep[0], 5.0f);
    EXPECT_FLOAT_EQ(afStep[1], -10.0f);
    EXPECT_EQ(afStep[2], 0.0f);
    EXPECT_EQ(afStep[3], 0.0f);
}

TEST_F(ProjectionTest, TurningTheCaptureCameraOffAndOnMakesNoJump)
{
    m_cProjection.SetCaptureCameraData(true, 1.0f, 0.0f, 0.0f, 0.0f);
    m_cApp.m_dNow = 1.0;
    m_cProjection.Advance();
    // Turning the camera off has to forget the recorded time. If the 1.0 survived, the step at
    // 60.0 would cover 59 seconds and send a drag of 590 pixels.
    m_cProjection.SetCaptureCameraData(false, 1.0f, 0.0f, 0.0f, 0.0f);
    m_cApp.m_dNow = 50.0;
    EXPECT_FALSE(m_cProjection.Advance());
    m_cProjection.SetCaptureCameraData(true, 1.0f, 0.0f, 0.0f, 0.0f);
    m_cApp.m_dNow = 60.0;
    m_cProjection.Advance();
    EXPECT_TRUE(m_cProjection.m_vSteps.empty());
    m_cApp.m_dNow = 60.1;
    m_cProjection.Advance();
    ASSERT_EQ(m_cProjection.m_vSteps.size(), 1u);
    // 0.1 s x 10 pixels; the tolerance is there because 60.1 - 60.0 is not exactly 0.1 in binary.
    EXPECT_NEAR(m_cProjection.m_vSteps[0].m_afValues[0], 1.0f, 1e-4f);
}

TEST_F(ProjectionTest, CaptureStepsKeepTheirSizeAfterDaysOfUptime)
{
    // Ten days in seconds: a float of that size cannot tell 10 ms apart.
    m_cProjection.SetCaptureCameraData(true, 1.0f, 0.0f, 0.0f, 0.0f);
    m_cApp.m_dNow = 864000.0;
    m_cProjection.Advance();
    // Near 864000 neighbouring floats are 0.0625 apart, so 864000.01 would round to 864000 and the
    // step would be 0. The times must be kept and subtracted as doubles to give 0.01 s x 10 = 0.1.
    m_cApp.m_dNow = 864000.01;
    m_cProjection.Advance();
    ASSERT_EQ(m_cProjection.m_vSteps.size(), 1u);
    EXPECT_NEAR(m_cProjection.m_vSteps[0].m_afValues[0], 0.1f, 1e-4f);
}

TEST_F(ProjectionTest, TheLetterboxOffsetsAreSharedByEveryProjection)
{
    CRecordingProjection cOther(&m_cGrid, &m_cRecord);
    CProjection::SetAspectRatioAjustment(12, 0);
    // Starts from values that differ from the expected ones, so an output left unwritten is
    // noticed.
    int nX = -1;
    int nY = -1;
    CProjection::GetAspectRatioAjustment(nX, nY);
    EXPECT_EQ(nX, 12);
    EXPECT_EQ(nY, 0);
    CProjection::SetAspectRatioAjustment(0, 0);
    CProjection::GetAspectRatioAjustment(nX, nY);
    EXPECT_EQ(nX, 0);
}

TEST_F(ProjectionTest, TheCommonElementsAreWrittenInTheirOrder)
{
    m_cProjection.SetExtents(OrlBox3(OrlVec3(-1.0f, -2.0f, -3.0f), OrlVec3(4.0f, 5.0f, 6.5f)));
    m_cProjection.SetProjectionDimensions(640, 480);
    m_cProjection.SetShowBackground(false);
    // Parsed with pugixml directly and not with the framework's reader, so a mistake that writer
    // and reader had in common would still show.
    pugi::xml_document cDocument;
    ASSERT_TRUE(cDocument.load_string(Saved(m_cProjection).c_str()));
    const pugi::xml_node cRoot = cDocument.child("Projection_Upper_Left");
    std::vector<std::string> vNames;
    for (const pugi::xml_node& cChild : cRoot.children())
    {
        vNames.push_back(cChild.name());
    }
    const std::vector<std::string> vExpected = {"m_boxExtents_m_vecMin_0",
                                                "m_boxExtents_m_vecMin_1",
                                                "m_boxExtents_m_vecMin_2",
                                                "m_boxExtents_m_vecMax_0",
                                                "m_boxExtents_m_vecMax_1",
                                                "m_boxExtents_m_vecMax_2",
                                                "m_uiWidth",
                                                "m_uiHeight",
                                                "m_fAspectRatio",
                                                "m_bShowBackground"};
    // Compares the whole list, so a missing, added or swapped element fails. Whoever adds a common
    // element has to extend vExpected at the same place.
    EXPECT_EQ(vNames, vExpected);
    EXPECT_FLOAT_EQ(cRoot.child("m_boxExtents_m_vecMin_1").text().as_float(), -2.0f);
    EXPECT_FLOAT_EQ(cRoot.child("m_boxExtents_m_vecMax_2").text().as_float(), 6.5f);
    EXPECT_EQ(cRoot.child("m_uiWidth").text().as_int(), 640);
    EXPECT_NEAR(cRoot.child("m_fAspectRatio").text().as_float(), 4.0f / 3.0f, 1e-6f);
    EXPECT_STREQ(cRoot.child("m_bShowBackground").text().get(), "false");
}

TEST_F(ProjectionTest, ALoadRestoresWhatASaveWrote)
{
    m_cProjection.SetExtents(OrlBox3(OrlVec3(-1.0f, -2.0f, -3.0f), OrlVec3(4.0f, 5.0f, 6.5f)));
    m_cProjection.SetProjectionDimensions(640, 480);
    m_cProjection.SetShowBackground(false);
    const std::string strSaved = Saved(m_cProjection);
    // A new projection, so the values checked below can only come from the document and not from
    // the earlier setters.
    CRecordingProjection cLoaded(&m_cGrid, &m_cRecord);
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromString(strSaved));
    EXPECT_TRUE(cLoaded.Load(&cXml));
    EXPECT_EQ(cLoaded.GetExtents().m_vecMax.z, 6.5f);
    EXPECT_EQ(cLoaded.GetWidth(), 640u);
    EXPECT_EQ(cLoaded.GetHeight(), 480u);
    EXPECT_FALSE(cLoaded.GetShowBackground());
    EXPECT_TRUE(m_cApp.Messages().empty());
}

TEST_F(ProjectionTest, AnElementWithoutChildrenTakesTheDefaults)
{
    // Values other than the defaults go in first, to show that Load overwrites them: 30 x 10 has a
    // ratio of 3, which must return to 1.
    m_cProjection.SetShowBackground(false);
    m_cProjection.SetProjectionDimensions(30, 10);
    EXPECT_TRUE(LoadFrom(m_cProjection, ""));
    // The background shows, the extents are empty until the display system sets them.
    EXPECT_TRUE(m_cProjection.GetShowBackground());
    EXPECT_FALSE(m_cProjection.GetExtents().IsValid());
    // An empty box is stored inside out, its minimum above its maximum, which is why IsValid
    // answers false.
    EXPECT_EQ(m_cProjection.GetExtents().m_vecMin.x, FLT_MAX);
    EXPECT_EQ(m_cProjection.GetExtents().m_vecMax.y, -FLT_MAX);
    EXPECT_EQ(m_cProjection.GetWidth(), 0u);
    EXPECT_EQ(m_cProjection.GetAspect(), 1.0f);
    EXPECT_TRUE(m_cApp.Messages().empty());
}

TEST_F(ProjectionTest, ValuesThatAreNotFiniteTakeTheirDefaultsWithOneWarning)
{
    // 1e39 is a valid number but exceeds the largest float, about 3.4e38, and -5 does not fit an
    // unsigned width. The -1 and the 20 among them must survive: a bad value costs only itself.
    EXPECT_TRUE(LoadFrom(m_cProjection, "<m_boxExtents_m_vecMin_0>nan</m_boxExtents_m_vecMin_0>"
                                        "<m_boxExtents_m_vecMax_0>1e39</m_boxExtents_m_vecMax_0>"
                                        "<m_boxExtents_m_vecMin_1>-1</m_boxExtents_m_vecMin_1>"
                                        "<m_uiWidth>-5</m_uiWidth><m_uiHeight>20</m_uiHeight>"
                                        "<m_fAspectRatio>inf</m_fAspectRatio>"));
    EXPECT_EQ(m_cProjection.GetExtents().m_vecMin.x, FLT_MAX);
    EXPECT_EQ(m_cProjection.GetExtents().m_vecMax.x, -FLT_MAX);
    EXPECT_EQ(m_cProjection.GetExtents().m_vecMin.y, -1.0f);
    EXPECT_EQ(m_cProjection.GetWidth(), 0u);
    EXPECT_EQ(m_cProjection.GetHeight(), 20u);
    EXPECT_EQ(m_cProjection.GetAspect(), 1.0f);
    // A single warning has to name all four rejected elements.
    ASSERT_EQ(m_cApp.Count("<warning>"), 1);
    for (const char* pszName :
         {"m_boxExtents_m_vecMin_0", "m_boxExtents_m_vecMax_0", "m_uiWidth", "m_fAspectRatio"})
    {
        EXPECT_TRUE(m_cApp.Contains(pszName)) << pszName;
    }
}

TEST(ViewGridTest, TheLineStepGrowsUntilASideNeedsAtMostAThousandLines)
{
    struct SCase
    {
        float m_fIncrement;
        float m_fSide;
        float m_fStep;
    };
    // A step that is not finite or not above zero, or a side that is not finite, draws nothing.
    const SCase asCases[] = {
        {0.25f, 8.0f, 0.25f},  {0.25f, 250.0f, 0.25f},  {0.25f, 251.0f, 0.5f},
        {1.0f, 1e6f, 1024.0f}, {0.0f, 8.0f, 0.0f},      {-1.0f, 8.0f, 0.0f},
        {NAN, 8.0f, 0.0f},     {0.25f, INFINITY, 0.0f}, {INFINITY, 8.0f, 0.0f},
    };
    for (const SCase& sCase : asCases)
    {
        // The step doubles until the side fits: 250 / 0.25 is exactly 1000 lines and stays, 251 /
        // 0.25 is 1004 and goes to 0.5. For 1e6 a step of 512 still needs 1954 lines, while 1024
        // needs 977.
        EXPECT_EQ(CViewGrid::LineStep(sCase.m_fIncrement, sCase.m_fSide), sCase.m_fStep)
            << sCase.m_fIncrement << " over " << sCase.m_fSide;
    }
    // The largest side there is still ends with a finite step.
    const float fStep = CViewGrid::LineStep(1e-30f, FLT_MAX);
    // Getting from 1e-30 to a thousandth of FLT_MAX takes over two hundred doublings, and none of
    // them may run into infinity.
    EXPECT_TRUE(std::isfinite(fStep));
    EXPECT_LE(FLT_MAX / fStep, 1000.0f);
}

TEST(ViewGridTest, TheSpacingIsAtLeastOneLine)
{
    CViewGrid cGrid;
    cGrid.SetSpacing(0.0f);
    EXPECT_EQ(cGrid.GetSpacing(), 1.0f);
    // A comparison with NaN is false, so the lower limit must be written in a way that lets NaN
    // end at 1 too.
    cGrid.SetSpacing(NAN);
    EXPECT_EQ(cGrid.GetSpacing(), 1.0f);
    cGrid.SetSpacing(5.0f);
    EXPECT_EQ(cGrid.GetSpacing(), 5.0f);
}
