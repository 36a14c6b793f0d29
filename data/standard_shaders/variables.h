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
// Floats 16 to 31: the camera's view matrix, uploaded transposed: its first two registers hold the
// view's right and up axes in the model's space.
#define CB_VIEW_ROW_0 CB[4]
#define CB_VIEW_ROW_1 CB[5]
// Floats 32 to 47: the world matrix of a single drawn mesh, uploaded transposed like the transform.
#define CB_WORLD_ROW_0 CB[8]
#define CB_WORLD_ROW_1 CB[9]
#define CB_WORLD_ROW_2 CB[10]
#define CB_WORLD_ROW_3 CB[11]
// Floats 48 to 63: the light's view and projection of the shadow map, uploaded transposed like the
// transform: a point's shadow-map place in clip space.
#define CB_SHADOW_ROW_0 CB[12]
#define CB_SHADOW_ROW_1 CB[13]
#define CB_SHADOW_ROW_2 CB[14]
#define CB_SHADOW_ROW_3 CB[15]
// Floats 64 to 79: the facing matrix (times the model's inverse rotation), stored by columns and not
// transposed: the dot products with its first three registers turn a camera-facing card from its own
// plane (x right, y up, z toward the viewer) into the model's space, facing the camera (the light in the
// shadow pass).
#define CB_FACING_COLUMN_0 CB[16]
#define CB_FACING_COLUMN_1 CB[17]
#define CB_FACING_COLUMN_2 CB[18]
// Floats 98 to 100: the camera's position (the light's in the material preview).
#define CB_CAMERA_POSITION vec3(CB[24].z, CB[24].w, CB[25].x)
// Floats 106 to 108: the direction in which the light travels.
#define CB_LIGHT_DIRECTION vec3(CB[26].z, CB[26].w, CB[27].x)
// Floats 110 to 122: the ambient light from above, from the horizon and from below (linear colours), and
// its factor; a factor of 0 means no ambient light.
#define CB_AMBIENT_UPPER vec3(CB[27].z, CB[27].w, CB[28].x)
#define CB_AMBIENT_MIDDLE vec3(CB[28].z, CB[28].w, CB[29].x)
#define CB_AMBIENT_LOWER vec3(CB[29].z, CB[29].w, CB[30].x)
#define CB_AMBIENT_FACTOR CB[30].z
// Floats 174 to 176 (after a 0 at 173): the background's mapping while the background or the ground is
// drawn: the panorama's turn (in whole turns), and the share of the picture across and up the view (u, v);
// u = -1 marks a spherical panorama, whose v is then its height over its width. Floats 183 and 187: the
// picture's contrast factor and brightness (its colour transform's scale and offset).
#define CB_BACKGROUND_TURN CB[43].z
#define CB_BACKGROUND_SCALE vec2(CB[43].w, CB[44].x)
#define CB_BACKGROUND_CONTRAST CB[45].w
#define CB_BACKGROUND_BRIGHTNESS CB[46].w
// Floats 178 to 209 while a material is drawn: the packed adjustments of its colour map and of its
// opacity map (the map matrices of texture unit 0, each four rows of four floats), which fs.fx applies
// through maps.h. The background and the ground use the first matrix's contrast and brightness places for
// the picture's own (above) and put the matrices back after them.
#define CB_COLOR_MAP_ROW_0 vec4(CB[44].zw, CB[45].xy)
#define CB_COLOR_MAP_ROW_1 vec4(CB[45].zw, CB[46].xy)
#define CB_COLOR_MAP_ROW_2 vec4(CB[46].zw, CB[47].xy)
#define CB_COLOR_MAP_ROW_3 vec4(CB[47].zw, CB[48].xy)
#define CB_OPACITY_MAP_ROW_0 vec4(CB[48].zw, CB[49].xy)
#define CB_OPACITY_MAP_ROW_1 vec4(CB[49].zw, CB[50].xy)
#define CB_OPACITY_MAP_ROW_2 vec4(CB[50].zw, CB[51].xy)
#define CB_OPACITY_MAP_ROW_3 vec4(CB[51].zw, CB[52].xy)
// Floats 140 to 142: the material's colour (linear), which tints its colour map; float 143: the
// material's opacity value, which scales its opacity map.
#define CB_MATERIAL_COLOR vec3(CB[35].x, CB[35].y, CB[35].z)
#define CB_MATERIAL_OPACITY CB[35].w
// Floats 145 to 148: the material's gloss and specular colour (0: no highlight).
#define CB_MATERIAL_GLOSS CB[36].y
#define CB_MATERIAL_SPECULAR vec3(CB[36].z, CB[36].w, CB[37].x)
// Float 162: 1 while a capture leaves the colour variations out. Float 163: how strongly the material's
// three variation colours (floats 164 to 172, linear) tint the nodes that chose them; 0 is off.
#define CB_VARIATIONS_OFF CB[40].z
#define CB_VARIATION_AMOUNT CB[40].w
#define CB_VARIATION_1 vec3(CB[41].x, CB[41].y, CB[41].z)
#define CB_VARIATION_2 vec3(CB[41].w, CB[42].x, CB[42].y)
#define CB_VARIATION_3 vec3(CB[42].z, CB[42].w, CB[43].x)
// Floats 374 to 377: the shadow map's depth bias, the size of one of its texels (1 / side), 1 while it
// is drawn (the shadow pass), and 1 while the view shows shadows.
#define CB_SHADOW_BIAS CB[93].z
#define CB_SHADOW_TEXEL CB[93].w
#define CB_SHADOW_PASS CB[94].x
#define CB_SHADOWS_ON CB[94].y
// Float 379: the light's environment specular scale (its own float: 397 holds the ground weight).
#define CB_ENVIRONMENT_SPECULAR CB[94].w
// Float 397: how dark the shadow makes the ground (the light's ground weight; written while shadows are on).
#define CB_GROUND_WEIGHT CB[99].y
// Float 392: 1 in a lightmap render mode.
#define CB_LIGHTMAP_MODE CB[98].x
// Float 394: 1 while an image is rendered with the ground clipped: nothing below the ground is drawn (the
// model's clip plane 0 leaves it out of the geometry; render modes may read the flag).
#define CB_GROUND_CLIP CB[98].z
// Float 395: 1 while the light's ambient is its environment picture (bound as g_samIBL).
#define CB_ENVIRONMENT_FLAG CB[98].w
// Floats 407 to 410: the ambient-occlusion brightness, contrast factor, minimum and maximum.
#define CB_AO_VALUES vec4(CB[101].w, CB[102].x, CB[102].y, CB[102].z)
// Float 415: 1 while floating-point images are rendered: colours leave untouched by the tonemapper.
#define CB_FLOAT_OUTPUT CB[103].w
// Float 416: 1 during each lens pass of a photo. Floats 420 to 425: the photo's focus distance, range
// exponent, aperture, lens offset x and y (the pass's point of the lens, -1 to 1) and shadow jitter (which
// the view's shadow pass reads).
#define CB_LENS_PASS CB[104].x
// The background and the ground read float 416 as the solid-background switch: 1 while the background
// is one colour (the first ambient colour).
#define CB_SOLID_BACKGROUND CB[104].x
#define CB_PHOTO_FOCUS CB[105].x
#define CB_PHOTO_RANGE_EXPONENT CB[105].y
#define CB_PHOTO_APERTURE CB[105].z
#define CB_PHOTO_LENS_OFFSET vec2(CB[105].w, CB[106].x)
// Float 418: 1 while the light's "Rendering:Flip backside normals" holds: a face seen from its back (drawn
// only where culling is off, for two-sided materials) is lit with its normal turned to the viewer.
#define CB_FLIP_BACKSIDE CB[104].z
// Floats 426 to 429: the colour of flat drawing (selection, wireframe, hover).
#define CB_SOLID_COLOR vec4(CB[106].z, CB[106].w, CB[107].x, CB[107].y)
// Floats 442 to 445: the pick colour of what is drawn for picking. Float 468: the ghost value (1 for a
// ghosted generator); float 469: the node-pick switch (1 while nodes are picked by their vertices'
// identifiers); floats 472 to 475: the colour those identifiers are multiplied by. (Floats 446 to 453 are
// the views' fog values and background colour.)
#define CB_PICK_COLOR vec4(CB[110].z, CB[110].w, CB[111].x, CB[111].y)
#define CB_GHOST CB[117].x
#define CB_NODE_PICK CB[117].y
#define CB_CONSTANT_COLOR CB[118]

