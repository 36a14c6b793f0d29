#pragma once
// A copy of a model document with a rule script of the test's own: the document is read, given the script
// text (enabled) without running it, and written to the new path. The rule script's creator is installed
// for the copy when none is. The generator kinds must be registered.

#include "script/CRuleScript.h"

#include "framework/OrlXMLInterface.h"
#include "model/document/CTreeDocument.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include <string>

namespace dvtest
{
inline bool WriteWithRuleScript(const std::string& strFrom, const std::string& strTo,
                                const std::string& strScript)
{
    SModelServices sServices = ModelServices();
    if (sServices.m_pRuleScriptCreator == nullptr)
        sServices.m_pRuleScriptCreator = &CRuleScript::CreateForModel;
    const CModelServicesScope cScope(sServices);
    CTreeDocument cDocument;
    if (!cDocument.LoadFile(strFrom))
        return false;
    auto* pScript = dynamic_cast<CRuleScript*>(cDocument.GetModel().GetRuleScript());
    if (pScript == nullptr)
        return false;
    // Read as a disabled script, which keeps its text without a compile, then enabled for the copy.
    OrlMasterXMLInterface cXml;
    cXml.NewData("Extra", "");
    cXml.WriteString("Script", strScript);
    cXml.WriteBool("Enabled", false);
    pScript->Load(&cXml);
    pScript->SetEnabled(true);
    return cDocument.SaveFile(strTo, false, false);
}
} // namespace dvtest
