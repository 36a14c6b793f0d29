#include "render/draw/CPhotoRenderer.h"

#include "render/display/CShader.h"
#include "render/draw/ImageReadBack.h"

#include "model/tree/CTreeModel.h"

#include "scene/CFan.h"

#include "framework/CShaderConstants.h"
#include "framework/ImageBlur.h"
#include "framework/OrlConsole.h"
#include "framework/OrlImageFile.h"

#include <FreeImage.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QRect>
#include <glm/vec3.hpp>
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <future>
#include <new>
#include <system_error>

namespace
{
// Float positions of the constant block that a photo writes.
constexpr int c_nFloatOutput = 415;
constexpr int c_nLensPass = 416;
constexpr int c_nFocus = 420;
constexpr int c_nRangeExponent = 421;
constexpr int c_nAperture = 422;
constexpr int c_nLensX = 423;
constexpr int c_nLensY = 424;
constexpr int c_nJitter = 425;
constexpr int c_nDrawSamples = 8;
constexpr float c_fTwoPi = 6.2831855f;
// The pixel pipeline's scale of "None", and the input scale of the Reinhard and Uncharted curves.
constexpr float c_fWhite = 1.4166666f;

struct SBitmapDeleter
{
    void operator()(FIBITMAP* p) const { FreeImage_Unload(p); }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, SBitmapDeleter>;

// 0 to 1; not a number gives 0.
float Unit(float f)
{
    return f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f;
}

float Limit(float f, float fLow, float fHigh, float fDefault)
{
    return std::isnan(f) ? fDefault : std::min(std::max(f, fLow), fHigh);
}

OrlVec3* Pixels(FIBITMAP* p, int y)
{
    return reinterpret_cast<OrlVec3*>(FreeImage_GetScanLine(p, y));
}

float Filmic(float v)
{
    return v * (2.51f * v + 0.03f) / (v * (2.43f * v + 0.59f) + 0.14f);
}

float Linear(float c)
{
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// The ordered dither's matrix, each row the one above shifted.
constexpr int c_aDither[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                 {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                 {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                 {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// The per-pixel values of Process.
struct SProcessValues
{
    float m_fExposure = 1.0f;
    float m_fBloomStrength = 0.0f;
    float m_fBrightness = 1.0f;
    float m_fContrast = 1.0f;
    float m_fSaturation = 1.0f;
    float m_fVignette = 0.0f;
    float m_fVignetteScale = 0.0f;
    float m_fSepia = 0.0f;
    OrlVec3 m_vecSepia;
    int m_nTonemap = 6;
};

// The tone mapper over three channel planes of n values, as CPhotoRenderer::Tonemap does per pixel.
void TonemapRow(float* r, float* g, float* b, int n, int t)
{
    const float M = CPhotoRenderer::WhiteScale(t);
    switch (t)
    {
        case 0:
            for (float* p : {r, g, b})
            {
#pragma omp simd
                for (int x = 0; x < n; ++x)
                    p[x] = Filmic(p[x]) * M;
            }
            return;
        case 1:
        case 5:
#pragma omp simd
            for (int x = 0; x < n; ++x)
            {
                const float L = 0.2126f * r[x] + 0.7152f * g[x] + 0.0722f * b[x];
                const float fScale =
                    t == 1 ? Filmic(L) * M / L : (c_fWhite * L / (c_fWhite * L + 1.0f)) * M / L;
                const bool bBlack = L == 0.0f;
                r[x] = bBlack ? 0.0f : r[x] * fScale;
                g[x] = bBlack ? 0.0f : g[x] * fScale;
                b[x] = bBlack ? 0.0f : b[x] * fScale;
            }
            return;
        case 2:
            for (float* p : {r, g, b})
                for (int x = 0; x < n; ++x)
                    p[x] = std::pow(p[x] / (p[x] + 0.155f) * 1.019f, 2.2f) * M;
            return;
        case 3:
            for (float* p : {r, g, b})
            {
#pragma omp simd
                for (int x = 0; x < n; ++x)
                {
                    const float u = 2.0f * c_fWhite * p[x];
                    p[x] = ((u * (0.15f * u + 0.05f) + 0.004f) / (u * (0.15f * u + 0.5f) + 0.06f) -
                            0.06666666f) *
                           M;
                }
            }
            return;
        case 4:
            for (float* p : {r, g, b})
            {
#pragma omp simd
                for (int x = 0; x < n; ++x)
                {
                    const float u = c_fWhite * p[x];
                    p[x] = u / (u + 1.0f) * M;
                }
            }
            return;
        default:
            for (float* p : {r, g, b})
            {
#pragma omp simd
                for (int x = 0; x < n; ++x)
                    p[x] = p[x] * c_fWhite;
            }
            return;
    }
}

// One row of Process: the colour (and bloom) row in, the 24-bit row out. pRow holds 3 n floats.
void ProcessRow(const SProcessValues& v, const OrlVec3* pFrom, const OrlVec3* pBright, int n, int y,
                float fDy, int nHalfWidth, bool bPreview, BYTE* pTo, float* pRow)
{
    float* const r = pRow;
    float* const g = pRow + n;
    float* const b = pRow + 2 * n;
    const float E = v.m_fExposure, B = v.m_fBloomStrength;
#pragma omp simd
    for (int x = 0; x < n; ++x)
    {
        r[x] = pFrom[x].x * E;
        g[x] = pFrom[x].y * E;
        b[x] = pFrom[x].z * E;
    }
    if (pBright != nullptr)
    {
#pragma omp simd
        for (int x = 0; x < n; ++x)
        {
            r[x] = r[x] + pBright[x].x * B;
            g[x] = g[x] + pBright[x].y * B;
            b[x] = b[x] + pBright[x].z * B;
        }
    }
    TonemapRow(r, g, b, n, v.m_nTonemap);
    // The sRGB curve, brightness and contrast, channel by channel over the three planes.
    const int n3 = 3 * n;
#pragma omp simd
    for (int i = 0; i < n3; ++i)
    {
        const float f = Unit(pRow[i]);
        const float fQuarter = std::sqrt(std::sqrt(f));
        pRow[i] =
            Unit(0.5851224f * std::sqrt(f) + 0.78314036f * fQuarter - 0.36826274f * std::sqrt(fQuarter));
    }
    if (v.m_fBrightness != 1.0f)
        for (int i = 0; i < n3; ++i)
            pRow[i] = std::pow(pRow[i], v.m_fBrightness);
    const float Fc = v.m_fContrast, Fs = v.m_fSaturation;
#pragma omp simd
    for (int i = 0; i < n3; ++i)
        pRow[i] = Unit((pRow[i] - 0.5f) * Fc + 0.5f);
#pragma omp simd
    for (int x = 0; x < n; ++x)
    {
        const float fGrey = 0.299f * r[x] + 0.587f * g[x] + 0.114f * b[x];
        r[x] = Unit(Fs * r[x] + (1.0f - Fs) * fGrey);
        g[x] = Unit(Fs * g[x] + (1.0f - Fs) * fGrey);
        b[x] = Unit(Fs * b[x] + (1.0f - Fs) * fGrey);
    }
    if (v.m_fVignette != 0.0f)
    {
        const float V = v.m_fVignette, Q = v.m_fVignetteScale;
#pragma omp simd
        for (int x = 0; x < n; ++x)
        {
            const float fDx = static_cast<float>(x - nHalfWidth);
            const float fRho = std::min(std::sqrt(fDy * fDy + fDx * fDx) * Q, 1.0f);
            const float a = V * fRho * fRho;
            const float k = (1.0f - a * V) * (1.0f - a) * (1.0f - a);
            r[x] = r[x] * k;
            g[x] = g[x] * k;
            b[x] = b[x] * k;
        }
    }
    if (v.m_fSepia != 0.0f)
    {
        const float P = v.m_fSepia;
        const float sr = v.m_vecSepia.x, sg = v.m_vecSepia.y, sb = v.m_vecSepia.z;
#pragma omp simd
        for (int x = 0; x < n; ++x)
        {
            const float fGrey = 0.299f * r[x] + 0.587f * g[x] + 0.114f * b[x];
            const bool bDark = fGrey < 0.5f;
            const float fTwice = 2.0f * fGrey;
            const float w = 2.0f * (fGrey - 0.5f);
            const float tr = bDark ? sr * fTwice : sr * (1.0f - w) + w;
            const float tg = bDark ? sg * fTwice : sg * (1.0f - w) + w;
            const float tb = bDark ? sb * fTwice : sb * (1.0f - w) + w;
            r[x] = tr * P + r[x] * (1.0f - P);
            g[x] = tg * P + g[x] * (1.0f - P);
            b[x] = tb * P + b[x] * (1.0f - P);
        }
    }
    // The ordered dither and the bytes, in the order asked.
    float afDither[8];
    for (int i = 0; i < 8; ++i)
        afDither[i] = CPhotoRenderer::DitherOffset(i, y);
    float* const aPlanes[3] = {bPreview ? r : b, g, bPreview ? b : r};
    for (int k = 0; k < 3; ++k)
    {
        const float* const p = aPlanes[k];
#pragma omp simd
        for (int x = 0; x < n; ++x)
        {
            const float f = (p[x] + afDither[x & 7]) * 255.0f;
            pTo[3 * x + k] = f > 0.0f ? static_cast<BYTE>(std::min(static_cast<int>(f), 255)) : 0;
        }
    }
}

float BloomStrength(const SPhotoSettings& s)
{
    return s.m_fBloomAmount * s.m_fBloomBlur * s.m_fBloomBlur * 10.0f;
}

// The threads of the parallel loops that follow while it lives: one for each c_nPixelsPerThread pixels
// of the image, at most as many as there were; the count before is given back.
class CThreadShare
{
public:
    explicit CThreadShare(long long nPixels) : m_nBefore(omp_get_max_threads())
    {
        const long long nWanted = std::max(1LL, nPixels / c_nPixelsPerThread);
        omp_set_num_threads(static_cast<int>(std::min<long long>(nWanted, m_nBefore)));
    }
    ~CThreadShare() { omp_set_num_threads(m_nBefore); }
    CThreadShare(const CThreadShare&) = delete;
    CThreadShare& operator=(const CThreadShare&) = delete;

private:
    static constexpr long long c_nPixelsPerThread = 131072;
    int m_nBefore;
};

// What a render changes outside itself, given back on every way out.
class CRenderState
{
public:
    CRenderState(CTreeModel& cModel, CPhotoProgress& cProgress, bool& bRendering)
        : m_cModel(cModel), m_cProgress(cProgress), m_bRendering(bRendering)
    {
        bRendering = true;
        cProgress.BeginWait();
        for (int i = 0; i < c_nSlots; ++i)
            m_afSlots[i] = g_cShaderConstants[c_anSlots[i]];
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nFramebuffer);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        m_bWasWind = cModel.IsWindEnabled();
        if (m_bWasWind && cModel.GetFan() != nullptr)
            cModel.GetFan()->ToggleWind();
    }
    ~CRenderState()
    {
        if (m_cModel.IsWindEnabled() != m_bWasWind && m_cModel.GetFan() != nullptr)
            m_cModel.GetFan()->ToggleWind();
        CShader::UnBind();
        if (QOpenGLContext* pContext = QOpenGLContext::currentContext())
            pContext->functions()->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nFramebuffer));
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopClientAttrib();
        glPopAttrib();
        for (int i = 0; i < c_nSlots; ++i)
            g_cShaderConstants[c_anSlots[i]] = m_afSlots[i];
        m_cProgress.Close();
        m_cProgress.EndWait();
        m_bRendering = false;
    }
    CRenderState(const CRenderState&) = delete;
    CRenderState& operator=(const CRenderState&) = delete;

private:
    // The slots a render gives back; the jitter stays, for the window's shadow pass.
    static constexpr int c_nSlots = 7;
    static constexpr int c_anSlots[c_nSlots] = {c_nFloatOutput, c_nLensPass, c_nFocus, c_nRangeExponent,
                                                c_nAperture,    c_nLensX,    c_nLensY};
    CTreeModel& m_cModel;
    CPhotoProgress& m_cProgress;
    bool& m_bRendering;
    float m_afSlots[c_nSlots];
    GLint m_nFramebuffer = 0;
    bool m_bWasWind = false;
};

std::unique_ptr<QOpenGLFramebufferObject> MakeFramebuffer(int nWidth, int nHeight, int nSamples,
                                                          unsigned int eFormat, bool bDepth)
{
    QOpenGLFramebufferObjectFormat cFormat;
    cFormat.setMipmap(false);
    cFormat.setTextureTarget(GL_TEXTURE_2D);
    cFormat.setSamples(nSamples);
    cFormat.setInternalTextureFormat(eFormat);
    cFormat.setAttachment(bDepth ? QOpenGLFramebufferObject::CombinedDepthStencil
                                 : QOpenGLFramebufferObject::NoAttachment);
    auto pFramebuffer = std::make_unique<QOpenGLFramebufferObject>(nWidth, nHeight, cFormat);
    if (!pFramebuffer->isValid())
        pFramebuffer.reset();
    return pFramebuffer;
}

// Adds the texture into the bound framebuffer by one quad over it.
void AddTexture(GLuint uiTexture)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_LIGHTING);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(0.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(0.0f, 1.0f);
    glEnd();
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

std::string Size(int nWidth, int nHeight)
{
    return std::to_string(nWidth) + " x " + std::to_string(nHeight);
}
} // namespace

SPhotoSettings SPhotoSettings::Limited() const
{
    const SPhotoSettings d;
    SPhotoSettings s = *this;
    s.m_fFocusDistance = Limit(m_fFocusDistance, 0.0f, 9999999.0f, d.m_fFocusDistance);
    s.m_nApertureShape = m_nApertureShape >= 0 && m_nApertureShape <= 6 ? m_nApertureShape : 0;
    s.m_fFocusRange = Limit(m_fFocusRange, 0.0f, 1.0f, d.m_fFocusRange);
    s.m_fFocusMaxBlur = Limit(m_fFocusMaxBlur, 0.0f, 1.0f, d.m_fFocusMaxBlur);
    s.m_fShadowSharpness = Limit(m_fShadowSharpness, 0.0f, 1.0f, d.m_fShadowSharpness);
    s.m_fBloomAmount = Limit(m_fBloomAmount, 0.0f, 10.0f, d.m_fBloomAmount);
    s.m_fBloomCutoff = Limit(m_fBloomCutoff, 0.0f, 1.0f, d.m_fBloomCutoff);
    s.m_fBloomBlur = Limit(m_fBloomBlur, 0.0f, 1.0f, d.m_fBloomBlur);
    s.m_fExposure = Limit(m_fExposure, 0.0f, 10.0f, d.m_fExposure);
    s.m_fBrightness = Limit(m_fBrightness, -1.0f, 1.0f, d.m_fBrightness);
    s.m_fContrast = Limit(m_fContrast, -1.0f, 1.0f, d.m_fContrast);
    s.m_fSaturation = Limit(m_fSaturation, -1.0f, 1.0f, d.m_fSaturation);
    s.m_fVignette = Limit(m_fVignette, 0.0f, 1.0f, d.m_fVignette);
    s.m_fSepia = Limit(m_fSepia, 0.0f, 1.0f, d.m_fSepia);
    for (int c = 0; c < 3; ++c)
        s.m_vecSepiaColor[c] = Limit(m_vecSepiaColor[c], 0.0f, 1.0f, d.m_vecSepiaColor[c]);
    return s;
}

void CPhotoProgress::Show(const std::string& strTitle, int nMaximum)
{
    OrlPrint("%s (%d passes)\n", strTitle.c_str(), nMaximum);
}

void CPhotoProgress::SetCurrent(int nCurrent, const std::string& strText)
{
    OrlPrint("%s %d\n", strText.c_str(), nCurrent);
}

bool CPhotoProgress::IsCancelled()
{
    return false;
}

void CPhotoProgress::Close() {}

void CPhotoProgress::Warning(const std::string& strText)
{
    OrlError("%s\n", strText.c_str());
}

double CPhotoProgress::Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

CPhotoRenderer::CPhotoRenderer() = default;

CPhotoRenderer::~CPhotoRenderer()
{
    FreeImages();
}

void CPhotoRenderer::FreeImages()
{
    if (m_pDepthImage != nullptr)
        FreeImage_Unload(m_pDepthImage);
    if (m_pColorImage != nullptr)
        FreeImage_Unload(m_pColorImage);
    m_pDepthImage = nullptr;
    m_pColorImage = nullptr;
}

bool CPhotoRenderer::DepthAt(float fX, float fY, float& fDistance) const
{
    if (m_pDepthImage == nullptr)
        return false;
    const int nWidth = static_cast<int>(FreeImage_GetWidth(m_pDepthImage));
    const int nHeight = static_cast<int>(FreeImage_GetHeight(m_pDepthImage));
    const int nRow = std::min(static_cast<int>(static_cast<float>(nHeight) * Unit(fY) + 0.5f), nHeight - 1);
    const int nColumn = std::min(static_cast<int>(static_cast<float>(nWidth) * Unit(fX) + 0.5f), nWidth - 1);
    fDistance = reinterpret_cast<const float*>(FreeImage_GetScanLine(m_pDepthImage, nRow))[nColumn];
    return true;
}

int CPhotoRenderer::ApertureBlades(int nShape)
{
    static constexpr int c_anBlades[7] = {0, 8, 7, 6, 5, 4, 3};
    return nShape >= 0 && nShape < 7 ? c_anBlades[nShape] : 0;
}

float CPhotoRenderer::ShadowJitter(float fSharpness)
{
    return 5.0f - 4.99f * std::sqrt(std::max(fSharpness, 0.0f));
}

int CPhotoRenderer::ApertureGrid(float fAperture, int nWidth, int nRenderHeight, bool bPreview)
{
    const float fGrid =
        fAperture * std::sqrt(static_cast<float>(std::max(std::max(nWidth, nRenderHeight), 0))) * 8.0f;
    // Far beyond any aperture a control gives; keeps the sample count finite for hostile values.
    const int nGrid = std::isfinite(fGrid) ? static_cast<int>(std::min(fGrid, 1000.0f)) : 1;
    return std::max(bPreview ? nGrid : nGrid * 2, 1);
}

std::vector<OrlVec2> CPhotoRenderer::LensSamples(int nBlades, int nGrid, int nWidth, int nRenderHeight)
{
    std::vector<OrlVec2> vOutline;
    for (int k = 0; k <= nBlades; ++k)
    {
        const float fAngle = c_fTwoPi * static_cast<float>(k) / static_cast<float>(nBlades);
        vOutline.emplace_back(std::cos(fAngle), std::sin(fAngle));
    }
    std::vector<OrlVec2> vSamples;
    const int n = std::max(nGrid, 1);
    for (int y = -n; y <= n; ++y)
    {
        for (int x = -n; x <= n; ++x)
        {
            OrlVec2 p(static_cast<float>(x) / static_cast<float>(n),
                      static_cast<float>(y) / static_cast<float>(n));
            bool bInside = false;
            if (nBlades <= 0)
                bInside = std::sqrt(p.x * p.x + p.y * p.y) <= 1.0f;
            else
            {
                float fDegrees = 0.0f;
                for (int k = 0; k < nBlades; ++k)
                {
                    const OrlVec2 a = p - vOutline[static_cast<std::size_t>(k)];
                    const OrlVec2 b = p - vOutline[static_cast<std::size_t>(k + 1)];
                    const float fLengths =
                        std::sqrt(a.x * a.x + a.y * a.y) * std::sqrt(b.x * b.x + b.y * b.y);
                    if (fLengths == 0.0f)
                        continue;
                    const float c = (a.x * b.x + a.y * b.y) / fLengths;
                    fDegrees += c >= 1.0f ? 0.0f : (c <= -1.0f ? 180.0f : std::acos(c) * 57.295776f);
                }
                bInside = std::fabs(fDegrees - 360.0f) <= 0.01f;
            }
            if (!bInside)
                continue;
            if (nWidth < nRenderHeight)
                p.y *= static_cast<float>(nWidth) / static_cast<float>(nRenderHeight);
            else if (nWidth > 0)
                p.x *= static_cast<float>(nRenderHeight) / static_cast<float>(nWidth);
            vSamples.push_back(p);
        }
    }
    return vSamples;
}

float CPhotoRenderer::Distance(float fDepth, float fNear, float fFar)
{
    return 2.0f * fNear * fFar / ((fNear + fFar) - (2.0f * fDepth - 1.0f) * (fFar - fNear));
}

float CPhotoRenderer::FocusShare(float fDistance, float fFocus, float fExponent)
{
    if (!(fDistance > 0.0f))
        return 0.0f;
    return std::pow(Unit(std::fabs(fDistance - fFocus) / fDistance), fExponent);
}

float CPhotoRenderer::BrightnessExponent(float b)
{
    return b > 0.0f ? 1.0f - b * b : (b < 0.0f ? 1.0f + 10.0f * b * b : 1.0f);
}

float CPhotoRenderer::ContrastFactor(float c)
{
    return c > 0.0f ? 1.0f + 2.0f * c * c : (c < 0.0f ? 1.0f - c * c : 1.0f);
}

float CPhotoRenderer::WhiteScale(int t)
{
    static constexpr float c_afScales[6] = {1.0704218f, 1.0704218f, 1.1010625f,
                                            2.5094516f, 1.4166666f, 1.4166666f};
    return t >= 0 && t < 6 ? c_afScales[t] : 1.0f;
}

float CPhotoRenderer::DitherOffset(int nX, int nY)
{
    return static_cast<float>(c_aDither[nY & 7][nX & 7]) / 32.0f / 255.0f - 0.0078125f;
}

OrlVec3 CPhotoRenderer::Tonemap(const OrlVec3& c, int t)
{
    float r = c.x, g = c.y, b = c.z;
    TonemapRow(&r, &g, &b, 1, t);
    return OrlVec3(r, g, b);
}

namespace
{
// The bloom of a colour image of nWidth × nHeight pixels into the floats at pBits, nPitch bytes a row (a
// row each source row, in its order): the bright pass, then the blur of the settings' radius in place.
// Every float is written, so the memory may come uninitialised; the bright pass touches it first on the
// workers.
void BloomInto(FIBITMAP* pColour, const SPhotoSettings& s, int nWidth, int nHeight, char* pBits, int nPitch)
{
    const float fThreshold = 100.0f * std::pow(s.m_fBloomCutoff, 10.0f);
#pragma omp parallel for schedule(static)
    for (int y = 0; y < nHeight; ++y)
    {
        const OrlVec3* pFrom = Pixels(pColour, y);
        OrlVec3* pTo = reinterpret_cast<OrlVec3*>(pBits + static_cast<std::ptrdiff_t>(nPitch) * y);
#pragma omp simd
        for (int x = 0; x < nWidth; ++x)
        {
            const float r = pFrom[x].x, g = pFrom[x].y, b = pFrom[x].z;
            const bool bBright = std::max(std::max(r, g), b) >= fThreshold;
            pTo[x].x = bBright ? std::sqrt(r) : 0.0f;
            pTo[x].y = bBright ? std::sqrt(g) : 0.0f;
            pTo[x].z = bBright ? std::sqrt(b) : 0.0f;
        }
    }
    const float fRadius = static_cast<float>(std::min(nWidth, nHeight)) * 0.5f * s.m_fBloomBlur;
    if (fRadius < 10.0f)
        GaussianBlur<glm::vec3, glm::dvec3>(fRadius, pBits, nWidth, nHeight, nPitch, false, false);
    else
        BoxBlurGaussian<glm::vec3, glm::dvec3>(fRadius, pBits, nWidth, nHeight, nPitch, false, false);
}
} // namespace

FIBITMAP* CPhotoRenderer::Bloom(FIBITMAP* pColour, const SPhotoSettings& s)
{
    if (pColour == nullptr || !(BloomStrength(s) > 0.0f))
        return nullptr;
    const int nWidth = static_cast<int>(FreeImage_GetWidth(pColour));
    const int nHeight = static_cast<int>(FreeImage_GetHeight(pColour));
    FIBITMAP* pBloom = FreeImage_AllocateT(FIT_RGBF, nWidth, nHeight);
    if (pBloom == nullptr)
        return nullptr;
    BloomInto(pColour, s, nWidth, nHeight, reinterpret_cast<char*>(FreeImage_GetBits(pBloom)),
              static_cast<int>(FreeImage_GetPitch(pBloom)));
    return pBloom;
}

FIBITMAP* CPhotoRenderer::Process(const SPhotoSettings& sSettings, bool bPreview) const
{
    return ProcessImage(m_pColorImage, sSettings, bPreview);
}

bool CPhotoRenderer::CanSaveAs(const std::string& strPath, std::string& strError)
{
    const std::string strExtension = CRenderModeImageRenderer::Extension(strPath);
    const FREE_IMAGE_FORMAT eFormat = OrlImageFile::FormatFromFilename(strPath);
    if (strExtension.empty())
        strError = "The photo \"" + strPath + "\" was not written: the name has no extension.";
    else if (eFormat == FIF_UNKNOWN || !FreeImage_FIFSupportsWriting(eFormat))
        strError = "The photo \"" + strPath + "\" was not written: no image format writes \"." +
                   strExtension + "\" files.";
    else
        return true;
    return false;
}

bool CPhotoRenderer::Save(const SPhotoSettings& sSettings, const std::string& strPath,
                          std::string& strError) const
{
    if (!CanSaveAs(strPath, strError))
        return false;
    if (m_pColorImage == nullptr)
    {
        strError = "The photo \"" + strPath + "\" was not written: nothing was rendered.";
        return false;
    }
    const BitmapPtr pImage(Process(sSettings, false));
    std::string strReason;
    if (pImage == nullptr)
        strReason = "no memory for the image";
    else if (ImageReadBack::SaveBitmap(pImage.get(), strPath, 0, strReason))
        return true;
    strError = "The photo \"" + strPath + "\" was not written: " + strReason;
    return false;
}

FIBITMAP* CPhotoRenderer::ProcessImage(FIBITMAP* pColour, const SPhotoSettings& sSettings, bool bPreview)
{
    if (pColour == nullptr || FreeImage_GetImageType(pColour) != FIT_RGBF)
        return nullptr;
    const SPhotoSettings s = sSettings.Limited();
    const int nWidth = static_cast<int>(FreeImage_GetWidth(pColour));
    const int nHeight = static_cast<int>(FreeImage_GetHeight(pColour));
    SProcessValues v;
    v.m_fExposure = s.m_fExposure;
    v.m_fBloomStrength = BloomStrength(s);
    v.m_fBrightness = BrightnessExponent(s.m_fBrightness);
    v.m_fContrast = ContrastFactor(s.m_fContrast);
    v.m_fSaturation = 1.0f + s.m_fSaturation * std::fabs(s.m_fSaturation);
    v.m_fVignette = s.m_fVignette;
    v.m_fVignetteScale = 2.0f / static_cast<float>(std::max(nWidth, nHeight)) / 1.414f;
    v.m_fSepia = s.m_fSepia;
    v.m_vecSepia =
        OrlVec3(Linear(s.m_vecSepiaColor.x), Linear(s.m_vecSepiaColor.y), Linear(s.m_vecSepiaColor.z));
    v.m_nTonemap = s.m_nTonemap;

    // A small image is shared among fewer threads: the stages are a dozen parallel loops, and on a
    // busy machine each of them waits for its slowest thread. The bytes do not depend on the count.
    const CThreadShare cShare(static_cast<long long>(nWidth) * nHeight);
    // FreeImage clears a new bitmap on one thread, so the output is made on a thread of its own while
    // the bloom is worked out (or here, when no thread can be had).
    auto fnAllocateOut = [nWidth, nHeight]() { return BitmapPtr(FreeImage_Allocate(nWidth, nHeight, 24)); };
    std::future<BitmapPtr> cOut;
    try
    {
        cOut = std::async(std::launch::async, fnAllocateOut);
    }
    catch (const std::system_error&)
    {
        cOut = std::async(std::launch::deferred, fnAllocateOut);
    }
    // The bloom is held in plain memory rather than a bitmap, for the same reason; the bright pass
    // writes every float of it on the workers.
    const std::size_t nBloomFloats = 3 * static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight);
    std::unique_ptr<float[]> pBloom;
    if (v.m_fBloomStrength > 0.0f)
    {
        pBloom.reset(new (std::nothrow) float[nBloomFloats]);
        if (pBloom != nullptr)
            BloomInto(pColour, s, nWidth, nHeight, reinterpret_cast<char*>(pBloom.get()), 12 * nWidth);
    }
    BitmapPtr pOut = cOut.get();
    if (pOut == nullptr || (v.m_fBloomStrength > 0.0f && pBloom == nullptr))
        return nullptr;
    const int nHalfWidth = nWidth / 2, nHalfHeight = nHeight / 2;
#pragma omp parallel
    {
        // Each thread's row of three channel planes; the stages run over whole rows, so that the
        // compiler's vector code does per lane what the plain code does per pixel (the same bits).
        std::vector<float> vRow(3 * static_cast<std::size_t>(nWidth));
#pragma omp for schedule(static)
        for (int y = 0; y < nHeight; ++y)
            ProcessRow(v, Pixels(pColour, y),
                       pBloom != nullptr ? reinterpret_cast<const OrlVec3*>(pBloom.get()) +
                                               static_cast<std::ptrdiff_t>(nWidth) * y
                                         : nullptr,
                       nWidth, y, static_cast<float>(y - nHalfHeight), nHalfWidth, bPreview,
                       FreeImage_GetScanLine(pOut.get(), bPreview ? nHeight - 1 - y : y), vRow.data());
    }
    return pOut.release();
}

EPhotoRender CPhotoRenderer::Render(int nWidth, int nHeight, bool bPreview, bool bFromCamera,
                                    const SPhotoSettings& sSettings, CPhotoDraw& cDraw,
                                    CPhotoProgress& cProgress)
{
    if (m_bRendering)
        return EPhotoRender::Failed;
    const SPhotoSettings s = sSettings.Limited();
    if (nWidth <= 0 || nHeight <= 0)
    {
        cProgress.Warning("A photo of " + Size(nWidth, nHeight) + " pixels cannot be rendered.");
        return EPhotoRender::Failed;
    }
    if (!cDraw.MakeCurrent())
    {
        cProgress.Warning("A photo needs OpenGL; none was rendered.");
        return EPhotoRender::Failed;
    }
    int nRenderHeight = nHeight, nRowOffset = 0;
    if (!bFromCamera)
    {
        int nRawWidth = 0, nRawHeight = 0, nSafeWidth = 0, nSafeHeight = 0;
        cDraw.GetWindowSize(nRawWidth, nRawHeight, false);
        cDraw.GetWindowSize(nSafeWidth, nSafeHeight, true);
        CRenderModeImageRenderer::RenderHeight(nWidth, nHeight, true, nRawWidth, nRawHeight, nSafeWidth,
                                               nSafeHeight, nRenderHeight, nRowOffset);
    }
    GLint nMaxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &nMaxSize);
    if (nWidth > nMaxSize || nRenderHeight > nMaxSize)
    {
        cProgress.Warning("A photo of " + Size(nWidth, nRenderHeight) +
                          " pixels exceeds the largest frame buffer of " + std::to_string(nMaxSize) + ".");
        return EPhotoRender::Failed;
    }
    const int W = nWidth, H = nHeight, R0 = nRowOffset;