// One sampler for each fixed texture unit, 0 to 10 in this order.
uniform sampler2D g_samColorOpacity;
uniform sampler2D g_samNormalGloss;
uniform sampler2D g_samSpecularMetal;
uniform sampler2D g_samSubsurface;
uniform sampler2D g_samCustomAO;
uniform sampler2D g_samCustom2Height;
// The shadow map is a depth texture that compares (less or equal) with the looked-up depth.
uniform sampler2DShadow g_samShadow;
uniform sampler2D g_samNoiseKernel;
uniform sampler2D g_samIBL;
uniform sampler2D g_samBlendMaskBottom;
uniform sampler2D g_samBlendMaskTop;

varying vec4 v_vColor;
varying vec2 v_vTexCoords;
varying vec3 v_vNormal;
varying vec4 v_vPickColor;
// The point in the model's space (the world's for meshes), the vertex's ambient occlusion (1: none) and
// the surface's tangent frame.
varying vec3 v_vWorldPosition;
varying float v_fAmbientOcclusion;
varying vec3 v_vTangent;
varying vec3 v_vBinormal;
// The point in the shadow map's clip space.
varying vec4 v_vShadowPosition;
// The point in the view's clip space (the background maps pictures by it).
varying vec4 v_vClipPosition;
// The colour variation the vertex's node chose: 0 none, 1 to 3 the material's first to third.
varying float v_fVariation;

// In the game engine's wind mode the vertex colour carries the wind's weights, not a colour.
#ifdef DV_WIND_SHADER_MODE_LUMBERYARD
#if DV_WIND_SHADER_MODE_LUMBERYARD
#define VERTEX_COLOR_HOLDS_WIND
#endif
#endif
