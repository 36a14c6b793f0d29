/*
 * Drives timeline playback and keeps the controls, the active model's record and the FBX scene on
 * the same frame. The slider is the hub: playback, the step buttons and the frame box move it, and
 * its valueChanged signal brings the frame to the model and, if there is one, to the scene. Most
 * other edits go through EditRecord, which copies the record, changes the copy, stores it and
 * refreshes the controls. UpdateControls runs the other way, from record to controls, under
 * m_bUpdating so that the signals it causes write nothing back. A new frame has to reach the model
 * before UpdateControls runs, because a differing frame in the record wins over the dock's own.
 */
#include "ui/timeline/CTimelineDockWidget.h"

#include "ui/properties/CSplineButton.h"
#include "ui/timeline/ActiveTimelineModel.h"
#include "ui/timeline/Ui_Timeline.h"
#include "ui/widgets/ActiveViewRedraw.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CNoWheelComboBox.h"
#include "ui/widgets/CSmartSlider.h"
#include "ui/widgets/CSplineEditorHost.h"
#include "ui/widgets/SpinFieldWiring.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlSysApp.h"
#include "model/document/CTreeDocument.h"
#include "model/tree/CTreeModel.h"
#include "scene/CFbxWrapper.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using dvmodel::App;

namespace
{
// Rates below this play every frame.
constexpr float c_fAllFrames = 0.00001f;
// The force iterations of the smoothing choices, in list order.
constexpr int c_anForceIterations[] = {1, 20, 100, 1000, 10000};
// The slider counts in ints: frames beyond stay at its end.
constexpr unsigned int c_uiMaxSliderFrame = static_cast<unsigned int>(INT_MAX);

void ShowCurve(CSplineButton* pButton, CSplineProperty* pCurve)
{
    // No curve is passed as an empty list, not as a list holding a null pointer.
    std::vector<OrlProperty*> vCurves;
    if (pCurve != nullptr)
        vCurves.push_back(pCurve);
    pButton->SetSplineProperty(vCurves, true, false);
}
} // namespace

