#include "generators/kind/TRecordKind.h"
#include "generators/spine/CSpineNode.h"

#include "framework/OrlVariant.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
void SetFloat(CSpineNode& cNode, int nRecord, float fValue)
{
    cNode.SetOffsetPropertyValueAsFloat(static_cast<unsigned int>(nRecord), fValue);
}

void SetInt(CSpineNode& cNode, int nRecord, int nValue)
{
    OrlVariant cValue(ORL_INTEGER);
    cValue = nValue;
    cNode.SetOffsetPropertyValue(static_cast<unsigned int>(nRecord), cValue);
}

// A read of the wrong type names the kind and the record, once, and answers the declared value converted.
TEST(TRecordKind, AReadOfTheWrongTypeIsReportedAndAnswersTheDeclaredValue)
{
    struct SCase
    {
        const char* m_szWhat;
        std::function<void(CSpineNode&)> m_fSet;
        std::function<double(const CSpineNode&)> m_fRead;
        double m_dExpected;
        const char* m_szReport;
    };
    const SCase aCases[] = {
        {"a real read as a whole number",
         [](CSpineNode& c) { SetFloat(c, CSpineNode::REC_SPINE_LENGTH, 7.75f); },
         [](const CSpineNode& c) { return c.RecordInt(CSpineNode::REC_SPINE_LENGTH); }, 7.0,
         "Spine record 2 \"Spine:Length\" holds a real number but is read as a whole number"},
        {"a whole number read as a real",
         [](CSpineNode& c) { SetInt(c, CSpineNode::REC_SEGMENTS_ACCURACY, 7); },
         [](const CSpineNode& c) { return c.RecordFloat(CSpineNode::REC_SEGMENTS_ACCURACY); }, 7.0,
         "\"Segments:Accuracy\" holds a whole number but is read as a real number"},
        {"a styled record read as a whole number",
         [](CSpineNode& c) { SetInt(c, CSpineNode::REC_SEGMENTS_CAP, 3); },
         [](const CSpineNode& c) { return c.RecordInt(CSpineNode::REC_SEGMENTS_CAP); }, 3.0,
         "\"Segments:Cap\" holds a number whose wholeness its style chooses but is read as a whole number"},
        {"a styled record read as a real",
         [](CSpineNode& c) { SetFloat(c, CSpineNode::REC_PHYSICS_BONES, 2.5f); },
         [](const CSpineNode& c) { return c.RecordFloat(CSpineNode::REC_PHYSICS_BONES); }, 2.5,
         "\"Physics:Bones\" holds a number whose wholeness its style chooses but is read as a real number"},
        {"a plain real read through the styled reader",
         [](CSpineNode& c) { SetFloat(c, CSpineNode::REC_BRANCH_RADIUS, 0.5f); },
         [](const CSpineNode& c) { return c.RecordNumber(CSpineNode::REC_BRANCH_RADIUS, false); }, 0.5,
         "\"Branch:Radius\" holds a real number but is read as a number whose wholeness its style chooses"},
    };
    for (const SCase& sCase : aCases)
    {
        dvtest::SysApp().Clear();
        CSpineNode cNode;
        sCase.m_fSet(cNode);
        EXPECT_EQ(sCase.m_dExpected, sCase.m_fRead(cNode)) << sCase.m_szWhat;
        EXPECT_EQ(1, dvtest::SysApp().Count(sCase.m_szReport)) << sCase.m_szWhat;
        // Once per record: a worker loop over many vertices reports the fault one time.
        sCase.m_fRead(cNode);
        EXPECT_EQ(1, dvtest::SysApp().Count(sCase.m_szReport)) << sCase.m_szWhat;
    }
}

