#pragma once
// The property-bar rules that several kinds answer alike: whether a row's name holds a part, and the
// node and generator rows a kind shows when its children's count and the forces are not its own.

#include <string>

class OrlProperty;

namespace dvkind
{
// Whether strText holds szPart.
bool Contains(const std::string& strText, const char* szPart);
// The node bar: every row but "Common:Number of children"; true for a null property.
bool ShowsNodeProperty(const OrlProperty* pProperty);
// The generator bar of a kind that forces do not move: every row outside "Forces:"; false for a null
// property.
bool ShowsUnforcedGeneratorProperty(const OrlProperty* pProperty);
} // namespace dvkind

// The two property-bar overrides of a kind that hides its node's "Common:Number of children" and its
// generator's "Forces:" rows, declared and defined in one line of the kind's class (the class sees
// OrlProperty and PropertyList through the node base):
//
//     DV_KIND_UNFORCED_PROPERTY_BAR;
#define DV_KIND_UNFORCED_PROPERTY_BAR                                                                        \
    bool IsPropertyVisible(OrlProperty* pProperty) const override                                            \
    {                                                                                                        \
        return dvkind::ShowsNodeProperty(pProperty);                                                         \
    }                                                                                                        \
    bool IsGeneratorPropertyVisible(OrlProperty* pProperty, const PropertyList& /*vProperties*/) override    \
    {                                                                                                        \
        return dvkind::ShowsUnforcedGeneratorProperty(pProperty);                                            \
    }                                                                                                        \
    static_assert(true, "")
