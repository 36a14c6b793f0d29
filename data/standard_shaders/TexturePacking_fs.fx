// The fragment stage of the texture-packing programs. The texture packer's file stands in for the
// placeholder below and supplies PackTexel, the packed value at a texture coordinate.
#include "variables.h"
#include "math.h"

[[TEXTURE_PACKING]]

void main()
{
    gl_FragColor = PackTexel(v_vTexCoords);
}
