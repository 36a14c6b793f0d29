/*
 * Exercises the object classes from OrlBase through OrlSandboxIcon to OrlPlugin: names,
 * identifiers, flags, default hooks, copying and printed messages. The tests run against the
 * shared dvtest::SysApp(), which records what objects print and is cleared before each test.
 * Objects reach their services through the global OrlSysApp::m_pOrlSysApp, so a test that changes
 * this pointer affects later ones until it is restored.
 */
#include "framework/OrlBase.h"

#include "framework/OrlPrimitives.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlVariant.h"
#include "framework/OrlVector.h"

#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// Smallest plugin the tests can create. Its GetType text is also what GetIconDescription is
// expected to return.
class CPlugin : public OrlPlugin
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID(); }
    std::string GetType() const override { return "Test Plugin"; }
};

class ObjectChainTest : public testing::Test
{
protected:
    void SetUp() override { dvtest::SysApp().Clear(); }
    // One test sets the pointer to null. Restoring it here keeps the following tests supplied with
    // services even if that test ends early.
    void TearDown() override { OrlSysApp::m_pOrlSysApp = &dvtest::SysApp(); }
};
} // namespace

TEST_F(ObjectChainTest, NamesDefaultToUndefined)
{
    OrlBase object;
    EXPECT_EQ("undefined", object.GetName());
    EXPECT_TRUE(object.SetName("Trunk"));
    EXPECT_EQ("Trunk", object.GetName());
    // An empty name is accepted and brings back the default text instead of being stored as a
    // visible blank.
    EXPECT_TRUE(object.SetName(""));
    EXPECT_EQ("undefined", object.GetName());

    const OrlBase named("Leaf");
    EXPECT_EQ("Leaf", named.GetName());
    OrlBase copy(named);
    EXPECT_EQ("Leaf", copy.GetName());
    copy = object;
    EXPECT_EQ("undefined", copy.GetName());
    // The copy of an unnamed object carries the text itself.
    EXPECT_TRUE(copy.SetName("undefined"));
}

TEST_F(ObjectChainTest, EveryObjectGetsItsOwnIdentifier)
{
    OrlSandboxIcon first;
    OrlSandboxIcon second;
    EXPECT_NE(ORL_GUID(), first.GetGuid());
    EXPECT_NE(first.GetGuid(), second.GetGuid());

    first.SetName("First");
    OrlSandboxIcon copy(first);
    // A copied icon takes the name but gets a fresh identifier, so two live objects never share
    // one.
    EXPECT_NE(first.GetGuid(), copy.GetGuid());
    EXPECT_EQ("First", copy.GetName());

    // Assignment follows the same rule: the target takes the name and keeps the identifier it
    // already had.
    const ORL_GUID before = second.GetGuid();
    second = first;
    EXPECT_EQ(before, second.GetGuid());
    EXPECT_EQ("First", second.GetName());
}

TEST_F(ObjectChainTest, SelectionAndIconVisibilityArePlainFlags)
{
    OrlSandboxIcon object;
    EXPECT_FALSE(object.IsSelected());
    EXPECT_TRUE(object.IsIconVisible());
    object.Select(true);
    EXPECT_TRUE(object.IsSelected());
    object.ToggleSelected();
    EXPECT_FALSE(object.IsSelected());
    object.ToggleSelected();
    EXPECT_TRUE(object.IsSelected());
    object.SetIconVisibility(false);
    EXPECT_FALSE(object.IsIconVisible());
}

TEST_F(ObjectChainTest, HooksGiveNeutralAnswers)
{
    CPlugin plugin;
    // Calling through the base reference shows that the plugin's overrides take effect for code
    // that only knows icons.
    OrlSandboxIcon& icon = plugin;
    EXPECT_EQ(nullptr, icon.GetSandboxIconTexture());
    EXPECT_EQ("Test Plugin", icon.GetIconDescription());
    EXPECT_EQ("", OrlSandboxIcon().GetIconDescription());
    EXPECT_FALSE(icon.CustomCommand("Grow", {}));
    EXPECT_TRUE(icon.GetCustomCommands().empty());
    EXPECT_TRUE(plugin.GetSupportedConnectionTypes().empty());
    EXPECT_FALSE(plugin.Advance());
    EXPECT_EQ("", plugin.GetHelpFilename());

    const OrlVec4& color = icon.GetIconColor();
    EXPECT_EQ(1.0f, color.x);
    EXPECT_EQ(1.0f, color.w);
    // Equal addresses mean that the default color is one object shared by the instances, so the
    // reference does not depend on the temporary's lifetime.
    EXPECT_EQ(&color, &OrlSandboxIcon().GetIconColor());

    const OrlBox2 extents = icon.GetIconExtents();
    EXPECT_EQ(0.0f, extents.m_vecMin.x);
    EXPECT_EQ(0.0f, extents.m_vecMax.y);
    EXPECT_EQ(0.0f, icon.GetIconPosition().x);
    const OrlBox2 transformed = icon.GetTransformedIconExtents();
    // Minimum above maximum marks an empty box: the first point merged into it by min and max sets
    // both bounds. The untransformed extents are a zero box instead.
    EXPECT_EQ(FLT_MAX, transformed.m_vecMin.x);
    EXPECT_EQ(-FLT_MAX, transformed.m_vecMax.y);
}

