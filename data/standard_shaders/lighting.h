// The lighting that render modes share: ambient occlusion, the ambient and direct light, and the seven
// tonemappers, one chosen by the TONEMAP_ define of the light; and the views' background.
//
// A program bound while one of the switchable features is off may be built without it (the work under a
// switch costs the same per fragment whether or not the switch is on): FRAME_NO_ENVIRONMENT while the
// environment flag is 0, FRAME_NO_SHADOWS while shadows are off, FRAME_NO_HIGHLIGHT while the material
// has no gloss. Each gives what the run-time test gives in that state.

// The vertex's ambient occlusion through the light's brightness, contrast and output range; without a
// range set up (maximum not above minimum) the occlusion stays as it is.
float AmbientOcclusion(float fOcclusion)
{
    vec4 vValues = CB_AO_VALUES;
    if (vValues.w <= vValues.z)
        return Saturate(fOcclusion);
    float fValue = Saturate((fOcclusion - 0.5) * vValues.y + 0.5 + vValues.x);
    return mix(vValues.z, vValues.w, fValue);
}

// The light's environment picture seen along a unit direction in one of the map's eight tiles (0 the
// sharpest, 7 the roughest): each a latitude-longitude view with +Z up whose rows run from straight down
// to straight up.
vec3 EnvironmentColor(vec3 vDirection, float fTile)
{
    float fLongitude = atan(vDirection.x, vDirection.y) / 6.2831853 + 0.5;
    float fLatitude = atan(vDirection.z, length(vDirection.xy)) / 3.1415927 + 0.5;
    return texture2D(g_samIBL, vec2(fLongitude + 0.5 / 128.0, (128.0 * fTile + 127.0 * fLatitude + 0.5) / 1024.0)).rgb;
}

// The ambient light from the three colours, by how far the normal points up (z) or down; with its
// environment picture as the light's ambient, the picture seen along the normal through the roughest of
// the map's eight prefiltered tiles (the highest), which gathers the light of the half sphere about it.
vec3 AmbientLight(vec3 vNormal)
{
    vec3 vUnit = SafeNormalize(vNormal);
    float fUp = vUnit.z;
    vec3 vSky = fUp >= 0.0 ? mix(CB_AMBIENT_MIDDLE, CB_AMBIENT_UPPER, fUp)
                           : mix(CB_AMBIENT_MIDDLE, CB_AMBIENT_LOWER, -fUp);
#ifndef FRAME_NO_ENVIRONMENT
    if (CB_ENVIRONMENT_FLAG > 0.5)
        vSky = EnvironmentColor(vUnit, 7.0);
#endif
    return vSky * CB_AMBIENT_FACTOR;
}

// Leaves, fronds and fins: thin surfaces, seen from either side.
#if defined(TREE_GEOM_FROND) || defined(TREE_GEOM_LEAF1) || defined(TREE_GEOM_LEAF2) || \
    defined(TREE_GEOM_FACINGLEAF1) || defined(TREE_GEOM_FACINGLEAF2)
#define FOLIAGE_GEOM
#endif

// The share of the directional light that a surface takes (before shadows). A leaf or frond is a thin
// sheet that the light reaches on either side, whether it is one two-sided surface or a front with a back
// skin of its own material (whose side away from the light is the one often seen): it is shaded as if it
// faced the light, whichever of its sides does. Every other surface takes the light on its normal's side
// only.
float DirectLight(vec3 vNormal)
{
#ifdef FOLIAGE_GEOM
    return max(Lambert(vNormal, CB_LIGHT_DIRECTION), Lambert(-vNormal, CB_LIGHT_DIRECTION));
#else
    return Lambert(vNormal, CB_LIGHT_DIRECTION);
#endif
}

