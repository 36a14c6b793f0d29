// The run-bounded ray search answers exactly what the whole search of the skin answers.
#include "generators/branch/CSkinRayRuns.h"

#include "generators/branch/CBranchNode.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"

#include "framework/CRandom.h"
#include "framework/OrlPrimitives.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// A wavy tube of radius about 1 along Z, 24 around and 30 rows, its normals pointing out, and one row
// squeezed almost flat so that some triangles are close to degenerate.
void MakeTube(CSkin& cSkin)
{
    constexpr unsigned int uiAround = 24;
    constexpr unsigned int uiRows = 30;
    const unsigned int uiColumns = uiAround + 1;
    cSkin.SetNumVertices(uiColumns * (uiRows + 1));
    for (unsigned int j = 0; j <= uiRows; ++j)
    {
        for (unsigned int k = 0; k < uiColumns; ++k)
        {
            const float u = static_cast<float>(k) / uiAround;
            const float fRadius = 1.0f + 0.2f * std::sin(0.7f * static_cast<float>(j) + 3.0f * u);
            CSkinVertex& cVertex = cSkin.GetVertices()[j * uiColumns + k];
            CSkinVertex::SetDefaultValues(&cVertex);
            cVertex.m_vecNormal = OrlVec3(std::cos(u * 6.2831855f), std::sin(u * 6.2831855f), 0.0f);
            cVertex.m_vecPosition = cVertex.m_vecNormal * fRadius;
            cVertex.m_vecPosition.z = j == 15 ? 7.5f + 1.0e-4f * u : 0.5f * static_cast<float>(j);
            cVertex.m_fU = u;
            cVertex.m_fV = static_cast<float>(j) / uiRows;
            CSkinVertexExtra::SetDefaultValues(&cSkin.GetExtras()[j * uiColumns + k]);
        }
    }
    cSkin.SetNumIndices(uiAround * uiRows * 6);
    unsigned int* pIndices = cSkin.GetIndices();
    for (unsigned int j = 0; j < uiRows; ++j)
    {
        for (unsigned int k = 0; k < uiAround; ++k)
        {
            const unsigned int a = j * uiColumns + k;
            for (unsigned int c : {a, a + 1, a + uiColumns, a + 1, a + uiColumns + 1, a + uiColumns})
            {
                *pIndices++ = c;
            }
        }
    }
}

// Expects the runs to answer the search exactly as the whole skin does; whether it hit.
bool ExpectSameHit(const CSkin& cSkin, const CSkinRayRuns& cRuns, const OrlRay& cRay, unsigned int uiStart,
                   float fAccept, float fFacing)
{
    // Zeroed, so that fields the hit leaves alone compare equal too.
    CSkinVertex cWhole;
    CSkinVertexExtra cWholeExtra;
    std::memset(static_cast<void*>(&cWhole), 0, sizeof(cWhole));
    std::memset(static_cast<void*>(&cWholeExtra), 0, sizeof(cWholeExtra));
    float fWhole = -1.0f;
    const bool bWhole =
        cSkin.RayIntersects(cRay, cWhole, cWholeExtra, fWhole, fAccept, uiStart, false, true, fFacing);
    CSkinVertex cRun;
    CSkinVertexExtra cRunExtra;
    std::memset(static_cast<void*>(&cRun), 0, sizeof(cRun));
    std::memset(static_cast<void*>(&cRunExtra), 0, sizeof(cRunExtra));
    float fRun = -1.0f;
    const bool bRun = cRuns.RayIntersects(cSkin, cRay, cRun, cRunExtra, fRun, fAccept, uiStart, fFacing);
    EXPECT_EQ(bWhole, bRun);
    if (bWhole && bRun)
    {
        EXPECT_EQ(0, std::memcmp(&fWhole, &fRun, sizeof(float)));
        EXPECT_EQ(0, std::memcmp(&cWhole, &cRun, sizeof(CSkinVertex)));
        EXPECT_EQ(0, std::memcmp(&cWholeExtra, &cRunExtra, sizeof(CSkinVertexExtra)));
    }
    return bWhole;
}

