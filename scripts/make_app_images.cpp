// Writes the pictures of data/app_data that the program draws with: the error material's picture
// (MaterialError.png), the lightmap grid (lightmap_grid.tga), the views' height figures (man.tga,
// squirrel.tga), the spine generator's six icons (Legacy/generator_*.tga), the branch generator's four
// (generator_branch*.tga), the sub-division generator's (generator_subdiv.tga), the batched twig's
// (generator_twig_batch.tga), the older leaf generator's (generator_leaf.tga), the frond generator's
// (generator_new_frond.tga), the zone's two and the target's icon (generator_zone.tga,
// generator_zone_mesh.tga, generator_target.tga), the mesh converter's (generator_conversion-tools.tga)
// with the target's indicator meshes (laser.obj, closest.obj), the icons of the mesh kinds (a domed end on
// a tube for the cap, generator_cap.tga; a bump on bark for the knot, generator_knot.tga; a plain box for
// the proxy, generator_proxy.tga; a bent limb with its mesh lines, generator_branch_mesh_node.tga), of the
// leaf kinds (a folded leaf, generator_leaf_mesh.tga; a knob on a surface,
// generator_mesh_detail_node.tga), of the card kinds (a ridge along a stem for the fin, generator_fin.tga;
// a square card with a leaf on it, generator_leaf_card.tga; a patch cast onto bark for the decal,
// generator_decal_node.tga), of the batched leaves (a cluster of small leaves, generator_leaf_batch.tga)
// and of the cage (a branch inside wires, generator_cage.tga), the stitch's two (a branch leaving a wall
// through a band of stitches, generator_stitch_node.tga, and in a ring, generator_stitch_node_in_place.tga)
// with its four node dots (a check or a cross in a disc, framed in node editing:
// generator_stitch_node_good.tga, _bad, _good_node, _bad_node), and the standard
// blend masks beside app_data (blend_masks/standard/*.png: grey rises from black at the bottom to white
// at the top, each mask with its own edge), the tree window's strength indicator and its outline
// (StrengthIndicator*.tga), the wind noise its shaders read (game_wind_noise.tga: four independent
// tiling octave sums of the program's own value noise, one per channel), the document area's centred
// picture (background_dark.png: a young tree drawn a little lighter than the area's flat grey), the
// icons of the colour picker (Asset Bars/undo_faded.png, AppStyle/eyedropper.png) and of the filter
// field's clear button (Property Bar/PropertyFilterClear.png), the delete button of a multi-property's
// element rows (Property Bar/Property_Delete_dark.png) and the add and remove buttons of its header
// (Property_Add_dark.png, Property_Remove_dark.png), the property bar's mode ribbon ("Tree Window
// ToolBar/generator_mode_icon.png", node_edit_icon.png, Freehand_mode_icon.png) and start panel
// ("Property Bar/unselected_*.png"), the number rows' randomize button and the curve
// editor's parent-level, preset and pin icons with the icons of its preset list (Property Bar/
// RandomizeButton.png, ParentCurve.png, Presets.png, pin.png, preset_*.png), the curve rows' variance
// mark (Property Bar/VarianceIcon.png), the two control-point
// sprites of the views (ControlPoint.png, ControlPointHandDraw.png) with the mesh converter's point sprites
// (HelperTop.png, HelperBottom.png), the cutout editor's generation styles (Asset Bars/Slices.png,
// SlicesCenter.png, Adaptive.png) and its mirror, generate and clear/fill buttons (Asset Bars/Mirror.png,
// AutoGenerate.png, ResetColor.png), the tree information dialog's copy button (Asset Bars/copy_paste.png)
// and pick-lists (TreeInfoChoices.ini, a text file), the add-template popup's default template picture
// (dravolith.png), the wind wizard's seven plant kinds ("Wind Wizard/*.png"), the file browser's kind icons
// (FileDialog/folder.png, file.png, tree_file.png, image_file.png, mesh_file.png) and the open dialog's
// buttons and labels (FileDialog/add.png, back.png, Icons.png, search.png, sort_down.png, small.png ...),
// and the generation
// editor's pictures (its
// icon disc, border, shadow, rings, badges and ground, the message badges of "Property Bar/" and the two
// hand cursors with their masks in "Generation ToolBar/"), and the generation editor dock's ribbon icons
// with the hand-drawing menu's target and lock ("Generation ToolBar/", "Tree Window ToolBar/"), the tree
// window's ribbon icons and collapse arrows ("Tree Window ToolBar/render_icon.png" ... arrow_right.png), and the tree
// window's menu icons of the force kinds, the collision shapes and a node's generator entry ("Tree Window
// ToolBar/force-*.png", collision_sphere.png, collision_capsule.png, generator.png, camera_persp.png,
// camera_ortho.png), the material pane's drag button (Asset Bars/drag.png) and go-to button (Asset
// Bars/goto.png), the mask and displacement panes' add-from-file and reload buttons (Asset
// Bars/add_from_file.png, reload.png), the mesh pane's export buttons (Asset Bars/export.png), the
// add/remove dialog's
// arrows (Asset Bars/move_up.png, move_down.png) and the cursor of an asset dragged over a place that
// takes it (Cursors/dragdrop_true.png), the sketch pad's paper and graphite (sketch/paper.dds,
// sketch/graphite.tga) and the free-hand panel's seven tool icons (Property Bar/*_icon.png). Every
// picture is drawn here from simple
// shapes and a fixed lattice of values; run it again only to change them:
//   c++ -std=c++17 -O2 -mavx2 -mfma -I. scripts/make_app_images.cpp platform/noise/ValueNoise.cpp \
//       -lfreeimage -o /tmp/make_app_images
//   /tmp/make_app_images data/app_data
#include "platform/noise/ValueNoise.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
struct SColor
{
    float r, g, b, a;
};

// An RGBA picture with the origin at the lower left, drawn with 4 x 4 samples per pixel.
class CPicture
{
public:
    CPicture(int nWidth, int nHeight) : m_nWidth(nWidth), m_nHeight(nHeight), m_vPixels(nWidth * nHeight) {}

    void Fill(const SColor& sColor) { std::fill(m_vPixels.begin(), m_vPixels.end(), sColor); }
    void Set(int x, int y, const SColor& sColor) { m_vPixels[y * m_nWidth + x] = sColor; }

