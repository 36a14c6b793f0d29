#include "framework/CAppPreferences.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
struct SUnit
{
    const char* m_pName;
    float m_fFigureHeight;
    float m_fMetersPerUnit;
};

const SUnit g_aUnits[CAppPreferences::HEIGHT_INDICATOR_COUNT] = {
    {"Kilometer", 0.0018288f, 1000.0f}, {"Meter", 1.8288f, 1.0f}, {"Centimeter", 182.88f, 0.01f},
    {"Mile", 0.00113636f, 1609.344f},   {"Yard", 2.0f, 0.9144f},  {"Foot", 6.0f, 0.3048f},
    {"Inch", 72.0f, 0.0254f},
};

bool Valid(CAppPreferences::EHeightIndicator eUnit)
{
    return eUnit >= CAppPreferences::KILOMETER && eUnit < CAppPreferences::HEIGHT_INDICATOR_COUNT;
}
} // namespace

std::string CAppPreferences::HeightToString(EHeightIndicator eUnit)
{
    return Valid(eUnit) ? g_aUnits[eUnit].m_pName : "";
}

float CAppPreferences::HeightEtoF(EHeightIndicator eUnit)
{
    return Valid(eUnit) ? g_aUnits[eUnit].m_fFigureHeight : g_aUnits[FOOT].m_fFigureHeight;
}

CAppPreferences::EHeightIndicator CAppPreferences::HeightFtoE(float fHeight)
{
    float fBest = std::numeric_limits<float>::max();
    EHeightIndicator eBest = FOOT;
    bool bChosen = false;
    for (int i = 0; i < HEIGHT_INDICATOR_COUNT; ++i)
    {
        float fDistance = std::fabs(g_aUnits[i].m_fFigureHeight - fHeight);
        if (fDistance < fBest)
        {
            fBest = fDistance;
            eBest = static_cast<EHeightIndicator>(i);
            bChosen = true;
        }
    }
    return bChosen ? eBest : FOOT;
}

float CAppPreferences::MetersPerUnit(EHeightIndicator eUnit)
{
    return Valid(eUnit) ? g_aUnits[eUnit].m_fMetersPerUnit : g_aUnits[FOOT].m_fMetersPerUnit;
}

// --- Settings store -------------------------------------------------------------------------------------

namespace
{
enum class EKind
{
    FLOAT,
    INT,
    BOOL
};

struct SKey
{
    const char* m_pName;
    EKind m_eKind;
    float CAppPreferences::*m_pFloat;
    int CAppPreferences::*m_pInt;
    bool CAppPreferences::*m_pBool;
};

SKey F(const char* pName, float CAppPreferences::*pMember)
{
    return {pName, EKind::FLOAT, pMember, nullptr, nullptr};
}
SKey I(const char* pName, int CAppPreferences::*pMember)
{
    return {pName, EKind::INT, nullptr, pMember, nullptr};
}
SKey B(const char* pName, bool CAppPreferences::*pMember)
{
    return {pName, EKind::BOOL, nullptr, nullptr, pMember};
}

using P = CAppPreferences;

const std::vector<SKey>& KeyTable()
{
    static const std::vector<SKey> s_vKeys = {
        F("m_fDisplayScaling", &P::m_fDisplayScaling),
        I("m_nSamples", &P::m_nSamples),
        I("m_nShadowSamples", &P::m_nShadowSamples),
        I("m_nMaxTextureResolution", &P::m_nMaxTextureResolution),
        B("m_bHighlightSelectedGeneratorsNodes", &P::m_bHighlightSelectedGeneratorsNodes),
        B("m_bWarnAboutNodeEditLosses", &P::m_bWarnAboutNodeEditLosses),
        F("m_fSizeIndicator", &P::m_fSizeIndicator),
        F("m_fTexelDensityTarget", &P::m_fTexelDensityTarget),
        B("m_bReversePanning", &P::m_bReversePanning),
        B("m_bReverseRotating", &P::m_bReverseRotating),
        B("m_bReverseZooming", &P::m_bReverseZooming),
        I("m_eControlScheme", &P::m_eControlScheme),
        B("m_bEnableAutosave", &P::m_bEnableAutosave),
        B("m_bNotifyInConsole", &P::m_bNotifyInConsole),
        F("m_fAutosaveInterval", &P::m_fAutosaveInterval),
        B("m_bUseGroupStacking", &P::m_bUseGroupStacking),
        B("m_bSmoothScrolling", &P::m_bSmoothScrolling),
        I("m_iGroupClick", &P::m_iGroupClick),
        I("m_nFanVisibility", &P::m_nFanVisibility),
        B("m_bUseSliders", &P::m_bUseSliders),
        B("m_bMultithreading", &P::m_bMultithreading),
        B("m_bAllowAnalytics", &P::m_bAllowAnalytics),
        B("m_bAlwaysUseNativeFileDialog", &P::m_bAlwaysUseNativeFileDialog),
        B("m_bCacheShadersToDisk", &P::m_bCacheShadersToDisk),
        I("SelectionStyle", &P::m_nSelectionStyle),
        I("WindowMessageStyle", &P::m_nWindowMessageStyle),
        B("WindowMessageFull", &P::m_bWindowMessageFull),
        B("m_bUseBackgroundComputing", &P::m_bUseBackgroundComputing),
        F("m_fComputeBudgetGigabytes", &P::m_fComputeBudgetGigabytes),
    };
    return s_vKeys;
}

QString SettingsKey(const SKey& sKey)
{
    return QStringLiteral("preferences/") + QLatin1String(sKey.m_pName);
}

float ClampFloat(float fValue, float fLow, float fHigh, float fDefault)
{
    if (!std::isfinite(fValue))
        return fDefault;
    return std::min(std::max(fValue, fLow), fHigh);
}

// A list index outside 0 .. nCount - 1 becomes nFallback.
int ClampIndex(int nValue, int nCount, int nFallback)
{
    return nValue >= 0 && nValue < nCount ? nValue : nFallback;
}
} // namespace

