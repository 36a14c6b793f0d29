#pragma once
// OrlMaterial: the value form of the fixed-function material of OrlMaterialInterface: a name, four
// colours, a shininess, a render layer and a list of texture layers (layer i drives texture unit i), with
// its own XML form and its own Activate and Deactivate for drawing without properties. Set takes the
// values of a property-form material; OrlMaterialInterface::Set goes the other way.
//
// The material keeps small indices where the property form keeps GL enumerants:
//   function:    0 (and any other value) GL_MODULATE, 1 GL_DECAL, 2 GL_BLEND, 3 GL_REPLACE, 4 GL_ADD;
//   coordinates: 0 (and any other value) the geometry's texture coordinates, 1 GL_SPHERE_MAP,
//                2 GL_OBJECT_LINEAR, 3 GL_EYE_LINEAR, 4 GL_NORMAL_MAP, 5 GL_REFLECTION_MAP (4 and 5 need a
//                cube map; the others refuse one).
// A layer's file is loaded through OrlTexture by the first Activate that reaches it; a file that does not
// load keeps its name and is skipped (OrlTexture warns) until Set gives the layer another name.
//
// Loading keeps what is sound: missing values take their defaults, non-finite numbers too, the shininess
// is held to 0..127 and the render layer to 0..10; only the layers below the context's number of texture
// units are drawn, and the ones left out are reported once.
//
// Threading: GUI thread. Activate and Deactivate need the drawing context current; the applied colours
// pass through one process-wide scratch value, so Modulate and Activate are not reentrant.

#include "framework/OrlTexture.h"
#include "framework/OrlVector.h"

#include <string>
#include <vector>

class OrlMaterialInterface;
class OrlXMLInterface;

class OrlMaterial
{
public:
    struct STexture
    {
        // The values of a new layer.
        STexture() = default;
        // The texture handle drops its reference.
        ~STexture() = default;

        bool m_bEnabled = true;
        std::string m_strFilename;
        // Loaded by Activate, which is const.
        mutable OrlTexture m_cTexture;
        int m_nFunction = 0;
        int m_nCoordinates = 0;
        // The directions that repeat: 0 none, 1 U, 2 V, 3 both.
        int m_nTile = 3;
        float m_fTileU = 1.0f;
        float m_fTileV = 1.0f;
        float m_fOffsetU = 0.0f;
        float m_fOffsetV = 0.0f;
        // Degrees.
        float m_fRotation = 0.0f;
        // The file is to be loaded at the next Activate.
        mutable bool m_bNeedsLoad = true;
    };

    // Every field as after Reset.
    OrlMaterial();

    // Empty name, ambient, diffuse and specular (1, 1, 1, 1), emissive (0, 0, 0, 1), shininess 64, render
    // layer 0, no layers.
    void Reset();
    // Replaces the four colours by the applied colours (see Activate); the rest stays.
    void Modulate(const OrlVec4& tint, float ambientScale, float diffuseScale, float specularScale,
                  float emissiveScale);
    // Applies the material: a colour c with scale s and tint t becomes (c.r t.r s, c.g t.g s, c.b t.b s,
    // c.a t.a); the diffuse colour is also the current colour. With 2D texturing enabled, each enabled layer
    // sets its unit, loading its file on demand. Needs the context.
    void Activate(const OrlVec4& tint, float ambientScale, float diffuseScale, float specularScale,
                  float emissiveScale) const;
    // Resets the texture units of the layers and selects unit 0. Needs the context.
    void Deactivate() const;

    // Writes the child elements under the cursor's element; with fileNameOnly the file names without their
    // folders, else relative to the document. The cursor ends where it started.
    bool Save(OrlXMLInterface* xml, bool fileNameOnly) const;
    // Reads the child elements under the cursor's element and appends the layers read to those the
    // material has. False without a "Textures" element (the other values are taken).
    bool Load(OrlXMLInterface* xml);

    // Takes the values of a property-form material; Reset when it has no properties.
    void Set(const OrlMaterialInterface& source);

    std::string m_strName;
    OrlVec4 m_vAmbient;
    OrlVec4 m_vDiffuse;
    OrlVec4 m_vSpecular;
    OrlVec4 m_vEmissive;
    float m_fShininess = 64.0f;
    int m_nRenderLayer = 0;
    std::vector<STexture> m_vTextures;

    // The GL modes of the indices, and the indices of the modes (0 for any other).
    static int FunctionMode(int functionIndex);
    static int CoordinatesMode(int coordinatesIndex);
    static int FunctionIndex(int mode);
    static int CoordinatesIndex(int mode);
    // Whether the coordinates index generates for a cube map (4 and 5).
    static bool NeedsCubeMap(int coordinatesIndex);

private:
    // The layer count whose layers beyond the texture units were last reported (0: none).
    mutable unsigned int m_uiReportedLayers = 0;
};
