/*
 * Sets up and restores the fixed-function OpenGL state around a corner widget.
 * CornerWidgetBeginView and CornerWidgetEndView must be paired, as they push and pop both matrix
 * stacks. The macro has to precede the GL headers so that they declare glUseProgram.
 */
#define GL_GLEXT_PROTOTYPES
#include "scene/CornerWidget.h"

#include "framework/OrlCameraDescription.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

void CornerWidgetBeginState()
{
    glUseProgram(0);
    // Popping these bits restores the switches below but not the program, which stays 0.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_MULTISAMPLE);
    glEnable(GL_BLEND);
}

void CornerWidgetViewport(const OrlCameraDescription& cCamera, int nSide, int nSlot)
{
    const int* aiViewport = cCamera.m_aiViewport;
    // OpenGL counts y from the bottom: an 800 by 600 viewport at 0, 0 with side 65 and slot 2
    // gives 735, 470.
    glViewport(aiViewport[0] + aiViewport[2] - nSide, aiViewport[1] + aiViewport[3] - nSlot * nSide, nSide,
               nSide);
}

void CornerWidgetTurnView(const OrlCameraDescription& cCamera, float fDistance, float afView[16])
{
    CornerWidgetViewRotation(cCamera, afView);
    glTranslatef(0.0f, 0.0f, -fDistance);
    // Vertices are rotated first and then moved, so the widget turns about its own origin.
    glMultMatrixf(afView);
}

void CornerWidgetBeginView(const OrlCameraDescription& cCamera, double dFieldOfView)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(dFieldOfView, 1.0, 2.0, static_cast<double>(CornerWidgetFarPlane(cCamera)));
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void CornerWidgetEndView(const OrlCameraDescription& cCamera)
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glDepthRange(0.0, 1.0);
    const int* aiViewport = cCamera.m_aiViewport;
    glViewport(aiViewport[0], aiViewport[1], aiViewport[2], aiViewport[3]);
}

void CornerWidgetLighting()
{
    for (GLenum eLight = GL_LIGHT0; eLight < GL_LIGHT7; ++eLight)
        glDisable(eLight);
    const float afWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float afOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glEnable(GL_LIGHT7);
    // The position is transformed by the current model view, so the light sits at the eye only if
    // this runs before CornerWidgetTurnView.
    glLightfv(GL_LIGHT7, GL_POSITION, afOrigin);
    glLightfv(GL_LIGHT7, GL_DIFFUSE, afWhite);
    glLightfv(GL_LIGHT7, GL_AMBIENT, afWhite);
    glLightfv(GL_LIGHT7, GL_SPECULAR, afWhite);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
}
