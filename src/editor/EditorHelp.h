#pragma once

// The editor's help: a page per panel or dialog of the function table, named after its template
// (the help topic is 0x20000 + the template), and the contents page.

#include <string>
#include <vector>

namespace vmk::editor {

// Every template of the function table's rows in either mode, in table order, once each.
std::vector<int> HelpTemplates();

// "panel-141.html" for the crop panel's template; the contents, "index.html", for 0.
std::string HelpPageName(int templateId);

} // namespace vmk::editor
