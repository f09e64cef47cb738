#pragma once

// The one open catalogue and its lifecycle: open by name, open a chosen file, create a new one.
// Opening another catalogue closes the current one first; when the new one fails, the previous
// one is opened again. Whether a catalogue is open is the BlockFile's own state. Opening reads the
// columns and options (mirrored into the settings) and starts the value-list builders; closing
// waits for them.

#include "catalogue/Catalogue.h"
#include "renditions/EditorLink.h"
#include "store/BlockFile.h"

#include <functional>
#include <optional>
#include <string>

namespace vmk {

class SettingsStore;
class UserPrompt;

class CatalogueSession
{
public:
    struct Hooks
    {
        // Before the open catalogue is closed: views let go of its records.
        std::function<void()> closing;
        // After every successful open (also a reopen after a failure), with the path.
        std::function<void(const std::string &path)> opened;
        // After a failed open left no catalogue open.
        std::function<void()> nothingOpen;
        // Turns a version-3 ".pdb" catalogue into a new catalogue and gives its path; absent
        // until the conversion exists, and then the offer to convert is not made.
        std::function<std::optional<std::string>(const std::string &pdbPath)> convert;
    };

    CatalogueSession(UserPrompt &prompt, SettingsStore &settings);
    ~CatalogueSession();

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    // The conversion alone, filled by the subsystem that converts (the other hooks stay).
    void setConvert(decltype(Hooks::convert) convert) { m_hooks.convert = std::move(convert); }

    // The command line, the start-up option and the recent-file list: strips one pair of quotes,
    // makes the path absolute and says "Database not found" when there is no such file.
    bool openByName(const std::string &path);
    // A file chosen in the open dialog: no existence test, no rebuilding.
    bool openChosen(const std::string &path);
    // Creates a new catalogue with the default columns and options and makes it the open one.
    // An existing file is refused; a failed create leaves no file behind.
    bool createNew(const std::string &path);
    // Exit: closes the open catalogue.
    void close();
    // Before an operation that moves blocks under the records in memory: the views let go of
    // every record (the closing hook) and the value-list builders stop. The catalogue stays open;
    // openByName afterwards rebuilds the records and brings both back.
    void releaseRecords();

    bool isOpen() const { return m_file.isOpen(); }
    bool readOnly() const { return m_file.readOnly(); }
    BlockFile &file() { return m_file; }
    const BlockFile &file() const { return m_file; }
    Catalogue &catalogue() { return m_catalogue; }
    const Catalogue &catalogue() const { return m_catalogue; }
    const std::string &path() const { return m_path; }
    // Set when no catalogue could be opened or reopened; cleared by every successful open.
    bool noDatabase() const { return m_noDatabase; }
    const std::string &lastDirectory() const { return m_lastDirectory; }
    const std::string &baseName() const { return m_baseName; }
    void setLastDirectory(std::string directory) { m_lastDirectory = std::move(directory); }

    // The path as the open routine rebuilds it: quotes stripped, made absolute.
    static std::string RebuildPath(const std::string &path);

private:
    bool openPath(const std::string &path);
    void closeCurrent();
    void afterOpen(const std::string &path);

    UserPrompt &m_prompt;
    BlockFile m_file;
    Catalogue m_catalogue;
    Hooks m_hooks;
    // What the editor library reaches through the program's exports while a catalogue is open.
    std::optional<EditorHost> m_editorHost;
    std::string m_path;
    std::string m_lastDirectory;
    std::string m_baseName;
    bool m_noDatabase = false;
};

} // namespace vmk
