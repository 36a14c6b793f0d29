#include "model/services/SModelServices.h"

#include <gtest/gtest.h>

namespace
{
int g_nLookups = 0;
int g_nOtherLookups = 0;

void CountLookup(CTreeModel*, int)
{
    ++g_nLookups;
}

void CountOtherLookup(CTreeModel*, int)
{
    ++g_nOtherLookups;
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
