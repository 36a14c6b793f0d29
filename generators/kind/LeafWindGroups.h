#pragma once
// The wind wizard's leaf wind group on a generator's property list, as the leaf kinds take it: the group
// property and the weight curve of the group's wind, written once; each kind then shapes the weight's
// profile its own way.
//
// Threading: runs on the interface thread, where the wizard edits the generator's properties.

class CSplineProperty;
class OrlProperty;

namespace dvkind
{
// Leaf group nGroup for a kind whose leaves have nGroups wind groups. Past them, the weight curve pWeight
// (where there is one) has its value set to 0, marked dirty only when it changes, and the group property
// pGroup is left as it is; otherwise pGroup (where there is one) is set to nGroup. True when the group was
// taken and there is a weight curve for the kind to shape.
bool SetLeafWindGroup(CSplineProperty* pWeight, OrlProperty* pGroup, int nGroup, int nGroups);
} // namespace dvkind
