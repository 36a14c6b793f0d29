/*
 * Defines the property names, default values and record content of surface materials and file
 * textures. Constructors register the properties and set the defaults, and ReadContent then
 * replaces part of that state from a record. WriteContent puts the same fields back under child
 * names that ReadContent understands, so the two must be changed together.
 */
#include "platform/fbx/FbxMaterial.h"

#include "platform/fbx/FbxManager.h"
#include "platform/fbx/FbxRecord.h"
#include "platform/fbx/FbxSceneReader.h"

namespace fbxsdk
{
// The constructors below register properties under these constants, so changing a string renames
// the property itself. The shading model is different: it is kept in a string member and stored as
// a child record.
const char* const FbxSurfaceMaterial::sShadingModel = "ShadingModel";
const char* const FbxSurfaceMaterial::sEmissive = "EmissiveColor";
const char* const FbxSurfaceMaterial::sEmissiveFactor = "EmissiveFactor";
const char* const FbxSurfaceMaterial::sAmbient = "AmbientColor";
const char* const FbxSurfaceMaterial::sAmbientFactor = "AmbientFactor";
const char* const FbxSurfaceMaterial::sDiffuse = "DiffuseColor";
const char* const FbxSurfaceMaterial::sDiffuseFactor = "DiffuseFactor";
const char* const FbxSurfaceMaterial::sSpecular = "SpecularColor";
const char* const FbxSurfaceMaterial::sSpecularFactor = "SpecularFactor";
// The string differs from the constant's name: a search for "Shininess" would not match this
// property.
const char* const FbxSurfaceMaterial::sShininess = "ShininessExponent";
const char* const FbxSurfaceMaterial::sBump = "Bump";
const char* const FbxSurfaceMaterial::sBumpFactor = "BumpFactor";
const char* const FbxSurfaceMaterial::sNormalMap = "NormalMap";
const char* const FbxSurfaceMaterial::sTransparentColor = "TransparentColor";
const char* const FbxSurfaceMaterial::sTransparencyFactor = "TransparencyFactor";
const char* const FbxSurfaceMaterial::sReflection = "ReflectionColor";
const char* const FbxSurfaceMaterial::sReflectionFactor = "ReflectionFactor";
const char* const FbxSurfaceMaterial::sDisplacementColor = "DisplacementColor";
const char* const FbxSurfaceMaterial::sDisplacementFactor = "DisplacementFactor";

FbxSurfaceMaterial::FbxSurfaceMaterial(FbxManager& rManager, const char* pName)
    : FbxCreatable(rManager, pName)
{
    MultiLayer = AddProperty("MultiLayer", "bool", "", "", false);
}

bool FbxSurfaceMaterial::ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& rReader)
{
    // The current name is the fallback, so a record without this child keeps the model that the
    // constructor set, such as "lambert".
    m_strShadingModel = rReader.ChildText(cRecord, "ShadingModel", m_strShadingModel);
    // Here a missing child counts as 0 and so sets the property to false, whatever it was before.
    // Any nonzero number reads as true.
    MultiLayer.Set(rReader.ChildNumber(cRecord, "MultiLayer", 0.0) != 0.0);
    return true;
}

void FbxSurfaceMaterial::WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& /*rWriter*/) const
{
    rRecord.AddChild("Version").AddValue(CFbxValue::Int32(102));
    rRecord.AddChild("ShadingModel").AddValue(CFbxValue::String(m_strShadingModel));
    // The flag is stored as 1 or 0, which ReadContent turns back into a bool by comparing with
    // zero.
    rRecord.AddChild("MultiLayer").AddValue(CFbxValue::Int32(MultiLayer.Get() ? 1 : 0));
}

FbxSurfaceLambert::FbxSurfaceLambert(FbxManager& rManager, const char* pName) : FbxCreatable(rManager, pName)
{
    // Set at construction so that it can serve as the fallback when a record is read.
    SetShadingModelName("lambert");
    const FbxDouble3 vBlack(0, 0, 0);
    // Black with a factor of 1 gives no emission, since 0 * 1 = 0; a colour set later takes effect
    // without touching the factor.
    Emissive = AddProperty(sEmissive, "Color", "", "A", vBlack);
    EmissiveFactor = AddProperty(sEmissiveFactor, "Number", "", "A", 1.0);
    Ambient = AddProperty(sAmbient, "Color", "", "A", FbxDouble3(0.2, 0.2, 0.2));
    AmbientFactor = AddProperty(sAmbientFactor, "Number", "", "A", 1.0);
    Diffuse = AddProperty(sDiffuse, "Color", "", "A", FbxDouble3(0.8, 0.8, 0.8));
    DiffuseFactor = AddProperty(sDiffuseFactor, "Number", "", "A", 1.0);
    // These are vectors, not colours: vBlack merely supplies the zeros.
    NormalMap = AddProperty(sNormalMap, "Vector3D", "Vector", "", vBlack);
    Bump = AddProperty(sBump, "Vector3D", "Vector", "", vBlack);
    BumpFactor = AddProperty(sBumpFactor, "double", "Number", "", 1.0);
    // A black colour and a factor of 0 leave a new material opaque.
    TransparentColor = AddProperty(sTransparentColor, "Color", "", "A", vBlack);
    TransparencyFactor = AddProperty(sTransparencyFactor, "Number", "", "A", 0.0);
    DisplacementColor = AddProperty(sDisplacementColor, "ColorRGB", "Color", "", vBlack);
    DisplacementFactor = AddProperty(sDisplacementFactor, "double", "Number", "", 1.0);
}

