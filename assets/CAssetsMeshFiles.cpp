// Mesh files: the library's own text format (one triangle corner a line) and Wavefront OBJ, read into a
// level of detail with equal corners welded into one vertex, and a level written back in file units.
//
// Mesh files come from outside: no count or index of a file sizes memory or is used before it is checked
// against the data actually read.
#include "assets/CAssets.h"

#include "framework/OrlConsole.h"
#include "framework/OrlSaveFile.h"
#include "framework/OrlString.h"
#include "framework/OrlTextScanner.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>

namespace
{
// Room reserved up front at most; lists grow beyond it only as the file really holds more.
constexpr size_t c_nMaxReserve = 1u << 16;

// The values that decide whether two corners are one vertex, in the welding order.
void WeldValues(const SMeshAssetVertex& s, float afValues[13])
{
    const float afAll[13] = {s.m_vecPosition.x,   s.m_vecPosition.y,   s.m_vecPosition.z,  s.m_vecNormal.x,
                             s.m_vecNormal.y,     s.m_vecNormal.z,     s.m_vecTexCoords.x, s.m_vecTexCoords.y,
                             s.m_vecTexCoords2.x, s.m_vecTexCoords2.y, s.m_vecColor.x,     s.m_vecColor.y,
                             s.m_vecColor.z};
    std::copy(std::begin(afAll), std::end(afAll), afValues);
}

// Equal as the welding order sees it: -0 equals 0 and NaN equals NaN.
bool SameValue(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The bits of a value with every equal value mapped to the same bits.
std::uint32_t CanonicalBits(float f)
{
    if (std::isnan(f))
        return 0x7fc00000u;
    if (f == 0.0f)
        return 0u;
    std::uint32_t uiBits = 0;
    std::memcpy(&uiBits, &f, sizeof(uiBits));
    return uiBits;
}

// Equal corners welded into one vertex: an open-addressing table of the vertices this table entered,
// numbered in the order they first came. Two corners are one vertex exactly when neither is before the
// other in the welding order.
class CWeldMap
{
public:
    explicit CWeldMap(SMeshInfo::SLod& sLod) : m_sLod(sLod), m_vSlots(1024, -1) {}

    // The vertex's index, entering it as a new vertex when the table does not hold it yet.
    int Find(const SMeshAssetVertex& sVertex)
    {
        float afValues[13];
        WeldValues(sVertex, afValues);
        const std::uint64_t uiHash = Hash(afValues);
        size_t uiSlot = static_cast<size_t>(uiHash) & (m_vSlots.size() - 1);
        while (m_vSlots[uiSlot] >= 0)
        {
            const int nIndex = m_vSlots[uiSlot];
            if (m_vHashes[static_cast<size_t>(nIndex) - m_uiFirst] == uiHash &&
                Same(m_sLod.m_vVertices[static_cast<size_t>(nIndex)], afValues))
                return nIndex;
            uiSlot = (uiSlot + 1) & (m_vSlots.size() - 1);
        }
        const int nIndex = static_cast<int>(m_sLod.m_vVertices.size());
        if (m_vHashes.empty())
            m_uiFirst = m_sLod.m_vVertices.size();
        m_sLod.m_vVertices.push_back(sVertex);
        m_vHashes.push_back(uiHash);
        m_vSlots[uiSlot] = nIndex;
        if (2 * m_vHashes.size() > m_vSlots.size())
            Grow();
        return nIndex;
    }

private:
    static std::uint64_t Hash(const float afValues[13])
    {
        std::uint64_t uiHash = 0x9e3779b97f4a7c15ull;
        for (int k = 0; k < 13; ++k)
        {
            uiHash ^= CanonicalBits(afValues[k]);
            uiHash *= 0xff51afd7ed558ccdull;
            uiHash ^= uiHash >> 32;
        }
        return uiHash;
    }

    static bool Same(const SMeshAssetVertex& sVertex, const float afValues[13])
    {
        float afOther[13];
        WeldValues(sVertex, afOther);
        for (int k = 0; k < 13; ++k)
            if (!SameValue(afOther[k], afValues[k]))
                return false;
        return true;
    }

    void Grow()
    {
        std::vector<int> vSlots(m_vSlots.size() * 2, -1);
        const size_t uiMask = vSlots.size() - 1;
        for (size_t i = 0; i < m_vHashes.size(); ++i)
        {
            size_t uiSlot = static_cast<size_t>(m_vHashes[i]) & uiMask;
            while (vSlots[uiSlot] >= 0)
                uiSlot = (uiSlot + 1) & uiMask;
            vSlots[uiSlot] = static_cast<int>(m_uiFirst + i);
        }
        m_vSlots.swap(vSlots);
    }

    SMeshInfo::SLod& m_sLod;
    // Vertex indices by slot, -1 for an empty one; the size is a power of two.
    std::vector<int> m_vSlots;
    // The hash of each vertex entered, from the level's vertex m_uiFirst on.
    std::vector<std::uint64_t> m_vHashes;
    size_t m_uiFirst = 0;
};

// A word that is present and not empty.
bool HasWord(const char* szWord)
{
    return szWord != nullptr && szWord[0] != '\0';
}

// Whether a word spells a value that is not a finite number ("nan", "inf", "infinity", signed or not, in
// any case, "nan" with a payload in brackets), which the number reader would read as 0 without a word.
bool SpellsNonFinite(const char* szWord)
{
    if (*szWord == '+' || *szWord == '-')
        ++szWord;
    const auto StartsWith = [szWord](const char* szStart)
    {
        std::size_t i = 0;
        for (; szStart[i] != '\0'; ++i)
            if (std::tolower(static_cast<unsigned char>(szWord[i])) != szStart[i])
                return false;
        return true;
    };
    const std::size_t nLength = std::strlen(szWord);
    return (nLength == 3 && (StartsWith("nan") || StartsWith("inf"))) ||
           (nLength == 8 && StartsWith("infinity")) ||
           (nLength > 4 && StartsWith("nan(") && szWord[nLength - 1] == ')');
}

// The next word as a number; a word that spells a value that is not finite reads as NaN, which the level's
// check of its values then counts, tells and reads as 0 (NaN leaves the extents as they are).
float ReadFloat(OrlTextScanner& cScanner)
{
    const char* szWord = cScanner.NextWord(false);
    if (!HasWord(szWord))
        return 0.0f;
    if (SpellsNonFinite(szWord))
        return std::numeric_limits<float>::quiet_NaN();
    return OrlAtof<float>(szWord);
}

// Appends the vertex's index, entering it as a new vertex when the table does not hold it yet.
void Weld(const SMeshAssetVertex& sVertex, CWeldMap& mapWeld, std::vector<int>& vIndices)
{
    vIndices.push_back(mapWeld.Find(sVertex));
}

void NormalizeOrKeepZero(OrlVec3& vec)
{
    const float fLengthSquared = vec.LengthSquared();
    if (fLengthSquared != 0.0f)
        vec = vec * (1.0f / std::sqrt(fLengthSquared));
}

// The number of a word's piece truncated toward zero, as a double so that no file value overflows.
double PieceNumber(const std::string& strPiece)
{
    return std::trunc(static_cast<double>(OrlAtof<float>(strPiece.c_str())));
}

// A 0-based index from a face's number: relative when negative, -1 for 0; nCount is what was read so
// far. Numbers outside the int range give -1, and so does a relative number that reaches before the
// first element, which also sets bBeforeFirst.
int ToIndex(double dNumber, size_t nCount, bool& bBeforeFirst)
{
    if (!(std::fabs(dNumber) < 2147483647.0))
        return -1;
    if (dNumber == 0.0)
        return -1;
    if (dNumber <= -1.0)
    {
        const double dIndex = dNumber + static_cast<double>(nCount);
        if (dIndex < 0.0)
        {
            bBeforeFirst = true;
            return -1;
        }
        return static_cast<int>(dIndex);
    }
    return static_cast<int>(dNumber - 1.0);
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

struct SIndexVert
{
    int m_nPosition = -1;
    int m_nNormal = -1;
    int m_nTexCoords = -1;
    // A relative number of the corner reaches before the first element read.
    bool m_bBeforeFirst = false;
};

struct SFace
{
    std::vector<SIndexVert> m_vCorners;
    std::string m_strMaterial;
};

// Only tab, the line controls and printable ASCII may start a line's keyword.
bool KeywordBytesAllowed(const char* szWord)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(szWord); *p != 0; ++p)
        if (!((*p >= 9 && *p <= 13) || (*p >= 32 && *p <= 126)))
            return false;
    return true;
}

SIndexVert ParseCorner(const std::string& strWord, size_t nPositions, size_t nNormals, size_t nTexCoords)
{
    SIndexVert sCorner;
    const size_t nFirst = strWord.find('/');
    if (nFirst == std::string::npos)
    {
        sCorner.m_nPosition = ToIndex(PieceNumber(strWord), nPositions, sCorner.m_bBeforeFirst);
        return sCorner;
    }
    sCorner.m_nPosition = ToIndex(PieceNumber(strWord.substr(0, nFirst)), nPositions, sCorner.m_bBeforeFirst);
    const size_t nSecond = strWord.find('/', nFirst + 1);
    double dTex = 0.0;
    double dNormal = 0.0;
    if (nSecond == std::string::npos)
        dTex = PieceNumber(strWord.substr(nFirst + 1));
    else
    {
        if (nSecond > nFirst + 1)
            dTex = PieceNumber(strWord.substr(nFirst + 1, nSecond - nFirst - 1));
        dNormal = PieceNumber(strWord.substr(nSecond + 1));
    }
    const int nTex = ToIndex(dTex, nTexCoords, sCorner.m_bBeforeFirst);
    const int nNormal = ToIndex(dNormal, nNormals, sCorner.m_bBeforeFirst);
    sCorner.m_nTexCoords = nTex >= 0 && static_cast<size_t>(nTex) < nTexCoords ? nTex : -1;
    sCorner.m_nNormal = nNormal >= 0 && static_cast<size_t>(nNormal) < nNormals ? nNormal : -1;
    return sCorner;
}

bool WriteText(OrlSaveFile& cFile, std::string& strBuffer, bool bFlush)
{
    if (!bFlush && strBuffer.size() < (1u << 16))
        return true;
    const bool bWritten = cFile.Write(strBuffer.data(), strBuffer.size());
    strBuffer.clear();
    return bWritten;
}

void Append(std::string& strBuffer, const char* szFormat, ...) ORL_PRINTF_FORMAT(2, 3);

void Append(std::string& strBuffer, const char* szFormat, ...)
{
    char acLine[512];
    va_list cArguments;
    va_start(cArguments, szFormat);
    const int nLength = std::vsnprintf(acLine, sizeof(acLine), szFormat, cArguments);
    va_end(cArguments);
    if (nLength > 0)
        strBuffer.append(acLine, std::min(static_cast<size_t>(nLength), sizeof(acLine) - 1));
}
} // namespace

