#pragma once
// The curve editor tests' fixture: an editor of 200 x 200 pixels on a curve property of a test container,
// hosted by a recording host that counts undo records and commits and keeps the last X/Y read-out.
// Mouse input goes to the widget as the events Qt delivers (press, move with the buttons held, release),
// with pixel positions given in curve units of the current view.

#include "ui/widgets/CBezierSplineEditor.h"
#include "ui/widgets/CSplineEditorHost.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/framework/TestContainer.h"

#include "framework/CSplineProperty.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace dvtest
{
class CRecordingHost : public CSplineEditorHost
{
public:
    struct SApply
    {
        bool m_bNotMax;
        bool m_bPasted;
    };
    void ApplyChanges(bool bNotMax, bool bPasted) override { m_vApplied.push_back({bNotMax, bPasted}); }
    void SaveUndo() override { ++m_nUndoRecords; }
    void SetXY(bool bXEnabled, float fX, bool bYEnabled, float fY) override
    {
        m_bXEnabled = bXEnabled;
        m_fX = fX;
        m_bYEnabled = bYEnabled;
        m_fY = fY;
    }

    std::vector<SApply> m_vApplied;
    int m_nUndoRecords = 0;
    bool m_bXEnabled = false;
    float m_fX = 0.0f;
    bool m_bYEnabled = false;
    float m_fY = 0.0f;
};

// A point of a test curve: position and handle length (direction (1, 0)).
struct SCurvePointSpec
{
    float m_fX;
    float m_fY;
    float m_fLength;
};

inline OrlBezierSpline MakeCurve(const std::vector<SCurvePointSpec>& vPoints)
{
    OrlBezierSpline cCurve;
    for (const SCurvePointSpec& s : vPoints)
        cCurve.AddControlPoint(OrlVec2(s.m_fX, s.m_fY), OrlVec2(1.0f, 0.0f), s.m_fLength);
    return cCurve;
}

class BezierSplineEditorTest : public ::testing::Test
{
protected:
    BezierSplineEditorTest() : m_pProperty(new CSplineProperty("Curve", &m_cContainer))
    {
        SysApp().Clear();
        m_cContainer.AddProperty(m_pProperty);
        m_pProperty->AllocateParentSpline();
        m_cEditor.resize(200, 200);
        m_cEditor.m_pDialog = &m_cHost;
        CBezierSplineEditor::m_cCopySpline.Clear();
        CBezierSplineEditor::m_bScaleHandles = true;
        CBezierSplineEditor::m_bAllowScaleFlip = true;
    }
    ~BezierSplineEditorTest() override
    {
        CBezierSplineEditor::m_cCopySpline.Clear();
        SysApp().Clear();
    }

    OrlBezierSpline& Curve()
    {
        return m_bProfile ? *m_pProperty->AllocateProfileSpline() : *m_pProperty->GetParentSpline(0);
    }

    // Puts the curve into the property and opens it as the dialog does; the view shows [0, 1] exactly.
    void Open(const std::vector<SCurvePointSpec>& vPoints, bool bProfile = false)
    {
        m_bProfile = bProfile;
        Curve() = MakeCurve(vPoints);
        m_cEditor.m_bSuspended = false;
        m_cEditor.SetSpline(CEditSpline{m_pProperty}, bProfile, false);
        m_cEditor.ShowParentLevel(0);
        m_cEditor.UpdateParameters();
        SetView(0.0f, 1.0f, 0.0f, 1.0f);
        m_cHost = CRecordingHost();
    }

    void SetView(float fLeft, float fRight, float fBottom, float fTop)
    {
        m_cEditor.m_fViewLeft = fLeft;
        m_cEditor.m_fViewRight = fRight;
        m_cEditor.m_fViewBottom = fBottom;
        m_cEditor.m_fViewTop = fTop;
    }

    // The widget position of the curve point (u, v).
    QPoint At(float u, float v) const
    {
        const float fX = (u - m_cEditor.m_fViewLeft) / (m_cEditor.m_fViewRight - m_cEditor.m_fViewLeft) *
                         static_cast<float>(m_cEditor.width());
        const float fY = (v - m_cEditor.m_fViewBottom) / (m_cEditor.m_fViewTop - m_cEditor.m_fViewBottom) *
                         static_cast<float>(m_cEditor.height());
        return QPoint(static_cast<int>(std::lround(fX)),
                      m_cEditor.height() - static_cast<int>(std::lround(fY)));
    }

    void Send(QEvent::Type eType, QPoint pt, Qt::MouseButton eButton, Qt::KeyboardModifiers eModifiers = {})
    {
        if (eType == QEvent::MouseButtonPress || eType == QEvent::MouseButtonDblClick)
            m_eButtons |= eButton;
        else if (eType == QEvent::MouseButtonRelease)
            m_eButtons &= ~Qt::MouseButtons(eButton);
        QMouseEvent cEvent(eType, QPointF(pt), m_cEditor.mapToGlobal(pt), eButton,
                           eType == QEvent::MouseButtonRelease ? m_eButtons : m_eButtons | eButton,
                           eModifiers);
        QApplication::sendEvent(&m_cEditor, &cEvent);
    }
    void Move(QPoint pt) { Send(QEvent::MouseMove, pt, Qt::NoButton); }
    void Press(QPoint pt, Qt::MouseButton eButton = Qt::LeftButton)
    {
        Send(QEvent::MouseButtonPress, pt, eButton);
    }
    void Release(QPoint pt, Qt::MouseButton eButton = Qt::LeftButton)
    {
        Send(QEvent::MouseButtonRelease, pt, eButton);
    }
    // Hover onto the start, press, move in nSteps steps to the end and release.
    void Drag(QPoint ptFrom, QPoint ptTo, int nSteps = 4)
    {
        Move(ptFrom);
        Press(ptFrom);
        for (int i = 1; i <= nSteps; ++i)
            Move(ptFrom + (ptTo - ptFrom) * i / nSteps);
        Release(ptTo);
    }
    void DoubleClick(QPoint pt)
    {
        Move(pt);
        Press(pt);
        Release(pt);
        Send(QEvent::MouseButtonDblClick, pt, Qt::LeftButton);
        Release(pt);
    }
    void Wheel(QPoint pt, int nDelta)
    {
        QWheelEvent cEvent(QPointF(pt), QPointF(m_cEditor.mapToGlobal(pt)), QPoint(), QPoint(0, nDelta),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&m_cEditor, &cEvent);
    }
    // Sends the key; answers whether the editor took it.
    bool Key(int nKey, Qt::KeyboardModifiers eModifiers = {})
    {
        QKeyEvent cEvent(QEvent::KeyPress, nKey, eModifiers);
        QApplication::sendEvent(&m_cEditor, &cEvent);
        return cEvent.isAccepted();
    }

    std::vector<OrlVec2> Positions() { return Positions(Curve()); }
    static std::vector<OrlVec2> Positions(const OrlBezierSpline& cCurve)
    {
        std::vector<OrlVec2> v;
        for (const OrlBezierSpline::SControlPoint& s : cCurve.GetControlPoints())
            v.push_back(s.m_vecPos);
        return v;
    }

    CTestContainer m_cContainer;
    CSplineProperty* m_pProperty;
    CRecordingHost m_cHost;
    CBezierSplineEditor m_cEditor;
    bool m_bProfile = false;
    Qt::MouseButtons m_eButtons;
};
} // namespace dvtest