CTimelineDockWidget::CTimelineDockWidget(QWidget* pParent) : QDockWidget(pParent), m_pUi(new Ui_Timeline)
{
    // Set before anything can play, so that Advance has a clock even when SetClock is not called.
    m_fnNowMs = []()
    {
        return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now().time_since_epoch())
                                             .count());
    };
    m_pUi->setupUi(this);
    Ui_Timeline& ui = *m_pUi;
    // Done before the connections below, so these initial values do not reach SlotSliderMoved.
    ui.m_pwTimeSlider->setRange(static_cast<int>(m_uiFirstFrame), static_cast<int>(m_uiLastFrame));
    ui.m_pwTimeSlider->setOrientation(Qt::Horizontal);
    ui.m_pwTimeSlider->setTracking(true);
    ui.m_pwTimeSlider->setPageStep(30);

    connect(ui.m_pwTimeSlider, &QSlider::valueChanged, this, &CTimelineDockWidget::SlotSliderMoved);
    connect(ui.m_pwFrameBox, &QLineEdit::editingFinished, this, &CTimelineDockWidget::SlotEditingFinished);
    connect(ui.m_pwStop, &QPushButton::clicked, this, &CTimelineDockWidget::SlotStop);
    connect(ui.m_pwPlay, &QPushButton::clicked, this, &CTimelineDockWidget::SlotPlay);
    connect(ui.m_pwStepBack, &QPushButton::clicked, this, &CTimelineDockWidget::SlotStepBack);
    connect(ui.m_pwStepForward, &QPushButton::clicked, this, &CTimelineDockWidget::SlotStepForward);
    connect(ui.m_pwRewind, &QPushButton::clicked, this, &CTimelineDockWidget::SlotRewind);
    // PlaybackFPSChanged is overloaded, so the casts pick which version each signal calls.
    const auto pfnRateEdited =
        static_cast<void (CTimelineDockWidget::*)()>(&CTimelineDockWidget::PlaybackFPSChanged);
    const auto pfnRateChosen =
        static_cast<void (CTimelineDockWidget::*)(int)>(&CTimelineDockWidget::PlaybackFPSChanged);
    // Enter in the box emits both signals, so the handler runs twice. The second run parses the
    // text the first one wrote and stores the same rate.
    connect(ui.m_pPlaybackFPS->lineEdit(), &QLineEdit::editingFinished, this, pfnRateEdited);
    connect(ui.m_pPlaybackFPS->lineEdit(), &QLineEdit::returnPressed, this, pfnRateEdited);
    connect(ui.m_pPlaybackFPS, QOverload<int>::of(&QComboBox::currentIndexChanged), this, pfnRateChosen);
    // QGroupBox emits clicked for the user's action but not for setChecked, so filling the box
    // from the record does not call SlotGrowth. The wind and force groups are wired the same way.
    connect(ui.m_pwGrowth, &QGroupBox::clicked, this, &CTimelineDockWidget::SlotGrowth);
    connect(ui.m_pwGrowthCurve, &QPushButton::clicked, this, &CTimelineDockWidget::SlotGrowthCurve);
    connect(ui.m_pwGrowthWizard, &QPushButton::clicked, this, &CTimelineDockWidget::SlotWizard);
    dvforms::ConnectSpinField(ui.m_pwBranchRate, this, &CTimelineDockWidget::BranchRateChanged,
                              &CTimelineDockWidget::BranchRateDone,
                              &CTimelineDockWidget::BranchRateStartScroll, &CTimelineDockWidget::EndScroll);
    dvforms::ConnectSpinField(ui.m_pwEndFrame, this, &CTimelineDockWidget::EndFrameChanged,
                              &CTimelineDockWidget::EndFrameDone, &CTimelineDockWidget::EndFrameStartScroll,
                              &CTimelineDockWidget::EndScroll);
    connect(ui.m_pwWind, &QGroupBox::clicked, this, &CTimelineDockWidget::SlotWind);
    connect(ui.m_pwWindCurve, &QPushButton::clicked, this, &CTimelineDockWidget::SlotWindCurve);
    connect(ui.m_pwAnimateForces, &QGroupBox::clicked, this, &CTimelineDockWidget::SlotForces);
    // Unlike clicked, currentIndexChanged is also emitted when code sets the index. Only
    // m_bUpdating keeps a refresh from writing the choice back.
    connect(ui.m_pwForceSmoothing, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CTimelineDockWidget::SlotForceIterations);

    // The transport buttons show the style's media pictures.
    const struct
    {
        QPushButton* m_pButton;
        QStyle::StandardPixmap m_ePicture;
    } asPictures[] = {{ui.m_pwRewind, QStyle::SP_MediaSkipBackward},
                      {ui.m_pwStop, QStyle::SP_MediaStop},
                      {ui.m_pwPlay, QStyle::SP_MediaPlay},
                      {ui.m_pwLoop, QStyle::SP_BrowserReload},
                      {ui.m_pwStepBack, QStyle::SP_MediaSeekBackward},
                      {ui.m_pwStepForward, QStyle::SP_MediaSeekForward}};
    for (const auto& sPicture : asPictures)
        sPicture.m_pButton->setIcon(style()->standardIcon(sPicture.m_ePicture));

    ui.m_pwAnimateForces->setEnabled(false);
    ui.m_pwAnimateForces->hide();
    // The contents stay disabled until UpdateControls finds an active model.
    ui.dockWidgetContents->setEnabled(false);
}

CTimelineDockWidget::~CTimelineDockWidget()
{
    // The contents go first, while the form still stands: a field that loses the focus as they go
    // finishes its editing, and the guard keeps that from reaching the model.
    m_bUpdating = true;
    m_bSpinning = false;
    // Deleting a child widget takes it off its parent's list, so the QDockWidget destructor does
    // not delete it again.
    delete m_pUi->dockWidgetContents;
    delete m_pUi;
}

// --- Finding the model -------------------------------------------------------------------------------------

CTreeModel* CTimelineDockWidget::ActiveModel()
{
    return ActiveTimelineModel();
}

CFbxWrapper* CTimelineDockWidget::ActiveFbxScene() const
{
    return m_sHost.m_fnActiveFbxScene ? m_sHost.m_fnActiveFbxScene() : nullptr;
}

// --- Playback -------------------------------------------------------------------------------------------------

