/*
 * Imports picture files into the catalogue through one ImportRun. A pool of workers prepares each
 * file (decode, renditions, sound clip, date) ahead of the calling thread, which handles the files
 * one by one in the request's order: it settles name clashes, adds the record with its column
 * values, stores the prepared data and, when asked, replaces an old photo. ImportRun keeps the
 * counters and the error for the result, and the hooks hear of each added photo and each file's
 * outcome. The run stops on Cancel, on a Stop from the duplicate question, on a failure to add, or
 * on No to going on after a failed file.
 */
#include "acquire/PhotoImport.h"

#include "acquire/DuplicateName.h"
#include "acquire/OrderedWorkPool.h"
#include "acquire/PhotoFile.h"
#include "acquire/PhotoName.h"
#include "acquire/SoundClips.h"
#include "catalogue/Catalogue.h"
#include "catalogue/PhotoRecords.h"
#include "platform/Progress.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <chrono>

namespace vmk {
namespace {

// Cancel is asked for at least this often while the store waits for a worker.
constexpr std::chrono::milliseconds kPoll{100};

// How many files the workers may prepare ahead of the store. A prepared photo holds little more
// than its file (a few megabytes for a camera JPEG), so a deep queue costs little memory and
// keeps the workers busy while the store thread waits for the processor on a busy machine.
std::size_t AheadOf(unsigned workers)
{
    // For example, 2 workers give max(16, 8) = 16 photos ahead, and 8 workers give 32.
    return std::max<std::size_t>(16, std::size_t{workers} * 4);
}

// Only defaults with exactly two characters starting with "$" count as column values; importOne
// copies only these into each record.
bool IsColumnValue(const Attribute &attribute)
{
    return attribute.name.size() == 2 && attribute.name[0] == '$';
}

// The template's value of the date column, when it holds a date or a time.
bool TemplateHasDate(const std::vector<Attribute> &defaults, const ColumnDefinition &column)
{
    // Only the first default with the column's attribute name is looked at. A decoded date with
    // year 0 and time 0 counts as no date, so the import still fills the column.
    for (const Attribute &value : defaults) {
        if (value.name == column.attributeName()) {
            const DateTimeValue date = DecodeDateTimeValue(value.value);
            return date.year != 0 || date.time != 0;
        }
    }
    return false;
}

class ImportRun
{
public:
    // The request, hooks, prompt and the catalogue's file are held by reference, and m_dateColumn
    // points into the catalogue's columns, so all of them must outlive the run.
    ImportRun(Catalogue &catalogue, const ImportRequest &request, Progress &progress,
              UserPrompt &prompt, DuplicateQuestion &question, const ImportHooks &hooks)
        : m_file(catalogue.file())
        , m_request(request)
        , m_progress(progress)
        , m_prompt(prompt)
        , m_question(question)
        , m_hooks(hooks)
        , m_store{m_file, ReadStoragePolicy(catalogue.options()), prompt}
        , m_dateColumn(FirstDateColumn(catalogue))
        , m_choice(request.duplicateChoice)
    {
        m_options.policy = m_store.policy;
        m_options.dates = ReadImportDateOptions(catalogue.options());
        // The file's date is wanted only when a date column exists and the template gives it no
        // date of its own.
        m_options.wantDate =
            m_dateColumn != nullptr && !TemplateHasDate(request.defaults, *m_dateColumn);
    }

    ImportResult run()
    {
        const std::vector<std::filesystem::path> &files = m_request.files;
        const SoundClipIndex clips(files);
        // A request of 0 workers means DefaultWorkerCount().
        const unsigned workers = m_request.workers != 0 ? m_request.workers : DefaultWorkerCount();
        const PrepareOptions &options = m_options;
        // The lambda holds files, clips and options by reference, so they must stay alive until
        // the pool is destroyed at the end of run. The loop below takes one prepared photo per
        // path, so pairing path and photo depends on the pool handing results back in item order.
        OrderedWorkPool<PreparedPhoto> pool(
            files.size(), workers, AheadOf(workers), [&](std::size_t item) {
                return PreparePhotoFile(files[item], clips.clipFor(files[item]), options);
            });
        // A false from importOne ends the run with completed still false. The result keeps the
        // counts so far and, when one was set, the error.
        for (const std::filesystem::path &path : files) {
            PreparedPhoto photo;
            if (!importOne(path, pool, photo))
                return m_result;
        }
        m_result.completed = true;
        return m_result;
    }

private:
    bool cancelled() { return m_progress.cancelled(); }

    // Every file ends here exactly once with its outcome, so the three counters together count the
    // files handled.
    void done(const std::filesystem::path &path, const std::string &name, FileOutcome outcome,
              const std::string &error = {})
    {
        switch (outcome) {
        case FileOutcome::Imported:
            ++m_result.imported;
            break;
        case FileOutcome::Skipped:
            ++m_result.skipped;
            break;
        case FileOutcome::Failed:
            ++m_result.failed;
            break;
        }
        if (m_hooks.fileDone)
            m_hooks.fileDone({path, name, outcome, error});
    }

    // Keeps the reason and returns false, so callers can end importOne with a single return.
    bool stop(std::string error)
    {
        m_result.error = std::move(error);
        return false;
    }

    // A file that could not be stored: the user says whether the run goes on.
    bool failed(const std::filesystem::path &path, const std::string &name,
                const std::string &error)
    {
        // The file is counted as failed before the question. Yes goes on with the next file; any
        // other answer stops the run with this error.
        done(path, name, FileOutcome::Failed, error);
        if (m_prompt.ask(UnableToImportText(error), PromptButtons::YesNo, PromptIcon::Question)
            == PromptAnswer::Yes)
            return true;
        return stop(error);
    }

