#include "images/RuntimeLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <dlfcn.h>

namespace vmk::codec {
namespace {

// The tests see how a missing library is reported by naming it here (its name up to ".so", as
// "libtiff"): a name no library has is asked for instead. Nothing else can be loaded through it.
bool HiddenForTest(std::string_view soname)
{
    const char *hidden = std::getenv("VMK_TEST_MISSING_LIBRARY");
    if (hidden == nullptr || *hidden == '\0')
        return false;
    const std::string prefix = std::string(hidden) + ".so";
    return soname.starts_with(prefix);
}

} // namespace

RuntimeLibrary::RuntimeLibrary(const char *soname, const char *what)
    : m_soname(soname)
    , m_what(what)
{
    const std::string name = HiddenForTest(m_soname) ? m_soname + ".missing" : m_soname;
    // Once open the library stays loaded: the tables point into it for the rest of the run.
    m_handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (m_handle == nullptr) {
        const char *reason = dlerror();
        m_error = "Unable to load the " + m_what + " " + m_soname + ": "
            + (reason != nullptr ? reason : "unknown reason");
    }
}

void *RuntimeLibrary::Symbol(const char *name)
{
    if (m_handle == nullptr)
        return nullptr;
    void *function = dlsym(m_handle, name);
    if (function == nullptr && m_error.empty())
        m_error = "Unable to load the " + m_what + " " + m_soname + ": it has no function " + name;
    return function;
}

void KeepError(const std::string &error, char (&kept)[512])
{
    const std::size_t length = std::min(error.size(), sizeof kept - 1);
    std::memcpy(kept, error.data(), length);
    kept[length] = '\0';
}

} // namespace vmk::codec
