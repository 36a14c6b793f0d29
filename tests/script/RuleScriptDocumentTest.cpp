// The rule script in a model document: its text, enabled flag and rule values written and read again by
// the document code.
#include "script/CRuleScript.h"

#include "framework/OrlProperty.h"
#include "model/document/CTreeDocument.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/GzipText.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace dvtest
{
namespace
{
// Takes the usual test services and sets the creator through which a model gets a CRuleScript;
// ScriptOf depends on this.
SModelServices WithRuleScripts()
{
    SModelServices sServices = ModelServices();
    sServices.m_pRuleScriptCreator = &CRuleScript::CreateForModel;
    return sServices;
}

// Throws where a test would use ASSERT, because GoogleTest's ASSERT macros work only in functions
// that return void. An uncaught exception still fails just the running test. The reference is to
// be used only while cDocument lives.
CRuleScript& ScriptOf(CTreeDocument& cDocument)
{
    auto* pScript = dynamic_cast<CRuleScript*>(cDocument.GetModel().GetRuleScript());
    if (pScript == nullptr)
        throw std::runtime_error("the model has no rule script");
    return *pScript;
}

class RuleScriptDocumentTest : public ::testing::Test
{
protected:
    // Empties the test application's record, so that messages from earlier tests do not count
    // here.
    RuleScriptDocumentTest() { SysApp().Clear(); }

    // Members are built before the test body runs, so the documents made there already find the
    // creator.
    CModelServicesScope m_cServices{WithRuleScripts()};
};

TEST_F(RuleScriptDocumentTest, TextEnabledStateAndRuleValuesSurviveSaveAndLoad)
{
    // The defaults are 2 and true. The test sets 7 and false, so a load that fell back to the
    // defaults would be noticed.
    const std::string strScript = "rule('Count', 2, 0, 10)\nrule_check('Leaves', true)";
    const std::string strPath = ::testing::TempDir() + "/rule_script_values.dvm";
    {
        CTreeDocument cDocument;
        CRuleScript& cScript = ScriptOf(cDocument);
        cScript.Compile(strScript);
        ASSERT_NE(cScript.GetPropertyByDisplayName("Rules:Count"), nullptr);
        cScript.GetPropertyByDisplayName("Rules:Count")->SetAsDouble(7.0);
        cScript.GetPropertyByDisplayName("Rules:Leaves")->SetAsBool(false);
        ASSERT_TRUE(cDocument.SaveFile(strPath, false, false));
    }

    pugi::xml_document cXml;
    // Reads the saved file without the loader, so that an error made alike in writing and reading
    // cannot cancel out. The file is compressed, hence Inflate.
    ASSERT_TRUE(cXml.load_string(Inflate(strPath).c_str()));
    const pugi::xml_node cElement = cXml.document_element().child("RuleScript");
    ASSERT_TRUE(cElement);
    EXPECT_EQ(std::string(cElement.child("Extra").child("Script").text().get()), strScript);
    EXPECT_EQ(std::string(cElement.child("Extra").child("Enabled").text().get()), "true");
    int nRules = 0;
    for (const pugi::xml_node& cProperty : cElement.child("Properties").children("Property"))
    {
        const std::string strName = cProperty.child("Name").text().get();
        EXPECT_TRUE(strName == "Rules:Count" || strName == "Rules:Leaves") << strName;
        ++nRules;
    }
    // Together with the name test in the loop, this shows that the element stores the two rules
    // and no other property.
    EXPECT_EQ(nRules, 2);

    // A fresh document, and no Compile call follows: LoadFile alone has to run the script, declare
    // the rules again and give them their saved values.
    CTreeDocument cLoaded;
    ASSERT_TRUE(cLoaded.LoadFile(strPath));
    CRuleScript& cScript = ScriptOf(cLoaded);
    EXPECT_EQ(cScript.GetScript(), strScript);
    EXPECT_TRUE(cScript.IsEnabled());
    ASSERT_NE(cScript.GetPropertyByDisplayName("Rules:Count"), nullptr);
    EXPECT_EQ(cScript.GetPropertyByDisplayName("Rules:Count")->GetAsDouble(), 7.0);
    // The star matters: the cast asks the property for its value as a bool, while a cast of the
    // pointer would only say that it is not null.
    EXPECT_FALSE(static_cast<bool>(*cScript.GetPropertyByDisplayName("Rules:Leaves")));
}

TEST_F(RuleScriptDocumentTest, FaultyScriptsLoadWithTheirErrorsAndTheirText)
{
    // One fault of each kind: syntax, a raised error, wrong arguments and the memory limit. The
    // expected texts are parts of the message; the memory case leaves out the line.
    const struct
    {
        const char* m_pszScript;
        const char* m_pszError;
    } aCases[] = {
        {"rule('A', 1)\nrule('B' 2)", "line 2:  "},
        {"rule('A', 1)\nerror('bad')", "line 2:  bad"},
        {"rule('A', 1)\nrule(1)", "line 2:  rule usage: "},
        {"rule('A', 1)\nlocal t = {} while true do t[#t + 1] = t end", "memory limit"},
    };
    for (const auto& sCase : aCases)
    {
        const std::string strPath = ::testing::TempDir() + "/rule_script_faulty.dvm";
        {
            CTreeDocument cDocument;
            ScriptOf(cDocument).Compile(sCase.m_pszScript);
            ASSERT_TRUE(cDocument.SaveFile(strPath, false, false));
        }
        CTreeDocument cLoaded;
        // A faulty script must not make the document unreadable. The errors read below can come
        // only from this load, as cLoaded is new.
        ASSERT_TRUE(cLoaded.LoadFile(strPath)) << sCase.m_pszScript;
        CRuleScript& cScript = ScriptOf(cLoaded);
        EXPECT_EQ(cScript.GetScript(), sCase.m_pszScript);
        // One error exactly, since the first fault ends the run.
        ASSERT_EQ(cScript.GetErrors().size(), 1u) << sCase.m_pszScript;
        EXPECT_NE(cScript.GetErrorText().find(sCase.m_pszError), std::string::npos) << cScript.GetErrorText();
    }
}

TEST_F(RuleScriptDocumentTest, DisabledScriptKeepsItsRuleValuesUntilItRunsAgain)
{
    const std::string strScript = "rule('Count', 2, 0, 10)\nrule_check('Leaves', true)\nrule_int('N', 1)";
    const std::string strFirst = ::testing::TempDir() + "/rule_script_disabled_1.dvm";
    const std::string strSecond = ::testing::TempDir() + "/rule_script_disabled_2.dvm";
    {
        CTreeDocument cDocument;
        CRuleScript& cScript = ScriptOf(cDocument);
        cScript.Compile(strScript);
        cScript.GetPropertyByDisplayName("Rules:Count")->SetAsDouble(7.5);
        cScript.GetPropertyByDisplayName("Rules:Leaves")->SetAsBool(false);
        cScript.GetPropertyByDisplayName("Rules:N")->SetAsInt(-4);
        // Disabled only after the values are set, so the file holds changed values beside a script
        // that will not run on load.
        cScript.SetEnabled(false);
        ASSERT_TRUE(cDocument.SaveFile(strFirst, false, false));
    }
    {
        // Loaded without a compile, saved again: the values travel on.
        CTreeDocument cDocument;
        ASSERT_TRUE(cDocument.LoadFile(strFirst));
        CRuleScript& cScript = ScriptOf(cDocument);
        EXPECT_FALSE(cScript.IsEnabled());
        EXPECT_EQ(cScript.GetScript(), strScript);
        // Rules are declared by running the script. As it has not run, there are no properties,
        // and the three values wait in the held list, from which the next save has to write them.
        EXPECT_EQ(cScript.GetNumProperties(), 0u);
        EXPECT_EQ(cScript.GetHeldRuleValues().size(), 3u);
        ASSERT_TRUE(cDocument.SaveFile(strSecond, false, false));
    }
    CTreeDocument cLoaded;
    ASSERT_TRUE(cLoaded.LoadFile(strSecond));
    CRuleScript& cScript = ScriptOf(cLoaded);
    // A compile while disabled runs nothing and keeps them; the first that runs gives them to the rules.
    cScript.Compile(strScript);
    EXPECT_EQ(cScript.GetHeldRuleValues().size(), 3u);
    // Enabling has to come before the compile, for a disabled script's Compile declares nothing.
    // The rules then take the held values, and the list must end empty, so that old values are not
    // applied a second time.
    cScript.SetEnabled(true);
    cScript.Compile(strScript);
    ASSERT_NE(cScript.GetPropertyByDisplayName("Rules:Count"), nullptr);
    EXPECT_EQ(cScript.GetPropertyByDisplayName("Rules:Count")->GetAsDouble(), 7.5);
    EXPECT_FALSE(static_cast<bool>(*cScript.GetPropertyByDisplayName("Rules:Leaves")));
    EXPECT_EQ(cScript.GetPropertyByDisplayName("Rules:N")->GetAsInt(), -4);
    EXPECT_TRUE(cScript.GetHeldRuleValues().empty());
}
} // namespace
} // namespace dvtest
