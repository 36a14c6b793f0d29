#pragma once
// The fixed-function state the small mesh previews draw a grey-white mesh with (the asset preview's
// mesh kind and the file browser's mesh thumbnails): depth test, one white light with a quarter
// ambient, a white material without highlight or emission, no texture.
//
// Threading: the thread whose context is current (also inside a display list being compiled).

namespace dvpreview
{
void SetWhiteMeshLighting(bool bTwoSided);
} // namespace dvpreview
