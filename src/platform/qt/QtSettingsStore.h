#pragma once

// Settings kept by QSettings: the registry key Software\Vellumark\VMK on Windows, the file
// Vellumark/VMK.conf in the user's configuration folder elsewhere (the editor's: Software\Vellumark
// Retouch\Retouch, "Vellumark Retouch/Retouch.conf").

#include "platform/SettingsStore.h"

#include <memory>

#include <QSettings>

namespace vmk {

class QtSettingsStore final : public SettingsStore
{
public:
    // The user's own settings (organisation "Vellumark", application "VMK").
    QtSettingsStore();
    // Settings in the given INI file: for tools and tests that must not touch the user's.
    explicit QtSettingsStore(const QString &iniFile);
    // The editor library's own settings (organisation "Vellumark Retouch", application
    // "Retouch"), which the uninstaller removes with the program's.
    static QtSettingsStore ForEditor();

    bool flush() override;
    QString location() const { return m_settings->fileName(); }

protected:
    std::optional<SettingValue> load(const std::string &section,
                                     const std::string &key) const override;
    bool store(const std::string &section, const std::string &key,
               const SettingValue &value) override;
    bool erase(const std::string &section, const std::string &key) override;
    std::vector<std::string> keysOf(const std::string &section) const override;

private:
    QtSettingsStore(const QString &organisation, const QString &application);

    std::unique_ptr<QSettings> m_settings;
};

} // namespace vmk
