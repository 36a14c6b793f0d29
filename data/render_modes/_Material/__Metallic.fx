// The metallic map (the specular map's alpha) as grey.
vec4 RenderModeColor(vec4 vBaseColor, vec3 vNormal)
{
    return Grey(texture2D(g_samSpecularMetal, v_vTexCoords).a);
}
