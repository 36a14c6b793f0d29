// The fragment stage of every render-mode program. The render mode's file stands in for the
// placeholder below and supplies RenderModeColor; it may use the varyings and the lighting helpers.
#include "variables.h"
#include "math.h"
#include "lighting.h"
[[RENDER_MODE]]
void main()
{
#if defined(SHADER_DEPTH)
    // Depth and picking passes: the identifier of the vertex's node while nodes are picked, the pick
    // colour of what is drawn otherwise.
    gl_FragColor = v_vPickColor;
    gl_FragColor = CB_NODE_PICK > 0.5 ? gl_FragColor * CB_CONSTANT_COLOR : CB_PICK_COLOR;
#elif defined(SHADER_SOLID)
    gl_FragColor = CB_SOLID_COLOR;
#else
#ifdef VERTEX_COLOR_HOLDS_WIND
    vec4 vBase = texture2D(g_samColorOpacity, v_vTexCoords);
#else
    vec4 vBase = v_vColor * texture2D(g_samColorOpacity, v_vTexCoords);
#endif
#if defined(SHADER_TEXTURE_PREVIEW) || defined(SHADER_ENVIRONMENT)
    gl_FragColor = vBase;
#else
    vec4 vColor = RenderModeColor(vec4(vBase.rgb * CB_MATERIAL_COLOR, vBase.a), v_vNormal);
    // A ghosted generator shows faintly.
    if (CB_GHOST > 0.5)
        vColor = vec4(mix(vColor.rgb, vec3(Luminance(vColor.rgb)), 0.75), vColor.a * 0.3);
    gl_FragColor = vColor;
#endif
#endif
    // An image rendered with the ground clipped shows nothing below it.
    if (CB_GROUND_CLIP > 0.5 && v_vWorldPosition.z < 0.0)
        discard;
}