    // Blends the colour over every pixel by the share of its samples that the shape covers.
    template <typename TInside>
    void Draw(const SColor& sColor, TInside fnInside)
    {
        for (int y = 0; y < m_nHeight; ++y)
            for (int x = 0; x < m_nWidth; ++x)
            {
                int nCovered = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        if (fnInside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f))
                            ++nCovered;
                const float fCover = nCovered / 16.0f * sColor.a;
                SColor& s = m_vPixels[y * m_nWidth + x];
                s.r = s.r * (1.0f - fCover) + sColor.r * fCover;
                s.g = s.g * (1.0f - fCover) + sColor.g * fCover;
                s.b = s.b * (1.0f - fCover) + sColor.b * fCover;
                s.a = s.a * (1.0f - fCover) + fCover;
            }
    }

    // A segment of the given width, with round ends.
    void Line(const SColor& sColor, float x0, float y0, float x1, float y1, float fWidth)
    {
        Draw(sColor,
             [=](float x, float y)
             {
                 const float dx = x1 - x0;
                 const float dy = y1 - y0;
                 const float t =
                     std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
                 const float ex = x - (x0 + t * dx);
                 const float ey = y - (y0 + t * dy);
                 return ex * ex + ey * ey <= fWidth * fWidth / 4.0f;
             });
    }

    // A leaf: an ellipse of half axes a (along the angle) and b.
    void Leaf(const SColor& sColor, float cx, float cy, float a, float b, float fDegrees)
    {
        const float c = std::cos(fDegrees * 3.14159265f / 180.0f);
        const float s = std::sin(fDegrees * 3.14159265f / 180.0f);
        Draw(sColor,
             [=](float x, float y)
             {
                 const float u = ((x - cx) * c + (y - cy) * s) / a;
                 const float v = (-(x - cx) * s + (y - cy) * c) / b;
                 return u * u + v * v <= 1.0f;
             });
    }

    void Disc(const SColor& sColor, float cx, float cy, float r)
    {
        Draw(sColor, [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
    }

    void Ring(const SColor& sColor, float cx, float cy, float r0, float r1)
    {
        Draw(sColor,
             [=](float x, float y)
             {
                 const float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                 return d2 >= r0 * r0 && d2 <= r1 * r1;
             });
    }

    void Rect(const SColor& sColor, float x0, float y0, float x1, float y1)
    {
        Draw(sColor, [=](float x, float y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; });
    }

    // A filled polygon (even-odd rule) through the points (x0, y0, x1, y1, ...).
    void Polygon(const SColor& sColor, const std::vector<float>& vPoints)
    {
        Draw(sColor,
             [&vPoints](float x, float y)
             {
                 bool bInside = false;
                 const size_t n = vPoints.size() / 2;
                 for (size_t i = 0, j = n - 1; i < n; j = i++)
                 {
                     const float xi = vPoints[2 * i], yi = vPoints[2 * i + 1];
                     const float xj = vPoints[2 * j], yj = vPoints[2 * j + 1];
                     if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                         bInside = !bInside;
                 }
                 return bInside;
             });
    }

    // Every pixel's colour from its centre, replacing what was there.
    template <typename TColor>
    void Paint(TColor fnColor)
    {
        for (int y = 0; y < m_nHeight; ++y)
            for (int x = 0; x < m_nWidth; ++x)
                m_vPixels[y * m_nWidth + x] = fnColor(x + 0.5f, y + 0.5f);
    }

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    const SColor& At(int x, int y) const { return m_vPixels[y * m_nWidth + x]; }

    bool Save(const std::string& strPath, FREE_IMAGE_FORMAT eFormat) const
    {
        FIBITMAP* pBitmap = FreeImage_Allocate(m_nWidth, m_nHeight, 32);
        if (pBitmap == nullptr)
            return false;
        for (int y = 0; y < m_nHeight; ++y)
        {
            BYTE* pLine = FreeImage_GetScanLine(pBitmap, y);
            for (int x = 0; x < m_nWidth; ++x)
            {
                const SColor& s = m_vPixels[y * m_nWidth + x];
                pLine[4 * x + FI_RGBA_RED] = Byte(s.r);
                pLine[4 * x + FI_RGBA_GREEN] = Byte(s.g);
                pLine[4 * x + FI_RGBA_BLUE] = Byte(s.b);
                pLine[4 * x + FI_RGBA_ALPHA] = Byte(s.a);
            }
        }
        // Bitmaps (the cursors) are written without alpha.
        if (eFormat == FIF_BMP)
        {
            FIBITMAP* pRgb = FreeImage_ConvertTo24Bits(pBitmap);
            FreeImage_Unload(pBitmap);
            pBitmap = pRgb;
            if (pBitmap == nullptr)
                return false;
        }
        const bool bSaved = FreeImage_Save(eFormat, pBitmap, strPath.c_str(), 0) != 0;
        FreeImage_Unload(pBitmap);
        return bSaved;
    }

private:
    static BYTE Byte(float f) { return static_cast<BYTE>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

    int m_nWidth;
    int m_nHeight;
    std::vector<SColor> m_vPixels;
};

const SColor c_sBark = {0.55f, 0.36f, 0.2f, 1.0f};
const SColor c_sSpine = {0.85f, 0.85f, 0.9f, 1.0f};
const SColor c_sFrond = {0.3f, 0.72f, 0.25f, 1.0f};
const SColor c_sLeaf = {0.55f, 0.85f, 0.3f, 1.0f};

// Red and dark red squares crossed by a white X: unmistakably not a texture of the model.
CPicture MaterialError()
{
    CPicture cPicture(128, 128);
    cPicture.Fill({0.45f, 0.0f, 0.0f, 1.0f});
    cPicture.Draw({0.9f, 0.05f, 0.05f, 1.0f}, [](float x, float y)
                  { return ((static_cast<int>(x) / 16) + (static_cast<int>(y) / 16)) % 2 == 0; });
    cPicture.Line({1.0f, 1.0f, 1.0f, 1.0f}, 16, 16, 112, 112, 10);
    cPicture.Line({1.0f, 1.0f, 1.0f, 1.0f}, 16, 112, 112, 16, 10);
    return cPicture;
}

// Eight by eight cells whose colour runs with u (red) and v (green), checkered in brightness and edged
// by thin dark lines, so that stretching, turning and mirroring of lightmap coordinates show.
CPicture LightmapGrid()
{
    constexpr int nSize = 256;
    constexpr int nCell = nSize / 8;
    CPicture cPicture(nSize, nSize);
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i)
        {
            const float fShade = (i + j) % 2 == 0 ? 1.0f : 0.7f;
            const SColor sColor = {(0.25f + 0.75f * i / 7.0f) * fShade, (0.25f + 0.75f * j / 7.0f) * fShade,
                                   0.6f * fShade, 1.0f};
            cPicture.Draw(sColor, [i, j](float x, float y)
                          { return static_cast<int>(x) / nCell == i && static_cast<int>(y) / nCell == j; });
        }
    cPicture.Draw({0.1f, 0.1f, 0.1f, 1.0f},
                  [](float x, float y)
                  {
                      const int nX = static_cast<int>(x) % nCell;
                      const int nY = static_cast<int>(y) % nCell;
                      return nX == 0 || nY == 0;
                  });
    // A marker in the first cell tells the origin.
    cPicture.Draw({1.0f, 1.0f, 1.0f, 1.0f},
                  [](float x, float y) { return x > 6 && x < 14 && y > 6 && y < 14; });
    return cPicture;
}

// The parts of a spine generator's icon.
void DrawSpine(CPicture& c)
{
    c.Line(c_sSpine, 16, 3, 14, 16, 2.5f);
    c.Line(c_sSpine, 14, 16, 17, 29, 2.5f);
}

void DrawBranch(CPicture& c)
{
    c.Line(c_sBark, 15, 2, 15, 29, 5.0f);
    c.Line(c_sBark, 15, 14, 26, 24, 3.0f);
    c.Line(c_sBark, 15, 10, 6, 19, 2.5f);
}

void DrawFrond(CPicture& c, float fX, float fY, float fSize)
{
    c.Leaf(c_sFrond, fX, fY, fSize, fSize * 0.4f, 60.0f);
    c.Line({0.15f, 0.4f, 0.12f, 1.0f}, fX - fSize * 0.45f, fY - fSize * 0.8f, fX + fSize * 0.45f,
           fY + fSize * 0.8f, 1.0f);
}

void DrawLeaves(CPicture& c, float fX, float fY)
{
    c.Leaf(c_sLeaf, fX - 4, fY + 3, 3.5f, 1.8f, 30.0f);
    c.Leaf(c_sLeaf, fX + 4, fY - 3, 3.5f, 1.8f, -30.0f);
}

struct SIcon
{
    const char* pName;
    bool bBranch;
    bool bFrond;
    bool bLeaf;
};

CPicture Icon(const SIcon& sIcon)
{
    CPicture c(32, 32);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    if (sIcon.bBranch)
        DrawBranch(c);
    else if (!sIcon.bFrond)
        DrawSpine(c);
    if (sIcon.bFrond)
    {
        const bool bBeside = sIcon.bBranch;
        DrawFrond(c, bBeside ? 24.0f : 16.0f, bBeside ? 24.0f : 16.0f, bBeside ? 7.0f : 12.0f);
        if (sIcon.bLeaf)
            DrawLeaves(c, bBeside ? 9.0f : 16.0f, bBeside ? 8.0f : 6.0f);
    }
    return c;
}
// The older leaf generator's icon: three leaves along a short twig.
CPicture LeafIcon()
{
    CPicture c(32, 32);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    c.Line(c_sBark, 6, 5, 26, 27, 2.0f);
    c.Leaf(c_sLeaf, 10.5f, 15.0f, 6.0f, 2.8f, 105.0f);
    c.Leaf(c_sLeaf, 21.0f, 13.0f, 6.0f, 2.8f, 15.0f);
    c.Leaf(c_sLeaf, 24.5f, 25.5f, 5.0f, 2.4f, 48.0f);
    return c;
}

// The icons of the tool kinds: the zone as a disk, the zone on a mesh as a patch of ground, the target as
// rings with a cross.
enum EToolIcon
{
    TOOL_ICON_ZONE,
    TOOL_ICON_ZONE_MESH,
    TOOL_ICON_TARGET,
    TOOL_ICON_CONVERSION
};

CPicture ToolIcon(EToolIcon eIcon)
{
    CPicture c(32, 32);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    const SColor sLight{0.92f, 0.88f, 0.8f, 1.0f};
    const SColor sGround{0.55f, 0.75f, 0.45f, 1.0f};
    switch (eIcon)
    {
        case TOOL_ICON_ZONE:
            c.Leaf(sGround, 16, 18, 13.0f, 6.0f, 0.0f);
            c.Line(c_sBark, 16, 18, 16, 5, 2.5f);
            break;
        case TOOL_ICON_ZONE_MESH:
            c.Polygon(sGround, {3, 22, 12, 15, 21, 19, 29, 13, 29, 25, 3, 28});
            for (float x : {8.0f, 15.0f, 22.0f})
                c.Line(sLight, x, 16.0f, x, 27.0f, 1.0f);
            c.Line(c_sBark, 16, 18, 16, 5, 2.5f);
            break;
        case TOOL_ICON_TARGET:
            c.Ring({0.9f, 0.25f, 0.25f, 1.0f}, 16, 16, 9.0f, 12.0f);
            c.Ring({0.9f, 0.25f, 0.25f, 1.0f}, 16, 16, 3.0f, 5.5f);
            c.Line(sLight, 16, 2, 16, 30, 1.0f);
            c.Line(sLight, 2, 16, 30, 16, 1.0f);
            break;
        case TOOL_ICON_CONVERSION:
            // A piece of a tube with the course that runs through it, from its bottom point to its top.
            c.Rect(c_sBark, 8, 3, 24, 29);
            c.Rect(sLight, 11, 3, 21, 29);
            c.Line({1.0f, 0.6f, 0.8f, 1.0f}, 16, 6, 16, 26, 2.0f);
            c.Disc({1.0f, 0.6f, 0.8f, 1.0f}, 16, 6, 3.0f);
            c.Disc({1.0f, 0.6f, 0.8f, 1.0f}, 16, 26, 3.0f);
            break;
    }
    return c;
}

// The target's two indicator meshes as Wavefront OBJ: the laser, a thin four-sided spike from the origin up
// the Z axis (its direction); the closest-point marker, an octahedron of radius 1 around the origin.
bool WriteIndicatorMeshes(const std::string& strFolder)
{
    std::FILE* pLaser = std::fopen((strFolder + "/laser.obj").c_str(), "w");
    std::FILE* pClosest = std::fopen((strFolder + "/closest.obj").c_str(), "w");
    bool bWritten = pLaser != nullptr && pClosest != nullptr;
    if (pLaser != nullptr)
    {
        std::fputs("v 0.1 0 0\nv 0 0.1 0\nv -0.1 0 0\nv 0 -0.1 0\nv 0 0 1\n"
                   "vn 1 0 0.1\nvn 0 1 0.1\nvn -1 0 0.1\nvn 0 -1 0.1\nvn 0 0 1\n"
                   "f 1//1 2//2 5//5\nf 2//2 3//3 5//5\nf 3//3 4//4 5//5\nf 4//4 1//1 5//5\n",
                   pLaser);
        bWritten = std::fclose(pLaser) == 0 && bWritten;
    }
    if (pClosest != nullptr)
    {
        std::fputs("v 1 0 0\nv -1 0 0\nv 0 1 0\nv 0 -1 0\nv 0 0 1\nv 0 0 -1\n"
                   "vn 1 0 0\nvn -1 0 0\nvn 0 1 0\nvn 0 -1 0\nvn 0 0 1\nvn 0 0 -1\n"
                   "f 1//1 3//3 5//5\nf 3//3 2//2 5//5\nf 2//2 4//4 5//5\nf 4//4 1//1 5//5\n"
                   "f 3//3 1//1 6//6\nf 2//2 3//3 6//6\nf 4//4 2//2 6//6\nf 1//1 4//4 6//6\n",
                   pClosest);
        bWritten = std::fclose(pClosest) == 0 && bWritten;
    }
    return bWritten;
}

// The branch generator's four icons, by skin: polygons, sub-division surface, spine only, decorator.
enum EBranchIcon
{
    BRANCH_ICON_POLYGONS,
    BRANCH_ICON_SUBD,
    BRANCH_ICON_SPINE,
    BRANCH_ICON_DECORATOR,
    BRANCH_ICON_SUBDIV
};

CPicture BranchIcon(EBranchIcon eIcon)
{
    CPicture c(32, 32);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    switch (eIcon)
    {
        case BRANCH_ICON_POLYGONS:
            c.Line(c_sBark, 9, 3, 20, 29, 6.0f);
            c.Line(c_sBark, 14, 15, 26, 18, 3.0f);
            break;
        case BRANCH_ICON_SUBD:
            c.Leaf({0.45f, 0.75f, 0.85f, 1.0f}, 15, 16, 13.0f, 6.0f, 70.0f);
            c.Leaf(c_sBark, 15, 16, 10.0f, 3.5f, 70.0f);
            break;
        case BRANCH_ICON_SPINE:
            c.Line(c_sSpine, 9, 3, 20, 29, 2.0f);
            c.Line(c_sSpine, 14, 15, 26, 18, 1.5f);
            break;
        case BRANCH_ICON_DECORATOR:
            c.Line(c_sBark, 16, 3, 16, 29, 4.0f);
            for (int i = 0; i < 3; ++i)
            {
                c.Leaf({0.95f, 0.7f, 0.35f, 1.0f}, 10.0f, 8.0f + 8.0f * i, 3.5f, 2.0f, 20.0f);
                c.Leaf({0.95f, 0.7f, 0.35f, 1.0f}, 22.0f, 12.0f + 8.0f * i, 3.5f, 2.0f, -20.0f);
            }
            break;
        case BRANCH_ICON_SUBDIV:
            // A smooth limb inside its cage, with a second one grown out of it.
            c.Leaf({0.45f, 0.75f, 0.85f, 1.0f}, 13, 16, 13.0f, 5.0f, 80.0f);
            c.Line(c_sBark, 12, 4, 14, 28, 4.0f);
            c.Line(c_sBark, 13, 16, 25, 23, 2.5f);
            break;
    }
    return c;
}
// The batched-twig generator's icon: three twigs of a few straight segments each, drooping more the
// farther they reach, from a short stem at the lower left.
CPicture TwigBatchIcon()
{
    CPicture c(32, 32);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    c.Line(c_sBark, 4, 4, 10, 10, 3.0f);
    const float afDroop[3] = {0.05f, 0.18f, 0.32f};
    const float afStart[3] = {0.35f, 0.85f, 1.35f};
    for (int t = 0; t < 3; ++t)
    {
        float x = 10.0f;
        float y = 10.0f;
        float fAngle = afStart[t];
        for (int i = 0; i < 4; ++i)
        {
            const float fX = x + 5.0f * std::cos(fAngle);
            const float fY = y + 5.0f * std::sin(fAngle);
            c.Line(c_sBark, x, y, fX, fY, 2.2f - 0.35f * i);
            x = fX;
            y = fY;
            fAngle -= afDroop[t] * (i + 1);
        }
    }
    return c;
}
// The icons of the mesh, leaf, card, batched and stitch kinds, each a small drawing of what the kind
// makes, and the stitch's four node dots.
enum EKindIcon
{
    KIND_ICON_CAP,
    KIND_ICON_KNOT,
    KIND_ICON_PROXY,
    KIND_ICON_BRANCH_MESH,
    KIND_ICON_LEAF_MESH,
    KIND_ICON_MESH_DETAIL,
    KIND_ICON_FIN,
    KIND_ICON_CARD,
    KIND_ICON_DECAL,
    KIND_ICON_LEAF_BATCH,
    KIND_ICON_CAGE,
    KIND_ICON_STITCH,
    KIND_ICON_STITCH_IN_PLACE,
    KIND_ICON_STITCH_GOOD,
    KIND_ICON_STITCH_BAD,
    KIND_ICON_STITCH_GOOD_NODE,
    KIND_ICON_STITCH_BAD_NODE
};

CPicture KindIcon(EKindIcon eIcon)
{
    CPicture c(32, 32);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    const SColor sLight{0.92f, 0.88f, 0.8f, 1.0f};
    const SColor sDarkBark{0.36f, 0.22f, 0.12f, 1.0f};
    const SColor sLightBark{0.72f, 0.52f, 0.32f, 1.0f};
    const SColor sDarkLeaf{0.3f, 0.58f, 0.18f, 1.0f};
    const SColor sWire{0.45f, 0.75f, 0.85f, 1.0f};
    const SColor sAccent{0.95f, 0.7f, 0.35f, 1.0f};
    switch (eIcon)
    {
        case KIND_ICON_CAP:
            // A tube closed at its top by a dome of a lighter colour, with the seam between them.
            c.Rect(c_sBark, 9, 3, 23, 17);
            c.Rect(sLightBark, 11, 3, 14, 17);
            c.Draw(sAccent, [](float x, float y)
                   { return y >= 17.0f && (x - 16) * (x - 16) + (y - 17) * (y - 17) <= 49.0f; });
            c.Leaf({1.0f, 0.88f, 0.62f, 1.0f}, 13.5f, 20.5f, 2.2f, 1.4f, 35.0f);
            c.Line(sDarkBark, 9, 17, 23, 17, 1.5f);
            break;
        case KIND_ICON_KNOT:
            // A piece of bark with its grain bending round a bump that stands out of it.
            c.Rect(c_sBark, 6, 2, 22, 30);
            for (float x : {9.0f, 19.0f})
                c.Line(sDarkBark, x, 2, x, 30, 1.0f);
            c.Line(sDarkBark, 14, 2, 14, 9, 1.0f);
            c.Line(sDarkBark, 14, 9, 11, 16, 1.0f);
            c.Line(sDarkBark, 11, 16, 14, 23, 1.0f);
            c.Line(sDarkBark, 14, 23, 14, 30, 1.0f);
            c.Leaf(c_sBark, 21, 16, 7.5f, 5.5f, 10.0f);
            c.Leaf(sLightBark, 20, 17, 5.0f, 3.5f, 10.0f);
            c.Ring(sDarkBark, 21, 16.5f, 1.5f, 2.6f);
            break;
        case KIND_ICON_PROXY:
            // A plain box standing in for the real geometry: three faces, lit from the upper left.
            c.Polygon({0.78f, 0.78f, 0.82f, 1.0f}, {7, 22, 19, 22, 25, 27, 13, 27});
            c.Polygon({0.62f, 0.62f, 0.68f, 1.0f}, {7, 4, 19, 4, 19, 22, 7, 22});
            c.Polygon({0.45f, 0.45f, 0.52f, 1.0f}, {19, 4, 25, 9, 25, 27, 19, 22});
            break;
        case KIND_ICON_BRANCH_MESH:
        {
            // A bent limb with the rings and the seam of its mesh across it.
            const float afPath[] = {8, 3, 12, 16, 24, 27};
            c.Line(c_sBark, afPath[0], afPath[1], afPath[2], afPath[3], 6.0f);
            c.Line(c_sBark, afPath[2], afPath[3], afPath[4], afPath[5], 5.0f);
            for (int nSegment = 0; nSegment < 2; ++nSegment)
            {
                const float* p = afPath + 2 * nSegment;
                const float dx = p[2] - p[0];
                const float dy = p[3] - p[1];
                const float fLength = std::sqrt(dx * dx + dy * dy);
                const float fHalf = nSegment == 0 ? 3.0f : 2.5f;
                for (float t : {0.3f, 0.7f})
                {
                    const float x = p[0] + t * dx;
                    const float y = p[1] + t * dy;
                    c.Line(sLight, x - dy / fLength * fHalf, y + dx / fLength * fHalf,
                           x + dy / fLength * fHalf, y - dx / fLength * fHalf, 0.8f);
                }
                c.Line(sLight, p[0] + 1.5f, p[1], p[2] + 1.2f, p[3] - 0.6f, 0.8f);
            }
            break;
        }
        case KIND_ICON_LEAF_MESH:
            // A leaf folded along its midrib, the far half in shade, on a short stalk.
            c.Polygon(sDarkLeaf, {9, 7, 27, 28, 27, 19, 23, 11, 16, 6});
            c.Polygon(c_sLeaf, {9, 7, 27, 28, 18, 27, 12, 22, 8, 15});
            c.Line({0.2f, 0.42f, 0.12f, 1.0f}, 9, 7, 27, 28, 1.0f);
            c.Line(c_sBark, 5, 3, 9, 7, 1.8f);
            break;
        case KIND_ICON_MESH_DETAIL:
            // A small rounded knob standing on a patch of surface.
            c.Polygon(c_sBark, {2, 6, 22, 6, 30, 16, 10, 16});
            c.Line(sDarkBark, 2, 6, 22, 6, 1.0f);
            c.Rect(sAccent, 13, 11, 19, 15);
            c.Disc(sAccent, 16, 17, 5.5f);
            c.Disc({1.0f, 0.88f, 0.62f, 1.0f}, 14, 19, 1.8f);
            c.Leaf({0.0f, 0.0f, 0.0f, 0.25f}, 16, 10.5f, 4.0f, 1.2f, 0.0f);
            break;
        case KIND_ICON_FIN:
            // A stem with a thin ridge standing out along the whole of one side.
            c.Polygon(c_sFrond, {15, 4, 19, 7, 23, 13, 24, 20, 22, 26, 17, 29, 15, 29});
            for (float y : {9.0f, 14.0f, 19.0f, 24.0f})
                c.Line(sDarkLeaf, 15, y, 22.0f - std::abs(y - 17.0f) * 0.3f, y + 2.0f, 0.8f);
            c.Line(c_sBark, 13, 2, 14, 30, 4.0f);
            break;
        case KIND_ICON_CARD:
            // A flat square card seen at a slant, with a leaf on its face.
            c.Polygon(sLight, {4, 7, 22, 4, 28, 24, 10, 27});
            c.Line({0.6f, 0.58f, 0.52f, 1.0f}, 4, 7, 22, 4, 1.0f);
            c.Line({0.6f, 0.58f, 0.52f, 1.0f}, 22, 4, 28, 24, 1.0f);
            c.Leaf(c_sLeaf, 16, 15.5f, 8.5f, 3.5f, 60.0f);
            c.Line(sDarkLeaf, 12, 8.5f, 20, 22.5f, 1.0f);
            break;
        case KIND_ICON_DECAL:
            // A patch cast from a point onto a piece of bark, the rays of its projection reaching it.
            c.Rect(c_sBark, 4, 2, 18, 30);
            c.Line(sDarkBark, 8, 2, 8, 30, 1.0f);
            c.Line(sDarkBark, 14, 2, 14, 30, 1.0f);
            c.Leaf({0.5f, 0.7f, 0.4f, 1.0f}, 11, 15, 5.5f, 4.0f, 80.0f);
            c.Line(sLight, 28, 27, 11, 20.5f, 0.8f);
            c.Line(sLight, 28, 27, 11, 9.5f, 0.8f);
            c.Disc(sLight, 28, 27, 2.5f);
            break;
        case KIND_ICON_LEAF_BATCH:
        {
            // Many small leaves gathered in a cluster, turned every which way.
            const float afLeaves[][3] = {{16, 16, 90},   {10, 19, 150}, {22, 20, 30}, {9, 11, 210},
                                         {23, 11, -30},  {16, 25, 80},  {16, 7, -90}, {4.5f, 16, 180},
                                         {27.5f, 16, 0}, {11, 26, 120}, {21, 26, 60}, {11, 5, 240},
                                         {21, 5, -60}};
            int nLeaf = 0;
            for (const auto& a : afLeaves)
                c.Leaf(nLeaf++ % 3 == 1 ? sDarkLeaf : c_sLeaf, a[0], a[1], 3.6f, 1.8f, a[2]);
            break;
        }
        case KIND_ICON_CAGE:
            // A branch inside the wires of a cage: posts along it and rings around it.
            c.Line(c_sBark, 16, 3, 16, 29, 4.0f);
            for (float x : {6.0f, 26.0f})
                c.Line(sWire, x, 4, x, 28, 1.6f);
            for (float y : {4.0f, 12.0f, 20.0f, 28.0f})
            {
                c.Draw(sWire,
                       [y](float x, float fY)
                       {
                           const float u = (x - 16.0f) / 10.0f;
                           const float v = (fY - y) / 3.0f;
                           const float d = u * u + v * v;
                           return d >= 0.6f && d <= 1.0f;
                       });
            }
            break;
        case KIND_ICON_STITCH:
        case KIND_ICON_STITCH_IN_PLACE:
        {
            // A branch leaving a wall through a band of stitches; in place, the band sits in a ring.
            c.Rect(c_sBark, 2, 2, 30, 10);
            c.Line(sLightBark, 16, 10, 22, 29, 6.0f);
            c.Line(sAccent, 11, 12, 21, 12, 1.2f);
            for (float x : {12.0f, 15.0f, 18.0f, 21.0f})
                c.Line(sLight, x - 1.0f, 10.0f, x + 1.0f, 14.0f, 1.0f);
            if (eIcon == KIND_ICON_STITCH_IN_PLACE)
                c.Ring(sWire, 17, 12, 7.0f, 8.5f);
            break;
        }
        case KIND_ICON_STITCH_GOOD:
        case KIND_ICON_STITCH_BAD:
        case KIND_ICON_STITCH_GOOD_NODE:
        case KIND_ICON_STITCH_BAD_NODE:
        {
            // The stitch's dot: a light ring round a disc, with a check for a valid stitch or a cross for
            // one that cannot be built; in node editing a square frame around it.
            const bool bGood = eIcon == KIND_ICON_STITCH_GOOD || eIcon == KIND_ICON_STITCH_GOOD_NODE;
            const bool bNode = eIcon == KIND_ICON_STITCH_GOOD_NODE || eIcon == KIND_ICON_STITCH_BAD_NODE;
            const SColor sFill = bGood ? SColor{0.25f, 0.7f, 0.3f, 1.0f} : SColor{0.8f, 0.2f, 0.15f, 1.0f};
            c.Disc(sFill, 16, 16, 11.0f);
            c.Ring(sLight, 16, 16, 11.0f, 13.0f);
            if (bGood)
            {
                c.Line(sLight, 10, 16, 14, 11, 2.2f);
                c.Line(sLight, 14, 11, 22, 21, 2.2f);
            }
            else
            {
                c.Line(sLight, 11, 11, 21, 21, 2.2f);
                c.Line(sLight, 11, 21, 21, 11, 2.2f);
            }
            if (bNode)
            {
                for (float f : {1.5f, 30.5f})
                {
                    c.Line(sLight, f, 1.5f, f, 30.5f, 1.0f);
                    c.Line(sLight, 1.5f, f, 30.5f, f, 1.0f);
                }
            }
            break;
        }
    }
    return c;
}
// The small icons of the colour picker and the filter field, 16 x 16 on a transparent ground.
enum EInterfaceIcon
{
    ICON_UNDO_FADED,
    ICON_EYEDROPPER,
    ICON_FILTER_CLEAR,
    ICON_PROPERTY_DELETE,
    ICON_PROPERTY_ADD,
    ICON_PROPERTY_REMOVE,
    ICON_RANDOMIZE,
    ICON_PARENT_CURVE,
    ICON_PRESETS,
    ICON_PIN,
    ICON_COPY_PASTE
};

// The property bar's pictures: the mode ribbon's three edit modes (16 x 16, "Tree Window ToolBar/") and the
// start panel's fifteen commands (24 x 24, "Property Bar/unselected_*.png"), light grey glyphs.
CPicture PropertyBarIcon(const std::string& strName)
{
    const bool bRibbon = strName.find("_icon") != std::string::npos;
    const float n = bRibbon ? 16.0f : 24.0f;
    CPicture c(static_cast<int>(n), static_cast<int>(n));
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    const SColor sInk = {0.82f, 0.82f, 0.8f, 1.0f};
    const SColor sDark = {0.25f, 0.25f, 0.27f, 1.0f};
    const SColor sAccent = {0.85f, 0.68f, 0.45f, 1.0f};
    const float m = n / 2.0f;
    if (strName == "generator_mode_icon")
    {
        // A generator: a disc that places three nodes.
        c.Disc(sAccent, 8.0f, 5.0f, 3.0f);
        for (float x : {3.0f, 8.0f, 13.0f})
        {
            c.Line(sInk, 8.0f, 5.0f, x, 12.0f, 1.0f);
            c.Disc(sInk, x, 12.5f, 2.0f);
        }
    }
    else if (strName == "node_edit_icon")
    {
        // One node picked out by a ring.
        c.Ring(sAccent, 8.0f, 8.0f, 5.0f, 6.5f);
        c.Disc(sInk, 8.0f, 8.0f, 3.0f);
    }
    else if (strName == "Freehand_mode_icon")
    {
        // A pen stroke.
        float x0 = 2.0f, y0 = 3.0f;
        for (int i = 1; i <= 8; ++i)
        {
            const float x1 = 2.0f + 12.0f * static_cast<float>(i) / 8.0f;
            const float y1 = 8.0f + 5.0f * std::sin(static_cast<float>(i) * 0.8f - 1.6f);
            c.Line(sAccent, x0, y0, x1, y1, 1.6f);
            x0 = x1;
            y0 = y1;
        }
    }
    else if (strName == "fan")
    {
        for (float fDegrees : {90.0f, 210.0f, 330.0f})
        {
            const float r = fDegrees * 3.14159265f / 180.0f;
            c.Leaf(sInk, m + 5.0f * std::cos(r), m + 5.0f * std::sin(r), 5.5f, 2.5f, fDegrees);
        }
        c.Disc(sAccent, m, m, 2.5f);
    }
    else if (strName == "light")
    {
        c.Disc(sAccent, m, m, 5.0f);
        for (int i = 0; i < 8; ++i)
        {
            const float r = static_cast<float>(i) * 3.14159265f / 4.0f;
            c.Line(sInk, m + 7.0f * std::cos(r), m + 7.0f * std::sin(r), m + 10.0f * std::cos(r),
                   m + 10.0f * std::sin(r), 1.4f);
        }
    }
    else if (strName == "tree")
    {
        c.Rect(sInk, 10.5f, 2.0f, 13.5f, 12.0f);
        c.Disc(sAccent, m, 15.0f, 7.0f);
    }
    else if (strName == "window")
    {
        c.Rect(sInk, 3.0f, 4.0f, 21.0f, 20.0f);
        c.Rect(sDark, 4.5f, 5.5f, 19.5f, 16.5f);
        c.Rect(sAccent, 3.0f, 17.5f, 21.0f, 20.0f);
    }
    else if (strName == "wind_wizard")
    {
        for (float y : {7.0f, 12.0f, 17.0f})
            c.Line(sInk, 3.0f, y, 16.0f + (y - 12.0f) * 0.4f, y, 1.6f);
        c.Disc(sAccent, 19.0f, 17.0f, 2.5f);
    }
    else if (strName == "ao")
    {
        c.Disc(sInk, m, m, 8.0f);
        c.Draw(sDark, [m](float x, float y)
               { return (x - m) * (x - m) + (y - m) * (y - m) < 64.0f && y < m - 1.0f; });
    }
    else if (strName == "randomize")
    {
        c.Rect(sInk, 4.0f, 4.0f, 20.0f, 20.0f);
        for (float x : {8.0f, 16.0f})
            for (float y : {8.0f, 16.0f})
                c.Disc(sDark, x, y, 1.7f);
        c.Disc(sDark, m, m, 1.7f);
    }
    else if (strName == "export")
    {
        c.Rect(sInk, 3.0f, 3.0f, 15.0f, 5.0f);
        c.Rect(sInk, 3.0f, 3.0f, 5.0f, 15.0f);
        c.Line(sAccent, 9.0f, 9.0f, 20.0f, 20.0f, 2.0f);
        c.Line(sAccent, 20.0f, 20.0f, 14.0f, 20.0f, 2.0f);
        c.Line(sAccent, 20.0f, 20.0f, 20.0f, 14.0f, 2.0f);
    }
    else if (strName == "new")
    {
        c.Rect(sInk, 6.0f, 3.0f, 18.0f, 21.0f);
        c.Line(sAccent, m, 8.0f, m, 16.0f, 2.0f);
        c.Line(sAccent, 8.0f, m, 16.0f, m, 2.0f);
    }
    else if (strName == "open")
    {
        c.Rect(sInk, 3.0f, 5.0f, 21.0f, 17.0f);
        c.Rect(sInk, 3.0f, 17.0f, 10.0f, 19.0f);
        c.Rect(sAccent, 5.0f, 7.0f, 19.0f, 9.0f);
    }
    else if (strName == "browse")
    {
        c.Rect(sDark, 8.0f, 7.0f, 20.0f, 21.0f);
        c.Rect(sInk, 4.0f, 3.0f, 16.0f, 17.0f);
        c.Leaf(sAccent, 10.0f, 10.0f, 4.0f, 2.0f, 45.0f);
    }
    else if (strName == "documentation")
    {
        c.Rect(sInk, 3.0f, 5.0f, 11.5f, 19.0f);
        c.Rect(sInk, 12.5f, 5.0f, 21.0f, 19.0f);
        for (float y : {9.0f, 12.0f, 15.0f})
        {
            c.Line(sDark, 5.0f, y, 10.0f, y, 1.0f);
            c.Line(sDark, 14.0f, y, 19.0f, y, 1.0f);
        }
    }
    else if (strName == "video_tutorials")
    {
        c.Rect(sInk, 2.0f, 5.0f, 22.0f, 19.0f);
        c.Draw(sAccent, [](float x, float y)
               { return x > 9.0f && x < 16.0f && std::abs(y - 12.0f) < (16.0f - x) * 0.6f; });
    }
    else if (strName == "forum")
    {
        c.Leaf(sInk, 9.0f, 14.0f, 7.0f, 4.5f, 0.0f);
        c.Leaf(sAccent, 15.0f, 9.0f, 7.0f, 4.5f, 0.0f);
    }
    else if (strName == "shop")
    {
        c.Rect(sInk, 5.0f, 3.0f, 19.0f, 15.0f);
        c.Ring(sAccent, m, 15.0f, 3.0f, 4.5f);
        c.Rect({0.0f, 0.0f, 0.0f, 0.0f}, 5.0f, 3.0f, 19.0f, 14.9f);
        c.Rect(sInk, 5.0f, 3.0f, 19.0f, 15.0f);
    }
    return c;
}

CPicture InterfaceIcon(EInterfaceIcon eIcon)
{
    CPicture c(16, 16);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    switch (eIcon)
    {
        case ICON_UNDO_FADED:
        {
            // A half-transparent grey arrow turning back to the left: an arc over the top and a head.
            const SColor sGrey = {0.35f, 0.35f, 0.35f, 0.55f};
            c.Draw(sGrey,
                   [](float x, float y)
                   {
                       const float dx = x - 8.5f;
                       const float dy = y - 6.5f;
                       const float r = std::sqrt(dx * dx + dy * dy);
                       return r > 3.5f && r < 5.5f && (dy > -1.0f || dx > 0.0f);
                   });
            c.Draw(sGrey, [](float x, float y)
                   { return y < 8.0f && y > 1.5f && x > 1.5f && x - 1.5f < 8.0f - y && x < 7.0f; });
            break;
        }
        case ICON_EYEDROPPER:
        {
            // A pipette lying from the lower left to the upper right: glass, a dark bulb and a drop.
            c.Line({0.75f, 0.85f, 0.9f, 1.0f}, 3.0f, 3.0f, 10.0f, 10.0f, 2.5f);
            c.Line({0.2f, 0.2f, 0.25f, 1.0f}, 10.0f, 10.0f, 13.0f, 13.0f, 4.0f);
            c.Line({0.1f, 0.1f, 0.1f, 1.0f}, 8.5f, 11.5f, 11.5f, 8.5f, 1.5f);
            c.Leaf({0.2f, 0.45f, 0.9f, 1.0f}, 2.5f, 2.5f, 1.5f, 1.5f, 0.0f);
            break;
        }
        case ICON_FILTER_CLEAR:
        {
            // A grey disc with a white cross.
            c.Leaf({0.55f, 0.55f, 0.58f, 1.0f}, 8.0f, 8.0f, 6.5f, 6.5f, 0.0f);
            c.Line({1.0f, 1.0f, 1.0f, 1.0f}, 5.5f, 5.5f, 10.5f, 10.5f, 1.6f);
            c.Line({1.0f, 1.0f, 1.0f, 1.0f}, 5.5f, 10.5f, 10.5f, 5.5f, 1.6f);
            break;
        }
        case ICON_PROPERTY_DELETE:
        {
            // A dark disc with a light grey cross: the delete button of a multi-property's element row.
            c.Leaf({0.2f, 0.2f, 0.22f, 1.0f}, 8.0f, 8.0f, 6.0f, 6.0f, 0.0f);
            c.Line({0.8f, 0.8f, 0.8f, 1.0f}, 5.5f, 5.5f, 10.5f, 10.5f, 1.4f);
            c.Line({0.8f, 0.8f, 0.8f, 1.0f}, 5.5f, 10.5f, 10.5f, 5.5f, 1.4f);
            break;
        }
        case ICON_PROPERTY_ADD:
        case ICON_PROPERTY_REMOVE:
        {
            // A dark disc with a light grey plus or minus: a multi-property header's add and remove
            // buttons.
            c.Leaf({0.2f, 0.2f, 0.22f, 1.0f}, 8.0f, 8.0f, 6.0f, 6.0f, 0.0f);
            c.Line({0.8f, 0.8f, 0.8f, 1.0f}, 4.5f, 8.0f, 11.5f, 8.0f, 1.6f);
            if (eIcon == ICON_PROPERTY_ADD)
                c.Line({0.8f, 0.8f, 0.8f, 1.0f}, 8.0f, 4.5f, 8.0f, 11.5f, 1.6f);
            break;
        }
        case ICON_RANDOMIZE:
        {
            // A light die showing five: the randomize button of seed rows.
            c.Rect({0.82f, 0.82f, 0.8f, 1.0f}, 2.0f, 2.0f, 14.0f, 14.0f);
            const SColor sPip = {0.15f, 0.15f, 0.18f, 1.0f};
            c.Disc(sPip, 5.0f, 5.0f, 1.3f);
            c.Disc(sPip, 11.0f, 5.0f, 1.3f);
            c.Disc(sPip, 5.0f, 11.0f, 1.3f);
            c.Disc(sPip, 11.0f, 11.0f, 1.3f);
            c.Disc(sPip, 8.0f, 8.0f, 1.3f);
            break;
        }
        case ICON_PARENT_CURVE:
        {
            // A stem with a side branch and a rising curve beside it: the parent-level list's label.
            const SColor sGreen = {0.62f, 0.75f, 0.44f, 1.0f};
            c.Line(sGreen, 3.0f, 1.5f, 3.0f, 14.5f, 1.6f);
            c.Line(sGreen, 3.0f, 7.0f, 7.0f, 11.0f, 1.4f);
            c.Line({0.85f, 0.85f, 0.85f, 1.0f}, 8.0f, 3.0f, 11.0f, 6.0f, 1.3f);
            c.Line({0.85f, 0.85f, 0.85f, 1.0f}, 11.0f, 6.0f, 14.5f, 13.0f, 1.3f);
            break;
        }
        case ICON_PRESETS:
        {
            // Three small curves stacked: the header of the preset list.
            const SColor sLight = {0.85f, 0.85f, 0.85f, 1.0f};
            c.Line(sLight, 1.5f, 12.5f, 14.5f, 12.5f, 1.4f);
            c.Line(sLight, 1.5f, 3.0f, 8.0f, 8.5f, 1.4f);
            c.Line(sLight, 8.0f, 8.5f, 14.5f, 3.0f, 1.4f);
            break;
        }
        case ICON_PIN:
        {
            // A red-headed push pin leaning right: the curve editor's pin.
            c.Line({0.75f, 0.75f, 0.78f, 1.0f}, 3.0f, 2.0f, 8.0f, 8.0f, 1.3f);
            c.Disc({0.85f, 0.2f, 0.2f, 1.0f}, 10.0f, 10.5f, 3.5f);
            break;
        }
        case ICON_COPY_PASTE:
        {
            // Two light sheets, the front one lower right, each with two lines of dark text.
            const SColor sSheet = {0.82f, 0.82f, 0.8f, 1.0f};
            const SColor sEdge = {0.3f, 0.3f, 0.32f, 1.0f};
            const SColor sText = {0.35f, 0.35f, 0.38f, 1.0f};
            for (const float f : {1.5f, 5.5f})
            {
                c.Rect(sEdge, f, f, f + 9.0f, f + 9.0f);
                c.Rect(sSheet, f + 1.0f, f + 1.0f, f + 8.0f, f + 8.0f);
                c.Line(sText, f + 2.5f, f + 3.5f, f + 6.5f, f + 3.5f, 1.0f);
                c.Line(sText, f + 2.5f, f + 5.5f, f + 6.5f, f + 5.5f, 1.0f);
            }
            break;
        }
    }
    return c;
}

// The variance mark of the curve rows' spin boxes in variance mode, 12 x 16 on a transparent ground: a
// light plus-minus sign, drawn at the field's left edge before its number.
CPicture VarianceIcon()
{
    CPicture c(12, 16);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    const SColor sLight = {0.93f, 0.9f, 0.92f, 1.0f};
    c.Line(sLight, 2.0f, 9.5f, 9.0f, 9.5f, 1.4f);
    c.Line(sLight, 5.5f, 6.0f, 5.5f, 13.0f, 1.4f);
    c.Line(sLight, 2.0f, 4.5f, 9.0f, 4.5f, 1.4f);
    return c;
}

// The curve editor's preset icons, 24 x 16: the preset's shape over x in [0, 1] as a light line on a
// dark field, y up. The shapes follow the presets' look, not their exact curves.
CPicture PresetIcon(float (*fnShape)(float))
{
    CPicture c(24, 16);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    c.Rect({0.16f, 0.16f, 0.17f, 1.0f}, 0.5f, 0.5f, 23.5f, 15.5f);
    const SColor sLine = {0.62f, 0.75f, 0.44f, 1.0f};
    const int nSteps = 24;
    for (int i = 0; i < nSteps; ++i)
    {
        const float x0 = static_cast<float>(i) / nSteps;
        const float x1 = static_cast<float>(i + 1) / nSteps;
        c.Line(sLine, 2.0f + 20.0f * x0, 2.5f + 11.0f * fnShape(x0), 2.0f + 20.0f * x1,
               2.5f + 11.0f * fnShape(x1), 1.4f);
    }
    return c;
}

// A value in [0, 1) for a lattice point, the same on every machine.
float LatticeValue(int x, int y, int nSeed)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(nSeed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffu) / 65536.0f;
}

