// The file lists a paste or a drop brings: text/uri-list and the file manager's copied files,
// and which files count as photos.

#include "acquire/OfferedData.h"

#include <gtest/gtest.h>

namespace vmk {
namespace {

using Paths = std::vector<std::filesystem::path>;

TEST(OfferedDataTest, UriListGivesTheLocalFilesItNames)
{
    struct Case
    {
        const char *text;
        Paths files;
    };
    const Case kCases[] = {
        {"file:///home/ann/a.jpg\r\nfile:///home/ann/b.JPG\r\n",
         {"/home/ann/a.jpg", "/home/ann/b.JPG"}},
        // Percent-encoded bytes, UTF-8 included; the last line without its line end.
        {"file:///tmp/My%20Photo%2Bx.png\nfile:///tmp/%C3%A9t%C3%A9.jpg",
         {"/tmp/My Photo+x.png", "/tmp/\xC3\xA9t\xC3\xA9.jpg"}},
        {"# a comment\r\nfile://localhost/srv/c.tif\r\nFILE:/d.gif\r\n", {"/srv/c.tif", "/d.gif"}},
        // Never fetched: other schemes and other hosts; relative and broken URLs.
        {"http://example.com/e.jpg\r\nfile://server/share/f.jpg\r\nsmb://h/g.jpg\r\n", {}},
        {"file:relative.jpg\nfile:///bad%2.jpg\nfile:///nul%00.jpg\nfile:///end%\n", {}},
        {"file:///q.jpg?x=1\nfile:///h.png#part\n", {"/q.jpg", "/h.png"}},
        {"", {}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadUriList(c.text), c.files);
    }
}

TEST(OfferedDataTest, GnomeCopiedFilesNeedTheirActionLine)
{
    EXPECT_EQ(ReadGnomeCopiedFiles("copy\nfile:///a.jpg\nfile:///b%20c.png"),
              (Paths{"/a.jpg", "/b c.png"}));
    EXPECT_EQ(ReadGnomeCopiedFiles("cut\nfile:///a.jpg\n"), Paths{"/a.jpg"});
    EXPECT_EQ(ReadGnomeCopiedFiles("file:///a.jpg\nfile:///b.jpg\n"), Paths{});
    EXPECT_EQ(ReadGnomeCopiedFiles("copy"), Paths{});
}

TEST(OfferedDataTest, PhotoFilesByExtensionInAnyCase)
{
    for (const char *name : {"a.jpg", "b.JPEG", "c.Tif", "d.tiff", "e.gif", "f.BMP", "g.pcx",
                             "h.png", "dir.x/i.jpg", "j.tar.png"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(IsPhotoFileName(name));
    }
    // The import reads Targa and Photoshop files, but files from the desktop pass only these.
    for (const char *name :
         {"a.tga", "b.psd", "c.txt", "jpg", "d.jpg.txt", "e.", "dir.jpg/f", "g.wbmp"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsPhotoFileName(name));
    }
}

} // namespace
} // namespace vmk
