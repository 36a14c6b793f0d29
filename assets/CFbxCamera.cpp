/*
 * Picks the current camera of an FBX scene, brings its animated values to a given time and turns
 * it into a model-view matrix, a projection matrix, clip planes and view sizes. The path runs from
 * GetCurrentCamera through GetCameraAnimatedParameters to the look-at and lens steps, and ends
 * with a test that all results are finite. The camera object carries state between these steps:
 * animated values and fitted apertures are written back into it, so the order of the steps
 * matters. Matrices are arrays of 16 in column-major order. The SceneContext methods run the same
 * path with the context's own scene, time and window.
 */
#include "assets/CFbxCamera.h"

#include "framework/OrlSysApp.h"

#include "assets/FbxNodeTransforms.h"
#include "assets/SceneContext.h"

#include "platform/fbx/Fbx.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace fbxsdk;

// Half the extent of an orthographic view along the window's shorter side, before any pixel ratio:
// the view spans 2 * 178 = 356 units there.
const double gsOrthoCameraScale = 178.0;

namespace
{
constexpr double c_dDegToRad = 0.017453292519943295;
constexpr double c_dRadToDeg = 57.29577951308232;
// The aspect ratio of cameras whose own gives none.
constexpr double c_dDefaultAspect = 1.333333;

// False for zero, negative numbers, infinity and NaN, so a value that passes can be used as a
// divisor or a ratio.
bool Usable(double d)
{
    return std::isfinite(d) && d > 0.0;
}

// The curve of a property on the layer, under the property's own name.
FbxAnimCurve* CurveOf(FbxProperty cProperty, FbxAnimLayer* pLayer)
{
    // The last argument forbids creating a curve. A property without animation gives null, and
    // callers then keep its stored value.
    return cProperty.GetCurve(pLayer, cProperty.GetName(), nullptr, false);
}

// Finds a producer camera by name. The pointers are matched to c_apProducerNames by index, so both
// arrays have to keep the same order; a name that matches none gives null.
FbxCamera* Producer(const FbxGlobalCameraSettings& rSettings, const char* pName)
{
    FbxCamera* const apProducers[7] = {
        rSettings.GetCameraProducerPerspective(), rSettings.GetCameraProducerTop(),
        rSettings.GetCameraProducerBottom(),      rSettings.GetCameraProducerFront(),
        rSettings.GetCameraProducerBack(),        rSettings.GetCameraProducerRight(),
        rSettings.GetCameraProducerLeft()};
    for (int i = 0; i < 7; ++i)
    {
        if (std::strcmp(pName, FbxGlobalCameraSettings::c_apProducerNames[i]) == 0)
            return apProducers[i];
    }
    return nullptr;
}

// The perspective lens: aspect ratio by the aspect mode, fitted to the gate. q is height over width
// and r the aperture's height over width on return; the aperture is refitted for fits 1 to 3.
struct SLens
{
    double q = 1.0 / c_dDefaultAspect;
    double r = 1.0 / c_dDefaultAspect;
    double fw = 0.0;
    double fh = 0.0;
    // False when the aperture can't be used; fw and fh are then no divisors, and film offsets are
    // left out.
    bool bAperture = false;
};

// Works out the picture's shape and fits the aperture to it. The vertical, horizontal and fill
// fits write the new aperture into the camera, so later calls on that camera, ComputeFieldOfView
// among them, see the fitted size. The overscan fit changes only the returned values.
SLens FitLens(FbxCamera& rCamera, bool bOverscan)
{
    const double aw = rCamera.AspectWidth.Get(), ah = rCamera.AspectHeight.Get();
    const double p = rCamera.GetPixelRatio();
    double a = c_dDefaultAspect;
    // Each mode reads the two aspect fields differently. A fixed resolution of 1920 by 1080 with
    // pixel ratio 1 gives 1.778, while a fixed ratio takes the width field itself as the ratio.
    switch (rCamera.AspectRatioMode.Get())
    {
        case FbxCamera::eWindowSize:
            a = aw / ah;
            break;
        case FbxCamera::eFixedRatio:
            a = aw;
            break;
        case FbxCamera::eFixedResolution:
            a = aw / ah * p;
            break;
        case FbxCamera::eFixedWidth:
            a = p / ah;
            break;
        case FbxCamera::eFixedHeight:
            a = p * aw;
            break;
        default:
            break;
    }
    // A zero or missing aspect input gives no ratio: keep the default one.
    if (!Usable(a))
        a = c_dDefaultAspect;
    SLens s;
    s.fh = rCamera.GetApertureHeight();
    // The squeeze ratio widens the film: a width of 0.8 with a squeeze of 2 counts as 1.6.
    s.fw = rCamera.GetApertureWidth() * rCamera.GetSqueezeRatio();
    s.q = 1.0 / a;
    s.bAperture = Usable(s.fh) && Usable(s.fw);
    // Without an aperture there is no gate to fit: the aperture takes the aspect's shape.
    s.r = s.bAperture ? s.fh / s.fw : s.q;
    if (!s.bAperture)
        return s;
    // Keeps the height and takes the width from the picture's shape: fh = 1 and q = 0.5 give fw =
    // 2, so r becomes equal to q.
    auto vertical = [&]()
    {
        s.fw = s.fh / s.q;
        rCamera.SetApertureWidth(s.fw);
        s.r = s.fh / s.fw;
    };
    // The counterpart: keeps the width and takes the height, so fw = 2 and q = 0.5 give fh = 1.
    auto horizontal = [&]()
    {
        s.fh = s.fw * s.q;
        rCamera.SetApertureHeight(s.fh);
        s.r = s.fh / s.fw;
    };
    switch (rCamera.GateFit.Get())
    {
        case FbxCamera::eFitVertical:
            vertical();
            break;
        case FbxCamera::eFitHorizontal:
            horizontal();
            break;
        case FbxCamera::eFitFill:
            // Trims the side of the aperture that is too long, so the picture fills the gate. For
            // fw = 2, fh = 1.5 and q = 0.5, r is 0.75, above q, and the height is cut to 1. Equal
            // shapes need no change.
            if (s.r > s.q)
                horizontal();
            else if (s.q > s.r)
                vertical();
            break;
        case FbxCamera::eFitOverscan:
            // Leaves q alone, so the aspect ratio is the same with or without overscan; only the
            // aperture and r differ.
            if (bOverscan)
            {
                if (s.fw > s.fh)
                    s.fh = s.fw * s.q;
                else
                    s.fw = s.fh / s.q;
                s.r = s.fh / s.fw;
            }
            break;
        case FbxCamera::eFitStretch:
            // Goes the other way round: the picture takes the shape of the aperture, so the aspect
            // ratio becomes fw / fh.
            s.q = s.r;
            break;
        default:
            break;
    }
    return s;
}

FbxVector4 Xyz(const FbxDouble3& v)
{
    return FbxVector4(v[0], v[1], v[2]);
}

// Takes its argument by value because Normalize works in place; the caller's vector keeps its
// length.
FbxVector4 Unit(FbxVector4 v)
{
    v.Normalize();
    return v;
}
} // namespace

