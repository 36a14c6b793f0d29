// The conversions between the material's value form (OrlMaterial) and its property form
// (OrlMaterialInterface), kept apart so that neither class's own sources need the other.
#include "framework/OrlConsole.h"
#include "framework/OrlMaterial.h"
#include "framework/OrlMaterialInterface.h"
#include "framework/OrlMaterialInterfaceDef.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <cstddef>
#include <string>
#include <utility>

namespace
{
// A packed property colour as the value form holds it, a byte a component.
OrlVec4 UnpackColor(OrlProperty* property)
{
    // The lowest byte is x and the highest is w: 0x80FF0040 gives x = 64/255 (about 0.25), y = 0,
    // z = 1 and w = 128/255 (about 0.5). PackColor must keep the same byte order.
    const unsigned int packed = property->GetAsColor();
    return OrlVec4(static_cast<float>(packed & 0xffu) / 255.0f,
                   static_cast<float>((packed >> 8) & 0xffu) / 255.0f,
                   static_cast<float>((packed >> 16) & 0xffu) / 255.0f,
                   static_cast<float>((packed >> 24) & 0xffu) / 255.0f);
}

// A colour component as the property form packs it: times 255, truncated toward zero, kept to a byte.
unsigned int PackedByte(float component)
{
    const float scaled = component * 255.0f;
    // The negated test also sends NaN to 0, which a plain "scaled <= 0" would let through to the
    // cast, where converting it to unsigned is undefined.
    if (!(scaled > 0.0f))
        return 0u;
    // The upper limit is tested before the cast, so the result fits a byte: 0.5 gives 127.5 and
    // becomes 127, while 1.2 gives 306 and becomes 255.
    return scaled >= 255.0f ? 255u : static_cast<unsigned int>(scaled);
}

// The multipliers move the bytes up by 8, 16 and 24 bits, the places UnpackColor reads. As
// PackedByte never exceeds 255, no component carries into the next: (1, 0, 0, 1) becomes 255 +
// 16777216 * 255 = 0xFF0000FF.
unsigned int PackColor(const OrlVec4& colour)
{
    return PackedByte(colour.x) + 256u * PackedByte(colour.y) + 65536u * PackedByte(colour.z) +
           16777216u * PackedByte(colour.w);
}
} // namespace

void OrlMaterial::Set(const OrlMaterialInterface& source)
{
    // HasProperties looks at the ambient handle alone, yet the other colours and the shininess are
    // used below without a test. These five handles must therefore be created and cleared
    // together.
    if (!source.HasProperties())
    {
        Reset();
        return;
    }
    // The name and the render layer are optional properties; where one is absent, this material
    // keeps the value it had.
    if (OrlProperty* name = source.GetNameProperty())
        m_strName = name->GetAsString();
    m_vAmbient = UnpackColor(source.GetAmbientProperty());
    m_vDiffuse = UnpackColor(source.GetDiffuseProperty());
    m_vSpecular = UnpackColor(source.GetSpecularProperty());
    m_vEmissive = UnpackColor(source.GetEmissiveProperty());
    m_fShininess = static_cast<float>(source.GetShininessProperty()->GetAsDouble());
    if (OrlProperty* renderLayer = source.GetRenderLayerProperty())
        m_nRenderLayer = renderLayer->GetAsInt();

    OrlMultiProperty* table = source.GetTextureTable();
    if (table == nullptr)
        return;
    // The reads below use the enum positions directly, without TableColumn. An eleventh column
    // means the Texture column is present and everything after Enabled sits one further, so the
    // layers are refused. The colours, name and render layer are already copied by then.
    if (table->GetNumColumns() > OrlMaterialInterface::COLUMN_COUNT)
    {
        OrlError(" OrlMaterial - Can not copy OrlMaterialInterfaces that use standard textures.\n");
        return;
    }
    const unsigned int rows = table->GetNumGroups();
    // Resizing keeps the leading layers with their textures, which lets the filename comparison
    // below spare an unchanged row a reload.
    m_vTextures.resize(rows);
    for (unsigned int row = 0; row < rows; ++row)
    {
        STexture& layer = m_vTextures[row];
        auto cell = [table, row](OrlMaterialInterface::EColumn column)
        { return table->GetProperty(row, column); };
        if (OrlProperty* file = cell(OrlMaterialInterface::COLUMN_FILENAME))
        {
            const std::string name = file->GetAsString();
            // Only a different name drops the texture and asks for a load; the new texture is not
            // loaded here.
            if (name != layer.m_strFilename)
            {
                layer.m_cTexture.Release();
                layer.m_bNeedsLoad = true;
                layer.m_strFilename = name;
            }
        }
        if (OrlProperty* enabled = cell(OrlMaterialInterface::COLUMN_ENABLED))
            layer.m_bEnabled = enabled->GetAsInt() != 0;
        // The table holds the GL mode itself while the value form holds an index, so Function and
        // Coordinates are converted here, and converted back by FunctionMode and CoordinatesMode
        // in the other direction.
        if (OrlProperty* function = cell(OrlMaterialInterface::COLUMN_FUNCTION))
            layer.m_nFunction = FunctionIndex(function->GetAsInt());
        if (OrlProperty* coordinates = cell(OrlMaterialInterface::COLUMN_COORDINATES))
            layer.m_nCoordinates = CoordinatesIndex(coordinates->GetAsInt());
        if (OrlProperty* tile = cell(OrlMaterialInterface::COLUMN_TILE))
            layer.m_nTile = tile->GetAsInt();
        // The order must follow the enum from COLUMN_TILE_U to COLUMN_ROTATION, since entry i is
        // filled from column COLUMN_TILE_U + i: i = 2 reads COLUMN_OFFSET_U into m_fOffsetU.
        float* const apReals[] = {&layer.m_fTileU, &layer.m_fTileV, &layer.m_fOffsetU, &layer.m_fOffsetV,
                                  &layer.m_fRotation};
        for (unsigned int i = 0; i < 5; ++i)
            if (OrlProperty* real =
                    cell(static_cast<OrlMaterialInterface::EColumn>(OrlMaterialInterface::COLUMN_TILE_U + i)))
                *apReals[i] = static_cast<float>(real->GetAsDouble());
    }
}

