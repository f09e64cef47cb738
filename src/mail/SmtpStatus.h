#pragma once

// The result of each step of a send and of the whole send, with the texts the user sees.

#include <string>
#include <string_view>

namespace vmk {

namespace smtp {
// The client's own codes (below 20); socket failures use the Windows Sockets numbers.
inline constexpr int kSuccess = 0;
inline constexpr int kWrongResponse = 1;
inline constexpr int kErrorResponse = 3;
inline constexpr int kSendFailure = 4;
inline constexpr int kSecureConnectionFailed = 5;
inline constexpr int kNoRecipients = 8;
inline constexpr int kNoCredentials = 16;
inline constexpr int kAuthenticationFailed = 17;
inline constexpr int kUnencryptedPassword = 18;
inline constexpr int kNetworkUnreachable = 10051;
inline constexpr int kConnectionReset = 10054;
inline constexpr int kTimedOut = 10060;
inline constexpr int kConnectionRefused = 10061;
inline constexpr int kHostDown = 10064;
inline constexpr int kNoRoute = 10065;
inline constexpr int kServerNotFound = 11001;
} // namespace smtp

// Stage texts, in the order a send meets them.
namespace stage {
inline constexpr std::string_view kResolvingNames = "Resolving names of addressee...";
inline constexpr std::string_view kPreparingPhotos = "Preparing photos...";
inline constexpr std::string_view kConnectingNetwork = "connecting to Network";
inline constexpr std::string_view kConnectingServer = "connecting to Mail Server";
inline constexpr std::string_view kSecuring = "securing connection";
inline constexpr std::string_view kAuthorizing = "Authorizing...";
inline constexpr std::string_view kPlain = "plain authorization";
inline constexpr std::string_view kLogin = "login authorization";
inline constexpr std::string_view kCramMd5 = "Cram MD5 authorization";
inline constexpr std::string_view kAddressees = "sending list of addressee's";
inline constexpr std::string_view kMessageText = "sending message text";
inline constexpr std::string_view kMessagePiece = "sending message...";
inline constexpr std::string_view kDisconnecting = "disconnecting...";
inline constexpr std::string_view kQuitting = "quitting";
inline constexpr std::string_view kCancelling = "Cancel in progress...";
} // namespace stage

struct SmtpStatus
{
    int code = smtp::kSuccess;
    std::string stage;
    std::string content; // the reply or command that caused the failure

    bool ok() const { return code == smtp::kSuccess; }
};

// The text of a status code; "Unknown error" for codes without one.
std::string_view SmtpErrorText(int code);

// The message shown when a send fails: the content is cut to its first 40 characters followed by
// "..." when it is longer.
std::string FormatSendError(const SmtpStatus &status);

} // namespace vmk
