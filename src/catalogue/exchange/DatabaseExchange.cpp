/*
 * Runs the three record exchanges between catalogues: exporting chosen photos and the layouts into
 * another file, importing a whole catalogue into the open one, and copying photos dropped from
 * another catalogue. Each one opens the other file with in-memory settings and builds an Exchange
 * over a StoredRenditionService. It then matches columns, writes the target header so added
 * columns are saved, and hands the records to RecordCopies. RecordCopies copies them in batches,
 * making each batch's pictures on worker threads first. Import and drop then restart the target's
 * selection lists and write the header again, while export closes the file it opened and deletes
 * one it created when the run fails.
 */
#include "catalogue/exchange/DatabaseExchange.h"

#include "acquire/OrderedWorkPool.h"
#include "catalogue/Catalogue.h"
#include "platform/Progress.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"
#include "store/BlockFile.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>

namespace vmk {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kReadOnlyTarget =
    "Export database cannot be opened for read/write access\nPossible causes are:\n1) the "
    "database is already open in another window\n2)the database is on a read only device\n3) "
    "the database attributes are read only";
constexpr std::string_view kColumnMatchFailed =
    "Error in column matching routine.\nUnable to continue export";
constexpr std::string_view kOpenIntoItself =
    "The open database cannot be exchanged with itself; choose another file.";

// With an error code, a path that does not exist compares as not the same instead of throwing, so
// a new export target passes.
bool SameFile(const std::string &a, const std::string &b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// Copies records one by one until the list ends, the user cancels or a copy fails.
// The photos are taken in batches: the pictures their make steps read are read first, then
// made on the import's worker pool while the store waits, and stored as each photo is copied.
class RecordCopies
{
public:
    RecordCopies(Exchange &exchange, StoredRenditionService &renditions, Progress &progress,
                 const ExchangeHooks &hooks, ExchangeResult &result)
        : m_exchange(exchange)
        , m_renditions(renditions)
        , m_progress(progress)
        , m_hooks(hooks)
        , m_result(result)
    { }

    // False when the run ends here; failure then holds the copy's error (empty for Cancel).
    bool copy(const std::vector<DirectoryInfo *> &records, bool isLayout,
              const std::function<std::string(const std::string &)> &progressText,
              std::string &failure)
    {
        // Example: 4 workers give batches of 16 records; the last batch holds what remains.
        const std::size_t batch = std::size_t{DefaultWorkerCount()} * 4;
        for (std::size_t first = 0; first < records.size(); first += batch) {
            const std::span<DirectoryInfo *const> part(records.data() + first,
                                                       std::min(batch, records.size() - first));
            // Layouts have no make steps, so only photo batches are prepared; a cancel while
            // preparing ends the run as cancelled.
            if (!isLayout && !prepareMakes(part)) {
                m_result.cancelled = true;
                return false;
            }
            const bool goOn = copyEach(part, isLayout, progressText, failure);
            // Prepared files are keyed by record address, so they are dropped after each batch,
            // any left unused by an early stop included.
            m_renditions.clearPrepared();
            if (!goOn)
                return false;
        }
        return true;
    }

private:
    // One make step: the source record, the step, the bytes read from its slot and the extension
    // naming their format.
    struct MakeJob
    {
        const DirectoryInfo *source;
        RenditionStep step;
        std::vector<std::uint8_t> stored;
        std::string extension;
    };

    // Makes the renditions of the part's make steps on worker threads; false on Cancel.
    bool prepareMakes(std::span<DirectoryInfo *const> part)
    {
        std::vector<MakeJob> jobs;
        BlockFile &source = m_exchange.source.file();
        for (DirectoryInfo *record : part) {
            bool noPictures = false;
            // The same planning CopyRecord does later, so the prepared slots are the ones its make
            // steps look up.
            for (const RenditionStep &step :
                 RenditionStepsFor(m_exchange, *record, false, noPictures)) {
                if (step.kind != RenditionStep::Make)
                    continue;
                // For the original, the source's own type names the format; other slots are read
                // as JPEG.
                MakeJob job{record, step, {}, step.from == 1 ? OriginalType(*record) : "jpg"};
                // A picture that cannot be read is left to the copy, which reports it.
                if (source.VMK_GetFile(step.from, job.stored, *record))
                    jobs.push_back(std::move(job));
            }
        }
        // With none or one make, nothing is prepared and the copy makes it itself.
        if (jobs.size() < 2)
            return true; // one picture is made as fast in the copy itself
        // Copied out of the service for use by the worker threads.
        const StoragePolicy policy = m_renditions.targetPolicy();
        using Made = std::optional<std::vector<std::uint8_t>>;
        OrderedWorkPool<Made> pool(
            jobs.size(), DefaultWorkerCount(), jobs.size(), [&](std::size_t item) {
                MakeJob &job = jobs[item];
                Made made = MakeRenditionFile(policy, job.step, job.stored, job.extension);
                // Frees each job's source bytes as soon as its picture is made, so a batch's
                // memory falls as work goes on.
                job.stored = {};
                return made;
            });
        // Each take is paired with the job at the same position; it is given 100 ms and the
        // progress cancel check, and its false return ends the preparing as a cancel.
        for (const MakeJob &job : jobs) {
            Made made;
            if (!pool.take(made, std::chrono::milliseconds(100),
                           [this] { return m_progress.cancelled(); }))
                return false;
            // A picture that failed to make is not prepared, so the copy tries the make again and
            // reports the failure itself.
            if (made)
                m_renditions.prepare(*job.source, job.step.to, std::move(*made));
        }
        return true;
    }

    bool copyEach(std::span<DirectoryInfo *const> records, bool isLayout,
                  const std::function<std::string(const std::string &)> &progressText,
                  std::string &failure)
    {
        for (DirectoryInfo *record : records) {
            // The text is shown before the cancel check, so a cancel pressed during the previous
            // copy takes effect before this record.
            m_progress.report(progressText(record->name));
            if (m_progress.cancelled()) {
                m_result.cancelled = true;
                return false;
            }
            const CopyResult copied = CopyRecord(m_exchange, *record, isLayout);
            // The hook sees every outcome, failed and cancelled ones included.
            if (m_hooks.recordDone)
                m_hooks.recordDone(copied, isLayout);
            switch (copied.outcome) {
            case CopyOutcome::Replaced:
                ++m_result.replaced;
                // A replaced record also counts as copied.
                [[fallthrough]];
            case CopyOutcome::Copied:
                ++m_result.copied;
                // Only photos go to the added hook; copied.record is set for both Copied and
                // Replaced.
                if (!isLayout && m_hooks.added)
                    m_hooks.added(*copied.record);
                break;
            case CopyOutcome::Skipped:
                ++m_result.skipped;
                break;
            case CopyOutcome::Cancelled:
                m_result.cancelled = true;
                return false;
            case CopyOutcome::Failed:
                failure = copied.error;
                return false;
            }
        }
        return true;
    }

    Exchange &m_exchange;
    StoredRenditionService &m_renditions;
    Progress &m_progress;
    const ExchangeHooks &m_hooks;
    ExchangeResult &m_result;
};

// Borrowed pointers; the list keeps owning the records.
std::vector<DirectoryInfo *> Records(const RecordList &list)
{
    std::vector<DirectoryInfo *> records;
    records.reserve(list.size());
    for (const std::unique_ptr<DirectoryInfo> &record : list)
        records.push_back(record.get());
    return records;
}

// One export; m_settings and m_file are declared before m_target, so both are built before the
// catalogue that uses them.
class ExportRun
{
public:
    ExportRun(Catalogue &source, const ExportRequest &request, Progress &progress,
              UserPrompt &prompt, DuplicateQuestion &question, const ExchangeHooks &hooks)
        : m_source(source)
        , m_request(request)
        , m_progress(progress)
        , m_prompt(prompt)
        , m_question(question)
        , m_hooks(hooks)
        , m_file(prompt)
        , m_target(m_file, m_settings, SettingsMirror::Off)
    {
        if (request.targetWriteHook)
            m_file.setWriteHook(request.targetWriteHook);
    }

    ExchangeResult run()
    {
        const std::string &path = m_request.targetPath;
        // Checked before anything is removed or created, so the source itself is never touched as
        // a target.
        if (SameFile(path, m_source.file().path()))
            return refuse(std::string(kOpenIntoItself));
        const fs::path folder = fs::path(path).parent_path();
        std::error_code ec;
        // An empty parent, as for a bare file name, is not checked.
        if (!folder.empty() && !fs::is_directory(folder, ec))
            return refuse("Directory path specified does not exist");
        bool exists = fs::exists(path, ec);
        // settleExisting may remove the file and clear exists, turning the run into creating a new
        // file.
        if (exists && !settleExisting(exists))
            return m_result;
        if (!(exists ? openExisting() : createNew()))
            return m_result;

        std::string error;
        // Both openExisting and createNew call startRenditions on success, so m_renditions holds a
        // value here.
        Exchange exchange{m_source,
                          m_target,
                          m_request.choices,
                          {},
                          m_request.duplicateChoice,
                          m_question,
                          m_prompt,
                          m_renditions.value(),
                          m_hooks.removing};
        // fail() deletes a file this run created; the matching error, e.g. kTooManyColumns, goes
        // on its own line.
        if (!MatchColumns(m_source, m_target, m_prompt, exchange.columns, error)) {
            return fail(std::string(kColumnMatchFailed) + (error.empty() ? "" : "\n" + error));
        }
        // Saves the columns MatchColumns appended before any record refers to them.
        if (!m_target.VMK_WriteHeader())
            return fail("Unable to save system information.\n Error Message = "
                        + m_target.lastError());

        RecordCopies copies(exchange, m_renditions.value(), m_progress, m_hooks, m_result);
        const auto photoText = [](const std::string &name) {
            return "Files for " + name + "\nbeing copied";
        };
        const auto layoutText = [](const std::string &name) {
            return "Print Layout " + name + "\nis  being copied";
        };
        // Layouts go only when chosen and only after every photo batch went through; error holds
        // the failing copy's message.
        if (!copies.copy(m_request.photos, false, photoText, error)
            || (m_request.choices.layouts
                && !copies.copy(Records(m_source.file().layouts()), true, layoutText, error))) {
            // A cancel keeps what was copied so far, even in a file this run created, and shows no
            // message.
            if (m_result.cancelled) {
                m_target.close();
                return m_result;
            }
            return fail(ExportFailedText(error, m_source.file().lastError()));
        }
        m_target.close();
        m_result.completed = true;
        return m_result;
    }

private:
    ExchangeResult refuse(std::string text)
    {
        m_prompt.tell(text, PromptIcon::Error);
        m_result.error = std::move(text);
        return m_result;
    }

    // Closes the target; one this run created is deleted, one that existed keeps what was
    // copied, and the message says which.
    ExchangeResult fail(std::string text)
    {
        m_target.close();
        if (m_created) {
            std::error_code ec;
            fs::remove(m_request.targetPath, ec);
        } else if (m_result.copied != 0) {
            text +=
                "\n\nThe records copied before the failure stay in " + m_request.targetPath + ".";
        }
        return refuse(std::move(text));
    }

    bool settleExisting(bool &exists)
    {
        // Ask puts the question: Yes replaces the file, No exports into it, Cancel ends the run as
        // cancelled without a message.
        ExistingTarget choice = m_request.existing;
        if (choice == ExistingTarget::Ask) {
            const PromptAnswer answer =
                m_prompt.ask(ExistingTargetQuestion(), PromptButtons::YesNoCancel);
            if (answer == PromptAnswer::Cancel) {
                m_result.cancelled = true;
                return false;
            }
            choice = answer == PromptAnswer::Yes ? ExistingTarget::Replace : ExistingTarget::Into;
        }
        if (choice == ExistingTarget::Replace) {
            std::error_code ec;
            // The existing file is removed before a new one is created; when removal fails, the
            // run ends with the message and the file stays.
            if (!fs::remove(m_request.targetPath, ec)) {
                refuse("Unable to create/open new export library\nError msg = " + ec.message());
                return false;
            }
            exists = false;
        }
        return true;
    }

    void startRenditions()
    {
        // The policy comes from the target's own options, read once it is open, so made pictures
        // follow the target; m_renditions keeps a reference to *m_store, so the store is set
        // first.
        m_store.emplace(RenditionStore{m_file, ReadStoragePolicy(m_target.options()), m_prompt});
        m_renditions.emplace(m_source.file(), *m_store);
    }

    bool openExisting()
    {
        if (!m_target.open(m_request.targetPath, ValueLists::Skip)) {
            refuse("Unable to create/open new export library\nError msg = " + m_target.lastError());
            return false;
        }
        // Read-only is known only after opening, so the file is closed before the refusal.
        if (m_file.readOnly()) {
            m_target.close();
            refuse(std::string(kReadOnlyTarget));
            return false;
        }
        startRenditions();
        return true;
    }

    // A new file with the source's header image, so it has the source's columns and options.
    bool createNew()
    {
        const bool opened = m_file.VMK_OpenDatabase(m_request.targetPath, true);
        // Read before the checks below, so fail() removes a file this call created even when
        // writing its header fails.
        m_created = m_file.createdFile();
        // The source's header image is written, then read back into m_target so the catalogue has
        // the copied columns and options.
        if (!opened || !m_file.VMK_WriteHeader(m_source.file().headerImage())
            || !m_target.VMK_ReadHeader()) {
            // The catalogue's error is preferred; when it has none, the failure came from the file
            // itself.
            const std::string error =
                m_target.lastError().empty() ? m_file.lastError() : m_target.lastError();
            fail("Unable to create/open new export library\nError msg = " + error);
            return false;
        }
        startRenditions();
        return true;
    }

    Catalogue &m_source;
    const ExportRequest &m_request;
    Progress &m_progress;
    UserPrompt &m_prompt;
    DuplicateQuestion &m_question;
    const ExchangeHooks &m_hooks;
    MemorySettingsStore m_settings;
    BlockFile m_file;
    Catalogue m_target;
    std::optional<RenditionStore> m_store;
    std::optional<StoredRenditionService> m_renditions;
    bool m_created = false;
    ExchangeResult m_result;
};

} // namespace

std::string ExistingTargetQuestion()
{
    return "Database name already exists, select an option:\n\n  Replace existing "
           "library(\"Yes\"),\n  Export to existing library(\"No\") or\n  Cancel";
}

std::string ExportFailedText(const std::string &targetError, const std::string &sourceError)
{
    return "Export Database failed.\n Error Msgs = " + targetError + " - " + sourceError;
}

std::string ImportFailedText(const std::string &error)
{
    return "Error copying photos between database.\nError=" + error + "\nImport operation aborted.";
}

ExchangeResult ExportDatabase(Catalogue &source, const ExportRequest &request, Progress &progress,
                              UserPrompt &prompt, DuplicateQuestion &question,
                              const ExchangeHooks &hooks)
{
    // The run object lives only for this call, its target file and catalogue with it.
    return ExportRun(source, request, progress, prompt, question, hooks).run();
}

ExchangeResult ImportDatabase(Catalogue &target, const std::string &sourcePath, int duplicateChoice,
                              Progress &progress, UserPrompt &prompt, DuplicateQuestion &question,
                              const ExchangeHooks &hooks)
{
    ExchangeResult result;
    const auto refuse = [&](std::string text) {
        prompt.tell(text, PromptIcon::Error);
        result.error = std::move(text);
        return result;
    };
    BlockFile &targetFile = target.file();
    if (targetFile.readOnly())
        return refuse("Database is read only, Import is not possible");
    if (SameFile(sourcePath, targetFile.path()))
        return refuse(std::string(kOpenIntoItself));
    // Written before the source is opened, so a target whose header cannot be saved is refused
    // before any work.
    if (!target.VMK_WriteHeader())
        return refuse(target.lastError());

    MemorySettingsStore settings;
    BlockFile sourceFile(prompt);
    // Backed by a settings store that lives only for this call.
    Catalogue source(sourceFile, settings, SettingsMirror::Off);
    if (!source.open(sourcePath, ValueLists::Skip))
        return refuse(source.lastError());

    RenditionStore store{targetFile, ReadStoragePolicy(target.options()), prompt};
    StoredRenditionService renditions(sourceFile, store);
    // The defaults copy every rendition, the sound and the layouts.
    CopyChoices everything;
    Exchange exchange{source, target,     everything,    {}, duplicateChoice, question,
                      prompt, renditions, hooks.removing};
    std::string error;
    if (!MatchColumns(source, target, prompt, exchange.columns, error)) {
        // An empty error means a user answer ended the matching, reported as a cancel without a
        // message.
        if (error.empty())
            result.cancelled = true;
        else
            refuse(error);
        return result;
    }
    if (!target.VMK_WriteHeader())
        return refuse(target.lastError());

    RecordCopies copies(exchange, renditions, progress, hooks, result);
    const auto photoText = [](const std::string &name) {
        return "Files for " + name + " being copied";
    };
    const auto layoutText = [](const std::string &name) {
        return "Print Layout " + name + " being copied";
    };
    // Layouts run only after every photo was copied; the && stops at the first failing or
    // cancelled part.
    const bool copiedAll = copies.copy(Records(sourceFile.photos()), false, photoText, error)
        && copies.copy(Records(sourceFile.layouts()), true, layoutText, error);
    // The source is closed before the lists are restarted, after a failure too.
    source.close();
    // A cancel, or a stop without error text, shows nothing.
    if (!copiedAll && !result.cancelled && !error.empty())
        refuse(ImportFailedText(error));

    // restartBuilder is called for each selection column even after a failed or cancelled copy.
    for (const ColumnDefinition &column : target.columns()) {
        if (column.isSelection()) {
            progress.report("List of " + column.name + " being updated");
            target.restartBuilder(column);
        }
    }
    // A failed header write is reported only when no earlier error was.
    if (!target.VMK_WriteHeader() && result.error.empty())
        refuse(target.lastError());
    // completed needs both copies to have gone through and no error on the way.
    result.completed = copiedAll && result.error.empty();
    return result;
}

std::string DropAbortedText(const std::string &reason)
{
    return "Unable to copy photos, drag/drop aborted" + (reason.empty() ? "" : "\n" + reason);
}

ExchangeResult CopyDroppedPhotos(Catalogue &target, const std::string &sourcePath,
                                 std::span<const std::string> names, Progress &progress,
                                 UserPrompt &prompt, DuplicateQuestion &question,
                                 const ExchangeHooks &hooks)
{
    ExchangeResult result;
    const auto refuse = [&](const std::string &reason) {
        result.error = DropAbortedText(reason);
        prompt.tell(result.error, PromptIcon::Error);
        return result;
    };
    BlockFile &targetFile = target.file();
    // A read-only target or a drop from the same file returns an empty result: no message, not
    // completed.
    if (targetFile.readOnly() || SameFile(sourcePath, targetFile.path()))
        return result; // a drop the window does not take
    MemorySettingsStore settings;
    BlockFile sourceFile(prompt);
    Catalogue source(sourceFile, settings, SettingsMirror::Off);
    if (!source.open(sourcePath, ValueLists::Skip))
        return refuse(source.lastError());

    RenditionStore store{targetFile, ReadStoragePolicy(target.options()), prompt};
    StoredRenditionService renditions(sourceFile, store);
    CopyChoices everything;
    // Duplicate choice 0: the first clash asks.
    Exchange exchange{source, target,     everything,    {}, 0, question,
                      prompt, renditions, hooks.removing};
    std::string error;
    if (!MatchColumns(source, target, prompt, exchange.columns, error)) {
        source.close();
        if (error.empty()) {
            result.cancelled = true;
            return result;
        }
        return refuse(error);
    }
    if (!target.VMK_WriteHeader()) {
        source.close();
        return refuse(target.lastError());
    }
    std::vector<DirectoryInfo *> photos;
    // Names with no photo record in the source are passed over.
    for (const std::string &name : names) {
        if (DirectoryInfo *photo = sourceFile.VMK_FindRecord(name, false))
            photos.push_back(photo);
    }
    RecordCopies copies(exchange, renditions, progress, hooks, result);
    // Only photos are copied; the layouts flag of the defaults plays no part here.
    const bool copiedAll = copies.copy(
        photos, false,
        [](const std::string &name) { return "Files for " + name + " being copied"; }, error);
    source.close();
    // A copy failure returns here, before the lists are restarted and the header written again.
    if (!copiedAll && !result.cancelled && !error.empty())
        return refuse(error);
    for (const ColumnDefinition &column : target.columns()) {
        if (column.isSelection())
            target.restartBuilder(column);
    }
    if (!target.VMK_WriteHeader())
        return refuse(target.lastError());
    // completed follows the copies alone, since a failed header write has already returned.
    result.completed = copiedAll;
    return result;
}

} // namespace vmk
