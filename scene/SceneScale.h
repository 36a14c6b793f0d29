#pragma once
// Scaling of scene objects by a global factor (unit conversion, scene scale): the object's position
// moves with the factor and its size grows with it. Objects without transform groups stay as they are.
//
// Threading: GUI thread, like every change of a scene object's properties.

#include "framework/OrlTransform.h"

inline void ScaleSceneObject(OrlTransform& cObject, float fFactor)
{
    cObject.SetTranslation(cObject.GetTranslation() * fFactor);
    cObject.SetScale(cObject.GetScale() * fFactor);
}
