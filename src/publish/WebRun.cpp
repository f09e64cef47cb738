/*
 * Runs one publishing run as a fixed sequence of phases in a private WebRun object: check the file
 * prefix, read the template into the job, and write the catalogue document into the output folder.
 * It then transforms that document with each style-sheet statement, copies the support files and
 * generates the image files. Each titled phase reports its title to the progress and stops if
 * Cancel was pressed. A phase that fails tells the user through the prompt and returns false, so
 * no later phase runs. Names taken from template statements are resolved inside the template or
 * output folder before any file is touched.
 */
#include "publish/WebRun.h"

#include "catalogue/OptionKeys.h"
#include "platform/Progress.h"
#include "platform/SafePath.h"
#include "platform/UserPrompt.h"
#include "publish/SplitPages.h"
#include "publish/TemplateReader.h"
#include "publish/XsltTransformer.h"
#include "store/BlockFile.h"

#include <fstream>

namespace vmk::publish {

std::uint32_t CataloguePictures::id(std::size_t index) const
{
    // index must be below count(); it is not checked here.
    return m_photos[index]->serial;
}

std::string CataloguePictures::name(std::size_t index) const
{
    return m_photos[index]->name;
}

StoredRendition CataloguePictures::read(std::size_t index)
{
    return ReadForView(m_file, *m_photos[index]);
}

namespace {

class WebRun
{
public:
    WebRun(WebGenerationJob &job, const WebRunSetup &setup)
        : m_job(job)
        , m_setup(setup)
    { }

    bool run()
    {
        // The && order checks the prefix before the template is read, so a bad prefix ends the run
        // before any file is opened.
        if (!step("Parsing XML Template") || !plainPrefix() || !readTemplate())
            return false;
        if (!step("Creating Photo XML") || !writeDocument())
            return false;
        if (!step("Processing Style Sheets"))
            return false;
        // Only the style-sheet phase turns exceptions into a message; an exception from any other
        // phase leaves Run.
        try {
            if (!applyStyleSheets())
                return false;
        } catch (const std::exception &) {
            tell("Error processing XML Stylesheets.\nPlease report problem to "
                 + std::string(kSupportAddress));
            return false;
        }
        if (!step("Copying Files") || !copySupportFiles())
            return false;
        std::string error;
        // A nonzero kResizeWebPages option asks the image generation for high quality.
        const bool highQuality = IntOption(m_setup.options, option::kResizeWebPages) != 0;
        if (!GenerateImageFiles(m_job, m_setup.photos, m_setup.progress, highQuality,
                                m_setup.workers, error)) {
            if (!error.empty())
                tell(error);
            return false;
        }
        // In test mode the intermediate document stays in the output folder; otherwise it is
        // deleted once everything else has succeeded.
        if (!m_job.testMode)
            remove(documentPath());
        return true;
    }

private:
    bool step(const std::string &text)
    {
        m_setup.progress.report(text);
        return !m_setup.progress.cancelled();
    }

    void tell(std::string text) { m_setup.prompt.tell(std::move(text), PromptIcon::Warning); }

    static void remove(const std::filesystem::path &path)
    {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }

    std::filesystem::path documentPath() const { return m_job.outputFolder / kDocumentName; }

    // The prefix begins file names in the output folder, so it must not name a folder.
    bool plainPrefix()
    {
        const std::string &prefix = m_job.fileNamePrefix;
        // An empty prefix is accepted without a check. Otherwise CheckDataName's text, empty when
        // the name passes, becomes the end of the message.
        const std::string problem = prefix.empty() ? std::string() : CheckDataName(prefix);
        if (!problem.empty())
            tell("The file name prefix \"" + prefix + "\" " + problem + ".");
        return problem.empty();
    }

    bool readTemplate()
    {
        std::string message;
        const TemplateRead read = ReadTemplate(m_job, message);
        if (!message.empty())
            tell(message);
        return read == TemplateRead::Ok;
    }

    bool writeDocument()
    {
        // trunc replaces any document left in the output folder by an earlier run.
        std::ofstream file(documentPath(), std::ios::binary | std::ios::trunc);
        std::vector<const DirectoryInfo *> photos(m_setup.photos.photos().begin(),
                                                  m_setup.photos.photos().end());
        XmlWriter writer(file);
        WriteWebDocument(m_job, m_setup.columns, photos, writer);
        // Closing before testing the stream means a failure in the final flush is caught as well
        // as any earlier write error.
        file.close();
        if (!file) {
            tell("Error writing XML file to disk");
            return false;
        }
        return true;
    }

