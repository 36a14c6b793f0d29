// The lightmap view's wireframe, kept between frames. The corner and colour arrays are made again only
// when the layout (its generation, lists and lengths), the square it is drawn into or the selected owners
// change; the lines themselves are drawn once into a texture of the square's pixels (multisampled as the
// target is, resolved by a blit) and each frame lays that texture over the shaded square with
// premultiplied blending. Without the framebuffer extensions, or in a state the texture cannot stand for,
// the lines are drawn directly from the arrays.
#pragma once

#include "framework/OrlVector.h"

#include <QPointer>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

class QOpenGLContext;

class CTreeWindowLightmapCache
{
public:
    // What the wireframe is drawn from: the layout's points (three a triangle) and owners, the model's
    // layout generation, the owners shown selected (any order) and the view's square in window pixels;
    // and the square's shade under the lines, which draws the same every time in the current colour.
    struct SLayout
    {
        std::function<void()> m_fnShade;
        const std::vector<OrlVec2>* m_pPoints = nullptr;
        const std::vector<const void*>* m_pOwners = nullptr;
        std::uint64_t m_uiGeneration = 0;
        const std::vector<const void*>* m_pSelected = nullptr;
        float m_fLeft = 0.0f;
        float m_fRight = 0.0f;
        float m_fBottom = 0.0f;
        float m_fTop = 0.0f;
    };

    CTreeWindowLightmapCache();
    ~CTreeWindowLightmapCache();
    CTreeWindowLightmapCache(const CTreeWindowLightmapCache&) = delete;
    CTreeWindowLightmapCache& operator=(const CTreeWindowLightmapCache&) = delete;

    // Draws the square's shade and over it the layout's triangles as lines in the current state
    // (blending, line width and smoothing, multisampling). Returns whether the last triangle is drawn
    // selected (its colour stays current after the view).
    bool Draw(const SLayout& sLayout);

    // A new context holds none of the objects made in the old one.
    void ForgetGlObjects();
    // Deletes the texture and buffers; only in the context that made them, else they are forgotten.
    void FreeGlObjects();

    // The extension list the context is checked against instead of its own (tests of the direct path),
    // and the context's own again.
    void SetExtensionsForTests(const std::string& strExtensions);
    void ClearExtensionsForTests();
    // How often the wireframe has been drawn into its texture, and whether the last Draw laid the texture
    // over the square (false: drawn directly, or nothing to draw).
    std::uint64_t GetTextureRenders() const { return m_uiTextureRenders; }
    bool DrewFromTexture() const { return m_bDrewFromTexture; }
    // How often the corner and colour arrays have been made.
    std::uint64_t GetArrayBuilds() const { return m_uiArrayBuilds; }

private:
    struct SGlFunctions;

    // The GL state the lines are rasterised in, which the texture was drawn with.
    struct SRasterState
    {
        int m_nSamples = 0;
        bool m_bMultisample = false;
        bool m_bLineSmooth = false;
        float m_fLineWidth = 1.0f;
        int m_anViewport[4] = {0, 0, 0, 0};
        bool operator==(const SRasterState& s) const
        {
            return m_nSamples == s.m_nSamples && m_bMultisample == s.m_bMultisample &&
                   m_bLineSmooth == s.m_bLineSmooth && m_fLineWidth == s.m_fLineWidth &&
                   std::equal(std::begin(m_anViewport), std::end(m_anViewport), std::begin(s.m_anViewport));
        }
    };

    void UpdateArrays(const SLayout& sLayout);
    void DrawArrays() const;
    bool HasExtensions();
    // Makes the texture (and the multisampled buffer) for nWidth x nHeight pixels at nSamples; false when
    // the context refuses them.
    bool MakeTarget(int nWidth, int nHeight, int nSamples);
    void DeleteGlObjects();
    void ForgetTarget();
    void RenderTexture(const std::function<void()>& fnShade);
    void Composite() const;

    // The arrays' key.
    const OrlVec2* m_pPointsData = nullptr;
    std::size_t m_uiPointCount = 0;
    const void* const* m_pOwnersData = nullptr;
    std::size_t m_uiOwnerCount = 0;
    std::uint64_t m_uiGeneration = 0;
    std::vector<const void*> m_vSelected;
    float m_afBounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool m_bArraysValid = false;
    std::uint64_t m_uiArrayBuilds = 0;

    std::vector<float> m_vCorners;
    std::vector<unsigned char> m_vColours;
    bool m_bLastSelected = false;

    // The texture's pixels: window pixels m_nX .. m_nX + m_nWidth, m_nY .. m_nY + m_nHeight.
    int m_nX = 0;
    int m_nY = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    SRasterState m_sTextureState;
    std::uint64_t m_uiTextureBuild = 0;
    bool m_bTextureValid = false;
    std::uint64_t m_uiTextureRenders = 0;
    bool m_bDrewFromTexture = false;

    QPointer<QOpenGLContext> m_pContext;
    std::unique_ptr<SGlFunctions> m_pFunctions;
    unsigned int m_uiTexture = 0;
    unsigned int m_uiResolveFramebuffer = 0;
    unsigned int m_uiMultisampleFramebuffer = 0;
    unsigned int m_uiMultisampleRenderbuffer = 0;
    int m_nTargetWidth = 0;
    int m_nTargetHeight = 0;
    int m_nTargetSamples = -1;
    // -1 not checked in this context yet, 0 missing, 1 present.
    int m_nExtensions = -1;
    bool m_bExtensionsForTests = false;
    std::string m_strExtensionsForTests;
};
