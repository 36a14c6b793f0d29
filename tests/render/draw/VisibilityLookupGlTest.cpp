// The visibility lookup of the sample on the test display: rendered, it fills the model's occlusion
// lookup; when GL refuses its framebuffer (a side beyond the largest GL allows) it says so and leaves the
// lookup the model had, where it would have read back whatever framebuffer was bound.
#include "render/draw/CVisibilityLookup.h"

#include "model/tree/CTreeModel.h"

#include "tests/render/draw/SampleDrawing.h"
#include "tests/support/GlWindowHost.h"
#include "tests/support/ShaderTestInstallation.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The test services, with the drawing context of a shown window as the program's context.
class CContextSysApp : public dvtest::TestSysApp
{
public:
    explicit CContextSysApp(dvtest::GlWindowHost& cHost) : m_cHost(cHost) {}
    bool MakeOpenGLCurrent() override
    {
        m_cHost.MakeCurrent();
        return true;
    }

private:
    dvtest::GlWindowHost& m_cHost;
};

class VisibilityLookupGl : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cHost.IsValid()) << m_cHost.Error();
        m_pWas = OrlSysApp::m_pOrlSysApp;
        OrlSysApp::m_pOrlSysApp = &m_cApp;
        ASSERT_TRUE(m_sDrawing.Load(m_cHost)) << m_sDrawing.SamplePath();
        m_cApp.Clear();
    }

    void TearDown() override
    {
        m_sDrawing.Unload(m_cHost);
        OrlSysApp::m_pOrlSysApp = m_pWas;
    }

    dvtest::GlWindowHost m_cHost{64, 64};
    CContextSysApp m_cApp{m_cHost};
    dvtest::ShaderTestInstallation m_cInstall{m_cApp};
    dvtest::SSampleDrawing m_sDrawing;
    OrlSysApp* m_pWas = nullptr;
};
} // namespace

TEST_F(VisibilityLookupGl, AFramebufferGlRefusesIsToldAndLeavesTheLookupAlone)
{
    CTreeModel& cModel = m_sDrawing.Model();
    const std::vector<OrlVec4> vMarked(8, OrlVec4(0.25f, 0.5f, 0.75f, 0.125f));
    cModel.m_vAoLookup = vMarked;
    cModel.m_nAoLookupResolution = 2;

    VisibilityGrid::SSettings sTooLarge = VisibilityGrid::SettingsOf(1);
    sTooLarge.m_nSide = 1 << 16;
    sTooLarge.m_nTile = sTooLarge.m_nSide / VisibilityGrid::c_nTilesPerRow;
    EXPECT_FALSE(CVisibilityLookup::RenderLookup(&cModel, sTooLarge));
    EXPECT_EQ(m_cApp.Count("<error> The visibility lookup cannot be rendered: no frame buffer"), 1);
    EXPECT_EQ(cModel.m_nAoLookupResolution, 2);
    ASSERT_EQ(cModel.m_vAoLookup.size(), vMarked.size());
    for (std::size_t i = 0; i < vMarked.size(); ++i)
        EXPECT_EQ(cModel.m_vAoLookup[i].w, vMarked[i].w);
    EXPECT_FALSE(cModel.m_bWindSuppressed);
    EXPECT_FALSE(cModel.m_bVisibilityRender);

    // The same model with the lookup's own settings renders and fills the lookup.
    const VisibilityGrid::SSettings sOwn = VisibilityGrid::SettingsOf(1);
    EXPECT_TRUE(CVisibilityLookup::RenderLookup(&cModel, sOwn));
    EXPECT_EQ(cModel.m_nAoLookupResolution, sOwn.m_nResolution);
    EXPECT_NE(cModel.m_vAoLookup.size(), vMarked.size());
    EXPECT_EQ(m_cApp.Count("<error>"), 1);
}
