// Depth-buffer picking: one pick of one pixel in a 1280 x 1024 view, as a click in a tree window runs it
// (the pick target's depth cleared, the pixel primed, two candidates drawn over it with a pick test after
// each, the nearer one picked). The target is a framebuffer object of the view's size on the program's
// context. A pick pass that scissors its target to the pixel (argument 1) clears and rasterises only
// that pixel; without (argument 0) it clears and fills the whole view, as a full redraw does.
#include "framework/OrlDisplayObject.h"
#include "framework/OrlDisplaySystem.h"

#include <QOpenGLFramebufferObject>

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
constexpr int c_nViewWidth = 1280;
constexpr int c_nViewHeight = 1024;

class CCandidate : public OrlDisplayObject
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Pick candidate"; }
};

void DrawQuad(float fHalfSize, float fZ)
{
    glBegin(GL_QUADS);
    glVertex3f(-fHalfSize, -fHalfSize, fZ);
    glVertex3f(fHalfSize, -fHalfSize, fZ);
    glVertex3f(fHalfSize, fHalfSize, fZ);
    glVertex3f(-fHalfSize, fHalfSize, fZ);
    glEnd();
}

void BM_DepthPickOfOnePixel(benchmark::State& state)
{
    const bool bScissored = state.range(0) != 0;
    QOpenGLFramebufferObject cTarget(c_nViewWidth, c_nViewHeight, QOpenGLFramebufferObject::Depth);
    if (!cTarget.isValid() || !cTarget.bind())
    {
        state.SkipWithError("no framebuffer object of the view's size");
        return;
    }
    OrlDisplaySystem::SetCurrentViewportInfo(0, 0, c_nViewWidth, c_nViewHeight, c_nViewWidth, c_nViewHeight);
    OrlDisplaySystem::SetViewport(0, 0, c_nViewWidth, c_nViewHeight);
    if (bScissored)
    {
        glEnable(GL_SCISSOR_TEST);
        glScissor(c_nViewWidth / 2, c_nViewHeight / 2, 1, 1);
    }
    else
    {
        glDisable(GL_SCISSOR_TEST);
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);

    CCandidate cFar;
    CCandidate cNear;
    int nWrong = 0;
    for (auto _ : state)
    {
        glClear(GL_DEPTH_BUFFER_BIT);
        OrlDisplayObject::PrimePicking(c_nViewWidth / 2, c_nViewHeight / 2);
        DrawQuad(0.5f, 0.0f);
        OrlDisplayObject::PickTest(&cFar);
        DrawQuad(0.25f, 0.5f);
        OrlDisplayObject::PickTest(&cNear);
        nWrong += OrlDisplayObject::GetPickedObject() != &cNear;
    }
    OrlDisplayObject::ResetPickObject();
    glDisable(GL_SCISSOR_TEST);
    cTarget.release();
    OrlDisplaySystem::SetCurrentViewportInfo(0, 0, 0, 0, 0, 0);
    if (nWrong != 0)
    {
        state.SkipWithError("the nearer candidate was not picked");
    }
}
BENCHMARK(BM_DepthPickOfOnePixel)->ArgName("scissored")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
} // namespace
