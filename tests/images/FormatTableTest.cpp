// The lists derived from the table of formats agree with what the codecs and lookups do.

#include "PeerTools.h"
#include "images/CIDImage.h"

#include <algorithm>
#include <cctype>

#include <gtest/gtest.h>

namespace vmk {
namespace {

// Each byte goes through unsigned char so that bytes above 127 reach std::toupper as valid
// arguments. The work is done on a copy, so the caller's text is left as it is.
std::string Upper(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// Compares whole entries exactly and with case, so an entry in another case does not count as a
// match.
bool Contains(const std::vector<std::string_view> &list, std::string_view item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Whether a filter text has the pattern "*.EXTENSION" as a whole.
bool HasPattern(std::string_view filter, std::string_view extension)
{
    // The search restarts one byte past each hit. A hit counts only when a space or ')' follows
    // it, so in "(*.TIFF *.TIF)" the extension TIF skips the first hit, where 'F' follows, and
    // matches the second. A hit at the very end of the text never counts.
    const std::string pattern = "*." + std::string(extension);
    for (std::size_t at = filter.find(pattern); at != std::string_view::npos;
         at = filter.find(pattern, at + 1)) {
        const std::size_t end = at + pattern.size();
        if (end < filter.size() && (filter[end] == ' ' || filter[end] == ')'))
            return true;
    }
    return false;
}

// The extensions the table can know a format by: its name and its stored extension.
std::vector<std::string> CandidateExtensions(ImageFormat format)
{
    // The format's name comes first, then its stored extension if it has one. Both are upper-cased
    // to match the extension lists.
    std::vector<std::string> candidates{Upper(FormatName(format))};
    if (!StoredExtension(format).empty())
        candidates.push_back(Upper(StoredExtension(format)));
    return candidates;
}

TEST(FormatTableTest, EveryWritableFormatIsReadBackByItsOwnDecoder)
{
    SetSaveQuestion({}); // no one to agree to PNG for GIF
    const test::Rgb picture = test::TestPicture(23, 11);
    for (ImageFormat format : KnownFormats()) {
        SCOPED_TRACE(std::string(FormatName(format)));
        CIDImage image;
        test::FromRgb(picture, image);
        std::vector<std::uint8_t> bytes;
        const CodecError saved = image.SaveMemory(bytes, format, 95);
        // A format that cannot be written must fail with a non-zero code and leave the buffer
        // empty.
        if (!CanWrite(format)) {
            EXPECT_NE(saved, 0u);
            EXPECT_TRUE(bytes.empty());
            continue;
        }
        ASSERT_EQ(saved, 0u);
        // Sniffing the bytes alone must name the format, before LoadMemory is even given it.
        EXPECT_EQ(FormatFromContent(bytes), format);
        CIDImage back;
        ASSERT_EQ(back.LoadMemory(bytes.data(), bytes.size(), format), 0u);
        EXPECT_EQ(back.Format(), format);
        // Only JPEG is lossy here. Every other format must give back the pixels exactly.
        const int tolerance = format == ImageFormat::Jpeg ? 64 : 0;
        EXPECT_LE(test::MaxDifference(test::ToRgb(back), picture), tolerance);
    }
}

TEST(FormatTableTest, StoredExtensionsNameTheFormatTheStoredBytesAreReadAs)
{
    const test::Rgb picture = test::TestPicture(9, 7);
    for (ImageFormat format : KnownFormats()) {
        SCOPED_TRACE(std::string(FormatName(format)));
        const std::string_view extension = StoredExtension(format);
        // A format without a stored extension must not be found by its own name either.
        if (extension.empty()) {
            EXPECT_EQ(FormatFromStoredExtension(FormatName(format)), ImageFormat::None);
            continue;
        }
        EXPECT_EQ(FormatFromStoredExtension(extension), format);
        EXPECT_EQ(FormatFromStoredExtension(Upper(extension)), format);
        EXPECT_EQ(FormatFromExtension("photo." + std::string(extension)), format);
        if (!CanWrite(format))
            continue;
        CIDImage image;
        test::FromRgb(picture, image);
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(image.SaveMemory(bytes, format, 95), 0u);
        // The stored form is a 4-byte little-endian length followed by the encoded bytes. For
        // example, 1234 bytes give the prefix D2 04 00 00.
        const auto count = static_cast<std::uint32_t>(bytes.size());
        bytes.insert(bytes.begin(),
                     {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8),
                      static_cast<std::uint8_t>(count >> 16),
                      static_cast<std::uint8_t>(count >> 24)});
        CIDImage stored;
        // This loader reports success as 1, not the 0 the other loaders use.
        ASSERT_EQ(stored.LoadMemoryByExtension(bytes, extension), 1);
        EXPECT_EQ(stored.Format(), format);
        EXPECT_EQ(stored.Width(), picture.width);
    }
    EXPECT_EQ(StoredExtension(ImageFormat::None), "");
}

TEST(FormatTableTest, ImportListsAndTheDialogFilterCoverEveryExtensionOfTheImportableFormats)
{
    const std::vector<std::string_view> importable = ImportableExtensions();
    const std::string filter = ImportFileFilter();
    // The text before the first ";;" is the combined "Image Files (...)" entry. Without a ";;",
    // find gives npos and substr keeps the whole filter.
    const std::string together = filter.substr(0, filter.find(";;"));
    ASSERT_TRUE(together.starts_with("Image Files (")) << filter;
    EXPECT_TRUE(filter.ends_with(";;All files (*)")) << filter;

    for (std::string_view extension : importable) {
        SCOPED_TRACE(std::string(extension));
        EXPECT_TRUE(CanImport(FormatFromExtension(extension)));
        // Each importable extension must appear in the list exactly once.
        EXPECT_EQ(std::count(importable.begin(), importable.end(), extension), 1);
        EXPECT_TRUE(HasPattern(together, extension));
    }
    for (ImageFormat format : KnownFormats()) {
        SCOPED_TRACE(std::string(FormatName(format)));
        for (const std::string &candidate : CandidateExtensions(format)) {
            // A candidate that the extension lookup maps to some other format, or to none, belongs
            // to no list for this format.
            if (FormatFromExtension(candidate) != format)
                continue;
            EXPECT_EQ(Contains(importable, candidate), CanImport(format)) << candidate;
            // Metafiles are named nowhere in the dialog.
            EXPECT_EQ(HasPattern(filter, candidate), CanImport(format)) << candidate;
        }
    }
    EXPECT_FALSE(CanImport(ImageFormat::None));
    EXPECT_FALSE(CanWrite(ImageFormat::None));
}

} // namespace
} // namespace vmk
