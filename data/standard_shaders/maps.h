// The adjustments of a material's maps, read from the map matrices that the asset library packs for each
// texture unit (its colour layer's, then its alpha layer's). The rows of a packed matrix: the value
// range's scale and the red shift (row 0); the value range's offset, the contrast factor and the green
// shift (row 1); the single-channel marker, the brightness, the saturation (plus 1) and the blue shift
// (row 2); the channel flags (inversions 1, 2 and 4; 8 names the picture's colour space, which the view
// keeps as it reads it) and the output range's minimum and maximum (row 3).

// Whether a packed matrix changes a value: anything but the identity, the single-channel marker and the
// colour-space flag aside. A block in which no map was packed yet (all zero) changes nothing either.
bool MapAdjusts(vec4 r0, vec4 r1, vec4 r2, vec4 r3)
{
    if (r0.x == 0.0)
        return false;
    return any(notEqual(r0, vec4(1.0, 0.0, 0.0, 0.0))) || any(notEqual(r1, vec4(0.0, 1.0, 0.0, 0.0))) ||
           any(notEqual(r2.yzw, vec3(0.0, 1.0, 0.0))) || mod(r3.x, 8.0) != 0.0 ||
           any(notEqual(r3.yzw, vec3(0.0, 0.0, 1.0)));
}

// A colour through a map's adjustments in the order the texture exports apply them: the value range,
// the inversions, brightness and contrast about the middle grey, saturation, the colour shifts and the
// output range.
vec3 AdjustedMap(vec3 c, vec4 r0, vec4 r1, vec4 r2, vec4 r3)
{
    c = (c + vec3(r1.x)) * r0.x;
    vec3 vInvert = mod(floor(vec3(r3.x) / vec3(1.0, 2.0, 4.0)), 2.0);
    c = mix(c, vec3(1.0) - c, step(0.5, vInvert));
    c = (c - vec3(0.5) + vec3(r2.y)) * r1.y + vec3(0.5);
    float fY = dot(c, vec3(0.299, 0.587, 0.114));
    c = (c - vec3(fY)) * r2.z + vec3(fY);
    vec3 vShift = vec3(r0.w - (r1.w + r2.w) * 0.5, r1.w - (r0.w + r2.w) * 0.5, r2.w - (r0.w + r1.w) * 0.5);
    c = clamp(c + vShift, 0.0, 1.0);
    return clamp(c * (r3.w - r3.z) + vec3(r3.z), 0.0, 1.0);
}

// The colour and opacity texel of the drawn material through its colour map's and its opacity map's
// adjustments; a map without adjustments leaves its channels exactly as read.
vec4 AdjustedColorOpacity(vec4 vTexel)
{
    vec4 vResult = vTexel;
    if (MapAdjusts(CB_COLOR_MAP_ROW_0, CB_COLOR_MAP_ROW_1, CB_COLOR_MAP_ROW_2, CB_COLOR_MAP_ROW_3))
        vResult.rgb =
            AdjustedMap(vTexel.rgb, CB_COLOR_MAP_ROW_0, CB_COLOR_MAP_ROW_1, CB_COLOR_MAP_ROW_2, CB_COLOR_MAP_ROW_3);
    if (MapAdjusts(CB_OPACITY_MAP_ROW_0, CB_OPACITY_MAP_ROW_1, CB_OPACITY_MAP_ROW_2, CB_OPACITY_MAP_ROW_3))
        vResult.a = AdjustedMap(vec3(vTexel.a), CB_OPACITY_MAP_ROW_0, CB_OPACITY_MAP_ROW_1, CB_OPACITY_MAP_ROW_2,
                                CB_OPACITY_MAP_ROW_3)
                        .r;
    return vResult;
}
