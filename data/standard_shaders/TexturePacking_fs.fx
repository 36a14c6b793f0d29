// The fragment stage of the texture-packing programs. The texture packer's file stands in for the
// placeholder below and supplies TexturePacking, which fills the packed outputs from the material's
// values at one texel; the output the pass renders is chosen by the packer's output index.
#include "variables.h"
#include "math.h"

// The packer files are written in the shading language of the packing dialog: const locals that are
// computed from inputs, its vector type names and helpers.
#define const
#define float2 vec2
#define float3 vec3
#define float4 vec4

float saturate(float fValue)
{
    return clamp(fValue, 0.0, 1.0);
}

vec2 saturate(vec2 vValue)
{
    return clamp(vValue, 0.0, 1.0);
}

vec3 saturate(vec3 vValue)
{
    return clamp(vValue, 0.0, 1.0);
}

vec4 saturate(vec4 vValue)
{
    return clamp(vValue, 0.0, 1.0);
}

float Luminance(vec3 vColor)
{
    return dot(vColor, vec3(0.2126, 0.7152, 0.0722));
}

float LinearTosRgbChannel(float fValue)
{
    return fValue <= 0.0031308 ? fValue * 12.92 : 1.055 * pow(fValue, 1.0 / 2.4) - 0.055;
}

vec3 LinearTosRgb(vec3 vColor)
{
    return vec3(LinearTosRgbChannel(vColor.r), LinearTosRgbChannel(vColor.g), LinearTosRgbChannel(vColor.b));
}

// The packer values: the output index, two-sided, baked material and billboard.
#define CB_PACK_OUTPUT CB[98].z
#define CB_PACK_TWO_SIDED CB[98].w
#define CB_PACK_BAKED CB[99].x
#define CB_PACK_BILLBOARD CB[99].y

struct STexturePackingInput
{
    vec3 m_vColor;
    vec3 m_vNormal;
    vec3 m_vSpecularColor;
    vec3 m_vSubsurfaceColor;
    vec3 m_vCustom;
    vec3 m_vCustom2;
    float m_fOpacity;
    float m_fGloss;
    float m_fMetallic;
    float m_fSubsurfaceAmount;
    float m_fAmbientOcclusion;
    float m_fHeight;
    float m_fNoise;
    float m_fTwoSided;
    float m_fBaked;
    float m_fBillboard;
};

struct STexturePackingOutput
{
    vec4 m_vTexture0;
    vec4 m_vTexture1;
    vec4 m_vTexture2;
    vec4 m_vTexture3;
    vec4 m_vTexture4;
    vec4 m_vTexture5;
    vec4 m_vTexture6;
    vec4 m_vTexture7;
    vec4 m_vTexture8;
    vec4 m_vTexture9;
    vec4 m_vTexture10;
    vec4 m_vTexture11;
    vec4 m_vTexture12;
    vec4 m_vTexture13;
    vec4 m_vTexture14;
    vec4 m_vTexture15;
};

[[TEXTURE_PACKING]]

#undef const

// A fixed pseudo-random value of the texel, the same on every run.
float PackingNoise(vec2 vTexCoords)
{
    return fract(sin(dot(vTexCoords, vec2(12.9898, 78.233))) * 43758.5453);
}

void main()
{
    vec2 vTexCoords = v_vTexCoords;
    vec4 vColorOpacity = texture2D(g_samColorOpacity, vTexCoords);
    vec4 vNormalGloss = texture2D(g_samNormalGloss, vTexCoords);
    vec4 vSpecularMetal = texture2D(g_samSpecularMetal, vTexCoords);
    vec4 vSubsurface = texture2D(g_samSubsurface, vTexCoords);
    vec4 vCustomAO = texture2D(g_samCustomAO, vTexCoords);
    vec4 vCustom2Height = texture2D(g_samCustom2Height, vTexCoords);

    STexturePackingInput sInput;
    sInput.m_vColor = vColorOpacity.rgb;
    sInput.m_fOpacity = vColorOpacity.a;
    sInput.m_vNormal = vNormalGloss.rgb;
    sInput.m_fGloss = vNormalGloss.a;
    sInput.m_vSpecularColor = vSpecularMetal.rgb;
    sInput.m_fMetallic = vSpecularMetal.a;
    sInput.m_vSubsurfaceColor = vSubsurface.rgb;
    sInput.m_fSubsurfaceAmount = vSubsurface.a;
    sInput.m_vCustom = vCustomAO.rgb;
    sInput.m_fAmbientOcclusion = vCustomAO.a;
    sInput.m_vCustom2 = vCustom2Height.rgb;
    sInput.m_fHeight = vCustom2Height.a;
    sInput.m_fNoise = PackingNoise(vTexCoords);
    sInput.m_fTwoSided = CB_PACK_TWO_SIDED;
    sInput.m_fBaked = CB_PACK_BAKED;
    sInput.m_fBillboard = CB_PACK_BILLBOARD;

    STexturePackingOutput sOutput;
    sOutput.m_vTexture0 = vec4(0.0);
    sOutput.m_vTexture1 = vec4(0.0);
    sOutput.m_vTexture2 = vec4(0.0);
    sOutput.m_vTexture3 = vec4(0.0);
    sOutput.m_vTexture4 = vec4(0.0);
    sOutput.m_vTexture5 = vec4(0.0);
    sOutput.m_vTexture6 = vec4(0.0);
    sOutput.m_vTexture7 = vec4(0.0);
    sOutput.m_vTexture8 = vec4(0.0);
    sOutput.m_vTexture9 = vec4(0.0);
    sOutput.m_vTexture10 = vec4(0.0);
    sOutput.m_vTexture11 = vec4(0.0);
    sOutput.m_vTexture12 = vec4(0.0);
    sOutput.m_vTexture13 = vec4(0.0);
    sOutput.m_vTexture14 = vec4(0.0);
    sOutput.m_vTexture15 = vec4(0.0);
    TexturePacking(sInput, sOutput);

    float fOutput = floor(CB_PACK_OUTPUT + 0.5);
    vec4 vResult = sOutput.m_vTexture0;
    if (fOutput == 1.0) vResult = sOutput.m_vTexture1;
    else if (fOutput == 2.0) vResult = sOutput.m_vTexture2;
    else if (fOutput == 3.0) vResult = sOutput.m_vTexture3;
    else if (fOutput == 4.0) vResult = sOutput.m_vTexture4;
    else if (fOutput == 5.0) vResult = sOutput.m_vTexture5;
    else if (fOutput == 6.0) vResult = sOutput.m_vTexture6;
    else if (fOutput == 7.0) vResult = sOutput.m_vTexture7;
    else if (fOutput == 8.0) vResult = sOutput.m_vTexture8;
    else if (fOutput == 9.0) vResult = sOutput.m_vTexture9;
    else if (fOutput == 10.0) vResult = sOutput.m_vTexture10;
    else if (fOutput == 11.0) vResult = sOutput.m_vTexture11;
    else if (fOutput == 12.0) vResult = sOutput.m_vTexture12;
    else if (fOutput == 13.0) vResult = sOutput.m_vTexture13;
    else if (fOutput == 14.0) vResult = sOutput.m_vTexture14;
    else if (fOutput == 15.0) vResult = sOutput.m_vTexture15;
    gl_FragColor = vResult;
}
