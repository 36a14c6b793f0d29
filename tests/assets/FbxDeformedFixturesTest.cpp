// The 3D suite's deformed fixtures against the suite's own evaluation: the fixture script writes, beside
// the blend-shape and the skinned scene, the mesh as the suite evaluates it at one frame (as OBJ, in the
// suite's Z-up world space, in metres). At that frame our deformation of every control point, and the
// mesh level that our fill makes of the scene, must give the same positions.

#include "assets/CFbxDeformation.h"
#include "assets/FbxNodeTransforms.h"
#include "assets/SceneContext.h"

#include "platform/fbx/Fbx.h"

#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace fbxsdk;

namespace
{
std::string FixturePath(const std::string& strName)
{
    return std::string(DV_FBX_TEST_DATA) + "/" + strName;
}

using SPoint = std::array<double, 3>;

// The evaluated mesh the fixture script wrote: its frame in the FBX file's animation stack, its points in
// the mesh's control-point order and its polygons (0-based point indices).
struct SEvaluatedMesh
{
    int m_nFbxFrame = -1;
    std::vector<SPoint> m_vPoints;
    std::vector<std::vector<int>> m_vFaces;
};

SEvaluatedMesh ReadEvaluatedMesh(const std::string& strPath)
{
    SEvaluatedMesh sMesh;
    std::ifstream cIn(strPath);
    EXPECT_TRUE(cIn.good()) << strPath;
    std::string strLine;
    while (std::getline(cIn, strLine))
    {
        std::istringstream cLine(strLine);
        std::string strTag;
        cLine >> strTag;
        if (strTag == "#")
        {
            std::string strKey;
            if (cLine >> strKey && strKey == "fbx_frame")
                cLine >> sMesh.m_nFbxFrame;
        }
        else if (strTag == "v")
        {
            SPoint a{};
            cLine >> a[0] >> a[1] >> a[2];
            sMesh.m_vPoints.push_back(a);
        }
        else if (strTag == "f")
        {
            std::vector<int> vFace;
            for (int i = 0; cLine >> i;)
                vFace.push_back(i - 1);
            sMesh.m_vFaces.push_back(vFace);
        }
    }
    return sMesh;
}

struct SFixture
{
    const char* m_pFbx;
    const char* m_pObj;
    const char* m_pNode;
};

// The shapes scene's channels: one animated (raised top, 0 to 100 over the frames), one at a stored
// weight of 25 without a curve (twice as wide). The skinned arm: its upper bone turns by up to 40
// degrees, the middle ring half on each bone.
const SFixture c_asFixtures[] = {
    {"blender_shapes.fbx", "blender_shapes_frame4.obj", "Morph"},
    {"blender_skin.fbx", "blender_skin_frame4.obj", "Body"},
};

class FbxDeformedFixtures : public testing::TestWithParam<SFixture>
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        m_sEvaluated = ReadEvaluatedMesh(FixturePath(GetParam().m_pObj));
        ASSERT_GE(m_sEvaluated.m_nFbxFrame, 0);
        ASSERT_FALSE(m_sEvaluated.m_vPoints.empty());
        m_pContext = std::make_unique<SceneContext>(FixturePath(GetParam().m_pFbx).c_str(), 720, 486, false);
        ASSERT_TRUE(m_pContext->LoadFile());
        ASSERT_TRUE(m_pContext->SetCurrentAnimStack(0));
        FbxScene* pScene = m_pContext->GetScene();
        // The script names the frame at the file's frame rate; the context counts frames in the default
        // time mode.
        FbxTime cTime;
        cTime.SetFrame(m_sEvaluated.m_nFbxFrame, pScene->GetGlobalSettings().GetTimeMode());
        const std::int64_t nFrame = cTime.GetFrameCount();
        FbxTime cFrame;
        cFrame.SetFrame(nFrame);
        ASSERT_EQ(cFrame, cTime) << "the script's frame falls between two frames of the default time mode";
        m_pContext->GoToTimelineFrame(nFrame);
        ASSERT_EQ(m_pContext->GetCurrentTime(), cTime);
        // Both are Z up and right-handed once the scene is converted; the scene keeps its lengths in
        // its own unit (centimetres per unit as its scale factor), the script wrote metres.
        m_dScale = 100.0 / pScene->GetGlobalSettings().GetSystemUnit().GetScaleFactor();
        double dExtent = 0.0;
        for (const SPoint& a : m_sEvaluated.m_vPoints)
        {
            for (double d : a)
                dExtent = std::max(dExtent, std::fabs(d) * m_dScale);
        }
        // The suite evaluates in single precision (a relative step of 6e-8) through a few dozen products
        // and sums of matrices, weights and points, and the file holds its curve values in single
        // precision too: a millionth of the mesh's extent bounds what they leave, while a wrong weight
        // or bone is off by a visible part of it.
        m_dTolerance = 1e-6 * dExtent;
        m_pNode = pScene->FindNodeByName(GetParam().m_pNode);
        ASSERT_NE(m_pNode, nullptr);
        ASSERT_NE(m_pNode->GetMesh(), nullptr);
    }

    SPoint Expected(std::size_t i) const
    {
        const SPoint& a = m_sEvaluated.m_vPoints[i];
        return {a[0] * m_dScale, a[1] * m_dScale, a[2] * m_dScale};
    }

    SEvaluatedMesh m_sEvaluated;
    std::unique_ptr<SceneContext> m_pContext;
    FbxNode* m_pNode = nullptr;
    double m_dScale = 1.0;
    double m_dTolerance = 0.0;
};

