#include "model/tree/CTreeModel.h"

#include "model/base/CDravolithBaseObject.h"
#include "model/document/CMessageCatalogue.h"
#include "model/document/CMessageReporter.h"
#include "model/generator/CGenerator.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/CommandTree.h"
#include "tests/support/model/NamedTree.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/ViewNoticesRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using dvtest::SysApp;
using SBufferEntry = CDravolithBaseObject::SBufferEntry;

namespace
{
// The copy buffer is process-wide: each test starts and ends with an empty one. Properties are copied
// from the "Source" generator and pasted into the others.
class PropertyPasteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SysApp().Clear();
        m_cNotices.Clear();
        ClearBuffer();
        m_pSource = m_cTree.MakeGenerator("Source", "Tree");
        m_pTarget = m_cTree.MakeGenerator("Target", "Tree");
        m_pOther = m_cTree.MakeGenerator("Other", "Tree");
    }
    void TearDown() override
    {
        ClearBuffer();
        SysApp().Clear();
        m_cNotices.Clear();
    }

    static void ClearBuffer()
    {
        CDravolithBaseObject::m_vGroupBuffer.clear();
        CDravolithBaseObject::m_strGroupBufferName.clear();
    }
    static void Copy(OrlProperty* pProperty)
    {
        CDravolithBaseObject::CopyPropertyToBuffer(pProperty, CDravolithBaseObject::m_vGroupBuffer);
    }
    OrlProperty* SourceProperty(const std::string& strName, OrlDataType eType)
    {
        return m_pSource->CreateProperty(strName, eType, true);
    }

    CTreeModel& Model() { return m_cTree.Model(); }
    bool Paste(const std::string& strPrefix = std::string(), OrlProperty* pProperty = nullptr,
               bool bTest = false)
    {
        return Model().PasteGroupBuffer(strPrefix, pProperty, bTest);
    }
    std::vector<OrlSandboxIcon*> UndoObjects() const
    {
        std::vector<OrlSandboxIcon*> vObjects;
        for (const auto& sCall : SysApp().UndoCalls())
        {
            EXPECT_EQ("Paste", sCall.m_strLabel);
            vObjects.push_back(sCall.m_pObject);
        }
        return vObjects;
    }
    dvtest::CViewNoticesRecorder m_cNotices;
    dvtest::CNamedTree<dvtest::CTestNode> m_cTree;
    CGenerator* m_pSource = nullptr;
    CGenerator* m_pTarget = nullptr;
    CGenerator* m_pOther = nullptr;
};

TEST_F(PropertyPasteTest, WithNothingSelectedTheTreeGeneratorTakesThePaste)
{
    SourceProperty("Test:Count", ORL_INTEGER)->SetAsInt(12);
    Copy(m_pSource->GetProperty("Test:Count"));
    OrlProperty* pTree = Model().GetTreeGenerator()->CreateProperty("Test:Count", ORL_INTEGER, true);
    OrlProperty* pTarget = m_pTarget->CreateProperty("Test:Count", ORL_INTEGER, true);

    EXPECT_TRUE(Paste());

    EXPECT_EQ(12, pTree->GetAsInt());
    EXPECT_EQ(0, pTarget->GetAsInt());
    EXPECT_EQ(std::vector<OrlSandboxIcon*>{Model().GetTreeGenerator()}, UndoObjects());
}

