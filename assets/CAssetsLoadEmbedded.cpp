// Mesh geometry kept inside a document (the current block and two older ones) and the cutout of a mesh
// that serves a material as its outline.
#include "assets/CAssets.h"
#include "assets/CAssetsLoadBlocks.h"

#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace
{
constexpr std::size_t c_uiOlderVertexV6 = 76;
constexpr std::size_t c_uiOlderVertexV5 = 56;
constexpr std::size_t c_uiCutoutLayerBytes = 65536;
// The cutout's mask: one bit a cell of its 256 x 256 raster.
constexpr std::size_t c_uiCutoutMaskBits = 65536;
// Anchor IDs and sides a cutout record may hold.
constexpr std::int32_t c_nFirstAnchorId = 1;
constexpr std::int32_t c_nLastAnchorId = 5;
constexpr std::int32_t c_nLastAnchorSide = 2;

void EmptyGeometry(SMeshInfo::SLod& sLod)
{
    sLod.m_vVertices.clear();
    sLod.m_vTriangles.clear();
    sLod.m_vDistanceScales.clear();
    sLod.m_vQuads.clear();
}

// Extents from the vertices held, replaced by the stored boxes where those are valid; the unscaled
// radius as stored.
void ReadExtents(const OrlXMLInterface* pXml, SMeshInfo::SLod& sLod)
{
    sLod.FitExtentsToVertices();
    OrlBox3 cStored;
    pXml->ReadData("Extents", reinterpret_cast<char*>(&cStored), sizeof(OrlBox3));
    if (cStored.IsValid())
        sLod.m_cExtents = cStored;
    pXml->ReadData("OrigExtents", reinterpret_cast<char*>(&cStored), sizeof(OrlBox3));
    if (cStored.IsValid())
        sLod.m_cOrigExtents = cStored;
    sLod.m_fOrigScale = pXml->ReadFloat("OrigScale", 1.0f);
}

// True when every index names one of the level's vertices.
bool IndicesInRange(const std::vector<int>& vIndices, std::size_t uiVertices)
{
    return std::all_of(vIndices.begin(), vIndices.end(),
                       [uiVertices](int n) { return n >= 0 && static_cast<std::size_t>(n) < uiVertices; });
}

// Vertices and triangle indices of a block whose vertex records are uiRecordSize bytes (the first
// uiRecordSize bytes of the current record). False, with nothing sized, when the counts are not
// positive or the blocks do not hold them; blocks longer than their counts are reported.
bool ReadVerticesAndIndices(const OrlXMLInterface* pXml, SMeshInfo::SLod& sLod, int nVertices, int nIndices,
                            std::size_t uiRecordSize, const std::string& strOwner)
{
    if (nVertices <= 0 || nIndices <= 0)
        return false;
    const std::uint64_t uiVertices = static_cast<std::uint64_t>(nVertices);
    const std::uint64_t uiIndices = static_cast<std::uint64_t>(nIndices);
    if (!assetblocks::Holds(pXml, "Vertices", uiVertices, uiRecordSize) ||
        !assetblocks::Holds(pXml, "Indices", uiIndices, sizeof(int)))
        return false;
    std::vector<SMeshAssetVertex> vVertices(static_cast<std::size_t>(uiVertices));
    if (uiRecordSize == sizeof(SMeshAssetVertex))
    {
        if (!assetblocks::Read(pXml, "Vertices", vVertices))
            return false;
    }
    else
    {
        std::vector<char> vBytes(static_cast<std::size_t>(uiVertices * uiRecordSize));
        if (!assetblocks::Read(pXml, "Vertices", vBytes))
            return false;
        for (std::size_t v = 0; v < vVertices.size(); ++v)
            std::memcpy(static_cast<void*>(&vVertices[v]), vBytes.data() + v * uiRecordSize, uiRecordSize);
    }
    std::vector<int> vIndices(static_cast<std::size_t>(uiIndices), 0);
    if (!assetblocks::Read(pXml, "Indices", vIndices))
        return false;
    assetblocks::WarnLonger(pXml, strOwner, "Vertices", uiVertices * uiRecordSize);
    assetblocks::WarnLonger(pXml, strOwner, "Indices", uiIndices * sizeof(int));
    sLod.m_vVertices.swap(vVertices);
    sLod.m_vTriangles.swap(vIndices);
    return true;
}

// The anchors' numbers, as the geometry's: what is not a finite number reads as 0. The count of the values
// changed.
std::size_t ZeroNonFinite(std::initializer_list<float*> lpValues)
{
    std::size_t uiCount = 0;
    for (float* pValue : lpValues)
    {
        if (!std::isfinite(*pValue))
        {
            *pValue = 0.0f;
            ++uiCount;
        }
    }
    return uiCount;
}

std::size_t ZeroNonFinite(OrlVec3& vec)
{
    return ZeroNonFinite({&vec.x, &vec.y, &vec.z});
}

std::size_t ZeroNonFinite(SMeshInfo::SAnchor& s)
{
    return ZeroNonFinite({&s.m_fDistance}) + ZeroNonFinite(s.m_vecWeights1) + ZeroNonFinite(s.m_vecWeights2);
}

std::size_t ZeroNonFinite(SMeshInfo::SOrientedAnchor& s)
{
    std::size_t uiCount = ZeroNonFinite({&s.m_fPercent}) + ZeroNonFinite(s.m_vecWeights) +
                          ZeroNonFinite(s.m_vecNormal) + ZeroNonFinite(s.m_vecSide);
    for (int i = 0; i < 9; ++i)
        uiCount += ZeroNonFinite({&s.m_matOrientation[i]});
    return uiCount;
}

std::size_t ZeroNonFinite(SMeshInfo::S3dAnchor& s)
{
    std::size_t uiCount = ZeroNonFinite(s.m_vecPosition);
    for (float& fValue : s.m_afRotation)
        uiCount += ZeroNonFinite({&fValue});
    return uiCount;
}

// The list takes nCount records of the block strName when the block holds them all; otherwise it is
// left empty with a warning. Values that are no finite numbers read as 0, with a warning.
template <typename T>
void ReadAnchorList(const OrlXMLInterface* pXml, const char* szName, int nCount, std::vector<T>& vList,
                    const std::string& strOwner)
{
    vList.clear();
    if (nCount <= 0)
        return;
    if (!assetblocks::Holds(pXml, szName, static_cast<std::uint64_t>(nCount), sizeof(T)))
    {
        assetblocks::WarnDamaged(pXml, strOwner, szName);
        return;
    }
    std::vector<T> vRead(static_cast<std::size_t>(nCount));
    if (!assetblocks::ReadReported(pXml, szName, vRead, strOwner))
        return;
    std::size_t uiNonFinite = 0;
    for (T& sRecord : vRead)
        uiNonFinite += ZeroNonFinite(sRecord);
    if (uiNonFinite > 0)
        pXml->WarnDamagedValue("Assets : The data \"" + std::string(szName) + "\" of " + strOwner +
                               " holds " + std::to_string(uiNonFinite) +
                               " value(s) that are not finite numbers; they were read as 0.\n");
    vList.swap(vRead);
}

void ReadAnchorsAndLayers(const OrlXMLInterface* pXml, SMeshInfo::SLod& sLod, int nAnchors, int nLayers,
                          const std::string& strOwner)
{
    if (nAnchors > 0)
        ReadAnchorList(pXml, "Anchors", nAnchors, sLod.m_vAnchors, strOwner);
    ReadAnchorList(pXml, "OrientedAnchors", assetblocks::ReadCount(pXml, "NumOrientedAnchors", strOwner),
                   sLod.m_vOrientedAnchors, strOwner);
    ReadAnchorList(pXml, "Anchors3D", assetblocks::ReadCount(pXml, "NumAnchors3D", strOwner),
                   sLod.m_v3dAnchors, strOwner);
    sLod.m_vLayers.clear();
    const std::size_t uiVertices = sLod.m_vVertices.size();
    for (int nLayer = 0; nLayer < nLayers && uiVertices > 0; ++nLayer)
    {
        // Layers are made only as far as their blocks reach, so the count cannot size memory alone.
        const std::string strName = "Layer" + std::to_string(nLayer);
        if (!assetblocks::Holds(pXml, strName, uiVertices, sizeof(float)))
        {
            assetblocks::WarnDamaged(pXml, strOwner, strName);
            break;
        }
        sLod.m_vLayers.emplace_back(uiVertices, 0.0f);
        assetblocks::ReadReported(pXml, strName, sLod.m_vLayers.back(), strOwner);
    }
}

void ReadQuads(const OrlXMLInterface* pXml, SMeshInfo::SLod& sLod, int nQuadIndices,
               const std::string& strOwner)
{
    if (nQuadIndices <= 0)
        return;
    if (!assetblocks::Holds(pXml, "QuadIndices", static_cast<std::uint64_t>(nQuadIndices), sizeof(int)))
    {
        assetblocks::WarnDamaged(pXml, strOwner, "QuadIndices");
        return;
    }
    std::vector<int> vQuads(static_cast<std::size_t>(nQuadIndices), 0);
    if (assetblocks::ReadReported(pXml, "QuadIndices", vQuads, strOwner))
        sLod.m_vQuads.swap(vQuads);
}
} // namespace

