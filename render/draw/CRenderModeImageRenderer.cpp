/*
 * Renders a list of images, each in its own render mode and with an optional alpha mode, for a
 * still or a numbered sequence, into image files, layered OpenEXR files or one QImage. Render
 * checks sizes, names and the GL context first, then lets CRequestState save what the request will
 * change and give it back when its block ends. For each frame it moves camera, turntable and
 * timeline, optionally draws an opacity pass for the streak map, then draws, resolves and reads
 * back the passes through CRequest. Images of a frame share one colour and one alpha bitmap, so a
 * result must be saved or copied before the next image is drawn. Failures are gathered in
 * CMessages and told after the progress dialog has closed.
 */
#include "render/draw/CRenderModeImageRenderer.h"

#include "render/draw/ImageReadBack.h"
#include "render/draw/StreakMap.h"

#include "model/tree/CTreeModel.h"

#include "scene/CFan.h"
#include "scene/CWindStateMgr.h"

#include "framework/CShaderConstants.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlImageFile.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlSysApp.h"

#include <FreeImage.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <Imath/half.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfThreading.h>
#include <QImage>
#include <QOpenGLFramebufferObject>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

namespace
{
// Float positions of the constant block that a request writes.
constexpr int c_nFloatOutput = 415;
// The rotation takes 18 floats from here: slots 80 to 88 hold the 3 x 3 matrix and 89 to 97 its
// inverse. CRequestState saves and restores the same range that SetModelRotation writes.
constexpr int c_nModelRotation = 80;
constexpr int c_nRotationFloats = 18;
constexpr int c_nDrawSamples = 8;
const char* const c_szOpacityMode = "_Material/____Opacity.fx";

// Lets a unique_ptr own a FreeImage bitmap, so that an early break or a failed step cannot leak
// it.
struct SBitmapDeleter
{
    void operator()(FIBITMAP* p) const { FreeImage_Unload(p); }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, SBitmapDeleter>;

// An OpenEXR file assembled in memory, so that it reaches the disk through a temporary file.
class CMemoryExrStream : public Imf::OStream
{
public:
    CMemoryExrStream() : Imf::OStream("memory") {}
    // Writes at the current position, which need not be the end: OpenEXR seeks back to fill in its
    // table of line offsets. The buffer therefore grows only when the write passes its end, and
    // bytes behind an overwritten stretch stay as they were.
    void write(const char c[], int n) override
    {
        const std::size_t nEnd = m_nPosition + static_cast<std::size_t>(n);
        if (nEnd > m_strBytes.size())
            m_strBytes.resize(nEnd);
        std::memcpy(&m_strBytes[m_nPosition], c, static_cast<std::size_t>(n));
        m_nPosition = nEnd;
    }
    std::uint64_t tellp() override { return m_nPosition; }
    void seekp(std::uint64_t uiPosition) override { m_nPosition = static_cast<std::size_t>(uiPosition); }
    const std::string& Bytes() const { return m_strBytes; }

private:
    std::string m_strBytes;
    std::size_t m_nPosition = 0;
};

// What a request changed outside itself, given back by the destructor in this order, also when the
// request ends early.
class CRequestState
{
public:
    // Takes its copies before the request writes anything, so it has to be constructed ahead of
    // the first change to the constants, the ground clip or the wind. The two GL pushes are
    // matched by the two pops in the destructor.
    CRequestState(CTreeModel& cModel, CRenderModeImageDraw& cDraw) : m_cModel(cModel), m_cDraw(cDraw)
    {
        std::copy_n(g_cShaderConstants.Data() + c_nModelRotation, c_nRotationFloats, m_afRotation);
        m_fFloatOutput = g_cShaderConstants[c_nFloatOutput];
        m_fGroundClip = cModel.m_fGroundClipRequest;
        m_bWasWind = cModel.IsWindEnabled();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    }
    ~CRequestState()
    {
        glPopClientAttrib();
        glPopAttrib();
        g_cShaderConstants[c_nFloatOutput] = m_fFloatOutput;
        m_cModel.m_fGroundClipRequest = m_fGroundClip;
        m_cModel.RecordEnd();
        // The fan offers a toggle here and no on or off value, so it is called only when the
        // present state differs from the saved one; an unconditional call would switch a wind that
        // was never touched.
        if (m_cModel.IsWindEnabled() != m_bWasWind && m_cModel.GetFan() != nullptr)
            m_cModel.GetFan()->ToggleWind();
        // Gusts are switched back on only if Render found them on before forcing them off; for
        // requests that left gusts alone the flag stays false and nothing happens.
        if (m_bGustsWereOn)
            m_cModel.m_cWindStateMgr.GustEnable(true);
        if (m_bSequence)
            m_cDraw.StopSequence();
        std::copy_n(m_afRotation, c_nRotationFloats, g_cShaderConstants.Data() + c_nModelRotation);
    }
    CRequestState(const CRequestState&) = delete;
    CRequestState& operator=(const CRequestState&) = delete;

