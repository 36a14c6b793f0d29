#pragma once
// The drawing of a spine's samples as the kinds show a spine over the scene: its points, eight pixels
// wide, and the line through them, in the light cyan of spine indicators. Needs a current OpenGL context.

#include <vector>

class CSpineVertex;

namespace dvkind
{
// The points of vSpine, then the line strip through them (line width 1); the colour stays set after it.
void DrawSpineSamples(const std::vector<CSpineVertex>& vSpine);
} // namespace dvkind
