/*
 * Turns one picture into a photo. With a path, the defaults hook runs and the file is imported
 * through ImportPhotoFiles with a silent progress. Without a path, a name and values are proposed
 * from the shared series, and the captured hook may change them. The choice is remembered in the
 * series, and the picture is stored through AddCapturedPhoto. Both routes report through the
 * add-answer codes.
 */
#include "acquire/qt/PictureAdder.h"

#include "acquire/PhotoImport.h"
#include "acquire/PhotoName.h"
#include "acquire/qt/DuplicateNameDialog.h"
#include "platform/Progress.h"
#include "platform/UserPrompt.h"
#include "shell/CatalogueSession.h"

namespace vmk {

PictureAdder::PictureAdder(QWidget *owner, CatalogueSession &session, UserPrompt &prompt,
                           ImportCommandHooks hooks, std::shared_ptr<CapturedSeries> series)
    : m_owner(owner)
    , m_session(session)
    , m_prompt(prompt)
    , m_hooks(std::move(hooks))
    , m_series(std::move(series))
{ }

int PictureAdder::AddPhotoFromImage(CIDImage &image, const std::filesystem::path &path,
                                    const std::string &title, ScannedOriginal *scanned)
{
    // An empty path chooses the picture route; only that route uses image.
    return path.empty() ? addPicture(image, title, scanned) : addFile(path, title);
}

int PictureAdder::addFile(const std::filesystem::path &path, const std::string &title)
{
    ImportDefaults defaults;
    defaults.singleFile = true;
    defaults.file = path;
    defaults.title = title;
    // The proposed name is the file's base name.
    defaults.name = BaseNameOf(path.string());
    if (m_hooks.askDefaults && !m_hooks.askDefaults(defaults))
        return kAddCancel;
    // A dialog that leaves the name empty counts as Cancel.
    if (defaults.name.empty())
        return kAddCancel;
    ImportRequest request;
    request.files = {path};
    request.prefix = defaults.name;
    // With appendBaseName off, the prefix is the photo's whole name instead of being put before
    // the file's base name.
    request.appendBaseName = false;
    request.defaults = defaults.values;
    // A single file runs with no progress window.
    SilentProgress progress;
    DialogDuplicateQuestion question(m_owner);
    ImportHooks hooks;
    hooks.added = m_hooks.photoAdded;
    hooks.removing = m_hooks.photoRemoving;
    const ImportResult result =
        ImportPhotoFiles(m_session.catalogue(), request, progress, m_prompt, question, hooks);
    // Success means exactly one photo was imported. A skip answered to the duplicate question, or
    // an error, gives kAddFailed.
    return result.imported == 1 ? kAddSaveAndExit : kAddFailed;
}

int PictureAdder::addPicture(CIDImage &image, const std::string &title, ScannedOriginal *scanned)
{
    Catalogue &catalogue = m_session.catalogue();
    // m_series is dereferenced unchecked; the constructor's default argument supplies one.
    const CapturedDefaults proposal = ProposeCaptured(catalogue, *m_series);
    ImportDefaults defaults;
    defaults.singleFile = true;
    defaults.picture = &image;
    defaults.title = title;
    defaults.name = proposal.name;
    defaults.values = proposal.values;
    // Without the hook the adder goes on as Save and Next, keeping the proposed name but dropping
    // the proposed values.
    int answer = kAddSaveAndNext;
    if (m_hooks.askCaptured)
        answer = m_hooks.askCaptured(defaults);
    else
        defaults.values.clear();
    if (answer == kAddCancel)
        return answer;
    const CapturedDefaults chosen{defaults.name, defaults.values};
    // The choice is remembered before the name check, so an empty name still updates the series;
    // only Cancel leaves it unchanged.
    RememberCaptured(catalogue, *m_series, chosen);
    // An empty name returns the answer without adding anything and without a message.
    if (chosen.name.empty())
        return answer;
    std::string error;
    DirectoryInfo *added = AddCapturedPhoto(catalogue, image, chosen, m_prompt, error, scanned);
    if (added == nullptr) {
        m_prompt.tell(UnableToAddPictureText(error), PromptIcon::Error);
        return kAddFailed;
    }
    // The photo views hear of the photo only once it has been added.
    if (m_hooks.photoAdded)
        m_hooks.photoAdded(*added);
    return answer;
}

} // namespace vmk
