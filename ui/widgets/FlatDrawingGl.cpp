// The program switch of GL 2.0, which Qt's headers would include without its prototype.
#define GL_GLEXT_PROTOTYPES
#include "ui/widgets/FlatDrawingGl.h"

#include <GL/gl.h>
#include <GL/glext.h>

void DisableShading()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_NORMALIZE);
    glDisable(GL_VERTEX_PROGRAM_ARB);
    glDisable(GL_FRAGMENT_PROGRAM_ARB);
    // A bound GLSL program replaces the fixed-function stages whatever the enables above say, so
    // it has to be unbound separately.
    glUseProgram(0);
    // Acts on the active texture unit only.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_COLOR_MATERIAL);
}

void PrepareFlatDrawing()
{
    DisableShading();
    glDisable(GL_BLEND);
    glDisable(GL_MULTISAMPLE);
}

void FlatRectVertices(float x0, float y0, float x1, float y1)
{
    // The corners run around the edge, so a line loop does not cross itself.
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
}

void DrawFlatRect(unsigned int eMode, float x0, float y0, float x1, float y1)
{
    glBegin(eMode);
    FlatRectVertices(x0, y0, x1, y1);
    glEnd();
}

void PushOrthoMatrices(double dRight, double dTop)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The depth range of -1 to 1 keeps the vertices of glVertex2f, which lie at z = 0. With a
    // canvas's pixel size as arguments one unit is one pixel, y pointing up.
    glOrtho(0.0, dRight, 0.0, dTop, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void PopMatrices()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

int CheckerCells(int nSize, int nCell)
{
    // 100 pixels in cells of 16 give 6.25, so 6; 120 give 7.5, so 8, and the last cell reaches
    // past the edge. nCell must not be zero.
    return static_cast<int>(static_cast<float>(nSize) / static_cast<float>(nCell) + 0.5f);
}

void DrawCheckerboard(int nWidth, int nHeight, int nCell, float fGrey)
{
    if (nCell <= 0)
        return;
    const int nColumns = CheckerCells(nWidth, nCell);
    const int nRows = CheckerCells(nHeight, nCell);
    glColor4f(fGrey, fGrey, fGrey, 1.0f);
    glBegin(GL_QUADS);
    for (int c = 0; c < nColumns; ++c)
    {
        // Column 0 starts at row 1 and column 1 at row 0, so column + row is odd for each cell
        // drawn.
        for (int r = (c + 1) % 2; r < nRows; r += 2)
        {
            const float x0 = static_cast<float>(c * nCell);
            const float y0 = static_cast<float>(r * nCell);
            const float x1 = x0 + static_cast<float>(nCell);
            const float y1 = y0 + static_cast<float>(nCell);
            glVertex2f(x0, y0);
            glVertex2f(x1, y0);
            glVertex2f(x1, y1);
            glVertex2f(x0, y1);
        }
    }
    glEnd();
}
