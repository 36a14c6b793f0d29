// The vertex stage of the texture-packing programs: the quad of a packed region through the combined
// transform, with its texture coordinates.
#include "variables.h"
#include "math.h"

attribute vec3 in_vPosition;
attribute vec4 in_vTexCoords;
attribute vec4 in_vColor;

void main()
{
    gl_Position = TransformByRows(CB_TRANSFORM_ROW_0, CB_TRANSFORM_ROW_1, CB_TRANSFORM_ROW_2, CB_TRANSFORM_ROW_3,
                                  vec4(in_vPosition, 1.0));
    v_vColor = in_vColor;
    v_vTexCoords = in_vTexCoords.xy;
    v_vNormal = vec3(0.0, 0.0, 1.0);
    v_vPickColor = vec4(0.0);
}
