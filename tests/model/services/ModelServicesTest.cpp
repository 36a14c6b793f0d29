#include "model/services/SModelServices.h"

#include "model/services/CModelViewNotices.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include <gtest/gtest.h>

namespace
{
// Two lookups told apart by their addresses.
int g_nLastLookup = 0;

void CountLookup(CTreeModel*, int)
{
    g_nLastLookup = 1;
}

void CountOtherLookup(CTreeModel*, int)
{
    g_nLastLookup = 2;
}

SModelServices WithLookup(void (*pLookup)(CTreeModel*, int))
{
    SModelServices sServices;
    sServices.m_sLodDraw.m_pRenderVisibilityLookup = pLookup;
    return sServices;
}
} // namespace

TEST(ModelServices, NestedScopesPutBackTheRecordTheyReplaced)
{
    ASSERT_EQ(ModelServices().m_sLodDraw.m_pRenderVisibilityLookup, nullptr);
    {
        const CModelServicesScope cOuter(WithLookup(&CountLookup));
        EXPECT_EQ(ModelServices().m_sLodDraw.m_pRenderVisibilityLookup, &CountLookup);
        {
            const CModelServicesScope cInner(WithLookup(&CountOtherLookup));
            EXPECT_EQ(ModelServices().m_sLodDraw.m_pRenderVisibilityLookup, &CountOtherLookup);
            {
                // An empty record removes every service for its scope.
                const CModelServicesScope cEmpty{SModelServices()};
                EXPECT_EQ(ModelServices().m_sLodDraw.m_pRenderVisibilityLookup, nullptr);
            }
            EXPECT_EQ(ModelServices().m_sLodDraw.m_pRenderVisibilityLookup, &CountOtherLookup);
        }
        EXPECT_EQ(ModelServices().m_sLodDraw.m_pRenderVisibilityLookup, &CountLookup);
    }
    EXPECT_EQ(ModelServices().m_sLodDraw.m_pRenderVisibilityLookup, nullptr);
}

TEST(ModelServices, InstallingReplacesEveryGroupAtOnce)
{
    SModelServices sServices = WithLookup(&CountLookup);
    sServices.m_sPick.m_pSetNodePicking = [](bool) {};
    const CModelServicesScope cScope(sServices);

    InstallModelServices(WithLookup(&CountOtherLookup));
    EXPECT_EQ(ModelServices().m_sLodDraw.m_pRenderVisibilityLookup, &CountOtherLookup);
    EXPECT_EQ(ModelServices().m_sPick.m_pSetNodePicking, nullptr);
}

TEST(ModelServices, NoticesGoToTheInstalledViewsOrNowhere)
{
    ASSERT_EQ(ModelServices().m_pViewNotices, nullptr);
    CModelViewNotices& cNeutral = ViewNotices();
    cNeutral.RedrawActiveView();
    cNeutral.HandleAnchorForNode(nullptr, false);

    const CModelServicesScope cDraw(WithLookup(&CountLookup));
    {
        dvtest::CViewNoticesRecorder cViews;
        EXPECT_EQ(&ViewNotices(), &cViews);
        // Installing notices keeps the other services.
        EXPECT_EQ(ModelServices().m_sLodDraw.m_pRenderVisibilityLookup, &CountLookup);
        ViewNotices().RedrawActiveView();
        EXPECT_EQ(cViews.ActiveViewRedraws(), 1);
    }
    EXPECT_EQ(&ViewNotices(), &cNeutral);
    EXPECT_EQ(ModelServices().m_sLodDraw.m_pRenderVisibilityLookup, &CountLookup);
}
