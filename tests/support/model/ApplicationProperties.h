#pragma once
// The application's custom properties of generators, as the tests that build whole trees install them:
// curve columns for the material rows' weight curves, and UV patches made by the generator that holds
// them.

#include "model/generator/CGenerator.h"

#include "model/generator/CUvPatchProperty.h"
#include "tests/support/TestSysApp.h"

#include <string>

namespace dvtest
{
inline OrlProperty* MakeApplicationProperty(OrlDataType eType, OrlPropertyContainer* pOwner,
                                            const std::string& strName, bool bSaved)
{
    auto* pGenerator = dynamic_cast<CGenerator*>(pOwner);
    if (eType != ORL_UV_PATCH || pGenerator == nullptr)
    {
        return MakeCurveColumn(eType, pOwner, strName, bSaved);
    }
    CUvPatchProperty* pPatch = pGenerator->CreateUvPatchProperty(strName);
    if (pPatch != nullptr)
    {
        pPatch->SetCustom(true);
        pPatch->SetDataType(ORL_UV_PATCH);
    }
    return pPatch;
}
} // namespace dvtest
