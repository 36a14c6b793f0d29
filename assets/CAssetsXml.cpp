// The library's element of a model document: every material, mesh, roughness asset and mask, with file
// names relative to the document or copied beside it, and mesh geometry embedded where asked.
#include "assets/CAssets.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Dumps the vector's memory as one named data element, so the struct layout of T is part of the
// document format, and a changed, reordered or padded member changes the bytes. T has to be
// plainly copyable and free of pointers. The element count is not in the block; callers that need
// it write it as an attribute. std::vector<bool> has no such memory, which is why masks go through
// MaskText.
template <typename T>
void WriteBlock(OrlXMLInterface* pXml, const char* szName, const std::vector<T>& vValues)
{
    // data() of an empty vector may be null, so a static byte gives WriteData a real address to go
    // with the length of zero.
    static const char c_cNothing = 0;
    const char* pData = vValues.empty() ? &c_cNothing : reinterpret_cast<const char*>(vValues.data());
    pXml->WriteData(szName, pData, static_cast<unsigned>(vValues.size() * sizeof(T)));
}

// Writes one level's geometry below the current node. SaveMeshElement calls it with the Mesh node
// current for level 0 and with a Lod_n node current for levels 1 and 2. Counts go first as
// attributes, then the raw blocks they describe.
void SaveEmbeddedData(OrlXMLInterface* pXml, const SMeshInfo::SLod& sLod)
{
    // Either triangles or quads are enough, but a level without vertices or without both index
    // lists leaves no EmbeddedData_v7 node at all, even where the mesh is marked as embedded.
    if (sLod.m_vVertices.empty() || (sLod.m_vTriangles.empty() && sLod.m_vQuads.empty()))
        return;
    if (!pXml->AddAndMoveToChildNode("EmbeddedData_v7"))
        return;
    // These counts are elements, not bytes: 100 vertices write NumVertices 100 and a block of 100
    // * sizeof(vertex) bytes.
    pXml->WriteIntAttribute("NumVertices", static_cast<int>(sLod.m_vVertices.size()));
    pXml->WriteIntAttribute("NumIndices", static_cast<int>(sLod.m_vTriangles.size()));
    pXml->WriteIntAttribute("NumQuadIndices", static_cast<int>(sLod.m_vQuads.size()));
    pXml->WriteIntAttribute("NumAnchors", static_cast<int>(sLod.m_vAnchors.size()));
    pXml->WriteIntAttribute("NumLayers", static_cast<int>(sLod.m_vLayers.size()));
    WriteBlock(pXml, "Vertices", sLod.m_vVertices);
    WriteBlock(pXml, "Indices", sLod.m_vTriangles);
    WriteBlock(pXml, "QuadIndices", sLod.m_vQuads);
    // Both boxes are written as raw OrlBox3 memory, so they depend on its layout just as the
    // blocks above depend on theirs.
    pXml->WriteData("Extents", reinterpret_cast<const char*>(&sLod.m_cExtents), sizeof(OrlBox3));
    pXml->WriteData("OrigExtents", reinterpret_cast<const char*>(&sLod.m_cOrigExtents), sizeof(OrlBox3));
    pXml->WriteFloat("OrigScale", sLod.m_fOrigScale);
    // NumAnchors is written even at zero; the block itself is left out then.
    if (!sLod.m_vAnchors.empty())
        WriteBlock(pXml, "Anchors", sLod.m_vAnchors);
    // The geometry is not read again from a file, so the anchors that reading made are kept with it
    // (written only where a level has them, so other documents keep their bytes).
    if (!sLod.m_vOrientedAnchors.empty())
    {
        pXml->WriteIntAttribute("NumOrientedAnchors", static_cast<int>(sLod.m_vOrientedAnchors.size()));
        WriteBlock(pXml, "OrientedAnchors", sLod.m_vOrientedAnchors);
    }
    if (!sLod.m_v3dAnchors.empty())
    {
        pXml->WriteIntAttribute("NumAnchors3D", static_cast<int>(sLod.m_v3dAnchors.size()));
        WriteBlock(pXml, "Anchors3D", sLod.m_v3dAnchors);
    }
    for (size_t n = 0; n < sLod.m_vLayers.size(); ++n)
    {
        // One value per vertex, whatever the layer holds.
        std::vector<float> vLayer = sLod.m_vLayers[n];
        // Works on a copy, so the mesh keeps its layer as it is. A short layer is filled with
        // zeros and a long one is cut: with 100 vertices, 80 values gain 20 zeros and 120 values
        // lose the last 20.
        vLayer.resize(sLod.m_vVertices.size(), 0.0f);
        // Names run Layer0, Layer1 and so on up to NumLayers - 1.
        WriteBlock(pXml, ("Layer" + std::to_string(n)).c_str(), vLayer);
    }
    pXml->MoveToParent();
}

