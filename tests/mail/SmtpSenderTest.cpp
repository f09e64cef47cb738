// The sending window end to end against a real SMTP server (aiosmtpd under Debian's Python) on
// 127.0.0.1, with a certificate authority made for the test run.

#include "mail/qt/SmtpSender.h"

#include "MailTestSupport.h"
#include "SmtpTestServer.h"
#include "TempDir.h"
#include "mail/qt/CredentialsDialog.h"
#include "mail/qt/KeychainVault.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using test::ReadFileText;
using test::SmtpServer;
using test::TestAuthority;

// The test servers are started with this logon user and password, and the log checks look for the
// password in plain and base64 form.
const std::string kUser = "tim";
const std::string kPassword = "tanstaaftanstaaf";

// A draft that gives the composer work: a non-ASCII subject, a body whose first line starts with a
// dot and whose second starts with "From", an inline photo and an attachment.
MailDraft TestDraft()
{
    MailDraft draft;
    draft.from = "vellumark@example.com";
    draft.to = "anna@example.com";
    draft.cc = "bob@example.org";
    draft.subject = "Gr\xC3\xBC\xC3\x9F"
                    "e vom Hafen";
    draft.body = ".Hello\nFrom the harbour, with a photo: \xEF\xBF\xBC\nand one attached.";
    draft.inlinePhotos = {{test::TestPhoto("harbour", 64, 40), 38}};
    draft.attachments = {test::TestPhoto("market", 32, 20)};
    draft.senderAddress = "vellumark@example.com";
    return draft;
}

// Settings for one Send() run. The defaults use STARTTLS, trust the test authority, keep the
// correct password in the vault and time out after 10 seconds.
struct SendSetup
{
    int port = 0;
    SmtpSecurity security = SmtpSecurity::StartTls;
    bool allowUnencrypted = false;
    bool trustTestAuthority = true;
    bool blindCopy = false;
    std::string password = kPassword;
    int timeoutSeconds = 10;
    int cancelAfterMs = 0; // press Cancel this long after the window opens
};

// What Send() collects once the window has closed: the exec() result, the final status, the
// composed message, the prompt messages shown and the log file text. credentialRequests counts
// calls to askCredentials.
struct SendResult
{
    int dialogResult = -1;
    SmtpStatus status;
    bool cancelled = false;
    std::string composed;
    std::vector<PromptMessage> shown;
    int credentialRequests = 0;
    std::string log;
    QString stageAtCancel; // what the window showed when Cancel was pressed
    int progressAtCancel = -1;
};

SendResult Send(const SendSetup &setup, const TestAuthority &authority)
{
    MemorySettingsStore settings;
    MailSettings mail;
    mail.serverAddress = "127.0.0.1:" + std::to_string(setup.port);
    mail.security = setup.security;
    mail.allowUnencryptedPassword = setup.allowUnencrypted;
    mail.blindCopyToSender = setup.blindCopy;
    mail.timeoutSeconds = setup.timeoutSeconds;
    // Logging must be on, because the tests read the log file.
    mail.log = true;
    mail.logonUser = kUser;
    WriteMailSettings(settings, mail);
    MemoryPasswordVault vault;
    // The password goes into the vault before the window opens. logonUser is already set here, so
    // the account name matches the one the sender looks up.
    vault.write(mail.passwordAccount(), setup.password);
    NoAddressBook book;
    ScriptedUserPrompt prompt;
    const FixedMailClock clock(test::FixedReading());
    test::TempDir logDir;

    SendResult result;
    SmtpSenderServices services{settings,
                                vault,
                                book,
                                prompt,
                                clock,
                                {},
                                logDir / "mail.log",
                                setup.trustTestAuthority ? authority.ca()
                                                         : QList<QSslCertificate>{}};
    // Since the vault already holds a password, this should not be called. It counts any calls and
    // returns no credentials.
    services.askCredentials = [&](const std::string &, const std::string &) {
        ++result.credentialRequests;
        return std::optional<MailCredentials>();
    };
    SmtpSender sender(TestDraft(), services);
    // A send that does not end is a fault; the window is closed before the test's time runs out.
    QTimer::singleShot(60000, &sender, [&] { sender.done(-2); });
    // The stage text and the progress are read just before the click, so the test can see how far
    // the send had got.
    if (setup.cancelAfterMs > 0)
        QTimer::singleShot(setup.cancelAfterMs, &sender, [&] {
            result.stageAtCancel = sender.stageField()->text();
            result.progressAtCancel = sender.progressBar()->value();
            sender.cancelButton()->click();
        });
    // exec() runs until the window closes, and only then are the results read.
    result.dialogResult = sender.exec();
    result.status = sender.status();
    result.cancelled = sender.cancelled();
    result.composed = sender.composedMessage();
    result.shown = prompt.shown();
    result.log = ReadFileText(logDir / "mail.log");
    return result;
}

