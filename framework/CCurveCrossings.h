#pragma once
// CCurveCrossings: the samples OrlBezierSpline::FindCrossing walks, taken once for a curve (plus a second
// curve) and kept with their running maximum, so that each crossing is a binary search instead of a walk
// of up to a thousand evaluations. The answers equal FindCrossing's bit for bit.
//
// The table remembers the revisions of the curves it sampled; IsFor tells whether it still answers for
// them. Sample writes the table and is for its owner's thread; IsFor and Find only read it and may run
// from many threads at once while nothing samples.

#include <cstdint>
#include <vector>

class OrlBezierSpline;

class CCurveCrossings
{
public:
    // Samples pCurve (plus pOther) unless the table already holds these curves in their present shapes.
    void Sample(OrlBezierSpline& cCurve, OrlBezierSpline* pOther);
    // True when the table holds cCurve (plus pOther) in their present shapes.
    bool IsFor(const OrlBezierSpline& cCurve, const OrlBezierSpline* pOther) const;
    // cCurve.FindCrossing(fY, pOther) for the curves the table holds.
    float Find(float fY) const;
    // Forgets the curves.
    void Clear();

private:
    std::vector<float> m_vSamples;
    // m_vRising[k]: the largest of samples 0..k (samples that are not numbers left out; minus infinity
    // before the first number).
    std::vector<float> m_vRising;
    const OrlBezierSpline* m_pCurve = nullptr;
    const OrlBezierSpline* m_pOther = nullptr;
    std::uint64_t m_uiCurveRevision = 0;
    std::uint64_t m_uiOtherRevision = 0;
};
