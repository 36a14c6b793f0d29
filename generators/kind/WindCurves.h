#pragma once
// The wind-weight reset that the kinds share: a weight curve back to the wind wizard's starting form.

class OrlProperty;

namespace dvkind
{
// For a curve property: value 1, variance 0 (each marked only when it changes), a flat parent curve and
// a profile rising from 0 at the base to 1 at the end. Anything else is left alone.
void ResetWindWeightCurve(OrlProperty* pProperty);
} // namespace dvkind
