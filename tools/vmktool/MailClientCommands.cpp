/*
 * Implements two mail commands. ShowMailAccount prints the mailto handler and the default account
 * found from the desktop environment. HandToMailClient loads the mail transport to get the user's
 * attachment size and opens the catalogue with a prompt whose default answer is No. It then
 * removes old hand-off folders and either hands the named photos to the mail client, or, with
 * --print, writes the hand-off files and prints the xdg-email arguments instead of running it.
 */
#include "MailClientCommands.h"

#include "MailSend.h"
#include "catalogue/Catalogue.h"
#include "mail/AccountDiscovery.h"
#include "mail/CataloguePhotos.h"
#include "mail/ClientHandOff.h"
#include "platform/MailClientLauncher.h"
#include "platform/UserPrompt.h"
#include "renditions/Renditions.h"
#include "store/BlockFile.h"

namespace vmktool {
namespace {

const char *SecurityName(const std::optional<vmk::SmtpSecurity> &security)
{
    // An unset security prints as an empty value, just as a port of 0 or less does.
    if (!security)
        return "";
    switch (*security) {
    case vmk::SmtpSecurity::None:
        return "none";
    case vmk::SmtpSecurity::StartTls:
        return "starttls";
    case vmk::SmtpSecurity::Tls:
        return "tls";
    }
    return "";
}

} // namespace

int ShowMailAccount(const Invocation &invocation)
{
    const vmk::DesktopHome home = vmk::DesktopHome::FromEnvironment();
    const vmk::DiscoveredAccount account = vmk::DiscoverDefaultAccount(home);
    invocation.out << "handler: " << vmk::MailtoHandler(home) << '\n'
                   << "address: " << account.address << '\n'
                   << "server: " << account.server << '\n'
                   << "port: " << (account.port > 0 ? std::to_string(account.port) : "") << '\n'
                   << "security: " << SecurityName(account.security) << '\n'
                   << "user: " << account.user << '\n';
    // Fails only when neither an address nor a server was found; the other fields may be empty.
    return account.address.empty() && account.server.empty() ? kExitFailed : kExitOk;
}

int HandToMailClient(const Invocation &invocation)
{
    // args[0] is the catalogue and every later argument is a photo name.
    const std::string &path = invocation.args.front();
    const std::vector<std::string> names(invocation.args.begin() + 1, invocation.args.end());
    std::string loadError;
    // The transport is loaded first only to read the attachment size from the user's mail
    // settings; if it fails, the command stops before the catalogue is opened.
    const MailTransport *transport = LoadMailTransport(loadError);
    if (transport == nullptr) {
        invocation.err << "vmktool: mail-client: " << loadError << '\n';
        return kExitFailed;
    }
    const int attachmentSize = transport->readUserMailSettings().attachmentSize;

    vmk::ConsoleUserPrompt prompt(invocation.err, vmk::PromptAnswer::No);
    vmk::MemorySettingsStore catalogueSettings;
    vmk::BlockFile file(prompt);
    vmk::Catalogue catalogue(file, catalogueSettings, vmk::SettingsMirror::Off);
    if (!catalogue.open(path)) {
        invocation.err << "vmktool: cannot open " << path << ": " << catalogue.lastError() << '\n';
        return kExitFailed;
    }
    vmk::CataloguePhotoSource photos(
        vmk::RenditionStore{file, vmk::ReadStoragePolicy(catalogue.options()), prompt});
    // Old hand-off folders are cleared before new files are written under the same root.
    vmk::RemoveOldHandOffFolders(vmk::HandOffRoot());
    vmk::XdgEmailLauncher launcher;
    if (!invocation.has("--print"))
        return vmk::HandPhotosToMailClient(photos, names, attachmentSize, vmk::HandOffRoot(),
                                           launcher, prompt)
            ? kExitOk
            : kExitFailed;

    // The files are written as for the mail program, which is not run: its arguments are shown.
    const vmk::HandOff handOff =
        vmk::WriteHandOffPhotos(photos, names, attachmentSize, vmk::HandOffRoot(), prompt);
    // Names with no picture are reported but do not fail the command; only a write error or an
    // empty list of files does.
    for (const std::string &name : handOff.missing)
        invocation.err << "vmktool: mail-client: no picture to send for " << name << '\n';
    if (!handOff.error.empty()) {
        invocation.err << "vmktool: mail-client: " << handOff.error << '\n';
        return kExitFailed;
    }
    // Prints the program name, then each argument on a line of its own.
    invocation.out << "xdg-email";
    for (const std::string &argument : vmk::XdgEmailLauncher::Arguments(
             std::string(vmk::kHandOffSubject), std::string(vmk::kHandOffBody), handOff.files))
        invocation.out << '\n' << argument;
    invocation.out << '\n';
    return handOff.files.empty() ? kExitFailed : kExitOk;
}

} // namespace vmktool
