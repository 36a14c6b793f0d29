#pragma once
// CProjector: a projector of a model's scene, owned by the model's projector list. This share holds only
// what the model asks of it: to refresh the generator choices it offers when the model's generator list
// changes (nothing to refresh yet), and to cast its rays for a Base generator.
//
// Threading: GUI thread only; CastRays runs in the model's compute, on the thread that places the Base
// generator's nodes on the start node.

#include "framework/OrlDisplayObject.h"
#include "framework/OrlGuid.h"

#include <string>
#include <vector>

class CGenerator;
struct SRayHitLocation;

class CProjector : public OrlDisplayObject
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Projector"; }

    // The model's generator list changed.
    virtual void RefreshGeneratorProperties() {}

    // --- Ray casting (location filling) ---
    // Casts the projector's rays for pGenerator (a Base generator whose first allowed pass is nPass) and
    // appends one record per hit to vHits; true when the projector serves the generator and cast. Ray
    // casting is not done in this share of the projector: false, nothing appended.
    virtual bool CastRays(CGenerator* /*pGenerator*/, int /*nPass*/, std::vector<SRayHitLocation>& /*vHits*/)
    {
        return false;
    }
    // --- end of ray casting ---
};