void CAssets::LoadDVHFile(OrlTextScanner& cScanner, SMesh* /*pMesh*/, SMeshInfo::SLod& sLod)
{
    if (cScanner.NextLine() == nullptr)
        return;
    const char* szCount = cScanner.NextWord(false);
    if (!HasWord(szCount))
        return;
    const double dTriangles = std::trunc(static_cast<double>(OrlAtof<float>(szCount)));
    if (!(dTriangles >= 1.0))
        return;
    // The count only bounds how many lines are read; the lists grow with the lines actually there.
    const double dCorners =
        std::min(dTriangles * 3.0, static_cast<double>(std::numeric_limits<size_t>::max() / 2));
    const size_t nCorners = static_cast<size_t>(dCorners);
    const size_t nReserve = std::min(nCorners, c_nMaxReserve);
    sLod.m_vVertices.reserve(sLod.m_vVertices.size() + nReserve);
    sLod.m_vTriangles.reserve(sLod.m_vTriangles.size() + nReserve);

    const size_t nFirstCorner = sLod.m_vTriangles.size();
    CWeldMap mapWeld(sLod);
    for (size_t i = 0;; ++i)
    {
        if (cScanner.NextLine() == nullptr || i >= nCorners)
            break;
        SMeshAssetVertex sVertex;
        float* apfValues[13] = {
            &sVertex.m_vecPosition.x,   &sVertex.m_vecPosition.y,  &sVertex.m_vecPosition.z,
            &sVertex.m_vecNormal.x,     &sVertex.m_vecNormal.y,    &sVertex.m_vecNormal.z,
            &sVertex.m_vecTexCoords.x,  &sVertex.m_vecTexCoords.y, &sVertex.m_vecTexCoords2.x,
            &sVertex.m_vecTexCoords2.y, &sVertex.m_vecColor.x,     &sVertex.m_vecColor.y,
            &sVertex.m_vecColor.z};
        bool bValid = true;
        for (int k = 0; k < 13; ++k)
        {
            const char* szWord = cScanner.NextWord(false);
            if (HasWord(szWord))
                *apfValues[k] = OrlAtof<float>(szWord);
            else if (k < 8)
                bValid = false;
        }
        if (!bValid)
            OrlError(" Invalid mesh vertex data on line %zu\n", i + 2);
        NormalizeOrKeepZero(sVertex.m_vecNormal);
        sVertex.m_vecBinormal = OrlVec3(0.0f, 0.0f, 0.0f);
        sVertex.m_vecTangent = OrlVec3(0.0f, 0.0f, 0.0f);
        sLod.m_cOrigExtents.ExpandAround(sVertex.m_vecPosition);
        Weld(sVertex, mapWeld, sLod.m_vTriangles);
    }
    // A file that ends inside a triangle keeps its whole triangles only.
    const size_t nLeftOver = (sLod.m_vTriangles.size() - nFirstCorner) % 3;
    if (nLeftOver != 0)
    {
        sLod.m_vTriangles.resize(sLod.m_vTriangles.size() - nLeftOver);
        OrlWarning(" The mesh file ends inside a triangle; its last %zu corner(s) are left out\n", nLeftOver);
    }
}

