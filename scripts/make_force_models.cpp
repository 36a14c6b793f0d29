// Writes the force icon models of data/app_data/Force Models in the mesh text format: for each force
// kind a body (drawn lit) and an icon (drawn flat in the force's colour around the body). The models are
// authored with +Y up (the program turns them by 90 degrees about X) and fit in the box from -18 to 18
// on every axis. Everything is computed here from simple shapes; run it again only to change them:
//   c++ -std=c++17 -O2 scripts/make_force_models.cpp -o /tmp/make_force_models
//   /tmp/make_force_models "data/app_data/Force Models"
#include <cmath>
#include <cstdio>
#include <functional>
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
SVec operator-(SVec a, SVec b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
SVec operator*(SVec a, float f)
{
    return {a.x * f, a.y * f, a.z * f};
}
SVec Cross(SVec a, SVec b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
SVec Unit(SVec a)
{
    const float l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return l > 0.0f ? a * (1.0f / l) : a;
}

struct SCorner
{
    SVec m_sPosition;
    SVec m_sNormal;
};

using Corners = std::vector<SCorner>;

// A surface over (u, v) in [0, 1]², nU by nV quads, each as two triangles; normals from the surface's
// own derivatives (fnNormal), so that the shading is smooth.
void Surface(Corners& v, int nU, int nV, const std::function<SVec(float, float)>& fnPoint,
             const std::function<SVec(float, float)>& fnNormal)
{
    auto Corner = [&](int i, int j)
    {
        const float u = static_cast<float>(i) / nU;
        const float w = static_cast<float>(j) / nV;
        return SCorner{fnPoint(u, w), Unit(fnNormal(u, w))};
    };
    for (int i = 0; i < nU; ++i)
    {
        for (int j = 0; j < nV; ++j)
        {
            const SCorner a = Corner(i, j), b = Corner(i + 1, j), c = Corner(i + 1, j + 1),
                          d = Corner(i, j + 1);
            v.insert(v.end(), {a, b, c, a, c, d});
        }
    }
}

// A tube of radius r about the path p(t), t in [0, 1], with nAround sides and nAlong segments.
void Tube(Corners& v, float r, int nAlong, const std::function<SVec(float)>& fnPath)
{
    auto Frame = [&](float t, SVec& sSide, SVec& sUp)
    {
        const float h = 1e-3f;
        const SVec sTangent = Unit(fnPath(std::fmin(t + h, 1.0f)) - fnPath(std::fmax(t - h, 0.0f)));
        const SVec sOther = std::fabs(sTangent.y) < 0.9f ? SVec{0, 1, 0} : SVec{1, 0, 0};
        sSide = Unit(Cross(sTangent, sOther));
        sUp = Cross(sSide, sTangent);
    };
    auto Normal = [&](float t, float a)
    {
        SVec sSide, sUp;
        Frame(t, sSide, sUp);
        return sSide * std::cos(2.0f * c_fPi * a) + sUp * std::sin(2.0f * c_fPi * a);
    };
    Surface(
        v, nAlong, 8, [&](float t, float a) { return fnPath(t) + Normal(t, a) * r; },
        [&](float t, float a) { return Normal(t, a); });
}

// A solid of revolution about +Y through the profile points (radius, height), from the bottom up.
void Revolve(Corners& v, const std::vector<std::pair<float, float>>& vProfile, int nAround = 24)
{
    for (std::size_t k = 0; k + 1 < vProfile.size(); ++k)
    {
        const auto p0 = vProfile[k];
        const auto p1 = vProfile[k + 1];
        // The profile's outward normal in the (radius, height) plane.
        const float dr = p1.first - p0.first;
        const float dh = p1.second - p0.second;
        const float nr = dh;
        const float nh = -dr;
        Surface(
            v, nAround, 1,
            [&](float u, float t)
            {
                const float a = 2.0f * c_fPi * u;
                const float r = p0.first + (p1.first - p0.first) * t;
                const float h = p0.second + (p1.second - p0.second) * t;
                return SVec{r * std::cos(a), h, -r * std::sin(a)};
            },
            [&](float u, float)
            {
                const float a = 2.0f * c_fPi * u;
                return SVec{nr * std::cos(a), nh, -nr * std::sin(a)};
            });
    }
}

void Sphere(Corners& v, SVec c, float r)
{
    auto Point = [](float u, float w)
    {
        const float a = 2.0f * c_fPi * u;
        const float b = c_fPi * (w - 0.5f);
        return SVec{std::cos(b) * std::cos(a), std::sin(b), -std::cos(b) * std::sin(a)};
    };
    Surface(
        v, 24, 12, [&](float u, float w) { return c + Point(u, w) * r; }, Point);
}

// A ring in the x-z plane (about +Y) at height h.
void Ring(Corners& v, float fRadius, float fThickness, float h)
{
    Tube(v, fThickness, 32,
         [&](float t)
         {
             const float a = 2.0f * c_fPi * t;
             return SVec{fRadius * std::cos(a), h, fRadius * std::sin(a)};
         });
}

// An arrow along +Y from y0 to y1: a shaft and a head.
void Arrow(Corners& v, float y0, float y1, float fShaft, float fHead)
{
    const float yHead = y1 - 3.0f * fHead;
    Revolve(v, {{0.0f, y0}, {fShaft, y0}, {fShaft, yHead}, {fHead, yHead}, {0.0f, y1}});
}

bool WriteDvh(const std::string& strPath, const Corners& v)
{
    std::FILE* pFile = std::fopen(strPath.c_str(), "w");
    if (pFile == nullptr)
        return false;
    std::fprintf(pFile, "%d\n", static_cast<int>(v.size() / 3));
    for (const SCorner& s : v)
    {
        std::fprintf(pFile, "%.5g %.5g %.5g %.4g %.4g %.4g 0 0 0 0 1 1 1\n", s.m_sPosition.x, s.m_sPosition.y,
                     s.m_sPosition.z, s.m_sNormal.x, s.m_sNormal.y, s.m_sNormal.z);
    }
    return std::fclose(pFile) == 0;
}
} // namespace

int main(int nArgs, char** ppArgs)
{
    if (nArgs != 2)
    {
        std::fprintf(stderr, "usage: %s <Force Models folder>\n", ppArgs[0]);
        return 2;
    }
    const std::string strFolder = ppArgs[1];
    mkdir(strFolder.c_str(), 0755);
    struct SModel
    {
        const char* m_szName;
        std::function<void(Corners&)> m_fnMake;
    };
    const SModel aModels[] = {
        // Direction: an arrow along the force's axis, with a ring at its tail as the icon.
        {"DirectionForce.dvh", [](Corners& v) { Arrow(v, -14.0f, 16.0f, 1.6f, 4.0f); }},
        {"DirectionForceIndicator.dvh", [](Corners& v) { Ring(v, 7.0f, 0.8f, -12.0f); }},
        // Magnet: a ball; the icon (shared by several kinds) is a ring about it.
        {"MagnetForce.dvh",
         [](Corners& v) {
             Sphere(v, SVec{0, 0, 0}, 8.0f);
         }},
        {"MagnetForceIndicator.dvh", [](Corners& v) { Ring(v, 13.0f, 1.0f, 0.0f); }},
        // Gnarl: a zig-zag tube; the icon two rings.
        {"GnarlForce.dvh",
         [](Corners& v)
         {
             Tube(v, 1.6f, 60,
                  [](float t)
                  {
                      const float y = -15.0f + 30.0f * t;
                      const float s = std::fmod(4.0f * t, 1.0f);
                      const float x = 7.0f * (s < 0.5f ? 4.0f * s - 1.0f : 3.0f - 4.0f * s);
                      return SVec{x, y, 0.0f};
                  });
         }},
        {"GnarlForceIndicator.dvh",
         [](Corners& v)
         {
             Ring(v, 11.0f, 0.8f, -14.0f);
             Ring(v, 11.0f, 0.8f, 14.0f);
         }},
        // Twist: a helix about the axis; the icon a ring around its middle.
        {"TwistForce.dvh",
         [](Corners& v)
         {
             Tube(v, 1.5f, 72,
                  [](float t)
                  {
                      const float a = 6.0f * c_fPi * t;
                      return SVec{8.0f * std::cos(a), -15.0f + 30.0f * t, 8.0f * std::sin(a)};
                  });
         }},
        {"TwistForceIndicator.dvh", [](Corners& v) { Ring(v, 13.0f, 0.8f, 0.0f); }},
        // Curl: a spiral in the plane across the axis; the icon a ring around it.
        {"CurlForce.dvh",
         [](Corners& v)
         {
             Tube(v, 1.4f, 72,
                  [](float t)
                  {
                      const float a = 5.0f * c_fPi * t;
                      const float r = 2.0f + 11.0f * t;
                      return SVec{r * std::cos(a), 0.0f, r * std::sin(a)};
                  });
         }},
        {"CurlForceIndicator.dvh", [](Corners& v) { Ring(v, 16.0f, 0.8f, 0.0f); }},
        // Planar: a flat disc across the axis; the icon a thin ring at its rim.
        {"PlanarForce.dvh",
         [](Corners& v) {
             Revolve(v, {{0.0f, -1.5f}, {14.0f, -1.5f}, {14.0f, 1.5f}, {0.0f, 1.5f}}, 32);
         }},
        {"PlanarForceIndicator.dvh", [](Corners& v) { Ring(v, 16.0f, 0.6f, 0.0f); }},
        // Return: two arrows meeting at the middle.
        {"ReturnForce.dvh",
         [](Corners& v)
         {
             Arrow(v, -16.0f, -1.0f, 1.6f, 3.5f);
             Corners vUpper;
             Arrow(vUpper, -16.0f, -1.0f, 1.6f, 3.5f);
             for (SCorner& s : vUpper)
             {
                 s.m_sPosition.y = -s.m_sPosition.y;
                 s.m_sNormal.y = -s.m_sNormal.y;
                 s.m_sPosition.z = -s.m_sPosition.z;
                 s.m_sNormal.z = -s.m_sNormal.z;
             }
             v.insert(v.end(), vUpper.begin(), vUpper.end());
         }},
        // Season light: a small sun, a ball with eight rays.
        {"SeasonLightForce.dvh",
         [](Corners& v)
         {
             Sphere(v, SVec{0, 0, 0}, 6.0f);
             for (int k = 0; k < 8; ++k)
             {
                 const float a = 2.0f * c_fPi * static_cast<float>(k) / 8.0f;
                 const SVec d{std::cos(a), 0.0f, std::sin(a)};
                 Tube(v, 1.0f, 4, [&](float t) { return d * (8.0f + 7.0f * t); });
             }
         }},
        // Knockout: a cross of two bars.
        {"knockout_force.dvh",
         [](Corners& v)
         {
             Tube(v, 2.0f, 8, [](float t) { return SVec{-12.0f + 24.0f * t, -12.0f + 24.0f * t, 0.0f}; });
             Tube(v, 2.0f, 8, [](float t) { return SVec{12.0f - 24.0f * t, -12.0f + 24.0f * t, 0.0f}; });
         }},
    };
    bool bOk = true;
    for (const SModel& sModel : aModels)
    {
        Corners v;
        sModel.m_fnMake(v);
        bOk = WriteDvh(strFolder + "/" + sModel.m_szName, v) && bOk;
    }
    if (!bOk)
    {
        std::fprintf(stderr, "make_force_models: the models cannot be written to %s\n", strFolder.c_str());
        return 1;
    }
    return 0;
}
