// Mesh preparation: what a mesh asset's freshly read levels go through (orientation, the clean-up of
// faces that name no vertex or enclose no area, winding, tangent frames, scaling, distance scales, anchor
// placement; for embedded geometry the completion of quads and triangles), fed from a compact binary
// description rather than a file format, so that the fuzzer spends its time on the preparation.
//
// The description: three bytes of settings, then per level of detail a kind byte (0 no file, else a
// raw geometry file; embedded meshes take the data as it is), the counts of vertices, triangles, quads
// and anchors (a byte each), then eight bytes per vertex (position, normal, texture coordinates), three
// per triangle and four per quad (vertex numbers, where one past the vertices and -1 name none) and
// seven per anchor (position, rotation axis, angle). Bytes past the input's end read as zero.

#include "fuzz/FuzzTargets.h"

#include "assets/CAssets.h"
#include "geometry/SkinParallel.h"
#include "scene/CMeshQueries.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The bytes of the description, zero past the end.
class CReader
{
public:
    CReader(const std::uint8_t* pData, std::size_t nSize) : m_pData(pData), m_nSize(nSize) {}
    std::uint8_t Byte() { return m_nNext < m_nSize ? m_pData[m_nNext++] : 0; }

    // Most bytes are small steps of one sixteenth around zero, so that points meet and faces fold
    // often; the highest bytes give values at the edges of the float range.
    float Value()
    {
        static const float c_afEdges[] = {0.0f,   -0.0f, 1e-20f, -1e-20f, 1e20f,    -1e20f,    1e-40f, 3e38f,
                                          -3e38f, 1e5f,  -1e5f,  1e-7f,   INFINITY, -INFINITY, NAN,    0.5f};
        const std::uint8_t b = Byte();
        return b < 0xf0 ? static_cast<float>(static_cast<int>(b) - 0x78) / 16.0f : c_afEdges[b - 0xf0];
    }
    OrlVec3 Vector() { return OrlVec3(Value(), Value(), Value()); }

private:
    const std::uint8_t* m_pData;
    std::size_t m_nSize;
    std::size_t m_nNext = 0;
};

struct SAnchorDescription
{
    OrlVec3 m_vecPosition;
    OrlVec3 m_vecAxis;
    float m_fAngle;
};

// One level as described: its geometry and the anchors a raw file would carry.
struct SLevelDescription
{
    bool m_bFile = false;
    SMeshInfo::SLod m_sLod;
    std::vector<SAnchorDescription> m_vAnchors;
};

SLevelDescription ReadLevel(CReader& rReader)
{
    SLevelDescription sLevel;
    sLevel.m_bFile = rReader.Byte() != 0;
    const int nVertices = rReader.Byte();
    const int nTriangles = rReader.Byte();
    const int nQuads = rReader.Byte();
    const int nAnchors = rReader.Byte() % 8;
    SMeshInfo::SLod& sLod = sLevel.m_sLod;
    sLod.m_vVertices.resize(static_cast<std::size_t>(nVertices));
    for (SMeshAssetVertex& sVertex : sLod.m_vVertices)
    {
        sVertex.m_vecPosition = rReader.Vector();
        sVertex.m_vecNormal = rReader.Vector();
        sVertex.m_vecTexCoords = OrlVec2(rReader.Value(), rReader.Value());
    }
    const auto Index = [&rReader, nVertices]() { return rReader.Byte() % (nVertices + 2) - 1; };
    for (int i = 0; i < 3 * nTriangles; ++i)
        sLod.m_vTriangles.push_back(Index());
    for (int i = 0; i < 4 * nQuads; ++i)
        sLod.m_vQuads.push_back(Index());
    for (int i = 0; i < nAnchors; ++i)
    {
        SAnchorDescription sAnchor;
        sAnchor.m_vecPosition = rReader.Vector();
        sAnchor.m_vecAxis = rReader.Vector();
        sAnchor.m_fAngle = static_cast<float>(rReader.Byte()) * (360.0f / 256.0f);
        sLevel.m_vAnchors.push_back(sAnchor);
    }
    return sLevel;
}

void AppendNumbers(std::string& strText, const char* szElement, const std::vector<float>& vValues)
{
    strText += std::string("<") + szElement + ">";
    char acNumber[32];
    for (float f : vValues)
    {
        // Written as a number the raw reader reads: beyond the float range for the infinities, zero for
        // NaN, which its number syntax has no word for.
        const double d = std::isnan(f)   ? 0.0
                         : std::isinf(f) ? (f > 0 ? 1e39 : -1e39)
                                         : static_cast<double>(f);
        std::snprintf(acNumber, sizeof(acNumber), "%.9g ", d);
        strText += acNumber;
    }
    strText += std::string("</") + szElement + ">";
}

