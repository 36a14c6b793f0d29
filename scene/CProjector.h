#pragma once
// CProjector: a projector of a model's scene, owned by the model's projector list. It casts rays onto the
// model's geometry to place the nodes of Base generators. This share holds its shape choice ("Shape:Type",
// read as an EType) and what the model asks of it: to refresh the generator choices it offers when the
// model's generator list changes (nothing to refresh yet), and to cast its rays for a Base generator.
//
// Threading: GUI thread only; CastRays runs in the model's compute, on the thread that places the Base
// generator's nodes on the start node.

#include "framework/OrlDisplayObject.h"
#include "framework/OrlGuid.h"

#include <string>
#include <vector>

class CGenerator;
class CTreeModel;
class OrlProperty;
struct SRayHitLocation;

class CProjector : public OrlDisplayObject
{
public:
    // The shapes, in the order of the "Shape:Type" choices.
    enum EType : int
    {
        PROJECTOR_DISK = 0,
        PROJECTOR_RECTANGLE = 1,
        PROJECTOR_SPHERE = 2,
        PROJECTOR_CYLINDER = 3,
        PROJECTOR_CAPSULE = 4,
        PROJECTOR_SPOT = 5,
        PROJECTOR_TYPE_COUNT = 6
    };

    // A Disk projector of pModel (not owned; null for a projector outside any model).
    explicit CProjector(CTreeModel* pModel = nullptr);

    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Projector"; }

    CTreeModel* GetModel() const { return m_pModel; }
    // "Shape:Type"; null only when the container refused the property.
    OrlProperty* GetShapeTypeProperty() const { return m_pShapeType; }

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

private:
    CTreeModel* m_pModel;
    OrlProperty* m_pShapeType = nullptr;
};
