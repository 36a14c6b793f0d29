#pragma once
// What the timeline dock and the season popups share: the model they work on, which is the model of the
// active display system when that is a tree document (null without one: no document, or the command
// line), and the way a season popup is shown.
//
// Threading: GUI thread only.

#include <QPoint>

#include <string>

class CClickAwayDialog;
class CTreeModel;

// ActiveTreeModel, under the name the timeline's code uses.
CTreeModel* ActiveTimelineModel();

// Titles the popup, moves it to the global point and wholly onto the screen, shows, raises and activates
// it and gives it the keyboard focus.
void ShowTimelinePopup(CClickAwayDialog& cPopup, QPoint ptPos, const std::string& strTitle);