void AppendFaces(std::string& strText, const char* szElement, const std::vector<int>& vIndices, int nCorners)
{
    if (vIndices.empty())
        return;
    std::string strIndices;
    for (int nIndex : vIndices)
        strIndices += std::to_string(nIndex) + " ";
    strText += std::string("<") + szElement + " Count=\"" + std::to_string(vIndices.size() / nCorners) +
               "\"><PointIndices>" + strIndices + "</PointIndices><VertexIndices>" + strIndices +
               "</VertexIndices></" + szElement + ">";
}

// The level as a raw geometry file of one object: point i and vertex i for every described vertex.
std::string RawFile(const SLevelDescription& sLevel)
{
    const SMeshInfo::SLod& sLod = sLevel.m_sLod;
    std::string strText = "<?xml version=\"1.0\"?>\n<DravolithRaw><Objects><Object ID=\"1\" ParentID=\"-1\" "
                          "Name=\"Level\">";
    const std::string strCount = " Count=\"" + std::to_string(sLod.m_vVertices.size()) + "\">";
    if (!sLod.m_vVertices.empty())
    {
        std::vector<std::vector<float>> vColumns(8);
        for (const SMeshAssetVertex& s : sLod.m_vVertices)
        {
            const float afValues[8] = {s.m_vecPosition.x,  s.m_vecPosition.y, s.m_vecPosition.z,
                                       s.m_vecNormal.x,    s.m_vecNormal.y,   s.m_vecNormal.z,
                                       s.m_vecTexCoords.x, s.m_vecTexCoords.y};
            for (std::size_t c = 0; c < 8; ++c)
                vColumns[c].push_back(afValues[c]);
        }
        strText += "<Points" + strCount;
        AppendNumbers(strText, "X", vColumns[0]);
        AppendNumbers(strText, "Y", vColumns[1]);
        AppendNumbers(strText, "Z", vColumns[2]);
        strText += "</Points><Vertices" + strCount;
        AppendNumbers(strText, "NormalX", vColumns[3]);
        AppendNumbers(strText, "NormalY", vColumns[4]);
        AppendNumbers(strText, "NormalZ", vColumns[5]);
        AppendNumbers(strText, "TexcoordU", vColumns[6]);
        AppendNumbers(strText, "TexcoordV", vColumns[7]);
        strText += "</Vertices>";
    }
    AppendFaces(strText, "Triangles", sLod.m_vTriangles, 3);
    AppendFaces(strText, "Quads", sLod.m_vQuads, 4);
    if (!sLevel.m_vAnchors.empty())
    {
        std::vector<std::vector<float>> vColumns(7);
        for (const SAnchorDescription& s : sLevel.m_vAnchors)
        {
            const float afValues[7] = {s.m_vecPosition.x, s.m_vecPosition.y, s.m_vecPosition.z, s.m_vecAxis.x,
                                       s.m_vecAxis.y,     s.m_vecAxis.z,     s.m_fAngle};
            for (std::size_t c = 0; c < 7; ++c)
                vColumns[c].push_back(afValues[c]);
        }
        strText +=
            "<LeafReferences Count=\"" + std::to_string(sLevel.m_vAnchors.size()) + "\" Material=\"3\">";
        static const char* const c_aszFields[7] = {"X",        "Y",        "Z",       "RotAxisX",
                                                   "RotAxisY", "RotAxisZ", "RotAngle"};
        for (std::size_t c = 0; c < 7; ++c)
            AppendNumbers(strText, c_aszFields[c], vColumns[c]);
        strText += "</LeafReferences>";
    }
    return strText + "</Object></Objects></DravolithRaw>\n";
}

// The settings of the description's first three bytes.
struct SSettings
{
    int m_nOrient = 6;
    int m_nFlip = 0;
    bool m_bFlipNormals = false;
    bool m_bFixWinding = false;
    bool m_bUnitized = false;
    bool m_bEmbedded = false;
    bool m_bCutout = false;
    // -1 every level, else the one level loaded.
    int m_nScope = -1;
};

