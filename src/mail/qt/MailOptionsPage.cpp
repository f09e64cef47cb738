/*
 * Builds the E-Mail options page and keeps it in step with a MailOptionsPage model. initialise
 * loads the model from the settings, and showModel copies it into the controls. Each user action
 * first calls readControls to copy the controls back, then changes the model and redraws with
 * showModel or refresh. ok stores the settings, writes any typed password to the keyring and
 * reports when mail has become usable. The password never passes through the model: it goes
 * straight from its field to the vault.
 */
#include "mail/qt/MailOptionsPage.h"

#include "platform/UserPrompt.h"
#include "shell/qt/PageTreeDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vmk {
namespace {

// Converts UTF-8 using the view's explicit length, so the text need not end in a NUL.
QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Returns the same pointer so a widget can be created, named and stored in one expression.
template<typename Widget> Widget *Named(Widget *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

} // namespace

MailOptionsDlg::MailOptionsDlg(Catalogue &catalogue, UserPrompt &prompt, MailPageServices services)
    : CSAPrefsSubDlg(238, catalogue, prompt)
    , m_services(std::move(services))
{ }

void MailOptionsDlg::buildControls()
{
    auto *layout = new QVBoxLayout(this);

    auto *type = new QGroupBox(QStringLiteral("Select type of E-Mail Support"), this);
    auto *typeLayout = new QVBoxLayout(type);
    m_attach = Named(new QRadioButton(QStringLiteral("Send selected photos as an attachment\n"
                                                     "using your default E-Mail client"),
                                      type),
                     QStringLiteral("Radio1268"));
    m_compose = Named(new QRadioButton(QStringLiteral("Compose your notes within VMK using photo "
                                                      "drag and drop into attachments and "
                                                      "message text"),
                                       type),
                      QStringLiteral("Radio1004"));
    // The group makes the two modes exclusive; each radio button's clicked handler below does the
    // rest.
    auto *modes = new QButtonGroup(this);
    modes->addButton(m_attach);
    modes->addButton(m_compose);
    typeLayout->addWidget(m_attach);
    typeLayout->addWidget(m_compose);
    layout->addWidget(type);

    auto *resolution = new QGroupBox(QStringLiteral("Photo Attachment Resolution"), this);
    auto *sizeRow = new QHBoxLayout(resolution);
    const QString sizeTexts[] = {QStringLiteral("320 x 200"), QStringLiteral("640 x 400"),
                                 QStringLiteral("800 x 600"),
                                 QStringLiteral("1600x1200\n (or lower res. if not available)")};
    // Object-name suffixes that line up index for index with sizeTexts and m_sizes.
    constexpr int kSizeIds[] = {1113, 1119, 1114, 1115};
    auto *sizes = new QButtonGroup(this);
    for (std::size_t i = 0; i < m_sizes.size(); ++i) {
        m_sizes[i] = Named(new QRadioButton(sizeTexts[i], resolution),
                           QStringLiteral("Radio%1").arg(kSizeIds[i]));
        // The button id equals the index, which is also the attachmentSize value: 0 stands for 320
        // x 200 and 3 for 1600x1200.
        sizes->addButton(m_sizes[i], static_cast<int>(i));
        sizeRow->addWidget(m_sizes[i]);
    }
    layout->addWidget(resolution);

    auto *compose = new QGroupBox(QStringLiteral("Required information for compose"), this);
    auto *form = new QFormLayout(compose);
    m_from = Named(new QLineEdit(compose), QStringLiteral("Edit1111"));
    m_server = Named(new QLineEdit(compose), QStringLiteral("Edit1112"));
    m_port = Named(new QSpinBox(compose), QStringLiteral("Port"));
    m_port->setRange(1, 65535);
    m_security = Named(new QComboBox(compose), QStringLiteral("Security"));
    // This order has to match SmtpSecurity (None 0, StartTls 1, Tls 2), because showModel and
    // readControls convert between the index and the value with a plain cast.
    m_security->addItems(
        {QStringLiteral("None"), QStringLiteral("STARTTLS"), QStringLiteral("SSL/TLS")});
    m_user = Named(new QLineEdit(compose), QStringLiteral("User"));
    m_password = Named(new QLineEdit(compose), QStringLiteral("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_forget = Named(new QPushButton(QStringLiteral("Forget password"), compose),
                     QStringLiteral("ForgetPassword"));
    m_keyring = Named(new QLabel(compose), QStringLiteral("KeyringNote"));
    m_keyring->setWordWrap(true);
    m_allowPlain =
        Named(new QCheckBox(QStringLiteral("Allow the password without encryption"), compose),
              QStringLiteral("AllowPlain"));
    m_getDefault = Named(
        new QPushButton(QStringLiteral("Get default E-Mail address and mail server"), compose),
        QStringLiteral("Button1118"));
    m_bcc =
        Named(new QCheckBox(QStringLiteral("Send bcc to sender's E-Mail for reference"), compose),
              QStringLiteral("Check1135"));
    m_log = Named(new QCheckBox(QStringLiteral("Log E-Mail operations for debugging"), compose),
                  QStringLiteral("Check1134"));
    auto *serverRow = new QHBoxLayout;
    serverRow->addWidget(m_server, 1);
    auto *portLabel = new QLabel(QStringLiteral("Port:"), compose);
    serverRow->addWidget(portLabel);
    serverRow->addWidget(m_port);
    serverRow->addWidget(m_security);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_password, 1);
    passwordRow->addWidget(m_forget);
    form->addRow(QStringLiteral("From E-Mail address:"), m_from);
    form->addRow(QStringLiteral("Outgoing mail server:"), serverRow);
    form->addRow(QStringLiteral("User:"), m_user);
    form->addRow(QStringLiteral("Password:"), passwordRow);
    form->addRow(QString(), m_keyring);
    form->addRow(QString(), m_allowPlain);
    form->addRow(QString(), m_getDefault);
    form->addRow(QString(), m_bcc);
    form->addRow(QString(), m_log);
    form->addRow(QString(),
                 new QLabel(QStringLiteral("Note: Using compose, photos may be resized in message"),
                            compose));
    layout->addWidget(compose);
    // Every control that is enabled or disabled together with compose mode.
    m_composeControls = {m_from,   m_server,     m_port,       m_security, m_user, m_password,
                         m_forget, m_allowPlain, m_getDefault, m_bcc,      m_log};
    // The port label sits in a row layout rather than in the form's label column, so the loop
    // below would not find it.
    m_composeControls.push_back(portLabel);
    // Each form row that has a label widget adds it, so labels grey out together with their
    // fields.
    for (int row = 0; row < form->rowCount(); ++row)
        if (QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole))
            if (label->widget() != nullptr)
                m_composeControls.push_back(label->widget());

