// Deformation of FBX control points: blend-shape weights and in-between targets, the link modes of
// linear and dual-quaternion skinning, their blend, associate models, and the 3D suite's skinned arm.

#include "assets/CFbxDeformation.h"
#include "assets/FbxNodeTransforms.h"
#include "assets/SceneContext.h"

#include "platform/fbx/Fbx.h"

#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace fbxsdk;

namespace
{
std::string FixturePath(const std::string& strName)
{
    return std::string(DV_FBX_TEST_DATA) + "/" + strName;
}

void ExpectPoint(const FbxVector4& a, const FbxVector4& b, double dTolerance = 1e-9)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], dTolerance) << "component " << i;
}

class FbxDeformation : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pManager = FbxManager::Create();
        m_pScene = FbxScene::Create(m_pManager, "scene");
        m_pLayer = FbxAnimLayer::Create(m_pScene, "layer");
        FbxAnimStack::Create(m_pScene, "stack")->AddMember(m_pLayer);
        m_pNode = FbxNode::Create(m_pScene, "mesh");
        m_pScene->GetRootNode()->AddChild(m_pNode);
        m_pMesh = FbxMesh::Create(m_pScene, "meshMesh");
        m_pNode->SetNodeAttribute(m_pMesh);
        m_pMesh->InitControlPoints(3);
        m_pMesh->SetControlPointAt(FbxVector4(2, 3, 4), 0);
        m_pMesh->SetControlPointAt(FbxVector4(1, 0, 0), 1);
        m_pMesh->SetControlPointAt(FbxVector4(0, 0, 0), 2);
    }
    void TearDown() override { m_pManager->Destroy(); }

    // A channel whose weight curve holds the value (without a curve: whose stored weight is the value);
    // targets move the points by the offsets given.
    FbxBlendShapeChannel* Channel(double dWeight, const std::vector<std::pair<FbxVector4, double>>& vTargets,
                                  bool bCurve = true)
    {
        FbxBlendShape* pBlend =
            static_cast<FbxBlendShape*>(m_pMesh->GetDeformer(0, FbxDeformer::eBlendShape));
        if (!pBlend)
        {
            pBlend = FbxBlendShape::Create(m_pScene, "blend");
            m_pMesh->AddDeformer(pBlend);
        }
        FbxBlendShapeChannel* pChannel = FbxBlendShapeChannel::Create(m_pScene, "channel");
        for (const auto& [vOffset, dFull] : vTargets)
        {
            FbxShape* pShape = FbxShape::Create(m_pScene, "target");
            pShape->InitControlPoints(3);
            for (int i = 0; i < 3; ++i)
                pShape->SetControlPointAt(m_pMesh->GetControlPointAt(i) + vOffset, i);
            pChannel->AddTargetShape(pShape, dFull);
        }
        pBlend->AddBlendShapeChannel(pChannel);
        if (!bCurve)
        {
            pChannel->DeformPercent.Set(dWeight);
            return pChannel;
        }
        FbxAnimCurve* pCurve = pChannel->DeformPercent.GetCurve(m_pLayer, true);
        pCurve->KeyAdd(FbxTime(0), FbxAnimCurveKey(FbxTime(0), static_cast<float>(dWeight)));
        return pChannel;
    }

    std::vector<FbxVector4> Shaped(FbxAnimLayer* pLayer)
    {
        std::vector<FbxVector4> v(m_pMesh->GetControlPoints(), m_pMesh->GetControlPoints() + 3);
        FbxTime cTime(0);
        ComputeShapeDeformation(m_pMesh, cTime, pLayer, v.data());
        return v;
    }

    // A bone node that now stands at the given transform and stood at the origin when bound.
    FbxNode* Bone(const FbxAMatrix& cNow)
    {
        FbxNode* pBone = FbxNode::Create(m_pScene, "bone");
        m_pScene->GetRootNode()->AddChild(pBone);
        const FbxVector4 vT = cNow.GetT(), vR = cNow.GetR();
        pBone->LclTranslation.Set(FbxDouble3(vT[0], vT[1], vT[2]));
        pBone->LclRotation.Set(FbxDouble3(vR[0], vR[1], vR[2]));
        return pBone;
    }

    FbxSkin* Skin(FbxSkin::EType eType)
    {
        FbxSkin* pSkin = FbxSkin::Create(m_pScene, "skin");
        pSkin->SetSkinningType(eType);
        m_pMesh->AddDeformer(pSkin);
        return pSkin;
    }

    // A cluster of the skin that moves point 0 (and any others listed) by the bone's transform.
    FbxCluster* Cluster(FbxSkin* pSkin, FbxCluster::ELinkMode eMode, const FbxAMatrix& cNow,
                        const std::vector<std::pair<int, double>>& vPoints)
    {
        FbxCluster* pCluster = FbxCluster::Create(m_pScene, "cluster");
        pCluster->SetLinkMode(eMode);
        pCluster->SetLink(Bone(cNow));
        for (const auto& [i, w] : vPoints)
            pCluster->AddControlPointIndex(i, w);
        pSkin->AddCluster(pCluster);
        return pCluster;
    }

    std::vector<FbxVector4> Skinned(std::vector<FbxVector4> v = {})
    {
        if (v.empty())
            v.assign(m_pMesh->GetControlPoints(), m_pMesh->GetControlPoints() + 3);
        FbxTime cTime(0);
        FbxAMatrix cGlobal = GetGlobalPosition(m_pNode, cTime) * GetGeometry(m_pNode);
        ComputeSkinDeformation(cGlobal, m_pMesh, cTime, v.data(), nullptr);
        return v;
    }

    static FbxAMatrix Move(double x, double y, double z)
    {
        return FbxAMatrix(FbxVector4(x, y, z), FbxVector4(0, 0, 0), FbxVector4(1, 1, 1));
    }
    static FbxAMatrix Turn(double dDegreesAboutZ)
    {
        return FbxAMatrix(FbxVector4(0, 0, 0), FbxVector4(0, 0, dDegreesAboutZ), FbxVector4(1, 1, 1));
    }

    FbxManager* m_pManager = nullptr;
    FbxScene* m_pScene = nullptr;
    FbxAnimLayer* m_pLayer = nullptr;
    FbxNode* m_pNode = nullptr;
    FbxMesh* m_pMesh = nullptr;
};
} // namespace

