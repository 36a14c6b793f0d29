#include "geometry/SCaptureServices.h"

#include <QImage>
#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(CaptureServices, UnsetEntriesGiveNoContextNoCancelAndYes)
{
    CCaptureServicesScope cScope{SCaptureServices()};
    for (const SCaptureServiceEntry& sEntry : ListCaptureServices(CaptureServices()))
        EXPECT_FALSE(sEntry.m_bInstalled) << sEntry.m_szName;
    EXPECT_FALSE(Capture::MakeContextCurrent());
    EXPECT_EQ(Capture::MaxTextureSize(), 0);
    EXPECT_FALSE(Capture::WasCancelled());
    EXPECT_TRUE(Capture::AskToContinue("Title", "Go on?"));
    EXPECT_EQ(Capture::BeginModelCapture(nullptr).m_uiDrawFlags, 0u);
    // The drawing entries do nothing without a service.
    Capture::SetProgress("Working", 0.5f);
    Capture::LoadRenderMode(nullptr, "_____Standard.fx");
    Capture::EndModelCapture(nullptr, SModelCaptureState());
    Capture::TexturePreviewShader(nullptr, true);
    Capture::BindBlendMask(0, false);
    QImage cOpacity(4, 4, QImage::Format_RGB32);
    std::vector<int> vMap = {1, 2, 3};
    Capture::MakeStreakMap(cOpacity, vMap);
    EXPECT_TRUE(vMap.empty());
    Capture::ApplyStreakMap(nullptr, cOpacity, vMap);
}

TEST(CaptureServices, AScopeInstallsItsRecordAndPutsTheOldOneBack)
{
    SCaptureServices sOuter;
    sOuter.m_fnWasCancelled = [] { return true; };
    CCaptureServicesScope cOuter(sOuter);
    {
        std::string strAsked;
        SCaptureServices sInner;
        sInner.m_fnAskToContinue = [&strAsked](const std::string& strTitle, const std::string& strQuestion)
        {
            strAsked = strTitle + ": " + strQuestion;
            return false;
        };
        sInner.m_fnBeginModelCapture = [](CTreeModel*)
        {
            SModelCaptureState sState;
            sState.m_uiDrawFlags = 543u;
            return sState;
        };
        CCaptureServicesScope cInner(sInner);
        EXPECT_FALSE(Capture::WasCancelled());
        EXPECT_FALSE(Capture::AskToContinue("Export", "Render?"));
        EXPECT_EQ(strAsked, "Export: Render?");
        EXPECT_EQ(Capture::BeginModelCapture(nullptr).m_uiDrawFlags, 543u);
    }
    EXPECT_TRUE(Capture::WasCancelled());
    EXPECT_TRUE(Capture::AskToContinue("Export", "Render?"));
}
