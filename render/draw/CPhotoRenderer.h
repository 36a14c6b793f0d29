#pragma once
// CPhotoRenderer: still photos of a tree window's model with depth of field, soft shadows, bloom and
// photographic effects. It owns the two images of a photo: a depth image (one float a pixel, the distance
// from the camera along the view, bottom row first) and a linear colour image (three floats a pixel, red,
// green, blue, bottom row first).
//
// - Render draws the window's current view many times into a multisample framebuffer, each time from
//   another point of the lens aperture (the render modes move the eye inside the aperture while the plane
//   at the focus distance stays), resolves each pass and adds it into a float accumulator by additive
//   quads; the sum is read back once, mixed with a blurred copy where the scene lies out of focus and
//   divided by the number of passes. The first render after the images were freed draws the depth pass
//   only, so that the caller can focus on what it shows.
// - Process turns the kept colour image into an 8-bit RGB image: bloom, exposure, the light's tone mapper,
//   the sRGB curve, brightness, contrast, saturation, vignette, sepia and an ordered dither. It is cheap
//   compared with Render, so effect changes re-run only Process.
//
// Every way out of Render gives back what it changed: the photo slots of the shader constants (the
// shadow jitter excepted, which the window's shadow pass keeps reading), the model's wind switch, the
// GL state and pixel store, the bound framebuffer and the cursor. Bad input (a side of 0 or less, a size
// GL cannot draw, framebuffers GL refuses) is told through CPhotoProgress::Warning and leaves the colour
// image as it was; so does a cancelled render. NaN never reaches the bytes: a distance of 0 or less is in
// focus, and a channel that is not a number becomes 0.
//
// Threading: Render on the GUI thread with the window's context current; the per-pixel stages of both
// (depth linearisation, focus mix, normalisation, bright pass, blurs, the pixel pipeline) are OpenMP
// loops over rows with the static schedule that write only their own rows, so the bytes do not depend on
// the number of threads.

#include "render/draw/CRenderModeImageRenderer.h"

#include "framework/OrlVector.h"

#include <memory>
#include <string>
#include <vector>

struct FIBITMAP;

// The photo dialog's controls as values.
struct SPhotoSettings
{
    // Focus.
    float m_fFocusDistance = 100.0f;
    // 0 "Circle", 1 "Octogon", 2 "Heptagon", 3 "Hexagon", 4 "Pentagon", 5 "Square", 6 "Triangle".
    int m_nApertureShape = 0;
    float m_fFocusRange = 0.1f;
    float m_fFocusMaxBlur = 0.25f;
    float m_fShadowSharpness = 0.85f;
    // Bloom.
    float m_fBloomAmount = 0.5f;
    float m_fBloomCutoff = 0.75f;
    float m_fBloomBlur = 0.1f;
    // Image effects.
    float m_fExposure = 1.0f;
    float m_fBrightness = 0.0f;
    float m_fContrast = 0.0f;
    float m_fSaturation = 0.0f;
    float m_fVignette = 0.1f;
    float m_fSepia = 0.0f;
    // sRGB, 0 to 1.
    OrlVec3 m_vecSepiaColor{0.75f, 0.625f, 0.3f};
    // The tone mapper of the model's light (OrlLight::GetTonemap); any other index maps as "None".
    int m_nTonemap = 6;

    // The same settings with every value in its control's range; a value that is not a number takes the
    // control's default.
    SPhotoSettings Limited() const;
};

// What a render asks of the window it photographs, besides the render-mode draw: the near and far clip
// distances of the camera the view is drawn with.
class CPhotoDraw : public CRenderModeImageDraw
{
public:
    virtual void GetClipRange(float& fNear, float& fFar) = 0;
};

// Progress and warnings of a render. The progress window is shown only for renders longer than three
// seconds. The default prints to the console, never cancels and reads the steady clock.
class CPhotoProgress
{
public:
    virtual ~CPhotoProgress() = default;
    virtual void Show(const std::string& strTitle, int nMaximum);
    virtual void SetCurrent(int nCurrent, const std::string& strText);
    virtual bool IsCancelled();
    // Closes the progress window; called once on every way out of a render.
    virtual void Close();
    virtual void Warning(const std::string& strText);
    // Seconds on a clock that never goes back.
    virtual double Now();
    // The wait cursor while a render runs.
    virtual void BeginWait() {}
    virtual void EndWait() {}
};

