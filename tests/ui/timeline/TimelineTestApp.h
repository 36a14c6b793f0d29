#pragma once
// The fixture of the timeline and season tests: a tree document without a window stands as the active
// display system of the application services, which record what the timeline asks of the application
// (curve editor requests, undo steps with the model's speed at the moment of each).

#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlSysApp.h"
#include "tests/support/TestSysApp.h"
#include "ui/widgets/CSplineEditorHost.h"

#include <QPoint>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dvtest
{
class TimelineSysApp : public TestSysApp
{
public:
    struct SCurveEdit
    {
        std::vector<CSplineProperty*> m_vCurves;
        int m_nMode = 0;
        QPoint m_ptAt;
        float m_fMinimum = 0.0f;
        float m_fMaximum = 0.0f;
        int m_nLevel = 0;
    };
    struct SUndoStep
    {
        std::string m_strLabel;
        // The active model's speed when the step was recorded.
        float m_fSpeed = 0.0f;
    };

    OrlDisplaySystem* GetActiveDisplaySystem() override { return m_pActive; }
    void EditSplines(const std::vector<CEditSpline>& vSplines, int nMode, const QPoint& ptAt, float fMinimum,
                     float fMaximum, int nLevel) override
    {
        SCurveEdit sEdit{{}, nMode, ptAt, fMinimum, fMaximum, nLevel};
        for (const CEditSpline& sSpline : vSplines)
            sEdit.m_vCurves.push_back(sSpline.m_pProperty);
        m_vCurveEdits.push_back(sEdit);
    }
    void AddToUndoBuffer(OrlSandboxIcon* pObject, const std::string& strLabel, bool bCreated) override
    {
        auto* pDocument = dynamic_cast<CTreeDocument*>(m_pActive);
        m_vUndoSteps.push_back({strLabel, pDocument != nullptr
                                              ? pDocument->GetModel().GetTimelineData().m_fBranchRateGUI
                                              : 0.0f});
        TestSysApp::AddToUndoBuffer(pObject, strLabel, bCreated);
    }

    OrlDisplaySystem* m_pActive = nullptr;
    std::vector<SCurveEdit> m_vCurveEdits;
    std::vector<SUndoStep> m_vUndoSteps;
};

class TimelineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pPrevious = OrlSysApp::m_pOrlSysApp;
        OrlSysApp::m_pOrlSysApp = &m_cApp;
        m_cApp.m_pActive = &m_cDocument;
    }
    void TearDown() override { OrlSysApp::m_pOrlSysApp = m_pPrevious; }

    CTreeModel& Model() { return m_cDocument.GetModel(); }
    const STimelineData& Record() { return m_cDocument.GetModel().GetTimelineData(); }
    // Changes the model's record as an editor does.
    template <class TChange>
    void Store(TChange fnChange)
    {
        STimelineData sData = Record();
        fnChange(sData);
        Model().SetTimelineData(sData);
    }

    TimelineSysApp m_cApp;
    CTreeDocument m_cDocument;
    OrlSysApp* m_pPrevious = nullptr;
};
} // namespace dvtest