// Four grid bits a letter, "A" plus b0 + 2 b1 + 4 b2 + 8 b3; an unfinished last group takes zero bits.
std::string MaskText(const std::vector<bool>& vMask)
{
    std::string strText;
    // Rounds up to whole groups of four: 10 bits need (10 + 3) / 4 = 3 letters.
    strText.reserve((vMask.size() + 3) / 4);
    for (size_t i = 0; i < vMask.size(); i += 4)
    {
        // The bits 1, 0, 1, 1 give 1 + 4 + 8 = 13, the letter N. The value stays in 0 to 15, so
        // the text uses only A to P.
        int nValue = 0;
        // The second condition stops inside an unfinished group: with 6 bits, the group at i = 4
        // reads bits 4 and 5 only.
        for (size_t b = 0; b < 4 && i + b < vMask.size(); ++b)
            nValue |= vMask[i + b] ? 1 << b : 0;
        strText += static_cast<char>('A' + nValue);
    }
    return strText;
}

// Writes the cutout settings of one level as a LODn node: scalars and counts as attributes, arrays
// as blocks. Mask and colours have a short form for the uniform case, and the SolidMask and
// SolidColor attributes tell which form was used.
void SaveCutoutLod(OrlXMLInterface* pXml, const SMeshInfo::SLod& sLod, int nLod)
{
    if (!pXml->AddAndMoveToChildNode("LOD" + std::to_string(nLod)))
        return;
    // An empty mask counts as solid, the same as one with every bit set. A mask with every bit
    // clear is not solid and is written in full.
    const bool bSolidMask =
        sLod.m_vCutoutMask.empty() ||
        std::all_of(sLod.m_vCutoutMask.begin(), sLod.m_vCutoutMask.end(), [](bool b) { return b; });
    // Without colours the first colour is taken as white. std::all_of is true for an empty range,
    // so that case also becomes a solid colour and writes 1.0 for red, green and blue.
    const std::uint32_t uiFirstColor = sLod.m_vCutoutColors.empty() ? 0xFFFFFFFFu : sLod.m_vCutoutColors[0];
    const bool bSolidColor = std::all_of(sLod.m_vCutoutColors.begin(), sLod.m_vCutoutColors.end(),
                                         [uiFirstColor](std::uint32_t ui) { return ui == uiFirstColor; });
    pXml->WriteBoolAttribute("TwoSided", sLod.m_bCutoutTwoSided);
    pXml->WriteBoolAttribute("ImproveFolding", sLod.m_bImproveFolding);
    pXml->WriteFloatAttribute("Tessellation", sLod.m_fTessellation);
    pXml->WriteFloatAttribute("EdgeTessellation", sLod.m_fEdgeTessellation);
    pXml->WriteIntAttribute("CutoutStyle", sLod.m_nCutoutStyle);
    pXml->WriteFloatAttribute("SnapTolerance", sLod.m_fSnapTolerance);
    pXml->WriteFloatAttribute("PivotX", sLod.m_vecPivot.x);
    pXml->WriteFloatAttribute("PivotY", sLod.m_vecPivot.y);
    // The attribute Points holds the count and the child element Points the data. Attributes and
    // elements have separate names in XML, so the two don't clash; Anchors, AnchorIds and
    // AnchorSides work the same way.
    pXml->WriteIntAttribute("Points", static_cast<int>(sLod.m_vCutoutPoints.size()));
    pXml->WriteFloatAttribute("Angle", sLod.m_fCutoutAngle);
    pXml->WriteIntAttribute("Anchors", static_cast<int>(sLod.m_vCutoutAnchors.size()));
    pXml->WriteIntAttribute("AnchorIds", static_cast<int>(sLod.m_vAnchorIds.size()));
    pXml->WriteIntAttribute("AnchorSides", static_cast<int>(sLod.m_vAnchorSides.size()));
    pXml->WriteBoolAttribute("SolidMask", bSolidMask);
    pXml->WriteBoolAttribute("SolidColor", bSolidColor);
    // Red sits in the lowest byte: 0xFF8040 gives R = 64 / 255 = 0.251, G = 128 / 255 = 0.502 and
    // B = 255 / 255 = 1.
    if (bSolidColor)
    {
        pXml->WriteFloatAttribute("SolidColorR", static_cast<float>(uiFirstColor & 0xFFu) / 255.0f);
        pXml->WriteFloatAttribute("SolidColorG", static_cast<float>((uiFirstColor >> 8) & 0xFFu) / 255.0f);
        pXml->WriteFloatAttribute("SolidColorB", static_cast<float>((uiFirstColor >> 16) & 0xFFu) / 255.0f);
    }
    pXml->WriteIntAttribute("Layers", static_cast<int>(sLod.m_vCutoutLayers.size()));

    // Written even without points, as a block of length zero, while the three anchor arrays below
    // appear only when they hold something.
    WriteBlock(pXml, "Points", sLod.m_vCutoutPoints);
    if (!sLod.m_vCutoutAnchors.empty())
        WriteBlock(pXml, "Anchors", sLod.m_vCutoutAnchors);
    if (!sLod.m_vAnchorIds.empty())
        WriteBlock(pXml, "AnchorIds", sLod.m_vAnchorIds);
    if (!sLod.m_vAnchorSides.empty())
        WriteBlock(pXml, "AnchorSides", sLod.m_vAnchorSides);
    // The straighten settings are raw struct memory too, so a change to that struct changes this
    // element.
    pXml->WriteData("Straighten", reinterpret_cast<const char*>(&sLod.m_sStraighten),
                    sizeof(sLod.m_sStraighten));
    // Left out for a solid mask, where the SolidMask attribute already says all there is to say.
    if (!bSolidMask)
        pXml->WriteString("Mask", MaskText(sLod.m_vCutoutMask));
    if (!bSolidColor)
        WriteBlock(pXml, "Color", sLod.m_vCutoutColors);
    // These layers are written at their own length; they are not fitted to a vertex count as the
    // embedded mesh layers are.
    for (size_t n = 0; n < sLod.m_vCutoutLayers.size(); ++n)
        WriteBlock(pXml, ("Layer" + std::to_string(n)).c_str(), sLod.m_vCutoutLayers[n]);
    pXml->MoveToParent();
}

