// What a paste or a drop brings, read from QMimeData as the clipboard and drops give it: files
// first, then photos of another catalogue, then a picture; a drag from this window or naming its
// catalogue does nothing.

#include "acquire/qt/MimeOffer.h"

#include "TempDir.h"
#include "images/CIDImage.h"
#include "images/Codec.h"
#include "images/ImageFormat.h"
#include "views/DragBlock.h"

#include <functional>
#include <memory>

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

namespace vmk {
namespace {

using Paths = std::vector<std::filesystem::path>;

// Wraps the drag block for the given catalogue and names as MIME data, or gives an empty array
// when BuildDragBlock yields none.
QByteArray Block(const std::string &catalogue, std::vector<std::string> names)
{
    const auto block = BuildDragBlock(catalogue, names);
    return block ? QByteArray(reinterpret_cast<const char *>(block->data()),
                              static_cast<qsizetype>(block->size()))
                 : QByteArray();
}

// Colours vary with position, so the decoded size can be checked against a picture that is not
// flat.
QImage Gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 90));
    return image;
}

// Encodes the picture in the given format into memory, as another program would put it on the
// clipboard.
QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QList<QUrl> Urls(std::initializer_list<const char *> urls)
{
    QList<QUrl> list;
    for (const char *url : urls)
        list.append(QUrl(QString::fromUtf8(url)));
    return list;
}

