// The opacity (the colour map's alpha times the vertex colour's) in green.
vec4 RenderModeColor(vec4 vBaseColor, vec3 vNormal)
{
    return vec4(0.0, vBaseColor.a, 0.0, 1.0);
}
