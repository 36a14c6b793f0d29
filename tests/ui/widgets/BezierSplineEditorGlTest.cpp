// The curve editor as a person sees and uses it: the widget in the curve dialog as a shown window under
// Xvfb, driven by QTest's window input, its frames compared with committed references.
#include "ui/properties/CSplineEditorDialog.h"
#include "ui/widgets/CBezierSplineEditor.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/EditDocument.h"

#include "model/tree/CTreeModel.h"
#include "scene/CFan.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlTextureText.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
const int c_nWidth = 300;
const int c_nHeight = 200;

// Clicks the entry of the next context menu that opens, as a person would.
class CMenuClicker
{
public:
    explicit CMenuClicker(QString strEntry) : m_strEntry(std::move(strEntry))
    {
        QObject::connect(&m_cTimer, &QTimer::timeout, [this]() { Poll(); });
        m_cTimer.start(20);
    }
    bool Clicked() const { return m_bClicked; }
    bool Enabled() const { return m_bEnabled; }

private:
    void Poll()
    {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (pMenu == nullptr || !pMenu->isVisible())
        {
            if (++m_nPolls > 250)
                m_cTimer.stop();
            return;
        }
        m_cTimer.stop();
        for (QAction* pAction : pMenu->actions())
        {
            if (pAction->text() != m_strEntry)
                continue;
            m_bEnabled = pAction->isEnabled();
            QTest::mouseClick(pMenu->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              pMenu->actionGeometry(pAction).center());
            m_bClicked = true;
            break;
        }
        if (!m_bClicked)
            pMenu->close();
    }

    QString m_strEntry;
    QTimer m_cTimer;
    int m_nPolls = 0;
    bool m_bClicked = false;
    bool m_bEnabled = false;
};

// The dialog, which also keeps the edited curve as it was at each undo record, as the application's undo
// keeps the property.
class CUndoDialog : public CSplineEditorDialog
{
public:
    void SaveUndo() override
    {
        if (!Splines().empty())
            m_vUndo.push_back(*Splines().front().m_pProperty->GetParentSpline(0));
        CSplineEditorDialog::SaveUndo();
    }
    std::vector<OrlBezierSpline> m_vUndo;
};

// The dialog as a shown window on a generator's curve property: Ctrl+Z that the editor lets through
// reaches the window, which undoes the last step and opens the property again, as the application's undo
// and the property bar do.
class CurveEditorGlTest : public dvtest::EditDocumentTest
{
protected:
    CurveEditorGlTest()
    {
        dvtest::MakeCurveColumn(ORL_CURVE, m_pTrunk, "Shape:Curve", true);
        // A curve of both kinds: the kind asked for is the kind edited.
        Property()->m_bParentCurve = true;
        Property()->m_bProfileCurve = true;
        // The editor finds its label font beside the program: "<program folder>/../app_data".
        dvtest::SysApp().SetExePath(DV_APP_DATA_SOURCE_DIR);
        m_pDialog = std::make_unique<CUndoDialog>();
        // The editor at its reference size below the dialog's row of controls.
        m_pDialog->Editor()->setFixedSize(c_nWidth, c_nHeight);
        m_pDialog->resize(m_pDialog->sizeHint());
        m_cFilter.m_fnUndo = [this]()
        {
            if (m_pDialog->m_vUndo.empty())
                return;
            Curve() = m_pDialog->m_vUndo.back();
            m_pDialog->m_vUndo.pop_back();
            Open();
            ++m_nUndos;
        };
        m_pDialog->installEventFilter(&m_cFilter);
    }
    ~CurveEditorGlTest() override
    {
        // The font belongs to this window's context: the next test's window builds its own.
        if (m_pDialog->Editor()->context() != nullptr)
        {
            m_pDialog->Editor()->makeCurrent();
            OrlTextureText::DestroyFont();
            m_pDialog->Editor()->doneCurrent();
        }
        m_pDialog.reset();
        dvtest::SysApp().SetExePath(std::string());
    }

    CSplineProperty* Property()
    {
        return dynamic_cast<CSplineProperty*>(m_pTrunk->GetProperty("Shape:Curve"));
    }
    OrlBezierSpline& Curve() { return *Property()->GetParentSpline(0); }

