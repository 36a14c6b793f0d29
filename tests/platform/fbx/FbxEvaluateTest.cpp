// Evaluation at a time: animation curves, node transforms with pivots, offsets, pre- and
// post-rotations, rotation orders and inherit types, and the axis conversion of a whole scene, checked
// against direct computations and, for the 3D suite's files, against an independent importer.

#include "FbxTestFiles.h"

#include "platform/fbx/Fbx.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace fbxsdk;

namespace
{
FbxTime Seconds(double d)
{
    FbxTime t;
    t.SetSecondDouble(d);
    return t;
}

void ExpectPoint(const FbxVector4& a, const FbxVector4& b, double dTolerance = 1e-9)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], dTolerance) << "component " << i;
}

void ExpectMatrix(const FbxAMatrix& a, const FbxAMatrix& b, double dTolerance = 1e-9)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.Get(r, c), b.Get(r, c), dTolerance) << "row " << r << ", column " << c;
    }
}

FbxAMatrix Rotation(double x, double y, double z)
{
    return FbxAMatrix(FbxVector4(0, 0, 0), FbxVector4(x, y, z), FbxVector4(1, 1, 1));
}

// A curve with keys at 0, 1 and 3 seconds of the values 0, 10 and 4, all of one interpolation.
FbxAnimCurve* ThreeKeys(FbxScene* pScene, int iFlags, float fRightSlope = 0.0f, float fLeftSlope = 0.0f)
{
    FbxAnimCurve* pCurve = FbxAnimCurve::Create(pScene, "curve");
    const double adTimes[3] = {0.0, 1.0, 3.0};
    const float afValues[3] = {0.0f, 10.0f, 4.0f};
    for (int i = 0; i < 3; ++i)
    {
        FbxAnimCurveKey cKey(Seconds(adTimes[i]), afValues[i]);
        cKey.SetFlags(iFlags);
        cKey.SetAttributeData(FbxAnimCurveDef::eRightSlope, fRightSlope);
        cKey.SetAttributeData(FbxAnimCurveDef::eNextLeftSlope, fLeftSlope);
        pCurve->KeyAdd(cKey.GetTime(), cKey);
    }
    return pCurve;
}
} // namespace

TEST(FbxEvaluate, CurvesInterpolateByTheLeftKeysMode)
{
    fbxtest::CSceneHolder cHolder;
    const int iConstant = FbxAnimCurveDef::eInterpolationConstant;
    const int iLinear = FbxAnimCurveDef::eInterpolationLinear;
    const int iUser = FbxAnimCurveDef::eInterpolationCubic | FbxAnimCurveDef::eTangentUser;
    const int iAuto = FbxAnimCurveDef::eInterpolationCubic | FbxAnimCurveDef::eTangentAuto;
    // Cubic user keys with slope 0 at both ends of a segment follow the smoothstep 3s² - 2s³.
    const double dSmooth = 10.0 * (3 * 0.25 * 0.25 - 2 * 0.25 * 0.25 * 0.25);
    struct SCase
    {
        const char* m_pName;
        int m_iFlags;
        float m_fRightSlope;
        double m_dSeconds;
        double m_dExpected;
    };
    const SCase asCases[] = {
        {"before the first key", iLinear, 0, -5.0, 0.0},
        {"after the last key", iLinear, 0, 9.0, 4.0},
        {"on a key", iAuto, 0, 1.0, 10.0},
        {"constant holds the left value", iConstant, 0, 0.99, 0.0},
        {"constant-next takes the right value", iConstant | FbxAnimCurveDef::eConstantNext, 0, 0.5, 10.0},
        {"linear", iLinear, 0, 2.0, 7.0},
        {"cubic with flat stored slopes", iUser, 0, 0.25, dSmooth},
        {"cubic with a stored slope", iUser, 40, 0.5, 0.5 * 10.0 + 0.125 * 40.0},
        // The middle key's secant slope is (4 - 0) / 3 per second; the first key is flat, and so is a
        // clamped key at an extreme.
        {"cubic auto", iAuto, 0, 0.5, 5.0 - 0.125 * 4.0 / 3.0},
        {"cubic auto clamped", iAuto | FbxAnimCurveDef::eTangentGenericClamp, 0, 0.5, 5.0},
    };
    for (const SCase& s : asCases)
    {
        const FbxAnimCurve* pCurve = ThreeKeys(cHolder.Scene(), s.m_iFlags, s.m_fRightSlope, 0.0f);
        EXPECT_NEAR(pCurve->Evaluate(Seconds(s.m_dSeconds)), s.m_dExpected, 1e-4) << s.m_pName;
    }
    FbxAnimCurve* pEmpty = FbxAnimCurve::Create(cHolder.Scene(), "empty");
    pEmpty->SetDefaultValue(2.5);
    EXPECT_FLOAT_EQ(pEmpty->Evaluate(Seconds(1.0)), 2.5f);
}