bool IsProducerCamera(FbxScene* pScene, FbxCamera* pCamera)
{
    return pScene && pCamera && pScene->GetGlobalCameraSettings().IsProducerCamera(pCamera);
}

// The plain lookup: it creates no producer cameras and applies no animation. The result is null
// without a scene, for a name no node has, or for a node that carries no camera.
FbxCamera* GetCurrentCamera(FbxScene* pScene)
{
    if (!pScene)
        return nullptr;
    const FbxString strName = pScene->GetGlobalSettings().GetDefaultCamera();
    const FbxGlobalCameraSettings& rSettings = pScene->GetGlobalCameraSettings();
    for (const char* pProducer : FbxGlobalCameraSettings::c_apProducerNames)
    {
        if (strName == pProducer)
            return Producer(rSettings, pProducer);
    }
    FbxNode* pNode = pScene->FindNodeByName(strName.Buffer());
    return pNode ? pNode->GetCamera() : nullptr;
}

// The lookup used for viewing. It makes the producer cameras when the scene has none, follows the
// camera switcher, and brings the chosen camera to rTime. Where the name leads to no camera it
// falls back to the perspective producer camera.
FbxCamera* GetCurrentCamera(FbxScene* pScene, FbxTime& rTime, FbxAnimLayer* pLayer,
                            FbxArray<FbxNode*>& rCameraArray)
{
    if (!pScene)
        return nullptr;
    const FbxString strName = pScene->GetGlobalSettings().GetDefaultCamera();
    FbxGlobalCameraSettings& rSettings = pScene->GetGlobalCameraSettings();
    // Has to come before the perspective camera is fetched, as that camera is the fallback for
    // everything below.
    if (!rSettings.HasProducerCameras())
        rSettings.CreateProducerCameras();
    FbxCamera* pPerspective = rSettings.GetCameraProducerPerspective();
    for (const char* pProducer : {"Producer Perspective", "Producer Bottom", "Producer Top", "Producer Front",
                                  "Producer Back", "Producer Right", "Producer Left"})
    {
        // Producer cameras are returned as they stand, without the animation step.
        if (strName == pProducer)
            return Producer(rSettings, pProducer);
    }
    FbxNode* pNode = nullptr;
    if (strName == "Camera Switcher")
    {
        FbxCameraSwitcher* pSwitcher = rSettings.GetCameraSwitcher();
        if (!pSwitcher)
            return pPerspective;
        int nIndex = 0;
        // The curve counts cameras from 1, the array from 0: a value of 2.9 is cut to 2 and picks
        // entry 1. Without a curve the first camera is used.
        if (const FbxAnimCurve* pCurve = CurveOf(pSwitcher->CameraIndex, pLayer))
            nIndex = static_cast<int>(pCurve->Evaluate(rTime)) - 1;
        // A curve value of 0 gives index -1 and ends here, as does an empty array or a number past
        // its end.
        if (nIndex < 0 || nIndex >= rCameraArray.GetCount())
            return pPerspective;
        pNode = rCameraArray[nIndex];
    }
    else
    {
        for (FbxNode* pCandidate : rCameraArray)
        {
            // The first node of that name wins when several share it.
            if (strName == pCandidate->GetName())
            {
                pNode = pCandidate;
                break;
            }
        }
    }
    if (!pNode || !pNode->GetCamera())
        return pPerspective;
    GetCameraAnimatedParameters(pNode, rTime, pLayer);
    return pNode->GetCamera();
}