TEST(SkinRayRuns, AnswersAsTheWholeSearchOfTheSkin)
{
    CSkin cSkin;
    MakeTube(cSkin);
    CSkinRayRuns cRuns;
    cRuns.Build(cSkin);
    CRandom cRandom(11);
    const auto Draw = [&cRandom](float fLow, float fHigh)
    { return fLow + (fHigh - fLow) * cRandom.GetNext(); };
    int nHits = 0;
    for (int n = 0; n < 4000; ++n)
    {
        // Rays from around the tube towards its axis, and a few along it or from inside.
        const float fAngle = Draw(0.0f, 6.2831855f);
        OrlVec3 vecOrigin(3.0f * std::cos(fAngle), 3.0f * std::sin(fAngle), Draw(-1.0f, 16.0f));
        OrlVec3 vecTarget(Draw(-0.5f, 0.5f), Draw(-0.5f, 0.5f), vecOrigin.z + Draw(-2.0f, 2.0f));
        if (n % 10 == 0)
        {
            vecOrigin = OrlVec3(Draw(-0.5f, 0.5f), Draw(-0.5f, 0.5f), Draw(0.0f, 15.0f));
        }
        const OrlRay cRay(vecOrigin, vecTarget - vecOrigin);
        // Mostly at band starts; now and then between triangle starts.
        const unsigned int uiStart =
            6u * static_cast<unsigned int>(Draw(0.0f, 400.0f)) + (n % 7 == 0 ? 1u : 0u);
        const float fAccept = Draw(0.0f, 1.5f);
        const float fFacing = n % 2 == 0 ? -0.25f : 1.0f;
        SCOPED_TRACE(n);
        nHits += ExpectSameHit(cSkin, cRuns, cRay, uiStart, fAccept, fFacing) ? 1 : 0;
    }
    EXPECT_GT(nHits, 1000);

    // A skin changed since the runs were built is searched whole.
    cSkin.SetNumIndices(cSkin.GetNumIndices() - 6);
    const OrlRay cRay(OrlVec3(3.0f, 0.0f, 5.0f), OrlVec3(-1.0f, 0.0f, 0.0f));
    CSkinVertex cWhole;
    CSkinVertexExtra cWholeExtra;
    float fWhole = 0.0f;
    CSkinVertex cRun;
    CSkinVertexExtra cRunExtra;
    float fRun = 0.0f;
    ASSERT_TRUE(cSkin.RayIntersects(cRay, cWhole, cWholeExtra, fWhole, 0.0f, 0, false, true, 1.0f));
    ASSERT_TRUE(cRuns.RayIntersects(cSkin, cRay, cRun, cRunExtra, fRun, 0.0f, 0, 1.0f));
    EXPECT_EQ(fWhole, fRun);
}

// Rays in a coordinate plane or along an axis take the box slabs one by one, and a run holding a corner
// beyond the vertices is searched whole; both still answer as the whole search.
TEST(SkinRayRuns, RaysAlongCoordinatePlanesAndRunsSearchedWholeAnswerAsTheWholeSearch)
{
    CSkin cSkin;
    MakeTube(cSkin);
    // One corner of a triangle of the third block beyond the vertices.
    cSkin.GetIndices()[2 * 384 + 40] = cSkin.GetNumVertices() + 5;
    CSkinRayRuns cRuns;
    cRuns.Build(cSkin);
    CRandom cRandom(5);
    const auto Draw = [&cRandom](float fLow, float fHigh)
    { return fLow + (fHigh - fLow) * cRandom.GetNext(); };
    int nHits = 0;
    for (int n = 0; n < 1500; ++n)
    {
        OrlVec3 vecOrigin(Draw(-3.0f, 3.0f), Draw(-3.0f, 3.0f), Draw(-1.0f, 16.0f));
        OrlVec3 vecDirection(Draw(-1.0f, 1.0f), Draw(-1.0f, 1.0f), 0.0f);
        if (n % 3 == 1)
        {
            vecDirection = OrlVec3(n % 2 == 0 ? 1.0f : -1.0f, 0.0f, 0.0f);
        }
        else if (n % 3 == 2)
        {
            // Across the planes, through the run searched whole now and then.
            vecOrigin = OrlVec3(3.0f, Draw(-0.5f, 0.5f), Draw(1.5f, 3.0f));
            vecDirection = OrlVec3(-1.0f, Draw(-0.3f, 0.3f), Draw(-0.3f, 0.3f));
        }
        SCOPED_TRACE(n);
        nHits += ExpectSameHit(cSkin, cRuns, OrlRay(vecOrigin, vecDirection), 6u * (n % 50), Draw(0.0f, 1.5f),
                               n % 2 == 0 ? -0.25f : 1.0f)
                     ? 1
                     : 0;
    }
    EXPECT_GT(nHits, 300);
}

