/*
 * Finds the sender address and SMTP server of the desktop's default mail program by parsing that
 * program's files as text. DiscoverDefaultAccount reads the mailto handler from mimeapps.list. It
 * then picks DiscoverThunderbird or DiscoverEvolution by the handler's name. The first reads
 * profiles.ini to find the default profile, parses its prefs.js into a name-to-value map, and
 * ReadThunderbirdPrefs follows that map from account to identity to SMTP server. The second scans
 * the sources folder for an identity file and reads the transport file it names. Every file goes
 * through ReadBounded and ForEachLine, so each read is capped and over-long lines are dropped.
 */
#include "mail/AccountDiscovery.h"

#include "platform/SafePath.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <vector>

namespace vmk {
namespace {

namespace fs = std::filesystem;

// Default cap on bytes read from one file; anything past it is cut off without notice.
constexpr std::size_t kMaxFileBytes = 16u << 20; // prefs.js of a busy profile stays far below
constexpr std::size_t kMaxLineBytes = 8192; // longer lines are skipped
// Caps how many .source files DiscoverEvolution collects before it sorts them.
constexpr std::size_t kMaxSourceFiles = 1000;

// Returns at most limit bytes of a regular file. It returns an empty string when the path is
// missing, is not a regular file, or the check fails, and a longer file is silently truncated. The
// buffer is allocated at full size first and then shrunk to what read() actually delivered.
std::string ReadBounded(const fs::path &path, std::size_t limit = kMaxFileBytes)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return {};
    std::ifstream in(path, std::ios::binary);
    std::string text(limit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(limit));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// Calls take(line) for each line of at most kMaxLineBytes, without its line end; take returns
// false to stop.
template<typename Take> void ForEachLine(std::string_view text, Take take)
{
    while (!text.empty()) {
        // On the last line find returns npos, which min turns into the text's end.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // Moves past the newline; on the last line end + 1 would pass the end, so it is clamped.
        // Text ending in a newline stops the loop here without yielding an extra empty line.
        text.remove_prefix(std::min(end + 1, text.size()));
        // Accepts CRLF line ends as well as LF.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // An over-long line is dropped whole rather than cut, so a partial key or value never
        // reaches the parser.
        if (line.size() <= kMaxLineBytes && !take(line))
            return;
    }
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// key=value lines by section, as desktop key files and ini files hold them.
using KeyFile = std::map<std::string, std::map<std::string, std::string>>;

KeyFile ParseKeyFile(std::string_view text)
{
    KeyFile out;
    std::string section;
    ForEachLine(text, [&](std::string_view line) {
        line = Trim(line);
        // Blank lines and lines starting with # or ; are treated as comments.
        if (line.empty() || line.front() == '#' || line.front() == ';')
            return true;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            // A header without a closing bracket clears the section, so the keys under it are
            // ignored until the next valid header.
            section = close == std::string_view::npos ? std::string() : line.substr(1, close - 1);
            return true;
        }
        const std::size_t equals = line.find('=');
        // Keys before any section header are dropped. emplace keeps the first value of a repeated
        // key, so Path=a followed by Path=b leaves a.
        if (equals != std::string_view::npos && !section.empty())
            out[section].emplace(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
        return true;
    });
    return out;
}

// Gives an empty string when the section or key is missing, so callers cannot tell a missing key
// from an empty value.
std::string Value(const KeyFile &file, const std::string &section, const std::string &key)
{
    const auto group = file.find(section);
    if (group == file.end())
        return {};
    const auto value = group->second.find(key);
    return value == group->second.end() ? std::string() : value->second;
}

// Returns the text before the first separator, trimmed, or the whole text when there is none;
// "a.desktop;b.desktop;" with ';' gives "a.desktop".
std::string FirstOfList(std::string_view list, char separator)
{
    return std::string(Trim(list.substr(0, std::min(list.find(separator), list.size()))));
}

// Returns a decimal port, or 0 for anything that is not wholly a number in 1..65535, such as "",
// "25x", "-1" or "70000".
int PortNumber(std::string_view text)
{
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    return error == std::errc{} && end == text.data() + text.size() && port >= 1 && port <= 65535
        ? port
        : 0;
}

// A JavaScript string literal at the start of text: its value, and text moved past it.
std::optional<std::string> TakeJsString(std::string_view &text)
{
    if (text.empty() || text.front() != '"')
        return std::nullopt;
    std::string value;
    // Starts after the opening quote.
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            text.remove_prefix(i + 1);
            return value;
        }
        // A backslash takes the next character literally, so an escaped quote or backslash comes
        // out as itself, and other escapes such as \n keep only the letter. A backslash at the
        // very end is kept as is.
        if (c == '\\' && i + 1 < text.size())
            value += text[++i];
        else
            value += c;
    }
    // Without a closing quote on the line nothing is taken, and text is left unchanged.
    return std::nullopt;
}

// user_pref("name", value); lines of prefs.js whose name starts with "mail.".
std::map<std::string, std::string> ParsePrefs(std::string_view text)
{
    std::map<std::string, std::string> prefs;
    constexpr std::string_view kCall = "user_pref(";
    ForEachLine(text, [&](std::string_view line) {
        line = Trim(line);
        if (line.substr(0, kCall.size()) != kCall)
            return true;
        line.remove_prefix(kCall.size());
        const auto name = TakeJsString(line);
        // rfind at position 0 tests the prefix only.
        if (!name || name->rfind("mail.", 0) != 0)
            return true;
        line = Trim(line);
        if (line.empty() || line.front() != ',')
            return true;
        line = Trim(line.substr(1));
        // A quoted value is unescaped; an unterminated one stores nothing.
        if (!line.empty() && line.front() == '"') {
            if (const auto value = TakeJsString(line))
                prefs[*name] = *value;
        } else {
            // Numbers and booleans keep their text up to the closing parenthesis, so
            // user_pref("mail.smtpserver.smtp1.port", 587); stores "587". A name that is set again
            // keeps its last value.
            prefs[*name] = Trim(line.substr(0, std::min(line.find(')'), line.size())));
        }
        return true;
    });
    return prefs;
}

// Lowercases byte by byte; the cast to unsigned char keeps tolower defined for bytes above 127.
std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

DiscoveredAccount DiscoverThunderbird(const DesktopHome &home)
{
    // Profile roots are tried in this order: the two home folders, then the snap and flatpak data
    // folders.
    const fs::path places[] = {home.home / ".thunderbird", home.home / ".mozilla-thunderbird",
                               home.home / "snap/thunderbird/common/.thunderbird",
                               home.home / ".var/app/org.mozilla.Thunderbird/.thunderbird"};
    // The first root whose profiles.ini names a profile decides. Later roots are not tried, even
    // when that profile's prefs.js yields no account.
    for (const fs::path &place : places) {
        const std::string ini = ReadBounded(place / "profiles.ini", 1u << 20);
        const std::string profile = DefaultThunderbirdProfile(ini);
        if (profile.empty())
            continue;
        fs::path folder;
        // An absolute Path is used as it stands. A relative one is joined under the root, and a
        // join that is not ok moves on to the next root.
        if (fs::path(profile).is_absolute()) {
            folder = profile;
        } else {
            const DataPath joined = JoinDataRelativePath(place, profile);
            if (!joined.ok())
                continue;
            folder = joined.path;
        }
        return ReadThunderbirdPrefs(ReadBounded(folder / "prefs.js"));
    }
    return {};
}

DiscoveredAccount DiscoverEvolution(const DesktopHome &home)
{
    const fs::path sources = home.configHome / "evolution/sources";
    std::error_code error;
    std::vector<fs::path> files;
    // An error opening or advancing the iterator ends the scan with what was collected so far. The
    // cap is applied in directory order, so with more files than the cap, which ones are kept
    // depends on that order.
    for (fs::directory_iterator it(sources, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() == ".source")
            files.push_back(it->path());
        if (files.size() >= kMaxSourceFiles)
            break;
    }
    // Without the desktop's settings database the first account in name order stands for the
    // default one.
    std::sort(files.begin(), files.end());
    // Candidates are tried in name order; identities without an address or a TransportUid are
    // skipped.
    for (const fs::path &file : files) {
        const std::string identity = ReadBounded(file, 1u << 20);
        const std::string uid = EvolutionTransportUid(identity);
        if (uid.empty())
            continue;
        // The transport file is looked up in the same folder by its uid. When the join is refused,
        // the account is read with empty transport text and carries only its address.
        const DataPath transport = JoinDataName(sources, uid + ".source");
        DiscoveredAccount account = ReadEvolutionAccount(
            identity, transport.ok() ? ReadBounded(transport.path, 1u << 20) : std::string());
        if (!account.address.empty())
            return account;
    }
    return {};
}

// An unset, empty or relative value falls back; the XDG base directory rules also say to ignore
// relative paths.
fs::path EnvironmentPath(const char *name, const fs::path &fallback)
{
    const char *value = std::getenv(name);
    if (value == nullptr || *value == '\0' || !fs::path(value).is_absolute())
        return fallback;
    return value;
}

} // namespace