    auto *notes = new QGroupBox(QStringLiteral("Important notes"), this);
    auto *notesLayout = new QVBoxLayout(notes);
    m_notes = Named(new QLabel(notes), QStringLiteral("Static1117"));
    m_notes->setWordWrap(true);
    notesLayout->addWidget(m_notes);
    layout->addWidget(notes);
    layout->addStretch(1);

    // readControls runs first because showModel rewrites every control from the model; without it,
    // unsaved edits in other fields would be lost.
    connect(m_attach, &QRadioButton::clicked, this, [this] {
        readControls();
        m_model.choose(false);
        showModel();
    });
    connect(m_compose, &QRadioButton::clicked, this, [this] {
        readControls();
        m_model.choose(true);
        showModel();
    });
    // textEdited fires only when the user types, not on setText, so showModel does not start this
    // refresh again.
    for (QLineEdit *edit : {m_from, m_server})
        connect(edit, &QLineEdit::textEdited, this, [this] {
            readControls();
            refresh();
        });
    connect(m_getDefault, &QPushButton::clicked, this, [this] {
        readControls();
        // An injected discover function takes precedence; without one, the account is looked up
        // from the environment's desktop home.
        m_model.takeDiscovered(m_services.discover
                                   ? m_services.discover()
                                   : DiscoverDefaultAccount(DesktopHome::FromEnvironment()));
        showModel();
    });
    connect(m_forget, &QPushButton::clicked, this, &MailOptionsDlg::forgetPassword);
}

// The bool argument is not used; every call reloads the model from the settings.
void MailOptionsDlg::initialise(bool)
{
    m_model = MailOptionsPage::Load(m_services.settings);
    m_keyring->setText(m_services.vault.keeps()
                           ? QStringLiteral("The password is kept in the system keyring.")
                           : QStringLiteral("There is no keyring: the password is asked at "
                                            "each send."));
    showModel();
}