FbxSurfacePhong::FbxSurfacePhong(FbxManager& rManager, const char* pName) : FbxCreatable(rManager, pName)
{
    // Names the model so that a Phong material is written as "phong" unless a record or a caller
    // changes it.
    SetShadingModelName("phong");
    Specular = AddProperty(sSpecular, "Color", "", "A", FbxDouble3(0.2, 0.2, 0.2));
    SpecularFactor = AddProperty(sSpecularFactor, "Number", "", "A", 1.0);
    Shininess = AddProperty(sShininess, "Number", "", "A", 20.0);
    Reflection = AddProperty(sReflection, "Color", "", "A", FbxDouble3(0, 0, 0));
    ReflectionFactor = AddProperty(sReflectionFactor, "Number", "", "A", 1.0);
}

FbxTexture::FbxTexture(FbxManager& rManager, const char* pName) : FbxObject(rManager, pName)
{
    TextureTypeUse = AddEnumProperty("TextureTypeUse", "", eStandard);
    CurrentMappingType = AddEnumProperty("CurrentMappingType", "", eUV);
    CurrentTextureBlendMode = AddEnumProperty("CurrentTextureBlendMode", "", eTranslucent);
    UVSwap = AddProperty("UVSwap", "bool", "", "", false);
    PremultiplyAlpha = AddProperty("PremultiplyAlpha", "bool", "", "", true);
    UseMaterial = AddProperty("UseMaterial", "bool", "", "", false);
    // Together these three form the identity transform. Scaling has to start at 1, because zeros
    // would collapse the texture coordinates to a point.
    Translation = AddProperty("Translation", "Vector", "", "A", FbxDouble3(0, 0, 0));
    Rotation = AddProperty("Rotation", "Vector", "", "A", FbxDouble3(0, 0, 0));
    Scaling = AddProperty("Scaling", "Vector", "", "A", FbxDouble3(1, 1, 1));
    UVSet = AddProperty("UVSet", "KString", "", "", FbxString("default"));
}

bool FbxFileTexture::SetFileName(const char* pName)
{
    // Null is stored as an empty name, so passing it clears the file name.
    m_strFileName = pName ? pName : "";
    return true;
}

bool FbxFileTexture::SetRelativeFileName(const char* pName)
{
    m_strRelativeFileName = pName ? pName : "";
    return true;
}

bool FbxFileTexture::ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& rReader)
{
    // The inner call runs first and supplies the fallback for the outer one. A record with just
    // "Filename" therefore yields that text, one with both spellings yields "FileName", and one
    // with neither yields an empty name.
    m_strFileName = rReader.ChildText(cRecord, "FileName", rReader.ChildText(cRecord, "Filename", ""));
    // A missing child clears the relative name, unlike the shading model, which keeps its earlier
    // value.
    m_strRelativeFileName = rReader.ChildText(cRecord, "RelativeFilename", "");
    return true;
}

void FbxFileTexture::WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& /*rWriter*/) const
{
    rRecord.AddChild("Type").AddValue(CFbxValue::String("TextureVideoClip"));
    rRecord.AddChild("Version").AddValue(CFbxValue::Int32(202));
    // Written in the spelling that ReadContent prefers.
    rRecord.AddChild("FileName").AddValue(CFbxValue::String(m_strFileName));
    rRecord.AddChild("RelativeFilename").AddValue(CFbxValue::String(m_strRelativeFileName));
    // Translation (0, 0) and scaling (1, 1) are written as constants, the identity for two
    // coordinates; the values are not taken from the Translation and Scaling properties.
    CFbxRecord& rTranslation = rRecord.AddChild("ModelUVTranslation");
    rTranslation.AddValue(CFbxValue::Double(0.0)).AddValue(CFbxValue::Double(0.0));
    CFbxRecord& rScaling = rRecord.AddChild("ModelUVScaling");
    rScaling.AddValue(CFbxValue::Double(1.0)).AddValue(CFbxValue::Double(1.0));
    rRecord.AddChild("Texture_Alpha_Source").AddValue(CFbxValue::String("None"));
}
} // namespace fbxsdk
