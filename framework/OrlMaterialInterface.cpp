/*
 * Builds a material as properties in a container and keeps the textures of its table rows in step
 * with them. CreateProperties makes the handles and the table, Calculate notices changed cells and
 * marks rows, and CheckTextures loads the marked rows and clears the marks. The row state lives in
 * OrlMaterialInterfaceDef as two lists that run parallel to the rows. The table may carry a
 * standard-texture column, and TableColumn accounts for it. Calculate has to run after a table
 * change and before CheckTextures, which stops with a warning where the list of marks is too
 * short.
 */
#include "framework/OrlMaterialInterface.h"

#include "framework/OrlConsole.h"
#include "framework/OrlMaterialGlCaps.h"
#include "framework/OrlMaterialInterfaceDef.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlVariant.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// GL enumerants of the table's values.
constexpr int c_nModulate = 8448;
constexpr int c_nDecal = 8449;
constexpr int c_nBlend = 3042;
constexpr int c_nReplace = 7681;
constexpr int c_nAdd = 260;
constexpr int c_nSphereMap = 9218;
constexpr int c_nObjectLinear = 9217;
constexpr int c_nEyeLinear = 9216;
constexpr int c_nNormalMap = 34065;
constexpr int c_nReflectionMap = 34066;

// Whether the property exists and carries its changed mark.
bool Changed(const OrlProperty* property)
{
    return property != nullptr && property->HasChanged();
}

// Layer rules of the help texts: the first substring match wins, so ":Tile U" comes before ":Tile".
std::string LayerDescription(const std::string& name)
{
    static const struct
    {
        const char* m_szKey;
        const char* m_szText;
    } c_aRules[] = {
        {":Enabled", "Choose to enable, disable, or inherit texturing for this material"},
        {":Filename", "Filename of this texture"},
        {":Function", "Function used when applying this texture"},
        {":Coordinates", "Mapping of this texture onto the geometry"},
        {":Tile U", "Number of times this texture tiles in the U direction"},
        {":Tile V", "Number of times this texture tiles in the V direction"},
        {":Tile", "Choose directions for tiling"},
        {":Offset U", "Offset of this texture in the U direction"},
        {":Offset V", "Offset of this texture in the V direction"},
        {":Rotation", "Rotation of this texture"},
    };
    for (const auto& rule : c_aRules)
        if (name.find(rule.m_szKey) != std::string::npos)
            return rule.m_szText;
    return std::string();
}

const char* const c_szNameText = "Name of this material";
const char* const c_szAmbientText = "Ambient color";
const char* const c_szDiffuseText = "Diffuse color";
const char* const c_szSpecularText = "Specular color";
const char* const c_szEmissiveText = "Emissive color";
const char* const c_szShininessText = "Shininess of the material";
const char* const c_szRenderLayerText =
    "Render layer for this material, helps in drawing translucency correctly";
} // namespace

OrlMaterialInterface::OrlMaterialInterface() : m_pDef(std::make_unique<OrlMaterialInterfaceDef>(this)) {}

// Defined here, where OrlMaterialInterfaceDef is a complete type, as the destructor of a
// std::unique_ptr member requires.
OrlMaterialInterface::~OrlMaterialInterface() = default;

bool OrlMaterialInterface::IsStandardTextureMode() const
{
    return m_pDef->m_bStandardTextureMode;
}

unsigned int OrlMaterialInterface::TableColumn(EColumn column) const
{
    // The standard-texture column sits at position 1, right after Enabled, and pushes the others
    // up by one: Filename is column 1 of the plain table and column 2 of the standard one.
    return (m_pDef->m_bStandardTextureMode && column != COLUMN_ENABLED) ? column + 1u : column;
}