// A Blinn highlight of the material's specular colour; none without gloss.
vec3 Highlight(vec3 vNormal, vec3 vPosition)
{
#ifdef FRAME_NO_HIGHLIGHT
    return vec3(0.0);
#else
    float fGloss = CB_MATERIAL_GLOSS;
    if (fGloss <= 0.0)
        return vec3(0.0);
    vec3 vToLight = -SafeNormalize(CB_LIGHT_DIRECTION);
    vec3 vToEye = SafeNormalize(CB_CAMERA_POSITION - vPosition);
    vec3 vHalf = SafeNormalize(vToLight + vToEye);
    float fPower = 1.0 + 127.0 * Saturate(fGloss);
    return CB_MATERIAL_SPECULAR * pow(max(dot(SafeNormalize(vNormal), vHalf), 0.0), fPower) *
           Lambert(vNormal, CB_LIGHT_DIRECTION);
#endif
}

// How much of the direct light reaches the fragment (1 all, 0 none) by the view's shadow map, its depth
// compared after moving it towards the light by the bias: the mean
// of NUM_SHADOW_SAMPLES depth comparisons on a spiral over about three texels, softer the more samples
// there are. Without shadows, outside the map and for scene meshes (whose unit 6 may hold a colour
// texture) the light is whole; the ground, drawn as a mesh, reads the map. Outside the map across, the
// light is whole too.
#ifndef NUM_SHADOW_SAMPLES
#define NUM_SHADOW_SAMPLES 1
#endif
#if NUM_SHADOW_SAMPLES < 1
const int c_nShadowSamples = 1;
#else
const int c_nShadowSamples = NUM_SHADOW_SAMPLES;
#endif
float ShadowLightWithBias(float fBias)
{
#if (defined(MESH_GEOM) && !defined(SHADER_GROUND)) || defined(FRAME_NO_SHADOWS)
    return 1.0;
#else
    if (CB_SHADOWS_ON < 0.5 || v_vShadowPosition.w <= 0.0)
        return 1.0;
    vec3 vMap = v_vShadowPosition.xyz / v_vShadowPosition.w * 0.5 + 0.5;
    if (any(lessThan(vMap, vec3(0.0))) || any(greaterThan(vMap.xy, vec2(1.0))))
        return 1.0;
    // Beyond the map's far plane (the ground far from the model) lies behind all it holds.
    vMap.z = min(vMap.z, 1.0) - fBias;
    if (c_nShadowSamples == 1)
        return shadow2D(g_samShadow, vMap).r;
    float fSum = 0.0;
    float fRadius = 1.5 * CB_SHADOW_TEXEL;
    for (int i = 0; i < c_nShadowSamples; ++i)
    {
        float fAngle = 2.3999632 * float(i);
        float fDistance = fRadius * sqrt((float(i) + 0.5) / float(c_nShadowSamples));
        fSum += shadow2D(g_samShadow, vMap + vec3(cos(fAngle), sin(fAngle), 0.0) * fDistance).r;
    }
    return fSum / float(c_nShadowSamples);
#endif
}

// The light's depth bias (0 to 1) spans this part of the shadow map's depth: its default, 0.5, moves the
// compared depth as far as the ground's own bias, so that a branch shadows what lies close below it.
const float c_fShadowBiasDepth = 0.004;

// The light reaching a surface by the shadow map with the light's own depth bias.
float ShadowLight()
{
    return ShadowLightWithBias(CB_SHADOW_BIAS * c_fShadowBiasDepth);
}

float Luminance(vec3 vColor)
{
    return dot(vColor, vec3(0.2126, 0.7152, 0.0722));
}