TEST_P(FbxDeformedFixtures, EveryControlPointDeformsToTheSuitesPoint)
{
    FbxMesh* pMesh = m_pNode->GetMesh();
    const int n = pMesh->GetControlPointsCount();
    ASSERT_EQ(static_cast<std::size_t>(n), m_sEvaluated.m_vPoints.size());
    std::vector<FbxVector4> vPoints(pMesh->GetControlPoints(), pMesh->GetControlPoints() + n);
    FbxTime cTime = m_pContext->GetCurrentTime();
    FbxAMatrix cGlobal = GetGlobalPosition(m_pNode, cTime) * GetGeometry(m_pNode);
    ComputeShapeDeformation(pMesh, cTime, m_pContext->GetCurrentAnimLayer(), vPoints.data());
    ComputeSkinDeformation(cGlobal, pMesh, cTime, vPoints.data(), nullptr);
    for (int i = 0; i < n; ++i)
    {
        const FbxVector4 v = cGlobal.MultT(vPoints[static_cast<std::size_t>(i)]);
        const SPoint e = Expected(static_cast<std::size_t>(i));
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(v[k], e[static_cast<std::size_t>(k)], m_dTolerance)
                << "point " << i << ", axis " << k;
    }
}

TEST_P(FbxDeformedFixtures, TheFilledLevelHoldsTheSuitesPointsAndPolygons)
{
    SMeshInfo::SLod sLod;
    sLod.m_strFilename = FixturePath(GetParam().m_pFbx) + "#" + GetParam().m_pNode;
    m_pContext->FillMeshData(&sLod);
    EXPECT_EQ(dvtest::SysApp().Count("<warning>"), 0);
    // Every vertex stands at one of the suite's points.
    std::vector<int> vPointOf;
    std::set<int> setUsed;
    for (const SMeshAssetVertex& s : sLod.m_vVertices)
    {
        int nMatch = -1;
        for (std::size_t i = 0; i < m_sEvaluated.m_vPoints.size(); ++i)
        {
            const SPoint e = Expected(i);
            if (std::fabs(s.m_vecPosition.x - e[0]) <= m_dTolerance &&
                std::fabs(s.m_vecPosition.y - e[1]) <= m_dTolerance &&
                std::fabs(s.m_vecPosition.z - e[2]) <= m_dTolerance)
            {
                EXPECT_EQ(nMatch, -1) << "two of the suite's points within the tolerance";
                nMatch = static_cast<int>(i);
            }
        }
        EXPECT_GE(nMatch, 0) << s.m_vecPosition.x << ", " << s.m_vecPosition.y << ", " << s.m_vecPosition.z;
        vPointOf.push_back(nMatch);
        setUsed.insert(nMatch);
    }
    EXPECT_EQ(setUsed.size(), m_sEvaluated.m_vPoints.size());
    // Every triangle lies in one of the suite's polygons, and they cover them all.
    std::size_t nTriangles = 0;
    for (const std::vector<int>& vFace : m_sEvaluated.m_vFaces)
        nTriangles += vFace.size() - 2;
    ASSERT_EQ(sLod.m_vTriangles.size(), 3 * nTriangles);
    std::multiset<std::size_t> setFaces;
    for (std::size_t t = 0; t < nTriangles; ++t)
    {
        std::set<int> setCorners;
        for (std::size_t c = 0; c < 3; ++c)
            setCorners.insert(vPointOf[static_cast<std::size_t>(sLod.m_vTriangles[3 * t + c])]);
        const auto it = std::find_if(
            m_sEvaluated.m_vFaces.begin(), m_sEvaluated.m_vFaces.end(),
            [&](const std::vector<int>& vFace)
            {
                return std::all_of(setCorners.begin(), setCorners.end(),
                                   [&](int i) { return std::count(vFace.begin(), vFace.end(), i) == 1; });
            });
        EXPECT_EQ(setCorners.size(), 3u) << "triangle " << t;
        ASSERT_NE(it, m_sEvaluated.m_vFaces.end()) << "triangle " << t;
        setFaces.insert(static_cast<std::size_t>(it - m_sEvaluated.m_vFaces.begin()));
    }
    for (std::size_t f = 0; f < m_sEvaluated.m_vFaces.size(); ++f)
        EXPECT_EQ(setFaces.count(f), m_sEvaluated.m_vFaces[f].size() - 2) << "polygon " << f;
}

INSTANTIATE_TEST_SUITE_P(SuiteFixtures, FbxDeformedFixtures, testing::ValuesIn(c_asFixtures),
                         [](const testing::TestParamInfo<SFixture>& sInfo)
                         { return std::string(sInfo.param.m_pNode); });
} // namespace
