#pragma once

// Asks for the user ID and password of the mail server, and whether to keep them.

#include "platform/UserPrompt.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>

namespace vmk {

inline constexpr std::string_view kCredentialsMissingText = "User ID and Password must be supplied";

class CredentialsDialog final : public QDialog
{
    Q_OBJECT

public:
    CredentialsDialog(const QString &server, const QString &user, UserPrompt &prompt,
                      QWidget *parent = nullptr);

    QString user() const { return m_user->text(); }
    QString password() const { return m_password->text(); }
    bool keep() const { return m_keep->isChecked(); }

    QLineEdit *userField() const { return m_user; }
    QLineEdit *passwordField() const { return m_password; }
    QCheckBox *keepBox() const { return m_keep; }

    // OK is refused while either field is empty.
    void accept() override;

private:
    UserPrompt &m_prompt;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QCheckBox *m_keep;
};

} // namespace vmk