// The test authority is built once for the suite, and every test shares its CA, certificate and
// key. It is deleted after the last test.
class SmtpSenderTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { s_authority = new TestAuthority; }
    static void TearDownTestSuite()
    {
        delete s_authority;
        s_authority = nullptr;
    }
    static TestAuthority *s_authority;
};
TestAuthority *SmtpSenderTest::s_authority = nullptr;

// Each case starts a fresh server with different options. The server must receive exactly the
// composed message. Its envelope must list the sender, then the sender again when a blind copy is
// asked for, then the To and Cc addresses, then the logon user. The log must start with the
// connect lines and hold no credential, plain or base64.
TEST_F(SmtpSenderTest, SendsWithEachMechanismAndTheServerReceivesTheComposedMessage)
{
    struct Case
    {
        const char *why;
        QStringList serverOptions;
        SmtpSecurity security;
        bool allowUnencrypted;
        bool blindCopy = false;
    };
    const QString cert = QString::fromStdString(s_authority->cert());
    const QString key = QString::fromStdString(s_authority->key());
    // These must match kUser and kPassword, which Send() puts in settings and vault.
    const QStringList auth{"--user", "tim", "--password", "tanstaaftanstaaf"};
    const Case cases[] = {
        {"PLAIN over STARTTLS", auth + QStringList{"--cert", cert, "--key", key},
         SmtpSecurity::StartTls, false},
        {"LOGIN over STARTTLS",
         auth + QStringList{"--cert", cert, "--key", key, "--exclude", "PLAIN"},
         SmtpSecurity::StartTls, false},
        {"PLAIN over TLS from the first byte",
         auth + QStringList{"--cert", cert, "--key", key, "--implicit-tls"}, SmtpSecurity::Tls,
         false},
        {"CRAM-MD5 unencrypted: PLAIN and LOGIN are offered but not used",
         auth + QStringList{"--allow-plain"}, SmtpSecurity::None, false},
        {"PLAIN unencrypted when allowed, with a blind copy to the sender",
         auth + QStringList{"--allow-plain"}, SmtpSecurity::None, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        SmtpServer server(c.serverOptions);
        // A port of 0 means the server did not start, and errors() says why.
        ASSERT_GT(server.port(), 0) << server.errors();
        SendSetup setup;
        setup.port = server.port();
        setup.security = c.security;
        setup.allowUnencrypted = c.allowUnencrypted;
        setup.blindCopy = c.blindCopy;
        const SendResult result = Send(setup, *s_authority);
        EXPECT_EQ(result.dialogResult, QDialog::Accepted);
        EXPECT_TRUE(result.status.ok())
            << result.status.code << " " << result.status.stage << " " << result.status.content;
        EXPECT_TRUE(result.shown.empty());
        ASSERT_TRUE(server.receivedAny()) << server.errors();
        EXPECT_EQ(server.received(), result.composed);
        EXPECT_EQ(server.envelope(),
                  "MAIL FROM:vellumark@example.com\n"
                      + std::string(c.blindCopy ? "RCPT TO:vellumark@example.com\n" : "")
                      + "RCPT TO:anna@example.com\nRCPT TO:bob@example.org\nLOGIN:tim\n");
        // Position 0 means the log starts with exactly these lines.
        EXPECT_EQ(result.log.find("connecting to Network - Server Address = 127.0.0.1\n"
                                  "connecting to Network - Creating Socket\n"
                                  "connecting to Network - Connecting to Socket - 127.0.0.1\n"
                                  "connecting to Network - Connected to Socket, Awaiting "
                                  "response\n"
                                  "connecting to Network \"Receive\" 220 "),
                  0u)
            << result.log.substr(0, 300);
        EXPECT_NE(result.log.find("sending message... \"Send\" Message-Id: <"), std::string::npos);
        // The log shows the dialogue but never the credentials.
        EXPECT_NE(result.log.find("\"Send\" MAIL FROM:<vellumark@example.com>"), std::string::npos);
        EXPECT_EQ(result.log.find(kPassword), std::string::npos);
        EXPECT_EQ(result.log.find(EncodeBase64(kPassword)), std::string::npos);
        // This is the NUL, user, NUL, password string that PLAIN sends, so its base64 form must
        // not appear in the log either.
        EXPECT_EQ(result.log.find(EncodeBase64(std::string("\0tim\0", 5) + kPassword)),
                  std::string::npos);
    }
}

// Each case fails before any message reaches the server. The window closes Rejected, and exactly
// one prompt is shown, whose text is FormatSendError(status) and also appears in the log. The
// expected texts show the format: stage and ".", description, then content cut to 40 characters
// plus "..." when longer. "535 5.7.8 Authentication credentials inv" is the 40 characters kept
// from that server reply.
TEST_F(SmtpSenderTest, FailuresAreReportedWithStageCodeAndContent)
{
    const QString cert = QString::fromStdString(s_authority->cert());
    const QString key = QString::fromStdString(s_authority->key());
    struct Case
    {
        const char *why;
        QStringList serverOptions;
        SendSetup setup;
        std::string message; // empty: checked by code only
        int code;
    };
    // Each setup changes one thing from the defaults: the wrong password in the vault, no trusted
    // authority, or no encryption while unencrypted passwords stay disallowed.
    SendSetup wrongPassword;
    wrongPassword.password = "wrong";
    SendSetup untrusted;
    untrusted.trustTestAuthority = false;
    SendSetup plainRefused;
    plainRefused.security = SmtpSecurity::None;
    const Case cases[] = {
        {"wrong password",
         {"--user", "tim", "--password", "tanstaaftanstaaf", "--cert", cert, "--key", key},
         wrongPassword,
         "An error occurred during plain authorization.\nError Description=Authentication "
         "failed\nMessage content=535 5.7.8 Authentication credentials inv...\nSend operation "
         "aborted",
         smtp::kAuthenticationFailed},
        {"certificate of an unknown authority",
         {"--cert", cert, "--key", key},
         untrusted,
         {},
         smtp::kSecureConnectionFailed},
        {"only PLAIN and LOGIN without encryption",
         {"--user", "tim", "--password", "tanstaaftanstaaf", "--allow-plain", "--exclude",
          "CRAM-MD5"},
         plainRefused,
         "An error occurred during Authorizing....\nError Description=The server accepts the "
         "password only unencrypted\nMessage content=AUTH LOGIN PLAIN\nSend operation aborted",
         smtp::kUnencryptedPassword},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        SmtpServer server(c.serverOptions);
        ASSERT_GT(server.port(), 0) << server.errors();
        SendSetup setup = c.setup;
        setup.port = server.port();
        const SendResult result = Send(setup, *s_authority);
        EXPECT_EQ(result.dialogResult, QDialog::Rejected);
        EXPECT_EQ(result.status.code, c.code) << result.status.content;
        // The server must not have accepted any message data.
        EXPECT_FALSE(server.receivedAny());
        ASSERT_EQ(result.shown.size(), 1u);
        EXPECT_EQ(result.shown[0].text, FormatSendError(result.status));
        if (!c.message.empty()) {
            EXPECT_EQ(result.shown[0].text, c.message);
        }
        EXPECT_NE(result.log.find(result.shown[0].text), std::string::npos);
    }
}

// A port that was just free and is now closed gives a refused connection. A server that accepts
// but never writes leaves the client waiting for a greeting. That case either times out after 1
// second or, with a 30-second timeout, is cancelled after 1.5 seconds.
TEST_F(SmtpSenderTest, RefusedSilentAndCancelledConnections)
{
    // A port with nothing listening.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int closedPort = probe.serverPort();
    // The port is read while it is bound and then released, so nothing listens on it during the
    // test.
    probe.close();
    // A server that accepts and then says nothing.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    std::vector<QTcpSocket *> kept;
    // Accepted sockets are kept and never written to, so the client gets no greeting.
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *socket = silent.nextPendingConnection())
            kept.push_back(socket);
    });

    struct Case
    {
        const char *why;
        int port;
        int timeoutSeconds;
        int cancelAfterMs;
        int code;
        bool cancelled;
    };
    const Case cases[] = {
        {"refused", closedPort, 10, 0, smtp::kConnectionRefused, false},
        {"no greeting", silent.serverPort(), 1, 0, smtp::kTimedOut, false},
        {"cancelled while waiting", silent.serverPort(), 30, 1500, smtp::kSuccess, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        SendSetup setup;
        setup.port = c.port;
        setup.timeoutSeconds = c.timeoutSeconds;
        setup.cancelAfterMs = c.cancelAfterMs;
        const SendResult result = Send(setup, *s_authority);
        EXPECT_EQ(result.dialogResult, QDialog::Rejected);
        EXPECT_EQ(result.status.code, c.code);
        EXPECT_EQ(result.cancelled, c.cancelled);
        // A cancel ends with a success code and shows no prompt. A refusal or timeout shows
        // exactly one prompt.
        EXPECT_EQ(result.shown.size(), c.cancelled ? 0u : 1u);
        if (c.cancelled) {
            // The cancel comes while the session is still waiting for the greeting, but the
            // progress bar has already moved.
            EXPECT_EQ(result.stageAtCancel, "connecting to Network");
            EXPECT_GT(result.progressAtCancel, 0);
        }
        if (!c.cancelled && !result.shown.empty()) {
            EXPECT_NE(result.shown[0].text.find(std::string(SmtpErrorText(c.code))),
                      std::string::npos);
        }
    }
}

