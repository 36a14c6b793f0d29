// Writes the asset preview's data of data/app_data/Asset Bars: the three parts of the material preview
// model as binary skins (a textured ball, material_tex.skd; an untextured ring round it,
// material_notex.skd; a round plinth under both, material_base.skd), and the mesh preview's alignment
// sheet (mesh_visual_aids.tga: a 128 x 256 picture whose alpha draws a frame, a centre cross and an arrow
// pointing along +Y; the preview tints it black). Run it again only to change them:
//   c++ -std=c++17 -O2 scripts/make_preview_models.cpp -o /tmp/make_preview_models
//   /tmp/make_preview_models "data/app_data/Asset Bars"
//
// A skin file holds an unsigned 32-bit vertex count, that many 164-byte vertex records (position with the
// occlusion as w, normal, binormal, tangent, texture coordinates; the other words 0 but the colour bytes),
// an unsigned 32-bit index count and that many unsigned 32-bit triangle indices, all little-endian.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr double c_dPi = 3.14159265358979323846;

struct SVertex
{
    float m_afWords[41] = {};
};
static_assert(sizeof(SVertex) == 164, "a skin vertex is 164 bytes");

struct SSkin
{
    std::vector<SVertex> m_vVertices;
    std::vector<std::uint32_t> m_vIndices;
};

// A vertex at p with normal n, tangent t along u, and texture coordinates (u, v); white, unoccluded.
SVertex MakeVertex(const double p[3], const double n[3], const double t[3], double u, double v)
{
    SVertex s;
    float* w = s.m_afWords;
    for (int k = 0; k < 3; ++k)
    {
        w[k] = static_cast<float>(p[k]);
        w[4 + k] = static_cast<float>(n[k]);
        w[12 + k] = static_cast<float>(t[k]);
    }
    // Binormal = normal x tangent.
    w[8] = static_cast<float>(n[1] * t[2] - n[2] * t[1]);
    w[9] = static_cast<float>(n[2] * t[0] - n[0] * t[2]);
    w[10] = static_cast<float>(n[0] * t[1] - n[1] * t[0]);
    w[3] = 1.0f;
    w[15] = static_cast<float>(u);
    w[16] = static_cast<float>(v);
    const unsigned char aucWhite[4] = {255, 255, 255, 255};
    std::memcpy(&w[40], aucWhite, 4);
    return s;
}

// Two triangles for every cell of a grid of (nU + 1) x (nV + 1) vertices laid out row by row from nFirst.
void GridIndices(SSkin& sSkin, std::uint32_t uiFirst, int nU, int nV)
{
    for (int j = 0; j < nV; ++j)
    {
        for (int i = 0; i < nU; ++i)
        {
            const std::uint32_t a = uiFirst + static_cast<std::uint32_t>(j * (nU + 1) + i);
            const std::uint32_t b = a + 1;
            const std::uint32_t c = a + static_cast<std::uint32_t>(nU + 1);
            const std::uint32_t d = c + 1;
            sSkin.m_vIndices.insert(sSkin.m_vIndices.end(), {a, b, d, a, d, c});
        }
    }
}

// A ball of radius r about (0, 0, cz), u round the Z axis (twice, so the texture keeps its aspect), v up.
SSkin Ball(double r, double cz)
{
    SSkin s;
    const int nU = 48;
    const int nV = 24;
    for (int j = 0; j <= nV; ++j)
    {
        const double phi = c_dPi * j / nV - c_dPi / 2.0;
        for (int i = 0; i <= nU; ++i)
        {
            const double theta = 2.0 * c_dPi * i / nU;
            const double n[3] = {std::cos(phi) * std::cos(theta), std::cos(phi) * std::sin(theta),
                                 std::sin(phi)};
            const double p[3] = {r * n[0], r * n[1], cz + r * n[2]};
            const double t[3] = {-std::sin(theta), std::cos(theta), 0.0};
            s.m_vVertices.push_back(MakeVertex(p, n, t, 2.0 * i / nU, static_cast<double>(j) / nV));
        }
    }
    GridIndices(s, 0, nU, nV);
    return s;
}

// A ring (torus) about the Z axis at height cz: radius R to the tube's centre, tube radius r.
SSkin Ring(double R, double r, double cz)
{
    SSkin s;
    const int nU = 64;
    const int nV = 16;
    for (int j = 0; j <= nV; ++j)
    {
        const double phi = 2.0 * c_dPi * j / nV;
        for (int i = 0; i <= nU; ++i)
        {
            const double theta = 2.0 * c_dPi * i / nU;
            const double n[3] = {std::cos(phi) * std::cos(theta), std::cos(phi) * std::sin(theta),
                                 std::sin(phi)};
            const double p[3] = {(R + r * std::cos(phi)) * std::cos(theta),
                                 (R + r * std::cos(phi)) * std::sin(theta), cz + r * std::sin(phi)};
            const double t[3] = {-std::sin(theta), std::cos(theta), 0.0};
            s.m_vVertices.push_back(MakeVertex(p, n, t, 4.0 * i / nU, static_cast<double>(j) / nV));
        }
    }
    GridIndices(s, 0, nU, nV);
    return s;
}

