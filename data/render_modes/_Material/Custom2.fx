// The second custom map.
vec4 RenderModeColor(vec4 vBaseColor, vec3 vNormal)
{
    return vec4(texture2D(g_samCustom2Height, v_vTexCoords).rgb, 1.0);
}
