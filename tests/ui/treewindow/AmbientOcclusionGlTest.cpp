// The sample's ambient occlusion in the program's own window on the test display: the window's first
// draw renders the visibility lookup at the light's quality and writes it into the render buffers; the
// lower trunk where the branches leave it comes out darker than the branch tips, the lookup has the same bits on 1 and 16 threads,
// clearing gives every vertex 1 back and computing again on the same lookup brings the values back.
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"

#include "render/draw/CVisibilityLookup.h"
#include "render/draw/VisibilityGrid.h"

#include "model/tree/CTreeModel.h"
#include "scene/OrlLight.h"

#include "geometry/CSkinVertex.h"
#include "geometry/CTreeBuffer.h"

#include "export/ExporterRegistration.h"
#include "export/core/CExportManager.h"
#include "geometry/SExportOptions.h"

#include "tests/support/TempDir.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <omp.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The occlusion of every vertex of the model's render buffers, buffer by buffer, with the height of each
// vertex.
struct SOcclusion
{
    std::vector<float> m_vValues;
    std::vector<float> m_vHeights;
    // The lookup's visibility where the vertex samples it.
    std::vector<float> m_vVisibility;
};

SOcclusion OcclusionOf(CTreeModel& cModel)
{
    std::vector<CTreeBuffer*> vBuffers;
    std::vector<bool> vTwoSided;
    std::vector<OrlMatrix4> vTransforms;
    CVisibilityLookup::CollectBuffers(cModel, vBuffers, vTwoSided, vTransforms);
    SOcclusion sOcclusion;
    const int N = cModel.m_nAoLookupResolution;
    const VisibilityGrid::SBox sBox = VisibilityGrid::MakeBox(cModel.m_sStats.m_cExtents, N);
    for (const CTreeBuffer* pBuffer : vBuffers)
    {
        const CSkinVertex* pVertices = pBuffer->GetVertexData();
        for (unsigned int i = 0; pVertices != nullptr && i < pBuffer->NumVertices(); ++i)
        {
            sOcclusion.m_vValues.push_back(pVertices[i].m_fPositionW);
            sOcclusion.m_vHeights.push_back(pVertices[i].m_vecPosition.z);
            const OrlVec3& n = pVertices[i].m_vecNormal;
            const OrlVec3 p =
                pVertices[i].m_vecPosition +
                OrlVec3(n.x * sBox.m_vecSize.x, n.y * sBox.m_vecSize.y, n.z * sBox.m_vecSize.z) / 128.0f;
            sOcclusion.m_vVisibility.push_back(VisibilityGrid::Sample(cModel.m_vAoLookup, N, sBox, p).w);
        }
    }
    return sOcclusion;
}

// The mean occlusion of the vertices whose height lies between the fractions of the model's height.
float MeanBetween(const SOcclusion& s, const std::vector<float>& vValues, float fLow, float fHigh)
{
    if (s.m_vHeights.empty())
        return -1.0f;
    const auto [itMin, itMax] = std::minmax_element(s.m_vHeights.begin(), s.m_vHeights.end());
    const float fBottom = *itMin, fSize = *itMax - *itMin;
    double dSum = 0.0;
    int nCount = 0;
    for (std::size_t i = 0; i < s.m_vValues.size(); ++i)
    {
        const float f = (s.m_vHeights[i] - fBottom) / fSize;
        if (f >= fLow && f <= fHigh)
        {
            dSum += vValues[i];
            ++nCount;
        }
    }
    return nCount > 0 ? static_cast<float>(dSum / nCount) : -1.0f;
}

class AmbientOcclusionGl : public dvtest::MainWindowTest
{
protected:
    static void SetUpTestSuite()
    {
        dvtest::MainWindowTest::SetUpTestSuite();
        RegisterExporters();
    }
};

