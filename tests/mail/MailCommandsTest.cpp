// The e-mail command in the main window, offscreen, in compose mode: the message window narrows
// the photo list to 172 pixels and gives the columns back when it closes, whether by Cancel or
// because the program ends.

#include "mail/qt/MailCommands.h"

#include "CatalogueFiles.h"
#include "TempDir.h"
#include "mail/MailSettings.h"
#include "mail/qt/MessageWindow.h"
#include "platform/CommandIds.h"
#include "shell/qt/MainFrame.h"
#include "views/qt/PictureView.h"

#include <QPushButton>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Opens a catalogue in a shown main frame with compose-mode settings. Mail commands are installed
// whose embed callback records the state and forwards it, and availability, to the frame.
class MailCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::MakeCatalogue(m_path, {"Beach 1", "Beach 2"});
        MailSettings mail;
        mail.compose = true;
        mail.fromAddress = "vellumark@example.com";
        // Only the window's opening and closing are exercised, so the server address is never
        // contacted here.
        mail.serverAddress = "127.0.0.1:1";
        WriteMailSettings(m_settings, mail);
        InstallMailCommands({m_frame, &m_frame, m_frame.pictureView(), m_frame.session(),
                             *m_frame.photoBrowser(), m_settings, m_prompt,
                             [this](bool embedded) {
                                 m_embedded = embedded;
                                 m_frame.setMailEmbedded(embedded);
                             },
                             [this](bool available) {
                                 m_frame.setMailAvailable(available);
                             }});
        m_frame.resize(1000, 700);
        m_frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
        ASSERT_TRUE(m_frame.openByName(m_path.string()));
        // The picture view's parent must be the splitter holding the photo list and the picture
        // columns. The sizes are read back after setting them rather than assumed to be 600 and
        // 400.
        m_columns = qobject_cast<QSplitter *>(m_frame.pictureView()->parentWidget());
        ASSERT_NE(m_columns, nullptr);
        m_columns->setSizes({600, 400});
        m_before = m_columns->sizes();
    }

    // Searched among the frame's children on every call, so it returns null once the window has
    // been deleted.
    MessageWindow *window() const { return m_frame.findChild<MessageWindow *>(); }

    test::TempDir m_dir;
    std::filesystem::path m_path = m_dir / "c.vmk";
    MemorySettingsStore m_settings;
    ScriptedUserPrompt m_prompt;
    // Declared after m_settings and m_prompt, which it takes by reference, so those are built
    // before it and destroyed after it.
    MainFrame m_frame{m_settings, m_prompt};
    QSplitter *m_columns = nullptr;
    QList<int> m_before;
    bool m_embedded = false;
};

TEST_F(MailCommandsTest, TheMessageWindowNarrowsThePhotoListUntilItCloses)
{
    ASSERT_TRUE(m_frame.dispatch(cmd::kEmail));
    // When no window opened, the failure message shows the first prompt text, if there is one, to
    // say why.
    ASSERT_NE(window(), nullptr) << (m_prompt.shown().empty() ? "" : m_prompt.shown()[0].text);
    EXPECT_TRUE(m_embedded);
    EXPECT_EQ(m_columns->sizes().value(1), 172);
    // The message window covers exactly the area of the picture view.
    EXPECT_EQ(window()->geometry(), m_frame.pictureView()->rect());

    window()->cancelButton()->click();
    // Runs pending deferred deletes so the window closed by Cancel is gone before the embedded
    // state and sizes are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m_embedded);
    EXPECT_EQ(m_columns->sizes(), m_before);

    // A divider the user moved meanwhile stays where they put it.
    ASSERT_TRUE(m_frame.dispatch(cmd::kEmail));
    m_columns->setSizes({700, 300});
    const QList<int> moved = m_columns->sizes();
    window()->cancelButton()->click();
    // Closing does not put back the earlier sizes when the user has moved the divider since
    // opening.
    EXPECT_EQ(m_columns->sizes(), moved);
}

TEST_F(MailCommandsTest, TheProgramsEndClosesTheWindowBeforeTheColumnsAreSaved)
{
    ASSERT_TRUE(m_frame.dispatch(cmd::kEmail));
    ASSERT_NE(window(), nullptr);
    // Closing the frame must close the message window first; otherwise the narrowed width would be
    // what gets saved.
    ASSERT_TRUE(m_frame.close());
    EXPECT_FALSE(m_embedded);
    // The saved value is the first column's share in percent, rounded. With 600 and 400 it is
    // (60000 + 500) / 1000 = 60.
    const int total = m_before.value(0) + m_before.value(1);
    EXPECT_EQ(m_settings.getInt(settings::kMain, "CuratorStartupLastUsedWindowPV-PLSize", -1),
              (m_before.value(0) * 100 + total / 2) / total);
}

} // namespace
} // namespace vmk
