// The fragment stage of every render-mode program. The render mode's file stands in for the
// placeholder below and supplies RenderModeColor, the look of fully shaded geometry.
#include "variables.h"
#include "math.h"

[[RENDER_MODE]]

void main()
{
#if defined(SHADER_DEPTH)
    // Depth and picking passes: the identifier colour of what is drawn.
    gl_FragColor = v_vPickColor;
#elif defined(SHADER_SOLID)
    gl_FragColor = CB_SOLID_COLOR;
#else
    vec4 vBase = v_vColor * texture2D(g_samColorOpacity, v_vTexCoords);
#if defined(SHADER_TEXTURE_PREVIEW) || defined(SHADER_ENVIRONMENT)
    gl_FragColor = vBase;
#else
    gl_FragColor = RenderModeColor(vBase, v_vNormal);
#endif
#endif
}