    bool importOne(const std::filesystem::path &path, OrderedWorkPool<PreparedPhoto> &pool,
                   PreparedPhoto &photo)
    {
        std::string name =
            ImportPhotoName(m_request.prefix, path.string(), m_request.appendBaseName);
        m_progress.report("Adding " + name + " to database");
        // The progress text is reported before the cancel check, so a cancel shows which file it
        // stopped at.
        if (cancelled())
            return false;
        const DuplicateResolution clash = ResolveDuplicateName(
            m_file, name, m_choice, false, m_question, m_request.duplicateTitle);
        // Stop ends the run without an error text, so the result shows a cancel rather than a
        // failure.
        if (clash.outcome == DuplicateOutcome::Stop)
            return false;
        // The prepared photo is taken even when it is not used, so the workers move on.
        if (!pool.take(photo, kPoll, [this] { return cancelled(); }))
            return false;
        // A skipped file is counted only after its prepared photo is taken, so the next file gets
        // its own photo from the pool.
        if (clash.outcome == DuplicateOutcome::Skip) {
            done(path, name, FileOutcome::Skipped);
            return true;
        }
        // Preparing failed, for example because the file did not decode; photo.error holds the
        // reason.
        if (!photo.ok)
            return failed(path, name, photo.error);

        NewPhoto record;
        // When replacing, the new record is added under a name from ReplacementName first, and
        // ReplaceRecord later settles the names of the new and the old record.
        record.name = clash.replaced ? ReplacementName(m_file, name, false) : name;
        for (const Attribute &value : m_request.defaults) {
            if (IsColumnValue(value))
                record.columnValues.push_back(value);
        }
        // The file's date replaces any template value for the date column. An unknown date (year 0
        // and time 0) leaves the template value in place.
        if (m_options.wantDate && (photo.date.year != 0 || photo.date.time != 0)) {
            const std::string key = m_dateColumn->attributeName();
            std::erase_if(record.columnValues, [&](const Attribute &a) { return a.name == key; });
            record.columnValues.push_back({key, EncodeDateTimeValue(photo.date)});
        }
        // Shows whether AddPhoto got as far as storing the renditions. A failure before that is a
        // catalogue error that stops the run at once; a failure from then on counts as one bad
        // file the user may pass over.
        bool storing = false;
        record.storeRenditions = [&](BlockFile &, DirectoryInfo &target) {
            storing = true;
            return StorePreparedPhoto(m_store, target, photo);
        };
        std::string error;
        DirectoryInfo *added = AddPhoto(m_file, record, error);
        if (added == nullptr) {
            if (!storing) {
                m_prompt.tell(UnableToAddText(error), PromptIcon::Error);
                done(path, name, FileOutcome::Failed, error);
                return stop(error);
            }
            return failed(path, name, error);
        }
        // The photo counts as imported only after the old one is replaced, so added and fileDone
        // come after that step.
        if (clash.replaced
            && !ReplaceRecord(m_file, clash.replaced, *added, name, m_hooks.removing, error)) {
            // The new photo is gone again, or kept under its temporary name; an old photo that
            // could not be deleted is still there and goes back into the list.
            if (m_file.VMK_FindRecord(record.name, false) == added && m_hooks.added)
                m_hooks.added(*added);
            if (m_file.VMK_FindRecord(name, false) == clash.replaced && m_hooks.added)
                m_hooks.added(*clash.replaced);
            done(path, name, FileOutcome::Failed, error);
            return stop(error);
        }
        if (m_hooks.added)
            m_hooks.added(*added);
        done(path, name, FileOutcome::Imported);
        return true;
    }

    BlockFile &m_file;
    const ImportRequest &m_request;
    Progress &m_progress;
    UserPrompt &m_prompt;
    DuplicateQuestion &m_question;
    const ImportHooks &m_hooks;
    RenditionStore m_store;
    // Null when the catalogue has no date-and-time column. wantDate is then false, so importOne
    // never reads through it.
    const ColumnDefinition *m_dateColumn;
    PrepareOptions m_options;
    // Starts as the request's duplicate choice.
    int m_choice;
    ImportResult m_result;
};

} // namespace

const ColumnDefinition *FirstDateColumn(const Catalogue &catalogue)
{
    // Columns are searched in the catalogue's order, so the first kDateTime column is the one
    // chosen.
    for (const ColumnDefinition &column : catalogue.columns()) {
        if (column.type == kDateTime)
            return &column;
    }
    return nullptr;
}

std::optional<Attribute> ImportDateDefault(const Catalogue &catalogue,
                                           const std::filesystem::path &path)
{
    const ColumnDefinition *column = FirstDateColumn(catalogue);
    if (column == nullptr)
        return std::nullopt;
    const DateTimeValue date = ImportDateTime(path, ReadImportDateOptions(catalogue.options()));
    // A date equal to a default-built DateTimeValue stands for no known date.
    if (date == DateTimeValue{})
        return std::nullopt;
    return Attribute{column->attributeName(), EncodeDateTimeValue(date)};
}

std::string UnableToAddText(const std::string &error)
{
    return "Unable to add photo.\nError message = " + error;
}

std::string UnableToImportText(const std::string &error)
{
    return "Unable to import photo\n" + error + "\nDo you wish to continue with other photos?";
}

std::string ImportErrorText(const std::string &error)
{
    return "Error in adding photos to database.\nError Message=" + error;
}

ImportResult ImportPhotoFiles(Catalogue &catalogue, const ImportRequest &request,
                              Progress &progress, UserPrompt &prompt, DuplicateQuestion &question,
                              const ImportHooks &hooks)
{
    // The ImportRun is a temporary that lives until run returns, which covers all the references
    // it holds.
    return ImportRun(catalogue, request, progress, prompt, question, hooks).run();
}

} // namespace vmk
