/*
 * Answers the fixed questions about the frond kind (identifiers, type name, traits) and the cheap
 * ones about a single node. The node answers compute no geometry of their own but read what other
 * passes left: the size comes from the rows and widest extent of the frame pass, the area and the
 * edit skins from the skins. They therefore describe the last pass, and the size is 0 while there
 * are no rows.
 */
#include "generators/card/CFrondNode.h"
#include "generators/kind/EditSkins.h"

#include "framework/OrlXMLInterface.h"

#include <cstddef>

namespace
{
// A reset gives the generator's lightmap weight 1 with a parent curve of preset Max.
const dvkind::SLightmapReset c_aLightmapResets[] = {{CFrondNode::REC_LIGHTMAP_WEIGHT, 1.0f}};
} // namespace

// --- Identity ------------------------------------------------------------------------------------------

ORL_GUID CFrondNode::ClassId()
{
    return ORL_GUID{0xC85C1860u, 0x49FBu, 0x4EEAu, {0xA0, 0x11, 0xFD, 0x97, 0xE5, 0x22, 0x84, 0xC7}};
}

ORL_GUID CFrondNode::GeneratorGuid()
{
    return ORL_GUID{0x35E2DCF1u, 0x972Bu, 0x4374u, {0xA4, 0x46, 0xD7, 0xBF, 0xCB, 0x04, 0x96, 0x4A}};
}

const char* CFrondNode::TypeName()
{
    return "Frond";
}

const dvkind::SMeshKindTraits& CFrondNode::MeshTraits()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const dvkind::SMeshKindTraits s_sTraits = {{5.0f / 255.0f, 131.0f / 255.0f, 115.0f / 255.0f, 1.0f},
                                                      "/../app_data/generator_new_frond.tga",
                                                      1,
                                                      "Material:Frond",
                                                      c_aLightmapResets,
                                                      1,
                                                      false,
                                                      true};
    return s_sTraits;
}

std::string CFrondNode::GetSeedDisplayName(int nIndex)
{
    return nIndex == SEED_LEAVES ? "Random Seeds:Fronds" : "";
}

// --- Construction and levels ---------------------------------------------------------------------------

CFrondNode::CFrondNode() = default;

CFrondNode::~CFrondNode() = default;

// Level 0's back skin and the rows are left alone. Pointers that GetLod gave for level 1 and above
// dangle afterwards, so no caller may hold one across this call.
void CFrondNode::Clear()
{
    m_sLod0.m_cSkin.Clear();
    m_vLowerLods.clear();
}

// --- Simple answers ------------------------------------------------------------------------------------

float CFrondNode::GetLodWeight()
{
    return RecordFloat(REC_LOD_WEIGHT);
}

float CFrondNode::GetSize()
{
    // The emptiness test must come first, as back() on an empty vector is undefined. A last row at
    // distance 4 with a widest extent of 0.5 gives 2.
    return m_vSuperVertices.empty() ? 0.0f : m_vSuperVertices.back().m_fLength * m_fMaxRibExtent;
}

const std::vector<std::string>& CFrondNode::GetPerLengthProperties() const
{
    static const std::vector<std::string> s_vNames{"Segments:Width: + Relative"};
    return s_vNames;
}

float CFrondNode::GetArea()
{
    return m_sLod0.m_cSkin.ComputeSurfaceArea();
}

std::string CFrondNode::GetEditSkinName(int nIndex)
{
    return dvkind::EditSkinName({"Front", "Back"}, nIndex);
}

CSkin* CFrondNode::GetEditSkin(int nIndex, int nLod)
{
    // The skins stand in the same order as the names in GetEditSkinName; change both together, or
    // an index will name one side and edit the other.
    return dvkind::LevelEditSkin(GetLod(nLod), {&SLod::m_cSkin, &SLod::m_cBackSkin}, nIndex);
}

OrlMatrix3 CFrondNode::GetBaseTransformForVertex(int /*nIndex*/)
{
    return m_matStartOrientation;
}

bool CFrondNode::CanBeKnockedOutByCollision()
{
    const int nStyle = RecordEnumeration(REC_COLLISION_STYLE);
    // Only the values 2 and 3 exempt the frond; any other value leaves it open to being knocked
    // out.
    return nStyle != 2 && nStyle != 3;
}
