#pragma once

// "Design and Print Layout..." (32850): the layout window in the preview pane's place with its
// toolbar, until "Close layout window" (1148). The toolbar's commands: the layout dialog (open,
// save, delete), print, the tools, zoom, colours, font, the photo frame toggles and the drawing
// order. Unsaved changes are asked about before they would be lost.

namespace vmk {

class MainFrame;
class UserPrompt;

// The designer lives as long as the frame.
void InstallLayoutDesigner(MainFrame &frame, UserPrompt &prompt);

} // namespace vmk
