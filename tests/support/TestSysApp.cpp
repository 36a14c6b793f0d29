/*
 * Stands in for the application's services while tests run: calls from the code under test are
 * recorded or counted, and its questions are answered from values and callbacks that a test has
 * set. The state is guarded by m_cMutex, which is not recursive, so a method that holds it must
 * not call another that takes it. Callbacks are therefore copied under the lock and called after
 * it is released, which lets them use this object. InstallSysApp puts the single instance behind
 * OrlSysApp's static pointer, and Clear returns the recorded calls and most settings to their
 * defaults.
 */
#include "tests/support/TestSysApp.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlPropertyContainer.h"

#include <algorithm>
#include <utility>

namespace dvtest
{
void TestSysApp::PrintToConsole(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_vMessages.push_back(text);
}

// Records the call first, so a test sees it whether or not a document is active, then forwards it
// to the document that was active at that moment.
void TestSysApp::AddToUndoBuffer(OrlSandboxIcon* object, const std::string& label, bool created)
{
    IActiveDocument* document = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        m_vUndoCalls.push_back({object, label, created});
        document = m_pActiveDocument;
    }
    // Outside the lock: the document may print.
    if (document != nullptr)
    {
        document->AddToUndoBuffer(object, label, created);
    }
}

// Only forwards; nothing is recorded here, and without an active document the call has no effect.
void TestSysApp::RestorePreviousUndoBuffer()
{
    IActiveDocument* document = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        document = m_pActiveDocument;
    }
    if (document != nullptr)
    {
        document->RestorePreviousUndoBuffer();
    }
}

// Keeps the bare pointer without taking ownership. The caller must set another document or null
// before this one is destroyed, as later calls go through the pointer.
void TestSysApp::SetActiveDocument(IActiveDocument* document)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_pActiveDocument = document;
}

void TestSysApp::SetActiveDisplaySystem(OrlDisplaySystem* system)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_pActiveDisplaySystem = system;
}

OrlDisplaySystem* TestSysApp::GetActiveDisplaySystem()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_pActiveDisplaySystem;
}

// True when the test's flag is set or the active document says so; SetLoading(false) therefore
// does not hide a document that is loading. The document is asked while the lock is held, so its
// IsLoading must not call back into this object.
bool TestSysApp::IsLoading() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_bLoading || (m_pActiveDocument != nullptr && m_pActiveDocument->IsLoading());
}

// Combines flag and document as IsLoading does, with the same limit on what the document may call.
bool TestSysApp::IsUndoing() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_bUndoing || (m_pActiveDocument != nullptr && m_pActiveDocument->IsUndoing());
}

bool TestSysApp::IsActualFileLoad() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_bActualFileLoad;
}

void TestSysApp::UpdateHintFlags(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_vHintFlagUpdates.push_back(text);
}

void TestSysApp::RedrawActiveDisplaySystem()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    ++m_nActiveDisplayRedraws;
}

// Stores the status and returns, so the process lives on and the caller's code after this call
// does run in tests. FatalEnds gives the statuses in call order.
void TestSysApp::EndAfterFatalError(int nStatus)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_vFatalEnds.push_back(nStatus);
}

std::vector<int> TestSysApp::FatalEnds() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_vFatalEnds;
}

void TestSysApp::RedrawMaterialPreview()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    ++m_nMaterialPreviewRedraws;
}

void TestSysApp::RedrawPropertyBars(bool refill, bool immediate)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_vPropertyBarRedraws.push_back({refill, immediate});
}

// Makes a property only through the factory a test has set; without one the caller gets null. The
// factory runs outside the lock, so it may print or query this object.
OrlProperty* TestSysApp::CreateCustomProperty(OrlDataType type, OrlPropertyContainer* owner,
                                              const std::string& name, bool saved)
{
    CustomPropertyFactory factory;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        factory = m_fnCustomProperty;
    }
    return factory ? factory(type, owner, name, saved) : nullptr;
}

