/*
 * Drives one SMTP send as a state machine with no I/O of its own: the caller reports network and
 * user events, then drains the queued actions with takeActions and carries them out in order.
 * Control runs through the greeting, EHLO or HELO, an optional STARTTLS followed by a new EHLO,
 * authentication, MAIL FROM and RCPT TO, DATA, the message in pieces paced by write completions,
 * the closing dot and QUIT. m_status records the outcome and the Finished action reports it; once
 * Done, later events are ignored.
 */
#include "mail/SmtpSession.h"

#include "mail/CramMd5.h"
#include "mail/MimeEncoding.h"

#include <algorithm>
#include <cctype>

namespace vmk {
namespace {

// Written to the log in place of every line that carries a user name, password or computed answer.
constexpr std::string_view kHidden = "(credentials not logged)";

// Upper-cases ASCII so that extension and mechanism names match whatever case the server uses.
std::string Upper(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Splits on runs of blanks and tabs without producing empty words, so blank text gives an empty
// list.
std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
            ++pos;
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] != ' ' && text[pos] != '\t')
            ++pos;
        if (pos > start)
            words.emplace_back(text.substr(start, pos - start));
    }
    return words;
}

SmtpAction MakeAction(SmtpAction::Kind kind, std::string text = {})
{
    SmtpAction action;
    action.kind = kind;
    action.text = std::move(text);
    return action;
}

// Strips every trailing CR and LF, so a multi-line reply keeps its inner line ends and loses only
// the last.
std::string WithoutLineEnd(std::string_view text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return std::string(text);
}

} // namespace

// Doubles a "." at the very start and after every LF, so no message line can be read as the
// end-of-data dot. It also makes the text end in CR LF, so the terminating ".\r\n" stands alone.
// Example: "a\r\n.b" becomes "a\r\n..b\r\n", and an empty message becomes "\r\n".
std::string DotStuff(std::string_view message)
{
    std::string out;
    out.reserve(message.size() + 16);
    bool lineStart = true;
    for (const char c : message) {
        if (lineStart && c == '.')
            out += '.';
        out += c;
        lineStart = c == '\n';
    }
    if (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0)
        out += "\r\n";
    return out;
}

// The message is dot-stuffed once here, and the pieces are later cut from m_data.
SmtpSession::SmtpSession(SmtpSessionOptions options, std::vector<std::string> addressList,
                         std::string message)
    : m_options(std::move(options))
    , m_addressList(std::move(addressList))
    , m_data(DotStuff(message))
{ }

// Ceiling division: with a piece size of 4, 10 bytes make 3 pieces, and no data makes none.
std::size_t SmtpSession::pieceCount() const
{
    return (m_data.size() + kPieceSize - 1) / kPieceSize;
}

// False only before start, while credentials are awaited, and after the end; in every other state
// the session waits on the server or the transport.
bool SmtpSession::awaitingPeer() const
{
    return m_state != State::Idle && m_state != State::Credentials && m_state != State::Done;
}

// The swap hands over the queued actions and leaves the queue empty for the next event.
std::vector<SmtpAction> SmtpSession::takeActions()
{
    std::vector<SmtpAction> actions;
    actions.swap(m_actions);
    return actions;
}

void SmtpSession::setStage(std::string_view stage, bool advances)
{
    m_stage = stage;
    SmtpAction action = MakeAction(SmtpAction::Kind::Stage, m_stage);
    action.advances = advances;
    m_actions.push_back(std::move(action));
}

// Each log line holds the current stage, the quoted direction and then the text.
void SmtpSession::logLine(std::string_view direction, std::string_view text)
{
    m_actions.push_back(
        MakeAction(SmtpAction::Kind::Log,
                   m_stage + " \"" + std::string(direction) + "\" " + std::string(text)));
}