    // The wind state is read by the constructor. The two flags below start false and are set by
    // Render at the moment it changes the matching thing, so a request that ends early undoes only
    // what it did.
    bool m_bWasWind = false;
    bool m_bGustsWereOn = false;
    bool m_bSequence = false;

private:
    CTreeModel& m_cModel;
    CRenderModeImageDraw& m_cDraw;
    float m_afRotation[c_nRotationFloats];
    float m_fFloatOutput = 0.0f;
    float m_fGroundClip = 0.0f;
};

// The failures of a request, each told once, after the request.
class CMessages
{
public:
    // A line is kept once, compared by its whole text: the same failure repeated over many frames
    // gives one message, while messages that name different paths stay separate. Lines keep the
    // order in which they were added.
    void Add(const std::string& strLine)
    {
        if (std::find(m_vLines.begin(), m_vLines.end(), strLine) == m_vLines.end())
            m_vLines.push_back(strLine);
    }
    bool Empty() const { return m_vLines.empty(); }
    void Tell(CRenderModeImageProgress& cProgress) const
    {
        for (const std::string& strLine : m_vLines)
            cProgress.Message(strLine);
    }

private:
    std::vector<std::string> m_vLines;
};

std::string Quoted(const std::string& strPath)
{
    return "\"" + strPath + "\"";
}

// The model turned about Z by fDegrees into the rotation slots, its inverse behind it.
void SetModelRotation(float fDegrees)
{
    OrlMatrix3 mat(true);
    mat.RotateZ(fDegrees);
    OrlMatrix3 matInverse = mat;
    matInverse.Invert();
    std::copy_n(mat.Data(), 9, g_cShaderConstants.Data() + c_nModelRotation);
    std::copy_n(matInverse.Data(), 9, g_cShaderConstants.Data() + c_nModelRotation + 9);
}

// The luminance of an alpha pass becomes the alpha of the colour, row by row.
void CombineAlpha(FIBITMAP* pColour, FIBITMAP* pAlpha, int nWidth, int nHeight, bool bHalf)
{
#pragma omp parallel for schedule(static)
    // The alpha bitmap is input and output at once: its pixel must be read for the luminance
    // before the colour is written over it. Each row is handled by one thread that writes only
    // that row, so the result does not depend on the thread count.
    for (int y = 0; y < nHeight; ++y)
    {
        const BYTE* pFrom = FreeImage_GetScanLine(pColour, y);
        BYTE* pTo = FreeImage_GetScanLine(pAlpha, y);
        for (int x = 0; x < nWidth; ++x)
        {
            if (bHalf)
            {
                // Colour pixels are three halves (6 bytes) and alpha pixels four (8 bytes), both
                // with blue first, which is why index 2 is weighted as red. The luminance is not
                // clamped here, so values above 1 survive in the float output.
                Imath::half aColour[3], aPixel[4];
                std::memcpy(aColour, pFrom + 6 * x, sizeof aColour);
                std::memcpy(aPixel, pTo + 8 * x, sizeof aPixel);
                const float fL = 0.21f * static_cast<float>(aPixel[2]) +
                                 0.72f * static_cast<float>(aPixel[1]) +
                                 0.07f * static_cast<float>(aPixel[0]);
                const Imath::half aOut[4] = {aColour[0], aColour[1], aColour[2], Imath::half(fL)};
                std::memcpy(pTo + 8 * x, aOut, sizeof aOut);
            }
            else
            {
                BYTE* p = pTo + 4 * x;
                // Computed before p is overwritten. With red 50, green 100 and blue 0 the sum is
                // 10.5 + 72 = 82.5, and the cast below drops the fraction, giving an alpha of 82.
                const float fL = 0.21f * p[2] + 0.72f * p[1] + 0.07f * p[0];
                p[0] = pFrom[3 * x];
                p[1] = pFrom[3 * x + 1];
                p[2] = pFrom[3 * x + 2];
                p[3] = fL <= 0.0f ? 0 : (fL >= 255.0f ? 255 : static_cast<BYTE>(fL));
            }
        }
    }
}

// The colour bitmap's bytes as a 32-bit RGB image, bottom row first.
QImage ToImage(FIBITMAP* pColour, int nWidth, int nHeight)
{
    // The new image is not shared with another QImage, so scanLine does not have to detach it
    // inside the parallel loop. Without memory the image is null and is returned as such.
    QImage image(nWidth, nHeight, QImage::Format_RGB32);
    if (image.isNull())
        return image;
#pragma omp parallel for schedule(static)
    for (int y = 0; y < nHeight; ++y)
    {
        const BYTE* pFrom = FreeImage_GetScanLine(pColour, y);
        QRgb* pTo = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < nWidth; ++x)
            pTo[x] = qRgb(pFrom[3 * x + 2], pFrom[3 * x + 1], pFrom[3 * x]);
    }
    return image;
}

bool IsOpacityMode(const std::string& strMode)
{
    // Matched by a piece of the mode's file name, case-sensitively; c_szOpacityMode itself
    // matches. Such a mode must not be padded, because the streak map would spread colour into the
    // opacity it draws.
    return strMode.find("Opacity.") != std::string::npos;
}

// The request's working storage and passes.
class CRequest
{
public:
    // Keeps references only, so the settings, the draw and the messages must outlive the request.
    // Sizes and the EXR flag are filled in by Render before a framebuffer is made.
    CRequest(const SRenderModeImageSettings& sSettings, CRenderModeImageDraw& cDraw, CMessages& cMessages)
        : m_sSettings(sSettings), m_cDraw(cDraw), m_cMessages(cMessages)
    {
    }