// Writes one texture slot of a material. The map is taken by non-const reference because
// ConvertSaveFilename may change its file name to that of the copy.
void SaveMap(OrlXMLInterface* pXml, CAssets::SMaterial::SMap& sMap, EMapLayer eLayer, bool bWithAssets,
             std::map<std::string, std::string>& mapCopies, const std::string& strFolder)
{
    using SMap = CAssets::SMaterial::SMap;
    if (!pXml->AddAndMoveToChildNode("Map"))
        return;
    pXml->WriteStringAttribute("Name", GetMapName(eLayer));
    pXml->WriteFloat("ColorX", sMap.m_vecColor.x);
    pXml->WriteFloat("ColorY", sMap.m_vecColor.y);
    pXml->WriteFloat("ColorZ", sMap.m_vecColor.z);
    // mapCopies is shared by the whole save, so a texture used by several maps or materials is
    // copied once and gets the same name everywhere.
    pXml->WriteString("TexFilename",
                      CAssets::ConvertSaveFilename(sMap.m_strTexFilename, bWithAssets, mapCopies, strFolder));
    pXml->WriteInt("TexSource", sMap.m_nTexSource);
    pXml->WriteFloat("TexBrightness", sMap.m_fTexBrightness);
    pXml->WriteFloat("TexContrast", sMap.m_fTexContrast);
    pXml->WriteFloat("TexSaturation", sMap.m_fTexSaturation);
    pXml->WriteFloat("TexRed", sMap.m_fTexRed);
    pXml->WriteFloat("TexGreen", sMap.m_fTexGreen);
    pXml->WriteFloat("TexBlue", sMap.m_fTexBlue);
    pXml->WriteFloat("TexMin", sMap.m_fTexMin);
    pXml->WriteFloat("TexMax", sMap.m_fTexMax);
    // The flag bits are written as separate named booleans, so the bit positions of SMap's flags
    // don't enter the document.
    pXml->WriteBool("TexEnabled", sMap.HasFlag(SMap::FLAG_ENABLED));
    pXml->WriteBool("TexToLinear", sMap.HasFlag(SMap::FLAG_TO_LINEAR));
    pXml->WriteBool("TexInvert", sMap.HasFlag(SMap::FLAG_INVERT));
    pXml->WriteBool("TexInvertRed", sMap.HasFlag(SMap::FLAG_INVERT_RED));
    pXml->WriteBool("TexInvertGreen", sMap.HasFlag(SMap::FLAG_INVERT_GREEN));
    pXml->WriteBool("TexInvertBlue", sMap.HasFlag(SMap::FLAG_INVERT_BLUE));
    pXml->WriteBool("Normalize", sMap.HasFlag(SMap::FLAG_NORMALIZE));
    pXml->WriteFloat("TexSizeX", sMap.m_vecTexSize.x);
    pXml->WriteFloat("TexSizeY", sMap.m_vecTexSize.y);
    // The generator settings write themselves into the node that is current, so this has to come
    // before MoveToParent.
    sMap.m_sGenerate.Save(pXml);
    pXml->MoveToParent();
}

