#pragma once
// Animation: stacks (named takes with their time spans) hold layers, layers hold curve nodes, a curve
// node animates one property of an object through its channels (X, Y and Z of a vector, or the
// property's own name for a single value), and each channel takes its value from an animation curve
// of keys. Keys carry their time, value, interpolation and tangent settings as files store them.
// Evaluate gives a curve's value at any time (FbxEvaluate.cpp).

#include "platform/fbx/FbxCreatable.h"
#include "platform/fbx/FbxObject.h"

#include <vector>

namespace fbxsdk
{
class FbxAnimCurve;
class FbxAnimLayer;

class FbxAnimStack : public FbxCreatable<FbxAnimStack, FbxObject>
{
public:
    FbxAnimStack(FbxManager& rManager, const char* pName);

    FbxTimeSpan GetLocalTimeSpan() const { return FbxTimeSpan(LocalStart.Get(), LocalStop.Get()); }
    void SetLocalTimeSpan(const FbxTimeSpan& cSpan);
    FbxTimeSpan GetReferenceTimeSpan() const
    {
        return FbxTimeSpan(ReferenceStart.Get(), ReferenceStop.Get());
    }
    void SetReferenceTimeSpan(const FbxTimeSpan& cSpan);
    // Layers of the stack, in order.
    int GetMemberCount() const { return GetSrcObjectCount<FbxAnimLayer>(); }
    FbxAnimLayer* GetMember(int i = 0) const { return GetSrcObject<FbxAnimLayer>(i); }
    bool AddMember(FbxAnimLayer* pLayer);

    const char* GetRecordName() const override { return "AnimationStack"; }
    const char* GetRecordClass() const override { return "AnimStack"; }
    const char* GetTemplateName() const override { return "FbxAnimStack"; }

    FbxPropertyT<FbxString> Description;
    FbxPropertyT<FbxTime> LocalStart, LocalStop, ReferenceStart, ReferenceStop;
};

class FbxAnimLayer : public FbxCreatable<FbxAnimLayer, FbxObject>
{
public:
    FbxAnimLayer(FbxManager& rManager, const char* pName);

    const char* GetRecordName() const override { return "AnimationLayer"; }
    const char* GetRecordClass() const override { return "AnimLayer"; }
    const char* GetTemplateName() const override { return "FbxAnimLayer"; }

    FbxPropertyT<double> Weight;
    FbxPropertyT<bool> Mute, Solo, Lock;
    FbxPropertyT<int> BlendMode;
};

class FbxAnimCurveNode : public FbxCreatable<FbxAnimCurveNode, FbxObject>
{
public:
    using FbxCreatable::FbxCreatable;
    // A node with one channel per value of the property ("X", "Y", "Z" for three values, the
    // property's name for one), each holding the property's current value; null for properties of
    // other kinds. The node is named after the property ("T", "R", "S" for the local transform).
    static FbxAnimCurveNode* CreateTypedCurveNode(FbxProperty& rProperty, FbxManager* pManager);

    // Channels are the node's properties named "d|<channel>".
    int GetChannelsCount() const;
    FbxString GetChannelName(int iChannel) const;
    // The index of a channel by name ("X" or "d|X"), or -1.
    int GetChannelIndex(const char* pName) const;
    bool AddChannel(const char* pName, double dValue);
    double GetChannelValue(int iChannel, double dDefault) const;
    bool SetChannelValue(int iChannel, double dValue);

    // Curves of a channel, or of every channel when iChannel is -1.
    int GetCurveCount(int iChannel = -1) const;
    FbxAnimCurve* GetCurve(int iChannel, int iCurve = 0) const;
    bool ConnectToChannel(FbxAnimCurve* pCurve, int iChannel);
    // Makes a curve in the node's scene (or manager) and connects it to the channel.
    FbxAnimCurve* CreateCurve(int iChannel);
    // The property the node animates, if any.
    FbxProperty GetAnimatedProperty() const;

    const char* GetRecordName() const override { return "AnimationCurveNode"; }
    const char* GetRecordClass() const override { return "AnimCurveNode"; }
    const char* GetTemplateName() const override { return "FbxAnimCurveNode"; }

private:
    FbxProperty ChannelProperty(int iChannel) const;
};

class FbxAnimCurveDef
{
public:
    // Key flags as files store them (KeyAttrFlags).
    enum EInterpolationType
    {
        eInterpolationConstant = 0x00000002,
        eInterpolationLinear = 0x00000004,
        eInterpolationCubic = 0x00000008
    };
    enum ETangentMode
    {
        eTangentAuto = 0x00000100,
        eTangentTCB = 0x00000200,
        eTangentUser = 0x00000400,
        eTangentGenericBreak = 0x00000800,
        eTangentBreak = eTangentGenericBreak | eTangentUser,
        eTangentAutoBreak = eTangentGenericBreak | eTangentAuto,
        eTangentGenericClamp = 0x00001000,
        eTangentGenericTimeIndependent = 0x00002000,
        eTangentGenericClampProgressive = 0x00004000 | eTangentGenericTimeIndependent
    };
    enum EConstantMode
    {
        eConstantStandard = 0x00000000,
        eConstantNext = 0x00000100
    };
    enum EWeightedMode
    {
        eWeightedNone = 0x00000000,
        eWeightedRight = 0x01000000,
        eWeightedNextLeft = 0x02000000,
        eWeightedAll = eWeightedRight | eWeightedNextLeft
    };
    enum EDataIndex
    {
        eRightSlope = 0,
        eNextLeftSlope = 1,
        eWeights = 2,
        eRightWeight = 2,
        eNextLeftWeight = 3,
        eVelocity = 4,
        eRightVelocity = 4,
        eNextLeftVelocity = 5,
        eTCBTension = 0,
        eTCBContinuity = 1,
        eTCBBias = 2
    };
    static constexpr int c_nInterpolationMask = 0x0000000e;
    static constexpr int c_nTangentMask = 0x00007f00;
};

// One key: its time and value, its flags (interpolation, tangent, weighted and constant modes) and
// four numbers of tangent data as files store them (right slope, next key's left slope, and the
// weights and velocities packed in the last two).
class FbxAnimCurveKey
{
public:
    FbxAnimCurveKey() = default;
    explicit FbxAnimCurveKey(FbxTime cTime, float fValue = 0.0f) : m_cTime(cTime), m_fValue(fValue) {}

