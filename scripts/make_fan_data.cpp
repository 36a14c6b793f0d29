// Writes the wind object's corner widget of data/app_data: the fan's housing and its blades in the mesh
// text format ("Scene Objects/Fan.dvh", "Scene Objects/FanBlades.dvh") and its texture
// ("Scene Objects/FanMap.dds", through NVIDIA Texture Tools). The meshes are authored with +Y up and
// the fan's axis along +X (the wind blows along it): a guard ring and a hub about the axis, a post and a
// foot below, and four blades in the plane across the axis. Everything is computed here from simple
// shapes; run it again only to change them:
//   c++ -std=c++17 -O2 scripts/make_fan_data.cpp -lnvtt -o /tmp/make_fan_data
//   /tmp/make_fan_data data/app_data
#include <nvtt/nvtt.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
constexpr float c_fPi = 3.14159265358979f;

struct SVec
{
    float x, y, z;
};

SVec operator+(SVec a, SVec b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
SVec operator*(SVec a, float f)
{
    return {a.x * f, a.y * f, a.z * f};
}

struct SCorner
{
    SVec m_sPosition;
    SVec m_sNormal;
    float u, v;
};

// A ring (torus) about the X axis in the YZ plane.
void Ring(std::vector<SCorner>& vCorners, float fMajor, float fMinor, float fX)
{
    const int nMajor = 40;
    const int nMinor = 8;
    auto Corner = [&](int i, int j)
    {
        const float a = 2.0f * c_fPi * static_cast<float>(i) / nMajor;
        const float b = 2.0f * c_fPi * static_cast<float>(j) / nMinor;
        const SVec sNormal{std::sin(b), std::cos(b) * std::cos(a), std::cos(b) * std::sin(a)};
        SCorner s;
        s.m_sPosition = SVec{fX, fMajor * std::cos(a), fMajor * std::sin(a)} + sNormal * fMinor;
        s.m_sNormal = sNormal;
        s.u = static_cast<float>(i) / nMajor;
        s.v = 0.25f + 0.5f * static_cast<float>(j) / nMinor;
        return s;
    };
    for (int i = 0; i < nMajor; ++i)
    {
        for (int j = 0; j < nMinor; ++j)
        {
            const SCorner a = Corner(i, j);
            const SCorner b = Corner(i + 1, j);
            const SCorner c = Corner(i + 1, j + 1);
            const SCorner d = Corner(i, j + 1);
            vCorners.insert(vCorners.end(), {a, b, c, a, c, d});
        }
    }
}

// A closed cylinder from a to b (along one axis) of radius r: bAxisX along X, else along Y.
void Cylinder(std::vector<SCorner>& vCorners, float fA, float fB, float fRadius, bool bAxisX, SVec sOffset)
{
    const int nSegments = 20;
    auto At = [&](float fAxial, float fAngle, float fRadial)
    {
        const float c = std::cos(fAngle) * fRadial;
        const float s = std::sin(fAngle) * fRadial;
        return bAxisX ? SVec{fAxial, c, s} + sOffset : SVec{c, fAxial, s} + sOffset;
    };
    auto Normal = [&](float fAngle)
    {
        return bAxisX ? SVec{0.0f, std::cos(fAngle), std::sin(fAngle)}
                      : SVec{std::cos(fAngle), 0.0f, std::sin(fAngle)};
    };
    const SVec sAxis = bAxisX ? SVec{1.0f, 0.0f, 0.0f} : SVec{0.0f, 1.0f, 0.0f};
    for (int j = 0; j < nSegments; ++j)
    {
        const float a0 = 2.0f * c_fPi * static_cast<float>(j) / nSegments;
        const float a1 = 2.0f * c_fPi * static_cast<float>(j + 1) / nSegments;
        const float u0 = static_cast<float>(j) / nSegments;
        const float u1 = static_cast<float>(j + 1) / nSegments;
        const SCorner p{At(fA, a0, fRadius), Normal(a0), u0, 0.1f};
        const SCorner q{At(fB, a0, fRadius), Normal(a0), u0, 0.9f};
        const SCorner r{At(fB, a1, fRadius), Normal(a1), u1, 0.9f};
        const SCorner s{At(fA, a1, fRadius), Normal(a1), u1, 0.1f};
        vCorners.insert(vCorners.end(), {p, s, r, p, r, q});
        // Caps.
        const SCorner cA{At(fA, 0.0f, 0.0f), sAxis * -1.0f, 0.5f, 0.5f};
        const SCorner cA0{At(fA, a0, fRadius), sAxis * -1.0f, u0, 0.5f};
        const SCorner cA1{At(fA, a1, fRadius), sAxis * -1.0f, u1, 0.5f};
        const SCorner cB{At(fB, 0.0f, 0.0f), sAxis, 0.5f, 0.5f};
        const SCorner cB0{At(fB, a0, fRadius), sAxis, u0, 0.5f};
        const SCorner cB1{At(fB, a1, fRadius), sAxis, u1, 0.5f};
        vCorners.insert(vCorners.end(), {cA, cA0, cA1, cB, cB1, cB0});
    }
}

// Four blades: rounded paddles in the YZ plane, each turned a little about its own length, both sides.
std::vector<SCorner> Blades()
{
    std::vector<SCorner> vCorners;
    const int nSteps = 12;
    for (int nBlade = 0; nBlade < 4; ++nBlade)
    {
        const float fBase = 0.5f * c_fPi * static_cast<float>(nBlade) + 0.25f * c_fPi;
        auto Edge = [&](int i, float fSide)
        {
            const float t = static_cast<float>(i) / nSteps;
            const float fRadius = 0.12f + 0.72f * t;
            const float fWidth = 0.22f * std::sin(c_fPi * (0.15f + 0.85f * t)) + 0.04f;
            const float fAngle = fBase + fSide * fWidth / std::max(fRadius, 0.1f);
            // A pitch of the blade: its leading edge comes forward along X.
            const float fPitch = 0.18f * fSide * fWidth;
            SCorner s;
            s.m_sPosition = SVec{fPitch, fRadius * std::cos(fAngle), fRadius * std::sin(fAngle)};
            s.m_sNormal = SVec{1.0f, 0.0f, 0.0f};
            s.u = 0.5f + 0.5f * fSide;
            s.v = t;
            return s;
        };
        for (int i = 0; i < nSteps; ++i)
        {
            const SCorner a = Edge(i, -1.0f);
            const SCorner b = Edge(i, 1.0f);
            const SCorner c = Edge(i + 1, 1.0f);
            const SCorner d = Edge(i + 1, -1.0f);
            vCorners.insert(vCorners.end(), {a, b, c, a, c, d});
            // The back face.
            SCorner ab = a, bb = b, cb = c, db = d;
            for (SCorner* p : {&ab, &bb, &cb, &db})
                p->m_sNormal = SVec{-1.0f, 0.0f, 0.0f};
            vCorners.insert(vCorners.end(), {ab, cb, bb, ab, db, cb});
        }
    }
    return vCorners;
}

std::vector<SCorner> Housing()
{
    std::vector<SCorner> vCorners;
    Ring(vCorners, 0.92f, 0.05f, 0.0f);
    Ring(vCorners, 0.92f, 0.03f, -0.25f);
    // The hub along the axis and the motor behind it.
    Cylinder(vCorners, -0.08f, 0.12f, 0.12f, true, SVec{0.0f, 0.0f, 0.0f});
    Cylinder(vCorners, -0.45f, -0.08f, 0.2f, true, SVec{0.0f, 0.0f, 0.0f});
    // The post and the foot.
    Cylinder(vCorners, -1.05f, -0.15f, 0.06f, false, SVec{-0.25f, 0.0f, 0.0f});
    Cylinder(vCorners, -1.12f, -1.05f, 0.4f, false, SVec{-0.25f, 0.0f, 0.0f});
    return vCorners;
}

// The widget draws the meshes 1.7 times as large, 3.1 units away in a 45-degree view: they are made to
// fit in a sphere of radius 0.7.
constexpr float c_fMeshScale = 0.62f;

bool WriteDvh(const std::string& strPath, const std::vector<SCorner>& vCorners)
{
    std::FILE* pFile = std::fopen(strPath.c_str(), "w");
    if (pFile == nullptr)
        return false;
    std::fprintf(pFile, "%d\n", static_cast<int>(vCorners.size() / 3));
    for (const SCorner& s : vCorners)
    {
        std::fprintf(pFile, "%g %g %g %g %g %g %g %g %g %g 1 1 1\n", c_fMeshScale * s.m_sPosition.x,
                     c_fMeshScale * s.m_sPosition.y, c_fMeshScale * s.m_sPosition.z, s.m_sNormal.x,
                     s.m_sNormal.y, s.m_sNormal.z, s.u, s.v, s.u, s.v);
    }
    return std::fclose(pFile) == 0;
}

// Brushed light grey metal with a darker band across v = 0.5 and a blue stripe along the blades' edges.
bool WriteFanMap(const std::string& strPath)
{
    const int nSize = 64;
    std::vector<unsigned char> vPixels(static_cast<std::size_t>(nSize) * nSize * 4);
    for (int y = 0; y < nSize; ++y)
    {
        for (int x = 0; x < nSize; ++x)
        {
            const float u = (static_cast<float>(x) + 0.5f) / nSize;
            const float v = (static_cast<float>(y) + 0.5f) / nSize;
            float r = 0.78f + 0.08f * std::cos(12.0f * c_fPi * v);
            float g = r;
            float b = r + 0.04f;
            if (std::fabs(u - 0.5f) > 0.42f)
            {
                r = 0.25f;
                g = 0.45f;
                b = 0.85f;
            }
            const auto fnByte = [](float f)
            { return static_cast<unsigned char>(std::min(255.0f, std::max(0.0f, f * 255.0f))); };
            unsigned char* p = &vPixels[(static_cast<std::size_t>(y) * nSize + x) * 4];
            // Blue, green, red, alpha.
            p[0] = fnByte(b);
            p[1] = fnByte(g);
            p[2] = fnByte(r);
            p[3] = 255;
        }
    }
    nvtt::InputOptions cInput;
    cInput.setTextureLayout(nvtt::TextureType_2D, nSize, nSize);
    cInput.setMipmapData(vPixels.data(), nSize, nSize);
    cInput.setMipmapGeneration(true);
    nvtt::CompressionOptions cCompression;
    cCompression.setFormat(nvtt::Format_DXT1);
    nvtt::OutputOptions cOutput;
    cOutput.setFileName(strPath.c_str());
    nvtt::Compressor cCompressor;
    return cCompressor.process(cInput, cCompression, cOutput);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <data/app_data>\n", argv[0]);
        return 2;
    }
    const std::string strObjects = std::string(argv[1]) + "/Scene Objects";
    mkdir(strObjects.c_str(), 0755);
    bool bOk = WriteDvh(strObjects + "/Fan.dvh", Housing());
    bOk = WriteDvh(strObjects + "/FanBlades.dvh", Blades()) && bOk;
    bOk = WriteFanMap(strObjects + "/FanMap.dds") && bOk;
    if (!bOk)
    {
        std::fprintf(stderr, "some files could not be written\n");
        return 1;
    }
    return 0;
}
