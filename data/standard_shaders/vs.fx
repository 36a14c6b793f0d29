// The vertex stage of every render-mode program. The attribute locations are fixed by the program
// and match the tree buffers' vertex layout; the position's w is the vertex's ambient occlusion.
#include "variables.h"
#include "math.h"
#include "wind.h"

attribute vec4 in_vPosition;
attribute vec3 in_vNormal;
attribute vec4 in_vBinormal;
attribute vec3 in_vTangent;
attribute vec4 in_vTexCoords;
attribute vec4 in_vLodData;
attribute vec4 in_vBranchWindAlpha;
attribute vec4 in_vBranchWindBeta;
attribute vec4 in_vBranchWindGamma;
attribute vec4 in_vAnchor;
attribute vec4 in_vPickIndex;
attribute vec4 in_vColor;

// A camera-facing card's vector turned by the facing matrix.
vec3 FacingTurn(vec3 vVector)
{
    return vec3(dot(CB_FACING_COLUMN_0.xyz, vVector), dot(CB_FACING_COLUMN_1.xyz, vVector),
                dot(CB_FACING_COLUMN_2.xyz, vVector));
}

void main()
{
    vec4 vPosition = vec4(in_vPosition.xyz, 1.0);
    vec3 vNormal = in_vNormal;
    vec3 vTangent = in_vTangent;
    vec3 vBinormal = in_vBinormal.xyz;
#ifdef SHADER_VTF_CHECK
    // This program is only built, to learn whether the driver fetches textures in the vertex stage.
    vPosition.xyz += texture2DLod(g_samNoiseKernel, in_vTexCoords.xy, 0.0).xyz;
#endif
#if defined(TREE_GEOM_FACINGLEAF1) || defined(TREE_GEOM_FACINGLEAF2)
    // A camera-facing card keeps its corners in its own plane around its anchor: turned to face the
    // viewer here, with its frame.
    vPosition.xyz = in_vAnchor.xyz + FacingTurn(in_vPosition.xyz - in_vAnchor.xyz);
    vNormal = FacingTurn(vNormal);
    vTangent = FacingTurn(vTangent);
    vBinormal = FacingTurn(vBinormal);
#endif
    // The wind moves tree geometry in every pass, so that shadows and picking follow what is shown; the
    // background and the ground stand still.
#if defined(WIND_LEGACY) && !defined(SHADER_ENVIRONMENT) && !defined(SHADER_GROUND)
    vPosition.xyz += WindLegacy(vPosition.xyz, vNormal, in_vAnchor.xyz, in_vTexCoords, in_vAnchor.w,
                                in_vBranchWindAlpha);
#endif
#if defined(WIND_VFX) && !defined(SHADER_ENVIRONMENT) && !defined(SHADER_GROUND)
    vPosition.xyz = WindVfx(vPosition.xyz, in_vAnchor.xyz, vec4(in_vTexCoords.zw, in_vAnchor.w, in_vBinormal.w),
                            in_vBranchWindAlpha, in_vBranchWindBeta, in_vBranchWindGamma, vNormal, vBinormal,
                            vTangent);
#endif
#ifdef MESH_GEOM
    // A single mesh is placed by its world matrix.
    vPosition = TransformByRows(CB_WORLD_ROW_0, CB_WORLD_ROW_1, CB_WORLD_ROW_2, CB_WORLD_ROW_3, vPosition);
    vNormal = RotateByRows(CB_WORLD_ROW_0, CB_WORLD_ROW_1, CB_WORLD_ROW_2, vNormal);
    vTangent = RotateByRows(CB_WORLD_ROW_0, CB_WORLD_ROW_1, CB_WORLD_ROW_2, vTangent);
    vBinormal = RotateByRows(CB_WORLD_ROW_0, CB_WORLD_ROW_1, CB_WORLD_ROW_2, vBinormal);
#endif
    gl_Position = TransformByRows(CB_TRANSFORM_ROW_0, CB_TRANSFORM_ROW_1, CB_TRANSFORM_ROW_2, CB_TRANSFORM_ROW_3,
                                  vPosition);
    // A photo's lens pass looks from another point of the lens at the same focus plane: what lies off
    // that plane shifts against the lens offset in front of it and with it behind, by the aperture, and
    // by the distance from the plane shaped by the range exponent. Programs bound outside the lens passes
    // (FRAME_NO_LENS) leave it out.
#ifndef FRAME_NO_LENS
    if (CB_LENS_PASS > 0.5 && CB_PHOTO_FOCUS > 0.0 && CB_SHADOW_PASS < 0.5)
    {
        float fOff = 1.0 - gl_Position.w / CB_PHOTO_FOCUS;
        float fExponent = CB_PHOTO_RANGE_EXPONENT > 0.0 ? CB_PHOTO_RANGE_EXPONENT : 1.0;
        vec2 vLens = CB_PHOTO_LENS_OFFSET * (CB_PHOTO_APERTURE * sign(fOff) * pow(abs(fOff), fExponent));
        vec3 vShift = -(vLens.x * CB_VIEW_ROW_0.xyz + vLens.y * CB_VIEW_ROW_1.xyz);
        gl_Position += TransformByRows(CB_TRANSFORM_ROW_0, CB_TRANSFORM_ROW_1, CB_TRANSFORM_ROW_2, CB_TRANSFORM_ROW_3,
                                       vec4(vShift, 0.0));
    }
#endif
    v_vColor = in_vColor;
    v_vTexCoords = in_vTexCoords.xy;
    v_vNormal = vNormal;
    v_vTangent = vTangent;
    v_vBinormal = vBinormal;
    v_vPickColor = in_vPickIndex;
    v_vWorldPosition = vPosition.xyz;
    // An image rendered with the ground clipped shows nothing below it: the model's clip plane keeps the
    // world's z >= 0 (the background is never clipped). Programs bound while no clip plane is enabled
    // (FRAME_NO_CLIP_PLANES) leave the clip vertex out.
#ifdef SHADER_ENVIRONMENT
    gl_ClipVertex = vec4(0.0, 0.0, 1.0, 1.0);
#elif !defined(FRAME_NO_CLIP_PLANES)
    gl_ClipVertex = vec4(vPosition.xyz, 1.0);
#endif
    v_vShadowPosition = TransformByRows(CB_SHADOW_ROW_0, CB_SHADOW_ROW_1, CB_SHADOW_ROW_2, CB_SHADOW_ROW_3, vPosition);
    v_fAmbientOcclusion = in_vPosition.w;
    v_vClipPosition = gl_Position;
    // The node's variation value (0 to 1, in the binormal's w) chooses no variation in its first quarter
    // and one of the three in the others, as the exports choose the variation materials.
    v_fVariation = clamp(floor(4.0 * in_vBinormal.w), 0.0, 3.0);
}
