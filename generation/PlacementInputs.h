#pragma once
// The list a mode answers for GetPlacementInputs: its own properties, in the order given. The callers
// pass their CSplineProperty and OrlProperty members, whose full types they include.

#include <vector>

class OrlProperty;

template <class... TProperty>
std::vector<OrlProperty*> PlacementInputList(TProperty*... pProperties)
{
    return {static_cast<OrlProperty*>(pProperties)...};
}
