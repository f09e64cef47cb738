/*
 * Links the editor to the catalogue program that started it. Each operation opens the module,
 * looks up one export by name, calls it once with the photo record, the useOriginal flag and the
 * image, and closes the module again. bind does the opening and the lookup and fills in a failure
 * text. loadAtStart and save show that text through the prompt, while reload hands it back to its
 * caller.
 */
#include "editor/HostLink.h"

#include "images/CIDImage.h"
#include "platform/UserPrompt.h"

#include <dlfcn.h>

namespace vmk::editor {
namespace {

constexpr std::string_view kNoHostAtStart = "Unable to connect to VMK for photo to edit";
constexpr std::string_view kNoLoadExport = "Error - Unable to load VMK Image function";
constexpr std::string_view kLoadFailed = "Error - Unable to load VMK photo";
constexpr std::string_view kNoHostForReload = "Unable to connect to VMK for image to edit";
constexpr std::string_view kNoHostForSave = "Unable to connect to VMK to save photo";
constexpr std::string_view kSaveFailed = "Error - Unable to save VMK photo";

} // namespace

bool RunningProgram::open()
{
    // No file name: the program already running, whatever its name; nothing is searched.
    m_handle = dlopen(nullptr, RTLD_NOW);
    return m_handle != nullptr;
}

HostImageFunction RunningProgram::find(const char *name)
{
    return reinterpret_cast<HostImageFunction>(dlsym(m_handle, name));
}

void RunningProgram::close()
{
    // The guard makes a close after a failed open, or a second close, do nothing.
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
}

HostLink::HostLink(HostModule &module, void *photo, bool useOriginal, UserPrompt &prompt)
    : m_module(module)
    , m_photo(photo)
    , m_useOriginal(useOriginal)
    , m_prompt(prompt)
{ }

HostImageFunction HostLink::bind(const char *name, int attempts, std::string &failure,
                                 std::string_view noModule, std::string_view noExport)
{
    // Tries open up to attempts times and stops at the first success; attempts of 0 or less fails
    // at once with noModule.
    bool opened = false;
    for (int i = 0; i < attempts && !opened; ++i)
        opened = m_module.open();
    if (!opened) {
        failure = noModule;
        return nullptr;
    }
    HostImageFunction function = m_module.find(name);
    // A missing export closes the module here; when the export is found, the caller must close it
    // after its call.
    if (!function) {
        failure = noExport;
        m_module.close();
    }
    return function;
}

bool HostLink::loadAtStart(CIDImage &image)
{
    // Clearing first means a failed load leaves the image empty rather than holding an earlier
    // picture.
    image.Clear();
    std::string failure;
    const HostImageFunction load = bind(kLoadExportName, 2, failure, kNoHostAtStart, kNoLoadExport);
    if (load) {
        const bool loaded = load(m_photo, m_useOriginal, &image) != 0;
        // The module is closed whatever the call returned, before the result is looked at.
        m_module.close();
        if (loaded)
            return true;
        // Replaces the empty failure text with the load message when the export itself reports
        // failure.
        failure = kLoadFailed;
    }
    m_prompt.tell(failure, PromptIcon::Error, std::string(kEditorCaption));
    return false;
}

bool HostLink::reload(CIDImage &image, std::string &message)
{
    image.Clear();
    const HostImageFunction load =
        bind(kLoadExportName, 1, message, kNoHostForReload, kNoLoadExport);
    if (!load)
        return false;
    const bool loaded = load(m_photo, m_useOriginal, &image) != 0;
    m_module.close();
    if (!loaded)
        message = kLoadFailed;
    return loaded;
}

bool HostLink::save(CIDImage &image)
{
    std::string failure;
    // A program without the save export has no message of its own: the save is skipped.
    const HostImageFunction store = bind(kSaveExportName, 2, failure, kNoHostForSave, {});
    if (store) {
        const bool saved = store(m_photo, m_useOriginal, &image) != 0;
        m_module.close();
        if (saved)
            return true;
        failure = kSaveFailed;
    }
    // An empty failure means the save export was missing, so no message is shown and false is
    // returned.
    if (!failure.empty())
        m_prompt.tell(failure, PromptIcon::Error, std::string(kEditorCaption));
    return false;
}

} // namespace vmk::editor
