/*
 * Implements the vmktool commands that create a catalogue, show or change its properties, and add,
 * change or delete its columns. The property commands load four property pages from the catalogue,
 * let ApplyProperties write the command line's options into them, and store only the pages an
 * option named; with no options, the properties command prints the loaded pages instead. The
 * column command starts from a template or an existing column and turns it into a form. EditForm
 * then applies the options, after checking that each one fits the column's dialog, and the
 * finished form is added or changed in the catalogue. Several choice tables here are read by
 * position, so their order must match the code that indexes them.
 */
#include "PropertyCommands.h"

#include "ToolSupport.h"
#include "catalogue/ColumnEdits.h"
#include "catalogue/ColumnForms.h"
#include "catalogue/DateTimeFormat.h"
#include "catalogue/PropertyPages.h"
#include "platform/Progress.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vmktool {
namespace {

constexpr std::string_view kOriginalChoices[] = {"no", "jpeg", "as-is"};
constexpr std::string_view kOnEditChoices[] = {"replace", "retain", "neither"};
// The order matters: a kept size's sizeIndex is its position here minus one, so "640x400" is 0 and
// "1600x1200" is 4.
constexpr std::string_view kFullScreenChoices[] = {"no",       "640x400",   "800x600",
                                                   "1024x768", "1280x1024", "1600x1200"};
constexpr std::string_view kImportDateChoices[] = {"no", "created", "modified"};
// Position i here names flag i in the flags arrays of ApplyProperties and PrintProperties:
// preview, then slide show, then original window, then web pages.
constexpr std::string_view kHighQualityWords[] = {"preview", "slideshow", "original", "web"};

// The options of the new and properties commands. The two without a choice list, --jpeg-quality
// and --high-quality, have their values checked in ApplyProperties instead.
constexpr Option kPropertyOptions[] = {
    {"--original", "HOW", "keep the original photo: no, jpeg or as-is (its own format)", false,
     kOriginalChoices},
    {"--on-edit", "WHAT", "an edited original: replace it, retain it beside the edit, or neither",
     false, kOnEditChoices},
    {"--full-screen", "SIZE", "keep a full-screen copy: no, or its size (640x400 to 1600x1200)",
     false, kFullScreenChoices},
    {"--jpeg-quality", "T,F,O", "JPEG qualities of thumbnail, full screen and original, 50 to 100"},
    {"--high-quality", "WHERE",
     "high-quality resizing: none, or a comma list of preview, slideshow, original, web"},
    {"--import-date", "WHICH",
     "an imported photo without Exif date takes the file's time: no, created or modified", false,
     kImportDateChoices},
};

// IndexOf returns the array's size for any other word, which CatalogueColumn treats as a bad
// ACTION.
constexpr std::string_view kColumnActions[] = {"add", "change", "delete"};
constexpr Positional kColumnPositionals[] = {
    {"FILE", "the catalogue file (.vmk)"},
    {"ACTION", "add, change or delete"},
    {"WHAT", "add: the template (\"Persons\", \"Date/time column\", ...); else the column's name"}};
constexpr std::string_view kTextChoices[] = {"single", "multi"};
// Position i here picks kRequirements[i] in EditForm, so "field1" maps to Field1IfField2 and
// "field2" to Field2IfField1.
constexpr std::string_view kRequireChoices[] = {"both", "field1", "field2", "either"};
// Which of these a column accepts depends on its dialog; see OptionFits.
constexpr Option kColumnOptions[] = {
    {"--name", "NAME", "the column's name (at most 15 characters)"},
    {"--field1", "NAME", "the first field's name"},
    {"--field2", "NAME", "the second field's name (two-field selections)"},
    {"--display", "FORMAT", "display format of a two-field selection"},
    {"--input", "FORMAT", "input format of a two-field selection"},
    {"--date-format", "EXAMPLE", "a date/time column's format, by its example (\"3/07/2001\")"},
    {"--text", "LINES", "a text column: single or multi line", false, kTextChoices},
    {"--single", "", "a selection holds one item", false, {}, "--multiple"},
    {"--multiple", "", "a selection holds several items"},
    {"--require", "WHICH", "a two-field selection requires both, field1, field2 or either", false,
     kRequireChoices},
};

// The pages with the properties given applied; touched says which the command line named.
struct Pages
{
    vmk::OptionalViewsPage views;
    vmk::JpegQualityPage quality;
    vmk::ResizingPage resizing;
    vmk::ImportDatePage dates;
    // A page whose flag stays false is never stored, so its loaded values are not written back.
    bool viewsTouched = false;
    bool qualityTouched = false;
    bool resizingTouched = false;
    bool datesTouched = false;