// Writes one material, or one material group, with its maps. Each AddAndMoveToChildNode that
// succeeds needs exactly one MoveToParent, on the early return as well; a missing one would nest
// all later elements inside this material.
void SaveMaterial(OrlXMLInterface* pXml, CAssets::SMaterial& sMaterial, bool bWithAssets, bool bFileSave,
                  std::map<std::string, std::string>& mapCopies, const std::string& strFolder)
{
    if (!pXml->AddAndMoveToChildNode("Material_v8"))
        return;
    pXml->WriteIntAttribute("ID", sMaterial.m_nId);
    pXml->WriteStringAttribute("Name", sMaterial.m_strName);
    // Comes before the group branch, so groups get a season curve as well as plain materials.
    if (pXml->AddAndMoveToChildNode("SeasonCurve"))
    {
        CSplineProperty::SaveSpline(pXml, &sMaterial.m_cSeasonCurve);
        pXml->MoveToParent();
    }
    // A group is only a weighted list of other materials by ID. It ends here, without sizes,
    // cutout links, preview or maps.
    if (sMaterial.m_bGroup)
    {
        pXml->WriteBool("IsGroup", true);
        pXml->WriteBool("OverrideSeason", sMaterial.m_bOverrideSeason);
        if (pXml->AddAndMoveToChildNode("Members"))
        {
            for (const CAssets::SMaterial::SChild& sChild : sMaterial.m_vChildren)
            {
                if (!pXml->AddAndMoveToChildNode("Member"))
                    continue;
                pXml->WriteInt("ID", sChild.m_nMaterialId);
                pXml->WriteFloat("Weight", sChild.m_fWeight);
                pXml->MoveToParent();
            }
            pXml->MoveToParent();
        }
        // Members has been closed above; this closes the material node itself before the early
        // return.
        pXml->MoveToParent();
        return;
    }
    pXml->WriteBool("TwoSided", sMaterial.m_bTwoSided);
    pXml->WriteFloat("VariationAmount", sMaterial.m_fVariationAmount);
    if (pXml->AddAndMoveToChildNode("Variations"))
    {
        // Three colour triples in the order of the array: index 4, for example, is written as G2.
        // The names have to stay in step with m_afVariations.
        static const char* const c_aszNames[9] = {"R1", "G1", "B1", "R2", "G2", "B2", "R3", "G3", "B3"};
        for (int i = 0; i < 9; ++i)
            pXml->WriteFloatAttribute(c_aszNames[i], sMaterial.m_afVariations[i]);
        pXml->MoveToParent();
    }
    pXml->WriteFloat("UnwrapScale", sMaterial.m_fUnwrapScale);
    pXml->WriteString("UserData", sMaterial.m_strUserData);
    pXml->WriteInt("Resolution", sMaterial.m_nResolution);
    pXml->WriteInt("CutoutMeshID", sMaterial.m_nCutoutMeshId);
    // The size is taken from the first texture entry alone and stands for the whole material.
    pXml->WriteFloat("Width", sMaterial.m_aTextures[0].m_fWidth);
    pXml->WriteFloat("Height", sMaterial.m_aTextures[0].m_fHeight);
    pXml->WriteInt("UnwrapAction", sMaterial.m_nUnwrapAction);
    pXml->WriteInt("Atlas", sMaterial.m_nAtlas);
    pXml->WriteString("AtlasName", sMaterial.m_strAtlasName);
    pXml->WriteInt("BackMaterialID", sMaterial.m_nBackMaterialId);
    pXml->WriteFloat("BackSpacing", sMaterial.m_fBackSpacing);
    // The node and its Count are written for an empty list too.
    if (pXml->AddAndMoveToChildNode("SupplementalCutoutMeshIDs"))
    {
        pXml->WriteIntAttribute("Count", static_cast<int>(sMaterial.m_vSupplementalCutoutMeshIds.size()));
        for (const int nId : sMaterial.m_vSupplementalCutoutMeshIds)
        {
            if (!pXml->AddAndMoveToChildNode("CutoutMesh"))
                continue;
            pXml->WriteIntAttribute("ID", nId);
            pXml->MoveToParent();
        }
        pXml->MoveToParent();
    }
    if (pXml->AddAndMoveToChildNode("UVAreas"))
    {
        pXml->WriteIntAttribute("Count", static_cast<int>(sMaterial.m_vUVAreas.size()));
        for (const SUVArea& sArea : sMaterial.m_vUVAreas)
        {
            if (!pXml->AddAndMoveToChildNode("UVArea"))
                continue;
            pXml->WriteStringAttribute("Name", sArea.m_strName);
            // Gives eight attributes per area, Corner0X and Corner0Y up to Corner3X and Corner3Y.
            for (int c = 0; c < 4; ++c)
            {
                const std::string strCorner = "Corner" + std::to_string(c);
                pXml->WriteFloatAttribute(strCorner + "X", sArea.m_avecCorners[c].x);
                pXml->WriteFloatAttribute(strCorner + "Y", sArea.m_avecCorners[c].y);
            }
            pXml->MoveToParent();
        }
        pXml->MoveToParent();
    }
    // Preview pixels go only into real file saves. AddAndMoveToChildNode has to stay last in the
    // condition: it changes the current node, and if it ran before the other tests failed, the
    // node would be left open.
    if (bFileSave && !sMaterial.m_vPreview.empty() && pXml->AddAndMoveToChildNode("Preview"))
    {
        pXml->WriteIntAttribute("Size", static_cast<int>(sMaterial.m_vPreview.size()));
        WriteBlock(pXml, "Data", sMaterial.m_vPreview);
        pXml->MoveToParent();
    }
    // Follows the same rule as the preview: file saves only, with the node opened last.
    if (bFileSave && !sMaterial.m_vPlaceholder.empty() && pXml->AddAndMoveToChildNode("StreamPlaceholder"))
    {
        pXml->WriteIntAttribute("SizeX", static_cast<int>(sMaterial.m_vecPlaceholderSize.x));
        pXml->WriteIntAttribute("SizeY", static_cast<int>(sMaterial.m_vecPlaceholderSize.y));
        pXml->WriteIntAttribute("NormalGloss", static_cast<int>(sMaterial.m_uiNormalGloss));
        pXml->WriteIntAttribute("SpecularMetal", static_cast<int>(sMaterial.m_uiSpecularMetal));
        pXml->WriteIntAttribute("Subsurface", static_cast<int>(sMaterial.m_uiSubsurface));
        WriteBlock(pXml, "Data", sMaterial.m_vPlaceholder);
        pXml->MoveToParent();
    }
    // Every slot is written in index order, enabled or not; TexEnabled inside the map tells them
    // apart.
    for (int i = 0; i < MAP_COUNT; ++i)
        SaveMap(pXml, sMaterial.m_aMaps[i], static_cast<EMapLayer>(i), bWithAssets, mapCopies, strFolder);
    pXml->MoveToParent();
}

