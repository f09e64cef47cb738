// Any stored bytes through every filter: the first byte picks the column's type, the second the
// match, the third the length of the filter's text that follows; the rest is the photo's value
// in the column and its name. Nothing may crash or read past the value.

#include "catalogue/ColumnDefinition.h"
#include "store/DirectoryInfo.h"
#include "views/PhotoFilter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    vmk::ColumnDefinition column;
    column.identifier = 1;
    column.type = static_cast<std::uint8_t>(data[0] % 8);
    column.displayFormat = column.type == vmk::kDateTime ? "%m%cm/%d%cd/%Y %h:%M" : "%1%s\", \"";
    column.field1 = "A";
    column.field2 = column.isTwoField() ? "B" : "";
    const unsigned match = data[1] % 3;
    const std::size_t textLength = std::min<std::size_t>(data[2], size - 3);
    const std::string text(reinterpret_cast<const char *>(data + 3), textLength);

    vmk::DirectoryInfo photo;
    const std::uint8_t *value = data + 3 + textLength;
    const std::size_t valueSize = size - 3 - textLength;
    photo.attributes.push_back(
        {column.attributeName(), vmk::AttributeValue(std::span(value, valueSize))});
    photo.name.assign(reinterpret_cast<const char *>(value), valueSize);
    vmk::DirectoryInfo *const rows[] = {&photo};

    // The text as the date fields too, split where a blank is.
    const std::size_t blank = text.find(' ');
    const std::string from = text.substr(0, blank);
    const std::string to = blank == std::string::npos ? std::string() : text.substr(blank + 1);
    if (const auto range = vmk::ParseDateRange(from, to, 2026))
        vmk::KeepMatching(rows, vmk::DatePredicate(column, *range), 1);
    const std::string chosen[] = {text,
                                  vmk::StoredItems(photo, column).empty()
                                      ? std::string()
                                      : vmk::StoredItems(photo, column).front()};
    vmk::KeepMatching(rows, vmk::ItemPredicate(column, chosen, static_cast<vmk::ItemMatch>(match)),
                      1);
    vmk::KeepMatching(rows, vmk::TextPredicate(column, text, static_cast<vmk::TextMatch>(match)),
                      1);
    vmk::KeepMatching(rows, vmk::NamePredicate(text, static_cast<vmk::NameMatch>(match)), 1);
    return 0;
}
