#pragma once

// The sending window: composes the message, sends it through the mail server of the settings
// and shows the stage and progress, with a Cancel button. It closes itself when the send ends:
// accepted after a successful send, rejected otherwise (after telling the user what failed).

#include "mail/Addresses.h"
#include "mail/MailClock.h"
#include "mail/MailLog.h"
#include "mail/MailSettings.h"
#include "mail/MimeComposer.h"
#include "mail/PasswordVault.h"
#include "mail/SmtpSession.h"
#include "mail/qt/MailLogPath.h"
#include "mail/qt/SmtpTransport.h"
#include "platform/SettingsStore.h"
#include "platform/UserPrompt.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <QDialog>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace vmk {

struct MailCredentials
{
    std::string user;
    std::string password;
    bool keep = false;
};

// Asks the user for the credentials of the server; nothing when the user cancelled.
using CredentialsAsker = std::function<std::optional<MailCredentials>(const std::string &server,
                                                                      const std::string &user)>;

struct SmtpSenderServices
{
    SettingsStore &settings;
    PasswordVault &vault;
    AddressBook &addressBook;
    UserPrompt &prompt;
    const MailClock &clock;
    CredentialsAsker askCredentials; // empty: the credentials dialog
    std::filesystem::path logPath; // empty: "VMK e-mail log.txt" in the user's data folder
    QList<QSslCertificate> extraCaCertificates;
};

class SmtpSender final : public QDialog
{
    Q_OBJECT

public:
    SmtpSender(MailDraft draft, SmtpSenderServices services, QWidget *parent = nullptr);
    ~SmtpSender() override;

    const SmtpStatus &status() const { return m_status; }
    bool cancelled() const { return m_cancelled; }
    // The message as composed (empty until then).
    const std::string &composedMessage() const { return m_message; }

    QLineEdit *stageField() const { return m_stageField; }
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // Cancel, Escape and closing the window all cancel the send.
    void reject() override;

private:
    void run();
    bool composeAndCheck();
    void setStage(const QString &stage, bool advances = true);
    void onCredentialsNeeded();
    void end(const SmtpStatus &status, bool cancelled);
    void log(const std::string &line);

    MailDraft m_draft;
    SmtpSenderServices m_services;
    MailSettings m_settings;
    MailLog m_log;
    QTimer m_startTimer;
    QLineEdit *m_stageField;
    QProgressBar *m_progress;
    QPushButton *m_cancelButton;
    std::string m_message;
    std::vector<std::string> m_addressList;
    std::unique_ptr<SmtpSession> m_session;
    std::unique_ptr<SmtpTransport> m_transport;
    SmtpStatus m_status;
    bool m_cancelled = false;
    bool m_running = false;
    bool m_ended = false;
};

} // namespace vmk
