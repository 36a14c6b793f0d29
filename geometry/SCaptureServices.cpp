/*
 * Keeps one process-wide record of callbacks and forwards each capture call to it. The functions
 * in Capture fetch the installed record on every call, test their entry and fall back to a neutral
 * result when it is empty, because calling an empty std::function throws. Installing copies a
 * whole record over the old one, and the scope class builds on that to swap a record in and out.
 */
#include "geometry/SCaptureServices.h"

const char* const c_pszNoDisplayMessage =
    "This export draws images through OpenGL and needs a display; none is available";

namespace
{
SCaptureServices& Installed()
{
    // Built on the first call, so it is ready even for static initialisers in other files. Later
    // assignments are not locked.
    static SCaptureServices s_sServices;
    return s_sServices;
}
} // namespace

std::vector<SCaptureServiceEntry> ListCaptureServices(const SCaptureServices& s)
{
    // Written by hand in member order. The casts are needed because std::function converts to bool
    // only explicitly; a default record lists fourteen entries, all false.
    return {
        {"make context current", static_cast<bool>(s.m_fnMakeContextCurrent)},
        {"max texture size", static_cast<bool>(s.m_fnMaxTextureSize)},
        {"mark screenshot", static_cast<bool>(s.m_fnMarkScreenshot)},
        {"set progress", static_cast<bool>(s.m_fnSetProgress)},
        {"was cancelled", static_cast<bool>(s.m_fnWasCancelled)},
        {"ask to continue", static_cast<bool>(s.m_fnAskToContinue)},
        {"load render mode", static_cast<bool>(s.m_fnLoadRenderMode)},
        {"begin model capture", static_cast<bool>(s.m_fnBeginModelCapture)},
        {"draw model", static_cast<bool>(s.m_fnDrawModel)},
        {"end model capture", static_cast<bool>(s.m_fnEndModelCapture)},
        {"texture preview shader", static_cast<bool>(s.m_fnTexturePreviewShader)},
        {"bind blend mask", static_cast<bool>(s.m_fnBindBlendMask)},
        {"make streak map", static_cast<bool>(s.m_fnMakeStreakMap)},
        {"apply streak map", static_cast<bool>(s.m_fnApplyStreakMap)},
    };
}

void InstallCaptureServices(const SCaptureServices& sServices)
{
    // Assigning destroys the old callbacks, so a service must not install a record while it is
    // itself running.
    Installed() = sServices;
}

const SCaptureServices& CaptureServices()
{
    // Refers to the live record, not a snapshot: a reference kept across an install sees the new
    // entries.
    return Installed();
}

namespace Capture
{
bool MakeContextCurrent()
{
    const SCaptureServices& s = CaptureServices();
    return s.m_fnMakeContextCurrent && s.m_fnMakeContextCurrent();
}

int MaxTextureSize()
{
    const SCaptureServices& s = CaptureServices();
    // 0 means the limit is unknown, so callers must not take it as a real size.
    return s.m_fnMaxTextureSize ? s.m_fnMaxTextureSize() : 0;
}

std::function<void()> MarkScreenshot()
{
    const SCaptureServices& s = CaptureServices();
    // The returned function may itself be empty and must be tested before it is called.
    return s.m_fnMarkScreenshot ? s.m_fnMarkScreenshot() : std::function<void()>();
}

void SetProgress(const std::string& strMessage, float fFraction)
{
    const SCaptureServices& s = CaptureServices();
    if (s.m_fnSetProgress)
        s.m_fnSetProgress(strMessage, fFraction);
}

bool WasCancelled()
{
    const SCaptureServices& s = CaptureServices();
    return s.m_fnWasCancelled && s.m_fnWasCancelled();
}

bool AskToContinue(const std::string& strTitle, const std::string& strQuestion)
{
    const SCaptureServices& s = CaptureServices();
    // The test is inverted compared with WasCancelled: an empty entry makes the first operand
    // true, so the answer is yes and nothing is asked.
    return !s.m_fnAskToContinue || s.m_fnAskToContinue(strTitle, strQuestion);
}
void LoadRenderMode(CTreeModel* pModel, const std::string& strRenderMode)
{
    const SCaptureServices& s = CaptureServices();
    if (s.m_fnLoadRenderMode)
        s.m_fnLoadRenderMode(pModel, strRenderMode);
}

SModelCaptureState BeginModelCapture(CTreeModel* pModel)
{
    const SCaptureServices& s = CaptureServices();
    // Begin and end belong together: with only the end entry set, it would be handed a default
    // state that describes no model.
    return s.m_fnBeginModelCapture ? s.m_fnBeginModelCapture(pModel) : SModelCaptureState();
}

void DrawModel(CTreeModel* pModel, const OrlCameraDescription& sCamera)
{
    const SCaptureServices& s = CaptureServices();
    if (s.m_fnDrawModel)
        s.m_fnDrawModel(pModel, sCamera);
}

void EndModelCapture(CTreeModel* pModel, const SModelCaptureState& sState)
{
    const SCaptureServices& s = CaptureServices();
    if (s.m_fnEndModelCapture)
        s.m_fnEndModelCapture(pModel, sState);
}

void TexturePreviewShader(CTreeModel* pModel, bool bStart)
{
    const SCaptureServices& s = CaptureServices();
    if (s.m_fnTexturePreviewShader)
        s.m_fnTexturePreviewShader(pModel, bStart);
}

void BindBlendMask(int nIndex, bool bSecond)
{
    const SCaptureServices& s = CaptureServices();
    if (s.m_fnBindBlendMask)
        s.m_fnBindBlendMask(nIndex, bSecond);
}
void MakeStreakMap(QImage& cOpacity, std::vector<int>& vMap)
{
    // Clearing keeps a reused vector from passing the map of an earlier image on to
    // ApplyStreakMap.
    const SCaptureServices& s = CaptureServices();
    if (s.m_fnMakeStreakMap)
        s.m_fnMakeStreakMap(cOpacity, vMap);
    else
        vMap.clear();
}

void ApplyStreakMap(FIBITMAP* pBitmap, QImage& cOpacity, std::vector<int>& vMap)
{
    const SCaptureServices& s = CaptureServices();
    if (s.m_fnApplyStreakMap)
        s.m_fnApplyStreakMap(pBitmap, cOpacity, vMap);
}
} // namespace Capture

// The member copies the current record before the body overwrites it; a reference would only see
// the new one.
CCaptureServicesScope::CCaptureServicesScope(const SCaptureServices& sServices)
    : m_sPrevious(CaptureServices())
{
    InstallCaptureServices(sServices);
}

CCaptureServicesScope::~CCaptureServicesScope()
{
    // With scope B started inside A, ending A first restores the original, and B then puts A's
    // record back for good.
    InstallCaptureServices(m_sPrevious);
}