// Overwrites the camera's stored properties with their values at rTime. The view code reads them
// back with plain Get calls, so this has to run before it for each new time.
void GetCameraAnimatedParameters(FbxNode* pNode, FbxTime& rTime, FbxAnimLayer* pLayer)
{
    FbxCamera* pCamera = pNode ? pNode->GetCamera() : nullptr;
    if (!pCamera)
        return;
    // Takes the node's global transform, so movement of its parents is included.
    const FbxVector4 vPosition = GetGlobalPosition(pNode, rTime).GetT();
    pCamera->Position.Set(FbxDouble3(vPosition[0], vPosition[1], vPosition[2]));
    if (const FbxAnimCurve* pCurve = CurveOf(pCamera->Roll, pLayer))
        pCamera->Roll.Set(static_cast<double>(pCurve->Evaluate(rTime)));
    // Field of view and focal length depend on each other; the aperture mode tells which one
    // leads, and the other is computed from it.
    switch (pCamera->GetApertureMode())
    {
        case FbxCamera::eHorizontal:
        case FbxCamera::eVertical:
        {
            double dAngle = pCamera->FieldOfView.Get();
            if (const FbxAnimCurve* pCurve = CurveOf(pCamera->FieldOfView, pLayer))
                dAngle = static_cast<double>(pCurve->Evaluate(rTime));
            pCamera->FieldOfView.Set(dAngle);
            pCamera->FocalLength.Set(pCamera->ComputeFocalLength(dAngle));
            break;
        }
        case FbxCamera::eHorizAndVert:
        {
            // The old angles are kept because the current aperture belongs to them; they are
            // needed below, after the properties have been overwritten.
            const double x0 = pCamera->FieldOfViewX.Get(), y0 = pCamera->FieldOfViewY.Get();
            double x = x0, y = y0;
            if (const FbxAnimCurve* pCurve = CurveOf(pCamera->FieldOfViewX, pLayer))
                x = static_cast<double>(pCurve->Evaluate(rTime));
            if (const FbxAnimCurve* pCurve = CurveOf(pCamera->FieldOfViewY, pLayer))
                y = static_cast<double>(pCurve->Evaluate(rTime));
            pCamera->FieldOfViewX.Set(x);
            pCamera->FieldOfViewY.Set(y);
            // With a fixed focal length the aperture grows with the tangent of the half angle:
            // from 60 to 90 degrees the width is multiplied by tan 45 / tan 30 = 1.732. Since the
            // new angle is stored too, a second call at the same time has a factor of 1.
            double dWidth = pCamera->GetApertureWidth() * std::tan(x * 0.5 * c_dDegToRad) /
                            std::tan(x0 * 0.5 * c_dDegToRad);
            double dHeight = pCamera->GetApertureHeight() * std::tan(y * 0.5 * c_dDegToRad) /
                             std::tan(y0 * 0.5 * c_dDegToRad);
            // An angle that gives no aperture keeps the aperture as it is.
            if (!Usable(dWidth))
                dWidth = pCamera->GetApertureWidth();
            if (!Usable(dHeight))
                dHeight = pCamera->GetApertureHeight();
            pCamera->SetApertureWidth(dWidth);
            pCamera->SetApertureHeight(dHeight);
            if (Usable(dWidth / dHeight))
                pCamera->FilmAspectRatio.Set(dWidth / dHeight);
            break;
        }
        case FbxCamera::eFocalLength:
        {
            double dLength = pCamera->FocalLength.Get();
            if (const FbxAnimCurve* pCurve = CurveOf(pCamera->FocalLength, pLayer))
            {
                const double dValue = static_cast<double>(pCurve->Evaluate(rTime));
                // Zero is no focal length, so the stored one is kept.
                if (dValue != 0.0)
                    dLength = dValue;
            }
            pCamera->FocalLength.Set(dLength);
            pCamera->FieldOfView.Set(pCamera->ComputeFieldOfView(dLength));
            break;
        }
        default:
            break;
    }
}

