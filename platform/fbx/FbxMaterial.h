/*
 * Declares the material and texture scene objects, whose channels are typed property members that
 * other code reads and sets directly. FbxSurfacePhong extends FbxSurfaceLambert, which extends
 * FbxSurfaceMaterial, so code written for a base class also accepts the richer models. The texture
 * side splits the same way: FbxTexture holds the mapping and blending settings, and FbxFileTexture
 * adds the file paths. Records are read and written through the ReadContent and WriteContent
 * overrides, while the record and template names say which kind of object a record describes.
 */
#pragma once
// Surface materials (Lambert and Phong shading models, their colour and factor properties) and file
// textures, which connect to a material's colour property.

#include "platform/fbx/FbxCreatable.h"
#include "platform/fbx/FbxObject.h"

namespace fbxsdk
{
class FbxSurfaceMaterial : public FbxCreatable<FbxSurfaceMaterial, FbxObject>
{
public:
    // Property names of the standard channels.
    static const char* const sShadingModel;
    // These pointers are only declared in the class, so each needs exactly one definition in a
    // source file; a new channel name needs both.
    static const char* const sEmissive;
    static const char* const sEmissiveFactor;
    static const char* const sAmbient;
    static const char* const sAmbientFactor;
    static const char* const sDiffuse;
    static const char* const sDiffuseFactor;
    static const char* const sSpecular;
    static const char* const sSpecularFactor;
    static const char* const sShininess;
    static const char* const sBump;
    static const char* const sBumpFactor;
    static const char* const sNormalMap;
    static const char* const sTransparentColor;
    static const char* const sTransparencyFactor;
    static const char* const sReflection;
    static const char* const sReflectionFactor;
    static const char* const sDisplacementColor;
    static const char* const sDisplacementFactor;

    FbxSurfaceMaterial(FbxManager& rManager, const char* pName);

    // "lambert", "phong" or another model name of the file.
    const char* GetShadingModelName() const { return m_strShadingModel.c_str(); }
    // A null name is stored as an empty string, because constructing a std::string from null is
    // undefined. Pointers returned earlier by GetShadingModelName may dangle after this call.
    void SetShadingModelName(const char* pName) { m_strShadingModel = pName ? pName : ""; }

    const char* GetRecordName() const override { return "Material"; }
    // The derived materials override this name but keep the record name "Material", so the
    // template name is what tells the three classes apart.
    const char* GetTemplateName() const override { return "FbxSurfaceMaterial"; }
    bool ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& rReader) override;
    void WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& rWriter) const override;

    FbxPropertyT<bool> MultiLayer;

private:
    // Held until a name is set, and distinct from the empty string that a null name leaves.
    std::string m_strShadingModel = "unknown";
};

// A Phong material is also a Lambert one, so code that tells the two apart by cast has to test for
// Phong first.
class FbxSurfaceLambert : public FbxCreatable<FbxSurfaceLambert, FbxSurfaceMaterial>
{
public:
    FbxSurfaceLambert(FbxManager& rManager, const char* pName);
    const char* GetTemplateName() const override { return "FbxSurfaceLambert"; }

    // Each colour is paired with a scalar factor, except NormalMap, which has none.
    FbxPropertyT<FbxDouble3> Emissive;
    FbxPropertyT<double> EmissiveFactor;
    FbxPropertyT<FbxDouble3> Ambient;
    FbxPropertyT<double> AmbientFactor;
    FbxPropertyT<FbxDouble3> Diffuse;
    FbxPropertyT<double> DiffuseFactor;
    FbxPropertyT<FbxDouble3> NormalMap;
    FbxPropertyT<FbxDouble3> Bump;
    FbxPropertyT<double> BumpFactor;
    FbxPropertyT<FbxDouble3> TransparentColor;
    FbxPropertyT<double> TransparencyFactor;
    FbxPropertyT<FbxDouble3> DisplacementColor;
    FbxPropertyT<double> DisplacementFactor;
};

class FbxSurfacePhong : public FbxCreatable<FbxSurfacePhong, FbxSurfaceLambert>
{
public:
    FbxSurfacePhong(FbxManager& rManager, const char* pName);
    const char* GetTemplateName() const override { return "FbxSurfacePhong"; }

