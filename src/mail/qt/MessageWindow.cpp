/*
 * Lets photos dragged from the photo list go into a message, either as pictures in the text or as
 * entries of the attachment list, and sends the message through SmtpSender. MessageText is a
 * QTextEdit that knows nothing of photos: the window gives it callbacks that decide whether a drop
 * is taken, place the photos and resize a picture once its corner has been dragged. MessageWindow
 * keeps each picture it placed in m_pictures, keyed by the name of the image resource in the
 * document, and keeps the attachments as formatted entries in m_entries. Each drop, resize or
 * deletion calls estimate to total the message size again. draft turns the document and the
 * entries into a MailDraft, and send hands that to SmtpSender.
 */
#include "mail/qt/MessageWindow.h"

#include "mail/AccountDiscovery.h"
#include "platform/qt/WaitCursor.h"
#include "views/DragBlock.h"

#include <filesystem>

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextImageFormat>

namespace vmk {
namespace {

// The box each dropped picture is fitted into, width by height. dropOnText also passes it to
// estimate before inserting, as the size about to be added.
constexpr int kInlineBoxWidth = 320;
constexpr int kInlineBoxHeight = 200;
// pictureCornerAt compares the summed x and y distance with twice this value. A point 5 pixels
// left of and 6 above the corner gives 11, which is within 12, so it counts as a hit.
constexpr int kCornerGrip = 6; // pixels round a picture's corner that start a resize
// The marker written into the body in place of each picture. draft counts it as one character.
constexpr const char *kObjectCharacter = "\xEF\xBF\xBC";

// Takes the view's size explicitly, so the text needs no terminating null.
QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The error_code overload makes a missing path or any filesystem error return false instead of
// throwing. Two different spellings of one file still match.
bool SameFile(const std::string &a, const std::string &b)
{
    std::error_code error;
    const bool same = std::filesystem::equivalent(a, b, error);
    return !error && same;
}

} // namespace

// --- the text ----------------------------------------------------------------------------------

MessageText::MessageText(QWidget *parent)
    : QTextEdit(parent)
{
    // Tracking on both the widget and the viewport delivers mouseMoveEvent without a button held,
    // so the cursor can change over a picture's corner.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

// A photo drop is tested first. Any other source is taken only if it has text.
bool MessageText::canInsertFromMimeData(const QMimeData *source) const
{
    if (acceptsPhotos && acceptsPhotos(source))
        return true;
    return source->hasText();
}

void MessageText::insertFromMimeData(const QMimeData *source)
{
    if (acceptsPhotos && acceptsPhotos(source)) {
        dropPhotos(source);
        return;
    }
    // Only text: pasted pages could name pictures the message cannot carry.
    insertPlainText(source->text());
}

// Visits every character of every image fragment in the document and returns the first one whose
// corner is near the point. It runs on every mouse move, so its cost grows with the length of the
// text.
int MessageText::pictureCornerAt(const QPoint &point, QRect *box) const
{
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            const QTextImageFormat image = fragment.charFormat().toImageFormat();
            for (int i = 0; i < fragment.length(); ++i) {
                QTextCursor cursor(document());
                cursor.setPosition(fragment.position() + i);
                const QRect at = cursorRect(cursor);
                // The picture is placed with its bottom on the cursor rectangle's bottom. With a
                // cursor bottom of 99 and an image height of 50, the top is 50, so the rows run 50
                // to 99.
                const QRect picture(at.left(), at.bottom() + 1 - static_cast<int>(image.height()),
                                    static_cast<int>(image.width()),
                                    static_cast<int>(image.height()));
                if ((point - picture.bottomRight()).manhattanLength() <= 2 * kCornerGrip) {
                    if (box != nullptr)
                        *box = picture;
                    return fragment.position() + i;
                }
            }
        }
    }
    return -1;
}