const std::vector<std::string>& CAppPreferences::Keys()
{
    static const std::vector<std::string> s_vNames = []
    {
        std::vector<std::string> vNames;
        for (const SKey& sKey : KeyTable())
            vNames.push_back(SettingsKey(sKey).toStdString());
        return vNames;
    }();
    return s_vNames;
}

void CAppPreferences::LoadPreferences()
{
    QSettings cSettings;
    for (const SKey& sKey : KeyTable())
    {
        const QString strKey = SettingsKey(sKey);
        if (!cSettings.contains(strKey))
            continue;
        const QVariant vValue = cSettings.value(strKey, QString());
        switch (sKey.m_eKind)
        {
            case EKind::FLOAT:
                this->*sKey.m_pFloat = static_cast<float>(vValue.toDouble());
                break;
            case EKind::INT:
                this->*sKey.m_pInt = vValue.toInt();
                break;
            case EKind::BOOL:
                this->*sKey.m_pBool = vValue.toBool();
                break;
        }
    }
    ClampToRanges();
}

void CAppPreferences::SavePreferences() const
{
    QSettings cSettings;
    for (const SKey& sKey : KeyTable())
    {
        switch (sKey.m_eKind)
        {
            case EKind::FLOAT:
                cSettings.setValue(SettingsKey(sKey), static_cast<double>(this->*sKey.m_pFloat));
                break;
            case EKind::INT:
                cSettings.setValue(SettingsKey(sKey), this->*sKey.m_pInt);
                break;
            case EKind::BOOL:
                cSettings.setValue(SettingsKey(sKey), this->*sKey.m_pBool);
                break;
        }
    }
}

void CAppPreferences::ClampToRanges()
{
    const CAppPreferences cDefaults;
    m_fDisplayScaling = ClampFloat(m_fDisplayScaling, 0.0f, 1.0f, cDefaults.m_fDisplayScaling);
    m_fTexelDensityTarget =
        ClampFloat(m_fTexelDensityTarget, 0.0f, 65536.0f, cDefaults.m_fTexelDensityTarget);
    // Every autosave would otherwise follow the last at once.
    m_fAutosaveInterval =
        ClampFloat(m_fAutosaveInterval, MIN_AUTOSAVE_INTERVAL, 1000.0f, cDefaults.m_fAutosaveInterval);
    // The scene unit is chosen from a list of units: a height that names none is the default's.
    if (!std::isfinite(m_fSizeIndicator) || m_fSizeIndicator <= 0.0f)
        m_fSizeIndicator = cDefaults.m_fSizeIndicator;
    m_nMaxTextureResolution = std::min(std::max(m_nMaxTextureResolution, 512), 8192);
    // A mebibyte of gigabytes at most: far past any machine, and its bytes still fit the count.
    m_fComputeBudgetGigabytes =
        ClampFloat(m_fComputeBudgetGigabytes, 0.0f, 1048576.0f, cDefaults.m_fComputeBudgetGigabytes);
    // Lists: what their readers make of an unknown entry.
    m_nSamples = ClampIndex(m_nSamples, 4, 0);
    m_nShadowSamples = ClampIndex(m_nShadowSamples, 5, 0);
    m_nFanVisibility = ClampIndex(m_nFanVisibility, 3, 0);
    m_eControlScheme = ClampIndex(m_eControlScheme, 3, 0);
    m_iGroupClick = m_iGroupClick == 0 ? 0 : 1;
}