void CAssets::LoadOBJFile(OrlTextScanner& cScanner, SMesh* /*pMesh*/, SMeshInfo::SLod& sLod)
{
    const size_t nHash = sLod.m_strFilename.rfind('#');
    const std::string strFilter =
        nHash == std::string::npos ? std::string() : sLod.m_strFilename.substr(nHash + 1);

    std::vector<OrlVec3> vPositions;
    std::vector<OrlVec3> vNormals;
    std::vector<OrlVec2> vTexCoords;
    std::vector<SFace> vFaces;
    std::string strMaterial;
    bool bStoreFaces = strFilter.empty();
    // The faces left out for a relative index before the first element, and the first of them.
    struct
    {
        size_t m_nFaces = 0;
        unsigned m_uLine = 0;
        std::string m_strCorner;
    } sBeforeFirst;

    while (cScanner.NextLine() != nullptr)
    {
        const char* szKeyword = cScanner.NextWord(false);
        if (szKeyword == nullptr)
            continue;
        if (!KeywordBytesAllowed(szKeyword))
            return;
        const std::string strKeyword(szKeyword);
        if (EqualNoCase(strKeyword, "v"))
        {
            OrlVec3 vecPosition;
            vecPosition.x = ReadFloat(cScanner);
            vecPosition.y = ReadFloat(cScanner);
            vecPosition.z = ReadFloat(cScanner);
            vPositions.push_back(vecPosition);
            sLod.m_cOrigExtents.ExpandAround(vecPosition);
        }
        else if (EqualNoCase(strKeyword, "vn"))
        {
            OrlVec3 vecNormal;
            vecNormal.x = ReadFloat(cScanner);
            vecNormal.y = ReadFloat(cScanner);
            vecNormal.z = ReadFloat(cScanner);
            NormalizeOrKeepZero(vecNormal);
            vNormals.push_back(vecNormal);
        }
        else if (EqualNoCase(strKeyword, "vt"))
        {
            OrlVec2 vecTexCoords;
            vecTexCoords.x = ReadFloat(cScanner);
            vecTexCoords.y = ReadFloat(cScanner);
            vTexCoords.push_back(vecTexCoords);
        }
        else if (EqualNoCase(strKeyword, "usemtl"))
        {
            const char* szName = cScanner.NextWord(false);
            strMaterial = szName != nullptr ? szName : "";
        }
        else if (EqualNoCase(strKeyword, "g"))
        {
            if (!strFilter.empty())
            {
                const char* szName = cScanner.NextWord(false);
                bStoreFaces = HasWord(szName) && EqualNoCase(szName, strFilter);
            }
        }
        else if (EqualNoCase(strKeyword, "f"))
        {
            SFace sFace;
            std::string strBeforeFirst;
            for (const char* szCorner = cScanner.NextWord(false); HasWord(szCorner);
                 szCorner = cScanner.NextWord(false))
            {
                sFace.m_vCorners.push_back(
                    ParseCorner(szCorner, vPositions.size(), vNormals.size(), vTexCoords.size()));
                if (sFace.m_vCorners.back().m_bBeforeFirst && strBeforeFirst.empty())
                    strBeforeFirst = szCorner;
            }
            // A relative index before the first element names nothing: the face is left out rather than
            // drawn with another element in its place.
            if (bStoreFaces && !strBeforeFirst.empty())
            {
                if (sBeforeFirst.m_nFaces++ == 0)
                {
                    sBeforeFirst.m_uLine = cScanner.LineNum();
                    sBeforeFirst.m_strCorner = strBeforeFirst;
                }
            }
            else if (bStoreFaces && !sFace.m_vCorners.empty())
                vFaces.push_back(std::move(sFace));
        }
    }

    if (sBeforeFirst.m_nFaces > 0)
        OrlWarning("Mesh [%s]: %zu face(s) name an element before the first one read and were left out (the "
                   "first on line %u: \"%s\").\n",
                   sLod.m_strFilename.c_str(), sBeforeFirst.m_nFaces, sBeforeFirst.m_uLine,
                   sBeforeFirst.m_strCorner.c_str());

    // Positions may follow the faces that name them: faces naming none are dropped, with one warning.
    const size_t nFaces = vFaces.size();
    vFaces.erase(std::remove_if(vFaces.begin(), vFaces.end(),
                                [&vPositions](const SFace& sFace)
                                {
                                    return std::any_of(sFace.m_vCorners.begin(), sFace.m_vCorners.end(),
                                                       [&vPositions](const SIndexVert& sCorner) {
                                                           return sCorner.m_nPosition < 0 ||
                                                                  static_cast<size_t>(sCorner.m_nPosition) >=
                                                                      vPositions.size();
                                                       });
                                }),
                 vFaces.end());
    if (vFaces.size() != nFaces)
        OrlWarning("Mesh [%s]: %zu faces name no position of the file and were left out.\n",
                   sLod.m_strFilename.c_str(), nFaces - vFaces.size());
    if (vPositions.empty() || vFaces.empty())
        return;

    if (vNormals.empty())
    {
        vNormals.assign(vPositions.size(), OrlVec3(0.0f, 0.0f, 0.0f));
        for (SFace& sFace : vFaces)
        {
            const size_t nCorners = sFace.m_vCorners.size();
            if (nCorners < 3)
                continue;
            OrlVec3 vecFace(0.0f, 0.0f, 0.0f);
            for (size_t k = 1; k + 1 < nCorners; ++k)
            {
                const OrlVec3& a = vPositions[static_cast<size_t>(sFace.m_vCorners[k - 1].m_nPosition)];
                const OrlVec3& b = vPositions[static_cast<size_t>(sFace.m_vCorners[k].m_nPosition)];
                const OrlVec3& c = vPositions[static_cast<size_t>(sFace.m_vCorners[k + 1].m_nPosition)];
                vecFace = vecFace + (a - b).Cross(b - c);
            }
            NormalizeOrKeepZero(vecFace);
            for (SIndexVert& sCorner : sFace.m_vCorners)
            {
                sCorner.m_nNormal = sCorner.m_nPosition;
                vNormals[static_cast<size_t>(sCorner.m_nPosition)] =
                    vNormals[static_cast<size_t>(sCorner.m_nPosition)] + vecFace;
            }
        }
        for (OrlVec3& vecNormal : vNormals)
            NormalizeOrKeepZero(vecNormal);
    }

    CWeldMap mapWeld(sLod);
    std::vector<int> vCorners;
    for (const SFace& sFace : vFaces)
    {
        vCorners.clear();
        for (const SIndexVert& sCorner : sFace.m_vCorners)
        {
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition = vPositions[static_cast<size_t>(sCorner.m_nPosition)];
            sVertex.m_vecNormal = sCorner.m_nNormal >= 0 ? vNormals[static_cast<size_t>(sCorner.m_nNormal)]
                                                         : OrlVec3(0.0f, 0.0f, 1.0f);
            if (sCorner.m_nTexCoords >= 0)
                sVertex.m_vecTexCoords = vTexCoords[static_cast<size_t>(sCorner.m_nTexCoords)];
            Weld(sVertex, mapWeld, vCorners);
        }
        if (vCorners.size() == 4)
            sLod.m_vQuads.insert(sLod.m_vQuads.end(), vCorners.begin(), vCorners.end());
        else if (vCorners.size() >= 3)
        {
            for (size_t k = 2; k < vCorners.size(); ++k)
            {
                sLod.m_vTriangles.push_back(vCorners[0]);
                sLod.m_vTriangles.push_back(vCorners[k - 1]);
                sLod.m_vTriangles.push_back(vCorners[k]);
            }
        }
    }
}