TEST_F(PropertyPasteTest, EachSelectedObjectGetsItsOwnUndoRecordAndTheModelComputesAgain)
{
    SourceProperty("Test:Count", ORL_INTEGER)->SetAsInt(4);
    SourceProperty("Test:Length", ORL_REAL)->SetAsDouble(1.5);
    Copy(m_pSource->GetProperty("Test:Count"));
    Copy(m_pSource->GetProperty("Test:Length"));
    for (CGenerator* pGenerator : {m_pTarget, m_pOther})
    {
        pGenerator->CreateProperty("Test:Count", ORL_INTEGER, true);
        pGenerator->CreateProperty("Test:Length", ORL_REAL, true);
        pGenerator->Select(true);
    }
    Model().ClearNeedsCompute();

    EXPECT_TRUE(Paste());

    EXPECT_EQ((std::vector<OrlSandboxIcon*>{m_pTarget, m_pOther}), UndoObjects());
    for (CGenerator* pGenerator : {m_pTarget, m_pOther})
    {
        EXPECT_EQ(4, pGenerator->GetProperty("Test:Count")->GetAsInt());
        EXPECT_DOUBLE_EQ(1.5, pGenerator->GetProperty("Test:Length")->GetAsDouble());
    }
    EXPECT_TRUE(Model().IsComputeNeeded());
    ASSERT_FALSE(m_cNotices.PropertyBarRedraws().empty());
    EXPECT_TRUE(m_cNotices.PropertyBarRedraws().back().m_bRefill);
}

TEST_F(PropertyPasteTest, TestModeAnswersLikeAPasteButChangesNothing)
{
    struct SCase
    {
        const char* m_szTargetName;
        bool m_bMatches;
    };
    SourceProperty("Test:Count", ORL_INTEGER)->SetAsInt(9);
    Copy(m_pSource->GetProperty("Test:Count"));
    for (const SCase& c : {SCase{"Test:Count", true}, SCase{"Test:Other", false}})
    {
        SCOPED_TRACE(c.m_szTargetName);
        CTreeModel cModel;
        OrlProperty* pProperty =
            cModel.GetTreeGenerator()->CreateProperty(c.m_szTargetName, ORL_INTEGER, true);
        SysApp().Clear();
        m_cNotices.Clear();
        cModel.ClearNeedsCompute();

        EXPECT_EQ(c.m_bMatches, cModel.PasteGroupBuffer("", nullptr, true));
        EXPECT_TRUE(SysApp().UndoCalls().empty());
        EXPECT_EQ(0, pProperty->GetAsInt());
        EXPECT_FALSE(cModel.IsComputeNeeded());
        EXPECT_TRUE(m_cNotices.PropertyBarRedraws().empty());

        EXPECT_EQ(c.m_bMatches, cModel.PasteGroupBuffer("", nullptr, false));
        EXPECT_EQ(c.m_bMatches ? 9 : 0, pProperty->GetAsInt());
    }
}

TEST_F(PropertyPasteTest, AnEmptyBufferPastesNothingButClearsTheGeneratorsMessages)
{
    m_pTarget->Select(true);
    m_pTarget->GetReporter()->ReportNew(static_cast<EMessage>(101), m_pTarget);
    m_pTarget->GetReporter()->ConsolidateMessages();
    int nCount = 0;
    ASSERT_NE(MESSAGE_NONE, m_pTarget->GetReporter()->GetFirstNewMessage(nCount));

    EXPECT_FALSE(Paste("", nullptr, true));

    EXPECT_EQ(MESSAGE_NONE, m_pTarget->GetReporter()->GetFirstNewMessage(nCount));
    EXPECT_TRUE(SysApp().UndoCalls().empty());
}

// --- The property pasted onto -----------------------------------------------------------------------------

struct SDirectCase
{
    const char* m_szName;
    OrlDataType m_eTargetType;
    bool m_bPasted;
    const char* m_szShown;
};

class DirectPasteTest : public PropertyPasteTest, public ::testing::WithParamInterface<SDirectCase>
{
};

TEST_P(DirectPasteTest, ASingleEntryLandsOnThePropertyPastedOntoWhenTheTypesAgree)
{
    const SDirectCase& c = GetParam();
    SourceProperty("Source:Length", ORL_REAL)->SetAsDouble(2.75);
    Copy(m_pSource->GetProperty("Source:Length"));
    OrlProperty* pTarget = m_pTarget->CreateProperty("Target:Value", c.m_eTargetType, true);
    m_pTarget->Select(true);
    const std::string strBefore = dvtest::ShownValue(*pTarget);

    EXPECT_EQ(c.m_bPasted, Paste("", pTarget));

    EXPECT_EQ(c.m_bPasted ? std::string(c.m_szShown) : strBefore, dvtest::ShownValue(*pTarget));
}