    CTreeModel& cModel = cDraw.GetModel();
    CRenderState cState(cModel, cProgress, m_bRendering);
    const float fFocus = s.m_fFocusDistance;
    const float fAperture = Aperture(s.m_fFocusMaxBlur);
    const float fExponent = RangeExponent(s.m_fFocusRange);
    g_cShaderConstants[c_nRangeExponent] = fExponent;
    g_cShaderConstants[c_nAperture] = fAperture;
    g_cShaderConstants[c_nJitter] = ShadowJitter(s.m_fShadowSharpness);

    const int nGrid = ApertureGrid(fAperture, W, nRenderHeight, bPreview);
    const std::vector<OrlVec2> vSamples =
        LensSamples(ApertureBlades(s.m_nApertureShape), nGrid, W, nRenderHeight);
    const int S = static_cast<int>(vSamples.size());
    double dStart = cProgress.Now();

    cDraw.MakeCurrent();
    const auto pMultisample = MakeFramebuffer(W, nRenderHeight, c_nDrawSamples, GL_RGBA16F, true);
    const auto pResolve = MakeFramebuffer(W, nRenderHeight, 0, GL_RGBA16F, true);
    const auto pSum = MakeFramebuffer(W, nRenderHeight, 0, GL_RGBA32F, false);
    if (pMultisample == nullptr || pResolve == nullptr || pSum == nullptr)
    {
        cProgress.Warning("Initialization of rendering framebuffers failed.");
        return EPhotoRender::Failed;
    }
    const bool bHadDepth = m_pDepthImage != nullptr;
    if (m_pDepthImage == nullptr || static_cast<int>(FreeImage_GetWidth(m_pDepthImage)) != W ||
        static_cast<int>(FreeImage_GetHeight(m_pDepthImage)) != H)
    {
        if (m_pDepthImage != nullptr)
            FreeImage_Unload(m_pDepthImage);
        m_pDepthImage = FreeImage_AllocateT(FIT_FLOAT, W, H);
    }
    BitmapPtr pSumImage(FreeImage_AllocateT(FIT_RGBF, W, H));
    if (m_pDepthImage == nullptr || pSumImage == nullptr)
    {
        cProgress.Warning("A photo of " + Size(W, H) + " pixels needs more memory than there is.");
        return EPhotoRender::Failed;
    }

