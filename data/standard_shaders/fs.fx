// The fragment stage of every render-mode program. The render mode's file stands in for the
// placeholder below and supplies RenderModeColor; it may use the varyings and the lighting helpers.
#include "variables.h"
#include "math.h"
#include "lighting.h"
#include "maps.h"
[[RENDER_MODE]]
// The colour and opacity texel of the drawn material through its colour map's and its opacity map's
// adjustments; a map without adjustments leaves its channels exactly as read.
vec4 AdjustedColorOpacity(vec4 vTexel)
{
    vec4 vResult = vTexel;
    if (MapAdjusts(CB_COLOR_MAP_ROW_0, CB_COLOR_MAP_ROW_1, CB_COLOR_MAP_ROW_2, CB_COLOR_MAP_ROW_3))
        vResult.rgb = AdjustedMap(vTexel.rgb, CB_COLOR_MAP_ROW_0, CB_COLOR_MAP_ROW_1, CB_COLOR_MAP_ROW_2,
                                  CB_COLOR_MAP_ROW_3, false, 1.0);
    if (MapAdjusts(CB_OPACITY_MAP_ROW_0, CB_OPACITY_MAP_ROW_1, CB_OPACITY_MAP_ROW_2, CB_OPACITY_MAP_ROW_3))
        vResult.a = AdjustedMap(vec3(vTexel.a), CB_OPACITY_MAP_ROW_0, CB_OPACITY_MAP_ROW_1, CB_OPACITY_MAP_ROW_2,
                                CB_OPACITY_MAP_ROW_3, false, 1.0).r;
    return vResult;
}

// A generated node's surface colour through the colour variation it chose; a material whose amount is
// 0, a node that chose none and a capture without variations leave it exactly as it is.
vec3 NodeVariedColor(vec3 vColor)
{
    if (!(CB_VARIATION_AMOUNT > 0.0) || CB_VARIATIONS_OFF > 0.5 || v_fVariation < 0.5)
        return vColor;
    vec3 vVariation = v_fVariation < 1.5 ? CB_VARIATION_1 : (v_fVariation < 2.5 ? CB_VARIATION_2 : CB_VARIATION_3);
    return VariedColor(vColor, vVariation, CB_VARIATION_AMOUNT);
}

void main()
{
#if defined(SHADER_DEPTH)
    // Depth and picking passes: the identifier of the vertex's node while nodes are picked, the pick
    // colour of what is drawn otherwise.
    gl_FragColor = v_vPickColor;
    gl_FragColor = CB_NODE_PICK > 0.5 ? gl_FragColor * CB_CONSTANT_COLOR : CB_PICK_COLOR;
#elif defined(SHADER_SOLID)
    gl_FragColor = CB_SOLID_COLOR;
#elif defined(SHADER_ENVIRONMENT)
    vec2 vView = v_vClipPosition.w != 0.0 ? v_vClipPosition.xy / v_vClipPosition.w : vec2(0.0);
    gl_FragColor = vec4(DisplayFromLinear(BackgroundColor(SafeNormalize(v_vWorldPosition - CB_CAMERA_POSITION), vView)), 1.0);
    return;
#elif defined(SHADER_GROUND)
    // The disc is clear but for the shadow on it (while shadows are on), which fades from the centre
    // (texture coordinates 1) to the rim (0) into the background.
    float fFade = Saturate(v_vTexCoords.x);
    fFade = fFade * fFade * (3.0 - 2.0 * fFade);
    // The flat ground needs only a small bias of its own (the light's suits curved surfaces).
    float fShade = CB_SHADOWS_ON > 0.5 ? Saturate(CB_GROUND_WEIGHT) * (1.0 - ShadowLightWithBias(0.002)) : 0.0;
    gl_FragColor = vec4(0.0, 0.0, 0.0, fFade * fShade);
#else
    // Programs bound while the colour map is the blank white one (FRAME_NO_COLOR_MAP) take its 1 as read.
#ifdef FRAME_NO_COLOR_MAP
    vec4 vMap = vec4(1.0);
#elif defined(SHADER_TEXTURE_PREVIEW)
    vec4 vMap = texture2D(g_samColorOpacity, v_vTexCoords);
#else
    // The colour and opacity maps as the material's adjustments change them.
    vec4 vMap = AdjustedColorOpacity(texture2D(g_samColorOpacity, v_vTexCoords));
#endif
#ifdef VERTEX_COLOR_HOLDS_WIND
    vec4 vBase = vMap;
#else
    vec4 vBase = v_vColor * vMap;
#endif
#if defined(SHADER_TEXTURE_PREVIEW)
    gl_FragColor = vBase;
#else
    // Both sides of a two-sided surface are lit as the side the viewer sees: its back takes the normal
    // turned around, while the light asks for it.
    vec3 vNormal = (!gl_FrontFacing && CB_FLIP_BACKSIDE > 0.5) ? -v_vNormal : v_vNormal;
    // The material's colour and opacity values scale what its maps give, as its colour tints its colour map.
    vec3 vSurface = vBase.rgb * CB_MATERIAL_COLOR;
#ifndef MESH_GEOM
    // Generated nodes take the material's colour variations; a single mesh has no nodes to vary.
    vSurface = NodeVariedColor(vSurface);
#endif
    vec4 vColor = RenderModeColor(vec4(vSurface, vBase.a * CB_MATERIAL_OPACITY), vNormal);
    // A ghosted generator shows faintly.
    if (CB_GHOST > 0.5)
        vColor = vec4(mix(vColor.rgb, vec3(Luminance(vColor.rgb)), 0.75), vColor.a * 0.3);
    gl_FragColor = vColor;
#endif
#endif
}
