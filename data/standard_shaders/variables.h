// The names that every program of the system shares: the constant block, the texture samplers and the
// values handed from the vertex to the fragment stage. The block is uploaded whole at every bind as 169
// registers of four floats; register r holds floats 4r to 4r + 3, so a value at float f is component
// f % 4 of register f / 4.
uniform vec4 CB[169];

// Floats 0 to 15: the combined transform of what is drawn. It is uploaded transposed, so each register
// holds one row and a point is transformed by four dot products.
#define CB_TRANSFORM_ROW_0 CB[0]
#define CB_TRANSFORM_ROW_1 CB[1]
#define CB_TRANSFORM_ROW_2 CB[2]
#define CB_TRANSFORM_ROW_3 CB[3]
// Floats 106 to 108: the direction in which the light travels.
#define CB_LIGHT_DIRECTION vec3(CB[26].z, CB[26].w, CB[27].x)
// Floats 426 to 429: the colour of flat drawing (selection, wireframe, hover).
#define CB_SOLID_COLOR vec4(CB[106].z, CB[106].w, CB[107].x, CB[107].y)

// One sampler for each fixed texture unit, 0 to 10 in this order.
uniform sampler2D g_samColorOpacity;
uniform sampler2D g_samNormalGloss;
uniform sampler2D g_samSpecularMetal;
uniform sampler2D g_samSubsurface;
uniform sampler2D g_samCustomAO;
uniform sampler2D g_samCustom2Height;
uniform sampler2D g_samShadow;
uniform sampler2D g_samNoiseKernel;
uniform sampler2D g_samIBL;
uniform sampler2D g_samBlendMaskBottom;
uniform sampler2D g_samBlendMaskTop;

varying vec4 v_vColor;
varying vec2 v_vTexCoords;
varying vec3 v_vNormal;
varying vec4 v_vPickColor;
