// The depth as grey: near surfaces bright, the far plane black.
vec4 RenderModeColor(vec4 vBaseColor, vec3 vNormal)
{
    return Grey(1.0 - gl_FragCoord.z);
}