TEST(MimeOfferTest, ClipboardAndDropDataTable)
{
    test::TempDir dir;
    const std::string open = (dir / "open.vmk").string();
    // A catalogue other than the open one, so that its block counts as photos from elsewhere.
    const std::string other = "/media/ann/Other Photos.vmk";
    struct Case
    {
        const char *what;
        std::function<void(QMimeData &)> fill;
        bool ownDrag;
        OfferKind kind;
        Paths files;
        std::vector<std::string> names;
        QSize picture; // the picture's size when one is read
    };
    // Only files with photo extensions are kept, in the order given, and names are
    // percent-decoded. URLs that are not file URLs are dropped.
    const Case kCases[] = {
        {"uri-list: jpg, JPG, txt, tga, an http URL, percent-encoded names",
         [](QMimeData &m) {
             m.setUrls(Urls({"file:///p/a.jpg", "file:///p/B.JPG", "file:///p/notes.txt",
                             "file:///p/c.tga", "http://example.com/d.jpg",
                             "file:///p/My%20Trip%20%C3%A9.png"}));
         },
         false,
         OfferKind::Files,
         {"/p/a.jpg", "/p/B.JPG", "/p/My Trip \xC3\xA9.png"},
         {},
         {}},
        {"uri-list from QUrl::fromLocalFile",
         [](QMimeData &m) {
             // fromLocalFile escapes the % and #, and the offer must give back the path unchanged.
             m.setUrls({QUrl::fromLocalFile(QStringLiteral("/p/50% off #1.jpeg"))});
         },
         false,
         OfferKind::Files,
         {"/p/50% off #1.jpeg"},
         {},
         {}},
        {"no photo file among the files",
         [](QMimeData &m) {
             // Files are offered but none is a photo, so the kind says so and the list is empty.
             m.setUrls(Urls({"file:///p/notes.txt", "file:///p/c.tga"}));
         },
         false,
         OfferKind::NoPhotoFiles,
         {},
         {},
         {}},
        {"the file manager's copied files",
         [](QMimeData &m) {
             // The first line names the operation and is not a file, and the text file is filtered
             // out.
             m.setData(QStringLiteral("x-special/gnome-copied-files"),
                       "copy\nfile:///p/a.jpg\nfile:///p/b.txt");
         },
         false,
         OfferKind::Files,
         {"/p/a.jpg"},
         {},
         {}},
        {"photos of another catalogue",
         [&other](QMimeData &m) {
             // A block from another catalogue is read as photos. The picture beside it is ignored,
             // so pictureBytes stays empty.
             m.setData(QString::fromLatin1(kImageCopyFormat), Block(other, {"Beach", "Party"}));
             m.setImageData(Gradient(40, 30)); // the drag's picture is not taken
         },
         false,
         OfferKind::Photos,
         {},
         {"Beach", "Party"},
         {}},
        {"photos of the open catalogue",
         [&open](QMimeData &m) {
             // A block naming the open catalogue counts as the window's own drag, though its names
             // are still read.
             m.setData(QString::fromLatin1(kImageCopyFormat), Block(open, {"Beach"}));
         },
         false,
         OfferKind::OwnDrag,
         {},
         {"Beach"},
         {}},
        {"a drag from this window",
         [&other](QMimeData &m) {
             // When the drag is from this window, nothing in the data is read, not even the
             // block's names.
             m.setData(QString::fromLatin1(kImageCopyFormat), Block(other, {"Beach"}));
             m.setImageData(Gradient(40, 30));
         },
         true,
         OfferKind::OwnDrag,
         {},
         {},
         {}},
        {"files come before a block",
         [&other](QMimeData &m) {
             m.setUrls(Urls({"file:///p/a.jpg"}));
             m.setData(QString::fromLatin1(kImageCopyFormat), Block(other, {"Beach"}));
         },
         false,
         OfferKind::Files,
         {"/p/a.jpg"},
         {},
         {}},
        {"a picture of this program",
         [](QMimeData &m) { m.setImageData(Gradient(64, 48)); },
         false,
         OfferKind::Picture,
         {},
         {},
         QSize(64, 48)},
        {"a PNG from another program",
         [](QMimeData &m) {
             // Raw PNG bytes under their MIME type, not Qt's image data.
             m.setData(QStringLiteral("image/png"), Encoded(Gradient(30, 20), "PNG"));
         },
         false,
         OfferKind::Picture,
         {},
         {},
         QSize(30, 20)},
        {"a BMP when no PNG is offered",
         [](QMimeData &m) {
             m.setData(QStringLiteral("image/bmp"), Encoded(Gradient(12, 9), "BMP"));
         },
         false,
         OfferKind::Picture,
         {},
         {},
         QSize(12, 9)},
        {"a picture beside files none of which is a photo",
         [](QMimeData &m) {
             // A picture is preferred to reporting that none of the files is a photo.
             m.setUrls(Urls({"file:///p/notes.txt"}));
             m.setImageData(Gradient(8, 8));
         },
         false,
         OfferKind::Picture,
         {},
         {},
         QSize(8, 8)},
        {"a broken block and text",
         [](QMimeData &m) {
             // The block cannot be read, and text is not taken as a file list, so nothing is
             // offered.
             m.setData(QString::fromLatin1(kImageCopyFormat), QByteArray("\x50\0\0\0/x", 6));
             m.setText(QStringLiteral("file:///p/a.jpg"));
         },
         false,
         OfferKind::None,
         {},
         {},
         {}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        QMimeData mime;
        c.fill(mime);
        // The open catalogue's path is what makes a block count as an own drag.
        const Offer offer = ReadMimeOffer(mime, open, c.ownDrag);
        EXPECT_EQ(offer.kind, c.kind);
        EXPECT_EQ(offer.files, c.files);
        EXPECT_EQ(offer.block.names, c.names);
        // A default QSize is invalid, so cases without a size expect no picture bytes at all.
        if (c.picture.isValid()) {
            CIDImage image;
            // The format is detected from the bytes themselves, so the picture must be a real
            // encoded image of the expected size.
            ASSERT_EQ(image.LoadMemory(offer.pictureBytes.data(), offer.pictureBytes.size(),
                                       FormatFromContent(offer.pictureBytes)),
                      codec::kOk);
            EXPECT_EQ(image.Width(), c.picture.width());
            EXPECT_EQ(image.Height(), c.picture.height());
        } else {
            EXPECT_TRUE(offer.pictureBytes.empty());
        }
    }
}

} // namespace
} // namespace vmk