TEST(FbxEvaluate, LocalTransformsApplyPivotsOffsetsAndPrePostRotations)
{
    struct SCase
    {
        const char* m_pName;
        void (*m_pSetUp)(FbxNode&);
        FbxVector4 m_vIn, m_vOut;
    };
    const SCase asCases[] = {
        {"a point on the rotation pivot stays",
         [](FbxNode& n)
         {
             n.SetRotationPivot(FbxNode::eSourcePivot, FbxVector4(1, 1, 0));
             n.LclRotation.Set(FbxDouble3(0, 0, 90));
         },
         {1, 1, 0},
         {1, 1, 0}},
        {"rotation about the pivot",
         [](FbxNode& n)
         {
             n.SetRotationPivot(FbxNode::eSourcePivot, FbxVector4(1, 1, 0));
             n.LclRotation.Set(FbxDouble3(0, 0, 90));
         },
         {2, 1, 0},
         {1, 2, 0}},
        {"rotation offset moves",
         [](FbxNode& n) { n.SetRotationOffset(FbxNode::eSourcePivot, FbxVector4(5, 0, 0)); },
         {1, 1, 1},
         {6, 1, 1}},
        {"pre-rotation after the rotation",
         [](FbxNode& n)
         {
             n.SetPreRotation(FbxNode::eSourcePivot, FbxVector4(0, 0, 90));
             n.LclRotation.Set(FbxDouble3(90, 0, 0));
         },
         {0, 1, 0},
         {0, 0, 1}},
        {"inverse post-rotation before the rotation",
         [](FbxNode& n)
         {
             n.SetPostRotation(FbxNode::eSourcePivot, FbxVector4(0, 0, 90));
             n.LclRotation.Set(FbxDouble3(90, 0, 0));
         },
         {1, 0, 0},
         {0, 0, -1}},
        {"a point on the scaling pivot stays",
         [](FbxNode& n)
         {
             n.SetScalingPivot(FbxNode::eSourcePivot, FbxVector4(1, 0, 0));
             n.LclScaling.Set(FbxDouble3(2, 2, 2));
         },
         {1, 0, 0},
         {1, 0, 0}},
        {"scaling about the pivot",
         [](FbxNode& n)
         {
             n.SetScalingPivot(FbxNode::eSourcePivot, FbxVector4(1, 0, 0));
             n.LclScaling.Set(FbxDouble3(2, 2, 2));
         },
         {2, 0, 0},
         {3, 0, 0}},
        {"scaling offset moves",
         [](FbxNode& n) { n.SetScalingOffset(FbxNode::eSourcePivot, FbxVector4(0, 3, 0)); },
         {1, 0, 0},
         {1, 3, 0}},
        {"scaling before rotation before translation",
         [](FbxNode& n)
         {
             n.LclTranslation.Set(FbxDouble3(10, 0, 0));
             n.LclRotation.Set(FbxDouble3(0, 0, 90));
             n.LclScaling.Set(FbxDouble3(2, 1, 1));
         },
         {1, 0, 0},
         {10, 2, 0}},
    };
    for (const SCase& s : asCases)
    {
        fbxtest::CSceneHolder cHolder;
        FbxNode* pNode = FbxNode::Create(cHolder.Scene(), "node");
        cHolder.Scene()->GetRootNode()->AddChild(pNode);
        s.m_pSetUp(*pNode);
        SCOPED_TRACE(s.m_pName);
        ExpectPoint(pNode->EvaluateLocalTransform(FbxTime(0)).MultT(s.m_vIn), s.m_vOut);
        ExpectPoint(pNode->EvaluateGlobalTransform(FbxTime(0)).MultT(s.m_vIn), s.m_vOut);
    }
}