    const SRenderModeImageSettings& m_sSettings;
    CRenderModeImageDraw& m_cDraw;
    CMessages& m_cMessages;
    // m_nRenderHeight is the height drawn and m_nHeight the height kept; m_nRowOffset is the first
    // drawn row that is read back. They are equal and 0 apart unless RenderHeight made the drawing
    // taller.
    int m_nWidth = 0, m_nHeight = 0, m_nRenderHeight = 0, m_nRowOffset = 0;
    bool m_bExr = false;
    // m_pDraw takes the drawing, with depth and stencil; m_pResolve is the single-sample copy that
    // is read. Both need the GL context current when they are made and when they are reset.
    std::unique_ptr<QOpenGLFramebufferObject> m_pDraw, m_pResolve;
    // The frame's opacity pre-pass and its streak map, with streak colours.
    QImage m_cOpacity;
    // Built by MakeStreakMap from m_cOpacity once a frame and used by the colour and alpha passes
    // of that frame, so it is valid only until the model or camera moves on.
    std::vector<int> m_vMap;

    // Makes both framebuffers; false (with the message) when GL refuses either.
    bool MakeFramebuffers(const std::string& strFileName)
    {
        // Both buffers share size and internal format, because a multisample buffer can only be
        // resolved between rectangles of the same size and compatible formats. The half-float
        // format is chosen for EXR, so that values above 1 are not cut off before they are read.
        QOpenGLFramebufferObjectFormat cFormat;
        cFormat.setMipmap(false);
        cFormat.setTextureTarget(GL_TEXTURE_2D);
        cFormat.setInternalTextureFormat(m_bExr ? GL_RGBA16F : GL_RGBA);
        cFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        cFormat.setSamples(m_sSettings.m_bMultisampling ? c_nDrawSamples : 1);
        m_pDraw.reset(new QOpenGLFramebufferObject(m_nWidth, m_nRenderHeight, cFormat));
        // The resolve buffer receives only the colour blit, so it needs neither samples nor a
        // depth attachment.
        cFormat.setSamples(0);
        cFormat.setAttachment(QOpenGLFramebufferObject::NoAttachment);
        m_pResolve.reset(new QOpenGLFramebufferObject(m_nWidth, m_nRenderHeight, cFormat));
        if (m_pDraw->isValid() && m_pResolve->isValid())
            return true;
        m_cMessages.Add("<error> The images " + Quoted(strFileName) +
                        " cannot be drawn: no frame buffer of " + std::to_string(m_nWidth) + " x " +
                        std::to_string(m_nRenderHeight) + " pixels.");
        return false;
    }

    // One pass drawn, resolved and read back: rows o to o + h - 1 into pTarget (bitmap) or pOpacity.
    void Pass(const std::string& strMode, bool bShadows, bool bOverride, const OrlVec4& vecColour,
              FIBITMAP* pTarget, QImage* pOpacity, unsigned int eFormat, unsigned int eType)
    {
        // The framebuffer is bound after the context is made current, since the binding belongs to
        // that context. The whole render height is drawn, even when only the middle rows will be
        // kept.
        m_cDraw.MakeCurrent();
        m_pDraw->bind();
        // The background keeps its colour but has its alpha forced to 0, whatever alpha the caller
        // passed.
        m_cDraw.RenderScreenshot(static_cast<unsigned int>(m_nWidth),
                                 static_cast<unsigned int>(m_nRenderHeight), m_sSettings.m_bGround, bShadows,
                                 strMode, bOverride, OrlVec4(vecColour.x, vecColour.y, vecColour.z, 0.0f),
                                 m_pDraw.get());
        // The context is made current once more, so the GL calls below do not depend on what
        // RenderScreenshot left current.
        m_cDraw.MakeCurrent();
        glFinish();
        m_pDraw->release();
        const QRect cRect(0, 0, m_nWidth, m_nRenderHeight);
        // glReadPixels cannot read from a multisample framebuffer, so the samples are first
        // resolved into the plain one and the rows are read from there.
        QOpenGLFramebufferObject::blitFramebuffer(m_pResolve.get(), cRect, m_pDraw.get(), cRect,
                                                  GL_COLOR_BUFFER_BIT, GL_NEAREST);
        m_pResolve->bind();
        // Only the kept rows are read. With 1440 rows drawn, 1080 wanted and an offset of 180,
        // these are rows 180 to 1259. The opacity image is filled through a callback that gives
        // the address of its row k.
        if (pTarget != nullptr)
            ImageReadBack::ReadRows(pTarget, m_nWidth, m_nRowOffset, m_nHeight, m_bExr, eFormat, eType);
        else if (pOpacity != nullptr)
            ImageReadBack::ReadRows(m_nWidth, m_nRowOffset, m_nHeight, m_bExr, eFormat, eType,
                                    [pOpacity](int k) -> void* { return pOpacity->scanLine(k); });
        m_pResolve->release();
    }

