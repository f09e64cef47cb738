#pragma once

// Copying one record, a photo or a print layout, from one open catalogue into another: the name
// clash settled, the renditions the copy wants made or copied with their time stamps, the
// thumbnail and the sound clip, then the column values carried column to column. A copy that
// fails part-way leaves no record behind, and a replaced record is deleted only once its
// successor is complete.

#include "catalogue/exchange/ColumnMatch.h"
#include "catalogue/exchange/RenditionActions.h"
#include "renditions/Renditions.h"

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace vmk {

class BlockFile;
class Catalogue;
class DirectoryInfo;
class DuplicateQuestion;
class UserPrompt;

// What an exchange copies besides the thumbnail.
struct CopyChoices
{
    bool fullScreen = true;
    bool highRes = true; // the modified original, or the original when it was not modified
    bool original = true;
    bool sound = true;
    bool layouts = true;

    // The column of the action table: full screen 1, high resolution 2, original 4.
    int wanted() const
    {
        return (fullScreen ? kHasFullScreen : 0) | (highRes ? kHasHighRes : 0)
            | (original ? kHasOriginal : 0);
    }
};

// Carries out one step of a copied record's renditions: reads the source's slot and writes the
// target's. False with the reason in error.
class RenditionService
{
public:
    virtual ~RenditionService() = default;
    virtual bool carryOut(const RenditionStep &step, DirectoryInfo &source, DirectoryInfo &target,
                          std::string &error) = 0;
};

// The service over two open catalogues. A copy keeps the stored bytes and the time stamp; a copy
// into slot 1 sets "Original Type" (the source's own for its original, else the format of the
// bytes). A make decodes the source's picture and stores it as the target's policy wants, with
// the time stamp of the file it was made from.
class StoredRenditionService final : public RenditionService
{
public:
    StoredRenditionService(BlockFile &source, RenditionStore &target);
    bool carryOut(const RenditionStep &step, DirectoryInfo &source, DirectoryInfo &target,
                  std::string &error) override;

    // A made rendition prepared ahead on another thread (see MakeRenditionFile): the make step
    // of source into slot then only stores it. Cleared with clearPrepared().
    void prepare(const DirectoryInfo &source, int slot, std::vector<std::uint8_t> file);
    void clearPrepared() { m_prepared.clear(); }
    const StoragePolicy &targetPolicy() const { return m_target.policy; }

private:
    BlockFile &m_source;
    RenditionStore &m_target;
    std::map<std::pair<const DirectoryInfo *, int>, std::vector<std::uint8_t>> m_prepared;
};

// The stored file a make step gives for the source's stored picture (count and bytes, read from
// slot step.from; its extension names its format), under the target's policy; nothing when it
// does not decode or encode. Touches no database, so it runs on worker threads.
std::optional<std::vector<std::uint8_t>> MakeRenditionFile(const StoragePolicy &policy,
                                                           const RenditionStep &step,
                                                           std::span<const std::uint8_t> stored,
                                                           std::string_view extension);

// One exchange between two open catalogues: what is copied, how the columns map and the answers
// that hold for every record of it.
struct Exchange
{
    Catalogue &source;
    Catalogue &target;
    CopyChoices choices;
    ColumnMapping columns;
    // The duplicate answer of this exchange: 0 asks at the first clash; an "all" answer (5 to 7)
    // is kept and not asked again.
    int duplicateChoice = 0;
    DuplicateQuestion &question;
    UserPrompt &prompt;
    RenditionService &renditions;
    // A target record is about to be deleted because it is replaced: a list showing it lets go.
    std::function<void(DirectoryInfo &)> removing;
};

enum class CopyOutcome {
    Copied,
    Replaced, // copied over a target record of the same name
    Skipped, // the user's answer, or nothing to copy
    Cancelled, // Cancel in the duplicate dialog: the exchange ends
    Failed, // the exchange ends with error
};

struct CopyResult
{
    CopyOutcome outcome = CopyOutcome::Copied;
    DirectoryInfo *record = nullptr; // the target's new record (Copied, Replaced)
    std::string name; // its name in the target (for the others: the source's name)
    std::string error;
};

std::string NoPhotoFilesText(std::string_view name);

// The rendition steps a copy of source carries out in the exchange, thumbnail and sound
// included; noPictures is set for a photo without any picture (it is skipped).
std::vector<RenditionStep> RenditionStepsFor(const Exchange &exchange, const DirectoryInfo &source,
                                             bool isLayout, bool &noPictures);

CopyResult CopyRecord(Exchange &exchange, DirectoryInfo &source, bool isLayout);

} // namespace vmk
