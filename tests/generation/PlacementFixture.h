#pragma once
// The placement tests' model: the placement modes registered, one generator of a small kind with a
// fixed generation seed, and parent nodes whose frame, splits, split curve and child-count edit the
// tests choose. The parent nodes belong to no generator, so curves evaluate at their plain values.

#include "generation/GenerationModes.h"

#include "model/generator/CGenerationAlgorithm.h"
#include "model/generator/CGenerator.h"
#include "model/node/SLocation.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/NodeFixtures.h"
#include "tests/support/model/TestNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dvtest
{
// A parent that may split into pieces, with a split curve, bend spots and an average size for its kind.
class CPlacementParent : public CFrameParent
{
public:
    void GetSplitAdjustments(int& nCount, float& fPosition) override
    {
        if (m_nSplitCount > 1)
        {
            nCount = m_nSplitCount;
            fPosition = m_fSplitPosition;
        }
    }
    void GetSplitCurve(std::vector<OrlVec2>& vCurve) override { vCurve = m_vSplitCurve; }
    // Answers m_vBendSpots and remembers the arguments of the last call.
    void GetBifurcationSpots(float fThreshold, float fGather, float fHalfSpacing, float fLocality,
                             std::vector<OrlVec2>& vSpots, bool bBeforeEdits) override
    {
        m_afSpotArguments[0] = fThreshold;
        m_afSpotArguments[1] = fGather;
        m_afSpotArguments[2] = fHalfSpacing;
        m_afSpotArguments[3] = fLocality;
        m_bSpotsBeforeEdits = bBeforeEdits;
        vSpots.insert(vSpots.end(), m_vBendSpots.begin(), m_vBendSpots.end());
    }
    float GetAverageSize(CGenerator* /*pGenerator*/, const PropertyList& /*vProperties*/) const override
    {
        return m_fAverageSize;
    }

    int m_nSplitCount = 1;
    float m_fSplitPosition = 1.0f;
    std::vector<OrlVec2> m_vSplitCurve;
    float m_fAverageSize = 1.0f;
    std::vector<OrlVec2> m_vBendSpots;
    float m_afSpotArguments[4] = {};
    bool m_bSpotsBeforeEdits = false;
};

// Registers the placement modes before the fixture's generator is made.
struct SModeRegistration
{
    SModeRegistration() { RegisterGenerationModes(); }
};

class PlacementTest : public ::testing::Test
{
public:
    static constexpr int c_nGenerationSeed = 40;
    static constexpr unsigned int c_uiParentSeed = 7;

protected:
    void SetUp() override
    {
        SysApp().Clear();
        Int("Random Seeds:Generation", c_nGenerationSeed);
        // The first read settles the reaction to the new seed.
        Settle();
    }
    void TearDown() override { SysApp().Clear(); }

public:
    // Runs the generator's pending property reaction, as a compute does before it places.
    void Settle() { m_cGenerator.GetProperty("Random Seeds:Generation")->PullData(); }

    CSplineProperty* Curve(const std::string& strName)
    {
        OrlProperty* pProperty = m_cGenerator.GetProperty(strName);
        EXPECT_NE(pProperty, nullptr) << strName;
        EXPECT_TRUE(pProperty != nullptr && pProperty->IsSplineProperty()) << strName;
        return static_cast<CSplineProperty*>(pProperty);
    }
    // Sets a curve's value and marks it changed, as the property bar does.
    CSplineProperty* SetCurve(const std::string& strName, float fValue)
    {
        CSplineProperty* pCurve = Curve(strName);
        pCurve->m_fValue = fValue;
        pCurve->MarkAsDirty();
        return pCurve;
    }
    OrlProperty* Int(const std::string& strName, int nValue)
    {
        OrlProperty* pProperty = m_cGenerator.GetProperty(strName);
        EXPECT_NE(pProperty, nullptr) << strName;
        pProperty->SetAsInt(nValue);
        return pProperty;
    }
    OrlProperty* Bool(const std::string& strName, bool bValue)
    {
        OrlProperty* pProperty = m_cGenerator.GetProperty(strName);
        EXPECT_NE(pProperty, nullptr) << strName;
        pProperty->SetAsBool(bValue);
        return pProperty;
    }
    // Makes the generator's mode nMode the current one, through "Generation:Mode".
    void UseMode(int nMode)
    {
        Int("Generation:Mode", nMode);
        Settle();
        ASSERT_EQ(m_cGenerator.GetCurrentGenerationAlgorithmIndex(), nMode);
    }
    CGenerationAlgorithm& Mode(int nMode) { return *m_cGenerator.GetGenerationAlgorithm(nMode); }
    // One field of every record, in order.
    static std::vector<float> Field(const std::vector<SLocation>& vLocations, float SLocation::*pField)
    {
        std::vector<float> vValues;
        for (const SLocation& sLocation : vLocations)
        {
            vValues.push_back(sLocation.*pField);
        }
        return vValues;
    }

    // The records of the current mode on m_cParent (settled first).
    std::vector<SLocation> Fill(float fSize, unsigned int uiSeed = c_uiParentSeed)
    {
        Settle();
        std::vector<SLocation> vLocations;
        m_bResult = Mode(m_cGenerator.GetCurrentGenerationAlgorithmIndex())
                        .FillLocationVector(uiSeed, vLocations, fSize, &m_cParent, &m_fFirst, &m_fLast);
        return vLocations;
    }

    SModeRegistration m_cRegistration;
    CTreeModel m_cModel;
    CTestNode m_cTemplate;
    CGenerator m_cGenerator{&m_cModel, &m_cTemplate};
    CPlacementParent m_cParent;
    bool m_bResult = false;
    float m_fFirst = -1.0f;
    float m_fLast = -1.0f;
};
} // namespace dvtest
