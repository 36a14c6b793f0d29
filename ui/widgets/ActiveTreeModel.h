#pragma once
// The tree document the interface's panes and canvases work on: the active display system's, when that is a
// tree document.
//
// Threading: GUI thread only.

class CTreeDocument;
class CTreeModel;

// The active display system as a tree document; null without one (no application, no document, another
// kind of display system, or the command line before a window opens).
CTreeDocument* ActiveTreeDocument();
// The model of that document; null without one.
CTreeModel* ActiveTreeModel();