    bool any() const { return viewsTouched || qualityTouched || resizingTouched || datesTouched; }
};

// Returns words.size() when the word is absent; for example, "tiff" in kOriginalChoices gives 3.
// Callers compare the result against std::size to detect that.
std::size_t IndexOf(std::span<const std::string_view> words, std::string_view word)
{
    return static_cast<std::size_t>(std::find(words.begin(), words.end(), word) - words.begin());
}

// Keeps empty pieces and always returns at least one: "" gives {""}, "a,,b" gives {"a","","b"},
// and "90,80," gives three parts, the last one empty.
std::vector<std::string> SplitCommas(const std::string &text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // When comma is npos, comma - start exceeds the remaining length, so substr takes the rest
        // of the text.
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

// Loads the pages and applies the command line; false with the reason in error.
bool ApplyProperties(const Invocation &invocation, const vmk::Catalogue &catalogue, Pages &pages,
                     std::string &error)
{
    // No screen to measure: a missing size reads as a reload does.
    pages.views = vmk::OptionalViewsPage::Load(catalogue, 1);
    pages.quality = vmk::JpegQualityPage::Load(catalogue);
    pages.resizing = vmk::ResizingPage::Load(catalogue);
    pages.dates = vmk::ImportDatePage::Load(catalogue);
    // "no" clears saveOriginal and leaves originalFormat as loaded; "jpeg" sets it to 0 and
    // "as-is" to 1.
    if (const std::string *original = invocation.value("--original")) {
        pages.viewsTouched = true;
        pages.views.saveOriginal = *original != "no";
        if (pages.views.saveOriginal)
            pages.views.originalFormat = *original == "as-is" ? 1 : 0;
    }
    if (const std::string *onEdit = invocation.value("--on-edit")) {
        pages.viewsTouched = true;
        // Both setters run, so "neither" clears both, and "replace" sets replace while clearing
        // retain.
        pages.views.setReplaceOnEdit(*onEdit == "replace");
        pages.views.setRetainOnEdit(*onEdit == "retain");
    }
    if (const std::string *size = invocation.value("--full-screen")) {
        pages.viewsTouched = true;
        pages.views.saveFullScreen = *size != "no";
        // For example, "800x600" sits at position 2, so sizeIndex becomes 1.
        if (pages.views.saveFullScreen)
            pages.views.sizeIndex = static_cast<int>(IndexOf(kFullScreenChoices, *size)) - 1;
    }
    if (const std::string *qualities = invocation.value("--jpeg-quality")) {
        const std::vector<std::string> parts = SplitCommas(*qualities);
        // Only the count is checked here: "90,80" fails, while "90,,80" passes. The texts are
        // stored unparsed and left to the quality page's check below.
        if (parts.size() != 3) {
            error = "--jpeg-quality takes three numbers: thumbnail,full-screen,original";
            return false;
        }
        pages.qualityTouched = true;
        pages.quality.thumbnail = parts[0];
        pages.quality.fullScreen = parts[1];
        pages.quality.original = parts[2];
    }
    if (const std::string *where = invocation.value("--high-quality")) {
        pages.resizingTouched = true;
        // Same order as kHighQualityWords, so the position IndexOf returns addresses the matching
        // flag.
        bool *flags[] = {&pages.resizing.previewPane, &pages.resizing.slideShow,
                         &pages.resizing.originalWindow, &pages.resizing.webPages};
        // All flags are cleared first, so the list replaces the loaded set rather than adding to
        // it, and "none" leaves every flag false.
        for (bool *flag : flags)
            *flag = false;
        if (*where != "none") {
            for (const std::string &word : SplitCommas(*where)) {
                const std::size_t i = IndexOf(kHighQualityWords, word);
                if (i == std::size(kHighQualityWords)) {
                    error = "--high-quality: \"" + word
                        + "\" is none of none, preview, slideshow, original, web";
                    return false;
                }
                *flags[i] = true;
            }
        }
    }
    if (const std::string *dates = invocation.value("--import-date")) {
        pages.datesTouched = true;
        pages.dates.useFileDate = *dates != "no";
        // "no" leaves creationTime as loaded.
        if (pages.dates.useFileDate)
            pages.dates.creationTime = *dates == "created";
    }
    // Every page is checked before any is stored, as the windows' OK does.
    for (const std::string &message : {pages.views.check(), pages.quality.check()}) {
        if (!message.empty()) {
            error = message;
            return false;
        }
    }
    return true;
}

// Skips untouched pages and stops at the first store that fails. Pages stored before that failure
// stay stored, and later ones are not attempted.
bool StoreProperties(vmk::Catalogue &catalogue, const Pages &pages)
{
    return (!pages.viewsTouched || pages.views.store(catalogue))
        && (!pages.qualityTouched || pages.quality.store(catalogue))
        && (!pages.resizingTouched || pages.resizing.store(catalogue))
        && (!pages.datesTouched || pages.dates.store(catalogue));
}

// Prints one "key: value" line per option, using the same words the options accept, by reversing
// the mappings in ApplyProperties.
void PrintProperties(std::ostream &out, const Pages &pages)
{
    const vmk::OptionalViewsPage &v = pages.views;
    out << "original: "
        << (!v.saveOriginal             ? "no"
                : v.originalFormat == 0 ? "jpeg"
                                        : "as-is")
        << '\n';
    out << "on-edit: "
        << (v.replaceOnEdit      ? "replace"
                : v.retainOnEdit ? "retain"
                                 : "neither")
        << '\n';
    // sizeIndex + 1 turns the stored index back into its position in kFullScreenChoices.
    out << "full-screen: "
        << (v.saveFullScreen ? kFullScreenChoices[static_cast<std::size_t>(v.sizeIndex) + 1] : "no")
        << '\n';
    out << "jpeg-quality: " << pages.quality.thumbnail << ',' << pages.quality.fullScreen << ','
        << pages.quality.original << '\n';
    const bool flags[] = {pages.resizing.previewPane, pages.resizing.slideShow,
                          pages.resizing.originalWindow, pages.resizing.webPages};
    std::string where;
    // Builds a comma list of the set flags in table order; for example, slide show and web give
    // "slideshow,web".
    for (std::size_t i = 0; i < std::size(flags); ++i) {
        if (flags[i])
            where += (where.empty() ? "" : ",") + std::string(kHighQualityWords[i]);
    }
    out << "high-quality: " << (where.empty() ? "none" : where) << '\n';
    out << "import-date: "
        << (!pages.dates.useFileDate       ? "no"
                : pages.dates.creationTime ? "created"
                                           : "modified")
        << '\n';
}

// The options of "column" that each dialog edits.
bool OptionFits(vmk::ColumnDialog dialog, std::string_view option)
{
    using vmk::ColumnDialog;
    // Every dialog accepts --name.
    if (option == "--name")
        return true;
    switch (dialog) {
    case ColumnDialog::Text:
        return option == "--field1" || option == "--text";
    case ColumnDialog::DateTime:
        return option == "--date-format";
    case ColumnDialog::SingleSelection:
        return option == "--field1" || option == "--single" || option == "--multiple";
    // A two-field selection accepts everything else too, including --single, --multiple and
    // --require.
    case ColumnDialog::TwoField:
        return option != "--date-format" && option != "--text";
    }
    // Reached only for a dialog value outside the cases above.
    return false;
}

// The form of the column's dialog with the command line's changes; false with error.
bool EditForm(const Invocation &invocation, vmk::ColumnDialog dialog, vmk::ColumnForm &form,
              std::string &error)
{
    // Every option is checked before any is applied. For add, the check uses the template's
    // dialog.
    for (const auto &[option, values] : invocation.options) {
        if (!OptionFits(dialog, option)) {
            error = option + " does not apply to this kind of column";
            return false;
        }
    }
    // Copies only the options that were given; every other field keeps the value FormOf read from
    // the column or template.
    const auto set = [&](std::string_view option, std::string &field) {
        if (const std::string *value = invocation.value(option))
            field = *value;
    };
    set("--name", form.name);
    set("--field1", form.field1);
    set("--field2", form.field2);
    set("--display", form.display);
    set("--input", form.input);
    if (const std::string *example = invocation.value("--date-format")) {
        // The example must match one offered format's example text exactly; the form stores that
        // format's position in the offered list.
        const auto formats = vmk::OfferedDateFormats();
        const auto found = std::find_if(formats.begin(), formats.end(),
                                        [&](const auto &f) { return f.example == *example; });
        if (found == formats.end()) {
            error = "no date format shows as \"" + *example + "\"";
            return false;
        }
        form.dateFormat = static_cast<std::size_t>(found - formats.begin());
    }
    if (const std::string *lines = invocation.value("--text"))
        form.multiLine = *lines == "multi";
    // If both --single and --multiple reach here, --multiple wins because it is applied second.
    if (invocation.has("--single"))
        form.multiple = false;
    if (invocation.has("--multiple"))
        form.multiple = true;
    if (const std::string *which = invocation.value("--require")) {
        using vmk::FieldRequirement;
        // Same order as kRequireChoices, so the choice's position picks the requirement.
        constexpr FieldRequirement kRequirements[] = {
            FieldRequirement::Both, FieldRequirement::Field1IfField2,
            FieldRequirement::Field2IfField1, FieldRequirement::Either};
        form.requirement = kRequirements[IndexOf(kRequireChoices, *which)];
    }
    return true;
}

// Returns the position of the first column with this exact name, or columns().size() when none has
// it.
std::size_t ColumnIndex(const vmk::Catalogue &catalogue, std::string_view name)
{
    const auto &columns = catalogue.columns();
    return static_cast<std::size_t>(
        std::find_if(columns.begin(), columns.end(),
                     [&](const vmk::ColumnDefinition &c) { return c.name == name; })
        - columns.begin());
}

} // namespace

std::span<const Option> PropertyOptions()
{
    return kPropertyOptions;
}

std::span<const Positional> ColumnPositionals()
{
    return kColumnPositionals;
}

std::span<const Option> ColumnOptions()
{
    return kColumnOptions;
}

// Creates the catalogue, then applies and stores the given properties. If creation fails, the file
// is removed only when this command created it; if applying or storing fails, the file is removed
// after closing.
int CatalogueNew(const Invocation &invocation)
{
    const std::string &path = invocation.args[0];
    ToolCatalogue open(invocation.err);
    if (!open.catalogue.create(path)) {
        const std::string error = open.catalogue.lastError();
        std::error_code ec;
        // Removing only a file that ToolCatalogue reports it created keeps an existing file at
        // this path from being deleted when create fails.
        if (open.file.createdFile())
            std::filesystem::remove(path, ec);
        return ReportFailure(invocation, "cannot create " + path, error);
    }
    Pages pages;
    std::string error;
    if (!ApplyProperties(invocation, open.catalogue, pages, error)
        || !StoreProperties(open.catalogue, pages)) {
        // An empty error means ApplyProperties succeeded and StoreProperties failed, so the reason
        // comes from the catalogue.
        if (error.empty())
            error = open.catalogue.lastError();
        // The catalogue is closed before its file is removed.
        open.catalogue.close();
        std::error_code ec;
        std::filesystem::remove(path, ec); // made just now by this command
        return ReportFailure(invocation, "cannot create " + path, error);
    }
    return kExitOk;
}

int CatalogueProperties(const Invocation &invocation)
{
    const std::string &path = invocation.args[0];
    ToolCatalogue open(invocation.err);
    // Write access is requested only when options are given; with none, the file is opened for
    // reading and its properties are printed.
    const bool change = !invocation.options.empty();
    if (!open.openCatalogue(invocation, path, change ? Access::Write : Access::Read))
        return kExitFailed;
    Pages pages;
    std::string error;
    // The page checks run before any store, so an invalid value leaves the file as it was.
    if (!ApplyProperties(invocation, open.catalogue, pages, error))
        return ReportFailure(invocation, "nothing changed", error);
    if (!pages.any()) {
        PrintProperties(invocation.out, pages);
        return kExitOk;
    }
    if (!StoreProperties(open.catalogue, pages))
        return ReportFailure(invocation, "cannot store the properties", open.catalogue.lastError());
    return kExitOk;
}

int CatalogueColumn(const Invocation &invocation)
{
    const std::string &path = invocation.args[0];
    const std::string &action = invocation.args[1];
    const std::string &what = invocation.args[2];
    // The action is validated before the file is opened, so a bad action never touches the
    // catalogue.
    if (IndexOf(kColumnActions, action) == std::size(kColumnActions)) {
        invocation.err << "vmktool: column: ACTION is add, change or delete, not \"" << action
                       << "\"\n";
        return kExitUsage;
    }
    ToolCatalogue open(invocation.err);
    if (!open.openCatalogue(invocation, path, Access::Write))
        return kExitFailed;
    vmk::Catalogue &catalogue = open.catalogue;
    std::string message;

    // Delete takes the column's name as WHAT and accepts no options.
    if (action == "delete") {
        if (!invocation.options.empty()) {
            invocation.err << "vmktool: column delete takes no options\n";
            return kExitUsage;
        }
        const std::size_t index = ColumnIndex(catalogue, what);
        if (index == catalogue.columns().size())
            return ReportFailure(invocation, "column delete", "no column named \"" + what + "\"");
        // DeleteColumn is given a progress object that reports nothing, since the command prints
        // no progress.
        vmk::SilentProgress progress;
        if (!vmk::DeleteColumn(catalogue, index, progress, message))
            return ReportFailure(invocation, "column delete", message);
        return kExitOk;
    }

    vmk::ColumnDefinition original;
    // For add, index stays at size(); only the change branch reads it.
    std::size_t index = catalogue.columns().size();
    if (action == "add") {
        const vmk::ColumnTemplate *entry = vmk::FindColumnTemplate(what);
        if (entry == nullptr) {
            std::string labels;
            for (const vmk::ColumnTemplate &t : vmk::ColumnTemplates())
                labels += (labels.empty() ? "\"" : ", \"") + std::string(t.label) + "\"";
            return ReportFailure(invocation, "column add",
                                 "no template \"" + what + "\"; the templates: " + labels);
        }
        // The catalogue is checked for room to add a column before anything is built from the
        // template.
        if (!vmk::CanAddColumn(catalogue, message))
            return ReportFailure(invocation, "column add", message);
        original = vmk::ColumnFromTemplate(*entry);
    } else {
        index = ColumnIndex(catalogue, what);
        if (index == catalogue.columns().size())
            return ReportFailure(invocation, "column change", "no column named \"" + what + "\"");
        // The existing column is copied, so the form edits a copy and the catalogue changes only
        // through ChangeColumn.
        original = catalogue.columns()[index];
    }
    const vmk::ColumnDialog dialog = vmk::DialogFor(original.type);
    vmk::ColumnForm form = vmk::FormOf(original);
    std::string error;
    if (!EditForm(invocation, dialog, form, error)) {
        // An option that does not fit the column is a usage error and exits with kExitUsage, not
        // kExitFailed.
        invocation.err << "vmktool: column " << action << ": " << error << '\n';
        return kExitUsage;
    }
    const vmk::FormResult result =
        vmk::FinishColumnForm(dialog, form, original, catalogue.columns(), false);
    // Any outcome other than Accepted is reported with the message FinishColumnForm gives, and the
    // catalogue is left unchanged.
    if (result.outcome != vmk::FormResult::Accepted)
        return ReportFailure(invocation, "column " + action, result.message);
    // Add appends the finished column; change replaces the column found at index.
    const bool ok = action == "add" ? vmk::AddColumn(catalogue, result.column, message)
                                    : vmk::ChangeColumn(catalogue, index, result.column, message);
    return ok ? kExitOk : ReportFailure(invocation, "column " + action, message);
}

} // namespace vmktool
