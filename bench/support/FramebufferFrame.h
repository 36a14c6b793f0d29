#pragma once
// One timed frame of the drawing benchmarks into a framebuffer object: bound, its viewport set, depth
// testing on, cleared to a dark grey; at the end finished, released, and an OpenGL error skips the run.

// The drawing benchmarks call OpenGL 2 entry points directly: the first GL header they see declares them.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES
#endif
#include <GL/gl.h>
#include <QOpenGLFramebufferObject>

#include <benchmark/benchmark.h>

namespace dvbench
{
inline void BeginFramebufferFrame(QOpenGLFramebufferObject& cTarget, int nWidth, int nHeight)
{
    cTarget.bind();
    glViewport(0, 0, nWidth, nHeight);
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

inline void EndFramebufferFrame(QOpenGLFramebufferObject& cTarget, benchmark::State& state)
{
    glFinish();
    cTarget.release();
    if (glGetError() != GL_NO_ERROR)
        state.SkipWithError("OpenGL reported an error while drawing");
}
} // namespace dvbench
