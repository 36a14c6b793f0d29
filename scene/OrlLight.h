#pragma once
// OrlLight: the one light of a model's scene, owned by the model and written to its document as the
// "Light" element. Every lighting setting is one of its properties: the directional light (colour,
// intensity; its direction is the light's rotation) and the fixed-function GL light of the views; the
// ambient environment, three colours or an environment image turned into a prefiltered map; the
// tonemapper, shadow quality and ground weight; the ambient-occlusion look and the ground-effect darkening
// that the exports bake into their vertices; the inputs of the model's global lighting and its
// visualisation; and lighting presets read from the data folder. It draws nothing in the scene except a
// small orientation widget in the top-right corner of the view.
//
// The light reaches its own model, and the windows that show it, only through its host (CLightHost),
// which the model sets; without one those reactions do nothing.
//
// Threading: GUI thread, apart from the lazy calculation, which may run on whichever thread reads a
// property first: the steps that load the environment image or start an occlusion computation are then
// left pending and run at the next GUI-thread call of RunPendingWork (BindHDRI and Draw3D call it). The
// environment texture is uploaded by BindHDRI, with the drawing view's context current.

#include "framework/OrlGuid.h"
#include "framework/OrlLightObject.h"
#include "framework/OrlPrimitives.h"

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class CLightHost;
class CTreeGeometry;
class OrlCameraDescription;
class OrlProperty;
class OrlTexture;
class OrlTextureText;
class OrlXMLInterface;

// The environment map's prefiltering helpers.
// The point (i / n, radical inverse of i in base 2).
OrlVec2 Hammersley(unsigned int i, unsigned int n);
// A GGX half vector about the normal n for the sample point xi.
OrlVec3 ImportanceSampleGGX(const OrlVec2& xi, float fRoughness, const OrlVec3& n);

class OrlLight : public OrlLightObject
{
public:
    // One lighting preset of the presets file.
    struct SPreset
    {
        std::string m_strName = "Unknown";
        OrlVec3 m_vecDirectionalColor = OrlVec3(1.0f, 1.0f, 1.0f);
        float m_fDirectionalIntensity = 1.0f;
        float m_fDirectionalAzimuth = 0.0f;
        float m_fDirectionalAltitude = 0.5f;
        OrlVec3 m_vecSky = OrlVec3(1.0f, 1.0f, 1.0f);
        OrlVec3 m_vecHorizon = OrlVec3(1.0f, 1.0f, 1.0f);
        OrlVec3 m_vecGround = OrlVec3(1.0f, 1.0f, 1.0f);
        float m_fAmbientIntensity = 0.25f;
        std::string m_strAmbientHdri;
        float m_fAmbientDirectionalTint = 0.25f;
        float m_fAmbientSpecularScale = 1.0f;
        float m_fAmbientSubsurfaceScale = 1.0f;
    };

    // The environment map's layout: eight tiles of 128 x 128 stacked along t.
    static constexpr int c_nEnvironmentSize = 128;
    static constexpr int c_nEnvironmentTiles = 8;
    // The texture unit of the environment map.
    static constexpr unsigned int c_uiEnvironmentUnit = 8;
    // The name under which the light's properties sit in the property copy buffer.
    static const char* const c_strLightBufferName;
    static const char* const c_apszTonemappers[7];
    static const char* const c_apszTonemapDefines[7];
    static const char* const c_apszShadowQuality[6];
    static const int c_anShadowQualities[6];

    // Reads the presets of the installation's presets file.
    OrlLight();
    ~OrlLight() override;
    OrlLight(const OrlLight&) = delete;
    OrlLight& operator=(const OrlLight&) = delete;

    ORL_GUID GetClassID() const override;
    std::string GetType() const override { return "Light"; }

    // The model that owns the light; null for none. Not owned.
    void SetHost(CLightHost* pHost) { m_pHost = pHost; }
    CLightHost* GetHost() const { return m_pHost; }

    // --- Document ---
    // "UpdatedTo9" (true) and "PresetHDRI" into the object's "Extra" element.
    void Save(OrlXMLInterface* pXml) override;
    // A document without "UpdatedTo9" gets preset 0 on each of the next two calculations.
    void Load(OrlXMLInterface* pXml) override;