std::int64_t CTimelineDockWidget::RestartPlaybackClock()
{
    const std::int64_t nNow = m_fnNowMs();
    // The first call after the clock was marked invalid gives 0, since there is no start to
    // measure from. With a start at 1000 and a clock now at 1040 the result is 40, and the next
    // measurement starts at 1040. A clock that steps back counts as 0.
    const std::int64_t nElapsed =
        m_bPlaybackClockValid ? std::max<std::int64_t>(0, nNow - m_nPlaybackStart) : 0;
    m_nPlaybackStart = nNow;
    m_bPlaybackClockValid = true;
    return nElapsed;
}

float CTimelineDockWidget::PlaybackRate() const
{
    bool bNumber = false;
    const double dRate = m_pUi->m_pPlaybackFPS->currentText().trimmed().toDouble(&bNumber);
    if (!bNumber || !std::isfinite(dRate))
        return 0.0f;
    // Narrowed within the float range: a typed 1e300 is no float.
    constexpr double dMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(dRate, -dMax, dMax));
}

// The fraction left over is carried to the next step, so slow rates and short steps lose no time.
// At 30 frames a second with a remainder of 0.25, 50 ms make 0.25 + 1.5 = 1.75: one frame,
// remainder 0.75. The next 50 ms make 2.25: two frames, remainder 0.25.
std::uint32_t CTimelineDockWidget::TimedFrames(float fRate, std::int64_t nMilliseconds, float& fRemainder,
                                               unsigned int uiRange)
{
    // In double, so that a huge rate gives a huge number and not an integer conversion out of range.
    const double dFrames = static_cast<double>(fRemainder) +
                           static_cast<double>(fRate) / 1000.0 * static_cast<double>(nMilliseconds);
    // Written as a negation so that a NaN also ends up here and is reset to a remainder of 0,
    // instead of reaching the integer conversion below.
    if (!(dFrames >= 1.0))
    {
        fRemainder = std::isfinite(dFrames) && dFrames > 0.0 ? static_cast<float>(dFrames) : 0.0f;
        return 0;
    }
    const double dWhole = std::floor(dFrames);
    if (dWhole > static_cast<double>(uiRange))
    {
        // The whole frames above the limit are dropped and only the fraction is carried on.
        // Otherwise one long pause would keep pushing the following steps forward.
        fRemainder = static_cast<float>(dFrames - dWhole);
        return uiRange;
    }
    fRemainder = static_cast<float>(dFrames - dWhole);
    return static_cast<std::uint32_t>(dWhole);
}

bool CTimelineDockWidget::Advance()
{
    if (!m_bPlaying)
        return false;
    const float fRate = PlaybackRate();
    // Wider than the frames, so that the step cannot wrap past the last frame.
    std::uint64_t uiFrame = m_uiFrame;
    // In this mode one call is one frame, whatever time has passed, so the speed follows how often
    // Advance is called.
    if (fRate < c_fAllFrames)
        ++uiFrame;
    else
    {
        const std::int64_t nMilliseconds = RestartPlaybackClock();
        // The limit is one more than the distance from first to last frame, so a capped step
        // passes the end from any frame. For 0..100 it is 101, which takes even frame 0 to 101 and
        // ends an unlooped run.
        uiFrame += TimedFrames(fRate, nMilliseconds, m_fFrameRemainder, m_uiLastFrame - m_uiFirstFrame + 1);
    }
    if (m_pUi->m_pwLoop->isChecked())
    {
        // A range of one frame would make the modulo below divide by zero.
        if (m_uiLastFrame == m_uiFirstFrame)
            uiFrame = m_uiFirstFrame;
        else
            uiFrame = m_uiFirstFrame + (uiFrame - m_uiFirstFrame) % (m_uiLastFrame - m_uiFirstFrame);
    }
    else if (uiFrame > m_uiLastFrame)
    {
        // Playback ends on passing the last frame, not on reaching it. Going from 99 to 100 in
        // 0..100 still returns true; the next step gives 101, which is held at 100 and returns
        // false.
        uiFrame = m_uiLastFrame;
        m_bPlaying = false;
    }
    m_uiFrame = static_cast<unsigned int>(uiFrame);
    // The slider's signal then reports the frame to the model and the scene, so m_uiFrame has to
    // be set first. A timed step of zero frames leaves the slider where it is, and no signal is
    // sent.
    ShowFrameOnSlider();
    return m_bPlaying;
}