vec3 TonemapAces(vec3 x)
{
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

vec3 TonemapUncharted(vec3 x)
{
    const float A = 0.15;
    const float B = 0.50;
    const float C = 0.10;
    const float D = 0.20;
    const float E = 0.02;
    const float F = 0.30;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}

// A linear colour as the screen shows it (sRGB), within 0 to 1.
vec3 DisplayFromLinear(vec3 vColor)
{
    vec3 c = clamp(vColor, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

// The linear colour brought into 0 to 1 by the light's tonemapper (still linear); programs built without
// a tonemapper keep it as it is.
vec3 TonemapLinear(vec3 vColor)
{
    vec3 v = max(vColor, vec3(0.0));
#if defined(TONEMAP_ACES)
    return TonemapAces(v);
#elif defined(TONEMAP_ACES_LUMINANCE)
    float fLuminance = Luminance(v);
    return fLuminance > 0.0 ? v * (TonemapAces(vec3(fLuminance)).x / fLuminance) : v;
#elif defined(TONEMAP_UNREAL)
    return v / (v + 0.155) * 1.019;
#elif defined(TONEMAP_UNCHARTED)
    const float fWhite = 11.2;
    return clamp(TonemapUncharted(2.0 * v) / TonemapUncharted(vec3(fWhite)), 0.0, 1.0);
#elif defined(TONEMAP_REINHARD)
    return v / (v + 1.0);
#elif defined(TONEMAP_REINHARD_LUMINANCE)
    float fLuminance = Luminance(v);
    return v / (1.0 + fLuminance);
#else
    return vColor;
#endif
}

// The linear colour as the screen shows it: tonemapped, then encoded for display as the background is, so
// that light and shade keep their proportions on screen (a linear value written as it is shows the
// shaded half of the range nearly black). Floating-point output stays linear and untouched.
vec3 Tonemap(vec3 vColor)
{
    if (CB_FLOAT_OUTPUT > 0.5)
        return vColor;
    return DisplayFromLinear(TonemapLinear(vColor));
}

// The background of the views (the environment program).
#if defined(SHADER_ENVIRONMENT)
// The background (linear) seen along a unit direction at a place of the view (-1 to 1 both ways): the
// solid colour; else the three ambient colours from the ground below through the horizon to the sky
// above (all three the background colour for a picture), with the picture on unit 0 over them by its
// alpha (the solid texture's alpha is 0): a spherical panorama by the direction, any other picture by
// the place in the view, and outside it (letterboxed) the colours.
vec3 BackgroundColor(vec3 vDirection, vec2 vView)
{
    if (CB_SOLID_BACKGROUND > 0.5)
        return CB_AMBIENT_UPPER;
    float fUp = clamp(vDirection.z, -1.0, 1.0);
    vec3 vColors = fUp >= 0.0 ? mix(CB_AMBIENT_MIDDLE, CB_AMBIENT_UPPER, sqrt(fUp))
                              : mix(CB_AMBIENT_MIDDLE, CB_AMBIENT_LOWER, sqrt(-fUp));
    // With its environment picture as the light's ambient, the ambient background is that picture: the
    // sharpest of the map's eight tiles.
#ifndef FRAME_NO_ENVIRONMENT
    if (CB_ENVIRONMENT_FLAG > 0.5)
        vColors = EnvironmentColor(vDirection, 0.0);
#endif
    vec2 vScale = CB_BACKGROUND_SCALE;
    vec2 vCoords;
    if (vScale.x < 0.0)
    {
        float fAcross = atan(vDirection.y, vDirection.x) / 6.2831853 + CB_BACKGROUND_TURN;
        vCoords = vec2(fAcross, 1.0 - acos(fUp) / 3.1415927);
    }
    else
    {
        vCoords = 0.5 + 0.5 * vView * vScale;
        if (any(lessThan(vCoords, vec2(0.0))) || any(greaterThan(vCoords, vec2(1.0))))
            return vColors;
    }
    vec4 vPicture = texture2D(g_samColorOpacity, vCoords);
    vec3 vAdjusted =
        max((vPicture.rgb - 0.18) * CB_BACKGROUND_CONTRAST + 0.18 + CB_BACKGROUND_BRIGHTNESS, vec3(0.0));
    return mix(vColors, vAdjusted, vPicture.a);
}
#endif