// Smooth noise in [0, 1): the lattice of cells of fCell pixels, interpolated with a smooth step and
// wrapping every nPeriod cells so that the mask tiles sideways.
float SmoothNoise(float x, float y, float fCell, int nPeriod, int nSeed)
{
    const float fx = x / fCell;
    const float fy = y / fCell;
    const int x0 = static_cast<int>(std::floor(fx));
    const int y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0;
    const float ty = fy - y0;
    const float sx = tx * tx * (3.0f - 2.0f * tx);
    const float sy = ty * ty * (3.0f - 2.0f * ty);
    const auto V = [&](int i, int j) { return LatticeValue(((i % nPeriod) + nPeriod) % nPeriod, j, nSeed); };
    const float a = V(x0, y0) + (V(x0 + 1, y0) - V(x0, y0)) * sx;
    const float b = V(x0, y0 + 1) + (V(x0 + 1, y0 + 1) - V(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

enum EBlendMask
{
    MASK_LINEAR,
    MASK_SOFT_NOISE,
    MASK_STREAKS,
    MASK_PATCHES
};

// A 256 x 256 grey blend mask: black at the bottom, white at the top, the edge between them shaped by
// the kind.
CPicture BlendMask(EBlendMask eKind)
{
    constexpr int c_nSide = 256;
    CPicture c(c_nSide, c_nSide);
    for (int y = 0; y < c_nSide; ++y)
        for (int x = 0; x < c_nSide; ++x)
        {
            const float fHeight = (y + 0.5f) / c_nSide;
            float fValue = fHeight;
            switch (eKind)
            {
                case MASK_LINEAR:
                    break;
                case MASK_SOFT_NOISE:
                    fValue = fHeight + 0.35f * (SmoothNoise(x, y, 32.0f, 8, 1) - 0.5f) +
                             0.15f * (SmoothNoise(x, y, 8.0f, 32, 2) - 0.5f);
                    break;
                case MASK_STREAKS:
                    // Vertical streaks, as bark grooves let the blend run up and down.
                    fValue = fHeight + 0.5f * (SmoothNoise(x, y * 0.08f, 6.0f, 43, 3) - 0.5f);
                    break;
                case MASK_PATCHES:
                    // Patches that reach up from the lower part, sharp-edged.
                    fValue = (fHeight + 0.6f * (SmoothNoise(x, y, 24.0f, 11, 4) - 0.5f) - 0.5f) * 4.0f + 0.5f;
                    break;
            }
            const float f = std::clamp(fValue, 0.0f, 1.0f);
            c.Set(x, y, {f, f, f, 1.0f});
        }
    return c;
}
// The strength indicator of the overlay panels: a wedge that widens to the right, filled white (the
// panel tints it), or only its outline.
CPicture StrengthIndicator(bool bOutline)
{
    CPicture c(64, 16);
    c.Fill({1.0f, 1.0f, 1.0f, 0.0f});
    const auto Inside = [](float x, float y, float fInset)
    {
        const float fTop = 2.0f + 12.0f * (x - 1.0f) / 62.0f;
        return x >= 1.0f + fInset && x <= 63.0f - fInset && y >= 1.0f + fInset && y <= fTop - fInset;
    };
    if (bOutline)
        c.Draw({1.0f, 1.0f, 1.0f, 1.0f},
               [&](float x, float y) { return Inside(x, y, 0.0f) && !Inside(x, y, 1.5f); });
    else
        c.Draw({1.0f, 1.0f, 1.0f, 1.0f}, [&](float x, float y) { return Inside(x, y, 0.0f); });
    return c;
}

// Wind noise: every channel a tiling sum of value-noise octaves in 0..1, each with its own seed. The
// field tiles because it is sampled on a torus in four dimensions, taken as two 3D fields of the angle
// pairs.
CPicture WindNoise()
{
    constexpr int c_nSize = 128;
    CPicture c(c_nSize, c_nSize);
    CValueNoise acNoise[4];
    for (int i = 0; i < 4; ++i)
    {
        acNoise[i].SetSeed(101 + 17 * i);
        acNoise[i].SetFrequency(1.0f);
        acNoise[i].SetFractal(CValueNoise::EFractal::FBm);
        acNoise[i].SetOctaves(4);
    }
    const float fTwoPi = 6.28318531f;
    for (int y = 0; y < c_nSize; ++y)
        for (int x = 0; x < c_nSize; ++x)
        {
            const float u = fTwoPi * x / c_nSize;
            const float v = fTwoPi * y / c_nSize;
            const float fRadius = 1.2f;
            float af[4];
            for (int i = 0; i < 4; ++i)
            {
                const float fA =
                    acNoise[i].GetNoise(fRadius * std::cos(u), fRadius * std::sin(u), fRadius * std::cos(v));
                const float fB = acNoise[i].GetNoise(
                    fRadius * std::sin(v) + 7.3f, fRadius * std::cos(u) + 3.1f, fRadius * std::sin(u) + 5.7f);
                af[i] = std::clamp(0.5f + 0.5f * (0.5f * fA + 0.5f * fB) * 1.6f, 0.0f, 1.0f);
            }
            c.Set(x, y, {af[0], af[1], af[2], af[3]});
        }
    return c;
}

// The document area's picture, drawn over its flat (96, 96, 96): a tree on a low mound, in two greys a
// little lighter than the area, transparent around it.
// The height indicator's reference figures, white on clear (the views tint them with the grid's colour):
// a standing man and a sitting squirrel at the man's scale. The views stretch a picture over a quad half
// as wide as it is tall, of 1 / 0.945 of the man's height, with the ground 0.033 of the height above its
// bottom edge and the ruler 0.084 of the width from its left edge; the figures stand right of the ruler.
// Lengths below are in metres of a man 1.8 tall, from the picture's left edge and from the ground.
struct SFigureScale
{
    float fPerMetre;
    float fGround;
    float X(float m) const { return m * fPerMetre; }
    float Y(float m) const { return fGround + m * fPerMetre; }
    float L(float m) const { return m * fPerMetre; }
};

CPicture FigurePicture(bool bSquirrel)
{
    constexpr int nWidth = 256;
    constexpr int nHeight = 512;
    CPicture c(nWidth, nHeight);
    c.Fill({1.0f, 1.0f, 1.0f, 0.0f});
    const SFigureScale k = {0.945f * nHeight / 1.8f, 0.033f * nHeight};
    const SColor w = {1.0f, 1.0f, 1.0f, 1.0f};
    const auto Poly = [&](std::initializer_list<float> lPoints)
    {
        std::vector<float> v;
        bool bX = true;
        for (const float f : lPoints)
        {
            v.push_back(bX ? k.X(f) : k.Y(f));
            bX = !bX;
        }
        c.Polygon(w, v);
    };
    if (!bSquirrel)
    {
        c.Disc(w, k.X(0.50f), k.Y(1.685f), k.L(0.105f));
        c.Rect(w, k.X(0.465f), k.Y(1.50f), k.X(0.535f), k.Y(1.60f));
        Poly({0.30f, 1.50f, 0.70f, 1.50f, 0.645f, 0.98f, 0.355f, 0.98f});
        c.Disc(w, k.X(0.32f), k.Y(1.44f), k.L(0.06f));
        c.Disc(w, k.X(0.68f), k.Y(1.44f), k.L(0.06f));
        c.Line(w, k.X(0.29f), k.Y(1.42f), k.X(0.215f), k.Y(0.90f), k.L(0.085f));
        c.Line(w, k.X(0.71f), k.Y(1.42f), k.X(0.785f), k.Y(0.90f), k.L(0.085f));
        c.Disc(w, k.X(0.21f), k.Y(0.86f), k.L(0.05f));
        c.Disc(w, k.X(0.79f), k.Y(0.86f), k.L(0.05f));
        Poly({0.355f, 1.00f, 0.645f, 1.00f, 0.67f, 0.86f, 0.33f, 0.86f});
        c.Line(w, k.X(0.415f), k.Y(0.90f), k.X(0.405f), k.Y(0.08f), k.L(0.13f));
        c.Line(w, k.X(0.585f), k.Y(0.90f), k.X(0.595f), k.Y(0.08f), k.L(0.13f));
        c.Leaf(w, k.X(0.385f), k.Y(0.04f), k.L(0.09f), k.L(0.04f), 0.0f);
        c.Leaf(w, k.X(0.615f), k.Y(0.04f), k.L(0.09f), k.L(0.04f), 0.0f);
        return c;
    }
    c.Leaf(w, k.X(0.40f), k.Y(0.085f), k.L(0.085f), k.L(0.055f), 75.0f);
    c.Disc(w, k.X(0.45f), k.Y(0.19f), k.L(0.04f));
    c.Leaf(w, k.X(0.485f), k.Y(0.18f), k.L(0.03f), k.L(0.02f), -15.0f);
    Poly({0.425f, 0.215f, 0.455f, 0.22f, 0.44f, 0.26f});
    c.Leaf(w, k.X(0.32f), k.Y(0.16f), k.L(0.12f), k.L(0.045f), 100.0f);
    c.Leaf(w, k.X(0.355f), k.Y(0.27f), k.L(0.05f), k.L(0.035f), 20.0f);
    c.Leaf(w, k.X(0.43f), k.Y(0.012f), k.L(0.05f), k.L(0.015f), 0.0f);
    c.Line(w, k.X(0.45f), k.Y(0.14f), k.X(0.48f), k.Y(0.11f), k.L(0.02f));
    return c;
}

CPicture DocumentAreaPicture()
{
    CPicture c(384, 384);
    // Transparent in the crown's grey, so that the soft edges do not darken towards black.
    c.Fill({0.43f, 0.43f, 0.43f, 0.0f});
    const SColor sWood = {0.47f, 0.47f, 0.47f, 1.0f};
    const SColor sCrown = {0.43f, 0.43f, 0.43f, 1.0f};
    c.Leaf({0.41f, 0.41f, 0.41f, 1.0f}, 192.0f, 52.0f, 120.0f, 14.0f, 0.0f);
    // The crown first, in overlapping rounds, then the wood over it.
    const float aCrown[][3] = {{192, 236, 78}, {132, 214, 52}, {252, 214, 52}, {160, 286, 50},
                               {226, 290, 50}, {192, 318, 40}, {108, 256, 36}, {276, 256, 36}};
    for (const auto& a : aCrown)
        c.Leaf(sCrown, a[0], a[1], a[2], a[2], 0.0f);
    c.Line(sWood, 192, 52, 192, 200, 20.0f);
    c.Line(sWood, 192, 150, 132, 214, 9.0f);
    c.Line(sWood, 192, 170, 252, 222, 9.0f);
    c.Line(sWood, 192, 196, 162, 270, 6.0f);
    c.Line(sWood, 192, 196, 226, 276, 6.0f);
    c.Line(sWood, 192, 200, 192, 300, 5.0f);
    return c;
}

// The add-template popup's picture of a template without one of its own (dravolith.png, 64 x 64): a
// small green tree with a brown trunk on a transparent ground.
CPicture TemplatePicture()
{
    CPicture c(64, 64);
    c.Fill({0.3f, 0.5f, 0.25f, 0.0f});
    const SColor sWood = {0.45f, 0.32f, 0.2f, 1.0f};
    c.Line(sWood, 32.0f, 6.0f, 32.0f, 34.0f, 6.0f);
    c.Line(sWood, 32.0f, 24.0f, 21.0f, 36.0f, 3.0f);
    c.Line(sWood, 32.0f, 28.0f, 43.0f, 38.0f, 3.0f);
    const float aCrown[][4] = {
        {32, 40, 16, 0.32f}, {20, 36, 10, 0.36f}, {44, 37, 10, 0.34f}, {32, 52, 9, 0.4f}};
    for (const auto& a : aCrown)
        c.Leaf({0.25f, a[3] + 0.2f, 0.2f, 1.0f}, a[0], a[1], a[2], a[2], 0.0f);
    return c;
}

// The tree information dialog's pick-lists (TreeInfoChoices.ini): one comma-separated list per key.
bool WriteTreeInfoChoices(const std::string& strPath)
{
    std::FILE* pFile = std::fopen(strPath.c_str(), "w");
    if (pFile == nullptr)
        return false;
    const char* pText =
        "[General]\n"
        "SpeciesChoices=Broadleaf, Conifer, Palm, Shrub, Grass, Fern, Cactus, Vine, Flower\n"
        "ModelChoices=Hero, Background, Game, Film, Architecture, Leaves & Twigs\n"
        "BiomeChoices=Temperate forest, Boreal forest, Tropical rainforest, Savanna, Desert, Tundra, "
        "Mediterranean, Wetland, Alpine\n"
        "HeightChoices=Under 1 m, 1 to 5 m, 5 to 15 m, 15 to 30 m, Over 30 m\n"
        "TagChoices=Summer, Autumn, Winter, Spring, Dead, Young, Old, Windswept, Fruit\n";
    const bool bWritten = std::fputs(pText, pFile) >= 0;
    return std::fclose(pFile) == 0 && bWritten;
}

// --- The generation editor's pictures -------------------------------------------------------------------
// Icon pictures are 64 x 64 and fill the icon's disc (radius 32 pixels about the centre); white pictures
// are tinted by the colour the editor draws them in.
const SColor c_sWhite = {1.0f, 1.0f, 1.0f, 1.0f};
const SColor c_sClear = {0.0f, 0.0f, 0.0f, 0.0f};
constexpr float c_fMid = 32.0f;

CPicture Blank64()
{
    CPicture c(64, 64);
    c.Fill(c_sClear);
    return c;
}

// Alpha falling smoothly from the centre to the radius.
CPicture SoftDisc(float fInner, float fOuter, float fPeak)
{
    CPicture c(64, 64);
    c.Paint(
        [=](float x, float y)
        {
            const float d = std::sqrt((x - c_fMid) * (x - c_fMid) + (y - c_fMid) * (y - c_fMid));
            const float t = std::clamp((fOuter - d) / (fOuter - fInner), 0.0f, 1.0f);
            return SColor{1.0f, 1.0f, 1.0f, fPeak * t * t * (3.0f - 2.0f * t)};
        });
    return c;
}

// A soft ring of white about the radius.
CPicture Glow(float fRadius, float fWidth)
{
    CPicture c(64, 64);
    c.Paint(
        [=](float x, float y)
        {
            const float d = std::sqrt((x - c_fMid) * (x - c_fMid) + (y - c_fMid) * (y - c_fMid));
            const float t = std::clamp(1.0f - std::fabs(d - fRadius) / fWidth, 0.0f, 1.0f);
            return SColor{1.0f, 1.0f, 1.0f, t * t * (3.0f - 2.0f * t)};
        });
    return c;
}

// The earth under the tree generator: a band darkening downwards under a thin grass edge, fading out at
// its ends.
CPicture Ground()
{
    CPicture c(256, 64);
    c.Paint(
        [](float x, float y)
        {
            const float fEdge = std::min(x, 256.0f - x) / 48.0f;
            const float fSide = std::clamp(fEdge, 0.0f, 1.0f);
            const float fV = y / 64.0f;
            if (fV > 0.8f)
            {
                const float fGrass = std::clamp((1.0f - fV) / 0.2f, 0.0f, 1.0f);
                return SColor{0.35f, 0.55f, 0.25f, fSide * fGrass};
            }
            const float fShade = 0.55f + 0.35f * fV;
            return SColor{0.45f * fShade, 0.33f * fShade, 0.22f * fShade, fSide * (0.4f + 0.6f * fV)};
        });
    return c;
}

// The default icon: a sprout of two leaves on a stem.
CPicture DefaultIcon()
{
    CPicture c = Blank64();
    c.Line(c_sWhite, 32, 12, 32, 40, 4.0f);
    c.Leaf(c_sWhite, 23, 42, 10.0f, 5.0f, 30.0f);
    c.Leaf(c_sWhite, 41, 46, 10.0f, 5.0f, -30.0f);
    return c;
}

CPicture Arrow()
{
    CPicture c(32, 32);
    c.Fill(c_sClear);
    c.Polygon(c_sWhite, {16, 30, 28, 12, 20, 12, 20, 2, 12, 2, 12, 12, 4, 12});
    return c;
}

// A pencil in the lower right of the icon, pointing down-left.
CPicture HandDrawn()
{
    CPicture c = Blank64();
    c.Line({0.1f, 0.1f, 0.1f, 1.0f}, 40, 22, 58, 40, 9.0f);
    c.Line({1.0f, 0.85f, 0.3f, 1.0f}, 40, 22, 57, 39, 6.0f);
    c.Polygon({0.95f, 0.8f, 0.6f, 1.0f}, {41, 16, 34, 15, 35, 22});
    c.Polygon({0.1f, 0.1f, 0.1f, 1.0f}, {35, 14, 32, 13, 33, 17});
    return c;
}

// A small target beside the pencil: the hand-drawing target among its siblings.
CPicture Target()
{
    CPicture c = Blank64();
    c.Ring({0.9f, 0.1f, 0.1f, 1.0f}, 26, 20, 7.0f, 9.5f);
    c.Disc({0.9f, 0.1f, 0.1f, 1.0f}, 26, 20, 3.5f);
    return c;
}

// A crossed-out pencil: the generator is no source for hand drawing.
CPicture NotHandDrawnSource()
{
    CPicture c(32, 32);
    c.Fill(c_sClear);
    c.Line({1.0f, 0.85f, 0.3f, 1.0f}, 8, 8, 24, 24, 6.0f);
    c.Ring({0.85f, 0.1f, 0.1f, 1.0f}, 16, 16, 11.0f, 14.0f);
    c.Line({0.85f, 0.1f, 0.1f, 1.0f}, 7, 25, 25, 7, 3.0f);
    return c;
}

// A slash across the disc.
CPicture Hidden()
{
    CPicture c = Blank64();
    c.Line(c_sWhite, 12, 52, 52, 12, 5.0f);
    return c;
}

CPicture Drop()
{
    CPicture c = Blank64();
    c.Ring(c_sWhite, c_fMid, c_fMid, 26.0f, 30.0f);
    c.Rect(c_sWhite, 29, 16, 35, 48);
    c.Rect(c_sWhite, 16, 29, 48, 35);
    return c;
}

// The folded group under a collapsed generator, 2 units wide and 1 high: the top picture is the edge of
// a stack of discs, the bottom one its shadowed lower part; drawn on the same spot.
CPicture Group(bool bTop, bool bSelected)
{
    CPicture c(64, 32);
    c.Fill(c_sClear);
    const SColor sEdge = bSelected ? SColor{1.0f, 1.0f, 0.0f, 1.0f} : c_sWhite;
    if (bTop)
    {
        for (int i = 0; i < 3; ++i)
            c.Draw(sEdge,
                   [i](float x, float y)
                   {
                       const float fy = 26.0f - 6.0f * i;
                       const float u = (x - 32.0f) / 26.0f;
                       const float v = (y - fy) / 5.0f;
                       const float d = u * u + v * v;
                       return d <= 1.0f && d >= 0.55f && y < fy;
                   });
    }
    else
    {
        c.Draw({0.0f, 0.0f, 0.0f, 0.45f},
               [](float x, float y)
               {
                   const float u = (x - 32.0f) / 28.0f;
                   const float v = (y - 8.0f) / 6.0f;
                   return u * u + v * v <= 1.0f;
               });
    }
    return c;
}

CPicture Crosshair()
{
    CPicture c = Blank64();
    c.Rect(c_sWhite, 30.5f, 2, 33.5f, 24);
    c.Rect(c_sWhite, 30.5f, 40, 33.5f, 62);
    c.Rect(c_sWhite, 2, 30.5f, 24, 33.5f);
    c.Rect(c_sWhite, 40, 30.5f, 62, 33.5f);
    c.Ring(c_sWhite, c_fMid, c_fMid, 9.0f, 11.0f);
    return c;
}

CPicture Dot()
{
    CPicture c(16, 16);
    c.Fill(c_sClear);
    c.Disc(c_sWhite, 8, 8, 7.0f);
    return c;
}

// The sprite of a control point in the views (tinted by the view: green, yellow or white): a white disc
// with a dark rim, so that it stands out on light and dark bark alike.
CPicture ControlPointSprite()
{
    CPicture c(32, 32);
    c.Fill(c_sClear);
    c.Disc({0.1f, 0.1f, 0.1f, 1.0f}, 16, 16, 14.0f);
    c.Disc(c_sWhite, 16, 16, 11.0f);
    return c;
}

// The sprites of a mesh converter's top and bottom points (tinted by the view): the control point's disc
// with a dark arrow pointing up for the top, down for the bottom.
CPicture HelperSprite(bool bTop)
{
    CPicture c = ControlPointSprite();
    const SColor sDark{0.1f, 0.1f, 0.1f, 1.0f};
    // The picture's y runs up.
    if (bTop)
        c.Polygon(sDark, {9, 12, 23, 12, 16, 24});
    else
        c.Polygon(sDark, {16, 8, 23, 20, 9, 20});
    return c;
}

// The sprite of the point that drawing continues from while the hand-draw key is held: a white ring
// with a dot, like a pen's target.
CPicture ControlPointHandDrawSprite()
{
    CPicture c(32, 32);
    c.Fill(c_sClear);
    c.Ring(c_sWhite, 16, 16, 11.0f, 14.5f);
    c.Disc(c_sWhite, 16, 16, 4.0f);
    return c;
}

CPicture BlankDisc()
{
    CPicture c = Blank64();
    c.Disc(c_sWhite, c_fMid, c_fMid, 31.0f);
    return c;
}

CPicture Border()
{
    CPicture c = Blank64();
    c.Ring(c_sWhite, c_fMid, c_fMid, 28.5f, 31.5f);
    return c;
}

enum EBadge
{
    BADGE_NOTE,
    BADGE_WARNING,
    BADGE_ERROR
};

// The message badges: a blue disc with an "i", a yellow triangle with "!", a red disc with a cross.
CPicture MessageBadge(EBadge eBadge)
{
    CPicture c(32, 32);
    c.Fill(c_sClear);
    const SColor sDark = {0.1f, 0.1f, 0.1f, 1.0f};
    switch (eBadge)
    {
        case BADGE_NOTE:
            c.Disc({0.25f, 0.5f, 0.95f, 1.0f}, 16, 16, 14.0f);
            c.Rect(c_sWhite, 14, 6, 18, 19);
            c.Disc(c_sWhite, 16, 24, 2.5f);
            break;
        case BADGE_WARNING:
            c.Polygon({1.0f, 0.8f, 0.1f, 1.0f}, {16, 30, 31, 3, 1, 3});
            c.Rect(sDark, 14, 12, 18, 24);
            c.Disc(sDark, 16, 7.5f, 2.2f);
            break;
        case BADGE_ERROR:
            c.Disc({0.9f, 0.15f, 0.1f, 1.0f}, 16, 16, 14.0f);
            c.Line(c_sWhite, 10, 10, 22, 22, 4.0f);
            c.Line(c_sWhite, 10, 22, 22, 10, 4.0f);
            break;
    }
    return c;
}

// An orange band across the lower part of the disc: a kind still being tried out.
CPicture Beta()
{
    CPicture c = Blank64();
    c.Draw({1.0f, 0.55f, 0.1f, 0.9f},
           [](float x, float y)
           {
               const float d2 = (x - c_fMid) * (x - c_fMid) + (y - c_fMid) * (y - c_fMid);
               return d2 <= 31.0f * 31.0f && y >= 6.0f && y <= 16.0f;
           });
    return c;
}

// A padlock in the lower left: a kind this version no longer supports.
CPicture Lock()
{
    CPicture c = Blank64();
    const SColor sBody = {0.85f, 0.7f, 0.2f, 1.0f};
    c.Ring({0.25f, 0.25f, 0.25f, 1.0f}, 18, 22, 5.0f, 8.0f);
    c.Rect(sBody, 8, 6, 28, 21);
    c.Disc({0.2f, 0.15f, 0.05f, 1.0f}, 18, 14, 2.5f);
    return c;
}

// The generation editor's ribbon icons, 24 x 24 (its five "Generation ToolBar" buttons and the three of
// "Tree Window ToolBar"), the hand-drawing menu's target and lock, and the tree window's ribbon icons with
// its collapse arrows ("Tree Window ToolBar"), all light shapes on a clear field.
enum ERibbonIcon
{
    RIBBON_ADD,
    RIBBON_ACTIONS,
    RIBBON_RANDOMIZE,
    RIBBON_OPTIONS,
    RIBBON_UPGRADE,
    RIBBON_FORCES,
    RIBBON_COLLISION,
    RIBBON_PROJECTION,
    RIBBON_TARGET,
    RIBBON_LOCK,
    // The tree window's ribbon.
    RIBBON_RENDER,
    RIBBON_SHOW,
    RIBBON_ZOOM,
    RIBBON_SCENE_OBJECTS,
    RIBBON_WIND,
    RIBBON_LIGHT,
    RIBBON_VISIBILITY,
    RIBBON_GIZMO,
    RIBBON_SEASON,
    RIBBON_AO,
    RIBBON_LEAF_COLLISION,
    RIBBON_ARROW_LEFT,
    RIBBON_ARROW_RIGHT
};

CPicture RibbonIcon(ERibbonIcon eIcon)
{
    CPicture c(24, 24);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    const SColor sLight = {0.86f, 0.86f, 0.86f, 1.0f};
    const SColor sGreen = {0.45f, 0.78f, 0.35f, 1.0f};
    const SColor sDark = {0.15f, 0.15f, 0.18f, 1.0f};
    switch (eIcon)
    {
        case RIBBON_ADD:
            // A green plus.
            c.Rect(sGreen, 10.0f, 3.0f, 14.0f, 21.0f);
            c.Rect(sGreen, 3.0f, 10.0f, 21.0f, 14.0f);
            break;
        case RIBBON_ACTIONS:
            // Three icons joined as a small graph.
            c.Line(sLight, 12.0f, 5.0f, 6.0f, 17.0f, 1.5f);
            c.Line(sLight, 12.0f, 5.0f, 18.0f, 17.0f, 1.5f);
            c.Disc(sGreen, 12.0f, 5.0f, 3.5f);
            c.Disc(sLight, 6.0f, 18.0f, 3.5f);
            c.Disc(sLight, 18.0f, 18.0f, 3.5f);
            break;
        case RIBBON_RANDOMIZE:
            // A die showing five.
            c.Rect(sLight, 3.0f, 3.0f, 21.0f, 21.0f);
            for (const float fX : {7.5f, 16.5f})
                for (const float fY : {7.5f, 16.5f})
                    c.Disc(sDark, fX, fY, 1.8f);
            c.Disc(sDark, 12.0f, 12.0f, 1.8f);
            break;
        case RIBBON_OPTIONS:
            // Three sliders.
            for (int i = 0; i < 3; ++i)
            {
                const float fY = 6.0f + 6.0f * static_cast<float>(i);
                c.Line(sLight, 3.0f, fY, 21.0f, fY, 1.5f);
                c.Rect(sGreen, 6.0f + 5.0f * static_cast<float>(i), fY - 2.5f,
                       9.0f + 5.0f * static_cast<float>(i), fY + 2.5f);
            }
            break;
        case RIBBON_UPGRADE:
            // An arrow pointing up.
            c.Polygon(sGreen, {12.0f, 21.0f, 3.0f, 11.0f, 21.0f, 11.0f});
            c.Rect(sGreen, 8.5f, 3.0f, 15.5f, 11.5f);
            break;
        case RIBBON_FORCES:
            // Three wind strokes.
            c.Line(sLight, 3.0f, 17.0f, 19.0f, 17.0f, 1.8f);
            c.Line(sLight, 5.0f, 12.0f, 21.0f, 12.0f, 1.8f);
            c.Line(sLight, 3.0f, 7.0f, 15.0f, 7.0f, 1.8f);
            break;
        case RIBBON_COLLISION:
            // A sphere and a capsule.
            c.Disc(sLight, 8.0f, 14.0f, 5.0f);
            c.Line(sGreen, 15.0f, 5.0f, 19.0f, 17.0f, 5.0f);
            break;
        case RIBBON_PROJECTION:
            // A beam from a point onto a plane.
            c.Polygon({0.86f, 0.86f, 0.5f, 0.6f}, {4.0f, 12.0f, 18.0f, 20.0f, 18.0f, 4.0f});
            c.Rect(sLight, 18.0f, 3.0f, 21.0f, 21.0f);
            c.Disc(sGreen, 4.0f, 12.0f, 2.5f);
            break;
        case RIBBON_TARGET:
            // Rings around a centre.
            c.Ring({0.9f, 0.3f, 0.25f, 1.0f}, 12.0f, 12.0f, 7.0f, 9.5f);
            c.Ring({0.9f, 0.3f, 0.25f, 1.0f}, 12.0f, 12.0f, 2.5f, 4.5f);
            break;
        case RIBBON_LOCK:
            // A padlock.
            c.Ring({0.3f, 0.3f, 0.3f, 1.0f}, 12.0f, 13.0f, 3.5f, 5.5f);
            c.Rect({0.85f, 0.7f, 0.2f, 1.0f}, 5.0f, 3.0f, 19.0f, 13.0f);
            c.Disc(sDark, 12.0f, 8.0f, 1.8f);
            break;
        case RIBBON_RENDER:
            // A shaded ball.
            c.Disc(sLight, 12.0f, 12.0f, 8.5f);
            c.Disc(sGreen, 14.5f, 9.5f, 5.0f);
            break;
        case RIBBON_SHOW:
            // An eye.
            c.Draw(sLight,
                   [](float x, float y)
                   {
                       const float fDx = (x - 12.0f) / 10.0f;
                       const float fDy = (y - 12.0f) / 5.5f;
                       return fDx * fDx + fDy * fDy <= 1.0f;
                   });
            c.Disc(sGreen, 12.0f, 12.0f, 3.8f);
            c.Disc(sDark, 12.0f, 12.0f, 1.6f);
            break;
        case RIBBON_ZOOM:
            // A magnifying glass.
            c.Ring(sLight, 10.0f, 14.0f, 4.5f, 6.5f);
            c.Line(sGreen, 14.5f, 9.5f, 20.5f, 3.5f, 3.0f);
            break;
        case RIBBON_SCENE_OBJECTS:
            // A sphere, a box and a cone on the ground.
            c.Line(sLight, 2.0f, 4.0f, 22.0f, 4.0f, 1.5f);
            c.Disc(sLight, 6.5f, 9.5f, 4.0f);
            c.Rect(sGreen, 11.0f, 5.0f, 16.0f, 12.0f);
            c.Polygon(sLight, {17.0f, 5.0f, 22.0f, 5.0f, 19.5f, 15.0f});
            break;
        case RIBBON_WIND:
            // Two curling gusts.
            c.Line(sLight, 3.0f, 15.0f, 17.0f, 15.0f, 1.8f);
            c.Ring(sLight, 17.0f, 18.0f, 2.2f, 3.8f);
            c.Line(sGreen, 3.0f, 9.0f, 20.0f, 9.0f, 1.8f);
            c.Line(sLight, 6.0f, 4.5f, 14.0f, 4.5f, 1.8f);
            break;
        case RIBBON_LIGHT:
            // A sun.
            c.Disc({0.95f, 0.8f, 0.3f, 1.0f}, 12.0f, 12.0f, 4.5f);
            for (int i = 0; i < 8; ++i)
            {
                const float fAngle = static_cast<float>(i) * 0.785398f;
                c.Line(sLight, 12.0f + 6.5f * std::cos(fAngle), 12.0f + 6.5f * std::sin(fAngle),
                       12.0f + 9.5f * std::cos(fAngle), 12.0f + 9.5f * std::sin(fAngle), 1.5f);
            }
            break;
        case RIBBON_VISIBILITY:
            // A half-hidden square behind a shown one.
            c.Rect({0.86f, 0.86f, 0.86f, 0.4f}, 9.0f, 9.0f, 21.0f, 21.0f);
            c.Rect(sLight, 3.0f, 3.0f, 14.0f, 14.0f);
            break;
        case RIBBON_GIZMO:
            // Three axes from a corner.
            c.Line({0.9f, 0.3f, 0.25f, 1.0f}, 5.0f, 5.0f, 21.0f, 5.0f, 2.0f);
            c.Line(sGreen, 5.0f, 5.0f, 5.0f, 21.0f, 2.0f);
            c.Line({0.35f, 0.55f, 0.95f, 1.0f}, 5.0f, 5.0f, 15.0f, 15.0f, 2.0f);
            break;
        case RIBBON_SEASON:
            // A leaf half green, half autumn.
            c.Draw(sGreen,
                   [](float x, float y) {
                       return (x - 12.0f) * (x - 12.0f) / 64.0f + (y - 12.0f) * (y - 12.0f) / 20.0f <= 1.0f &&
                              x < 12.0f;
                   });
            c.Draw({0.9f, 0.55f, 0.15f, 1.0f},
                   [](float x, float y) {
                       return (x - 12.0f) * (x - 12.0f) / 64.0f + (y - 12.0f) * (y - 12.0f) / 20.0f <= 1.0f &&
                              x >= 12.0f;
                   });
            break;
        case RIBBON_AO:
            // A ball darkened where it meets the ground.
            c.Rect({0.3f, 0.3f, 0.3f, 1.0f}, 2.0f, 2.0f, 22.0f, 5.0f);
            c.Disc(sLight, 12.0f, 13.0f, 7.5f);
            c.Disc({0.2f, 0.2f, 0.2f, 0.5f}, 12.0f, 8.0f, 4.0f);
            break;
        case RIBBON_LEAF_COLLISION:
            // Two overlapping leaves, the overlap struck out.
            c.Disc(sGreen, 9.0f, 12.0f, 6.0f);
            c.Disc({0.45f, 0.78f, 0.35f, 0.6f}, 15.0f, 12.0f, 6.0f);
            c.Line({0.9f, 0.3f, 0.25f, 1.0f}, 9.0f, 5.0f, 15.0f, 19.0f, 2.0f);
            break;
        case RIBBON_ARROW_LEFT:
            c.Polygon(sLight, {5.0f, 12.0f, 17.0f, 20.0f, 17.0f, 4.0f});
            break;
        case RIBBON_ARROW_RIGHT:
            c.Polygon(sLight, {19.0f, 12.0f, 7.0f, 4.0f, 7.0f, 20.0f});
            break;
    }
    return c;
}

// The tree window's menu icons, 16 x 16 in "Tree Window ToolBar": one per force kind (force-*.png), the
// two collision shapes, the generator entry of a node's menu and the two scene-camera kinds
// (camera_persp.png, camera_ortho.png). Light grey shapes on a clear field, which
// the menus tint with the object's colour (origin at the lower left).
enum EMenuIcon
{
    MENU_DIRECTION,
    MENU_MAGNET,
    MENU_GNARL,
    MENU_TWIST,
    MENU_CURL,
    MENU_PLANAR,
    MENU_MESH,
    MENU_RETURN,
    MENU_SEASON_LIGHT,
    MENU_SEASON_WIND,
    MENU_KNOCKOUT,
    MENU_SPHERE,
    MENU_CAPSULE,
    MENU_GENERATOR,
    MENU_CAMERA_PERSPECTIVE,
    MENU_CAMERA_ORTHO
};

// Whether the offset (x, y) lies between the radii r0 and r1.
bool Between(float x, float y, float r0, float r1)
{
    const float d2 = x * x + y * y;
    return d2 >= r0 * r0 && d2 <= r1 * r1;
}

CPicture MenuIcon(EMenuIcon eIcon)
{
    CPicture c(16, 16);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    const SColor sLight = {0.9f, 0.9f, 0.9f, 1.0f};
    switch (eIcon)
    {
        case MENU_DIRECTION:
            // An arrow to the right.
            c.Line(sLight, 2.0f, 8.0f, 10.0f, 8.0f, 2.0f);
            c.Polygon(sLight, {14.5f, 8.0f, 9.0f, 13.0f, 9.0f, 3.0f});
            break;
        case MENU_MAGNET:
            // A horseshoe, open at the top.
            c.Draw(sLight,
                   [](float x, float y) { return y <= 7.0f && Between(x - 8.0f, y - 7.0f, 3.0f, 6.0f); });
            c.Rect(sLight, 2.0f, 7.0f, 5.0f, 14.0f);
            c.Rect(sLight, 11.0f, 7.0f, 14.0f, 14.0f);
            break;
        case MENU_GNARL:
            // A knotted zigzag.
            c.Line(sLight, 2.0f, 3.0f, 6.0f, 12.0f, 1.8f);
            c.Line(sLight, 6.0f, 12.0f, 10.0f, 4.0f, 1.8f);
            c.Line(sLight, 10.0f, 4.0f, 14.0f, 13.0f, 1.8f);
            break;
        case MENU_TWIST:
            // Two strands turning about each other.
            for (int i = 0; i < 6; ++i)
            {
                const float y0 = 2.0f + 2.0f * static_cast<float>(i);
                const bool bOdd = i % 2 == 1;
                c.Line(sLight, bOdd ? 11.0f : 5.0f, y0, bOdd ? 5.0f : 11.0f, y0 + 2.0f, 1.5f);
            }
            break;
        case MENU_CURL:
            // A spiral: rings growing from the middle.
            c.Draw(sLight, [](float x, float y)
                   { return (x < 8.0f || y < 7.0f || y > 9.0f) && Between(x - 8.0f, y - 8.0f, 5.0f, 6.5f); });
            c.Ring(sLight, 8.0f, 8.0f, 1.5f, 3.0f);
            c.Line(sLight, 8.0f, 2.3f, 8.0f, 5.8f, 1.5f);
            break;
        case MENU_PLANAR:
            // A plane seen at a slant.
            c.Polygon(sLight, {1.5f, 4.0f, 10.5f, 4.0f, 14.5f, 12.0f, 5.5f, 12.0f});
            break;
        case MENU_MESH:
            // A triangle mesh.
            c.Line(sLight, 2.0f, 3.0f, 14.0f, 3.0f, 1.3f);
            c.Line(sLight, 2.0f, 3.0f, 8.0f, 13.0f, 1.3f);
            c.Line(sLight, 14.0f, 3.0f, 8.0f, 13.0f, 1.3f);
            c.Line(sLight, 5.0f, 8.0f, 11.0f, 8.0f, 1.3f);
            c.Line(sLight, 5.0f, 8.0f, 8.0f, 3.0f, 1.3f);
            c.Line(sLight, 11.0f, 8.0f, 8.0f, 3.0f, 1.3f);
            break;
        case MENU_RETURN:
            // An arrow that turns back.
            c.Draw(sLight, [](float x, float y)
                   { return (x >= 8.0f || y >= 8.0f) && Between(x - 8.0f, y - 8.0f, 4.0f, 5.8f); });
            c.Polygon(sLight, {3.0f, 8.0f, 7.0f, 2.0f, 1.0f, 4.0f});
            break;
        case MENU_SEASON_LIGHT:
            // A sun: a disc with rays.
            c.Disc(sLight, 8.0f, 8.0f, 3.0f);
            for (int i = 0; i < 8; ++i)
            {
                const float fAngle = static_cast<float>(i) * 3.14159265f / 4.0f;
                c.Line(sLight, 8.0f + 4.5f * std::cos(fAngle), 8.0f + 4.5f * std::sin(fAngle),
                       8.0f + 6.8f * std::cos(fAngle), 8.0f + 6.8f * std::sin(fAngle), 1.2f);
            }
            break;
        case MENU_SEASON_WIND:
            // A leaf blown by two strokes.
            c.Leaf(sLight, 11.0f, 10.0f, 3.5f, 2.0f, 30.0f);
            c.Line(sLight, 1.5f, 6.0f, 9.0f, 6.0f, 1.3f);
            c.Line(sLight, 3.0f, 3.0f, 11.0f, 3.0f, 1.3f);
            break;
        case MENU_KNOCKOUT:
            // A cross.
            c.Line(sLight, 3.0f, 3.0f, 13.0f, 13.0f, 2.5f);
            c.Line(sLight, 3.0f, 13.0f, 13.0f, 3.0f, 2.5f);
            break;
        case MENU_SPHERE:
            // A shaded ball.
            c.Disc(sLight, 8.0f, 8.0f, 6.0f);
            c.Disc({1.0f, 1.0f, 1.0f, 1.0f}, 6.0f, 10.0f, 2.0f);
            break;
        case MENU_CAPSULE:
            // An upright capsule.
            c.Line(sLight, 8.0f, 4.5f, 8.0f, 11.5f, 7.0f);
            break;
        case MENU_GENERATOR:
            // A generator's disc with its ring.
            c.Ring(sLight, 8.0f, 8.0f, 5.0f, 6.5f);
            c.Disc(sLight, 8.0f, 8.0f, 3.0f);
            break;
        case MENU_CAMERA_PERSPECTIVE:
        case MENU_CAMERA_ORTHO:
            // A camera body with its film reel, and a lens that widens (perspective) or stays as wide as
            // its mount (orthographic).
            c.Rect(sLight, 1.0f, 4.0f, 10.0f, 10.0f);
            c.Disc(sLight, 4.0f, 12.0f, 2.5f);
            if (eIcon == MENU_CAMERA_PERSPECTIVE)
                c.Polygon(sLight, {10.0f, 6.0f, 15.0f, 3.0f, 15.0f, 11.0f, 10.0f, 8.0f});
            else
                c.Rect(sLight, 10.0f, 5.0f, 15.0f, 9.0f);
            break;
    }
    return c;
}

// The hand cursors (32 x 32) as bitmaps: the picture is black on white, the mask black where the cursor
// shows. bGrab closes the fingers.
void HandCursor(bool bGrab, CPicture& cImage, CPicture& cMask)
{
    CPicture cShape(32, 32);
    cShape.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    const SColor sOn = {1.0f, 1.0f, 1.0f, 1.0f};
    // The palm, then the fingers above it; the pointing hand's index finger reaches to the top (the hot
    // spot is at (5, 0), near its tip).
    cShape.Rect(sOn, 4, 4, 20, 16);
    if (bGrab)
    {
        for (int i = 0; i < 4; ++i)
            cShape.Rect(sOn, 4.0f + 4.0f * i, 16, 7.0f + 4.0f * i, 21);
    }
    else
    {
        cShape.Rect(sOn, 4, 16, 8, 31);
        for (int i = 1; i < 4; ++i)
            cShape.Rect(sOn, 4.0f + 4.0f * i, 16, 7.0f + 4.0f * i, 22);
    }
    cShape.Rect(sOn, 18, 8, 24, 13);
    // Cursor rows run from the top; the picture's from the bottom.
    cImage = CPicture(32, 32);
    cMask = CPicture(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const bool bIn = cShape.At(x, 31 - y).a > 0.5f;
            bool bEdge = false;
            for (int dy = -1; dy <= 1 && bIn; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                {
                    const int nx = x + dx;
                    const int ny = 31 - y + dy;
                    if (nx < 0 || ny < 0 || nx > 31 || ny > 31 || cShape.At(nx, ny).a <= 0.5f)
                        bEdge = true;
                }
            cImage.Set(x, y, bEdge ? SColor{0, 0, 0, 1} : SColor{1, 1, 1, 1});
            cMask.Set(x, y, bIn ? SColor{0, 0, 0, 1} : SColor{1, 1, 1, 1});
        }
}
// The file browser's kind icons (FileDialog/): a folder, a sheet of paper with a folded corner for other
// files, and the same sheet bearing a small tree (model documents), a sun over hills (images) or a wire
// cube (meshes). 64 x 64 with alpha; the origin is at the lower left.
enum EFileDialogIcon
{
    FILE_ICON_FOLDER,
    FILE_ICON_OTHER,
    FILE_ICON_TREE,
    FILE_ICON_IMAGE,
    FILE_ICON_MESH
};

CPicture FileDialogIcon(EFileDialogIcon eIcon)
{
    CPicture c(64, 64);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    const SColor sOutline = {0.2f, 0.2f, 0.22f, 1.0f};
    if (eIcon == FILE_ICON_FOLDER)
    {
        const SColor sBack = {0.78f, 0.6f, 0.25f, 1.0f};
        const SColor sFront = {0.93f, 0.75f, 0.35f, 1.0f};
        c.Polygon(sOutline, {5, 9, 5, 53, 25, 53, 30, 47, 59, 47, 59, 9});
        c.Polygon(sBack, {7, 11, 7, 51, 24, 51, 29, 45, 57, 45, 57, 11});
        c.Polygon(sFront, {7, 11, 11, 38, 59, 38, 57, 11});
        return c;
    }
    // The sheet: a rectangle whose top right corner is folded.
    c.Polygon(sOutline, {11, 4, 11, 60, 42, 60, 54, 48, 54, 4});
    c.Polygon({0.96f, 0.96f, 0.94f, 1.0f}, {13, 6, 13, 58, 41, 58, 52, 47, 52, 6});
    c.Polygon({0.75f, 0.75f, 0.72f, 1.0f}, {41, 58, 41, 47, 52, 47});
    switch (eIcon)
    {
        case FILE_ICON_TREE:
            c.Rect(c_sBark, 30.5f, 12.0f, 34.5f, 26.0f);
            c.Disc(c_sFrond, 32.5f, 32.0f, 11.0f);
            c.Disc(c_sLeaf, 28.0f, 36.0f, 6.0f);
            break;
        case FILE_ICON_IMAGE:
            c.Rect({0.55f, 0.75f, 0.95f, 1.0f}, 17.0f, 12.0f, 48.0f, 40.0f);
            c.Disc({1.0f, 0.85f, 0.2f, 1.0f}, 39.0f, 33.0f, 4.5f);
            c.Polygon({0.3f, 0.6f, 0.3f, 1.0f}, {17, 12, 17, 24, 27, 32, 37, 20, 48, 27, 48, 12});
            break;
        case FILE_ICON_MESH:
        {
            const SColor sWire = {0.25f, 0.4f, 0.7f, 1.0f};
            const float afFront[8] = {18, 14, 38, 14, 38, 34, 18, 34};
            for (int i = 0; i < 4; ++i)
            {
                const int j = (i + 1) % 4;
                c.Line(sWire, afFront[2 * i], afFront[2 * i + 1], afFront[2 * j], afFront[2 * j + 1], 2.0f);
                c.Line(sWire, afFront[2 * i] + 9, afFront[2 * i + 1] + 9, afFront[2 * j] + 9,
                       afFront[2 * j + 1] + 9, 2.0f);
                c.Line(sWire, afFront[2 * i], afFront[2 * i + 1], afFront[2 * i] + 9, afFront[2 * i + 1] + 9,
                       2.0f);
            }
            break;
        }
        default:
            for (int n = 0; n < 5; ++n)
                c.Line({0.6f, 0.6f, 0.62f, 1.0f}, 19.0f, 14.0f + 7.0f * n, n == 4 ? 34.0f : 46.0f,
                       14.0f + 7.0f * n, 2.0f);
            break;
    }
    return c;
}

bool WriteFileDialogIcons(const std::string& strFolder)
{
    const struct
    {
        const char* pName;
        EFileDialogIcon eIcon;
    } aIcons[] = {{"folder.png", FILE_ICON_FOLDER},
                  {"file.png", FILE_ICON_OTHER},
                  {"tree_file.png", FILE_ICON_TREE},
                  {"image_file.png", FILE_ICON_IMAGE},
                  {"mesh_file.png", FILE_ICON_MESH}};
    bool bSaved = true;
    for (const auto& sIcon : aIcons)
        bSaved =
            FileDialogIcon(sIcon.eIcon).Save(strFolder + "/FileDialog/" + sIcon.pName, FIF_PNG) && bSaved;
    return bSaved;
}

// The open dialog's buttons and labels (FileDialog/): a plus and a cross for the bookmark buttons, the
// history arrows, the three view types (a grid, rows, a grid of cards over their names), a magnifier for
// the search, the two sort triangles and a small and a large tree beside the icon size slider. 24 x 24
// with alpha; the origin is at the lower left.
CPicture OpenDialogIcon(const std::string& strName)
{
    CPicture c(24, 24);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    const SColor sInk = {0.82f, 0.82f, 0.84f, 1.0f};
    if (strName == "add.png")
    {
        c.Rect({0.35f, 0.75f, 0.35f, 1.0f}, 10.0f, 4.0f, 14.0f, 20.0f);
        c.Rect({0.35f, 0.75f, 0.35f, 1.0f}, 4.0f, 10.0f, 20.0f, 14.0f);
    }
    else if (strName == "delete.png")
    {
        c.Line({0.85f, 0.3f, 0.25f, 1.0f}, 5.0f, 5.0f, 19.0f, 19.0f, 3.5f);
        c.Line({0.85f, 0.3f, 0.25f, 1.0f}, 5.0f, 19.0f, 19.0f, 5.0f, 3.5f);
    }
    else if (strName == "back.png")
        c.Polygon(sInk, {3, 12, 12, 21, 12, 15, 21, 15, 21, 9, 12, 9, 12, 3});
    else if (strName == "forward.png")
        c.Polygon(sInk, {21, 12, 12, 3, 12, 9, 3, 9, 3, 15, 12, 15, 12, 21});
    else if (strName == "up.png")
        c.Polygon(sInk, {12, 21, 21, 12, 15, 12, 15, 3, 9, 3, 9, 12, 3, 12});
    else if (strName == "Icons.png")
    {
        for (int n = 0; n < 4; ++n)
            c.Rect(sInk, 3.0f + 10.0f * (n % 2), 3.0f + 10.0f * (n / 2), 11.0f + 10.0f * (n % 2),
                   11.0f + 10.0f * (n / 2));
    }
    else if (strName == "Details.png")
    {
        for (int n = 0; n < 4; ++n)
        {
            c.Rect(sInk, 3.0f, 3.0f + 5.5f * n, 6.0f, 6.0f + 5.5f * n);
            c.Rect(sInk, 8.0f, 3.5f + 5.5f * n, 21.0f, 5.5f + 5.5f * n);
        }
    }
    else if (strName == "Browser.png")
    {
        for (int n = 0; n < 3; ++n)
        {
            c.Rect({0.45f, 0.7f, 0.4f, 1.0f}, 2.0f + 7.0f * n, 9.0f, 8.0f + 7.0f * n, 19.0f);
            c.Rect(sInk, 2.0f + 7.0f * n, 5.0f, 8.0f + 7.0f * n, 6.5f);
        }
    }
    else if (strName == "search.png")
    {
        c.Disc(sInk, 10.0f, 14.0f, 7.0f);
        c.Disc({0.0f, 0.0f, 0.0f, 0.0f}, 10.0f, 14.0f, 4.5f);
        c.Line(sInk, 14.5f, 9.5f, 21.0f, 3.0f, 3.0f);
    }
    else if (strName == "sort_down.png")
        c.Polygon(sInk, {5, 16, 19, 16, 12, 6});
    else if (strName == "sort_up.png")
        c.Polygon(sInk, {5, 7, 12, 17, 19, 7});
    else
    {
        // The trees beside the slider: a small one and a large one standing on the bottom edge.
        const float fScale = strName == "large.png" ? 1.0f : 0.55f;
        c.Rect(c_sBark, 12.0f - 1.5f * fScale, 1.0f, 12.0f + 1.5f * fScale, 1.0f + 9.0f * fScale);
        c.Disc(c_sFrond, 12.0f, 1.0f + 14.0f * fScale, 8.0f * fScale);
    }
    return c;
}

bool WriteOpenDialogIcons(const std::string& strFolder)
{
    bool bSaved = true;
    for (const char* pName :
         {"add.png", "delete.png", "back.png", "forward.png", "up.png", "Icons.png", "Details.png",
          "Browser.png", "search.png", "sort_down.png", "sort_up.png", "small.png", "large.png"})
        bSaved = OpenDialogIcon(pName).Save(strFolder + "/FileDialog/" + pName, FIF_PNG) && bSaved;
    return bSaved;
}

// The material pane's drag button (Asset Bars/drag.png): a shaded ball of material on a card, with a
// hand's arrow pointing into it, 32 x 32 on transparency.
CPicture AssetDragIcon()
{
    CPicture c(32, 32);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    c.Rect({0.30f, 0.30f, 0.32f, 1.0f}, 3, 5, 27, 29);
    c.Rect({0.42f, 0.42f, 0.45f, 1.0f}, 4, 6, 26, 28);
    c.Disc({0.55f, 0.40f, 0.25f, 1.0f}, 15, 17, 9);
    c.Disc({0.72f, 0.56f, 0.38f, 1.0f}, 13, 19, 6);
    c.Disc({0.92f, 0.82f, 0.66f, 1.0f}, 11, 21, 2.5f);
    c.Line({0.05f, 0.05f, 0.05f, 1.0f}, 30, 2, 21, 11, 3.2f);
    c.Line({0.95f, 0.95f, 0.95f, 1.0f}, 30, 2, 21, 11, 1.6f);
    c.Line({0.95f, 0.95f, 0.95f, 1.0f}, 21, 11, 26, 11, 1.6f);
    c.Line({0.95f, 0.95f, 0.95f, 1.0f}, 21, 11, 21, 6, 1.6f);
    return c;
}

// The mask and displacement panes' add-from-file and reload buttons (Asset Bars/add_from_file.png,
// reload.png), 16 x 16 on transparency: a picture of a hill under a sun with a green plus at its lower
// right corner, and a light circular arrow.
CPicture AssetAddFromFileIcon()
{
    CPicture c(16, 16);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    c.Rect({0.80f, 0.80f, 0.82f, 1.0f}, 0.5f, 1.5f, 12.5f, 12.5f);
    c.Rect({0.30f, 0.42f, 0.62f, 1.0f}, 1.5f, 2.5f, 11.5f, 11.5f);
    c.Disc({0.95f, 0.85f, 0.40f, 1.0f}, 8.5f, 5.0f, 1.6f);
    c.Draw({0.25f, 0.50f, 0.25f, 1.0f},
           [](float x, float y) {
               return x >= 1.5f && x <= 11.5f && y <= 11.5f &&
                      y >= 7.5f + 0.08f * (x - 5.0f) * (x - 5.0f) - 1.5f;
           });
    c.Line({0.10f, 0.10f, 0.10f, 1.0f}, 12.0f, 8.0f, 12.0f, 16.0f, 3.2f);
    c.Line({0.10f, 0.10f, 0.10f, 1.0f}, 8.0f, 12.0f, 16.0f, 12.0f, 3.2f);
    c.Line({0.35f, 0.80f, 0.35f, 1.0f}, 12.0f, 9.0f, 12.0f, 15.0f, 1.6f);
    c.Line({0.35f, 0.80f, 0.35f, 1.0f}, 9.0f, 12.0f, 15.0f, 12.0f, 1.6f);
    return c;
}

CPicture AssetReloadIcon()
{
    CPicture c(16, 16);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    const SColor sLight = {0.88f, 0.88f, 0.88f, 1.0f};
    // Three quarters of a ring, open at the upper right, with the arrow head at its open end.
    c.Draw(sLight,
           [](float x, float y)
           {
               const float fDx = x - 8.0f;
               const float fDy = y - 8.0f;
               const float fR2 = fDx * fDx + fDy * fDy;
               return fR2 >= 3.6f * 3.6f && fR2 <= 5.6f * 5.6f && !(fDx > 0.0f && fDy < 0.0f);
           });
    c.Draw(sLight,
           [](float x, float y) {
               return x >= 8.0f && y >= 1.0f && y <= 7.0f && x <= 8.0f + (7.0f - std::fabs(y - 4.0f) * 1.8f);
           });
    return c;
}

// The image panes' two button icons.
bool WriteImagePaneIcons(const std::string& strFolder)
{
    const bool bAdd = AssetAddFromFileIcon().Save(strFolder + "/Asset Bars/add_from_file.png", FIF_PNG);
    const bool bReload = AssetReloadIcon().Save(strFolder + "/Asset Bars/reload.png", FIF_PNG);
    return bAdd && bReload;
}

// The cutout editor's generation styles (Asset Bars/Slices.png, SlicesCenter.png, Adaptive.png), 20 x 20
// on transparency: a pale leaf with the outline each style puts round it in yellow: slices with their end
// points (0), the same with a centre line (1), an eight-cornered ring (2).
CPicture CutoutGenerationIcon(int nStyle)
{
    CPicture c(20, 20);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    c.Draw({0.45f, 0.70f, 0.35f, 1.0f},
           [](float x, float y)
           {
               const float u = (x - 10.0f) / 5.5f, v = (y - 10.0f) / 8.0f;
               return u * u + v * v < 1.0f;
           });
    const SColor sYellow{1.0f, 0.85f, 0.15f, 1.0f};
    if (nStyle < 2)
    {
        const float aRows[4][2] = {{3.0f, 10.0f}, {7.5f, 15.0f}, {12.5f, 15.5f}, {17.0f, 11.0f}};
        for (const auto& r : aRows)
        {
            const float fHalf = (r[1] - 10.0f) * 0.55f + 2.5f;
            const float y = r[0];
            c.Line(sYellow, 10.0f - fHalf, y, 10.0f + fHalf, y, 1.0f);
            c.Disc(sYellow, 10.0f - fHalf, y, 1.4f);
            c.Disc(sYellow, 10.0f + fHalf, y, 1.4f);
        }
        if (nStyle == 1)
            c.Line(sYellow, 10.0f, 2.0f, 10.0f, 18.0f, 1.0f);
        return c;
    }
    const float fPi = 3.14159265f;
    for (int i = 0; i < 8; ++i)
    {
        const float a0 = 2.0f * fPi * float(i) / 8.0f, a1 = 2.0f * fPi * float(i + 1) / 8.0f;
        const float x0 = 10.0f + 7.0f * std::cos(a0), y0 = 10.0f + 9.0f * std::sin(a0);
        const float x1 = 10.0f + 7.0f * std::cos(a1), y1 = 10.0f + 9.0f * std::sin(a1);
        c.Line(sYellow, x0, y0, x1, y1, 1.0f);
        c.Disc(sYellow, x0, y0, 1.4f);
    }
    return c;
}

// The mesh pane's three export buttons (Asset Bars/export.png), 16 x 16 on transparency: a pale sheet of
// two triangles at the lower left with a light arrow, dark rimmed, leaving it for the upper right.
CPicture AssetExportIcon()
{
    CPicture c(16, 16);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    const SColor sEdge = {0.20f, 0.20f, 0.22f, 1.0f};
    c.Rect(sEdge, 0.5f, 0.5f, 10.5f, 10.5f);
    c.Rect({0.62f, 0.70f, 0.80f, 1.0f}, 1.5f, 1.5f, 9.5f, 9.5f);
    c.Line(sEdge, 1.5f, 1.5f, 9.5f, 9.5f, 1.0f);
    // The arrow: a shaft from the sheet's middle and a head with its tip in the upper right corner.
    const auto Arrow = [](float x, float y, float fGrow)
    {
        // Along the diagonal (u) and across it (v), in pixels.
        const float u = (x + y - 11.0f) * 0.70710678f;
        const float v = (x - y) * 0.70710678f;
        const float fTip = 11.3f + fGrow;
        const bool bShaft = u >= -1.5f - fGrow && u <= fTip - 4.0f && std::fabs(v) <= 1.0f + fGrow;
        const float fFromTip = fTip - u;
        const bool bHead = fFromTip >= 0.0f && fFromTip <= 5.0f + fGrow && std::fabs(v) <= 0.9f * fFromTip;
        return bShaft || bHead;
    };
    c.Draw({0.10f, 0.10f, 0.10f, 1.0f}, [&](float x, float y) { return Arrow(x, y, 1.0f); });
    c.Draw({0.92f, 0.76f, 0.45f, 1.0f}, [&](float x, float y) { return Arrow(x, y, 0.0f); });
    return c;
}

// The cutout editor's three picture buttons beside their words (Asset Bars/Mirror.png, AutoGenerate.png,
// ResetColor.png), 16 x 16 on transparency: a leaf whose left half is mirrored onto its right half as an
// outline about a dashed middle line; the generation styles' pale leaf with a ring of yellow outline
// points and a white spark at the upper right; a framed swatch, its upper left filled with paint and its
// lower right clear (checkered).
CPicture CutoutEditorIcon(int nButton)
{
    CPicture c(16, 16);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    const auto InLeaf = [](float x, float y, float fHalfWidth)
    {
        const float u = (x - 8.0f) / fHalfWidth, v = (y - 8.0f) / 7.0f;
        return u * u + v * v < 1.0f;
    };
    if (nButton == 0)
    {
        c.Draw({0.40f, 0.72f, 0.30f, 1.0f}, [&](float x, float y) { return x < 8.0f && InLeaf(x, y, 5.0f); });
        c.Draw({0.85f, 0.95f, 0.75f, 1.0f},
               [&](float x, float y) { return x > 8.0f && InLeaf(x, y, 5.5f) && !InLeaf(x, y, 4.0f); });
        for (float y = 0.5f; y < 16.0f; y += 3.0f)
            c.Line({0.95f, 0.95f, 0.95f, 1.0f}, 8.0f, y, 8.0f, y + 1.5f, 1.0f);
        return c;
    }
    if (nButton == 1)
    {
        c.Draw({0.45f, 0.70f, 0.35f, 1.0f},
               [&](float x, float y) { return InLeaf(x + 1.5f, y + 1.0f, 3.6f); });
        const SColor sYellow{1.0f, 0.85f, 0.15f, 1.0f};
        const float fPi = 3.14159265f;
        for (int i = 0; i < 6; ++i)
        {
            const float a0 = 2.0f * fPi * float(i) / 6.0f + fPi / 2.0f;
            const float a1 = 2.0f * fPi * float(i + 1) / 6.0f + fPi / 2.0f;
            const float x0 = 6.5f + 4.8f * std::cos(a0), y0 = 7.0f + 6.0f * std::sin(a0);
            const float x1 = 6.5f + 4.8f * std::cos(a1), y1 = 7.0f + 6.0f * std::sin(a1);
            c.Line(sYellow, x0, y0, x1, y1, 1.0f);
            c.Disc(sYellow, x0, y0, 1.3f);
        }
        // A four-pointed spark, dark rimmed.
        const auto Spark = [](float x, float y, float fGrow)
        {
            const float u = std::fabs(x - 13.0f), v = std::fabs(y - 13.0f);
            return u + v <= 1.6f + fGrow || (u <= 0.5f + fGrow && v <= 3.0f + fGrow) ||
                   (v <= 0.5f + fGrow && u <= 3.0f + fGrow);
        };
        c.Draw({0.10f, 0.10f, 0.10f, 1.0f}, [&](float x, float y) { return Spark(x, y, 0.8f); });
        c.Draw({1.0f, 1.0f, 1.0f, 1.0f}, [&](float x, float y) { return Spark(x, y, 0.0f); });
        return c;
    }
    c.Rect({0.15f, 0.15f, 0.17f, 1.0f}, 1.0f, 1.0f, 15.0f, 15.0f);
    c.Draw({0.80f, 0.80f, 0.80f, 1.0f},
           [](float x, float y) { return x >= 2.0f && x <= 14.0f && y >= 2.0f && y <= 14.0f; });
    c.Draw({0.50f, 0.50f, 0.52f, 1.0f},
           [](float x, float y)
           {
               return x >= 2.0f && x <= 14.0f && y >= 2.0f && y <= 14.0f &&
                      (static_cast<int>((x - 2.0f) / 3.0f) + static_cast<int>((y - 2.0f) / 3.0f)) % 2 == 0;
           });
    c.Draw({0.85f, 0.35f, 0.25f, 1.0f},
           [](float x, float y) { return x >= 2.0f && x <= 14.0f && y >= 2.0f && y <= 14.0f && y > x; });
    return c;
}

// The asset add/remove dialog's move buttons (Asset Bars/move_up.png, move_down.png): a light triangle
// with a dark rim pointing up or down, 16 x 16 on transparency.
CPicture AssetMoveArrow(bool bUp)
{
    CPicture c(16, 16);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    // Rows of the picture run from the bottom: the tip at y 12 for up, 4 for down.
    const auto Inside = [bUp](float x, float y, float fGrow)
    {
        const float fFromTip = bUp ? 12.0f + fGrow - y : y - 4.0f + fGrow;
        return fFromTip >= 0.0f && fFromTip <= 8.0f + 2.0f * fGrow && std::fabs(x - 8.0f) <= 0.75f * fFromTip;
    };
    c.Draw({0.10f, 0.10f, 0.10f, 1.0f}, [&](float x, float y) { return Inside(x, y, 1.0f); });
    c.Draw({0.85f, 0.85f, 0.85f, 1.0f}, [&](float x, float y) { return Inside(x, y, 0.0f); });
    return c;
}

// The material pane's button that shows a cutout row's mesh in the mesh pane (Asset Bars/goto.png): a
// light arrow with a dark rim pointing right, out of a small frame, 16 x 16 on transparency.
CPicture MaterialPaneGoToIcon()
{
    CPicture c(16, 16);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    // The frame at the left, its right side open for the arrow.
    c.Rect({0.55f, 0.55f, 0.55f, 1.0f}, 1, 2, 2, 14);
    c.Rect({0.55f, 0.55f, 0.55f, 1.0f}, 1, 2, 8, 3);
    c.Rect({0.55f, 0.55f, 0.55f, 1.0f}, 1, 13, 8, 14);
    // The arrow: a shaft from the frame's middle and a head with its tip at x 15.
    const auto Arrow = [](float x, float y, float fGrow)
    {
        const bool bShaft = x >= 4.0f - fGrow && x <= 10.0f && std::fabs(y - 8.0f) <= 1.5f + fGrow;
        const float fFromTip = 14.5f + fGrow - x;
        const bool bHead =
            fFromTip >= 0.0f && fFromTip <= 6.0f + fGrow && std::fabs(y - 8.0f) <= 0.9f * fFromTip;
        return bShaft || bHead;
    };
    c.Draw({0.10f, 0.10f, 0.10f, 1.0f}, [&](float x, float y) { return Arrow(x, y, 1.0f); });
    c.Draw({0.85f, 0.85f, 0.85f, 1.0f}, [&](float x, float y) { return Arrow(x, y, 0.0f); });
    return c;
}

// The cursor of an asset being dragged where it can be dropped (Cursors/dragdrop_true.png): an arrow with
// its tip at the top left (the hot spot) and a green plus badge, 32 x 32 on transparency.
CPicture AssetDropCursor()
{
    CPicture c(32, 32);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    // Rows of the picture run from the bottom: the tip at (1, 30).
    const auto Arrow = [](float x, float y)
    {
        const float u = x - 1.0f;
        const float v = 30.0f - y;
        return u >= 0.0f && v >= 0.0f && u <= 0.62f * v && v <= 17.0f - 0.35f * u;
    };
    c.Draw({0.0f, 0.0f, 0.0f, 1.0f},
           [&](float x, float y) { return Arrow(x + 0.8f, y) || Arrow(x, y - 0.8f); });
    c.Draw({1.0f, 1.0f, 1.0f, 1.0f}, [&](float x, float y) { return Arrow(x - 0.9f, y + 1.6f); });
    c.Disc({0.05f, 0.05f, 0.05f, 1.0f}, 23, 8, 7);
    c.Disc({0.20f, 0.65f, 0.25f, 1.0f}, 23, 8, 6);
    c.Rect({1.0f, 1.0f, 1.0f, 1.0f}, 22, 4, 24, 12);
    c.Rect({1.0f, 1.0f, 1.0f, 1.0f}, 19, 7, 27, 9);
    return c;
}
} // namespace

// The wind wizard's seven plant kinds ("Wind Wizard/*.png", 64 x 64 on a clear ground): a broad crown of
// discs on a stout trunk, a tall stack of dark needle tiers, a small round crown with blossoms, a bent
// trunk under a tuft of fronds, a low mound of leaves, a tuft of blades and arching fronds with leaflets.
enum EWindKind
{
    WIND_KIND_SHADE_TREE,
    WIND_KIND_TALL_PINE,
    WIND_KIND_ORNAMENTAL,
    WIND_KIND_PALM,
    WIND_KIND_BUSH,
    WIND_KIND_GRASS,
    WIND_KIND_FERN
};

CPicture WindKindPicture(EWindKind eKind)
{
    CPicture c(64, 64);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    const SColor sDark = {0.2f, 0.5f, 0.18f, 1.0f};
    const SColor sMid = {0.32f, 0.65f, 0.24f, 1.0f};
    const SColor sLight = {0.5f, 0.8f, 0.32f, 1.0f};
    const SColor sNeedles = {0.12f, 0.4f, 0.22f, 1.0f};
    const SColor sBlossom = {0.95f, 0.62f, 0.75f, 1.0f};
    switch (eKind)
    {
        case WIND_KIND_SHADE_TREE:
        {
            c.Line(c_sBark, 32, 3, 32, 30, 7.0f);
            c.Line(c_sBark, 32, 24, 22, 34, 3.0f);
            c.Line(c_sBark, 32, 26, 43, 35, 3.0f);
            const float a1[][3] = {{20, 38, 12}, {44, 38, 12}, {32, 46, 14}, {24, 52, 9}, {41, 52, 9}};

            for (const auto& p : a1)
                c.Disc(sDark, p[0], p[1], p[2]);
            c.Disc(sMid, 28, 44, 8);
            c.Disc(sLight, 38, 48, 5);
            break;
        }
        case WIND_KIND_TALL_PINE:
        {
            c.Line(c_sBark, 32, 2, 32, 20, 4.0f);
            for (int i = 0; i < 5; ++i)
            {
                const float fBase = 10.0f + 10.0f * static_cast<float>(i);
                const float fHalf = 15.0f - 2.6f * static_cast<float>(i);
                c.Polygon(sNeedles, {32 - fHalf, fBase, 32 + fHalf, fBase, 32, fBase + 16});
            }
            break;
        }
        case WIND_KIND_ORNAMENTAL:
        {
            c.Line(c_sBark, 32, 3, 32, 26, 4.0f);
            c.Disc(sMid, 32, 38, 15);
            c.Disc(sLight, 27, 42, 7);
            const float a2[][2] = {{24, 34}, {30, 48}, {39, 44}, {36, 31}, {42, 37}, {27, 41}};

            for (const auto& p : a2)
                c.Disc(sBlossom, p[0], p[1], 2.2f);
            break;
        }
        case WIND_KIND_PALM:
        {
            c.Line(c_sBark, 28, 2, 30, 20, 5.0f);
            c.Line(c_sBark, 30, 20, 35, 38, 4.5f);
            c.Line(c_sBark, 35, 38, 37, 48, 4.0f);
            for (float fAngle : {10.0f, 40.0f, 75.0f, 110.0f, 145.0f, 172.0f, -20.0f, 200.0f})
            {
                const float r = fAngle * 3.14159265f / 180.0f;
                c.Leaf(sMid, 37 + 11 * std::cos(r), 49 + 7 * std::sin(r) - 3, 12, 3, fAngle);
            }
            c.Disc({0.45f, 0.3f, 0.15f, 1.0f}, 37, 47, 3);
            break;
        }
        case WIND_KIND_BUSH:
        {
            const float a3[][3] = {{16, 14, 11}, {48, 14, 11}, {32, 18, 14}, {24, 26, 10}, {40, 26, 10}};

            for (const auto& p : a3)
                c.Disc(sDark, p[0], p[1], p[2]);
            c.Disc(sMid, 28, 22, 7);
            c.Disc(sLight, 40, 20, 5);
            c.Rect({0.0f, 0.0f, 0.0f, 0.0f}, 0, 0, 64, 4);
            break;
        }
        case WIND_KIND_GRASS:
        {
            for (int i = 0; i < 9; ++i)
            {
                const float x = 12.0f + 5.0f * static_cast<float>(i);
                const float fLean = (static_cast<float>(i) - 4.0f) * 2.5f;
                const float fTop = 36.0f + static_cast<float>((i * 7) % 5) * 5.0f;
                c.Line(i % 2 == 0 ? sMid : sLight, x, 3, x + fLean * 0.5f, fTop * 0.6f, 2.4f);
                c.Line(i % 2 == 0 ? sMid : sLight, x + fLean * 0.5f, fTop * 0.6f, x + fLean, fTop, 1.8f);
            }
            break;
        }
        case WIND_KIND_FERN:
        {
            for (float fSide : {-1.0f, 1.0f})
            {
                for (int k = 0; k < 2; ++k)
                {
                    const float fReach = k == 0 ? 24.0f : 14.0f;
                    const float fRise = k == 0 ? 30.0f : 46.0f;
                    const float x0 = 32, y0 = 4;
                    const float x1 = 32 + fSide * fReach * 0.5f, y1 = y0 + fRise;
                    const float x2 = 32 + fSide * fReach, y2 = y0 + fRise * 0.7f;
                    c.Line(sDark, x0, y0, x1, y1, 1.6f);
                    c.Line(sDark, x1, y1, x2, y2, 1.4f);
                    for (int j = 1; j <= 4; ++j)
                    {
                        const float t = static_cast<float>(j) / 5.0f;
                        c.Leaf(sMid, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, 4.0f, 1.4f,
                               fSide > 0 ? 20.0f : 160.0f);
                        c.Leaf(sMid, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, 4.0f, 1.4f,
                               fSide > 0 ? 120.0f : 60.0f);
                    }
                    c.Leaf(sLight, x1 + (x2 - x1) * 0.5f, y1 + (y2 - y1) * 0.5f, 4.0f, 1.6f,
                           fSide > 0 ? -30.0f : 210.0f);
                }
            }
            c.Line(sDark, 32, 3, 32, 48, 1.6f);
            for (int j = 1; j <= 6; ++j)
            {
                const float y = 4.0f + 7.0f * static_cast<float>(j);
                c.Leaf(sMid, 28.5f, y, 4.0f, 1.4f, 150.0f);
                c.Leaf(sMid, 35.5f, y, 4.0f, 1.4f, 30.0f);
            }
            break;
        }
    }
    return c;
}

bool WriteWindWizardPictures(const std::string& strFolder)
{
    const std::string strWizard = strFolder + "/Wind Wizard";
    std::error_code cError;
    std::filesystem::create_directories(strWizard, cError);
    const struct
    {
        const char* pName;
        EWindKind eKind;
    } aKinds[] = {{"shade_tree.png", WIND_KIND_SHADE_TREE},
                  {"tall_pine.png", WIND_KIND_TALL_PINE},
                  {"ornamental.png", WIND_KIND_ORNAMENTAL},
                  {"palm.png", WIND_KIND_PALM},
                  {"bush.png", WIND_KIND_BUSH},
                  {"grass.png", WIND_KIND_GRASS},
                  {"fern.png", WIND_KIND_FERN}};
    bool bSaved = true;
    for (const auto& sKind : aKinds)
        bSaved = WindKindPicture(sKind.eKind).Save(strWizard + "/" + sKind.pName, FIF_PNG) && bSaved;
    return bSaved;
}

// The sketch pad's paper (sketch/paper.dds): a warm off-white sheet with a faint fibre, tiling both ways,
// written as a plain blue-green-red DDS (top row first, as DDS files run).
CPicture SketchPaper()
{
    CPicture c(256, 256);
    c.Paint(
        [](float x, float y)
        {
            const float fFibre =
                0.6f * SmoothNoise(x, y, 32.0f, 8, 71) + 0.4f * SmoothNoise(x, y, 8.0f, 32, 72);
            const float fGrain = LatticeValue(static_cast<int>(x), static_cast<int>(y), 73);
            const float f = 0.93f + 0.05f * fFibre + 0.02f * fGrain;
            return SColor{f, 0.985f * f, 0.94f * f, 1.0f};
        });
    return c;
}

// The graphite of the strokes (sketch/graphite.tga): dark grain whose coverage varies, tiling both ways.
CPicture SketchGraphite()
{
    CPicture c(64, 64);
    c.Paint(
        [](float x, float y)
        {
            const float fGrain = LatticeValue(static_cast<int>(x), static_cast<int>(y), 81);
            const float fCover = 0.7f + 0.3f * SmoothNoise(x, y, 8.0f, 8, 82);
            return SColor{0.2f, 0.2f, 0.2f, std::min(1.0f, fCover * (0.75f + 0.25f * fGrain))};
        });
    return c;
}

// An uncompressed 24-bit DDS of one level.
bool SaveDds(const CPicture& c, const std::string& strPath)
{
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (pFile == nullptr)
        return false;
    const auto fnPut32 = [](std::vector<unsigned char>& v, std::uint32_t u)
    {
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<unsigned char>(u >> (8 * i)));
    };
    std::vector<unsigned char> v = {'D', 'D', 'S', ' '};
    const std::uint32_t uiWidth = static_cast<std::uint32_t>(c.Width());
    const std::uint32_t uiHeight = static_cast<std::uint32_t>(c.Height());
    // Caps, height, width, pitch and pixel format are given.
    for (std::uint32_t u : {124u, 0x100Fu, uiHeight, uiWidth, uiWidth * 3u, 0u, 1u})
        fnPut32(v, u);
    for (int i = 0; i < 11; ++i)
        fnPut32(v, 0u);
    // The pixel format: plain RGB, 24 bits, red in the high byte.
    for (std::uint32_t u : {32u, 0x40u, 0u, 24u, 0xFF0000u, 0xFF00u, 0xFFu, 0u})
        fnPut32(v, u);
    for (std::uint32_t u : {0x1000u, 0u, 0u, 0u, 0u})
        fnPut32(v, u);
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
        {
            const SColor& s = c.At(x, y);
            for (float f : {s.b, s.g, s.r})
                v.push_back(static_cast<unsigned char>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)));
        }
    const bool bWritten = std::fwrite(v.data(), 1, v.size(), pFile) == v.size();
    return std::fclose(pFile) == 0 && bWritten;
}

