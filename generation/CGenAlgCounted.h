#pragma once
// CGenAlgCounted: the shared part of the two placement modes that count their children as an absolute
// number per parent plus a number per unit of the parent's placement size, Flood (CGenAlgFlood) and
// Parent (CGenAlgParent). Each mode has its two curves in a group of its own ("Generation:<group>:
// Absolute" and "Generation:<group>:+ Relative"); the modes differ only in how they round the count and
// where they put each child. Neither uses the generator's range along the parent, its clip, position or
// rotation settings, which they hide while current; a generator below a parent generator in either mode
// keeps the parent's spine resolution fixed.
//
// Threading: see CGenerationAlgorithm. FillLocationVector keeps its state in locals.

#include "model/generator/CGenerationAlgorithm.h"

class CRandom;

class CGenAlgCounted : public CGenerationAlgorithm
{
public:
    // The absolute curve, then the relative one.
    void CreateProperties() override;
    // Absolute: 1, integer-valued. Relative: 0. Both non-negative, with variance (0) and parent-level
    // curves of the Max shape, without a profile: one child per parent.
    void SetDefaults() override;
    // A change of either curve places the parents' children anew.
    void HandleCalculate() override;
    bool FillLocationVector(unsigned int uiSeed, std::vector<SLocation>& vLocations, float fSize,
                            CNode* pParent, float* pFirst, float* pLast) override;
    // Its own curves are hidden unless it is the current mode and placement is not overridden; the
    // generator's First, Last, Clip, Position and Rotation are hidden while it is current or placement is
    // overridden.
    bool ShouldHideProperty(OrlProperty* pProperty, bool bPlacementOverridden, bool bCurrent) const override;
    bool ShouldStopParentFromChangingResolution() override;

    CSplineProperty* GetAbsoluteProperty() const { return m_pAbsolute; }
    CSplineProperty* GetRelativeProperty() const { return m_pRelative; }

protected:
    // Its own properties.
    std::vector<OrlProperty*> GetPlacementInputs() const override;
    // szGroup names the mode's property group; it must outlive the mode (a literal).
    CGenAlgCounted(CGenerator* pGenerator, const char* szGroup)
        : CGenerationAlgorithm(pGenerator), m_szGroup(szGroup)
    {
    }

    // The number of children from the absolute value fAbsolute, the relative value fRelative and the
    // placement size fSize (may be negative or huge; the caller limits it).
    virtual long long CountChildren(float fAbsolute, float fRelative, float fSize) const = 0;
    // Sets the start fields and flags of one record, drawing from cPosition what the mode draws.
    virtual void PlaceChild(CRandom& cPosition, SLocation& sLocation) const = 0;

private:
    const char* m_szGroup;
    CSplineProperty* m_pAbsolute = nullptr;
    CSplineProperty* m_pRelative = nullptr;
};