void CTimelineDockWidget::SlotPlay()
{
    m_bPlaying = true;
    // Marking the clock invalid makes the restart begin at this moment, so the time spent stopped
    // is not played back as a jump. The old fraction of a frame is dropped for the same reason.
    m_bPlaybackClockValid = false;
    RestartPlaybackClock();
    m_fFrameRemainder = 0.0f;
}

void CTimelineDockWidget::SlotStop()
{
    m_bPlaying = false;
}

// --- Frames ------------------------------------------------------------------------------------------------

void CTimelineDockWidget::ShowFrameOnSlider()
{
    // The slider's value is the offset from the first frame, and SlotSliderMoved adds the first
    // frame back. m_uiFirstFrame stays 0 throughout this class, so the two numbers are equal.
    m_pUi->m_pwTimeSlider->setValue(
        static_cast<int>(std::min(m_uiFrame - m_uiFirstFrame, c_uiMaxSliderFrame)));
}

void CTimelineDockWidget::GetStartEnd(unsigned int& uiStart, unsigned int& uiEnd) const
{
    uiStart = m_uiFirstFrame;
    uiEnd = m_uiLastFrame;
}

void CTimelineDockWidget::ReportNewCurrentFrame()
{
    // Without a model the frame box is still brought up to date.
    if (CTreeModel* pModel = ActiveModel())
        pModel->SetTimelineCurrentFrame(m_uiFrame);
    m_bUpdating = true;
    m_pUi->m_pwFrameBox->setText(QString::number(m_uiFrame));
    // The guard is clear from here on, even for a caller that had set it. SetFrame relies on this
    // when UpdateControls calls it: with the guard still set, SlotEditingFinished would return
    // before moving the slider.
    m_bUpdating = false;
}

void CTimelineDockWidget::UpdateFrameSlider()
{
    // When the new range excludes the slider's value, Qt moves the value inside and emits
    // valueChanged. Outside a refresh SlotSliderMoved then corrects the frame at once; during a
    // refresh it returns early and the check below does the work. Shortening the end from 100 to
    // 60 at frame 80 gives frame 60 either way.
    m_pUi->m_pwTimeSlider->setRange(static_cast<int>(std::min(m_uiFirstFrame, c_uiMaxSliderFrame)),
                                    static_cast<int>(std::min(m_uiLastFrame, c_uiMaxSliderFrame)));
    if (m_uiFrame > m_uiLastFrame || m_uiFrame < m_uiFirstFrame)
    {
        m_uiFrame = m_uiFrame > m_uiLastFrame ? m_uiLastFrame : m_uiFirstFrame;
        ReportNewCurrentFrame();
    }
}

void CTimelineDockWidget::SetFrame(unsigned int uiFrame)
{
    m_uiFrame = std::clamp(uiFrame, m_uiFirstFrame, m_uiLastFrame);
    // This has to come first, since it writes the frame into the box and SlotEditingFinished reads
    // the frame back from the box. In the other order the old text would undo the change.
    ReportNewCurrentFrame();
    SlotEditingFinished();
}

void CTimelineDockWidget::Step(int nFrames)
{
    // Widened to a signed type so that a step below zero can be clamped: frame 3 moved by -10
    // gives -7 and ends at the first frame instead of wrapping to a huge number.
    const std::int64_t nFrame = static_cast<std::int64_t>(m_uiFrame) + nFrames;
    m_uiFrame = static_cast<unsigned int>(std::clamp<std::int64_t>(nFrame, m_uiFirstFrame, m_uiLastFrame));
    // Reported before the refresh, because UpdateControls would otherwise find the old frame in
    // the record and go back to it.
    ReportNewCurrentFrame();
    UpdateControls();
    SlotEditingFinished();
}

