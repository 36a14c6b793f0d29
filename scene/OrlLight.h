#pragma once
// OrlLight: the scene light of a model, owned by the model and written to its document. This share is
// the object's identity only; lighting and its settings come with the drawing.
//
// Threading: GUI thread only.

#include "framework/OrlDisplayObject.h"
#include "framework/OrlGuid.h"

#include <string>

class OrlLight : public OrlDisplayObject
{
public:
    // Named "Light object", the name its drawing buffer goes by.
    OrlLight() { SetName("Light object"); }

    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Light"; }
};
