#pragma once

// Render buffers: how the model asks a generator to draw (see CGenerator::Draw).
enum EDrawType : int
{
    DRAW_SHADED = 0,
    DRAW_SELECTED = 1,
    DRAW_HOVER = 2,
    DRAW_PICK = 3,
    DRAW_DEPTH = 4,
    DRAW_OUTLINE = 5,
    DRAW_WIREFRAME = 7,
    DRAW_SELECTED_LINES = 8,
    DRAW_HOVER_LINES = 9,
    DRAW_NODE_POINTS = 10
};
