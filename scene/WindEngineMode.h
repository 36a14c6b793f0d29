#pragma once
// The engine-mode wind (mode ENGINE, whose per-point weights travel in the vertex colours) evaluated on
// the CPU: a detail bending that shakes leaf edges along the normal and branches vertically, driven by
// four triangle waves, then a main bending that leans the tree downwind with the square of its height
// while keeping each point's distance from the tree's base. It reads rows 0-2 of the manager's
// engine-mode block and the instance position; only positions come out.
//
// Everything that does not depend on the point (the wind vector, the sway and the detail speed) is
// worked out once per manager and instance in SWindEngineMode; WindEngineMode then moves one point.
// A point whose main bending would normalise a zero vector keeps its detail-bent position.
//
// Threading: pure functions; exports call WindEngineMode from several worker threads with one shared,
// read-only SWindEngineMode.

#include "framework/OrlVector.h"

namespace Dravolith
{
class CWindStateMgr;
}

struct SWindEngineMode
{
    static constexpr int c_nBlock = 12;

    // Rows 0-2 of the manager's engine-mode block: direction and strength; time, Bend, BranchAmplitude,
    // LeafAmplitude; DetailFrequency and 1 / GlobalHeight.
    float m_afBlock[c_nBlock] = {};
    // The first three values are the instance position.
    float m_afInstance[4] = {};

    // Worked out by Prepare from the two above.
    OrlVec2 m_vecWind{0.0f, 0.0f};
    OrlVec2 m_vecSway{0.0f, 0.0f};
    float m_fWindLength = 0.0f;
    float m_fDetailSpeed = 0.0f;
    float m_fBendScale = 0.0f;
    float m_fInstancePhase = 0.0f;

    // Copies the block of the manager (zeros when it is not in the engine mode) and prepares.
    void SetManager(const Dravolith::CWindStateMgr& cManager);
    // Sets the instance position and prepares.
    void SetInstance(const float* pInstance);
    // Works out the values that every point shares.
    void Prepare();
};

// The point P (model space) with the normal's x and y and the vertex colour (red: leaf-edge motion,
// green: phase shift, blue: 1 - vertical branch motion) moved by the engine-mode wind.
OrlVec3 WindEngineMode(const SWindEngineMode& sWind, const OrlVec3& P, float fNormalX, float fNormalY,
                       const OrlVec3& vecColor);