// Returns a copy made under the lock, so a test can go through it while other threads keep
// printing. The other getters of recorded lists do the same.
std::vector<std::string> TestSysApp::Messages() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_vMessages;
}

// Takes no lock itself, because Count does and a second lock on the same thread would hang.
bool TestSysApp::Contains(const std::string& text) const
{
    return Count(text) > 0;
}

// Counts messages that contain the text, not its occurrences: with the messages "bad bad" and
// "bad", the text "bad" gives 2. An empty text matches every message.
int TestSysApp::Count(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return static_cast<int>(std::count_if(m_vMessages.begin(), m_vMessages.end(),
                                          [&](const std::string& message)
                                          { return message.find(text) != std::string::npos; }));
}

std::vector<TestSysApp::SUndoCall> TestSysApp::UndoCalls() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_vUndoCalls;
}

std::vector<std::string> TestSysApp::HintFlagUpdates() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_vHintFlagUpdates;
}

int TestSysApp::ActiveDisplayRedraws() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_nActiveDisplayRedraws;
}

void TestSysApp::UpdateMenuStates()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    ++m_nMenuStateUpdates;
}

int TestSysApp::MenuStateUpdates() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_nMenuStateUpdates;
}

int TestSysApp::MaterialPreviewRedraws() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_nMaterialPreviewRedraws;
}

std::vector<TestSysApp::SPropertyBarRedraw> TestSysApp::PropertyBarRedraws() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_vPropertyBarRedraws;
}

// Only notes the address, so no browser starts during a test.
void TestSysApp::OpenURLInNativeBrowser(const std::string& url)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_vOpenedUrls.push_back(url);
}

std::vector<std::string> TestSysApp::OpenedUrls() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_vOpenedUrls;
}

void TestSysApp::ShowActiveWindowProperties()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    ++m_nWindowPropertyShows;
}

void TestSysApp::SetPropertyBarFilter(const std::string& filter)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_strPropertyBarFilter = filter;
}

int TestSysApp::WindowPropertyShows() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_nWindowPropertyShows;
}

std::string TestSysApp::PropertyBarFilter() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_strPropertyBarFilter;
}

void TestSysApp::SetLoading(bool loading)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_bLoading = loading;
}

void TestSysApp::SetUndoing(bool undoing)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_bUndoing = undoing;
}

void TestSysApp::SetActualFileLoad(bool actualFileLoad)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_bActualFileLoad = actualFileLoad;
}

void TestSysApp::SetEditMode(int mode)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_nEditMode = mode;
}

// The cast does not check the number: whatever SetEditMode stored comes back as the enumeration's
// value.
EEditMode TestSysApp::GetEditMode()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return static_cast<EEditMode>(m_nEditMode);
}

// A button outside 0 to 2 has no slot in the array and counts as not pressed.
bool TestSysApp::IsMouseButtonDown(OrlMouseState::EMouseButtonType button)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return button >= 0 && button < 3 && m_abMouseButtonDown[button];
}

// A button outside the array's three slots is ignored, in step with IsMouseButtonDown. The
// navigation methods read the same slots.
void TestSysApp::SetMouseButtonDown(OrlMouseState::EMouseButtonType button, bool down)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    if (button >= 0 && button < 3)
        m_abMouseButtonDown[button] = down;
}

// An empty factory is allowed and makes CreateCustomProperty return null again.
void TestSysApp::SetCustomPropertyFactory(CustomPropertyFactory factory)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_fnCustomProperty = std::move(factory);
}

// The arguments are dropped; a test can see how often this was called but not with which flags.
void TestSysApp::SelectAll(bool, bool)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    ++m_nSelectAllCalls;
}

// Also true while the active document is saving. As in IsLoading, the document is asked under the
// lock and must not call back.
bool TestSysApp::IsSaving() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_bSaving || (m_pActiveDocument != nullptr && m_pActiveDocument->IsSaving());
}

int TestSysApp::SelectAllCalls() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_nSelectAllCalls;
}