SSettings ReadSettings(CReader& rReader)
{
    SSettings s;
    s.m_nOrient = rReader.Byte() % 11;
    s.m_nFlip = rReader.Byte() % 10 - 1;
    const std::uint8_t uiFlags = rReader.Byte();
    s.m_bFlipNormals = (uiFlags & 1) != 0;
    s.m_bFixWinding = (uiFlags & 2) != 0;
    s.m_bUnitized = (uiFlags & 4) != 0;
    s.m_bEmbedded = (uiFlags & 8) != 0;
    s.m_bCutout = (uiFlags & 16) != 0;
    s.m_nScope = (uiFlags >> 5) % 4 - 1;
    return s;
}

struct SResult
{
    bool m_bLoaded = false;
    bool m_bUnwrappedUVs = false;
    CAssets::SMesh m_sMesh;
};

SResult Prepare(CAssets& rAssets, const SSettings& sSettings, const std::vector<SLevelDescription>& vLevels,
                const std::vector<std::string>& vFiles)
{
    SResult sResult;
    CAssets::SMesh& sMesh = sResult.m_sMesh;
    sMesh.m_nOrient = sSettings.m_nOrient;
    sMesh.m_nFlip = sSettings.m_nFlip;
    sMesh.m_bFlipNormals = sSettings.m_bFlipNormals;
    sMesh.m_bFixWinding = sSettings.m_bFixWinding;
    sMesh.m_bUnitized = sSettings.m_bUnitized;
    sMesh.m_bEmbedded = sSettings.m_bEmbedded;
    sMesh.m_nCutoutMaterialId = sSettings.m_bCutout ? 1 : -1;
    for (std::size_t n = 0; n < 3; ++n)
    {
        SMeshInfo::SLod& sLod = sMesh.m_vLods[n];
        if (sSettings.m_bEmbedded)
        {
            sLod.m_vVertices = vLevels[n].m_sLod.m_vVertices;
            sLod.m_vTriangles = vLevels[n].m_sLod.m_vTriangles;
            sLod.m_vQuads = vLevels[n].m_sLod.m_vQuads;
        }
        else
            sLod.m_strFilename = vFiles[n];
    }
    sResult.m_bLoaded = rAssets.LoadMesh(&sMesh, sSettings.m_nScope);
    sResult.m_bUnwrappedUVs = sMesh.m_bUnwrappedUVs;
    return sResult;
}

template <typename T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameResult(const SResult& a, const SResult& b)
{
    if (a.m_bLoaded != b.m_bLoaded || a.m_bUnwrappedUVs != b.m_bUnwrappedUVs)
        return false;
    for (std::size_t n = 0; n < 3; ++n)
    {
        const SMeshInfo::SLod& sA = a.m_sMesh.m_vLods[n];
        const SMeshInfo::SLod& sB = b.m_sMesh.m_vLods[n];
        if (!SameBytes(sA.m_vVertices, sB.m_vVertices) || sA.m_vTriangles != sB.m_vTriangles ||
            sA.m_vQuads != sB.m_vQuads || !SameBytes(sA.m_vDistanceScales, sB.m_vDistanceScales) ||
            !SameBytes(sA.m_v3dAnchors, sB.m_v3dAnchors) || sA.m_bValid != sB.m_bValid ||
            std::memcmp(&sA.m_cExtents, &sB.m_cExtents, sizeof(OrlBox3)) != 0)
            return false;
    }
    return true;
}

bool Finite(const OrlVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.Length());
}

std::string Text(const OrlVec3& v)
{
    char acText[96];
    std::snprintf(acText, sizeof(acText), "(%.9g, %.9g, %.9g)", static_cast<double>(v.x),
                  static_cast<double>(v.y), static_cast<double>(v.z));
    return acText;
}

bool Inside(const OrlBox3& cBox, const OrlVec3& v)
{
    return v.x >= cBox.m_vecMin.x && v.y >= cBox.m_vecMin.y && v.z >= cBox.m_vecMin.z &&
           v.x <= cBox.m_vecMax.x && v.y <= cBox.m_vecMax.y && v.z <= cBox.m_vecMax.z;
}

