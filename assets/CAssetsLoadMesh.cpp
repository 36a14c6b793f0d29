// Loading mesh assets from their files into normalised, oriented and cleaned levels of detail, and the
// smaller mesh operations around it: one-level loading for tools, the collection mark, the upgrade of
// older orientation codes, the reading of small scene models and the list of missing mesh files.

#include "assets/CAssets.h"
#include "assets/SceneContext.h"

#include "framework/OrlString.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTextScanner.h"
#include "platform/file/OrlReadFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

namespace
{
// The axis change of an orientation code, then the axes a flip code negates; mirrored when the winding
// must be reversed.
struct SChange
{
    // Codes that Apply has no case for, such as 0 and 6, leave the axes as they are.
    int nOrient = 0;
    // These act on the axes of the result, after the axis change: with nOrient 1 and only y
    // negated, (1, 2, 3) becomes (1, 3, 2) and then (1, -3, 2).
    bool abNegate[3] = {false, false, false};
    // Apply does not read this; PrepareLevel swaps face corners by it and ScaleAndFinishLevel
    // negates the tangents by it.
    bool bReverse = false;

    // Each case reorders axes and changes signs but never stretches, so lengths and angles
    // survive. That is why one function can serve positions, normals and the rows of anchor
    // rotations alike.
    OrlVec3 Apply(const OrlVec3& v) const
    {
        OrlVec3 r = v;
        switch (nOrient)
        {
            case 1:
            case 9:
                r = OrlVec3(v.x, v.z, v.y);
                break;
            case 2:
                r = OrlVec3(v.y, v.x, v.z);
                break;
            case 3:
                r = OrlVec3(v.y, -v.z, -v.x);
                break;
            case 4:
                r = OrlVec3(-v.z, v.x, -v.y);
                break;
            case 5:
                r = OrlVec3(v.z, v.y, v.x);
                break;
            case 7:
                r = OrlVec3(v.x, -v.z, v.y);
                break;
            case 8:
                r = OrlVec3(v.x, v.y, -v.z);
                break;
            default:
                break;
        }
        if (abNegate[0])
            r.x = -r.x;
        if (abNegate[1])
            r.y = -r.y;
        if (abNegate[2])
            r.z = -r.z;
        return r;
    }
};

SChange MakeChange(int nOrient, int nFlip, bool bFlipNormals)
{
    SChange s;
    s.nOrient = nOrient;
    // These codes swap two axes or negate one, which mirrors the mesh; 3, 4 and 7 combine such
    // steps into plain rotations. A mirroring case added to Apply must be listed here too, or its
    // faces would end up wound the wrong way.
    const bool bMirror = nOrient == 1 || nOrient == 9 || nOrient == 2 || nOrient == 5 || nOrient == 8;
    static const bool c_aabFlip[8][3] = {{false, false, false}, {true, false, false}, {false, true, false},
                                         {false, false, true},  {true, true, false},  {true, false, true},
                                         {false, true, true},   {true, true, true}};
    int nNegated = 0;
    // A flip code outside 0 to 7 negates nothing and leaves the winding alone.
    if (nFlip >= 0 && nFlip <= 7)
    {
        for (int a = 0; a < 3; ++a)
        {
            s.abNegate[a] = c_aabFlip[nFlip][a];
            nNegated += s.abNegate[a] ? 1 : 0;
        }
    }
    // Two mirrorings cancel out, so only an odd count reverses the winding. Orientation 1 with
    // flip 1 counts 1 + 1 = 2 and keeps it; orientation 1 with flip 4, which negates two axes,
    // counts 1 + 0 = 1 and reverses it.
    const int nOdd = (bMirror ? 1 : 0) + (nNegated % 2) + (bFlipNormals ? 1 : 0);
    s.bReverse = nOdd % 2 == 1;
    return s;
}

// Cuts at the last "#", so "tree.fbx#Trunk" gives "tree.fbx" and "a#b#c" gives "a#b"; a name
// without one comes back whole.
std::string CutPath(const std::string& strName)
{
    const std::size_t uiHash = strName.rfind('#');
    return uiHash == std::string::npos ? strName : strName.substr(0, uiHash);
}

std::string UpperExtension(const std::string& strPath)
{
    std::string strExtension = OrlExtension(strPath, '.');
    // The cast to unsigned char is needed because toupper is undefined for the negative values a
    // plain char can have in names beyond ASCII.
    for (char& c : strExtension)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return strExtension;
}

// The importer's words without the file name they start with, which the caller's message names.
std::string WithoutFileName(std::string strError, const std::string& strPath)
{
    const std::string strQuoted = "\"" + strPath + "\"";
    // For the path a.fbx, the text "a.fbx": bad header becomes bad header, and "a.fbx" is empty
    // becomes it is empty, so that both read well after the caller's colon. Text of neither form
    // is returned unchanged.
    if (strError.compare(0, strQuoted.size() + 2, strQuoted + ": ") == 0)
        strError.erase(0, strQuoted.size() + 2);
    else if (strError.compare(0, strQuoted.size() + 1, strQuoted + " ") == 0)
        strError.replace(0, strQuoted.size(), "it");
    return strError;
}

// Any other file is read as an FBX scene: the level takes the meshes that the text after the last "#"
// of its file name selects (every mesh without one), at time 0. The importer's reason when the scene
// cannot be read.
std::string FillLevelFromScene(SMeshInfo::SLod& sLod, const std::string& strPath)
{
    SceneContext cContext(strPath.c_str(), 720, 486, false);
    if (!cContext.LoadFile())
    {
        const std::string strError = WithoutFileName(cContext.GetError(), strPath);
        return strError.empty() ? std::string("it cannot be read as an FBX scene") : strError;
    }
    // The scene was opened by the cut path, while the level still carries its full file name,
    // which is where the selection after the "#" comes from.
    cContext.FillMeshData(&sLod);
    return std::string();
}

// Reads the file of one level (strPath: its name without a "#Name" ending) by its extension; why
// nothing could be read, when the file cannot be opened or its reader says so.
std::string ReadLevelFile(CAssets::SMesh* pMesh, SMeshInfo::SLod& sLod, const std::string& strPath)
{
    std::string strReason;
    long long nSize = 0;
    const int nFile = OrlOpenRegularFile(strPath, strReason, nSize);
    if (nFile < 0)
        return strReason;
    // The file is opened here to get a precise reason when that fails. The handle is closed at
    // once because the readers below start from a path or from the level, not from an open file.
    OrlCloseFile(nFile);
    const std::string strExtension = UpperExtension(strPath);
    if (strExtension == "DVH" || strExtension == "OBJ")
    {
        OrlTextScanner cScanner;
        cScanner.SetReadIntsAsFloats(true);
        cScanner.SetSpaceDelimiter(true);
        cScanner.SetQuotesDelimitStrings(true);
        if (!cScanner.Open(strPath.c_str()))
            return "it cannot be opened";
        if (strExtension == "DVH")
            CAssets::LoadDVHFile(cScanner, pMesh, sLod);
        else
            CAssets::LoadOBJFile(cScanner, pMesh, sLod);
        cScanner.Close();
    }
    else if (strExtension == "XML")
        CAssets::LoadRawFile(pMesh, sLod);
    else
        return FillLevelFromScene(sLod, strPath);
    // An empty reason does not promise any geometry; LoadMesh decides that from the vertices and
    // faces it finds in the level.
    return std::string();
}

// Prints a warning once among the calls that share setTold.
void TellOnce(std::set<std::string>& setTold, const std::string& strMessage)
{
    // The console is tested first, so a message that could not be printed is not recorded as told.
    // The "%s" keeps percent signs in a file name from being taken as format codes.
    if (OrlSysApp::m_pOrlSysApp != nullptr && setTold.insert(strMessage).second)
        OrlSysApp::m_pOrlSysApp->PrintToConsole("%s", strMessage.c_str());
}

// Clears the geometry and what was derived from it, but leaves the file name, the flags and
// m_fOrigScale. LoadMesh depends on the name surviving, since it empties a level just before
// reading its file.
void EmptyLevel(SMeshInfo::SLod& sLod)
{
    sLod.m_vVertices.clear();
    sLod.m_vTriangles.clear();
    sLod.m_vQuads.clear();
    sLod.m_vDistanceScales.clear();
    sLod.ReleaseQueries();
    sLod.m_cExtents.MakeEmpty();
    sLod.m_cOrigExtents.MakeEmpty();
    sLod.m_v3dAnchors.clear();
}

bool IndexInside(int nIndex, std::size_t uiVertices)
{
    return nIndex >= 0 && static_cast<std::size_t>(nIndex) < uiVertices;
}

// True when the angle between the face vector and the vertex normals' sum exceeds 90 degrees.
bool FacesAgainstNormals(const OrlVec3& vecFace, OrlVec3 vecNormals)
{
    const float fNormals = vecNormals.Length();
    const float fFace = vecFace.Length();
    // A missing normal or a face without area gives no direction to compare, so the winding is
    // left as it is.
    if (fNormals * fFace == 0.0f)
        return false;
    const float c = vecFace.Dot(vecNormals) / (fNormals * fFace);
    // Rounding can push the cosine slightly past 1 or -1, where acos returns NaN and the
    // comparison would fail; both ends are therefore settled before acos is called.
    return c <= -1.0f || (c < 1.0f && std::acos(c) * 57.295776f > 90.0f);
}

// Orients, cleans and completes one freshly read level (steps after the read); false when it is empty
// after the clean-up.
bool PrepareLevel(CAssets::SMesh& sMesh, int nLod, const SChange& sChange)
{
    // The level must be freshly read: a second run would apply the axis change again and add to
    // the tangent sums once more.
    SMeshInfo::SLod& sLod = sMesh.m_vLods[static_cast<std::size_t>(nLod)];
    const std::size_t uiVertices = sLod.m_vVertices.size();
    // Vertices are turned before any face is looked at, because the area, winding and tangent
    // steps below all work on the new positions and normals.
    for (SMeshAssetVertex& sVertex : sLod.m_vVertices)
    {
        sVertex.m_vecPosition = sChange.Apply(sVertex.m_vecPosition);
        sVertex.m_vecNormal = sChange.Apply(sVertex.m_vecNormal);
        if (sMesh.m_bFlipNormals)
            sVertex.m_vecNormal = -sVertex.m_vecNormal;
        // PrepareReadLevel does not call ZeroNonFiniteValues as LoadMesh does, so this test keeps
        // NaN coordinates out of the tangent sums.
        if (std::isnan(sVertex.m_vecTexCoords.x) || std::isnan(sVertex.m_vecTexCoords.y))
            sVertex.m_vecTexCoords = OrlVec2(0.0f, 0.0f);
    }

    // Faces are kept in their order by moving each kept one down over the dropped ones: one pass.
    std::vector<int>& vTriangles = sLod.m_vTriangles;
    std::size_t uiKept = 0;
    for (std::size_t r = 0; r + 2 < vTriangles.size(); r += 3)
    {
        if (sChange.bReverse)
            std::swap(vTriangles[r + 1], vTriangles[r + 2]);
        // The corners are copied out before the write below. As uiKept never runs ahead of r, a
        // kept face lands on its own place or on one already handled.
        const int a = vTriangles[r], b = vTriangles[r + 1], c = vTriangles[r + 2];
        bool bDrop =
            !IndexInside(a, uiVertices) || !IndexInside(b, uiVertices) || !IndexInside(c, uiVertices);
        OrlVec3 vecFace(0.0f, 0.0f, 0.0f);
        if (!bDrop)
        {
            const OrlVec3& P = sLod.m_vVertices[static_cast<std::size_t>(a)].m_vecPosition;
            const OrlVec3& Q = sLod.m_vVertices[static_cast<std::size_t>(b)].m_vecPosition;
            const OrlVec3& S = sLod.m_vVertices[static_cast<std::size_t>(c)].m_vecPosition;
            vecFace = (Q - P).Cross(S - P);
            // The squared length of the cross product is the square of twice the area, in file
            // units. A right triangle with legs of 0.01 gives 1e-8 and stays; one with legs of
            // 0.0005 gives about 6e-14 and goes. Written as a negated comparison, the test also
            // drops a face whose area is NaN.
            bDrop = !(vecFace.Dot(vecFace) >= 1e-12f);
        }
        if (bDrop)
            continue;
        const std::size_t i = uiKept;
        uiKept += 3;
        vTriangles[i] = a;
        vTriangles[i + 1] = b;
        vTriangles[i + 2] = c;
        SMeshAssetVertex& sP = sLod.m_vVertices[static_cast<std::size_t>(a)];
        SMeshAssetVertex& sQ = sLod.m_vVertices[static_cast<std::size_t>(b)];
        SMeshAssetVertex& sS = sLod.m_vVertices[static_cast<std::size_t>(c)];
        // The vertex references keep the old corner order after this swap. That does no harm where
        // d is not zero: exchanging Q and S changes the sign of both d and the vectors divided by
        // it.
        if (sMesh.m_bFixWinding &&
            FacesAgainstNormals(vecFace, sP.m_vecNormal + sQ.m_vecNormal + sS.m_vecNormal))
            std::swap(vTriangles[i + 1], vTriangles[i + 2]);
        const OrlVec3 e = sQ.m_vecPosition - sP.m_vecPosition;
        const OrlVec3 g = sS.m_vecPosition - sP.m_vecPosition;
        const float du = sQ.m_vecTexCoords.x - sP.m_vecTexCoords.x;
        const float dv = sQ.m_vecTexCoords.y - sP.m_vecTexCoords.y;
        const float du2 = sS.m_vecTexCoords.x - sP.m_vecTexCoords.x;
        const float dv2 = sS.m_vecTexCoords.y - sP.m_vecTexCoords.y;
        // Solves the two edges for their directions in texture space. With e = (1, 0, 0), g = (0,
        // 1, 0) and coordinates (0, 0), (1, 0) and (0, 1), d is 1, the binormal (0, 1, 0) and the
        // tangent sum (-1, 0, 0). ScaleAndFinishLevel later derives the final tangent from the
        // binormal and the normal.
        const float d = du * dv2 - du2 * dv;
        OrlVec3 vecBinormal = g * du - e * du2;
        OrlVec3 vecTangent = g * dv - e * dv2;
        // Faces whose texture coordinates fall on a line or a point have d = 0; the undivided
        // vectors are used then, which avoids infinities.
        if (d != 0.0f)
        {
            vecBinormal = vecBinormal / d;
            vecTangent = vecTangent / d;
        }
        for (SMeshAssetVertex* pVertex : {&sP, &sQ, &sS})
        {
            // Shared vertices collect a sum over their faces. It is not averaged, since only its
            // direction counts once it is normalised.
            pVertex->m_vecBinormal = pVertex->m_vecBinormal + vecBinormal;
            pVertex->m_vecTangent = pVertex->m_vecTangent + vecTangent;
        }
    }
    // One or two surplus indices at the end of the list, too few for a face, disappear here as
    // well.
    vTriangles.resize(uiKept);

    std::vector<int>& vQuads = sLod.m_vQuads;
    uiKept = 0;
    for (std::size_t r = 0; r + 3 < vQuads.size(); r += 4)
    {
        // Exchanging corners 1 and 3 turns a, b, c, d into a, d, c, b, which reverses the
        // direction and keeps the first corner and the a-c diagonal.
        if (sChange.bReverse)
            std::swap(vQuads[r + 1], vQuads[r + 3]);
        bool bDrop = false;
        for (int k = 0; k < 4; ++k)
            bDrop = bDrop || !IndexInside(vQuads[r + static_cast<std::size_t>(k)], uiVertices);
        OrlVec3 vecSum(0.0f, 0.0f, 0.0f);
        OrlVec3 vecNormals(0.0f, 0.0f, 0.0f);
        if (!bDrop)
        {
            const SMeshAssetVertex* apCorner[4];
            for (int k = 0; k < 4; ++k)
                apCorner[k] =
                    &sLod.m_vVertices[static_cast<std::size_t>(vQuads[r + static_cast<std::size_t>(k)])];
            const OrlVec3& P = apCorner[0]->m_vecPosition;
            // The quad is judged as two triangles along the diagonal from corner 0 to corner 2.
            // Each half with an area adds a vector of length one, so a large half does not
            // outweigh a small one.
            const OrlVec3 avecHalves[2] = {
                (apCorner[1]->m_vecPosition - P).Cross(apCorner[2]->m_vecPosition - P),
                (apCorner[2]->m_vecPosition - P).Cross(apCorner[3]->m_vecPosition - P)};
            bool bAnyHalf = false;
            for (const OrlVec3& vecHalf : avecHalves)
            {
                const float fSquared = vecHalf.Dot(vecHalf);
                if (fSquared > 1e-12f)
                {
                    vecSum = vecSum + vecHalf / std::sqrt(fSquared);
                    bAnyHalf = true;
                }
            }
            for (const SMeshAssetVertex* pCorner : apCorner)
                vecNormals = vecNormals + pCorner->m_vecNormal;
            // One collapsed half is acceptable, as in a quad that is really a triangle. If both
            // are collapsed, or they face opposite ways and their unit vectors cancel, no usable
            // direction remains and the quad goes.
            bDrop = !bAnyHalf || !(vecSum.Dot(vecSum) >= 1e-12f);
        }
        if (bDrop)
            continue;
        const std::size_t i = uiKept;
        uiKept += 4;
        // Copying a range onto itself is not allowed for std::copy, hence the test; copying down
        // to an earlier place is fine even where the ranges overlap.
        if (i != r)
            std::copy(vQuads.begin() + static_cast<std::ptrdiff_t>(r),
                      vQuads.begin() + static_cast<std::ptrdiff_t>(r + 4),
                      vQuads.begin() + static_cast<std::ptrdiff_t>(i));
        if (sMesh.m_bFixWinding && FacesAgainstNormals(vecSum, vecNormals))
            std::swap(vQuads[i + 1], vQuads[i + 3]);
    }
    vQuads.resize(uiKept);
    // Vertices that no kept face uses are not removed, so the vertex count alone would say nothing
    // about success.
    return !sLod.m_vVertices.empty() && (!vTriangles.empty() || !vQuads.empty());
}

// Extents, radius, scaling, tangent frames and anchors of a prepared level.
void ScaleAndFinishLevel(CAssets::SMesh& sMesh, int nLod, const SChange& sChange)
{
    SMeshInfo::SLod& sLod = sMesh.m_vLods[static_cast<std::size_t>(nLod)];
    const SMeshInfo::SLod& sFirst = sMesh.m_vLods[0];
    sLod.m_cOrigExtents.MakeEmpty();
    float fRadius = 0.0f;
    for (const SMeshAssetVertex& sVertex : sLod.m_vVertices)
    {
        // The radius is the largest distance from the origin, not from the middle of the box;
        // scaling therefore never shifts the mesh.
        sLod.m_cOrigExtents.ExpandAround(sVertex.m_vecPosition);
        fRadius = std::max(fRadius, sVertex.m_vecPosition.Length());
    }
    // The box takes in the origin and, for later levels, the box of the first level, so it can be
    // larger than the geometry of this level.
    sLod.m_cOrigExtents.ExpandAround(OrlVec3(0.0f, 0.0f, 0.0f));
    if (nLod > 0 && sFirst.m_cOrigExtents.IsValid())
    {
        sLod.m_cOrigExtents.ExpandAround(sFirst.m_cOrigExtents.m_vecMin);
        sLod.m_cOrigExtents.ExpandAround(sFirst.m_cOrigExtents.m_vecMax);
    }
    // This must be stored before the next line reads the first level's radius: for level 0 both
    // are the same field, and the old radius would be used otherwise.
    sLod.m_fOrigScale = fRadius;
    const float fFirstRadius = sFirst.m_fOrigScale;
    // A unitized level is brought to radius 1 by itself: radius 4 gives k = 0.25. Otherwise the
    // first level sets the scale for all: with a first radius of 4, a level of radius 5 also gets
    // 0.25 and reaches 1.25, which keeps the levels in proportion.
    float k = 0.0f;
    if (fRadius == 0.0f)
        k = (!sMesh.m_bUnitized && fFirstRadius != 0.0f) ? 1.0f / fFirstRadius : 0.0f;
    else if (sMesh.m_bUnitized)
        k = 1.0f / fRadius;
    else
        k = fFirstRadius != 0.0f ? 1.0f / fFirstRadius : 0.0f;
    // A zero scale puts every point at the origin; the bounds follow it (rather than multiplying bounds
    // that an earlier level left infinite by zero, which gives NaN).
    sLod.m_cExtents = k == 0.0f ? OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 0.0f))
                                : OrlBox3(sLod.m_cOrigExtents.m_vecMin * k, sLod.m_cOrigExtents.m_vecMax * k);
    for (SMeshAssetVertex& sVertex : sLod.m_vVertices)
    {
        sVertex.m_vecPosition = sVertex.m_vecPosition * k;
        // Rebuilds a square frame around the normal from the summed binormal. With normal (0, 0,
        // 1) and sum (0, 2, 1), the tangent becomes (1, 0, 0) and the binormal (0, 1, 0); the part
        // along the normal drops out. Zero vectors are left as they are, not normalised.
        OrlVec3 vecTangent = sVertex.m_vecBinormal.Cross(sVertex.m_vecNormal);
        if (vecTangent.Length() != 0.0f)
            vecTangent.Normalize();
        OrlVec3 vecBinormal = sVertex.m_vecNormal.Cross(vecTangent);
        if (vecBinormal.Length() != 0.0f)
            vecBinormal.Normalize();
        // The binormal was computed from the tangent before this sign change, so a reversed mesh
        // gets a frame of the opposite handedness.
        sVertex.m_vecTangent = sChange.bReverse ? -vecTangent : vecTangent;
        sVertex.m_vecBinormal = vecBinormal;
        CAssets::CorrectBinormalTangentProblems(sVertex);
    }

    if (!sLod.m_v3dAnchors.empty())
    {
        // The search structure is prepared after the loop above because the anchors are looked up
        // among the scaled positions.
        sMesh.PrepareForOctree(nLod);
        for (SMeshInfo::S3dAnchor& sAnchor : sLod.m_v3dAnchors)
        {
            sAnchor.m_vecPosition = sChange.Apply(sAnchor.m_vecPosition);
            OrlVec3 avecRows[3];
            for (int r = 0; r < 3; ++r)
                avecRows[r] =
                    sChange.Apply(OrlVec3(sAnchor.m_afRotation[3 * r], sAnchor.m_afRotation[3 * r + 1],
                                          sAnchor.m_afRotation[3 * r + 2]));
            // Ortho-normalised: the first row kept in direction, the others made square to it.
            avecRows[0].Normalize();
            // The third row is rebuilt from the other two, so the frame stays right-handed even
            // after a mirroring change: orientation 8 turns the identity's last row into (0, 0,
            // -1), and the cross product brings back (0, 0, 1).
            avecRows[2] = avecRows[0].Cross(avecRows[1]);
            avecRows[2].Normalize();
            avecRows[1] = avecRows[2].Cross(avecRows[0]);
            for (int r = 0; r < 3; ++r)
            {
                sAnchor.m_afRotation[3 * r] = avecRows[r].x;
                sAnchor.m_afRotation[3 * r + 1] = avecRows[r].y;
                sAnchor.m_afRotation[3 * r + 2] = avecRows[r].z;
            }
            // The anchor's position in the scaled level.
            const OrlVec3 vecPoint = sAnchor.m_vecPosition * k;
            OrlVec3 vecClosest(0.0f, 0.0f, 0.0f);
            float fDistance = 0.0f;
            // The skin answers the triangle's position in the index list (three per triangle).
            const int nFirst = sMesh.FindClosestTriangleOctree(vecPoint, vecClosest, fDistance, true, nLod);
            sAnchor.m_nIndex = nFirst;
            // Without a usable triangle the anchor keeps its turned position in file units. Once a
            // triangle is found, the same field holds weights instead, so m_nIndex has to be
            // looked at before m_vecPosition.
            if (nFirst < 0 || static_cast<std::size_t>(nFirst) + 2 >= sLod.m_vTriangles.size())
                continue;
            const std::size_t uiFirst = static_cast<std::size_t>(nFirst);
            // The vertex indices need no check here, since PrepareLevel has dropped triangles that
            // point outside the list.
            const OrlVec3& P =
                sLod.m_vVertices[static_cast<std::size_t>(sLod.m_vTriangles[uiFirst])].m_vecPosition;
            const OrlVec3& Q =
                sLod.m_vVertices[static_cast<std::size_t>(sLod.m_vTriangles[uiFirst + 1])].m_vecPosition;
            const OrlVec3& S =
                sLod.m_vVertices[static_cast<std::size_t>(sLod.m_vTriangles[uiFirst + 2])].m_vecPosition;
            // Barycentric weights of the closest point (P's weight is one minus the others).
            const OrlVec3 v0 = Q - P, v1 = S - P, v2 = vecClosest - P;
            const float d00 = v0.Dot(v0), d01 = v0.Dot(v1), d11 = v1.Dot(v1), d20 = v2.Dot(v0),
                        d21 = v2.Dot(v1);
            // For P (0, 0, 0), Q (1, 0, 0), S (0, 1, 0) and the closest point (0.25, 0.5, 0), the
            // denominator is 1, fWq 0.25 and fWs 0.5, stored as (0.25, 0.25, 0.5). A zero
            // denominator puts the whole weight on P.
            const float fDenominator = d00 * d11 - d01 * d01;
            const float fWq = fDenominator != 0.0f ? (d11 * d20 - d01 * d21) / fDenominator : 0.0f;
            const float fWs = fDenominator != 0.0f ? (d00 * d21 - d01 * d20) / fDenominator : 0.0f;
            sAnchor.m_vecPosition = OrlVec3(1.0f - fWq - fWs, fWq, fWs);
            OrlVec3 vecA = P - Q, vecB = S - Q;
            vecA.Normalize();
            vecB.Normalize();
            // Taken from Q, this normal points opposite to the face vector in PrepareLevel: the
            // triangle above gives (0, 0, -1) here, and the tangent (0, -1, 0).
            OrlVec3 vecNormal = vecA.Cross(vecB);
            vecNormal.Normalize();
            OrlVec3 vecEdge = Q - P;
            vecEdge.Normalize();
            OrlVec3 vecTangent = vecNormal.Cross(vecEdge);
            vecTangent.Normalize();
            const float afFrame[6] = {vecNormal.x,  vecNormal.y,  vecNormal.z,
                                      vecTangent.x, vecTangent.y, vecTangent.z};
            // The six floats are stored as raw bytes, normal first and then tangent; code that
            // reads them back must keep this order.
            std::memcpy(sAnchor.m_aucReserved, afFrame, sizeof(afFrame));
        }
    }
}
} // namespace