// Builds a projection for a right-handed view looking along -z, with depth from -1 to 1.
// dFieldOfView is the vertical angle in degrees. With near 1 and far 3, entries 10 and 14 are -2
// and -3: z = -1 gives (2 - 3) / 1 = -1, and z = -3 gives (6 - 3) / 3 = 1.
void FbxPerspectiveMatrix(double dFieldOfView, double dAspect, double dNear, double dFar, double dOffsetX,
                          double dOffsetY, double adOut[16])
{
    const double f = 1.0 / std::tan(dFieldOfView * 0.5 * c_dDegToRad);
    // Equal planes make this zero and the depth entries infinite or NaN; ComputeCameraView finds
    // that in its final test.
    const double dDepth = dNear - dFar;
    std::fill(adOut, adOut + 16, 0.0);
    adOut[0] = f / dAspect;
    adOut[5] = f;
    adOut[10] = (dFar + dNear) / dDepth;
    // Puts -z into w, which makes the later division by w shrink distant things.
    adOut[11] = -1.0;
    adOut[14] = 2.0 * dFar * dNear / dDepth;
    // The film offset translates the projected image: T(ox, oy, 0) × P adds ox and oy times the w row.
    adOut[8] = -dOffsetX;
    adOut[9] = -dOffsetY;
}

