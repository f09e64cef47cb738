/*
 * Copies one record between two open catalogues. CopyRecord settles the name clash, gets from
 * RenditionStepsFor the slots to copy or make, adds the target record, and has the exchange's
 * RenditionService carry out each step before the mapped column values and the record are written.
 * StoredRenditionService reads from the source BlockFile and writes through the target's
 * RenditionStore. It makes full-screen and high-resolution pictures with MakeRenditionFile, or
 * takes ones handed in ahead through prepare(). A failure after the record is added deletes it
 * again, and a replaced record is swapped out only after its successor is written.
 */
#include "catalogue/exchange/CopyRecord.h"

#include "acquire/DuplicateName.h"
#include "acquire/PhotoFile.h"
#include "catalogue/Catalogue.h"
#include "catalogue/OptionKeys.h"
#include "images/CIDImage.h"
#include "images/Codec.h"
#include "images/ImageFormat.h"
#include "platform/UserPrompt.h"
#include "renditions/ExifOrientation.h"
#include "store/BlockFile.h"

#include <new>

namespace vmk {
namespace {

// Slots as used here: 1 original, 2 high resolution, 3 full screen, 4 thumbnail, 5 sound.
constexpr int kThumbnailSlot = 4;
constexpr int kSoundSlot = 5;

// "Original Type" for stored bytes that become an original: the extension of their format.
std::string TypeOfContent(const std::vector<std::uint8_t> &memory)
{
    // Stored bytes start with a 4-byte count; with nothing after it, or a format without a stored
    // extension, the type falls back to "jpg".
    if (memory.size() <= 4)
        return "jpg";
    const std::span<const std::uint8_t> bytes(memory.data() + 4, memory.size() - 4);
    const std::string_view extension = StoredExtension(FormatFromSniffCode(SniffCode(bytes)));
    return extension.empty() ? std::string("jpg") : std::string(extension);
}

// Bit set of the pictures the record holds, a slot counting as present when its entry is non-zero;
// e.g. full screen and original only gives kHasFullScreen | kHasOriginal.
int PresentRenditions(const DirectoryInfo &record)
{
    return (record.slot(3) != 0 ? kHasFullScreen : 0) | (record.slot(2) != 0 ? kHasHighRes : 0)
        | (record.slot(1) != 0 ? kHasOriginal : 0);
}

// Whether the source's storage policy keeps an original beside an edit; RenditionRow takes it
// together with the present pictures.
bool EditKeepsOriginal(const Catalogue &catalogue)
{
    const StoragePolicy policy = ReadStoragePolicy(catalogue.options());
    return policy.replaceOnEdit || policy.retainOnEdit;
}

// The values of the mapped columns under their target identifiers.
bool CopyValues(Exchange &exchange, const DirectoryInfo &source, DirectoryInfo &target)
{
    BlockFile &file = exchange.target.file();
    std::vector<std::uint8_t> value;
    // Only mapped columns are carried; a column dropped during matching has no link, so its values
    // stay behind.
    for (const ColumnLink &link : exchange.columns) {
        const std::string from{'$', static_cast<char>(link.source)};
        // A zero return is taken as no value for that column, and the target is left without it.
        if (BlockFile::GetAttribute(from, source, value) == 0)
            continue;
        const std::string to{'$', static_cast<char>(link.target)};
        // The value goes under the target identifier's key, e.g. source key '$' 3 into target key
        // '$' 7.
        if (!file.SetAttribute(to, value, target, false))
            return false;
    }
    return true;
}

} // namespace

StoredRenditionService::StoredRenditionService(BlockFile &source, RenditionStore &target)
    : m_source(source)
    , m_target(target)
{ }

bool StoredRenditionService::carryOut(const RenditionStep &step, DirectoryInfo &source,
                                      DirectoryInfo &target, std::string &error)
{
    BlockFile &file = m_target.file;
    try {
        std::vector<std::uint8_t> memory;
        // Every step reads the source slot first, make steps with a prepared file included; the
        // time stamp read next is stored with the result either way.
        if (!m_source.VMK_GetFile(step.from, memory, source)) {
            error = m_source.lastError();
            return false;
        }
        const std::uint32_t time = m_source.VMK_GetFileTime(step.from, source);
        if (step.kind == RenditionStep::Copy) {
            if (!file.VMK_PutFile(step.to, memory, target, time)) {
                error = file.lastError();
                return false;
            }
            // Slot 1 needs its "Original Type": the source's own when copying its original,
            // otherwise the format of the bytes, e.g. a high-resolution picture copied in as the
            // original.
            if (step.to == 1) {
                const std::string type =
                    step.from == 1 ? OriginalType(source) : TypeOfContent(memory);
                if (!file.SetStringAttribute(kOriginalTypeAttribute, type, target, false)) {
                    error = file.lastError();
                    return false;
                }
            }
            return true;
        }
        std::optional<std::vector<std::uint8_t>> made;
        // A prepared file is keyed by the source record's address and the target slot and erased
        // once taken, so it serves one make; without one the picture is made here, on this thread.
        if (auto found = m_prepared.find({&source, step.to}); found != m_prepared.end()) {
            made = std::move(found->second);
            m_prepared.erase(found);
        } else {
            made = MakeRenditionFile(m_target.policy, step, memory,
                                     step.from == 1 ? OriginalType(source) : std::string("jpg"));
        }
        if (!made) {
            error = "The picture of " + source.name + " cannot be read";
            return false;
        }
        // Frees the source bytes before the write, so the read and the made picture are not both
        // held while storing.
        memory = {};
        if (!file.VMK_PutFile(step.to, *made, target, time)) {
            error = file.lastError();
            return false;
        }
        return true;
    } catch (const std::bad_alloc &) {
        error = std::string(kInsufficientMemory);
        return false;
    }
}

void StoredRenditionService::prepare(const DirectoryInfo &source, int slot,
                                     std::vector<std::uint8_t> file)
{
    // A later prepare for the same record and slot replaces the earlier file.
    m_prepared[{&source, slot}] = std::move(file);
}

std::optional<std::vector<std::uint8_t>> MakeRenditionFile(const StoragePolicy &policy,
                                                           const RenditionStep &step,
                                                           std::span<const std::uint8_t> stored,
                                                           std::string_view extension)
{
    try {
        // Slot 3 is made as a full-screen picture; any other make target is treated as high
        // resolution.
        const ImageRole role = step.to == 3 ? ImageRole::FullScreen : ImageRole::HighResolution;
        // A JPEG much larger than the full-screen box is decoded reduced, as the import does.
        const std::span<const std::uint8_t> bytes =
            stored.size() > 4 ? stored.subspan(4) : std::span<const std::uint8_t>();
        int width = 0;
        int height = 0;
        // The reduced path is tried only for full-screen JPEGs whose size reads; a reduction of 1,
        // a failed or empty reduced load falls through to the full decode below.
        if (role == ImageRole::FullScreen && FormatFromContent(bytes) == ImageFormat::Jpeg
            && codec::ReadJpegSize(bytes, width, height) == codec::kOk) {
            LoadOptions load;
            load.jpegScaleDenominator = JpegReduction(width, height, policy.fullScreenBox());
            CIDImage image;
            if (load.jpegScaleDenominator > 1
                && image.LoadMemory(bytes.data(), bytes.size(), ImageFormat::Jpeg, load)
                    == codec::kOk
                && !image.IsEmpty()) {
                // EXIF orientations 5 to 8 include a quarter turn, so after turning upright the
                // encoder gets width and height swapped, e.g. 4000 x 3000 read becomes 3000 x
                // 4000.
                const bool sideways = ExifOrientation(image.App1()) >= 5;
                if (!TurnUpright(image))
                    return std::nullopt;
                return EncodeRenditionFile(policy, image, role,
                                           sideways ? PictureSize{height, width}
                                                    : PictureSize{width, height});
            }
        }
        CIDImage image;
        if (!DecodeRendition(stored, extension, image))
            return std::nullopt;
        return EncodeRenditionFile(policy, image, role);
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
}

std::string NoPhotoFilesText(std::string_view name)
{
    return "No photo files for " + std::string(name) + "\nThis database entry is being skipped";
}

std::vector<RenditionStep> RenditionStepsFor(const Exchange &exchange, const DirectoryInfo &source,
                                             bool isLayout, bool &noPictures)
{
    noPictures = false;
    std::vector<RenditionStep> steps;
    // A layout plans no picture steps; it only gets the thumbnail.
    if (!isLayout) {
        const int row = RenditionRow(PresentRenditions(source), EditKeepsOriginal(exchange.source));
        // Row 0 means the photo holds no picture at all; the caller reports it and skips the
        // photo.
        if (row == 0) {
            noPictures = true;
            return steps;
        }
        steps = PlanRenditionSteps(RenditionActions(row, exchange.choices.wanted()));
        // Returning before the thumbnail is added keeps the list empty, which CopyRecord reads as
        // nothing to copy.
        if (steps.empty())
            return steps; // nothing wanted: the record is skipped
    }
    if (source.slot(kThumbnailSlot) != 0)
        steps.push_back({RenditionStep::Copy, kThumbnailSlot, kThumbnailSlot});
    // Sound is copied only for photos, and only when chosen and present.
    if (!isLayout && exchange.choices.sound && source.slot(kSoundSlot) != 0)
        steps.push_back({RenditionStep::Copy, kSoundSlot, kSoundSlot});
    return steps;
}

CopyResult CopyRecord(Exchange &exchange, DirectoryInfo &source, bool isLayout)
{
    BlockFile &file = exchange.target.file();
    CopyResult result;
    result.name = source.name;
    std::string name = source.name;
    // name is passed by reference and may come back changed; it is the name the copy ends with.
    const DuplicateResolution clash =
        ResolveDuplicateName(file, name, exchange.duplicateChoice, isLayout, exchange.question,
                             std::string(kDuplicateDialogCaption));
    if (clash.outcome == DuplicateOutcome::Stop) {
        result.outcome = CopyOutcome::Cancelled;
        return result;
    }
    if (clash.outcome == DuplicateOutcome::Skip) {
        result.outcome = CopyOutcome::Skipped;
        return result;
    }

    bool noPictures = false;
    const std::vector<RenditionStep> steps =
        RenditionStepsFor(exchange, source, isLayout, noPictures);
    if (noPictures)
        exchange.prompt.tell(NoPhotoFilesText(source.name), PromptIcon::Warning);
    // A layout with an empty list still gets a record; only photos are skipped for it.
    if (noPictures || (!isLayout && steps.empty())) {
        result.outcome = CopyOutcome::Skipped;
        return result;
    }

    // While replacing, the new record is added under a replacement name so it can stand beside the
    // one it replaces until ReplaceRecord gives it the settled name.
    const std::string newName = clash.replaced ? ReplacementName(file, name, isLayout) : name;
    DirectoryInfo *added = file.VMK_AddRecord(newName, isLayout);
    if (added == nullptr) {
        result.outcome = CopyOutcome::Failed;
        result.error = file.lastError();
        return result;
    }
    std::string error;
    bool ok = true;
    for (const RenditionStep &step : steps) {
        if (!exchange.renditions.carryOut(step, source, *added, error)) {
            ok = false;
            break;
        }
    }
    // Values and the record write run only when every step succeeded; a failure in either takes
    // its error from the target file.
    if (ok && !(CopyValues(exchange, source, *added) && file.VMK_WriteRecord(*added))) {
        ok = false;
        error = file.lastError();
    }
    if (!ok) {
        // Removes the half-built record so a failed copy leaves nothing in the target.
        file.VMK_DeleteRecord(added);
        result.outcome = CopyOutcome::Failed;
        result.error = error;
        return result;
    }
    // clash.replaced is the target record being replaced; the exchange's removing callback goes
    // along so a list showing it lets go before it is deleted.
    if (clash.replaced) {
        if (!ReplaceRecord(file, clash.replaced, *added, name, exchange.removing, error)) {
            result.outcome = CopyOutcome::Failed;
            result.error = error;
            return result;
        }
        result.outcome = CopyOutcome::Replaced;
    }
    result.record = added;
    result.name = name;
    return result;
}

} // namespace vmk