void TestSysApp::SetSaving(bool saving)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_bSaving = saving;
}

// --- Node-edit losses, deletion and visibility ---

bool TestSysApp::IsWarningAboutNodeEditLosses() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_bWarnNodeEditLosses;
}

// Notes the number of edits and answers at once with the prepared reply, where a user would be
// asked. NodeEditLossQuestions shows how often and for how many edits the question came.
bool TestSysApp::OkayToClearNodeEdits(int nEdits)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_vNodeEditLossQuestions.push_back(nEdits);
    return m_bOkayToClearNodeEdits;
}

void TestSysApp::SetWarningAboutNodeEditLosses(bool warn)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_bWarnNodeEditLosses = warn;
}

void TestSysApp::SetOkayToClearNodeEdits(bool okay)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_bOkayToClearNodeEdits = okay;
}

std::vector<int> TestSysApp::NodeEditLossQuestions() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_vNodeEditLossQuestions;
}

// --- end of node-edit losses, deletion and visibility ---

// --- Control points and hand drawing ---

void TestSysApp::EndManipulation()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    ++m_nEndManipulationCalls;
}

// The flag is ignored and only the call is counted.
void TestSysApp::OrganizeSandbox(bool)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    ++m_nOrganizeSandboxCalls;
}

// The inner block releases the lock before the base class is asked, so that its GetExePath runs
// without m_cMutex held. An empty m_strExePath means that no path has been set.
std::string TestSysApp::GetExePath() const
{
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        if (!m_strExePath.empty())
            return m_strExePath;
    }
    return OrlSysApp::GetExePath();
}

int TestSysApp::EndManipulationCalls() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_nEndManipulationCalls;
}

int TestSysApp::OrganizeSandboxCalls() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_nOrganizeSandboxCalls;
}

// An empty path removes the override, which is how ShaderTestInstallation gives it back.
void TestSysApp::SetExePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_strExePath = path;
}

// --- end of control points and hand drawing ---

// --- Debug drawing ---

float TestSysApp::GetNormalSize() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_fNormalSize;
}

// Gives the same scaling for either value of the argument.
float TestSysApp::GetDisplayScaling(bool) const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_fDisplayScaling;
}

void TestSysApp::SetNormalSize(float size)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_fNormalSize = size;
}

void TestSysApp::SetDisplayScaling(float scaling)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_fDisplayScaling = scaling;
}

// --- end of debug drawing ---

void TestSysApp::EditColor(const std::string& title, const QColor& color, QObject* receiver, const char* slot,
                           const QPoint& pos)
{
    // Without an editor the request is dropped and the receiver hears nothing. Otherwise the
    // test's function gets the receiver and slot and decides whether and when to deliver a colour.
    ColorEditor fnEdit;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        fnEdit = m_fnEditColor;
    }
    if (fnEdit)
        fnEdit(title, color, receiver, slot, pos);
}

void TestSysApp::DisconnectColor(QObject* receiver, const char* slot)
{
    ColorDisconnector fnDisconnect;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        fnDisconnect = m_fnDisconnectColor;
    }
    if (fnDisconnect)
        fnDisconnect(receiver, slot);
}

// Both functions change under one lock, so no other thread can find the new editor beside the old
// disconnector.
void TestSysApp::SetColorPicker(ColorEditor fnEdit, ColorDisconnector fnDisconnect)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_fnEditColor = std::move(fnEdit);
    m_fnDisconnectColor = std::move(fnDisconnect);
}

// An empty string is the answer when no chooser is set, so no file dialog opens here. The chooser
// runs outside the lock and may use this object.
std::string TestSysApp::GetOpenFilenameAt(QWidget* parent, const std::string& caption,
                                          const std::string& filter, const std::string& path)
{
    OpenFileChooser fnChoose;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        fnChoose = m_fnChooseOpenFile;
    }
    return fnChoose ? fnChoose(parent, caption, filter, path) : std::string();
}

