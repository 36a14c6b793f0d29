#pragma once
// The capture services of the program (geometry/SCaptureServices.h): the application's shared OpenGL
// context, the export manager's progress, cancellation and questions, and the model's drawing for the
// compiled geometry's image captures. ui/shell/InstallServices installs them for the window and the
// command line alike; without a display the command line's context is missing and captures fail with
// their message.
//
// Threading: GUI thread.

struct SCaptureServices;

// The record with every entry set.
SCaptureServices MakeCaptureServices();