TEST(FbxEvaluate, RotationOrderNamesTheAxisTurnedFirst)
{
    struct SCase
    {
        EFbxRotationOrder m_eOrder;
        FbxVector4 m_vAngles, m_vIn, m_vOut;
    };
    // (90, 0, 90) takes (0, 1, 0) to (0, 0, 1) when X turns before Z, to (-1, 0, 0) when Z turns first;
    // (90, 90, 0) takes it to (1, 0, 0) when X turns before Y, to (0, 0, 1) when Y turns first.
    const SCase asCases[] = {
        {eEulerXYZ, {90, 0, 90}, {0, 1, 0}, {0, 0, 1}},  {eEulerXZY, {90, 0, 90}, {0, 1, 0}, {0, 0, 1}},
        {eEulerYXZ, {90, 0, 90}, {0, 1, 0}, {0, 0, 1}},  {eEulerZYX, {90, 0, 90}, {0, 1, 0}, {-1, 0, 0}},
        {eEulerZXY, {90, 0, 90}, {0, 1, 0}, {-1, 0, 0}}, {eEulerYZX, {90, 0, 90}, {0, 1, 0}, {-1, 0, 0}},
        {eEulerXYZ, {90, 90, 0}, {0, 1, 0}, {1, 0, 0}},  {eEulerXZY, {90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
        {eEulerZXY, {90, 90, 0}, {0, 1, 0}, {1, 0, 0}},  {eEulerYXZ, {90, 90, 0}, {0, 1, 0}, {0, 0, 1}},
        {eEulerYZX, {90, 90, 0}, {0, 1, 0}, {0, 0, 1}},  {eEulerZYX, {90, 90, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const SCase& s : asCases)
    {
        fbxtest::CSceneHolder cHolder;
        FbxNode* pNode = FbxNode::Create(cHolder.Scene(), "node");
        pNode->SetRotationOrder(FbxNode::eSourcePivot, s.m_eOrder);
        pNode->LclRotation.Set(FbxDouble3(s.m_vAngles[0], s.m_vAngles[1], s.m_vAngles[2]));
        SCOPED_TRACE(static_cast<int>(s.m_eOrder));
        ExpectPoint(pNode->EvaluateLocalTransform(FbxTime(0)).MultT(s.m_vIn), s.m_vOut);
    }
}

TEST(FbxEvaluate, InheritTypesDecideWhatTheParentsScalingReaches)
{
    // Parent scaled 2 along x; child turned 90 degrees about z.
    struct SCase
    {
        FbxTransform::EInheritType m_eType;
        FbxVector4 m_vXImage, m_vYImage;
    };
    const SCase asCases[] = {
        {FbxTransform::eInheritRrSs, {0, 1, 0}, {-2, 0, 0}},
        {FbxTransform::eInheritRSrs, {0, 2, 0}, {-1, 0, 0}},
        {FbxTransform::eInheritRrs, {0, 1, 0}, {-1, 0, 0}},
    };
    for (const SCase& s : asCases)
    {
        fbxtest::CSceneHolder cHolder;
        FbxNode* pParent = FbxNode::Create(cHolder.Scene(), "parent");
        FbxNode* pChild = FbxNode::Create(cHolder.Scene(), "child");
        cHolder.Scene()->GetRootNode()->AddChild(pParent);
        pParent->AddChild(pChild);
        pParent->LclScaling.Set(FbxDouble3(2, 1, 1));
        pParent->LclTranslation.Set(FbxDouble3(0, 0, 5));
        pChild->LclRotation.Set(FbxDouble3(0, 0, 90));
        pChild->LclTranslation.Set(FbxDouble3(1, 0, 0));
        pChild->SetTransformationInheritType(s.m_eType);
        SCOPED_TRACE(static_cast<int>(s.m_eType));
        const FbxAMatrix cGlobal = pChild->EvaluateGlobalTransform(FbxTime(0));
        // The child's origin is where the parent puts its translation, whatever the inherit type.
        const FbxVector4 vOrigin(2, 0, 5);
        ExpectPoint(cGlobal.MultT(FbxVector4(0, 0, 0)), vOrigin);
        ExpectPoint(cGlobal.MultT(FbxVector4(1, 0, 0)) - vOrigin, s.m_vXImage);
        ExpectPoint(cGlobal.MultT(FbxVector4(0, 1, 0)) - vOrigin, s.m_vYImage);
    }
}

TEST(FbxEvaluate, AnimatedTransformsFollowTheCurrentStack)
{
    fbxtest::CSceneHolder cHolder;
    FbxScene* pScene = cHolder.Scene();
    FbxNode* pParent = FbxNode::Create(pScene, "parent");
    FbxNode* pChild = FbxNode::Create(pScene, "child");
    pScene->GetRootNode()->AddChild(pParent);
    pParent->AddChild(pChild);
    pParent->LclTranslation.Set(FbxDouble3(7, 7, 7));
    pChild->LclTranslation.Set(FbxDouble3(0, 0, 1));

    auto animate = [&](const char* pStackName, float fStart, float fStop)
    {
        FbxAnimStack* pStack = FbxAnimStack::Create(pScene, pStackName);
        FbxAnimLayer* pLayer = FbxAnimLayer::Create(pScene, "layer");
        pStack->AddMember(pLayer);
        FbxAnimCurve* pCurve = pParent->LclTranslation.GetCurve(pLayer, "Lcl Translation", "X", true);
        EXPECT_NE(pCurve, nullptr);
        for (const auto& [dSeconds, fValue] : {std::pair{0.0, fStart}, std::pair{2.0, fStop}})
        {
            FbxAnimCurveKey cKey(Seconds(dSeconds), fValue);
            cKey.SetInterpolation(FbxAnimCurveDef::eInterpolationLinear);
            pCurve->KeyAdd(cKey.GetTime(), cKey);
        }
        return pStack;
    };
    animate("first", 0.0f, 10.0f);
    FbxAnimStack* pSecond = animate("second", 100.0f, 200.0f);

    // Without a current stack the first one animates; the channels without curves keep their values.
    ExpectPoint(pChild->EvaluateGlobalTransform(Seconds(1.0)).GetT(), FbxVector4(5, 7, 8));
    ExpectPoint(pChild->EvaluateGlobalTransform(Seconds(3.0)).GetT(), FbxVector4(10, 7, 8));
    pScene->SetCurrentAnimationStack(pSecond);
    ExpectPoint(pChild->EvaluateGlobalTransform(Seconds(0.5)).GetT(), FbxVector4(125, 7, 8));
    // The static form reads the properties alone.
    ExpectPoint(pChild->EvaluateGlobalTransform().GetT(), FbxVector4(7, 7, 8));
}

TEST(FbxEvaluate, ConvertSceneChangesTheBasisAboveTheNodeTree)
{
    fbxtest::CSceneHolder cHolder;
    FbxScene* pScene = cHolder.Scene();
    pScene->GetGlobalSettings().SetAxisSystem(FbxAxisSystem::MayaYUp);
    FbxNode* pUp = FbxNode::Create(pScene, "up");
    FbxNode* pFront = FbxNode::Create(pScene, "front");
    pScene->GetRootNode()->AddChild(pUp);
    pUp->AddChild(pFront);
    pUp->LclTranslation.Set(FbxDouble3(0, 1, 0));
    pUp->LclRotation.Set(FbxDouble3(0, 30, 0));
    pFront->LclTranslation.Set(FbxDouble3(0, 0, 1));
    FbxCluster* pCluster = FbxCluster::Create(pScene, "cluster");
    pCluster->SetTransformMatrix(FbxAMatrix(FbxVector4(0, 2, 0), FbxVector4(0, 0, 0), FbxVector4(1, 1, 1)));
    pCluster->SetTransformLinkMatrix(
        FbxAMatrix(FbxVector4(0, 0, 3), FbxVector4(0, 0, 0), FbxVector4(1, 1, 1)));
    FbxPose* pBind = FbxPose::Create(pScene, "bind");
    pScene->AddPose(pBind);
    pBind->Add(pUp, FbxMatrix(pUp->EvaluateGlobalTransform(FbxTime(0))));
    FbxPose* pRest = FbxPose::Create(pScene, "rest");
    pRest->SetIsBindPose(false);
    pScene->AddPose(pRest);
    const FbxMatrix cLocal(FbxVector4(0, 0, 4), FbxVector4(0, 0, 0), FbxVector4(1, 1, 1));
    pRest->Add(pFront, cLocal, true);

    const FbxAMatrix cUpBefore = pUp->EvaluateGlobalTransform(FbxTime(0));
    const FbxAMatrix cFrontBefore = pFront->EvaluateGlobalTransform(FbxTime(0));
    FbxAxisSystem::MayaZUp.ConvertScene(pScene);
    EXPECT_EQ(pScene->GetGlobalSettings().GetAxisSystem(), FbxAxisSystem::MayaZUp);

    // Y up becomes Z up and the front (+Z) becomes -Y; local values stay.
    const FbxAMatrix cBasis = Rotation(90, 0, 0);
    ExpectPoint(pUp->EvaluateGlobalTransform(FbxTime(0)).GetT(), FbxVector4(0, 0, 1));
    ExpectMatrix(pUp->EvaluateGlobalTransform(FbxTime(0)), cBasis * cUpBefore);
    ExpectMatrix(pFront->EvaluateGlobalTransform(FbxTime(0)), cBasis * cFrontBefore);
    EXPECT_EQ(pFront->LclTranslation.Get(), FbxDouble3(0, 0, 1));
    FbxAMatrix cMatrix;
    ExpectPoint(pCluster->GetTransformMatrix(cMatrix).GetT(), FbxVector4(0, 0, 2));
    ExpectPoint(pCluster->GetTransformLinkMatrix(cMatrix).GetT(), FbxVector4(0, -3, 0));
    ExpectMatrix(pBind->GetMatrix(0), pUp->EvaluateGlobalTransform(FbxTime(0)));
    ExpectMatrix(pRest->GetMatrix(0), cLocal);

    // A scene already in the system is left alone.
    const FbxAMatrix cAfter = pFront->EvaluateGlobalTransform(FbxTime(0));
    FbxAxisSystem::MayaZUp.ConvertScene(pScene);
    ExpectMatrix(pFront->EvaluateGlobalTransform(FbxTime(0)), cAfter, 0.0);
}

TEST(FbxEvaluate, ConvertingAcrossHandednessMirrors)
{
    fbxtest::CSceneHolder cHolder;
    FbxScene* pScene = cHolder.Scene();
    pScene->GetGlobalSettings().SetAxisSystem(FbxAxisSystem::DirectX);
    FbxNode* pNode = FbxNode::Create(pScene, "node");
    pScene->GetRootNode()->AddChild(pNode);
    FbxAxisSystem::MayaZUp.ConvertScene(pScene);
    const FbxAMatrix cGlobal = pNode->EvaluateGlobalTransform(FbxTime(0));
    ExpectPoint(cGlobal.MultT(FbxVector4(0, 1, 0)), FbxVector4(0, 0, 1));
    ExpectPoint(cGlobal.MultT(FbxVector4(0, 0, 1)), FbxVector4(0, -1, 0));
    // A left-handed scene is mirrored into the right-handed system: the basis change turns over.
    const FbxVector4 x = cGlobal.GetRow(0), y = cGlobal.GetRow(1), z = cGlobal.GetRow(2);
    EXPECT_NEAR(x.CrossProduct(y).DotProduct(z), -1.0, 1e-12);
}

namespace
{
const aiNode* FindTheirs(const aiNode* pNode, const std::string& strName)
{
    if (strName == pNode->mName.C_Str())
        return pNode;
    for (unsigned i = 0; i < pNode->mNumChildren; ++i)
    {
        if (const aiNode* pFound = FindTheirs(pNode->mChildren[i], strName))
            return pFound;
    }
    return nullptr;
}

// Theirs is stored for column vectors: its row r, column c is our row c, column r.
FbxAMatrix Ours(const aiMatrix4x4& m)
{
    FbxAMatrix cMatrix;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            cMatrix.Set(c, r, m[r][c]);
    }
    return cMatrix;
}

// The local transform of an animated node at a key index of its channel (sampled per frame).
FbxAMatrix TheirKeyedLocal(const aiNodeAnim& rChannel, unsigned nKey)
{
    const aiVector3D& t = rChannel.mPositionKeys[std::min(nKey, rChannel.mNumPositionKeys - 1)].mValue;
    const aiQuaternion& q = rChannel.mRotationKeys[std::min(nKey, rChannel.mNumRotationKeys - 1)].mValue;
    const aiVector3D& s = rChannel.mScalingKeys[std::min(nKey, rChannel.mNumScalingKeys - 1)].mValue;
    FbxAMatrix cMatrix;
    cMatrix.SetTQS(FbxVector4(t.x, t.y, t.z), FbxQuaternion(q.x, q.y, q.z, q.w), FbxVector4(s.x, s.y, s.z));
    return cMatrix;
}

FbxAMatrix TheirGlobal(const aiNode* pNode, const aiAnimation* pAnimation, unsigned nKey)
{
    FbxAMatrix cGlobal;
    for (; pNode; pNode = pNode->mParent)
    {
        FbxAMatrix cLocal = Ours(pNode->mTransformation);
        for (unsigned c = 0; pAnimation && c < pAnimation->mNumChannels; ++c)
        {
            if (pAnimation->mChannels[c]->mNodeName == pNode->mName)
                cLocal = TheirKeyedLocal(*pAnimation->mChannels[c], nKey);
        }
        cGlobal = cLocal * cGlobal;
    }
    return cGlobal;
}

bool IsAnimated(FbxNode& rNode)
{
    return rNode.LclTranslation.IsAnimated() || rNode.LclRotation.IsAnimated() ||
           rNode.LclScaling.IsAnimated();
}
} // namespace

TEST(FbxEvaluate, SuiteScenesAgreeWithAnIndependentImporterAfterTheAxisChange)
{
    const FbxAMatrix cBasis = Rotation(90, 0, 0);
    int nAnimated = 0;
    for (const std::string& strName : fbxtest::BinaryFixtures())
    {
        SCOPED_TRACE(strName);
        fbxtest::CSceneHolder cHolder;
        ASSERT_EQ(cHolder.ImportFixture(strName), "");
        FbxScene* pScene = cHolder.Scene();
        ASSERT_EQ(pScene->GetGlobalSettings().GetAxisSystem(), FbxAxisSystem::MayaYUp);
        FbxAxisSystem::MayaZUp.ConvertScene(pScene);

        Assimp::Importer cImporter;
        cImporter.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
        const aiScene* pTheirs = cImporter.ReadFile(fbxtest::FixturePath(strName), 0);
        ASSERT_NE(pTheirs, nullptr) << cImporter.GetErrorString();
        const aiAnimation* pAnimation = pTheirs->mNumAnimations > 0 ? pTheirs->mAnimations[0] : nullptr;
        const double dRate = FbxTime::GetFrameRate(pScene->GetGlobalSettings().GetTimeMode());

        for (int i = 0; i < pScene->GetNodeCount(); ++i)
        {
            FbxNode* pNode = pScene->GetNode(i);
            if (pNode == pScene->GetRootNode())
                continue;
            SCOPED_TRACE(pNode->GetName());
            const aiNode* pTheirNode = FindTheirs(pTheirs->mRootNode, pNode->GetName());
            ASSERT_NE(pTheirNode, nullptr);
            if (!IsAnimated(*pNode))
            {
                ExpectMatrix(pNode->EvaluateGlobalTransform(FbxTime(0)),
                             cBasis * TheirGlobal(pTheirNode, nullptr, 0), 1e-4);
                continue;
            }
            ++nAnimated;
            ASSERT_NE(pAnimation, nullptr);
            const aiNodeAnim* pChannel = nullptr;
            for (unsigned c = 0; c < pAnimation->mNumChannels; ++c)
            {
                if (pAnimation->mChannels[c]->mNodeName == pTheirNode->mName)
                    pChannel = pAnimation->mChannels[c];
            }
            ASSERT_NE(pChannel, nullptr);
            for (unsigned nKey : {0u, pChannel->mNumPositionKeys / 2, pChannel->mNumPositionKeys - 1})
            {
                const double dTicks = pChannel->mPositionKeys[nKey].mTime;
                const double dTicksPerSecond =
                    pAnimation->mTicksPerSecond > 0 ? pAnimation->mTicksPerSecond : dRate;
                SCOPED_TRACE(dTicks);
                ExpectMatrix(pNode->EvaluateGlobalTransform(Seconds(dTicks / dTicksPerSecond)),
                             cBasis * TheirGlobal(pTheirNode, pAnimation, nKey), 1e-4);
            }
        }
    }
    EXPECT_GT(nAnimated, 0) << "the fixtures animate nodes";
}