INSTANTIATE_TEST_SUITE_P(Types, DirectPasteTest,
                         ::testing::Values(SDirectCase{"Real", ORL_REAL, true, "2.750"},
                                           // A Real value reaches an Integer property truncated.
                                           SDirectCase{"Integer", ORL_INTEGER, true, "2"},
                                           SDirectCase{"String", ORL_STRING, true, "2.750"},
                                           SDirectCase{"Color", ORL_COLOR, false, ""},
                                           SDirectCase{"Boolean", ORL_BOOLEAN, false, ""}),
                         [](const ::testing::TestParamInfo<SDirectCase>& info)
                         { return std::string(info.param.m_szName); });

TEST_F(PropertyPasteTest, AnIncompatiblePropertyPastedOntoLeavesTheEntryToItsNamesake)
{
    SourceProperty("Test:Length", ORL_REAL)->SetAsDouble(2.75);
    Copy(m_pSource->GetProperty("Test:Length"));
    OrlProperty* pColor = m_pTarget->CreateProperty("Target:Tint", ORL_COLOR, true);
    OrlProperty* pNamesake = m_pTarget->CreateProperty("Test:Length", ORL_REAL, true);
    m_pTarget->Select(true);
    const unsigned int uiColor = pColor->GetAsColor();

    EXPECT_TRUE(Paste("", pColor));

    EXPECT_EQ(uiColor, pColor->GetAsColor());
    EXPECT_DOUBLE_EQ(2.75, pNamesake->GetAsDouble());
}

// --- Matching by name -------------------------------------------------------------------------------------

struct SConvertCase
{
    const char* m_szName;
    OrlDataType m_eSourceType;
    const char* m_szSourceValue;
    OrlDataType m_eTargetType;
    // Empty when the property keeps its value and a warning is printed.
    const char* m_szShown;
};

class NamedPasteTest : public PropertyPasteTest, public ::testing::WithParamInterface<SConvertCase>
{
};

TEST_P(NamedPasteTest, AValueConvertsWhereTheTypesConvertAndIsSkippedElsewhere)
{
    const SConvertCase& c = GetParam();
    const bool bConverts = std::string(c.m_szShown).size() > 0;
    OrlProperty* pSource = SourceProperty("Test:Value", c.m_eSourceType);
    if (c.m_eSourceType == ORL_STRING)
    {
        pSource->SetAsString(c.m_szSourceValue);
    }
    else if (c.m_eSourceType == ORL_COLOR)
    {
        pSource->SetAsColor(0.5f, 0.25f, 1.0f, 1.0f);
    }
    else
    {
        pSource->SetAsVariant(OrlVariant());
        if (c.m_eSourceType == ORL_BOOLEAN)
            pSource->SetAsBool(std::string(c.m_szSourceValue) == "true");
        else if (c.m_eSourceType == ORL_INTEGER)
            pSource->SetAsInt(std::stoi(c.m_szSourceValue));
        else
            pSource->SetAsDouble(std::stod(c.m_szSourceValue));
    }
    Copy(pSource);
    OrlProperty* pTarget = m_pTarget->CreateProperty("Test:Value", c.m_eTargetType, true);
    m_pTarget->Select(true);
    const std::string strBefore = dvtest::ShownValue(*pTarget);

    EXPECT_EQ(bConverts, Paste());

    EXPECT_EQ(bConverts ? std::string(c.m_szShown) : strBefore, dvtest::ShownValue(*pTarget));
    EXPECT_EQ(bConverts ? 0 : 1, SysApp().Count("<warning>"));
    EXPECT_EQ(bConverts ? 1u : 0u, SysApp().UndoCalls().size());
}

