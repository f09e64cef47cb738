/*
 * Names the files an export writes: a photo name becomes one file name, an unchanged original gets
 * its extension from its "Original Type" or its content, and FolderListing keeps the output
 * folder's names in a sorted set so clashes are found without rereading the folder; read fills it
 * once, and add records each file as it is written.
 */
#include "publish/ExportNames.h"

#include "images/ImageFormat.h"
#include "renditions/StoragePolicy.h"

namespace vmk::publish {

std::string ExportFileName(std::string_view photoName)
{
    std::string name;
    name.reserve(photoName.size() + 1);
    for (const char c : photoName) {
        const auto byte = static_cast<unsigned char>(c);
        // For example "a/b:c" becomes "a_b_c"; bytes of 0x80 and above pass unchanged.
        const bool unsafe = c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F;
        name += unsafe ? '_' : c;
    }
    // "" becomes "_" and ".." becomes "_..", so no name is empty or means the folder or its
    // parent.
    if (name.find_first_not_of('.') == std::string::npos)
        name.insert(name.begin(), '_');
    return name;
}

std::string ExportExtension(std::string_view originalType, std::span<const std::uint8_t> storedFile)
{
    if (IsValidOriginalType(originalType))
        return std::string(originalType);
    // Skips the 4-byte count; a stored file of 4 bytes or fewer offers no content, and an unknown
    // format ends up as "dat".
    const std::span<const std::uint8_t> bytes =
        storedFile.size() > 4 ? storedFile.subspan(4) : std::span<const std::uint8_t>();
    const std::string_view extension = StoredExtension(FormatFromContent(bytes));
    return extension.empty() ? "dat" : std::string(extension);
}

bool FolderListing::read(const std::filesystem::path &folder, std::string &error)
{
    m_names.clear();
    std::error_code failed;
    // Stops at the first error; the names read so far stay, and the error is reported.
    for (std::filesystem::directory_iterator it(folder, failed), end; !failed && it != end;
         it.increment(failed)) {
        const std::u8string name = it->path().filename().u8string();
        m_names.emplace(name.begin(), name.end());
    }
    if (failed)
        error = failed.message();
    return !failed;
}

bool FolderListing::taken(std::string_view stem, bool soundOnly) const
{
    if (soundOnly)
        return m_names.contains(std::string(stem) + ".wav");
    const std::string start = std::string(stem) + ".";
    // lower_bound finds the first name not below stem + "."; any name with that prefix sorts
    // there. For stem "IMG", "IMG.jpg" is taken but "IMG2.jpg" is not; bytes are compared exactly,
    // so "img.jpg" does not match either.
    const auto first = m_names.lower_bound(start);
    return first != m_names.end() && first->starts_with(start);
}

} // namespace vmk::publish
