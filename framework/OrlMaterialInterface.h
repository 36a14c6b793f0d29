#pragma once
// OrlMaterialInterface: a fixed-function OpenGL material published as properties of an owner container.
// CreateProperties adds a name, four colours, a shininess, a render layer and a table of texture layers
// (one row per texture unit) to the owner; the user edits them in the property bar, the owner answers
// their tooltips with GetPropertyDescription, calls Calculate from its own calculation and brackets its
// drawing with Activate and Deactivate, which set and undo the GL material, the current colour and, per
// enabled row, one texture unit (environment, coordinate generation, wrap modes, texture matrix).
// OrlMaterial is the value form of the same material; Set converts one into the other.
//
// Ownership: the properties belong to the container that created them; the interface deletes them only in
// DestroyProperties. The interface owns its implementation object and the texture handles in it.
//
// Table columns (the Texture column only in standard-texture mode, the later columns then one further):
// Enabled, [Texture], Filename, Function (GL environment mode), Coordinates (0 the geometry's texture
// coordinates, else the GL generation mode), Tile (0 none, 1 U, 2 V, 3 both repeat), Tile U, Tile V,
// Offset U, Offset V, Rotation (degrees).
//
// Only the rows below the context's number of fixed-function texture units are applied; rows beyond it
// (which Set may add) are reported once and left out.
//
// Threading: GUI thread only. Activate, Deactivate and CreateProperties need the drawing context current;
// the applied colours pass through one process-wide scratch value, so activation is not reentrant.

#include <memory>
#include <string>
#include <vector>

class OrlMaterial;
class OrlMaterialInterfaceDef;
class OrlMultiProperty;
class OrlProperty;
class OrlPropertyContainer;
class OrlTexture;
struct OrlVec4;

class OrlMaterialInterface
{
public:
    // Column positions of the texture table without the Texture column.
    enum EColumn : unsigned int
    {
        COLUMN_ENABLED = 0,
        COLUMN_FILENAME,
        COLUMN_FUNCTION,
        COLUMN_COORDINATES,
        COLUMN_TILE,
        COLUMN_TILE_U,
        COLUMN_TILE_V,
        COLUMN_OFFSET_U,
        COLUMN_OFFSET_V,
        COLUMN_ROTATION,
        COLUMN_COUNT
    };

    OrlMaterialInterface();
    // Deletes the implementation object (its texture handles drop their references); the properties stay
    // with their container.
    virtual ~OrlMaterialInterface();
    OrlMaterialInterface(const OrlMaterialInterface&) = delete;
    OrlMaterialInterface& operator=(const OrlMaterialInterface&) = delete;

    // Creates the properties in the container, their names the prefix followed by ":Name", ":Ambient",
    // ":Diffuse", ":Specular", ":Emissive", ":Shininess", ":Render layer" and ":Textures". propertyFlag is
    // the saved flag of every property made. Without singleTexture the table's row limit is the number of
    // fixed-function texture units (needs the context). Nothing when the properties exist already.
    void CreateProperties(OrlPropertyContainer* container, const std::string& prefix, bool withTextures,
                          bool withStandardTextures, bool singleTexture, bool withRenderLayer, bool withName,
                          bool propertyFlag, bool interpolatedColors);
    // Deletes the properties from the container and clears the handles; nothing for a null container.
    void DestroyProperties(OrlPropertyContainer* container);
    // Whether the user may edit the properties.
    void Enable(bool editable);
    // Whether any of the properties carries its changed mark.
    bool HasChanged() const;
    // From the owner's calculation: keeps the layer textures in step with the table and marks the rows
    // whose texture must be (re)loaded.
    void Calculate();
    // Applies the material; textures of marked rows are loaded first. Needs the context.
    void Activate(const OrlVec4& tint, float ambientScale, float diffuseScale, float specularScale,
                  float emissiveScale);
    // Resets the texture units of the rows; with keepGenerated, rows that generate coordinates stay as
    // they are. Needs the context.
    void Deactivate(bool keepGenerated);
    // The help text of one of the material's properties; empty when there is none.
    std::string GetPropertyDescription(const OrlProperty* property, bool byName) const;
    // The choices of the Texture column, "Custom" (the row's own file) after them. Only in standard-texture
    // mode, and only with as many textures as names, at least one.
    void SetStandardTextures(std::vector<std::string> names, const std::vector<OrlTexture>& textures);

    // Extra scales of the layers that use the geometry's texture coordinates (1 until set).
    void SetUScaleFactor(float factor);
    void SetVScaleFactor(float factor);
    float GetUScaleFactor() const;
    float GetVScaleFactor() const;

    // Writes a value-form material into the properties; nothing for null or without properties.
    void Set(const OrlMaterial* material);

    // The property handles; null until CreateProperties (and for those not asked for).
    bool HasProperties() const { return m_pAmbient != nullptr; }
    OrlProperty* GetNameProperty() const { return m_pName; }
    OrlProperty* GetAmbientProperty() const { return m_pAmbient; }
    OrlProperty* GetDiffuseProperty() const { return m_pDiffuse; }
    OrlProperty* GetSpecularProperty() const { return m_pSpecular; }
    OrlProperty* GetEmissiveProperty() const { return m_pEmissive; }
    OrlProperty* GetShininessProperty() const { return m_pShininess; }
    OrlMultiProperty* GetTextureTable() const { return m_pTextures; }
    OrlProperty* GetRenderLayerProperty() const { return m_pRenderLayer; }
    // True when the table has the Texture column.
    bool IsStandardTextureMode() const;
    // The table's column of a column without the Texture column (shifted by one in standard-texture mode).
    unsigned int TableColumn(EColumn column) const;

private:
    friend class OrlMaterialInterfaceDef;

    OrlProperty* m_pName = nullptr;
    OrlProperty* m_pAmbient = nullptr;
    OrlProperty* m_pDiffuse = nullptr;
    OrlProperty* m_pSpecular = nullptr;
    OrlProperty* m_pEmissive = nullptr;
    OrlProperty* m_pShininess = nullptr;
    OrlMultiProperty* m_pTextures = nullptr;
    OrlProperty* m_pRenderLayer = nullptr;
    std::unique_ptr<OrlMaterialInterfaceDef> m_pDef;
};
