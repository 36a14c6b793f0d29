/*
 * Describes, as constant rows, how old property values are carried over to new property names;
 * nothing is converted here. Each row gives a condition, the old name, the new name, a step, a
 * formula and a number, and a row without an old name works on the new property alone. Row order
 * matters: a copy stands before the rows that scale, shift or round the same target. The accessors
 * at the end hand out each row array with its length.
 */
#include "model/tree/UpgradeTables.h"

#include <iterator>

namespace dvupgrade
{
namespace
{
// Turns a style number into a mask with that one bit set: Bits(0) is 1, Bits(2) is 4. The number
// must be smaller than the bit width of unsigned int; in the constexpr conditions below a larger
// one does not compile.
constexpr unsigned int Bits(unsigned int a)
{
    return 1u << a;
}
// Mask for either of two style numbers: Bits(0, 1) is 1 | 2 = 3 and Bits(0, 2) is 1 | 4 = 5.
constexpr unsigned int Bits(unsigned int a, unsigned int b)
{
    return (1u << a) | (1u << b);
}

// Conditions of the rows.
constexpr SCondition ALWAYS{ECondition::ALWAYS, nullptr, 0};
// Names no property and needs no mask, because it depends on the parent and not on a stored
// setting. It guards the rows that add 0.5 to the start angle.
constexpr SCondition ROOT{ECondition::ROOT_PARENT, nullptr, 0};
// Relative is defined as anything but style 0. Together with LENGTH_ABSOLUTE, which uses the same
// mask with the opposite test, exactly one of the two holds for any style number; changing one
// mask alone would leave styles with no rows or with both sets.
constexpr SCondition LENGTH_RELATIVE{ECondition::INT_NOT_IN, "Spine:Length style", Bits(0)};
constexpr SCondition LENGTH_ABSOLUTE{ECondition::INT_IN, "Spine:Length style", Bits(0)};
// The spine table finds its noise switch under this name, the subdivision table under
// "Spine:Perturbance:Enabled" below. The two pairs cannot be exchanged between the tables.
constexpr SCondition SPINE_NOISE_ON{ECondition::FLAG_ON, "Spine:Perturbance", 0};
constexpr SCondition SPINE_NOISE_OFF{ECondition::FLAG_OFF, "Spine:Perturbance", 0};
constexpr SCondition SUBDIV_NOISE_ON{ECondition::FLAG_ON, "Spine:Perturbance:Enabled", 0};
constexpr SCondition SUBDIV_NOISE_OFF{ECondition::FLAG_OFF, "Spine:Perturbance:Enabled", 0};
// Used by a single row, which sets Skin:Type to 3 when the branch geometry type was switched off.
constexpr SCondition NO_BRANCH_SURFACE{ECondition::FLAG_OFF, "Geometry Types:Branch", 0};
// A root has no parent to take a percentage of, so it goes the absolute way whatever its style.
// Style 1 on a root lands here, and style 1 elsewhere goes to RELATIVE_NOT_TRUNK. The two are
// exact opposites, so one of them always applies.
constexpr SCondition ABSOLUTE_OR_TRUNK{ECondition::INT_IN_OR_ROOT, "Branch:Radius style", Bits(0)};
constexpr SCondition RELATIVE_NOT_TRUNK{ECondition::INT_NOT_IN_AND_NOT_ROOT, "Branch:Radius style", Bits(0)};
// The plain pair without the root exception, for the subdivision table. There it also picks the
// source, since the old relative and absolute radius are two separate properties.
constexpr SCondition RADIUS_ABSOLUTE{ECondition::INT_IN, "Branch:Radius style", Bits(0)};
constexpr SCondition RADIUS_RELATIVE{ECondition::INT_NOT_IN, "Branch:Radius style", Bits(0)};
// One old style number decides U and V separately, through the masks 3 and 5. Style 0 makes U
// relative and V keep its aspect, style 1 only U relative, style 2 only V keep its aspect, and any
// higher style neither.
constexpr SCondition U_RELATIVE{ECondition::INT_IN, "Texture Coordinates:Base:Style", Bits(0, 1)};
constexpr SCondition U_ABSOLUTE{ECondition::INT_NOT_IN, "Texture Coordinates:Base:Style", Bits(0, 1)};
constexpr SCondition V_KEEP_ASPECT{ECondition::INT_IN, "Texture Coordinates:Base:Style", Bits(0, 2)};
constexpr SCondition V_ABSOLUTE{ECondition::INT_NOT_IN, "Texture Coordinates:Base:Style", Bits(0, 2)};
// The same split for segment counts: style 0 makes both length and radial relative, style 1 only
// the length, style 2 only the radial count.
constexpr SCondition LENGTH_SEGMENTS_RELATIVE{ECondition::INT_IN, "Segments:Style", Bits(0, 1)};
constexpr SCondition LENGTH_SEGMENTS_ABSOLUTE{ECondition::INT_NOT_IN, "Segments:Style", Bits(0, 1)};
constexpr SCondition RADIAL_SEGMENTS_RELATIVE{ECondition::INT_IN, "Segments:Style", Bits(0, 2)};
constexpr SCondition RADIAL_SEGMENTS_ABSOLUTE{ECondition::INT_NOT_IN, "Segments:Style", Bits(0, 2)};
// The subdivision table reads a style of its own that covers the length only. Its radial count has
// no style and is always copied as absolute.
constexpr SCondition SUBDIV_SEGMENTS_RELATIVE{ECondition::INT_IN, "Segments:Length Style", Bits(0)};
constexpr SCondition SUBDIV_SEGMENTS_ABSOLUTE{ECondition::INT_NOT_IN, "Segments:Length Style", Bits(0)};
// With NO_FLARES this covers every flare number: 3 takes the flare length over into the radius,
// while 0 clears the radius even if an old length was stored.
constexpr SCondition FLARES{ECondition::POSITIVE, "Branch:Flares:Number", 0};
constexpr SCondition NO_FLARES{ECondition::NOT_POSITIVE, "Branch:Flares:Number", 0};

// The short names for steps and formulas keep each row on one line, so the tables can be read in
// columns. A CURVE row names both an old and a new property.
constexpr EStep CURVE = EStep::CURVE_COPY;
constexpr EStep FLAG = EStep::FLAG_COPY;
constexpr EStep INTEGER = EStep::INTEGER_COPY;
// Takes its value from the last column although the formula column says NO, as in the row that
// sets UV Mapping:V:Style to 1.
constexpr EStep SET = EStep::SET_TO;
// Used mostly on the other half of an absolute and relative pair. When the value has gone into one
// of them, the other must not keep a value of its own beside it.
constexpr EStep CLEAR = EStep::CLEAR;
// A step separate from CLEAR, used for the flare radius and the relative frond width. Neither step
// reads an old property, so their rows pass nullptr as the old name.
constexpr EStep CLEAR_VALUE = EStep::CLEAR_VALUE;
// These rows stand after the CURVE or CLEAR row for the same target. Moved ahead of it, the
// profile would be lost to the later copy or clear.
constexpr EStep PROFILE = EStep::PROFILE_COPY;
// Applied only to targets that are relative to the parent, and after their values have been copied
// or cleared.
constexpr EStep PARENT_CURVES = EStep::PARENT_CURVE_MODE;
// Used on absolute U tiling and absolute length segments, right after the copy and under the same
// condition.
constexpr EStep WHOLE = EStep::WHOLE_NUMBER_MODE;
// The only step whose rows fill in the formula column; every other row has NO there.
constexpr EStep VALUE = EStep::FORMULA;
// Its row names neither an old nor a new property, so the step itself has to know what it works
// on.
constexpr EStep FORCES = EStep::FORCES;
// Used for the material rows, which name both the old and the new group.
constexpr EStep GROUPS = EStep::GROUPS;

constexpr EFormula NO = EFormula::NONE;
// Shifts the value already in the target, so it has to follow the copy: a frond roll of 1.25 is
// copied and then becomes 0.25 with the constant -1.
constexpr EFormula ADD = EFormula::ADD;
constexpr EFormula ABS = EFormula::ABS;
// Computes the target from the old property, so no copy is needed first. With the constant 1, an
// old jink frequency of 0.3 becomes a threshold of 0.7: the higher the frequency was, the lower
// the threshold.
constexpr EFormula K_MINUS_OLD = EFormula::K_MINUS_OLD;
// Multiplies what the target already holds. A displacement amount of 2 is copied, then scaled by
// 0.5 to 1; placed before the copy, the scaling would be overwritten.
constexpr EFormula SCALE = EFormula::SCALE;
// Reads the old property and scales that, so one row does both the copy and the factor: a flare
// length of 0.3 times 10 gives a radius of 3.
constexpr EFormula SCALE_OLD = EFormula::SCALE_OLD;
// Multiplies the target by an old property; the row's constant plays no part and is given as 0. A
// relative length of 10 is first scaled by 0.04 to 0.4, and an old multiplier of 2 then makes it
// 0.8.
constexpr EFormula TIMES_OLD = EFormula::TIMES_OLD;
// Depends on no old value, so every converted branch gets the same flare pinch of 0.9.
constexpr EFormula CONSTANT = EFormula::CONSTANT;
// Subtracts the constant and stops at zero. With 1, an old upper spread of 1.4 becomes 0.4 and one
// of 0.6 becomes 0.
constexpr EFormula MINUS_K_AT_LEAST_0 = EFormula::MINUS_K_AT_LEAST_0;

// clang-format off
const SStep c_aSpine[] = {
    {LENGTH_RELATIVE, "Spine:Length %", "Spine:Length:+ % of parent", CURVE, NO, 0.0f},
    {LENGTH_RELATIVE, nullptr, "Spine:Length:Absolute", CLEAR, NO, 0.0f},
    {LENGTH_RELATIVE, "Spine:Length %", "Spine:Length:Absolute", PROFILE, NO, 0.0f},
    {LENGTH_ABSOLUTE, "Spine:Length", "Spine:Length:Absolute", CURVE, NO, 0.0f},
    {LENGTH_ABSOLUTE, nullptr, "Spine:Length:+ % of parent", CLEAR, NO, 0.0f},
    {LENGTH_ABSOLUTE, "Spine:Length", "Spine:Length:Absolute", PROFILE, NO, 0.0f},
    {ALWAYS, "Spine:Start angle", "Spine:Orientation:Start angle", CURVE, NO, 0.0f},
    {ROOT, nullptr, "Spine:Orientation:Start angle", VALUE, ADD, 0.5f},
    {ALWAYS, nullptr, "Spine:Orientation:Start angle", VALUE, ABS, 0.0f},
    {ALWAYS, "Spine:Alignment", "Spine:Orientation:Alignment", CURVE, NO, 0.0f},
    {ALWAYS, "Spine:Roll", "Spine:Orientation:Roll", CURVE, NO, 0.0f},
    {ALWAYS, "Spine:Break chance", "Spine:Break:Chance", CURVE, NO, 0.0f},
    {ALWAYS, "Spine:Break spot", "Spine:Break:Spot", CURVE, NO, 0.0f},
    {SPINE_NOISE_ON, "Spine:Disturbance", "Spine:Noise:Late:Amount", CURVE, NO, 0.0f},
    {SPINE_NOISE_ON, "Spine:Jink amount", "Spine:Noise:Early:Amount", CURVE, NO, 0.0f},
    {SPINE_NOISE_ON, "Spine:Jink frequency", "Spine:Noise:Early:Threshold", VALUE, K_MINUS_OLD, 1.0f},
    {SPINE_NOISE_ON, nullptr, "Spine:Noise:Late:Amount", VALUE, SCALE, 1.5f},
    {SPINE_NOISE_OFF, nullptr, "Spine:Noise:Late:Amount", CLEAR, NO, 0.0f},
    {SPINE_NOISE_OFF, nullptr, "Spine:Noise:Early:Amount", CLEAR, NO, 0.0f},
    {ALWAYS, nullptr, nullptr, FORCES, NO, 0.0f},
};

// Surface rows for a branch; its spine rows are in c_aSpine. For radius, U tiling and segments,
// each style fills one of the two targets and clears the other. The multiplier rows come after
// those and name both targets, so they reach whichever one was filled without repeating the style
// conditions. They also have to follow the 0.04 scaling and the whole number row, which work on
// the copied value.
const SStep c_aBranch[] = {
    {NO_BRANCH_SURFACE, nullptr, "Skin:Type", SET, NO, 3.0f},
    {ABSOLUTE_OR_TRUNK, "Branch:Radius", "Skin:Radius:Absolute", CURVE, NO, 0.0f},
    {ABSOLUTE_OR_TRUNK, nullptr, "Skin:Radius:+ % of parent", CLEAR, NO, 0.0f},
    {RELATIVE_NOT_TRUNK, "Branch:Radius", "Skin:Radius:+ % of parent", CURVE, NO, 0.0f},
    {RELATIVE_NOT_TRUNK, nullptr, "Skin:Radius:Absolute", CLEAR, NO, 0.0f},
    {RELATIVE_NOT_TRUNK, nullptr, "Skin:Radius:+ % of parent", PARENT_CURVES, NO, 0.0f},
    {ALWAYS, "Branch:Radius", "Skin:Radius:Absolute", PROFILE, NO, 0.0f},
    {ALWAYS, "Branch:Clamp radius", "Skin:Radius:Clamp to parent", FLAG, NO, 0.0f},
    {ALWAYS, "Branch:Welding:Enabled", "Skin:Welding:Enabled", FLAG, NO, 0.0f},
    {ALWAYS, "Branch:Light seam reduction", "Skin:Light seam reduction", CURVE, NO, 0.0f},
    {ALWAYS, "Branch:Roll", "Skin:Roll", CURVE, NO, 0.0f},
    {ALWAYS, "Displacement:Branch:Source", "Displacement:Source", INTEGER, NO, 0.0f},
    {ALWAYS, "Displacement:Branch:Amount", "Displacement:Amount", CURVE, NO, 0.0f},
    {ALWAYS, "Displacement:Branch:U tile", "Displacement:U scale", CURVE, NO, 0.0f},
    {ALWAYS, "Displacement:Branch:V tile", "Displacement:V scale", CURVE, NO, 0.0f},
    {ALWAYS, nullptr, "Displacement:Amount", VALUE, SCALE, 0.5f},
    {ALWAYS, "Materials:Branch", "Materials:Branch", GROUPS, NO, 0.0f},
    {U_RELATIVE, "Texture Coordinates:Base:U tile", "UV Mapping:U:+ Relative", CURVE, NO, 0.0f},
    {U_RELATIVE, nullptr, "UV Mapping:U:Absolute", CLEAR, NO, 0.0f},
    {U_ABSOLUTE, "Texture Coordinates:Base:U tile", "UV Mapping:U:Absolute", CURVE, NO, 0.0f},
    {U_ABSOLUTE, nullptr, "UV Mapping:U:Absolute", WHOLE, NO, 0.0f},
    {U_ABSOLUTE, nullptr, "UV Mapping:U:+ Relative", CLEAR, NO, 0.0f},
    {ALWAYS, "Texture Coordinates:Base:Twist", "UV Mapping:U:Twist:Amount", CURVE, NO, 0.0f},
    {ALWAYS, "Texture Coordinates:Base:Flip twist", "UV Mapping:U:Twist:Random flip", FLAG, NO, 0.0f},
    {V_KEEP_ASPECT, nullptr, "UV Mapping:V:Style", SET, NO, 1.0f},
    {V_ABSOLUTE, nullptr, "UV Mapping:V:Style", SET, NO, 0.0f},
    {ALWAYS, "Texture Coordinates:Base:V tile", "UV Mapping:V:Scale", CURVE, NO, 0.0f},
    {ALWAYS, "Texture Coordinates:Base:V offset", "UV Mapping:V:Offset", CURVE, NO, 0.0f},
    {ALWAYS, "Segments:Accuracy", "Segments:Accuracy", INTEGER, NO, 0.0f},
    {LENGTH_SEGMENTS_RELATIVE, "Segments:Length", "Segments:Length: + Relative", CURVE, NO, 0.0f},
    {LENGTH_SEGMENTS_RELATIVE, nullptr, "Segments:Length:Absolute", CLEAR, NO, 0.0f},
    {LENGTH_SEGMENTS_RELATIVE, nullptr, "Segments:Length: + Relative", VALUE, SCALE, 0.04f},
    {LENGTH_SEGMENTS_ABSOLUTE, "Segments:Length", "Segments:Length:Absolute", CURVE, NO, 0.0f},
    {LENGTH_SEGMENTS_ABSOLUTE, nullptr, "Segments:Length:Absolute", WHOLE, NO, 0.0f},
    {LENGTH_SEGMENTS_ABSOLUTE, nullptr, "Segments:Length: + Relative", CLEAR, NO, 0.0f},
    {ALWAYS, "Segments:Length", "Segments:Length:Absolute", PROFILE, NO, 0.0f},
    {ALWAYS, "Segments:Optimization", "Segments:Length:Optimization", CURVE, NO, 0.0f},
    {RADIAL_SEGMENTS_RELATIVE, "Segments:Radial", "Segments:Radial: + Relative", CURVE, NO, 0.0f},
    {RADIAL_SEGMENTS_RELATIVE, nullptr, "Segments:Radial:Absolute", CLEAR, NO, 0.0f},
    {RADIAL_SEGMENTS_ABSOLUTE, "Segments:Radial", "Segments:Radial:Absolute", CURVE, NO, 0.0f},
    {RADIAL_SEGMENTS_ABSOLUTE, nullptr, "Segments:Radial: + Relative", CLEAR, NO, 0.0f},
    {ALWAYS, "Segments:Multiplier", "Segments:Radial:Absolute", VALUE, TIMES_OLD, 0.0f},
    {ALWAYS, "Segments:Multiplier", "Segments:Radial: + Relative", VALUE, TIMES_OLD, 0.0f},
    {ALWAYS, "Segments:Multiplier", "Segments:Length:Absolute", VALUE, TIMES_OLD, 0.0f},
    {ALWAYS, "Segments:Multiplier", "Segments:Length: + Relative", VALUE, TIMES_OLD, 0.0f},
    {ALWAYS, nullptr, "Segments:Radial: + Relative", PARENT_CURVES, NO, 0.0f},
    {ALWAYS, nullptr, "Segments:Length: + Relative", PARENT_CURVES, NO, 0.0f},
    {FLARES, "Branch:Flares:Length", "Displacement:Flares:Radius", VALUE, SCALE_OLD, 10.0f},
    {NO_FLARES, nullptr, "Displacement:Flares:Radius", CLEAR_VALUE, NO, 0.0f},
    {ALWAYS, "Branch:Flares:Number", "Displacement:Flares:Noise scale", VALUE, SCALE_OLD, 0.35f},
    {ALWAYS, nullptr, "Displacement:Flares:Pinch", VALUE, CONSTANT, 0.9f},
};

// Holds spine and surface rows in one table. The spine part differs from c_aSpine in more than
// names: the noise switch sits elsewhere, early noise is scaled by 0.1 while late noise is not
// scaled, and ABS comes before the root's 0.5. Do not replace it with the spine rows. Skin:Type is
// always 1 here, and there is no segment multiplier. The spread rows at the end rely on the copies
// just above them.
const SStep c_aSubDiv[] = {
    {LENGTH_RELATIVE, "Spine:Length %", "Spine:Length:+ % of parent", CURVE, NO, 0.0f},
    {LENGTH_RELATIVE, nullptr, "Spine:Length:Absolute", CLEAR, NO, 0.0f},
    {LENGTH_RELATIVE, "Spine:Length %", "Spine:Length:Absolute", PROFILE, NO, 0.0f},
    {LENGTH_ABSOLUTE, "Spine:Length", "Spine:Length:Absolute", CURVE, NO, 0.0f},
    {LENGTH_ABSOLUTE, nullptr, "Spine:Length:+ % of parent", CLEAR, NO, 0.0f},
    {LENGTH_ABSOLUTE, "Spine:Length", "Spine:Length:Absolute", PROFILE, NO, 0.0f},
    {ALWAYS, "Spine:Start angle", "Spine:Orientation:Start angle", CURVE, NO, 0.0f},
    {ALWAYS, nullptr, "Spine:Orientation:Start angle", VALUE, ABS, 0.0f},
    {ROOT, nullptr, "Spine:Orientation:Start angle", VALUE, ADD, 0.5f},
    {ALWAYS, "Spine:Roll", "Spine:Orientation:Roll", CURVE, NO, 0.0f},
    {SUBDIV_NOISE_ON, "Spine:Perturbance:Disturbance", "Spine:Noise:Late:Amount", CURVE, NO, 0.0f},
    {SUBDIV_NOISE_ON, "Spine:Perturbance:Jink amount", "Spine:Noise:Early:Amount", CURVE, NO, 0.0f},
    {SUBDIV_NOISE_ON, "Spine:Perturbance:Jink frequency", "Spine:Noise:Early:Threshold", VALUE, K_MINUS_OLD, 1.0f},
    {SUBDIV_NOISE_ON, nullptr, "Spine:Noise:Early:Amount", VALUE, SCALE, 0.1f},
    {SUBDIV_NOISE_OFF, nullptr, "Spine:Noise:Late:Amount", CLEAR, NO, 0.0f},
    {SUBDIV_NOISE_OFF, nullptr, "Spine:Noise:Early:Amount", CLEAR, NO, 0.0f},
    {ALWAYS, nullptr, nullptr, FORCES, NO, 0.0f},
    {ALWAYS, nullptr, "Skin:Type", SET, NO, 1.0f},
    {RADIUS_RELATIVE, "Branch:Relative radius", "Skin:Radius:+ % of parent", CURVE, NO, 0.0f},
    {RADIUS_RELATIVE, nullptr, "Skin:Radius:Absolute", CLEAR, NO, 0.0f},
    {RADIUS_RELATIVE, nullptr, "Skin:Radius:+ % of parent", PARENT_CURVES, NO, 0.0f},
    {RADIUS_RELATIVE, "Branch:Relative radius", "Skin:Radius:Absolute", PROFILE, NO, 0.0f},
    {RADIUS_ABSOLUTE, "Branch:Absolute radius", "Skin:Radius:Absolute", CURVE, NO, 0.0f},
    {RADIUS_ABSOLUTE, nullptr, "Skin:Radius:+ % of parent", CLEAR, NO, 0.0f},
    {ALWAYS, "Displacement:Branch:Source", "Displacement:Source", INTEGER, NO, 0.0f},
    {ALWAYS, "Displacement:Branch:Amount", "Displacement:Amount", CURVE, NO, 0.0f},
    {ALWAYS, "Displacement:Branch:U tile", "Displacement:U scale", CURVE, NO, 0.0f},
    {ALWAYS, "Displacement:Branch:V tile", "Displacement:V scale", CURVE, NO, 0.0f},
    {ALWAYS, nullptr, "Displacement:Amount", VALUE, SCALE, 0.5f},
    {ALWAYS, "Materials:Branch", "Materials:Branch", GROUPS, NO, 0.0f},
    {U_RELATIVE, "Texture Coordinates:Base:U tile", "UV Mapping:U:+ Relative", CURVE, NO, 0.0f},
    {U_RELATIVE, nullptr, "UV Mapping:U:Absolute", CLEAR, NO, 0.0f},
    {U_ABSOLUTE, "Texture Coordinates:Base:U tile", "UV Mapping:U:Absolute", CURVE, NO, 0.0f},
    {U_ABSOLUTE, nullptr, "UV Mapping:U:Absolute", WHOLE, NO, 0.0f},
    {U_ABSOLUTE, nullptr, "UV Mapping:U:+ Relative", CLEAR, NO, 0.0f},
    {ALWAYS, "Texture Coordinates:Base:Twist", "UV Mapping:U:Twist:Amount", CURVE, NO, 0.0f},
    {ALWAYS, "Texture Coordinates:Base:Flip twist", "UV Mapping:U:Twist:Random flip", FLAG, NO, 0.0f},
    {V_KEEP_ASPECT, nullptr, "UV Mapping:V:Style", SET, NO, 1.0f},
    {V_ABSOLUTE, nullptr, "UV Mapping:V:Style", SET, NO, 0.0f},
    {ALWAYS, "Texture Coordinates:Base:V tile", "UV Mapping:V:Scale", CURVE, NO, 0.0f},
    {ALWAYS, "Texture Coordinates:Base:V offset", "UV Mapping:V:Offset", CURVE, NO, 0.0f},
    {ALWAYS, "Segments:Accuracy", "Segments:Accuracy", INTEGER, NO, 0.0f},
    {SUBDIV_SEGMENTS_RELATIVE, "Segments:Relative length", "Segments:Length: + Relative", CURVE, NO, 0.0f},
    {SUBDIV_SEGMENTS_RELATIVE, nullptr, "Segments:Length:Absolute", CLEAR, NO, 0.0f},
    {SUBDIV_SEGMENTS_RELATIVE, nullptr, "Segments:Length: + Relative", VALUE, SCALE, 0.04f},
    {SUBDIV_SEGMENTS_RELATIVE, "Segments:Relative length", "Segments:Length:Absolute", PROFILE, NO, 0.0f},
    {SUBDIV_SEGMENTS_ABSOLUTE, "Segments:Absolute length", "Segments:Length:Absolute", CURVE, NO, 0.0f},
    {SUBDIV_SEGMENTS_ABSOLUTE, nullptr, "Segments:Length:Absolute", WHOLE, NO, 0.0f},
    {SUBDIV_SEGMENTS_ABSOLUTE, nullptr, "Segments:Length: + Relative", CLEAR, NO, 0.0f},
    {ALWAYS, "Segments:Radial", "Segments:Radial:Absolute", CURVE, NO, 0.0f},
    {ALWAYS, nullptr, "Segments:Radial: + Relative", CLEAR, NO, 0.0f},
    {ALWAYS, nullptr, "Segments:Radial: + Relative", PARENT_CURVES, NO, 0.0f},
    {ALWAYS, nullptr, "Segments:Length: + Relative", PARENT_CURVES, NO, 0.0f},
    {FLARES, "Branch:Flares:Length", "Displacement:Flares:Radius", VALUE, SCALE_OLD, 10.0f},
    {NO_FLARES, nullptr, "Displacement:Flares:Radius", CLEAR_VALUE, NO, 0.0f},
    {ALWAYS, "Branch:Flares:Number", "Displacement:Flares:Noise scale", VALUE, SCALE_OLD, 0.35f},
    {ALWAYS, nullptr, "Displacement:Flares:Pinch", VALUE, CONSTANT, 0.9f},
    {ALWAYS, "Branch:Intersection:Relax scale", "Skin:Subdivision:Relax scale", CURVE, NO, 0.0f},
    {ALWAYS, nullptr, "Skin:Subdivision:Smooth", CLEAR, NO, 0.0f},
    {ALWAYS, "Branch:Intersection:Upper spread", "Skin:Subdivision:Upper spread", CURVE, NO, 0.0f},
    {ALWAYS, "Branch:Intersection:Lower spread", "Skin:Subdivision:Lower spread", CURVE, NO, 0.0f},
    {ALWAYS, nullptr, "Skin:Subdivision:Relax scale", VALUE, SCALE, 0.5f},
    {ALWAYS, nullptr, "Skin:Subdivision:Upper spread", VALUE, MINUS_K_AT_LEAST_0, 1.0f},
    {ALWAYS, nullptr, "Skin:Subdivision:Lower spread", VALUE, MINUS_K_AT_LEAST_0, 1.0f},
};

// The new names carry no cap prefix in the displacement rows: "Displacement:Cap:Amount" becomes
// "Displacement:Amount", which c_aBranch also writes. The rows therefore need a set of target
// properties of the cap's own, or branch and cap would overwrite each other.
const SStep c_aSpineCap[] = {
    {ALWAYS, "Segments:Cap", "Segments:Rings", CURVE, NO, 0.0f},
    {ALWAYS, "Branch:Cap:Angle", "Cap:Angle", CURVE, NO, 0.0f},
    {ALWAYS, "Branch:Cap:Scale", "Cap:Scale", CURVE, NO, 0.0f},
    {ALWAYS, "Branch:Cap:Offset", "Cap:Offset", CURVE, NO, 0.0f},
    {ALWAYS, "Branch:Cap:Slope", "Cap:Slope", CURVE, NO, 0.0f},
    {ALWAYS, "Branch:Cap:Border", "Cap:Lip:Thickness", CURVE, NO, 0.0f},
    {ALWAYS, "Displacement:Cap:Source", "Displacement:Source", INTEGER, NO, 0.0f},
    {ALWAYS, "Displacement:Cap:Amount", "Displacement:Amount", CURVE, NO, 0.0f},
    {ALWAYS, "Displacement:Cap:U offset", "Displacement:U offset", CURVE, NO, 0.0f},
    {ALWAYS, "Displacement:Cap:V offset", "Displacement:V offset", CURVE, NO, 0.0f},
    {ALWAYS, "Displacement:Cap:UV tile", "Displacement:UV tile", CURVE, NO, 0.0f},
    {ALWAYS, "Displacement:Cap:Angle", "Displacement:Angle", CURVE, NO, 0.0f},
    {ALWAYS, "Materials:Cap", "Cap:Material", GROUPS, NO, 0.0f},
};

// Writes the same 13 targets as c_aSpineCap in the same order; only the first six old names
// differ, for example Coverage instead of Scale. A target renamed in one table must be renamed in
// the other.
const SStep c_aSubDivCap[] = {
    {ALWAYS, "Segments:Cap rings", "Segments:Rings", CURVE, NO, 0.0f},
    {ALWAYS, "Texture Coordinates:Cap:Angle", "Cap:Angle", CURVE, NO, 0.0f},
    {ALWAYS, "Texture Coordinates:Cap:Coverage", "Cap:Scale", CURVE, NO, 0.0f},
    {ALWAYS, "Cap:Offset", "Cap:Offset", CURVE, NO, 0.0f},
    {ALWAYS, "Cap:Slope", "Cap:Slope", CURVE, NO, 0.0f},
    {ALWAYS, "Cap:Lip", "Cap:Lip:Thickness", CURVE, NO, 0.0f},
    {ALWAYS, "Displacement:Cap:Source", "Displacement:Source", INTEGER, NO, 0.0f},
    {ALWAYS, "Displacement:Cap:Amount", "Displacement:Amount", CURVE, NO, 0.0f},
    {ALWAYS, "Displacement:Cap:U offset", "Displacement:U offset", CURVE, NO, 0.0f},
    {ALWAYS, "Displacement:Cap:V offset", "Displacement:V offset", CURVE, NO, 0.0f},
    {ALWAYS, "Displacement:Cap:UV tile", "Displacement:UV tile", CURVE, NO, 0.0f},
    {ALWAYS, "Displacement:Cap:Angle", "Displacement:Angle", CURVE, NO, 0.0f},
    {ALWAYS, "Materials:Cap", "Cap:Material", GROUPS, NO, 0.0f},
};

// Mostly renames, with no style to choose between. A row whose two names match, such as
// Leaves:Size, is still needed, because a property without a row has no rule here. The last row
// has no old counterpart and sets the anchor to 2.
const SStep c_aLeaf[] = {
    {ALWAYS, "Leaves:Size", "Leaves:Size", CURVE, NO, 0.0f},
    {ALWAYS, "Leaves:Flip", "Leaves:Flip", FLAG, NO, 0.0f},
    {ALWAYS, "Leaves:Use actual size", "Leaves:Use actual size", FLAG, NO, 0.0f},
    {ALWAYS, "Placement:Weld", "Leaves:Weld", FLAG, NO, 0.0f},
    {ALWAYS, "Meshes:Hang", "Local Orientation:Sky influence", CURVE, NO, 0.0f},
    {ALWAYS, "Meshes:Alignment", "Local Orientation:Align", CURVE, NO, 0.0f},
    {ALWAYS, "Meshes:Up rotation", "Final Adjustments:Up", CURVE, NO, 0.0f},
    {ALWAYS, "Meshes:Out rotation", "Final Adjustments:Out", CURVE, NO, 0.0f},
    {ALWAYS, "Meshes:Right rotation", "Final Adjustments:Right", CURVE, NO, 0.0f},
    {ALWAYS, "Lighting:Puffiness", "Lighting:Puffiness", CURVE, NO, 0.0f},
    {ALWAYS, "Lighting:Global smoothing", "Lighting:Parent Puffiness:Amount", CURVE, NO, 0.0f},
    {ALWAYS, nullptr, "Lighting:Parent Puffiness:Anchor", SET, NO, 2.0f},
};

// The old segment shape becomes the absolute width count, and the relative width is cleared so
// that only the absolute one carries the value. Roll is copied first and then lowered by 1.
const SStep c_aFrond[] = {
    {ALWAYS, "Frond:Shape:Width", "Shape:Scale:Width", CURVE, NO, 0.0f},
    {ALWAYS, "Frond:Shape:Height", "Shape:Scale:Height", CURVE, NO, 0.0f},
    {ALWAYS, "Frond:Start", "Shape:Boundary:Start", CURVE, NO, 0.0f},
    {ALWAYS, "Frond:End", "Shape:Boundary:End", CURVE, NO, 0.0f},
    {ALWAYS, "Frond:Roll", "Shape:Roll", CURVE, NO, 0.0f},
    {ALWAYS, nullptr, "Shape:Roll", VALUE, ADD, -1.0f},
    {ALWAYS, "Frond:Normals:Alignment", "Lighting:Alignment", CURVE, NO, 0.0f},
    {ALWAYS, "Frond:Normals:Spread", "Lighting:Spread", CURVE, NO, 0.0f},
    {ALWAYS, "Segments:Frond shape", "Segments:Width:Absolute", CURVE, NO, 0.0f},
    {ALWAYS, nullptr, "Segments:Width: + Relative", CLEAR_VALUE, NO, 0.0f},
};
// clang-format on

} // namespace

// Returns the same object on every call, valid until the program ends, so callers may keep the
// reference.
const STable& SpineTable()
{
    // Built on the first call. The length comes from the array itself, so a row added to c_aSpine
    // is included with no count to update; this works only where the array type is visible, as
    // here.
    static const STable s_sTable{c_aSpine, std::size(c_aSpine)};
    return s_sTable;
}

// Covers the surface only; the branch's length, angles and noise come from SpineTable.
const STable& BranchTable()
{
    static const STable s_sTable{c_aBranch, std::size(c_aBranch)};
    return s_sTable;
}

// Already contains spine rows. Running SpineTable on the same target as well would apply steps
// such as the added 0.5 a second time.
const STable& SubDivTable()
{
    static const STable s_sTable{c_aSubDiv, std::size(c_aSubDiv)};
    return s_sTable;
}

// Reads the cap settings under their "Branch:Cap" names; SubDivCapTable is the one for caps whose
// old names lack that prefix.
const STable& SpineCapTable()
{
    static const STable s_sTable{c_aSpineCap, std::size(c_aSpineCap)};
    return s_sTable;
}

// Interchangeable with SpineCapTable by its targets but not by its sources, so the choice has to
// follow the kind of the old generator.
const STable& SubDivCapTable()
{
    static const STable s_sTable{c_aSubDivCap, std::size(c_aSubDivCap)};
    return s_sTable;
}

// Every leaf row is unconditional, so the rules that apply do not depend on any old setting or on
// the parent.
const STable& LeafTable()
{
    static const STable s_sTable{c_aLeaf, std::size(c_aLeaf)};
    return s_sTable;
}

// Also unconditional throughout; the one thing to keep is the order of the two roll rows.
const STable& FrondTable()
{
    static const STable s_sTable{c_aFrond, std::size(c_aFrond)};
    return s_sTable;
}
} // namespace dvupgrade
