#pragma once
// CFan: the single wind object of a model, owned by the model. This share holds what the model asks of
// it: whether the wind is the grass kind (answered false until the wind settings exist), and the filling
// of the wind state manager's configuration for the current wind mode from the wind object's settings and
// the model's extents.
//
// Threading: GUI thread only.

#include "scene/SceneScale.h"

#include "framework/OrlDisplayObject.h"
#include "framework/OrlGuid.h"

#include <string>

class CTreeModel;
struct OrlBox3;

namespace Dravolith
{
class CWindStateMgr;
}

class CFan : public OrlDisplayObject
{
public:
    // The tree height the wind uses while the model's extents are empty.
    static constexpr float c_fDefaultHeight = 50.0f;

    // pModel owns the wind object.
    explicit CFan(CTreeModel* pModel) : m_pModel(pModel) {}

    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Fan"; }
    // Drawn in the 3D views (their drawing comes with the views' scene objects).
    bool CanDraw3D() const override { return true; }

    CTreeModel* GetModel() const { return m_pModel; }
    // True when the wind moves grass rather than a tree.
    bool IsGrassWind() const { return false; }
    // The wind algorithm of the "Settings:Mode" property: 0 visual effects, 1 games, 2 legacy, 3 the
    // engine mode; 0 while the wind object has no such property.
    int GetWindAlgorithm() const;
    // Scales the wind object's position and size.
    void GlobalScale(float fFactor) { ScaleSceneObject(*this, fFactor); }

    // Fills the configuration of cManager's current mode and applies it: the tree's height for the
    // legacy and visual-effects modes, the model's box as it is for the games SDK mode; then blends the
    // strength towards "Settings:Strength" (kept when the wind object has no such property) and ticks
    // at the manager's last tick time. cExtents are the model's extents (the wind object sits below the
    // model and cannot ask it). The engine mode and off touch no configuration.
    void SetWindParameters(Dravolith::CWindStateMgr& cManager, const OrlBox3& cExtents);
    // The larger of 0 and the top of valid extents; c_fDefaultHeight for extents that are not valid.
    static float ModelHeight(const OrlBox3& cExtents);
    // Documents of version 8: "Settings:Mode" from the old "Settings:Algorithm" (0 and 1 give 2, 3 gives
    // 3, 4 gives 1, any other value 0). Nothing when either property is missing.
    void RecoverWindFromV8();

    // --- What the model's shader building asks of the wind -------------------------------------------
    // Switches rolling wind off for good (the driver cannot fetch textures in the vertex stage): the
    // flag below is set and every property whose name holds "Rolling:" stops being editable.
    void DisableRolling();
    bool IsRollingDisabled() const { return m_bRollingDisabled; }
    // Ten lines "#define DV_WIND_SHADER_MODE_<name> 1" for the wind state manager's mode nMode (0-9) and
    // " 0" for the others, each ending in a line feed, the names in mode order: LEGACY_CUSTOM,
    // LEGACY_BEST, LEGACY_BETTER, LEGACY_FAST, LEGACY_FASTEST, LEGACY_PALM, SDK, VFX, LUMBERYARD, OFF. The
    // manager belongs to the model, so its mode is handed in.
    static std::string GetAlgorithmDefine(int nMode);

private:
    CTreeModel* m_pModel;
    bool m_bRollingDisabled = false;
};
