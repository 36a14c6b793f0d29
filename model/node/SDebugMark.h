#pragma once

#include "framework/OrlVector.h"

#include <string>

// A mark that a force leaves during a compute: drawn as a line from the position along the vector and a
// point at the position.
struct SDebugMark
{
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecVector{0.0f, 0.0f, 0.0f};
    std::string m_strLabel;
    bool m_bFlag = false;
    OrlVec4 m_vecColor{1.0f, 1.0f, 1.0f, 1.0f};
    OrlVec4 m_vecSecondColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fPointSize = 1.0f;
    float m_fLineWidth = 1.0f;
};
