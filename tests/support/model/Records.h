#pragma once
// Property records of the test node kinds: a bare record of a name and type, a record with a default,
// seed and a wide range, and a curve record with a parent curve.

#include "model/node/SPropertyRec.h"

#include "framework/OrlBezierSpline.h"

#include <string>

namespace dvtest
{
inline SPropertyRec MakeRecord(const std::string& strName, OrlDataType eType)
{
    SPropertyRec sRec;
    sRec.m_strName = strName;
    sRec.m_eDataType = eType;
    return sRec;
}

inline SPropertyRec Record(const std::string& strName, OrlDataType eType, float fDefault, int nSeed = -1)
{
    SPropertyRec sRec = MakeRecord(strName, eType);
    if (eType == ORL_INTEGER)
    {
        sRec.m_cDefault = static_cast<int>(fDefault);
    }
    else if (eType == ORL_BOOLEAN)
    {
        sRec.m_cDefault = fDefault != 0.0f;
    }
    else
    {
        sRec.m_cDefault = fDefault;
    }
    sRec.m_nSeedIndex = nSeed;
    sRec.m_fMin = -1000.0f;
    sRec.m_fMax = 1000.0f;
    return sRec;
}

// A curve record with a parent curve of the preset, default value and variance.
inline SPropertyRec CurveRecord(const std::string& strName, float fValue, float fVariance, int nSeed,
                                OrlBezierSpline::EPreset ePreset = OrlBezierSpline::PRESET_MAX)
{
    SPropertyRec sRec = Record(strName, ORL_REAL, fValue, nSeed);
    sRec.m_cVariance = fVariance;
    sRec.m_bParentCurve = true;
    sRec.m_eParentCurvePreset = ePreset;
    return sRec;
}
} // namespace dvtest
