#pragma once
// The texture-coordinate records of a spine-based kind, as FillBaseTexCoordRecords and
// FillDetailTexCoordRecords (TexCoordRecords.h) read them: the base layer's style, tiles, offsets, twist
// and flip, then the detail layer's and its clamp. A kind lists them inside its record X-list (see
// SKindRecordRow.h), in this order, with the flags of the two flip switches (FLIP_FLAGS: SKIN, or
// VARIANCE | SKIN).

// clang-format off
#define DV_TEX_COORD_RECORDS(X, FLIP_FLAGS) \
    X(TEX_BASE_STYLE, "Texture Coordinates:Base:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN, "Relative|U relative|V relative|Absolute") \
    X(TEX_BASE_U_TILE, "Texture Coordinates:Base:U tile", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(TEX_BASE_V_TILE, "Texture Coordinates:Base:V tile", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(TEX_BASE_U_OFFSET, "Texture Coordinates:Base:U offset", REAL, 0.0f, 1.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(TEX_BASE_V_OFFSET, "Texture Coordinates:Base:V offset", REAL, 0.0f, 1.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(TEX_BASE_TWIST, "Texture Coordinates:Base:Twist", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(TEX_BASE_FLIP_TWIST, "Texture Coordinates:Base:Flip twist", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FLIP_FLAGS) \
    X(TEX_DETAIL_STYLE, "Texture Coordinates:Detail:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN, "Relative|U relative|V relative|Absolute") \
    X(TEX_DETAIL_U_TILE, "Texture Coordinates:Detail:U tile", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(TEX_DETAIL_V_TILE, "Texture Coordinates:Detail:V tile", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, MAX, PROFILE | PARENT | VARIANCE | SKIN) \
    X(TEX_DETAIL_U_OFFSET, "Texture Coordinates:Detail:U offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(TEX_DETAIL_V_OFFSET, "Texture Coordinates:Detail:V offset", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(TEX_DETAIL_TWIST, "Texture Coordinates:Detail:Twist", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(TEX_DETAIL_FLIP_TWIST, "Texture Coordinates:Detail:Flip twist", BOOLEAN, 1.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, FLIP_FLAGS) \
    X(TEX_DETAIL_CLAMP_STYLE, "Texture Coordinates:Detail:Clamp:Style", INT, 0.0f, 0.0f, OPEN, OPEN, -1, KEEP, KEEP, SKIN, "Both|U|V|Neither") \
    X(TEX_DETAIL_CLAMP_LEFT, "Texture Coordinates:Detail:Clamp:Left", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(TEX_DETAIL_CLAMP_RIGHT, "Texture Coordinates:Detail:Clamp:Right", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(TEX_DETAIL_CLAMP_BOTTOM, "Texture Coordinates:Detail:Clamp:Bottom", REAL, 0.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN) \
    X(TEX_DETAIL_CLAMP_TOP, "Texture Coordinates:Detail:Clamp:Top", REAL, 1.0f, 0.0f, -c_fMax, c_fMax, 1, KEEP, KEEP, PARENT | VARIANCE | SKIN)
// clang-format on
