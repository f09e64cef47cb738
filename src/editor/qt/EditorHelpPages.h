#pragma once

// The editor's help pages travel inside the library and are shown in the desktop's browser as
// the catalogue's are: written to the cache folder, then opened.

#include <QString>

namespace vmk {
class UserPrompt;
}

namespace vmk::editor {

// Writes the pages and gives the path of the template's page (EditorHelp.h; 0 the contents);
// empty when they could not be written (error says why).
QString WriteEditorHelp(int templateId, QString *error = nullptr);

// Writes the pages and opens the template's page; a failure is told through prompt.
void ShowEditorHelp(UserPrompt &prompt, int templateId);

} // namespace vmk::editor