    FbxTime GetTime() const { return m_cTime; }
    void SetTime(FbxTime cTime) { m_cTime = cTime; }
    float GetValue() const { return m_fValue; }
    void SetValue(float fValue) { m_fValue = fValue; }
    FbxAnimCurveDef::EInterpolationType GetInterpolation() const;
    void SetInterpolation(FbxAnimCurveDef::EInterpolationType eType);
    FbxAnimCurveDef::ETangentMode GetTangentMode() const;
    void SetTangentMode(FbxAnimCurveDef::ETangentMode eMode);
    int GetFlags() const { return m_iFlags; }
    void SetFlags(int iFlags) { m_iFlags = iFlags; }
    float GetAttributeData(int i) const { return i >= 0 && i < 4 ? m_afData[i] : 0.0f; }
    void SetAttributeData(int i, float f)
    {
        if (i >= 0 && i < 4)
            m_afData[i] = f;
    }

    bool operator==(const FbxAnimCurveKey& o) const;

private:
    FbxTime m_cTime;
    float m_fValue = 0.0f;
    int m_iFlags = FbxAnimCurveDef::eInterpolationCubic | FbxAnimCurveDef::eTangentAuto;
    float m_afData[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// The value of a property at a time in a layer: each channel of the property's curve node in the layer
// takes its curve's value, or the channel's own value when it has no curve; without a curve node (or
// without a layer) the property's value; as many values as the node has channels.
FbxDouble3 FbxEvaluateDouble3(const FbxProperty& cProperty, FbxAnimLayer* pLayer, FbxTime cTime);

class FbxAnimCurve : public FbxCreatable<FbxAnimCurve, FbxObject>
{
public:
    using FbxCreatable::FbxCreatable;

    // Key edits need no brackets here; these exist for callers that pair them.
    void KeyModifyBegin() {}
    void KeyModifyEnd() {}

    int KeyGetCount() const { return static_cast<int>(m_vKeys.size()); }
    // Keys stay sorted by time: KeyAdd inserts (or finds the key at that exact time) and returns
    // its index; pLast receives it too.
    int KeyAdd(FbxTime cTime, int* pLast = nullptr);
    int KeyAdd(FbxTime cTime, const FbxAnimCurveKey& cKey, int* pLast = nullptr);
    bool KeyRemove(int i);
    void KeyClear() { m_vKeys.clear(); }
    // The key at i; a default key outside the keys.
    FbxAnimCurveKey KeyGet(int i) const;
    bool KeySet(int i, const FbxAnimCurveKey& cKey);
    void KeySet(int i, FbxTime cTime, float fValue,
                FbxAnimCurveDef::EInterpolationType eInterpolation = FbxAnimCurveDef::eInterpolationCubic,
                FbxAnimCurveDef::ETangentMode eTangent = FbxAnimCurveDef::eTangentAuto);
    FbxTime KeyGetTime(int i) const { return KeyGet(i).GetTime(); }
    float KeyGetValue(int i) const { return KeyGet(i).GetValue(); }
    void KeySetValue(int i, float fValue);
    FbxAnimCurveDef::EInterpolationType KeyGetInterpolation(int i) const
    {
        return KeyGet(i).GetInterpolation();
    }
    void KeySetInterpolation(int i, FbxAnimCurveDef::EInterpolationType eType);
    FbxAnimCurveDef::ETangentMode KeyGetTangentMode(int i) const { return KeyGet(i).GetTangentMode(); }
    void KeySetTangentMode(int i, FbxAnimCurveDef::ETangentMode eMode);
    // The first and last key times, or false without keys.
    bool GetTimeInterval(FbxTimeSpan& rSpan) const;

    // The value at a time: the first key's value before it, the last key's after it, the default
    // value without keys; between two keys by the left key's interpolation (constant, linear, or a
    // cubic Hermite segment whose slopes are the stored ones for user and break tangents and
    // otherwise the neighbours' secant, flattened at the ends and, for clamped keys, at extremes).
    // pLast, when given, holds a key index to start the search from and receives the left key.
    float Evaluate(FbxTime cTime, int* pLast = nullptr) const;

    // The value stored with the curve for times without keys ("Default").
    double GetDefaultValue() const { return m_dDefault; }
    void SetDefaultValue(double d) { m_dDefault = d; }

    const char* GetRecordName() const override { return "AnimationCurve"; }
    const char* GetRecordClass() const override { return "AnimCurve"; }
    bool ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& rReader) override;
    void WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& rWriter) const override;

private:
    std::vector<FbxAnimCurveKey> m_vKeys;
    double m_dDefault = 0.0;
};
} // namespace fbxsdk
