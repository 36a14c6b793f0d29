#pragma once
// CPickServices: what picking needs of the drawing layer. The drawing layer implements it and installs it
// with the model's other services (SModelServices::m_pPick); the model reaches it through PickServices(),
// which answers a neutral object while none is installed. Every entry does nothing by default, which
// leaves picking to the fixed-function state.
//
// Threading: GUI thread, with the view's drawing context current.

#include "framework/CInterface.h"

class CTreeModel;

class CPickServices : public CInterface
{
public:
    // Switches the global shader constants to node picking (node-pick switch 1, constant colour white)
    // with true, and the node-pick switch back to 0 with false.
    virtual void SetNodePicking(bool /*bOn*/) {}
};

// The installed picking services; a neutral object that does nothing while none is installed.
CPickServices& PickServices();
