/*
 * Runs a modal send window: the constructor builds the stage field, progress bar and Cancel
 * button, then a single-shot timer calls run from the event loop. run composes the message
 * synchronously with MimeComposer, pumping events between steps so a Cancel can be seen, then
 * hands the text and address list to an SmtpSession carried by an SmtpTransport. Transport signals
 * feed setStage, the log and onCredentialsNeeded, and its finished signal is queued into end,
 * which closes the dialog exactly once. Three flags tie the paths together: m_running marks that
 * run has begun, m_cancelled records a Cancel, and m_ended turns later calls to end, run and
 * onCredentialsNeeded into no-ops.
 */
#include "mail/qt/SmtpSender.h"

#include "mail/qt/CredentialsDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vmk {
namespace {

// run is called this long after construction, from the event loop, so the constructor returns and
// the window can be shown before the blocking compose starts.
constexpr int kStartDelayMs = 250;
// Progress steps per inline photo, per attachment and for the fixed stages while composing: 2
// photos and 1 attachment give a range of 20*2 + 40*1 + 8 = 88.
constexpr int kPhotoSteps = 20;
constexpr int kAttachmentSteps = 40;
constexpr int kFixedSteps = 8;

} // namespace

SmtpSender::SmtpSender(MailDraft draft, SmtpSenderServices services, QWidget *parent)
    : QDialog(parent)
    , m_draft(std::move(draft))
    , m_services(std::move(services))
    , m_settings(ReadMailSettings(m_services.settings))
    , m_stageField(new QLineEdit(this))
    , m_progress(new QProgressBar(this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
{
    setWindowTitle(tr("Send E-Mail"));
    setModal(true);
    m_stageField->setReadOnly(true);
    m_stageField->setFocusPolicy(Qt::NoFocus);
    m_stageField->setObjectName(QStringLiteral("stage"));
    m_progress->setTextVisible(false);
    // A one-step range until run sets the real one from the draft's photos and attachments.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_cancelButton->setObjectName(QStringLiteral("cancel"));
    // Cancel goes through the overridden reject, so it cancels the send rather than only closing
    // the window.
    connect(m_cancelButton, &QPushButton::clicked, this, &SmtpSender::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Sending E-Mail message in process"), this));
    layout->addWidget(m_stageField);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    // A log is opened only when the settings ask for one; an empty logPath in the services falls
    // back to the default path.
    if (m_settings.log) {
        const std::filesystem::path path =
            m_services.logPath.empty() ? DefaultMailLogPath() : m_services.logPath;
        m_log.open(path);
    }

    m_startTimer.setSingleShot(true);
    connect(&m_startTimer, &QTimer::timeout, this, &SmtpSender::run);
    m_startTimer.start(kStartDelayMs);
}

SmtpSender::~SmtpSender() = default;

void SmtpSender::log(const std::string &line)
{
    m_log.line(line);
}

void SmtpSender::setStage(const QString &stage, bool advances)
{
    m_stageField->setText(stage);
    // An advancing stage moves the bar by one but never past its maximum, so stages beyond the
    // estimate leave it full.
    if (advances && m_progress->value() < m_progress->maximum())
        m_progress->setValue(m_progress->value() + 1);
    // repaint paints at once, because the compose steps in run block the event loop between
    // updates.
    m_stageField->repaint();
}

void SmtpSender::reject()
{
    // Once ended, reject only closes the dialog and leaves the send alone.
    if (m_ended) {
        QDialog::reject();
        return;
    }
    // A second Cancel while one is pending is ignored.
    if (m_cancelled)
        return;
    m_cancelled = true;
    // With a transport running, the session handles the cancel and end arrives later through the
    // finished signal.
    if (m_transport) {
        m_transport->cancel(); // ends through finished()
        return;
    }
    setStage(QString::fromUtf8(stage::kCancelling.data(),
                               static_cast<qsizetype>(stage::kCancelling.size())),
             false);
    // If the start timer has not fired yet, nothing is under way, so the send ends at once as
    // cancelled and run will return on m_ended.
    if (!m_running)
        end(SmtpStatus{}, true);
    // While composing, the flag is seen after the current step.
}

bool SmtpSender::composeAndCheck()
{
    // Processing pending events lets a Cancel click reach reject between compose steps; false
    // means the user cancelled.
    QApplication::processEvents();
    return !m_cancelled;
}

void SmtpSender::run()
{
    // reject may already have ended the send before the start timer fired.
    if (m_ended)
        return;
    m_running = true;
    const int photos = static_cast<int>(m_draft.inlinePhotos.size());
    const int attachments = static_cast<int>(m_draft.attachments.size());
    m_progress->setRange(0, kPhotoSteps * photos + kAttachmentSteps * attachments + kFixedSteps);
    m_progress->setValue(0);

    const auto qt = [](std::string_view text) {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    };
    setStage(qt(stage::kResolvingNames));
    MimeComposer composer(m_draft, m_services.clock, ClockIdSource(m_services.clock),
                          m_services.addressBook, m_services.prompt);
    // Declined name resolution ends as a cancel, so no error is shown.
    if (composer.composeHeaders() == ResolveResult::Declined)
        return end(SmtpStatus{}, true);
    if (!composeAndCheck())
        return end(SmtpStatus{}, true);
    // An address list of fewer than two entries ends with the no-recipients error, recorded
    // against the stage shown at that moment.
    if (composer.addressList().size() < 2)
        return end(SmtpStatus{smtp::kNoRecipients, m_stageField->text().toStdString(),
                              std::string(kNoRecipientsText)},
                   false);
    composer.composeBody();
    if (!composeAndCheck())
        return end(SmtpStatus{}, true);
    if (photos + attachments > 0)
        setStage(qt(stage::kPreparingPhotos));
    if (photos > 0) {
        composer.composeInlineImages();
        if (!composeAndCheck())
            return end(SmtpStatus{}, true);
    }
    if (attachments > 0) {
        composer.composeAttachments();
        if (!composeAndCheck())
            return end(SmtpStatus{}, true);
    }
    m_message = composer.text();
    m_addressList = composer.addressList();
    // The range is rescaled for sending: one step per kPieceSize bytes of message plus the fixed
    // stages, so a message of 10 full pieces gives 18.
    m_progress->setRange(
        0, static_cast<int>(m_message.size() / SmtpSession::kPieceSize) + kFixedSteps);
    m_progress->setValue(0);

    SmtpEndpoint endpoint;
    std::string host;
    int port = m_settings.port;
    // port starts as the settings' port and is passed for ParseServerAddress to fill along with
    // host; an unparsable address ends with server-not-found before any socket exists.
    if (!ParseServerAddress(m_settings.serverAddress, host, port))
        return end(SmtpStatus{smtp::kServerNotFound, std::string(stage::kConnectingNetwork),
                              m_settings.serverAddress},
                   false);
    endpoint.host = QString::fromStdString(host);
    endpoint.port = static_cast<quint16>(port);
    endpoint.security = m_settings.security;
    // The settings hold seconds and the endpoint milliseconds, so 30 becomes 30000.
    endpoint.timeoutMs = m_settings.timeoutSeconds * 1000;
    endpoint.extraCaCertificates = m_services.extraCaCertificates;

    SmtpSessionOptions options;
    options.helloName = LocalHelloName();
    options.security = m_settings.security;
    options.allowUnencryptedPassword = m_settings.allowUnencryptedPassword;
    options.blindCopyToSender = m_settings.blindCopyToSender;
    // m_transport holds this session by reference; being declared after m_session, it is destroyed
    // first.
    m_session = std::make_unique<SmtpSession>(options, m_addressList, m_message);
    m_transport = std::make_unique<SmtpTransport>(endpoint, *m_session);
    connect(m_transport.get(), &SmtpTransport::stageChanged, this, &SmtpSender::setStage);
    connect(m_transport.get(), &SmtpTransport::logLine, this,
            [this](const QString &line) { log(line.toStdString()); });
    // Both come from inside socket signals: handled once those have returned.
    connect(
        m_transport.get(), &SmtpTransport::credentialsNeeded, this,
        [this] { onCredentialsNeeded(); }, Qt::QueuedConnection);
    connect(m_transport.get(), &SmtpTransport::finished, this,
            [this](const SmtpStatus &status, bool cancelled) {
                // status is captured by value in the posted call, so it stays valid after the
                // signal's own argument is gone.
                QMetaObject::invokeMethod(
                    this, [this, status, cancelled] { end(status, cancelled); },
                    Qt::QueuedConnection);
            });
    // start returns at once; the rest of the send runs from socket and timer events.
    m_transport->start();
}

void SmtpSender::onCredentialsNeeded()
{
    // A queued request can arrive after the send has ended; it is dropped then.
    if (!m_transport || m_ended)
        return;
    MailSettings account = m_settings;
    std::string password;
    // A stored password is looked up only when a user name is already set; a missing entry reads
    // as empty.
    if (!account.logonUser.empty())
        password = m_services.vault.read(account.passwordAccount()).value_or(std::string());
    // Either part missing means asking: through askCredentials when the services supply one,
    // otherwise through the modal CredentialsDialog.
    if (account.logonUser.empty() || password.empty()) {
        std::optional<MailCredentials> given;
        if (m_services.askCredentials) {
            given = m_services.askCredentials(account.serverAddress, account.logonUser);
        } else {
            CredentialsDialog dialog(QString::fromStdString(account.serverAddress),
                                     QString::fromStdString(account.logonUser), m_services.prompt,
                                     this);
            if (dialog.exec() == QDialog::Accepted)
                given = MailCredentials{dialog.user().toStdString(),
                                        dialog.password().toStdString(), dialog.keep()};
        }
        // A declined request still answers the transport, with empty texts, so the session always
        // gets a reply.
        if (!given) {
            m_transport->provideCredentials({}, {});
            return;
        }
        account.logonUser = given->user;
        password = given->password;
        if (given->keep && !account.logonUser.empty() && !password.empty()) {
            // The user name goes to the settings, the password only to the keyring.
            m_services.settings.setText(settings::kMain, mailkey::kLogonUser, account.logonUser);
            m_services.settings.flush();
            m_services.vault.write(account.passwordAccount(), password);
        }
    }
    m_transport->provideCredentials(account.logonUser, password);
}

void SmtpSender::end(const SmtpStatus &status, bool cancelled)
{
    // end runs at most once; later calls from the transport or from reject are ignored.
    if (m_ended)
        return;
    m_ended = true;
    m_startTimer.stop();
    m_status = status;
    // Once connected, the session knows whether the send was cancelled: a Cancel pressed after it
    // had finished does not turn a sent message into an unsent one.
    m_cancelled = m_transport ? cancelled : (m_cancelled || cancelled);
    // Only a real failure is logged and shown to the user; a cancel closes silently.
    if (!m_status.ok() && !m_cancelled) {
        const std::string text = FormatSendError(m_status);
        log(text);
        m_services.prompt.tell(text, PromptIcon::Information);
    }
    // QDialog::reject is called directly, bypassing the override that would treat closing as a
    // cancel.
    if (m_status.ok() && !m_cancelled)
        accept();
    else
        QDialog::reject();
}

} // namespace vmk
