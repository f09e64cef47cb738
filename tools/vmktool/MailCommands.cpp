// vmktool mail: a message with photos of a catalogue, composed as the program composes it and
// sent through the mail server of the settings (or printed). The Qt side is in MailSend.cpp.

#include "MailCommands.h"

#include "MailSend.h"
#include "catalogue/Catalogue.h"
#include "mail/Addresses.h"
#include "mail/CataloguePhotos.h"
#include "mail/MailClock.h"
#include "mail/MailSettings.h"
#include "mail/MimeComposer.h"
#include "platform/Text.h"
#include "platform/UserPrompt.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"

#include <charconv>
#include <cstdlib>
#include <optional>

namespace vmktool {
namespace {

// Seconds since 1970 to stamp the message with instead of the present time (reproducible output).
constexpr const char *kFixedTimeVariable = "SOURCE_DATE_EPOCH";

// Photos dropped into the message text are fitted into this box; their fitted size is sent.
constexpr int kInlineBoxWidth = 320;
// The box's height; each inline photo is fitted within 320 by 200 before it is sent.
constexpr int kInlineBoxHeight = 200;
// The character an embedded photo occupies in the body text (U+FFFC).
constexpr std::string_view kObjectCharacter = "\xEF\xBF\xBC";

// Holds the command line as parsed. Optionals tell an absent option from an empty one: subject and
// text must be given but may be empty, and server, security and user replace the stored settings
// only when present. An empty from is later filled from the settings.
struct MailArguments
{
    std::string file;
    std::string from;
    std::vector<std::string> to;
    std::vector<std::string> cc;
    std::optional<std::string> subject;
    std::optional<std::string> text;
    std::vector<std::string> inlineNames;
    std::vector<std::string> attachNames;
    std::optional<std::string> server;
    std::optional<vmk::SmtpSecurity> security;
    std::optional<std::string> user;
    bool allowPlainAuth = false;
    std::string caFile;
    bool print = false;
};

// Prints the problem with a pointer to the help and returns kExitUsage, so callers can simply
// return its result.
int Usage(const Invocation &invocation, std::string_view problem)
{
    invocation.err << "vmktool: mail: " << problem << "\nRun \"vmktool mail --help\" for more.\n";
    return kExitUsage;
}

// Only the exact lowercase words are accepted. Any other word gives nullopt, which leaves the
// stored security unchanged, because SendMail overrides only when a value is present.
std::optional<vmk::SmtpSecurity> ParseSecurity(std::string_view text)
{
    if (text == "none")
        return vmk::SmtpSecurity::None;
    if (text == "starttls")
        return vmk::SmtpSecurity::StartTls;
    if (text == "tls")
        return vmk::SmtpSecurity::Tls;
    return std::nullopt;
}

// Fills arguments; an empty result means the command line is sound, else it says what is wrong.
std::string ParseArguments(const Invocation &invocation, MailArguments &out)
{
    // Generic lambda, so the target may be a std::string or an optional. It assigns only when the
    // option was given, so an absent option keeps the target's default (empty or nullopt).
    const auto assign = [&](std::string_view option, auto &target) {
        if (const std::string *value = invocation.value(option))
            target = *value;
    };
    // Relies on the FILE argument being present, because front() on an empty vector is undefined.
    out.file = invocation.args.front();
    assign("--from", out.from);
    assign("--subject", out.subject);
    assign("--text", out.text);
    assign("--server", out.server);
    assign("--user", out.user);
    assign("--ca-file", out.caFile);
    // Copies every value of a repeatable option, in the order given. For example, two --to options
    // give a vector of two addresses.
    const auto values = [&](std::string_view option) {
        const auto given = invocation.values(option);
        return std::vector<std::string>(given.begin(), given.end());
    };
    out.to = values("--to");
    out.cc = values("--cc");
    out.inlineNames = values("--inline");
    out.attachNames = values("--attach");
    if (const std::string *security = invocation.value("--security"))
        out.security = ParseSecurity(*security);
    out.allowPlainAuth = invocation.has("--allow-plain-auth");
    out.print = invocation.has("--print");
    if (out.to.empty())
        return "at least one --to is needed";
    if (!out.subject || !out.text)
        return "--subject and --text are needed (they may be empty)";
    // Dereferencing subject and text depends on the check above having already returned when
    // either is missing. From may still be empty here, and it is filled and checked after the
    // settings are read.
    for (const std::string *text : {&*out.subject, &*out.text, &out.from}) {
        if (!vmk::IsValidUtf8(*text))
            return "texts must be UTF-8";
    }
    return {};
}

// Each address given must be one address: names are not looked up from the command line.
std::string CheckAddresses(const MailArguments &arguments)
{
    // Pointers avoid copying the strings. The sender comes first, so a bad sender is reported
    // before any recipient.
    std::vector<const std::string *> all{&arguments.from};
    for (const std::string &address : arguments.to)
        all.push_back(&address);
    for (const std::string &address : arguments.cc)
        all.push_back(&address);
    for (const std::string *address : all) {
        if (!vmk::IsPlausibleAddress(*address))
            return "\"" + *address + "\" is not an e-mail address (local@domain)";
    }
    return {};
}

// Separates addresses with semicolons and adds no leading separator. {"a@x", "b@y"} gives
// "a@x;b@y", and an empty vector gives "".
std::string Join(const std::vector<std::string> &addresses)
{
    std::string joined;
    for (const std::string &address : addresses)
        joined += (joined.empty() ? "" : ";") + address;
    return joined;
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), which gives the code point
// count of valid UTF-8. "é\n" (C3 A9 0A) counts 2.
std::size_t CodePoints(std::string_view utf8)
{
    std::size_t count = 0;
    for (const char c : utf8)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// An unset or empty variable gives the system clock. Otherwise the whole text must be a number
// from 0 to the limit: "86400" gives a fixed clock, while "86400s" (end short of the text), "-5"
// (negative) and " 5" (not parsed by from_chars) are refused. On failure it prints the reason,
// sets ok false and returns null.
std::unique_ptr<vmk::MailClock> MakeClock(const Invocation &invocation, bool &ok)
{
    ok = true;
    const char *fixed = std::getenv(kFixedTimeVariable);
    if (fixed == nullptr || *fixed == '\0')
        return std::make_unique<vmk::SystemMailClock>();
    const std::string_view text(fixed);
    long long seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size() || seconds < 0
        || seconds > 253402300799LL) { // up to the end of the year 9999
        invocation.err << "vmktool: mail: " << kFixedTimeVariable
                       << " is not a number of seconds since 1970\n";
        ok = false;
        return nullptr;
    }
    return std::make_unique<vmk::FixedMailClock>(
        vmk::ReadingAt(static_cast<std::time_t>(seconds), 0));
}

// Prints each new stage once (a message sent in many pieces repeats its stage).
class StageLines
{
public:
    explicit StageLines(std::ostream &err)
        : m_err(err)
    { }
    void show(std::string_view stage)
    {
        // Only a repeat of the stage just shown is suppressed. A stage that comes back after a
        // different one is printed again.
        if (stage.empty() || stage == m_last)
            return;
        m_last = stage;
        m_err << stage << '\n';
        // Flushed so each stage appears at once while the send blocks.
        m_err.flush();
    }

private:
    std::ostream &m_err;
    std::string m_last;
};

} // namespace

// Validates everything that needs no catalogue first: arguments, settings, addresses, server and
// clock. It then opens the catalogue, loads every photo, closes it, composes the message, and
// finally either prints it or hands it to the mail module.
int SendMail(const Invocation &invocation)
{
    MailArguments arguments;
    if (const std::string problem = ParseArguments(invocation, arguments); !problem.empty())
        return Usage(invocation, problem);

    // The user's settings, with this run's overrides; nothing is written back.
    std::string loadError;
    // The module is loaded even for --print, because the user's settings are read through it.
    const MailTransport *transport = LoadMailTransport(loadError);
    if (transport == nullptr) {
        invocation.err << "vmktool: mail: " << loadError << '\n';
        return kExitFailed;
    }
    vmk::MailSettings settings = transport->readUserMailSettings();
    if (arguments.from.empty())
        arguments.from = settings.fromAddress;
    if (arguments.from.empty())
        return Usage(invocation, "no --from and no EMailFromAddress setting");
    // Checked after the fallback, so a sender taken from the settings is checked as well.
    if (const std::string problem = CheckAddresses(arguments); !problem.empty())
        return Usage(invocation, problem);
    if (arguments.server)
        settings.serverAddress = *arguments.server;
    if (arguments.security)
        settings.security = *arguments.security;
    if (arguments.user)
        settings.logonUser = *arguments.user;
    if (arguments.allowPlainAuth)
        settings.allowUnencryptedPassword = true;
    std::string host;
    // Host and port are resolved only when sending. With --print, host stays empty and neither
    // value is used.
    int port = settings.port;
    if (!arguments.print) {
        if (settings.serverAddress.empty())
            return Usage(invocation, "no --server and no EMailServerAddress setting");
        if (!vmk::ParseServerAddress(settings.serverAddress, host, port))
            return Usage(invocation, "\"" + settings.serverAddress + "\" is not HOST or HOST:PORT");
    }
    bool clockOk = true;
    const std::unique_ptr<vmk::MailClock> clock = MakeClock(invocation, clockOk);
    // MakeClock has already printed the reason.
    if (!clockOk)
        return kExitUsage;

    StageLines stages(invocation.err);
    stages.show(vmk::stage::kResolvingNames);
    // Every question the catalogue or the composer asks is answered No, so a run never waits for
    // input.
    vmk::ConsoleUserPrompt prompt(invocation.err, vmk::PromptAnswer::No);
    vmk::MemorySettingsStore catalogueSettings; // the catalogue's options stay its own
    vmk::BlockFile file(prompt);
    vmk::Catalogue catalogue(file, catalogueSettings, vmk::SettingsMirror::Off);
    if (!catalogue.open(arguments.file)) {
        invocation.err << "vmktool: cannot open " << arguments.file << ": " << catalogue.lastError()
                       << '\n';
        return kExitFailed;
    }

    vmk::MailDraft draft;
    draft.from = arguments.from;
    draft.to = Join(arguments.to);
    draft.cc = Join(arguments.cc);
    draft.subject = *arguments.subject;
    draft.body = *arguments.text;
    draft.senderAddress = arguments.from;

    // Every photo is fetched before anything is composed or sent: a message without the photos
    // asked for is not sent.
    if (!arguments.inlineNames.empty() || !arguments.attachNames.empty())
        stages.show(vmk::stage::kPreparingPhotos);
    // Reads renditions from the same BlockFile under the catalogue's storage policy, so all
    // fetching must happen before catalogue.close().
    vmk::CataloguePhotoSource photos(
        vmk::RenditionStore{file, vmk::ReadStoragePolicy(catalogue.options()), prompt});
    // An empty jpeg is the failure signal. The reason printed is photos.lastError().
    const auto fetch = [&](const std::string &name, int width, int height,
                           vmk::MailPhotoUse use) -> std::optional<vmk::MailPhoto> {
        vmk::MailPhoto photo = vmk::LoadMailPhoto(photos, name, width, height, use);
        if (photo.jpeg.empty()) {
            invocation.err << "vmktool: " << vmk::kPhotoMissingText << ": " << photos.lastError()
                           << '\n';
            return std::nullopt;
        }
        return photo;
    };
    for (const std::string &name : arguments.inlineNames) {
        std::optional<vmk::MailPhoto> photo =
            fetch(name, kInlineBoxWidth, kInlineBoxHeight, vmk::MailPhotoUse::Inline);
        if (!photo)
            return kExitFailed;
        // Each photo on a line of its own after the text.
        draft.body += "\n";
        // The position is the code point index of the object character, taken after the newline
        // and before the character is appended. With text "Hi", the first photo sits at 3
        // ("Hi\n"), and a second at 5 ("Hi\n", U+FFFC, "\n").
        const std::size_t position = CodePoints(draft.body);
        draft.body += kObjectCharacter;
        draft.inlinePhotos.push_back({std::move(*photo), position});
    }
    // Attachments are fitted into the box chosen by the settings' attachment size, not the inline
    // box.
    const vmk::AttachmentEntry size = vmk::AttachmentSize(settings.attachmentSize);
    for (const std::string &name : arguments.attachNames) {
        std::optional<vmk::MailPhoto> photo =
            fetch(name, size.width, size.height, vmk::MailPhotoUse::Attachment);
        if (!photo)
            return kExitFailed;
        draft.attachments.push_back(std::move(*photo));
    }
    // Every photo is in the draft by now, so the file is closed before composing and any network
    // work.
    catalogue.close();

    // Names are not looked up, which matches CheckAddresses accepting only literal addresses.
    vmk::NoAddressBook book;
    const vmk::ComposedMessage message =
        vmk::ComposeMessage(draft, *clock, vmk::ClockIdSource(*clock), book, prompt);
    if (message.declined) {
        invocation.err << "vmktool: mail: not sent\n";
        return kExitFailed;
    }
    // The list starts with the sender (the module counts recipients as its size minus one), so
    // fewer than two entries leaves nobody to send to.
    if (message.addressList.size() < 2) {
        invocation.err << "vmktool: " << vmk::kNoRecipientsText << '\n';
        return kExitFailed;
    }
    // Printing contacts no server. The exit code reflects whether the output stream is still good
    // after the flush.
    if (arguments.print) {
        invocation.out << message.text;
        invocation.out.flush();
        return invocation.out ? kExitOk : kExitFailed;
    }

    // The request holds references to locals. This is valid because the send runs to completion
    // inside this call.
    return transport->sendComposedMail(
        invocation, {settings, host, port, arguments.caFile, message.addressList, message.text},
        [&](std::string_view stage) { stages.show(stage); });
}

} // namespace vmktool
