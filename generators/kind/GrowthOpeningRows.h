#pragma once
// The growth wizard's rows that the kinds which open up as they grow (the leaf mesh and the fin) fill
// alike: the timing style, the start, the size and orientation profiles, curl and fold that fall from
// full at the start to none when grown, and the offset. Each kind sets its speed rows itself. GUI thread;
// rows the list does not hold are skipped.

#include "generators/kind/TemplateValues.h"

#include "model/node/CNode.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlVector.h"

#include <cstddef>

namespace dvkind
{
template <class Kind>
void SetGrowthOpeningRows(const CNode::PropertyList& vProperties, int nTimingStyle)
{
    const auto Curve = [&vProperties](int nRecord)
    {
        return static_cast<std::size_t>(nRecord) < vProperties.size()
                   ? dynamic_cast<CSplineProperty*>(vProperties[static_cast<std::size_t>(nRecord)])
                   : nullptr;
    };
    if (static_cast<std::size_t>(Kind::REC_GROWTH_TIMING_STYLE) < vProperties.size())
    {
        SetInt(vProperties[Kind::REC_GROWTH_TIMING_STYLE], nTimingStyle);
    }
    OrlBezierSpline cFalling;
    cFalling.AddControlPoint(OrlVec2(0.0f, 1.0f), OrlVec2(1.0f, 0.0f), 0.45f);
    cFalling.AddControlPoint(OrlVec2(1.0f, 0.0f), OrlVec2(1.0f, 0.0f), 0.45f);
    SetValues(Curve(Kind::REC_GROWTH_START), 0.1f, 0.05f);
    SetProfilePreset(Curve(Kind::REC_GROWTH_SIZE), OrlBezierSpline::PRESET_S_CURVE);
    CSplineProperty* pOrientation = Curve(Kind::REC_GROWTH_ORIENTATION);
    SetValue(pOrientation, 1.0f);
    SetProfilePreset(pOrientation, OrlBezierSpline::PRESET_S_CURVE);
    CSplineProperty* pCurl = Curve(Kind::REC_GROWTH_CURL);
    SetValue(pCurl, -0.5f);
    SetProfile(pCurl, cFalling);
    CSplineProperty* pFold = Curve(Kind::REC_GROWTH_FOLD);
    SetValue(pFold, -0.25f);
    SetProfile(pFold, cFalling);
    SetValues(Curve(Kind::REC_GROWTH_OFFSET), 10.0f, 10.0f);
}
} // namespace dvkind