    // A name from the template inside one of the two folders; a refused one is told.
    bool inside(const std::filesystem::path &folder, const std::string &relative,
                std::filesystem::path &path)
    {
        // A name the join refuses comes back with ok() false and its error text. That text is
        // told, and the caller skips only this statement.
        const DataPath joined = JoinDataRelativePath(folder, relative);
        if (!joined.ok()) {
            tell(joined.error);
            return false;
        }
        path = joined.path;
        return true;
    }

    bool applyStyleSheets()
    {
        // The transformer gets both folders and a callback, so Cancel can be noticed during a
        // single transform.
        XsltTransformer transformer({m_job.templateFolder, m_job.outputFolder},
                                    [this] { return m_setup.progress.cancelled(); });
        for (const std::string &statement : m_job.styleSheets) {
            if (m_setup.progress.cancelled())
                return false;
            std::filesystem::path sheet;
            std::filesystem::path output;
            // The file prefix is put before the Output name: prefix "x_" and Output "index.html"
            // write x_index.html. A name that cannot be resolved skips just this statement.
            if (!inside(m_job.templateFolder, GetTemplateAttribute(statement, "Name"), sheet)
                || !inside(m_job.outputFolder,
                           m_job.fileNamePrefix + GetTemplateAttribute(statement, "Output"),
                           output))
                continue;
            // A nonzero result is a failure. Cancel ends the whole run, while any other error is
            // told and the next statement is tried.
            if (transformer.Transform(documentPath(), sheet, output) != 0) {
                if (transformer.wasCancelled())
                    return false;
                tell(transformer.error());
                continue;
            }
            if (IsYes(GetTemplateAttribute(statement, "PostProcess"))) {
                std::string error;
                // A split failure is told, but the statement still goes on to its Delete step.
                if (!SplitPages(m_job, output, error))
                    tell("Error writing web page to disk\n" + error);
            }
            // Delete="Yes" removes the transform's output after any page splitting, except in test
            // mode.
            if (IsYes(GetTemplateAttribute(statement, "Delete")) && !m_job.testMode)
                remove(output);
        }
        return true;
    }

    bool copySupportFiles()
    {
        for (const std::string &statement : m_job.supportFiles) {
            if (m_setup.progress.cancelled())
                return false;
            const std::string name = GetTemplateAttribute(statement, "Name");
            // With Rename="Yes" the copy is written under NewName; otherwise it keeps the name it
            // has in the template folder.
            const std::string target = IsYes(GetTemplateAttribute(statement, "Rename"))
                ? GetTemplateAttribute(statement, "NewName")
                : name;
            std::filesystem::path source;
            std::filesystem::path destination;
            if (!inside(m_job.templateFolder, name, source)
                || !inside(m_job.outputFolder, target, destination))
                continue;
            std::error_code error;
            // create_directories makes any subfolders the target names. The same error_code is
            // then set by copy_file, so the check below reflects the copy.
            std::filesystem::create_directories(destination.parent_path(), error);
            std::filesystem::copy_file(source, destination,
                                       std::filesystem::copy_options::overwrite_existing, error);
            if (error) {
                tell("Error copying " + name + " support file");
                continue;
            }
            if (IsYes(GetTemplateAttribute(statement, "Execute"))) {
                // Without a starter, every Execute="Yes" statement is told as an error, and the
                // file is still deleted if Delete="Yes".
                if (m_setup.starter == nullptr
                    || !m_setup.starter->runAndWait(destination, m_job.outputFolder,
                                                    m_setup.progress))
                    tell("Error trying to create HTML Support Files");
            }
            if (IsYes(GetTemplateAttribute(statement, "Delete")) && !m_job.testMode)
                remove(destination);
        }
        return true;
    }

    WebGenerationJob &m_job;
    const WebRunSetup &m_setup;
};

} // namespace

bool Run(WebGenerationJob &job, const WebRunSetup &setup)
{
    return WebRun(job, setup).run();
}

} // namespace vmk::publish
