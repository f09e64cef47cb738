// The message window offscreen: photos of a real catalogue dropped as the photo list drags them,
// the estimate, the keys, and a send to a real SMTP server on 127.0.0.1.

#include "mail/qt/MessageWindow.h"

#include "MailTestSupport.h"
#include "RenditionTestSupport.h"
#include "SmtpTestServer.h"
#include "mail/CataloguePhotos.h"
#include "views/DragBlock.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextImageFormat>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Every test starts from a catalogue holding two imported photos, a 1200x800 JPEG and a 100x60
// PNG, and from mail settings that point at port 1 on the loopback address.
class MessageWindowTest : public test::RenditionFixture
{
protected:
    void SetUp() override
    {
        RenditionFixture::SetUp();
        test::WritePicture(dir / "harbour.jpg", 1200, 800, ImageFormat::Jpeg);
        test::WritePicture(dir / "market.png", 100, 60, ImageFormat::Png);
        // ASSERT in SetUp stops the test before its body runs, so no test body runs with a missing
        // photo.
        ASSERT_NE(Import(dir / "harbour.jpg"), nullptr);
        ASSERT_NE(Import(dir / "market.png"), nullptr);
        MailSettings mail;
        mail.fromAddress = "vellumark@example.com";
        // Nothing listens on port 1. The failed-send test relies on that, and the live-send test
        // replaces the port through setServerPort.
        mail.serverAddress = "127.0.0.1:1";
        mail.security = SmtpSecurity::None;
        mail.timeoutSeconds = 10;
        // With this size setting, the drop test expects list entries of 640x400. After it sets the
        // value to 0, it expects 320x200.
        mail.attachmentSize = 1;
        WriteMailSettings(userSettings, mail);
    }

    // Rewrites only the server-address key, so the rest of the settings written by SetUp stay as
    // they are.
    void setServerPort(int port)
    {
        userSettings.setText(settings::kMain, mailkey::kServerAddress,
                             "127.0.0.1:" + std::to_string(port));
    }

    // Builds the MIME data a drag from the photo list carries: a drag block that names a catalogue
    // path and photo names, stored under kImageCopyFormat. An empty `from` means this fixture's
    // own catalogue.
    std::unique_ptr<QMimeData> Drag(const std::vector<std::string> &names,
                                    const std::string &from = {}) const
    {
        const auto block = BuildDragBlock(from.empty() ? path : from, names);
        auto mime = std::make_unique<QMimeData>();
        // QByteArray copies the bytes, so the returned data stays valid after `block` goes out of
        // scope.
        mime->setData(QString::fromLatin1(kImageCopyFormat),
                      QByteArray(reinterpret_cast<const char *>(block->data()),
                                 static_cast<qsizetype>(block->size())));
        return mime;
    }

    // Creates the window as a child of `host`, which deletes it. Status texts go into statusLines,
    // and discovery finds nothing, so prepare must succeed on the settings from SetUp alone.
    MessageWindow *Open()
    {
        auto *window = new MessageWindow(
            MessageWindowServices{
                {userSettings, vault, book, prompt, clock, {}, logDir / "log", {}},
                photos,
                path,
                [this](const std::string &text) { statusLines.push_back(text); },
                [] {
                    return DiscoveredAccount{};
                }},
            &host);
        EXPECT_TRUE(window->prepare());
        host.resize(700, 500);
        window->resize(700, 500);
        // Both widgets are shown, because the tests check popup visibility and which widget has
        // focus.
        host.show();
        window->show();
        return window;
    }

    // The send sizes of the pictures in the text, in order.
    static std::vector<std::pair<int, int>> PictureSizes(const MessageWindow &window)
    {
        std::vector<std::pair<int, int>> out;
        // Reads from draft(), so the sizes are the ones the message would carry, not the sizes
        // shown on screen.
        for (const InlinePhoto &photo : window.draft().inlinePhotos)
            out.emplace_back(photo.photo.width, photo.photo.height);
        return out;
    }

