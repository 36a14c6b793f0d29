#pragma once
// CDemoCamera: a camera that flies by itself, slowly and endlessly, around the model. Every four seconds,
// or at once after a press in a view that looks through it, it draws a new flight from the model's
// extents: a viewpoint circling a drifting centre beside the model and a target circling a drifting point
// a little below the model's middle. It has no navigation and is never drawn; a window owns one and a view
// looks through it as a camera-object view, whose idle step then keeps the application's idle loop running
// while the window steps the flight with the time and the model's extents.
//
// The flights come from the shared random table, from an index set by the calendar time in seconds, so two
// demo cameras made within the same second fly the same flights for the same extents and times.
//
// Threading: GUI thread only.

#include "framework/CRandom.h"
#include "framework/Orl3dCamera.h"
#include "framework/OrlVector.h"

class CDemoCamera : public Orl3dCamera
{
public:
    // Seconds between two flights.
    static constexpr float c_fFlightSeconds = 4.0f;
    // Field of view of the camera's record, in degrees.
    static constexpr float c_fFieldOfView = 45.0f;

    // The transform properties, extents of a zero-size box at the origin, no flight yet.
    CDemoCamera();
    ~CDemoCamera() override;

    ORL_GUID GetClassID() const override;
    std::string GetType() const override;
    bool CanDraw3D() const override;
    // Nothing: the camera is not seen.
    void Draw3D(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera,
                bool bTranslucent) override;
    void Draw3DSelected(unsigned int nLimit, bool bSkip, const OrlCameraDescription* pCamera) override;
    bool AllowHighPerformancePicking() override;
    // The idle step of a view that looks through the camera: always true, so that the flight goes on.
    bool Advance() override;

    // The camera's transform into the record's m_matView, its inverse into m_matCameraToWorld, and a
    // field of view of 45 degrees.
    void SetupCamera(OrlCameraDescription* pCamera) override;
    // Any press makes the next step draw a new flight.
    void MouseButtonPress(const OrlMouseState& cMouse) override;

    // One step of the flight at time fTime (seconds) for the model's extents: a new flight when its time
    // has come, then the viewpoint and the target at that time, looked along as the camera's transform.
    // Extents that hold nothing leave the camera where it is (and the next valid ones start a flight);
    // a viewpoint on its target, or a view straight up or down, keeps the last transform. Returns true.
    virtual bool Advance(float fTime, OrlBox3 cExtents);

    // The two halves of a step.
    void PickNewCamera(float fTime, const OrlBox3& cExtents);
    void ComputeCamera(float fTime);

    float m_fLastTime = 0.0f;
    OrlVec3 m_vecViewpoint = OrlVec3::kZero;
    OrlVec3 m_vecViewpointCentre = OrlVec3::kZero;
    float m_fViewpointRadius = 0.0f;
    OrlVec3 m_vecViewpointVelocity = OrlVec3::kZero;
    OrlVec3 m_vecViewpointRates = OrlVec3::kZero;
    OrlVec3 m_vecTarget = OrlVec3::kZero;
    OrlVec3 m_vecTargetCentre = OrlVec3::kZero;
    float m_fTargetRadius = 0.0f;
    OrlVec3 m_vecTargetVelocity = OrlVec3::kZero;
    OrlVec3 m_vecTargetRates = OrlVec3::kZero;
    // 0 at first, so the first step draws a flight.
    float m_fNextPickTime = 0.0f;
    CRandom m_cRandom;
};
