/*
 * Writes the catalogue as XML, either for web generation, with a Parameters block and an Images
 * block, or for export, with the images alone. Each Image lists the photo's non-empty columns;
 * each Column has a display value and, for date/time and selection types, Attribute elements that
 * hold the separate fields. Free text is wrapped in CDATA, while names are escaped. Every writer
 * returns the stream's good() state, and the loops over columns and photos stop at the first write
 * that leaves the stream failed.
 */
#include "publish/CatalogueXml.h"

#include "catalogue/ColumnDefinition.h"
#include "catalogue/FieldFormat.h"
#include "catalogue/PhotoValues.h"
#include "store/BlockFile.h"
#include "store/DirectoryInfo.h"

#include <optional>

namespace vmk::publish {
namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";

std::string_view Flag(bool on)
{
    return on ? "true" : "false";
}

const ColumnDefinition *ColumnOfEntry(Columns columns, int entry)
{
    // An info entry names a column either by its identifier or, for the time part of a date/time
    // column, by its identifier plus kTimeEntryOffset; the first matching column is used.
    for (const ColumnDefinition &column : columns) {
        if (column.identifier == entry || column.identifier + kTimeEntryOffset == entry)
            return &column;
    }
    return nullptr;
}

std::vector<std::uint8_t> ValueOf(const DirectoryInfo &photo, const ColumnDefinition &column)
{
    std::vector<std::uint8_t> value;
    BlockFile::GetAttribute(column.attributeName(), photo, value);
    return value;
}

// A date/time column's value: date, blank, time, whenever either is there.
std::string DateTimeText(const ColumnDefinition &column, const DirectoryInfo &photo)
{
    const std::string date = DatePartText(photo, column);
    const std::string time = TimePartText(photo, column);
    // Either part alone still gets the blank, so a date with no time becomes the date followed by
    // a trailing blank.
    if (date.empty() && time.empty())
        return {};
    return date + ' ' + time;
}

void WriteInfoColumns(const WebGenerationJob &job, Columns columns, XmlWriter &out)
{
    const auto &entries = job.infoColumns;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int entry = entries[i];
        // Zero entries and entries that match no column are skipped without output.
        const ColumnDefinition *column = entry == 0 ? nullptr : ColumnOfEntry(columns, entry);
        if (column == nullptr)
            continue;
        out << "      <InfoColumn>\n"
            << "         <Name>" << EscapeXmlText(column->name) << "</Name>\n";
        if (column->type == kDateTime) {
            // For a date/time column, the entry decides which value is shown; a time entry shows
            // the time field alone.
            if (entry >= kTimeEntryOffset) {
                out << "         <DisplayValueField>DisplayValue-Time</DisplayValueField>\n";
            } else if (i + 1 < entries.size() && entries[i + 1] >= kTimeEntryOffset) {
                ++i; // date and time together: the Column's own DisplayValue
            } else {
                out << "         <DisplayValueField>DisplayValue-Date</DisplayValueField>\n";
            }
        }
        out << "      </InfoColumn>\n";
    }
}

// The fields are markup already (escaped or wrapped); a single-field entry has no Field2.
void WriteAttribute(XmlWriter &out, std::string_view displayValue, std::string_view field1,
                    const std::optional<std::string> &field2)
{
    out << "               <Attribute>\n"
        << "                  <DisplayValue>" << displayValue << "</DisplayValue>\n"
        << "                  <Field1>" << field1 << "</Field1>\n";
    // Date/time and two-field attributes carry a Field2; single selections pass nullopt and get
    // none.
    if (field2)
        out << "                  <Field2>" << *field2 << "</Field2>\n";
    out << "               </Attribute>\n";
}

} // namespace

std::string_view XmlColumnTypeName(int type)
{
    switch (type) {
    case kSingleLineText:
        return "Single Line Text";
    case kMultiLineText:
        return "Multi Line Text";
    case kDateTime:
        return "Date/Time";
    case kSingleSelection:
        return "Single field selection";
    case kTwoFieldEither:
    case kTwoFieldNeedsField1:
    case kTwoFieldNeedsField2:
    case kTwoFieldBoth:
        return "Two field selection";
    default:
        return "Unknown";
    }
}

bool WriteCatalogueParameters(const WebGenerationJob &job, Columns columns, XmlWriter &out)
{
    // Free texts go in CDATA so they may contain markup characters; the file name prefix and
    // column names are escaped instead.
    out << "<Parameters>\n"
        << "   <RowsPerPage>" << std::to_string(job.rowsPerPage) << "</RowsPerPage>\n"
        << "   <PrimaryTitle>" << WrapCData(job.primaryTitle) << "</PrimaryTitle>\n"
        << "   <SecondaryTitle>" << WrapCData(job.secondaryTitle) << "</SecondaryTitle>\n"
        << "   <TrailingFooter>" << WrapCData(job.trailingFooter) << "</TrailingFooter>\n"
        << "   <HomeWebPage>" << WrapCData(job.homeWebPage) << "</HomeWebPage>\n"
        << "   <InfoSeparatorChar>" << WrapCData(job.infoSeparator) << "</InfoSeparatorChar>\n"
        << "   <BannerTag>" << WrapCData(job.bannerTag) << "</BannerTag>\n"
        << "   <FilenamePrefix>" << EscapeXmlText(job.fileNamePrefix) << "</FilenamePrefix>\n"
        << "   <InfoColumns>\n"
        << "      <ColumnNamePrefix>" << Flag(job.columnNamePrefix) << "</ColumnNamePrefix>\n";
    WriteInfoColumns(job, columns, out);
    // The file name pseudo-column comes after the chosen info columns and matches the $Filename
    // column that every Image carries.
    if (job.includeFileName) {
        out << "      <InfoColumn>\n"
            << "         <Name>$Filename</Name>\n"
            << "      </InfoColumn>\n";
    }
    out << "   </InfoColumns>\n"
        << "   <IndexInfo>\n"
        << "      <MinimalIndex>" << Flag(job.minimalIndex) << "</MinimalIndex>\n";
    // Index columns are looked up by identifier; zero and unknown identifiers write nothing, and
    // only the first column with a matching identifier is named.
    for (const std::int16_t id : job.indexColumns) {
        if (id == 0)
            continue;
        for (const ColumnDefinition &column : columns) {
            if (column.identifier == id) {
                out << "      <IndexColumn>" << EscapeXmlText(column.name) << "</IndexColumn>\n";
                break;
            }
        }
    }
    out << "   </IndexInfo>\n";
    // The template's lines are markup of their own and go out as the template holds them.
    for (const std::string &line : job.parameterLines)
        out.writeRaw(line);
    out << "</Parameters>\n";
    // The writes above are not checked one by one; the stream's state at the end reports any
    // failure.
    return out.good();
}

