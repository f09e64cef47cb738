// Catalogue commands: a new catalogue with the default columns, and the photo information of one
// photo read and changed as display text.

#include "CatalogueCommands.h"

#include "catalogue/Catalogue.h"
#include "catalogue/DateTimeFormat.h"
#include "catalogue/PhotoValues.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

namespace vmktool {
namespace {

using vmk::Catalogue;

std::string OneLine(std::string text)
{
    for (char &c : text) {
        if (c == '\n')
            c = ' ';
    }
    return text;
}

bool WrongArgumentCount(const Invocation &invocation, std::size_t count, std::string_view usage)
{
    if (invocation.args.size() == count)
        return false;
    invocation.err << "vmktool: usage: vmktool " << usage << '\n';
    return true;
}

// A catalogue opened by the tool: its options are not copied into anyone's settings.
struct OpenCatalogue
{
    explicit OpenCatalogue(const Invocation &invocation)
        : prompt(invocation.err, vmk::PromptAnswer::No)
        , file(prompt)
        , catalogue(file, settings, vmk::SettingsMirror::Off)
    { }
    vmk::ConsoleUserPrompt prompt;
    vmk::MemorySettingsStore settings;
    vmk::BlockFile file;
    Catalogue catalogue;
};

int Failed(const Invocation &invocation, std::string_view what, const std::string &error)
{
    invocation.err << "vmktool: " << what << ": " << OneLine(error) << '\n';
    return kExitFailed;
}

} // namespace

bool PrintColumnsAndOptions(const Invocation &invocation, std::span<const std::uint8_t> image)
{
    vmk::ColumnList columns;
    vmk::DatabaseOptions options;
    std::string error;
    if (!vmk::ParseHeaderImage(image, columns, options, error)) {
        invocation.err << "vmktool: header record: " << OneLine(error) << '\n';
        return false;
    }
    std::ostream &out = invocation.out;
    out << "columns: " << columns.size() << '\n';
    for (const vmk::ColumnDefinition &c : columns) {
        out << "column\t" << int{c.identifier} << '\t' << c.name << '\t' << int{c.type}
            << vmk::ColumnTypeName(c.type) << "\tdisplay=" << c.displayFormat
            << "\tinput=" << c.inputFormat << '\n';
    }
    out << "options: " << options.all().size() << '\n';
    for (const vmk::DatabaseOption &o : options.all()) {
        out << "option\t" << o.name << '\t';
        switch (o.kind) {
        case vmk::OptionKind::Integer:
            out << "integer\t" << o.integer;
            break;
        case vmk::OptionKind::Array:
            out << "array\t";
            for (std::size_t i = 0; i < o.array.size(); ++i)
                out << (i ? " " : "") << o.array[i];
            break;
        case vmk::OptionKind::Text:
            out << "text\t" << o.text;
            break;
        }
        out << '\n';
    }
    return true;
}

int CatalogueNew(const Invocation &invocation)
{
    if (WrongArgumentCount(invocation, 1, "new FILE"))
        return kExitUsage;
    OpenCatalogue open(invocation);
    if (!open.catalogue.create(invocation.args[0]))
        return Failed(invocation, "cannot create " + invocation.args[0],
                      open.catalogue.lastError());
    return kExitOk;
}

int CatalogueSet(const Invocation &invocation)
{
    if (WrongArgumentCount(invocation, 4, "set FILE NAME COLUMN VALUE"))
        return kExitUsage;
    const auto &args = invocation.args;
    OpenCatalogue open(invocation);
    if (!open.catalogue.open(args[0]))
        return Failed(invocation, "cannot open " + args[0], open.catalogue.lastError());
    vmk::DirectoryInfo *photo = open.file.VMK_FindRecord(args[1], false);
    if (photo == nullptr) {
        invocation.err << "vmktool: no photo named \"" << args[1] << "\"\n";
        return kExitFailed;
    }
    const vmk::ColumnDefinition *column = open.catalogue.findColumn(args[2]);
    if (column == nullptr) {
        invocation.err << "vmktool: no column named \"" << args[2] << "\"\n";
        return kExitFailed;
    }
    std::vector<std::uint8_t> value;
    std::string error;
    if (!vmk::ParseValueText(args[3], *column, vmk::CurrentYear(), value, error))
        return Failed(invocation, "cannot read the value", error);
    const bool ok = value.empty()
        ? open.file.RemoveAttribute(column->attributeName(), *photo, true)
        : open.file.SetAttribute(column->attributeName(), value, *photo, true);
    if (!ok)
        return Failed(invocation, "Unable to update photo information.", open.file.lastError());
    return kExitOk;
}

int CatalogueShow(const Invocation &invocation)
{
    if (WrongArgumentCount(invocation, 2, "show FILE NAME"))
        return kExitUsage;
    OpenCatalogue open(invocation);
    if (!open.catalogue.open(invocation.args[0]))
        return Failed(invocation, "cannot open " + invocation.args[0], open.catalogue.lastError());
    const vmk::DirectoryInfo *photo = open.file.VMK_FindRecord(invocation.args[1], false);
    if (photo == nullptr) {
        invocation.err << "vmktool: no photo named \"" << invocation.args[1] << "\"\n";
        return kExitFailed;
    }
    // The caption shows the file name and every column, a date followed by its time.
    std::vector<std::int16_t> codes = {vmk::kCaptionFileName};
    for (const vmk::ColumnDefinition &column : open.catalogue.columns()) {
        invocation.out << column.name << ": " << OneLine(vmk::FormatColumnValue(*photo, column))
                       << '\n';
        codes.push_back(column.identifier);
        if (column.type == vmk::kDateTime)
            codes.push_back(static_cast<std::int16_t>(column.identifier + vmk::kCaptionTimeOffset));
    }
    codes.resize(std::max<std::size_t>(codes.size(), 19), 0);
    invocation.out << "caption: "
                   << vmk::ComposePhotoCaption(*photo, open.catalogue.columns(), codes, true, "; ")
                   << '\n';
    return kExitOk;
}

} // namespace vmktool