TEST_F(ObjectChainTest, PluginCopiesAreNewObjects)
{
    CPlugin source;
    source.SetName("Source");
    source.Select(true);
    CPlugin copy(source);
    // Unlike a plain icon, a copied plugin takes over neither name nor selection; it starts like a
    // newly created one.
    EXPECT_EQ("undefined", copy.GetName());
    EXPECT_FALSE(copy.IsSelected());
    EXPECT_NE(source.GetGuid(), copy.GetGuid());

    CPlugin target;
    target.SetName("Target");
    const ORL_GUID before = target.GetGuid();
    // Assigning a plugin changes none of the checked state: name, selection and identifier stay
    // those of the target.
    target = source;
    EXPECT_EQ("Target", target.GetName());
    EXPECT_FALSE(target.IsSelected());
    EXPECT_EQ(before, target.GetGuid());
}

namespace
{
// m_szArgument is passed even when the format does not use it; printf-style formatting ignores
// surplus arguments.
struct SMessageCase
{
    const char* m_szName;
    const char* m_szObjectName;
    bool m_bError;
    const char* m_szFormat;
    const char* m_szArgument;
    const char* m_szExpected;
};

// ObjectChainTest already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class ObjectMessageTest : public ObjectChainTest, public testing::WithParamInterface<SMessageCase>
{
};

// Expected text is the tag, the name, " - " with the message if there is one, and a single line
// break, which is not doubled when the message brings its own. The name must never be read as a
// format: "100% %s %n" comes out unchanged.
const SMessageCase c_aMessageCases[] = {
    {"ErrorWithNullFormat", "Trunk", true, nullptr, nullptr, "<error>Trunk\n<flush>"},
    {"ErrorWithEmptyFormat", "Trunk", true, "", nullptr, "<error>Trunk\n<flush>"},
    {"WarningWithMessage", "Trunk", false, "%s is thin", "bark", "<warning>Trunk - bark is thin\n<flush>"},
    {"MessageWithItsOwnLineBreak", "Trunk", true, "broken\n", nullptr, "<error>Trunk - broken\n<flush>"},
    {"NameWithPercentIsLiteral", "100% %s %n", false, "ok", nullptr, "<warning>100% %s %n - ok\n<flush>"},
    {"UnnamedObject", "", false, "%s", "x", "<warning>undefined - x\n<flush>"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SMessageCase. Failures then show the case name instead of raw bytes.
void PrintTo(const SMessageCase& c, std::ostream* os)
{
    *os << c.m_szName;
}

INSTANTIATE_TEST_SUITE_P(Messages, ObjectMessageTest, testing::ValuesIn(c_aMessageCases),
                         [](const testing::TestParamInfo<SMessageCase>& info)
                         { return info.param.m_szName; });
} // namespace

TEST_P(ObjectMessageTest, PrintsTheTaggedMessage)
{
    const SMessageCase& c = GetParam();
    OrlSandboxIcon object;
    object.SetName(c.m_szObjectName);
    if (c.m_bError)
        object.PrintError(c.m_szFormat, c.m_szArgument);
    else
        object.PrintWarning(c.m_szFormat, c.m_szArgument);
    // Comparing the whole list also proves that exactly one message was recorded.
    EXPECT_EQ(std::vector<std::string>{c.m_szExpected}, dvtest::SysApp().Messages());
}

TEST_F(ObjectChainTest, LongMessagesArePrintedWhole)
{
    // 300 characters would not fit a 256-byte buffer, so a cut-off message would show up here.
    const std::string text(300, 'w');
    OrlSandboxIcon object;
    object.SetName("Trunk");
    object.PrintWarning("%s", text.c_str());
    EXPECT_EQ(std::vector<std::string>{"<warning>Trunk - " + text + "\n<flush>"},
              dvtest::SysApp().Messages());
}

TEST_F(ObjectChainTest, WithoutServicesObjectsHaveZeroIdentifiersAndPrintNothing)
{
    // The pointer must be null before the object is constructed, because the test expects the zero
    // identifier of an object created without services.
    OrlSysApp::m_pOrlSysApp = nullptr;
    OrlSandboxIcon object;
    EXPECT_EQ(ORL_GUID(), object.GetGuid());
    object.PrintError("lost");
    OrlSysApp::m_pOrlSysApp = &dvtest::SysApp();
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}
