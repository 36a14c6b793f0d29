#pragma once
// The wind state of a model as text, for comparing it before and after a command, a save and reload or
// an undo: every property of the wind object and of every generator (the wind switches and weights among
// them), a curve with its Value, switch and control points.

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"
#include "scene/CFan.h"

#include <algorithm>
#include <string>
#include <vector>

namespace dvtest
{
inline std::string DescribeWindProperty(OrlProperty* pProperty)
{
    std::string strValue = pProperty->GetName() + "=" + pProperty->GetAsString();
    if (auto* pCurve = dynamic_cast<CSplineProperty*>(pProperty))
    {
        strValue += " " + std::to_string(pCurve->m_fValue) + (pCurve->m_bEnabled ? " on" : " off");
        if (const OrlBezierSpline* pProfile = pCurve->GetProfileSpline())
        {
            for (const auto& sPoint : pProfile->GetControlPoints())
                strValue += " " + std::to_string(sPoint.m_vecPos.x) + "," + std::to_string(sPoint.m_vecPos.y);
        }
    }
    return strValue;
}

inline std::vector<std::string> WindState(CTreeModel& cModel)
{
    std::vector<std::string> vState;
    std::vector<OrlProperty*> vProperties;
    cModel.GetFan()->GetProperties(vProperties, false);
    for (OrlProperty* pProperty : vProperties)
        vState.push_back(DescribeWindProperty(pProperty));
    for (CGenerator* pGenerator : cModel.GetGenerators())
    {
        for (OrlProperty* pProperty : pGenerator->GetDerivedProperties())
        {
            if (pProperty != nullptr)
                vState.push_back(pGenerator->GetName() + ":" + DescribeWindProperty(pProperty));
        }
    }
    return vState;
}

// The entries where two states differ (both follow the same property order).
inline std::vector<std::string> WindStateDifferences(const std::vector<std::string>& vA,
                                                     const std::vector<std::string>& vB)
{
    std::vector<std::string> vOut;
    for (size_t i = 0; i < std::max(vA.size(), vB.size()); ++i)
    {
        const std::string strA = i < vA.size() ? vA[i] : std::string("(none)");
        const std::string strB = i < vB.size() ? vB[i] : std::string("(none)");
        if (strA != strB)
            vOut.push_back(strA + "  <>  " + strB);
    }
    return vOut;
}
} // namespace dvtest
