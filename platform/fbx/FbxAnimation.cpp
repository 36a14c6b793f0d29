#include "platform/fbx/FbxAnimation.h"

#include "platform/fbx/FbxManager.h"
#include "platform/fbx/FbxRecord.h"
#include "platform/fbx/FbxSceneReader.h"

#include <algorithm>
#include <cstring>

namespace fbxsdk
{
namespace
{
const char c_acChannelPrefix[] = "d|";
constexpr std::size_t c_nChannelPrefix = sizeof(c_acChannelPrefix) - 1;

bool IsChannel(const FbxProperty& cProperty)
{
    return std::strncmp(cProperty.GetName(), c_acChannelPrefix, c_nChannelPrefix) == 0;
}
} // namespace

FbxAnimStack::FbxAnimStack(FbxManager& rManager, const char* pName) : FbxCreatable(rManager, pName)
{
    Description = AddProperty("Description", "KString", "", "", FbxString());
    LocalStart = AddProperty("LocalStart", "KTime", "Time", "", FbxTime(0));
    LocalStop = AddProperty("LocalStop", "KTime", "Time", "", FbxTime(0));
    ReferenceStart = AddProperty("ReferenceStart", "KTime", "Time", "", FbxTime(0));
    ReferenceStop = AddProperty("ReferenceStop", "KTime", "Time", "", FbxTime(0));
}

void FbxAnimStack::SetLocalTimeSpan(const FbxTimeSpan& cSpan)
{
    LocalStart.Set(cSpan.GetStart());
    LocalStop.Set(cSpan.GetStop());
}

void FbxAnimStack::SetReferenceTimeSpan(const FbxTimeSpan& cSpan)
{
    ReferenceStart.Set(cSpan.GetStart());
    ReferenceStop.Set(cSpan.GetStop());
}

bool FbxAnimStack::AddMember(FbxAnimLayer* pLayer)
{
    return pLayer && ConnectSrcObject(pLayer);
}

FbxAnimLayer::FbxAnimLayer(FbxManager& rManager, const char* pName) : FbxCreatable(rManager, pName)
{
    Weight = AddProperty("Weight", "Number", "", "A", 100.0);
    Mute = AddProperty("Mute", "bool", "", "", false);
    Solo = AddProperty("Solo", "bool", "", "", false);
    Lock = AddProperty("Lock", "bool", "", "", false);
    BlendMode = AddEnumProperty("BlendMode", "", 0);
}

FbxAnimCurveNode* FbxAnimCurveNode::CreateTypedCurveNode(FbxProperty& rProperty, FbxManager* pManager)
{
    if (!rProperty.IsValid() || !pManager)
        return nullptr;
    const std::string strName = rProperty.GetName();
    std::vector<std::pair<const char*, double>> vChannels;
    switch (rProperty.GetPropertyDataType())
    {
        case eFbxDouble3:
        {
            const FbxDouble3 v = rProperty.Get<FbxDouble3>();
            vChannels = {{"X", v[0]}, {"Y", v[1]}, {"Z", v[2]}};
            break;
        }
        case eFbxDouble4:
        {
            const FbxDouble4 v = rProperty.Get<FbxDouble4>();
            vChannels = {{"X", v[0]}, {"Y", v[1]}, {"Z", v[2]}, {"W", v[3]}};
            break;
        }
        case eFbxBool:
        case eFbxInt:
        case eFbxEnum:
        case eFbxFloat:
        case eFbxDouble:
            vChannels = {{strName.c_str(), rProperty.Get<double>()}};
            break;
        default:
            return nullptr;
    }
    const char* pNodeName = strName == "Lcl Translation" ? "T"
                            : strName == "Lcl Rotation"  ? "R"
                            : strName == "Lcl Scaling"   ? "S"
                                                         : strName.c_str();
    FbxObject* pOwner = rProperty.GetFbxObject();
    FbxAnimCurveNode* pNode = pOwner ? Create(pOwner, pNodeName) : Create(pManager, pNodeName);
    for (const auto& [pChannel, dValue] : vChannels)
        pNode->AddChannel(pChannel, dValue);
    return pNode;
}

FbxProperty FbxAnimCurveNode::ChannelProperty(int iChannel) const
{
    if (iChannel < 0)
        return FbxProperty();
    for (int i = 0; i < GetPropertyCount(); ++i)
    {
        FbxProperty cProperty = GetPropertyAt(i);
        if (IsChannel(cProperty) && iChannel-- == 0)
            return cProperty;
    }
    return FbxProperty();
}

int FbxAnimCurveNode::GetChannelsCount() const
{
    int n = 0;
    for (int i = 0; i < GetPropertyCount(); ++i)
        n += IsChannel(GetPropertyAt(i)) ? 1 : 0;
    return n;
}

FbxString FbxAnimCurveNode::GetChannelName(int iChannel) const
{
    const FbxProperty cProperty = ChannelProperty(iChannel);
    return cProperty.IsValid() ? FbxString(cProperty.GetName() + c_nChannelPrefix) : FbxString();
}

int FbxAnimCurveNode::GetChannelIndex(const char* pName) const
{
    if (!pName)
        return -1;
    const char* pShort =
        std::strncmp(pName, c_acChannelPrefix, c_nChannelPrefix) == 0 ? pName + c_nChannelPrefix : pName;
    for (int i = 0; i < GetChannelsCount(); ++i)
    {
        if (GetChannelName(i) == pShort)
            return i;
    }
    return -1;
}

bool FbxAnimCurveNode::AddChannel(const char* pName, double dValue)
{
    if (!pName || GetChannelIndex(pName) >= 0)
        return false;
    FbxProperty cProperty = CreateDynamicProperty((std::string(c_acChannelPrefix) + pName).c_str(),
                                                  eFbxDouble, "Number", "", "A");
    cProperty.Set(dValue);
    return true;
}

double FbxAnimCurveNode::GetChannelValue(int iChannel, double dDefault) const
{
    const FbxProperty cProperty = ChannelProperty(iChannel);
    return cProperty.IsValid() ? cProperty.Get<double>() : dDefault;
}

bool FbxAnimCurveNode::SetChannelValue(int iChannel, double dValue)
{
    FbxProperty cProperty = ChannelProperty(iChannel);
    return cProperty.IsValid() && cProperty.Set(dValue);
}

int FbxAnimCurveNode::GetCurveCount(int iChannel) const
{
    if (iChannel >= 0)
        return ChannelProperty(iChannel).GetSrcObjectCount<FbxAnimCurve>();
    int n = 0;
    for (int i = 0; i < GetChannelsCount(); ++i)
        n += ChannelProperty(i).GetSrcObjectCount<FbxAnimCurve>();
    return n;
}

FbxAnimCurve* FbxAnimCurveNode::GetCurve(int iChannel, int iCurve) const
{
    return ChannelProperty(iChannel).GetSrcObject<FbxAnimCurve>(iCurve);
}

bool FbxAnimCurveNode::ConnectToChannel(FbxAnimCurve* pCurve, int iChannel)
{
    FbxProperty cProperty = ChannelProperty(iChannel);
    return pCurve && cProperty.IsValid() && cProperty.ConnectSrcObject(pCurve);
}

FbxAnimCurve* FbxAnimCurveNode::CreateCurve(int iChannel)
{
    if (!ChannelProperty(iChannel).IsValid())
        return nullptr;
    FbxAnimCurve* pCurve = FbxAnimCurve::Create(this, "");
    ConnectToChannel(pCurve, iChannel);
    return pCurve;
}

FbxProperty FbxAnimCurveNode::GetAnimatedProperty() const
{
    return GetDstProperty(0);
}

FbxAnimCurveDef::EInterpolationType FbxAnimCurveKey::GetInterpolation() const
{
    const int iType = m_iFlags & FbxAnimCurveDef::c_nInterpolationMask;
    if (iType & FbxAnimCurveDef::eInterpolationConstant)
        return FbxAnimCurveDef::eInterpolationConstant;
    if (iType & FbxAnimCurveDef::eInterpolationLinear)
        return FbxAnimCurveDef::eInterpolationLinear;
    return FbxAnimCurveDef::eInterpolationCubic;
}

void FbxAnimCurveKey::SetInterpolation(FbxAnimCurveDef::EInterpolationType eType)
{
    m_iFlags = (m_iFlags & ~FbxAnimCurveDef::c_nInterpolationMask) | eType;
}

FbxAnimCurveDef::ETangentMode FbxAnimCurveKey::GetTangentMode() const
{
    return static_cast<FbxAnimCurveDef::ETangentMode>(m_iFlags & FbxAnimCurveDef::c_nTangentMask);
}

void FbxAnimCurveKey::SetTangentMode(FbxAnimCurveDef::ETangentMode eMode)
{
    m_iFlags = (m_iFlags & ~FbxAnimCurveDef::c_nTangentMask) | eMode;
}

bool FbxAnimCurveKey::operator==(const FbxAnimCurveKey& o) const
{
    return m_cTime == o.m_cTime && m_fValue == o.m_fValue && m_iFlags == o.m_iFlags &&
           std::memcmp(m_afData, o.m_afData, sizeof(m_afData)) == 0;
}

int FbxAnimCurve::KeyAdd(FbxTime cTime, int* pLast)
{
    return KeyAdd(cTime, FbxAnimCurveKey(cTime), pLast);
}

int FbxAnimCurve::KeyAdd(FbxTime cTime, const FbxAnimCurveKey& cKey, int* pLast)
{
    auto it = std::lower_bound(m_vKeys.begin(), m_vKeys.end(), cTime,
                               [](const FbxAnimCurveKey& k, const FbxTime& t) { return k.GetTime() < t; });
    FbxAnimCurveKey cNew = cKey;
    cNew.SetTime(cTime);
    if (it != m_vKeys.end() && it->GetTime() == cTime)
        *it = cNew;
    else
        it = m_vKeys.insert(it, cNew);
    const int iIndex = static_cast<int>(it - m_vKeys.begin());
    if (pLast)
        *pLast = iIndex;
    return iIndex;
}

bool FbxAnimCurve::KeyRemove(int i)
{
    if (i < 0 || i >= KeyGetCount())
        return false;
    m_vKeys.erase(m_vKeys.begin() + i);
    return true;
}

FbxAnimCurveKey FbxAnimCurve::KeyGet(int i) const
{
    return i >= 0 && i < KeyGetCount() ? m_vKeys[static_cast<std::size_t>(i)] : FbxAnimCurveKey();
}

bool FbxAnimCurve::KeySet(int i, const FbxAnimCurveKey& cKey)
{
    if (i < 0 || i >= KeyGetCount())
        return false;
    m_vKeys[static_cast<std::size_t>(i)] = cKey;
    return true;
}

void FbxAnimCurve::KeySet(int i, FbxTime cTime, float fValue,
                          FbxAnimCurveDef::EInterpolationType eInterpolation,
                          FbxAnimCurveDef::ETangentMode eTangent)
{
    FbxAnimCurveKey cKey(cTime, fValue);
    cKey.SetFlags(eInterpolation | eTangent);
    KeySet(i, cKey);
}

void FbxAnimCurve::KeySetValue(int i, float fValue)
{
    if (i >= 0 && i < KeyGetCount())
        m_vKeys[static_cast<std::size_t>(i)].SetValue(fValue);
}

void FbxAnimCurve::KeySetInterpolation(int i, FbxAnimCurveDef::EInterpolationType eType)
{
    if (i >= 0 && i < KeyGetCount())
        m_vKeys[static_cast<std::size_t>(i)].SetInterpolation(eType);
}

void FbxAnimCurve::KeySetTangentMode(int i, FbxAnimCurveDef::ETangentMode eMode)
{
    if (i >= 0 && i < KeyGetCount())
        m_vKeys[static_cast<std::size_t>(i)].SetTangentMode(eMode);
}

bool FbxAnimCurve::GetTimeInterval(FbxTimeSpan& rSpan) const
{
    if (m_vKeys.empty())
        return false;
    rSpan.Set(m_vKeys.front().GetTime(), m_vKeys.back().GetTime());
    return true;
}

bool FbxAnimCurve::ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& rReader)
{
    m_dDefault = rReader.ChildNumber(cRecord, "Default", 0.0);
    std::vector<std::int64_t> vTimes;
    std::vector<double> vValues;
    std::vector<int> vFlags;
    std::vector<double> vData;
    std::vector<int> vRefCounts;
    if (!rReader.ReadArray(cRecord, "KeyTime", vTimes, false) ||
        !rReader.ReadArray(cRecord, "KeyValueFloat", vValues, false) ||
        !rReader.ReadArray(cRecord, "KeyAttrFlags", vFlags, false) ||
        !rReader.ReadArray(cRecord, "KeyAttrDataFloat", vData, false) ||
        !rReader.ReadArray(cRecord, "KeyAttrRefCount", vRefCounts, false))
        return false;
    if (vTimes.size() != vValues.size())
    {
        return rReader.Fail(cRecord, "curve has " + std::to_string(vTimes.size()) + " key times but " +
                                         std::to_string(vValues.size()) + " values");
    }
    if (vFlags.size() != vRefCounts.size() || vData.size() != vFlags.size() * 4)
    {
        return rReader.Fail(cRecord, "curve has " + std::to_string(vFlags.size()) + " key attributes with " +
                                         std::to_string(vData.size()) + " data numbers and " +
                                         std::to_string(vRefCounts.size()) + " key counts");
    }
    std::int64_t nCovered = 0;
    for (int n : vRefCounts)
    {
        if (n < 0)
            return rReader.Fail(cRecord, "curve key attribute used by " + std::to_string(n) + " keys");
        nCovered += n;
    }
    if (!vFlags.empty() && nCovered != static_cast<std::int64_t>(vTimes.size()))
    {
        return rReader.Fail(cRecord, "curve key attributes cover " + std::to_string(nCovered) + " keys of " +
                                         std::to_string(vTimes.size()));
    }
    m_vKeys.resize(vTimes.size());
    std::size_t nAttribute = 0;
    int nLeft = vRefCounts.empty() ? 0 : vRefCounts[0];
    for (std::size_t k = 0; k < vTimes.size(); ++k)
    {
        FbxAnimCurveKey& rKey = m_vKeys[k];
        rKey.SetTime(FbxTime(vTimes[k]));
        rKey.SetValue(static_cast<float>(vValues[k]));
        if (vFlags.empty())
            continue;
        while (nLeft == 0)
            nLeft = vRefCounts[++nAttribute];
        --nLeft;
        rKey.SetFlags(vFlags[nAttribute]);
        for (int i = 0; i < 4; ++i)
            rKey.SetAttributeData(i, static_cast<float>(vData[4 * nAttribute + static_cast<std::size_t>(i)]));
    }
    return true;
}