    void Open()
    {
        m_pDialog->EditSplines({CEditSpline{Property()}}, CSplineEditorDialog::c_nKindParent);
        Editor().m_fViewLeft = -0.05f;
        Editor().m_fViewRight = 1.05f;
        Editor().m_fViewBottom = -0.05f;
        Editor().m_fViewTop = 1.05f;
    }

    bool Show()
    {
        m_pDialog->show();
        if (!QTest::qWaitForWindowExposed(m_pDialog.get()))
            return false;
        // Asked for, not required: the windows of other tests on the same display may hold the focus, and
        // the keys go to the editor as the window's focus widget either way.
        m_pDialog->activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(m_pDialog.get(), 500));
        Editor().setFocus();
        return Editor().width() == c_nWidth && Editor().height() == c_nHeight;
    }

    CBezierSplineEditor& Editor() { return *m_pDialog->Editor(); }
    QWindow* Window() { return m_pDialog->windowHandle(); }
    // The window position of the curve point (u, v).
    QPoint At(float u, float v)
    {
        CBezierSplineEditor& e = Editor();
        const float fX =
            (u - e.m_fViewLeft) / (e.m_fViewRight - e.m_fViewLeft) * static_cast<float>(e.width());
        const float fY =
            (v - e.m_fViewBottom) / (e.m_fViewTop - e.m_fViewBottom) * static_cast<float>(e.height());
        return e.mapTo(m_pDialog.get(), QPoint(static_cast<int>(std::lround(fX)),
                                               e.height() - static_cast<int>(std::lround(fY))));
    }
    QImage Grab() { return Editor().grabFramebuffer(); }
    static std::vector<OrlVec2> Positions(const OrlBezierSpline& cCurve)
    {
        std::vector<OrlVec2> v;
        for (const OrlBezierSpline::SControlPoint& s : cCurve.GetControlPoints())
            v.push_back(s.m_vecPos);
        return v;
    }
    // Closes the step, as the idle pass does after each user action.
    void EndStep() { m_cDocument.EndUndoBufferRecord(); }

    class CUndoFilter : public QObject
    {
    public:
        bool eventFilter(QObject* pObject, QEvent* pEvent) override
        {
            if (pEvent->type() == QEvent::KeyPress)
            {
                auto* pKey = static_cast<QKeyEvent*>(pEvent);
                if (pKey->key() == Qt::Key_Z && (pKey->modifiers() & Qt::ControlModifier))
                {
                    m_fnUndo();
                    return true;
                }
            }
            return QObject::eventFilter(pObject, pEvent);
        }
        std::function<void()> m_fnUndo;
    };

    std::unique_ptr<CUndoDialog> m_pDialog;
    CUndoFilter m_cFilter;
    int m_nUndos = 0;
};
} // namespace

