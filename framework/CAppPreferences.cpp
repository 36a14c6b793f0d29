#include "framework/CAppPreferences.h"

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