// Maps the given box onto -1 to 1 along each axis, with near at -1. A box symmetric about the
// origin has zero in entries 12 and 13.
void FbxOrthographicMatrix(double dLeft, double dRight, double dBottom, double dTop, double dNear,
                           double dFar, double adOut[16])
{
    std::fill(adOut, adOut + 16, 0.0);
    adOut[0] = 2.0 / (dRight - dLeft);
    adOut[5] = 2.0 / (dTop - dBottom);
    adOut[10] = -2.0 / (dFar - dNear);
    adOut[12] = -(dRight + dLeft) / (dRight - dLeft);
    adOut[13] = -(dTop + dBottom) / (dTop - dBottom);
    adOut[14] = -(dFar + dNear) / (dFar - dNear);
    // w stays 1, so size doesn't depend on distance.
    adOut[15] = 1.0;
}

// Builds the transform into eye space: side, up and backward axes as rows, then the eye moved to
// the origin. The eye and the centre have to differ and vUp must not lie along the view, or there
// is no side axis; ComputeCameraViewValues sees to both before calling.
void FbxLookAtMatrix(const FbxVector4& vEye, const FbxVector4& vCentre, const FbxVector4& vUp,
                     double adOut[16])
{
    const FbxVector4 f = Unit(vCentre - vEye);
    const FbxVector4 s = Unit(f.CrossProduct(vUp));
    // Needs no normalizing, as s and f are unit vectors at right angles. This also straightens an
    // up vector that leans towards the view.
    const FbxVector4 u = s.CrossProduct(f);
    std::fill(adOut, adOut + 16, 0.0);
    for (int i = 0; i < 3; ++i)
    {
        // The array is stored by columns, so stepping by 4 fills one row: entries 0, 4 and 8 are
        // the side axis.
        adOut[4 * i] = s[i];
        adOut[4 * i + 1] = u[i];
        adOut[4 * i + 2] = -f[i];
    }
    adOut[12] = -s.DotProduct(vEye);
    adOut[13] = -u.DotProduct(vEye);
    adOut[14] = f.DotProduct(vEye);
    adOut[15] = 1.0;
}

namespace
{
// Declared ahead because ComputeCameraView, which stands outside this namespace, calls it before
// its definition.
bool ComputeCameraViewValues(FbxScene* pScene, FbxTime& rTime, FbxAnimLayer* pLayer,
                             FbxArray<FbxNode*>& rCameraArray, int nWindowWidth, int nWindowHeight,
                             float fScale, SFbxCameraView& rView);

bool AllFinite(const double* pd, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(pd[i]))
            return false;
    return true;
}

// Checks the numbers a caller can use. The fourth components of the vectors are not looked at.
bool ViewIsFinite(const SFbxCameraView& s)
{
    const double adValues[] = {s.m_dFieldOfView, s.m_dAspectRatio, s.m_dNearPlane,
                               s.m_dFarPlane,    s.m_dWidth,       s.m_dHeight};
    const auto Finite = [](const FbxVector4& v)
    { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); };
    return AllFinite(s.m_adProjection, 16) && AllFinite(s.m_adModelView, 16) && AllFinite(adValues, 6) &&
           Finite(s.m_vViewpoint) && Finite(s.m_vCentre) && Finite(s.m_vUp);
}
} // namespace

