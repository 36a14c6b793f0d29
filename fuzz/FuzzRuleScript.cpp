// The rule script: any text, generated or hostile, compiles and runs against a small model within the
// engine's limits (a clock that moves with every interrupt check stops endless runs), and leaves the
// script's text, one error text per failure and no crash.
//
// Input: the script's text.

#include "fuzz/FuzzTargets.h"

#include "script/CRuleScript.h"

#include "model/tree/CTreeModel.h"

#include <string>

void FuzzRuleScript(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string strText(reinterpret_cast<const char*>(pData), nSize);
    CTreeModel cModel;
    double dNow = 0.0;
    // Every check moves the clock by a tenth of a second: a run stops after some 50 checks.
    CRuleScript cScript(&cModel, [&dNow] { return dNow += 0.1; });
    cScript.Compile(strText);
    FuzzCheck(cScript.GetScript() == strText, "rule_script: the text was not kept");
    for (const std::string& strError : cScript.GetErrors())
        FuzzCheck(!strError.empty(), "rule_script: an empty error text");
    // The ordinary runs, in which the model-changing functions act.
    cScript.Run();
    cScript.Run();
    FuzzCheck(!cScript.IsRunning(), "rule_script: a run did not end");
}