// The log shows the bytes without their line end unless a replacement text is given; the
// authentication steps pass one so that credentials stay out of the log.
void SmtpSession::send(std::string bytes, std::string_view logText)
{
    logLine("Send", logText.empty() ? WithoutLineEnd(bytes) : std::string(logText));
    m_actions.push_back(MakeAction(SmtpAction::Kind::Send, std::move(bytes)));
}

// Has an effect only from Idle: it queues the connecting stage and waits for connected.
void SmtpSession::start()
{
    if (m_state != State::Idle)
        return;
    setStage(stage::kConnectingNetwork);
    m_state = State::Connecting;
}

void SmtpSession::connected()
{
    if (m_state != State::Connecting)
        return;
    // With implicit TLS the connection is already encrypted, so STARTTLS is never sent and PLAIN
    // and LOGIN become eligible.
    m_encrypted = m_options.security == SmtpSecurity::Tls;
    m_state = State::Greeting;
}

void SmtpSession::received(std::string_view bytes)
{
    if (m_state == State::Done)
        return;
    m_reader.append(bytes);
    // In these states no reply is due, so bytes are only buffered, not parsed.
    const bool replyAwaited = m_state != State::Idle && m_state != State::Connecting
        && m_state != State::Pieces && m_state != State::Encrypting
        && m_state != State::Credentials;
    if (!replyAwaited) {
        // A server that talks while it should listen is kept within bounds; in the middle of the
        // message a QUIT would be read as text, so the connection is simply closed.
        if (m_reader.size() > SmtpReplyReader::kLongestReply) {
            m_reader.clear();
            m_status = SmtpStatus{smtp::kWrongResponse, m_stage, "unexpected data from the server"};
            m_actions.push_back(MakeAction(SmtpAction::Kind::Close));
            finish();
        }
        return;
    }
    // Replies are taken only while one is awaited: while encryption starts, nothing that came
    // unencrypted may be read as coming from the encrypted connection.
    while (m_state != State::Done && m_state != State::Idle && m_state != State::Connecting
           && m_state != State::Pieces && m_state != State::Encrypting
           && m_state != State::Credentials) {
        // One chunk may hold several replies. The loop condition is rechecked after each because
        // handleReply can move to a state where the remaining buffered bytes must wait, or can end
        // the session.
        SmtpReply reply;
        const SmtpReplyReader::Result result = m_reader.next(reply);
        if (result == SmtpReplyReader::Result::Incomplete)
            return;
        logLine("Receive", WithoutLineEnd(reply.text));
        if (result == SmtpReplyReader::Result::Malformed) {
            // A garbled answer to QUIT still ends the session quietly, keeping the status already
            // recorded.
            if (m_state == State::Quit)
                finish();
            else
                fail(smtp::kWrongResponse, WithoutLineEnd(reply.text));
            return;
        }
        handleReply(reply);
    }
}

