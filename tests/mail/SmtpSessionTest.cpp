/*
 * Drives SmtpSession through scripted server replies and checks the exact bytes it asks to send;
 * the session reports what to do as a queue of actions. The test calls start() and connected(),
 * then received() with each reply. After each call, Drain carries out the queued actions as a
 * transport would. Sent text is collected and confirmed with dataWritten(), TLS is confirmed with
 * tlsStarted(), credentials are supplied, and stages, log lines, the close and the finish are
 * recorded. Play compares each batch of sent text with the script, and the tests check the final
 * code, stage and content.
 */
#include "mail/SmtpSession.h"

#include "mail/MimeEncoding.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

// The message as given, and the same text dot-stuffed as it must go after DATA: the line that
// starts with a dot gets a second dot.
const std::string kMessage = "Subject: hi\r\n\r\n.dot line\r\nbody\r\n";
const std::string kData = "Subject: hi\r\n\r\n..dot line\r\nbody\r\n";

// The server says something; the client answers with these bytes (all it sends until the
// server speaks again).
struct Exchange
{
    std::string server;
    std::string client;
};

struct SessionRun
{
    // One entry per exchange, holding all the text the client sent after that server reply.
    std::vector<std::string> sent; // client text per exchange
    std::vector<std::string> log;
    std::vector<std::string> stages;
    int credentialRequests = 0;
    int tlsStarts = 0;
    bool closed = false;
    bool finished = false;
    SmtpStatus status;
    bool cancelled = false;
};

// The defaults are the credentials from which the expected AUTH lines are built.
struct Credentials
{
    std::string user = "tim";
    std::string password = "tanstaaftanstaaf";
};

// Carries out the session's actions the way the transport does; returns what was sent.
std::string Drain(SmtpSession &session, SessionRun &run, const Credentials &credentials)
{
    std::string sent;
    bool more = true;
    // Confirming a write, TLS or credentials can make the session queue its next command, so
    // another takeActions() round follows. Stage, Log, Close and Finished ask for no reply, and a
    // round that holds only these ends the loop.
    while (more) {
        more = false;
        for (SmtpAction &action : session.takeActions()) {
            switch (action.kind) {
            case SmtpAction::Kind::Stage:
                run.stages.push_back(action.text);
                break;
            case SmtpAction::Kind::Send:
                sent += action.text;
                // The write is confirmed at once, so the session may queue its next piece or
                // command in the same Drain call.
                session.dataWritten();
                more = true;
                break;
            case SmtpAction::Kind::Log:
                run.log.push_back(action.text);
                break;
            case SmtpAction::Kind::StartTls:
                ++run.tlsStarts;
                session.tlsStarted();
                more = true;
                break;
            case SmtpAction::Kind::NeedCredentials:
                ++run.credentialRequests;
                session.credentials(credentials.user, credentials.password);
                more = true;
                break;
            case SmtpAction::Kind::Close:
                run.closed = true;
                break;
            case SmtpAction::Kind::Finished:
                run.finished = true;
                run.status = action.status;
                run.cancelled = action.cancelled;
                break;
            }
        }
    }
    return sent;
}

// helloName is the name that must appear in every EHLO and HELO line in the scripts.
SmtpSessionOptions Options(SmtpSecurity security = SmtpSecurity::None)
{
    SmtpSessionOptions options;
    options.helloName = "vmkhost";
    options.security = security;
    return options;
}

// The first address is the sender used in MAIL FROM; the rest become RCPT TO lines in order.
const std::vector<std::string> kAddresses = {"me@example.com", "anna@example.com",
                                             "bob@example.org"};

// Whatever the session queues before the greeting is drained and is not checked. After that, an
// empty client string in an exchange means the session must send nothing yet, for example while a
// reply has arrived only in part.
SessionRun Play(const std::vector<Exchange> &exchanges, SmtpSessionOptions options = Options(),
                const Credentials &credentials = {},
                std::vector<std::string> addresses = kAddresses)
{
    SmtpSession session(std::move(options), std::move(addresses), kMessage);
    SessionRun run;
    session.start();
    session.connected();
    Drain(session, run, credentials);
    for (const Exchange &exchange : exchanges) {
        session.received(exchange.server);
        const std::string sent = Drain(session, run, credentials);
        run.sent.push_back(sent);
        EXPECT_EQ(sent, exchange.client) << "after the server said " << exchange.server;
    }
    return run;
}

