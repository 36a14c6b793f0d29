// Evaluation of animated values and node transforms at a time.

#include "platform/fbx/FbxAnimation.h"
#include "platform/fbx/FbxNode.h"
#include "platform/fbx/FbxScene.h"

#include <algorithm>
#include <cmath>

namespace fbxsdk
{
namespace
{
// A key's stored slopes count when its tangent bits hold user or break and lack auto. For the
// rest, Evaluate works the slopes out from the neighbouring keys' values.
bool HasStoredSlopes(const FbxAnimCurveKey& cKey)
{
    const int iTangent = cKey.GetFlags() & FbxAnimCurveDef::c_nTangentMask;
    return (iTangent & (FbxAnimCurveDef::eTangentUser | FbxAnimCurveDef::eTangentGenericBreak)) != 0 &&
           (iTangent & FbxAnimCurveDef::eTangentAuto) == 0;
}

// Slopes are kept per second, so tick times must pass through here before they meet a slope.
double Seconds(FbxTime cTime)
{
    return static_cast<double>(cTime.Get()) / static_cast<double>(FbxTime::c_nTicksPerSecond);
}

// The slope (value per second) through key i from its neighbours' values: flat at the ends, and flat at
// a clamped key that is an extreme among its neighbours.
double SecantSlope(const FbxAnimCurve& cCurve, int i)
{
    const int n = cCurve.KeyGetCount();
    // The end keys lack a neighbour on one side; returning here also keeps i - 1 and i + 1 inside
    // the curve below.
    if (i <= 0 || i >= n - 1)
        return 0.0;
    const FbxAnimCurveKey cPrevious = cCurve.KeyGet(i - 1);
    const FbxAnimCurveKey cKey = cCurve.KeyGet(i);
    const FbxAnimCurveKey cNext = cCurve.KeyGet(i + 1);
    const double dPrevious = cPrevious.GetValue(), dValue = cKey.GetValue(), dNext = cNext.GetValue();
    // The product is positive only when the value keeps rising or keeps falling through the key.
    // Values 1, 3, 2 give 2 * -1 = -2, a peak, so the slope is flat; a neighbour of equal value
    // gives 0 and is flat too.
    if ((cKey.GetFlags() & FbxAnimCurveDef::eTangentGenericClamp) != 0 &&
        (dValue - dPrevious) * (dNext - dValue) <= 0.0)
        return 0.0;
    const double dSpan = Seconds(cNext.GetTime()) - Seconds(cPrevious.GetTime());
    // Neighbours with values 0 and 6 that lie two seconds apart give 3 per second. Neighbours at
    // one time would divide by zero and give a flat slope instead.
    return dSpan > 0.0 ? (dNext - dPrevious) / dSpan : 0.0;
}

// Null without a layer or a valid property, which FbxEvaluateDouble3 takes to mean that the
// property's own value stands.
FbxAnimCurveNode* CurveNodeOf(const FbxProperty& cProperty, FbxAnimLayer* pLayer)
{
    if (!pLayer || !cProperty.IsValid())
        return nullptr;
    FbxProperty cHandle = cProperty;
    return cHandle.GetCurveNode(pLayer);
}

double ChannelValue(FbxAnimCurveNode& rNode, int iChannel, FbxTime cTime, double dDefault)
{
    // A curve without keys is passed over for the node's channel value, because Evaluate would
    // answer with the curve's own default.
    if (const FbxAnimCurve* pCurve = rNode.GetCurve(iChannel))
        return pCurve->KeyGetCount() > 0 ? static_cast<double>(pCurve->Evaluate(cTime))
                                         : rNode.GetChannelValue(iChannel, dDefault);
    return rNode.GetChannelValue(iChannel, dDefault);
}

FbxAMatrix Rotation(const FbxVector4& vEuler)
{
    return FbxAMatrix(FbxVector4(0, 0, 0), vEuler, FbxVector4(1, 1, 1));
}

FbxAMatrix Translation(const FbxVector4& v)
{
    FbxAMatrix cMatrix;
    cMatrix.SetT(v);
    return cMatrix;
}

// Sets the diagonal alone, so a factor of zero or below goes in as it is, without passing through
// a decomposition.
FbxAMatrix Scaling(const FbxVector4& v)
{
    FbxAMatrix cMatrix;
    for (int i = 0; i < 3; ++i)
        cMatrix.Set(i, i, v[i]);
    return cMatrix;
}

// The rotation of Euler angles in a rotation order; the order names the axis turned first.
FbxAMatrix OrderedRotation(const FbxVector4& vEuler, EFbxRotationOrder eOrder)
{
    const FbxAMatrix x = Rotation(FbxVector4(vEuler[0], 0, 0, 0));
    const FbxAMatrix y = Rotation(FbxVector4(0, vEuler[1], 0, 0));
    const FbxAMatrix z = Rotation(FbxVector4(0, 0, vEuler[2], 0));
    // The rightmost factor acts first: eEulerXZY turns about x, then z, then y, hence y * z * x.
    switch (eOrder)
    {
        case eEulerXZY:
            return y * z * x;
        case eEulerYZX:
            return x * z * y;
        case eEulerYXZ:
            return z * x * y;
        case eEulerZXY:
            return y * x * z;
        case eEulerZYX:
            return x * y * z;
        // eEulerXYZ and every order without a case of its own end here, with x turned first.
        default:
            return z * y * x;
    }
}

// The 3 × 3 part alone (translation cleared).
FbxAMatrix Linear(const FbxAMatrix& cMatrix)
{
    FbxAMatrix cResult = cMatrix;
    cResult.SetT(FbxVector4(0, 0, 0));
    return cResult;
}

// Goes through the quaternion, which carries neither translation nor scaling, so both are dropped.
FbxAMatrix RotationOnly(const FbxAMatrix& cMatrix)
{
    FbxAMatrix cResult;
    cResult.SetQ(cMatrix.GetQ());
    return cResult;
}
} // namespace

// Finds the two keys around the time and blends them as the left key's interpolation says; outside
// the keys the nearest end value holds. The keys must be sorted by time for the search to work.
// pLast carries the left key's index from call to call, so that playing forward within one span
// skips the search.
float FbxAnimCurve::Evaluate(FbxTime cTime, int* pLast) const
{
    const int n = KeyGetCount();
    if (n == 0)
        return static_cast<float>(m_dDefault);
    // With one key, this test or the next one returns. Past both, the time lies strictly between
    // the first and last key, so keys i and i + 1 both exist.
    if (cTime <= m_vKeys.front().GetTime())
    {
        if (pLast)
            *pLast = 0;
        return m_vKeys.front().GetValue();
    }
    if (cTime >= m_vKeys.back().GetTime())
    {
        if (pLast)
            *pLast = n - 1;
        return m_vKeys.back().GetValue();
    }
    int i = -1;
    // The caller's index is only a hint: it is used if it is in range and its span, left key
    // included and right key excluded, holds the time.
    if (pLast && *pLast >= 0 && *pLast < n - 1 &&
        m_vKeys[static_cast<std::size_t>(*pLast)].GetTime() <= cTime &&
        cTime < m_vKeys[static_cast<std::size_t>(*pLast) + 1].GetTime())
        i = *pLast;
    if (i < 0)
    {
        // The first key later than the time, less one, is the last key at or before it. With keys
        // at 0, 10 and 20, time 10 finds index 2 and so gives i = 1.
        const auto it = std::upper_bound(m_vKeys.begin(), m_vKeys.end(), cTime,
                                         [](FbxTime t, const FbxAnimCurveKey& k) { return t < k.GetTime(); });
        i = static_cast<int>(it - m_vKeys.begin()) - 1;
    }
    if (pLast)
        *pLast = i;
    const FbxAnimCurveKey& cLeft = m_vKeys[static_cast<std::size_t>(i)];
    const FbxAnimCurveKey& cRight = m_vKeys[static_cast<std::size_t>(i) + 1];
    const double v0 = cLeft.GetValue(), v1 = cRight.GetValue();
    switch (cLeft.GetInterpolation())
    {
        case FbxAnimCurveDef::eInterpolationConstant:
            // A stepped span holds one value throughout: the right key's if eConstantNext is set,
            // else the left key's.
            return (cLeft.GetFlags() & FbxAnimCurveDef::eConstantNext) != 0 ? cRight.GetValue()
                                                                            : cLeft.GetValue();
        case FbxAnimCurveDef::eInterpolationLinear:
        {
            // The left key is at or before the time and the right key after it, so the divisor is
            // above zero. From 2 to 6, a quarter of the way gives 3.
            const double s = static_cast<double>((cTime - cLeft.GetTime()).Get()) /
                             static_cast<double>((cRight.GetTime() - cLeft.GetTime()).Get());
            return static_cast<float>(v0 + (v1 - v0) * s);
        }
        default:
            break;
    }
    const double dSpan = Seconds(cRight.GetTime()) - Seconds(cLeft.GetTime());
    const double s = static_cast<double>((cTime - cLeft.GetTime()).Get()) /
                     static_cast<double>((cRight.GetTime() - cLeft.GetTime()).Get());
    double m0 = 0.0, m1 = 0.0;
    if (HasStoredSlopes(cLeft))
    {
        // Both slopes of the span sit on its left key: the slope leaving it and the slope arriving
        // at the next key.
        m0 = cLeft.GetAttributeData(FbxAnimCurveDef::eRightSlope);
        m1 = cLeft.GetAttributeData(FbxAnimCurveDef::eNextLeftSlope);
    }
    else
    {
        m0 = SecantSlope(*this, i);
        m1 = SecantSlope(*this, i + 1);
    }
    // A cubic Hermite blend: s = 0 gives v0 and s = 1 gives v1. Slopes are per second while s runs
    // from 0 to 1, hence the factor dSpan. With flat slopes from 0 to 10, s = 0.25 gives 1.5625
    // where a straight line would give 2.5.
    const double s2 = s * s, s3 = s2 * s;
    const double dValue = (2 * s3 - 3 * s2 + 1) * v0 + (s3 - 2 * s2 + s) * dSpan * m0 +
                          (-2 * s3 + 3 * s2) * v1 + (s3 - s2) * dSpan * m1;
    return static_cast<float>(dValue);
}

// Starts from the property's own value and replaces the channels that the layer's curve node has,
// at most three, so a partly animated property keeps its other components.
FbxDouble3 FbxEvaluateDouble3(const FbxProperty& cProperty, FbxAnimLayer* pLayer, FbxTime cTime)
{
    FbxDouble3 v = cProperty.IsValid() ? cProperty.Get<FbxDouble3>() : FbxDouble3();
    FbxAnimCurveNode* pNode = CurveNodeOf(cProperty, pLayer);
    if (!pNode)
        return v;
    const int n = std::min(3, pNode->GetChannelsCount());
    for (int c = 0; c < n; ++c)
        v[c] = ChannelValue(*pNode, c, cTime, v[c]);
    return v;
}

// Without a current stack the scene's first one is used, and of that stack just the first layer;
// further layers do not enter the result. Null leaves every property at its own value.
FbxAnimLayer* FbxNode::GetEvaluationLayer() const
{
    const FbxScene* pScene = GetScene();
    if (!pScene)
        return nullptr;
    FbxAnimStack* pStack = pScene->GetCurrentAnimationStack();
    if (!pStack)
        pStack = pScene->GetSrcObject<FbxAnimStack>();
    return pStack ? pStack->GetMember(0) : nullptr;
}

FbxAMatrix FbxNode::EvaluateLocalTransform(FbxTime cTime, EPivotSet) const
{
    FbxAnimLayer* pLayer = GetEvaluationLayer();
    auto value = [&](const FbxProperty& cProperty)
    { return FbxVector4(FbxEvaluateDouble3(cProperty, pLayer, cTime)); };
    EFbxRotationOrder eOrder = eEulerXYZ;
    GetRotationOrder(eSourcePivot, eOrder);
    const FbxVector4 vRotationPivot = value(RotationPivot);
    const FbxVector4 vScalingPivot = value(ScalingPivot);
    // Read from the right: scale about the scaling pivot, turn about the rotation pivot, then
    // translate. Each pivot is moved to the origin and back, so a point on the rotation pivot is
    // not moved by the turn. The node's rotation order applies to LclRotation alone, and the
    // post-rotation enters inverted.
    return Translation(value(LclTranslation)) * Translation(value(RotationOffset)) *
           Translation(vRotationPivot) * Rotation(value(PreRotation)) *
           OrderedRotation(value(LclRotation), eOrder) * Rotation(value(PostRotation)).Inverse() *
           Translation(vRotationPivot * -1.0) * Translation(value(ScalingOffset)) *
           Translation(vScalingPivot) * Scaling(value(LclScaling)) * Translation(vScalingPivot * -1.0);
}

// Walks up to the root on each call and stores nothing, so the cost grows with the node's depth.
FbxAMatrix FbxNode::EvaluateGlobalTransform(FbxTime cTime, EPivotSet ePivotSet, bool, bool) const
{
    const FbxAMatrix cLocal = EvaluateLocalTransform(cTime, ePivotSet);
    const FbxNode* pParent = GetParent();
    if (!pParent)
        return cLocal;
    const FbxAMatrix cParent = pParent->EvaluateGlobalTransform(cTime, ePivotSet);
    FbxTransform::EInheritType eInherit = FbxTransform::eInheritRrSs;
    GetTransformationInheritType(eInherit);
    if (eInherit == FbxTransform::eInheritRrSs)
        return cParent * cLocal;

    // The parent's rotation and scaling act apart: the child's rotation is not sheared by them.
    const FbxAMatrix cParentRotation = RotationOnly(cParent);
    // The parent's linear part is rotation times the rest; taking the rotation off on the left
    // leaves scaling and any shear.
    FbxAMatrix cParentScaling = cParentRotation.Inverse() * Linear(cParent);
    if (eInherit == FbxTransform::eInheritRrs)
    {
        // The parent's own scaling is dropped; its ancestors' stays.
        const FbxVector4 vParentLocal =
            FbxVector4(FbxEvaluateDouble3(pParent->LclScaling, pParent->GetEvaluationLayer(), cTime));
        FbxVector4 vInverse(1, 1, 1);
        // A parent scale of 2 gives 0.5, which cancels it. A scale of zero has no inverse, so that
        // axis keeps the factor 1.
        for (int i = 0; i < 3; ++i)
            vInverse[i] = vParentLocal[i] != 0.0 ? 1.0 / vParentLocal[i] : 1.0;
        cParentScaling = cParentScaling * Scaling(vInverse);
    }
    const FbxAMatrix cLocalRotation = RotationOnly(cLocal);
    const FbxAMatrix cLocalScaling = cLocalRotation.Inverse() * Linear(cLocal);
    // Both rotations stand left of both scalings, so the parent's scaling acts before the child's
    // rotation.
    FbxAMatrix cGlobal = cParentRotation * cLocalRotation * cParentScaling * cLocalScaling;
    // The child's position still goes through the whole parent matrix, its scaling included,
    // whichever way scaling is inherited.
    cGlobal.SetT(cParent.MultT(cLocal.GetT()));
    return cGlobal;
}
} // namespace fbxsdk