    // The depth pass.
    const OrlVec4 vecWhite(1.0f, 1.0f, 1.0f, 1.0f);
    pResolve->bind();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    cDraw.RenderScreenshot(static_cast<unsigned int>(W), static_cast<unsigned int>(nRenderHeight), true, true,
                           std::string(), false, vecWhite, pResolve.get());
    glFinish();
    cDraw.MakeCurrent();
    pResolve->bind();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    ImageReadBack::ReadRows(m_pDepthImage, W, R0, H, false, GL_DEPTH_COMPONENT, GL_FLOAT);
    float fNear = 0.1f, fFar = 100.0f;
    cDraw.GetClipRange(fNear, fFar);
#pragma omp parallel for schedule(static)
    for (int y = 0; y < H; ++y)
    {
        float* pRow = reinterpret_cast<float*>(FreeImage_GetScanLine(m_pDepthImage, y));
        for (int x = 0; x < W; ++x)
            pRow[x] = Distance(pRow[x], fNear, fFar);
    }
    if (!bHadDepth)
        return EPhotoRender::DepthOnly;

    pSum->bind();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    bool bShown = false;
    const std::string strFocusing = "Computing focus";
    const QRect cWhole(0, 0, W, nRenderHeight);
    for (int i = 0; i < S; ++i)
    {
        const double dNow = cProgress.Now();
        if (bShown ? dNow - dStart > 1.0 : dNow - dStart > 3.0)
        {
            if (!bShown)
                cProgress.Show("Rendering photo", S);
            bShown = true;
            cProgress.SetCurrent(i, strFocusing);
            dStart = cProgress.Now();
        }
        if (cProgress.IsCancelled())
            return EPhotoRender::Cancelled;

        cDraw.MakeCurrent();
        pMultisample->bind();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const OrlVec2& vecLens = vSamples[static_cast<std::size_t>(i)];
        g_cShaderConstants[c_nFocus] = fFocus;
        g_cShaderConstants[c_nLensX] = vecLens.x;
        g_cShaderConstants[c_nLensY] = vecLens.y;
        g_cShaderConstants[c_nFloatOutput] = 1.0f;
        g_cShaderConstants[c_nLensPass] = 1.0f;
        cDraw.RenderScreenshot(static_cast<unsigned int>(W), static_cast<unsigned int>(nRenderHeight), true,
                               true, std::string(), false, vecWhite, pMultisample.get());
        glFinish();
        g_cShaderConstants[c_nLensX] = 0.0f;
        g_cShaderConstants[c_nLensY] = 0.0f;
        g_cShaderConstants[c_nFloatOutput] = 0.0f;
        g_cShaderConstants[c_nLensPass] = 0.0f;
        g_cShaderConstants[c_nFocus] = 0.0f;
        cDraw.MakeCurrent();
        pMultisample->release();
        CShader::UnBind();
        QOpenGLFramebufferObject::blitFramebuffer(pResolve.get(), cWhole, pMultisample.get(), cWhole,
                                                  GL_COLOR_BUFFER_BIT, GL_NEAREST);
        pSum->bind();
        glViewport(0, 0, W, nRenderHeight);
        AddTexture(pResolve->texture());
    }
    if (bShown)
        cProgress.SetCurrent(S, "Saving image");