bool CAssets::LoadMesh(SMesh* pMesh, int nLod, std::set<std::string>* pTold)
{
    // Levels that share a file tell what is wrong with it once.
    std::set<std::string> setTold;
    if (pTold == nullptr)
        pTold = &setTold;
    // An nLod of -1 stands for all three levels, 0 to 2 for a single one. The loops below index
    // three levels without further checks.
    if (pMesh == nullptr || pMesh->m_vLods.size() < 3 || nLod < -1 || nLod > 2)
        return false;
    SMesh& sMesh = *pMesh;
    sMesh.m_bUnwrappedUVs = true;
    const auto InScope = [nLod](int n) { return nLod == -1 || nLod == n; };

    if (sMesh.m_bEmbedded)
    {
        bool bAnyFaces = false;
        for (int n = 0; n < 3; ++n)
        {
            if (!InScope(n))
                continue;
            SMeshInfo::SLod& sLod = sMesh.m_vLods[static_cast<std::size_t>(n)];
            ComputeMeshDistanceScales(sLod);
            // The quads are kept only if the triangle list is exactly as long as their split would
            // make it. A quad 0, 1, 2, 3 counts two halves and 0, 1, 2, 2 just one, so these two
            // call for 9 indices; with any other length the quads are discarded.
            if (sMesh.m_nCutoutMaterialId >= 0 && !sLod.m_vQuads.empty())
            {
                std::size_t uiHalves = 0;
                for (std::size_t q = 0; q + 3 < sLod.m_vQuads.size(); q += 4)
                {
                    const int* p = &sLod.m_vQuads[q];
                    uiHalves += (p[0] != p[1] && p[1] != p[2] && p[0] != p[2]) ? 1 : 0;
                    uiHalves += (p[0] != p[2] && p[2] != p[3] && p[0] != p[3]) ? 1 : 0;
                }
                if (3 * uiHalves != sLod.m_vTriangles.size())
                    sLod.m_vQuads.clear();
            }
            EnsureBothKindsOfIndices(sLod, true);
            HandleUnwrappedUVs(sMesh, sLod);
            sLod.m_bValid = !sLod.m_vVertices.empty() && !sLod.m_vTriangles.empty();
            bAnyFaces = bAnyFaces || sLod.m_bValid;
        }
        // Embedded geometry is judged by its data.
        return bAnyFaces;
    }

    const SChange sChange = MakeChange(sMesh.m_nOrient, sMesh.m_nFlip, sMesh.m_bFlipNormals);
    bool bAllLoaded = true;
    bool bAny = false;
    for (int n = 0; n < 3; ++n)
    {
        if (!InScope(n))
            continue;
        bAny = true;
        SMeshInfo::SLod& sLod = sMesh.m_vLods[static_cast<std::size_t>(n)];
        // Unless the mesh is unitized, levels 1 and 2 are scaled by the first level's radius, so
        // replacing level 0 changes their scale too. They go back to file units before that radius
        // is overwritten and are scaled again afterwards, even when nLod asks for level 0 alone.
        const bool bFirstGovernsOthers = n == 0 && !sMesh.m_bUnitized;
        if (bFirstGovernsOthers)
            for (int m = 1; m < 3; ++m)
                ReturnLodMeshToOriginalSize(sMesh, sMesh.m_vLods[static_cast<std::size_t>(m)]);
        EmptyLevel(sLod);
        const std::string strPath = CutPath(sLod.m_strFilename);
        std::string strReason = strPath.empty() ? std::string() : ReadLevelFile(&sMesh, sLod, strPath);
        // This has to come before the level is prepared, as a single NaN or infinity would spread
        // into the radius, the box and the scale.
        if (const std::size_t uiNonFinite = sLod.ZeroNonFiniteValues())
            TellOnce(*pTold, "<warning>Mesh [" + strPath + "] holds " + std::to_string(uiNonFinite) +
                                 " value(s) that are not finite numbers; they were read as 0.\n");
        bool bLoaded = !sLod.m_vVertices.empty() && (!sLod.m_vTriangles.empty() || !sLod.m_vQuads.empty());
        if (!bLoaded && strReason.empty())
            strReason = "it holds no faces";
        if (bLoaded)
        {
            // Done before the clean-up, so that PrepareLevel checks the indices of both lists.
            EnsureBothKindsOfIndices(sLod, false);
            // Emptiness is judged after the degenerate faces are gone.
            bLoaded = PrepareLevel(sMesh, n, sChange);
            if (!bLoaded)
                strReason = "all its faces are degenerate";
        }
        if (!bLoaded)
        {
            // A level without a file name is simply empty: it gives no warning and does not count
            // as a failure.
            if (!strPath.empty())
                TellOnce(*pTold, "<warning>Mesh [" + strPath + "] failed to load: " + strReason + ".\n");
            EmptyLevel(sLod);
            // A box of zero size replaces the empty one that EmptyLevel leaves. If this is the
            // first level, its box then adds nothing to the later ones beyond the origin they
            // already include.
            sLod.m_cExtents = OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 0.0f));
            sLod.m_cOrigExtents = sLod.m_cExtents;
            sLod.m_bKeepGeometry = false;
            sLod.m_bValid = false;
            if (!strPath.empty())
                bAllLoaded = false;
            // The other levels were brought to file units for a new first level: put them back.
            if (bFirstGovernsOthers)
                for (int m = 1; m < 3; ++m)
                    ScaleLodMeshFromOriginalLikeTheFirstOne(sMesh,
                                                            sMesh.m_vLods[static_cast<std::size_t>(m)]);
            continue;
        }
        ScaleAndFinishLevel(sMesh, n, sChange);
        sLod.m_bKeepGeometry = true;
        sLod.m_bValid = true;
        // Both calls work on the finished level, so they follow the scaling.
        ComputeMeshDistanceScales(sLod);
        HandleUnwrappedUVs(sMesh, sLod);
        if (bFirstGovernsOthers)
            for (int m = 1; m < 3; ++m)
                ScaleLodMeshFromOriginalLikeTheFirstOne(sMesh, sMesh.m_vLods[static_cast<std::size_t>(m)]);
    }
    // This is also true when no level in scope names a file.
    return bAny && bAllLoaded;
}