    // --- Properties ---
    void Calculate() override;
    void ButtonPressed(OrlProperty* pProperty) override;
    std::string GetPropertyDescription(const OrlProperty* pProperty) const override;
    std::string GetPropertyFilenameFilter(OrlProperty* pProperty) const override;
    bool IsPropertyButton(OrlProperty* pProperty) const override;
    bool IsPropertyVisible(OrlProperty* pProperty) const override;
    // The four property-bar tabs as (label, filter).
    void GetFilterGroups(std::vector<std::pair<std::string, std::string>>& vGroups) const;
    // Asks for generator editing first when selecting.
    void Select(bool bSelect) override;

    // --- Presets ---
    // Rereads the presets file (the installation's, or strPath); no presets when it cannot be read.
    void BuildLightingPresets(const std::string& strPath = std::string());
    const std::vector<SPreset>& GetPresets() const { return m_vPresets; }
    // Applies preset i, its sun's direction included; nothing for an index outside the list.
    void HandlePresetChange(int i);
    // The light's turn for a sun at fAltitude above the horizon and fAzimuth about +Z (radians): azimuth 0
    // and altitude a quarter turn down from straight above are a new light's own turn, shining toward +Y
    // and down.
    static OrlVec4 SunRotation(float fAzimuth, float fAltitude);
    void SetPreset(int i) { HandlePresetChange(i); }
    // The image name of the last applied preset (empty when it had none).
    const std::string& GetPresetHdri() const { return m_strPresetHdri; }
    // The colour of a preset attribute, (0, 0, 0) for text the colour parser rejects.
    static OrlVec3 ParseColor(const std::string& strText);

    // --- Values the drawing and the exports read ---
    float GetLightScale();
    static int NumShadowQualities() { return 6; }
    static const char* ShadowQualityName(int i) { return c_apszShadowQuality[i]; }
    void SetShadowQuality(int i);
    int GetShadowResolution();
    int GetTonemap();
    const char* GetTonemapDefine();
    int GetAoQuality();
    // Brightness; contrast c mapped to c + 1 when negative and 4c + 1 otherwise; minimum; maximum.
    void GetAoValues(float afValues[4]);
    // Ground amount; the model's top (the largest float for empty extents); the height where the
    // darkening starts, (distance - blur) times half the model's size; the height range over which it
    // rises, 2 blur times that half size. The extents are the model's being exported, never another
    // window's. Extents without size leave the occlusion alone (amount 1).
    void GetGroundEffectValues(float afValues[4], const OrlBox3& cModelExtents);
    // The same for the extents of the light's own model (none without a host).
    void GetGroundEffectValues(float afValues[4]);
    // Stores both sets of values in the geometry for its preprocessing, the ground heights from the
    // extents of the geometry's own chunks.
    void StoreExportValues(CTreeGeometry& cGeometry);
    // The GL ambient, diffuse and specular colours (RGBA, 0..1).
    const float* GetAmbientColor() const { return m_afAmbient; }
    const float* GetDiffuseColor() const { return m_afDiffuse; }
    const float* GetSpecularColor() const { return m_afSpecular; }

    // --- The model's global lighting ---
    // The "Global:" puff, projector and up values into the model's record, then its computation.
    void ComputeGlobalLighting();
    // The visualisation values straight into the model's record.
    void ChangeGlobalLightingVisualization();

    // --- Copy buffer ---
    void Copy();
    void Paste();

    // --- Environment map ---
    // Builds the prefiltered environment from the chosen image (the HDRI property, else the preset's
    // image); no environment for no name or an image that cannot be read. GUI thread; the texture is
    // uploaded by the next BindHDRI.
    void LoadHDRI();
    // Binds the environment texture (or the fallback) on unit 8 and writes the four environment
    // constants. The drawing view's context must be current.
    void BindHDRI();
    // The prefiltered image waiting for its upload, 128 x 1024 RGB floats in upload order; empty when
    // none waits.
    const std::vector<float>& GetPendingEnvironment() const { return m_vPendingEnvironment; }
    // Whether an environment exists (uploaded or waiting).
    bool HasEnvironment() const { return m_uiEnvironmentTexture != 0 || !m_vPendingEnvironment.empty(); }
    unsigned int GetEnvironmentTexture() const { return m_uiEnvironmentTexture; }
    // Runs what a calculation off the GUI thread left pending (environment load, occlusion compute).
    void RunPendingWork();

