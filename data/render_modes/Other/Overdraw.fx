// How often each pixel is drawn: every layer adds a little light (the view blends without depth test).
vec4 RenderModeColor(vec4 vBaseColor, vec3 vNormal)
{
    return vec4(1.0, 0.5, 0.1, 0.15);
}
