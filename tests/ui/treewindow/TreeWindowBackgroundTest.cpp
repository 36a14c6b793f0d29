// The tree window's share of the views' background, without a widget: the clear colour from its packed
// colour setting, the gradient picture dropped by the styles that use no picture, the settings handed to
// the display system, and where the height ruler is drawn.

#include "ui/treewindow/CTreeWindow.h"

#include "model/tree/CTreeModel.h"

#include "framework/OrlProperty.h"

#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Each test builds a bare CTreeWindow, writes its property slots through Setting, calls one step
// of the window and reads the outcome back from the window, the same slots or the display system
// that View returns. The window and the display system keep state between calls, so within a test
// the order of the writes and calls matters.
class TreeWindowBackground : public testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared before the window is built, so that its constructor does not meet what an
        // earlier test left in the shared object.
        dvtest::SysApp().Clear();
        m_pWindow = std::make_unique<CTreeWindow>();
    }
    void TearDown() override
    {
        // The window goes first, so that its destructor runs before the shared object is cleared.
        m_pWindow.reset();
        dvtest::SysApp().Clear();
    }
    CTreeWindow& Window() { return *m_pWindow; }
    // The slot's pointer is dereferenced unchecked, so the slot must be one that the window has.
    OrlProperty& Setting(int nSlot) { return *Window().GetSetting(nSlot); }
    C3dDisplaySystem& View() { return Window().DisplaySystem(); }

    std::unique_ptr<CTreeWindow> m_pWindow;
};

TEST_F(TreeWindowBackground, TheClearColourIsThePackedColourByteByByte)
{
    // Red 0, green 0, blue 255, alpha 128.
    Setting(CTreeWindow::PROP_BACKGROUND_COLOR).SetAsColor(0x80FF0000u);
    // The lowest byte is red and the highest alpha: 0x80FF0000 splits into 00, 00, FF and 80, and
    // each byte is divided by 255.
    const OrlVec4 vecClear = Window().GetClearColor();
    EXPECT_FLOAT_EQ(vecClear.x, 0.0f);
    EXPECT_FLOAT_EQ(vecClear.y, 0.0f);
    EXPECT_FLOAT_EQ(vecClear.z, 1.0f);
    EXPECT_FLOAT_EQ(vecClear.w, 128.0f / 255.0f);
    // Read afresh on every call.
    Setting(CTreeWindow::PROP_BACKGROUND_COLOR).SetAsColor(0xFF000011u);
    EXPECT_FLOAT_EQ(Window().GetClearColor().x, 17.0f / 255.0f);
}

TEST_F(TreeWindowBackground, OnlyStylesWithoutAPictureDropTheGradientPicture)
{
    struct SCase
    {
        int m_nStyle;
        const char* m_szImage;
        const char* m_szAfter;
    };
    // The table below keeps pointers into this string, so it must outlive the loop and stay
    // unchanged.
    const std::string strGradient = "/opt/program/app_data/background_gradient.png";
    // The last row has a style without a picture but a picture of the user's own, which must
    // survive: the style alone does not empty the setting.
    const SCase asCases[] = {
        {C3dDisplaySystem::BACKGROUND_SOLID, strGradient.c_str(), ""},
        {C3dDisplaySystem::BACKGROUND_AMBIENT, strGradient.c_str(), ""},
        {C3dDisplaySystem::BACKGROUND_FULL_FRAME, strGradient.c_str(), strGradient.c_str()},
        {C3dDisplaySystem::BACKGROUND_SOLID, "/pictures/sky.png", "/pictures/sky.png"},
    };
    for (const SCase& s : asCases)
    {
        Setting(CTreeWindow::PROP_BACKGROUND_STYLE).SetAsInt(s.m_nStyle);
        Setting(CTreeWindow::PROP_BACKGROUND_IMAGE).SetAsString(s.m_szImage);
        Window().UpdateGradientBackground();
        EXPECT_EQ(Setting(CTreeWindow::PROP_BACKGROUND_IMAGE).GetAsString(), s.m_szAfter) << s.m_nStyle;
    }
}

