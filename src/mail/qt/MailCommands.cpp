/*
 * Wires the e-mail command into the main window. At start-up it removes old hand-off folders,
 * reports whether mail can be used and registers a handler. Each time the handler runs, it either
 * hands the chosen photos to the desktop mail program or lays a MessageWindow over the preview
 * pane. While that window is open, event filters on the pane and on the main window keep it the
 * pane's size and close it before the program closes. The splitter's photo column is narrowed on
 * opening and put back on closing if the user left it alone.
 */
#include "mail/qt/MailCommands.h"

#include "mail/CataloguePhotos.h"
#include "mail/ClientHandOff.h"
#include "mail/MailClock.h"
#include "mail/MailSetup.h"
#include "mail/qt/KeychainVault.h"
#include "mail/qt/MailOptionsPage.h"
#include "mail/qt/MessageWindow.h"
#include "platform/CommandHost.h"
#include "platform/CommandIds.h"
#include "platform/MailClientLauncher.h"
#include "platform/UserPrompt.h"
#include "platform/qt/WaitCursor.h"
#include "shell/CatalogueSession.h"
#include "shell/qt/PageTreeDialog.h"
#include "views/qt/PhotoBrowser.h"

#include <QEvent>
#include <QPointer>
#include <QSplitter>

namespace vmk {
namespace {

// What the command keeps between runs: the keyring, the mail program, the open window.
class MailCommands final : public QObject
{
public:
    // Parented to the main window, so the object is deleted with it; the handler and the
    // connection in InstallMailCommands use this object's raw pointer.
    explicit MailCommands(MailCommandContext context)
        : QObject(context.owner)
        , m_context(std::move(context))
    { }

    void run();
    void closeWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void handOver();
    void openWindow();
    QSplitter *splitter() const;
    void narrowPhotoColumn();
    void restorePhotoColumn();