bool WriteAttributeElements(const ColumnDefinition &column, const DirectoryInfo &photo,
                            XmlWriter &out)
{
    switch (column.type) {
    case kDateTime:
        // A date/time column gives one Attribute, with the combined text as its display value and
        // the date and time parts as its two fields.
        WriteAttribute(out, WrapCData(DateTimeText(column, photo)),
                       EscapeXmlText(DatePartText(photo, column)),
                       EscapeXmlText(TimePartText(photo, column)));
        break;
    case kSingleSelection:
        for (const std::string &item : DecodeSingleList(ValueOf(photo, column))) {
            const std::string text = FormatFields(column.displayFormat, item, {}, false);
            // The first item that formats to an empty text ends the whole list, not just that
            // item.
            if (text.empty())
                break;
            const std::string wrapped = WrapCData(text);
            WriteAttribute(out, wrapped, wrapped, std::nullopt);
        }
        break;
    case kTwoFieldEither:
    case kTwoFieldNeedsField1:
    case kTwoFieldNeedsField2:
    case kTwoFieldBoth:
        // Each pair becomes its own Attribute, with both raw fields in CDATA and the formatted
        // pair as the display value.
        for (const auto &[first, second] : DecodePairList(ValueOf(photo, column))) {
            WriteAttribute(out, WrapCData(FormatFields(column.displayFormat, first, second, false)),
                           WrapCData(first), WrapCData(second));
        }
        break;
    default:
        break;
    }
    return out.good();
}

bool WriteColumnElement(const ColumnDefinition &column, const DirectoryInfo &photo, XmlWriter &out)
{
    const std::string display = FormatColumnValue(photo, column);
    // A column whose formatted value is empty is left out of the Image entirely.
    if (display.empty())
        return out.good();
    // Date/time columns show date, blank and time instead of FormatColumnValue's text.
    const std::string value = column.type == kDateTime ? DateTimeText(column, photo) : display;
    out << "         <Column Name=\"" << EscapeXmlText(column.name) << "\" Type=\""
        << XmlColumnTypeName(column.type) << "\">\n"
        << "            <DisplayValue>" << WrapCData(value) << "</DisplayValue>\n";
    // Its result is not checked here; a failure still shows in out.good() below.
    WriteAttributeElements(column, photo, out);
    out << "         </Column>\n";
    return out.good();
}

bool WriteImageElement(Columns columns, const DirectoryInfo &photo, XmlWriter &out)
{
    out << "   <Image DirectoryID=\"" << std::to_string(photo.serial) << "\">\n"
        << "      <Columns>\n";
    for (const ColumnDefinition &column : columns) {
        // The first column that leaves the stream failed stops the rest, though the closing tags
        // are still written.
        if (!WriteColumnElement(column, photo, out))
            break;
    }
    // Every image ends with a $Filename column holding the photo's name, whether or not the info
    // columns chose it.
    out << "         <Column Name=\"$Filename\" Type=\"Filename\">\n"
        << "            <DisplayValue>" << WrapCData(photo.name) << "</DisplayValue>\n"
        << "         </Column>\n"
        << "      </Columns>\n"
        << "   </Image>\n";
    return out.good();
}

bool WriteImagesElement(Columns columns, Photos photos, XmlWriter &out)
{
    out << "<Images>\n";
    for (const DirectoryInfo *photo : photos) {
        // Stops at the first image whose write fails; the closing tag is still written.
        if (!WriteImageElement(columns, *photo, out))
            break;
    }
    out << "</Images>\n";
    return out.good();
}

bool WriteWebDocument(const WebGenerationJob &job, Columns columns, Photos photos, XmlWriter &out)
{
    out << kDeclaration << "<Document>\n";
    WriteCatalogueParameters(job, columns, out);
    WriteImagesElement(columns, photos, out);
    out << "</Document>\n";
    return out.good();
}

bool WriteExportDocument(Columns columns, Photos photos, XmlWriter &out)
{
    // The same images as the web document, but with no Parameters and with the Images element
    // indented under Document.
    out << kDeclaration << "<Document>\n"
        << "   <Images>\n";
    for (const DirectoryInfo *photo : photos) {
        if (!WriteImageElement(columns, *photo, out))
            break;
    }
    out << "   </Images>\n"
        << "</Document>\n";
    return out.good();
}

} // namespace vmk::publish