// A round plinth: a cylinder of radius r from z 0 to h with its top disc.
SSkin Plinth(double r, double h)
{
    SSkin s;
    const int nU = 64;
    for (int j = 0; j <= 1; ++j)
    {
        for (int i = 0; i <= nU; ++i)
        {
            const double theta = 2.0 * c_dPi * i / nU;
            const double n[3] = {std::cos(theta), std::sin(theta), 0.0};
            const double p[3] = {r * n[0], r * n[1], h * j};
            const double t[3] = {-std::sin(theta), std::cos(theta), 0.0};
            s.m_vVertices.push_back(MakeVertex(p, n, t, 4.0 * i / nU, 0.25 * j));
        }
    }
    GridIndices(s, 0, nU, 1);
    const std::uint32_t uiCentre = static_cast<std::uint32_t>(s.m_vVertices.size());
    const double up[3] = {0.0, 0.0, 1.0};
    const double tx[3] = {1.0, 0.0, 0.0};
    const double c[3] = {0.0, 0.0, h};
    s.m_vVertices.push_back(MakeVertex(c, up, tx, 0.5, 0.5));
    for (int i = 0; i <= nU; ++i)
    {
        const double theta = 2.0 * c_dPi * i / nU;
        const double p[3] = {r * std::cos(theta), r * std::sin(theta), h};
        s.m_vVertices.push_back(
            MakeVertex(p, up, tx, 0.5 + 0.5 * std::cos(theta), 0.5 + 0.5 * std::sin(theta)));
    }
    for (int i = 0; i < nU; ++i)
    {
        const std::uint32_t a = uiCentre + 1 + static_cast<std::uint32_t>(i);
        s.m_vIndices.insert(s.m_vIndices.end(), {uiCentre, a, a + 1});
    }
    return s;
}

bool WriteSkin(const std::string& strPath, const SSkin& sSkin)
{
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (pFile == nullptr)
        return false;
    const std::uint32_t uiVertices = static_cast<std::uint32_t>(sSkin.m_vVertices.size());
    const std::uint32_t uiIndices = static_cast<std::uint32_t>(sSkin.m_vIndices.size());
    bool bOk = std::fwrite(&uiVertices, 4, 1, pFile) == 1 &&
               std::fwrite(sSkin.m_vVertices.data(), sizeof(SVertex), uiVertices, pFile) == uiVertices &&
               std::fwrite(&uiIndices, 4, 1, pFile) == 1 &&
               std::fwrite(sSkin.m_vIndices.data(), 4, uiIndices, pFile) == uiIndices;
    bOk = std::fclose(pFile) == 0 && bOk;
    return bOk;
}

// The alignment sheet: alpha 255 on the frame, the centre cross and an arrow toward the top (+Y), 0
// elsewhere; colour white (the preview tints it).
bool WriteAlignmentSheet(const std::string& strPath)
{
    const int nWidth = 128;
    const int nHeight = 256;
    std::vector<unsigned char> vAlpha(static_cast<std::size_t>(nWidth * nHeight), 0);
    auto fnSet = [&](int x, int y)
    {
        if (x >= 0 && x < nWidth && y >= 0 && y < nHeight)
            vAlpha[static_cast<std::size_t>(y * nWidth + x)] = 255;
    };
    for (int y = 0; y < nHeight; ++y)
    {
        for (int x = 0; x < nWidth; ++x)
        {
            if (x < 3 || x >= nWidth - 3 || y < 3 || y >= nHeight - 3)
                fnSet(x, y);
            // The centre cross.
            if ((std::abs(x - nWidth / 2) <= 1 && std::abs(y - nHeight / 2) <= 16) ||
                (std::abs(y - nHeight / 2) <= 1 && std::abs(x - nWidth / 2) <= 16))
                fnSet(x, y);
        }
    }
    // The arrow: a shaft from above the centre and a head near the top (rows count from the bottom).
    for (int y = nHeight / 2 + 24; y < nHeight - 60; ++y)
        for (int x = nWidth / 2 - 2; x <= nWidth / 2 + 2; ++x)
            fnSet(x, y);
    for (int k = 0; k < 36; ++k)
        for (int x = nWidth / 2 - (36 - k); x <= nWidth / 2 + (36 - k); ++x)
            fnSet(x, nHeight - 60 + k);

    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (pFile == nullptr)
        return false;
    // Uncompressed true-colour Targa, 32 bits, rows from the bottom.
    unsigned char aucHeader[18] = {};
    aucHeader[2] = 2;
    aucHeader[12] = static_cast<unsigned char>(nWidth & 0xFF);
    aucHeader[13] = static_cast<unsigned char>(nWidth >> 8);
    aucHeader[14] = static_cast<unsigned char>(nHeight & 0xFF);
    aucHeader[15] = static_cast<unsigned char>(nHeight >> 8);
    aucHeader[16] = 32;
    aucHeader[17] = 8;
    bool bOk = std::fwrite(aucHeader, 1, sizeof(aucHeader), pFile) == sizeof(aucHeader);
    for (std::size_t i = 0; i < vAlpha.size() && bOk; ++i)
    {
        const unsigned char aucPixel[4] = {255, 255, 255, vAlpha[i]};
        bOk = std::fwrite(aucPixel, 1, 4, pFile) == 4;
    }
    bOk = std::fclose(pFile) == 0 && bOk;
    return bOk;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <Asset Bars folder>\n", argc > 0 ? argv[0] : "make_preview_models");
        return 1;
    }
    const std::string strFolder = argv[1];
    const bool bOk = WriteSkin(strFolder + "/material_tex.skd", Ball(0.55, 0.9)) &&
                     WriteSkin(strFolder + "/material_notex.skd", Ring(0.78, 0.06, 0.9)) &&
                     WriteSkin(strFolder + "/material_base.skd", Plinth(0.7, 0.15)) &&
                     WriteAlignmentSheet(strFolder + "/mesh_visual_aids.tga");
    if (!bOk)
    {
        std::fprintf(stderr, "make_preview_models: %s cannot be written\n", strFolder.c_str());
        return 1;
    }
    return 0;
}
