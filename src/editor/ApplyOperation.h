#pragma once

// Applies a recorded operation to the edited picture, and checks its parameters beforehand.

#include "editor/EditOperation.h"
#include "editor/RowBands.h"
#include "images/CIDImage.h"

#include <string>
#include <string_view>

namespace vmk::editor {

// Empty when the operation's parameters are in range, else what is wrong.
std::string CheckOperation(const EditOperation &operation);

// The box a resize to width x height really uses: for a portrait picture and a box wider than the
// picture's proportion, the box's larger side goes to the picture's long side.
PictureSize ResizeBox(int pictureWidth, int pictureHeight, int width, int height);

// Changes the picture as the operation says, its pixel loops on up to threads worker threads (or
// kOnePerCore); an empty picture stays empty. A failure of the picture layer (memory, the pixel
// limit) leaves the picture as it was and is returned.
CodecError ApplyOperation(const EditOperation &operation, CIDImage &image, int threads);

inline constexpr std::string_view kTextFailed = "Error in text processing,\nOperation aborted";

// The message for a failure of ApplyOperation: for text, that the face could not be loaded.
std::string OperationErrorText(FunctionId id, CodecError error);

// Whether the function works inside the edit mask only and so needs one (the four area functions).
bool NeedsMask(FunctionId id);

// Whether the operation changes the picture's geometry (crop, rotations, mirror, resize).
bool ChangesGeometry(FunctionId id);

} // namespace vmk::editor
