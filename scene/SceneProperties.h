#pragma once
// The settings of the scene objects made the same way: saved properties of a container with their
// range or their choices and a first value.

#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"

#include <string>
#include <vector>

// A saved Real property clamped to fMin..fMax, set to fDefault; null when the container refuses it.
inline OrlProperty* MakeRealSetting(OrlPropertyContainer& cOwner, const char* szName, float fDefault,
                                    float fMin, float fMax)
{
    OrlProperty* p = cOwner.CreateProperty(szName, ORL_REAL, true);
    if (p != nullptr)
    {
        p->SetClamp(fMin, fMax);
        p->SetAsDouble(fDefault);
    }
    return p;
}

// A saved Integer property with the choices numbered 0, 1, 2 ... in order, set to nDefault.
inline OrlProperty* MakeChoiceSetting(OrlPropertyContainer& cOwner, const char* szName,
                                      const std::vector<std::string>& vChoices, int nDefault = 0)
{
    OrlProperty* p = cOwner.CreateProperty(szName, ORL_INTEGER, true);
    if (p != nullptr)
    {
        p->SetEnumerationNames(vChoices, {});
        p->SetAsInt(nDefault);
    }
    return p;
}
