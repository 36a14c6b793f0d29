// The subsurface amount of billboards: what the layers in front take away (the view subtracts it from
// what is behind), with the opacity as alpha.
vec4 RenderModeColor(vec4 vBaseColor, vec3 vNormal)
{
    float fAmount = texture2D(g_samSubsurface, v_vTexCoords).a;
    return vec4(vec3(1.0 - fAmount), vBaseColor.a);
}