TEST_F(CurveEditorGlTest, ANewUserDragsAPointAddsOneFlipsTheCurveAndUndoesTheFlip)
{
    OrlBezierSpline cStart;
    cStart.AddControlPoint(OrlVec2(0.0f, 0.2f), OrlVec2(1.0f, 0.0f), 0.1f);
    cStart.AddControlPoint(OrlVec2(0.5f, 0.4f), OrlVec2(1.0f, 0.0f), 0.1f);
    cStart.AddControlPoint(OrlVec2(1.0f, 0.2f), OrlVec2(1.0f, 0.0f), 0.1f);
    Curve() = cStart;
    Open();
    ASSERT_TRUE(Show());
    EXPECT_TRUE(dvtest::GlReferenceImage("curve_editor/user_start").Matches(Grab()));

    // Drag the middle point up: the curve follows through it.
    const QPoint ptMiddle = At(0.5f, 0.4f);
    QTest::mouseMove(Window(), ptMiddle);
    QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, ptMiddle);
    for (int i = 1; i <= 8; ++i)
        QTest::mouseMove(Window(), ptMiddle - QPoint(0, 10 * i));
    QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, ptMiddle - QPoint(0, 80));
    EndStep();
    ASSERT_EQ(Curve().GetControlPoints().size(), 3u);
    const float fDragged = Curve().GetControlPoints()[1].m_vecPos.y;
    EXPECT_NEAR(fDragged, 0.4f + 80.0f * 1.1f / c_nHeight, 0.01f);
    EXPECT_NEAR(Curve().Evaluate(0.5f), fDragged, 0.005f);
    EXPECT_TRUE(dvtest::GlReferenceImage("curve_editor/user_dragged").Matches(Grab()));

    // Double-click on the curve at x 0.25: a new point appears there.
    const float fAt = Curve().Evaluate(0.25f);
    QTest::mouseMove(Window(), At(0.25f, fAt));
    QTest::mouseDClick(Window(), Qt::LeftButton, Qt::NoModifier, At(0.25f, fAt));
    EndStep();
    ASSERT_EQ(Curve().GetControlPoints().size(), 4u);
    EXPECT_NEAR(Curve().GetControlPoints()[1].m_vecPos.x, 0.25f, 0.005f);
    EXPECT_TRUE(dvtest::GlReferenceImage("curve_editor/user_inserted").Matches(Grab()));
    const OrlBezierSpline cBeforeFlip = Curve();

    // Right-click and flip the curve.
    CMenuClicker cClicker(QStringLiteral("Flip curve horizontally"));
    const QPoint ptMenu = At(0.7f, 0.9f);
    QTest::mouseMove(Window(), ptMenu);
    QTest::mousePress(Window(), Qt::RightButton, Qt::NoModifier, ptMenu);
    QTest::mouseRelease(Window(), Qt::RightButton, Qt::NoModifier, ptMenu);
    EndStep();
    ASSERT_TRUE(cClicker.Clicked());
    EXPECT_TRUE(cClicker.Enabled());
    EXPECT_NEAR(Curve().GetControlPoints()[2].m_vecPos.x, 0.75f, 0.005f);
    EXPECT_TRUE(dvtest::GlReferenceImage("curve_editor/user_flipped").Matches(Grab()));

    // Ctrl+Z in the editor reaches the undo: the flip is gone, the inserted point is back in place.
    QTest::keyClick(Window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m_nUndos, 1);
    ASSERT_EQ(Curve().GetControlPoints().size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(Curve().GetControlPoints()[i].m_vecPos, cBeforeFlip.GetControlPoints()[i].m_vecPos) << i;
    EXPECT_TRUE(dvtest::GlReferenceImage("curve_editor/user_undone").Matches(Grab()));
}

TEST_F(CurveEditorGlTest, EachKindOfCurveIsDrawnInItsOwnWay)
{
    struct SCase
    {
        const char* szReference;
        std::function<void(CSplineProperty&)> fnSetUp;
    };
    const SCase aCases[] = {
        {"curve_editor/parent_with_variance",
         [](CSplineProperty& c)
         {
             c.m_bHasVariance = true;
             c.m_fVariance = 0.1f;
         }},
        {"curve_editor/resolution_bands", [](CSplineProperty& c) { c.m_bResolutionCurve = true; }},
        {"curve_editor/wind_bands", [](CSplineProperty& c) { c.m_bWindCurve = true; }},
        {"curve_editor/drawn", [](CSplineProperty& c) { c.GetParentSpline(0)->SetDrawingMode(true); }},
    };
    for (const SCase& sCase : aCases)
    {
        CSplineProperty& cProperty = *Property();
        cProperty.m_bHasVariance = false;
        cProperty.m_bResolutionCurve = false;
        cProperty.m_bWindCurve = false;
        Curve().SetDrawingMode(false);
        OrlBezierSpline cCurve;
        cCurve.AddControlPoint(OrlVec2(0.0f, 0.1f), OrlVec2(1.0f, 1.0f), 0.15f);
        cCurve.AddControlPoint(OrlVec2(0.6f, 0.8f), OrlVec2(1.0f, 0.0f), 0.1f);
        cCurve.AddControlPoint(OrlVec2(1.0f, 0.3f), OrlVec2(0.0f, 0.0f), 0.0f);
        Curve() = cCurve;
        sCase.fnSetUp(cProperty);
        Open();
        Editor().m_fResolution = 0.333f;
        if (!m_pDialog->isVisible())
        {
            ASSERT_TRUE(Show());
        }
        EXPECT_TRUE(dvtest::GlReferenceImage(sCase.szReference).Matches(Grab())) << sCase.szReference;
    }

    // Suspended: only the outer colour and the frame shadow.
    m_pDialog->ReleaseSplines();
    const QImage cSuspended = Grab();
    EXPECT_TRUE(dvtest::GlReferenceImage("curve_editor/suspended").Matches(cSuspended));
    // Deep inside the view there is only the outer colour.
    EXPECT_EQ(cSuspended.pixel(150, 100), cSuspended.pixel(200, 150));
}

