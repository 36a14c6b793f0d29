// The standard look: the base colour (vertex colour times colour map) lit by the one directional light.
vec4 RenderModeColor(vec4 vBaseColor, vec3 vNormal)
{
    return vec4(vBaseColor.rgb * Lambert(vNormal, CB_LIGHT_DIRECTION), vBaseColor.a);
}
