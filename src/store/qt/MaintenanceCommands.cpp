/*
 * Runs the Verify and Compact commands on the open catalogue; each registered handler builds a
 * fresh MaintenanceCommands for one call. Both commands go through runVerification, which passes
 * the store's VMK_VerifyDatabase, with a check of the session's header image, to the
 * runWithProgress hook. The constructor fills that hook with a ProgressDialog window when none is
 * given. Compact verifies first, releases the session's records, compacts inside the progress
 * window, and then reopens the catalogue by its saved path whatever the outcome. A StatusText
 * keeps the status line up for the whole command and clears it on every return path.
 */
#include "store/qt/MaintenanceCommands.h"

#include "catalogue/HeaderImage.h"
#include "platform/CommandHost.h"
#include "platform/CommandIds.h"
#include "platform/Progress.h"
#include "platform/UserPrompt.h"
#include "shell/CatalogueSession.h"
#include "store/BlockFile.h"
#include "views/qt/ProgressDialog.h"

#include <QPointer>

namespace vmk {
namespace {

// Passes everything on and remembers whether Cancel was seen.
class CancelWatch final : public Progress
{
public:
    explicit CancelWatch(Progress &inner)
        : m_inner(inner)
    { }
    void report(const std::string &text) override { m_inner.report(text); }
    // Cancel is sticky: once the inner progress reports it, the short-circuit stops asking the
    // inner one. seen() therefore tells compact() whether Cancel was pressed at any point during
    // the run.
    bool cancelled() override
    {
        m_seen = m_seen || m_inner.cancelled();
        return m_seen;
    }
    bool seen() const { return m_seen; }

private:
    Progress &m_inner;
    bool m_seen = false;
};

// Clears the status text however the command ends.
class StatusText
{
public:
    explicit StatusText(CommandHost &host)
        : m_host(host)
    { }
    // Clearing happens by showing an empty text, so early returns still clear it, such as a failed
    // verification before compaction.
    ~StatusText() { m_host.showStatusText({}); }
    StatusText(const StatusText &) = delete;
    StatusText &operator=(const StatusText &) = delete;

    void show(std::string_view text) { m_host.showStatusText(std::string(text)); }

private:
    CommandHost &m_host;
};

} // namespace

MaintenanceCommands::MaintenanceCommands(CommandHost &host, QWidget *window,
                                         CatalogueSession &session, UserPrompt &prompt,
                                         MaintenanceHooks hooks)
    : m_host(host)
    , m_session(session)
    , m_prompt(prompt)
    , m_hooks(std::move(hooks))
{
    // The default hook holds the window through a QPointer, so a window deleted meanwhile reaches
    // ProgressDialog::Run as a null owner rather than a dangling one. Run works with int results,
    // so the bool is mapped to 1 or 0 and compared back with 1.
    if (!m_hooks.runWithProgress) {
        m_hooks.runWithProgress =
            [owner = QPointer<QWidget>(window)](const std::string &title,
                                                const std::function<bool(Progress &)> &work) {
                return ProgressDialog::Run(
                           owner, QString::fromStdString(title),
                           [&work](Progress &progress) { return work(progress) ? 1 : 0; })
                    == 1;
            };
    }
}

bool MaintenanceCommands::runVerification(const std::string &title)
{
    BlockFile &file = m_session.file();
    // VMK_VerifyDatabase passes this check to verify(), which calls it before scanning any block;
    // a false return fails verification with the text the check put in error.
    const auto checkHeader = [&file](std::string &error) {
        return CheckHeaderImage(file.headerImage(), error);
    };
    // A failure has been shown by the store with its reason.
    return m_hooks.runWithProgress(
        title, [&](Progress &progress) { return file.VMK_VerifyDatabase(progress, checkHeader); });
}

bool MaintenanceCommands::verify()
{
    if (!m_session.isOpen())
        return false;
    const LongOperation running(m_host); // a close asked for meanwhile waits for the end
    StatusText status(m_host);
    status.show(kVerifyInProgress);
    if (!runVerification("Verify"))
        return false;
    // Leaks are no failure: the file is sound, and Compact gives their space back.
    const std::string leaks = m_session.file().leaks().text();
    // The Compact hint is appended only on the branch with leaks, and only for a writable session,
    // since compact() refuses read-only catalogues.
    m_prompt.tell(
        leaks.empty() ? std::string(kVerifySuccessful)
                      : std::string(kVerifySuccessful) + "\n\n" + leaks
                + (m_session.readOnly() ? "" : "Compact Database gives their space back."));
    return true;
}

void MaintenanceCommands::compact()
{
    if (!m_session.isOpen())
        return;
    if (m_session.readOnly()) {
        m_prompt.tell(std::string(kCompactReadOnly), PromptIcon::Warning);
        return;
    }
    const LongOperation running(m_host);
    StatusText status(m_host);
    status.show(kVerifyBeforeCompact);
    if (!runVerification("Compact"))
        return;

    status.show(kCompacting);
    const std::string path = m_session.path();
    // The records in memory are released before compaction, because compaction may move the blocks
    // under them.
    m_session.releaseRecords();
    BlockFile &file = m_session.file();
    bool reopenRequired = false;
    bool cancelled = false;
    const bool compacted = m_hooks.runWithProgress("Compact", [&](Progress &progress) {
        CancelWatch watch(progress);
        const bool ok = file.VMK_CompactDatabase(watch, reopenRequired);
        // The flag is copied out inside the lambda because watch exists only for the duration of
        // that call.
        cancelled = watch.seen();
        return ok;
    });
    // On success the result is whatever text the store left in lastError. On failure that text
    // follows kCompactFailed.
    const std::string result =
        compacted ? file.lastError() : std::string(kCompactFailed) + file.lastError();
    // Always opened again: blocks may have moved under the records in memory, and the views and
    // builders let go of them above.
    m_session.openByName(path);
    m_host.refreshCommandStates();
    // A cancelled compaction still reopens the catalogue but shows no message.
    if (!cancelled)
        m_prompt.tell(result, compacted ? PromptIcon::Information : PromptIcon::Error);
}

// The handlers keep host, session and prompt by reference, so all three must outlive the host's
// handlers. Each call constructs MaintenanceCommands with default hooks.
void InstallMaintenanceCommands(CommandHost &host, QWidget *window, CatalogueSession &session,
                                UserPrompt &prompt)
{
    host.setHandler(cmd::kVerify, [&host, window, &session, &prompt] {
        MaintenanceCommands(host, window, session, prompt).verify();
    });
    host.setHandler(cmd::kCompact, [&host, window, &session, &prompt] {
        MaintenanceCommands(host, window, session, prompt).compact();
    });
}

} // namespace vmk
