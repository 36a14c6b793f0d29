// The subsurface colour map.
vec4 RenderModeColor(vec4 vBaseColor, vec3 vNormal)
{
    return vec4(texture2D(g_samSubsurface, v_vTexCoords).rgb, 1.0);
}