void OrlMaterialInterface::Set(const OrlMaterial* material)
{
    if (material == nullptr || !HasProperties())
        return;
    m_pAmbient->SetAsColor(PackColor(material->m_vAmbient));
    m_pDiffuse->SetAsColor(PackColor(material->m_vDiffuse));
    m_pSpecular->SetAsColor(PackColor(material->m_vSpecular));
    m_pEmissive->SetAsColor(PackColor(material->m_vEmissive));
    m_pShininess->SetAsDouble(material->m_fShininess);
    if (m_pRenderLayer)
        m_pRenderLayer->SetAsInt(material->m_nRenderLayer);
    if (m_pName)
        m_pName->SetAsString(material->m_strName);
    if (!m_pTextures)
        return;

    const unsigned int before = m_pTextures->GetNumGroups();
    const std::size_t layers = material->m_vTextures.size();
    // A refused row ends the loop, which would otherwise never reach the layer count. The layers
    // without a row are then left out.
    while (m_pTextures->GetNumGroups() < layers)
        if (m_pTextures->AddPropertyGroup() == nullptr)
            break;
    while (m_pTextures->GetNumGroups() > layers)
        m_pTextures->RemovePropertyGroup(-1);
    // Counted again because adding may have stopped early; the lists and the loop below must go by
    // the rows that really exist.
    const unsigned int rows = m_pTextures->GetNumGroups();
    const bool rowCountChanged = rows != before;

    // Both lists get their size before the loop, which writes to them by row index without a
    // check.
    m_pDef->m_vLayerTextures.resize(layers);
    m_pDef->m_vRowsToLoad.assign(rows, true);

    const int standardCount = static_cast<int>(m_pDef->m_vStandardTextures.size());
    for (unsigned int row = 0; row < rows && row < layers; ++row)
    {
        const OrlMaterial::STexture& layer = material->m_vTextures[row];
        m_pDef->m_bWatch = false;
        auto cell = [this, row](EColumn column)
        { return m_pTextures->GetProperty(row, TableColumn(column)); };
        if (OrlProperty* enabled = cell(COLUMN_ENABLED))
            enabled->SetAsBool(layer.m_bEnabled);
        // The choice one past the last standard texture is "Custom", so the row uses its own file:
        // with three standard textures, 0 to 2 pick one of them and 3 is "Custom". Column 1 is the
        // Texture column, which has no EColumn value and so is addressed directly.
        if (m_pDef->m_bStandardTextureMode)
            if (OrlProperty* choice = m_pTextures->GetProperty(row, 1))
                choice->SetAsInt(standardCount);
        if (OrlProperty* file = cell(COLUMN_FILENAME))
            file->SetAsString(layer.m_strFilename);
        if (OrlProperty* function = cell(COLUMN_FUNCTION))
            function->SetAsInt(OrlMaterial::FunctionMode(layer.m_nFunction));
        if (OrlProperty* coordinates = cell(COLUMN_COORDINATES))
            coordinates->SetAsInt(OrlMaterial::CoordinatesMode(layer.m_nCoordinates));
        if (OrlProperty* tile = cell(COLUMN_TILE))
            tile->SetAsInt(layer.m_nTile);
        const std::pair<EColumn, float> c_aReals[] = {{COLUMN_TILE_U, layer.m_fTileU},
                                                      {COLUMN_TILE_V, layer.m_fTileV},
                                                      {COLUMN_OFFSET_U, layer.m_fOffsetU},
                                                      {COLUMN_OFFSET_V, layer.m_fOffsetV},
                                                      {COLUMN_ROTATION, layer.m_fRotation}};
        for (const auto& [column, real] : c_aReals)
            if (OrlProperty* property = cell(column))
                property->SetAsDouble(real);
        // The load mark comes from the layer and replaces the one assigned before the loop, so a
        // layer that needs no load brings its texture along without being loaded again.
        m_pDef->m_vRowsToLoad[row] = layer.m_bNeedsLoad;
        m_pDef->m_vLayerTextures[row] = layer.m_cTexture;
        // This has to follow the texture assignment, because IsLayerCubeMap looks at the row's
        // layer texture to pick the cube-map or the flat choices. Passing false for resetInvalid
        // keeps the Coordinates value just written, even if it is not among them.
        m_pDef->SetCoordinateEnumeration(row, m_pDef->IsLayerCubeMap(row), false);
    }
    m_pDef->m_bWatch = false;
    // New values alone need no rebuild here; only a changed number of rows redraws the bars, and
    // only when an application object exists.
    if (rowCountChanged && OrlSysApp::m_pOrlSysApp)
        OrlSysApp::m_pOrlSysApp->RedrawPropertyBars(true, false);
}