void MessageText::mousePressEvent(QMouseEvent *event)
{
    QRect box;
    // Only the left button can start a resize. Other buttons, and presses away from a corner, go
    // to QTextEdit as usual.
    const int at = event->button() == Qt::LeftButton ? pictureCornerAt(event->pos(), &box) : -1;
    if (at < 0) {
        QTextEdit::mousePressEvent(event);
        return;
    }
    // Selects the picture's single character so the user sees which picture is being resized. The
    // frame starts as the picture's own box.
    QTextCursor cursor(document());
    cursor.setPosition(at);
    cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    m_resizing = at;
    m_frame = box;
    viewport()->update();
}

void MessageText::mouseMoveEvent(QMouseEvent *event)
{
    // During a resize only the frame's bottom-right follows the mouse, and its top-left stays
    // fixed. The event is not passed on, so no text gets selected.
    if (m_resizing >= 0) {
        m_frame.setBottomRight(event->pos());
        viewport()->update();
        return;
    }
    viewport()->setCursor(pictureCornerAt(event->pos()) >= 0 ? Qt::SizeFDiagCursor
                                                             : Qt::IBeamCursor);
    QTextEdit::mouseMoveEvent(event);
}

void MessageText::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_resizing < 0) {
        QTextEdit::mouseReleaseEvent(event);
        return;
    }
    // The resize state is cleared before the callback runs, so the next paint no longer draws the
    // frame.
    const int at = std::exchange(m_resizing, -1);
    // Normalising keeps the width and height positive when the corner is dragged above or left of
    // the top-left.
    const QRect frame = m_frame.normalized();
    viewport()->update();
    // The callback also runs on a release without any movement. It then gets the picture's own
    // box, since the frame was never changed.
    if (resizePicture && frame.width() > 1 && frame.height() > 1)
        resizePicture(at, frame.width(), frame.height());
}

void MessageText::paintEvent(QPaintEvent *event)
{
    // The dashed frame is drawn on the viewport after the text, in the text colour, and only while
    // a resize is in progress.
    QTextEdit::paintEvent(event);
    if (m_resizing < 0)
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DashLine));
    painter.drawRect(m_frame.normalized());
}

// --- the window --------------------------------------------------------------------------------

MessageWindow::MessageWindow(MessageWindowServices services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_from(new QLineEdit(this))
    , m_to(new QLineEdit(this))
    , m_cc(new QLineEdit(this))
    , m_subject(new QLineEdit(this))
    , m_attachments(new QComboBox(this))
    , m_text(new MessageText(this))
    , m_send(new QPushButton(QStringLiteral("Send"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("MessageWindow"));
    setAutoFillBackground(true);
    m_from->setReadOnly(true);
    // The object names identify the controls. prepare looks up "Button1107" by name.
    m_from->setObjectName(QStringLiteral("Edit1118"));
    m_to->setObjectName(QStringLiteral("Edit1103"));
    m_cc->setObjectName(QStringLiteral("Edit1104"));
    m_subject->setObjectName(QStringLiteral("Edit1105"));
    m_attachments->setObjectName(QStringLiteral("Combo1109"));
    // The attachment list takes drops and Delete through eventFilter and not through its own
    // handlers.
    m_attachments->setAcceptDrops(true);
    m_attachments->installEventFilter(this);
    m_text->setObjectName(QStringLiteral("Rich1117"));
    m_text->setFont(QFont(QStringLiteral("Arial"), 10));
    m_send->setObjectName(QStringLiteral("Send"));
    m_cancel->setObjectName(QStringLiteral("Cancel"));
    // Cancel is the default button. keyPressEvent also closes the window on Enter outside the To,
    // cc and Subject fields.
    m_cancel->setDefault(true);
    auto *toButton = new QPushButton(QStringLiteral("To:"), this);
    // prepare calls findChild with this name and uses the result without a null check, so the name
    // must stay.
    toButton->setObjectName(QStringLiteral("Button1107"));
    auto *ccButton = new QPushButton(QStringLiteral("cc:"), this);
    ccButton->setObjectName(QStringLiteral("Button1108"));

    auto *layout = new QGridLayout(this);
    layout->setColumnStretch(1, 1);
    layout->addWidget(toButton, 0, 0);
    layout->addWidget(m_to, 0, 1);
    layout->addWidget(m_send, 0, 2);
    layout->addWidget(ccButton, 1, 0);
    layout->addWidget(m_cc, 1, 1);
    layout->addWidget(m_cancel, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("From:"), this), 2, 0);
    layout->addWidget(m_from, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("Subject:"), this), 3, 0);
    layout->addWidget(m_subject, 3, 1);
    layout->addWidget(new QLabel(QStringLiteral("Attachments:"), this), 4, 0);
    layout->addWidget(m_attachments, 4, 1);
    // The text spans all three columns. Row 5 takes all spare height and column 1 takes all spare
    // width.
    layout->addWidget(m_text, 5, 0, 1, 3);
    layout->setRowStretch(5, 1);

    // The text widget takes a drop only when droppedNames yields names, which means a valid block
    // from this catalogue.
    m_text->acceptsPhotos = [this](const QMimeData *mime) {
        return !droppedNames(mime).empty();
    };
    m_text->dropPhotos = [this](const QMimeData *mime) {
        dropOnText(droppedNames(mime));
    };
    m_text->resizePicture = [this](int position, int width, int height) {
        resizePicture(position, width, height);
    };
    connect(m_send, &QPushButton::clicked, this, &MessageWindow::send);
    connect(m_cancel, &QPushButton::clicked, this, &MessageWindow::closeWindow);
    // Both buttons run the same handler, which fills To and cc together.
    connect(toButton, &QPushButton::clicked, this, &MessageWindow::pickRecipients);
    connect(ccButton, &QPushButton::clicked, this, &MessageWindow::pickRecipients);
}

