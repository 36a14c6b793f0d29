// Raw XML geometry files ("DravolithRaw") as mesh levels: every object of the file, or one named
// object with the objects below it, turned into vertices, triangles, quads and leaf anchors, with the
// two number-array parsers the reader uses.
//
// The file is outside input: a count is accepted only when the arrays it sizes could hold that many
// numbers (and stays below a fixed cap), and a face whose point or vertex index lies outside its
// object's arrays is dropped with a warning.

#include "assets/CAssets.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlString.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
// The most points, vertices, faces or leaf references one element may declare.
constexpr std::int64_t c_nMaxRawCount = std::int64_t(1) << 24;

// The terminating zero is not a blank, so the loops that skip blanks stop at the end of the text.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The stride is in bytes, so one parser can fill a plain array or a single field of every struct
// in an array. Nothing is bounds-checked here: the caller guarantees that uiIndex lies inside the
// destination.
template <typename T>
T& At(void* pFirst, std::size_t uiIndex, std::size_t uiStride)
{
    return *reinterpret_cast<T*>(static_cast<char*>(pFirst) + uiIndex * uiStride);
}

// The most numbers a text of this length can hold: each needs a character and a separator.
std::int64_t MostNumbers(const std::string& strText)
{
    // Rounding up covers the last number, which needs no separator: "1 2 3" has 5 characters and
    // gives 3, an empty text gives 0.
    return static_cast<std::int64_t>((strText.size() + 1) / 2);
}

// The text of a child element of the cursor; empty when there is none.
std::string ChildText(OrlXMLInterface& cXml, const char* szName)
{
    return cXml.ReadString(szName, std::string());
}

// A count attribute accepted when the texts could hold nPerItem numbers per item; otherwise 0.
std::int64_t AcceptedCount(OrlXMLInterface& cXml, std::int64_t nPerItem,
                           const std::vector<std::string>& vTexts, bool& bRefused)
{
    const std::int64_t nCount = cXml.ReadIntAttribute("Count", 0);
    // A missing, zero or negative count means an empty element and does not set bRefused, so it
    // causes no warning.
    if (nCount <= 0)
        return 0;
    std::int64_t nMost = 0;
    // The longest text decides, so an element that leaves out one of its arrays is still accepted.
    for (const std::string& strText : vTexts)
        nMost = std::max(nMost, MostNumbers(strText));
    // The cap is tested first, so the product is formed only for counts up to 2^24. Two triangles
    // need 6 numbers per list, hence a text of at least 11 characters.
    if (nCount > c_nMaxRawCount || nCount * nPerItem > nMost)
    {
        bRefused = true;
        return 0;
    }
    return nCount;
}

// What the faces and leaves of one object need from its earlier parts. Face indices in the file
// count from 0 within the object; uiVertexBase turns them into positions in the level's shared
// vertex array.
struct SObjectData
{
    std::vector<OrlVec3> vPoints;
    std::size_t uiVertexBase = 0;
    std::size_t uiVertexCount = 0;
    OrlVec3 vecOffset{0.0f, 0.0f, 0.0f};
};

