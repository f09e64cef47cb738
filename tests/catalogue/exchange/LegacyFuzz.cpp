// Fuzz target: any bytes as the helper program's row stream, and the same bytes as a line of the
// old folder form with its list values and date. Every read must end in rows, an end or a clear
// failure, never a crash, a hang or memory beyond what the input holds.

#include "catalogue/exchange/LegacyRows.h"
#include "catalogue/exchange/LegacyValues.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    vmk::MemoryRowSource rows(std::span<const std::uint8_t>(data, size));
    vmk::LegacyRow row;
    std::string error;
    for (std::size_t count = 0; count <= size; ++count) {
        const vmk::RowResult result = rows.next(row, error);
        if (result != vmk::RowResult::Row)
            break;
        for (const vmk::LegacyField &field : row) {
            if (field.kind != vmk::LegacyField::Binary && field.declared != field.bytes.size())
                std::abort();
        }
    }

    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const vmk::OldFolderLine line = vmk::ParseOldFolderLine(text);
    if (line.name.size() > 99 || line.notes.size() > 999
        || line.date.size() + line.time.size() > 24)
        std::abort();
    (void)vmk::OldListPairs(line.persons);
    (void)vmk::OldListItems(line.events);
    (void)vmk::OldDateTime(line.date, line.time, 2026);
    return 0;
}
