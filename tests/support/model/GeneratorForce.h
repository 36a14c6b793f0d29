#pragma once
// A geometry force whose mesh comes from generators, built from the model's last generator other than the
// tree generator (the sample's branches).

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"
#include "scene/CForceObject.h"

#include "framework/OrlProperty.h"

namespace dvtest
{
// The force, named from "Hedge", held by the model; null when the model has no such generator or takes no
// force.
inline CForceObject* AddGeneratorBuiltForce(CTreeModel& cModel)
{
    CGenerator* pSource = nullptr;
    for (CGenerator* pGenerator : cModel.GetGenerators())
        if (pGenerator != cModel.GetTreeGenerator())
            pSource = pGenerator;
    if (pSource == nullptr)
        return nullptr;
    auto* pForce = new CForceObject;
    if (cModel.AddForce(pForce, "Hedge") == nullptr)
        return nullptr;
    pForce->GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    pForce->GetProperty("Mesh:Source")->SetAsInt(1);
    pForce->MaReplaceGenerators({pSource});
    return pForce;
}
} // namespace dvtest
