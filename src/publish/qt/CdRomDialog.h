#pragma once

// "Create files to copy to your CD-ROM drive": the folder, the renditions and layouts to copy,
// how the CD starts, and whether an ISO image is made too (greyed, with the reason, when no
// tool for it is installed). OK checks the choices and the database name.

#include "publish/CdRom.h"

#include <array>

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QRadioButton;

namespace vmk {

class FolderBrowser;
class UserPrompt;

inline constexpr std::string_view kCdDialogTitle = "Create files to copy to your CD-ROM drive";

class CdRomDialog : public QDialog
{
    Q_OBJECT

public:
    // isoUnavailable: why no image can be made; empty when it can.
    CdRomDialog(UserPrompt &prompt, std::string databaseFileName, const QString &startFolder,
                const std::string &isoUnavailable, QWidget *parent = nullptr);

    publish::CdChoices choices() const;
    QString folder() const;
    bool makeIso() const;

    FolderBrowser *browser() const { return m_browser; }
    // Full screen, modified original, original, sound, print layouts.
    QCheckBox *checkBox(int index) const { return m_boxes[static_cast<std::size_t>(index)]; }
    QRadioButton *manualButton() const { return m_manual; }
    QRadioButton *normalScreenButton() const { return m_normalScreen; }
    QGroupBox *modeGroup() const { return m_mode; }
    QCheckBox *isoBox() const { return m_iso; }

    void accept() override;

private:
    UserPrompt &m_prompt;
    std::string m_databaseFileName;
    FolderBrowser *m_browser = nullptr;
    std::array<QCheckBox *, 5> m_boxes{};
    QRadioButton *m_automatic = nullptr;
    QRadioButton *m_manual = nullptr;
    QGroupBox *m_mode = nullptr;
    QRadioButton *m_slideShow = nullptr;
    QRadioButton *m_normalScreen = nullptr;
    QCheckBox *m_iso = nullptr;
};

} // namespace vmk
