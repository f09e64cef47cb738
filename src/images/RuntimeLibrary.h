#pragma once

// C libraries the picture library opens when they are first needed instead of linking them:
// libtiff, FreeType and fontconfig bring a dozen libraries of their own to every program start,
// and most runs never read a TIFF or draw text. Each loader (LoadedTiff, LoadedFreeType,
// LoadedFontconfig) declares a table of the functions it calls and fills it once through
// LoadLibraryOnce.

#include <mutex>
#include <string>

namespace vmk::codec {

// One library being opened and its functions looked up.
class RuntimeLibrary
{
public:
    // what names the library in messages: "TIFF library".
    RuntimeLibrary(const char *soname, const char *what);

    // Looks up the function called name; a missing one leaves function null and is the error.
    template<typename Function> void Bind(const char *name, Function &function)
    {
        function = reinterpret_cast<Function>(Symbol(name));
    }
    // Empty when the library is open and had every function bound so far; else why not, e.g.
    // "Unable to load the TIFF library libtiff.so.6: libtiff.so.6: cannot open shared object file".
    const std::string &Error() const { return m_error; }

private:
    void *Symbol(const char *name);

    void *m_handle = nullptr;
    std::string m_soname;
    std::string m_what;
    std::string m_error;
};

// What a loader keeps: the table when the library and all its functions were found, else the
// reason. Trivially destructible, so that a static one registers nothing to run at exit.
template<typename Api> struct LoadedLibrary
{
    std::once_flag once;
    Api api;
    bool usable;
    char error[512];
};

void KeepError(const std::string &error, char (&kept)[512]);

// The table of library, filled on the first call by bind(RuntimeLibrary &, Api &) with the
// library opened from soname; nullptr with the reason in error when that failed, the same on
// every call. Safe to call from several threads at once.
template<typename Api, typename BindFunctions>
const Api *LoadLibraryOnce(LoadedLibrary<Api> &library, const char *soname, const char *what,
                           BindFunctions bind, std::string &error)
{
    std::call_once(library.once, [&] {
        RuntimeLibrary opened(soname, what);
        if (opened.Error().empty())
            bind(opened, library.api);
        library.usable = opened.Error().empty();
        KeepError(opened.Error(), library.error);
    });
    if (!library.usable) {
        error = library.error;
        return nullptr;
    }
    return &library.api;
}

} // namespace vmk::codec
