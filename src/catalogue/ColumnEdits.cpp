/*
 * Applies column edits to an open, writable catalogue and keeps memory and header in step. Each
 * edit changes the column list, writes the header, and on a failed write puts the list back as it
 * was. A column's value-list builder is restarted only after a successful write, and a deletion
 * stops the builder before the column leaves the list.
 */
#include "catalogue/ColumnEdits.h"

#include "catalogue/Catalogue.h"
#include "catalogue/ColumnForms.h"
#include "platform/Progress.h"
#include "store/BlockFile.h"

namespace vmk {
namespace {

// Progress lines are cheap but not free: one every this many photos.
constexpr std::size_t kReportEvery = 256;

// A closed database gets the same read-only message as a read-only one.
bool Writable(Catalogue &catalogue, std::string &message)
{
    if (catalogue.file().isOpen() && !catalogue.file().readOnly())
        return true;
    message = std::string(kColumnsReadOnly);
    return false;
}

} // namespace

bool CanAddColumn(const Catalogue &catalogue, std::string &message)
{
    if (catalogue.columns().size() < kMaxColumns)
        return true;
    message = std::string(kOnly15Columns);
    return false;
}

bool AddColumn(Catalogue &catalogue, const ColumnDefinition &column, std::string &message)
{
    if (!Writable(catalogue, message) || !CanAddColumn(catalogue, message))
        return false;
    ColumnList &columns = catalogue.columns();
    columns.push_back(column);
    // The stored copy gets its own empty list, so it shares nothing with the list of the column
    // passed in.
    columns.back().values = std::make_shared<SelectionList>();
    if (!catalogue.VMK_WriteHeader()) {
        message = catalogue.lastError();
        // Undoes the append so the list again matches the header on file; no builder has been
        // started yet.
        columns.pop_back();
        return false;
    }
    catalogue.restartBuilder(columns.back());
    return true;
}

bool ChangeColumn(Catalogue &catalogue, std::size_t index, const ColumnDefinition &column,
                  std::string &message)
{
    ColumnList &columns = catalogue.columns();
    if (index >= columns.size() || !Writable(catalogue, message))
        return false;
    ColumnDefinition &stored = columns[index];
    const ColumnDefinition before = stored;
    // The value list survives the assignment, since the values on file are keyed by the
    // identifier.
    const auto values = stored.values;
    stored = column;
    stored.values = values;
    if (!catalogue.VMK_WriteHeader()) {
        message = catalogue.lastError();
        // before also holds the old list pointer, so the restore brings back the column exactly.
        stored = before;
        return false;
    }
    catalogue.restartBuilder(stored);
    return true;
}

std::string DeleteColumnQuestion(std::string_view name)
{
    return "Confirm delete of " + std::string(name) + " and all associated data";
}

bool DeleteColumn(Catalogue &catalogue, std::size_t index, Progress &progress, std::string &message)
{
    ColumnList &columns = catalogue.columns();
    if (index >= columns.size() || !Writable(catalogue, message))
        return false;
    const std::string name = columns[index].name;
    const std::string attribute = columns[index].attributeName();
    BlockFile &file = catalogue.file();
    const std::size_t total = file.photos().size();
    std::size_t done = 0;
    for (const auto &photo : file.photos()) {
        // Cancel is checked and progress shown at photos 0, 256, 512 and so on; with 600 photos
        // there are three reports, and a cancel between them takes effect only at the next one.
        if (done % kReportEvery == 0) {
            if (progress.cancelled()) {
                message = "Deleting column " + name + " was cancelled; the column is kept";
                // Values already removed from earlier photos stay removed; only the column itself
                // is kept.
                return false;
            }
            progress.report("Deleting the values of " + name + ": " + std::to_string(done) + " of "
                            + std::to_string(total));
        }
        ++done;
        if (!file.RemoveAttribute(attribute, *photo, true)) {
            message = "Unable to delete the values of column " + name + " from " + photo->name
                + "\nError message = " + file.lastError();
            return false;
        }
    }
    // The builder is stopped and joined before the column is moved out of the list, so it never
    // works on a column being erased.
    catalogue.stopBuilder(columns[index].identifier);
    ColumnDefinition removed = std::move(columns[index]);
    columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(index));
    if (!catalogue.VMK_WriteHeader()) {
        message = catalogue.lastError();
        // On a failed header write the column goes back to its old position and its builder is
        // started again, although the photos' values are already gone.
        columns.insert(columns.begin() + static_cast<std::ptrdiff_t>(index), std::move(removed));
        catalogue.restartBuilder(columns[index]);
        return false;
    }
    return true;
}

} // namespace vmk
