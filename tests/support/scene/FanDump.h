#pragma once
// The wind object's effects settings as text with full precision, one line per property: the response
// times, the quality and every "VFX " property with its value, a curve also with its Value and every
// control point (position, handle direction, handle length). Golden dumps of the wizard's presets are
// compared in this form.

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"
#include "scene/CFan.h"

#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace dvtest
{
inline std::string FanEffectsDump(const CFan& cFan)
{
    std::vector<OrlProperty*> vProperties;
    cFan.GetProperties(vProperties, false);
    std::ostringstream cOut;
    cOut.imbue(std::locale::classic());
    cOut << std::setprecision(9);
    for (OrlProperty* pProperty : vProperties)
    {
        const std::string strName = pProperty->GetName();
        if (strName.compare(0, 4, "VFX ") != 0 && strName != "Main:Quality" &&
            strName.find("response time") == std::string::npos)
            continue;
        cOut << strName << " = " << pProperty->GetAsDouble();
        if (auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty))
        {
            cOut << " | " << pCurve->m_fValue;
            if (const OrlBezierSpline* pProfile = pCurve->GetProfileSpline())
            {
                for (const auto& sPoint : pProfile->GetControlPoints())
                    cOut << " | " << sPoint.m_vecPos.x << ' ' << sPoint.m_vecPos.y << ' '
                         << sPoint.m_vecTangent.x << ' ' << sPoint.m_vecTangent.y << ' ' << sPoint.m_fLength;
            }
        }
        cOut << '\n';
    }
    return cOut.str();
}

// The lines of a dump that start with the prefix.
inline std::vector<std::string> DumpLines(const std::string& strDump, const std::string& strPrefix)
{
    std::istringstream cIn(strDump);
    std::vector<std::string> vLines;
    for (std::string strLine; std::getline(cIn, strLine);)
    {
        if (strLine.compare(0, strPrefix.size(), strPrefix) == 0)
            vLines.push_back(strLine);
    }
    return vLines;
}
} // namespace dvtest
