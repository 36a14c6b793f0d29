/*
 * Turns the creator in the installed record into a script, or null when none is set.
 */
#include "model/services/CModelRuleScript.h"

#include "model/services/SModelServices.h"

std::unique_ptr<CModelRuleScript> CModelRuleScript::Create(CTreeModel* pModel)
{
    const SModelServices::RuleScriptCreator pCreate = ModelServices().m_pRuleScriptCreator;
    return pCreate != nullptr ? pCreate(pModel) : nullptr;
}
