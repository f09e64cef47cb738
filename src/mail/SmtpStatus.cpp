/*
 * Turns status codes into the texts the user sees and builds the message shown when a send fails.
 * The table pairs the client's own codes and the socket and name-lookup error numbers with a text.
 * SmtpErrorText finds a code's text in it, and FormatSendError joins the stage, that text and a
 * shortened copy of the content into one four-line message.
 */
#include "mail/SmtpStatus.h"

#include "platform/Text.h"

#include <algorithm>
#include <utility>

namespace vmk {
namespace {

// Searched from the front, so if a code were listed twice only its first text would be shown. A
// code that is not listed gets "Unknown error", while a listed code with an empty text gives that
// empty text.
constexpr std::pair<int, std::string_view> kTexts[] = {
    {1, "Wrong SMTP server response"},
    {3, "SMTP server error response"},
    {4, "Unexpected failure on sending to server"},
    {5, "Secure connection failed"},
    {8, "No Recipients specified, send not possible"},
    {16, "Authentication infos not supplied"},
    {17, "Authentication failed"},
    {18, "The server accepts the password only unencrypted"},
    {10004, "Interrupted system call"},
    {10009, "Bad file number"},
    {10013, "Permission denied"},
    {10014, "Bad address"},
    {10022, "Invalid argument"},
    {10024, "Too many open files"},
    {10035, "Operation would block"},
    {10036, "Operation now in progress"},
    {10037, "Operation already in progress"},
    {10038, "Socket operation on nonsocket"},
    {10039, "Destination address required"},
    {10040, "Message to long"},
    {10041, "Protocol wrong type for socket"},
    {10042, "Bad protocol option"},
    {10043, "Protocol not supported"},
    {10044, "Socket type not supported"},
    {10045, "Operation not supported on socket"},
    {10046, "Protocol family not supported"},
    {10047, "Address family not supported by protocol family"},
    {10048, "Adress already in use - please wait"},
    {10049, "Cannot assign requested address"},
    {10050, "Network is down"},
    {10051, "Network is unreachable"},
    {10052, "Net dropped connection or reset"},
    {10053, "Software caused connection abort"},
    {10054, "Connection reset by peer"},
    {10055, "No buffer space available"},
    {10056, "Socket is already connected"},
    {10057, "Socket is not connected"},
    {10058, "Cannot send after socket is shutdown"},
    {10059, "Too many references, cannot splice"},
    {10060, "Connection timed out"},
    {10061, "Connection refused"},
    {10062, "Too many levels of symbolic links"},
    {10063, "File name too long"},
    {10064, "Host is down"},
    {10065, "No route to host"},
    {10066, "Directory not empty"},
    {10067, ""},
    {10068, "Too many users"},
    {10069, "Disk quota exceeded"},
    {10070, "Stale NFS file handle"},
    {10071, "Too many levels of remote in path"},
    {10091, "Network subsystem is unavailable"},
    {10092, "WINSOCK DLL version out of range"},
    {10093, "Successful WSASTARTUP not yet performed"},
    {11001, "Mail Server not found"},
    {11002, "Timeout trying to connect to mail server"},
    {11003, "Nonrecoverable errors: FORMERR, REFUSED, NOTIMP"},
    {11004, "Valid name, no data record of requested type"},
};

// A byte count, since the check below uses size(). Content of exactly 40 bytes is shown whole, and
// anything longer is cut by CutToByteLimit and gets "...".
constexpr std::size_t kShownContent = 40;

} // namespace

std::string_view SmtpErrorText(int code)
{
    // A plain linear scan; the table is small and is only read when a failure is reported.
    for (const auto &[number, text] : kTexts) {
        if (number == code)
            return text;
    }
    return "Unknown error";
}

std::string FormatSendError(const SmtpStatus &status)
{
    std::string content = status.content;
    // Example: a 55-byte server reply is cut to at most 40 bytes and "..." is added; a 12-byte
    // reply such as "550 No such" passes through unchanged.
    if (content.size() > kShownContent)
        content = std::string(CutToByteLimit(content, kShownContent)) + "...";
    // Example: stage "sending message text" with code 3 gives "An error occurred during sending
    // message text.", then "Error Description=SMTP server error response", the shortened content
    // and "Send operation aborted", one per line.
    return "An error occurred during " + status.stage
        + ".\nError Description=" + std::string(SmtpErrorText(status.code))
        + "\nMessage content=" + content + "\nSend operation aborted";
}

} // namespace vmk
