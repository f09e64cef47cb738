/*
 * Shows the current photo's property lines in a modal list, and registers the command that gathers
 * and shows them. The handler builds a rendition store from the catalogue's storage policy,
 * collects the lines with PhotoPropertiesLines under a wait cursor, then opens the dialog over the
 * main window. The dialog puts one row per line in a small fixed-pitch font, each row wide enough
 * to scroll sideways.
 */
#include "renditions/qt/PhotoPropertiesDialog.h"

#include "catalogue/Catalogue.h"
#include "platform/CommandHost.h"
#include "platform/CommandIds.h"
#include "platform/qt/WaitCursor.h"
#include "renditions/PhotoProperties.h"
#include "renditions/Renditions.h"
#include "views/qt/PhotoBrowser.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QListWidget>
#include <QVBoxLayout>

namespace vmk {
namespace {

// This is the pixel width given to every row, so the horizontal scroll bar reaches this far
// however short the lines are.
constexpr int kListWidth = 1600; // how far the list scrolls sideways

} // namespace

PhotoPropertiesDialog::PhotoPropertiesDialog(QWidget *owner, const std::vector<std::string> &lines)
    : QDialog(owner)
    , m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Photo Properties"));
    setWindowIcon(QIcon::fromTheme(QStringLiteral("vellumark"), QApplication::windowIcon()));
    setModal(true);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The fixed-pitch font at 8 points keeps columns of the listing aligned.
    font.setPointSize(8);
    m_list->setFont(font);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const std::string &line : lines)
        m_list->addItem(QString::fromStdString(line));
    // Every row as wide as the list scrolls, so long Exif lines can be read to their end.
    m_list->setUniformItemSizes(true);
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setSizeHint(QSize(kListWidth, QFontMetrics(font).height()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    // The dialog opens at 640 x 420, smaller than a row, so the list scrolls sideways.
    resize(640, 420);
}

void InstallPhotoPropertiesCommand(CommandHost &host, QWidget *window, PhotoBrowser &browser,
                                   UserPrompt &prompt)
{
    host.setHandler(cmd::kPhotoProperties, [window, &browser, &prompt] {
        Catalogue *catalogue = browser.catalogue();
        DirectoryInfo *photo = browser.currentPhoto();
        // With no catalogue or current photo the command does nothing and shows no message.
        if (catalogue == nullptr || photo == nullptr)
            return;
        RenditionStore store{catalogue->file(), ReadStoragePolicy(catalogue->options()), prompt};
        std::vector<std::string> lines;
        {
            // The wait cursor covers only the gathering of lines; it is released before the dialog
            // opens.
            const WaitCursor waiting;
            lines = PhotoPropertiesLines(store, *photo);
        }
        // exec blocks until the dialog closes, and the temporary dialog is destroyed right after.
        PhotoPropertiesDialog(window, lines).exec();
    });
}

} // namespace vmk