// Parsing stops at the first character that is not a digit. With a range of 0..100, " 12abc" gives
// 12, "5000" gives 100, and "-5" and empty text give 0. uiFirst must not exceed uiLast, as
// std::clamp requires.
unsigned int CTimelineDockWidget::FrameFromText(const QString& strText, unsigned int uiFirst,
                                                unsigned int uiLast)
{
    const std::string strBytes = strText.toStdString();
    std::size_t i = 0;
    while (i < strBytes.size() && (strBytes[i] == ' ' || strBytes[i] == '\t'))
        ++i;
    bool bNegative = false;
    if (i < strBytes.size() && (strBytes[i] == '-' || strBytes[i] == '+'))
        bNegative = strBytes[i++] == '-';
    // Saturating: twenty digits are no frame, but they are a number above every frame.
    std::uint64_t uiValue = 0;
    // Held at the 32-bit maximum after every digit, so the next multiplication by ten always fits
    // in 64 bits, however long the text is.
    constexpr std::uint64_t uiSaturated = std::numeric_limits<std::uint32_t>::max();
    for (; i < strBytes.size() && strBytes[i] >= '0' && strBytes[i] <= '9'; ++i)
        uiValue =
            std::min<std::uint64_t>(uiValue * 10 + static_cast<unsigned>(strBytes[i] - '0'), uiSaturated);
    // Zero with a minus sign is not treated as negative and goes through the normal clamp.
    if (bNegative && uiValue != 0)
        return uiFirst;
    return static_cast<unsigned int>(std::clamp<std::uint64_t>(uiValue, uiFirst, uiLast));
}

void CTimelineDockWidget::SlotSliderMoved(int nValue)
{
    if (m_bUpdating)
        return;
    m_uiFrame = m_uiFirstFrame + static_cast<unsigned int>(std::max(0, nValue));
    // Runs even without an active model, so the frame box follows the slider. It also has to
    // precede UpdateControls below, which takes a differing frame in the record as the one to
    // show.
    ReportNewCurrentFrame();
    if (ActiveModel() == nullptr)
        return;
    if (CFbxWrapper* pScene = ActiveFbxScene())
    {
        pScene->GoToTimelineFrame(static_cast<long>(m_uiFrame));
        UpdateControls();
        RedrawActiveView();
    }
}

void CTimelineDockWidget::SlotEditingFinished()
{
    if (m_bUpdating || ActiveModel() == nullptr)
        return;
    QLineEdit* pBox = m_pUi->m_pwFrameBox;
    m_uiFrame = FrameFromText(pBox->text(), m_uiFirstFrame, m_uiLastFrame);
    // If the slider moves, its signal reports the frame to the model through SlotSliderMoved. If
    // it already stands there, nothing is emitted.
    ShowFrameOnSlider();
    // Replaces what was typed by the frame actually used, for example 100 after "5000" in 0..100,
    // and selects it so that the next typing overwrites it.
    pBox->setText(QString::number(m_uiFrame));
    pBox->selectAll();
    if (CFbxWrapper* pScene = ActiveFbxScene())
    {
        pScene->GoToTimelineFrame(
            static_cast<long>(FrameFromText(pBox->text(), m_uiFirstFrame, m_uiLastFrame)));
        UpdateControls();
        RedrawActiveView();
    }
}

void CTimelineDockWidget::SlotStepBack()
{
    // The test also keeps the unsigned frame from wrapping below zero.
    if (m_uiFrame > m_uiFirstFrame)
        --m_uiFrame;
    ShowFrameOnSlider();
    // A slider that moved has already reported the frame. This call covers the case where it did
    // not move, as at either end of the range.
    ReportNewCurrentFrame();
}

void CTimelineDockWidget::SlotStepForward()
{
    if (m_uiFrame < m_uiLastFrame)
        ++m_uiFrame;
    ShowFrameOnSlider();
    ReportNewCurrentFrame();
}

void CTimelineDockWidget::SlotRewind()
{
    m_bPlaying = false;
    m_uiFrame = m_uiFirstFrame;
    // Offset 0 is the first frame.
    m_pUi->m_pwTimeSlider->setValue(0);
    ReportNewCurrentFrame();
    UpdateControls();
}

// --- Refresh ---------------------------------------------------------------------------------------------------