TEST_F(FbxDeformation, AChannelMovesPointsByItsWeight)
{
    struct SCase
    {
        double m_dWeight, m_dMoved;
    };
    for (const SCase& s : {SCase{50, 0.5}, SCase{100, 1.0}, SCase{0, 0.0}, SCase{-20, 0.0}, SCase{150, 0.0}})
    {
        SCOPED_TRACE(s.m_dWeight);
        TearDown();
        SetUp();
        Channel(s.m_dWeight, {{FbxVector4(0, 0, 2, 0), 100.0}});
        const std::vector<FbxVector4> v = Shaped(m_pLayer);
        ExpectPoint(v[0], FbxVector4(2, 3, 4 + 2 * s.m_dMoved));
        ExpectPoint(v[2], FbxVector4(0, 0, 2 * s.m_dMoved));
        // Without a layer no channel has a curve, and the stored weight (0 here) holds.
        ExpectPoint(Shaped(nullptr)[0], FbxVector4(2, 3, 4));
    }
}

TEST_F(FbxDeformation, AChannelWithoutACurveTakesItsStoredWeight)
{
    FbxBlendShapeChannel* pChannel = Channel(25, {{FbxVector4(0, 0, 2, 0), 100.0}}, false);
    ExpectPoint(Shaped(m_pLayer)[0], FbxVector4(2, 3, 4.5));
    ExpectPoint(Shaped(nullptr)[0], FbxVector4(2, 3, 4.5));
    // A curve on the layer animates the stored weight; other layers keep the stored one.
    pChannel->DeformPercent.GetCurve(m_pLayer, true)->KeyAdd(FbxTime(0), FbxAnimCurveKey(FbxTime(0), 100.0f));
    ExpectPoint(Shaped(m_pLayer)[0], FbxVector4(2, 3, 6));
    ExpectPoint(Shaped(nullptr)[0], FbxVector4(2, 3, 4.5));
}

TEST_F(FbxDeformation, ChannelsAddTheirDifferencesFromTheSamePoints)
{
    Channel(100, {{FbxVector4(1, 0, 0, 0), 100.0}});
    Channel(100, {{FbxVector4(0, 1, 0, 0), 100.0}});
    ExpectPoint(Shaped(m_pLayer)[1], FbxVector4(2, 1, 0));
}

TEST_F(FbxDeformation, InBetweenTargetsApplyOneTargetOnce)
{
    // Targets reached at 50 (moving by 1 along x) and at 100 (moving by 1 along y).
    struct SCase
    {
        double m_dWeight;
        FbxVector4 m_vMove;
    };
    const SCase asCases[] = {
        {30, {0.3, 0, 0}}, {50, {0.5, 0, 0}}, {75, {0, 0.75, 0}}, {100, {0, 1, 0}}, {120, {0, 0, 0}},
    };
    for (const SCase& s : asCases)
    {
        SCOPED_TRACE(s.m_dWeight);
        TearDown();
        SetUp();
        Channel(s.m_dWeight, {{FbxVector4(1, 0, 0, 0), 50.0}, {FbxVector4(0, 1, 0, 0), 100.0}});
        ExpectPoint(Shaped(m_pLayer)[2], s.m_vMove);
    }
}

