#include "platform/fbx/FbxMath.h"
#include "platform/fbx/FbxTime.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fbxsdk;

namespace
{
void ExpectNear(const FbxVector4& a, const FbxVector4& b, double dTolerance = 1e-9)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(a[i], b[i], dTolerance) << "component " << i;
}
} // namespace

TEST(FbxMath, EulerAnglesRotateAboutXThenYThenZ)
{
    struct SCase
    {
        FbxVector4 vEuler, vIn, vOut;
    };
    const SCase asCases[] = {
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},  {{90, 0, 90}, {0, 1, 0}, {0, 0, 1}},
        {{90, 0, 90}, {1, 0, 0}, {0, 1, 0}}, {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const SCase& s : asCases)
    {
        const FbxAMatrix cRotation(FbxVector4(0, 0, 0), s.vEuler, FbxVector4(1, 1, 1));
        ExpectNear(cRotation.MultT(s.vIn), s.vOut);
        FbxQuaternion q;
        q.ComposeSphericalXYZ(s.vEuler);
        FbxAMatrix cFromQ;
        cFromQ.SetQ(q);
        ExpectNear(cFromQ.MultT(s.vIn), s.vOut);
    }
}

TEST(FbxMath, TranslationRotationScalingComeBackApart)
{
    const FbxVector4 avRotations[] = {{0, 0, 0}, {10, 20, 30}, {-170, 45, 100}, {30, 89.9, -60}, {0, -90, 0}};
    for (const FbxVector4& vR : avRotations)
    {
        const FbxVector4 vT(1, -2, 3), vS(2, 0.5, 3);
        const FbxAMatrix cMatrix(vT, vR, vS);
        ExpectNear(cMatrix.GetT(), vT);
        ExpectNear(cMatrix.GetS(), vS, 1e-9);
        // Angles may come back as another triple of the same rotation: compare the rotations.
        const FbxAMatrix cAgain(vT, cMatrix.GetR(), vS);
        for (int r = 0; r < 4; ++r)
        {
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(cAgain.Get(r, c), cMatrix.Get(r, c), 1e-9);
        }
        FbxAMatrix cQuaternion;
        cQuaternion.SetTQS(vT, cMatrix.GetQ(), vS);
        for (int r = 0; r < 4; ++r)
        {
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(cQuaternion.Get(r, c), cMatrix.Get(r, c), 1e-9);
        }
        FbxVector4 vT2, vR2, vShear, vS2;
        double dSign = 0;
        FbxMatrix(cMatrix).GetElements(vT2, vR2, vShear, vS2, dSign);
        ExpectNear(vT2, vT);
        ExpectNear(vS2, vS);
        ExpectNear(vShear, FbxVector4(0, 0, 0));
        EXPECT_EQ(dSign, 1.0);
    }
}

TEST(FbxMath, ProductsApplyTheRightFactorFirstAndInvert)
{
    const FbxAMatrix cParent(FbxVector4(5, 0, 0), FbxVector4(0, 0, 90), FbxVector4(2, 2, 2));
    const FbxAMatrix cChild(FbxVector4(0, 1, 0), FbxVector4(30, 0, 0), FbxVector4(1, 1, 1));
    const FbxVector4 vPoint(1, 2, 3);
    ExpectNear((cParent * cChild).MultT(vPoint), cParent.MultT(cChild.MultT(vPoint)));
    // The child's origin lands 2 units along the parent's rotated Y, which is -X.
    ExpectNear((cParent * cChild).GetT(), FbxVector4(3, 0, 0));
    const FbxAMatrix cBoth = cParent * cChild;
    const FbxAMatrix cIdentity = cBoth * cBoth.Inverse();
    EXPECT_TRUE(cIdentity.IsIdentity(1e-12));
    ExpectNear(cBoth.Inverse().MultT(cBoth.MultT(vPoint)), vPoint);
    ExpectNear(cBoth.MultR(FbxVector4(1, 0, 0, 0)), cBoth.MultT(FbxVector4(1, 0, 0)) - cBoth.GetT());
    FbxAMatrix cFlat;
    cFlat.SetS(FbxVector4(1, 0, 1));
    EXPECT_TRUE(cFlat.Inverse().IsIdentity());
}

TEST(FbxMath, MatrixElementsFollowTheFilesOrderAndSplitShearAndMirroring)
{
    FbxDouble4x4 a;
    for (int i = 0; i < 16; ++i)
        a[i] = i;
    FbxAMatrix cMatrix;
    cMatrix.SetElements(a);
    EXPECT_EQ(cMatrix.Get(3, 1), 13.0);
    EXPECT_EQ(cMatrix.GetRow(1)[2], 6.0);
    EXPECT_EQ(cMatrix.GetElements(), a);

    FbxMatrix cMirror(FbxVector4(0, 0, 0), FbxVector4(0, 0, 0), FbxVector4(-1, 2, 3));
    FbxVector4 vT, vR, vShear, vS;
    double dSign = 0;
    cMirror.GetElements(vT, vR, vShear, vS, dSign);
    EXPECT_EQ(dSign, -1.0);
    EXPECT_NEAR(std::fabs(vS[0]), 1.0, 1e-12);
    EXPECT_NEAR(std::fabs(vS[1]), 2.0, 1e-12);

    FbxMatrix cSheared;
    cSheared.SetRow(1, FbxVector4(0.5, 1, 0, 0));
    cSheared.GetElements(vT, vR, vShear, vS, dSign);
    EXPECT_NEAR(vShear[0], 0.5, 1e-12);
    ExpectNear(vR, FbxVector4(0, 0, 0));
}

