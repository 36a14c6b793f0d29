#include "generators/kind/SeasonLight.h"

#include "model/generator/CForceGroup.h"
#include "model/generator/CGenerator.h"

#include "scene/CForceObject.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"

#include <algorithm>

namespace dvkind
{
float SeasonLightOffset(const CGenerator* pGenerator, const OrlVec3& vecPosition,
                        const std::function<OrlVec3()>& fnDirection)
{
    if (pGenerator == nullptr)
    {
        return 0.0f;
    }
    bool bDirection = false;
    OrlVec3 d(0.0f, 0.0f, 0.0f);
    float fLargest = 0.0f;
    for (const CForceGroup& cGroup : pGenerator->GetForceGroups())
    {
        CForceObject* pForce = cGroup.GetForceObject();
        if (!cGroup.IsEnabledForCompute() || pForce == nullptr ||
            pForce->GetForceType() != CForceObject::FORCE_SEASON_LIGHT)
        {
            continue;
        }
        if (!bDirection)
        {
            d = fnDirection();
            bDirection = true;
        }
        const float fStrength =
            cGroup.GetProperty() != nullptr ? static_cast<float>(cGroup.GetProperty()->GetAsDouble()) : 0.0f;
        OrlVec3 F(0.0f, 0.0f, 0.0f);
        const OrlMatrix3 matIdentity;
        const OrlVec3 vecUp(0.0f, 0.0f, 1.0f);
        pForce->Compute(false, 2, fStrength, vecPosition, matIdentity, vecPosition, matIdentity, vecUp, vecUp,
                        F, 0);
        const float m = F.Length();
        const OrlVec3 vecUnit = m != 0.0f ? F / m : F;
        fLargest = std::max(fLargest, (vecUnit.Dot(d) + 1.0f) * 0.5f * m);
    }
    return fLargest;
}
} // namespace dvkind
