// Small helpers that both stages use.

// A point through a transform given as four rows.
vec4 TransformByRows(vec4 vRow0, vec4 vRow1, vec4 vRow2, vec4 vRow3, vec4 vPoint)
{
    return vec4(dot(vRow0, vPoint), dot(vRow1, vPoint), dot(vRow2, vPoint), dot(vRow3, vPoint));
}

// A direction through the rotation part of a transform given as rows.
vec3 RotateByRows(vec4 vRow0, vec4 vRow1, vec4 vRow2, vec3 vDirection)
{
    return vec3(dot(vRow0.xyz, vDirection), dot(vRow1.xyz, vDirection), dot(vRow2.xyz, vDirection));
}

float Saturate(float fValue)
{
    return clamp(fValue, 0.0, 1.0);
}

// The vector made unit length; a zero vector stays zero rather than giving NaN.
vec3 SafeNormalize(vec3 vVector)
{
    float fLength = length(vVector);
    return fLength > 0.0 ? vVector / fLength : vec3(0.0);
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

// The grey of a single value, opaque.
vec4 Grey(float fValue)
{
    return vec4(vec3(fValue), 1.0);
}
