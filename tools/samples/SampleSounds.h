#pragma once

// The sample catalogue's two sound clips, synthesised so the project ships no recording it did
// not make: a little tune for "Balloons" in the plain format, and surf for "Harbour" stored as
// GSM 6.10. Each is written beside its picture, where an import finds it.

#include <filesystem>

bool WriteSampleSounds(const std::filesystem::path &folder);
