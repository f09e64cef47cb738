/*
 * Builds the program's options sheet and runs it modally. The root group holds Start Up and
 * Preview Pane, a Slide Show group holds Controls and Display, and a Fonts group holds one font
 * page per kind, followed by any pages the hooks add. The preview and slide-show font pages open
 * with the caption font read from the catalogue's stored record, while the detail-pane page asks
 * the list for its font through the hook.
 */
#include "shell/qt/OptionsSheet.h"

#include "catalogue/Catalogue.h"
#include "shell/qt/OptionsSheetPages.h"
#include "shell/qt/PageTreeDialog.h"
#include "views/qt/CaptionBand.h"
#include "views/qt/PictureView.h"

namespace vmk {

void ShowOptions(QWidget *owner, Catalogue &catalogue, SettingsStore &settings, UserPrompt &prompt,
                 OptionsHooks hooks)
{
    PageTreeDialog dialog(prompt, owner);
    dialog.setObjectName(QStringLiteral("Options"));
    const QString root = QStringLiteral("VMK Options");
    const QString fonts = QStringLiteral("Fonts");
    // What the views use now: the stored record as the preview reads it, the list's own font.
    const auto storedCaptionFont = [&catalogue](FontKind kind) {
        return CaptionFontOf(FontRecordOption(catalogue.options(), FontOptionName(kind)));
    };
    // Kept by pointer so it can also be named the first page after every page is added.
    auto *startup = new StartupDlg(catalogue, settings, prompt);
    dialog.addGroup(root);
    dialog.addPage(startup, QStringLiteral("Start Up"), root);
    dialog.addPage(new PreviewPaneDlg(catalogue, prompt, hooks.previewChanged),
                   QStringLiteral("Preview Pane"), root);
    const QString slideShow = QStringLiteral("Slide Show");
    dialog.addGroup(slideShow, root);
    dialog.addPage(new SlideShowControlsDlg(catalogue, prompt), QStringLiteral("Controls"),
                   slideShow);
    dialog.addPage(new SlideShowDisplayDlg(catalogue, prompt), QStringLiteral("Display"),
                   slideShow);
    dialog.addGroup(fonts, root);
    dialog.addPage(new FontDlg(
                       FontKind::Preview, catalogue, prompt,
                       [storedCaptionFont] { return storedCaptionFont(FontKind::Preview); },
                       hooks.previewChanged),
                   QStringLiteral("Preview Pane Fonts"), fonts);
    dialog.addPage(
        new FontDlg(FontKind::PhotoList, catalogue, prompt, hooks.listFont, hooks.listFontChanged),
        QStringLiteral("Detail Pane Fonts"), fonts);
    // The stored hook is empty, so nothing is told after this page stores.
    dialog.addPage(
        new FontDlg(FontKind::SlideShow, catalogue, prompt,
                    [storedCaptionFont] { return storedCaptionFont(FontKind::SlideShow); }, {}),
        QStringLiteral("Slide Show Fonts"), fonts);
    // Hook pages are added after the Fonts group and before the title, first page and size are
    // set.
    if (hooks.morePages)
        hooks.morePages(dialog, catalogue);
    dialog.setTitle(root);
    dialog.setHelpId(32810);
    dialog.setValidateOnSwitch(true);
    dialog.setFirstPage(startup);
    dialog.resize(760, 520);
    // Blocks until the sheet closes.
    dialog.exec();
}

} // namespace vmk