    // Shininess is a plain scalar with no colour or factor of its own.
    FbxPropertyT<FbxDouble3> Specular;
    FbxPropertyT<double> SpecularFactor;
    FbxPropertyT<double> Shininess;
    FbxPropertyT<FbxDouble3> Reflection;
    FbxPropertyT<double> ReflectionFactor;
};

class FbxTexture : public FbxObject
{
public:
    // The enumerators count up from 0 and are stored as plain ints, so inserting or reordering
    // them changes the meaning of stored values.
    enum ETextureUse
    {
        eStandard,
        eShadowMap,
        eLightMap,
        eSphericalReflectionMap,
        eSphereReflectionMap,
        eBumpNormalMap
    };
    enum EMappingType
    {
        eNull,
        ePlanar,
        eSpherical,
        eCylindrical,
        eBox,
        eFace,
        eUV,
        eEnvironment
    };
    enum EBlendMode
    {
        eTranslucent,
        eAdditive,
        eModulate,
        eModulate2,
        eOver
    };

    FbxTexture(FbxManager& rManager, const char* pName);

    void SetTextureUse(ETextureUse eUse) { TextureTypeUse.Set(static_cast<int>(eUse)); }
    // The cast does no range check: an int outside the enumeration comes back as a value without
    // an enumerator, so a switch over it needs a default branch. The mapping and blend getters
    // behave alike.
    ETextureUse GetTextureUse() const { return static_cast<ETextureUse>(TextureTypeUse.Get()); }
    void SetMappingType(EMappingType eType) { CurrentMappingType.Set(static_cast<int>(eType)); }
    EMappingType GetMappingType() const { return static_cast<EMappingType>(CurrentMappingType.Get()); }
    void SetSwapUV(bool bSwap) { UVSwap.Set(bSwap); }
    bool GetSwapUV() const { return UVSwap.Get(); }
    void SetPremultiplyAlpha(bool b) { PremultiplyAlpha.Set(b); }
    bool GetPremultiplyAlpha() const { return PremultiplyAlpha.Get(); }
    void SetBlendMode(EBlendMode eMode) { CurrentTextureBlendMode.Set(static_cast<int>(eMode)); }
    EBlendMode GetBlendMode() const { return static_cast<EBlendMode>(CurrentTextureBlendMode.Get()); }

    const char* GetRecordName() const override { return "Texture"; }
    // Already the file texture's template name, which is why FbxFileTexture doesn't override it.
    const char* GetTemplateName() const override { return "FbxFileTexture"; }

    FbxPropertyT<int> TextureTypeUse, CurrentMappingType, CurrentTextureBlendMode;
    FbxPropertyT<bool> UVSwap, PremultiplyAlpha, UseMaterial;
    FbxPropertyT<FbxDouble3> Translation, Rotation, Scaling;
    FbxPropertyT<FbxString> UVSet;
};

class FbxFileTexture : public FbxCreatable<FbxFileTexture, FbxTexture>
{
public:
    enum EMaterialUse
    {
        eModelMaterial,
        eDefaultMaterial
    };

    using FbxCreatable::FbxCreatable;

    bool SetFileName(const char* pName);
    const char* GetFileName() const { return m_strFileName.c_str(); }
    bool SetRelativeFileName(const char* pName);
    const char* GetRelativeFileName() const { return m_strRelativeFileName.c_str(); }
    // The two-valued enumeration is kept as a bool: eDefaultMaterial is stored as true and
    // eModelMaterial as false, and GetMaterialUse reverses that.
    void SetMaterialUse(EMaterialUse eUse) { UseMaterial.Set(eUse == eDefaultMaterial); }
    EMaterialUse GetMaterialUse() const { return UseMaterial.Get() ? eDefaultMaterial : eModelMaterial; }

    bool ReadContent(const CFbxRecord& cRecord, CFbxSceneReader& rReader) override;
    void WriteContent(CFbxRecord& rRecord, CFbxSceneWriter& rWriter) const override;

private:
    // The two paths are held independently. The getters return pointers into these strings, valid
    // only until the string changes or the texture is destroyed.
    std::string m_strFileName;
    std::string m_strRelativeFileName;
};
} // namespace fbxsdk
