#pragma once

// The SMTP dialogue of one send as a state machine without sockets: the transport feeds it what
// happens on the connection (connected, bytes received, data written, encryption started,
// failures, time-outs) and carries out the actions it asks for (send bytes, start encryption,
// close, ask for credentials), so every exchange can be tested from a transcript.

#include "mail/SmtpReply.h"
#include "mail/SmtpStatus.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vmk {

enum class SmtpSecurity { None = 0, StartTls = 1, Tls = 2 };

struct SmtpSessionOptions
{
    std::string helloName; // this computer's name for EHLO and HELO
    // None: never encrypted. StartTls: STARTTLS when the server offers it. Tls: the transport
    // encrypts before the greeting.
    SmtpSecurity security = SmtpSecurity::StartTls;
    // PLAIN and LOGIN show the password to anyone on the way: only over an encrypted connection
    // unless the user allowed otherwise.
    bool allowUnencryptedPassword = false;
    bool blindCopyToSender = false; // the sender gets a copy of the message
};

struct SmtpAction
{
    enum class Kind {
        Stage, // text: the new stage; advances: whether the progress bar moves
        Send, // text: bytes to send
        Log, // text: one line of the e-mail log, without its line end
        StartTls, // begin encryption on the connection, then call tlsStarted()
        NeedCredentials, // ask for user name and password, then call credentials()
        Close, // close the connection
        Finished, // status and cancelled hold the result; nothing follows
    };
    Kind kind = Kind::Log;
    std::string text;
    bool advances = true;
    SmtpStatus status;
    bool cancelled = false;
};

class SmtpSession
{
public:
    static constexpr std::size_t kPieceSize = 512;

    // addressList: the sender first, then every recipient. message: as composed.
    SmtpSession(SmtpSessionOptions options, std::vector<std::string> addressList,
                std::string message);

    // The transport begins to connect.
    void start();
    // The connection is up (and encrypted when the security is Tls): the greeting is awaited.
    void connected();
    void received(std::string_view bytes);
    // Everything sent so far has left: the next piece of the message may follow.
    void dataWritten();
    void tlsStarted();
    // Empty user name or password: the user gave none.
    void credentials(std::string user, std::string password);
    // The connection failed (code: a socket error number or kSecureConnectionFailed).
    void failed(int code, std::string content);
    void timedOut();
    // Ends the send at once without an error: the connection is closed (an unfinished message
    // is discarded by the server).
    void cancel();

    std::vector<SmtpAction> takeActions();
    bool finished() const { return m_state == State::Done; }
    // Whether the session waits for the server (a time-out applies) rather than for the user.
    bool awaitingPeer() const;
    bool encrypted() const { return m_encrypted; }
    const std::string &currentStage() const { return m_stage; }
    // Pieces of 512 bytes the message is sent in.
    std::size_t pieceCount() const;

private:
    enum class State {
        Idle,
        Connecting,
        Greeting,
        Ehlo,
        Helo,
        StartTls,
        Encrypting,
        Credentials,
        AuthPlain,
        AuthLogin,
        LoginUser,
        LoginPassword,
        CramChallenge,
        CramAnswer,
        MailFrom,
        Recipient,
        Data,
        Pieces,
        DataEnd,
        Quit,
        Done,
    };

    void handleReply(const SmtpReply &reply);
    void afterHello(const SmtpReply &reply, bool extended);
    void startAuthentication();
    void startMailTransaction();
    void nextRecipient();
    void sendNextPiece();
    void setStage(std::string_view stage, bool advances = true);
    void send(std::string bytes, std::string_view logText = {});
    void logLine(std::string_view direction, std::string_view text);
    void fail(int code, std::string content);
    void quit();
    void finish();

    SmtpSessionOptions m_options;
    std::vector<std::string> m_addressList;
    std::string m_data; // the message, dot-stuffed, ending with CR LF
    std::size_t m_dataSent = 0;
    State m_state = State::Idle;
    SmtpReplyReader m_reader;
    std::vector<SmtpAction> m_actions;
    std::string m_stage;
    SmtpStatus m_status;
    bool m_encrypted = false;
    bool m_cancelled = false;
    bool m_startTlsOffered = false;
    std::vector<std::string> m_mechanisms;
    std::string m_authLine;
    std::string m_mechanism;
    std::string m_user;
    std::string m_password;
    std::vector<std::string> m_recipients;
    std::size_t m_nextRecipient = 0;
};

// The message as it goes after DATA: every line that starts with "." gets one more in front,
// and the text ends with CR LF.
std::string DotStuff(std::string_view message);

} // namespace vmk