// The ambient occlusion of every vertex of a raw XML export, in file order ("AO" lists); empty when the
// file does not read.
std::vector<float> ExportedOcclusion(const std::string& strPath)
{
    std::vector<float> vValues;
    pugi::xml_document cDocument;
    if (!cDocument.load_file(strPath.c_str()))
        return vValues;
    for (const pugi::xpath_node& cList : cDocument.select_nodes("//Vertices/AO"))
    {
        std::istringstream cText(cList.node().text().get());
        for (float f = 0.0f; cText >> f;)
            vValues.push_back(f);
    }
    return vValues;
}
} // namespace

TEST_F(AmbientOcclusionGl, TheSampleIsDarkerWhereTheBranchesLeaveTheTrunkThanAtTheTipsOnAnyThreadCount)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    OpenSampleWindow(pWindow, pTree);
    ASSERT_NE(nullptr, pTree);
    ASSERT_TRUE(Settle(*pTree));
    CTreeModel& cModel = pTree->GetModel();
    ASSERT_NE(cModel.GetLight(), nullptr);
    EXPECT_EQ(cModel.GetLight()->GetAoQuality(), CTreeModel::VISIBILITY_MEDIUM);

    // The window's first draw computed the occlusion at the light's quality.
    EXPECT_EQ(cModel.m_nAoLookupResolution, 64);
    ASSERT_EQ(cModel.m_vAoLookup.size(), 64u * 64u * 64u);
    const SOcclusion sFirst = OcclusionOf(cModel);
    ASSERT_GT(sFirst.m_vValues.size(), 1000u);
    // The lower trunk, where the branches leave it (10 to 30 % of the height), against the tips (the top
    // tenth): in the lookup and in the vertices.
    const float fCrotches = MeanBetween(sFirst, sFirst.m_vVisibility, 0.1f, 0.3f);
    const float fTips = MeanBetween(sFirst, sFirst.m_vVisibility, 0.9f, 1.0f);
    EXPECT_GT(fCrotches, 0.0f);
    EXPECT_LT(fCrotches + 0.3f, fTips) << "lookup: lower trunk " << fCrotches << ", tips " << fTips;
    const float fCrotchOcclusion = MeanBetween(sFirst, sFirst.m_vValues, 0.1f, 0.3f);
    const float fTipOcclusion = MeanBetween(sFirst, sFirst.m_vValues, 0.9f, 1.0f);
    EXPECT_LT(fCrotchOcclusion + 0.15f, fTipOcclusion)
        << "vertices: lower trunk " << fCrotchOcclusion << ", tips " << fTipOcclusion;
    EXPECT_TRUE(std::all_of(sFirst.m_vValues.begin(), sFirst.m_vValues.end(),
                            [](float f) { return f >= 0.0f && f <= 1.0f; }));

    // The same lookup from a render on one thread and on sixteen; the time of one render at "Medium"
    // and of one computation.
    const int nThreads = omp_get_max_threads();
    std::vector<std::vector<OrlVec4>> vLookups;
    for (int nCount : {1, 16})
    {
        omp_set_num_threads(nCount);
        QElapsedTimer cTimer;
        cTimer.start();
        cModel.RenderVisibilityLookup(CTreeModel::VISIBILITY_MEDIUM);
        const qint64 nRender = cTimer.restart();
        cModel.ComputeAmbientOcclusion();
        std::printf("[ timing ] %d threads: lookup at Medium %lld ms, ambient occlusion %lld ms\n", nCount,
                    static_cast<long long>(nRender), static_cast<long long>(cTimer.elapsed()));
        vLookups.push_back(cModel.m_vAoLookup);
    }
    omp_set_num_threads(nThreads);
    ASSERT_EQ(vLookups[0].size(), vLookups[1].size());
    EXPECT_EQ(std::memcmp(vLookups[0].data(), vLookups[1].data(), vLookups[0].size() * sizeof(OrlVec4)), 0);
    EXPECT_EQ(OcclusionOf(cModel).m_vValues, sFirst.m_vValues);

    // Cleared, every vertex is unoccluded; the lookup stays, and computing again brings the values back.
    cModel.ClearAmbientOcclusion();
    const SOcclusion sCleared = OcclusionOf(cModel);
    EXPECT_TRUE(
        std::all_of(sCleared.m_vValues.begin(), sCleared.m_vValues.end(), [](float f) { return f == 1.0f; }));
    EXPECT_EQ(cModel.m_vAoLookup.size(), 64u * 64u * 64u);
    cModel.ComputeAmbientOcclusion();
    EXPECT_EQ(OcclusionOf(cModel).m_vValues, sFirst.m_vValues);

    // An empty lookup computes nothing.
    cModel.ClearAmbientOcclusion();
    const std::vector<OrlVec4> vKept = cModel.m_vAoLookup;
    cModel.m_vAoLookup.clear();
    cModel.ComputeAmbientOcclusion();
    const SOcclusion sEmpty = OcclusionOf(cModel);
    EXPECT_TRUE(
        std::all_of(sEmpty.m_vValues.begin(), sEmpty.m_vValues.end(), [](float f) { return f == 1.0f; }));
    cModel.m_vAoLookup = vKept;

    EXPECT_TRUE(pWindow->close());
    QApplication::processEvents();
    pWindow.reset();
}

