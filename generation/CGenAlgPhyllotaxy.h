#pragma once
// CGenAlgPhyllotaxy: placement mode 5 ("Phyllotaxy"). Children sit at nodes spaced by an internode
// length in the parent's length units, walking from the generator's Last boundary down to First, in one
// of six arrangements: opposite pairs in two ranks, opposite pairs turned a quarter turn from node to
// node, opposite pairs at random angles, alternate children in two ranks, alternate children at random
// angles, and whorls. A spiral adds a growing roll from node to node, a spread jitters each child along
// the parent (children jittered below First are pruned), the arrangement can face world up as a group or
// per node, a limit caps the nodes walked, and the parent's per-node child-count edit adds children at
// random places.
//
// A walk that the Internode length profile stalls places its node again on every step until the limit;
// documents rely on that. One call walks at most c_nMaxWalkSteps nodes and appends at most
// c_nMaxLocationsPerCall records, with one console warning when that cuts.
//
// Threading: see CGenerationAlgorithm. FillLocationVector keeps its state in locals.

#include "generation/CGenAlgPlacing.h"

#include <vector>

class CGenAlgPhyllotaxy : public CGenAlgPlacing
{
public:
    // Values of "Generation:Phyllotaxy:Arrangement:Style".
    enum EStyle
    {
        STYLE_OPPOSITE_DISTICHOUS = 0,
        STYLE_OPPOSITE_DECUSSATE = 1,
        STYLE_OPPOSITE = 2,
        STYLE_ALTERNATING_DISTICHOUS = 3,
        STYLE_ALTERNATING = 4,
        STYLE_WHORLED = 5
    };

    explicit CGenAlgPhyllotaxy(CGenerator* pGenerator) : CGenAlgPlacing(pGenerator) {}

    // Style, Children per node, Align style, Align, Internode length, Spread, Spiral and Limit.
    void CreateProperties() override;
    // Opposite pairs in two ranks every 2 length units, aligned as a group, up to 1000 nodes; whorls of 3.
    void SetDefaults() override;
    // Every calculation places the parents' children anew; a change of Style makes Children per node
    // editable exactly for whorls.
    void HandleCalculate() override;
    CSplineProperty* GetSpreadProperty() override;

protected:
    // Its own properties.
    std::vector<OrlProperty*> GetPlacementInputs() const override;

private:
    bool HasProperties() const override;
    bool PlaceRecords(SModeCall& sCall, float fScaledSize, float* pFirst, float* pLast) override;

    OrlProperty* m_pStyle = nullptr;
    CSplineProperty* m_pChildrenPerNode = nullptr;
    OrlProperty* m_pAlignStyle = nullptr;
    OrlProperty* m_pAlign = nullptr;
    CSplineProperty* m_pInternode = nullptr;
    CSplineProperty* m_pSpread = nullptr;
    CSplineProperty* m_pSpiral = nullptr;
    CSplineProperty* m_pLimit = nullptr;
};
