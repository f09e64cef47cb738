/*
 * Tests finding the default mail account from the files in a home folder. mimeapps.list names the
 * mailto handler. For Thunderbird, profiles.ini picks the profile whose prefs.js is read; for
 * Evolution, source files hold the identity and transport. Each fixture case writes its files into
 * a fresh temporary folder and compares what DiscoverDefaultAccount returns. An empty address and
 * server, port 0 and no security mean nothing was found. The remaining tests call the prefs reader
 * and the handler lookup directly on text.
 */
#include "mail/AccountDiscovery.h"

#include "TempDir.h"

#include <fstream>

#include <gtest/gtest.h>

namespace vmk {
namespace {

namespace fs = std::filesystem;

// Parent folders are created so nested fixture paths can be written. Binary mode keeps NUL, "\xff"
// and line ends exactly as given.
void WriteFile(const fs::path &path, std::string_view text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The home folder, then its config folder, then its data folder.
DesktopHome HomeIn(const fs::path &root)
{
    return {root, root / ".config", root / ".local/share"};
}

constexpr std::string_view kThunderbirdPrefs = R"(// Mozilla User Preferences
user_pref("mail.account.account1.identities", "id1");
user_pref("mail.account.account2.identities", "id2,id3");
user_pref("mail.accountmanager.accounts", "account1,account2");
user_pref("mail.accountmanager.defaultaccount", "account2");
user_pref("mail.identity.id1.useremail", "old@example.com");
user_pref("mail.identity.id2.useremail", "tim@example.org");
user_pref("mail.identity.id2.smtpServer", "smtp2");
user_pref("mail.smtp.defaultserver", "smtp1");
user_pref("mail.smtpserver.smtp1.hostname", "wrong.example.com");
user_pref("mail.smtpserver.smtp2.hostname", "smtp.example.org");
user_pref("mail.smtpserver.smtp2.port", 465);
user_pref("mail.smtpserver.smtp2.try_ssl", 3);
user_pref("mail.smtpserver.smtp2.username", "tim\"s");
)";

// TransportUid points at tr1, so the server settings come from tr1.source in the same folder.
constexpr std::string_view kEvolutionIdentity = R"([Data Source]
DisplayName=Work
Parent=acc1

[Mail Identity]
Address=ann@example.net
Name=Ann

[Mail Submission]
TransportUid=tr1
)";

// The expected results map this Method to StartTls and Port 587 to the port.
constexpr std::string_view kEvolutionTransport = R"([Data Source]
Parent=acc1

[Mail Transport]
BackendName=smtp

[Authentication]
Host=smtp.example.net
Port=587
User=ann

[Security]
Method=starttls-on-standard-port
)";