bool MessageWindow::prepare()
{
    // The settings come first. Discovery runs only when one value is missing, and it fills only
    // what is missing. Settings with a sender but no server keep their sender and take the
    // discovered server.
    const MailSettings settings = ReadMailSettings(m_services.sender.settings);
    std::string from = settings.fromAddress;
    m_server = settings.serverAddress;
    if (from.empty() || m_server.empty()) {
        const DiscoveredAccount found = m_services.discover
            ? m_services.discover()
            : DiscoverDefaultAccount(DesktopHome::FromEnvironment());
        if (from.empty())
            from = found.address;
        if (m_server.empty())
            m_server = found.server;
    }
    // Still missing after discovery: the user is warned, nothing is filled and the caller gets
    // false.
    if (from.empty() || m_server.empty()) {
        m_services.sender.prompt.tell(
            "No E-Mail/Network address available, send message not possible\nPlease enter this "
            "information in Option Dialog before proceeding.",
            PromptIcon::Warning);
        return false;
    }
    m_from->setText(Q(from));
    findChild<QPushButton *>(QStringLiteral("Button1107"))->setFocus();
    return true;
}

std::vector<std::string> MessageWindow::droppedNames(const QMimeData *mime) const
{
    // Only data in kImageCopyFormat is read. A block that fails to parse, or one that names
    // another catalogue file, gives no names.
    const QString format = QString::fromLatin1(kImageCopyFormat);
    if (mime == nullptr || !mime->hasFormat(format))
        return {};
    const QByteArray bytes = mime->data(format);
    const auto block = ParseDragBlock(
        {reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())});
    if (!block || !SameFile(block->cataloguePath, m_services.cataloguePath))
        return {};
    return block->names;
}

void MessageWindow::dropOnText(const std::vector<std::string> &names)
{
    if (names.empty())
        return;
    // A line break is put in before the pictures, which then follow one another at the cursor as
    // insertPicture moves it past each one.
    m_text->textCursor().insertText(QStringLiteral("\n"));
    for (const std::string &name : names) {
        // Estimating before inserting lets the size warning take the coming picture into account.
        estimate(kInlineBoxWidth, kInlineBoxHeight);
        insertPicture(name, kInlineBoxWidth, kInlineBoxHeight);
    }
}