bool CAssets::SaveMesh(const SMesh& sMesh, const SMeshInfo::SLod& sLod, const std::string& strPath,
                       bool bQuads)
{
    if (strPath.empty())
        return false;
    float fScale = sMesh.m_vLods.empty() ? 1.0f : sMesh.m_vLods[0].m_fOrigScale;
    if (sMesh.m_bUnitized && !sMesh.m_vLods.empty() && &sLod != &sMesh.m_vLods[0])
        fScale = sLod.m_fOrigScale;

    const size_t nDot = strPath.rfind('.');
    std::string strExtension = nDot == std::string::npos ? std::string() : strPath.substr(nDot + 1);
    std::transform(strExtension.begin(), strExtension.end(), strExtension.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });

    OrlSaveFile cFile(strPath);
    bool bOk = cFile.Open(true);
    std::string strBuffer;
    const size_t nVertices = sLod.m_vVertices.size();
    const auto ValidIndex = [nVertices](int n) { return n >= 0 && static_cast<size_t>(n) < nVertices; };

    if (bOk && strExtension == "DVH")
    {
        Append(strBuffer, "%d\n", static_cast<int>(sLod.m_vTriangles.size() / 3));
        for (const int nIndex : sLod.m_vTriangles)
        {
            if (!bOk)
                break;
            // An index that names no vertex is written as a default corner so that the count stays true.
            const SMeshAssetVertex sVertex =
                ValidIndex(nIndex) ? sLod.m_vVertices[static_cast<size_t>(nIndex)] : SMeshAssetVertex();
            const OrlVec3 vecPosition = sVertex.m_vecPosition * fScale;
            Append(strBuffer, "%g %g %g %g %g %g %g %g %g %g %g %g %g\n", static_cast<double>(vecPosition.x),
                   static_cast<double>(vecPosition.y), static_cast<double>(vecPosition.z),
                   static_cast<double>(sVertex.m_vecNormal.x), static_cast<double>(sVertex.m_vecNormal.y),
                   static_cast<double>(sVertex.m_vecNormal.z), static_cast<double>(sVertex.m_vecTexCoords.x),
                   static_cast<double>(sVertex.m_vecTexCoords.y),
                   static_cast<double>(sVertex.m_vecTexCoords2.x),
                   static_cast<double>(sVertex.m_vecTexCoords2.y), static_cast<double>(sVertex.m_vecColor.x),
                   static_cast<double>(sVertex.m_vecColor.y), static_cast<double>(sVertex.m_vecColor.z));
            bOk = WriteText(cFile, strBuffer, false);
        }
    }
    else if (bOk)
    {
        for (const SMeshAssetVertex& sVertex : sLod.m_vVertices)
        {
            if (!bOk)
                break;
            const OrlVec3 vecPosition = sVertex.m_vecPosition * fScale;
            Append(strBuffer, "v %g %g %g\n", static_cast<double>(vecPosition.x),
                   static_cast<double>(vecPosition.y), static_cast<double>(vecPosition.z));
            Append(strBuffer, "vn %g %g %g\n", static_cast<double>(sVertex.m_vecNormal.x),
                   static_cast<double>(sVertex.m_vecNormal.y), static_cast<double>(sVertex.m_vecNormal.z));
            Append(strBuffer, "vt %g %g\n", static_cast<double>(sVertex.m_vecTexCoords.x),
                   static_cast<double>(sVertex.m_vecTexCoords.y));
            bOk = WriteText(cFile, strBuffer, false);
        }
        if (bQuads)
        {
            for (size_t q = 0; bOk && q + 3 < sLod.m_vQuads.size(); q += 4)
            {
                const int* pQuad = &sLod.m_vQuads[q];
                if (!(ValidIndex(pQuad[0]) && ValidIndex(pQuad[1]) && ValidIndex(pQuad[2]) &&
                      ValidIndex(pQuad[3])))
                    continue;
                Append(strBuffer, "f %d/%d/%d %d/%d/%d %d/%d/%d", pQuad[0] + 1, pQuad[0] + 1, pQuad[0] + 1,
                       pQuad[1] + 1, pQuad[1] + 1, pQuad[1] + 1, pQuad[2] + 1, pQuad[2] + 1, pQuad[2] + 1);
                if (pQuad[3] != pQuad[2])
                    Append(strBuffer, " %d/%d/%d", pQuad[3] + 1, pQuad[3] + 1, pQuad[3] + 1);
                strBuffer += '\n';
                bOk = WriteText(cFile, strBuffer, false);
            }
        }
        else
        {
            for (size_t t = 0; bOk && t + 2 < sLod.m_vTriangles.size(); t += 3)
            {
                const int* pTriangle = &sLod.m_vTriangles[t];
                if (!(ValidIndex(pTriangle[0]) && ValidIndex(pTriangle[1]) && ValidIndex(pTriangle[2])))
                    continue;
                Append(strBuffer, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", pTriangle[0] + 1, pTriangle[0] + 1,
                       pTriangle[0] + 1, pTriangle[1] + 1, pTriangle[1] + 1, pTriangle[1] + 1,
                       pTriangle[2] + 1, pTriangle[2] + 1, pTriangle[2] + 1);
                bOk = WriteText(cFile, strBuffer, false);
            }
        }
    }
    bOk = bOk && WriteText(cFile, strBuffer, true) && cFile.Commit();
    if (!bOk)
    {
        OrlError(" Could not save file [%s]\n", strPath.c_str());
        const std::string strReason = cFile.GetError();
        if (!strReason.empty())
            OrlError(" %s\n", strReason.c_str());
    }
    return bOk;
}
