/*
 * Turns clipboard or drop data into an Offer. It tries each source in a fixed order and stops at
 * the first that yields something: local photo files from a URI list or the file manager's list,
 * then a dragged block of photos, then picture bytes in the preferred format order. URLs are
 * decoded here. Only "file:" URLs with an empty host or localhost pass, the query and fragment are
 * cut off, and percent escapes are decoded. NoPhotoFiles is reported only when files were named
 * and neither a block nor a picture was taken.
 */
#include "acquire/OfferedData.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace vmk {
namespace {

char Lower(char c)
{
    // Lowers ASCII letters only, whatever the locale.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = Lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The path of a local "file:" URL, or empty. A "%" not followed by two hex digits, or one that
// encodes a NUL, makes the URL unusable.
std::string LocalPath(std::string_view url)
{
    constexpr std::string_view scheme = "file:";
    // The scheme is compared without regard to case, so "FILE:" passes. Only the URL side is
    // lowered, because the scheme constant is already lower case.
    if (url.size() < scheme.size()
        || !std::equal(scheme.begin(), scheme.end(), url.begin(),
                       [](char a, char b) { return a == Lower(b); }))
        return {};
    url.remove_prefix(scheme.size());
    if (url.starts_with("//")) {
        url.remove_prefix(2);
        const std::size_t slash = url.find('/');
        if (slash == std::string_view::npos)
            return {};
        const std::string_view host = url.substr(0, slash);
        if (!host.empty() && host != "localhost")
            return {};
        url.remove_prefix(slash);
    }
    if (!url.starts_with('/'))
        return {};
    std::string path;
    for (std::size_t i = 0; i < url.size(); ++i) {
        // Query and fragment end the path, so a "?" or "#" in a file name has to arrive as %3F or
        // %23.
        if (url[i] == '?' || url[i] == '#')
            break;
        if (url[i] != '%') {
            path += url[i];
            continue;
        }
        // high is -1 when fewer than two characters follow the "%", and low is read only after a
        // valid high. For example, "%20" gives 2*16+0 = 32, a space, and i then skips the two
        // digits.
        const int high = i + 2 < url.size() ? HexValue(url[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(url[i + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0))
            return {};
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return path;
}

template<typename Line> void ForEachLine(std::string_view text, Line line)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view one = text.substr(0, end);
        // Lines ending in CRLF, as text/uri-list uses, lose the "\r".
        if (one.ends_with('\r'))
            one.remove_suffix(1);
        line(one);
        // A last line without "\n" is still passed. A trailing "\n" empties the text and ends the
        // loop without an extra empty line.
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

std::string_view AsText(const std::vector<std::uint8_t> &bytes)
{
    return {reinterpret_cast<const char *>(bytes.data()), bytes.size()};
}

} // namespace

bool IsPhotoFileName(std::string_view path)
{
    // "photo.JPG" matches. A name with no dot does not, and neither does "a.jpg.bak", whose last
    // extension is "bak".
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    std::string extension;
    for (const char c : path.substr(dot + 1))
        extension += Lower(c);
    static constexpr std::array<std::string_view, 8> kPhotos = {"jpg", "jpeg", "tif", "tiff",
                                                                "gif", "bmp",  "pcx", "png"};
    return std::find(kPhotos.begin(), kPhotos.end(), extension) != kPhotos.end();
}

std::vector<std::filesystem::path> ReadUriList(std::string_view text)
{
    std::vector<std::filesystem::path> files;
    ForEachLine(text, [&files](std::string_view line) {
        // In text/uri-list, "#" lines are comments. An empty path means the URL was not local or
        // could not be decoded.
        if (line.starts_with('#'))
            return;
        const std::string path = LocalPath(line);
        if (!path.empty())
            files.emplace_back(path);
    });
    return files;
}

std::vector<std::filesystem::path> ReadGnomeCopiedFiles(std::string_view text)
{
    const std::size_t end = text.find('\n');
    const std::string_view action = text.substr(0, end);
    // Without a newline there is no URL list, even when the single line is "copy".
    if (end == std::string_view::npos || (action != "copy" && action != "cut"))
        return {};
    return ReadUriList(text.substr(end + 1));
}

Offer ReadOffer(const OfferedData &data, const std::filesystem::path &openCatalogue, bool ownDrag)
{
    Offer offer;
    const std::string block(kImageCopyFormat);
    // A drag from this window is judged only by whether the block format is present; files and
    // pictures are not looked at.
    if (ownDrag) {
        offer.kind = data.hasFormat(block) ? OfferKind::OwnDrag : OfferKind::None;
        return offer;
    }
    std::vector<std::filesystem::path> files;
    if (data.hasFormat(kUriListFormat))
        files = ReadUriList(AsText(data.data(kUriListFormat)));
    // The file manager's list is read only when the URI list gave no local files.
    if (files.empty() && data.hasFormat(kGnomeFilesFormat))
        files = ReadGnomeCopiedFiles(AsText(data.data(kGnomeFilesFormat)));
    for (const std::filesystem::path &file : files) {
        if (IsPhotoFileName(file.string()))
            offer.files.push_back(file);
    }
    if (!offer.files.empty()) {
        offer.kind = OfferKind::Files;
        return offer;
    }
    if (data.hasFormat(block)) {
        const std::vector<std::uint8_t> bytes = data.data(block);
        if (std::optional<DragContents> contents = ParseDragBlock(bytes)) {
            std::error_code ec;
            // equivalent sets ec and yields false when either path does not exist, so an identical
            // path string is still caught by the comparison below.
            const bool same =
                std::filesystem::equivalent(contents->cataloguePath, openCatalogue, ec);
            offer.kind = same || contents->cataloguePath == openCatalogue.string()
                ? OfferKind::OwnDrag
                : OfferKind::Photos;
            offer.block = std::move(*contents);
            return offer;
        }
    }
    // The first present format with non-empty bytes wins. Empty bytes move on to the next format.
    for (const std::string_view format : kPictureFormats) {
        if (!data.hasFormat(format))
            continue;
        offer.pictureBytes = data.data(format);
        if (!offer.pictureBytes.empty()) {
            offer.kind = OfferKind::Picture;
            offer.pictureFormat = std::string(format);
            return offer;
        }
    }
    // Reached only when no named file was a photo and neither a block nor a picture was taken.
    if (!files.empty())
        offer.kind = OfferKind::NoPhotoFiles;
    return offer;
}

} // namespace vmk
