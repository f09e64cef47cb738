#pragma once

// One web publishing run: the template's statements, the catalogue document, the style sheets
// (with page splitting), the support files and the image files, in that order.

#include "publish/CatalogueXml.h"
#include "publish/ImageFiles.h"

#include <filesystem>

namespace vmk {
class BlockFile;
class DatabaseOptions;
class Progress;
class UserPrompt;
} // namespace vmk

namespace vmk::publish {

inline constexpr std::string_view kDocumentName = "$VMKTemplate.xml";

// Starts a support file as a program (no shell) in a folder and waits for it to end; Cancel
// ends it. The program's process interface is not there yet, so the run takes this from its
// caller and, without one, reports that the program cannot be started.
class ProgramStarter
{
public:
    virtual ~ProgramStarter() = default;
    virtual bool runAndWait(const std::filesystem::path &program,
                            const std::filesystem::path &folder, Progress &progress) = 0;
};

// The listed photos of an open catalogue, their renditions read from its file.
class CataloguePictures final : public PhotoPictures
{
public:
    CataloguePictures(BlockFile &file, std::vector<DirectoryInfo *> photos)
        : m_file(file)
        , m_photos(std::move(photos))
    { }
    std::size_t count() const override { return m_photos.size(); }
    std::uint32_t id(std::size_t index) const override;
    std::string name(std::size_t index) const override;
    StoredRendition read(std::size_t index) override;
    const std::vector<DirectoryInfo *> &photos() const { return m_photos; }

private:
    BlockFile &m_file;
    std::vector<DirectoryInfo *> m_photos;
};

struct WebRunSetup
{
    Columns columns;
    CataloguePictures &photos;
    const DatabaseOptions &options;
    Progress &progress;
    UserPrompt &prompt;
    ProgramStarter *starter = nullptr; // for Execute="Yes"
    unsigned workers = 0; // image workers; 0: one a processor
};

// True when every phase ran to its end. Messages go to the prompt; Cancel ends the run without
// one. Files written so far stay.
bool Run(WebGenerationJob &job, const WebRunSetup &setup);

} // namespace vmk::publish
