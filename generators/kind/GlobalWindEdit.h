#pragma once
// The "edit global wind" button that the spine and branch kinds offer on their node and generator
// pages: it leaves whatever is selected, selects the model's fan (which holds the global wind) and
// clears the property bar's filter so that the fan's properties show.

class CNodeModelHost;

void EditGlobalWind(CNodeModelHost* pModel);
