#pragma once
// The one place where the placement modes are registered with the model's table of generation modes
// (CGenerationAlgorithm::RegisterMode), so that every generator made afterwards holds their objects;
// modes without a registration keep the model's neutral object.

// Registers every placement mode. Calling it again changes nothing. Call it at start-up, before the
// first generator is made.
void RegisterGenerationModes();