TEST(FbxMath, QuaternionProductsMatchMatrixProducts)
{
    FbxQuaternion a, b;
    a.ComposeSphericalXYZ(FbxVector4(10, 20, 30));
    b.ComposeSphericalXYZ(FbxVector4(-40, 5, 70));
    FbxAMatrix cA, cB, cAB;
    cA.SetQ(a);
    cB.SetQ(b);
    cAB.SetQ(a * b);
    const FbxAMatrix cProduct = cA * cB;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(cAB.Get(r, c), cProduct.Get(r, c), 1e-12);
    }
    const FbxVector4 vEuler = (a * a.Conjugate()).DecomposeSphericalXYZ();
    ExpectNear(vEuler, FbxVector4(0, 0, 0));
    EXPECT_NEAR(a.DotProduct(a), 1.0, 1e-12);
}

TEST(FbxTime, FramesSecondsAndModes)
{
    FbxTime cTime;
    cTime.SetTime(0, 0, 1, 12, 0, FbxTime::eFrames24);
    EXPECT_EQ(cTime.Get(), FbxTime::c_nTicksPerSecond * 3 / 2);
    EXPECT_EQ(cTime.GetFrameCount(FbxTime::eFrames24), 36);
    EXPECT_EQ(cTime.GetFrameCount(FbxTime::eDefaultMode), 45);
    EXPECT_DOUBLE_EQ(cTime.GetSecondDouble(), 1.5);
    cTime.SetFrame(-1, FbxTime::eFrames30);
    EXPECT_EQ(cTime.GetFrameCount(FbxTime::eFrames30), -1);
    cTime.Set(-1);
    EXPECT_EQ(cTime.GetFrameCount(FbxTime::eFrames30), -1);
    cTime.SetSecondDouble(2.0);
    EXPECT_EQ(cTime.GetFrameCount(FbxTime::ePAL), 50);
    EXPECT_NEAR(FbxTime::GetFrameRate(FbxTime::eNTSCFullFrame), 29.97, 1e-3);
    EXPECT_EQ(FbxTime::GetFrameRate(static_cast<FbxTime::EMode>(99)), 0.0);
    EXPECT_EQ(FbxTime::ConvertFrameRateToTimeMode(24.0), FbxTime::eFrames24);
    EXPECT_EQ(FbxTime::ConvertFrameRateToTimeMode(23.5), FbxTime::eCustom);
    EXPECT_EQ(FbxTimeSpan(FbxTime(5), FbxTime(9)).GetDuration(), FbxTime(4));
}

TEST(FbxMath, DualQuaternionsMoveLikeTheirMatricesAndBlendRigidly)
{
    FbxQuaternion q;
    q.ComposeSphericalXYZ(FbxVector4(20, -35, 80));
    const FbxVector4 vT(1, 2, -3);
    const FbxDualQuaternion cDual(q, vT);
    FbxAMatrix cMatrix;
    cMatrix.SetTQS(vT, q, FbxVector4(1, 1, 1));
    for (const FbxVector4& p : {FbxVector4(0, 0, 0), FbxVector4(1, 0, 0), FbxVector4(-2, 5, 0.5)})
        ExpectNear(cDual.Deform(p), cMatrix.MultT(p));
    ExpectNear(cDual.GetTranslation(), vT);

    // Half of a turn of 90 degrees about Z moved by (2, 0, 0) and half of the identity blend into
    // half of that screw motion: 45 degrees about the vertical axis through (1, 1).
    FbxQuaternion qTurn;
    qTurn.ComposeSphericalXYZ(FbxVector4(0, 0, 90));
    FbxDualQuaternion cSum;
    EXPECT_EQ(cSum.GetFirstQuaternion(), FbxQuaternion(0, 0, 0, 0));
    cSum += FbxDualQuaternion(qTurn, FbxVector4(2, 0, 0)) * 0.5;
    cSum += FbxDualQuaternion(FbxQuaternion(), FbxVector4(0, 0, 0)) * 0.5;
    cSum.Normalize();
    EXPECT_NEAR(cSum.GetFirstQuaternion().DotProduct(cSum.GetFirstQuaternion()), 1.0, 1e-12);
    const FbxVector4 vMoved = cSum.Deform(FbxVector4(1, 0, 0)) - cSum.Deform(FbxVector4(0, 0, 0));
    ExpectNear(vMoved, FbxVector4(std::sqrt(0.5), std::sqrt(0.5), 0, 0));
    // Half of the screw about the axis through (1, 1): the origin goes to (1, 1) - R45 (1, 1).
    ExpectNear(cSum.GetTranslation(), FbxVector4(1, 1 - std::sqrt(2.0), 0));
}