void SmtpSession::handleReply(const SmtpReply &reply)
{
    const std::string content = WithoutLineEnd(reply.text);
    const int replyClass = reply.replyClass();
    switch (m_state) {
    case State::Greeting:
        // A greeting that is not 2xx fails, and the failure still sends QUIT.
        if (replyClass != 2)
            return fail(smtp::kErrorResponse, content);
        setStage(stage::kConnectingServer);
        m_state = State::Ehlo;
        return send("EHLO " + m_options.helloName + "\r\n");
    case State::Ehlo:
        if (replyClass == 2)
            return afterHello(reply, true);
        if (replyClass != 5)
            return fail(smtp::kErrorResponse, content);
        // A server that does not know EHLO: greet the old way, without extensions.
        m_state = State::Helo;
        return send("HELO " + m_options.helloName + "\r\n");
    case State::Helo:
        if (replyClass != 2)
            return fail(smtp::kErrorResponse, content);
        return afterHello(reply, false);
    case State::StartTls:
        if (replyClass != 2)
            return fail(smtp::kErrorResponse, content);
        // Bytes buffered after the go-ahead are dropped so they cannot pass as encrypted data; the
        // caller starts TLS on the StartTls action and then reports tlsStarted.
        m_state = State::Encrypting;
        m_reader.clear();
        m_actions.push_back(MakeAction(SmtpAction::Kind::StartTls));
        return;
    // These are the final steps of each mechanism: a 2xx reply accepts the login and the mail
    // transaction starts.
    case State::AuthPlain:
    case State::LoginPassword:
    case State::CramAnswer:
        if (replyClass != 2)
            return fail(smtp::kAuthenticationFailed, content);
        return startMailTransaction();
    // LOGIN prompts twice with 3xx replies, first for the user name and then for the password,
    // each sent in base64.
    case State::AuthLogin:
        if (replyClass != 3)
            return fail(smtp::kAuthenticationFailed, content);
        m_state = State::LoginUser;
        return send(EncodeBase64(m_user) + "\r\n", kHidden);
    case State::LoginUser:
        if (replyClass != 3)
            return fail(smtp::kAuthenticationFailed, content);
        m_state = State::LoginPassword;
        return send(EncodeBase64(m_password) + "\r\n", kHidden);
    case State::CramChallenge: {
        if (replyClass != 3)
            return fail(smtp::kAuthenticationFailed, content);
        // The challenge is the last line's text after the reply code, with a leading "+ "
        // tolerated. An undecodable or empty challenge counts as a server error, not an
        // authentication failure.
        std::string_view encoded = reply.lines.empty() ? std::string_view{} : reply.lines.back();
        if (encoded.substr(0, 2) == "+ ")
            encoded.remove_prefix(2);
        const std::optional<std::string> challenge = DecodeBase64(encoded);
        if (!challenge || challenge->empty())
            return fail(smtp::kErrorResponse, content);
        const std::optional<std::string> answer = CramMd5Answer(m_user, m_password, *challenge);
        if (!answer)
            return fail(smtp::kAuthenticationFailed, "HMAC-MD5 is not available");
        m_state = State::CramAnswer;
        return send(EncodeBase64(*answer) + "\r\n", kHidden);
    }
    case State::MailFrom:
    // Each accepted address moves on to the next recipient, and after the last one the session
    // sends DATA.
    case State::Recipient:
        if (replyClass != 2)
            return fail(smtp::kErrorResponse, content);
        return nextRecipient();
    // A 3xx reply invites the message, which then goes out one piece per write completion.
    case State::Data:
        if (replyClass != 3)
            return fail(smtp::kErrorResponse, content);
        m_state = State::Pieces;
        m_dataSent = 0;
        return sendNextPiece();
    case State::DataEnd:
        if (replyClass != 2)
            return fail(smtp::kErrorResponse, content);
        // Success is recorded before QUIT, so no later QUIT reply, transport failure or timeout
        // changes it.
        m_status = SmtpStatus{};
        return quit();
    case State::Quit:
        // Any reply to QUIT, whatever its class, ends the session.
        return finish();
    // The remaining states expect no reply, so nothing is done.
    default:
        return;
    }
}

void SmtpSession::afterHello(const SmtpReply &reply, bool extended)
{
    // Everything learnt from an earlier hello is reset, so after STARTTLS only the encrypted EHLO
    // counts.
    m_startTlsOffered = false;
    m_mechanisms.clear();
    m_authLine.clear();
    if (extended) {
        // The first line is the greeting; each further line names one extension. AUTH is
        // offered either as "AUTH PLAIN LOGIN" or in the older form "AUTH=PLAIN LOGIN".
        for (std::size_t i = 1; i < reply.lines.size(); ++i) {
            const std::string line = Upper(reply.lines[i]);
            std::vector<std::string> words = Words(line);
            if (words.empty())
                continue;
            if (words[0] == "STARTTLS") {
                m_startTlsOffered = true;
            } else if (words[0] == "AUTH" || words[0].rfind("AUTH=", 0) == 0) {
                // Example: "AUTH=PLAIN LOGIN" yields PLAIN and LOGIN, and a mechanism named twice
                // is kept once. The last AUTH line, in the server's own case, is kept as the
                // detail for authentication failures.
                if (words[0] != "AUTH")
                    words[0] = words[0].substr(5);
                else
                    words.erase(words.begin());
                m_authLine = reply.lines[i];
                for (std::string &word : words) {
                    if (!word.empty()
                        && std::find(m_mechanisms.begin(), m_mechanisms.end(), word)
                            == m_mechanisms.end())
                        m_mechanisms.push_back(std::move(word));
                }
            }
        }
    }
    // STARTTLS is sent only when the options ask for it, the server offers it and the connection
    // is not yet encrypted; otherwise the session continues as it is.
    if (!m_encrypted && m_options.security == SmtpSecurity::StartTls && m_startTlsOffered) {
        setStage(stage::kSecuring);
        m_state = State::StartTls;
        return send("STARTTLS\r\n");
    }
    startAuthentication();
}

