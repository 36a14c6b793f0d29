// Writes the icons of data/app_data/Scene Objects: the projector's model (Projector.obj, a box-shaped body
// with a flared lens pointing down its -Z axis, the direction it casts in), the scene cameras' models
// (Persp.obj, a body with a widening lens, and Orthographic.obj, a flat body with a straight wide
// lens, both looking along +Y with the lens's back at the origin) and the ambient-occlusion picture each
// model is drawn with (<model>_AO.png: every side's texture coordinates span the picture, which darkens
// from a bright middle towards the edges). Run it again only to change them:
//   c++ -std=c++17 -O2 scripts/make_scene_icons.cpp -lfreeimage -o /tmp/make_scene_icons
//   /tmp/make_scene_icons "data/app_data/Scene Objects"
#include <FreeImage.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using Vec3 = std::array<float, 3>;

Vec3 Sub(const Vec3& a, const Vec3& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

Vec3 Normal(const Vec3& a, const Vec3& b, const Vec3& c)
{
    const Vec3 u = Sub(b, a);
    const Vec3 v = Sub(c, a);
    Vec3 n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float& f : n)
        f /= l;
    return n;
}

// The sides of a frustum between two axis-aligned squares (half widths at z0 and z1), closed at both
// ends, as quads wound outward, each with its own normal.
void Frustum(float fHalf0, float z0, float fHalf1, float z1, std::vector<std::array<Vec3, 4>>& vQuads)
{
    const float s[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        const int j = (i + 1) % 4;
        vQuads.push_back(
            {Vec3{s[i][0] * fHalf0, s[i][1] * fHalf0, z0}, Vec3{s[j][0] * fHalf0, s[j][1] * fHalf0, z0},
             Vec3{s[j][0] * fHalf1, s[j][1] * fHalf1, z1}, Vec3{s[i][0] * fHalf1, s[i][1] * fHalf1, z1}});
    }
    vQuads.push_back(
        {Vec3{s[3][0] * fHalf0, s[3][1] * fHalf0, z0}, Vec3{s[2][0] * fHalf0, s[2][1] * fHalf0, z0},
         Vec3{s[1][0] * fHalf0, s[1][1] * fHalf0, z0}, Vec3{s[0][0] * fHalf0, s[0][1] * fHalf0, z0}});
    vQuads.push_back(
        {Vec3{s[0][0] * fHalf1, s[0][1] * fHalf1, z1}, Vec3{s[1][0] * fHalf1, s[1][1] * fHalf1, z1},
         Vec3{s[2][0] * fHalf1, s[2][1] * fHalf1, z1}, Vec3{s[3][0] * fHalf1, s[3][1] * fHalf1, z1}});
}

// Turns quads built along +Z to look along +Y (a quarter turn about X: z becomes y, y becomes -z).
void TurnToY(std::vector<std::array<Vec3, 4>>& vQuads)
{
    for (auto& q : vQuads)
        for (Vec3& p : q)
            p = Vec3{p[0], p[2], -p[1]};
}

// A box between two corners, as quads wound outward.
void Box(const Vec3& a, const Vec3& b, std::vector<std::array<Vec3, 4>>& vQuads)
{
    const float fHalfX = (b[0] - a[0]) / 2.0f;
    const float fHalfY = (b[1] - a[1]) / 2.0f;
    const std::size_t uiFirst = vQuads.size();
    Frustum(1.0f, a[2], 1.0f, b[2], vQuads);
    for (std::size_t i = uiFirst; i < vQuads.size(); ++i)
        for (Vec3& p : vQuads[i])
            p = Vec3{a[0] + fHalfX + p[0] * fHalfX, a[1] + fHalfY + p[1] * fHalfY, p[2]};
}

bool WriteQuads(const std::string& strPath, const char* szComment,
                const std::vector<std::array<Vec3, 4>>& vQuads)
{
    std::FILE* pFile = std::fopen(strPath.c_str(), "w");
    if (pFile == nullptr)
        return false;
    std::fprintf(pFile, "# %s\n", szComment);
    for (const auto& q : vQuads)
        for (const Vec3& p : q)
            std::fprintf(pFile, "v %.4f %.4f %.4f\n", p[0], p[1], p[2]);
    std::fprintf(pFile, "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n");
    for (const auto& q : vQuads)
    {
        const Vec3 n = Normal(q[0], q[1], q[2]);
        std::fprintf(pFile, "vn %.4f %.4f %.4f\n", n[0], n[1], n[2]);
    }
    for (std::size_t i = 0; i < vQuads.size(); ++i)
    {
        const std::size_t v = 4 * i + 1;
        const std::size_t n = i + 1;
        std::fprintf(pFile, "f %zu/1/%zu %zu/2/%zu %zu/3/%zu\n", v, n, v + 1, n, v + 2, n);
        std::fprintf(pFile, "f %zu/1/%zu %zu/3/%zu %zu/4/%zu\n", v, n, v + 2, n, v + 3, n);
    }
    return std::fclose(pFile) == 0;
}

