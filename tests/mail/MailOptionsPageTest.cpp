/*
 * Drives the mail options page as a real widget, finding its controls by object name. It uses
 * in-memory settings, a memory vault or no vault, and a discovery callback that returns whatever
 * account the fixture holds. The first test switches from compose to attach and back, fills the
 * fields by discovery and typing, and checks what ok() stores. It also checks that the password
 * goes only to the vault and is cleared from the field, and that forgetting removes it. The second
 * test checks the page without a keyring.
 */
#include "mail/qt/MailOptionsPage.h"

#include "catalogue/Catalogue.h"
#include "platform/UserPrompt.h"
#include "shell/qt/PageTreeDialog.h"
#include "store/BlockFile.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Records a test failure naming the child when no child has that object name, and then returns
// null.
template<typename T> T *Child(QWidget &page, const char *name)
{
    T *found = page.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Returns the text of the notes label, the same strings MailOptionsPage::notes gives in
// MailSetupTest.
std::string Notes(QWidget &page)
{
    return Child<QLabel>(page, "Static1117")->text().toStdString();
}

// Members are declared in the order they depend on each other: the block file needs the prompt,
// and the catalogue needs the file and its own settings.
struct PageFixture
{
    ScriptedUserPrompt prompt;
    MemorySettingsStore catalogueSettings;
    BlockFile file{prompt};
    Catalogue catalogue{file, catalogueSettings, SettingsMirror::Off};
    MemorySettingsStore settings;
    MemoryPasswordVault vault;
    int availableCalls = 0;
    DiscoveredAccount discovered;

    // Discovery returns the fixture's discovered account as it stands when the button is pressed.
    // The last callback only counts its calls, in availableCalls.
    MailPageServices services(PasswordVault &chosenVault)
    {
        return {settings, chosenVault, true, [this] { return discovered; },
                [this] {
                    ++availableCalls;
                }};
    }
};

TEST(MailOptionsPageTest, ModesEnablingDiscoveryAndOk)
{
    PageFixture f;
    f.settings.setText(settings::kMain, mailkey::kFromAddress, "me@example.com");
    f.settings.setText(settings::kMain, mailkey::kServerAddress, "mail.example.com");
    PageTreeDialog sheet(f.prompt);
    // The dialog holds the page, which has no widgets until createWindow runs.
    CSAPrefsSubDlg *created = AddMailOptionsPage(sheet, f.catalogue, f.prompt, f.services(f.vault));
    auto &page = static_cast<MailOptionsDlg &>(*created);
    ASSERT_EQ(sheet.page(0), created);
    page.createWindow(&sheet);

    auto *attach = Child<QRadioButton>(page, "Radio1268");
    auto *compose = Child<QRadioButton>(page, "Radio1004");
    auto *from = Child<QLineEdit>(page, "Edit1111");
    auto *server = Child<QLineEdit>(page, "Edit1112");
    auto *password = Child<QLineEdit>(page, "Password");
    EXPECT_TRUE(compose->isChecked()); // both addresses known
    EXPECT_TRUE(from->isEnabled());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Child<QLabel>(page, "KeyringNote")->text().toStdString(),
              "The password is kept in the system keyring.");

    // Choosing attach empties both addresses and disables every compose control listed below.
    attach->click();
    EXPECT_EQ(from->text(), QString());
    EXPECT_EQ(server->text(), QString());
    for (const char *name : {"Edit1111", "Edit1112", "Button1118", "Check1135", "Check1134",
                             "Password", "ForgetPassword"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Child<QWidget>(page, name)->isEnabled());
    }
    EXPECT_EQ(Notes(page), "E-Mail Support should be functional");

    compose->click();
    EXPECT_TRUE(from->isEnabled());
    // Each missing address gets its own sentence, and each sentence ends in two spaces.
    EXPECT_EQ(Notes(page), "From address is required.  Server address is required.  ");
    // Filled in only after the page exists, since discovery reads the account at click time.
    f.discovered.address = "tim@example.org";
    f.discovered.server = "smtp.example.org";
    f.discovered.port = 465;
    f.discovered.security = SmtpSecurity::Tls;
    f.discovered.user = "tim";
    // Button1118 runs discovery and copies the found address and server into the fields.
    Child<QPushButton>(page, "Button1118")->click();
    EXPECT_EQ(from->text(), QStringLiteral("tim@example.org"));
    EXPECT_EQ(server->text(), QStringLiteral("smtp.example.org"));
    EXPECT_EQ(Notes(page),
              "From and server addresses are available and MAPI support is "
              "installed.   E-mail support should work");
    // Typing appends to the discovered server, so the stored address becomes smtp.example.org.uk.
    QTest::keyClicks(server, QStringLiteral(".uk"));
    // After these two clicks the stored attachmentSize is 2 and blindCopyToSender is true.
    Child<QRadioButton>(page, "Radio1114")->click();
    Child<QCheckBox>(page, "Check1135")->click();
    QTest::keyClicks(password, QStringLiteral("s3cret!pw"));

    // exchange() must accept the fields before ok() stores them.
    ASSERT_TRUE(page.exchange());
    page.ok();
    const MailSettings stored = ReadMailSettings(f.settings);
    EXPECT_TRUE(stored.compose);
    EXPECT_EQ(stored.fromAddress, "tim@example.org");
    EXPECT_EQ(stored.serverAddress, "smtp.example.org.uk");
    EXPECT_EQ(stored.port, 465);
    EXPECT_EQ(stored.security, SmtpSecurity::Tls);
    EXPECT_EQ(stored.attachmentSize, 2);
    EXPECT_TRUE(stored.blindCopyToSender);
    // The vault key joins the discovered user and the edited server with @.
    EXPECT_EQ(f.vault.read("tim@smtp.example.org.uk"), std::optional<std::string>("s3cret!pw"));
    // No value in the main settings contains any part of the password.
    for (const std::string &key : f.settings.keys(settings::kMain)) {
        SCOPED_TRACE(key);
        EXPECT_EQ(f.settings.getText(settings::kMain, key).find("s3cret"), std::string::npos);
    }
    EXPECT_EQ(password->text(), QString()); // never shown back
    // Mail became available once, and no prompt was needed.
    EXPECT_EQ(f.availableCalls, 1);
    EXPECT_TRUE(f.prompt.shown().empty());

    // Forgetting deletes the vault entry for the current account.
    Child<QPushButton>(page, "ForgetPassword")->click();
    EXPECT_EQ(f.vault.read("tim@smtp.example.org.uk"), std::nullopt);
}

TEST(MailOptionsPageTest, WithoutAKeyringThePasswordIsAskedAtEachSend)
{
    PageFixture f;
    NoPasswordVault none;
    QWidget host; // owns the page once it is made
    auto &page = *new MailOptionsDlg(f.catalogue, f.prompt, f.services(none));
    page.createWindow(&host);
    Child<QRadioButton>(page, "Radio1004")->click();
    EXPECT_EQ(Child<QLabel>(page, "KeyringNote")->text().toStdString(),
              "There is no keyring: the password is asked at each send.");
    // With no keyring the password field stays disabled even in compose mode.
    EXPECT_FALSE(Child<QLineEdit>(page, "Password")->isEnabled());
    EXPECT_TRUE(Child<QLineEdit>(page, "Edit1111")->isEnabled());
    page.ok(); // compose without addresses: mail stays unavailable
    EXPECT_EQ(f.availableCalls, 0);
    // Compose mode is still stored, as primary option 1.
    EXPECT_EQ(f.settings.getInt(settings::kMain, mailkey::kPrimaryOption, 0), 1);
}

} // namespace
} // namespace vmk