void MessageWindow::dropOnAttachments(const std::vector<std::string> &names)
{
    if (names.empty())
        return;
    // The size is read from the settings on each drop, so a change in the options applies to later
    // drops.
    const AttachmentEntry size =
        AttachmentSize(ReadMailSettings(m_services.sender.settings).attachmentSize);
    for (const std::string &name : names) {
        const std::string entry = FormatAttachmentEntry({name, size.width, size.height});
        // An entry with the same name and size is skipped and is not estimated again.
        if (std::find(m_entries.begin(), m_entries.end(), entry) != m_entries.end())
            continue;
        estimate(size.width, size.height);
        m_entries.push_back(entry);
    }
    // Rebuilding from m_entries keeps the list's indexes equal to those of m_entries, which
    // deleteAttachment relies on.
    m_attachments->clear();
    for (const std::string &entry : m_entries)
        m_attachments->addItem(Q(entry));
    m_attachments->setCurrentIndex(0);
    // The list opens, so the user sees what the drop added.
    if (m_attachments->isVisible())
        m_attachments->showPopup();
}

bool MessageWindow::insertPicture(const std::string &name, int boxWidth, int boxHeight)
{
    QTextCursor cursor = m_text->textCursor();
    // Any selection is removed here. This is how resizePicture replaces the picture it selected.
    cursor.removeSelectedText();
    const auto fitted =
        m_services.photos.fittedJpeg(name, boxWidth, boxHeight, MailPhotoUse::Inline);
    if (!fitted || fitted->jpeg.empty())
        return false;
    const QImage image =
        QImage::fromData(fitted->jpeg.data(), static_cast<int>(fitted->jpeg.size()));
    if (image.isNull())
        return false;
    // The counter makes every resource name new within the window, for example "vmk-photo:3" for
    // the third picture. A resized picture therefore gets a new name, and its old entry is dropped
    // below.
    const QString resource = QStringLiteral("vmk-photo:%1").arg(++m_nextPicture);
    m_text->document()->addResource(QTextDocument::ImageResource, QUrl(resource), image);
    QTextImageFormat format;
    format.setName(resource);
    // The fitted size set here is what pictureCornerAt later uses to find the corner.
    format.setWidth(fitted->width);
    format.setHeight(fitted->height);
    cursor.insertImage(format);
    m_text->setTextCursor(cursor);
    m_pictures[resource] = {name, *fitted};
    // Pictures no longer in the text are let go.
    std::map<QString, Picture> kept;
    // picturesInText returns pointers into m_pictures. Only entries that a character in the text
    // still points at are copied, so pictures the user deleted are let go at the next insertion.
    for (const auto &[position, picture] : picturesInText())
        for (const auto &[key, value] : m_pictures)
            if (&value == picture)
                kept.emplace(key, value);
    m_pictures = std::move(kept);
    return true;
}

void MessageWindow::resizePicture(int position, int width, int height)
{
    QTextCursor cursor(m_text->document());
    // A cursor's character format is the one of the character before its position. Selecting
    // position to position+1 therefore reads the picture itself.
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    const QTextCharFormat format = cursor.charFormat();
    if (!format.isImageFormat())
        return;
    const auto found = m_pictures.find(format.toImageFormat().name());
    if (found == m_pictures.end())
        return;
    // The name is copied because insertPicture rebuilds m_pictures, which leaves the iterator
    // invalid.
    const std::string name = found->second.name;
    // Estimates by the change in size. Dragging a 320 x 200 picture to 400 x 250 adds 80 and 50,
    // and shrinking gives negative values.
    estimate(width - found->second.jpeg.width, height - found->second.jpeg.height);
    // Makes the selection the text cursor, so that insertPicture removes the old picture and puts
    // the new one in its place.
    m_text->setTextCursor(cursor);
    insertPicture(name, width, height);
}

