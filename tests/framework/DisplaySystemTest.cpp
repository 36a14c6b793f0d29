/*
 * Pins down the base display system's behaviour without an OpenGL context: its default answers,
 * the window state it keeps, what copying carries over, and the viewport record. That record is
 * static and shared by all display systems, so the fixture zeroes it after each test; the last
 * test relies on finding it at zero. The other state belongs to each system and starts fresh with
 * the object.
 */
#include "framework/OrlDisplaySystem.h"

#include "framework/OrlDisplayObject.h"
#include "framework/OrlInputState.h"

#include "tests/support/DomainAsserts.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
// Supplies a class ID and a type name and overrides nothing else, so the other answers come from
// the base class.
class CTestDisplaySystem : public OrlDisplaySystem
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Test display system"; }
};

// Puts the viewport record back to zero, as a program that has drawn nothing has it.
class DisplaySystemTest : public testing::Test
{
protected:
    void TearDown() override { OrlDisplaySystem::SetCurrentViewportInfo(0, 0, 0, 0, 0, 0); }
};
} // namespace

TEST_F(DisplaySystemTest, ANewDisplaySystemAnswersTheNeutralDefaults)
{
    CTestDisplaySystem cSystem;
    EXPECT_EQ("Display System Template", cSystem.GetName());
    EXPECT_VEC4_NEAR(cSystem.GetIconColor(), OrlVec4(0.85f, 0.5f, 0.9f, 1.0f), 0.0f);
    EXPECT_EQ(5, cSystem.GetCategory());
    EXPECT_TRUE(cSystem.NeedsRedraw());
    EXPECT_TRUE(cSystem.IsAllowedOpenOnLoad());
    EXPECT_TRUE(cSystem.AllowFocusManipulation());
    EXPECT_FALSE(cSystem.AllowMultisampling());
    EXPECT_FALSE(cSystem.IsCameraMoving());
    EXPECT_FALSE(cSystem.IsManagingScreenClears());
    EXPECT_FALSE(cSystem.IsSwapSuspended());
    EXPECT_TRUE(cSystem.BailOutIfProgressDialogIsUp());
    EXPECT_VEC4_NEAR(cSystem.GetClearColor(), OrlVec4(0, 0, 0, 0), 0.0f);
    EXPECT_EQ(unsigned(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT),
              cSystem.GetClearBit());
    EXPECT_EQ(nullptr, cSystem.GetDisplayObjects());

    // Starts at 7 so that the zeros below prove the call wrote both outputs. A system that was
    // never resized reports 0 by 0.
    unsigned int uiWidth = 7;
    unsigned int uiHeight = 7;
    cSystem.GetWindowSize(uiWidth, uiHeight, true);
    EXPECT_EQ(0u, uiWidth);
    EXPECT_EQ(0u, uiHeight);

    const OrlDisplaySystem::STabletData& sTablet = cSystem.GetTabletData();
    EXPECT_FALSE(sTablet.m_bActive);
    for (std::int32_t iValue : sTablet.m_aiValues)
    {
        EXPECT_EQ(0, iValue);
    }

    // The hooks with outputs leave them alone.
    OrlMouseState cMouse;
    // The values passed in differ from what a cleared output would hold, so a hook that wrote a
    // default would be caught.
    bool bRedraw = true;
    EXPECT_FALSE(cSystem.MouseMotion(cMouse, OrlVec2(1, 2), bRedraw));
    EXPECT_TRUE(bRedraw);
    // Any non-null address will do, as only the pointer's value is compared afterwards.
    void* pInfo = &uiWidth;
    unsigned int uiCount = 3;
    OrlDisplaySystem::EToolbarDock eDock = OrlDisplaySystem::TOOLBAR_DOCK_LEFT;
    EXPECT_FALSE(cSystem.GetToolbarInfo(pInfo, uiCount, eDock));
    EXPECT_EQ(&uiWidth, pInfo);
    EXPECT_EQ(3u, uiCount);
    EXPECT_EQ(OrlDisplaySystem::TOOLBAR_DOCK_LEFT, eDock);
    std::vector<OrlDisplayObject*> vObjects;
    cSystem.GetDisplayObjects(vObjects);
    EXPECT_TRUE(vObjects.empty());
}