void SmtpSession::startAuthentication()
{
    // A server that names no mechanism, which includes every server greeted with HELO, is used
    // without authentication.
    if (m_mechanisms.empty())
        return startMailTransaction();
    setStage(stage::kAuthorizing, false);
    // PLAIN and LOGIN carry the password in base64, so they are taken only over encryption or when
    // the options allow it; CRAM-MD5 is always eligible.
    const bool passwordMayShow = m_encrypted || m_options.allowUnencryptedPassword;
    bool refusedForSafety = false;
    // Mechanisms are tried in preference order, and the first that is both offered and eligible
    // wins.
    for (const std::string_view mechanism : {"PLAIN", "LOGIN", "CRAM-MD5"}) {
        if (std::find(m_mechanisms.begin(), m_mechanisms.end(), mechanism) == m_mechanisms.end())
            continue;
        if (mechanism != "CRAM-MD5" && !passwordMayShow) {
            refusedForSafety = true;
            continue;
        }
        m_mechanism = mechanism;
        break;
    }
    // If nothing is usable, the result is kUnencryptedPassword when a mechanism was skipped only
    // for lack of encryption, otherwise kNoCredentials, with the AUTH line as detail.
    if (m_mechanism.empty())
        return fail(refusedForSafety ? smtp::kUnencryptedPassword : smtp::kNoCredentials,
                    m_authLine);
    // The session pauses here until credentials is called.
    m_state = State::Credentials;
    m_actions.push_back(MakeAction(SmtpAction::Kind::NeedCredentials));
}

void SmtpSession::credentials(std::string user, std::string password)
{
    if (m_state != State::Credentials)
        return;
    // An empty user name or password fails the login, which still sends QUIT.
    if (user.empty() || password.empty())
        return fail(smtp::kNoCredentials, {});
    m_user = std::move(user);
    m_password = std::move(password);
    if (m_mechanism == "PLAIN") {
        setStage(stage::kPlain);
        m_state = State::AuthPlain;
        // The PLAIN message is an empty authorization identity, then the user name and the
        // password, each preceded by a NUL byte.
        const std::string message = std::string(1, '\0') + m_user + '\0' + m_password;
        send("AUTH PLAIN " + EncodeBase64(message) + "\r\n", "AUTH PLAIN " + std::string(kHidden));
    } else if (m_mechanism == "LOGIN") {
        setStage(stage::kLogin);
        m_state = State::AuthLogin;
        send("AUTH LOGIN\r\n");
    } else {
        setStage(stage::kCramMd5);
        m_state = State::CramChallenge;
        send("AUTH CRAM-MD5\r\n");
    }
}

void SmtpSession::startMailTransaction()
{
    setStage(stage::kAddressees);
    // Example: for addresses {sender, a, b} with blind copy on, RCPT TO goes to sender, a and b;
    // without it, only to a and b. An empty list gives MAIL FROM:<> and goes straight to DATA.
    m_recipients.clear();
    if (m_options.blindCopyToSender && !m_addressList.empty())
        m_recipients.push_back(m_addressList.front());
    if (m_addressList.size() > 1)
        m_recipients.insert(m_recipients.end(), m_addressList.begin() + 1, m_addressList.end());
    m_nextRecipient = 0;
    m_state = State::MailFrom;
    send("MAIL FROM:<" + (m_addressList.empty() ? std::string() : m_addressList.front()) + ">\r\n");
}

