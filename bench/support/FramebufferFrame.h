#pragma once
// One timed frame of the drawing benchmarks into a framebuffer object: bound, its viewport set, depth
// testing on, cleared to a dark grey; at the end finished, released, and an OpenGL error skips the run.
// And the bound target of a view's size that the views' benchmarks draw into.

// The drawing benchmarks call OpenGL 2 entry points directly: the first GL header they see declares them.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES
#endif
#include <GL/gl.h>
#include <QOpenGLFramebufferObject>

#include <benchmark/benchmark.h>

#include <memory>

namespace dvbench
{
// A framebuffer of a view's size with depth, bound with its viewport set; null, with the run skipped,
// when the context gives none.
inline std::unique_ptr<QOpenGLFramebufferObject> BindViewTarget(benchmark::State& state, int nWidth,
                                                                int nHeight)
{
    auto pTarget =
        std::make_unique<QOpenGLFramebufferObject>(nWidth, nHeight, QOpenGLFramebufferObject::Depth);
    if (!pTarget->isValid() || !pTarget->bind())
    {
        state.SkipWithError("no framebuffer of the view's size");
        return nullptr;
    }
    glViewport(0, 0, nWidth, nHeight);
    return pTarget;
}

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