// The usual end of a send after authentication.
std::vector<Exchange> MailTail(std::string afterAuth)
{
    // afterAuth is the reply that ends authentication, or the EHLO or HELO reply when there is
    // none; it must trigger MAIL FROM. After 221 the client must send nothing more.
    return {
        {std::move(afterAuth), "MAIL FROM:<me@example.com>\r\n"},
        {"250 OK\r\n", "RCPT TO:<anna@example.com>\r\n"},
        {"250 OK\r\n", "RCPT TO:<bob@example.org>\r\n"},
        {"250 OK\r\n", "DATA\r\n"},
        {"354 go ahead\r\n", kData + ".\r\n"},
        {"250 queued\r\n", "QUIT\r\n"},
        {"221 bye\r\n", ""},
    };
}

std::vector<Exchange> Join(std::vector<Exchange> head, const std::vector<Exchange> &tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// NUL, user, NUL, password gives 1 + 3 + 1 + 16 = 21 bytes, and the explicit length keeps the
// NULs.
const std::string kPlainAuth =
    "AUTH PLAIN " + EncodeBase64(std::string("\0tim\0tanstaaftanstaaf", 21)) + "\r\n";

// Every case must finish with an ok status, not cancelled, with the connection closed. Credentials
// are requested once when authentication happens and never otherwise.
TEST(SmtpSessionTest, SuccessfulTranscripts)
{
    struct Case
    {
        const char *why;
        SmtpSecurity security;
        bool allowUnencrypted;
        std::vector<Exchange> exchanges;
        int credentialRequests;
    };
    // The cases show how the session chooses. AUTH is read in both the "AUTH=" and the "AUTH "
    // form. A 502 to EHLO falls back to HELO with no authentication. Without encryption, CRAM-MD5
    // is chosen over PLAIN unless unencrypted passwords are allowed. After STARTTLS, text that
    // arrives with the 220 is dropped and EHLO is sent again. A reply split across received()
    // calls waits for its last line.
    const Case cases[] = {
        {"EHLO offers AUTH in both forms: PLAIN is preferred over LOGIN and CRAM-MD5",
         SmtpSecurity::Tls, false,
         Join({{"220 mail.example.com ESMTP\r\n", "EHLO vmkhost\r\n"},
               {"250-mail.example.com\r\n250-AUTH=LOGIN PLAIN\r\n250-SIZE 1000\r\n"
                "250 AUTH CRAM-MD5 LOGIN PLAIN\r\n",
                kPlainAuth}},
              MailTail("235 ok\r\n")),
         1},
        {"AUTH offered only in the older form still authenticates", SmtpSecurity::Tls, false,
         Join({{"220 hi\r\n", "EHLO vmkhost\r\n"},
               {"250-hi\r\n250 AUTH=LOGIN\r\n", "AUTH LOGIN\r\n"},
               {"334 VXNlcm5hbWU6\r\n", EncodeBase64("tim") + "\r\n"},
               {"334 UGFzc3dvcmQ6\r\n", EncodeBase64("tanstaaftanstaaf") + "\r\n"}},
              MailTail("235 ok\r\n")),
         1},
        {"EHLO refused: HELO, and no authentication", SmtpSecurity::None, false,
         Join({{"220 old server\r\n", "EHLO vmkhost\r\n"},
               {"502 command not implemented\r\n", "HELO vmkhost\r\n"}},
              MailTail("250 hello\r\n")),
         0},
        {"unencrypted: CRAM-MD5 is used rather than PLAIN (RFC 2195 example)", SmtpSecurity::None,
         false,
         Join({{"220 hi\r\n", "EHLO vmkhost\r\n"},
               {"250-hi\r\n250 AUTH PLAIN CRAM-MD5\r\n", "AUTH CRAM-MD5\r\n"},
               {"334 PDE4OTYuNjk3MTcwOTUyQHBvc3RvZmZpY2UucmVzdG9uLm1jaS5uZXQ+\r\n",
                "dGltIGI5MTNhNjAyYzdlZGE3YTQ5NWI0ZTZlNzMzNGQzODkw\r\n"}},
              MailTail("235 ok\r\n")),
         1},
        {"unencrypted PLAIN when the user allowed it", SmtpSecurity::None, true,
         Join({{"220 hi\r\n", "EHLO vmkhost\r\n"}, {"250-hi\r\n250 AUTH PLAIN\r\n", kPlainAuth}},
              MailTail("235 ok\r\n")),
         1},
        {"STARTTLS, then a new EHLO over the encrypted connection", SmtpSecurity::StartTls, false,
         Join({{"220 hi\r\n", "EHLO vmkhost\r\n"},
               {"250-hi\r\n250 STARTTLS\r\n", "STARTTLS\r\n"},
               // Whatever follows the 220 unencrypted must not be taken as a reply.
               {"220 go ahead\r\n250 injected\r\n", "EHLO vmkhost\r\n"},
               {"250-hi\r\n250 AUTH PLAIN\r\n", kPlainAuth}},
              MailTail("235 ok\r\n")),
         1},
        {"STARTTLS not offered: go on unencrypted without authentication", SmtpSecurity::StartTls,
         false, Join({{"220 hi\r\n", "EHLO vmkhost\r\n"}}, MailTail("250 hi\r\n")), 0},
        {"multi-line replies in pieces", SmtpSecurity::Tls, false,
         Join({{"22", ""},
               {"0-first\r\n220 second\r\n", "EHLO vmkhost\r\n"},
               {"250-hi\r\n250 AUTH PLA", ""},
               {"IN\r\n", kPlainAuth}},
              MailTail("235 ok\r\n")),
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        SmtpSessionOptions options = Options(c.security);
        options.allowUnencryptedPassword = c.allowUnencrypted;
        const SessionRun run = Play(c.exchanges, options);
        EXPECT_TRUE(run.finished);
        EXPECT_TRUE(run.status.ok()) << run.status.code << " " << run.status.content;
        EXPECT_FALSE(run.cancelled);
        EXPECT_TRUE(run.closed);
        EXPECT_EQ(run.credentialRequests, c.credentialRequests);
    }
}

// Every case ends with the session closing the connection and finishing, not cancelled, with the
// given code, stage and content. The content is the server's reply line without CR LF, or the AUTH
// line when the offered mechanisms cannot be used. A 421 to EHLO, unlike the 502 above, gives no
// HELO. An empty password fails before any AUTH is sent.
TEST(SmtpSessionTest, FailedTranscripts)
{
    struct Case
    {
        const char *why;
        SmtpSecurity security;
        std::vector<Exchange> exchanges;
        Credentials credentials;
        int code;
        std::string stage;
        std::string content;
    };
    const Case cases[] = {
        {"greeting refused",
         SmtpSecurity::None,
         {{"554 go away\r\n", "QUIT\r\n"}, {"221 bye\r\n", ""}},
         {},
         smtp::kErrorResponse,
         "connecting to Network",
         "554 go away"},
        {"EHLO fails temporarily: no HELO",
         SmtpSecurity::None,
         {{"220 hi\r\n", "EHLO vmkhost\r\n"}, {"421 busy\r\n", "QUIT\r\n"}},
         {},
         smtp::kErrorResponse,
         "connecting to Mail Server",
         "421 busy"},
        {"PLAIN and LOGIN only, unencrypted: the password is not sent",
         SmtpSecurity::None,
         {{"220 hi\r\n", "EHLO vmkhost\r\n"}, {"250-hi\r\n250 AUTH PLAIN LOGIN\r\n", "QUIT\r\n"}},
         {},
         smtp::kUnencryptedPassword,
         "Authorizing...",
         "AUTH PLAIN LOGIN"},
        {"no known mechanism",
         SmtpSecurity::Tls,
         {{"220 hi\r\n", "EHLO vmkhost\r\n"}, {"250-hi\r\n250 AUTH GSSAPI\r\n", "QUIT\r\n"}},
         {},
         smtp::kNoCredentials,
         "Authorizing...",
         "AUTH GSSAPI"},
        {"no credentials given",
         SmtpSecurity::Tls,
         {{"220 hi\r\n", "EHLO vmkhost\r\n"}, {"250-hi\r\n250 AUTH PLAIN\r\n", "QUIT\r\n"}},
         {"tim", ""},
         smtp::kNoCredentials,
         "Authorizing...",
         ""},
        {"wrong password",
         SmtpSecurity::Tls,
         {{"220 hi\r\n", "EHLO vmkhost\r\n"},
          {"250-hi\r\n250 AUTH PLAIN\r\n", kPlainAuth},
          {"535 5.7.8 Authentication credentials invalid\r\n", "QUIT\r\n"}},
         {},
         smtp::kAuthenticationFailed,
         "plain authorization",
         "535 5.7.8 Authentication credentials invalid"},
        {"CRAM-MD5 challenge that is not base64",
         SmtpSecurity::None,
         {{"220 hi\r\n", "EHLO vmkhost\r\n"},
          {"250-hi\r\n250 AUTH CRAM-MD5\r\n", "AUTH CRAM-MD5\r\n"},
          {"334 !!!\r\n", "QUIT\r\n"}},
         {},
         smtp::kErrorResponse,
         "Cram MD5 authorization",
         "334 !!!"},
        {"recipient refused",
         SmtpSecurity::None,
         {{"220 hi\r\n", "EHLO vmkhost\r\n"},
          {"250 hi\r\n", "MAIL FROM:<me@example.com>\r\n"},
          {"250 OK\r\n", "RCPT TO:<anna@example.com>\r\n"},
          {"550 5.1.1 <anna@example.com>: Recipient address rejected: User unknown\r\n",
           "QUIT\r\n"}},
         {},
         smtp::kErrorResponse,
         "sending list of addressee's",
         "550 5.1.1 <anna@example.com>: Recipient address rejected: User unknown"},
        {"250 after DATA is not 354",
         SmtpSecurity::None,
         {{"220 hi\r\n", "EHLO vmkhost\r\n"},
          {"250 hi\r\n", "MAIL FROM:<me@example.com>\r\n"},
          {"250 OK\r\n", "RCPT TO:<anna@example.com>\r\n"},
          {"250 OK\r\n", "RCPT TO:<bob@example.org>\r\n"},
          {"250 OK\r\n", "DATA\r\n"},
          {"250 OK\r\n", "QUIT\r\n"}},
         {},
         smtp::kErrorResponse,
         "sending message text",
         "250 OK"},
        {"message refused",
         SmtpSecurity::None,
         {{"220 hi\r\n", "EHLO vmkhost\r\n"},
          {"250 hi\r\n", "MAIL FROM:<me@example.com>\r\n"},
          {"250 OK\r\n", "RCPT TO:<anna@example.com>\r\n"},
          {"250 OK\r\n", "RCPT TO:<bob@example.org>\r\n"},
          {"250 OK\r\n", "DATA\r\n"},
          {"354 go\r\n", kData + ".\r\n"},
          {"552 too big\r\n", "QUIT\r\n"}},
         {},
         smtp::kErrorResponse,
         "disconnecting...",
         "552 too big"},
        {"not a reply",
         SmtpSecurity::None,
         {{"HTTP/1.1 400 Bad Request\r\n", "QUIT\r\n"}},
         {},
         smtp::kWrongResponse,
         "connecting to Network",
         "HTTP/1.1 400 Bad Request"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<Exchange> exchanges = c.exchanges;
        // Each case here ends with QUIT, so the server's 221 is appended and the session gets its
        // closing reply.
        if (exchanges.back().client == "QUIT\r\n")
            exchanges.push_back({"221 bye\r\n", ""});
        const SessionRun run = Play(exchanges, Options(c.security), c.credentials);
        EXPECT_TRUE(run.finished);
        EXPECT_TRUE(run.closed);
        EXPECT_EQ(run.status.code, c.code);
        EXPECT_EQ(run.status.stage, c.stage);
        EXPECT_EQ(run.status.content, c.content);
        EXPECT_FALSE(run.cancelled);
    }
}

// The sender's own address is the first RCPT TO, before the draft's recipients. The script stops
// after DATA, so the session has not finished.
TEST(SmtpSessionTest, BlindCopyGoesToTheSenderRightAfterMailFrom)
{
    SmtpSessionOptions options = Options();
    options.blindCopyToSender = true;
    const SessionRun run = Play({{"220 hi\r\n", "EHLO vmkhost\r\n"},
                                 {"250 hi\r\n", "MAIL FROM:<me@example.com>\r\n"},
                                 {"250 OK\r\n", "RCPT TO:<me@example.com>\r\n"},
                                 {"250 OK\r\n", "RCPT TO:<anna@example.com>\r\n"},
                                 {"250 OK\r\n", "RCPT TO:<bob@example.org>\r\n"},
                                 {"250 OK\r\n", "DATA\r\n"}},
                                options);
    EXPECT_FALSE(run.finished);
}

// After the greeting, EHLO is out and the session is waiting. A timeout or a transport failure at
// that point must end the session without sending QUIT, report the stage it was in, and map the
// code to the expected error text.
TEST(SmtpSessionTest, ConnectionFailuresEndWithoutQuit)
{
    struct Case
    {
        bool timeOut;
        int code;
        std::string text;
    };
    for (const Case &c : {Case{true, smtp::kTimedOut, "Connection timed out"},
                          Case{false, smtp::kConnectionRefused, "Connection refused"}}) {
        SmtpSession session(Options(), kAddresses, kMessage);
        SessionRun run;
        session.start();
        session.connected();
        session.received("220 hi\r\n");
        Drain(session, run, {});
        EXPECT_TRUE(session.awaitingPeer());
        if (c.timeOut)
            session.timedOut();
        else
            session.failed(c.code, {});
        EXPECT_EQ(Drain(session, run, {}), "");
        EXPECT_TRUE(run.closed);
        EXPECT_EQ(run.status.code, c.code);
        EXPECT_EQ(run.status.stage, "connecting to Mail Server");
        EXPECT_EQ(SmtpErrorText(run.status.code), c.text);
    }
}

// Every tenth of the 100 lines starts with a dot, and the stuffed data is over 512 bytes, so it
// needs more than one piece. The first piece is exactly the first 512 bytes. Without a cancel, the
// pieces plus the final ".\r\n" make pieceCount() + 1 sends. A cancel after the first piece queues
// the cancel stage, Close and a cancelled, ok Finished, in that order.
TEST(SmtpSessionTest, LargeMessageGoesInPiecesAndCancelStopsWithoutMessage)
{
    std::string message;
    for (int i = 0; i < 100; ++i)
        message += (i % 10 == 0 ? ".line " : "line ") + std::to_string(i) + "\r\n";
    const std::string data = DotStuff(message);
    ASSERT_GT(data.size(), 512u);

    for (const bool cancelAfterFirstPiece : {false, true}) {
        SCOPED_TRACE(cancelAfterFirstPiece);
        SmtpSession session(Options(), {"me@example.com", "anna@example.com"}, message);
        SessionRun run;
        session.start();
        session.connected();
        // The greeting and the replies to EHLO (no AUTH, so no authentication), MAIL FROM and the
        // one RCPT TO; 354 follows separately.
        for (const char *reply : {"220 hi\r\n", "250 hi\r\n", "250 OK\r\n", "250 OK\r\n"}) {
            session.received(reply);
            Drain(session, run, {});
        }
        session.received("354 go\r\n");
        // Pieces go one at a time, each after the one before has been written.
        std::vector<SmtpAction> actions = session.takeActions();
        std::string sent;
        std::size_t pieces = 0;
        while (true) {
            bool sentSomething = false;
            for (const SmtpAction &action : actions) {
                if (action.kind == SmtpAction::Kind::Send) {
                    sent += action.text;
                    ++pieces;
                    sentSomething = true;
                }
            }
            // The loop stops when a round holds no Send action or when the session has finished.
            if (!sentSomething || session.finished())
                break;
            if (cancelAfterFirstPiece) {
                session.cancel();
                actions = session.takeActions();
                break;
            }
            session.dataWritten();
            actions = session.takeActions();
        }
        if (cancelAfterFirstPiece) {
            EXPECT_EQ(pieces, 1u);
            EXPECT_EQ(sent, data.substr(0, 512));
            ASSERT_GE(actions.size(), 3u);
            EXPECT_EQ(actions[0].text, "Cancel in progress...");
            EXPECT_EQ(actions[1].kind, SmtpAction::Kind::Close);
            EXPECT_EQ(actions[2].kind, SmtpAction::Kind::Finished);
            EXPECT_TRUE(actions[2].cancelled);
            EXPECT_TRUE(actions[2].status.ok());
        } else {
            EXPECT_EQ(pieces, session.pieceCount() + 1);
            EXPECT_EQ(sent, data + ".\r\n");
        }
    }
}

TEST(SmtpSessionTest, ServerTalkingDuringTheMessageIsBounded)
{
    // dataWritten() is never called, so the session stays in the message phase while the server
    // keeps sending text. It must give up with kWrongResponse at the "sending message..." stage
    // within 100 × 1024 = 102400 bytes of unasked-for text.
    SmtpSession session(Options(), {"me@example.com", "anna@example.com"}, std::string(4000, 'x'));
    SessionRun run;
    session.start();
    session.connected();
    for (const char *reply :
         {"220 hi\r\n", "250 hi\r\n", "250 OK\r\n", "250 OK\r\n", "354 go\r\n"}) {
        session.received(reply);
        session.takeActions(); // the first piece is out; dataWritten() is never called
    }
    const std::string noise(1024, 'z');
    for (int i = 0; i < 100 && !session.finished(); ++i)
        session.received(noise);
    ASSERT_TRUE(session.finished());
    Drain(session, run, {});
    EXPECT_TRUE(run.closed);
    EXPECT_EQ(run.status.code, smtp::kWrongResponse);
    EXPECT_EQ(run.status.stage, "sending message...");
}

TEST(SmtpSessionTest, DotStuffing)
{
    // A dot that starts a line is doubled, and a dot inside a line stays. A missing final CR LF is
    // added, so even empty text gives one CR LF.
    EXPECT_EQ(DotStuff(".a\r\nb.\r\n..c"), "..a\r\nb.\r\n...c\r\n");
    EXPECT_EQ(DotStuff("x\r\n"), "x\r\n");
    EXPECT_EQ(DotStuff(""), "\r\n");
}

TEST(SmtpSessionTest, LogNeverHoldsCredentials)
{
    // For each single mechanism, the greeting, an EHLO reply with AUTH, and two 334 prompts are
    // fed in. No log line may contain the password, its base64 form, the user in base64, or the
    // fixed base64 prefix checked below.
    for (const char *mechanisms : {"PLAIN", "LOGIN", "CRAM-MD5"}) {
        SmtpSession session(Options(SmtpSecurity::Tls), kAddresses, kMessage);
        SessionRun run;
        session.start();
        session.connected();
        const Credentials credentials{"tim", "tanstaaftanstaaf"};
        for (const std::string &reply :
             {std::string("220 hi\r\n"), "250-hi\r\n250 AUTH " + std::string(mechanisms) + "\r\n",
              std::string("334 VXNlcm5hbWU6\r\n"), std::string("334 UGFzc3dvcmQ6\r\n")}) {
            session.received(reply);
            Drain(session, run, credentials);
        }
        for (const std::string &line : run.log) {
            EXPECT_EQ(line.find("tanstaaf"), std::string::npos) << line;
            EXPECT_EQ(line.find(EncodeBase64("tanstaaftanstaaf")), std::string::npos) << line;
            EXPECT_EQ(line.find(EncodeBase64("tim")), std::string::npos) << line;
            EXPECT_EQ(line.find("AHRpbQB0YW5z"), std::string::npos) << line;
        }
        // Log lines start with the stage, then the direction tag, then the reply without CR LF.
        EXPECT_EQ(run.log.front(), "connecting to Network \"Receive\" 220 hi");
    }
}

} // namespace
} // namespace vmk