    MailCommandContext m_context;
    KeychainVault m_vault;
    NoAddressBook m_book;
    SystemMailClock m_clock;
    XdgEmailLauncher m_launcher;
    // Held as a member because the open window uses it by reference; it is only rebuilt when no
    // window is open.
    std::unique_ptr<CataloguePhotoSource> m_photos;
    // A QPointer reads null once the window object has been destroyed, which is what lets
    // openWindow build a new one.
    QPointer<MessageWindow> m_window;
    // The columns before the message window narrowed the photo list, and what it left.
    QList<int> m_savedColumns;
    // The splitter width at the moment of narrowing; -1 means nothing was narrowed, so
    // restorePhotoColumn leaves the sizes alone.
    int m_openWidth = -1;
};

// The photo list's column while a message is written: the message gets the rest.
constexpr int kPhotoColumnWithMessage = 172;
// The splitter must be wider than this before the photo column is narrowed.
constexpr int kNarrowedAbove = 400;

void MailCommands::run()
{
    WaitCursor wait;
    const MailSettings settings = ReadMailSettings(m_context.settings);
    // Checked again on every run because the settings or the mail program can change after
    // start-up.
    if (!MailAvailable(settings, m_launcher.available())) {
        m_context.prompt.tell(std::string(kMailUnavailable), PromptIcon::Warning);
        return;
    }
    if (settings.compose)
        openWindow();
    else
        handOver();
}

void MailCommands::handOver()
{
    std::vector<std::string> names;
    // The multi-selection comes first, and the current photo is used only when nothing is
    // selected.
    for (const DirectoryInfo *record : m_context.browser.selectedPhotos())
        names.push_back(record->name);
    if (names.empty() && m_context.browser.currentPhoto() != nullptr)
        names.push_back(m_context.browser.currentPhoto()->name);
    if (names.empty()) {
        m_context.prompt.tell("Photo must be selected before picture can be sent");
        return;
    }
    CatalogueSession &session = m_context.session;
    // Built for this call only; the hand-off needs nothing once it returns.
    CataloguePhotoSource photos(RenditionStore{
        session.file(), ReadStoragePolicy(session.catalogue().options()), m_context.prompt});
    HandPhotosToMailClient(photos, names, ReadMailSettings(m_context.settings).attachmentSize,
                           HandOffRoot(), m_launcher, m_context.prompt);
}

void MailCommands::openWindow()
{
    // Only one message window at a time: running the command again brings the existing one to the
    // front.
    if (m_window != nullptr) {
        m_window->raise();
        return;
    }
    CatalogueSession &session = m_context.session;
    // Built before the window because the window keeps a reference to *m_photos.
    m_photos = std::make_unique<CataloguePhotoSource>(RenditionStore{
        session.file(), ReadStoragePolicy(session.catalogue().options()), m_context.prompt});
    CommandHost &host = m_context.host;
    auto *window = new MessageWindow(
        MessageWindowServices{
            {m_context.settings, m_vault, m_book, m_context.prompt, m_clock, {}, {}, {}},
            *m_photos,
            session.path(),
            [&host](const std::string &text) { host.showStatusText(text); },
            {}},
        m_context.previewPane);
    // If prepare fails, the window is deleted before any filter, column change or m_window
    // assignment, so nothing needs undoing.
    if (!window->prepare()) {
        delete window;
        return;
    }
    m_window = window;
    // Narrowed before the geometry is set, so the window gets the pane's new size.
    narrowPhotoColumn();
    window->setGeometry(m_context.previewPane->rect());
    m_context.previewPane->installEventFilter(this);
    if (m_context.owner)
        m_context.owner->installEventFilter(this);
    // Undoes what opening did: removes both filters, restores the columns and ends the embedded
    // state.
    connect(window, &MessageWindow::closed, this, [this] {
        m_context.previewPane->removeEventFilter(this);
        if (m_context.owner)
            m_context.owner->removeEventFilter(this);
        restorePhotoColumn();
        m_context.setEmbedded(false);
    });
    window->show();
    m_context.setEmbedded(true);
    host.showStatusText("E-Mail message with drag and drop photo support");
}

QSplitter *MailCommands::splitter() const
{
    return qobject_cast<QSplitter *>(m_context.previewPane->parentWidget());
}

void MailCommands::narrowPhotoColumn()
{
    QSplitter *columns = splitter();
    m_openWidth = -1;
    // Only a splitter with exactly two columns is handled; in any other case m_openWidth stays -1
    // and nothing is restored later.
    if (columns == nullptr || columns->count() != 2)
        return;
    m_savedColumns = columns->sizes();
    // Example: sizes {600, 400} in a splitter 1010 wide give a total of 1000, so the sizes become
    // {828, 172} and m_openWidth is 1010.
    const int total = m_savedColumns.value(0) + m_savedColumns.value(1);
    if (columns->width() <= kNarrowedAbove || total <= kPhotoColumnWithMessage)
        return;
    columns->setSizes({total - kPhotoColumnWithMessage, kPhotoColumnWithMessage});
    m_openWidth = columns->width();
}

void MailCommands::restorePhotoColumn()
{
    // Only when the user has not resized the window or moved the divider meanwhile.
    QSplitter *columns = splitter();
    // Example: if the user widens the main window from 1010 to 1200, the widths differ and the
    // current sizes are kept.
    if (columns != nullptr && m_openWidth == columns->width()
        && columns->sizes().value(1) == kPhotoColumnWithMessage)
        columns->setSizes(m_savedColumns);
    m_openWidth = -1;
}

void MailCommands::closeWindow()
{
    // Goes through the window's own Cancel button, so closing here follows the same path as the
    // user cancelling.
    if (m_window != nullptr)
        m_window->cancelButton()->click();
}

bool MailCommands::eventFilter(QObject *watched, QEvent *event)
{
    // The window covers the preview pane whatever its size.
    if (watched == m_context.previewPane && event->type() == QEvent::Resize && m_window != nullptr)
        m_window->setGeometry(m_context.previewPane->rect());
    // The program ends: the message window goes first, so the columns are saved as the user
    // left them.
    if (watched == m_context.owner && event->type() == QEvent::Close)
        closeWindow();
    // Always returns the base result, so the pane and the main window still receive every event
    // they are sent.
    return QObject::eventFilter(watched, event);
}

} // namespace

void InstallMailCommands(MailCommandContext context)
{
    // Done once per program start, before availability is reported.
    RemoveOldHandOffFolders(HandOffRoot());
    context.setAvailable(
        MailAvailable(ReadMailSettings(context.settings), XdgEmailLauncher().available()));
    // Parented to the main window through the context's owner.
    auto *commands = new MailCommands(context);
    context.host.setHandler(cmd::kEmail, [commands] { commands->run(); });
    // Another catalogue, or none: the message's photos were the old one's.
    QObject::connect(&context.browser, &PhotoBrowser::catalogueChanged, commands,
                     [commands] { commands->closeWindow(); });
}

void AddMailOptions(PageTreeDialog &sheet, Catalogue &catalogue, const MailCommandContext &context)
{
    // The keyring lives as long as the sheet that holds the page.
    struct VaultHolder final : QObject
    {
        using QObject::QObject;
        KeychainVault vault;
    };
    // Parented to the sheet, so the vault lives exactly as long as the page that uses it by
    // reference.
    auto *holder = new VaultHolder(&sheet);
    AddMailOptionsPage(
        sheet, catalogue, context.prompt,
        {context.settings, holder->vault, XdgEmailLauncher().available(), {}, [&context] {
             context.setAvailable(true);
         }});
}

} // namespace vmk
