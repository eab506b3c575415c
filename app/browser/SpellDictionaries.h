#pragma once
// The engine's spell-checking dictionaries: an installed program keeps them in its package's
// data folder, where the engine does not look by itself.

namespace vyn {

// Names that folder to the engine, before it starts, unless the environment names one already.
void PointEngineAtSpellDictionaries();

}  // namespace vyn