TEST_F(FbxDeformation, LinkModesWeighTheClusters)
{
    // Point 0 is (2, 3, 4); bone a moves by (1, 0, 0), bone b by (0, 1, 0).
    struct SCase
    {
        const char* m_pName;
        FbxCluster::ELinkMode m_eMode;
        double m_dA, m_dB;
        FbxVector4 m_vExpected;
    };
    const SCase asCases[] = {
        // (0.25 (p + a) + 0.25 (p + b)) / 0.5
        {"normalize", FbxCluster::eNormalize, 0.25, 0.25, {2.5, 3.5, 4}},
        // 0.4 (p + a) + 0.2 (p + b) + 0.4 p
        {"total one", FbxCluster::eTotalOne, 0.4, 0.2, {2.4, 3.2, 4}},
        // (0.5 b + 0.5 I) (0.4 a + 0.6 I) p
        {"additive", FbxCluster::eAdditive, 0.4, 0.5, {2.4, 3.5, 4}},
    };
    for (FbxSkin::EType eType : {FbxSkin::eLinear, FbxSkin::eRigid, FbxSkin::eDualQuaternion})
    {
        for (const SCase& s : asCases)
        {
            SCOPED_TRACE(std::string(s.m_pName) + " " + std::to_string(static_cast<int>(eType)));
            TearDown();
            SetUp();
            FbxSkin* pSkin = Skin(eType);
            Cluster(pSkin, s.m_eMode, Move(1, 0, 0), {{0, s.m_dA}, {1, 0.0}});
            Cluster(pSkin, s.m_eMode, Move(0, 1, 0), {{0, s.m_dB}, {7, 1.0}, {-1, 1.0}});
            const std::vector<FbxVector4> v = Skinned();
            if (eType == FbxSkin::eDualQuaternion && s.m_eMode == FbxCluster::eAdditive)
                ExpectPoint(v[0], FbxVector4(2, 4, 4), 1e-9); // the last cluster's transform replaces
            else
                ExpectPoint(v[0], s.m_vExpected, 1e-9);
            // A weight of 0, no cluster, or an index outside the mesh leaves points where they are.
            ExpectPoint(v[1], FbxVector4(1, 0, 0));
            ExpectPoint(v[2], FbxVector4(0, 0, 0));
        }
    }
}

TEST_F(FbxDeformation, AdditiveInfluencesMultiplyFromTheLeft)
{
    FbxSkin* pSkin = Skin(FbxSkin::eLinear);
    Cluster(pSkin, FbxCluster::eAdditive, Move(1, 0, 0), {{2, 1.0}});
    Cluster(pSkin, FbxCluster::eAdditive, Turn(90), {{2, 1.0}});
    // Moved to (1, 0, 0) first, then turned to (0, 1, 0).
    ExpectPoint(Skinned()[2], FbxVector4(0, 1, 0), 1e-12);
}

TEST_F(FbxDeformation, DualQuaternionsKeepLengthsWhereMatricesShrink)
{
    for (FbxSkin::EType eType : {FbxSkin::eLinear, FbxSkin::eDualQuaternion})
    {
        TearDown();
        SetUp();
        FbxSkin* pSkin = Skin(eType);
        Cluster(pSkin, FbxCluster::eNormalize, Move(0, 0, 0), {{1, 0.5}});
        Cluster(pSkin, FbxCluster::eNormalize, Turn(90), {{1, 0.5}});
        const double d = eType == FbxSkin::eLinear ? 0.5 : std::sqrt(0.5);
        ExpectPoint(Skinned()[1], FbxVector4(d, d, 0), 1e-12);
    }
}

TEST_F(FbxDeformation, BlendSkinningMixesByPointFromThePointsPassedIn)
{
    FbxSkin* pSkin = Skin(FbxSkin::eBlend);
    Cluster(pSkin, FbxCluster::eNormalize, Move(0, 0, 0), {{0, 0.5}, {1, 0.5}, {2, 0.5}});
    Cluster(pSkin, FbxCluster::eNormalize, Turn(90), {{0, 0.5}, {1, 0.5}, {2, 0.5}});
    // Blend weights through the skin's indices: point 1 dual quaternion, point 2 linear, point 0 none.
    pSkin->AddControlPointIndex(1, 1.0);
    pSkin->AddControlPointIndex(2, 0.0);
    // The points passed in differ from the mesh's own (as after blend shapes).
    const std::vector<FbxVector4> v =
        Skinned({FbxVector4(2, 0, 0), FbxVector4(0, 2, 0), FbxVector4(2, 0, 0)});
    const double r = std::sqrt(2.0);
    ExpectPoint(v[0], FbxVector4(1, 1, 0), 1e-12);
    ExpectPoint(v[1], FbxVector4(-r, r, 0), 1e-12);
    ExpectPoint(v[2], FbxVector4(1, 1, 0), 1e-12);
}

