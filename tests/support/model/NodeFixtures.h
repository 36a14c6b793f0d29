#pragma once
// Small node kinds for the tests of a node's properties, start data and edits: a kind with its own
// records and offset properties, and a parent kind whose anchor frame, size and edit skin the tests
// choose.

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/COffsetProperty.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkin.h"
#include "tests/support/model/Records.h"
#include "tests/support/model/TestNode.h"

#include <string>
#include <vector>

namespace dvtest
{
// A kind with records "Real", "Int", "Bool" (Real, Integer, Boolean), shown in the order Bool, Real,
// Int, and one offset property per record. Its reaction to property changes stays off.
class CPropsNode : public CTestNode
{
public:
    CPropsNode()
    {
        m_vPropertyRecs = {MakeRecord("Real", ORL_REAL), MakeRecord("Int", ORL_INTEGER),
                           MakeRecord("Bool", ORL_BOOLEAN)};
        m_vPropertyOrder = {2, 0, 1};
        UseRecords();
    }

    // Sizes the offset properties to the records (after a test changed them).
    void UseRecords()
    {
        m_vOffsets.assign(m_vPropertyRecs.size(), COffsetProperty());
        m_pOffsetProperties = m_vOffsets.data();
    }

    // Makes the kind one record, shown alone.
    void UseSingleRecord(const SPropertyRec& sRec)
    {
        m_vPropertyRecs = {sRec};
        m_vPropertyOrder = {0};
        UseRecords();
    }

    // Appends an edit with the value and names it from the record's offset property.
    template <class T>
    void EditRecord(int nRecord, T value)
    {
        SEdit sEdit;
        sEdit.m_cOffset = value;
        m_vEdits.push_back(sEdit);
        m_vOffsets[static_cast<size_t>(nRecord)].SetNodeEditIndex(static_cast<int>(m_vEdits.size()) - 1);
    }
    template <class T>
    void EditCommon(ECommonOffsets eOffset, T value)
    {
        SEdit sEdit;
        sEdit.m_cOffset = value;
        m_vEdits.push_back(sEdit);
        m_anCommonEditIndex[eOffset] = static_cast<std::int16_t>(m_vEdits.size() - 1);
    }

    bool IsAltValueGenerated(int nIndex) override { return nIndex != m_nEditedAlt; }
    int GetAltOffsetValue(int /*nIndex*/) override { return m_nAltValue; }
    void SetAltOffsetValue(int nIndex, const OrlVariant& cValue) override
    {
        m_vAltSets.push_back({nIndex, cValue.GetInt()});
    }
    bool ForceNodeSaves() const override { return m_bForceSaves; }

    std::vector<COffsetProperty> m_vOffsets;
    int m_nEditedAlt = -1;
    int m_nAltValue = 0;
    std::vector<std::pair<int, int>> m_vAltSets;
    bool m_bForceSaves = false;
};

// A parent kind with a chosen size and anchor frame, and optionally an edit skin.
class CFrameParent : public CPropsNode
{
public:
    float GetSize() override { return m_fSize; }
    bool ComputeAnchorPoint(float fPercent, float fAngle, int /*nAnchorIndex*/, OrlVec3& vecPosition,
                            OrlMatrix3& matOrientation, OrlMatrix3& matAttachment, float& fStartDistance,
                            float& fRadiusLimit, SWeldHints*, unsigned int, CGenerator*, bool) override
    {
        m_vAnchorCalls.push_back({fPercent, fAngle});
        if (m_vbAnchorAnswers.empty())
        {
            return false;
        }
        const bool bAnswer = m_vbAnchorAnswers.front();
        if (m_vbAnchorAnswers.size() > 1)
        {
            m_vbAnchorAnswers.erase(m_vbAnchorAnswers.begin());
        }
        if (bAnswer)
        {
            vecPosition = m_vecAnchor;
            matOrientation = m_matAnchor;
            matAttachment = m_matAnchor;
            fStartDistance = 0.5f;
            fRadiusLimit = 0.25f;
        }
        return bAnswer;
    }
    bool UnifyChildOrientations() override { return m_bUnify; }
    CSkin* GetEditSkin(int /*nIndex*/, int /*nLod*/) override { return m_bHasSkin ? &m_cSkin : nullptr; }
    float GetEffectiveSeasonOffset() const override { return m_fSeason; }
    bool IsSubDivNode() const override { return m_bSubDiv; }
    bool SupportsPolygonSubdivPlacement() const override { return m_bSubDiv; }
    bool ComputeApproximateSubDAnchorPoint(float, float, OrlVec3& vecPosition, OrlMatrix3& matOrientation,
                                           float&, unsigned int, CGenerator*) override
    {
        vecPosition = m_vecAnchor;
        matOrientation = m_matAnchor;
        return true;
    }

    float m_fSize = 1.0f;
    OrlVec3 m_vecAnchor{1.0f, 2.0f, 3.0f};
    OrlMatrix3 m_matAnchor;
    std::vector<bool> m_vbAnchorAnswers{true};
    std::vector<std::pair<float, float>> m_vAnchorCalls;
    bool m_bUnify = false;
    bool m_bHasSkin = false;
    CSkin m_cSkin;
    float m_fSeason = 0.0f;
    bool m_bSubDiv = false;
};
} // namespace dvtest
