#pragma once
// The conversion tables of the upgrade of legacy generators (spine, sub-division and leaf generators) to
// the current kinds, kept as data: each table is an ordered list of steps, one row per step, which one
// interpreter (CTreeModel's upgrade, CTreeModelUpgradeSteps.cpp) runs in order, later steps seeing the
// results of earlier ones. A row names the condition under which it runs, the property it reads on the
// replaced generator ("old"), the property it writes on the generator being filled ("new"), the kind of
// step and, for value formulas, the formula and its factor. Properties are found by their full names;
// a row whose property a generator lacks is passed over.

#include <cstddef>
#include <string>

class CGenerator;
class CTreeModel;
class OrlProperty;

namespace dvupgrade
{
// When a row runs. The property of a condition is read on the old generator; when it lacks the property
// the row is skipped, whichever way the condition asks.
enum class ECondition
{
    ALWAYS,
    // The converted generator grows from the tree or from a zone.
    ROOT_PARENT,
    // The Boolean property is on / off (its data pulled first).
    FLAG_ON,
    FLAG_OFF,
    // The integer value is / is not one of the values whose bits the mask sets (bit v for value v).
    INT_IN,
    INT_NOT_IN,
    // As INT_IN, or the root-parent flag is on; and its opposite.
    INT_IN_OR_ROOT,
    INT_NOT_IN_AND_NOT_ROOT,
    // The value of the property (a curve's own value) is above 0 / is not.
    POSITIVE,
    NOT_POSITIVE
};

struct SCondition
{
    ECondition m_eKind;
    const char* m_szProperty;
    unsigned int m_uiMask;
};

enum class EStep
{
    // The new curve property takes the old one's curves, value, variance and enabled state (a conversion
    // copy); it keeps its own modes, ranges and deviation settings, and nothing is marked dirty.
    CURVE_COPY,
    // The old Boolean value is set on the new property.
    FLAG_COPY,
    // The old integer value is set on the new property.
    INTEGER_COPY,
    // The new property's integer value becomes the factor.
    SET_TO,
    // The new curve's value and variance become 0 / only its value does.
    CLEAR,
    CLEAR_VALUE,
    // Both curves get a profile curve (the old one a default when it has none); the new profile becomes a
    // copy of the old, reset to the Max preset when it has fewer than two points.
    PROFILE_COPY,
    // The new curve takes its shape from parent curves (parent-curve flag on, profile flag off).
    PARENT_CURVE_MODE,
    // The new curve holds a whole number.
    WHOLE_NUMBER_MODE,
    // The new curve's value becomes the formula's result.
    FORMULA,
    // The new generator rebuilds its force groups for the model's forces, then takes the old
    // generator's group curves when both have as many groups.
    FORCES,
    // Every material group of the old property is copied into the new one (its own groups go first).
    GROUPS
};

// Value formulas: "value" is the new property's value after the rows before, "old" the old property's
// value (a curve's own value, else its number) and k the row's factor.
enum class EFormula
{
    NONE,
    // value + k
    ADD,
    // |value|
    ABS,
    // k - old
    K_MINUS_OLD,
    // k x value
    SCALE,
    // k x old
    SCALE_OLD,
    // value x old
    TIMES_OLD,
    // k
    CONSTANT,
    // the larger of 0 and value - k
    MINUS_K_AT_LEAST_0
};

struct SStep
{
    SCondition m_sWhen;
    const char* m_szOld;
    const char* m_szNew;
    EStep m_eStep;
    EFormula m_eFormula;
    float m_fFactor;
};

struct STable
{
    const SStep* m_pSteps;
    std::size_t m_uiSteps;
};

// The path and forces of a branch generator made from a spine generator.
const STable& SpineTable();
// The surface of a branch generator made from a spine generator.
const STable& BranchTable();
// Every setting of a branch generator made from a sub-division generator.
const STable& SubDivTable();
// A cap generator made from a spine generator's cap settings, and from a sub-division generator's.
const STable& SpineCapTable();
const STable& SubDivCapTable();
// A leaf-mesh or batched-leaf generator made from a leaf generator (its leaf types move separately).
const STable& LeafTable();
// A frond generator made from a spine generator's frond settings (its material groups move separately).
const STable& FrondTable();

// The interpreter: runs the table's rows in order on pNew, reading pOld (see the row kinds above).
// bRootParent answers the root-parent condition. The model supplies the force objects.
void RunTable(CTreeModel& cModel, const STable& sTable, CGenerator* pOld, CGenerator* pNew, bool bRootParent);

// Copies one property onto another: a conversion copy between curve properties; between plain
// properties the data type and value (data pulled first); between a curve and a plain property the
// number (a curve's own value).
void CopyPropertyValue(OrlProperty* pOld, OrlProperty* pNew);

// Copies every material group of pOld's multi-property strOld into pNew's multi-property strNew, whose
// groups go first; member by member up to the smaller member count. Nothing when either property is
// missing or is not a multi-property.
void CopyMultiProperty(CGenerator* pOld, const std::string& strOld, CGenerator* pNew,
                       const std::string& strNew);
} // namespace dvupgrade
