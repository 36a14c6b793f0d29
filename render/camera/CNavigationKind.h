#pragma once
// CNavigationKind: what every navigation kind answers alike: its type number and a copy of itself with its
// state for another camera. TKind is the kind, nType its type number and TBase the navigation it builds
// on.
//
// Threading: GUI thread only.

#include "render/camera/CNavigation.h"

#include <memory>

template <class TKind, int nType, class TBase = CNavigation>
class CNavigationKind : public TBase
{
public:
    std::unique_ptr<CNavigation> CloneType(OrlDisplayObject* pCamera) const override
    {
        return CNavigation::CloneOf(static_cast<const TKind&>(*this), pCamera);
    }
    int GetType() const override { return nType; }

protected:
    explicit CNavigationKind(OrlDisplayObject* pCamera) : TBase(pCamera) {}
};
