#pragma once
// SCaptureServices: what the compiled geometry's image captures (the billboard atlas, the unwrapped
// maps) need of the layers above it: the program's shared OpenGL context, the export's progress and
// cancellation, a question to the user, and the model's drawing into the bound framebuffer. The geometry
// stands below the model and the export manager, so it names neither: export/core fills the record
// (ExportCaptureServices) and ui/shell/InstallServices installs it for the window and the command line.
// An entry left empty is unset and does what its comment says; a default record is the state of tests
// and tools, in which no context is available and so nothing is captured. Tests install their own record
// for a scope (CCaptureServicesScope).
//
// Threading: installed and read on the GUI thread while no export runs on another.

#include <functional>
#include <string>
#include <vector>

class CTreeModel;
class OrlCameraDescription;
class QImage;
struct FIBITMAP;

// What a model capture replaced, which ending it puts back.
struct SModelCaptureState
{
    std::string m_strRenderMode;
    unsigned int m_uiDrawFlags = 0;
    bool m_bWindSuppressed = false;
    bool m_bBillboardRendering = false;
};

struct SCaptureServices
{
    // --- The context ---
    // Makes the program's shared OpenGL context current; false when there is none (no display), and a
    // capture then fails with c_pszNoDisplayMessage. Unset: no context.
    std::function<bool()> m_fnMakeContextCurrent;
    // The largest texture side of the current context (GL_MAX_TEXTURE_SIZE); 0 when it cannot be told.
    // Unset: 0.
    std::function<int()> m_fnMaxTextureSize;

    // --- The window ---
    // Marks the active tree window as taking a screenshot (the flag that leaves the window's helpers out
    // of its drawing, which a paint during the capture's progress reads) and answers the call that puts
    // that window's flag back as it was. Unset, or without a tree window: nothing is marked and the
    // answer is empty.
    std::function<std::function<void()>()> m_fnMarkScreenshot;

    // --- The export ---
    // Shows the message and the fraction (0 to 1) of the running export's progress. Unset: nothing.
    std::function<void(const std::string& strMessage, float fFraction)> m_fnSetProgress;
    // True once the running export was cancelled. Unset: never.
    std::function<bool()> m_fnWasCancelled;
    // Asks the user to go on (Yes) or not (No); without a window the question is printed as a warning and
    // answered Yes, since nothing could answer it. Unset: Yes.
    std::function<bool(const std::string& strTitle, const std::string& strQuestion)> m_fnAskToContinue;

    // --- The model's drawing (its render mode, flags and shaders; GL context current) ---
    // Sets the model's render mode (a path below the render modes' folder, "_____Standard.fx" the
    // standard one) and builds its programs again. Unset: nothing.
    std::function<void(CTreeModel* pModel, const std::string& strRenderMode)> m_fnLoadRenderMode;
    // Starts a capture of the model: draws without wind, with the capture's draw flags and the billboard
    // capture flag set, in opaque white; answers what it replaced (the render mode included), which
    // EndModelCapture puts back. Unset: nothing, answers a default state.
    std::function<SModelCaptureState(CTreeModel* pModel)> m_fnBeginModelCapture;
    // Draws the model and the Geometry forces drawn with it into the bound framebuffer through the
    // camera: its viewport (m_aiViewport) and matrices are loaded first. Unset: nothing.
    std::function<void(CTreeModel* pModel, const OrlCameraDescription& sCamera)> m_fnDrawModel;
    // Ends the capture of BeginModelCapture: the render mode (its programs built again), the draw flags
    // and the capture flags it replaced are put back and the active view is redrawn. Unset: nothing.
    std::function<void(CTreeModel* pModel, const SModelCaptureState& sState)> m_fnEndModelCapture;
    // Binds (bStart) or unbinds the model's texture-preview program with the current model-view and
    // projection matrices, the shader constants committed. Unset: nothing.
    std::function<void(CTreeModel* pModel, bool bStart)> m_fnTexturePreviewShader;
    // Binds blend mask nIndex to the texture unit of the second mask slot (bSecond) or the first.
    // Unset: nothing.
    std::function<void(int nIndex, bool bSecond)> m_fnBindBlendMask;

    // --- Padding of the renders (no context needed) ---
    // Builds the streak map of an opacity render (three ints a pixel: the nearest opaque pixel's x and y
    // and the squared distance to it). Unset: the map is emptied.
    std::function<void(QImage& cOpacity, std::vector<int>& vMap)> m_fnMakeStreakMap;
    // Un-premultiplies the bitmap by the opacity render and gives every transparent pixel the colour of
    // the pixel the streak map names. Unset: nothing.
    std::function<void(FIBITMAP* pBitmap, QImage& cOpacity, std::vector<int>& vMap)> m_fnApplyStreakMap;
};

// One entry of the record: its name and whether it is set.
struct SCaptureServiceEntry
{
    const char* m_szName = "";
    bool m_bInstalled = false;
};
// Every entry of the record in the record's order; a new entry is added here with its member.
std::vector<SCaptureServiceEntry> ListCaptureServices(const SCaptureServices& sServices);

// The message of a capture that has no context to draw with.
extern const char* const c_pszNoDisplayMessage;

// Replaces the record for every capture (a default record removes every service).
void InstallCaptureServices(const SCaptureServices& sServices);
// The installed record (a default one until something is installed).
const SCaptureServices& CaptureServices();

// The entries' calls with their unset defaults, so that no caller tests an entry itself.
namespace Capture
{
bool MakeContextCurrent();
int MaxTextureSize();
std::function<void()> MarkScreenshot();
void SetProgress(const std::string& strMessage, float fFraction);
bool WasCancelled();
bool AskToContinue(const std::string& strTitle, const std::string& strQuestion);
void LoadRenderMode(CTreeModel* pModel, const std::string& strRenderMode);
SModelCaptureState BeginModelCapture(CTreeModel* pModel);
void DrawModel(CTreeModel* pModel, const OrlCameraDescription& sCamera);
void EndModelCapture(CTreeModel* pModel, const SModelCaptureState& sState);
void TexturePreviewShader(CTreeModel* pModel, bool bStart);
void BindBlendMask(int nIndex, bool bSecond);
void MakeStreakMap(QImage& cOpacity, std::vector<int>& vMap);
void ApplyStreakMap(FIBITMAP* pBitmap, QImage& cOpacity, std::vector<int>& vMap);
} // namespace Capture

// Installs a record for its own lifetime and puts back the one it replaced. Scopes must end in the
// reverse order of their start.
class CCaptureServicesScope
{
public:
    explicit CCaptureServicesScope(const SCaptureServices& sServices);
    ~CCaptureServicesScope();
    CCaptureServicesScope(const CCaptureServicesScope&) = delete;
    CCaptureServicesScope& operator=(const CCaptureServicesScope&) = delete;

private:
    SCaptureServices m_sPrevious;
};
