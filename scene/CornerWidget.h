#pragma once
// What the orientation widgets in a view's corner (the light's, the wind object's) share: the side of
// their square, the far plane of their projection and the camera's rotation they are seen with.
//
// Threading: GUI thread, with the drawing view's context current.

class OrlCameraDescription;

// 65 pixels times the display scaling, truncated.
int CornerWidgetSize();
// Twice the ratio of the camera's far to near clipping distance; 1000 when the near distance is not
// above 0 or the ratio is not finite or not above 4 (the widget's near plane is 2).
float CornerWidgetFarPlane(const OrlCameraDescription& cCamera);
// The camera's rotation from world to view, column-major: rows right, up and the negated look, made
// orthonormal (the camera's right axis where up and look are parallel).
void CornerWidgetViewRotation(const OrlCameraDescription& cCamera, float afMatrix[16]);
// Pushes the projection and the model-view matrix and loads the widget's projection (CornerWidgetDraw.cpp):
// a perspective of dFieldOfView degrees, aspect 1, near 2 and far CornerWidgetFarPlane, with an identity
// model view (the caller lights it and then turns it with CornerWidgetViewRotation). The caller sets the
// viewport.
void CornerWidgetBeginView(const OrlCameraDescription& cCamera, double dFieldOfView);
// Pops both matrices, sets the depth range to 0 .. 1 and gives back the camera's viewport.
void CornerWidgetEndView(const OrlCameraDescription& cCamera);
// Multiplies the model view by the widget's view (CornerWidgetDraw.cpp): fDistance units ahead of the eye,
// turned by the camera's rotation, which it also writes into afView (CornerWidgetViewRotation).
void CornerWidgetTurnView(const OrlCameraDescription& cCamera, float fDistance, float afView[16]);
// The state the widgets are drawn in (CornerWidgetDraw.cpp): no shader program, the enable bits pushed,
// alpha to coverage off, 2D textures, multisampling and blending on. The caller pops the bits.
void CornerWidgetBeginState();
// The widget's square of nSide pixels as the viewport: at the right edge of the camera's viewport, nSlot
// squares down from its top (1 the topmost).
void CornerWidgetViewport(const OrlCameraDescription& cCamera, int nSide, int nSlot);
// The widget's light (CornerWidgetDraw.cpp): lights 0 to 6 off, light 7 white at the eye, back faces culled,
// depth tested. The caller saves and restores the state it changes.
void CornerWidgetLighting();