void assetblocks::WarnDamaged(const OrlXMLInterface* pXml, const std::string& strOwner,
                              const std::string& strWhat)
{
    pXml->WarnDamagedValue("Assets : The data \"" + strWhat + "\" of " + strOwner +
                           " is damaged or incomplete and was left out.\n");
}

void assetblocks::WarnLonger(const OrlXMLInterface* pXml, const std::string& strOwner,
                             const std::string& strName, std::uint64_t uiBytes)
{
    // The text that WriteData writes for the bytes: four characters for every three bytes begun.
    if (pXml->ReadString(strName, std::string()).size() > (uiBytes + 2) / 3 * 4)
        pXml->WarnDamagedValue("Assets : The data \"" + strName + "\" of " + strOwner +
                               " holds more than its " + std::to_string(uiBytes) +
                               " bytes; the rest was left out.\n");
}

int assetblocks::ReadCount(const OrlXMLInterface* pXml, const char* szName, const std::string& strOwner)
{
    bool bDamaged = false;
    const int nCount = pXml->ReadIntAttribute(szName, 0, bDamaged);
    if (bDamaged || nCount < 0)
    {
        pXml->WarnDamagedValue("Assets : The count \"" + std::string(szName) + "\" of " + strOwner +
                               " is \"" + pXml->ReadStringAttribute(szName, std::string()) +
                               "\", which is no count; " + std::to_string(std::max(nCount, 0)) +
                               " was used.\n");
    }
    return std::max(nCount, 0);
}

