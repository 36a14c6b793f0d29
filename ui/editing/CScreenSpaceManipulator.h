#pragma once
// CScreenSpaceManipulator: the handles by which a 3D view moves objects in the plane of the screen. The
// display system holds one by value; this form holds no state yet.
//
// Threading: GUI thread only.

class CScreenSpaceManipulator
{
};
