// The ambient occlusion as grey: the vertices' occlusion through the light's settings times the
// material's occlusion map (the custom map's alpha).
vec4 RenderModeColor(vec4 vBaseColor, vec3 vNormal)
{
    return Grey(AmbientOcclusion(v_fAmbientOcclusion) * texture2D(g_samCustomAO, v_vTexCoords).a);
}