// Writes one mesh with up to three levels of detail and its cutout. The mesh is non-const because
// copying its files changes the file names of its levels.
void SaveMeshElement(OrlXMLInterface* pXml, CAssets::SMesh& sMesh, bool bWithAssets, bool bExportData,
                     std::map<std::string, std::string>& mapCopies, const std::string& strFolder)
{
    if (!pXml->AddAndMoveToChildNode("Mesh"))
        return;
    // Either the mesh's own flag or the caller's export request embeds the geometry. An embedded
    // mesh doesn't need its file beside the document, so it is not copied even with bWithAssets
    // set; its name is then only made relative.
    const bool bEmbed = sMesh.m_bEmbedded || bExportData;
    const bool bCopy = bWithAssets && !bEmbed;
    pXml->WriteIntAttribute("ID", sMesh.m_nId);
    pXml->WriteStringAttribute("Name", sMesh.m_strName);
    // ConvertSaveFilename takes a reference it may write to, so a mesh without levels needs a
    // named string to pass. Being empty, it comes back as an empty name.
    std::string strNoFile;
    std::string& strFirstFile = sMesh.m_vLods.empty() ? strNoFile : sMesh.m_vLods[0].m_strFilename;
    pXml->WriteString("Filename", CAssets::ConvertSaveFilename(strFirstFile, bCopy, mapCopies, strFolder));
    pXml->WriteBool("FixWinding", sMesh.m_bFixWinding);
    pXml->WriteBool("FlipNormals", sMesh.m_bFlipNormals);
    // Records what this document holds, not the mesh's own flag: an export with data writes true
    // here while m_bEmbedded stays as it was.
    pXml->WriteBool("Embedded", bEmbed);
    pXml->WriteFloat("CollisionScale", sMesh.m_fCollisionScale);
    pXml->WriteFloat("Weight", sMesh.m_fWeight);
    pXml->WriteFloat("WindX", sMesh.m_vecWind.x);
    pXml->WriteFloat("WindY", sMesh.m_vecWind.y);
    pXml->WriteFloat("WindZ", sMesh.m_vecWind.z);
    pXml->WriteInt("Flip", sMesh.m_nFlip);
    pXml->WriteInt("Orient", sMesh.m_nOrient);
    pXml->WriteInt("SpineStyle", sMesh.m_nSpineStyle);
    pXml->WriteInt("PivotStyle", sMesh.m_nPivotStyle);
    pXml->WriteBool("RippleDirectionIsNormal", sMesh.m_bRippleDirectionIsNormal);
    pXml->WriteFloat("RippleDirX", sMesh.m_vecRippleDir.x);
    pXml->WriteFloat("RippleDirY", sMesh.m_vecRippleDir.y);
    pXml->WriteFloat("RippleDirZ", sMesh.m_vecRippleDir.z);
    pXml->WriteBool("Unitized", sMesh.m_bUnitized);
    pXml->WriteBool("Collection", sMesh.m_bCollection);
    pXml->WriteInt("MoreLodsMeshID", sMesh.m_nMoreLodsMeshId);
    pXml->WriteFloat("Scale", sMesh.m_fScale);
    // Level 0 has no node of its own; its geometry lies directly under Mesh.
    if (bEmbed && !sMesh.m_vLods.empty())
        SaveEmbeddedData(pXml, sMesh.m_vLods[0]);
    // Only levels 1 and 2 are written here. A mesh with five levels gets Lod_1 and Lod_2, and
    // levels 3 and 4 are left out.
    for (size_t n = 1; n < 3 && n < sMesh.m_vLods.size(); ++n)
    {
        if (!pXml->AddAndMoveToChildNode("Lod_" + std::to_string(n)))
            continue;
        SMeshInfo::SLod& sLod = sMesh.m_vLods[n];
        pXml->WriteString("Filename",
                          CAssets::ConvertSaveFilename(sLod.m_strFilename, bCopy, mapCopies, strFolder));
        // May add nothing for a level without geometry; the Lod_n node then holds just the file
        // name.
        if (bEmbed)
            SaveEmbeddedData(pXml, sLod);
        pXml->MoveToParent();
    }
    // Level 0 alone decides whether there is a cutout. The node is opened last in the condition so
    // that it is never left open.
    if (!sMesh.m_vLods.empty() && sMesh.m_vLods[0].m_bCutoutMade && pXml->AddAndMoveToChildNode("Cutout"))
    {
        pXml->WriteIntAttribute("MaterialID", sMesh.m_nCutoutMaterialId);
        // Once level 0 has a cutout, levels 1 and 2 are written as well where they exist, without
        // a look at their own m_bCutoutMade.
        for (size_t n = 0; n < 3 && n < sMesh.m_vLods.size(); ++n)
            SaveCutoutLod(pXml, sMesh.m_vLods[n], static_cast<int>(n));
        pXml->MoveToParent();
    }
    pXml->MoveToParent();
}
} // namespace

