/*
 * Selects the fan alone under an empty filter; a null model selects nothing.
 */
#include "generators/kind/GlobalWindEdit.h"

#include "generators/kind/GlobalSettingsEdit.h"

#include "model/node/CNodeHost.h"
#include "scene/CFan.h"

void EditGlobalWind(CNodeModelHost* pModel)
{
    SelectAloneForEditing(pModel != nullptr ? pModel->GetFan() : nullptr, "");
}