TEST(AccountDiscoveryTest, FixtureHomes)
{
    struct Case
    {
        const char *what;
        std::vector<std::pair<const char *, std::string>> files;
        std::string address;
        std::string server;
        int port;
        std::optional<SmtpSecurity> security;
        std::string user;
    };
    const std::string thunderbirdHandler =
        "[Default Applications]\nx-scheme-handler/mailto=thunderbird.desktop;\n";
    // The first case expects cd.release's prefs, so the install section's Default wins over
    // Profile0's Default=1.
    const std::string profiles = "[Profile0]\nName=default\nIsRelative=1\nPath=ab.default\n"
                                 "Default=1\n\n[Install4F96D1932A9F858E]\nDefault=cd.release\n";
    const std::string evolutionHandler =
        "[Default Applications]\nx-scheme-handler/mailto=org.gnome.Evolution.desktop\n";
    // The cases also show these rules. Without a handler, or with another program as the handler,
    // nothing is read. A profile or transport path climbing out of its folder is not followed,
    // though the Evolution address is still kept. Binary and overlong prefs yield nothing rather
    // than a partial account.
    const Case cases[] = {
        {"Thunderbird: the installation's profile, the default account's SMTP server",
         {{".config/mimeapps.list", thunderbirdHandler},
          {".thunderbird/profiles.ini", profiles},
          {".thunderbird/ab.default/prefs.js",
           "user_pref(\"mail.identity.id1.useremail\", "
           "\"not@this.one\");\n"},
          {".thunderbird/cd.release/prefs.js", std::string(kThunderbirdPrefs)}},
         "tim@example.org",
         "smtp.example.org",
         465,
         SmtpSecurity::Tls,
         "tim\"s"},
        {"Thunderbird's handler from the applications folder, the profile marked default",
         {{".local/share/applications/mimeapps.list",
           "[Default Applications]\nx-scheme-handler/mailto=net.thunderbird.Thunderbird.desktop"},
          {".thunderbird/profiles.ini", "[Profile0]\nPath=ab.default\nDefault=1\n"},
          {".thunderbird/ab.default/prefs.js", std::string(kThunderbirdPrefs)}},
         "tim@example.org",
         "smtp.example.org",
         465,
         SmtpSecurity::Tls,
         "tim\"s"},
        {"Evolution",
         {{".config/mimeapps.list", evolutionHandler},
          {".config/evolution/sources/acc1.source", "[Data Source]\n[Mail Account]\n"},
          {".config/evolution/sources/id1.source", std::string(kEvolutionIdentity)},
          {".config/evolution/sources/tr1.source", std::string(kEvolutionTransport)}},
         "ann@example.net",
         "smtp.example.net",
         587,
         SmtpSecurity::StartTls,
         "ann"},
        {"no handler", {{".thunderbird/profiles.ini", profiles}}, "", "", 0, std::nullopt, ""},
        {"another mail program",
         {{".config/mimeapps.list",
           "[Default Applications]\nx-scheme-handler/mailto=mutt.desktop\n"}},
         "",
         "",
         0,
         std::nullopt,
         ""},
        {"a profile outside the Thunderbird folder is not read",
         {{".config/mimeapps.list", thunderbirdHandler},
          {".thunderbird/profiles.ini", "[Profile0]\nPath=../elsewhere\nDefault=1\n"},
          {"elsewhere/prefs.js", std::string(kThunderbirdPrefs)}},
         "",
         "",
         0,
         std::nullopt,
         ""},
        {"a transport outside the sources folder is not read",
         {{".config/mimeapps.list", evolutionHandler},
          {".config/evolution/sources/id1.source",
           "[Mail Identity]\nAddress=ann@example.net\n[Mail Submission]\nTransportUid=../tr1\n"},
          {".config/evolution/tr1.source", std::string(kEvolutionTransport)}},
         "ann@example.net",
         "",
         0,
         std::nullopt,
         ""},
        {"binary and overlong files",
         {{".config/mimeapps.list", thunderbirdHandler},
          {".thunderbird/profiles.ini", "[Profile0]\nPath=p\nDefault=1\n"},
          {".thunderbird/p/prefs.js",
           std::string("\0\xff\x01user_pref(\"mail.", 18) + std::string(100000, '"') + "\n"
               + "user_pref(\"mail.accountmanager.defaultaccount\", \"a" + std::string(9000, 'x')
               + "\");\nuser_pref(\"mail.identity.id1.useremail\", \"unterminated);\n"}},
         "",
         "",
         0,
         std::nullopt,
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        for (const auto &[name, text] : c.files)
            WriteFile(dir / name, text);
        // Every field is compared, including the ones that should stay empty.
        const DiscoveredAccount found = DiscoverDefaultAccount(HomeIn(dir.path()));
        EXPECT_EQ(found.address, c.address);
        EXPECT_EQ(found.server, c.server);
        EXPECT_EQ(found.port, c.port);
        EXPECT_EQ(found.security, c.security);
        EXPECT_EQ(found.user, c.user);
    }
}

// With no default account, the first account in the list is used; the space after the comma is
// tolerated. With no per-identity server and no default server, the first entry of
// mail.smtpservers is used. Port 99999 is out of range and reads as 0, try_ssl 0 reads as None,
// and CRLF line ends parse.
TEST(AccountDiscoveryTest, ThunderbirdFallsBackToTheDefaultServerAndFirstAccount)
{
    const DiscoveredAccount found = ReadThunderbirdPrefs(
        "user_pref(\"mail.accountmanager.accounts\", \"account1, account2\");\r\n"
        "user_pref(\"mail.account.account1.identities\", \"id1\");\r\n"
        "user_pref(\"mail.identity.id1.useremail\", \"me@example.com\");\r\n"
        "user_pref(\"mail.smtpservers\", \"smtp3,smtp1\");\r\n"
        "user_pref(\"mail.smtpserver.smtp3.hostname\", \"mail.example.com\");\r\n"
        "user_pref(\"mail.smtpserver.smtp3.port\", 99999);\r\n"
        "user_pref(\"mail.smtpserver.smtp3.try_ssl\", 0);\r\n");
    EXPECT_EQ(found.address, "me@example.com");
    EXPECT_EQ(found.server, "mail.example.com");
    EXPECT_EQ(found.port, 0);
    EXPECT_EQ(found.security, SmtpSecurity::None);
}

// Only the [Default Applications] section counts, and a key outside any section is ignored. Spaces
// around "=" are dropped, and the first entry of the ";" list is taken.
TEST(AccountDiscoveryTest, MailtoHandlerIsTheFirstOfTheDefaultApplications)
{
    EXPECT_EQ(MailtoHandlerInMimeApps("[Added Associations]\nx-scheme-handler/mailto=a.desktop\n"
                                      "[Default Applications]\nx-scheme-handler/mailto = "
                                      "b.desktop;c.desktop;\n"),
              "b.desktop");
    EXPECT_EQ(MailtoHandlerInMimeApps("x-scheme-handler/mailto=a.desktop\n"), "");
}

} // namespace
} // namespace vmk
