#pragma once
// A rule script on a small model for the script tests: the tree generator "Tree" with two generators
// below it ("Branch A" and "Branch B", each with an Integer property "Count" and a Real property
// "Length"), a clock the test moves by hand, and the console of the test application.

#include "script/CRuleScript.h"

#include "framework/OrlProperty.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/NamedTree.h"
#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dvtest
{
class RuleScriptFixture : public ::testing::Test
{
protected:
    RuleScriptFixture()
    {
        SysApp().Clear();
        for (const char* pszName : {"Branch A", "Branch B"})
        {
            CGenerator* pGenerator = m_cTree.MakeGenerator(pszName, "Tree");
            pGenerator->CreateProperty("Count", ORL_INTEGER, true)->SetClamp(0, 100);
            pGenerator->CreateProperty("Length", ORL_REAL, true);
        }
        m_pScript = std::make_unique<CRuleScript>(&m_cTree.Model(), [this] { return m_dNow; });
    }
    ~RuleScriptFixture() override { m_pScript.reset(); }

    CRuleScript& Script() { return *m_pScript; }
    CGenerator* Gen(const std::string& strName) { return m_cTree.Gen(strName); }
    OrlProperty* Prop(const std::string& strGenerator, const std::string& strProperty)
    {
        return Gen(strGenerator)->GetProperty(strProperty);
    }
    // The rule named strName ("Rules:" + strName), or null.
    OrlProperty* Rule(const std::string& strName)
    {
        return m_pScript->GetPropertyByDisplayName("Rules:" + strName);
    }
    // Compiles, then runs once more as an ordinary run, in which the model-changing functions act.
    void CompileAndRun(const std::string& strText)
    {
        m_pScript->Compile(strText);
        m_pScript->Run();
    }
    std::vector<std::string> Errors() const
    {
        return std::vector<std::string>(m_pScript->GetErrors().begin(), m_pScript->GetErrors().end());
    }
    // The console messages that begin with "[rules] " or "<warning>[rules] ".
    std::vector<std::string> RuleMessages() const
    {
        std::vector<std::string> vMessages;
        for (const std::string& strMessage : SysApp().Messages())
        {
            if (strMessage.rfind("[rules] ", 0) == 0 || strMessage.rfind("<warning>[rules] ", 0) == 0)
                vMessages.push_back(strMessage);
        }
        return vMessages;
    }

    double m_dNow = 0.0;
    CNamedTree<CTestNode> m_cTree;
    std::unique_ptr<CRuleScript> m_pScript;
};
} // namespace dvtest