void CAssets::LoadEmbeddedLevel(OrlXMLInterface* pXml, SMesh& sMesh, int nLod)
{
    SMeshInfo::SLod& sLod = sMesh.m_vLods[static_cast<std::size_t>(nLod)];
    const std::string strOwner = "mesh '" + sMesh.m_strName + "', level " + std::to_string(nLod);
    std::size_t uiRecordSize = sizeof(SMeshAssetVertex);
    bool bCurrent = true;
    if (!pXml->MoveToChildNode("EmbeddedData_v7"))
    {
        bCurrent = false;
        if (pXml->MoveToChildNode("EmbeddedData_v6"))
            uiRecordSize = c_uiOlderVertexV6;
        else if (pXml->MoveToChildNode("EmbeddedData"))
            uiRecordSize = c_uiOlderVertexV5;
        else
            return;
    }

    const int nVertices = assetblocks::ReadCount(pXml, "NumVertices", strOwner);
    const int nIndices = assetblocks::ReadCount(pXml, "NumIndices", strOwner);
    const bool bGood = ReadVerticesAndIndices(pXml, sLod, nVertices, nIndices, uiRecordSize, strOwner);
    const bool bCounted = nVertices > 0 && nIndices > 0;
    if (bCounted && !bGood)
        assetblocks::WarnDamaged(pXml, strOwner, "Vertices");
    if (bCurrent)
    {
        const int nAnchors = assetblocks::ReadCount(pXml, "NumAnchors", strOwner);
        const int nLayers = assetblocks::ReadCount(pXml, "NumLayers", strOwner);
        if (bGood)
            ReadAnchorsAndLayers(pXml, sLod, nAnchors, nLayers, strOwner);
        ReadQuads(pXml, sLod, assetblocks::ReadCount(pXml, "NumQuadIndices", strOwner), strOwner);
    }
    // Faces that name vertices the level lacks would be read out of bounds later on.
    if (!IndicesInRange(sLod.m_vTriangles, sLod.m_vVertices.size()) ||
        !IndicesInRange(sLod.m_vQuads, sLod.m_vVertices.size()))
    {
        pXml->WarnDamagedValue("Assets : The embedded geometry of " + strOwner +
                               " names vertices it does not hold; the level is left empty.\n");
        EmptyGeometry(sLod);
        sLod.m_vAnchors.clear();
        sLod.m_vOrientedAnchors.clear();
        sLod.m_v3dAnchors.clear();
        sLod.m_vLayers.clear();
    }
    // The first level always takes its boxes; the others (and older blocks but the oldest) only when
    // their geometry arrived.
    const bool bOldest = uiRecordSize == c_uiOlderVertexV5;
    if (nLod == 0 || bOldest || bGood)
        ReadExtents(pXml, sLod);
    else
        EmptyGeometry(sLod);
    // As a mesh file's values are: what is not a finite number reads as 0, and the boxes then follow
    // the positions, not the stored boxes that were made of the damaged ones.
    if (const std::size_t uiNonFinite = sLod.ZeroNonFiniteValues())
    {
        sLod.FitExtentsToVertices();
        pXml->WarnDamagedValue("Assets : The embedded geometry of " + strOwner + " holds " +
                               std::to_string(uiNonFinite) +
                               " value(s) that are not finite numbers; they were read as 0.\n");
    }
    pXml->MoveToParent();
}