// Returns at once when the properties exist. The colours, the shininess and the requested optional
// properties come as a whole or not at all; the texture table follows and may be missing without
// undoing them. With textures and without singleTexture, a GL context must be current, because the
// row limit is read from it.
void OrlMaterialInterface::CreateProperties(OrlPropertyContainer* container, const std::string& prefix,
                                            bool withTextures, bool withStandardTextures, bool singleTexture,
                                            bool withRenderLayer, bool withName, bool propertyFlag,
                                            bool interpolatedColors)
{
    if (HasProperties() || container == nullptr)
        return;

    OrlProperty* name =
        withName ? container->CreateProperty(prefix + ":Name", ORL_STRING, propertyFlag) : nullptr;
    const OrlDataType colourType = interpolatedColors ? ORL_INTERPOLATED_COLOR : ORL_COLOR;
    OrlProperty* ambient = container->CreateProperty(prefix + ":Ambient", colourType, propertyFlag);
    OrlProperty* diffuse = container->CreateProperty(prefix + ":Diffuse", colourType, propertyFlag);
    OrlProperty* specular = container->CreateProperty(prefix + ":Specular", colourType, propertyFlag);
    OrlProperty* emissive = container->CreateProperty(prefix + ":Emissive", colourType, propertyFlag);
    OrlProperty* shininess = container->CreateProperty(prefix + ":Shininess", ORL_REAL, propertyFlag);
    OrlProperty* renderLayer =
        withRenderLayer ? container->CreateProperty(prefix + ":Render layer", ORL_INTEGER, propertyFlag)
                        : nullptr;

    // A container that refuses one of the properties gets none: a material without its colours would
    // report itself as not created while its other properties stayed behind.
    const bool complete = ambient && diffuse && specular && emissive && shininess && (!withName || name) &&
                          (!withRenderLayer || renderLayer);
    if (!complete)
    {
        // The handles are still local here, so no member is left pointing at a deleted property;
        // null entries were refused or not asked for.
        for (OrlProperty* made : {name, ambient, diffuse, specular, emissive, shininess, renderLayer})
            if (made)
                container->DeleteProperty(made);
        OrlWarning(" OrlMaterialInterface - The container refused the material's properties [%s]\n",
                   prefix.c_str());
        return;
    }

    m_pName = name;
    m_pAmbient = ambient;
    m_pDiffuse = diffuse;
    m_pSpecular = specular;
    m_pEmissive = emissive;
    m_pShininess = shininess;
    m_pRenderLayer = renderLayer;

    m_pAmbient->SetAsColor(0.5f, 0.5f, 0.5f, 1.0f);
    m_pDiffuse->SetAsColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_pSpecular->SetAsColor(1.0f, 1.0f, 1.0f, 1.0f);
    m_pEmissive->SetAsColor(0.0f, 0.0f, 0.0f, 1.0f);
    m_pShininess->SetAsDouble(30.0);
    m_pShininess->SetClamp(1.0f, 127.0f);
    if (m_pRenderLayer)
        m_pRenderLayer->SetClamp(0, 10);

    if (!withTextures)
        return;

    // The position in formats is the column number, and types and the defaults below follow the
    // same order. A new column has to enter all three at the same place and moves the column
    // numbers after it.
    std::vector<std::string> formats = {":Texture %d:Enabled"};
    std::vector<OrlDataType> types = {ORL_BOOLEAN};
    if (withStandardTextures)
    {
        formats.push_back(":Texture %d:Texture");
        types.push_back(ORL_INTEGER);
    }
    const std::pair<const char*, OrlDataType> c_aColumns[] = {
        {":Texture %d:Filename", ORL_FILENAME},   {":Texture %d:Function", ORL_INTEGER},
        {":Texture %d:Coordinates", ORL_INTEGER}, {":Texture %d:Tile", ORL_INTEGER},
        {":Texture %d:Tile U", ORL_REAL},         {":Texture %d:Tile V", ORL_REAL},
        {":Texture %d:Offset U", ORL_REAL},       {":Texture %d:Offset V", ORL_REAL},
        {":Texture %d:Rotation", ORL_REAL}};
    for (const auto& [format, type] : c_aColumns)
    {
        formats.push_back(format);
        types.push_back(type);
    }
    // Set before the first TableColumn call below, which reads it; otherwise the function names
    // would land on the Filename column of a standard table.
    m_pDef->m_bStandardTextureMode = withStandardTextures;

    m_pTextures = container->CreateMultiPropertyGroup(prefix + ":Textures", formats, types, propertyFlag);
    if (!m_pTextures)
        return;
    // Custom is the entry behind the last standard texture, so while there are none it stands
    // alone at 0.
    if (withStandardTextures)
        m_pTextures->SetChildEnumerationNames(1, {"Custom"}, {}, {});
    m_pTextures->SetChildEnumerationNames(TableColumn(COLUMN_FUNCTION),
                                          {"Modulate", "Decal", "Blend", "Replace", "Add"},
                                          {c_nModulate, c_nDecal, c_nBlend, c_nReplace, c_nAdd}, {});
    m_pTextures->SetChildEnumerationNames(TableColumn(COLUMN_TILE), {"None", "U", "V", "Both"}, {}, {});

    std::vector<OrlVariant> defaults;
    OrlVariant value;
    value = 1;
    defaults.push_back(value); // Enabled
    if (withStandardTextures)
    {
        // With an empty list 0 equals the count of standard textures and so selects the file name;
        // once SetStandardTextures has filled the list, 0 is the first standard texture.
        value = 0;
        defaults.push_back(value); // Texture
    }
    value = 0;
    defaults.push_back(value); // Filename
    value = c_nModulate;
    defaults.push_back(value); // Function
    value = 0;
    defaults.push_back(value); // Coordinates
    value = 3;
    defaults.push_back(value); // Tile
    for (const float real : {1.0f, 1.0f, 0.0f, 0.0f, 0.0f})
    {
        value = real;
        defaults.push_back(value); // Tile U, Tile V, Offset U, Offset V, Rotation
    }
    m_pTextures->SetChildDefaultValues(defaults);

    if (singleTexture)
    {
        m_pTextures->AddPropertyGroup();
        m_pTextures->m_bUserResizable = false;
        m_pTextures->m_nMaxGroups = -1;
    }
    else
    {
        const SMaterialGlCaps caps = SMaterialGlCaps::Query();
        m_pTextures->m_bUserResizable = true;
        // A row beyond the texture units would not be drawn, so the unit count is the limit. It
        // comes from the context current at this moment and is not updated here for another one.
        m_pTextures->m_nMaxGroups = caps.m_bVersion12 ? static_cast<int>(caps.m_uiTextureUnits) : 1;
    }
}

