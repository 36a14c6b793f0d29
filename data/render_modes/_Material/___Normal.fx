// The surface's normal from the normal map in the vertex's tangent frame, as a colour (each component
// from -1..1 to 0..1); geometry without a tangent frame shows its vertex normal.
vec4 RenderModeColor(vec4 vBaseColor, vec3 vNormal)
{
    vec3 vMap = texture2D(g_samNormalGloss, v_vTexCoords).xyz * 2.0 - 1.0;
    vec3 vTangent = SafeNormalize(v_vTangent);
    vec3 vBinormal = SafeNormalize(v_vBinormal);
    vec3 vSurface = SafeNormalize(vNormal);
    vec3 vMapped = vTangent * vMap.x + vBinormal * vMap.y + vSurface * vMap.z;
    if (dot(vTangent, vTangent) <= 0.0 || dot(vBinormal, vBinormal) <= 0.0)
        vMapped = vSurface;
    return vec4(SafeNormalize(vMapped) * 0.5 + 0.5, 1.0);
}
