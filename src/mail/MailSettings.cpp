/*
 * Maps MailSettings to and from the settings store's main section, one key per field, and splits a
 * server address into host and port. On reading, each numeric field keeps its struct default when
 * the stored value is out of range. On writing, every field is stored unchecked, with booleans as
 * 0 or 1.
 */
#include "mail/MailSettings.h"

#include <charconv>

namespace vmk {

std::string MailSettings::passwordAccount() const
{
    // The account joins the logon user and the server with "@", so changing either one looks the
    // password up under a different account.
    return logonUser + "@" + serverAddress;
}

MailSettings ReadMailSettings(const SettingsStore &store)
{
    const std::string_view section = settings::kMain;
    MailSettings out;
    out.serverAddress = store.getText(section, mailkey::kServerAddress);
    // The struct's default is passed as the fallback, so a missing key leaves port 587.
    const int port = store.getInt(section, mailkey::kServerPort, out.port);
    if (port >= 1 && port <= 65535)
        out.port = port;
    const int security = store.getInt(section, mailkey::kSecurity, 1);
    // The value is cast straight to SmtpSecurity, so the enum's values must stay in the order 0,
    // 1, 2 that the key's comment lists.
    if (security >= 0 && security <= 2)
        out.security = static_cast<SmtpSecurity>(security);
    const int timeout = store.getInt(section, mailkey::kTimeout, out.timeoutSeconds);
    if (timeout >= 1 && timeout <= 3600)
        out.timeoutSeconds = timeout;
    // Any non-zero stored value reads as true, for this flag and the boolean flags after it.
    out.allowUnencryptedPassword = store.getInt(section, mailkey::kAllowPlainAuth, 0) != 0;
    out.blindCopyToSender = store.getInt(section, mailkey::kBccOption, 0) != 0;
    out.log = store.getInt(section, mailkey::kLog, 0) != 0;
    out.logonUser = store.getText(section, mailkey::kLogonUser);
    out.fromAddress = store.getText(section, mailkey::kFromAddress);
    const int attachmentSize = store.getInt(section, mailkey::kAttachmentSize, 0);
    // An out-of-range size keeps 0, which AttachmentSize maps to its smallest size, 320 x 200.
    if (attachmentSize >= 0 && attachmentSize <= 3)
        out.attachmentSize = attachmentSize;
    out.compose = store.getInt(section, mailkey::kPrimaryOption, 0) != 0;
    return out;
}

void WriteMailSettings(SettingsStore &store, const MailSettings &s)
{
    const std::string_view section = settings::kMain;
    store.setText(section, mailkey::kServerAddress, s.serverAddress);
    store.setInt(section, mailkey::kServerPort, s.port);
    store.setInt(section, mailkey::kSecurity, static_cast<int>(s.security));
    store.setInt(section, mailkey::kTimeout, s.timeoutSeconds);
    store.setInt(section, mailkey::kAllowPlainAuth, s.allowUnencryptedPassword ? 1 : 0);
    store.setInt(section, mailkey::kBccOption, s.blindCopyToSender ? 1 : 0);
    store.setInt(section, mailkey::kLog, s.log ? 1 : 0);
    store.setText(section, mailkey::kLogonUser, s.logonUser);
    store.setText(section, mailkey::kFromAddress, s.fromAddress);
    store.setInt(section, mailkey::kAttachmentSize, s.attachmentSize);
    store.setInt(section, mailkey::kPrimaryOption, s.compose ? 1 : 0);
}

bool ParseServerAddress(std::string_view text, std::string &host, int &port)
{
    std::string_view portText;
    // A bracketed host is taken whole, so the colons of an IPv6 address survive: "[::1]:25" gives
    // host "::1" and port 25.
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos)
            return false;
        host = text.substr(1, close - 1);
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return false;
            portText = rest.substr(1);
        }
    } else {
        const std::size_t colon = text.rfind(':');
        // Without brackets, a port is split off only when there is exactly one colon. A bare
        // address with several colons becomes the host unchanged, and port keeps its value.
        if (colon != std::string_view::npos && text.find(':') == colon) {
            host = text.substr(0, colon);
            portText = text.substr(colon + 1);
        } else {
            host = text;
        }
    }
    // host is written before this check and before the port is checked, so it may already hold the
    // new text when false is returned.
    if (host.empty())
        return false;
    // With no port text, port keeps the caller's value; "mail:" also takes this path and gives
    // host "mail".
    if (!portText.empty()) {
        int value = 0;
        const auto [end, error] =
            std::from_chars(portText.data(), portText.data() + portText.size(), value);
        // from_chars must consume all the text, so "25x" and "+25" fail, and "-5" parses but fails
        // the range check.
        if (error != std::errc{} || end != portText.data() + portText.size() || value < 1
            || value > 65535)
            return false;
        port = value;
    }
    return true;
}

} // namespace vmk