DesktopHome DesktopHome::FromEnvironment()
{
    // With HOME unset home stays empty, so the fallbacks become the relative paths .config and
    // .local/share.
    DesktopHome out;
    const char *home = std::getenv("HOME");
    out.home = home != nullptr ? fs::path(home) : fs::path();
    out.configHome = EnvironmentPath("XDG_CONFIG_HOME", out.home / ".config");
    out.dataHome = EnvironmentPath("XDG_DATA_HOME", out.home / ".local/share");
    return out;
}

// For example, x-scheme-handler/mailto=a.desktop;b.desktop; under [Default Applications] gives
// a.desktop.
std::string MailtoHandlerInMimeApps(std::string_view text)
{
    return FirstOfList(Value(ParseKeyFile(text), "Default Applications", "x-scheme-handler/mailto"),
                       ';');
}

std::string MailtoHandler(const DesktopHome &home)
{
    // The configuration folder is consulted before the data folder. The first file that names a
    // handler wins, and an unreadable file counts as empty.
    for (const fs::path &file :
         {home.configHome / "mimeapps.list", home.dataHome / "applications/mimeapps.list"}) {
        std::string handler = MailtoHandlerInMimeApps(ReadBounded(file, 1u << 20));
        if (!handler.empty())
            return handler;
    }
    return {};
}