// Reads one "Triangles" or "Quads" element (the cursor on it) into the index list; false when a face
// was dropped.
bool ReadFaces(OrlXMLInterface& cXml, int nCorners, SObjectData& sObject, SMeshInfo::SLod& sLod,
               std::vector<int>& vIndices, bool& bRefused)
{
    const std::string strPoints = ChildText(cXml, "PointIndices");
    const std::string strVertices = ChildText(cXml, "VertexIndices");
    // Both lists are needed per corner: the shorter text decides.
    const std::int64_t nCount = AcceptedCount(
        cXml, nCorners, {strPoints.size() < strVertices.size() ? strPoints : strVertices}, bRefused);
    // A refused count is reported through bRefused; the return value speaks only of dropped faces.
    if (nCount <= 0)
        return true;
    const auto uiCorners = static_cast<std::size_t>(nCount * nCorners);
    // The zeros matter: the parser leaves elements beyond the end of its text untouched, so a list
    // shorter than its count yields index 0 there.
    std::vector<std::int32_t> vPointIndices(uiCorners, 0);
    std::vector<std::int32_t> vVertexIndices(uiCorners, 0);
    LoadIntArrayFromString(strPoints.c_str(), vPointIndices.data(), uiCorners, sizeof(std::int32_t));
    LoadIntArrayFromString(strVertices.c_str(), vVertexIndices.data(), uiCorners, sizeof(std::int32_t));
    bool bAllKept = true;
    for (std::size_t uiFace = 0; uiFace < static_cast<std::size_t>(nCount); ++uiFace)
    {
        // All corners are tested before anything is written, so a bad last corner cannot leave a
        // partial face in the index list and shift the faces after it.
        bool bInside = true;
        for (int c = 0; c < nCorners; ++c)
        {
            const std::int64_t nPoint = vPointIndices[uiFace * nCorners + c];
            const std::int64_t nVertex = vVertexIndices[uiFace * nCorners + c];
            bInside = bInside && nPoint >= 0 && nPoint < static_cast<std::int64_t>(sObject.vPoints.size()) &&
                      nVertex >= 0 && nVertex < static_cast<std::int64_t>(sObject.uiVertexCount);
        }
        if (!bInside)
        {
            bAllKept = false;
            continue;
        }
        for (int c = 0; c < nCorners; ++c)
        {
            // With 100 vertices already in the level before this object, its vertex 5 becomes
            // index 105.
            const std::size_t uiVertex =
                sObject.uiVertexBase + static_cast<std::size_t>(vVertexIndices[uiFace * nCorners + c]);
            vIndices.push_back(static_cast<int>(uiVertex));
            // The file keeps positions apart from the other vertex data, so a vertex gets its
            // position here, from the faces that use it. If two corners pair the same vertex with
            // different points, the later one wins.
            sLod.m_vVertices[uiVertex].m_vecPosition =
                sObject.vPoints[static_cast<std::size_t>(vPointIndices[uiFace * nCorners + c])] +
                sObject.vecOffset;
        }
    }
    return bAllKept;
}
} // namespace

// Reads up to uiCount blank-separated floats. Something that is no number ends the reading with
// zeros: "1.5 -2e1 x 7" with a count of 4 gives 1.5, -20, 0, 0. Where the text simply ends, the
// current element is 0 and the later ones keep what the caller put there.
void LoadArrayFromString(const char* szText, void* pDestination, std::size_t uiCount, std::size_t uiStride)
{
    if (szText == nullptr || pDestination == nullptr)
        return;
    const char* p = szText;
    for (std::size_t ui = 0; ui < uiCount; ++ui)
    {
        float& fOut = At<float>(pDestination, ui, uiStride);
        fOut = 0.0f;
        while (IsBlank(*p))
            ++p;
        if (*p == '\0')
            return;
        bool bNegative = false;
        if (*p == '-' || *p == '+')
        {
            bNegative = *p == '-';
            ++p;
            if (*p == '\0')
                return;
        }
        double dValue = 0.0;
        // Tells a written zero from text that holds no number at all; both leave dValue at 0.
        bool bAny = false;
        while (IsDigit(*p))
        {
            // Digits gather in double precision and are rounded to float once, at the end.
            dValue = dValue * 10.0 + (*p - '0');
            ++p;
            bAny = true;
        }
        if (*p == '.')
        {
            ++p;
            // Each further digit weighs a tenth of the one before: ".25" adds 2 * 0.1 and then 5 *
            // 0.01.
            double dScale = 0.1;
            while (IsDigit(*p))
            {
                dValue += (*p - '0') * dScale;
                dScale *= 0.1;
                ++p;
                bAny = true;
            }
            // A point without digits on either side still counts as a number, with the value 0.
            bAny = true;
        }
        if (*p == 'e' || *p == 'E')
        {
            ++p;
            // Blanks after the exponent letter are accepted, so "1e 5" reads as 100000 and not as
            // two numbers.
            while (IsBlank(*p))
                ++p;
            bool bNegativeExponent = false;
            if (*p == '-' || *p == '+')
            {
                bNegativeExponent = *p == '-';
                ++p;
            }
            int nExponent = 0;
            while (IsDigit(*p))
            {
                // The cap keeps the multiplication by ten within int however many digits the
                // exponent has.
                nExponent = std::min(nExponent * 10 + (*p - '0'), 100000);
                ++p;
            }
            dValue *= std::pow(10.0, bNegativeExponent ? -nExponent : nExponent);
            bAny = true;
        }
        if (!bAny)
        {
            // Nothing that starts a number: this element and every later one stay 0.
            for (std::size_t uiRest = ui + 1; uiRest < uiCount; ++uiRest)
                At<float>(pDestination, uiRest, uiStride) = 0.0f;
            return;
        }
        fOut = static_cast<float>(bNegative ? -dValue : dValue);
    }
}

