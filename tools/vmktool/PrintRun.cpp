// The print module (libvmktool_print.so): the report and photo prints of vmktool print, painted
// on a PDF printer. See ToolModule.h.

#include "ToolModule.h"
#include "ToolSupport.h"
#include "catalogue/PhotoValues.h"
#include "platform/Progress.h"
#include "print/LayoutStore.h"
#include "print/ReportSettings.h"
#include "print/qt/LayoutPainter.h"
#include "print/qt/PhotoPrint.h"
#include "print/qt/PrintJob.h"
#include "print/qt/ReportPrint.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <optional>
#include <set>

#include <QGuiApplication>
#include <QPrinter>

namespace vmktool {
namespace {

// Used when --dpi is absent; any given value must lie between 72 and 2400.
constexpr int kDefaultDpi = 300;
// In inches. The photo prints use it when --margin is absent, and layout prints always use it.
constexpr double kDefaultPhotoMargin = 0.25;

// The one place the print module starts a Qt application (none when the caller already runs
// one); without a display of its own, on the offscreen platform.
std::unique_ptr<QGuiApplication> StartApplication()
{
    // Static because QGuiApplication keeps references to argc and argv for its lifetime.
    static int argc = 1;
    static char programName[] = "vmktool";
    static char *argv[] = {programName, nullptr};
    if (QCoreApplication::instance() != nullptr)
        return nullptr;
    // The offscreen platform lets the tool paint without a display. A platform the user has set is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

int Usage(const Invocation &invocation, const std::string &problem)
{
    invocation.err << "vmktool: print: " << problem << '\n';
    return kExitUsage;
}

// An absent option gives the fallback. A present one must parse completely and lie within
// low..high, or the result is nullopt. With --dpi absent this gives 300; "300dpi" gives nullopt
// because parsing stops early.
std::optional<int> IntegerOption(const Invocation &invocation, std::string_view name, int low,
                                 int high, int fallback)
{
    const std::string *text = invocation.value(name);
    if (text == nullptr)
        return fallback;
    int value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// Inches as thousandths, 0..10 inches.
std::optional<int> MarginOption(const Invocation &invocation)
{
    const std::string *text = invocation.value("--margin");
    if (text == nullptr)
        return std::nullopt;
    try {
        std::size_t used = 0;
        const double inches = std::stod(*text, &used);
        if (used == text->size() && inches >= 0 && inches <= 10)
            return static_cast<int>(inches * 1000 + 0.5);
    } catch (const std::exception &) { }
    return -1;
}

// The printer of a run: a PDF at the chosen resolution on the chosen paper.
bool SetUpPrinter(const Invocation &invocation, QPrinter &printer)
{
    // The resolution is checked before the printer is touched, so a bad --dpi changes nothing.
    const std::optional<int> dpi = IntegerOption(invocation, "--dpi", 72, 2400, kDefaultDpi);
    if (!dpi)
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(*dpi);
    const std::string *paper = invocation.value("--paper");
    // Anything other than letter or a4 becomes Legal, which relies on --paper being limited to the
    // three listed choices.
    const QPageSize::PageSizeId size = paper == nullptr || *paper == "letter" ? QPageSize::Letter
        : *paper == "a4"                                                      ? QPageSize::A4
                                                                              : QPageSize::Legal;
    printer.setPageSize(QPageSize(size));
    // With --count and no --pdf, no output file is set.
    if (const std::string *pdf = invocation.value("--pdf"))
        printer.setOutputFileName(QString::fromStdString(*pdf));
    return true;
}

// The photos named, each once found; null when one is missing (the error stream says so).
std::optional<std::vector<vmk::DirectoryInfo *>> NamedPhotos(const Invocation &invocation,
                                                             vmk::BlockFile &file)
{
    // args[0] is the catalogue file, so names start at index 1. A name given twice is kept twice.
    std::vector<vmk::DirectoryInfo *> photos;
    for (std::size_t i = 1; i < invocation.args.size(); ++i) {
        vmk::DirectoryInfo *photo = FindNamedPhoto(invocation, file, invocation.args[i]);
        if (photo == nullptr)
            return std::nullopt;
        photos.push_back(photo);
    }
    return photos;
}

// "Date:date,Persons" as caption codes; the unknown column in problem otherwise.
bool ParseFields(const std::string &text, const vmk::ColumnList &columns,
                 std::vector<std::int16_t> &codes, std::string &problem)
{
    // The loop uses <= so the last field, after the final comma, is still read.
    // "Date:date,,Persons" yields "Date:date", an empty field (skipped), and "Persons". Empty text
    // yields no codes at all.
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        std::string field = text.substr(start, comma - start);
        start = comma + 1;
        if (field.empty())
            continue;
        int offset = 0;
        bool dated = false;
        // The split is at the last colon, so only the text after it is taken as the part.
        if (const std::size_t colon = field.rfind(':'); colon != std::string::npos) {
            const std::string part = field.substr(colon + 1);
            if (part != "date" && part != "time") {
                problem = "\"" + field + "\": a field's part is :date or :time";
                return false;
            }
            // A time caption is the column's identifier plus kCaptionTimeOffset; a date caption is
            // the identifier itself.
            offset = part == "time" ? vmk::kCaptionTimeOffset : 0;
            dated = true;
            field.resize(colon);
        }
        const auto column = std::find_if(columns.begin(), columns.end(),
                                         [&](const auto &c) { return c.name == field; });
        if (column == columns.end()) {
            problem = "no column \"" + field + "\"";
            return false;
        }
        // The rule holds both ways: a date/time column needs :date or :time, and any other column
        // refuses them.
        if (dated != (column->type == vmk::kDateTime)) {
            problem = "\"" + field + "\": a date/time column is given as COLUMN:date or :time";
            return false;
        }
        codes.push_back(static_cast<std::int16_t>(column->identifier + offset));
    }
    return true;
}

// "page 3: IMG_1, IMG_2": the photos of each page, each once, in their order.
void ListPage(const Invocation &invocation, int page, const std::vector<std::string> &names)
{
    // The set skips repeats (from copies, or a name given twice) while keeping the first order:
    // names {A, A, B} on page 2 print "page 2: A, B".
    invocation.out << "page " << page << ':';
    std::set<std::string> seen;
    const char *separator = " ";
    for (const std::string &name : names) {
        if (!seen.insert(name).second)
            continue;
        invocation.out << separator << name;
        separator = ", ";
    }
    invocation.out << '\n';
}

int PrintReportPdf(const Invocation &invocation)
{
    const bool all = invocation.has("--all");
    // One rule covers both mistakes: --all together with names, and neither of them.
    if (all == (invocation.args.size() > 1))
        return Usage(invocation, "give the photos' names or --all, not both");
    if (!invocation.has("--pdf") && !invocation.has("--count"))
        return Usage(invocation, "--pdf OUT or --count is required");
    // Options that need no catalogue are checked before the file is opened.
    const std::optional<int> margin = MarginOption(invocation);
    const std::optional<int> start = IntegerOption(invocation, "--start", 0, 99999, 1);
    if ((margin && *margin < 0) || !start)
        return Usage(invocation, "--margin takes 0 to 10 inches, --start 0 to 99999");

    const std::string &path = invocation.args.front();
    ToolCatalogue open(invocation.err);
    const bool save = invocation.has("--save");
    // The file is opened for writing only when the settings will be stored.
    if (!open.openCatalogue(invocation, path, save ? Access::Write : Access::Read))
        return kExitFailed;
    // The stored report settings are the base, and each option given overrides one of them.
    vmk::ReportSettings settings = vmk::ReportSettings::Load(open.catalogue, path);
    if (const std::string *columns = invocation.value("--columns"))
        settings.twoColumns = *columns == "2";
    // stoi relies on --size being limited to the digits 0 to 6.
    if (const std::string *size = invocation.value("--size"))
        settings.sizeIndex = std::stoi(*size);
    // Checked after both --columns and --size are applied, since the refusal depends on the pair.
    if (settings.twoColumns && !vmk::TwoColumnsAllowed(settings.sizeIndex))
        return ReportFailure(invocation, "print", std::string(vmk::kTwoColumnsRefused));
    // These flags can only switch a setting on; a stored true stays true.
    settings.photosRight = settings.photosRight || invocation.has("--right");
    if (const std::string *title = invocation.value("--title1"))
        settings.primaryTitle = *title;
    if (const std::string *title = invocation.value("--title2"))
        settings.secondaryTitle = *title;
    if (const std::string *fields = invocation.value("--fields")) {
        // A given --fields replaces the stored captions entirely.
        settings.codes.clear();
        std::string problem;
        if (!ParseFields(*fields, open.catalogue.columns(), settings.codes, problem))
            return Usage(invocation, problem);
    }
    settings.fileNames = settings.fileNames || invocation.has("--filenames");
    settings.showColumnNames = settings.showColumnNames || invocation.has("--column-names");
    if (const std::string *separator = invocation.value("--separator"))
        settings.separator = std::stoi(*separator);
    if (margin) {
        // The margin is in thousandths of an inch, the unit of the Mils fields, and the same value
        // goes to all four sides.
        settings.page.topMils = settings.page.leftMils = *margin;
        settings.page.rightMils = settings.page.bottomMils = *margin;
    }
    settings.startPage = *start;
    // Stored after every override and before printing, so the settings are kept even if printing
    // fails later.
    if (save && !settings.store(open.catalogue))
        return ReportFailure(invocation, "print", open.catalogue.lastError());

    std::vector<vmk::DirectoryInfo *> photos;
    if (all) {
        // With --all, the photos come in the file's order.
        for (const auto &photo : open.file.photos())
            photos.push_back(photo.get());
    } else if (auto named = NamedPhotos(invocation, open.file)) {
        photos = std::move(*named);
    } else {
        return kExitFailed;
    }
    // Past the limit, a notice is printed and only the first kReportPhotoLimit photos are kept.
    if (photos.size() > static_cast<std::size_t>(vmk::kReportPhotoLimit)) {
        invocation.err << "vmktool: print: " << OneLine(std::string(vmk::kReportLimitNotice))
                       << '\n';
        photos.resize(static_cast<std::size_t>(vmk::kReportPhotoLimit));
    }
    const std::vector<vmk::ColumnBox> boxes =
        vmk::ReportColumnBoxes(open.catalogue.columns(), open.catalogue.options());
    std::vector<vmk::ReportEntry> entries;
    for (vmk::DirectoryInfo *photo : photos)
        entries.push_back({photo, settings.caption(*photo, open.catalogue.columns(), boxes)});

    // Started only after the catalogue work succeeds, and before the first QPrinter.
    const std::unique_ptr<QGuiApplication> application = StartApplication();
    QPrinter printer(QPrinter::HighResolution);
    if (!SetUpPrinter(invocation, printer))
        return Usage(invocation, "--dpi takes 72 to 2400");
    vmk::SetUpReportPrinter(printer, settings.page);
    vmk::ReportDocument document;
    document.layOut(printer, settings, entries);
    // The count needs the layout, but nothing is painted or written.
    if (invocation.has("--count")) {
        invocation.out << document.pageCount() << '\n';
        return kExitOk;
    }
    vmk::SilentProgress progress;
    std::string error;
    const int printed = vmk::PrintReport(printer, document, open.file, progress, error);
    if (printed < 0)
        return ReportFailure(invocation, "print", error);
    // Each cell's photo is an index into entries. Pages are numbered from startPage, so --start 5
    // lists the first page as "page 5".
    for (int page = 0; page < printed; ++page) {
        std::vector<std::string> names;
        for (const vmk::ReportCell &cell : document.layout().pages[static_cast<std::size_t>(page)])
            names.push_back(entries[static_cast<std::size_t>(cell.photo)].photo->name);
        ListPage(invocation, settings.startPage + page, names);
    }
    return kExitOk;
}

// The entry of PrintTypes() a --type value names.
int PrintTypeIndex(const std::string &name)
{
    const bool crop = name.ends_with("-crop");
    const std::string size = crop ? name.substr(0, name.size() - 5) : name;
    if (size == "contact")
        return 4;
    if (size == "contact-names")
        return 5;
    const std::pair<const char *, int> starts[] = {{"full", 1}, {"8x10", 7},   {"5x7", 10},
                                                   {"4x6", 13}, {"3.5x5", 16}, {"wallet", 19}};
    for (const auto &[prefix, index] : starts) {
        if (size == prefix)
            return index + (crop ? 1 : 0);
    }
    return vmk::kFirstPrintType;
}

int PrintPhotosPdf(const Invocation &invocation)
{
    if (!invocation.has("--pdf") && !invocation.has("--count"))
        return Usage(invocation, "--pdf OUT or --count is required");
    const std::optional<int> copies =
        IntegerOption(invocation, "--copies", 1, vmk::kMaxPrintCopies, 1);
    const std::optional<int> margin = MarginOption(invocation);
    if (!copies || (margin && *margin < 0))
        return Usage(invocation, "--copies takes 1 to 20, --margin 0 to 10 inches");

    ToolCatalogue open(invocation.err);
    if (!open.openCatalogue(invocation, invocation.args.front(), Access::Read))
        return kExitFailed;
    const auto photos = NamedPhotos(invocation, open.file);
    if (!photos)
        return kExitFailed;
    std::vector<vmk::PhotoPrintEntry> entries;
    for (vmk::DirectoryInfo *photo : *photos)
        entries.push_back({photo, photo->name});
    vmk::PhotoPrintChoice choice;
    // Dereferenced without a check, so --type must be present with a value when this runs.
    choice.type = PrintTypeIndex(*invocation.value("--type"));
    choice.copies = *copies;
    choice.cutLines = invocation.has("--cut-lines");

    const std::unique_ptr<QGuiApplication> application = StartApplication();
    QPrinter printer(QPrinter::HighResolution);
    if (!SetUpPrinter(invocation, printer))
        return Usage(invocation, "--dpi takes 72 to 2400");
    // Converts thousandths back to inches: 1250 gives 1.25.
    const double inches = margin ? *margin / 1000.0 : kDefaultPhotoMargin;
    printer.setPageMargins(QMarginsF(inches, inches, inches, inches), QPageLayout::Inch);
    vmk::SetUpPhotoPrinter(printer);
    vmk::PhotoPrintDocument document;
    document.layOut(printer, choice, entries);
    if (invocation.has("--count")) {
        invocation.out << document.pageCount() << '\n';
        return kExitOk;
    }
    // Zero pages means the chosen print size does not fit on the page.
    if (document.pageCount() == 0)
        return ReportFailure(invocation, "print", std::string(vmk::kImageWillNotFit));
    vmk::SilentProgress progress;
    std::string error;
    const int printed = vmk::PrintPhotos(printer, document, open.file, progress, error);
    if (printed < 0)
        return ReportFailure(invocation, "print", error);
    const vmk::PhotoGrid &grid = document.grid();
    for (int page = 0; page < printed; ++page) {
        std::vector<std::string> names;
        // Walks every box of each page row by row. PhotoOfBox gives the entry of a box, or a
        // negative number for an empty box.
        for (int row = 0; row < grid.rows; ++row) {
            for (int column = 0; column < grid.columns; ++column) {
                const int photo = vmk::PhotoOfBox(grid, column, row, page,
                                                  static_cast<int>(entries.size()), choice.copies);
                if (photo >= 0)
                    names.push_back(entries[static_cast<std::size_t>(photo)].name);
            }
        }
        // Photo pages are always numbered from 1.
        ListPage(invocation, page + 1, names);
    }
    return kExitOk;
}

// vmktool layout FILE print NAME: the one page of a layout, objects only (no grid, no marks),
// its photos loaded afresh and printed in bands.
int PrintLayoutPdf(const Invocation &invocation)
{
    ToolCatalogue open(invocation.err);
    if (!open.openCatalogue(invocation, invocation.args.front(), Access::Read))
        return kExitFailed;
    // The arguments are FILE, then the word print, then NAME.
    const std::string &name = invocation.args[2];
    vmk::CatalogueLayoutPhotos photos(vmk::RenditionStore{
        open.file, vmk::ReadStoragePolicy(open.catalogue.options()), open.prompt});
    // The page is printed from each photo loaded afresh: the working pictures only need to
    // exist, so they are decoded as small as they come.
    photos.screenPixelsPerInch = 1;
    vmk::LayoutDocument document;
    std::vector<std::string> messages;
    const bool found = vmk::OpenLayout(open.file, name, document, photos, messages);
    // Messages are printed whether or not the layout was found.
    for (const std::string &message : messages)
        invocation.err << "vmktool: layout: " << OneLine(message) << '\n';
    if (!found) {
        // A failure without messages still tells the user which name was not found.
        if (messages.empty())
            invocation.err << "vmktool: no layout \"" << name << "\"\n";
        return kExitFailed;
    }

    const std::unique_ptr<QGuiApplication> application = StartApplication();
    QPrinter printer(QPrinter::HighResolution);
    if (!SetUpPrinter(invocation, printer))
        return Usage(invocation, "--dpi takes 72 to 2400");
    // The margin is fixed; --margin is not read for layouts.
    printer.setPageMargins(QMarginsF(kDefaultPhotoMargin, kDefaultPhotoMargin, kDefaultPhotoMargin,
                                     kDefaultPhotoMargin),
                           QPageLayout::Inch);
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const int dpi = printer.resolution();
    // Printable pixels are converted to hundredths of an inch. 8 inches at 300 dpi is 2400 pixels,
    // giving 800. The 64-bit product keeps high resolutions from overflowing.
    const vmk::LayoutPaint paint{vmk::UnitMapping(std::int64_t{area.width()} * 100 / dpi,
                                                  std::int64_t{area.height()} * 100 / dpi, dpi,
                                                  dpi),
                                 true, &photos, nullptr};
    vmk::SilentProgress progress;
    std::string error;
    // Runs a single page whose painter callback draws the whole layout.
    const int printed =
        vmk::RunPrintJob(printer, "Print Layout", 1, progress, error, [&](QPainter &painter, int) {
            return vmk::PaintLayout(painter, document, paint);
        });
    if (printed < 0)
        return ReportFailure(invocation, "print", error);
    invocation.out << "page 1: " << document.objects().size() << " objects\n";
    return kExitOk;
}

} // namespace
} // namespace vmktool

extern "C" __attribute__((visibility("default"))) vmktool::RunFunction
VmkToolModuleCommand(const char *command);

// Matches the exact names PrintCommands.cpp passes to RunInModule and returns null for any other
// name.
vmktool::RunFunction VmkToolModuleCommand(const char *command)
{
    if (std::strcmp(command, "print report") == 0)
        return &vmktool::PrintReportPdf;
    if (std::strcmp(command, "print photos") == 0)
        return &vmktool::PrintPhotosPdf;
    if (std::strcmp(command, "layout print") == 0)
        return &vmktool::PrintLayoutPdf;
    return nullptr;
}