void FbxAnimCurve::WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& /*rWriter*/) const
{
    rRecord.AddChild("Default").AddValue(CFbxValue::Double(m_dDefault));
    rRecord.AddChild("KeyVer").AddValue(CFbxValue::Int32(4008));
    std::vector<std::int64_t> vTimes;
    std::vector<float> vValues;
    std::vector<std::int32_t> vFlags;
    std::vector<float> vData;
    std::vector<std::int32_t> vRefCounts;
    const FbxAnimCurveKey* pPrevious = nullptr;
    for (const FbxAnimCurveKey& cKey : m_vKeys)
    {
        vTimes.push_back(cKey.GetTime().Get());
        vValues.push_back(cKey.GetValue());
        bool bSame = pPrevious && pPrevious->GetFlags() == cKey.GetFlags();
        for (int i = 0; bSame && i < 4; ++i)
        {
            const float a = pPrevious->GetAttributeData(i), b = cKey.GetAttributeData(i);
            bSame = std::memcmp(&a, &b, sizeof(float)) == 0;
        }
        if (bSame)
        {
            ++vRefCounts.back();
        }
        else
        {
            vFlags.push_back(cKey.GetFlags());
            for (int i = 0; i < 4; ++i)
                vData.push_back(cKey.GetAttributeData(i));
            vRefCounts.push_back(1);
        }
        pPrevious = &cKey;
    }
    rRecord.AddChild("KeyTime").AddValue(CFbxValue::Int64Array(std::move(vTimes)));
    rRecord.AddChild("KeyValueFloat").AddValue(CFbxValue::FloatArray(std::move(vValues)));
    rRecord.AddChild("KeyAttrFlags").AddValue(CFbxValue::Int32Array(std::move(vFlags)));
    rRecord.AddChild("KeyAttrDataFloat").AddValue(CFbxValue::FloatArray(std::move(vData)));
    rRecord.AddChild("KeyAttrRefCount").AddValue(CFbxValue::Int32Array(std::move(vRefCounts)));
}
} // namespace fbxsdk