void SmtpSession::nextRecipient()
{
    if (m_nextRecipient < m_recipients.size()) {
        m_state = State::Recipient;
        return send("RCPT TO:<" + m_recipients[m_nextRecipient++] + ">\r\n");
    }
    setStage(stage::kMessageText);
    m_state = State::Data;
    send("DATA\r\n");
}

void SmtpSession::sendNextPiece()
{
    if (m_dataSent < m_data.size()) {
        setStage(stage::kMessagePiece);
        // Each piece is logged in full, and the next one is cut only when dataWritten reports this
        // one written.
        std::string piece = m_data.substr(m_dataSent, kPieceSize);
        m_dataSent += piece.size();
        logLine("Send", piece);
        m_actions.push_back(MakeAction(SmtpAction::Kind::Send, std::move(piece)));
        return;
    }
    // m_data always ends in CR LF, so the dot closes the message on a line of its own.
    setStage(stage::kDisconnecting);
    m_state = State::DataEnd;
    send(".\r\n");
}

void SmtpSession::dataWritten()
{
    // Write completions outside the piece phase, such as those for commands, are ignored.
    if (m_state == State::Pieces)
        sendNextPiece();
}

void SmtpSession::tlsStarted()
{
    // Only a pending STARTTLS can complete. The reader is cleared again because bytes that arrived
    // during the handshake were buffered unread.
    if (m_state != State::Encrypting)
        return;
    m_encrypted = true;
    m_reader.clear();
    // Everything learnt before encryption is forgotten; the server is greeted anew.
    setStage(stage::kConnectingServer);
    m_state = State::Ehlo;
    send("EHLO " + m_options.helloName + "\r\n");
}

// Transport failures close the connection at once, without QUIT; during QUIT they simply end the
// session with the status already set.
void SmtpSession::failed(int code, std::string content)
{
    if (m_state == State::Done)
        return;
    if (m_state == State::Quit)
        return finish();
    m_status = SmtpStatus{code, m_stage, std::move(content)};
    m_actions.push_back(MakeAction(SmtpAction::Kind::Close));
    finish();
}

void SmtpSession::timedOut()
{
    failed(smtp::kTimedOut, {});
}

// A cancelled send ends at once with an empty status and the cancelled flag set, without waiting
// for the server.
void SmtpSession::cancel()
{
    if (m_state == State::Done)
        return;
    m_cancelled = true;
    setStage(stage::kCancelling);
    m_status = SmtpStatus{};
    m_actions.push_back(MakeAction(SmtpAction::Kind::Close));
    finish();
}

// A protocol failure keeps the connection open for QUIT; the session then ends on its reply, a
// transport failure or a timeout.
void SmtpSession::fail(int code, std::string content)
{
    m_status = SmtpStatus{code, m_stage, std::move(content)};
    quit();
}

void SmtpSession::quit()
{
    // A protocol failure or a finished message: say goodbye; the answer does not matter.
    setStage(stage::kQuitting);
    m_state = State::Quit;
    send("QUIT\r\n");
}

void SmtpSession::finish()
{
    // Close is queued here only after QUIT; failed and cancel queue their own Close before calling
    // finish.
    if (m_state == State::Quit)
        m_actions.push_back(MakeAction(SmtpAction::Kind::Close));
    m_state = State::Done;
    // After this action the state is Done, so every later event is ignored and Finished carries
    // the final outcome.
    SmtpAction done = MakeAction(SmtpAction::Kind::Finished);
    done.status = m_status;
    done.cancelled = m_cancelled;
    m_actions.push_back(std::move(done));
}

} // namespace vmk
