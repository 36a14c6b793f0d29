#pragma once
// CGenAlgClassic: placement mode 0 ("Classic"), the mode of every new generator. It places a number of
// children along each parent, either scattered under the frequency curve's profile (plain placement) or
// in steps along the parent, with a total shared out over the steps or a count per step, and turns them
// around the parent with an offset, a sweep, a roll and, on request, toward world up. In Absolute style
// the frequency is a number per parent; in Relative style a number per 40 size units of the parent, and
// the number of steps scales the same way. A spine parent that splits gets more children beyond the
// split, and a parent's per-node child-count edit adds to the counts.
//
// Its twelve properties keep the short paths of earlier documents ("Generation:Frequency",
// "Generation:Steps:Number" ...) and show in the property bar's Classic group through display names
// ("Generation:Classic:Frequency").
//
// Threading: see CGenerationAlgorithm. FillLocationVector keeps its state in locals.

#include "model/generator/CGenerationAlgorithm.h"

#include <vector>

class CGenAlgClassic : public CGenerationAlgorithm
{
public:
    // Values of "Generation:Style".
    enum EStyle
    {
        STYLE_ABSOLUTE = 0,
        STYLE_RELATIVE = 1
    };
    // Values of "Generation:Orientation:Alignment".
    enum EAlignment
    {
        ALIGN_NONE = 0,
        ALIGN_ALIGN = 1,
        ALIGN_CENTERED = 2
    };

    explicit CGenAlgClassic(CGenerator* pGenerator) : CGenerationAlgorithm(pGenerator) {}

    void CreateProperties() override;
    // Steps off with five steps, Frequency 1, Absolute style, balanced, no alignment, Sweep 1, Offset,
    // Roll, Spread and step roll 0; every curve with variance 0 and parent-level curves of the Max shape.
    void SetDefaults() override;
    // On a change of its properties: the parents' children are placed anew, Frequency and Steps:Number
    // become integer curves in Absolute style and real ones in Relative style, and turning the steps on or
    // off rebuilds the property bar. Always: the step settings are editable only with steps on, and the
    // frequency profile is a distribution except when each step takes its own count.
    void HandleCalculate() override;
    bool FillLocationVector(unsigned int uiSeed, std::vector<SLocation>& vLocations, float fSize,
                            CNode* pParent, float* pFirst, float* pLast) override;
    // Its own properties are hidden unless it is the current mode and placement is not overridden.
    bool ShouldHideProperty(OrlProperty* pProperty, bool bPlacementOverridden, bool bCurrent) const override;
    // The defaults, then Frequency uiCount, Absolute style and steps off: uiCount children per parent.
    void SetFrequency(unsigned int uiCount) override;

    // Shared-step placement. Turns the ascending step bounds of the frequency profile into the steps'
    // weights in place: entry k becomes 1 / (bound k + 1 - bound k), so that a step where the profile is
    // high gets a short interval and a large weight; a step of no width gets no weight. Returns the sum
    // of the weights (the last entry is left and not counted).
    static float WeighSteps(std::vector<float>& vBounds);
    // The count of a step that is not the last: its share fWeight / fSum of nTotal, rounded, with the
    // rounding carried to the next step in fCarry. A share that is not finite counts as none.
    static int ShareOfStep(float fWeight, float fSum, int nTotal, float& fCarry);

protected:
    // Its own properties.
    std::vector<OrlProperty*> GetPlacementInputs() const override;

private:
    struct SCall;
    struct SStep;
    void PlacePlain(SCall& sCall) const;
    // False for an invalid frequency distribution (reported; nothing placed and nothing pruned).
    bool PlaceSharedSteps(SCall& sCall, int nSteps, float fNumber, float fSpread) const;
    void PlacePerStep(SCall& sCall, int nSteps, float fSpread) const;
    // The records of one step of either step placement.
    void PlaceStep(SCall& sCall, const SStep& sStep) const;
    // Appends a record at the relative position and angle, with its size scalar and sink.
    void Append(SCall& sCall, float fRelative, float fAngle) const;
    // The step bounds of nSteps steps under the profile of pCurve.
    static void StepBounds(CSplineProperty* pCurve, int nSteps, std::vector<float>& vBounds);
    bool HasProperties() const;

    OrlProperty* m_pStyle = nullptr;
    CSplineProperty* m_pFrequency = nullptr;
    OrlProperty* m_pBalanced = nullptr;
    OrlProperty* m_pAlignment = nullptr;
    CSplineProperty* m_pOffset = nullptr;
    CSplineProperty* m_pSweep = nullptr;
    CSplineProperty* m_pRoll = nullptr;
    OrlProperty* m_pStepsEnabled = nullptr;
    CSplineProperty* m_pStepsNumber = nullptr;
    CSplineProperty* m_pStepsSpread = nullptr;
    CSplineProperty* m_pStepsRoll = nullptr;
    OrlProperty* m_pPerStepFrequency = nullptr;
};
