// The subsurface amount (the subsurface map's alpha) as grey.
vec4 RenderModeColor(vec4 vBaseColor, vec3 vNormal)
{
    return Grey(texture2D(g_samSubsurface, v_vTexCoords).a);
}