    cDraw.MakeCurrent();
    pSum->bind();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    ImageReadBack::ReadRows(pSumImage.get(), W, R0, H, false, GL_BGR, GL_FLOAT);

    // The focus mix: the blurred copy where the scene lies out of focus.
    BitmapPtr pBlurred(FreeImage_Clone(pSumImage.get()));
    if (pBlurred == nullptr)
    {
        cProgress.Warning("A photo of " + Size(W, H) + " pixels needs more memory than there is.");
        return EPhotoRender::Failed;
    }
    GaussianBlur<glm::vec3, glm::vec3>(2.0f, reinterpret_cast<char*>(FreeImage_GetBits(pBlurred.get())), W, H,
                                       static_cast<int>(FreeImage_GetPitch(pBlurred.get())), false, false);
    const float fScale = 1.0f / static_cast<float>(std::max(S, 1));
    FIBITMAP* pDepth = m_pDepthImage;
#pragma omp parallel for schedule(static)
    for (int y = 0; y < H; ++y)
    {
        OrlVec3* pRow = Pixels(pSumImage.get(), y);
        const OrlVec3* pBlur = Pixels(pBlurred.get(), y);
        const float* pZ = reinterpret_cast<const float*>(FreeImage_GetScanLine(pDepth, y));
        for (int x = 0; x < W; ++x)
        {
            const float u = FocusShare(pZ[x], fFocus, fExponent);
            const OrlVec3 c = (pRow[x] * (1.0f - u) + pBlur[x] * u) * fScale;
            pRow[x] = OrlVec3(c.z, c.y, c.x);
        }
    }
    if (m_pColorImage != nullptr)
        FreeImage_Unload(m_pColorImage);
    m_pColorImage = pSumImage.release();
    return EPhotoRender::Colour;
}
