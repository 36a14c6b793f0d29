#pragma once
// The global lighting's normal lines, which the leaf mesh and the batched leaf draw over their skins while
// the light asks for them: a line along the normal of every stride-th vertex, of the program's normal size
// times the light's scale.

class CSkinVertex;
struct SLightingData;

namespace dvkind
{
// The length of the lines and the step between the vertices that carry one.
struct SLightingNormalLines
{
    float m_fLength = 0.0f;
    unsigned int m_uiStride = 1;
};

// The lines the light sData asks for. False (no lines) in normal mode 0, and in mode 1 while the light is
// not selected. A stride below 1 (a record the light has not set yet holds 0) gives every vertex, never an
// endless walk.
bool LightingNormalLines(const SLightingData& sData, bool bLightSelected, SLightingNormalLines& sLines);

// The two ends of the line of every stride-th vertex of pVertices[0 .. uiCount), from the first, as GL
// vertices: the caller draws them between glBegin(GL_LINES) and glEnd(). Nothing for no vertices.
void EmitNormalLines(const CSkinVertex* pVertices, unsigned int uiCount, const SLightingNormalLines& sLines);
} // namespace dvkind
