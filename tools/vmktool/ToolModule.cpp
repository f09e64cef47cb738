/*
 * Finds a command module library beside the running program, loads it, and calls its exported
 * lookup with a command name. ModulePlaces builds candidate paths from the program's own location.
 * OpenToolModule loads the first candidate that exists and returns its entry symbol. RunInModule
 * calls that entry to get a run function and runs it, reporting any missing piece through
 * ReportFailure.
 */
#include "ToolModule.h"

#include "ToolSupport.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include <dlfcn.h>

namespace vmktool {
namespace {

// Where an installation puts libraries (VMK_INSTALL_LIBDIR, relative to the prefix), then where
// the build tree has them; both beside the program's own folder.
std::vector<std::filesystem::path> ModulePlaces(const char *fileName)
{
    std::error_code ec;
    // If /proc/self/exe cannot be read, no places are tried and the "was not found" message stays
    // in error.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    // Two levels up from the program: /usr/bin/vmktool gives the prefix /usr.
    const std::filesystem::path prefix = program.parent_path().parent_path();
    return {(prefix / VMK_INSTALL_LIBDIR / fileName).lexically_normal(),
            (prefix / "lib" / fileName).lexically_normal()};
}

} // namespace

void *OpenToolModule(const char *fileName, const char *entry, const char *what, std::string &error)
{
    error = std::string(what) + " " + fileName + " was not found";
    for (const std::filesystem::path &place : ModulePlaces(fileName)) {
        std::error_code ec;
        if (!std::filesystem::exists(place, ec))
            continue;
        // Only the first existing place is tried. A load or symbol failure there ends the search
        // instead of moving on to the next place.
        void *handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (handle == nullptr) {
            const char *reason = dlerror();
            error = "cannot load " + place.string() + ": " + (reason ? reason : "unknown reason");
            return nullptr;
        }
        void *function = dlsym(handle, entry);
        if (function == nullptr)
            error = place.string() + " is not " + what;
        return function;
    }
    return nullptr;
}

int RunInModule(const char *fileName, const char *command, const Invocation &invocation)
{
    std::string error;
    const auto lookup = reinterpret_cast<ModuleCommandLookup>(
        OpenToolModule(fileName, kModuleCommandEntry, "the command module", error));
    const RunFunction run = lookup != nullptr ? lookup(command) : nullptr;
    if (run == nullptr) {
        // A non-null lookup that yields no run function means the module loaded but lacks this
        // command, which overrides the generic error.
        if (lookup != nullptr)
            error = std::string(fileName) + " has no command \"" + command + "\"";
        return ReportFailure(invocation, command, error);
    }
    return run(invocation);
}

} // namespace vmktool
