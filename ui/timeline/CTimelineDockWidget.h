#pragma once
// CTimelineDockWidget: the dock titled "Timeline" that shows and edits the timeline record of the active
// model and plays the timeline. It keeps its own current and end frame for playback; every other value is
// read from the active model's record and written back as a changed copy through
// CTreeModel::SetTimelineData (frames alone through SetTimelineCurrentFrame). The active model is the
// model of the active display system when that is a tree document; without one the slots do nothing.
//
// The main window calls Advance from its idle passes (and keeps them coming while it answers true) and
// UpdateControls when another document becomes active. While m_bUpdating is set the slots that write to
// the model return at once, so that filling the controls from the model writes nothing back; a spin drag
// (press to release on the speed or end-frame box) is one undo step under which every value applies live.
//
// What the dock needs of the windows above it (the FBX scene of the active tree window, the growth wizard)
// comes through SHost, which the main window installs; without it there is no FBX scene and no wizard.
// Playback reads milliseconds from a clock that tests may replace.
//
// Threading: GUI thread only.

#include <QDockWidget>

#include <cstdint>
#include <functional>

class CFbxWrapper;
class CTreeModel;
class Ui_Timeline;
struct STimelineData;

class CTimelineDockWidget : public QDockWidget
{
    Q_OBJECT

public:
    struct SHost
    {
        // The active tree window's FBX scene; null when it has none.
        std::function<CFbxWrapper*()> m_fnActiveFbxScene;
        // Runs the growth wizard dialog (which calls GrowthWizard back when it is accepted).
        std::function<void()> m_fnGrowthWizard;
    };

    explicit CTimelineDockWidget(QWidget* pParent = nullptr);
    ~CTimelineDockWidget() override;

    void SetHost(SHost sHost) { m_sHost = std::move(sHost); }
    // The milliseconds of a monotonic clock; the default is the process's steady clock.
    void SetClock(std::function<std::int64_t()> fnNowMs) { m_fnNowMs = std::move(fnNowMs); }

    // One playback step; whether playback still runs.
    bool Advance();
    // Refreshes every control from the active model's record; writes nothing to it.
    void UpdateControls();
    // The refreshes asked for so far.
    int GetControlUpdates() const { return m_nControlUpdates; }
    void GetStartEnd(unsigned int& uiStart, unsigned int& uiEnd) const;
    // The frame clamped to the first..last frame, reported to the model.
    void SetFrame(unsigned int uiFrame);
    // The frame moved by nFrames, clamped to the first..last frame.
    void Step(int nFrames);
    // Checks the growth box and switches the active model's growth on.
    void GrowthWizard();
    // Hands the dock's frame to the model and shows it in the frame box.
    void ReportNewCurrentFrame();
    // The slider's range from the first to the last frame, the frame moved inside it.
    void UpdateFrameSlider();

    Ui_Timeline* Form() const { return m_pUi; }
    unsigned int GetFrame() const { return m_uiFrame; }
    bool IsPlaying() const { return m_bPlaying; }
    float GetFrameRemainder() const { return m_fFrameRemainder; }

    // The number text of a playback rate: at most six significant digits, fixed notation unless the
    // decimal exponent is below -4 or at least 6, no trailing zeros.
    static QString RateText(double dRate);
    // The frame box's number: optional blanks and sign, then the leading digits (none reads as 0), the
    // digits saturating far beyond any frame; clamped to uiFirst..uiLast.
    static unsigned int FrameFromText(const QString& strText, unsigned int uiFirst, unsigned int uiLast);
    // The frames a timed step advances by: the carried remainder plus the rate's frames in the
    // milliseconds, whole frames limited to the frame range so that a huge rate cannot wrap the frame.
    static std::uint32_t TimedFrames(float fRate, std::int64_t nMilliseconds, float& fRemainder,
                                     unsigned int uiRange);

public slots:
    void SlotSliderMoved(int nValue);
    void SlotEditingFinished();
    void SlotStop();
    void SlotPlay();
    void SlotStepBack();
    void SlotStepForward();
    void SlotGrowth(bool bState);
    void SlotRewind();
    void SlotWizard();
    void SlotForces(bool bState);
    void SlotForceIterations(int nSelection);
    void SlotWind(bool bState);
    void BranchRateStartScroll();
    void BranchRateChanged(double dValue);
    void BranchRateDone();
    void EndFrameStartScroll();
    void EndFrameChanged(double dValue);
    void EndFrameDone();
    void EndScroll();
    void SlotGrowthCurve();
    void SlotWindCurve();
    void PlaybackFPSChanged();
    void PlaybackFPSChanged(int nIndex);

private:
    // The active tree document's model, or null.
    static CTreeModel* ActiveModel();
    CFbxWrapper* ActiveFbxScene() const;
    // The playback rate box's text as a rate; 0 for "all frames" and anything not a number.
    float PlaybackRate() const;
    // The slider at the dock's frame.
    void ShowFrameOnSlider();
    // Opens the curve editor on one of the record's curves at the button's top-right corner.
    void EditCurve(bool bGrowth, QWidget* pButton);
    // Edits the active model's record: fnEdit changes a copy (and may act on the model before it is
    // stored), the model stores the copy, fnStored acts on what is stored, then the controls are refreshed
    // and the active view redrawn. Nothing while the controls are refreshed or without an active model;
    // whether the record was stored.
    bool EditRecord(const std::function<void(CTreeModel&, STimelineData&)>& fnEdit,
                    const std::function<void(CTreeModel&)>& fnStored = {});
    // Records the undo step of a spin drag on the model's record and marks the drag.
    void RecordUndoStep(CTreeModel& cModel, const char* pszLabel);
    // Milliseconds since the playback clock last started, restarting it.
    std::int64_t RestartPlaybackClock();

    bool m_bUpdating = false;
    Ui_Timeline* m_pUi = nullptr;
    bool m_bSpinning = false;
    bool m_bPlaying = false;
    // The playback clock's start in the clock's milliseconds, and whether it was started.
    std::int64_t m_nPlaybackStart = 0;
    bool m_bPlaybackClockValid = false;
    unsigned int m_uiFrame = 0;
    unsigned int m_uiFirstFrame = 0;
    unsigned int m_uiLastFrame = 1;
    float m_fFrameRemainder = 0.0f;

    int m_nControlUpdates = 0;
    SHost m_sHost;
    std::function<std::int64_t()> m_fnNowMs;
};