TEST_F(TreeWindowBackground, TheSettingsReachTheDisplaySystemAndAnEmptyPictureAsksForNone)
{
    Setting(CTreeWindow::PROP_BACKGROUND_STYLE).SetAsInt(C3dDisplaySystem::BACKGROUND_PANORAMA);
    Setting(CTreeWindow::PROP_BACKGROUND_COLOR).SetAsColor(0xFF4080C0u);
    Setting(CTreeWindow::PROP_SHOW_GROUND).SetAsBool(false);
    Setting(CTreeWindow::PROP_SHOW_HEIGHT).SetAsBool(false);
    // These three values are exact in binary, so narrowing them from double to float loses
    // nothing.
    Setting(CTreeWindow::PROP_PANORAMA_CONTRAST).SetAsDouble(0.5);
    Setting(CTreeWindow::PROP_PANORAMA_BRIGHTNESS).SetAsDouble(-0.25);
    Setting(CTreeWindow::PROP_PANORAMA_ROTATION).SetAsDouble(1.5);
    Setting(CTreeWindow::PROP_BACKGROUND_IMAGE).SetAsString("");
    Window().ApplyBackgroundSettings();
    EXPECT_EQ(View().m_nBackgroundStyle, C3dDisplaySystem::BACKGROUND_PANORAMA);
    // 0xFF4080C0 has C0, 192, in its lowest byte for red and 40, 64, in its third for blue.
    EXPECT_FLOAT_EQ(View().GetBackgroundColor().x, 192.0f / 255.0f);
    EXPECT_FLOAT_EQ(View().GetBackgroundColor().z, 64.0f / 255.0f);
    EXPECT_FALSE(View().m_bShowGround);
    EXPECT_FALSE(View().m_bShowHeight);
    EXPECT_FLOAT_EQ(View().m_fPanoramaContrast, 0.5f);
    EXPECT_FLOAT_EQ(View().m_fPanoramaBrightness, -0.25f);
    EXPECT_FLOAT_EQ(View().m_fPanoramaRotation, 1.5f);
    // An empty picture name is handed over as this marker, which keeps it distinct from an empty
    // request, where nothing is asked for.
    EXPECT_EQ(View().m_sBackgroundRequest, "-*-");

    // The picture is asked for again only when its name changes.
    View().m_sBackgroundRequest.clear();
    // With the request emptied by hand and the name unchanged, a second call must leave it empty.
    Window().ApplyBackgroundSettings();
    EXPECT_TRUE(View().m_sBackgroundRequest.empty());
    Setting(CTreeWindow::PROP_BACKGROUND_IMAGE).SetAsString("sky_day.hdr");
    Window().ApplyBackgroundSettings();
    EXPECT_EQ(View().m_sBackgroundRequest, "sky_day.hdr");
}

TEST_F(TreeWindowBackground, TheHeightRulerStandsInEveryViewButTheTopViewOfAModelWithABox)
{
    C3dDisplaySystem& cView = View();
    Window().GetModel().SetExtents(OrlBox3(OrlVec3(-1, -1, 0), OrlVec3(1, 1, 10)));
    cView.m_nDrawViewport = C3dDisplaySystem::PT_UPPER_RIGHT;
    EXPECT_TRUE(cView.ShowsHeightIndicator());
    // The next expectation rests on this viewport looking along the z axis, so the test stops here
    // if its projection is another.
    ASSERT_EQ(cView.GetProjection(C3dDisplaySystem::PT_UPPER_LEFT)->GetType(), CProjection::XY_PLANE);
    cView.m_nDrawViewport = C3dDisplaySystem::PT_UPPER_LEFT;
    EXPECT_FALSE(cView.ShowsHeightIndicator());
    cView.m_nDrawViewport = C3dDisplaySystem::PT_LOWER_LEFT;
    EXPECT_TRUE(cView.ShowsHeightIndicator());
    // The viewport is still the one that just showed the ruler, so only the switch can hide it.
    cView.m_bShowHeight = false;
    EXPECT_FALSE(cView.ShowsHeightIndicator());
    // Switched on again, so that the default-constructed box, which counts as no box, is the only
    // reason left for hiding the ruler.
    cView.m_bShowHeight = true;
    Window().GetModel().SetExtents(OrlBox3());
    EXPECT_FALSE(cView.ShowsHeightIndicator());
}
} // namespace