// Runs shared by the welds of a parent's children must not outlive the skin they bound: they match the
// skin only while its indices and vertex positions are those they were built from.
TEST(SkinRayRuns, MatchOnlyTheSkinTheyWereBuiltFrom)
{
    CSkin cSkin;
    MakeTube(cSkin);
    CSkinRayRuns cRuns;
    cRuns.Build(cSkin);
    EXPECT_TRUE(cRuns.Matches(cSkin));
    CSkin cCopy;
    MakeTube(cCopy);
    EXPECT_FALSE(cRuns.Matches(cCopy));

    const OrlVec3 vecKept = cSkin.GetVertices()[40].m_vecPosition;
    cSkin.GetVertices()[40].m_vecPosition.z += 0.25f;
    EXPECT_FALSE(cRuns.Matches(cSkin));
    cSkin.GetVertices()[40].m_vecPosition = vecKept;
    EXPECT_TRUE(cRuns.Matches(cSkin));
    // Normals are read from the skin at every search: they do not spoil the bounds.
    cSkin.GetVertices()[40].m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(cRuns.Matches(cSkin));

    std::swap(cSkin.GetIndices()[100], cSkin.GetIndices()[200]);
    EXPECT_FALSE(cRuns.Matches(cSkin));
    cRuns.Build(cSkin);
    EXPECT_TRUE(cRuns.Matches(cSkin));

    // Asked again and again without a writer between, and after a writer that changes nothing.
    EXPECT_TRUE(cRuns.Matches(cSkin));
    cSkin.SetNumVerticesActuallyUsed(cSkin.GetNumVertices());
    EXPECT_TRUE(cRuns.Matches(cSkin));
    EXPECT_TRUE(cRuns.Matches(cSkin));
    // Another skin of the same counts assigned over this one, and a skin moved as a whole.
    CSkin cMoved;
    MakeTube(cMoved);
    cMoved.GetVertices()[3].m_vecPosition.y -= 0.5f;
    cSkin = cMoved;
    EXPECT_FALSE(cRuns.Matches(cSkin));
    cRuns.Build(cSkin);
    EXPECT_TRUE(cRuns.Matches(cSkin));
    cSkin.Sink(OrlVec3(0.0f, 0.0f, 0.125f));
    EXPECT_FALSE(cRuns.Matches(cSkin));
}

// A parent's welding children share one build of its skin's runs until the skin changes.
TEST(SkinRayRuns, ABranchSharesItsRunsUntilItsSkinChanges)
{
    CBranchNode cParent;
    CSkin& cSkin = cParent.m_cLod0.m_cGeometry.m_cSkin;
    MakeTube(cSkin);
    const std::shared_ptr<const CSkinRayRuns> pFirst = cParent.WeldRayRuns();
    ASSERT_NE(nullptr, pFirst);
    EXPECT_EQ(pFirst, cParent.WeldRayRuns());
    cSkin.GetVertices()[7].m_vecPosition.x += 0.5f;
    const std::shared_ptr<const CSkinRayRuns> pSecond = cParent.WeldRayRuns();
    EXPECT_NE(pFirst, pSecond);
    EXPECT_TRUE(pSecond->Matches(cSkin));
    // A child still holding the old runs keeps them whole.
    EXPECT_FALSE(pFirst->Matches(cSkin));
}

// The runs stay for the window's next compute of the children, but a gathering whose geometry releases the
// skins (the model is not computed again) lets them go; its own holders keep theirs whole.
TEST(SkinRayRuns, AGatheringThatReleasesTheSkinsLetsTheRunsGo)
{
    for (const bool bReleases : {false, true})
    {
        CBranchNode cParent;
        MakeTube(cParent.m_cLod0.m_cGeometry.m_cSkin);
        const std::shared_ptr<const CSkinRayRuns> pRuns = cParent.WeldRayRuns();
        ASSERT_NE(nullptr, pRuns);
        CTreeGeometry cGeometry(nullptr);
        cGeometry.SetReleasesSkins(bReleases);
        cParent.GatherExportData(cGeometry);
        EXPECT_EQ(pRuns.use_count(), bReleases ? 1 : 2) << bReleases;
        EXPECT_TRUE(pRuns->Matches(cParent.m_cLod0.m_cGeometry.m_cSkin));
        // Asked again, they are built again.
        EXPECT_EQ(cParent.WeldRayRuns() == pRuns, !bReleases) << bReleases;
    }
}

// Welding siblings that ask at once all get the one build of the runs, bounding the skin as it is.
TEST(SkinRayRuns, SiblingsAskingTogetherShareOneBuild)
{
    CBranchNode cParent;
    CSkin& cSkin = cParent.m_cLod0.m_cGeometry.m_cSkin;
    MakeTube(cSkin);
    std::atomic<bool> bGo{false};
    std::vector<std::shared_ptr<const CSkinRayRuns>> vRuns(8);
    std::vector<std::thread> vThreads;
    for (std::size_t t = 0; t < vRuns.size(); ++t)
    {
        vThreads.emplace_back(
            [&, t]
            {
                while (!bGo.load())
                {
                    std::this_thread::yield();
                }
                vRuns[t] = cParent.WeldRayRuns();
            });
    }
    bGo.store(true);
    for (std::thread& cThread : vThreads)
    {
        cThread.join();
    }
    ASSERT_NE(nullptr, vRuns[0]);
    EXPECT_TRUE(vRuns[0]->Matches(cSkin));
    for (const std::shared_ptr<const CSkinRayRuns>& pRuns : vRuns)
    {
        EXPECT_EQ(vRuns[0], pRuns);
    }
    EXPECT_EQ(vRuns[0], cParent.WeldRayRuns());
}
} // namespace