void CTimelineDockWidget::UpdateControls()
{
    // Counted before the model is looked up, so a refresh without a model counts too.
    ++m_nControlUpdates;
    Ui_Timeline& ui = *m_pUi;
    CTreeModel* pModel = ActiveModel();
    if (pModel == nullptr)
    {
        // Emptied so that the buttons do not go on showing curves of a model that is no longer
        // active.
        ShowCurve(ui.m_pwGrowthCurve, nullptr);
        ShowCurve(ui.m_pwWindCurve, nullptr);
        ui.dockWidgetContents->setEnabled(false);
        return;
    }
    // The setters below emit change signals, and the guard makes the slots behind them return
    // without storing half-filled controls.
    m_bUpdating = true;
    // This must be a copy, because the frame steps below write to the model. Say the dock is at
    // frame 80 and the new model has end 60 and current frame 10: UpdateFrameSlider reports 60 to
    // the model, and only the copy still holds the 10 that SetFrame then restores.
    const STimelineData sData = pModel->GetTimelineData();
    ShowCurve(ui.m_pwGrowthCurve, sData.m_pGrowthCurve);
    ShowCurve(ui.m_pwWindCurve, sData.m_pWindCurve);
    ui.dockWidgetContents->setEnabled(true);
    ui.m_pwEndLabel->setEnabled(true);
    ui.m_pwEndFrame->setEnabled(true);
    ui.m_pwBranchRate->setValue(sData.m_fBranchRateGUI);
    ui.m_pwEndFrame->setValue(sData.m_uiEndFrame);
    ui.m_pwGrowth->setChecked(sData.m_bGrowth);
    ui.m_pwBranchRate->setEnabled(sData.m_bGrowth);
    ui.m_pwBranchRateLabel->setEnabled(sData.m_bGrowth);
    ui.m_pwGrowthCurve->setEnabled(sData.m_bGrowth);
    ui.m_pwWindCurve->setEnabled(sData.m_bWind);
    ui.m_pwFrameBox->setText(QString::number(m_uiFrame));
    ui.m_pwAnimateForces->setChecked(sData.m_bForces);
    ui.m_pwWind->setChecked(sData.m_bWind);
    // An empty rate text stands for playing every frame, which is the first entry of the list.
    if (sData.m_strPlaybackFPS.empty())
        ui.m_pPlaybackFPS->setCurrentIndex(0);
    else
        ui.m_pPlaybackFPS->setEditText(QString::fromStdString(sData.m_strPlaybackFPS));
    const int* pEnd = std::end(c_anForceIterations);
    // A count of 100 selects index 2. A count that is not in the list, such as 50, shows the first
    // choice, while the record keeps its 50 because the guard blocks the write.
    const int* pFound = std::find(std::begin(c_anForceIterations), pEnd, sData.m_nForceIterations);
    ui.m_pwForceSmoothing->setCurrentIndex(pFound != pEnd ? static_cast<int>(pFound - c_anForceIterations)
                                                          : 0);
    const unsigned int uiEnd = std::min(sData.m_uiEndFrame, c_uiMaxSliderFrame);
    if (uiEnd != m_uiLastFrame)
    {
        m_uiLastFrame = uiEnd;
        UpdateFrameSlider();
    }
    // SetFrame clamps, so a current frame beyond the end is replaced in the record by the last
    // frame. It may also refresh the controls again from inside this call; that ends because dock
    // and record then agree.
    if (sData.m_uiCurrentFrame != m_uiFrame)
        SetFrame(sData.m_uiCurrentFrame);
    if (CFbxWrapper* pScene = ActiveFbxScene())
        pScene->GoToTimelineFrame(static_cast<long>(m_uiFrame));
    m_bUpdating = false;
}

// --- Editing the record ------------------------------------------------------------------------------------

void CTimelineDockWidget::GrowthWizard()
{
    // setChecked does not emit clicked, so SlotGrowth does not run and the record is written here.
    // The box is checked even when there is no active model.
    m_pUi->m_pwGrowth->setChecked(true);
    CTreeModel* pModel = ActiveModel();
    if (pModel == nullptr)
        return;
    STimelineData sData = pModel->GetTimelineData();
    sData.m_bGrowth = true;
    pModel->SetTimelineData(sData);
    pModel->Invalidate();
    UpdateControls();
    RedrawActiveView();
}