    // A colour or alpha pass into pTarget on the colour given (none with streak colours), padded with
    // the frame's streak map unless the mode draws opacity itself.
    void PaddedPass(const std::string& strMode, bool bOverride, const OrlVec4& vecColour, FIBITMAP* pTarget,
                    unsigned int eFormat, unsigned int eType)
    {
        // Streak colours need a plain black background behind the model, so the override is forced
        // on and the colour asked for is dropped. The frame's opacity pass and MakeStreakMap must
        // have run before this.
        const bool bStreak = m_sSettings.m_bStreak;
        Pass(strMode, m_sSettings.m_bShadows, bStreak || bOverride,
             bStreak ? OrlVec4(0.0f, 0.0f, 0.0f, 0.0f) : vecColour, pTarget, nullptr, eFormat, eType);
        if (bStreak && !IsOpacityMode(strMode))
            ApplyStreakMap(pTarget, m_cOpacity, m_vMap);
    }
};

} // namespace

void CRenderModeImageProgress::Start(const std::string& strTitle)
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->StartProgressDialog(strTitle, 0, true);
}

// False means that the person cancelled. Without an application object there is no dialog to
// cancel, so the answer is true and the render goes on.
bool CRenderModeImageProgress::Update(const std::string& strText)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp == nullptr || pApp->UpdateProgressDialog(0, strText);
}

void CRenderModeImageProgress::Stop()
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->StopProgressDialog();
        pApp->SelectionChanged(false);
    }
}

void CRenderModeImageProgress::Message(const std::string& strLine)
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->PrintToConsole(strLine + "\n");
}

// The timeline's end is exclusive: from 10 to 30 gives 20 frames, 10 to 29. A still counts as 1
// frame.
int CRenderModeImageRenderer::FrameCount(const SRenderModeImageSettings& sSettings)
{
    if (!sSettings.m_bSequence)
        return 1;
    // Counted in 64 bits: an end far below the start must not wrap into a count.
    const long long nFrames = sSettings.m_bUseTimeline
                                  ? static_cast<long long>(sSettings.m_nTimelineEnd) -
                                        static_cast<long long>(sSettings.m_nTimelineStart)
                                  : sSettings.m_nFrames;
    // An end before the start gives 0 frames, not a negative count. From 2000000000 to -2000000000
    // the difference is -4000000000, which 32 bits would wrap to 294967296; here it becomes 0.
    return static_cast<int>(std::clamp(nFrames, 0LL, static_cast<long long>(INT32_MAX)));
}

// Digits of the highest frame index, nFrames - 1, but at least 4, so that file names sort in frame
// order. 10000 frames end at 9999 and need 4 digits; 10001 frames end at 10000 and need 5. The
// 64-bit counter keeps n *= 10 from overflowing near the largest int.
int CRenderModeImageRenderer::FrameDigits(int nFrames)
{
    int nDigits = 1;
    for (long long n = 10; n <= static_cast<long long>(nFrames) - 1; n *= 10)
        ++nDigits;
    return std::max(4, nDigits);
}

void CRenderModeImageRenderer::RenderHeight(int nWidth, int nHeight, bool bMatchView, int nRawWidth,
                                            int nRawHeight, int nSafeWidth, int nSafeHeight,
                                            int& nRenderHeight, int& nRowOffset)
{
    // These are the results for the early returns below: draw exactly what was asked for and keep
    // it from row 0. Render relies on this for camera sizes, where the window sizes stay 0.
    nRenderHeight = nHeight;
    nRowOffset = 0;
    if (!bMatchView || nWidth <= 0 || nHeight <= 0 || nSafeWidth <= 0 || nSafeHeight <= 0)
        return;
    // Equal raw and safe sizes mean that the view has no aspect of its own to match.
    if (nRawWidth == nSafeWidth && nRawHeight == nSafeHeight)
        return;
    const float fSafe = static_cast<float>(nSafeWidth) / static_cast<float>(nSafeHeight);
    // Only an image wider than the safe area is drawn taller; a narrower or equal one keeps its
    // height.
    if (static_cast<float>(nWidth) / static_cast<float>(nHeight) <= fSafe)
        return;
    // For 1920 x 1080 in a safe area of 800 x 600, the aspect is 1.333, so 1440 rows are drawn
    // (0.5 rounds to the nearest) and the offset is (1440 - 1080) / 2 = 180. The width is
    // unchanged.
    nRenderHeight = static_cast<int>(0.5f + static_cast<float>(nWidth) / fSafe);
    nRowOffset = (nRenderHeight - nHeight) / 2;
}

// Keeps a suffix from leading the file name into another folder. Slashes go first, because
// removing them can join two dots: "./.x" becomes "..x" and then "x". The search restarts after
// each removal for the same reason.
std::string CRenderModeImageRenderer::SafeSuffix(const std::string& strSuffix)
{
    std::string strOut;
    for (char c : strSuffix)
    {
        if (c != '/' && c != '\\')
            strOut += c;
    }
    for (std::size_t n = strOut.find(".."); n != std::string::npos; n = strOut.find(".."))
        strOut.erase(n, 2);
    return strOut;
}