void MailOptionsDlg::showModel()
{
    const MailSettings &s = m_model.settings;
    (s.compose ? m_compose : m_attach)->setChecked(true);
    // Relies on attachmentSize being in 0..3 to pick one of the four buttons.
    m_sizes[static_cast<std::size_t>(s.attachmentSize)]->setChecked(true);
    m_from->setText(Q(s.fromAddress));
    m_server->setText(Q(s.serverAddress));
    m_port->setValue(s.port);
    m_security->setCurrentIndex(static_cast<int>(s.security));
    // The password field is never filled from the keyring; it only holds what the user types
    // before OK.
    m_user->setText(Q(s.logonUser));
    m_allowPlain->setChecked(s.allowUnencryptedPassword);
    m_bcc->setChecked(s.blindCopyToSender);
    m_log->setChecked(s.log);
    refresh();
}

void MailOptionsDlg::readControls()
{
    MailSettings &s = m_model.settings;
    s.compose = m_compose->isChecked();
    // If no size button is checked, the earlier attachmentSize is kept.
    for (std::size_t i = 0; i < m_sizes.size(); ++i)
        if (m_sizes[i]->isChecked())
            s.attachmentSize = static_cast<int>(i);
    // Trimmed, so stray spaces around an address, server or user name are not stored.
    s.fromAddress = m_from->text().trimmed().toStdString();
    s.serverAddress = m_server->text().trimmed().toStdString();
    s.port = m_port->value();
    s.security = static_cast<SmtpSecurity>(m_security->currentIndex());
    s.logonUser = m_user->text().trimmed().toStdString();
    s.allowUnencryptedPassword = m_allowPlain->isChecked();
    s.blindCopyToSender = m_bcc->isChecked();
    s.log = m_log->isChecked();
}

void MailOptionsDlg::refresh()
{
    for (QWidget *control : m_composeControls)
        control->setEnabled(m_model.composeControlsEnabled());
    // Without a keyring, the password can be neither typed nor forgotten here, whatever the mode.
    m_forget->setEnabled(m_model.composeControlsEnabled() && m_services.vault.keeps());
    m_password->setEnabled(m_model.composeControlsEnabled() && m_services.vault.keeps());
    m_notes->setText(Q(m_model.notes(m_services.clientToolFound)));
}

void MailOptionsDlg::forgetPassword()
{
    readControls();
    // The field is cleared before removal is attempted, so it ends up empty even if removal fails.
    m_password->clear();
    // KeychainVault counts an account that has no entry as removed, so with it this warning only
    // appears on other keyring errors.
    if (!m_services.vault.remove(m_model.settings.passwordAccount()))
        prompt().tell("The password could not be removed from the keyring.", PromptIcon::Warning);
}

bool MailOptionsDlg::exchange()
{
    readControls();
    // Never refuses, so the page cannot block the sheet's OK.
    return true;
}

void MailOptionsDlg::ok()
{
    exchange();
    m_model.store(m_services.settings);
    // The password is copied before the field is cleared, so it does not stay in the widget after
    // OK.
    const QString password = m_password->text();
    m_password->clear();
    // Written only in compose mode and only when something was typed; an empty field leaves any
    // kept password as it was.
    if (m_model.settings.compose && !password.isEmpty()
        && !m_services.vault.write(m_model.settings.passwordAccount(), password.toStdString()))
        prompt().tell("The password could not be kept in the keyring; it is asked at each send.",
                      PromptIcon::Warning);
    // The callback is optional and runs only when these settings and the mail program found make
    // mail usable.
    if (MailAvailable(m_model.settings, m_services.clientToolFound) && m_services.mailAvailable)
        m_services.mailAvailable();
}

CSAPrefsSubDlg *AddMailOptionsPage(PageTreeDialog &sheet, Catalogue &catalogue, UserPrompt &prompt,
                                   MailPageServices services)
{
    auto *page = new MailOptionsDlg(catalogue, prompt, std::move(services));
    // Under "VMK Options" in the program's sheet (a sheet without that node has it at the top).
    sheet.addPage(page, QStringLiteral("E-Mail"), QStringLiteral("VMK Options"));
    return page;
}

} // namespace vmk
