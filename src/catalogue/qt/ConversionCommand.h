#pragma once

// The conversion of a catalogue of the previous version: the command (both file names asked,
// "Database converted successfully." at the end) and the offer made when such a file is opened
// (only the new name asked; the new catalogue is then opened). "Adding <name> to database" shows
// in the status bar for each photo.

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace vmk {

class CatalogueSession;
class CommandHost;
class SettingsStore;
class UserPrompt;

struct ConversionHooks
{
    // The old file; nothing for Cancel. Absent: the file dialog.
    std::function<std::optional<std::string>()> chooseOld;
    // The new file, asked with this title; nothing for Cancel. Absent: the save dialog.
    std::function<std::optional<std::string>(const std::string &title)> chooseNew;
};

class ConversionCommand
{
public:
    ConversionCommand(QWidget *owner, CommandHost &host, SettingsStore &settings,
                      UserPrompt &prompt, ConversionHooks hooks = {});

    // The command: both names asked, the message at the end.
    void run(const std::string &folder);
    // The offer for oldPath: the new name asked; the new file's path when it was converted.
    std::optional<std::string> offer(const std::string &oldPath);

private:
    bool convert(const std::string &oldPath, const std::string &newPath);

    QWidget *m_owner;
    CommandHost &m_host;
    SettingsStore &m_settings;
    UserPrompt &m_prompt;
    ConversionHooks m_hooks;
};

// Registers the command and fills the session's conversion offer.
void InstallConversionCommand(CommandHost &host, QWidget *window, CatalogueSession &session,
                              SettingsStore &settings, UserPrompt &prompt,
                              ConversionHooks hooks = {});

} // namespace vmk
