// The zone's identity, its construction and the small answers it gives the node interface.
#include "generators/tools/CZoneNode.h"

#include "model/node/COffsetProperty.h"

#include "framework/OrlProperty.h"

namespace
{
// Most answers here come from the records: the enumeration, float and material reads take them
// through the node, while the two drop reactions write into the property list they are given,
// looking the slot up with Record so that a short list is left untouched. The identity functions
// return fixed values that need no zone. Construction sets only the plane; mask changes and the up
// axis work on state that the frame pass and the placement code share.
const dvkind::SLightmapReset c_aLightmapResets[] = {{CZoneNode::REC_LIGHTMAP_WEIGHT, 1.0f}};

// The generator's property of record nRecord in a list indexed by record; null outside it.
OrlProperty* Record(const CNode::PropertyList& vProperties, int nRecord)
{
    // A list of 34 entries answers for 0 to 33; -1 and 34 give null, as does an entry that is
    // itself null.
    return nRecord >= 0 && static_cast<std::size_t>(nRecord) < vProperties.size()
               ? vProperties[static_cast<std::size_t>(nRecord)]
               : nullptr;
}
} // namespace

// --- Identity ------------------------------------------------------------------------------------------

ORL_GUID CZoneNode::ClassId()
{
    return ORL_GUID{0x0DB7EBC2u, 0x321Fu, 0x4A0Fu, {0x9B, 0xF7, 0xB1, 0xD4, 0x97, 0xC1, 0xD1, 0x6F}};
}

ORL_GUID CZoneNode::GeneratorGuid()
{
    return ORL_GUID{0x03612FE7u, 0xAE31u, 0x43AAu, {0xB8, 0x87, 0x56, 0x36, 0xB7, 0x17, 0xEB, 0xC3}};
}

const char* CZoneNode::TypeName()
{
    return "Zone";
}

// Built on the first call and returned by reference, so all zones share one set.
const dvkind::SMeshKindTraits& CZoneNode::MeshTraits()
{
    // The material copy looks for "Leaves:Type", which zones do not have: it copies nothing.
    static const dvkind::SMeshKindTraits s_sTraits = {{126.0f / 255.0f, 91.0f / 255.0f, 91.0f / 255.0f, 1.0f},
                                                      "/../app_data/generator_zone.tga",
                                                      1,
                                                      "Leaves:Type",
                                                      c_aLightmapResets,
                                                      1,
                                                      false,
                                                      true};
    return s_sTraits;
}

// --- Construction --------------------------------------------------------------------------------------

CZoneNode::CZoneNode()
{
    // The starting plane is z = 0: normal (0, 0, 1) through the origin.
    m_cPlane.a = 0.0f;
    m_cPlane.b = 0.0f;
    m_cPlane.c = 1.0f;
    m_cPlane.d = 0.0f;
}

CZoneNode::~CZoneNode() = default;

// --- Simple answers ------------------------------------------------------------------------------------

void CZoneNode::ReactToMeshDrop(const PropertyList& vProperties) const
{
    if (OrlProperty* pEnable = Record(vProperties, REC_ENABLE))
    {
        pEnable->SetAsBool(true);
    }
}

void CZoneNode::ReactToMaterialDrop(const PropertyList& vProperties) const
{
    // The buffer fill passes material 0 for a mesh that is not included, so a dropped material
    // would not show without this.
    if (OrlProperty* pInclude = Record(vProperties, REC_INCLUDE_IN_MODEL))
    {
        pInclude->SetAsBool(true);
    }
}

int CZoneNode::GetMeshId()
{
    return COffsetProperty::GetAsMesh(AltGeneratorVariant(0), AltOffsetVariant(0));
}

int CZoneNode::MaterialId() const
{
    // A negative id is returned as it is; the buffer fill raises it to 0 itself.
    return m_acOffsetProperties[REC_MESHES].GetAsMaterial(m_vEdits);
}

int CZoneNode::GetAlignStyle()
{
    return RecordEnumeration(REC_ALIGN_STYLE);
}

float CZoneNode::GetForceAlignValue()
{
    return RecordFloat(REC_ALIGN_AMOUNT);
}

void CZoneNode::MaskAssetsChanged()
{
    // Cached lists hold pointers to masks and the triangles those masks let through, so they must
    // go before anyone asks again.
    ForgetMaskedTriangles();
    CNode::MaskAssetsChanged();
}

OrlVec3 CZoneNode::ZoneUp() const
{
    // Columns are the zone's axes: an identity orientation gives (0, 0, 1).
    return m_matStartOrientation.Column(2);
}
