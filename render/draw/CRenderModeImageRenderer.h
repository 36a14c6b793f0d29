#pragma once
// CRenderModeImageRenderer: turns a tree window's model into image files through render modes. One
// request renders F frames (1 without a sequence) and in each every image of the settings' list: a
// colour pass through the image's render mode and, with an alpha mode, an alpha pass whose luminance
// becomes the image's alpha. Each pass is drawn by the window (CRenderModeImageDraw) into a multisample
// framebuffer, resolved into a second one and read back row by row. A name ending in ".exr" gives one
// multi-layer half-float OpenEXR file a frame (each image a layer, its suffix the channels' prefix), any
// other extension one 8-bit file an image and frame in the format FreeImage takes from it; a request
// with an output image writes no file and leaves the last colour render there (a thumbnail). With
// streak colours an opacity pre-pass a frame gives the streak map that pads every colour and alpha pass.
//
// Files are written through OrlSaveFile: a failed or cancelled request leaves whole files behind and
// nothing half-written. Every failure (bad settings, a framebuffer GL refuses, a file that cannot be
// written) is told once through CRenderModeImageProgress::Message as an "<error>" line naming the file,
// after the request. Whatever the request changes it gives back: the shader constants' floating-point
// output flag and model rotation, the model's ground-clip request, wind and gust switches, the wind
// recording and the GL state.
//
// Threading: GUI thread, with the window's context current; the per-pixel stages are OpenMP loops over
// rows that write only their own rows.

#include "framework/OrlVector.h"

#include <string>
#include <vector>

class CTreeModel;
class QImage;
class QOpenGLFramebufferObject;

// One output image: render modes as paths relative to the render-mode folder ("_Material/____Color.fx");
// an empty alpha mode means no alpha. Colours red, green, blue, alpha from 0 to 1.
struct SRenderModeImageEntry
{
    std::string m_strRgbMode;
    std::string m_strAlphaMode;
    OrlVec4 m_vecBackgroundRgb{0.0f, 0.0f, 0.0f, 1.0f};
    OrlVec4 m_vecBackgroundAlpha{0.0f, 0.0f, 0.0f, 1.0f};
    std::string m_strSuffix;
};

// The request's settings, as the image dialog's controls hold them.
struct SRenderModeImageSettings
{
    int m_nWidth = 1024;
    int m_nHeight = 1024;
    bool m_bMultisampling = true;
    bool m_bOverrideBackground = false;
    bool m_bShadows = true;
    bool m_bGround = true;
    bool m_bStreak = false;
    bool m_bClipGround = false;
    bool m_bSequence = false;
    bool m_bUseTimeline = false;
    bool m_bWind = false;
    float m_fFps = 30.0f;
    // Frames without the timeline.
    int m_nFrames = 300;
    bool m_bTurntable = false;
    float m_fRotations = 1.0f;
    std::vector<SRenderModeImageEntry> m_vImages;
    // A scene camera's export size replaces width and height when set.
    bool m_bCameraSize = false;
    int m_nCameraWidth = 0;
    int m_nCameraHeight = 0;
    // The timeline's first and end frame, for sequences that follow it.
    int m_nTimelineStart = 0;
    int m_nTimelineEnd = 0;
};

// What the renderer and its dialog ask of the window they draw: the draw itself, the window's size, clear
// colour and document name, its camera sequence, and the timeline.
class CRenderModeImageDraw
{
public:
    virtual ~CRenderModeImageDraw() = default;
    virtual CTreeModel& GetModel() = 0;
    // Makes the drawing context current; false when there is none.
    virtual bool MakeCurrent() = 0;
    // Draws the model once at uiWidth x uiHeight into the bound pFramebuffer with the render mode and
    // gives the window back as it was.
    virtual void RenderScreenshot(unsigned int uiWidth, unsigned int uiHeight, bool bGround, bool bShadows,
                                  const std::string& strRenderMode, bool bCustomBackground,
                                  const OrlVec4& vecBackground, QOpenGLFramebufferObject* pFramebuffer) = 0;
    // The window's pixel size; with bSafeFrame adjusted to the aspect ratio of the view's screenshot safe
    // frame while the view shows it.
    virtual void GetWindowSize(int& nWidth, int& nHeight, bool bSafeFrame) = 0;
    virtual void StartSequence() {}
    virtual void StepSequence(float /*fStep*/) {}
    virtual void StopSequence() {}
    virtual void SetTimelineFrame(int /*nFrame*/) {}
    // The view's clear colour, red, green, blue and alpha from 0 to 1.
    virtual OrlVec4 GetClearColor() { return OrlVec4(0.0f, 0.0f, 0.0f, 1.0f); }
    // The document's file name; empty for a document without one.
    virtual std::string GetDocumentFileName() { return std::string(); }
    // The timeline's first and end frame.
    virtual void GetTimelineStartEnd(int& nStart, int& nEnd)
    {
        nStart = 0;
        nEnd = 0;
    }
};

// Progress and messages of a request. The default shows the application's progress dialog and prints
// messages to its console.
class CRenderModeImageProgress
{
public:
    virtual ~CRenderModeImageProgress() = default;
    virtual void Start(const std::string& strTitle);
    // False ends the request.
    virtual bool Update(const std::string& strText);
    virtual void Stop();
    virtual void Message(const std::string& strLine);
};

class CRenderModeImageRenderer
{
public:
    // Carries out one request (see above). With pImage null files named after strFileName are written;
    // otherwise *pImage becomes the colour render of the last image of the last frame (32-bit RGB, W x h,
    // bottom row first) and no file is written. bMatchView keeps the view's framing when the output is
    // wider than the view's screenshot safe frame. True when everything asked was written (or drawn).
    static bool Render(const SRenderModeImageSettings& sSettings, const std::string& strFileName,
                       QImage* pImage, bool bMatchView, CRenderModeImageDraw& cDraw,
                       CRenderModeImageProgress& cProgress);

    // --- The request's arithmetic, without GL ---
    // Frames of a request: 1 without a sequence; with the timeline end - start, otherwise the frames
    // setting; never below 0.
    static int FrameCount(const SRenderModeImageSettings& sSettings);
    // Digits of the frame numbers: at least 4, enough for the last index F - 1.
    static int FrameDigits(int nFrames);
    // Render height H' and the first row o read back: H' = h and o = 0, unless bMatchView and the safe
    // frame's size (nSafeWidth x nSafeHeight) differs from the raw one and is narrower than W x h; a size
    // of 0 keeps H' = h.
    static void RenderHeight(int nWidth, int nHeight, bool bMatchView, int nRawWidth, int nRawHeight,
                             int nSafeWidth, int nSafeHeight, int& nRenderHeight, int& nRowOffset);
    // The suffix with only its file-name characters: no "/", "\" or "..".
    static std::string SafeSuffix(const std::string& strSuffix);
    // A file's name: base, "_" and the suffix (one "_" when the suffix has its own), the frame number
    // with nDigits digits when nFrame >= 0, "." and the lower-case extension. Base and extension split at
    // the file name's last "."; the extension is empty when the name has none.
    static std::string OutputFileName(const std::string& strFileName, const std::string& strSuffix,
                                      int nFrame, int nDigits);
    // The file name's extension in lower case ("" when the name part has no ".").
    static std::string Extension(const std::string& strFileName);
};