bool WriteModel(const std::string& strPath)
{
    std::vector<std::array<Vec3, 4>> vQuads;
    // The body above the origin, the lens below it, widening as it goes down.
    Frustum(0.5f, 0.0f, 0.5f, 0.8f, vQuads);
    Frustum(0.6f, -0.5f, 0.3f, 0.0f, vQuads);
    return WriteQuads(strPath, "Projector icon: a body with a lens along -Z.", vQuads);
}

bool WriteCameraModel(const std::string& strPath, bool bOrthographic)
{
    std::vector<std::array<Vec3, 4>> vQuads;
    // Built along +Z, then turned: the body behind the origin, the lens in front of it.
    if (bOrthographic)
    {
        Box(Vec3{-0.6f, -0.3f, -0.9f}, Vec3{0.6f, 0.3f, -0.1f}, vQuads);
        Box(Vec3{-0.5f, -0.25f, -0.1f}, Vec3{0.5f, 0.25f, 0.3f}, vQuads);
    }
    else
    {
        Box(Vec3{-0.3f, -0.4f, -1.0f}, Vec3{0.3f, 0.4f, -0.15f}, vQuads);
        Frustum(0.12f, -0.15f, 0.3f, 0.3f, vQuads);
    }
    TurnToY(vQuads);
    return WriteQuads(strPath,
                      bOrthographic ? "Orthographic camera icon: a flat body with a straight lens along +Y."
                                    : "Perspective camera icon: a body with a widening lens along +Y.",
                      vQuads);
}

bool WriteOcclusion(const std::string& strPath)
{
    constexpr int c_nSize = 64;
    FIBITMAP* pBitmap = FreeImage_Allocate(c_nSize, c_nSize, 24);
    if (pBitmap == nullptr)
        return false;
    for (int y = 0; y < c_nSize; ++y)
    {
        BYTE* pRow = FreeImage_GetScanLine(pBitmap, y);
        for (int x = 0; x < c_nSize; ++x)
        {
            const float u = (static_cast<float>(x) + 0.5f) / c_nSize * 2.0f - 1.0f;
            const float v = (static_cast<float>(y) + 0.5f) / c_nSize * 2.0f - 1.0f;
            const float fEdge = std::max(std::fabs(u), std::fabs(v));
            const float fLight = 1.0f - 0.45f * fEdge * fEdge * fEdge;
            const BYTE b = static_cast<BYTE>(std::lround(255.0f * fLight));
            pRow[FI_RGBA_RED] = pRow[FI_RGBA_GREEN] = pRow[FI_RGBA_BLUE] = b;
            pRow += 3;
        }
    }
    const bool bSaved = FreeImage_Save(FIF_PNG, pBitmap, strPath.c_str(), PNG_Z_BEST_COMPRESSION) != 0;
    FreeImage_Unload(pBitmap);
    return bSaved;
}
} // namespace

int main(int nArgs, char** ppArgs)
{
    if (nArgs != 2)
    {
        std::fprintf(stderr, "usage: %s <Scene Objects folder>\n",
                     nArgs > 0 ? ppArgs[0] : "make_scene_icons");
        return 1;
    }
    const std::string strFolder = ppArgs[1];
    if (!WriteModel(strFolder + "/Projector.obj") || !WriteOcclusion(strFolder + "/Projector_AO.png") ||
        !WriteCameraModel(strFolder + "/Persp.obj", false) || !WriteOcclusion(strFolder + "/Persp_AO.png") ||
        !WriteCameraModel(strFolder + "/Orthographic.obj", true) ||
        !WriteOcclusion(strFolder + "/Orthographic_AO.png"))
    {
        std::fprintf(stderr, "make_scene_icons: the icon files cannot be written to %s\n", strFolder.c_str());
        return 1;
    }
    return 0;
}