// Gives a level that is already read the same turning and clean-up as LoadMesh, without scaling or
// final tangent frames. False for a level number out of range or when no face is left.
bool CAssets::PrepareReadLevel(SMesh& sMesh, int nLod)
{
    if (nLod < 0 || static_cast<std::size_t>(nLod) >= sMesh.m_vLods.size())
        return false;
    return PrepareLevel(sMesh, nLod, MakeChange(sMesh.m_nOrient, sMesh.m_nFlip, sMesh.m_bFlipNormals));
}

// Reads one level without a mesh around it: nothing is turned, scaled or checked for degenerate
// faces. The level is not emptied first, so the caller should pass a fresh one.
bool CAssets::LoadMeshSingle(SMeshInfo::SLod* pLod)
{
    if (pLod == nullptr || pLod->m_strFilename.empty())
        return false;
    SMeshInfo::SLod& sLod = *pLod;
    const std::string strExtension = UpperExtension(sLod.m_strFilename);
    if (strExtension == "DVH" || strExtension == "OBJ")
    {
        OrlTextScanner cScanner;
        cScanner.SetReadIntsAsFloats(true);
        cScanner.SetSpaceDelimiter(true);
        cScanner.SetQuotesDelimitStrings(true);
        if (cScanner.Open(sLod.m_strFilename.c_str()))
        {
            if (strExtension == "DVH")
                LoadDVHFile(cScanner, nullptr, sLod);
            else
                LoadOBJFile(cScanner, nullptr, sLod);
            cScanner.Close();
        }
    }
    else if (strExtension == "XML")
        LoadRawFile(nullptr, sLod);
    else
        FillLevelFromScene(sLod, CutPath(sLod.m_strFilename));
    const std::size_t uiVertices = sLod.m_vVertices.size();
    for (std::size_t q = 0; q + 3 < sLod.m_vQuads.size(); q += 4)
    {
        const int a = sLod.m_vQuads[q], b = sLod.m_vQuads[q + 1], c = sLod.m_vQuads[q + 2],
                  d = sLod.m_vQuads[q + 3];
        // Quads are split along the diagonal from b to d: 4, 5, 6, 7 gives 4, 5, 7 and 5, 6, 7. A
        // half that repeats an index is skipped, so 4, 5, 6, 6 gives just 4, 5, 6.
        if (a != b && b != d && a != d)
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {a, b, d});
        if (b != c && c != d && b != d)
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {b, c, d});
    }
    sLod.m_vQuads.clear();
    (void)uiVertices;
    for (const SMeshAssetVertex& sVertex : sLod.m_vVertices)
        sLod.m_cExtents.ExpandAround(sVertex.m_vecPosition);
    return !sLod.m_vVertices.empty() && !sLod.m_vTriangles.empty();
}

