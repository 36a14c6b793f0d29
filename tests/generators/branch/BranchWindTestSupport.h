#pragma once
// Helpers of the branch wind, colour and bone tests: a wind mode for the model (and for the records'
// defaults) and for the application, straight hand-written spines, and flat generator profiles.

#include "tests/generators/branch/BranchNodeFixture.h"

#include "framework/OrlBezierSpline.h"
#include "geometry/SBranchWindData.h"
#include "scene/CWindStateMgr.h"

#include <optional>

namespace dvtest
{
// The application's wind mode, answered while an instance is installed; the test application is put back
// when it goes.
class CScopedApplicationWindMode : public TestSysApp
{
public:
    explicit CScopedApplicationWindMode(Dravolith::EWindMode eMode)
        : m_eMode(eMode), m_pPrevious(OrlSysApp::m_pOrlSysApp)
    {
        OrlSysApp::m_pOrlSysApp = this;
    }
    ~CScopedApplicationWindMode() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    CScopedApplicationWindMode(const CScopedApplicationWindMode&) = delete;
    CScopedApplicationWindMode& operator=(const CScopedApplicationWindMode&) = delete;

    Dravolith::EWindMode GetWindMode() const override { return m_eMode; }

private:
    Dravolith::EWindMode m_eMode;
    OrlSysApp* m_pPrevious;
};

class BranchWindFixture : public BranchFixture
{
protected:
    // The model's wind mode, whose defaults new records take from now on.
    void Mode(Dravolith::EWindMode eMode)
    {
        m_cTree.Model().m_cWindStateMgr.SetMode(eMode);
        m_oDefaults.reset();
        m_oDefaults.emplace(eMode);
    }

    // nSamples samples along the unit direction vecDirection from vecBase over fLength, radius fRadius,
    // identity frames; the node's lengths, size and start follow.
    static void Straight(CBranchNode& cNode, const OrlVec3& vecBase, const OrlVec3& vecDirection,
                         float fLength, int nSamples, float fRadius = 0.5f)
    {
        std::vector<CSpineVertex>& vSamples = cNode.m_cLod0.m_cGeometry.m_vSamples;
        vSamples.clear();
        for (int i = 0; i < nSamples; ++i)
        {
            const float f = static_cast<float>(i) / static_cast<float>(nSamples - 1);
            CSpineVertex sSample;
            sSample.m_vPosition = vecBase + vecDirection * (fLength * f);
            sSample.m_fLength = fLength * f;
            sSample.m_fPercent = f;
            sSample.m_fRadius = fRadius;
            sSample.m_fBaseRadius = fRadius;
            vSamples.push_back(sSample);
        }
        cNode.m_cLod0.m_cGeometry.m_fLength = fLength;
        cNode.m_fLength = fLength;
        cNode.m_fSpineLength = fLength;
        cNode.m_fSize = fLength;
        cNode.m_fRadius = fRadius;
        cNode.m_vecStartPosition = vecBase;
        cNode.m_bValidPosition.store(true);
    }

    // The generator's profile of a record made flat at fValue.
    void FlatProfile(int nRecord, float fValue)
    {
        OrlBezierSpline* pCurve =
            m_cGenerator.GetProfileCurveForDerivedProperty(static_cast<unsigned int>(nRecord));
        ASSERT_NE(pCurve, nullptr);
        *pCurve = OrlBezierSpline::Curve(fValue, 0.3f, fValue, 0.3f);
    }

    static void Fill(CBranchNode& cNode) { cNode.ComputeSecondaryWindData(cNode.m_cLod0); }

    std::optional<SBranchWindData::CDefaultModeScope> m_oDefaults;
};
} // namespace dvtest
