#pragma once

// The sender's address and mail server of the desktop's mail program, found through the
// program that handles mailto links. The mail programs' files are only parsed: lines are
// bounded, files are read up to a limit, and nothing in them is run.

#include "mail/SmtpSession.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vmk {

struct DiscoveredAccount
{
    std::string server;
    std::string address;
    int port = 0; // 0 when not known
    std::optional<SmtpSecurity> security;
    std::string user;
};

// Where the desktop keeps a user's files (the XDG folders, defaulting under home).
struct DesktopHome
{
    std::filesystem::path home;
    std::filesystem::path configHome; // $XDG_CONFIG_HOME or home/.config
    std::filesystem::path dataHome; // $XDG_DATA_HOME or home/.local/share

    static DesktopHome FromEnvironment();
};

// The desktop entry of the default mailto handler ("thunderbird.desktop") as mimeapps.list
// names it (the user's configuration first, then the user's applications folder); empty when
// none is set.
std::string MailtoHandler(const DesktopHome &home);
// The first handler of "x-scheme-handler/mailto" in a mimeapps.list's [Default Applications].
std::string MailtoHandlerInMimeApps(std::string_view text);

// Thunderbird (by its default profile's prefs.js) or Evolution (by its account sources), as
// the handler names; otherwise nothing found.
DiscoveredAccount DiscoverDefaultAccount(const DesktopHome &home);

// Readers of the mail programs' files, exposed for tests and fuzzing.
// The folder of the default profile named by a profiles.ini, relative to the ini's folder or
// absolute; empty when none.
std::string DefaultThunderbirdProfile(std::string_view profilesIni);
// The default account's first identity and its SMTP server, from prefs.js text.
DiscoveredAccount ReadThunderbirdPrefs(std::string_view prefsJs);
// From the texts of Evolution's source files: the identity's address and the transport it
// names; identitySource is the account's file, transportSource the one it names (which may be
// empty when not found). TransportUid of an identity source, empty when none.
std::string EvolutionTransportUid(std::string_view identitySource);
DiscoveredAccount ReadEvolutionAccount(std::string_view identitySource,
                                       std::string_view transportSource);

} // namespace vmk