    // The widest registers the prefiltering's sums use: the widest the processor has, or narrower ones
    // (a width it lacks falls back to the next narrower it has). Every width gives the same bytes.
    enum class EPrefilterWidth
    {
        Widest,
        Sse,
        Avx2,
        Avx512
    };
    // The prefiltering of a base image (128 x 128 RGB floats, rows bottom first) into the 128 x 1024
    // texture image: the blurred chain, then the seven GGX levels.
    static std::vector<float> PrefilterEnvironment(const std::vector<float>& vBase,
                                                   EPrefilterWidth eWidth = EPrefilterWidth::Widest);
    // The blurred chain of a base image (128 x 1024).
    static std::vector<float> BuildBlurredChain(const std::vector<float>& vBase);
    // The 128 x 128 base image of an image file (conditioned and reduced with its wrapped neighbours);
    // false when the file cannot be read.
    static bool LoadEnvironmentBase(const std::string& strPath, std::vector<float>& vBase,
                                    std::string& strReason);

    // --- Drawing ---
    void InitOpenGL() override;
    void DestroyOpenGL() override;
    bool ContributesToSceneExtents() const override { return false; }
    bool CanDraw3D() const override { return true; }
    void Draw3D(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera, bool bOverlay) override;
    bool AllowHighPerformancePicking() override { return false; }
    bool AddToFront() override { return true; }
    // Sets up the fixed-function light that the light object occupies this frame.
    void ActivateLighting();
    // The orientation widget in the top-right corner of the camera's viewport.
    void DrawAsOverlay(const OrlCameraDescription* pCamera);
    // The overlay's size in pixels.
    static int OverlaySize();
    // The label the overlay draws.
    std::string OverlayLabel();

    // Point and spot attenuation (no part of the program lights by them).
    float ComputeAttenuation(const OrlVec3& vecOffset);
    float ComputeReverseAttenuation(float fValue);

private:
    float Real(const char* szName) const;
    int Integer(const char* szName) const;
    bool Changed(const char* szName) const;
    void CreateProperties();
    void ReadColors();
    bool OnGuiThread() const;
    void ShowBackgroundMenu();
    void ShowPresetMenu();
    // What a calculation asks of the GUI thread, as a bit set.
    enum EReaction : unsigned int
    {
        REACT_REDRAW = 1u,
        REACT_PROPERTY_BARS = 2u,
        REACT_SHADOWS = 4u,
        REACT_LOAD_HDRI = 8u,
        REACT_SHADERS = 16u,
        REACT_GLOBAL_LIGHTING = 32u,
        REACT_VISUALIZATION = 64u,
        REACT_OCCLUSION = 128u,
        REACT_BACKGROUND = 256u,
    };
    void React(unsigned int uiReactions);
    // Writes preset i's values (i inside the list) without running the calculation.
    void ApplyPresetValues(int i);
    void UploadPendingEnvironment();
    void DeleteEnvironmentTexture();

    CLightHost* m_pHost = nullptr;
    std::thread::id m_cGuiThread;
    std::vector<SPreset> m_vPresets;
    std::string m_strPresetHdri;
    int m_nPendingPresets = 0;
    bool m_bApplying = false;
    bool m_bCalculating = false;
    // Reactions left by a calculation off the GUI thread (EReaction bits).
    unsigned int m_uiPendingReactions = 0;
    float m_afAmbient[4] = {};
    float m_afDiffuse[4] = {};
    float m_afSpecular[4] = {};
    float m_fInfluenceLimit = 0.0f;

    // GL resources.
    unsigned int m_uiEnvironmentTexture = 0;
    // A texture replaced while no context was current, deleted at the next bind.
    std::vector<unsigned int> m_vStaleTextures;
    std::vector<float> m_vPendingEnvironment;
    std::unique_ptr<OrlTexture> m_pFallbackTexture;
    std::unique_ptr<OrlTexture> m_pOverlayTexture;
    unsigned int m_auiOverlayLists[4] = {};
    std::unique_ptr<OrlTextureText> m_pLabel;
};
