/*
 * Defines the print commands' arguments, options and help texts, and runs none of them here. Each
 * run function forwards the invocation by a name ("print report", "print photos", "layout print")
 * to RunInModule with the print module's file name. These names must match the strings
 * VmkToolModuleCommand accepts in PrintRun.cpp. PrintActions exposes the two print actions, and
 * PrintLayout serves the layout command.
 */
#include "PrintCommands.h"

#include "ToolModule.h"

#include <string>

namespace vmktool {
namespace {

// Names are optional because --all can replace them; the module refuses both at once, and neither.
constexpr Positional kReportArguments[] = {
    {"FILE", "the catalogue file (.vmk)"},
    {"NAME", "the photos to print, in this order (none with --all)", Arity::Any}};
// Unlike the report, there is no --all here, so the photos must be named.
constexpr Positional kPhotoArguments[] = {
    {"FILE", "the catalogue file (.vmk)"},
    {"NAME", "the photos to print, in this order", Arity::Many}};

// The allowed values for --paper; PrintRun maps each one to a page size.
constexpr std::string_view kPapers[] = {"letter", "a4", "legal"};
constexpr std::string_view kColumnCounts[] = {"1", "2"};
// Size indices: I = 3 gives 1.33 + 0.666 × 3 ≈ 3.33 inches wide.
constexpr std::string_view kSizes[] = {"0", "1", "2", "3", "4", "5", "6"};
constexpr std::string_view kSeparators[] = {"0", "1", "2", "3", "4", "5"};
// Each size has a -crop partner; PrintTypeIndex turns a name into its entry in the print types.
constexpr std::string_view kTypes[] = {
    "full",     "full-crop", "contact",  "contact-names", "8x10",       "8x10-crop", "5x7",
    "5x7-crop", "4x6",       "4x6-crop", "3.5x5",         "3.5x5-crop", "wallet",    "wallet-crop"};

// Both actions take the page options first.
constexpr Option kReportOptions[] = {
    {"--pdf", "OUT", "the PDF file to write"},
    {"--paper", "PAPER", "the paper (default letter)", false, kPapers},
    {"--dpi", "N", "the printer's resolution (default 300)"},
    {"--count", "", "print only the number of pages; nothing is written", false, {}, "--pdf"},
    {"--margin", "IN", "every margin, in inches (default: the stored page setup)"},
    {"--all", "", "every photo of the catalogue (at most 1,000)"},
    {"--columns", "N", "one or two columns", false, kColumnCounts},
    {"--right", "", "photos on the right"},
    {"--size", "I", "the photo size: 1.33 + 0.666 x I inches wide", false, kSizes},
    {"--title1", "T", "the primary title"},
    {"--title2", "T", "the secondary title"},
    {"--fields", "COL[:date|:time],...", "the columns under each photo, in the list's order"},
    {"--filenames", "", "the photo's name under its fields"},
    {"--column-names", "", "each value after its column's name"},
    {"--separator", "S",
     "between values: 0 semicolon, 1 comma, 2 new line, 3 spaces, 4 bar, 5 tilde", false,
     kSeparators},
    {"--start", "N", "the first page's number (default 1)"},
    {"--save", "", "keep these settings in the catalogue, as the report dialog's OK does"}};

// The photo options share the page options with the report but read the margin differently: here
// it is the printer's margins with a fixed default, not the stored page setup.
constexpr Option kPhotoOptions[] = {
    {"--pdf", "OUT", "the PDF file to write"},
    {"--paper", "PAPER", "the paper (default letter)", false, kPapers},
    {"--dpi", "N", "the printer's resolution (default 300)"},
    {"--count", "", "print only the number of pages; nothing is written", false, {}, "--pdf"},
    {"--margin", "IN", "the printer's margins, in inches (default 0.25)"},
    {"--type",
     "TYPE",
     "the print type; -crop turns and crops to fill the print",
     false,
     kTypes,
     {},
     1,
     true},
    {"--copies", "N", "prints of each photo, 1 to 20 (default 1)"},
    {"--cut-lines", "", "dotted cutting lines around prints that are not cropped"}};

// The string selects the function inside the module and must match the module's name exactly.
int PrintReport(const Invocation &invocation)
{
    return RunInModule(kPrintModuleFileName, "print report", invocation);
}

int PrintPhotos(const Invocation &invocation)
{
    return RunInModule(kPrintModuleFileName, "print photos", invocation);
}

// The help texts promise one output line per page, which PrintRun's ListPage writes.
constexpr Command kActions[] = {
    {"print report",
     "Print a report of photos (a picture beside the chosen columns of each, under two titles, "
     "with page numbers) to a PDF, as \"Design and Print Report...\" does. Options override the "
     "catalogue's report settings. One line per page.",
     kReportArguments, kReportOptions, PrintReport},
    {"print photos",
     "Print photos as prints of one size, as many to a page as fit, to a PDF, as \"Print Selected "
     "Photos...\" does. One line per page.",
     kPhotoArguments, kPhotoOptions, PrintPhotos},
};

} // namespace

// Only the two print actions are listed; layout printing is reached through the layout command.
std::span<const Command> PrintActions()
{
    return kActions;
}

// Uses the same module as the print actions, under its own name.
int PrintLayout(const Invocation &invocation)
{
    return RunInModule(kPrintModuleFileName, "layout print", invocation);
}

} // namespace vmktool
