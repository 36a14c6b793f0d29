// The colour map times the vertex colour, unlit.
vec4 RenderModeColor(vec4 vBaseColor, vec3 vNormal)
{
    return vec4(vBaseColor.rgb, 1.0);
}
