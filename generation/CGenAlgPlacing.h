#pragma once
// CGenAlgPlacing: what the modes share that place by their own inputs alone (Absolute, Absolute steps,
// Bifurcation, Interval and Phyllotaxy, and the Proportional forms through the first two): the values of
// their "Align style", their reaction to a change of those inputs, their hiding rule and the opening of
// a placement call.
//
// Threading: see CGenerationAlgorithm.

#include "model/generator/CGenerationAlgorithm.h"

#include <vector>

struct SModeCall;

class CGenAlgPlacing : public CGenerationAlgorithm
{
public:
    // Values of "Align style".
    enum EAlignStyle
    {
        ALIGN_INDIVIDUAL = 0,
        ALIGN_GROUP = 1
    };

    // A change of its properties places the parents' children anew.
    void HandleCalculate() override;
    // Its own properties are hidden unless it is the current mode and placement is not overridden.
    bool ShouldHideProperty(OrlProperty* pProperty, bool bPlacementOverridden, bool bCurrent) const override;
    // Nothing placed and true when the scaled placement size is not positive; nothing and false without
    // the mode's properties or a parent; otherwise the mode's PlaceRecords in a call started for pParent.
    bool FillLocationVector(unsigned int uiSeed, std::vector<SLocation>& vLocations, float fSize,
                            CNode* pParent, float* pFirst, float* pLast) final;

protected:
    explicit CGenAlgPlacing(CGenerator* pGenerator) : CGenerationAlgorithm(pGenerator) {}

    // Every property the mode created is there.
    virtual bool HasProperties() const = 0;
    // The mode's records for the parent of sCall, fScaledSize the positive scaled placement size; the
    // answer and *pFirst and *pLast as FillLocationVector's.
    virtual bool PlaceRecords(SModeCall& sCall, float fScaledSize, float* pFirst, float* pLast) = 0;

    // The state of one FillLocationVector call for pParent under placement seed uiSeed, appending to
    // vLocations, with the generator's size scalar, sink and generation seed as read by ReadInputs.
    SModeCall StartCall(unsigned int uiSeed, std::vector<SLocation>& vLocations, CNode* pParent) const;
    // The generator's First and Last boundaries as read by ReadInputs, drawn by sCall (see
    // SModeCall::EvaluateBounds).
    void EvaluateBounds(SModeCall& sCall, float& fFirst, float& fLast, float* pFirst, float* pLast) const;
};
