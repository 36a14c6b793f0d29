#pragma once
// CGenAlgAbsoluteNumber: placement mode 3 ("Absolute"). Each parent gets a number of children that does
// not depend on its length: placed along the generator's range under the Number curve's profile, or at
// spots that favour the parent's splits, and spread evenly over a sweep around the parent, centred on the
// roll and turned toward world up for the whole group or for each child. A parent that divides into
// pieces gets more children with the spacing of the undivided count, and the parent's per-node
// child-count edit adds to the count.
//
// CGenAlgProportional runs the same placement in a group of its own with the count scaled by the
// parent's size against its generator's other nodes.
//
// Threading: see CGenerationAlgorithm. FillLocationVector keeps its state in locals.

#include "generation/CGenAlgPlacing.h"

#include <vector>

class CGenAlgAbsoluteNumber : public CGenAlgPlacing
{
public:
    explicit CGenAlgAbsoluteNumber(CGenerator* pGenerator)
        : CGenAlgAbsoluteNumber(pGenerator, "Absolute", 1.0f)
    {
    }

    // Number, Jumble, Sweep, Roll, Favor splits, Align style and Align in the mode's group.
    void CreateProperties() override;
    // One child per parent (Number 1), Sweep 1, no jumble, roll or favour, aligned as a group.
    void SetDefaults() override;

protected:
    // Its own properties.
    std::vector<OrlProperty*> GetPlacementInputs() const override;
    // szGroup names the property group below "Generation:" (a literal); fNumber is Number's default.
    CGenAlgAbsoluteNumber(CGenerator* pGenerator, const char* szGroup, float fNumber)
        : CGenAlgPlacing(pGenerator), m_szGroup(szGroup), m_fDefaultNumber(fNumber)
    {
    }

    // The child count from Number's value for this parent (before the child-count edit): truncated.
    virtual int CountChildren(float fNumber, CNode* pParent) const;

private:
    bool HasProperties() const override;
    bool PlaceRecords(SModeCall& sCall, float fScaledSize, float* pFirst, float* pLast) override;

    const char* m_szGroup;
    float m_fDefaultNumber;
    CSplineProperty* m_pNumber = nullptr;
    CSplineProperty* m_pJumble = nullptr;
    CSplineProperty* m_pSweep = nullptr;
    CSplineProperty* m_pRoll = nullptr;
    CSplineProperty* m_pFavorSplits = nullptr;
    OrlProperty* m_pAlignStyle = nullptr;
    OrlProperty* m_pAlign = nullptr;
};
