#pragma once
// OrlLight: the scene light of a model, owned by the model and written to its document. This share holds
// the light's identity and the ambient-occlusion and ground-effect settings that exports bake into the
// exported vertices.
//
// Threading: GUI thread only.

#include "framework/OrlDisplayObject.h"
#include "framework/OrlGuid.h"

#include <string>

class CTreeGeometry;
struct OrlBox3;

class OrlLight : public OrlDisplayObject
{
public:
    // Named "Light object", the name its drawing buffer goes by.
    OrlLight() { SetName("Light object"); }

    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Light"; }

    // Brightness; contrast c mapped to c + 1 when negative and 4c + 1 otherwise; minimum; maximum.
    void GetAoValues(float afValues[4]) const;
    // Ground amount; the model's top (the largest float for empty extents); the height where the
    // darkening starts, (distance - blur) times half the model's size; the height range over which it
    // rises, 2 blur times that half size. The heights come from the extents of the model being exported,
    // never from another window. Extents without size leave the occlusion alone (amount 1).
    void GetGroundEffectValues(float afValues[4], const OrlBox3& cModelExtents) const;
    // Stores both sets of values in the geometry for its preprocessing, the ground heights from the
    // extents of the geometry's own chunks.
    void StoreExportValues(CTreeGeometry& cGeometry) const;

    // The tonemapper's shader define ("TONEMAP_ACES" ... "TONEMAP_NONE") of the "Rendering:Tonemapper"
    // index; "TONEMAP_NONE" while the light has no such property or its value is out of range.
    std::string GetTonemapDefine() const;
    static constexpr int c_nTonemapCount = 7;
    static const char* const c_apszTonemapDefines[c_nTonemapCount];

    // Ambient-occlusion settings: added brightness, contrast in [-1, 1], output range.
    float m_fAoBrightness = 0.0f;
    float m_fAoContrast = 0.0f;
    float m_fAoMinimum = 0.0f;
    float m_fAoMaximum = 1.0f;
    // Ground effect: the occlusion factor at the ground (1: none), and where the darkening fades out, in
    // half model sizes.
    float m_fGroundAmount = 1.0f;
    float m_fGroundDistance = 0.0f;
    float m_fGroundBlur = 0.5f;
};