INSTANTIATE_TEST_SUITE_P(
    Types, NamedPasteTest,
    ::testing::Values(SConvertCase{"IntegerToReal", ORL_INTEGER, "7", ORL_REAL, "7.000"},
                      SConvertCase{"RealToInteger", ORL_REAL, "2.75", ORL_INTEGER, "2"},
                      SConvertCase{"NegativeRealToInteger", ORL_REAL, "-2.75", ORL_INTEGER, "-2"},
                      SConvertCase{"HugeRealToInteger", ORL_REAL, "1e20", ORL_INTEGER, "2,147,483,647"},
                      SConvertCase{"IntegerToText", ORL_INTEGER, "7", ORL_STRING, "7"},
                      SConvertCase{"TextToText", ORL_STRING, "bark", ORL_STRING, "bark"},
                      SConvertCase{"BooleanToBoolean", ORL_BOOLEAN, "true", ORL_BOOLEAN, "True"},
                      SConvertCase{"BooleanToReal", ORL_BOOLEAN, "true", ORL_REAL, ""},
                      SConvertCase{"RealToBoolean", ORL_REAL, "1", ORL_BOOLEAN, ""},
                      SConvertCase{"TextToInteger", ORL_STRING, "7", ORL_INTEGER, ""},
                      SConvertCase{"ColorToInteger", ORL_COLOR, "", ORL_INTEGER, ""},
                      SConvertCase{"RealToFilename", ORL_REAL, "1", ORL_FILENAME, ""}),
    [](const ::testing::TestParamInfo<SConvertCase>& info) { return std::string(info.param.m_szName); });

TEST_F(PropertyPasteTest, EnumerationsMatchOnlyTheSameEnumeration)
{
    struct SCase
    {
        const char* m_szName;
        std::vector<std::string> m_vNames;
        std::vector<int> m_vValues;
        bool m_bPasted;
    };
    OrlProperty* pSource = SourceProperty("Test:Mode", ORL_INTEGER);
    pSource->SetEnumerationNames({"Off", "Low", "High"}, {});
    pSource->SetAsInt(2);
    Copy(pSource);
    for (const SCase& c :
         {SCase{"same", {"Off", "Low", "High"}, {}, true},
          SCase{"same as positions", {"Off", "Low", "High"}, {0, 1, 2}, true},
          SCase{"other values", {"Off", "Low", "High"}, {0, 5, 9}, false},
          SCase{"other names", {"Off", "Low", "Full"}, {}, false}, SCase{"plain", {}, {}, false}})
    {
        SCOPED_TRACE(c.m_szName);
        SysApp().Clear();
        m_cNotices.Clear();
        OrlProperty* pTarget = m_pTarget->CreateProperty("Test:Mode", ORL_INTEGER, true);
        if (!c.m_vNames.empty())
        {
            pTarget->SetEnumerationNames(c.m_vNames, c.m_vValues);
        }
        m_pTarget->Select(true);

        EXPECT_EQ(c.m_bPasted, Paste());

        EXPECT_EQ(c.m_bPasted ? 2 : 0, pTarget->GetAsInt());
        m_pTarget->DeleteProperty(pTarget);
    }
}

TEST_F(PropertyPasteTest, APrefixIsCutFromBothNamesBeforeTheyAreCompared)
{
    struct SCase
    {
        const char* m_szTarget;
        bool m_bPasted;
    };
    SourceProperty("Leaves:Size", ORL_REAL)->SetAsDouble(3.0);
    Copy(m_pSource->GetProperty("Leaves:Size"));
    for (const SCase& c : {SCase{"Leaves:Size", true}, SCase{"Big Leaves:Size", true}, SCase{"Size", false},
                           SCase{"Leaves:Width", false}})
    {
        SCOPED_TRACE(c.m_szTarget);
        OrlProperty* pTarget = m_pTarget->CreateProperty(c.m_szTarget, ORL_REAL, true);
        m_pTarget->Select(true);

        EXPECT_EQ(c.m_bPasted, Paste("Leaves:"));

        EXPECT_DOUBLE_EQ(c.m_bPasted ? 3.0 : 0.0, pTarget->GetAsDouble());
        m_pTarget->DeleteProperty(pTarget);
    }
}

