#pragma once
// The client arrays of the flat quads that the draw batch and the label cache send from memory.

// Pushes the client arrays' state (glPopClientAttrib restores it) and leaves the vertex and texture
// coordinate arrays on, read from memory (no array buffer bound), and the normal, index, edge flag,
// secondary colour and fog coordinate arrays off; the colour array stays as it was. Threading: the
// thread of the GL context.
void OrlPushQuadArrays();
