#pragma once

// The "E-Mail" page of the options sheet (238): how photos leave the program, the attachment
// size, and the sender and server that compose mode sends with. The password typed here goes
// to the keyring and is never shown back nor written to the settings. The rules are
// MailOptionsPage's (mail/MailSetup.h).

#include "mail/AccountDiscovery.h"
#include "mail/MailSetup.h"
#include "mail/PasswordVault.h"
#include "shell/qt/CSAPrefsSubDlg.h"

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vmk {

class PageTreeDialog;

struct MailPageServices
{
    SettingsStore &settings;
    PasswordVault &vault;
    bool clientToolFound = false; // the desktop's mail tool is there
    std::function<DiscoveredAccount()> discover; // empty: from the user's desktop
    std::function<void()> mailAvailable; // after OK, when mail can be used
};

class MailOptionsDlg : public CSAPrefsSubDlg
{
    Q_OBJECT

public:
    MailOptionsDlg(Catalogue &catalogue, UserPrompt &prompt, MailPageServices services);
    bool exchange() override;
    void ok() override;
    const MailOptionsPage &model() const { return m_model; }

protected:
    void buildControls() override;
    void initialise(bool reload) override;

private:
    void showModel();
    void readControls();
    void refresh();
    void forgetPassword();

    MailPageServices m_services;
    MailOptionsPage m_model;
    QRadioButton *m_attach = nullptr;
    QRadioButton *m_compose = nullptr;
    std::array<QRadioButton *, 4> m_sizes{};
    QLineEdit *m_from = nullptr;
    QLineEdit *m_server = nullptr;
    QSpinBox *m_port = nullptr;
    QComboBox *m_security = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_allowPlain = nullptr;
    QPushButton *m_forget = nullptr;
    QLabel *m_keyring = nullptr;
    QPushButton *m_getDefault = nullptr;
    QCheckBox *m_bcc = nullptr;
    QCheckBox *m_log = nullptr;
    QLabel *m_notes = nullptr;
    QList<QWidget *> m_composeControls;
};

// Adds the page to the options sheet under "E-Mail".
CSAPrefsSubDlg *AddMailOptionsPage(PageTreeDialog &sheet, Catalogue &catalogue, UserPrompt &prompt,
                                   MailPageServices services);

} // namespace vmk
