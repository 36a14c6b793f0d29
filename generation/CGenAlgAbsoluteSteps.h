#pragma once
// CGenAlgAbsoluteSteps: placement mode 4 ("Absolute steps"). Children are placed in steps along the
// generator's range, their places following the Steps curve's profile; each step holds a number of
// children that the Per Step:Number profile shapes at the step's place, spread evenly over the step's own
// sweep around the parent, centred on a roll that grows from step to step, scattered along the parent by
// the per-step spread. Steps beyond the place where the parent divides carry twice the children, every
// other one turned back to the other piece, and the parent's per-node child-count edit adds to every
// step.
//
// The step jumble reads the Jumble curve's profile, which the curve does not have: steps are placed
// without jumble. Documents carry that placement, so it is kept.
//
// CGenAlgProportionalSteps runs the same placement in a group of its own with the number of steps
// scaled by the parent's size against its generator's other nodes.
//
// Threading: see CGenerationAlgorithm. FillLocationVector keeps its state in locals.

#include "generation/CGenAlgPlacing.h"

#include <vector>

class CGenAlgAbsoluteSteps : public CGenAlgPlacing
{
public:
    explicit CGenAlgAbsoluteSteps(CGenerator* pGenerator)
        : CGenAlgAbsoluteSteps(pGenerator, "Absolute Steps", "Per Step:Spread")
    {
    }

    // Steps, Per Step:Number, the per-step scatter, Per Step:Roll, Jumble, Sweep, Roll, Align style and
    // Align in the mode's group.
    void CreateProperties() override;
    // One step of one child, Sweep 1, no scatter, jumble or roll, each step aligned on its own.
    void SetDefaults() override;
    // The Jumble curve and the per-step scatter curve.
    CSplineProperty* GetJumbleProperty() override;
    CSplineProperty* GetSpreadProperty() override;

protected:
    // Its own properties.
    std::vector<OrlProperty*> GetPlacementInputs() const override;
    // szGroup names the property group below "Generation:", szSpread the per-step scatter curve within
    // it (literals).
    CGenAlgAbsoluteSteps(CGenerator* pGenerator, const char* szGroup, const char* szSpread)
        : CGenAlgPlacing(pGenerator), m_szGroup(szGroup), m_szSpread(szSpread)
    {
    }

    // The number of steps from Steps' value for this parent: truncated.
    virtual int CountSteps(float fSteps, CNode* pParent) const;

private:
    struct SStep;
    bool HasProperties() const override;
    bool PlaceRecords(SModeCall& sCall, float fScaledSize, float* pFirst, float* pLast) override;

    const char* m_szGroup;
    const char* m_szSpread;
    CSplineProperty* m_pSteps = nullptr;
    CSplineProperty* m_pPerStepNumber = nullptr;
    CSplineProperty* m_pPerStepSpread = nullptr;
    CSplineProperty* m_pPerStepRoll = nullptr;
    CSplineProperty* m_pJumble = nullptr;
    CSplineProperty* m_pSweep = nullptr;
    CSplineProperty* m_pRoll = nullptr;
    OrlProperty* m_pAlignStyle = nullptr;
    OrlProperty* m_pAlign = nullptr;
};
