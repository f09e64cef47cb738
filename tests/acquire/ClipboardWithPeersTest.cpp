// Copy and Paste against another program on a real X display: xclip reads what Copy serves (the
// picture in both types at the chosen size, and the block) and puts pictures and file lists that
// Paste takes. Run by with-x-display.sh.

#include "ClipboardFixture.h"
#include "views/DragBlock.h"

#include <fstream>

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Runs a peer to its end while this program goes on serving the clipboard.
QByteArray RunPeer(const QString &program, const QStringList &arguments)
{
    // Gives the peer up to 10 s to start, then up to 30 s to finish.
    QProcess peer;
    peer.start(program, arguments);
    EXPECT_TRUE(peer.waitForStarted(10000)) << program.toStdString();
    QElapsedTimer clock;
    clock.start();
    // The wait is polled in 10 ms steps while events are processed, because the peer reads the
    // clipboard from this process, which answers the X selection requests only from its event
    // loop. One blocking wait would stall the peer until the timeout.
    while (!peer.waitForFinished(10) && clock.elapsed() < 30000)
        QCoreApplication::processEvents();
    EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit) << program.toStdString();
    EXPECT_EQ(peer.exitCode(), 0) << program.toStdString() << ": "
                                  << peer.readAllStandardError().toStdString();
    return peer.readAllStandardOutput();
}

QByteArray ReadClipboard(const char *type)
{
    // With -o and -t, xclip prints the clipboard's contents in that target. The target "TARGETS"
    // lists the offered types, one per line.
    return RunPeer(QStringLiteral("xclip"),
                   {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o"),
                    QStringLiteral("-t"), QString::fromLatin1(type)});
}

// xclip takes the clipboard in the background after its first process has ended and keeps
// serving until another program owns it; waits until this program has seen the new owner.
void PutOnClipboard(const char *type, const std::filesystem::path &file)
{
    // Counts ownership changes of the clipboard, not of the primary selection.
    int owners = 0;
    const QMetaObject::Connection counting = QObject::connect(
        QApplication::clipboard(), &QClipboard::changed, [&owners](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard)
                ++owners;
        });
    // QProcess::execute blocks only until the first xclip process ends.
    QProcess::execute(QStringLiteral("xclip"),
                      {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                       QStringLiteral("-t"), QString::fromLatin1(type), QStringLiteral("-i"),
                       QString::fromStdString(file.string())});
    QElapsedTimer clock;
    clock.start();
    bool offered = false;
    // Both conditions are needed. After an earlier paste, the previous owner may still offer the
    // same type, so the offered type alone does not prove the new owner has taken over.
    while (!offered && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QMimeData *data = QApplication::clipboard()->mimeData();
        offered = owners > 0 && data && data->hasFormat(QString::fromLatin1(type));
    }
    // The lambda refers to the local owners, so the connection must not outlive this function.
    QObject::disconnect(counting);
    EXPECT_TRUE(offered) << "the clipboard never offered " << type;
}

// "W x H", readable in a failure.
std::string PictureSize(const QByteArray &bytes)
{
    // A picture that fails to decode gives a null image, shown as "0 x 0".
    const QSize size = QImage::fromData(bytes).size();
    return std::to_string(size.width()) + " x " + std::to_string(size.height());
}

class ClipboardWithPeersTest : public test::ClipboardFixture
{ };

TEST_F(ClipboardWithPeersTest, AnotherProgramReadsTheCopiedPictureInBothTypesAndTheBlock)
{
    struct Case
    {
        const char *file;
        int width;
        int height;
        std::size_t size; // index into the dialog's sizes
        const char *copied;
    };
    const Case kCases[] = {
        {"big.jpg", 3000, 2000, 2, "450 x 300"}, // Medium
        {"small.jpg", 400, 300, 4, "800 x 600"}, // Full screen enlarges
    };
    // As in the clipboard command test, the full-screen copy is turned off so that Copy reads the
    // original.
    ASSERT_TRUE(frame.session().catalogue().SetIntOption("SaveFullScreen", 0, HeaderWrite::Now));
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.file);
        ASSERT_NE(AddAndSelect(Picture(c.file, c.width, c.height)), nullptr);
        ASSERT_TRUE(commands->copyCurrent(kCopySizes[c.size]));

        // Each line of xclip's TARGETS output is one type. The block's format must be offered next
        // to both picture types.
        const QList<QByteArray> targets = ReadClipboard("TARGETS").split('\n');
        EXPECT_TRUE(targets.contains("image/png"));
        EXPECT_TRUE(targets.contains("image/jpeg"));
        EXPECT_TRUE(targets.contains(QByteArray(kImageCopyFormat)));

        const QByteArray png = ReadClipboard("image/png");
        // These are the standard PNG signature and the JPEG start-of-image marker.
        EXPECT_TRUE(png.startsWith("\x89PNG"));
        EXPECT_EQ(PictureSize(png), c.copied);
        const QByteArray jpeg = ReadClipboard("image/jpeg");
        EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
        EXPECT_EQ(PictureSize(jpeg), c.copied);
    }
}

TEST_F(ClipboardWithPeersTest, PicturesAndFileListsPutThereByAnotherProgramPaste)
{
    std::vector<std::string> proposed;
    // Installs the captured-picture hook and rebuilds the commands before anything is pasted.
    AnswerCapturedPictures(proposed);

    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(qRgb(20, 140, 200));
    const auto png = dir / "pasted.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(png.string())));
    for (int i = 0; i < 2; ++i) {
        PutOnClipboard("image/png", png);
        commands->paste();
    }
    // The first picture is proposed without a name and the second counts on from "Scan001".
    EXPECT_EQ(proposed, (std::vector<std::string>{"", "Scan002"}));
    EXPECT_EQ(PhotoNames(), (std::vector<std::string>{"Scan001", "Scan002"}));

    struct Case
    {
        const char *type;
        const char *prefix; // before the file list
        const char *separator;
        std::vector<std::string> added;
    };
    // A uri-list ends each entry with CRLF. The gnome type starts with a "copy" line and then
    // lists one URL per line.
    const Case kCases[] = {
        {"text/uri-list", "", "\r\n", {"a", "b"}},
        {"x-special/gnome-copied-files", "copy\n", "\n", {"c"}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.type);
        std::string list = c.prefix;
        for (const std::string &name : c.added)
            list +=
                QUrl::fromLocalFile(QString::fromStdString(Picture(name + ".jpg", 64, 48).string()))
                    .toString(QUrl::FullyEncoded)
                    .toStdString()
                + c.separator;
        const auto listFile = dir / "list.txt";
        // Written in binary mode so the separators reach xclip as they are.
        std::ofstream(listFile, std::ios::binary) << list;
        const std::size_t before = PhotoNames().size();
        PutOnClipboard(c.type, listFile);
        commands->paste();
        const std::vector<std::string> names = PhotoNames();
        // Only the names added by this paste are compared, so the earlier cases do not count.
        EXPECT_EQ(std::vector<std::string>(names.begin() + static_cast<long>(before), names.end()),
                  c.added);
    }
    EXPECT_TRUE(prompt.shown().empty());
}

} // namespace
} // namespace vmk
