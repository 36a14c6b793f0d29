// Small helpers that both stages use.

// A point through a transform given as four rows.
vec4 TransformByRows(vec4 vRow0, vec4 vRow1, vec4 vRow2, vec4 vRow3, vec4 vPoint)
{
    return vec4(dot(vRow0, vPoint), dot(vRow1, vPoint), dot(vRow2, vPoint), dot(vRow3, vPoint));
}

float Saturate(float fValue)
{
    return clamp(fValue, 0.0, 1.0);
}

// The diffuse share of a light travelling along vLightDirection on a surface facing vNormal; a zero
// vector (a light not set up yet, a degenerate normal) lights nothing rather than giving NaN.
float Lambert(vec3 vNormal, vec3 vLightDirection)
{
    float fLengths = length(vNormal) * length(vLightDirection);
    if (fLengths <= 0.0)
        return 0.0;
    return Saturate(-dot(vNormal, vLightDirection) / fLengths);
}
