#pragma once
// Overrides that several kinds answer the same way, each group declared and defined in one line of the
// kind's class:
//
//     DV_KIND_NO_GENERATOR_BUTTONS;  // the generator's property bar has no buttons of the kind's own
//     DV_KIND_SPINE_ANSWERS;         // what a kind that grows its own spine answers about itself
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

// A kind that grows its own spine (the branch, the spine, the sub-division node): it takes children,
// inherits its parent's material, can be converted to a hand-drawn node and start hand-drawn objects, and
// can carry branch wind.
#define DV_KIND_SPINE_ANSWERS                                                                                \
    bool CanHaveChildren() const override                                                                    \
    {                                                                                                        \
        return true;                                                                                         \
    }                                                                                                        \
    bool CanHaveInheritedMaterial() const override                                                           \
    {                                                                                                        \
        return true;                                                                                         \
    }                                                                                                        \
    bool CanConvertToHandDrawn() const override                                                              \
    {                                                                                                        \
        return true;                                                                                         \
    }                                                                                                        \
    bool CanOriginateHandDrawnObjects() const override                                                       \
    {                                                                                                        \
        return true;                                                                                         \
    }                                                                                                        \
    bool CapableOfBranchWind(const PropertyList& /*vProperties*/) const override                             \
    {                                                                                                        \
        return true;                                                                                         \
    }                                                                                                        \
    static_assert(true, "")
