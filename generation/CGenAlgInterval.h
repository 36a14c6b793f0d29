#pragma once
// CGenAlgInterval: placement mode 6 ("Interval"). Children sit in groups every 10 / Frequency length
// units of the parent, walking from the generator's Last boundary down to First. Each group holds Count
// children spread evenly around the parent, their rolls scaled by a sweep drawn from a source of its own;
// a spiral turns successive groups by a constant step, Balance offsets every second group by half the
// angular step, a spread jitters each child along the parent (children jittered below First are pruned),
// the groups can face world up together or each on its own, a limit caps the groups walked, and the
// parent's per-node child-count edit adds children at random places.
//
// A walk that the Frequency profile stalls places its group again on every step until the limit;
// documents rely on that. One call walks at most c_nMaxWalkSteps groups and appends at most
// c_nMaxLocationsPerCall records, with one console warning when that cuts.
//
// Threading: see CGenerationAlgorithm. FillLocationVector keeps its state in locals.

#include "generation/CGenAlgPlacing.h"

#include <vector>

class CGenAlgInterval : public CGenAlgPlacing
{
public:
    explicit CGenAlgInterval(CGenerator* pGenerator) : CGenAlgPlacing(pGenerator) {}

    // Frequency, Count, Sweep, Spread, Spiral, Limit, Align style, Align and Balance.
    void CreateProperties() override;
    // Two groups per 10 length units of three children each, a full sweep, aligned as a group, up to
    // 1000 groups, unbalanced.
    void SetDefaults() override;
    CSplineProperty* GetSpreadProperty() override;

protected:
    // Its own properties.
    std::vector<OrlProperty*> GetPlacementInputs() const override;

private:
    bool HasProperties() const override;
    bool PlaceRecords(SModeCall& sCall, float fScaledSize, float* pFirst, float* pLast) override;

    CSplineProperty* m_pFrequency = nullptr;
    CSplineProperty* m_pCount = nullptr;
    CSplineProperty* m_pSweep = nullptr;
    CSplineProperty* m_pSpread = nullptr;
    CSplineProperty* m_pSpiral = nullptr;
    CSplineProperty* m_pLimit = nullptr;
    OrlProperty* m_pAlignStyle = nullptr;
    OrlProperty* m_pAlign = nullptr;
    OrlProperty* m_pBalance = nullptr;
};