DiscoveredAccount DiscoverDefaultAccount(const DesktopHome &home)
{
    // Matching is by case-insensitive substring of the desktop entry name, and the thunderbird
    // test runs first. A handler that matches neither gives an empty account.
    const std::string handler = Lower(MailtoHandler(home));
    if (handler.find("thunderbird") != std::string::npos)
        return DiscoverThunderbird(home);
    if (handler.find("evolution") != std::string::npos)
        return DiscoverEvolution(home);
    return {};
}

std::string DefaultThunderbirdProfile(std::string_view profilesIni)
{
    // Sections come in name order from the map, so among several Install sections the first by
    // name wins.
    const KeyFile ini = ParseKeyFile(profilesIni);
    // The installation's choice wins over the profile marked default.
    for (const auto &[section, values] : ini)
        if (section.rfind("Install", 0) == 0)
            if (const auto found = values.find("Default"); found != values.end())
                return found->second;
    // As a fallback, the first Profile section by name with Default=1 is used; its Path is empty
    // when that key is missing.
    for (const auto &[section, values] : ini)
        if (section.rfind("Profile", 0) == 0)
            if (const auto found = values.find("Default");
                found != values.end() && found->second == "1")
                return Value(ini, section, "Path");
    return {};
}

DiscoveredAccount ReadThunderbirdPrefs(std::string_view prefsJs)
{
    const auto prefs = ParsePrefs(prefsJs);
    const auto get = [&](const std::string &name) {
        const auto found = prefs.find(name);
        return found == prefs.end() ? std::string() : found->second;
    };
    // Worked chain: defaultaccount is account1, and mail.account.account1.identities "id1,id2"
    // picks id1. If id1's smtpServer is smtp1, the lookups become mail.smtpserver.smtp1.hostname,
    // .port and .username.
    std::string accountId = get("mail.accountmanager.defaultaccount");
    // Without a default account, the first listed account is used.
    if (accountId.empty())
        accountId = FirstOfList(get("mail.accountmanager.accounts"), ',');
    DiscoveredAccount out;
    const std::string identity = FirstOfList(get("mail.account." + accountId + ".identities"), ',');
    // With no identity, every field is left unset.
    if (identity.empty())
        return out;
    out.address = get("mail.identity." + identity + ".useremail");
    std::string server = get("mail.identity." + identity + ".smtpServer");
    // The server is taken from the identity first, then the global default, then the first listed
    // server.
    if (server.empty())
        server = get("mail.smtp.defaultserver");
    if (server.empty())
        server = FirstOfList(get("mail.smtpservers"), ',');
    // Without a server, only the address is returned.
    if (server.empty())
        return out;
    const std::string prefix = "mail.smtpserver." + server + ".";
    out.server = get(prefix + "hostname");
    out.port = PortNumber(get(prefix + "port"));
    out.user = get(prefix + "username");
    const std::string security = get(prefix + "try_ssl");
    // try_ssl 0 means none, 1 and 2 become STARTTLS, and 3 is TLS. Any other value, or none at
    // all, leaves security unset.
    if (security == "0")
        out.security = SmtpSecurity::None;
    else if (security == "1" || security == "2")
        out.security = SmtpSecurity::StartTls;
    else if (security == "3")
        out.security = SmtpSecurity::Tls;
    return out;
}

std::string EvolutionTransportUid(std::string_view identitySource)
{
    const KeyFile file = ParseKeyFile(identitySource);
    // Identities without an address give no uid, so DiscoverEvolution skips them.
    if (Value(file, "Mail Identity", "Address").empty())
        return {};
    return Value(file, "Mail Submission", "TransportUid");
}

DiscoveredAccount ReadEvolutionAccount(std::string_view identitySource,
                                       std::string_view transportSource)
{
    DiscoveredAccount out;
    // The address is set before the backend check, so a missing or non-SMTP transport still yields
    // it.
    out.address = Value(ParseKeyFile(identitySource), "Mail Identity", "Address");
    const KeyFile transport = ParseKeyFile(transportSource);
    // Only an smtp backend fills in server, port, user and security.
    if (Value(transport, "Mail Transport", "BackendName") != "smtp")
        return out;
    out.server = Value(transport, "Authentication", "Host");
    out.port = PortNumber(Value(transport, "Authentication", "Port"));
    out.user = Value(transport, "Authentication", "User");
    const std::string method = Value(transport, "Security", "Method");
    // Security methods other than these three leave security unset.
    if (method == "none")
        out.security = SmtpSecurity::None;
    else if (method == "starttls-on-standard-port")
        out.security = SmtpSecurity::StartTls;
    else if (method == "ssl-on-alternate-port")
        out.security = SmtpSecurity::Tls;
    return out;
}

} // namespace vmk
