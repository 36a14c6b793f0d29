#include "model/services/SModelServices.h"

#include "model/services/CExportServices.h"
#include "model/services/CLodDrawServices.h"
#include "model/services/CModelViewNotices.h"
#include "model/services/CPickServices.h"
#include "model/services/CStageDrawServices.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// Two level-of-detail drawings told apart by their addresses.
CLodDrawServices g_cLookup;
CLodDrawServices g_cOtherLookup;

SModelServices WithLookup(CLodDrawServices* pLookup)
{
    SModelServices sServices;
    sServices.m_pLodDraw = pLookup;
    return sServices;
}
} // namespace

TEST(ModelServices, NestedScopesPutBackTheRecordTheyReplaced)
{
    ASSERT_EQ(ModelServices().m_pLodDraw, nullptr);
    {
        const CModelServicesScope cOuter(WithLookup(&g_cLookup));
        EXPECT_EQ(ModelServices().m_pLodDraw, &g_cLookup);
        EXPECT_EQ(&LodDrawServices(), &g_cLookup);
        {
            const CModelServicesScope cInner(WithLookup(&g_cOtherLookup));
            EXPECT_EQ(ModelServices().m_pLodDraw, &g_cOtherLookup);
            {
                // An empty record removes every service for its scope.
                const CModelServicesScope cEmpty{SModelServices()};
                EXPECT_EQ(ModelServices().m_pLodDraw, nullptr);
            }
            EXPECT_EQ(ModelServices().m_pLodDraw, &g_cOtherLookup);
        }
        EXPECT_EQ(ModelServices().m_pLodDraw, &g_cLookup);
    }
    EXPECT_EQ(ModelServices().m_pLodDraw, nullptr);
}

TEST(ModelServices, InstallingReplacesEveryGroupAtOnce)
{
    CPickServices cPick;
    SModelServices sServices = WithLookup(&g_cLookup);
    sServices.m_pPick = &cPick;
    const CModelServicesScope cScope(sServices);

    InstallModelServices(WithLookup(&g_cOtherLookup));
    EXPECT_EQ(ModelServices().m_pLodDraw, &g_cOtherLookup);
    EXPECT_EQ(ModelServices().m_pPick, nullptr);
}

TEST(ModelServices, NoticesGoToTheInstalledViewsOrNowhere)
{
    ASSERT_EQ(ModelServices().m_pViewNotices, nullptr);
    CModelViewNotices& cNeutral = ViewNotices();
    cNeutral.RedrawActiveView();
    cNeutral.HandleAnchorForNode(nullptr, false);

    const CModelServicesScope cDraw(WithLookup(&g_cLookup));
    {
        dvtest::CViewNoticesRecorder cViews;
        EXPECT_EQ(&ViewNotices(), &cViews);
        // Installing notices keeps the other services.
        EXPECT_EQ(ModelServices().m_pLodDraw, &g_cLookup);
        ViewNotices().RedrawActiveView();
        EXPECT_EQ(cViews.ActiveViewRedraws(), 1);
    }
    EXPECT_EQ(&ViewNotices(), &cNeutral);
    EXPECT_EQ(ModelServices().m_pLodDraw, &g_cLookup);
}

TEST(ModelServices, UnsetInterfacesAnswerNeutralObjectsThatKeepWhatTheyAreHanded)
{
    const CModelServicesScope cEmpty{SModelServices()};
    CExportServices& cExport = ExportServices();
    EXPECT_EQ(cExport.GetTransparencyStyle(nullptr, 3), 3);
    EXPECT_EQ(cExport.GetTextureSaveFormat("TGA"), "TGA");
    // The same neutral object each time, never one that a scope installed.
    EXPECT_EQ(&ExportServices(), &cExport);
    CExportServices cInstalled;
    {
        SModelServices sServices;
        sServices.m_pExport = &cInstalled;
        const CModelServicesScope cScope(sServices);
        EXPECT_EQ(&ExportServices(), &cInstalled);
    }
    EXPECT_EQ(&ExportServices(), &cExport);
    // The other neutral objects take every call and do nothing.
    PickServices().SetNodePicking(true);
    const float afColour[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    StageDrawServices().SetSolidColour(afColour);
    LodDrawServices().ComputeAmbientOcclusion(nullptr);
}

TEST(ModelServices, TheListingNamesEveryEntryOnceAndSeesWhichAreSet)
{
    const std::vector<SModelServiceEntry> vUnset = ListModelServices(SModelServices());
    std::set<std::string> setNames;
    for (const SModelServiceEntry& sEntry : vUnset)
    {
        SCOPED_TRACE(sEntry.m_szName);
        EXPECT_FALSE(sEntry.m_bInstalled);
        EXPECT_TRUE(setNames.insert(sEntry.m_szName).second);
    }

    // Setting one entry of each kind shows in that entry alone.
    CStageDrawServices cStageDraw;
    struct SCase
    {
        const char* m_szName;
        void (*m_pSet)(SModelServices& sServices, CStageDrawServices* pStageDraw);
    };
    const SCase asCases[] = {
        {"stage drawing", [](SModelServices& s, CStageDrawServices* p) { s.m_pStageDraw = p; }},
        {"seed clock",
         [](SModelServices& s, CStageDrawServices*) { s.m_pSeedClock = []() { return std::time_t(1); }; }},
        {"debug labels", [](SModelServices& s, CStageDrawServices*)
         { s.m_fnDebugLabels = [](const std::vector<const CDrawHelp::SPoint*>&, float) {}; }},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        SModelServices sServices;
        sCase.m_pSet(sServices, &cStageDraw);
        for (const SModelServiceEntry& sEntry : ListModelServices(sServices))
        {
            EXPECT_EQ(sEntry.m_bInstalled, std::string(sEntry.m_szName) == sCase.m_szName) << sEntry.m_szName;
        }
    }
}

TEST(ModelServices, TheDebugDrawingReachesTheDebugMarksForTheScope)
{
    int nDrawn = 0;
    CDrawHelp cMarks;
    {
        SModelServices sServices;
        sServices.m_fnDebugDraw = [&nDrawn](const CDrawHelp&) { ++nDrawn; };
        const CModelServicesScope cScope(sServices);
        cMarks.Draw();
        EXPECT_EQ(nDrawn, 1);
    }
    cMarks.Draw();
    EXPECT_EQ(nDrawn, 1);
}