bool WriteSketchPictures(const std::string& strFolder)
{
    std::filesystem::create_directories(strFolder + "/sketch");
    return SaveDds(SketchPaper(), strFolder + "/sketch/paper.dds") &&
           SketchGraphite().Save(strFolder + "/sketch/graphite.tga", FIF_TARGA);
}

// The free-hand panel's seven tool buttons (32 x 32, "Property Bar/"): light grey glyphs with an amber
// accent on a clear ground, as the property bar's other icons.
CPicture FreehandToolIcon(const std::string& strName)
{
    CPicture c(32, 32);
    c.Fill({0.0f, 0.0f, 0.0f, 0.0f});
    const SColor sInk = {0.82f, 0.82f, 0.8f, 1.0f};
    const SColor sAccent = {0.85f, 0.68f, 0.45f, 1.0f};
    const SColor sCool = {0.55f, 0.75f, 0.9f, 1.0f};
    // A stroke through the points of a curve y(x) from x0 to x1 in nSteps pieces.
    const auto fnCurve = [&c](const SColor& sColor, float x0, float x1, int nSteps, float fWidth,
                              const std::function<float(float)>& fnY)
    {
        for (int i = 0; i < nSteps; ++i)
        {
            const float xa = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(nSteps);
            const float xb = x0 + (x1 - x0) * static_cast<float>(i + 1) / static_cast<float>(nSteps);
            c.Line(sColor, xa, fnY(xa), xb, fnY(xb), fWidth);
        }
    };
    if (strName == "bend_brush_icon")
    {
        // A stem rising straight, then bent over towards the pivot.
        c.Line(sInk, 10.0f, 29.0f, 10.0f, 16.0f, 2.5f);
        fnCurve(sInk, 10.0f, 24.0f, 8, 2.5f,
                [](float x) { return 16.0f - 0.045f * (x - 10.0f) * (x - 10.0f) * 1.6f; });
        c.Disc(sCool, 24.0f, 16.0f - 0.045f * 196.0f * 1.6f + 1.0f, 3.0f);
        c.Ring(sAccent, 10.0f, 16.0f, 4.0f, 5.5f);
    }
    else if (strName == "displacement_brush_icon")
    {
        // A surface with a raised bump under a brush circle.
        fnCurve(sInk, 3.0f, 29.0f, 13, 2.0f,
                [](float x) { return 24.0f - 9.0f * std::exp(-(x - 16.0f) * (x - 16.0f) / 30.0f); });
        c.Ring(sAccent, 16.0f, 11.0f, 7.0f, 8.5f);
    }
    else if (strName == "vertex_edit_icon")
    {
        // Features: a mesh triangle whose corners are dotted.
        c.Line(sInk, 6.0f, 26.0f, 26.0f, 26.0f, 1.5f);
        c.Line(sInk, 26.0f, 26.0f, 16.0f, 7.0f, 1.5f);
        c.Line(sInk, 16.0f, 7.0f, 6.0f, 26.0f, 1.5f);
        c.Ring(sAccent, 16.0f, 19.0f, 5.0f, 6.5f);
        for (const auto& p : {std::pair<float, float>{6.0f, 26.0f}, {26.0f, 26.0f}, {16.0f, 7.0f}})
            c.Disc(sInk, p.first, p.second, 2.5f);
    }
    else if (strName == "vertexcolor_brush_icon")
    {
        // Three overlapping colour dabs.
        c.Disc({0.85f, 0.35f, 0.3f, 1.0f}, 12.0f, 12.0f, 7.0f);
        c.Disc({0.4f, 0.75f, 0.35f, 1.0f}, 20.0f, 12.0f, 7.0f);
        c.Disc({0.35f, 0.5f, 0.9f, 1.0f}, 16.0f, 20.0f, 7.0f);
    }
    else if (strName == "hand_draw_icon")
    {
        // A drawn branch ending in the diamond that traces it on.
        fnCurve(sInk, 4.0f, 22.0f, 9, 2.2f,
                [](float x) { return 27.0f - 0.9f * x + 3.0f * std::sin(x * 0.35f); });
        const float y = 27.0f - 0.9f * 22.0f + 3.0f * std::sin(22.0f * 0.35f);
        c.Line(sAccent, 22.0f, y - 4.0f, 26.0f, y, 2.0f);
        c.Line(sAccent, 26.0f, y, 22.0f, y + 4.0f, 2.0f);
        c.Line(sAccent, 22.0f, y + 4.0f, 18.0f, y, 2.0f);
        c.Line(sAccent, 18.0f, y, 22.0f, y - 4.0f, 2.0f);
    }
    else if (strName == "vertex_brush_icon")
    {
        // One picked vertex with its soft-selection circle and a move arrow.
        c.Ring(sCool, 14.0f, 18.0f, 8.0f, 9.0f);
        c.Disc({0.95f, 0.9f, 0.3f, 1.0f}, 14.0f, 18.0f, 3.0f);
        c.Line(sAccent, 14.0f, 18.0f, 26.0f, 6.0f, 2.0f);
        c.Line(sAccent, 26.0f, 6.0f, 20.0f, 7.0f, 2.0f);
        c.Line(sAccent, 26.0f, 6.0f, 25.0f, 12.0f, 2.0f);
    }
    else if (strName == "click_place_icon")
    {
        // A stem with a child placed where the pointer clicked.
        c.Line(sInk, 10.0f, 29.0f, 10.0f, 4.0f, 2.5f);
        c.Line(sInk, 10.0f, 16.0f, 22.0f, 9.0f, 2.0f);
        c.Ring(sAccent, 10.0f, 16.0f, 3.0f, 4.5f);
        c.Line(sAccent, 22.0f, 22.0f, 28.0f, 28.0f, 2.0f);
        c.Line(sAccent, 22.0f, 22.0f, 22.0f, 27.0f, 2.0f);
        c.Line(sAccent, 22.0f, 22.0f, 27.0f, 22.0f, 2.0f);
    }
    return c;
}