void TestSysApp::SetOpenFileChooser(OpenFileChooser fnChoose)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_fnChooseOpenFile = std::move(fnChoose);
}

// Works like GetOpenFilenameAt but for several files; without a chooser the list is empty.
std::vector<std::string> TestSysApp::GetOpenFilenames(QWidget* parent, const std::string& caption,
                                                      const std::string& filter)
{
    OpenFilesChooser fnChoose;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        fnChoose = m_fnChooseOpenFiles;
    }
    return fnChoose ? fnChoose(parent, caption, filter) : std::vector<std::string>();
}

// Has its own chooser, separate from the two for opening, so a test can answer a save and an open
// differently. Without one the name is empty.
std::string TestSysApp::GetSaveFilename(const std::string& caption, const std::string& filter,
                                        const std::string& suggestedName)
{
    SaveFileChooser fnChoose;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        fnChoose = m_fnChooseSaveFile;
    }
    return fnChoose ? fnChoose(caption, filter, suggestedName) : std::string();
}

void TestSysApp::SetOpenFilesChooser(OpenFilesChooser fnChoose)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_fnChooseOpenFiles = std::move(fnChoose);
}

void TestSysApp::SetSaveFileChooser(SaveFileChooser fnChoose)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_fnChooseSaveFile = std::move(fnChoose);
}

// Brings the object back to a known state between tests; a new recorded list, counter or callback
// needs its reset here, or one test's values reach the next. The active document, the active
// display system, the held characters and the time are not touched, so a test that sets them has
// to put them back itself.
void TestSysApp::Clear()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_vMessages.clear();
    m_vUndoCalls.clear();
    m_vHintFlagUpdates.clear();
    m_nActiveDisplayRedraws = 0;
    m_nMenuStateUpdates = 0;
    m_nMaterialPreviewRedraws = 0;
    m_vFatalEnds.clear();
    m_vPropertyBarRedraws.clear();
    m_vOpenedUrls.clear();
    m_nWindowPropertyShows = 0;
    m_strPropertyBarFilter.clear();
    m_bLoading = false;
    m_bUndoing = false;
    m_bActualFileLoad = false;
    m_nEditMode = 0;
    for (bool& down : m_abMouseButtonDown)
        down = false;
    m_fnCustomProperty = nullptr;
    m_nSelectAllCalls = 0;
    m_bSaving = false;
    m_bWarnNodeEditLosses = false;
    // Not every default is false or zero: node edits may be cleared, VBOs are active, both scales
    // are 1 and the man's height is 6.
    m_bOkayToClearNodeEdits = true;
    m_vNodeEditLossQuestions.clear();
    m_nEndManipulationCalls = 0;
    m_nOrganizeSandboxCalls = 0;
    // Drops an executable path that a living ShaderTestInstallation has set, so clearing in the
    // middle of such a test sends shader lookups elsewhere.
    m_strExePath.clear();
    m_fNormalSize = 1.0f;
    m_fDisplayScaling = 1.0f;
    m_fnMakeOpenGLCurrent = nullptr;
    m_eFanVisibility = FAN_ALWAYS;
    m_bAutoSaving = false;
    m_fManHeight = 6.0f;
    m_fnEditColor = nullptr;
    m_fnDisconnectColor = nullptr;
    m_fnChooseOpenFile = nullptr;
    m_fnChooseOpenFiles = nullptr;
    m_fnChooseSaveFile = nullptr;
    m_bVBOsActive = true;
    m_vVBOFailures.clear();
    m_nControlScheme = 0;
    m_bShiftDown = false;
    m_bExportMode = false;
    m_bCtrlDown = false;
    m_bAltDown = false;
    m_nQuantumBreaks = 0;
    m_fnAssetImport = nullptr;
    m_fnScreenshotMark = nullptr;
    m_nAssetImports = 0;
    m_vShownAssets.clear();
}

bool TestSysApp::VBOsActive()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_bVBOsActive;
}