// Computes the view and accepts it only if every number is finite. A false result has two
// meanings: with m_bNotFinite set, the camera gave unusable numbers; with it clear, there was no
// camera, no view direction or no window area. rView may be partly or fully filled on failure, so
// go by the return value.
bool ComputeCameraView(FbxScene* pScene, FbxTime& rTime, FbxAnimLayer* pLayer,
                       FbxArray<FbxNode*>& rCameraArray, int nWindowWidth, int nWindowHeight, float fScale,
                       SFbxCameraView& rView)
{
    rView.m_bNotFinite = false;
    if (!ComputeCameraViewValues(pScene, rTime, pLayer, rCameraArray, nWindowWidth, nWindowHeight, fScale,
                                 rView))
        return false;
    if (ViewIsFinite(rView))
        return true;
    rView.m_bNotFinite = true;
    return false;
}

namespace
{
bool ComputeCameraViewValues(FbxScene* pScene, FbxTime& rTime, FbxAnimLayer* pLayer,
                             FbxArray<FbxNode*>& rCameraArray, int nWindowWidth, int nWindowHeight,
                             float fScale, SFbxCameraView& rView)
{
    FbxCamera* pCamera = GetCurrentCamera(pScene, rTime, pLayer, rCameraArray);
    FbxNode* pNode = pCamera ? pCamera->GetNode() : nullptr;
    // A camera that hangs on no node has no transform to work from, and gives no view.
    if (!pNode)
        return false;
    FbxVector4 vUp(0, 0, 1, 0);
    FbxVector4 vEye = Xyz(pCamera->Position.Get());
    FbxVector4 vCentre;
    // The look-at point comes from the first of three sources: the node's target, the interest
    // position of a producer camera, or the node's own rotation.
    if (FbxNode* pTarget = pNode->GetTarget())
        vCentre = GetGlobalPosition(pTarget, rTime).GetT();
    else if (IsProducerCamera(pScene, pCamera))
        vCentre = Xyz(pCamera->InterestPosition.Get());
    else
    {
        // An FBX camera looks along its local +X with +Y up. The interest position supplies only
        // the distance to the centre here, not the direction.
        const FbxAMatrix cGlobal = GetGlobalPosition(pNode, rTime);
        FbxAMatrix cRotation;
        cRotation.SetR(cGlobal.GetR());
        const double dLength = (cGlobal.GetT() - Xyz(pCamera->InterestPosition.Get())).Length();
        vCentre = cRotation.MultT(FbxVector4(1, 0, 0)) * dLength + vEye;
        vUp = cRotation.MultT(FbxVector4(0, 1, 0));
    }
    // Only the two points are scaled; vUp is a direction and keeps its length.
    vEye = vEye * static_cast<double>(fScale);
    vCentre = vCentre * static_cast<double>(fScale);
    vEye[3] = vCentre[3] = vUp[3] = 1.0;

    const auto Finite = [](const FbxVector4& v)
    { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); };
    // Has to come before the length tests: a NaN fails every comparison, and the view would be
    // turned down below without m_bNotFinite being set.
    if (!Finite(vEye) || !Finite(vCentre) || !Finite(vUp))
    {
        rView.m_bNotFinite = true;
        return false;
    }
    FbxVector4 vForward = vCentre - vEye;
    // An eye that coincides with the centre gives length zero and no direction. The window sizes
    // are tested here because the orthographic branch divides by them.
    if (!(vForward.Normalize() > 0.0) || nWindowWidth <= 0 || nWindowHeight <= 0)
        return false;
    // Looking along the up vector leaves no side: take the axis least along the view instead.
    if (vForward.CrossProduct(vUp).Length() < 1e-9 * vUp.Length() || !(vUp.Length() > 0.0))
    {
        // Ties go to the earlier axis: looking straight along z has ax = ay = 0 and takes x.
        const double ax = std::fabs(vForward[0]), ay = std::fabs(vForward[1]), az = std::fabs(vForward[2]);
        vUp = ax <= ay && ax <= az ? FbxVector4(1, 0, 0)
              : ay <= az           ? FbxVector4(0, 1, 0)
                                   : FbxVector4(0, 0, 1);
    }
    const FbxVector4 vRight = Unit(vForward.CrossProduct(vUp));
    const double dRoll = pCamera->Roll.Get() * c_dDegToRad;
    // Turns the up vector towards the right by the roll angle; at 90 degrees it becomes vRight
    // itself.
    vUp = vUp * std::cos(dRoll) + vRight * std::sin(dRoll);
    vUp[3] = 1.0;