// Unlike the float parser, this one carries on after a character it cannot read, and any single
// character may end a number. "3,-4 x 5" with a count of 4 gives 3, -4, 0, 5. In "1 ,2" the blank
// ends the 1, so the comma counts as an element of its own: 1, 0, 2.
void LoadIntArrayFromString(const char* szText, void* pDestination, std::size_t uiCount, std::size_t uiStride)
{
    if (szText == nullptr || pDestination == nullptr)
        return;
    const char* p = szText;
    for (std::size_t ui = 0; ui < uiCount; ++ui)
    {
        while (IsBlank(*p))
            ++p;
        // Nothing is written once the text has ended, so callers must fill the destination
        // beforehand.
        if (*p == '\0')
            return;
        std::int32_t& nOut = At<std::int32_t>(pDestination, ui, uiStride);
        bool bNegative = false;
        // The minus is a sign only directly before a digit. Reading p[1] is valid because *p is
        // not the terminator here.
        if (*p == '-' && IsDigit(p[1]))
        {
            bNegative = true;
            ++p;
        }
        if (!IsDigit(*p))
        {
            // Any other character (a lone "-" with the one after it) reads as 0 and is consumed.
            nOut = 0;
            // The test of p[1] keeps the pointer from stepping over the terminator when the text
            // ends in "-".
            p += (*p == '-' && p[1] != '\0') ? 2 : 1;
            continue;
        }
        std::int64_t nValue = 0;
        while (IsDigit(*p))
        {
            // The cap of 2^40 lets the next multiplication by ten fit in 64 bits, yet lies far
            // above the int32 range, so the clamp below still yields the int32 limit for an
            // overlong number.
            nValue = std::min<std::int64_t>(nValue * 10 + (*p - '0'), std::int64_t(1) << 40);
            ++p;
        }
        // The character that ends the number goes with it.
        if (*p != '\0')
            ++p;
        nValue = bNegative ? -nValue : nValue;
        nOut = static_cast<std::int32_t>(
            std::max<std::int64_t>(INT32_MIN, std::min<std::int64_t>(INT32_MAX, nValue)));
    }
}