// Keeps the reason and switches VBOs off as well, so VBOsActive answers false from then on, until
// SetVBOsActive(true) or Clear.
void TestSysApp::NotifyThatVBOsFailed(const std::string& reason)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_vVBOFailures.push_back(reason);
    m_bVBOsActive = false;
}

void TestSysApp::SetVBOsActive(bool active)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_bVBOsActive = active;
}

std::vector<std::string> TestSysApp::VBOFailures() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_vVBOFailures;
}

bool TestSysApp::IsAutoSaving() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_bAutoSaving;
}

float TestSysApp::GetManHeight() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_fManHeight;
}

void TestSysApp::SetAutoSaving(bool autoSaving)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_bAutoSaving = autoSaving;
}

void TestSysApp::SetManHeight(float height)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_fManHeight = height;
}

// Built on first use, so it is ready even when another static's constructor asks for it. Callers
// share this one object, and with it whatever an earlier test left behind.
TestSysApp& SysApp()
{
    static TestSysApp app;
    return app;
}

// From here on, code that goes through OrlSysApp's static pointer reaches the test object. Run it
// before code that uses the services.
void InstallSysApp()
{
    OrlSysApp::m_pOrlSysApp = &SysApp();
}
// Its parameters and result fit CustomPropertyFactory, so a test can pass it to
// SetCustomPropertyFactory. It makes curve properties only; another type or a missing owner gives
// null and creates nothing.
OrlProperty* MakeCurveColumn(OrlDataType type, OrlPropertyContainer* owner, const std::string& name,
                             bool saved)
{
    if (type != ORL_CURVE || owner == nullptr)
    {
        return nullptr;
    }
    auto* pProperty = new CSplineProperty(name, owner, ORL_CURVE);
    pProperty->m_bParentCurve = true;
    // Has to come before GetParentSpline(0), whose result the next line uses without a check.
    pProperty->AllocateParentSpline();
    pProperty->GetParentSpline(0)->SelectPreset(OrlBezierSpline::PRESET_MAX);
    pProperty->SetCustom(true);
    pProperty->SetSaved(saved);
    // When the owner refuses the property, it is still this function's to delete. After success
    // the caller gets a pointer to a property that the owner already lists, and must not delete
    // it.
    if (!owner->AddProperty(pProperty))
    {
        delete pProperty;
        return nullptr;
    }
    return pProperty;
}

// Time stands still until SetTime changes it, so code that measures intervals gives the same
// result in each run.
double TestSysApp::GetTime() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_dTime;
}

void TestSysApp::SetTime(double seconds)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_dTime = seconds;
}

namespace
{
// Maps lower-case ASCII letters to capitals, so 'q' (113) becomes 113 - 97 + 65 = 81, the code of
// 'Q', and both share one slot. The cast to unsigned char keeps characters above 127 from becoming
// negative indices.
int CharacterCode(char c)
{
    const int nCode = static_cast<unsigned char>(c);
    return nCode >= 'a' && nCode <= 'z' ? nCode - 'a' + 'A' : nCode;
}
} // namespace

bool TestSysApp::IsCharacterDown(char c)
{
    const int nCode = CharacterCode(c);
    std::lock_guard<std::mutex> lock(m_cMutex);
    // The range test must stay first, since it guards the array access; a code of 128 or more is
    // reported as not down.
    return nCode < 128 && m_abCharacterDown[nCode];
}

void TestSysApp::SetCharacterDown(char c, bool down)
{
    const int nCode = CharacterCode(c);
    std::lock_guard<std::mutex> lock(m_cMutex);
    // Codes from 128 up are ignored, matching IsCharacterDown. Setting 'a' also sets 'A'.
    if (nCode < 128)
    {
        m_abCharacterDown[nCode] = down;
    }
}

// True with the left button down and the right one up; the middle button does not matter. No lock
// is taken here because IsMouseButtonDown takes it on each call, so the two buttons are read one
// after the other, not as one snapshot.
bool TestSysApp::IsUserCausingComputes()
{
    return IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT) &&
           !IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_RIGHT);
}