    MemorySettingsStore userSettings;
    MemoryPasswordVault vault;
    NoAddressBook book;
    const FixedMailClock clock{test::FixedReading()};
    test::TempDir logDir;
    // Supplies the window with photos from the fixture's catalogue store.
    CataloguePhotoSource photos{store()};
    // Every status text the window reported, oldest first. The tests read the newest one with
    // back().
    std::vector<std::string> statusLines;
    // Declared last, so it is destroyed first. That deletes the windows while statusLines and the
    // other members their callbacks use still exist.
    QWidget host;
};

// A second drop of the same photo at the same size adds nothing. After the size setting changes,
// the same photo is added again as a separate entry at the new size.
TEST_F(MessageWindowTest, DropsOnTheListAddEachPhotoOnceAtTheSettingsSize)
{
    MessageWindow *window = Open();
    window->dropOnAttachments(window->droppedNames(Drag({"harbour.jpg", "market.png"}).get()));
    // harbour.jpg is already listed at 640x400, so this drop leaves the list unchanged.
    window->dropOnAttachments(window->droppedNames(Drag({"harbour.jpg"}).get()));
    // Changed after Open, yet the next drop uses it. The expected third entry is harbour.jpg at
    // 320x200.
    userSettings.setInt(settings::kMain, mailkey::kAttachmentSize, 0);
    window->dropOnAttachments(window->droppedNames(Drag({"harbour.jpg"}).get()));
    // Another catalogue's block is not this catalogue's photos, whatever their names.
    const std::string other = (dir / "other.vmk").string();
    // The file is written so the other path exists on disk. The block is still refused because it
    // names a different catalogue.
    test::WriteFile(other, "x");
    EXPECT_TRUE(window->droppedNames(Drag({"market.png"}, other).get()).empty());
    // The block is cut to its first 270 bytes. It yields no names at all, not a partial list.
    QMimeData truncated;
    truncated.setData(QString::fromLatin1(kImageCopyFormat),
                      Drag({"market.png"})->data(QString::fromLatin1(kImageCopyFormat)).left(270));
    EXPECT_TRUE(window->droppedNames(&truncated).empty());
    EXPECT_EQ(window->attachmentEntries(),
              (std::vector<std::string>{"harbour.jpg (640x400)", "market.png (640x400)",
                                        "harbour.jpg (320x200)"}));
    EXPECT_EQ(window->attachmentList()->count(), 3);
    // The list is open on its first entry after a drop.
    EXPECT_TRUE(window->attachmentList()->view()->isVisible());
    EXPECT_EQ(window->attachmentList()->currentIndex(), 0);
    window->attachmentList()->hidePopup();

    window->attachmentList()->setCurrentIndex(1);
    window->attachmentList()->setFocus();
    // Delete removes the current entry, market.png at index 1, and the current index moves back to
    // 0.
    QTest::keyClick(window->attachmentList(), Qt::Key_Delete);
    // With only the two harbour entries left, the status estimate sums to 100 + 76800 + 19200 =
    // 96100 bytes, shown as 0.096MB.
    EXPECT_EQ(window->attachmentEntries(),
              (std::vector<std::string>{"harbour.jpg (640x400)", "harbour.jpg (320x200)"}));
    EXPECT_EQ(window->attachmentList()->currentIndex(), 0);
    // 100 + 76800 + 19200
    EXPECT_EQ(statusLines.back(),
              "E-Mail message size is now approximately 0.096MB. Limit is 1.0MB");
    // Neither the refused drops nor the duplicate drop raised a prompt.
    EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(MessageWindowTest, DropsOnTheTextFitPhotosAndResizingChangesTheSendSize)
{
    MessageWindow *window = Open();
    QTest::keyClicks(window->text(), QStringLiteral("Look:"));
    // gone.jpg is not in the catalogue and produces no picture, so only two pictures appear.
    const std::unique_ptr<QMimeData> drag = Drag({"harbour.jpg", "market.png", "gone.jpg"});
    window->text()->setFocus();
    window->dropOnText(window->droppedNames(drag.get()));
    // Each photo is fitted anew: 1200x800 becomes 300x200, and 100x60 is enlarged to 320x192.
    EXPECT_EQ(PictureSizes(*window), (std::vector<std::pair<int, int>>{{300, 200}, {320, 192}}));
    MailDraft draft = window->draft();
    // The drop starts a new line after the typed text. The draft counts that line break as CR LF,
    // so "Look:" (5) plus CR LF (2) puts the first picture at 7 and the second at 8.
    EXPECT_EQ(draft.body, "Look:\r\n\xEF\xBF\xBC\xEF\xBF\xBC");
    EXPECT_EQ(draft.inlinePhotos[0].position, 7u);
    EXPECT_EQ(draft.inlinePhotos[1].position, 8u);
    EXPECT_EQ(draft.inlinePhotos[0].photo.name, "harbour.jpg");

    // The corner of the first picture dragged up and left: the picture is fitted anew.
    window->resizePicture(6, 150, 150);
    // The 6 passed in the call above is the first picture's place when the line break counts as
    // one character (5 + 1). Asked to fit 150x150, the picture keeps its width of 150 and its
    // height becomes 99.
    EXPECT_EQ(PictureSizes(*window), (std::vector<std::pair<int, int>>{{150, 99}, {320, 192}}));
    EXPECT_EQ(window->draft().inlinePhotos[0].photo.jpeg.empty(), false);
    // 100 + 2 * 8 characters (a picture is one) + (89100 + 100) / 20 + (368640 + 100) / 20
    EXPECT_EQ(window->estimate(0, 0), 100 + 16 + 4460 + 18437);
}

TEST_F(MessageWindowTest, EnterMovesThroughTheFieldsAndEscapeCloses)
{
    MessageWindow *window = Open();
    bool closed = false;
    QObject::connect(window, &MessageWindow::closed, [&] { closed = true; });
    // The From field shows the settings address and cannot be edited.
    EXPECT_EQ(window->fromField()->text(), QStringLiteral("vellumark@example.com"));
    EXPECT_TRUE(window->fromField()->isReadOnly());
    // Cancel is the default button. The Return presses below still only move focus, which the
    // check of `closed` confirms.
    EXPECT_TRUE(window->cancelButton()->isDefault());
    window->activateWindow();
    window->toField()->setFocus();
    QTest::keyClick(window->toField(), Qt::Key_Return);
    EXPECT_EQ(window->focusWidget(), window->ccField());
    QTest::keyClick(window->ccField(), Qt::Key_Return);
    EXPECT_EQ(window->focusWidget(), window->subjectField());
    // The keypad Enter key moves focus like Return, here from the subject into the text.
    QTest::keyClick(window->subjectField(), Qt::Key_Enter);
    EXPECT_EQ(window->focusWidget(), window->text());
    EXPECT_FALSE(closed);

    // The button found by this object name leads to the address-book prompt. The fixture's
    // NoAddressBook cannot give one, so the message below appears.
    window->findChild<QPushButton *>(QStringLiteral("Button1107"))->click();
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text, "Address Book is not available");

    // Escape closes the window from a line edit, and the status line goes back to "Ready".
    QTest::keyClick(window->toField(), Qt::Key_Escape);
    EXPECT_TRUE(closed);
    EXPECT_EQ(statusLines.back(), "Ready");
}