    // The clip planes follow the node's global scale along z: a scale of 2 moves a near plane of
    // 10 to 20.
    const double k = GetGlobalPosition(pNode, rTime).GetS()[2];
    rView.m_dNearPlane = pCamera->GetNearPlane() * k;
    rView.m_dFarPlane = pCamera->GetFarPlane() * k;
    rView.m_vViewpoint = vEye;
    rView.m_vCentre = vCentre;
    rView.m_vUp = vUp;
    FbxLookAtMatrix(vEye, vCentre, vUp, rView.m_adModelView);

    if (pCamera->ProjectionType.Get() != FbxCamera::ePerspective)
    {
        const double p = pCamera->GetPixelRatio(), S = gsOrthoCameraScale;
        const double w = nWindowWidth, h = nWindowHeight;
        double dLeft, dRight, dBottom, dTop;
        // In a tall window the width is fixed and the height grows: 500 by 1000 with pixel ratio 1
        // gives 178 to each side and 356 up and down.
        if (nWindowWidth < nWindowHeight)
        {
            dLeft = -S * p;
            dRight = S * p;
            dBottom = -S * h / w;
            dTop = S * h / w;
        }
        else
        {
            // The pixel ratio counts in whole steps, at least one.
            const int nRatio = Usable(p) && p < 2147483647.0 ? std::max(1, static_cast<int>(p)) : 1;
            // In a wide or square window the height is fixed instead: 1600 by 800 with a pixel
            // ratio of 1.9, counted as 1, gives 356 to each side and 178 up and down.
            const double W = static_cast<double>(nRatio) * w;
            dLeft = -S * W / h;
            dRight = S * W / h;
            dBottom = -S;
            dTop = S;
        }
        rView.m_bOrthographic = true;
        rView.m_dWidth = dRight - dLeft;
        rView.m_dHeight = dTop - dBottom;
        rView.m_dAspectRatio = rView.m_dHeight > 0.0 ? rView.m_dWidth / rView.m_dHeight : 1.0;
        FbxOrthographicMatrix(dLeft, dRight, dBottom, dTop, rView.m_dNearPlane, rView.m_dFarPlane,
                              rView.m_adProjection);
        return true;
    }

    // Comes before the angle is worked out, since fitting may change the aperture that
    // ComputeFieldOfView relies on.
    const SLens s = FitLens(*pCamera, true);
    const double a = 1.0 / s.q;
    double v = 0.0;
    // The projection needs the vertical angle. The vertical and two-angle modes store it directly;
    // the others have to be converted.
    switch (pCamera->GetApertureMode())
    {
        case FbxCamera::eVertical:
            v = pCamera->FieldOfView.Get();
            break;
        case FbxCamera::eHorizontal:
            // The half angles' tangents relate as height to width: 90 degrees across with r =
            // 0.5625 gives 2 * atan(0.5625), about 58.7 degrees upright.
            v = 2.0 * std::atan(std::tan(pCamera->FieldOfView.Get() * 0.5 * c_dDegToRad) * s.r) * c_dRadToDeg;
            break;
        case FbxCamera::eFocalLength:
            // The angle for the focal length is treated as horizontal, so it goes through the same
            // conversion.
            v = 2.0 *
                std::atan(
                    std::tan(pCamera->ComputeFieldOfView(pCamera->FocalLength.Get()) * 0.5 * c_dDegToRad) *
                    s.r) *
                c_dRadToDeg;
            break;
        case FbxCamera::eHorizAndVert:
            v = pCamera->FieldOfViewY.Get();
            break;
        default:
            break;
    }
    // Turns a film offset into screen units, where the full width is 2: an offset of 0.1 on a
    // width of 1 gives -0.2. Subtracting from 0.0 keeps a zero offset at plain zero instead of
    // negative zero.
    const double ox = s.bAperture ? 0.0 - 2.0 * pCamera->FilmOffsetX.Get() / s.fw : 0.0;
    const double oy = s.bAperture ? 0.0 - 2.0 * pCamera->FilmOffsetY.Get() / s.fh : 0.0;
    rView.m_bOrthographic = false;
    rView.m_dFieldOfView = v;
    rView.m_dAspectRatio = a;
    FbxPerspectiveMatrix(v, a, rView.m_dNearPlane, rView.m_dFarPlane, ox, oy, rView.m_adProjection);
    return true;
}
} // namespace