int main(int nArgs, char** ppArgs)
{
    if (nArgs != 2)
    {
        std::fprintf(stderr, "usage: %s <app_data folder>\n", ppArgs[0]);
        return 2;
    }
    const std::string strFolder = ppArgs[1];
    FreeImage_Initialise(FALSE);
    bool bSaved = MaterialError().Save(strFolder + "/MaterialError.png", FIF_PNG);
    bSaved = LightmapGrid().Save(strFolder + "/lightmap_grid.tga", FIF_TARGA) && bSaved;
    bSaved = DocumentAreaPicture().Save(strFolder + "/background_dark.png", FIF_PNG) && bSaved;
    bSaved = TemplatePicture().Save(strFolder + "/dravolith.png", FIF_PNG) && bSaved;
    bSaved = WriteTreeInfoChoices(strFolder + "/TreeInfoChoices.ini") && bSaved;
    bSaved = WriteWindWizardPictures(strFolder) && bSaved;
    bSaved = WriteFileDialogIcons(strFolder) && bSaved;
    bSaved = WriteOpenDialogIcons(strFolder) && bSaved;
    bSaved = FigurePicture(false).Save(strFolder + "/man.tga", FIF_TARGA) && bSaved;
    bSaved = FigurePicture(true).Save(strFolder + "/squirrel.tga", FIF_TARGA) && bSaved;
    const SIcon aIcons[] = {{"generator_branch.tga", true, false, false},
                            {"generator_branch-frond-leaf.tga", true, true, true},
                            {"generator_branch-frond.tga", true, true, false},
                            {"generator_frond_leaf.tga", false, true, true},
                            {"generator_frond.tga", false, true, false},
                            {"generator_spine.tga", false, false, false}};
    for (const SIcon& sIcon : aIcons)
        bSaved = Icon(sIcon).Save(strFolder + "/Legacy/" + sIcon.pName, FIF_TARGA) && bSaved;
    // The frond generator's icon: the spine's frond, on its own.
    bSaved = Icon({"generator_new_frond.tga", false, true, false})
                 .Save(strFolder + "/generator_new_frond.tga", FIF_TARGA) &&
             bSaved;
    const struct
    {
        const char* pName;
        EBranchIcon eIcon;
    } aBranchIcons[] = {{"generator_branch_node.tga", BRANCH_ICON_POLYGONS},
                        {"generator_branches_subd.tga", BRANCH_ICON_SUBD},
                        {"generator_branch_spine.tga", BRANCH_ICON_SPINE},
                        {"generator_branch_node_decorator.tga", BRANCH_ICON_DECORATOR},
                        {"generator_subdiv.tga", BRANCH_ICON_SUBDIV}};
    for (const auto& sIcon : aBranchIcons)
        bSaved = BranchIcon(sIcon.eIcon).Save(strFolder + "/" + sIcon.pName, FIF_TARGA) && bSaved;
    bSaved = TwigBatchIcon().Save(strFolder + "/generator_twig_batch.tga", FIF_TARGA) && bSaved;
    bSaved = LeafIcon().Save(strFolder + "/generator_leaf.tga", FIF_TARGA) && bSaved;
    const struct
    {
        const char* pName;
        EToolIcon eIcon;
    } aToolIcons[] = {{"generator_zone.tga", TOOL_ICON_ZONE},
                      {"generator_zone_mesh.tga", TOOL_ICON_ZONE_MESH},
                      {"generator_target.tga", TOOL_ICON_TARGET},
                      {"generator_conversion-tools.tga", TOOL_ICON_CONVERSION}};
    for (const auto& sIcon : aToolIcons)
        bSaved = ToolIcon(sIcon.eIcon).Save(strFolder + "/" + sIcon.pName, FIF_TARGA) && bSaved;
    bSaved = WriteIndicatorMeshes(strFolder) && bSaved;
    const struct
    {
        const char* pName;
        EKindIcon eIcon;
    } aKindIcons[] = {{"generator_cap.tga", KIND_ICON_CAP},
                      {"generator_knot.tga", KIND_ICON_KNOT},
                      {"generator_proxy.tga", KIND_ICON_PROXY},
                      {"generator_branch_mesh_node.tga", KIND_ICON_BRANCH_MESH},
                      {"generator_leaf_mesh.tga", KIND_ICON_LEAF_MESH},
                      {"generator_mesh_detail_node.tga", KIND_ICON_MESH_DETAIL},
                      {"generator_fin.tga", KIND_ICON_FIN},
                      {"generator_leaf_card.tga", KIND_ICON_CARD},
                      {"generator_decal_node.tga", KIND_ICON_DECAL},
                      {"generator_leaf_batch.tga", KIND_ICON_LEAF_BATCH},
                      {"generator_cage.tga", KIND_ICON_CAGE},
                      {"generator_stitch_node.tga", KIND_ICON_STITCH},
                      {"generator_stitch_node_in_place.tga", KIND_ICON_STITCH_IN_PLACE},
                      {"generator_stitch_node_good.tga", KIND_ICON_STITCH_GOOD},
                      {"generator_stitch_node_bad.tga", KIND_ICON_STITCH_BAD},
                      {"generator_stitch_node_good_node.tga", KIND_ICON_STITCH_GOOD_NODE},
                      {"generator_stitch_node_bad_node.tga", KIND_ICON_STITCH_BAD_NODE}};
    for (const auto& sIcon : aKindIcons)
        bSaved = KindIcon(sIcon.eIcon).Save(strFolder + "/" + sIcon.pName, FIF_TARGA) && bSaved;
    const struct
    {
        const char* pName;
        EBlendMask eMask;
    } aMasks[] = {{"Linear.png", MASK_LINEAR},
                  {"Soft_Noise.png", MASK_SOFT_NOISE},
                  {"Streaks.png", MASK_STREAKS},
                  {"Patches.png", MASK_PATCHES}};
    for (const auto& sMask : aMasks)
        bSaved =
            BlendMask(sMask.eMask).Save(strFolder + "/../blend_masks/standard/" + sMask.pName, FIF_PNG) &&
            bSaved;
    bSaved = StrengthIndicator(false).Save(strFolder + "/StrengthIndicator.tga", FIF_TARGA) && bSaved;
    bSaved = StrengthIndicator(true).Save(strFolder + "/StrengthIndicatorOutline.tga", FIF_TARGA) && bSaved;
    bSaved = WindNoise().Save(strFolder + "/game_wind_noise.tga", FIF_TARGA) && bSaved;
    const struct
    {
        const char* pPath;
        EInterfaceIcon eIcon;
    } aInterfaceIcons[] = {{"Asset Bars/undo_faded.png", ICON_UNDO_FADED},
                           {"AppStyle/eyedropper.png", ICON_EYEDROPPER},
                           {"Property Bar/PropertyFilterClear.png", ICON_FILTER_CLEAR},
                           {"Property Bar/Property_Delete_dark.png", ICON_PROPERTY_DELETE},
                           {"Property Bar/Property_Add_dark.png", ICON_PROPERTY_ADD},
                           {"Property Bar/Property_Remove_dark.png", ICON_PROPERTY_REMOVE},
                           {"Property Bar/RandomizeButton.png", ICON_RANDOMIZE},
                           {"Property Bar/ParentCurve.png", ICON_PARENT_CURVE},
                           {"Property Bar/Presets.png", ICON_PRESETS},
                           {"Property Bar/pin.png", ICON_PIN},
                           {"Asset Bars/copy_paste.png", ICON_COPY_PASTE}};
    for (const auto& sIcon : aInterfaceIcons)
        bSaved = InterfaceIcon(sIcon.eIcon).Save(strFolder + "/" + sIcon.pPath, FIF_PNG) && bSaved;
    bSaved = VarianceIcon().Save(strFolder + "/Property Bar/VarianceIcon.png", FIF_PNG) && bSaved;
    bSaved = WriteImagePaneIcons(strFolder) && bSaved;
    bSaved = AssetExportIcon().Save(strFolder + "/Asset Bars/export.png", FIF_PNG) && bSaved;
    const char* const aEditorIcons[] = {"Mirror.png", "AutoGenerate.png", "ResetColor.png"};
    for (int i = 0; i < 3; ++i)
        bSaved = CutoutEditorIcon(i).Save(strFolder + "/Asset Bars/" + aEditorIcons[i], FIF_PNG) && bSaved;
    const char* const aGenerationIcons[] = {"Slices.png", "SlicesCenter.png", "Adaptive.png"};
    for (int i = 0; i < 3; ++i)
        bSaved =
            CutoutGenerationIcon(i).Save(strFolder + "/Asset Bars/" + aGenerationIcons[i], FIF_PNG) && bSaved;
    for (const char* pName : {"generator_mode_icon", "node_edit_icon", "Freehand_mode_icon"})
        bSaved = PropertyBarIcon(pName).Save(strFolder + "/Tree Window ToolBar/" + pName + ".png", FIF_PNG) &&
                 bSaved;
    for (const char* pName : {"fan", "light", "tree", "window", "wind_wizard", "ao", "randomize", "export",
                              "new", "open", "browse", "documentation", "video_tutorials", "forum", "shop"})
        bSaved =
            PropertyBarIcon(pName).Save(strFolder + "/Property Bar/unselected_" + pName + ".png", FIF_PNG) &&
            bSaved;
    for (const char* pName :
         {"bend_brush_icon", "displacement_brush_icon", "vertex_edit_icon", "vertexcolor_brush_icon",
          "hand_draw_icon", "vertex_brush_icon", "click_place_icon"})
        bSaved =
            FreehandToolIcon(pName).Save(strFolder + "/Property Bar/" + pName + ".png", FIF_PNG) && bSaved;
    const struct
    {
        const char* pName;
        float (*fnShape)(float);
    } aPresets[] = {
        {"preset_max.png", [](float) { return 1.0f; }},
        {"preset_min.png", [](float) { return 0.0f; }},
        {"preset_linear_growth.png", [](float x) { return x; }},
        {"preset_linear_decay.png", [](float x) { return 1.0f - x; }},
        {"preset_exp_growth.png", [](float x) { return x * x * x; }},
        {"preset_exp_decay.png", [](float x) { return (1.0f - x) * (1.0f - x) * (1.0f - x); }},
        {"preset_rise.png", [](float x) { return std::sqrt(x); }},
        {"preset_droop.png", [](float x) { return 1.0f - x * x; }},
        {"preset_round.png",
         [](float x) { return std::sqrt(std::max(0.0f, 1.0f - (2.0f * x - 1.0f) * (2.0f * x - 1.0f))); }},
        {"preset_bell.png", [](float x) { return std::exp(-18.0f * (x - 0.5f) * (x - 0.5f)); }},
        {"preset_s_curve.png", [](float x) { return x * x * (3.0f - 2.0f * x); }},
        {"preset_conical.png", [](float x) { return 1.0f - 0.8f * x; }},
        {"preset_fade_in_out.png",
         [](float x) { return std::min(1.0f, std::min(4.0f * x, 4.0f * (1.0f - x))); }},
    };
    for (const auto& sPreset : aPresets)
        bSaved =
            PresetIcon(sPreset.fnShape).Save(strFolder + "/Property Bar/" + sPreset.pName, FIF_PNG) && bSaved;
    const struct
    {
        const char* pName;
        CPicture cPicture;
        FREE_IMAGE_FORMAT eFormat;
    } aEditor[] = {{"generation_ground.png", Ground(), FIF_PNG},
                   {"generator_shadow.png", SoftDisc(12.0f, 32.0f, 1.0f), FIF_PNG},
                   {"generator_ring.png", Glow(29.0f, 3.5f), FIF_PNG},
                   {"generator_link.png", SoftDisc(4.0f, 30.0f, 1.0f), FIF_PNG},
                   {"generator_highlight.tga", Glow(28.0f, 6.0f), FIF_TARGA},
                   {"arrow.png", Arrow(), FIF_PNG},
                   {"generator_hand-drawn.png", HandDrawn(), FIF_PNG},
                   {"generator_target.png", Target(), FIF_PNG},
                   {"generator_not_hand_drawn_source.png", NotHandDrawnSource(), FIF_PNG},
                   {"generator_hidden.png", Hidden(), FIF_PNG},
                   {"generator_drop.png", Drop(), FIF_PNG},
                   {"generator_group_top.png", Group(true, false), FIF_PNG},
                   {"generator_group_top_selected.png", Group(true, true), FIF_PNG},
                   {"generator_group_bottom.png", Group(false, false), FIF_PNG},
                   {"generator_group_bottom_selected.png", Group(false, true), FIF_PNG},
                   {"generator_crosshair.png", Crosshair(), FIF_PNG},
                   {"zzz.tga", DefaultIcon(), FIF_TARGA},
                   {"dot.png", Dot(), FIF_PNG},
                   {"ControlPoint.png", ControlPointSprite(), FIF_PNG},
                   {"ControlPointHandDraw.png", ControlPointHandDrawSprite(), FIF_PNG},
                   {"HelperTop.png", HelperSprite(true), FIF_PNG},
                   {"HelperBottom.png", HelperSprite(false), FIF_PNG},
                   {"generator_blank.tga", BlankDisc(), FIF_TARGA},
                   {"generator_border.tga", Border(), FIF_TARGA},
                   {"Property Bar/Note.png", MessageBadge(BADGE_NOTE), FIF_PNG},
                   {"Property Bar/warning.png", MessageBadge(BADGE_WARNING), FIF_PNG},
                   {"Property Bar/error.png", MessageBadge(BADGE_ERROR), FIF_PNG},
                   {"beta_overlay.png", Beta(), FIF_PNG},
                   {"lock_overlay.png", Lock(), FIF_PNG}};
    for (const auto& sPicture : aEditor)
        bSaved = sPicture.cPicture.Save(strFolder + "/" + sPicture.pName, sPicture.eFormat) && bSaved;
    const struct
    {
        const char* pName;
        ERibbonIcon eIcon;
    } aRibbon[] = {{"Tree Window ToolBar/edit_add_icon.png", RIBBON_ADD},
                   {"Tree Window ToolBar/forces_icon.png", RIBBON_FORCES},
                   {"Tree Window ToolBar/collision_icon.png", RIBBON_COLLISION},
                   {"Generation ToolBar/actions.png", RIBBON_ACTIONS},
                   {"Generation ToolBar/randomize.png", RIBBON_RANDOMIZE},
                   {"Generation ToolBar/options.png", RIBBON_OPTIONS},
                   {"Generation ToolBar/Upgrade.png", RIBBON_UPGRADE},
                   {"Generation ToolBar/projection.png", RIBBON_PROJECTION},
                   {"Generation ToolBar/target.png", RIBBON_TARGET},
                   {"Generation ToolBar/lock.png", RIBBON_LOCK},
                   {"Tree Window ToolBar/render_icon.png", RIBBON_RENDER},
                   {"Tree Window ToolBar/show_icon.png", RIBBON_SHOW},
                   {"Tree Window ToolBar/zoom_icon.png", RIBBON_ZOOM},
                   {"Tree Window ToolBar/scene_object.png", RIBBON_SCENE_OBJECTS},
                   {"Tree Window ToolBar/wind_icon.png", RIBBON_WIND},
                   {"Tree Window ToolBar/light_icon.png", RIBBON_LIGHT},
                   {"Tree Window ToolBar/edit_visibility_icon.png", RIBBON_VISIBILITY},
                   {"Tree Window ToolBar/edit_gizmo_icon.png", RIBBON_GIZMO},
                   {"Tree Window ToolBar/edit_season_icon.png", RIBBON_SEASON},
                   {"Tree Window ToolBar/ao_icon.png", RIBBON_AO},
                   {"Tree Window ToolBar/leaf_collision_icon.png", RIBBON_LEAF_COLLISION},
                   {"Tree Window ToolBar/arrow_left.png", RIBBON_ARROW_LEFT},
                   {"Tree Window ToolBar/arrow_right.png", RIBBON_ARROW_RIGHT}};
    for (const auto& sIcon : aRibbon)
        bSaved = RibbonIcon(sIcon.eIcon).Save(strFolder + "/" + sIcon.pName, FIF_PNG) && bSaved;
    const struct
    {
        const char* pName;
        EMenuIcon eIcon;
    } aMenu[] = {{"force-direction.png", MENU_DIRECTION},
                 {"force-magnet.png", MENU_MAGNET},
                 {"force-gnarl.png", MENU_GNARL},
                 {"force-twist.png", MENU_TWIST},
                 {"force-curl.png", MENU_CURL},
                 {"force-planar.png", MENU_PLANAR},
                 {"force-mesh.png", MENU_MESH},
                 {"force-return.png", MENU_RETURN},
                 {"force-seasonlight.png", MENU_SEASON_LIGHT},
                 {"force-seasonwind.png", MENU_SEASON_WIND},
                 {"force-knockout.png", MENU_KNOCKOUT},
                 {"collision_sphere.png", MENU_SPHERE},
                 {"collision_capsule.png", MENU_CAPSULE},
                 {"generator.png", MENU_GENERATOR},
                 {"camera_persp.png", MENU_CAMERA_PERSPECTIVE},
                 {"camera_ortho.png", MENU_CAMERA_ORTHO}};
    for (const auto& sIcon : aMenu)
        bSaved =
            MenuIcon(sIcon.eIcon).Save(strFolder + "/Tree Window ToolBar/" + sIcon.pName, FIF_PNG) && bSaved;
    for (const bool bGrab : {false, true})
    {
        CPicture cImage(32, 32);
        CPicture cMask(32, 32);
        HandCursor(bGrab, cImage, cMask);
        const std::string strBase = strFolder + "/Generation ToolBar/" + (bGrab ? "hand_grab" : "hand_point");
        bSaved = cImage.Save(strBase + ".bmp", FIF_BMP) && bSaved;
        bSaved = cMask.Save(strBase + "_mask.bmp", FIF_BMP) && bSaved;
    }
    bSaved = AssetDragIcon().Save(strFolder + "/Asset Bars/drag.png", FIF_PNG) && bSaved;
    bSaved = AssetMoveArrow(true).Save(strFolder + "/Asset Bars/move_up.png", FIF_PNG) && bSaved;
    bSaved = AssetMoveArrow(false).Save(strFolder + "/Asset Bars/move_down.png", FIF_PNG) && bSaved;
    bSaved = MaterialPaneGoToIcon().Save(strFolder + "/Asset Bars/goto.png", FIF_PNG) && bSaved;
    std::filesystem::create_directories(strFolder + "/Cursors");
    bSaved = AssetDropCursor().Save(strFolder + "/Cursors/dragdrop_true.png", FIF_PNG) && bSaved;
    bSaved = WriteSketchPictures(strFolder) && bSaved;
    FreeImage_DeInitialise();
    if (!bSaved)
    {
        std::fprintf(stderr, "a picture could not be written\n");
        return 1;
    }
    return 0;
}
