#pragma once

// What the editor window needs to know of each whole-photo function: whether it acts at once or
// opens a panel, the panel's slider groups, the operation its values make and whether OK records
// it.

#include "editor/EditOperation.h"

#include <span>
#include <string_view>

namespace vmk::editor {

struct SliderGroup
{
    std::string_view label;
    int min = -100;
    int max = 100;
    int initial = 0;
};

// Grey, the quarter turns, the half turn and the mirror: recorded and applied when chosen.
bool IsImmediate(FunctionId id);
// The panel's slider groups, in the panel's order; empty for immediate functions and for those
// whose panels are not sliders (crop, resize).
std::span<const SliderGroup> PanelSliders(FunctionId id);
// The operation of an immediate function, or of a panel's values in PanelSliders order; the
// area functions' mask and feathering are left for the caller.
EditOperation MakeOperation(FunctionId id, std::span<const int> values = {});
// The area functions, clone and paint: their panels have the "Photo Mask" group.
bool HasPhotoMaskGroup(FunctionId id);
// OK records auto adjust, the rotation and fade whatever the values, the others only when a
// value is not 0.
bool RecordsOnOk(FunctionId id, std::span<const int> values);

} // namespace vmk::editor