// Gives width over height from the camera alone; the window size is not used, hence the unnamed
// parameters. The result is -1 without a camera or for an orthographic one. Like the view
// computation, it writes animated values and any fitted aperture into the camera.
float ComputeAspectRatio(FbxScene* pScene, FbxTime& rTime, FbxAnimLayer* pLayer,
                         FbxArray<FbxNode*>& rCameraArray, int, int)
{
    FbxCamera* pCamera = GetCurrentCamera(pScene, rTime, pLayer, rCameraArray);
    if (!pCamera || pCamera->ProjectionType.Get() != FbxCamera::ePerspective)
        return -1.0f;
    return static_cast<float>(1.0 / FitLens(*pCamera, false).q);
}

// Sets the camera through SetCamera and hands back its values. Below status 2 it returns at once
// and leaves the output arguments as they were.
bool SceneContext::SetupCamera(float fScale, float& rFieldOfView, float& rAspectRatio, float& rNearPlane,
                               float& rFarPlane, float& rWidth, float& rHeight)
{
    if (m_nStatus < 2)
        return false;
    bool bNotFinite = false;
    const bool bSet = SetCamera(m_pScene, m_cCurrentTime, m_pCurrentAnimLayer, m_vCameraNodes, m_nWindowWidth,
                                m_nWindowHeight, fScale, rFieldOfView, rAspectRatio, rNearPlane, rFarPlane,
                                rWidth, rHeight, &bNotFinite);
    TellNotFiniteCamera(bNotFinite);
    return bSet;
}

// Fills rView without setting a camera, using the scene, time, layer and window the context holds.
bool SceneContext::ComputeView(float fScale, SFbxCameraView& rView)
{
    if (m_nStatus < 2)
        return false;
    // Clears what an earlier call left, so a failed computation doesn't show old values. Below
    // status 2 this line is not reached and rView stays untouched.
    rView = SFbxCameraView();
    const bool bView = ComputeCameraView(m_pScene, m_cCurrentTime, m_pCurrentAnimLayer, m_vCameraNodes,
                                         m_nWindowWidth, m_nWindowHeight, fScale, rView);
    TellNotFiniteCamera(rView.m_bNotFinite);
    return bView;
}

// Warns once for this context: the flag is never cleared here, so repeated calls with the same bad
// camera don't fill the console.
void SceneContext::TellNotFiniteCamera(bool bNotFinite)
{
    if (bNotFinite && !m_bToldNotFiniteCamera)
    {
        m_bToldNotFiniteCamera = true;
        if (OrlSysApp::m_pOrlSysApp != nullptr)
            OrlSysApp::m_pOrlSysApp->PrintToConsole("<warning>The camera of scene [%s] gives values that are "
                                                    "not finite numbers; it is not used.\n",
                                                    m_strFileName.c_str());
    }
}

// Returns -1 below status 2, the same value ComputeAspectRatio gives when there is no perspective
// camera.
float SceneContext::GetAspectRatio()
{
    if (m_nStatus < 2)
        return -1.0f;
    return ComputeAspectRatio(m_pScene, m_cCurrentTime, m_pCurrentAnimLayer, m_vCameraNodes, m_nWindowWidth,
                              m_nWindowHeight);
}
