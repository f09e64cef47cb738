/*
 * Sends a composed message over SMTP and reads the user's mail settings, as a loadable module.
 * SendComposedMail starts a Qt core application if none runs, loads any extra CA certificates,
 * opens the mail log when the settings ask for it, and calls Send. Send builds the endpoint and
 * session, connects the transport's signals to a local event loop, and blocks until the transport
 * reports it has finished. A password is looked up only when the server asks for credentials.
 * VmkToolMailTransport exports a static table of the two entry points for LoadMailTransport.
 */
#include "MailSend.h"

#include "mail/MailLog.h"
#include "mail/qt/KeychainVault.h"
#include "mail/qt/MailLogPath.h"
#include "mail/qt/SmtpTransport.h"
#include "platform/qt/QtSettingsStore.h"

#include <cstdlib>
#include <memory>

#include <QCoreApplication>
#include <QEventLoop>
#include <QSslCertificate>

namespace vmktool {
namespace {

// The password for scripts; otherwise the keyring's.
constexpr const char *kPasswordVariable = "VMK_SMTP_PASSWORD";

// The one place vmktool starts a Qt application (none when the caller already runs one).
std::unique_ptr<QCoreApplication> StartApplication()
{
    // Static because QCoreApplication keeps references to argc and argv, which must outlive it.
    static int argc = 1;
    static char programName[] = "vmktool";
    static char *argv[] = {programName, nullptr};
    // A null result leaves an application the caller already runs untouched, and the caller's
    // unique_ptr then owns nothing.
    if (QCoreApplication::instance() != nullptr)
        return nullptr;
    auto application = std::make_unique<QCoreApplication>(argc, argv);
    // Qt derives its default settings location from these names.
    QCoreApplication::setOrganizationName(QStringLiteral("Vellumark"));
    QCoreApplication::setApplicationName(QStringLiteral("VMK"));
    return application;
}

// A non-empty environment variable wins. Otherwise the keychain entry for the settings' account is
// used, and a missing entry gives an empty string.
std::string FindPassword(const vmk::MailSettings &settings)
{
    if (const char *password = std::getenv(kPasswordVariable); password && *password)
        return password;
    vmk::KeychainVault vault;
    return vault.read(settings.passwordAccount()).value_or(std::string());
}

vmk::SmtpStatus Send(const MailSendRequest &request,
                     const QList<QSslCertificate> &extraCaCertificates,
                     const std::function<void(std::string_view)> &showStage, vmk::MailLog &log)
{
    const vmk::MailSettings &settings = request.settings;
    vmk::SmtpEndpoint endpoint;
    endpoint.host = QString::fromStdString(request.host);
    endpoint.port = static_cast<quint16>(request.port);
    endpoint.security = settings.security;
    // The settings give seconds; the endpoint takes milliseconds.
    endpoint.timeoutMs = settings.timeoutSeconds * 1000;
    endpoint.extraCaCertificates = extraCaCertificates;

    vmk::SmtpSessionOptions options;
    options.helloName = vmk::LocalHelloName();
    options.security = settings.security;
    options.allowUnencryptedPassword = settings.allowUnencryptedPassword;
    options.blindCopyToSender = settings.blindCopyToSender;
    vmk::SmtpSession session(options, request.addressList, request.message);
    vmk::SmtpTransport transport(endpoint, session);

    // Each connection below uses the loop as its context, so they end when the loop is destroyed
    // on return.
    QEventLoop loop;
    vmk::SmtpStatus status;
    // start() may emit finished before returning. Without this flag, exec() would then wait for a
    // quit that has already happened.
    bool finished = false;
    QObject::connect(&transport, &vmk::SmtpTransport::stageChanged, &loop,
                     [&](const QString &stage, bool) { showStage(stage.toStdString()); });
    // The session writes no password and no AUTH payload into these lines.
    QObject::connect(&transport, &vmk::SmtpTransport::logLine, &loop,
                     [&](const QString &line) { log.line(line.toStdString()); });
    // Asked from inside a socket signal: answered once that has returned.
    QObject::connect(
        &transport, &vmk::SmtpTransport::credentialsNeeded, &loop,
        [&] {
            const std::string &user = settings.logonUser;
            // With no logon user, no password is looked up and both values are empty.
            transport.provideCredentials(user,
                                         user.empty() ? std::string() : FindPassword(settings));
        },
        Qt::QueuedConnection);
    QObject::connect(&transport, &vmk::SmtpTransport::finished, &loop,
                     [&](const vmk::SmtpStatus &result, bool) {
                         status = result;
                         finished = true;
                         loop.quit();
                     });
    transport.start();
    if (!finished)
        loop.exec();
    return status;
}

// Reads the stored settings only; no Qt application is started for this.
vmk::MailSettings ReadUserMailSettings()
{
    const vmk::QtSettingsStore store;
    return vmk::ReadMailSettings(store);
}

int SendComposedMail(const Invocation &invocation, const MailSendRequest &request,
                     const std::function<void(std::string_view)> &showStage)
{
    // Held to the end of the function so the application outlives the send.
    const std::unique_ptr<QCoreApplication> application = StartApplication();
    QList<QSslCertificate> extraCaCertificates;
    if (!request.caFile.empty()) {
        // A file that yields no certificate is an error, so a wrong path is reported instead of
        // being silently ignored.
        extraCaCertificates = QSslCertificate::fromPath(QString::fromStdString(request.caFile));
        if (extraCaCertificates.isEmpty()) {
            invocation.err << "vmktool: mail: no certificate in " << request.caFile << '\n';
            return kExitFailed;
        }
    }
    vmk::MailLog log;
    if (request.settings.log)
        log.open(vmk::DefaultMailLogPath());
    const vmk::SmtpStatus status = Send(request, extraCaCertificates, showStage, log);
    // The failure text goes both to the log and to the error stream.
    if (!status.ok()) {
        const std::string text = vmk::FormatSendError(status);
        log.line(text);
        invocation.err << text << '\n';
        return kExitFailed;
    }
    // The first entry is the sender. A list of three entries reports "2 recipients". SendMail
    // guarantees at least two entries.
    const std::size_t recipients = request.addressList.size() - 1;
    invocation.err << "vmktool: message sent (" << request.message.size() << " bytes, "
                   << recipients << (recipients == 1 ? " recipient)\n" : " recipients)\n");
    return kExitOk;
}

} // namespace
} // namespace vmktool

// Unmangled and exported so the loader can find it by the name kMailTransportEntry.
extern "C" __attribute__((visibility("default"))) const vmktool::MailTransport *
VmkToolMailTransport();

const vmktool::MailTransport *VmkToolMailTransport()
{
    // A static table, so the pointer the loader caches stays valid for as long as the module is
    // loaded.
    static constexpr vmktool::MailTransport kTransport{&vmktool::ReadUserMailSettings,
                                                       &vmktool::SendComposedMail};
    return &kTransport;
}