void MessageWindow::deleteAttachment()
{
    const int index = m_attachments->currentIndex();
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return;
    m_entries.erase(m_entries.begin() + index);
    m_attachments->removeItem(index);
    // The first entry becomes current, or none once the list is empty. estimate(0, 0) then totals
    // the rest with nothing added.
    m_attachments->setCurrentIndex(m_entries.empty() ? -1 : 0);
    estimate(0, 0);
}

std::vector<std::pair<int, const MessageWindow::Picture *>> MessageWindow::picturesInText() const
{
    std::vector<std::pair<int, const Picture *>> out;
    for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            const auto found = m_pictures.find(fragment.charFormat().toImageFormat().name());
            // Every character of an image fragment gets an entry. A picture not placed by this
            // window, for example one pasted in, gets a null pointer.
            for (int i = 0; i < fragment.length(); ++i)
                out.emplace_back(fragment.position() + i,
                                 found == m_pictures.end() ? nullptr : &found->second);
        }
    }
    return out;
}

int MessageWindow::estimate(int addedWidth, int addedHeight)
{
    // Only pictures this window placed count. The text counts as its length in UTF-16 units.
    std::vector<InlinePhotoSize> inlineSizes;
    for (const auto &[position, picture] : picturesInText())
        if (picture != nullptr)
            inlineSizes.push_back({picture->jpeg.width, picture->jpeg.height});
    const int size = EstimateMessageSize(static_cast<int>(m_text->toPlainText().size()),
                                         inlineSizes, m_entries, addedWidth, addedHeight);
    status(MessageSizeStatus(size));
    // m_warning decides whether this size calls for the warning.
    if (m_warning.due(size))
        m_services.sender.prompt.tell(std::string(kMailSizeWarning), PromptIcon::Warning);
    return size;
}

MailDraft MessageWindow::draft() const
{
    MailDraft out;
    out.from = m_from->text().toStdString();
    out.to = m_to->text().toStdString();
    out.cc = m_cc->text().toStdString();
    out.subject = m_subject->text().toStdString();
    out.senderAddress = out.from;
    // Positions of inline photos are counted in code points of the body: CR LF counts 2, a picture
    // 1. With "Hi" and then a picture on the next line, the picture is at 4.
    std::size_t characters = 0; // code points of the body so far
    for (QTextBlock block = m_text->document()->begin(); block.isValid(); block = block.next()) {
        if (block != m_text->document()->begin()) {
            out.body += "\r\n";
            characters += 2;
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat()) {
                const auto found = m_pictures.find(fragment.charFormat().toImageFormat().name());
                for (int i = 0; i < fragment.length(); ++i) {
                    if (found == m_pictures.end())
                        continue; // a picture pasted from elsewhere is not sent
                    const Picture &picture = found->second;
                    out.inlinePhotos.push_back({MailPhoto{picture.name, picture.jpeg.width,
                                                          picture.jpeg.height, picture.jpeg.jpeg},
                                                characters});
                    out.body += kObjectCharacter;
                    ++characters;
                }
                continue;
            }
            QString text = fragment.text();
            // Qt's line and paragraph separators become CR LF. Object replacement characters
            // inside text are removed, so only known pictures leave markers in the body.
            text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
            text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
            text.remove(QChar::ObjectReplacementCharacter);
            out.body += text.toStdString();
            characters += static_cast<std::size_t>(text.toUcs4().size());
        }
    }
    // Entries that do not parse are skipped. The photos are loaded now, each time a draft is made.
    for (const std::string &entry : m_entries)
        if (const auto parsed = ParseAttachmentEntry(entry))
            out.attachments.push_back(LoadMailPhoto(m_services.photos, parsed->name, parsed->width,
                                                    parsed->height, MailPhotoUse::Attachment));
    return out;
}