TEST_F(MessageWindowTest, SendClosesTheWindowAndTheServerGetsThePictureAtItsPlace)
{
    test::SmtpServer server({});
    // A port of 0 or less means the test server did not start. Its errors are printed with the
    // failure.
    ASSERT_GT(server.port(), 0) << server.errors();
    setServerPort(server.port());
    MessageWindow *window = Open();
    bool closed = false;
    QObject::connect(window, &MessageWindow::closed, [&] { closed = true; });
    window->toField()->setText(QStringLiteral("anna@example.com"));
    window->subjectField()->setText(QStringLiteral("Harbour"));
    QTest::keyClicks(window->text(), QStringLiteral("Look:"));
    // The picture goes between typed texts. In the HTML it follows "Look:<br />", and "and more"
    // comes straight after its tag.
    window->dropOnText(window->droppedNames(Drag({"harbour.jpg"}).get()));
    QTest::keyClicks(window->text(), QStringLiteral("and more"));
    window->dropOnAttachments(window->droppedNames(Drag({"market.png"}).get()));
    window->sendButton()->click();
    // On failure, the first prompt's text is printed to show why the send did not close the
    // window.
    ASSERT_TRUE(closed) << (prompt.shown().empty() ? "" : prompt.shown()[0].text);
    ASSERT_TRUE(server.receivedAny()) << server.errors();

    const std::filesystem::path received = dir / "received.eml";
    test::WriteFile(received, server.received());
    const std::string read = test::ParseWithPython(received);
    EXPECT_NE(read.find("related\n      text/html utf-8\n        'Look:<br /><img SRC=\"cid:"),
              std::string::npos)
        << read;
    // The inline part's name has ".jpg" appended. It keeps the 300x200 size the text drop gave it.
    EXPECT_NE(read.find("image/jpeg inline harbour.jpg.jpg 300x200"), std::string::npos) << read;
    EXPECT_NE(read.find("border=0>and more'"), std::string::npos) << read;
    EXPECT_NE(read.find("market.png.jpg 100x60"), std::string::npos) << read;
    // The HTML has exactly one cid link, and a part exists for it.
    EXPECT_NE(read.find("cid links: 1, unresolved: 0"), std::string::npos) << read;
    EXPECT_NE(read.find("defects: none"), std::string::npos) << read;
}