bool CTimelineDockWidget::EditRecord(const std::function<void(CTreeModel&, STimelineData&)>& fnEdit,
                                     const std::function<void(CTreeModel&)>& fnStored)
{
    CTreeModel* pModel = m_bUpdating ? nullptr : ActiveModel();
    if (pModel == nullptr)
        return false;
    // Starting from the whole record means that fields fnEdit does not touch are stored back as
    // they were.
    STimelineData sData = pModel->GetTimelineData();
    fnEdit(*pModel, sData);
    pModel->SetTimelineData(sData);
    if (fnStored)
        fnStored(*pModel);
    // Reads the record again, so the controls show what the model kept, not what was asked for.
    UpdateControls();
    RedrawActiveView();
    return true;
}

void CTimelineDockWidget::SlotGrowth(bool bState)
{
    const bool bStored = EditRecord([bState](CTreeModel&, STimelineData& sData) { sData.m_bGrowth = bState; },
                                    [](CTreeModel& cModel) { cModel.Invalidate(); });
    // The property bars are redrawn only if the record was stored; a call during a refresh or
    // without a model changes nothing.
    if (bStored && App() != nullptr)
        App()->RedrawPropertyBars(true, false);
}

void CTimelineDockWidget::SlotWind(bool bState)
{
    EditRecord([bState](CTreeModel&, STimelineData& sData) { sData.m_bWind = bState; });
}

void CTimelineDockWidget::SlotForces(bool bState)
{
    EditRecord(
        [bState](CTreeModel& cModel, STimelineData& sData)
        {
            sData.m_bForces = bState;
            cModel.Invalidate();
        });
}

void CTimelineDockWidget::SlotForceIterations(int nSelection)
{
    // A combo box without a selection reports -1, which must not be used as an index. Selection 3
    // stores 1000.
    if (nSelection < 0 || nSelection >= static_cast<int>(std::size(c_anForceIterations)))
        return;
    EditRecord([nSelection](CTreeModel&, STimelineData& sData)
               { sData.m_nForceIterations = c_anForceIterations[nSelection]; });
}

void CTimelineDockWidget::BranchRateDone()
{
    // The value is read from the box, not passed in, so a live change during a drag and a finished
    // edit share this path.
    EditRecord(
        [this](CTreeModel&, STimelineData& sData)
        {
            constexpr double dMax = std::numeric_limits<float>::max();
            sData.m_fBranchRateGUI =
                static_cast<float>(std::clamp(m_pUi->m_pwBranchRate->value(), -dMax, dMax));
        });
}

void CTimelineDockWidget::EndFrameDone()
{
    EditRecord(
        [this](CTreeModel&, STimelineData& sData)
        {
            // Truncated toward zero; the field's limits keep it in 0..100000000, and documents hold frames
            // to ints.
            const double dEnd = std::trunc(m_pUi->m_pwEndFrame->value());
            sData.m_uiEndFrame =
                dEnd >= 0.0
                    ? static_cast<unsigned int>(std::min(dEnd, static_cast<double>(c_uiMaxSliderFrame)))
                    : 0u;
            // With the dock's end already updated, UpdateControls sees no difference and leaves
            // the slider's range alone, so the second function has to set it.
            m_uiLastFrame = sData.m_uiEndFrame;
        },
        [this](CTreeModel&) { UpdateFrameSlider(); });
}

void CTimelineDockWidget::BranchRateStartScroll()
{
    CTreeModel* pModel = m_bUpdating ? nullptr : ActiveModel();
    if (pModel == nullptr)
        return;
    // Taken at the press, before the first live change is stored, so the step holds the value from
    // before the drag.
    RecordUndoStep(*pModel, "BranchRate change");
}

void CTimelineDockWidget::EndFrameStartScroll()
{
    CTreeModel* pModel = m_bUpdating ? nullptr : ActiveModel();
    if (pModel == nullptr)
        return;
    RecordUndoStep(*pModel, "EndFrame change");
}