enum class EPhotoRender
{
    Colour,    // the colour image is new
    DepthOnly, // the first render after the images were freed: the depth image only
    Cancelled, // stopped by the person; the depth image is new, the colour image as it was
    Failed     // told through the warning; the images as they were
};

class CPhotoRenderer
{
public:
    CPhotoRenderer();
    ~CPhotoRenderer();
    CPhotoRenderer(const CPhotoRenderer&) = delete;
    CPhotoRenderer& operator=(const CPhotoRenderer&) = delete;

    // Renders nWidth x nHeight pixels of the window's current view; bPreview halves the aperture grid.
    // Unless bFromCamera, a view with its own fixed aspect narrower than the asked one is rendered taller
    // and its middle rows kept. Ignored (Failed, nothing told) while a render runs.
    EPhotoRender Render(int nWidth, int nHeight, bool bPreview, bool bFromCamera,
                        const SPhotoSettings& sSettings, CPhotoDraw& cDraw, CPhotoProgress& cProgress);
    // A new 24-bit bitmap of the colour image's size, owned by the caller, or null without a colour image.
    // Without bPreview rows run bottom up with bytes blue, green, red (FreeImage's own, ready to save); with
    // bPreview top down with bytes red, green, blue (a QImage of RGB888).
    FIBITMAP* Process(const SPhotoSettings& sSettings, bool bPreview) const;
    // Processes the colour image and writes it to strPath in the format its extension names, through
    // OrlSaveFile; false with the reason in strError (no colour image, no or an unknown extension, a file
    // that cannot be written), and the file that was there stays.
    bool Save(const SPhotoSettings& sSettings, const std::string& strPath, std::string& strError) const;
    // Whether a file of that name can be written in a format its extension names; false with the reason.
    static bool CanSaveAs(const std::string& strPath, std::string& strError);

    bool IsRendering() const { return m_bRendering; }
    FIBITMAP* GetDepthImage() const { return m_pDepthImage; }
    FIBITMAP* GetColorImage() const { return m_pColorImage; }
    // Frees both images, so that the next render is a depth-only one.
    void FreeImages();
    // The distance seen at (x, y) of the depth image, both from 0 to 1, x from the left and y from the
    // bottom, limited to the last row and column; false without a depth image.
    bool DepthAt(float fX, float fY, float& fDistance) const;

    // --- The arithmetic of a photo, without GL ---
    // Aperture blades of a shape index (0, a circle, for an index out of range).
    static int ApertureBlades(int nShape);
    static float RangeExponent(float fRange) { return fRange * 10.0f + 1.0f; }
    static float Aperture(float fMaxBlur) { return fMaxBlur * 0.1f; }
    static float ShadowJitter(float fSharpness);
    // The aperture grid n for the render size (W x H'): at least 1.
    static int ApertureGrid(float fAperture, int nWidth, int nRenderHeight, bool bPreview);
    // The lens samples of the grid in the aperture of nBlades (0 a circle), squeezed to the image.
    static std::vector<OrlVec2> LensSamples(int nBlades, int nGrid, int nWidth, int nRenderHeight);
    // The distance from the camera for a depth-buffer value between the clip distances.
    static float Distance(float fDepth, float fNear, float fFar);
    // The blurred share of a pixel at distance z: 0 for z of 0 or less.
    static float FocusShare(float fDistance, float fFocus, float fExponent);
    static float BrightnessExponent(float fBrightness);
    static float ContrastFactor(float fContrast);
    static float WhiteScale(int nTonemap);
    // The ordered dither's offset of a pixel, from −0.0078125 to −0.0000919.
    static float DitherOffset(int nX, int nY);
    // The tone-mapped colour (before clamping) of a linear colour.
    static OrlVec3 Tonemap(const OrlVec3& vecColour, int nTonemap);
    // The bloom image of a colour image (FIT_RGBF): its bright pass blurred by the settings' radius; null
    // when the bloom's strength is 0.
    static FIBITMAP* Bloom(FIBITMAP* pColour, const SPhotoSettings& sSettings);
    // Process of any FIT_RGBF image.
    static FIBITMAP* ProcessImage(FIBITMAP* pColour, const SPhotoSettings& sSettings, bool bPreview);

private:
    FIBITMAP* m_pDepthImage = nullptr;
    FIBITMAP* m_pColorImage = nullptr;
    bool m_bRendering = false;
};