// Appends to the level and clears nothing, which is why each object records where its vertices
// begin. The objects are visited in one pass with a single XML cursor, and each step that descends
// must climb back before the next sibling is taken. A file that fails to load or has another
// structure leaves the level unchanged, without a warning.
void CAssets::LoadRawFile(SMesh* /*pMesh*/, SMeshInfo::SLod& sLod)
{
    const std::string& strName = sLod.m_strFilename;
    // The last '#' separates path and object name: "oak.xml#Crown" loads oak.xml and filters by
    // Crown. Without one, or with nothing after it, there is no filter.
    const std::size_t uiHash = strName.rfind('#');
    const std::string strPath = uiHash == std::string::npos ? strName : strName.substr(0, uiHash);
    const std::string strFilter = uiHash == std::string::npos ? std::string() : strName.substr(uiHash + 1);

    OrlMasterXMLInterface cXml;
    if (!cXml.LoadDataFromFile(strPath) || cXml.GetRootNodeName() != "DravolithRaw" ||
        !cXml.MoveToRootNode() || !cXml.MoveToChildNode("Objects"))
        return;

    // IDs of the objects taken so far. As there is one pass, a child is found through its parent
    // only when the parent comes earlier in the file.
    std::set<int> setAccepted;
    std::map<int, int> mapMaterialOrder;
    bool bDropped = false;
    bool bRefused = false;
    for (bool bChild = cXml.MoveToFirstChildNode(); bChild; bChild = cXml.MoveToNextSibling())
    {
        if (cXml.GetNodeName() != "Object")
            continue;
        // The fallback of -999 differs from the -1 stored below for an object without an ID, so a
        // missing ParentID does not match such an object.
        if (!strFilter.empty() && setAccepted.count(cXml.ReadIntAttribute("ParentID", -999)) == 0 &&
            !OrlStrcmpi(cXml.ReadStringAttribute("Name", std::string()), strFilter))
            continue;
        setAccepted.insert(cXml.ReadIntAttribute("ID", -1));

        SObjectData sObject;
        // Taken before this object's vertices are appended.
        sObject.uiVertexBase = sLod.m_vVertices.size();
        if (cXml.MoveToChildNode("Points"))
        {
            const std::string astrAxes[3] = {ChildText(cXml, "X"), ChildText(cXml, "Y"),
                                             ChildText(cXml, "Z")};
            const std::int64_t nCount =
                AcceptedCount(cXml, 1, {astrAxes[0], astrAxes[1], astrAxes[2]}, bRefused);
            // Without an accepted count the object has no points, and each of its faces then fails
            // the index test in ReadFaces.
            sObject.vPoints.assign(static_cast<std::size_t>(nCount), OrlVec3(0.0f, 0.0f, 0.0f));
            // Each pass fills one axis, starting at component a of the first point and stepping a
            // whole OrlVec3. This relies on x, y and z lying next to each other; the count test
            // keeps vPoints[0] from being touched when there are no points.
            for (int a = 0; a < 3 && nCount > 0; ++a)
                LoadArrayFromString(astrAxes[a].c_str(), &sObject.vPoints[0].x + a, sObject.vPoints.size(),
                                    sizeof(OrlVec3));
            cXml.MoveToParent();
        }
        if (cXml.MoveToChildNode("Vertices"))
        {
            static const char* const c_aszFields[] = {"NormalX",      "NormalY",     "NormalZ",
                                                      "TexcoordU",    "TexcoordV",   "VertexColorR",
                                                      "VertexColorG", "VertexColorB"};
            std::vector<std::string> vTexts;
            for (const char* szField : c_aszFields)
                vTexts.push_back(ChildText(cXml, szField));
            const std::int64_t nCount = AcceptedCount(cXml, 1, vTexts, bRefused);
            if (nCount > 0)
            {
                sLod.m_vVertices.resize(sObject.uiVertexBase + static_cast<std::size_t>(nCount));
                // Must follow the resize, which may move the array and invalidate earlier pointers
                // into it.
                SMeshAssetVertex* pFirst = &sLod.m_vVertices[sObject.uiVertexBase];
                float* apTargets[] = {&pFirst->m_vecNormal.x,    &pFirst->m_vecNormal.y,
                                      &pFirst->m_vecNormal.z,    &pFirst->m_vecTexCoords.x,
                                      &pFirst->m_vecTexCoords.y, &pFirst->m_vecColor.x,
                                      &pFirst->m_vecColor.y,     &pFirst->m_vecColor.z};
                // An array the file leaves out keeps the vertex defaults (colour white, for instance).
                for (std::size_t f = 0; f < vTexts.size(); ++f)
                    if (cXml.HasData(c_aszFields[f]))
                        LoadArrayFromString(vTexts[f].c_str(), apTargets[f], static_cast<std::size_t>(nCount),
                                            sizeof(SMeshAssetVertex));
                sObject.uiVertexCount = static_cast<std::size_t>(nCount);
            }
            cXml.MoveToParent();
        }
        // Read with the cursor back on the Object and before the parts, since both faces and leaf
        // anchors add this offset.
        sObject.vecOffset =
            OrlVec3(cXml.ReadFloatAttribute("AbsX", 0.0f), cXml.ReadFloatAttribute("AbsY", 0.0f),
                    cXml.ReadFloatAttribute("AbsZ", 0.0f));

        // An Object without children (a batch without geometry) leaves the cursor where it is.
        const bool bHasParts = cXml.MoveToFirstChildNode();
        for (bool bPart = bHasParts; bPart; bPart = cXml.MoveToNextSibling())
        {
            const std::string strPart = cXml.GetNodeName();
            // ReadFaces stands on the left of the "or" so that it runs each time; the other way
            // round, one dropped face would skip the elements that follow.
            if (strPart == "Triangles")
                bDropped = !ReadFaces(cXml, 3, sObject, sLod, sLod.m_vTriangles, bRefused) || bDropped;
            else if (strPart == "Quads")
                bDropped = !ReadFaces(cXml, 4, sObject, sLod, sLod.m_vQuads, bRefused) || bDropped;
            else if (strPart == "LeafReferences")
            {
                static const char* const c_aszFields[] = {"X",        "Y",        "Z",       "RotAxisX",
                                                          "RotAxisY", "RotAxisZ", "RotAngle"};
                std::vector<std::string> vTexts;
                for (const char* szField : c_aszFields)
                    vTexts.push_back(ChildText(cXml, szField));
                const std::int64_t nCount = AcceptedCount(cXml, 1, vTexts, bRefused);
                if (nCount <= 0)
                    continue;
                const int nMaterial = cXml.ReadIntAttribute("Material", 0);
                auto itOrder = mapMaterialOrder.find(nMaterial);
                // Materials are numbered from 1 in the order they first appear in the file: 7, 3,
                // 7 gives 1, 2, 1. Leaf elements sharing a material therefore share its number,
                // across objects too.
                if (itOrder == mapMaterialOrder.end())
                    itOrder =
                        mapMaterialOrder.emplace(nMaterial, static_cast<int>(mapMaterialOrder.size()) + 1)
                            .first;
                std::vector<OrlVec3> vPositions(static_cast<std::size_t>(nCount), OrlVec3(0.0f, 0.0f, 0.0f));
                std::vector<OrlVec4> vRotations(static_cast<std::size_t>(nCount),
                                                OrlVec4(0.0f, 0.0f, 0.0f, 0.0f));
                for (int a = 0; a < 3; ++a)
                    LoadArrayFromString(vTexts[static_cast<std::size_t>(a)].c_str(), &vPositions[0].x + a,
                                        vPositions.size(), sizeof(OrlVec3));
                // Texts 3 to 6, the rotation axis and the angle, go to x, y, z and w of each
                // vector.
                for (int a = 0; a < 4; ++a)
                    LoadArrayFromString(vTexts[static_cast<std::size_t>(3 + a)].c_str(), &vRotations[0].x + a,
                                        vRotations.size(), sizeof(OrlVec4));
                for (std::size_t i = 0; i < vPositions.size(); ++i)
                {
                    SMeshInfo::S3dAnchor sAnchor;
                    sAnchor.m_nIndex = -1;
                    sAnchor.m_nFlags = 0;
                    sAnchor.m_vecPosition = vPositions[i] + sObject.vecOffset;
                    OrlMatrix3 matRotation;
                    matRotation.Rotate(vRotations[i]);
                    // Stores the matrix column by column: element (1, 0) goes to index 1, element
                    // (0, 1) to index 3.
                    for (int r = 0; r < 3; ++r)
                        for (int c = 0; c < 3; ++c)
                            sAnchor.m_afRotation[3 * c + r] = matRotation(r, c);
                    sAnchor.m_nMaterialOrder = itOrder->second;
                    sLod.m_v3dAnchors.push_back(sAnchor);
                }
            }
        }
        // Climbing without having descended would move from the Object to its parent and break the
        // walk over the siblings.
        if (bHasParts)
            cXml.MoveToParent();
    }
    // One message covers the whole file; when both problems occurred, it names the refused counts.
    if ((bDropped || bRefused) && OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->PrintToConsole(
            "<warning>Mesh [%s] holds %s; %s.\n", strPath.c_str(),
            bRefused ? "counts larger than its data" : "faces that name missing points or vertices",
            bRefused ? "those parts were skipped" : "those faces were dropped");
}