TEST_F(DisplaySystemTest, RedrawSizeTabletAndOpenOnLoadAreKept)
{
    CTestDisplaySystem cSystem;
    // A new system already wants a redraw, so the flag has to be reset before Redraw can be seen
    // to set it.
    cSystem.ResetRedrawFlag();
    EXPECT_FALSE(cSystem.NeedsRedraw());
    cSystem.Redraw();
    EXPECT_TRUE(cSystem.NeedsRedraw());

    cSystem.WindowResized(640, 480);
    unsigned int uiWidth = 0;
    unsigned int uiHeight = 0;
    cSystem.GetWindowSize(uiWidth, uiHeight, false);
    EXPECT_EQ(640u, uiWidth);
    EXPECT_EQ(480u, uiHeight);

    OrlDisplaySystem::STabletData sTablet;
    sTablet.m_bActive = true;
    sTablet.m_aiValues[5] = -9;
    cSystem.SetTabletData(sTablet);
    EXPECT_TRUE(cSystem.GetTabletData().m_bActive);
    EXPECT_EQ(-9, cSystem.GetTabletData().m_aiValues[5]);

    cSystem.SetAllowOpenOnLoad(false);
    EXPECT_FALSE(cSystem.IsAllowedOpenOnLoad());
}

TEST_F(DisplaySystemTest, CopiesTakeTheWindowStateButNotTheTabletRecord)
{
    CTestDisplaySystem cSource;
    cSource.SetName("source");
    cSource.WindowResized(300, 200);
    // Redraw and open-on-load both start as true. Turning them off in the source tells a copied
    // value from a default one.
    cSource.ResetRedrawFlag();
    cSource.SetAllowOpenOnLoad(false);
    OrlDisplaySystem::STabletData sTablet;
    sTablet.m_bActive = true;
    sTablet.m_aiValues[0] = 4;
    cSource.SetTabletData(sTablet);

    const CTestDisplaySystem cCopy(cSource);
    unsigned int uiWidth = 0;
    unsigned int uiHeight = 0;
    const_cast<CTestDisplaySystem&>(cCopy).GetWindowSize(uiWidth, uiHeight, false);
    EXPECT_EQ(300u, uiWidth);
    EXPECT_EQ(200u, uiHeight);
    EXPECT_FALSE(const_cast<CTestDisplaySystem&>(cCopy).NeedsRedraw());
    EXPECT_FALSE(const_cast<CTestDisplaySystem&>(cCopy).IsAllowedOpenOnLoad());
    // The source's tablet is active with 4 in its first value, yet the copy starts with a cleared
    // record.
    EXPECT_FALSE(cCopy.GetTabletData().m_bActive);
    EXPECT_EQ(0, cCopy.GetTabletData().m_aiValues[0]);

    CTestDisplaySystem cAssigned;
    OrlDisplaySystem::STabletData sOwn;
    // The target gets a value in a slot the source leaves at 0, while the source has 4 in slot 0.
    // After assigning, 8 and 0 show that the target kept its whole record and that the two were
    // not merged.
    sOwn.m_aiValues[1] = 8;
    cAssigned.SetTabletData(sOwn);
    cAssigned = cSource;
    cAssigned.GetWindowSize(uiWidth, uiHeight, false);
    EXPECT_EQ(300u, uiWidth);
    EXPECT_FALSE(cAssigned.NeedsRedraw());
    EXPECT_FALSE(cAssigned.IsAllowedOpenOnLoad());
    EXPECT_EQ(8, cAssigned.GetTabletData().m_aiValues[1]);
    EXPECT_EQ(0, cAssigned.GetTabletData().m_aiValues[0]);
}

TEST_F(DisplaySystemTest, TheViewportRecordIsSharedAndPlacesViewportPixelsInTheWindow)
{
    // Starting at -1 shows that the zeros read below were really written by the call.
    int nX = -1;
    int nY = -1;
    int nWidth = -1;
    int nHeight = -1;
    OrlDisplaySystem::GetCurrentViewportInfo(nX, nY, nWidth, nHeight);
    EXPECT_EQ(0, nX);
    EXPECT_EQ(0, nWidth);

    // The first four values come back from GetCurrentViewportInfo. The last two are the window
    // size, which that call does not return.
    OrlDisplaySystem::SetCurrentViewportInfo(5, 6, 200, 100, 400, 300);
    OrlDisplaySystem::GetCurrentViewportInfo(nX, nY, nWidth, nHeight);
    EXPECT_EQ(5, nX);
    EXPECT_EQ(6, nY);
    EXPECT_EQ(200, nWidth);
    EXPECT_EQ(100, nHeight);

    int nScreenX = 0;
    int nScreenY = 0;
    // Adds the viewport's origin to a position inside it: 5 + 3 = 8 and 6 + 4 = 10.
    OrlDisplaySystem::GetScreenCoordinate(3, 4, nScreenX, nScreenY);
    EXPECT_EQ(8, nScreenX);
    EXPECT_EQ(10, nScreenY);
}
