#pragma once
// The pictures of the model messages' severities, which the message list and the message pane show: an
// error picture for severe errors and errors, a warning picture and a note picture, from the
// installation's "app_data/Property Bar/" folder.
//
// Threading: any thread (it only builds a path).

#include <QString>

// The picture file of a catalogue severity; empty for a severity that has none.
QString MessageIconPath(int nSeverity);