void CheckLevel(const SResult& sResult, const SSettings& sSettings, int n)
{
    const SMeshInfo::SLod& sLod = sResult.m_sMesh.m_vLods[static_cast<std::size_t>(n)];
    const std::string strWhat = "mesh prepare: level " + std::to_string(n) + ": ";
    const std::size_t uiVertices = sLod.m_vVertices.size();
    FuzzCheck(sLod.m_vTriangles.size() % 3 == 0 && sLod.m_vQuads.size() % 4 == 0, strWhat + "a partial face");
    if (!sSettings.m_bEmbedded)
    {
        // Prepared faces name vertices of their level, three different ones for a triangle.
        for (const std::vector<int>* pIndices : {&sLod.m_vTriangles, &sLod.m_vQuads})
            for (int nIndex : *pIndices)
                FuzzCheck(nIndex >= 0 && static_cast<std::size_t>(nIndex) < uiVertices,
                          strWhat + "an index outside the vertices");
        for (std::size_t t = 0; t + 2 < sLod.m_vTriangles.size(); t += 3)
        {
            const int* p = &sLod.m_vTriangles[t];
            FuzzCheck(p[0] != p[1] && p[1] != p[2] && p[0] != p[2],
                      strWhat + "a triangle with a corner twice");
        }
    }
    if (!sLod.m_bValid)
    {
        if (!sSettings.m_bEmbedded)
            FuzzCheck(uiVertices == 0 && sLod.m_vTriangles.empty() && sLod.m_vQuads.empty(),
                      strWhat + "a level that failed keeps geometry");
        return;
    }
    FuzzCheck(uiVertices > 0 && (!sLod.m_vTriangles.empty() || !sLod.m_vQuads.empty()),
              strWhat + "a valid level without faces");
    FuzzCheck(sLod.m_vDistanceScales.size() == uiVertices,
              strWhat + "distance scales do not match the vertices");
    bool bFinite = true;
    for (const SMeshAssetVertex& sVertex : sLod.m_vVertices)
        bFinite = bFinite && Finite(sVertex.m_vecPosition);
    if (!bFinite)
        return;
    for (float fScale : sLod.m_vDistanceScales)
        FuzzCheck(fScale >= 0.0f && fScale <= 1.0f, strWhat + "a distance scale outside 0..1");
    if (sSettings.m_bEmbedded)
        return;
    for (const SMeshAssetVertex& sVertex : sLod.m_vVertices)
        FuzzCheck(Inside(sLod.m_cExtents, sVertex.m_vecPosition),
                  strWhat + "a vertex outside the extents: " + Text(sVertex.m_vecPosition) + " outside " +
                      Text(sLod.m_cExtents.m_vecMin) + " to " + Text(sLod.m_cExtents.m_vecMax));
    for (const SMeshInfo::S3dAnchor& sAnchor : sLod.m_v3dAnchors)
        FuzzCheck(sAnchor.m_nIndex == -1 ||
                      (sAnchor.m_nIndex >= 0 &&
                       static_cast<std::size_t>(sAnchor.m_nIndex) + 2 < sLod.m_vTriangles.size()),
                  strWhat + "an anchor on a triangle the level does not hold");
}
} // namespace

void FuzzMeshPrepare(const std::uint8_t* pData, std::size_t nSize)
{
    // Anchors are placed through the scene layer's mesh queries.
    InstallMeshQueries();
    CReader cReader(pData, nSize);
    const SSettings sSettings = ReadSettings(cReader);
    std::vector<SLevelDescription> vLevels;
    std::vector<std::string> vFiles;
    for (int n = 0; n < 3; ++n)
    {
        vLevels.push_back(ReadLevel(cReader));
        std::string strFile;
        if (vLevels.back().m_bFile && !sSettings.m_bEmbedded)
        {
            strFile = FuzzTempPath("level" + std::to_string(n) + ".xml");
            const std::string strText = RawFile(vLevels.back());
            FuzzWriteFile(strFile, strText.data(), strText.size());
        }
        vFiles.push_back(strFile);
    }

    CAssets cAssets;
    const SResult sResult = Prepare(cAssets, sSettings, vLevels, vFiles);
    bool bEveryFileLoaded = true;
    bool bAnyValid = false;
    for (int n = 0; n < 3; ++n)
    {
        if (sSettings.m_nScope != -1 && sSettings.m_nScope != n)
            continue;
        CheckLevel(sResult, sSettings, n);
        const SMeshInfo::SLod& sLod = sResult.m_sMesh.m_vLods[static_cast<std::size_t>(n)];
        bEveryFileLoaded = bEveryFileLoaded && (vFiles[static_cast<std::size_t>(n)].empty() || sLod.m_bValid);
        bAnyValid = bAnyValid || sLod.m_bValid;
    }
    FuzzCheck(sResult.m_bLoaded == (sSettings.m_bEmbedded ? bAnyValid : bEveryFileLoaded),
              "mesh prepare: the load's answer does not match its levels");

    const dvskin::CLoopThreads cOneThread(1);
    FuzzCheck(SameResult(sResult, Prepare(cAssets, sSettings, vLevels, vFiles)),
              "mesh prepare: one thread prepares other levels");
}
