#pragma once

// The mail settings of the program's "Vellumark" section.

#include "mail/SmtpSession.h"
#include "platform/SettingsStore.h"

#include <string>
#include <string_view>

namespace vmk {

namespace mailkey {
inline constexpr std::string_view kServerAddress = "EMailServerAddress";
inline constexpr std::string_view kServerPort = "EMailServerPort";
inline constexpr std::string_view kSecurity = "EMailSecurity"; // 0 none, 1 STARTTLS, 2 TLS
inline constexpr std::string_view kTimeout = "EMailTimeout"; // seconds
inline constexpr std::string_view kAllowPlainAuth = "EMailAllowUnencryptedPassword";
inline constexpr std::string_view kBccOption = "EMail BCC Option";
inline constexpr std::string_view kLog = "EMail Log";
inline constexpr std::string_view kLogonUser = "EMail Logon User";
inline constexpr std::string_view kFromAddress = "EMailFromAddress";
inline constexpr std::string_view kAttachmentSize = "EMailAttachmentSize"; // 0..3
// 0 hands the photos to the desktop's mail program, 1 composes in the message window.
inline constexpr std::string_view kPrimaryOption = "EMail Primary Option";
} // namespace mailkey

struct MailSettings
{
    std::string serverAddress;
    int port = 587;
    SmtpSecurity security = SmtpSecurity::StartTls;
    int timeoutSeconds = 60;
    bool allowUnencryptedPassword = false;
    bool blindCopyToSender = false;
    bool log = false;
    std::string logonUser;
    std::string fromAddress;
    int attachmentSize = 0; // 0..3, see AttachmentSize()
    bool compose = false; // "EMail Primary Option"

    // The keyring account under which the password of this server and user is kept.
    std::string passwordAccount() const;
};

// Out-of-range values read as their defaults.
MailSettings ReadMailSettings(const SettingsStore &store);
void WriteMailSettings(SettingsStore &store, const MailSettings &settings);

// "host", "host:port" or "[v6-address]:port" split; false when the port is not 1..65535.
bool ParseServerAddress(std::string_view text, std::string &host, int &port);

} // namespace vmk