namespace
{
// The position of the name's extension dot, or npos when its file-name part has none.
std::size_t ExtensionDot(const std::string& strFileName)
{
    const std::size_t nDot = strFileName.rfind('.');
    const std::size_t nSlash = strFileName.find_last_of("/\\");
    // A dot before the last slash belongs to a folder: "v1.2/tree" has no extension, while
    // "v1.2/tree.png" has its dot in the file-name part.
    if (nDot == std::string::npos || (nSlash != std::string::npos && nDot < nSlash))
        return std::string::npos;
    return nDot;
}
} // namespace

std::string CRenderModeImageRenderer::Extension(const std::string& strFileName)
{
    // Returned in lower case and without the dot, so "tree.PNG" gives "png"; both a name without a
    // dot and one that ends in a dot give an empty string. The cast to unsigned char keeps tolower
    // defined for bytes above 127.
    const std::size_t nDot = ExtensionDot(strFileName);
    std::string strExtension = nDot == std::string::npos ? std::string() : strFileName.substr(nDot + 1);
    std::transform(strExtension.begin(), strExtension.end(), strExtension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return strExtension;
}

// Joins name, suffix, frame number and extension: "tree.PNG" with suffix "mask", frame 7 and 4
// digits gives "tree_mask_0007.png". A suffix that already starts with an underscore gets no
// second one, and a negative nFrame leaves the number out.
std::string CRenderModeImageRenderer::OutputFileName(const std::string& strFileName,
                                                     const std::string& strSuffix, int nFrame, int nDigits)
{
    const std::size_t nDot = ExtensionDot(strFileName);
    std::string strName = strFileName.substr(0, nDot);
    const std::string strSafe = SafeSuffix(strSuffix);
    if (!strSafe.empty())
        strName += (strSafe[0] == '_' ? "" : "_") + strSafe;
    if (nFrame >= 0)
    {
        std::string strNumber = std::to_string(nFrame);
        if (static_cast<int>(strNumber.size()) < nDigits)
            strNumber.insert(0, static_cast<std::size_t>(nDigits) - strNumber.size(), '0');
        strName += "_" + strNumber;
    }
    return strName + "." + Extension(strFileName);
}

// True only when everything asked for was written; false after a failed check, a failed file or a
// cancel. Files of earlier frames stay on disk in that case, and a failed file does not stop the
// frames after it. With no images in the settings it returns true at once, without opening the
// dialog.
bool CRenderModeImageRenderer::Render(const SRenderModeImageSettings& sSettings,
                                      const std::string& strFileName, QImage* pImage, bool bMatchView,
                                      CRenderModeImageDraw& cDraw, CRenderModeImageProgress& cProgress)
{
    const int nImages = static_cast<int>(sSettings.m_vImages.size());
    if (nImages == 0)
        return true;
    CMessages cMessages;
    const std::string strNamed = pImage != nullptr ? std::string("thumbnail") : strFileName;

    // Sizes and names are checked before anything changes.
    CRequest cRequest(sSettings, cDraw, cMessages);
    // The camera's size replaces the typed size as a pair, and the view is then not matched
    // either, because RenderHeight is called with matching off.
    cRequest.m_nWidth = sSettings.m_bCameraSize ? sSettings.m_nCameraWidth : sSettings.m_nWidth;
    cRequest.m_nHeight = sSettings.m_bCameraSize ? sSettings.m_nCameraHeight : sSettings.m_nHeight;
    const std::string strExtension = Extension(strFileName);
    cRequest.m_bExr = pImage == nullptr && strExtension == "exr";
    // A thumbnail and an EXR file are not written through FreeImage, so they take a fixed value
    // here and pass by the format check below. For other files only the extension matters, hence
    // the made-up name "x.".
    const FREE_IMAGE_FORMAT eFormat = pImage != nullptr || cRequest.m_bExr
                                          ? FIF_EXR
                                          : OrlImageFile::FormatFromFilename("x." + strExtension);
    // One chain, so the first failing check gives the only message. The frame-rate test is written
    // as a negation to catch NaN as well, since 1 / fps is computed later. Making the context
    // current comes last, after the checks that need no GL.
    if (cRequest.m_nWidth <= 0 || cRequest.m_nHeight <= 0)
        cMessages.Add("<error> The images " + Quoted(strNamed) + " cannot be rendered at " +
                      std::to_string(cRequest.m_nWidth) + " x " + std::to_string(cRequest.m_nHeight) +
                      " pixels.");
    else if (pImage == nullptr && strExtension.empty())
        cMessages.Add("<error> The images " + Quoted(strFileName) +
                      " were not rendered: the name has no extension.");
    else if (pImage == nullptr && (eFormat == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(eFormat)))
        cMessages.Add("<error> The images " + Quoted(strFileName) +
                      " were not rendered: no image format writes \"." + strExtension + "\" files.");
    else if (!(sSettings.m_fFps > 0.0f) || !std::isfinite(sSettings.m_fFps))
        cMessages.Add("<error> The images " + Quoted(strNamed) +
                      " were not rendered: the frame rate is not above 0.");
    else if (!cDraw.MakeCurrent())
        cMessages.Add("<error> The images " + Quoted(strNamed) + " need OpenGL; none was rendered.");
    if (!cMessages.Empty())
    {
        cMessages.Tell(cProgress);
        return false;
    }

    int nRawWidth = 0, nRawHeight = 0, nSafeWidth = 0, nSafeHeight = 0;
    if (!sSettings.m_bCameraSize && bMatchView)
    {
        cDraw.GetWindowSize(nRawWidth, nRawHeight, false);
        cDraw.GetWindowSize(nSafeWidth, nSafeHeight, true);
    }
    RenderHeight(cRequest.m_nWidth, cRequest.m_nHeight, bMatchView && !sSettings.m_bCameraSize, nRawWidth,
                 nRawHeight, nSafeWidth, nSafeHeight, cRequest.m_nRenderHeight, cRequest.m_nRowOffset);
    GLint nMaxSize = 0;
    // Needs the current context from the check above. It is compared with the render height, not
    // the asked height, because the taller image is what the framebuffer must hold.
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &nMaxSize);
    if (cRequest.m_nWidth > nMaxSize || cRequest.m_nRenderHeight > nMaxSize)
    {
        cMessages.Add("<error> The images " + Quoted(strNamed) + " were not rendered: " +
                      std::to_string(cRequest.m_nWidth) + " x " + std::to_string(cRequest.m_nRenderHeight) +
                      " pixels exceed the largest frame buffer of " + std::to_string(nMaxSize) + ".");
        cMessages.Tell(cProgress);
        return false;
    }
    const int W = cRequest.m_nWidth, h = cRequest.m_nHeight;
    const bool bExr = cRequest.m_bExr;
    bool bAnyAlpha = false;
    for (const SRenderModeImageEntry& sEntry : sSettings.m_vImages)
        bAnyAlpha = bAnyAlpha || !sEntry.m_strAlphaMode.empty();
    const bool bTurntable = sSettings.m_bSequence && sSettings.m_bTurntable;

    CTreeModel& cModel = cDraw.GetModel();
    cProgress.Start("Images");
    bool bWritten = true;
    {
        // Lives exactly as long as this block: leaving it restores the model, the constants and
        // the GL state before the dialog is closed below. The bitmaps and layers are declared
        // after it and so are freed before it.
        CRequestState cState(cModel, cDraw);
        g_cShaderConstants[c_nFloatOutput] = bExr ? 1.0f : 0.0f;
        if (sSettings.m_bClipGround)
            cModel.m_fGroundClipRequest = 1.0f;

        // The 16-bit FreeImage types serve as plain storage for half floats: 6 bytes a pixel for
        // colour and 8 with alpha, the strides that CombineAlpha and the EXR slices count on.
        BitmapPtr pColour(bExr ? FreeImage_AllocateT(FIT_RGB16, W, h) : FreeImage_Allocate(W, h, 24));
        BitmapPtr pAlpha;
        if (bAnyAlpha)
            pAlpha.reset(bExr ? FreeImage_AllocateT(FIT_RGBA16, W, h) : FreeImage_Allocate(W, h, 32));
        std::vector<BitmapPtr> vLayers(static_cast<std::size_t>(nImages));
        // Copied once, so the growth and wind switches tested in each frame are those from the
        // start of the request.
        const STimelineData sTimeline = cModel.m_sTimelineData;

        cDraw.MakeCurrent();
        if (pColour == nullptr || (bAnyAlpha && pAlpha == nullptr))
        {
            cMessages.Add("<error> The images " + Quoted(strNamed) + " were not rendered: no memory for " +
                          std::to_string(W) + " x " + std::to_string(h) + " pixels.");
            bWritten = false;
        }
        else if (!cRequest.MakeFramebuffers(strNamed))
            bWritten = false;

        int nFrames = 0;
        std::string strFrameFormat;
        int nDigits = 4;
        const bool bUseTimeline = sSettings.m_bSequence && sSettings.m_bUseTimeline;
        if (bWritten)
        {
            if (sSettings.m_bSequence)
            {
                // The flag is set together with the start, so the destructor stops the sequence on
                // whichever way the block is left.
                cState.m_bSequence = true;
                cDraw.StartSequence();
                nFrames = FrameCount(sSettings);
                if (bUseTimeline && sTimeline.m_bWind)
                {
                    // The gust state has to be read before ForceGustOff changes it. With gusts
                    // off, the wind strength follows the timeline's curve alone, beginning with
                    // its value at 0.
                    cState.m_bGustsWereOn = cModel.m_cWindStateMgr.IsGustEnabled();
                    cModel.m_cWindStateMgr.ForceGustOff();
                    if (sTimeline.m_pWindCurve != nullptr)
                        cModel.m_cWindStateMgr.ForceStrength(
                            sTimeline.m_pWindCurve->EvaluateProfile(0.0f, nullptr, nullptr));
                }
                cModel.RecordBegin();
                nDigits = FrameDigits(nFrames);
                // Wind is switched on only if it was off, since the call toggles. The destructor
                // sees the difference and switches it back.
                if (sSettings.m_bWind && !cState.m_bWasWind && cModel.GetFan() != nullptr)
                    cModel.GetFan()->ToggleWind();
                cProgress.Update("Rendering images...");
            }
            else
            {
                nFrames = 1;
                cProgress.Update("Rendering image...");
            }
        }
        QImage& cOpacity = cRequest.m_cOpacity;
        if (bWritten && sSettings.m_bStreak)
        {
            cOpacity = QImage(W, h, QImage::Format_RGB32);
            if (cOpacity.isNull())
            {
                cMessages.Add("<error> The images " + Quoted(strNamed) +
                              " were not rendered: no memory for " + std::to_string(W) + " x " +
                              std::to_string(h) + " pixels.");
                bWritten = false;
                // The frame loop counts nFrames and does not look at bWritten, so it is set to 0
                // here to draw nothing. When the framebuffers or bitmaps failed, nFrames is still
                // 0 from its declaration.
                nFrames = 0;
            }
        }

        // The time a frame adds to the recording, 0.04 seconds at 25 frames a second. The check
        // for a finite rate above 0 guards this division.
        const float fStep = 1.0f / sSettings.m_fFps;
        const unsigned int eType = bExr ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE;
        bool bGoOn = true;
        for (int i = 0; i < nFrames && bGoOn; ++i)
        {
            // The camera sequence moves by one step a frame, whatever the frame rate.
            cDraw.StepSequence(1.0f);
            if (bTurntable)
                SetModelRotation(sSettings.m_fRotations * 360.0f * static_cast<float>(i) /
                                 static_cast<float>(nFrames));
            if (bUseTimeline)
            {
                // A timeline that starts below 0 passes its negative frame to the draw, while the
                // model takes an unsigned frame and gets 0 instead of a wrapped huge number.
                const int t = sSettings.m_nTimelineStart + i;
                cDraw.SetTimelineFrame(t);
                cModel.SetTimelineCurrentFrame(static_cast<unsigned int>(std::max(t, 0)));
                // A growing tree has other geometry in each frame, so it is computed again after
                // the model's current frame was set, and its buffers are remade before the passes
                // draw it.
                if (sTimeline.m_bGrowth)
                {
                    cModel.Compute();
                    cModel.AutoCompute(false);
                    cModel.ClearDisplayListsNow();
                    cModel.CreateVertexBuffers(0, false);
                }
                // The curve is read at the frame's share of the sequence: frame 5 of 20 reads it
                // at 0.25, and the last one at 0.95.
                if (sTimeline.m_bWind && sTimeline.m_pWindCurve != nullptr)
                    cModel.m_cWindStateMgr.ForceStrength(sTimeline.m_pWindCurve->EvaluateProfile(
                        static_cast<float>(i) / static_cast<float>(nFrames), nullptr, nullptr));
            }
            cModel.RecordBumpTime(fStep);
            // Cancelling before a frame's passes ends the loop with nothing of this frame written;
            // frames already saved stay.
            if (!cProgress.Update(std::string()))
            {
                bWritten = false;
                break;
            }
            if (sSettings.m_bStreak)
            {
                // Drawn without shadows and on black, so that the map is made from the model's
                // opacity alone. It is made once a frame and shared by the images below, which
                // saves a pass for each of them.
                cRequest.Pass(c_szOpacityMode, false, true, OrlVec4(0.0f, 0.0f, 0.0f, 0.0f), nullptr,
                              &cOpacity, GL_BGRA, GL_UNSIGNED_BYTE);
                MakeStreakMap(cOpacity, cRequest.m_vMap);
            }
            if (!cProgress.Update(std::string()))
            {
                bWritten = false;
                break;
            }
            Imf::Header cHeader(W, h, 1.0f, Imath::V2f(0.0f, 0.0f), 1.0f, Imf::INCREASING_Y,
                                Imf::ZIP_COMPRESSION);
            Imf::FrameBuffer cFrameBuffer;
            // Files are numbered from 0 by their place in the sequence, not by timeline frame: a
            // timeline that starts at 100 still begins with 0000. A still passes -1 and gets no
            // number.
            const int nFrame = sSettings.m_bSequence ? i : -1;
            // The files of this frame so far: a frame cancelled between its images leaves none of them,
            // so that every frame on disk is whole.
            std::vector<std::string> vFrameFiles;

            for (int nImage = 0; nImage < nImages; ++nImage)
            {
                const SRenderModeImageEntry& sEntry = sSettings.m_vImages[static_cast<std::size_t>(nImage)];
                cRequest.PaddedPass(sEntry.m_strRgbMode, sSettings.m_bOverrideBackground,
                                    sEntry.m_vecBackgroundRgb, pColour.get(), GL_BGR, eType);
                if (!cProgress.Update(std::string()))
                {
                    for (const std::string& strWritten : vFrameFiles)
                        std::remove(strWritten.c_str());
                    bGoOn = false;
                    bWritten = false;
                    break;
                }
                const bool bAlpha = !sEntry.m_strAlphaMode.empty();
                if (bAlpha)
                {
                    // The alpha pass has its own background and always overrides the scene's.
                    // CombineAlpha then leaves the colour and the new alpha together in pAlpha,
                    // which is why pResult points there.
                    cRequest.PaddedPass(sEntry.m_strAlphaMode, true, sEntry.m_vecBackgroundAlpha,
                                        pAlpha.get(), GL_BGRA, eType);
                    CombineAlpha(pColour.get(), pAlpha.get(), W, h, bExr);
                }
                FIBITMAP* pResult = bAlpha ? pAlpha.get() : pColour.get();
                if (pImage != nullptr)
                {
                    *pImage = ToImage(pColour.get(), W, h);
                }
                else if (bExr)
                {
                    // The EXR slices keep pointers into the pixels until writePixels runs after
                    // this loop, while the shared bitmaps are overwritten by the next image. Each
                    // image therefore needs a copy of its own, reused from frame to frame to save
                    // allocations.
                    BitmapPtr& pLayer = vLayers[static_cast<std::size_t>(nImage)];
                    // A layer keeps the kind (with or without alpha) of its first frame.
                    if (pLayer == nullptr ||
                        FreeImage_GetImageType(pLayer.get()) != FreeImage_GetImageType(pResult))
                        pLayer.reset(FreeImage_Clone(pResult));
                    else
                        std::memcpy(FreeImage_GetBits(pLayer.get()), FreeImage_GetBits(pResult),
                                    static_cast<std::size_t>(FreeImage_GetPitch(pResult)) * h);
                    if (pLayer == nullptr)
                    {
                        cMessages.Add("<error> The image " +
                                      Quoted(OutputFileName(strFileName, "", nFrame, nDigits)) +
                                      " was not written: no memory for its layers.");
                        bWritten = false;
                        // Goes on with the other images, so the file still gets the layers for
                        // which there was memory.
                        continue;
                    }
                    const std::string strSafe = SafeSuffix(sEntry.m_strSuffix);
                    // The suffix becomes the layer name of the channels: "mask" gives "mask.R",
                    // "mask.G" and so on, while an empty suffix gives the plain "R", "G" and "B"
                    // that viewers show by default.
                    const std::string strPrefix = strSafe.empty() ? std::string() : strSafe + ".";
                    const bool bLinear = sEntry.m_strRgbMode.find("Normal.") != std::string::npos;
                    char* pBase = reinterpret_cast<char*>(FreeImage_GetBits(pLayer.get()));
                    const std::size_t nXStride = bAlpha ? 8 : 6, nYStride = FreeImage_GetPitch(pLayer.get());
                    const struct
                    {
                        const char* m_szName;
                        // Byte offsets inside a pixel. The passes are read with blue first, so red
                        // lies at 4, green at 2 and blue at 0; alpha follows at 6.
                        int m_nOffset;
                    } aChannels[4] = {{"R", 4}, {"G", 2}, {"B", 0}, {"A", 6}};
                    for (int c = 0; c < (bAlpha ? 4 : 3); ++c)
                    {
                        const std::string strChannel = strPrefix + aChannels[c].m_szName;
                        cHeader.channels().insert(strChannel,
                                                  Imf::Channel(Imf::HALF, 1, 1, c < 3 && bLinear));
                        cFrameBuffer.insert(strChannel, Imf::Slice(Imf::HALF, pBase + aChannels[c].m_nOffset,
                                                                   nXStride, nYStride, 1, 1, 0.0));
                    }
                }
                else
                {
                    const std::string strPath =
                        OutputFileName(strFileName, sEntry.m_strSuffix, nFrame, nDigits);
                    std::string strError;
                    if (!ImageReadBack::SaveBitmap(pResult, strPath, 0, strError))
                    {
                        cMessages.Add("<error> The image " + Quoted(strPath) +
                                      " was not written: " + strError);
                        bWritten = false;
                    }
                    else
                        vFrameFiles.push_back(strPath);
                }
            }

            // OpenEXR files hold the images of a frame together, so they are written once, after
            // the image loop. An empty channel list means that no layer was made, and no file is
            // attempted.
            if (bExr && cHeader.channels().begin() != cHeader.channels().end())
            {
                const std::string strPath = OutputFileName(strFileName, "", nFrame, nDigits);
                std::string strError;
                bool bSaved = false;
                // OpenEXR reports its failures by throwing; they are turned into the same message
                // as a failed save, and the next frame is still tried.
                try
                {
                    CMemoryExrStream cStream;
                    {
                        // The inner scope matters: the destructor of OutputFile writes the final
                        // table of line offsets through seekp and write, so the bytes are complete
                        // only after it has run.
                        Imf::OutputFile cFile(cStream, cHeader, Imf::globalThreadCount());
                        cFile.setFrameBuffer(cFrameBuffer);
                        cFile.writePixels(h);
                    }
                    bSaved = ImageReadBack::SaveBytes(strPath, cStream.Bytes().data(), cStream.Bytes().size(),
                                                      strError);
                }
                catch (const std::exception& e)
                {
                    strError = e.what();
                }
                if (!bSaved)
                {
                    cMessages.Add("<error> The image " + Quoted(strPath) + " was not written: " + strError);
                    bWritten = false;
                }
            }
        }
        // cRequest lives longer than this block, so its framebuffers are released by hand, before
        // cState gives the GL state back.
        cRequest.m_pDraw.reset();
        cRequest.m_pResolve.reset();
    }
    // Called after the block has restored the model, so the selection update in Stop works on the
    // restored state. The messages follow once the dialog is closed.
    cProgress.Stop();
    cMessages.Tell(cProgress);
    return bWritten;
}
