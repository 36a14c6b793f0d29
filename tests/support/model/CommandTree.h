#pragma once
// Shared pieces of the editing-command tests: a named tree of three generator levels below the tree
// generator, one node each (Trunk t on the start node S, Branches b on t, Twigs w on b), and the text
// that the property bar shows for a property's value.

#include "framework/OrlProperty.h"
#include "tests/support/model/NamedTree.h"

#include <string>

namespace dvtest
{
// Trunk, Branches and Twigs at levels 1 to 3 with their nodes t, b and w.
template <typename Kind>
void BuildThreeLevels(CNamedTree<Kind>& cTree)
{
    const char* const aszGenerators[] = {"Trunk", "Branches", "Twigs"};
    const char* const aszNodes[] = {"t", "b", "w"};
    for (int i = 0; i < 3; ++i)
    {
        cTree.MakeGenerator(aszGenerators[i], i == 0 ? "Tree" : aszGenerators[i - 1]);
        cTree.Gen(aszGenerators[i])->SetLevel(i + 1);
        cTree.MakeNode(aszNodes[i], aszGenerators[i], i == 0 ? "S" : aszNodes[i - 1]);
    }
}

// The value as the property bar shows it: the text of a text property, otherwise the formatted value.
inline std::string ShownValue(OrlProperty& cProperty)
{
    const OrlDataType eType = cProperty.GetDataType();
    if (eType == ORL_STRING || eType == ORL_FILENAME || eType == ORL_FOLDER)
    {
        return cProperty.GetAsString();
    }
    return OrlProperty::MakeValueString(eType, static_cast<OrlVariant>(cProperty), nullptr);
}
} // namespace dvtest
