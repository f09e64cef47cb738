/*
 * Builds the logon dialog for the mail server. It shows the server's name, a user field filled in
 * advance, a hidden password field and a box for keeping them. Focus goes to whichever field still
 * needs typing, and OK closes the dialog only when both fields hold text. Otherwise it warns
 * through the UserPrompt and stays open.
 */
#include "mail/qt/CredentialsDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vmk {

CredentialsDialog::CredentialsDialog(const QString &server, const QString &user, UserPrompt &prompt,
                                     QWidget *parent)
    : QDialog(parent)
    , m_prompt(prompt)
    , m_user(new QLineEdit(user, this))
    , m_password(new QLineEdit(this))
    , m_keep(new QCheckBox(tr("&Keep user ID and password"), this))
{
    setWindowTitle(tr("Mail Server Logon"));
    // Object names let other code find the fields with findChild without going through the
    // accessors.
    m_user->setObjectName(QStringLiteral("userId"));
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_keep->setObjectName(QStringLiteral("keep"));

    auto *form = new QFormLayout;
    form->addRow(tr("&User ID:"), m_user);
    form->addRow(tr("&Password:"), m_password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CredentialsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CredentialsDialog::reject);

    auto *layout = new QVBoxLayout(this);
    // The server name is HTML-escaped because a QLabel may render rich text; a name containing <
    // or & is then shown as typed.
    layout->addWidget(new QLabel(
        tr("The mail server %1 asks for your user ID and password.").arg(server.toHtmlEscaped()),
        this));
    layout->addLayout(form);
    layout->addWidget(m_keep);
    layout->addWidget(buttons);
    (user.isEmpty() ? m_user : m_password)->setFocus();
}

void CredentialsDialog::accept()
{
    // Checked before QDialog::accept so that an empty field keeps the dialog open and exec() does
    // not report Accepted.
    if (m_user->text().isEmpty() || m_password->text().isEmpty()) {
        m_prompt.tell(std::string(kCredentialsMissingText), PromptIcon::Warning);
        return;
    }
    QDialog::accept();
}

} // namespace vmk