namespace
{
// Keeps only complete anchors (a point, a handle, an ID and a side each) and holds IDs and sides within
// their ranges, each with a console line when the record was wrong.
void CheckCutoutAnchors(const OrlXMLInterface* pXml, SMeshInfo::SLod& sLod, const std::string& strOwner)
{
    const std::size_t uiPairs =
        std::min({sLod.m_vCutoutAnchors.size() / 2, sLod.m_vAnchorIds.size(), sLod.m_vAnchorSides.size()});
    if (sLod.m_vCutoutAnchors.size() != 2 * uiPairs || sLod.m_vAnchorIds.size() != uiPairs ||
        sLod.m_vAnchorSides.size() != uiPairs)
    {
        pXml->WarnDamagedValue("Assets : The anchors of " + strOwner + " do not match their IDs and sides; " +
                               std::to_string(uiPairs) + " complete anchor(s) were kept.\n");
        sLod.m_vCutoutAnchors.resize(2 * uiPairs);
        sLod.m_vAnchorIds.resize(uiPairs);
        sLod.m_vAnchorSides.resize(uiPairs);
    }
    std::size_t uiHeld = 0;
    for (std::size_t i = 0; i < uiPairs; ++i)
    {
        const std::int32_t nId = std::clamp(sLod.m_vAnchorIds[i], c_nFirstAnchorId, c_nLastAnchorId);
        const std::int32_t nSide = std::clamp(sLod.m_vAnchorSides[i], 0, c_nLastAnchorSide);
        uiHeld += (nId != sLod.m_vAnchorIds[i] || nSide != sLod.m_vAnchorSides[i]) ? 1 : 0;
        sLod.m_vAnchorIds[i] = nId;
        sLod.m_vAnchorSides[i] = nSide;
    }
    if (uiHeld > 0)
        pXml->WarnDamagedValue(
            "Assets : " + std::to_string(uiHeld) + " anchor(s) of " + strOwner +
            " had an ID outside 1 to 5 or a side outside 0 to 2; they were held within.\n");
}
} // namespace