void OrlMaterialInterface::DestroyProperties(OrlPropertyContainer* container)
{
    if (container == nullptr || !HasProperties())
        return;
    for (OrlProperty** handle :
         {&m_pAmbient, &m_pDiffuse, &m_pSpecular, &m_pEmissive, &m_pShininess, &m_pRenderLayer, &m_pName})
    {
        if (*handle)
            container->DeleteProperty(*handle);
        *handle = nullptr;
    }
    if (m_pTextures)
    {
        // The rows go before the table that holds them. The count is taken once, so the loop makes
        // that many removals and ends.
        for (unsigned int rows = m_pTextures->GetNumGroups(); rows > 0; --rows)
            m_pTextures->RemovePropertyGroup(-1);
        container->DeleteProperty(m_pTextures);
        m_pTextures = nullptr;
    }
}

void OrlMaterialInterface::Enable(bool editable)
{
    if (!HasProperties())
        return;
    // CreateProperties sets these five together or not at all, so they need no null test; the
    // name, the table and the render layer are optional.
    for (OrlProperty* property : {m_pAmbient, m_pDiffuse, m_pSpecular, m_pEmissive, m_pShininess})
        property->SetGuiEditable(editable);
    if (m_pName)
        m_pName->SetGuiEditable(editable);
    if (m_pTextures)
        m_pTextures->SetGuiEditable(editable);
    if (m_pRenderLayer)
        m_pRenderLayer->SetGuiEditable(editable);
}

bool OrlMaterialInterface::HasChanged() const
{
    if (!HasProperties())
        return false;
    for (const OrlProperty* property : {m_pAmbient, m_pDiffuse, m_pSpecular, m_pEmissive, m_pShininess,
                                        m_pRenderLayer, m_pName, static_cast<OrlProperty*>(m_pTextures)})
        if (Changed(property))
            return true;
    if (m_pTextures)
        for (const OrlProperty* child : m_pTextures->GetAllProperties())
            if (Changed(child))
                return true;
    return false;
}

