/*
 * Keeps one catalogue open and runs its open, create and close steps in a fixed order. Each open
 * first closes the current catalogue (closing hook, editor host cleared, catalogue closed) and, on
 * success, afterOpen records the path, folder and base name, sets up the editor host and calls the
 * opened hook. When an open or create fails, the previously open path is tried again, and only
 * when that also fails is noDatabase set and the nothingOpen hook called. Whether anything is open
 * is always read from the block file.
 */
#include "shell/CatalogueSession.h"

#include "platform/Ascii.h"
#include "platform/UserPrompt.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace vmk {
namespace {

namespace fs = std::filesystem;

// The failure text is compared exactly, and only this message leads to the offer to convert.
constexpr std::string_view kNotValid = "File is not a valid VMK database.";

bool IsPdb(const std::string &path)
{
    return EqualsIgnoringAsciiCase(fs::path(path).extension().string(), ".pdb");
}

} // namespace

// m_catalogue is built over m_file, which works because m_file is declared before it and so is
// constructed first.
CatalogueSession::CatalogueSession(UserPrompt &prompt, SettingsStore &settings)
    : m_prompt(prompt)
    , m_file(prompt)
    , m_catalogue(m_file, settings)
{ }

CatalogueSession::~CatalogueSession()
{
    close();
}

std::string CatalogueSession::RebuildPath(const std::string &path)
{
    std::string text = path;
    // Only a matching pair of quotes is stripped: "\"a.vdb\"" becomes a.vdb, while a lone quote
    // character is kept.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    if (text.empty())
        return text;
    std::error_code ec;
    // A relative path is resolved against the current directory, and lexically_normal removes "."
    // and ".." parts, so "docs/../a.vdb" becomes the absolute path of a.vdb; on error the unquoted
    // text is returned as it is.
    fs::path absolute = fs::absolute(fs::path(text), ec);
    if (ec)
        return text;
    return absolute.lexically_normal().string();
}

bool CatalogueSession::openByName(const std::string &path)
{
    const std::string rebuilt = RebuildPath(path);
    std::error_code ec;
    // A missing file is reported before anything is closed, so the open catalogue stays as it was.
    if (rebuilt.empty() || !fs::is_regular_file(rebuilt, ec)) {
        m_prompt.tell("Database not found", PromptIcon::Warning);
        return false;
    }
    return openPath(rebuilt);
}

bool CatalogueSession::openChosen(const std::string &path)
{
    return openPath(path);
}

void CatalogueSession::closeCurrent()
{
    if (!m_file.isOpen())
        return;
    // The views let go of records first, then the editor host pointer is cleared before the object
    // it points to is destroyed, and only then is the catalogue closed.
    if (m_hooks.closing)
        m_hooks.closing();
    SetEditorHost(nullptr);
    m_editorHost.reset();
    m_catalogue.close();
    m_path.clear();
}

void CatalogueSession::close()
{
    closeCurrent();
}

void CatalogueSession::releaseRecords()
{
    // Unlike closeCurrent, the path and editor host stay in place, so the catalogue remains open.
    if (!m_file.isOpen())
        return;
    if (m_hooks.closing)
        m_hooks.closing();
    m_catalogue.stopBuilders();
}

bool CatalogueSession::openPath(const std::string &path)
{
    // The previous path must be taken before closeCurrent, because closeCurrent clears m_path.
    const std::string previous = m_file.isOpen() ? m_path : std::string();
    closeCurrent();

    if (m_catalogue.open(path)) {
        afterOpen(path);
        return true;
    }

    // The failure routine.
    const std::string error = m_catalogue.lastError();
    // Conversion is offered only for a .pdb file rejected with the not-valid message, and only
    // when a convert hook is set; every other failure is reported with its error.
    if (IsPdb(path) && error == kNotValid && m_hooks.convert) {
        const PromptAnswer answer = m_prompt.ask(
            "Database is not a Version 4 format database.\nDo you wish to convert it at this "
            "time?\n\nNote: Conversion will not change your existing database.",
            PromptButtons::YesNo);
        if (answer == PromptAnswer::Yes) {
            if (const auto converted = m_hooks.convert(path)) {
                if (m_file.isOpen() || m_catalogue.open(*converted)) {
                    afterOpen(*converted);
                    return true;
                }
            }
        }
    } else {
        m_prompt.tell("Unable to open " + path + "\nError message = " + error, PromptIcon::Warning);
    }

    // Nothing new is open: the previous catalogue comes back with freshly read records.
    if (!previous.empty() && m_catalogue.open(previous)) {
        // The result is still false when the previous catalogue comes back, because the requested
        // one did not open.
        afterOpen(previous);
        return false;
    }
    m_noDatabase = true;
    m_path.clear();
    if (m_hooks.nothingOpen)
        m_hooks.nothingOpen();
    return false;
}

bool CatalogueSession::createNew(const std::string &path)
{
    std::error_code ec;
    // With an error code, a failing exists check returns false instead of throwing, so creation
    // goes ahead.
    if (fs::exists(path, ec)) {
        m_prompt.tell("Database already exist, cannot create new database!", PromptIcon::Warning);
        return false;
    }
    const std::string previous = m_file.isOpen() ? m_path : std::string();
    closeCurrent();
    if (m_catalogue.create(path)) {
        afterOpen(path);
        return true;
    }
    const std::string error = m_catalogue.lastError();
    m_catalogue.close();
    // The file is removed only when this create call made it.
    if (m_file.createdFile())
        fs::remove(path, ec); // no partial catalogue stays behind, and no other file goes
    m_prompt.tell("Unable to create " + path + "\nError message = " + error, PromptIcon::Warning);
    if (!previous.empty() && m_catalogue.open(previous)) {
        afterOpen(previous);
        return false;
    }
    m_noDatabase = true;
    if (m_hooks.nothingOpen)
        m_hooks.nothingOpen();
    return false;
}

void CatalogueSession::afterOpen(const std::string &path)
{
    m_noDatabase = false;
    m_path = path;
    const fs::path p(path);
    // For "/photos/Trip.vdb" the last directory becomes "/photos" and the base name "Trip".
    m_lastDirectory = p.parent_path().string();
    m_baseName = p.stem().string();
    // The editor host is made again for each open, so it always refers to the current catalogue's
    // options.
    m_editorHost.emplace(EditorHost{m_file, m_catalogue.options(), m_prompt});
    SetEditorHost(&*m_editorHost);
    if (m_hooks.opened)
        m_hooks.opened(path);
}

} // namespace vmk
