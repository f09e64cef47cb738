/*
 * Lists the help pages that the function table calls for and names each page after its template
 * id, with 0 kept for the contents page.
 */
#include "editor/EditorHelp.h"

#include "editor/FunctionTable.h"

#include <algorithm>

namespace vmk::editor {

std::vector<int> HelpTemplates()
{
    std::vector<int> templates;
    // Both modes are walked so that standalone-only and host-only panels each get a page, and a
    // template is listed where it first appears.
    for (bool hostMode : {false, true})
        for (const FunctionMenuEntry &row : BuildFunctionTable(hostMode, {}))
            if (row.templateId != 0
                && std::find(templates.begin(), templates.end(), row.templateId) == templates.end())
                templates.push_back(row.templateId);
    return templates;
}

std::string HelpPageName(int templateId)
{
    return templateId == 0 ? "index.html" : "panel-" + std::to_string(templateId) + ".html";
}

} // namespace vmk::editor