TEST_F(CurveEditorGlTest, HandlesBandsTheWheelAndKeysWorkThroughTheWindowWithOneRecordPerStep)
{
    OrlBezierSpline cStart;
    cStart.AddControlPoint(OrlVec2(0.0f, 0.3f), OrlVec2(1.0f, 0.0f), 0.0f);
    cStart.AddControlPoint(OrlVec2(0.4f, 0.5f), OrlVec2(1.0f, 0.0f), 0.1f);
    cStart.AddControlPoint(OrlVec2(0.7f, 0.4f), OrlVec2(1.0f, 0.0f), 0.0f);
    cStart.AddControlPoint(OrlVec2(1.0f, 0.6f), OrlVec2(1.0f, 0.0f), 0.0f);
    Curve() = cStart;
    Open();
    ASSERT_TRUE(Show());
    dvtest::SysApp().Clear();
    const auto Records = [&]() { return dvtest::SysApp().UndoCalls().size(); };

    // The out-handle of the second point, dragged up: the handles turn about their point.
    const QPoint ptHandle = At(0.5f, 0.5f);
    QTest::mouseMove(Window(), ptHandle);
    QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, ptHandle);
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(Window(), ptHandle - QPoint(0, 4 * i));
    QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, ptHandle - QPoint(0, 20));
    ASSERT_EQ(Records(), 1u);
    EXPECT_EQ(dvtest::SysApp().UndoCalls()[0].m_strLabel, "curve edit");
    EXPECT_EQ(dvtest::SysApp().UndoCalls()[0].m_pObject, m_pTrunk);
    const OrlBezierSpline::SControlPoint& sTurned = Curve().GetControlPoints()[1];
    EXPECT_EQ(sTurned.m_vecPos, OrlVec2(0.4f, 0.5f));
    EXPECT_GT(sTurned.m_vecTangent.y, 0.5f);
    EXPECT_TRUE(dvtest::GlReferenceImage("curve_editor/handle_turned").Matches(Grab()));

    // A band around the two middle points selects them, records nothing and changes no curve.
    const OrlBezierSpline cBeforeBand = Curve();
    const QPoint ptFrom = At(0.3f, 0.8f);
    const QPoint ptTo = At(0.8f, 0.2f);
    QTest::mouseMove(Window(), ptFrom);
    QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, ptFrom);
    for (int i = 1; i <= 20; ++i)
        QTest::mouseMove(Window(), ptFrom + (ptTo - ptFrom) * i / 20);
    QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, ptTo);
    EXPECT_EQ(Records(), 1u);
    EXPECT_TRUE(Editor().m_vCurvePoints[1].m_cPoint.m_bSelected);
    EXPECT_TRUE(Editor().m_vCurvePoints[2].m_cPoint.m_bSelected);
    EXPECT_FALSE(Editor().m_vCurvePoints[0].m_cPoint.m_bSelected);
    EXPECT_EQ(Positions(Curve()), Positions(cBeforeBand));

    // Delete removes both, with one record.
    QTest::keyClick(Window(), Qt::Key_Delete);
    EXPECT_EQ(Records(), 2u);
    EXPECT_EQ(Curve().GetControlPoints().size(), 2u);

    // The wheel zooms in about the centre of the view, a notch at a time.
    const float fWidth = Editor().m_fViewRight - Editor().m_fViewLeft;
    QTest::mouseMove(Window(), At(0.5f, 0.5f));
    QWheelEvent cWheel(QPointF(At(0.5f, 0.5f) - Editor().mapTo(m_pDialog.get(), QPoint(0, 0))),
                       QPointF(Editor().mapToGlobal(QPoint(150, 100))), QPoint(), QPoint(0, -120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Editor(), &cWheel);
    EXPECT_NEAR(Editor().m_fViewRight - Editor().m_fViewLeft, fWidth * 0.88f, 1e-5f);
    EXPECT_EQ(Records(), 2u);
    EXPECT_TRUE(dvtest::GlReferenceImage("curve_editor/deleted_and_zoomed").Matches(Grab()));
}

