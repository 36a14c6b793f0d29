#pragma once
// The filter tabs of a kind's property rows, added in order as the kind names them.

#include "model/base/CDravolithBaseObject.h"

#include <string>
#include <vector>

namespace dvkind
{
class CFilterGroupAdder
{
public:
    // Empties vGroups, which the adder then fills.
    explicit CFilterGroupAdder(std::vector<CDravolithBaseObject::SFilterGroup>& vGroups);

    // A tab labelled szLabel showing the rows whose names match strFilter.
    void operator()(const char* szLabel, const std::string& strFilter) const;
    // The same tab with the tool tip szToolTip.
    void operator()(const char* szLabel, const std::string& strFilter, const char* szToolTip) const;
    // The "Gen" tab of the generation settings, unless a node-edit mode is on: they belong to generator
    // editing only.
    void GenerationTabUnlessEditingNodes() const;

private:
    std::vector<CDravolithBaseObject::SFilterGroup>& m_vGroups;
};
} // namespace dvkind
