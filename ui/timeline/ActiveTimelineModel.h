#pragma once
// The model that the timeline dock and the season popups work on: the model of the active display
// system when that is a tree document; null without one (no document, or the command line).
//
// Threading: GUI thread only.

class CTreeModel;

CTreeModel* ActiveTimelineModel();