TEST_F(CurveEditorGlTest, AProfileCurveIsDrawnInTheProfileColourOrDashedAsAParentCurve)
{
    OrlBezierSpline cCurve;
    cCurve.AddControlPoint(OrlVec2(0.0f, 1.0f), OrlVec2(1.0f, 0.0f), 0.2f);
    cCurve.AddControlPoint(OrlVec2(1.0f, 0.2f), OrlVec2(1.0f, 0.0f), 0.2f);
    Property()->AllocateProfileSpline();
    *Property()->GetProfileSpline() = cCurve;
    for (bool bDashed : {false, true})
    {
        Property()->m_bSkipFirstParentLevel = bDashed;
        m_pDialog->EditSplines({CEditSpline{Property()}}, CSplineEditorDialog::c_nKindProfile);
        Editor().m_fViewLeft = -0.05f;
        Editor().m_fViewRight = 1.05f;
        Editor().m_fViewBottom = -0.05f;
        Editor().m_fViewTop = 1.05f;
        if (!m_pDialog->isVisible())
        {
            ASSERT_TRUE(Show());
        }
        EXPECT_TRUE(dvtest::GlReferenceImage(bDashed ? "curve_editor/profile_dashed" : "curve_editor/profile")
                        .Matches(Grab()));
    }
}

TEST_F(CurveEditorGlTest, AWindObjectsWindCurveMarksTheWindStrengthOfTheMoment)
{
    CFan* pFan = Model().GetFan();
    ASSERT_NE(nullptr, pFan);
    CSplineProperty* pWindCurve = nullptr;
    for (unsigned int i = 0; i < pFan->GetNumProperties() && pWindCurve == nullptr; ++i)
        if (auto* pCurve = dynamic_cast<CSplineProperty*>(pFan->GetProperty(i));
            pCurve && pCurve->m_bWindCurve)
            pWindCurve = pCurve;
    ASSERT_NE(nullptr, pWindCurve);
    const auto OpenAt = [&](double dStrength)
    {
        pFan->GetProperty("Settings:Enabled")->SetAsInt(1);
        pFan->GetProperty("Settings:Strength")->SetAsDouble(dStrength);
        pFan->InvokeCalculate();
        m_pDialog->EditSplines({CEditSpline{pWindCurve}}, CSplineEditorDialog::c_nKindProfile);
        Editor().m_fViewLeft = -0.05f;
        Editor().m_fViewRight = 1.05f;
        Editor().m_fViewBottom = -0.05f;
        Editor().m_fViewTop = 1.05f;
        Editor().update();
    };
    // The black mark stands at the strength along the curve's x axis, in the middle of the view's height.
    const auto MarkAt = [&](const QImage& cImage, float u)
    {
        const QPoint cAt = Editor().mapFrom(m_pDialog.get(), At(u, 0.5f));
        for (int dx = -2; dx <= 2; ++dx)
            if (cImage.pixel(cAt.x() + dx, cAt.y()) == qRgb(0, 0, 0))
                return true;
        return false;
    };
    OpenAt(0.5);
    ASSERT_TRUE(Show());
    const QImage cHalf = Grab();
    EXPECT_TRUE(MarkAt(cHalf, 0.5f));
    EXPECT_FALSE(MarkAt(cHalf, 0.25f));
    OpenAt(0.25);
    const QImage cQuarter = Grab();
    EXPECT_TRUE(MarkAt(cQuarter, 0.25f));
    EXPECT_FALSE(MarkAt(cQuarter, 0.5f));
}
