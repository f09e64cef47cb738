#pragma once

// SANE's "test" backend alone, sealed by a configuration folder in the test process's sandbox:
// its dll.conf names only "test", and SANE_CONFIG_DIR points there, so no scanner of the machine
// is asked. One folder serves the whole process, as SANE keeps the folder it first read.

#include "TestSandbox.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <dlfcn.h>

namespace vmk::test {

inline void UseSaneTestBackend()
{
    static const bool ready = [] {
        const std::filesystem::path folder = SandboxHome() / "sane-config";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "dll.conf") << "test\n";
        setenv("SANE_CONFIG_DIR", folder.c_str(), 1);
        // SANE unloads its backends at sane_exit; kept loaded, what they leave behind is
        // reported under their own name (which the leak checker's suppressions know) instead of
        // an unknown one.
        void *sane = dlopen("libsane.so.1", RTLD_NOW | RTLD_NODELETE);
        char origin[4096] = {};
        if (sane != nullptr && dlinfo(sane, RTLD_DI_ORIGIN, origin) == 0) {
            const std::string backend = std::string(origin) + "/sane/libsane-test.so.1";
            dlopen(backend.c_str(), RTLD_NOW | RTLD_NODELETE);
        }
        return true;
    }();
    (void)ready;
}

} // namespace vmk::test
