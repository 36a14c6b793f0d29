#pragma once
// The four hand-drawing settings of a kind that keeps them as records (its REC_HAND_DRAWN_NEW_CURVE_FIT,
// REC_HAND_DRAWN_NEW_POINT_STYLE, REC_HAND_DRAWN_RESAMPLE_CURVE_FIT and REC_HAND_DRAWN_RESAMPLE_POINT_STYLE),
// declared in one line of the kind's class and defined in one line at namespace scope of the kind's
// hand-drawing source:
//
//     DV_KIND_HAND_DRAWN_SETTINGS_MEMBERS;  // in the class
//     DV_KIND_HAND_DRAWN_SETTINGS(Kind);    // in the source
//
// New curves take the "new" curve fit and point style, resampled curves the "resample" point style and
// curve fit scalar; a scalar that is not above 0 (or not a number) reads 0.
//
// DrawnSizeRatio is the scale at which a hand-drawn node places its drawn points.

class CNode;

namespace dvkind
{
// The node's effective size scalar over the one it was drawn at (its hand-drawn record's start size
// scalar); the effective scalar as it is without a record or with a start scalar of 0.
float DrawnSizeRatio(const CNode& cNode);
} // namespace dvkind

#define DV_KIND_HAND_DRAWN_SETTINGS_MEMBERS                                                                  \
    float GetCurveFitForNewHandDrawnObjects() override;                                                      \
    int GetPointStyleForNewHandDrawnObjects() override;                                                      \
    float GetResampleCurveFitScalar() override;                                                              \
    int GetResamplePointStyle() override

#define DV_KIND_HAND_DRAWN_SETTINGS(Kind)                                                                    \
    float Kind::GetCurveFitForNewHandDrawnObjects()                                                          \
    {                                                                                                        \
        return RecordFloat(REC_HAND_DRAWN_NEW_CURVE_FIT);                                                    \
    }                                                                                                        \
    int Kind::GetPointStyleForNewHandDrawnObjects()                                                          \
    {                                                                                                        \
        return RecordEnumeration(REC_HAND_DRAWN_NEW_POINT_STYLE);                                            \
    }                                                                                                        \
    float Kind::GetResampleCurveFitScalar()                                                                  \
    {                                                                                                        \
        const float fScalar = RecordFloat(REC_HAND_DRAWN_RESAMPLE_CURVE_FIT);                                \
        return fScalar > 0.0f ? fScalar : 0.0f;                                                              \
    }                                                                                                        \
    int Kind::GetResamplePointStyle()                                                                        \
    {                                                                                                        \
        return RecordEnumeration(REC_HAND_DRAWN_RESAMPLE_POINT_STYLE);                                       \
    }                                                                                                        \
    static_assert(true, "")
