// vmktool mail as scripts run it: the program itself in a process of its own, a catalogue made
// for the test, the printed message read back by Python's email package and the sent one
// received by a real SMTP server on 127.0.0.1 over STARTTLS with a test certificate authority.

#include "MailTestSupport.h"
#include "RenditionTestSupport.h"
#include "SmtpTestServer.h"
#include "VmkToolRun.h"
#include "mail/MailSettings.h"
#include "platform/qt/QtSettingsStore.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// The server accepts this password, and the tool's standard error is checked never to contain it.
const std::string kPassword = "tanstaaftanstaaf";
// 13 December 2026, 00:02:03 UTC.
const QString kFixedTime = QStringLiteral("1797120123");

// exitCode stays -1 when the process timed out or did not exit normally.
struct ToolRun
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs vmktool with the system environment plus a fixed SOURCE_DATE_EPOCH and the UTC zone, so
// dates and identifiers in the message repeat. Any inherited VMK_SMTP_PASSWORD is removed so that
// only extra can supply one. Entries in extra override everything else.
ToolRun RunTool(const QStringList &arguments, const QProcessEnvironment &extra = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SOURCE_DATE_EPOCH"), kFixedTime);
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    environment.remove(QStringLiteral("VMK_SMTP_PASSWORD"));
    // No session bus: no keyring is asked, whatever the machine running the tests has.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    for (const QString &key : extra.keys())
        environment.insert(key, extra.value(key));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VMK_TOOL), arguments);
    ToolRun run;
    // The process gets 10 seconds to start and 60 to finish. On a timeout it is killed, and the
    // run reports only an error text.
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        run.err = "vmktool did not finish";
        return run;
    }
    // A crash gives -1, which cannot equal the 0, 1 or 2 the tests expect.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// The empty-password case below still sets the variable, to an empty value.
QProcessEnvironment WithPassword(const std::string &password)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("VMK_SMTP_PASSWORD"), QString::fromStdString(password));
    return environment;
}

class MailToolTest : public test::RenditionFixture
{
protected:
    void SetUp() override
    {
        RenditionFixture::SetUp();
        // The 3000x2000 JPEG is larger than every box. The 100x60 PNG is smaller than both the
        // inline and the attachment box.
        test::WritePicture(dir / "harbour.jpg", 3000, 2000, ImageFormat::Jpeg);
        test::WritePicture(dir / "market.png", 100, 60, ImageFormat::Png);
        ASSERT_NE(Import(dir / "harbour.jpg"), nullptr);
        ASSERT_NE(Import(dir / "market.png"), nullptr);
        catalogue.close(); // the tool opens it itself

        // Attachments go at 1600 x 1200.
        QtSettingsStore user;
        // The tool process reads this from the user settings, so flush must write it before any
        // run starts.
        user.setInt(settings::kMain, mailkey::kAttachmentSize, 3);
        ASSERT_TRUE(user.flush());
    }

    // Sends to two recipients with one copy, a non-ASCII subject, and text that begins with a dot
    // and holds a newline. Each photo appears once inline and once attached, and more is appended
    // at the end.
    QStringList Message(const QStringList &more = {}) const
    {
        QStringList arguments{"mail",      QString::fromStdString(path),
                              "--from",    "vellumark@example.com",
                              "--to",      "anna@example.com",
                              "--to",      "carl@example.net",
                              "--cc",      "bob@example.org",
                              "--subject", "Gr\u00FC\u00DFe vom Hafen",
                              "--text",    ".Hello\nFrom the harbour, with photos:",
                              "--inline",  "harbour.jpg",
                              "--inline",  "market.png",
                              "--attach",  "harbour.jpg",
                              "--attach",  "market.png"};
        return arguments + more;
    }
};

