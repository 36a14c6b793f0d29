#pragma once
// What the benchmarks of the 3D views need before a frame: a context, the view's font and a framebuffer
// of the window's size bound. Header only.

#include "framework/OrlTextureText.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <benchmark/benchmark.h>

#include <string>

namespace dvbench
{
// Binds cTarget after the font is loaded; false, with the benchmark skipped and its reason, when there is
// no context, no font or no such framebuffer.
inline bool BeginViewBench(benchmark::State& state, QOpenGLFramebufferObject& cTarget)
{
    if (QOpenGLContext::currentContext() == nullptr)
    {
        state.SkipWithError("no OpenGL context is current");
        return false;
    }
    std::string strReason;
    if (!OrlTextureText::IsInitialized() &&
        !OrlTextureText::InitializeFromFile(std::string(DV_APP_DATA_DIR) + "/DejaVuSans.fnt", strReason))
    {
        state.SkipWithError(strReason.c_str());
        return false;
    }
    if (!cTarget.isValid() || !cTarget.bind())
    {
        state.SkipWithError("no framebuffer of the window's size");
        return false;
    }
    return true;
}
} // namespace dvbench