void CTimelineDockWidget::RecordUndoStep(CTreeModel& cModel, const char* pszLabel)
{
    // The timeline's values are the model's settings, which its document's own element carries: the
    // step holds that element (the model itself is no element of the document).
    CTreeDocument* pDocument = cModel.GetDocument();
    // The cast gives both branches of the conditional a common pointer type. A model without a
    // document is recorded itself.
    App()->AddToUndoBuffer(pDocument != nullptr ? static_cast<OrlSandboxIcon*>(pDocument) : &cModel, pszLabel,
                           false);
    // Set only after the step is recorded, since BranchRateChanged and EndFrameChanged start
    // writing to the model once it is true.
    m_bSpinning = true;
}

void CTimelineDockWidget::EndScroll()
{
    // Both spin boxes share this flag and this slot.
    m_bSpinning = false;
}

void CTimelineDockWidget::BranchRateChanged(double /*dValue*/)
{
    // Outside a drag a change is not applied here; it waits until the edit is finished and
    // BranchRateDone runs.
    if (m_bSpinning)
        BranchRateDone();
}

void CTimelineDockWidget::EndFrameChanged(double /*dValue*/)
{
    if (m_bSpinning)
        EndFrameDone();
}

QString CTimelineDockWidget::RateText(double dRate)
{
    // Six digits also hide the narrowing to float: 29.97 comes back from PlaybackRate as about
    // 29.9699993 and still reads "29.97". 30 reads "30", and 1234567 reads "1.23457e+06", which
    // PlaybackRate can parse again.
    return QString::number(dRate, 'g', 6);
}

void CTimelineDockWidget::PlaybackFPSChanged()
{
    CTreeModel* pModel = m_bUpdating ? nullptr : ActiveModel();
    if (pModel == nullptr)
        return;
    // Setting the index below emits currentIndexChanged, which is connected to the other overload
    // and would enter this function again.
    m_bUpdating = true;
    STimelineData sData = pModel->GetTimelineData();
    const float fRate = PlaybackRate();
    CNoWheelComboBox* pBox = m_pUi->m_pPlaybackFPS;
    // Zero, negative numbers and text that is no number all end here and are stored as an empty
    // text, which UpdateControls shows as the first entry.
    if (!(fRate >= c_fAllFrames))
    {
        sData.m_strPlaybackFPS.clear();
        pBox->setCurrentIndex(0);
        // The index may already be the first one while the text was typed over it.
        pBox->setEditText(pBox->itemText(0));
    }
    else
    {
        const QString strRate = RateText(fRate);
        pBox->setEditText(strRate);
        sData.m_strPlaybackFPS = strRate.toUtf8().toStdString();
    }
    pModel->SetTimelineData(sData);
    m_bUpdating = false;
}

void CTimelineDockWidget::PlaybackFPSChanged(int /*nIndex*/)
{
    // The index is not needed, because the rate is parsed from the box's text. Chosen and typed
    // rates are handled alike.
    PlaybackFPSChanged();
}

// --- Curves and the wizard -------------------------------------------------------------------------------

void CTimelineDockWidget::EditCurve(bool bGrowth, QWidget* pButton)
{
    CTreeModel* pModel = m_bUpdating ? nullptr : ActiveModel();
    if (pModel == nullptr)
        return;
    const STimelineData& sData = pModel->GetTimelineData();
    CSplineProperty* pCurve = bGrowth ? sData.m_pGrowthCurve : sData.m_pWindCurve;
    // Without a curve in the record the editor is not opened.
    if (pCurve == nullptr)
        return;
    std::vector<CEditSpline> vCurves(1);
    // The editor receives the pointer held by the record, so curve edits do not pass through
    // EditRecord.
    vCurves[0].m_pProperty = pCurve;
    App()->EditSplines(vCurves, 2, pButton->mapToGlobal(QPoint(pButton->width() - 1, 0)), 0.0f,
                       static_cast<float>(sData.m_uiEndFrame), -1);
}

void CTimelineDockWidget::SlotGrowthCurve()
{
    EditCurve(true, m_pUi->m_pwGrowthCurve);
}

void CTimelineDockWidget::SlotWindCurve()
{
    EditCurve(false, m_pUi->m_pwWindCurve);
}

void CTimelineDockWidget::SlotWizard()
{
    if (m_sHost.m_fnGrowthWizard)
        m_sHost.m_fnGrowthWizard();
}
