/*
 * Indexes the .wav files that lie in the folders of the given pictures, keyed by folder plus
 * lower-case file name, and looks up a picture's clip as its stem followed by ".wav" under the
 * same key. Each distinct folder is listed once, because the folders are first collected in a set.
 */
#include "acquire/SoundClips.h"

#include "platform/Ascii.h"

#include <algorithm>
#include <set>
#include <system_error>

namespace vmk {
namespace {

// Only the file name is lower-cased, and only in ASCII; the folder part must match exactly.
std::string Key(const std::filesystem::path &folder, const std::string &fileName)
{
    return folder.string() + "/" + AsciiLower(fileName);
}

} // namespace

SoundClipIndex::SoundClipIndex(std::span<const std::filesystem::path> pictures)
{
    std::set<std::filesystem::path> folders;
    for (const std::filesystem::path &picture : pictures)
        folders.insert(picture.parent_path());
    for (const std::filesystem::path &folder : folders) {
        std::error_code ec;
        // A picture without a folder has an empty parent path: the current directory is listed,
        // but the key keeps the empty folder, as clipFor does.
        const std::filesystem::path listed = folder.empty() ? "." : folder;
        std::filesystem::directory_iterator it(listed, ec);
        // A folder that cannot be read simply has no clips.
        for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (!EndsWithIgnoringAsciiCase(name, ".wav"))
                continue;
            std::error_code typeError;
            // Directories named like a clip are skipped; a file whose type cannot be read counts
            // as not regular.
            if (!it->is_regular_file(typeError))
                continue;
            const std::string key = Key(folder, name);
            const auto found = m_clips.find(key);
            // Exactly ".wav" wins; otherwise the first name in byte order, so the choice does
            // not depend on the order the folder lists its files in.
            if (found == m_clips.end() || name.ends_with(".wav")
                || (!found->second.filename().string().ends_with(".wav")
                    && name < found->second.filename().string()))
                m_clips[key] = folder / name;
        }
    }
}

std::optional<std::filesystem::path>
SoundClipIndex::clipFor(const std::filesystem::path &picture) const
{
    const std::string name = picture.filename().string();
    const std::size_t dot = name.rfind('.');
    // "a.b.jpg" gives the stem "a.b"; a name without a dot is taken whole.
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const auto found = m_clips.find(Key(picture.parent_path(), stem + ".wav"));
    if (found == m_clips.end())
        return std::nullopt;
    return found->second;
}

} // namespace vmk