void MessageWindow::send()
{
    status("E-Mail message is being formatted for transmission, please be patient.");
    // m_server is set by prepare. Without it the window closes and nothing is sent.
    if (m_server.empty()) {
        closeWindow();
        return;
    }
    MailDraft message = draft();
    // The sender reads the server from the settings. Only when discovery stood in for a missing
    // one does it get a copy of them with the window's server and sender, which is not kept;
    // otherwise it writes what it learns (the user name) to the user's settings.
    SettingsStore &userSettings = m_services.sender.settings;
    MailSettings settings = ReadMailSettings(userSettings);
    MemorySettingsStore discovered;
    // A difference from the stored values means discovery filled them in. The sender then gets a
    // settings store that lives only in memory for this send.
    const bool stoodIn = settings.serverAddress != m_server || settings.fromAddress != message.from;
    if (stoodIn) {
        settings.serverAddress = m_server;
        settings.fromAddress = message.from;
        WriteMailSettings(discovered, settings);
    }
    const SmtpSenderServices &given = m_services.sender;
    const SmtpSenderServices services{stoodIn ? discovered : userSettings,
                                      given.vault,
                                      given.addressBook,
                                      given.prompt,
                                      given.clock,
                                      given.askCredentials,
                                      given.logPath,
                                      given.extraCaCertificates};
    status("E-Mail message is being transmitted, please be patient.");
    SmtpSender sender(std::move(message), services, this);
    // exec blocks until SmtpSender finishes. Only an accepted result closes the window; otherwise
    // the contents stay for another try.
    if (sender.exec() == QDialog::Accepted)
        closeWindow();
}

void MessageWindow::pickRecipients()
{
    // The wait cursor stays for the whole call, including the address book dialog.
    WaitCursor wait;
    AddressBook &book = m_services.sender.addressBook;
    std::string to = m_to->text().toStdString();
    std::string cc = m_cc->text().toStdString();
    // A failed logon or pick shows the same message and leaves both fields as they were. logoff
    // runs only after a successful logon.
    if (!book.logon()) {
        m_services.sender.prompt.tell(std::string(kAddressBookMissingText));
        return;
    }
    const bool picked = book.pick(to, cc);
    book.logoff();
    if (!picked) {
        m_services.sender.prompt.tell(std::string(kAddressBookMissingText));
        return;
    }
    m_to->setText(Q(to));
    m_cc->setText(Q(cc));
}

void MessageWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        closeWindow();
        return;
    }
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Enter moves through the fields the way a message is filled in; elsewhere it is Cancel's.
    QWidget *focus = focusWidget();
    // The order is To, then cc, then Subject, then the text. Enter anywhere else closes the
    // window.
    if (focus == m_to)
        m_cc->setFocus();
    else if (focus == m_cc)
        m_subject->setFocus();
    else if (focus == m_subject)
        m_text->setFocus();
    else
        closeWindow();
}

bool MessageWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only the attachment list is filtered here. Events for any other object go to the base class.
    if (watched != m_attachments)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A drag-enter event is a kind of drag-move event, so one cast serves both. Returning true
        // keeps the combo box from handling the drag itself.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!droppedNames(drag->mimeData()).empty()) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // The drop is accepted even if it yields no names, since dropOnAttachments ignores an
        // empty list.
        dropOnAttachments(droppedNames(drop->mimeData()));
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
    }
    case QEvent::KeyPress:
        // Delete removes the current entry. Other keys reach the combo box as usual.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
            deleteAttachment();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void MessageWindow::status(const std::string &text)
{
    // The callback is optional. Without it, status messages are dropped.
    if (m_services.showStatus)
        m_services.showStatus(text);
}

void MessageWindow::closeWindow()
{
    // The flag makes repeated closes, for example Escape after Cancel, emit closed only once.
    // deleteLater waits for the event loop, so a caller such as send can still finish after
    // calling this.
    if (m_closing)
        return;
    m_closing = true;
    status("Ready");
    hide();
    Q_EMIT closed();
    deleteLater();
}

} // namespace vmk