// Returns the name to write into the document. Without bCopy that is the path relative to
// strFolder, and strFileName is untouched. With bCopy the file is copied into strFolder, the bare
// name is returned, and strFileName becomes the absolute path of the copy, so the asset in memory
// refers to the copy from then on.
std::string CAssets::ConvertSaveFilename(std::string& strFileName, bool bCopy,
                                         std::map<std::string, std::string>& mapCopies,
                                         const std::string& strFolder)
{
    if (strFileName.empty())
        return std::string();
    if (!bCopy)
        return OrlSysApp::ConvertPathToRelative(strFileName, strFolder);
    // The key is the name as the asset held it before the save. Two assets naming the same file in
    // the same way share one copy; a different spelling of the path is a separate key and goes
    // through the copy helper again.
    const auto it = mapCopies.find(strFileName);
    if (it != mapCopies.end())
    {
        const std::string strBare = it->second;
        // Each further user of the file has to be moved to the copy too, not only the first one.
        strFileName = OrlSysApp::ConvertPathToAbsolute(strBare, strFolder);
        return strBare;
    }
    // The copy helper names the copy: the file's own name, or the first free "_2", "_3", ... form when
    // another file of that name is in the folder (one copied earlier in this save among them); a file of
    // the same name and content there is used as it is.
    const std::string strSource = OrlSysApp::ConvertPathToAbsolute(strFileName, strFolder);
    std::string strBare;
    // An empty folder stands for the current directory, which the helper is given as a dot.
    if (!OrlSysApp::CopyFileTo(strSource, strFolder.empty() ? "." : strFolder, strBare))
    {
        // A failed copy doesn't stop the save. Nothing is put into mapCopies, so a later asset
        // with the same file tries again and warns again.
        OrlWarning("Assets : The file [%s] could not be copied beside the document; its own name is kept.\n",
                   strSource.c_str());
        return OrlSysApp::ConvertPathToRelative(strFileName, strFolder);
    }
    // Has to be stored before the next statement, which overwrites the very string used as the
    // key.
    mapCopies[strFileName] = strBare;
    strFileName = OrlSysApp::ConvertPathToAbsolute(strBare, strFolder);
    return strBare;
}