// --- Navigation ---
namespace
{
// The mouse buttons of one event as the scheme table reads them.
struct SButtons
{
    // The navigation methods fill these by position from slots 0, 1 and 2, so a change of order
    // here would swap buttons without a compile error.
    bool m_bLeft;
    bool m_bMiddle;
    bool m_bRight;

    // These tests are exclusive: left and middle held together satisfy LeftAndMiddle but neither
    // LeftAlone nor MiddleAlone, so adding the second button to a drag in scheme 0 turns rotating
    // or panning into zooming.
    bool LeftAlone() const { return m_bLeft && !m_bMiddle && !m_bRight; }
    bool MiddleAlone() const { return m_bMiddle && !m_bLeft && !m_bRight; }
    bool RightAlone() const { return m_bRight && !m_bLeft && !m_bMiddle; }
    bool LeftAndMiddle() const { return m_bLeft && m_bMiddle && !m_bRight; }
};
} // namespace

int TestSysApp::GetControlScheme()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_nControlScheme;
}

// Reads buttons, modifiers and scheme under one lock, so the answer belongs to a single state.
// With only the left button down and Alt up, scheme 0 rotates while schemes 1 and 2 do not. An
// unknown scheme never rotates.
bool TestSysApp::ShouldBeRotating()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    const SButtons b{m_abMouseButtonDown[0], m_abMouseButtonDown[1], m_abMouseButtonDown[2]};
    switch (m_nControlScheme)
    {
        case 0:
            return b.LeftAlone();
        case 1:
            return m_bAltDown && b.LeftAlone();
        case 2:
            // Ctrl must be up because Alt, Ctrl and the middle button together mean zooming in
            // this scheme.
            return m_bAltDown && !m_bCtrlDown && b.MiddleAlone();
        default:
            return false;
    }
}

// With extra set, the middle button alone pans in any scheme, even an unknown one, as long as Alt
// is up. With Alt down the scheme decides: 0 and 1 pan, 2 does not, since there Alt and the middle
// button rotate or zoom.
bool TestSysApp::ShouldBePanning(bool extra)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    const SButtons b{m_abMouseButtonDown[0], m_abMouseButtonDown[1], m_abMouseButtonDown[2]};
    if (extra && b.MiddleAlone() && !m_bAltDown)
        return true;
    switch (m_nControlScheme)
    {
        case 0:
            return b.MiddleAlone();
        case 1:
            return m_bAltDown && b.MiddleAlone();
        case 2:
            return b.MiddleAlone() && !m_bAltDown;
        default:
            return false;
    }
}

// With extra set, left and middle together zoom in any scheme while Alt is up; otherwise the
// scheme decides. In scheme 2 the middle button pans by itself, rotates with Alt and zooms with
// Alt and Ctrl, so one button covers three moves.
bool TestSysApp::ShouldBeZooming(bool extra)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    const SButtons b{m_abMouseButtonDown[0], m_abMouseButtonDown[1], m_abMouseButtonDown[2]};
    if (extra && b.LeftAndMiddle() && !m_bAltDown)
        return true;
    switch (m_nControlScheme)
    {
        case 0:
            return b.LeftAndMiddle();
        case 1:
            return m_bAltDown && (b.RightAlone() || b.LeftAndMiddle());
        case 2:
            return m_bAltDown && m_bCtrlDown && b.MiddleAlone();
        default:
            return false;
    }
}

// Tells whether a right click would belong to navigation, and does not look at the button itself.
// Only scheme 1 uses the right button, for zooming with Alt held.
bool TestSysApp::IsRightClickNavigating()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_nControlScheme == 1 && m_bAltDown;
}

// Covers schemes 1 and 2, whereas ShouldReverseZoom covers scheme 2 alone; in scheme 1 the two
// answers differ.
bool TestSysApp::ShouldReverseWheelZoom()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_nControlScheme == 1 || m_nControlScheme == 2;
}