TEST_F(FbxDeformation, SkinsWithoutClustersArePassedOver)
{
    Skin(FbxSkin::eLinear);
    FbxSkin* pSecond = Skin(FbxSkin::eLinear);
    Cluster(pSecond, FbxCluster::eTotalOne, Move(0, 0, 10), {{0, 0.5}});
    ExpectPoint(Skinned()[0], FbxVector4(2, 3, 9));
    // A cluster without a bone does nothing.
    pSecond->GetCluster(0)->SetLink(nullptr);
    ExpectPoint(Skinned()[0], FbxVector4(2, 3, 4));
}

TEST_F(FbxDeformation, AdditiveClustersMeasureAgainstTheirAssociateModel)
{
    FbxSkin* pSkin = Skin(FbxSkin::eLinear);
    // The bone moved with its associate model by (5, 0, 0) and on its own by (0, 0, 1).
    FbxCluster* pCluster = Cluster(pSkin, FbxCluster::eAdditive, Move(5, 0, 1), {{2, 1.0}});
    pCluster->SetAssociateModel(Bone(Move(5, 0, 0)));
    pCluster->SetTransformAssociateModelMatrix(FbxAMatrix());
    ExpectPoint(Skinned()[2], FbxVector4(0, 0, 1), 1e-12);
}

TEST(FbxDeformationSuite, TheSkinnedArmBendsAtItsUpperBone)
{
    SceneContext cContext(FixturePath("blender_skin.fbx").c_str(), 720, 486, false);
    ASSERT_TRUE(cContext.LoadFile());
    ASSERT_TRUE(cContext.SetCurrentAnimStack(0));
    auto fill = [&](std::int64_t nFrame)
    {
        cContext.GoToTimelineFrame(nFrame);
        SMeshInfo::SLod sLod;
        sLod.m_strFilename = FixturePath("blender_skin.fbx") + "#Body";
        cContext.FillMeshData(&sLod);
        return sLod;
    };
    const SMeshInfo::SLod sRest = fill(-1000);
    const SMeshInfo::SLod sBent = fill(1000);
    ASSERT_EQ(sRest.m_vTriangles.size(), sBent.m_vTriangles.size());
    ASSERT_EQ(sRest.m_vTriangles.size(), 3u * 16u);
    const double dAngle = 40.0 * 0.017453292519943295;
    // The suite writes centimetres (its nodes carry a scaling of 100): measure in its arm's length.
    float fTop = 0.0f;
    for (const SMeshAssetVertex& s : sRest.m_vVertices)
        fTop = std::max(fTop, s.m_vecPosition.z);
    const double k = fTop / 2.0;
    EXPECT_NEAR(k, 100.0, 1e-3);
    for (std::size_t c = 0; c < sRest.m_vTriangles.size(); ++c)
    {
        const OrlVec3& p = sRest.m_vVertices[static_cast<std::size_t>(sRest.m_vTriangles[c])].m_vecPosition;
        const OrlVec3& q = sBent.m_vVertices[static_cast<std::size_t>(sBent.m_vTriangles[c])].m_vecPosition;
        SCOPED_TRACE("corner " + std::to_string(c) + " at height " + std::to_string(p.z));
        EXPECT_NEAR(std::fabs(p.x) / k, 0.25, 1e-5);
        EXPECT_NEAR(q.x, p.x, 1e-3) << "the bend is about x";
        // About the upper bone's head at height 1: the top ring turns by 40 degrees, the middle ring
        // (half on each bone) goes half-way, the bottom ring stays.
        const double y = p.y / k, z = p.z / k - 1.0, qy = q.y / k, qz = q.z / k - 1.0;
        const double w = z > 0.5 ? 1.0 : z > -0.5 ? 0.5 : 0.0;
        bool bMatches = false;
        for (double dSign : {1.0, -1.0})
        {
            const double a = dSign * dAngle;
            const double ty = y * std::cos(a) - z * std::sin(a), tz = y * std::sin(a) + z * std::cos(a);
            bMatches = bMatches || (std::fabs(qy - (y + w * (ty - y))) < 1e-5 &&
                                    std::fabs(qz - (z + w * (tz - z))) < 1e-5);
        }
        EXPECT_TRUE(bMatches) << q.y << ", " << q.z;
    }
}
