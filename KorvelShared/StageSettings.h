#pragma once
// The stage's stored values under \Software\KorvelShared: every value's key name and default are
// written once, in the table in StageSettings.cpp, and loaded into a stage or saved from it.

#include <QString>

class TRegistry;
class TSteppingStage;

namespace StageSettings {

// Loads every stored value into stage from the open key. A value that is missing or not a
// number keeps its default; the calibration corrections and the travel's lower ends are never
// loaded (they hold for the run in which they were set).
void Load(TSteppingStage &stage, const TRegistry &registry);
// The values a stage starts with when the key cannot be opened.
void LoadDefaults(TSteppingStage &stage);
// Saves the values into the open key; a number of 0 or less is not written, so that what was
// stored before it stays.
void Save(const TSteppingStage &stage, TRegistry &registry);

} // namespace StageSettings
