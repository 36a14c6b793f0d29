#pragma once
// CAnimationServices: what the animation step and the export compute need of the drawing layer. The
// drawing layer implements it and installs it with the model's other services
// (SModelServices::m_pAnimation); the model reaches it through AnimationServices(), which answers a
// neutral object that does nothing while none is installed.
//
// Threading: GUI thread.

class CTreeModel;

class CAnimationServices
{
public:
    CAnimationServices() = default;
    CAnimationServices(const CAnimationServices&) = delete;
    CAnimationServices& operator=(const CAnimationServices&) = delete;
    virtual ~CAnimationServices() = default;

    // Brings the wind state manager to the current time (or the recording clock) and loads the wind
    // shader constants; bWindOff draws without wind.
    virtual void SetupAnimationShaderVariables(CTreeModel* /*pModel*/, bool /*bWindOff*/) {}
};

// The installed animation services; a neutral object that does nothing while none is installed.
CAnimationServices& AnimationServices();