// Writes all assets as children of the node current on entry, and leaves that node current again.
// With copying on, it also changes the file names held by the assets, so it can't be const.
void CAssets::SaveSpecial(OrlXMLInterface* pXml, bool bWithAssets, bool bExportData,
                          const std::string& strFolder, bool bFileSave)
{
    // Lives for one save and is shared by all four kinds of asset, so an image used both as a
    // material map and as a mask is copied once.
    std::map<std::string, std::string> mapCopies;
    for (SMaterial& sMaterial : m_vMaterials)
        SaveMaterial(pXml, sMaterial, bWithAssets, bFileSave, mapCopies, strFolder);
    // Only the meshes take bExportData as a request to embed; material maps above follow
    // bWithAssets alone.
    for (SMesh& sMesh : m_vMeshes)
        SaveMeshElement(pXml, sMesh, bWithAssets, bExportData, mapCopies, strFolder);
    for (SRoughness& sRoughness : m_vRoughness)
    {
        if (!pXml->AddAndMoveToChildNode("Roughness"))
            continue;
        pXml->WriteIntAttribute("ID", sRoughness.m_nId);
        pXml->WriteStringAttribute("Name", sRoughness.m_strName);
        // A roughness asset has no embedded form here, so an export with data copies its file
        // beside the document, just as bWithAssets does.
        pXml->WriteString("Filename", ConvertSaveFilename(sRoughness.m_strFilename,
                                                          bWithAssets || bExportData, mapCopies, strFolder));
        pXml->WriteInt("Channel", sRoughness.m_nChannel);
        pXml->WriteFloat("Smooth", sRoughness.m_fSmooth);
        pXml->WriteFloat("Brightness", sRoughness.m_fBrightness);
        pXml->WriteFloat("Contrast", sRoughness.m_fContrast);
        pXml->WriteBool("Normalize", sRoughness.m_bNormalize);
        pXml->MoveToParent();
    }
    for (SMask& sMask : m_vMasks)
    {
        if (!pXml->AddAndMoveToChildNode("Mask"))
            continue;
        pXml->WriteIntAttribute("ID", sMask.m_nId);
        pXml->WriteStringAttribute("Name", sMask.m_strName);
        pXml->WriteBool("Exclusive", sMask.m_bExclusive);
        pXml->WriteFloat("Fuzziness", sMask.m_fFuzziness);
        pXml->WriteInt("Type", sMask.m_nType);
        pXml->WriteFloat("MinElevation", sMask.m_fMinElevation);
        pXml->WriteFloat("MaxElevation", sMask.m_fMaxElevation);
        pXml->WriteFloat("MinSlope", sMask.m_fMinSlope);
        pXml->WriteFloat("MaxSlope", sMask.m_fMaxSlope);
        pXml->WriteFloat("MinU", sMask.m_fMinU);
        pXml->WriteFloat("MaxU", sMask.m_fMaxU);
        pXml->WriteFloat("MinV", sMask.m_fMinV);
        pXml->WriteFloat("MaxV", sMask.m_fMaxV);
        // Copied under the same two conditions as the roughness files, and a mask without a file
        // writes an empty name.
        pXml->WriteString("Filename", ConvertSaveFilename(sMask.m_strFilename, bWithAssets || bExportData,
                                                          mapCopies, strFolder));
        pXml->WriteInt("Channel", sMask.m_nChannel);
        pXml->WriteFloat("AbsMinElevation", sMask.m_fAbsMinElevation);
        pXml->WriteFloat("AbsMaxElevation", sMask.m_fAbsMaxElevation);
        pXml->WriteBool("UseRelative", sMask.m_bUseRelative);
        pXml->WriteInt("Layer", sMask.m_nLayer);
        pXml->MoveToParent();
    }
}
