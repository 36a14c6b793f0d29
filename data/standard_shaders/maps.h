// The adjustments of a material's maps, read from the map matrices that the asset library packs for each
// texture unit (its colour layer's, then its alpha layer's). The rows of a packed matrix: the value
// range's scale and the red shift (row 0); the value range's offset, the contrast factor and the green
// shift (row 1); the single-channel marker, the brightness, the saturation (plus 1) and the blue shift
// (row 2); the channel flags (inversions 1, 2 and 4; 8 names the picture's colour space, which the view
// keeps as it reads it) and the output range's minimum and maximum (row 3). Then the blend of a colour
// toward one of a material's variation colours.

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
// output range; a single-channel map gives its first channel as grey. A normal map (bNormal) is
// contrasted across, kept of unit length and scaled in depth by fInverseNormalScale. The file stands
// alone (no other include, no constant block), so that the atlas program can take it as it is.
vec3 AdjustedMap(vec3 c, vec4 r0, vec4 r1, vec4 r2, vec4 r3, bool bNormal, float fInverseNormalScale)
{
    c = (c + vec3(r1.x)) * r0.x;
    vec3 vInvert = mod(floor(vec3(r3.x) / vec3(1.0, 2.0, 4.0)), 2.0);
    c = mix(c, vec3(1.0) - c, step(0.5, vInvert));
    c = c - vec3(0.5) + vec3(r2.y);
    if (bNormal)
    {
        c.xy *= r1.y;
        float l = length(c);
        c = l > 0.0 ? c / l * 0.5 : c;
    }
    else
        c *= r1.y;
    c += vec3(0.5);
    float fY = dot(c, vec3(0.299, 0.587, 0.114));
    c = (c - vec3(fY)) * r2.z + vec3(fY);
    vec3 vShift = vec3(r0.w - (r1.w + r2.w) * 0.5, r1.w - (r0.w + r2.w) * 0.5, r2.w - (r0.w + r1.w) * 0.5);
    c = clamp(c + vShift, 0.0, 1.0);
    c = clamp(c * (r3.w - r3.z) + vec3(r3.z), 0.0, 1.0);
    if (bNormal)
    {
        c -= vec3(0.5);
        c.z *= fInverseNormalScale;
        float l = length(c);
        c = l > 0.0 ? c / l * 0.5 + vec3(0.5) : vec3(0.5);
    }
    return r2.x > 0.5 ? vec3(c.r) : c;
}

// A colour as hue (in turns: 0 red, 1/3 green, 2/3 blue), saturation and value, and back.
vec3 RgbToHsv(vec3 c)
{
    float v = max(c.r, max(c.g, c.b));
    float d = v - min(c.r, min(c.g, c.b));
    if (d == 0.0)
        return vec3(0.0, 0.0, v);
    vec3 vecD = ((vec3(v) - c) / 6.0 + vec3(d / 2.0)) / d;
    float h = c.r == v ? vecD.b - vecD.g : (c.g == v ? 1.0 / 3.0 + vecD.r - vecD.b : 2.0 / 3.0 + vecD.g - vecD.r);
    return vec3(fract(h + 1.0), d / v, v);
}

vec3 HsvToRgb(vec3 c)
{
    vec3 k = clamp(abs(mod(c.x * 6.0 + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
    return c.z * mix(vec3(1.0), k, c.y);
}

// A colour moved toward a variation colour by fAmount as the texture exports move it: the moved
// colour's hue, with saturation and value fAmount of the way from the colour's to the moved colour's.
vec3 VariedColor(vec3 c, vec3 vVariation, float fAmount)
{
    vec3 vA = RgbToHsv(c);
    vec3 vB = RgbToHsv(c + (vVariation - c) * fAmount);
    return HsvToRgb(vec3(vB.x, mix(vA.yz, vB.yz, fAmount)));
}