TEST_F(MessageWindowTest, AFailedSendKeepsTheWindowAndItsContents)
{
    MessageWindow *window = Open(); // nothing listens on port 1
    bool closed = false;
    QObject::connect(window, &MessageWindow::closed, [&] { closed = true; });
    window->toField()->setText(QStringLiteral("anna@example.com"));
    window->dropOnText(window->droppedNames(Drag({"harbour.jpg"}).get()));
    window->sendButton()->click();
    EXPECT_FALSE(closed);
    EXPECT_EQ(window->toField()->text(), QStringLiteral("anna@example.com"));
    EXPECT_EQ(window->draft().inlinePhotos.size(), 1u);
    // The failed send is reported by a prompt, and the window, its fields and its picture stay as
    // they were.
    EXPECT_FALSE(prompt.shown().empty());
}

TEST_F(MessageWindowTest, MissingAddressesComeFromDiscoveryOrTheWindowSaysWhy)
{
    // The server address is emptied, so prepare has to rely on the discovery callback.
    userSettings.setText(settings::kMain, mailkey::kServerAddress, "");
    const auto make = [&](DiscoveredAccount found) {
        return new MessageWindow(
            MessageWindowServices{{userSettings, vault, book, prompt, clock, {}, {}, {}},
                                  photos,
                                  path,
                                  {},
                                  [found] {
                                      return found;
                                  }},
            &host);
    };
    DiscoveredAccount account;
    account.server = "smtp.example.org";
    account.address = "other@example.org";
    MessageWindow *found = make(account);
    EXPECT_TRUE(found->prepare());
    // A discovered account does not replace a From address already in the settings.
    EXPECT_EQ(found->fromField()->text(), QStringLiteral("vellumark@example.com")); // set wins
    EXPECT_TRUE(prompt.shown().empty());

    MessageWindow *none = make(DiscoveredAccount{});
    // When both the settings and discovery have no server address, prepare fails and the prompt
    // below explains why.
    EXPECT_FALSE(none->prepare());
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].text,
              "No E-Mail/Network address available, send message not possible\nPlease enter "
              "this information in Option Dialog before proceeding.");
}

} // namespace
} // namespace vmk
