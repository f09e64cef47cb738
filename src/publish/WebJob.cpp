/*
 * Builds a WebGenerationJob from a database's publishing options. Each option is looked up by name
 * in the one option table, and its text, flag, number or column array is copied into the job's
 * fields. The template-filled fields are left at their defaults here, and clearTemplateStatements
 * resets them before a template is read. The template file path is formed from the folder and the
 * name without checking that the file exists.
 */
#include "publish/WebJob.h"

#include "catalogue/OptionKeys.h"

#include <algorithm>
#include <cassert>

namespace vmk::publish {
namespace {

// Every publishing option is in the one table of options.
const OptionKey &Key(std::string_view name)
{
    // The assert only holds, in debug builds, that every name used in this file is in the table;
    // release builds dereference the result directly.
    const OptionKey *key = FindOptionKey(name);
    assert(key != nullptr);
    return *key;
}

int IntOf(const DatabaseOptions &options, std::string_view name)
{
    return IntOption(options, Key(name));
}

std::string TextOf(const DatabaseOptions &options, std::string_view name)
{
    return std::string(TextOption(options, Key(name)));
}

// The first count numbers of an array option; the rest of the list stays 0.
void CopyArray(const DatabaseOptions &options, std::string_view name, std::size_t count,
               std::array<std::int16_t, kInfoColumnEntries> &entries)
{
    // Zeroing first means a missing option, an option that is not an array, and every slot past
    // count all read as 0, which means nothing.
    entries.fill(0);
    const DatabaseOption *option = options.find(Key(name).name);
    if (option == nullptr || option->kind != OptionKind::Array)
        return;
    // The copy is capped at the 18 slots. For the index columns count is 12, so slots 12 to 17
    // stay 0 from the fill above.
    std::copy_n(option->array.begin(), std::min(count, entries.size()), entries.begin());
}

} // namespace

void WebGenerationJob::clearTemplateStatements()
{
    // Only the template-filled fields are reset. The option-derived fields stay, so the same job
    // can take its template's statements again.
    templateName.clear();
    testMode = false;
    startPage.clear();
    parameterLines.clear();
    styleSheets.clear();
    supportFiles.clear();
    imageSizes.clear();
}

std::string InfoSeparatorText(int index)
{
    // Index 0 and any value outside 1 to 5 fall to the default "; ". For example, 7 gives "; ",
    // and 2 gives a CR LF pair.
    switch (index) {
    case 1:
        return ", ";
    case 2:
        return "\r\n";
    case 3:
        return "  ";
    case 4:
        return " | ";
    case 5:
        return " ~ ";
    default:
        return "; ";
    }
}

WebGenerationJob JobFromOptions(const DatabaseOptions &options, const std::string &templateName,
                                const std::filesystem::path &templateFolder,
                                const std::filesystem::path &outputFolder)
{
    WebGenerationJob job;
    job.homeWebPage = TextOf(options, "HTML_HomeWebPage");
    job.primaryTitle = TextOf(options, "HTML_PrimaryTitle");
    job.secondaryTitle = TextOf(options, "HTML_SecondaryTitle");
    job.trailingFooter = TextOf(options, "HTML_TrailingFooter");
    CopyArray(options, "HTMLOutputColumns", kInfoColumnEntries, job.infoColumns);
    CopyArray(options, "HTMLIndexColumns", 12, job.indexColumns);
    // Any nonzero stored integer turns the flag on.
    job.includeFileName = IntOf(options, "HTMLOutputFilenames") != 0;
    job.columnNamePrefix = IntOf(options, "HTML_ColumnNames") != 0;
    job.minimalIndex = IntOf(options, "HTML_MinimalIndexInfo") != 0;
    // The publishing wizard starts at 5 rows and accepts 1 to 50.
    job.rowsPerPage = std::clamp(IntOption(options, Key("HTML_RowsPerPage"), 5), 1, 50);
    job.templateFolder = templateFolder;
    // For example, template name "Plain" gives templateFolder/"Plain.xml".
    job.templateFile = templateFolder / (templateName + ".xml");
    job.outputFolder = outputFolder;
    job.bannerTag = TextOf(options, "HTML_BannerHTMLTag");
    job.fileNamePrefix = TextOf(options, "HTML_OutputFilePrefix");
    job.infoSeparator = InfoSeparatorText(IntOf(options, "HTML_SepValue"));
    return job;
}

} // namespace vmk::publish