bool TestSysApp::ShouldReverseZoom()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_nControlScheme == 2;
}

bool TestSysApp::IsShiftDown()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_bShiftDown;
}

bool TestSysApp::IsExportMode()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_bExportMode;
}

void TestSysApp::SetExportMode(bool exporting)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_bExportMode = exporting;
}

// Answers false when no function is set, so code under test sees that there is no context. The
// function runs outside the lock and its own result is passed on.
bool TestSysApp::MakeOpenGLCurrent()
{
    std::function<bool()> fnMakeCurrent;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        fnMakeCurrent = m_fnMakeOpenGLCurrent;
    }
    return fnMakeCurrent ? fnMakeCurrent() : false;
}

void TestSysApp::SetMakeOpenGLCurrent(std::function<bool()> fnMakeCurrent)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_fnMakeOpenGLCurrent = std::move(fnMakeCurrent);
}

bool TestSysApp::IsCtrlDown()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_bCtrlDown;
}

bool TestSysApp::IsAltDown()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_bAltDown;
}

// Any number is accepted; outside 0 to 2 the Should methods answer false, apart from what the
// extra argument allows.
void TestSysApp::SetControlScheme(int scheme)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_nControlScheme = scheme;
}

// Replaces all three keys at once, so a key that is to stay down must be passed as true again.
void TestSysApp::SetModifiers(bool shift, bool ctrl, bool alt)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_bShiftDown = shift;
    m_bCtrlDown = ctrl;
    m_bAltDown = alt;
}
// --- end of navigation ---
OrlSysApp::EFanVisibility TestSysApp::GetFanVisibility()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_eFanVisibility;
}

void TestSysApp::SetFanVisibility(EFanVisibility visibility)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_eFanVisibility = visibility;
}

// Interrupts nothing; it only counts the requests.
void TestSysApp::BreakQuantumCompute()
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    ++m_nQuantumBreaks;
}

int TestSysApp::QuantumBreaks() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_nQuantumBreaks;
}

// The import is counted even when no function is set. The argument true tells the function that a
// material is wanted, where ImportMeshAssetFromAssetMenu passes false.
void TestSysApp::ImportMaterialAsset()
{
    AssetImport fnImport;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        ++m_nAssetImports;
        fnImport = m_fnAssetImport;
    }
    if (fnImport)
        fnImport(true);
}

void TestSysApp::ImportMeshAssetFromAssetMenu()
{
    AssetImport fnImport;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        // Shares its counter with ImportMaterialAsset, so AssetImports gives the sum of both
        // kinds; a test that has to tell them apart needs the function's argument.
        ++m_nAssetImports;
        fnImport = m_fnAssetImport;
    }
    if (fnImport)
        fnImport(false);
}

void TestSysApp::SetAssetImport(AssetImport fnImport)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_fnAssetImport = std::move(fnImport);
}

int TestSysApp::AssetImports() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_nAssetImports;
}

// Shows nothing; it keeps the three arguments as one entry, in call order, for ShownAssets.
void TestSysApp::EnsureAssetShowing(int nType, int nValue, bool bIsIndex)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_vShownAssets.push_back({nType, nValue, bIsIndex});
}

std::vector<TestSysApp::SShownAsset> TestSysApp::ShownAssets() const
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    return m_vShownAssets;
}

// Asks the test's function anew on each call, so the answer can change during a test without
// another SetScreenshotMark. Without a function it is false.
bool TestSysApp::IsTakingScreenShot()
{
    ScreenshotMark fnMark;
    {
        std::lock_guard<std::mutex> lock(m_cMutex);
        fnMark = m_fnScreenshotMark;
    }
    return fnMark && fnMark();
}

void TestSysApp::SetScreenshotMark(ScreenshotMark fnMark)
{
    std::lock_guard<std::mutex> lock(m_cMutex);
    m_fnScreenshotMark = std::move(fnMark);
}

} // namespace dvtest
