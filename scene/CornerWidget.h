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
// The widget's light (CornerWidgetDraw.cpp): lights 0 to 6 off, light 7 white at the eye, back faces culled,
// depth tested. The caller saves and restores the state it changes.
void CornerWidgetLighting();