// Turns changed cells into marks for CheckTextures; no texture is loaded here. Cell changes are
// looked at only while m_bWatch is set, and a call that finds properties leaves it set. A change
// of the table itself is handled without the flag.
void OrlMaterialInterface::Calculate()
{
    if (!HasProperties())
        return;
    if (!m_pTextures)
    {
        m_pDef->m_bWatch = true;
        return;
    }
    // Comes before the row loop because the loop marks only rows that the list already has. It
    // marks the whole table, so a changed table reloads its other rows too.
    if (m_pTextures->HasChanged())
        m_pDef->ResizeToTable();
    if (m_pDef->m_bWatch)
    {
        const unsigned int rows = m_pTextures->GetNumGroups();
        for (unsigned int row = 0; row < rows; ++row)
        {
            // Column 1 is the Filename in the plain table and the standard-texture choice in the
            // other, so this one test finds a new source in both.
            const bool choiceChanged = Changed(m_pTextures->GetProperty(row, 1));
            auto mark = [this, row]
            {
                if (row < m_pDef->m_vRowsToLoad.size())
                    m_pDef->m_vRowsToLoad[row] = true;
            };
            if (choiceChanged)
                mark();
            bool refresh = choiceChanged;
            if (m_pDef->m_bStandardTextureMode)
            {
                OrlProperty* choice = m_pTextures->GetProperty(row, 1);
                OrlProperty* file = m_pTextures->GetProperty(row, 2);
                // The file name can be edited only while Custom is chosen, the entry whose number
                // equals the count: with three standard textures these are 0 to 2 and Custom is 3.
                if (file && choice)
                    file->SetGuiEditable(choice->GetAsInt() ==
                                         static_cast<int>(m_pDef->m_vStandardTextures.size()));
                if (Changed(file))
                {
                    mark();
                    refresh = true;
                }
            }
            // The texture held for the row is still the old one, as loading waits for
            // CheckTextures. The list of mappings follows it for now, and false keeps the chosen
            // mapping even where it does not fit; CheckTextures repeats the call with true once
            // the new texture is in.
            if (refresh)
                m_pDef->SetCoordinateEnumeration(row, m_pDef->IsLayerCubeMap(row), false);
        }
    }
    m_pDef->m_bWatch = true;
}

// Finds the help text by words in the name, which also works for a property that is not one of
// this material's handles, or by comparing handles. Layer cells have no handle here and go through
// LayerDescription either way.
std::string OrlMaterialInterface::GetPropertyDescription(const OrlProperty* property, bool byName) const
{
    if (property == nullptr)
        return std::string();
    const std::string& name = property->GetName();
    if (byName)
    {
        static const std::pair<const char*, const char*> c_aRules[] = {{"Name", c_szNameText},
                                                                       {"Ambient", c_szAmbientText},
                                                                       {"Diffuse", c_szDiffuseText},
                                                                       {"Specular", c_szSpecularText},
                                                                       {"Emissive", c_szEmissiveText},
                                                                       {"Shininess", c_szShininessText},
                                                                       {"Render layer", c_szRenderLayerText}};
        for (const auto& [key, text] : c_aRules)
            if (name.find(key) != std::string::npos)
                return text;
        return LayerDescription(name);
    }
    const std::pair<const OrlProperty*, const char*> c_aHandles[] = {{m_pName, c_szNameText},
                                                                     {m_pAmbient, c_szAmbientText},
                                                                     {m_pDiffuse, c_szDiffuseText},
                                                                     {m_pSpecular, c_szSpecularText},
                                                                     {m_pEmissive, c_szEmissiveText},
                                                                     {m_pShininess, c_szShininessText},
                                                                     {m_pRenderLayer, c_szRenderLayerText}};
    for (const auto& [handle, text] : c_aHandles)
        if (handle != nullptr && handle == property)
            return text;
    // The multi-property framework marks every child it makes.
    return property->IsCustom() ? LayerDescription(name) : std::string();
}

// Ignored unless the table has the standard column and both lists have the same, non-zero length.
// The names are taken by value because Custom is added behind the last one: for two textures the
// choices are 0 and 1, and Custom is 2.
void OrlMaterialInterface::SetStandardTextures(std::vector<std::string> names,
                                               const std::vector<OrlTexture>& textures)
{
    if (!m_pTextures || !m_pDef->m_bStandardTextureMode || names.empty() || names.size() != textures.size())
        return;
    m_pDef->m_vStandardTextures = textures;
    names.push_back("Custom");
    m_pTextures->SetChildEnumerationNames(1, names, {}, {});
}

void OrlMaterialInterface::SetUScaleFactor(float factor)
{
    m_pDef->m_fUScaleFactor = factor;
}

void OrlMaterialInterface::SetVScaleFactor(float factor)
{
    m_pDef->m_fVScaleFactor = factor;
}

float OrlMaterialInterface::GetUScaleFactor() const
{
    return m_pDef->m_fUScaleFactor;
}

float OrlMaterialInterface::GetVScaleFactor() const
{
    return m_pDef->m_fVScaleFactor;
}