// What the window computed reaches the exported file: the sample exported after the occlusion was computed
// with the window's context carries each vertex's occlusion, darker on the whole than the same export
// whose buffers were cleared of it (where every vertex is unoccluded); the skins took no occlusion from
// the buffers, so both files were the same.
TEST_F(AmbientOcclusionGl, AnExportAfterAnOcclusionComputeCarriesTheOcclusion)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    OpenSampleWindow(pWindow, pTree);
    ASSERT_NE(nullptr, pTree);
    ASSERT_TRUE(Settle(*pTree));
    CTreeModel& cModel = pTree->GetModel();
    // The window computes the occlusion on a draw once the collision pass has finished.
    QElapsedTimer cTimer;
    cTimer.start();
    while (cModel.m_vAoLookup.empty() && cTimer.elapsed() < 120000)
    {
        pTree->GetViewWidget()->update();
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_EQ(cModel.m_vAoLookup.size(), 64u * 64u * 64u);

    dvtest::TempDir cDir;
    std::map<bool, std::vector<float>> mapExported;
    for (const bool bCleared : {false, true})
    {
        const std::string strPath = cDir.File(bCleared ? "cleared.xml" : "occluded.xml");
        // As the window exports its model, which it draws again afterwards.
        cModel.ExportCompute(pTree, CTreeModel::EDrawnAfterExport::DRAWN);
        if (bCleared)
            cModel.ClearAmbientOcclusion();
        std::map<std::string, std::string> mapUsage;
        ASSERT_EQ(CExportManager::Get()->Start(&cModel, SExportOptions(), QString::fromStdString(strPath),
                                               mapUsage, CExportManager::EModelAfter::KEPT),
                  CExportManager::EXPORT_WRITTEN);
        mapExported[bCleared] = ExportedOcclusion(strPath);
    }
    const std::vector<float>& vOccluded = mapExported[false];
    const std::vector<float>& vCleared = mapExported[true];
    ASSERT_GT(vOccluded.size(), 1000u);
    ASSERT_EQ(vOccluded.size(), vCleared.size());
    EXPECT_NE(vOccluded, vCleared);
    const auto Mean = [](const std::vector<float>& v)
    { return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size()); };
    EXPECT_LT(Mean(vOccluded) + 0.02, Mean(vCleared))
        << "occluded " << Mean(vOccluded) << ", cleared " << Mean(vCleared);
    std::size_t uiDarker = 0;
    for (std::size_t i = 0; i < vOccluded.size(); ++i)
        uiDarker += vOccluded[i] < vCleared[i] ? 1u : 0u;
    EXPECT_GT(uiDarker, vOccluded.size() / 4) << "vertices darker where the occlusion was kept";

    EXPECT_TRUE(pWindow->close());
    QApplication::processEvents();
    pWindow.reset();
}
