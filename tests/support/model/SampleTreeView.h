#pragma once
// The shipped sample tree in the drawing tests, drawn as a view draws a model: loaded and computed, its
// buffers made with the drawing context current, and one frame painted with a fixed camera and light,
// every generator's passes in turn through the installed stage drawing. Header only: its includers link
// the model and the generator kinds.

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/services/CStageDrawServices.h"
#include "model/tree/CTreeModel.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlMatrix.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <functional>
#include <memory>
#include <string>

namespace dvtest
{
// The side of the square window the sample's references were drawn in.
constexpr int c_nSampleViewSize = 160;

// Registers what the sample needs (once a program; a model made before has no node kinds), reads it
// into a new document and computes it, then makes the drawing context current (fnMakeCurrent: reading
// and computing may leave another one current) and makes the model's GL resources and buffers. Null
// when the file cannot be read.
inline std::unique_ptr<CTreeDocument> LoadSampleTree(const std::string& strPath,
                                                     const std::function<void()>& fnMakeCurrent)
{
    static const bool s_bRegistered = []
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
        return true;
    }();
    (void)s_bRegistered;
    auto pDocument = std::make_unique<CTreeDocument>();
    if (!pDocument->LoadFile(strPath, false, nullptr, false))
        return nullptr;
    CTreeModel& cModel = pDocument->GetModel();
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    fnMakeCurrent();
    cModel.InitOpenGL();
    for (CGenerator* pGenerator : cModel.GetGenerators())
        pGenerator->CreateVertexBuffers(0, 1, false);
    return pDocument;
}

// Paints one frame of the model (inside the window's paint): the camera a little above the ground looking
// at the tree from the front, the light from the front left above, every generator's passes in turn.
inline void PaintSampleTree(CTreeModel& cModel, EDrawType eType = DRAW_SHADED)
{
    const float fDistance = 105.0f;
    const float fTarget = 19.0f;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40.0, 1.0, 1.0, 200.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, -fDistance, fTarget, 0.0, 0.0, fTarget, 0.0, 0.0, 1.0);
    GLfloat afProjection[16];
    GLfloat afModelView[16];
    glGetFloatv(GL_PROJECTION_MATRIX, afProjection);
    glGetFloatv(GL_MODELVIEW_MATRIX, afModelView);
    OrlMatrix4 matProjection(false);
    OrlMatrix4 matModelView(false);
    for (int i = 0; i < 16; ++i)
    {
        matProjection[i] = afProjection[i];
        matModelView[i] = afModelView[i];
    }
    const OrlMatrix4 matTransform = matProjection * matModelView;
    for (int i = 0; i < 16; ++i)
        g_cShaderConstants[static_cast<std::size_t>(i)] = matTransform[i];
    const float afCamera[3] = {0.0f, -fDistance, fTarget};
    const float afLight[3] = {0.5f, 0.6f, -0.62f};
    for (int i = 0; i < 3; ++i)
    {
        g_cShaderConstants[static_cast<std::size_t>(98 + i)] = afCamera[i];
        g_cShaderConstants[static_cast<std::size_t>(106 + i)] = afLight[i];
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    unsigned int uiCounter = 1;
    for (CGenerator* pGenerator : cModel.GetGenerators())
    {
        for (int nPass = 0; nPass < 10; ++nPass)
            if (!pGenerator->Draw(eType, 0, nPass, uiCounter, false))
                break;
    }
    StageDrawServices().UnbindShader();
    glDisable(GL_DEPTH_TEST);
}
} // namespace dvtest
