#pragma once

// The editor's link back to the catalogue program that called it. Each call obtains the running
// program's module (never a search for another copy), looks the export up by name, makes the one
// call and lets the module go again; nothing is cached between calls. Failures are told to the
// user with the caption "VMK Retouch".

#include <string>
#include <string_view>

namespace vmk {
class CIDImage;
class UserPrompt;
} // namespace vmk

namespace vmk::editor {

inline constexpr std::string_view kEditorCaption = "VMK Retouch";
inline constexpr const char *kLoadExportName = "VMK_FileSystemLoadImageForEdit";
inline constexpr const char *kSaveExportName = "VMK_FileSystemSaveImageAfterEdit";

// (photo record, use original, edited image) -> non-zero on success.
using HostImageFunction = int (*)(void *photo, bool useOriginal, CIDImage *image);

// Where the exports are found; tests supply their own.
class HostModule
{
public:
    virtual ~HostModule() = default;
    virtual bool open() = 0;
    virtual HostImageFunction find(const char *name) = 0;
    virtual void close() = 0;
};

// The running program itself (dlopen of no file name, dlsym).
class RunningProgram final : public HostModule
{
public:
    bool open() override;
    HostImageFunction find(const char *name) override;
    void close() override;

private:
    void *m_handle = nullptr;
};

class HostLink
{
public:
    HostLink(HostModule &module, void *photo, bool useOriginal, UserPrompt &prompt);

    // The load before the window opens: clears the image first; one retry to obtain the module.
    bool loadAtStart(CIDImage &image);
    // The load again when a replay starts from the first operation; the message is not shown
    // here but returned, for the caller to show once.
    bool reload(CIDImage &image, std::string &message);
    // One retry to obtain the module. A program without the save export is not called.
    bool save(CIDImage &image);

private:
    // The export, or nullptr after telling why (noModule, noExport) when not told silently.
    HostImageFunction bind(const char *name, int attempts, std::string &failure,
                           std::string_view noModule, std::string_view noExport);

    HostModule &m_module;
    void *m_photo;
    bool m_useOriginal;
    UserPrompt &m_prompt;
};

} // namespace vmk::editor
