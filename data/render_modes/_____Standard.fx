// The standard look: the base colour (vertex colour times colour map) lit by the one directional light
// (where the shadow map lets it through) and the ambient light, darkened by the vertex's ambient
// occlusion, with the material's highlight (also only where the light reaches), and
// brought to the screen by the light's tonemapper. In a lightmap mode it shows the light alone, as a
// lightmap of the surface would hold it: no base colour and no highlight.
vec4 RenderModeColor(vec4 vBaseColor, vec3 vNormal)
{
    float fOcclusion = AmbientOcclusion(v_fAmbientOcclusion);
    float fShadow = ShadowLight();
    vec3 vLight = vec3(DirectLight(vNormal) * fShadow) + AmbientLight(vNormal) * fOcclusion;
    vec3 vColor = CB_LIGHTMAP_MODE > 0.5 ? vLight
                                         : vBaseColor.rgb * vLight + Highlight(vNormal, v_vWorldPosition) * fShadow;
    return vec4(Tonemap(vColor), vBaseColor.a);
}
