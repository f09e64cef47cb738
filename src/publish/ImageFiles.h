#pragma once

// The JPEG files of the listed photos in every size a template asks for: each photo's viewing
// rendition is read on the calling thread (the store's) and decoded, fitted and encoded on
// worker threads ahead of it.

#include "publish/WebJob.h"
#include "renditions/Renditions.h"

#include <functional>
#include <string>
#include <vector>

namespace vmk {
class CIDImage;
class Progress;
} // namespace vmk

namespace vmk::publish {

inline constexpr std::size_t kMaxImageSizes = 10;

struct ImageFileSize
{
    int width = 0; // 0: no limit on this side
    int height = 0;
    int quality = 0;
    bool enlarge = false;
    std::string prefix; // at most 102 characters
    long long area = 0;
    bool useOriginal = false;
};

// The sizes of the first ten ImageFiles statements, largest area first (by exchange, so that
// equal areas keep the order that rule gives).
std::vector<ImageFileSize> ImageSizeSpecs(const std::vector<std::string> &statements);

// One photo's sizes in size order. load fills the image with the photo's viewing rendition
// (false when it has none that decodes); save writes it for a size. Smaller sizes are made from
// the larger result before them; a size larger than that result, one with a side of 0 (no
// limit) after a resized one, or one with UseOriginal starts again from the rendition. False
// when load or save fails; error says which.
bool WritePhotoSizes(const std::vector<ImageFileSize> &sizes, bool highQuality,
                     const std::function<bool(CIDImage &)> &load,
                     const std::function<bool(CIDImage &, const ImageFileSize &)> &save,
                     std::string &error);

// The listed photos as GenerateImageFiles sees them.
class PhotoPictures
{
public:
    virtual ~PhotoPictures() = default;
    virtual std::size_t count() const = 0;
    virtual std::uint32_t id(std::size_t index) const = 0;
    virtual std::string name(std::size_t index) const = 0;
    // Called on the thread that owns the catalogue, in index order.
    virtual StoredRendition read(std::size_t index) = 0;
};

// Writes every photo's files into the job's output folder as prefix + size prefix + id ".jpg".
// Reports "Generating image files for <name>" per photo; false on Cancel (error empty) or on
// the first failure (error holds the message). workers 0: one a processor.
bool GenerateImageFiles(const WebGenerationJob &job, PhotoPictures &photos, Progress &progress,
                        bool highQuality, unsigned workers, std::string &error);

} // namespace vmk::publish