// Each typed read answers the offset property's own effective value: the base without an edit (or with an
// edit index the edit list does not hold), the base with the edit's offset or choice with one. The reads
// through the property's getters are the reference, bit for bit.
TEST(TRecordKind, TypedReadsAnswerTheBaseWithoutAnEditAndTheEditedValueWithOne)
{
    struct SEditCase
    {
        const char* m_szWhat;
        // Whether each record gets an edit, and whether its index then points past the edit list.
        bool m_bEdit;
        bool m_bOutOfList;
    };
    const SEditCase aEdits[] = {
        {"no edit", false, false}, {"an edit", true, false}, {"an index past the edit list", true, true}};
    const int nReal = CSpineNode::REC_BRANCH_RADIUS;
    const int nWhole = CSpineNode::REC_SEGMENTS_ACCURACY;
    const int nBool = CSpineNode::REC_GEOMETRY_BRANCH;
    const int nChoice = CSpineNode::REC_SEGMENTS_STYLE;
    const auto Bits = [](float f)
    {
        std::uint32_t u = 0;
        std::memcpy(&u, &f, sizeof(u));
        return u;
    };
    for (const SEditCase& sCase : aEdits)
    {
        dvtest::SysApp().Clear();
        CSpineNode cNode;
        SetFloat(cNode, nReal, 0.5f);
        SetInt(cNode, nWhole, 6);
        SetInt(cNode, nChoice, 2);
        OrlVariant cTrue(ORL_BOOLEAN);
        cTrue = true;
        cNode.SetOffsetPropertyValue(static_cast<unsigned int>(nBool), cTrue);
        const std::pair<int, std::function<void(OrlVariant&)>> aOffsets[] = {
            {nReal, [](OrlVariant& v) { v = 0.25f; }},
            {nWhole, [](OrlVariant& v) { v = 3; }},
            // Any offset but 0 and 1 chooses false.
            {nBool, [](OrlVariant& v) { v = 2; }},
            {nChoice, [](OrlVariant& v) { v = 1; }},
        };
        for (const auto& [nRecord, fOffset] : aOffsets)
        {
            if (!sCase.m_bEdit)
            {
                continue;
            }
            SEdit sEdit;
            fOffset(sEdit.m_cOffset);
            cNode.m_vEdits.push_back(std::move(sEdit));
            const int nIndex = static_cast<int>(cNode.m_vEdits.size()) - 1 + (sCase.m_bOutOfList ? 100 : 0);
            cNode.m_pOffsetProperties[nRecord].SetNodeEditIndex(nIndex);
        }
        const std::vector<SEdit>& vEdits = cNode.m_vEdits;
        const COffsetProperty* pProperties = cNode.m_pOffsetProperties;
        const bool bEdited = sCase.m_bEdit && !sCase.m_bOutOfList;
        EXPECT_EQ(Bits(cNode.RecordFloat(nReal)), Bits(pProperties[nReal].GetAsFloat(vEdits)))
            << sCase.m_szWhat;
        EXPECT_EQ(cNode.RecordFloat(nReal), bEdited ? 0.75f : 0.5f) << sCase.m_szWhat;
        EXPECT_EQ(cNode.RecordInt(nWhole), pProperties[nWhole].GetAsInt(vEdits)) << sCase.m_szWhat;
        EXPECT_EQ(cNode.RecordInt(nWhole), bEdited ? 9 : 6) << sCase.m_szWhat;
        EXPECT_EQ(cNode.RecordBool(nBool), pProperties[nBool].GetAsBool(vEdits)) << sCase.m_szWhat;
        EXPECT_EQ(cNode.RecordBool(nBool), !bEdited) << sCase.m_szWhat;
        const int nChosen = cNode.RecordEnumeration(nChoice);
        EXPECT_TRUE(nChosen == pProperties[nChoice].GetAsEnumeration(vEdits, false) ||
                    nChosen == pProperties[nChoice].GetAsEnumeration(vEdits, true))
            << sCase.m_szWhat;
        EXPECT_EQ(nChosen == 2, !bEdited) << sCase.m_szWhat;
        EXPECT_TRUE(dvtest::SysApp().Messages().empty()) << sCase.m_szWhat;
    }
}

// The ring count value of the relative styles is real: 7.0 is read as 7, not as the integer of its bits.
TEST(TRecordKind, AStyledRecordIsReadAsTheStyleSays)
{
    dvtest::SysApp().Clear();
    CSpineNode cNode;
    SetFloat(cNode, CSpineNode::REC_SEGMENTS_RADIAL, 7.0f);
    EXPECT_EQ(7.0, cNode.RecordNumber(CSpineNode::REC_SEGMENTS_RADIAL, false));
    SetInt(cNode, CSpineNode::REC_SEGMENTS_RADIAL, 7);
    EXPECT_EQ(7.0, cNode.RecordNumber(CSpineNode::REC_SEGMENTS_RADIAL, true));
    // Typed reads of records of their own type report nothing.
    cNode.RecordInt(CSpineNode::REC_SEGMENTS_ACCURACY);
    cNode.RecordBool(CSpineNode::REC_GEOMETRY_BRANCH);
    cNode.RecordEnumeration(CSpineNode::REC_SEGMENTS_STYLE);
    cNode.RecordSeed(CSpineNode::REC_SPINE_BREAK_SEED);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}
} // namespace