// Harbour's 3000x2000 fits 320x200 by height (200 / 2000), giving 300x200, and market's 100x60
// fits by width (320 / 100), giving 320x192. In 1600x1200 harbour scales by 1600 / 3000 to
// 1600x1066, with the fraction dropped.
TEST_F(MailToolTest, PrintedMessageReadsBackWithEveryPhotoAtItsFittedSize)
{
    // --print writes the message to standard output and the progress lines to standard error.
    const ToolRun run = RunTool(Message({"--print"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Standard error holds exactly these two progress lines and nothing else.
    EXPECT_EQ(run.err, "Resolving names of addressee...\nPreparing photos...\n");
    const auto printed = dir / "printed.eml";
    test::WriteFile(printed, run.out);
    // Inline photos from the full-screen copy fitted to 320 x 200 (the small one enlarged);
    // attachments from the original at 1600 x 1200, the small one at its own size.
    EXPECT_EQ(test::ParseWithPython(printed),
              "From: vellumark@example.com\n"
              "To: anna@example.com, carl@example.net\n"
              "Cc: bob@example.org\n"
              "Subject: Gr\u00FC\u00DFe vom Hafen\n"
              "multipart/mixed\n"
              "  multipart/alternative\n"
              "    text/plain utf-8\n"
              "      '.Hello\\nFrom the harbour, with photos:\\n\uFFFC[Image]\\n\uFFFC[Image]\\n'\n"
              "    multipart/related\n"
              "      text/html utf-8\n"
              "        '.Hello<br />From the harbour, with photos:<br /><img "
              "SRC=\"cid:Image-121326000203038\" border=0><br /><img "
              "SRC=\"cid:Image-121326000203040\" border=0>'\n"
              "      image/jpeg inline harbour.jpg.jpg 300x200\n"
              "      image/jpeg inline market.png.jpg 320x192\n"
              "  image/jpeg inline harbour.jpg.jpg 1600x1066\n"
              "  image/jpeg inline market.png.jpg 100x60\n"
              "defects: none\n"
              "cid links: 2, unresolved: 0\n");

    // With the time fixed, the same command prints the same bytes.
    EXPECT_EQ(RunTool(Message({"--print"})).out, run.out);
}

TEST_F(MailToolTest, SendsOverStartTlsExactlyWhatItPrints)
{
    // A certificate authority made for the test. The server presents its certificate and key, and
    // the tool trusts it only through --ca-file.
    const test::TestAuthority authority;
    const QString cert = QString::fromStdString(authority.cert());
    const QString key = QString::fromStdString(authority.key());
    test::SmtpServer server({"--user", "tim", "--password", QString::fromStdString(kPassword),
                             "--cert", cert, "--key", key});
    // A port of zero or less means the server did not start, and its errors say why.
    ASSERT_GT(server.port(), 0) << server.errors();

    // The printed run and the sent run use the same fixed time, so the bytes received must equal
    // the printed output.
    const ToolRun printed = RunTool(Message({"--print"}));
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    const ToolRun sent =
        RunTool(Message({"--server", QStringLiteral("127.0.0.1:%1").arg(server.port()),
                         "--security", "starttls", "--user", "tim", "--ca-file",
                         QString::fromStdString(authority.caFile())}),
                WithPassword(kPassword));
    ASSERT_EQ(sent.exitCode, 0) << sent.err << server.errors();
    ASSERT_TRUE(server.receivedAny()) << server.errors();
    EXPECT_EQ(server.received(), printed.out);
    // The Cc address is a recipient in the envelope too, listed after both To addresses.
    EXPECT_EQ(server.envelope(),
              "MAIL FROM:vellumark@example.com\n"
              "RCPT TO:anna@example.com\n"
              "RCPT TO:carl@example.net\n"
              "RCPT TO:bob@example.org\n"
              "LOGIN:tim\n");
    // One line per stage; the password shows nowhere, not even encoded.
    for (const char *stage : {"connecting to Network\n", "securing connection\n",
                              "plain authorization\n", "sending message...\n", "quitting\n"})
        EXPECT_NE(sent.err.find(stage), std::string::npos) << stage << " in " << sent.err;
    // The sending stage is reported once, not twice in a row.
    EXPECT_EQ(sent.err.find("sending message...\nsending message..."), std::string::npos);
    EXPECT_NE(sent.err.find("vmktool: message sent"), std::string::npos) << sent.err;
    EXPECT_EQ(sent.err.find(kPassword), std::string::npos);
    EXPECT_EQ(sent.err.find("dGFuc3RhYWZ0YW5zdGFhZ"), std::string::npos); // its base64
}

TEST_F(MailToolTest, FailedSendsSayWhatFailedWithTheProgramsText)
{
    const test::TestAuthority authority;
    const QString cert = QString::fromStdString(authority.cert());
    const QString key = QString::fromStdString(authority.key());
    struct Case
    {
        const char *why;
        QStringList more;
        std::string password;
        std::string error;
    };
    // The wrong password fails at authorization. Without --ca-file the server's certificate is not
    // trusted. With an empty password no password is found, since the environment also hides the
    // session bus from any keyring.
    const Case cases[] = {
        {"wrong password",
         {"--ca-file", QString::fromStdString(authority.caFile())},
         "wrong",
         "An error occurred during plain authorization.\nError Description=Authentication "
         "failed\n"},
        {"server certificate of an unknown authority",
         {},
         kPassword,
         "Error Description=Secure connection failed\n"},
        {"no password anywhere: the keyring has none either",
         {"--ca-file", QString::fromStdString(authority.caFile())},
         "",
         "Error Description=Authentication infos not supplied\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Each case gets its own server, so receivedAny reflects that case alone.
        test::SmtpServer server({"--user", "tim", "--password", QString::fromStdString(kPassword),
                                 "--cert", cert, "--key", key});
        ASSERT_GT(server.port(), 0) << server.errors();
        const ToolRun run = RunTool(
            Message(QStringList{"--server", QStringLiteral("127.0.0.1:%1").arg(server.port()),
                                "--user", "tim"}
                    + c.more),
            WithPassword(c.password));
        // Every failed send exits with 1, says the send was aborted, and leaves the server without
        // a message.
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Send operation aborted\n"), std::string::npos) << run.err;
        EXPECT_FALSE(server.receivedAny());
        EXPECT_EQ(run.err.find(kPassword), std::string::npos);
    }
}

TEST_F(MailToolTest, WrongInputIsRefusedBeforeAnythingIsSent)
{
    struct Case
    {
        std::vector<std::string> arguments;
        int exitCode;
        std::string error;
    };
    // --print keeps these runs from needing a server; the cases without it stop at argument checks
    // before anything is sent.
    const std::vector<std::string> base{
        "mail", path,     "--to", "anna@example.com", "--from", "v@example.com", "--subject",
        "S",    "--text", "T",    "--print"};
    // Copies base and appends the case's options, so each case differs from base only in them.
    const auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> arguments = base;
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    };
    // Missing photos and an unopenable catalogue exit with 1, and argument errors exit with 2. A
    // name must include its extension, so "harbour" matches no photo. An address holding a line
    // break is refused whole, and a port above 65535 is refused in --server.
    const Case cases[] = {
        {with({"--inline", "nosuch"}), 1,
         "vmktool: Error retreiving photo(s) for message: no photo named \"nosuch\"\n"},
        {with({"--attach", "harbour"}), 1,
         "vmktool: Error retreiving photo(s) for message: no photo named \"harbour\"\n"},
        {with({"--to", "anna"}), 2,
         "vmktool: mail: \"anna\" is not an e-mail address (local@domain)\n"},
        {with({"--cc", "bob@example.org\r\nBcc: eve@example.com"}), 2,
         "vmktool: mail: \"bob@example.org\r\nBcc: eve@example.com\" is not an e-mail address "
         "(local@domain)\n"},
        {with({"--security", "ssl"}), 2,
         "vmktool mail: --security: ssl not in {none,starttls,tls}\n"},
        {with({"--size", "3"}), 2,
         "vmktool mail: The following arguments were not expected: 3 --size\n"},
        {with({"--inline"}), 2, "vmktool mail: --inline: 1 required NAME missing\n"},
        {{"mail", path, "--to", "anna@example.com", "--from", "v@example.com"},
         2,
         "vmktool: mail: --subject and --text are needed (they may be empty)\n"},
        {{"mail", path, "--from", "v@example.com", "--subject", "S", "--text", "T"},
         2,
         "vmktool: mail: at least one --to is needed\n"},
        {{"mail", path, "--to", "a@example.com", "--subject", "S", "--text", "T", "--print"},
         2,
         "vmktool: mail: no --from and no EMailFromAddress setting\n"},
        {{"mail", path, "--to", "a@example.com", "--from", "v@example.com", "--subject", "S",
          "--text", "T"},
         2,
         "vmktool: mail: no --server and no EMailServerAddress setting\n"},
        {{"mail", path, "--to", "a@example.com", "--from", "v@example.com", "--subject", "S",
          "--text", "T", "--server", "mail.example.com:99999"},
         2,
         "vmktool: mail: \"mail.example.com:99999\" is not HOST or HOST:PORT\n"},
        {{"mail", (dir / "none.vmk").string(), "--to", "a@example.com", "--from", "v@example.com",
          "--subject", "S", "--text", "T", "--print"},
         1,
         "vmktool: cannot open " + (dir / "none.vmk").string()},
    };
    for (const Case &c : cases) {
        const test::ToolResult result = test::RunVmkTool(c.arguments);
        SCOPED_TRACE(c.error);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
        // Standard output stays empty, so no partial message is printed before the refusal.
        EXPECT_TRUE(result.out.empty());
    }
}

// The hand-over writes the photos at the attachment size and names the files to xdg-email,
// which --print does not run.
TEST_F(MailToolTest, MailClientPrintsTheHandOverItWouldMake)
{
    const std::string cache = (dir / "cache").string();
    QProcessEnvironment environment;
    // Points the cache into the test folder so the hand-over files are written there.
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), QString::fromStdString(cache));
    const ToolRun run = RunTool({"mail-client", QString::fromStdString(path), "harbour.jpg",
                                 "market.png", "missing.jpg", "--print"},
                                environment);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // A name with no picture is reported and skipped, and the run still succeeds.
    EXPECT_NE(run.err.find("no picture to send for missing.jpg"), std::string::npos) << run.err;
    // SkipEmptyParts drops the empty piece after the final newline.
    const QStringList lines = QString::fromStdString(run.out).split('\n', Qt::SkipEmptyParts);
    // Nine lines: the command name, four subject and body lines, and an --attach and path for each
    // of the two photos found.
    ASSERT_EQ(lines.size(), 9) << run.out;
    EXPECT_EQ(lines.mid(0, 5),
              QStringList({"xdg-email", "--subject", "Attached Photos", "--body",
                           "Hope that you like the attached photos"}));
    EXPECT_EQ(lines[5], "--attach");
    // The files go in a handoff- folder under vellumark/mail in the cache, and market.png is
    // written as market.jpg.
    EXPECT_TRUE(lines[6].startsWith(QString::fromStdString(cache + "/vellumark/mail/handoff-")));
    EXPECT_TRUE(lines[6].endsWith("/harbour.jpg"));
    EXPECT_TRUE(lines[8].endsWith("/market.jpg"));
    const QImage harbour(lines[6]);
    EXPECT_EQ(harbour.size(), QSize(1600, 1066)); // within the setting's 1600 x 1200
    EXPECT_EQ(QImage(lines[8]).size(), QSize(100, 60)); // smaller photos are not enlarged
}

} // namespace
} // namespace vmk
