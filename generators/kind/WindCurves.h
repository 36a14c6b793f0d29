#pragma once
// The wind curve resets that the kinds share: a weight or a legacy rotation curve back to the wind
// wizard's starting form.

class OrlProperty;

namespace dvkind
{
// For a curve property: value 1, variance 0 (each marked only when it changes), a flat parent curve and
// a profile rising from 0 at the base to 1 at the end. Anything else is left alone.
void ResetWindWeightCurve(OrlProperty* pProperty);
// For a curve property: value 0, variance 1 (each marked only when it changes) and a flat parent curve;
// the profile is left as it is. Anything else is left alone.
void ResetWindRotationCurve(OrlProperty* pProperty);
} // namespace dvkind
