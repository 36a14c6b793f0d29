#pragma once
// CProjector: a projector of a model's scene, owned by the model's projector list. This share holds only
// what the model asks of it: to refresh the generator choices it offers when the model's generator list
// changes (nothing to refresh yet).
//
// Threading: GUI thread only.

#include "framework/OrlDisplayObject.h"
#include "framework/OrlGuid.h"

#include <string>

class CProjector : public OrlDisplayObject
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Projector"; }

    // The model's generator list changed.
    virtual void RefreshGeneratorProperties() {}
};