// With To and Cc both empty, the send fails with kNoRecipients before any connection. The settings
// are left empty because no server is needed. The expected content is the description cut to 40
// characters plus "...".
TEST_F(SmtpSenderTest, NoRecipientsEndsBeforeConnecting)
{
    MemorySettingsStore settings;
    MemoryPasswordVault vault;
    NoAddressBook book;
    ScriptedUserPrompt prompt;
    const FixedMailClock clock(test::FixedReading());
    MailDraft draft = TestDraft();
    draft.to.clear();
    draft.cc.clear();
    SmtpSender sender(draft, SmtpSenderServices{settings, vault, book, prompt, clock, {}, {}, {}});
    EXPECT_EQ(sender.exec(), QDialog::Rejected);
    EXPECT_EQ(sender.status().code, smtp::kNoRecipients);
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text,
              "An error occurred during Resolving names of addressee....\nError Description=No "
              "Recipients specified, send not possible\nMessage content=No Recipients specified, "
              "send not possib...\nSend operation aborted");
}

// show() is used rather than exec(), so Cancel is clicked before the send has started.
TEST_F(SmtpSenderTest, CancelBeforeTheStartAsksNothingAndSendsNothing)
{
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    MemorySettingsStore settings;
    MailSettings mail;
    mail.serverAddress = "127.0.0.1:" + std::to_string(listener.serverPort());
    WriteMailSettings(settings, mail);
    MemoryPasswordVault vault;
    NoAddressBook book;
    ScriptedUserPrompt prompt;
    const FixedMailClock clock(test::FixedReading());
    MailDraft draft = TestDraft();
    draft.to += "; Uncle Bob"; // composing would ask about this name
    SmtpSender sender(draft, SmtpSenderServices{settings, vault, book, prompt, clock, {}, {}, {}});
    sender.show();
    sender.cancelButton()->click();
    EXPECT_EQ(sender.result(), QDialog::Rejected);
    EXPECT_TRUE(sender.cancelled());
    // The start timer must not run the send after the window has closed.
    QTest::qWait(600);
    EXPECT_FALSE(listener.hasPendingConnections());
    EXPECT_TRUE(sender.composedMessage().empty());
    EXPECT_TRUE(prompt.shown().empty());
}

