// The gloss map (the normal map's alpha) as grey.
vec4 RenderModeColor(vec4 vBaseColor, vec3 vNormal)
{
    return Grey(texture2D(g_samNormalGloss, v_vTexCoords).a);
}
