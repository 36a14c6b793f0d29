#pragma once
// Overrides that several kinds answer the same way, each group declared and defined in one line of the
// kind's class:
//
//     DV_KIND_NO_GENERATOR_BUTTONS;  // the generator's property bar has no buttons of the kind's own
//
// The node base's class must be complete where the line stands (it is: the kinds derive from it).

// No generator property is a button of the kind's, and a press changes nothing.
#define DV_KIND_NO_GENERATOR_BUTTONS                                                                         \
    void GeneratorButtonPressed(OrlProperty* /*pProperty*/, const PropertyList& /*vProperties*/) override {} \
    bool IsGeneratorPropertyButton(OrlProperty* /*pProperty*/, const PropertyList& /*vProperties*/) override \
    {                                                                                                        \
        return false;                                                                                        \
    }                                                                                                        \
    static_assert(true, "")