void OrlMaterialInterfaceDef::ResizeToTable()
{
    const OrlMultiProperty* table = m_pOwner->m_pTextures;
    const unsigned int rows = table ? table->GetNumGroups() : 0u;
    // resize keeps the textures by row number, not by content: after row 0 of three is removed,
    // row 0 still holds the former texture until it is loaded again. Marking each row brings them
    // back in line.
    m_vLayerTextures.resize(rows);
    m_vRowsToLoad.assign(rows, true);
}

bool OrlMaterialInterfaceDef::IsLayerCubeMap(unsigned int row) const
{
    return row < m_vLayerTextures.size() && m_vLayerTextures[row].IsValid() &&
           m_vLayerTextures[row].IsCubeMap();
}

// Offers the mappings that fit the kind of texture. The values are GL enumerants, so the cell
// holds 9218 for a sphere map where OrlMaterial would hold index 1.
void OrlMaterialInterfaceDef::SetCoordinateEnumeration(unsigned int row, bool cubeMap, bool resetInvalid)
{
    OrlMultiProperty* table = m_pOwner->m_pTextures;
    OrlProperty* child =
        table ? table->GetProperty(row, m_pOwner->TableColumn(OrlMaterialInterface::COLUMN_COORDINATES))
              : nullptr;
    if (child == nullptr)
        return;
    std::vector<std::string> names = {"TexCoord " + std::to_string(row)};
    std::vector<int> values = {0};
    if (cubeMap)
    {
        names.insert(names.end(), {"Cube Normal", "Cube Reflection"});
        values.insert(values.end(), {c_nNormalMap, c_nReflectionMap});
    }
    else
    {
        names.insert(names.end(), {"Sphere Map", "Object Linear", "Eye Linear"});
        values.insert(values.end(), {c_nSphereMap, c_nObjectLinear, c_nEyeLinear});
    }
    // With resetInvalid, a mapping that the new list lacks goes back to plain coordinates: 9218
    // from a 2D texture is not among 0, 34065 and 34066, so a cube map resets it to 0.
    if (resetInvalid && std::find(values.begin(), values.end(), child->GetAsInt()) == values.end())
        child->SetAsInt(0);
    child->SetEnumerationNames(names, values);
}

void OrlMaterialInterfaceDef::CheckTextures()
{
    OrlMultiProperty* table = m_pOwner->m_pTextures;
    if (table == nullptr || table->GetNumGroups() == 0)
        return;
    // Reading a value may run the owner's calculation, which may resize the lists: every index is checked
    // again after each read.
    for (unsigned int row = 0; row < table->GetNumGroups(); ++row)
    {
        // More rows than marks means that Calculate has not taken up the table's present size; the
        // rows before this one are already done.
        if (row >= m_vRowsToLoad.size())
        {
            OrlWarning(
                " OrlMaterialInterface - Compute must be called on the material interface for textures "
                "to work.\n");
            return;
        }
        if (!m_vRowsToLoad[row])
            continue;
        OrlTexture texture;
        std::string file;
        bool fromFile = true;
        if (m_bStandardTextureMode)
        {
            OrlProperty* choice = table->GetProperty(row, 1);
            const int standard = choice ? choice->GetAsInt() : 0;
            const int count = static_cast<int>(m_vStandardTextures.size());
            if (standard != count)
            {
                // A choice outside the list (a damaged value) selects no texture.
                fromFile = false;
                if (standard >= 0 && standard < count)
                    texture = m_vStandardTextures[static_cast<std::size_t>(standard)];
            }
        }
        if (fromFile)
        {
            OrlProperty* fileChild =
                table->GetProperty(row, m_pOwner->TableColumn(OrlMaterialInterface::COLUMN_FILENAME));
            file = fileChild ? fileChild->GetAsString() : std::string();
            // An empty name is no texture rather than a file that failed.
            if (!file.empty())
                texture.LoadFromFile(file, true);
        }
        // Stored even when empty, so a cleared file name also removes the former texture, and
        // stored before the next call, which asks IsLayerCubeMap about the new one.
        if (row < m_vLayerTextures.size())
            m_vLayerTextures[row] = texture;
        SetCoordinateEnumeration(row, IsLayerCubeMap(row), true);
        // Cleared whatever the load gave, so a file that cannot be loaded is tried once and then
        // again only after the row is marked anew.
        if (row < m_vRowsToLoad.size())
            m_vRowsToLoad[row] = false;
    }
}