// --- Curves and groups ------------------------------------------------------------------------------------

TEST_F(PropertyPasteTest, ACurveTakesACopiedCurveButAPlainNumberDoesNot)
{
    CSplineProperty* pSource = m_pSource->CreateSplineProperty("Test:Curve");
    pSource->m_fValue = 4.0f;
    pSource->m_fVariance = 0.5f;
    Copy(pSource);
    CSplineProperty* pCurve = m_pTarget->CreateSplineProperty("Test:Curve");
    CSplineProperty* pOtherCurve = m_pOther->CreateSplineProperty("Test:Plain");
    OrlProperty* pPlain = m_pOther->CreateProperty("Test:Curve", ORL_REAL, true);
    m_pTarget->Select(true);
    m_pOther->Select(true);

    EXPECT_TRUE(Paste());

    EXPECT_FLOAT_EQ(4.0f, pCurve->m_fValue);
    EXPECT_FLOAT_EQ(0.5f, pCurve->m_fVariance);
    EXPECT_DOUBLE_EQ(0.0, pPlain->GetAsDouble());
    EXPECT_FLOAT_EQ(1.0f, pOtherCurve->m_fValue);
    EXPECT_EQ(1, SysApp().Count("<warning>"));
}

TEST_F(PropertyPasteTest, AProfileWithoutTwoControlPointsBecomesTheMaxPreset)
{
    SBufferEntry sEntry;
    sEntry.m_strName = "Test:Curve";
    sEntry.m_bSpline = true;
    sEntry.m_fValue = 2.0f;
    CDravolithBaseObject::m_vGroupBuffer.push_back(sEntry);
    CSplineProperty* pCurve = m_pTarget->CreateSplineProperty("Test:Curve");
    m_pTarget->Select(true);

    EXPECT_TRUE(Paste());

    ASSERT_NE(nullptr, pCurve->AllocateProfileSpline());
    EXPECT_GE(pCurve->AllocateProfileSpline()->GetControlPoints().size(), 2u);
    EXPECT_FLOAT_EQ(1.0f, pCurve->AllocateProfileSpline()->Evaluate(0.5f, nullptr));
}

TEST_F(PropertyPasteTest, AGroupPropertyIsRebuiltWithTheCopiedNumberOfGroups)
{
    OrlMultiProperty* pSource = m_pSource->CreateMultiProperty("Test:Rows", ORL_REAL, true);
    for (int i = 0; i < 3; ++i)
    {
        pSource->AddPropertyGroup();
    }
    Copy(pSource);
    OrlMultiProperty* pTarget = m_pTarget->CreateMultiProperty("Test:Rows", ORL_REAL, true);
    pTarget->AddPropertyGroup();
    OrlMultiProperty* pOtherRows = m_pOther->CreateMultiProperty("Test:Plain", ORL_REAL, true);
    pOtherRows->AddPropertyGroup();
    m_pTarget->Select(true);

    EXPECT_TRUE(Paste());
    EXPECT_EQ(3u, pTarget->GetNumGroups());

    // A plain value never empties a group property of its name.
    ClearBuffer();
    SourceProperty("Test:Plain", ORL_REAL)->SetAsDouble(1.0);
    Copy(m_pSource->GetProperty("Test:Plain"));
    m_pTarget->Select(false);
    m_pOther->Select(true);
    EXPECT_FALSE(Paste());
    EXPECT_EQ(1u, pOtherRows->GetNumGroups());
}
} // namespace
