// Catalogue commands: a new catalogue with the default columns, and the photo information of one
// photo read and changed as display text.

#include "CatalogueCommands.h"

#include "ToolSupport.h"
#include "catalogue/Catalogue.h"
#include "catalogue/DateTimeFormat.h"
#include "catalogue/PhotoValues.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

namespace vmktool {

// Parses the header image into its column list and database options. It prints a count line and
// then one tab-separated "column" line per column, and the same for options. On a parse failure it
// writes the error as one line to the error stream, prints nothing to the output, and returns
// false.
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
            // Array values are separated by single spaces: an array of 1, 2, 3 prints "array\t1 2
            // 3".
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

// The parser guarantees four arguments: file, photo name, column name and display text. The
// catalogue is opened for writing before the photo and the column are looked up. Each missing
// piece ends the command with exit 1 after its message.
int CatalogueSet(const Invocation &invocation)
{
    const auto &args = invocation.args;
    ToolCatalogue open(invocation.err);
    if (!open.openCatalogue(invocation, args[0], Access::Write))
        return kExitFailed;
    vmk::DirectoryInfo *photo = FindNamedPhoto(invocation, open.file, args[1]);
    if (photo == nullptr)
        return kExitFailed;
    const vmk::ColumnDefinition *column = open.catalogue.findColumn(args[2]);
    if (column == nullptr) {
        invocation.err << "vmktool: no column named \"" << args[2] << "\"\n";
        return kExitFailed;
    }
    std::vector<std::uint8_t> value;
    std::string error;
    // The column's definition decides how the text is read. The current year is passed along with
    // it to the parser.
    if (!vmk::ParseValueText(args[3], *column, vmk::CurrentYear(), value, error))
        return ReportFailure(invocation, "cannot read the value", error);
    // Text that parses to no bytes removes the photo's value in that column rather than storing an
    // empty one.
    const bool ok = value.empty()
        ? open.file.RemoveAttribute(column->attributeName(), *photo, true)
        : open.file.SetAttribute(column->attributeName(), value, *photo, true);
    if (!ok)
        return ReportFailure(invocation, "Unable to update photo information.",
                             open.file.lastError());
    return kExitOk;
}

int CatalogueShow(const Invocation &invocation)
{
    ToolCatalogue open(invocation.err);
    if (!open.openCatalogue(invocation, invocation.args[0], Access::Read))
        return kExitFailed;
    const vmk::DirectoryInfo *photo = FindNamedPhoto(invocation, open.file, invocation.args[1]);
    if (photo == nullptr)
        return kExitFailed;
    // The caption shows the file name and every column, a date followed by its time.
    std::vector<std::int16_t> codes = {vmk::kCaptionFileName};
    for (const vmk::ColumnDefinition &column : open.catalogue.columns()) {
        invocation.out << column.name << ": " << OneLine(vmk::FormatColumnValue(*photo, column))
                       << '\n';
        codes.push_back(column.identifier);
        if (column.type == vmk::kDateTime)
            codes.push_back(static_cast<std::int16_t>(column.identifier + vmk::kCaptionTimeOffset));
    }
    // Pads with zero codes to at least 19 and never shrinks the list. Example: the file name plus
    // three columns, one of them a date, gives 5 codes, padded with 14 zeros to 19.
    codes.resize(std::max<std::size_t>(codes.size(), 19), 0);
    invocation.out << "caption: "
                   << vmk::ComposePhotoCaption(*photo, open.catalogue.columns(), codes, true, "; ")
                   << '\n';
    return kExitOk;
}

} // namespace vmktool
