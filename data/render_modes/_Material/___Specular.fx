// The specular colour map.
vec4 RenderModeColor(vec4 vBaseColor, vec3 vNormal)
{
    return vec4(texture2D(g_samSpecularMetal, v_vTexCoords).rgb, 1.0);
}