void CAssets::LoadCutout(OrlXMLInterface* pXml, SMesh& sMesh)
{
    sMesh.InitializeCutout();
    sMesh.m_nCutoutMaterialId = pXml->ReadIntAttribute("MaterialID", sMesh.m_nCutoutMaterialId);
    for (int nLod = 0; nLod < 3 && nLod < static_cast<int>(sMesh.m_vLods.size()); ++nLod)
    {
        SMeshInfo::SLod& sLod = sMesh.m_vLods[static_cast<std::size_t>(nLod)];
        const std::string strOwner =
            "the cutout of mesh '" + sMesh.m_strName + "', level " + std::to_string(nLod);
        const bool bMoved = pXml->MoveToChildNode("LOD" + std::to_string(nLod));
        sLod.m_bCutoutTwoSided = pXml->ReadBoolAttribute("TwoSided", sLod.m_bCutoutTwoSided);
        sLod.m_fTessellation = pXml->ReadFloatAttribute("Tessellation", sLod.m_fTessellation);
        sLod.m_fEdgeTessellation = pXml->ReadFloatAttribute("EdgeTessellation", sLod.m_fEdgeTessellation);
        sLod.m_nCutoutStyle = pXml->ReadIntAttribute("CutoutStyle", sLod.m_nCutoutStyle);
        sLod.m_vecPivot.x = pXml->ReadFloatAttribute("PivotX", sLod.m_vecPivot.x);
        sLod.m_vecPivot.y = pXml->ReadFloatAttribute("PivotY", sLod.m_vecPivot.y);
        sLod.m_fCutoutAngle = pXml->ReadFloatAttribute("Angle", sLod.m_fCutoutAngle);
        if (std::isnan(sLod.m_fCutoutAngle))
            sLod.m_fCutoutAngle = 0.0f;
        sLod.m_bImproveFolding = pXml->ReadBoolAttribute("ImproveFolding", sLod.m_bImproveFolding);
        sLod.m_fSnapTolerance = pXml->ReadFloatAttribute("SnapTolerance", sLod.m_fSnapTolerance);

        // A list takes its stored count only when its block holds that many records.
        const auto ReadList = [&](const char* szName, auto& vList)
        {
            const int nCount = assetblocks::ReadCount(pXml, szName, strOwner);
            if (nCount <= 0)
                return;
            using TRecord = typename std::decay_t<decltype(vList)>::value_type;
            if (!assetblocks::Holds(pXml, szName, static_cast<std::uint64_t>(nCount), sizeof(TRecord)))
            {
                assetblocks::WarnDamaged(pXml, strOwner, szName);
                return;
            }
            std::decay_t<decltype(vList)> vRead(static_cast<std::size_t>(nCount));
            assetblocks::ReadReported(pXml, szName, vRead, strOwner);
            vList.swap(vRead);
        };
        ReadList("Points", sLod.m_vCutoutPoints);
        ReadList("Anchors", sLod.m_vCutoutAnchors);
        ReadList("AnchorIds", sLod.m_vAnchorIds);
        ReadList("AnchorSides", sLod.m_vAnchorSides);
        pXml->ReadData("Straighten", reinterpret_cast<char*>(&sLod.m_sStraighten),
                       sizeof(sLod.m_sStraighten));
        CheckCutoutAnchors(pXml, sLod, strOwner);

        const std::size_t uiBits = c_uiCutoutMaskBits;
        const std::string strMask = pXml->ReadBoolAttribute("SolidMask", true)
                                        ? std::string()
                                        : pXml->ReadString("Mask", std::string());
        sLod.m_vCutoutMask.clear();
        if (strMask.empty())
            sLod.m_vCutoutMask.assign(uiBits, true);
        else
        {
            sLod.m_vCutoutMask.reserve(strMask.size() * 4);
            for (const char c : strMask)
            {
                const unsigned uiValue = static_cast<unsigned char>(c) - 65u;
                for (unsigned b = 0; b < 4; ++b)
                    sLod.m_vCutoutMask.push_back(((uiValue >> b) & 1u) != 0);
            }
            // The mask is a 256 x 256 raster; one of another size marks nothing.
            if (sLod.m_vCutoutMask.size() != uiBits)
            {
                pXml->WarnDamagedValue("Assets : The data \"Mask\" of " + strOwner + " holds " +
                                       std::to_string(sLod.m_vCutoutMask.size()) + " bits instead of " +
                                       std::to_string(uiBits) + "; the mask was reset.\n");
                sLod.m_vCutoutMask.assign(uiBits, true);
            }
        }

        if (pXml->ReadBoolAttribute("SolidColor", true))
        {
            const auto Byte = [](float f)
            {
                const float fScaled = f * 255.0f + 0.5f;
                return static_cast<std::uint32_t>(
                    std::clamp(std::isnan(fScaled) ? 0.0f : fScaled, 0.0f, 255.0f));
            };
            const std::uint32_t uiColor = Byte(pXml->ReadFloatAttribute("SolidColorR", 1.0f)) |
                                          Byte(pXml->ReadFloatAttribute("SolidColorG", 1.0f)) << 8 |
                                          Byte(pXml->ReadFloatAttribute("SolidColorB", 1.0f)) << 16 |
                                          0xFF000000u;
            std::fill(sLod.m_vCutoutColors.begin(), sLod.m_vCutoutColors.end(), uiColor);
        }
        else if (!sLod.m_vCutoutColors.empty())
        {
            // The stored colours fill the list as far as the block reaches; the list keeps its length.
            const std::uint64_t uiHeld = std::min<std::uint64_t>(assetblocks::Capacity(pXml, "Color") / 4u,
                                                                 sLod.m_vCutoutColors.size());
            std::vector<std::uint32_t> vRead(sLod.m_vCutoutColors.begin(),
                                             sLod.m_vCutoutColors.begin() +
                                                 static_cast<std::ptrdiff_t>(uiHeld));
            if (assetblocks::Read(pXml, "Color", vRead))
                std::copy(vRead.begin(), vRead.end(), sLod.m_vCutoutColors.begin());
        }

        const int nLayers = std::max(0, pXml->ReadIntAttribute("Layers", 0));
        // Each layer is 64 KiB, so only layers whose blocks are present are made.
        int nMade = 0;
        while (nMade < nLayers && pXml->HasData("Layer" + std::to_string(nMade)))
            ++nMade;
        if (nMade < nLayers)
            assetblocks::WarnDamaged(pXml, strOwner, "Layer" + std::to_string(nMade));
        sLod.m_vCutoutLayers.resize(static_cast<std::size_t>(nMade));
        for (int n = 0; n < nMade; ++n)
        {
            std::vector<std::uint8_t>& vLayer = sLod.m_vCutoutLayers[static_cast<std::size_t>(n)];
            vLayer.resize(c_uiCutoutLayerBytes, 0);
            assetblocks::Read(pXml, "Layer" + std::to_string(n), vLayer);
        }
        if (bMoved)
            pXml->MoveToParent();
    }
}