void CAssets::SetCollectionOnMesh(SMesh* pMesh, bool bOn)
{
    if (pMesh == nullptr || pMesh->m_bCollection == bOn)
        return;
    pMesh->m_bCollection = bOn;
    if (!bOn)
    {
        // Turning the mark on threw the geometry away, so all levels are read again from the file
        // names that were kept.
        LoadMesh(pMesh, -1);
        return;
    }
    pMesh->m_anCollectionData[0] = pMesh->m_anCollectionData[1] = 0;
    for (float& f : pMesh->m_afCollectionData)
        f = 0.0f;
    for (SMeshInfo::SLod& sLod : pMesh->m_vLods)
    {
        sLod.m_vVertices.clear();
        sLod.m_vTriangles.clear();
        sLod.m_vQuads.clear();
        sLod.m_vDistanceScales.clear();
        sLod.m_cExtents.MakeEmpty();
        sLod.m_cOrigExtents.MakeEmpty();
    }
}

void CAssets::UpgradeMeshToV8AndAssignToMaterial(int nMaterialId, int nMeshId, bool bUpgradeMesh)
{
    // The material is linked to the mesh id even when no upgrade is asked for or no such mesh
    // exists.
    if (SMaterial* pMaterial = FindMaterial(nMaterialId))
        pMaterial->m_nCutoutMeshId = nMeshId;
    SMesh* pMesh = bUpgradeMesh ? FindMesh(nMeshId) : nullptr;
    if (pMesh == nullptr)
        return;
    // Each entry toggles the negation of y in MakeChange's flip table: 0 (none) becomes 2 (y), and
    // 5 (x and z) becomes 7 (all three). Applied twice the table gives the old code back, so a
    // mesh must go through it just once.
    static const int c_anFlips[8] = {2, 4, 0, 6, 1, 7, 3, 5};
    if (pMesh->m_nFlip >= 0 && pMesh->m_nFlip <= 7)
        pMesh->m_nFlip = c_anFlips[pMesh->m_nFlip];
    pMesh->m_vecWind = OrlVec3(0.0f, 1.0f, 0.0f);
    // The reload comes last because the new flip code takes effect only when the files are read
    // again.
    LoadMesh(pMesh, -1);
}

