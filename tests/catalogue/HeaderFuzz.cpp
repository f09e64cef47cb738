// Fuzz target: any bytes as a header record image, and the same bytes as formats and values.
// Parsing, formatting and decoding must end in a clear result, never a crash or a hang; a parsed
// header that validates must build back to an image that parses to the same columns and options.

#include "catalogue/DateTimeFormat.h"
#include "catalogue/FieldFormat.h"
#include "catalogue/HeaderImage.h"
#include "catalogue/PhotoValues.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 0xFFFF)
        return 0;
    const std::span<const std::uint8_t> bytes(data, size);
    vmk::ColumnList columns;
    vmk::DatabaseOptions options;
    std::string error;
    if (vmk::ParseHeaderImage(bytes, columns, options, error)
        && vmk::ValidateHeader(columns, options, error)) {
        const auto image = vmk::BuildHeaderImage(columns, options);
        vmk::ColumnList again;
        vmk::DatabaseOptions againOptions;
        if (!vmk::ParseHeaderImage(image, again, againOptions, error)
            || again.size() != columns.size() || !(againOptions == options))
            std::abort();
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (!again[i].sameRecord(columns[i]))
                std::abort();
        }
    }
    const std::string_view text(reinterpret_cast<const char *>(data),
                                std::min<std::size_t>(size, 200));
    (void)vmk::FormatDateTime(text, 2001, 3, 7, 58922);
    (void)vmk::FormatFields(text, "John", "Smith", true);
    (void)vmk::ReducedDateFormat(text, false);
    (void)vmk::ParsePlainDate(text, 2026);
    (void)vmk::ParsePlainTime(text);
    (void)vmk::DecodeSingleList(bytes);
    (void)vmk::DecodePairList(bytes);
    (void)vmk::DecodeDateTimeValue(bytes);
    return 0;
}