// The settings hold no logon user and the vault holds no password, so the sender must ask once
// with an empty user. The credentials come back with the third field set to true. After the send,
// the settings must hold the user, the vault must hold the password, and no settings value may
// equal the password.
TEST_F(SmtpSenderTest, CredentialsAreAskedForAndKeptInTheKeyringOnly)
{
    const QString cert = QString::fromStdString(s_authority->cert());
    const QString key = QString::fromStdString(s_authority->key());
    SmtpServer server(
        {"--user", "tim", "--password", "tanstaaftanstaaf", "--cert", cert, "--key", key});
    ASSERT_GT(server.port(), 0) << server.errors();

    MemorySettingsStore settings;
    MailSettings mail;
    mail.serverAddress = "127.0.0.1:" + std::to_string(server.port());
    WriteMailSettings(settings, mail);
    MemoryPasswordVault vault;
    NoAddressBook book;
    ScriptedUserPrompt prompt;
    const FixedMailClock clock(test::FixedReading());
    int asked = 0;
    SmtpSenderServices services{settings, vault, book, prompt, clock, {}, {}, s_authority->ca()};
    services.askCredentials = [&](const std::string &, const std::string &user) {
        ++asked;
        EXPECT_EQ(user, "");
        return std::optional<MailCredentials>(MailCredentials{kUser, kPassword, true});
    };
    SmtpSender sender(TestDraft(), services);
    EXPECT_EQ(sender.exec(), QDialog::Accepted) << sender.status().content;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(settings.getText(settings::kMain, mailkey::kLogonUser), kUser);
    // logonUser is set first so that passwordAccount() names the account the sender wrote.
    mail.logonUser = kUser;
    EXPECT_EQ(vault.read(mail.passwordAccount()), kPassword);
    for (const std::string &name : settings.keys(settings::kMain))
        EXPECT_NE(settings.getText(settings::kMain, name), kPassword) << name;

    // Next time the kept ones are used without asking.
    SmtpSender again(TestDraft(), services);
    EXPECT_EQ(again.exec(), QDialog::Accepted);
    EXPECT_EQ(asked, 1);
}

