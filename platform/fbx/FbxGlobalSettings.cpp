#include "platform/fbx/FbxGlobalSettings.h"

#include "platform/fbx/FbxManager.h"

#include <cstdlib>

namespace fbxsdk
{
namespace
{
// The front axis index of an up axis index for a parity.
int FrontAxisOf(int iUp, bool bEven)
{
    if (bEven)
        return iUp == 0 ? 1 : 0;
    return iUp == 2 ? 1 : 2;
}

// The determinant of the three signed unit vectors along the axes (rows coord, up, front).
int Handedness(int iCoord, int iCoordSign, int iUp, int iUpSign, int iFront, int iFrontSign)
{
    int a[3][3] = {};
    a[0][iCoord] = iCoordSign;
    a[1][iUp] = iUpSign;
    a[2][iFront] = iFrontSign;
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}
} // namespace

const FbxSystemUnit FbxSystemUnit::mm(0.1);
const FbxSystemUnit FbxSystemUnit::cm(1.0);
const FbxSystemUnit FbxSystemUnit::dm(10.0);
const FbxSystemUnit FbxSystemUnit::m(100.0);
const FbxSystemUnit FbxSystemUnit::km(100000.0);
const FbxSystemUnit FbxSystemUnit::Inch(2.54);
const FbxSystemUnit FbxSystemUnit::Foot(30.48);
const FbxSystemUnit FbxSystemUnit::Yard(91.44);
const FbxSystemUnit FbxSystemUnit::Mile(160934.4);

double FbxSystemUnit::GetConversionFactorTo(const FbxSystemUnit& other) const
{
    const double dOther = other.m_dScaleFactor * other.m_dMultiplier;
    return dOther != 0.0 ? m_dScaleFactor * m_dMultiplier / dOther : 1.0;
}

FbxAxisSystem::FbxAxisSystem(int iUp, int iFront, ECoordSystem eCoord)
    : m_iUp(iUp), m_iFront(iFront), m_eCoord(eCoord)
{
}

FbxAxisSystem::EUpVector FbxAxisSystem::GetUpVector(int& iSign) const
{
    iSign = m_iUp < 0 ? -1 : 1;
    return static_cast<EUpVector>(std::abs(m_iUp));
}

FbxAxisSystem::EFrontVector FbxAxisSystem::GetFrontVector(int& iSign) const
{
    iSign = m_iFront < 0 ? -1 : 1;
    return static_cast<EFrontVector>(std::abs(m_iFront));
}

FbxAxisSystem::SFileAxes FbxAxisSystem::GetFileAxes() const
{
    SFileAxes s;
    s.m_iUp = std::abs(m_iUp) - 1;
    s.m_iUpSign = m_iUp < 0 ? -1 : 1;
    s.m_iFront = FrontAxisOf(s.m_iUp, std::abs(m_iFront) == eParityEven);
    s.m_iFrontSign = m_iFront < 0 ? -1 : 1;
    s.m_iCoord = 3 - s.m_iUp - s.m_iFront;
    const int iWanted = m_eCoord == eRightHanded ? 1 : -1;
    s.m_iCoordSign =
        Handedness(s.m_iCoord, 1, s.m_iUp, s.m_iUpSign, s.m_iFront, s.m_iFrontSign) == iWanted ? 1 : -1;
    return s;
}

bool FbxAxisSystem::FromFileAxes(const SFileAxes& s, FbxAxisSystem& rSystem)
{
    auto isAxis = [](int i) { return i >= 0 && i <= 2; };
    auto isSign = [](int i) { return i == 1 || i == -1; };
    if (!isAxis(s.m_iUp) || !isAxis(s.m_iFront) || !isAxis(s.m_iCoord) || s.m_iUp == s.m_iFront ||
        s.m_iUp == s.m_iCoord || s.m_iFront == s.m_iCoord || !isSign(s.m_iUpSign) ||
        !isSign(s.m_iFrontSign) || !isSign(s.m_iCoordSign))
        return false;
    const int iParity = FrontAxisOf(s.m_iUp, true) == s.m_iFront ? eParityEven : eParityOdd;
    const int iHanded =
        Handedness(s.m_iCoord, s.m_iCoordSign, s.m_iUp, s.m_iUpSign, s.m_iFront, s.m_iFrontSign);
    rSystem = FbxAxisSystem((s.m_iUp + 1) * s.m_iUpSign, iParity * s.m_iFrontSign,
                            iHanded > 0 ? eRightHanded : eLeftHanded);
    return true;
}

FbxGlobalSettings::FbxGlobalSettings(FbxManager& rManager, const char* pName) : FbxObject(rManager, pName)
{
    UpAxis = AddProperty<int>("UpAxis", "int", "Integer", "", 1);
    UpAxisSign = AddProperty<int>("UpAxisSign", "int", "Integer", "", 1);
    FrontAxis = AddProperty<int>("FrontAxis", "int", "Integer", "", 2);
    FrontAxisSign = AddProperty<int>("FrontAxisSign", "int", "Integer", "", 1);
    CoordAxis = AddProperty<int>("CoordAxis", "int", "Integer", "", 0);
    CoordAxisSign = AddProperty<int>("CoordAxisSign", "int", "Integer", "", 1);
    OriginalUpAxis = AddProperty<int>("OriginalUpAxis", "int", "Integer", "", 1);
    OriginalUpAxisSign = AddProperty<int>("OriginalUpAxisSign", "int", "Integer", "", 1);
    UnitScaleFactor = AddProperty<double>("UnitScaleFactor", "double", "Number", "", 1.0);
    OriginalUnitScaleFactor = AddProperty<double>("OriginalUnitScaleFactor", "double", "Number", "", 1.0);
    AmbientColor = AddProperty<FbxDouble3>("AmbientColor", "ColorRGB", "Color", "", FbxDouble3(0, 0, 0));
    DefaultCamera =
        AddProperty<FbxString>("DefaultCamera", "KString", "", "", FbxString("Producer Perspective"));
    TimeMode = AddEnumProperty("TimeMode", "", FbxTime::eDefaultMode);
    TimeProtocol = AddEnumProperty("TimeProtocol", "", 2);
    SnapOnFrameMode = AddEnumProperty("SnapOnFrameMode", "", 0);
    TimeSpanStart = AddProperty<FbxTime>("TimeSpanStart", "KTime", "Time", "", FbxTime(0));
    TimeSpanStop =
        AddProperty<FbxTime>("TimeSpanStop", "KTime", "Time", "", FbxTime(FbxTime::c_nTicksPerSecond));
    CustomFrameRate = AddProperty<double>("CustomFrameRate", "double", "Number", "", -1.0);
    CurrentTimeMarker = AddProperty<int>("CurrentTimeMarker", "int", "Integer", "", -1);
}

FbxGlobalSettings* FbxGlobalSettings::Create(FbxManager* pManager, const char* pName)
{
    return FbxCreateObject<FbxGlobalSettings>(pManager, pName);
}

void FbxGlobalSettings::SetAxisSystem(const FbxAxisSystem& cSystem)
{
    const FbxAxisSystem::SFileAxes s = cSystem.GetFileAxes();
    UpAxis.Set(s.m_iUp);
    UpAxisSign.Set(s.m_iUpSign);
    FrontAxis.Set(s.m_iFront);
    FrontAxisSign.Set(s.m_iFrontSign);
    CoordAxis.Set(s.m_iCoord);
    CoordAxisSign.Set(s.m_iCoordSign);
}

FbxAxisSystem FbxGlobalSettings::GetAxisSystem() const
{
    FbxAxisSystem::SFileAxes s;
    s.m_iUp = UpAxis.Get();
    s.m_iUpSign = UpAxisSign.Get();
    s.m_iFront = FrontAxis.Get();
    s.m_iFrontSign = FrontAxisSign.Get();
    s.m_iCoord = CoordAxis.Get();
    s.m_iCoordSign = CoordAxisSign.Get();
    FbxAxisSystem cSystem;
    FbxAxisSystem::FromFileAxes(s, cSystem);
    return cSystem;
}

void FbxGlobalSettings::SetOriginalUpAxis(const FbxAxisSystem& cSystem)
{
    const FbxAxisSystem::SFileAxes s = cSystem.GetFileAxes();
    OriginalUpAxis.Set(s.m_iUp);
    OriginalUpAxisSign.Set(s.m_iUpSign);
}

void FbxGlobalSettings::SetSystemUnit(const FbxSystemUnit& cUnit)
{
    UnitScaleFactor.Set(cUnit.GetScaleFactor() * cUnit.GetMultiplier());
}

FbxSystemUnit FbxGlobalSettings::GetSystemUnit() const
{
    return FbxSystemUnit(UnitScaleFactor.Get());
}

void FbxGlobalSettings::SetOriginalSystemUnit(const FbxSystemUnit& cUnit)
{
    OriginalUnitScaleFactor.Set(cUnit.GetScaleFactor() * cUnit.GetMultiplier());
}

FbxSystemUnit FbxGlobalSettings::GetOriginalSystemUnit() const
{
    return FbxSystemUnit(OriginalUnitScaleFactor.Get());
}

FbxTime::EMode FbxGlobalSettings::GetTimeMode() const
{
    const int iMode = TimeMode.Get();
    return iMode >= 0 && iMode < FbxTime::eModesCount ? static_cast<FbxTime::EMode>(iMode)
                                                      : FbxTime::eDefaultMode;
}

void FbxGlobalSettings::SetTimelineDefaultTimeSpan(const FbxTimeSpan& cSpan)
{
    TimeSpanStart.Set(cSpan.GetStart());
    TimeSpanStop.Set(cSpan.GetStop());
}

void FbxGlobalSettings::GetTimelineDefaultTimeSpan(FbxTimeSpan& rSpan) const
{
    rSpan.Set(TimeSpanStart.Get(), TimeSpanStop.Get());
}

void FbxGlobalSettings::SetAmbientColor(const FbxColor& cColor)
{
    AmbientColor.Set(FbxDouble3(cColor.mRed, cColor.mGreen, cColor.mBlue));
}

FbxColor FbxGlobalSettings::GetAmbientColor() const
{
    const FbxDouble3 v = AmbientColor.Get();
    return FbxColor(v[0], v[1], v[2]);
}
} // namespace fbxsdk
