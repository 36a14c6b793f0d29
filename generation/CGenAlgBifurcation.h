#pragma once
// CGenAlgBifurcation: placement mode 7 ("Bifurcation"). Children go where the parent bends, so that the
// parent seems to fork there: the parent reports bend spots along its spine (read before or after the
// user's bend edits) with a roll each, and every spot within the generator's range becomes one child.
// Balance skips spots whose roll lies too close to the last accepted one, and Align turns each child
// toward world up, a quarter turn to alternating sides starting on a side drawn per parent. The parent's
// per-node child-count edit adds children at random places. A parent generator whose children place in
// this mode keeps its spine resolution fixed, so that the spots do not move when the resolution changes.
//
// Spots with a position or roll that is not finite are skipped.
//
// Threading: see CGenerationAlgorithm. FillLocationVector keeps its state in locals.

#include "generation/CGenAlgPlacing.h"

#include <vector>

class CGenAlgBifurcation : public CGenAlgPlacing
{
public:
    // Values of "Generation:Bifurcation:Act".
    enum EAct
    {
        ACT_BEFORE_BEND_EDITS = 0,
        ACT_AFTER_BEND_EDITS = 1
    };

    explicit CGenAlgBifurcation(CGenerator* pGenerator) : CGenAlgPlacing(pGenerator) {}

    // Threshold, Spacing, Balance, Locality, Align and Act.
    void CreateProperties() override;
    // Threshold 0.5, Spacing 0.1, no balance, locality or alignment, spots read before bend edits.
    void SetDefaults() override;
    // True: the parent's spine, and with it the spots, must not change with the resolution.
    bool ShouldStopParentFromChangingResolution() override;

    // The align roll U of a child at roll fRoll, a whole number of turns away from fRoll so that U - fRoll
    // lies in [-0.5, 0.4] (within float precision for huge values); fRoll and fAlign finite.
    static float NearestAlignTurn(float fAlign, float fRoll);

protected:
    // Its own properties.
    std::vector<OrlProperty*> GetPlacementInputs() const override;

private:
    bool HasProperties() const override;
    bool PlaceRecords(SModeCall& sCall, float fScaledSize, float* pFirst, float* pLast) override;

    CSplineProperty* m_pThreshold = nullptr;
    CSplineProperty* m_pSpacing = nullptr;
    CSplineProperty* m_pBalance = nullptr;
    CSplineProperty* m_pLocality = nullptr;
    CSplineProperty* m_pAlign = nullptr;
    OrlProperty* m_pAct = nullptr;
};