// Reads into the first level without turning, scaling or emptying it. True means that the file
// could be opened, not that it held any faces.
bool CAssets::LoadDVHForGenericUse(const std::string& strPath, SMeshInfo& sInfo)
{
    if (strPath.empty() || sInfo.m_vLods.empty())
        return false;
    OrlTextScanner cScanner;
    cScanner.SetReadIntsAsFloats(true);
    cScanner.SetSpaceDelimiter(true);
    cScanner.SetQuotesDelimitStrings(true);
    if (!cScanner.Open(strPath.c_str()))
        return false;
    LoadDVHFile(cScanner, nullptr, sInfo.m_vLods[0]);
    cScanner.Close();
    return true;
}

std::vector<std::string> CAssets::GetUnreconciledMeshes() const
{
    std::vector<std::string> vOut;
    for (const SMesh& sMesh : m_vMeshes)
    {
        if (sMesh.m_bEmbedded)
            continue;
        for (std::size_t n = 0; n < sMesh.m_vLods.size() && n < 3; ++n)
        {
            const SMeshInfo::SLod& sLod = sMesh.m_vLods[n];
            std::error_code cError;
            // Lists levels that have a file name but no loaded geometry and whose file is not
            // found; a file that exists but failed to read is not listed. The error code keeps
            // exists from throwing, and a path it cannot examine counts as missing. The check uses
            // the cut path, while the entry shows the full name, as in "Rock: rock.fbx#Low".
            if (!sLod.m_bKeepGeometry && !sLod.m_strFilename.empty() &&
                !std::filesystem::exists(CutPath(sLod.m_strFilename), cError))
                vOut.push_back(sMesh.m_strName + ": " + sLod.m_strFilename);
        }
    }
    return vOut;
}
