// Opens the mail module (libvmktool_mail.so) when a mail command runs; see MailSend.h.

#include "MailSend.h"

#include <filesystem>
#include <system_error>

#include <dlfcn.h>

namespace vmktool {
namespace {

// Where an installation puts libraries (VMK_INSTALL_LIBDIR, relative to the prefix), then where
// the build tree has them; both beside the program's own folder.
std::vector<std::filesystem::path> ModulePlaces()
{
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    const std::filesystem::path prefix = program.parent_path().parent_path();
    return {(prefix / VMK_INSTALL_LIBDIR / kMailTransportFileName).lexically_normal(),
            (prefix / "lib" / kMailTransportFileName).lexically_normal()};
}

} // namespace

const MailTransport *LoadMailTransport(std::string &error)
{
    // Loaded once a run and never unloaded: Qt keeps pointers into the module's code.
    static const MailTransport *transport = nullptr;
    if (transport != nullptr)
        return transport;
    const std::vector<std::filesystem::path> places = ModulePlaces();
    error = "the mail transport " + std::string(kMailTransportFileName) + " was not found";
    for (const std::filesystem::path &place : places) {
        std::error_code ec;
        if (!std::filesystem::exists(place, ec))
            continue;
        void *handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle == nullptr) {
            const char *reason = dlerror();
            error = "cannot load " + place.string() + ": " + (reason ? reason : "unknown reason");
            return nullptr;
        }
        using Entry = const MailTransport *(*)();
        const auto entry = reinterpret_cast<Entry>(dlsym(handle, kMailTransportEntry));
        if (entry == nullptr || entry() == nullptr) {
            error = place.string() + " is not the mail transport";
            return nullptr;
        }
        transport = entry();
        return transport;
    }
    return nullptr;
}

} // namespace vmktool