// The user field starts filled from the constructor, so only the password is missing. The first
// accept() must not close the dialog as Accepted; it must show one message instead. Once a
// password is typed, accept() succeeds without a second message.
TEST(CredentialsDialogTest, OkIsRefusedWhileAFieldIsEmpty)
{
    ScriptedUserPrompt prompt;
    CredentialsDialog dialog("mail.example.com", "tim", prompt);
    dialog.show();
    dialog.accept();
    EXPECT_FALSE(dialog.isHidden() && dialog.result() == QDialog::Accepted);
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text, "User ID and Password must be supplied");
    QTest::keyClicks(dialog.passwordField(), "secret");
    dialog.keepBox()->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(dialog.user(), "tim");
    EXPECT_EQ(dialog.password(), "secret");
    EXPECT_TRUE(dialog.keep());
    EXPECT_EQ(dialog.passwordField()->echoMode(), QLineEdit::Password);
}

// Either the keyring keeps the secret and returns it, and it is then removed, or the write fails
// and nothing reads back. Either way, grep over $HOME must find no file that holds the secret. "||
// true" keeps grep's no-match exit status from counting as a failure.
TEST(KeychainVaultTest, WithoutAKeyringNothingIsKeptAnywhere)
{
    // The test sandbox has no keyring service: the password must not land in a file instead.
    KeychainVault vault(QStringLiteral("Vellumark Test"));
    const bool kept = vault.write("tim@mail.example.com", "keyring-secret-1234");
    const std::optional<std::string> back = vault.read("tim@mail.example.com");
    if (kept) {
        EXPECT_EQ(back, "keyring-secret-1234");
        EXPECT_TRUE(vault.remove("tim@mail.example.com"));
    } else {
        EXPECT_FALSE(back.has_value());
    }
    const std::string found = test::RunCommand("grep -rl keyring-secret-1234 \"$HOME\" || true");
    EXPECT_EQ(found, "");
}

} // namespace
} // namespace vmk
