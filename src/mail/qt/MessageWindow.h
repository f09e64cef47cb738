#pragma once

// The message window: a form over the preview pane into which photos are dragged from the photo
// list, into the text (pictures at their place, fitted to 320 x 200 and resizable by a corner)
// or onto the attachment list (at the "EMailAttachmentSize" size), and which sends through
// SmtpSender. Send succeeding closes it; anything else keeps its contents.

#include "mail/AccountDiscovery.h"
#include "mail/MailPhotos.h"
#include "mail/MailSetup.h"
#include "mail/qt/SmtpSender.h"

#include <functional>
#include <map>
#include <string>

#include <QTextEdit>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QMimeData;
class QPushButton;

namespace vmk {

struct MessageWindowServices
{
    SmtpSenderServices sender;
    MailPhotoSource &photos;
    std::string cataloguePath; // drops from another catalogue are ignored
    std::function<void(const std::string &)> showStatus;
    std::function<DiscoveredAccount()> discover; // empty: from the user's desktop
};

// The message text: takes the dragged photos and lets a picture be resized by its corner.
class MessageText : public QTextEdit
{
    Q_OBJECT

public:
    explicit MessageText(QWidget *parent = nullptr);

    std::function<bool(const QMimeData *)> acceptsPhotos;
    std::function<void(const QMimeData *)> dropPhotos;
    // The picture at a position of the text grew or shrank to a new box.
    std::function<void(int position, int width, int height)> resizePicture;

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The picture whose bottom-right corner is under the point: its position, else -1.
    int pictureCornerAt(const QPoint &point, QRect *box = nullptr) const;

    int m_resizing = -1;
    QRect m_frame;
};

class MessageWindow final : public QWidget
{
    Q_OBJECT

public:
    MessageWindow(MessageWindowServices services, QWidget *parent);

    // From and server from the settings, completed by discovery; false after telling the user
    // that neither can be had (the window is then to be closed).
    bool prepare();

    // Drops (as the text and the list receive them): the names of a "VMKImageCopy" block of
    // this catalogue, else nothing.
    std::vector<std::string> droppedNames(const QMimeData *mime) const;
    void dropOnText(const std::vector<std::string> &names);
    void dropOnAttachments(const std::vector<std::string> &names);
    // Puts the named photo fitted within the box at the cursor of the text; false when the
    // photo has no picture.
    bool insertPicture(const std::string &name, int boxWidth, int boxHeight);
    // The picture at position fitted anew within width x height.
    void resizePicture(int position, int width, int height);
    void deleteAttachment();

    // The draft the text makes: CR LF line ends, one object character per picture.
    MailDraft draft() const;
    int estimate(int addedWidth, int addedHeight);
    void send();

    QLineEdit *fromField() const { return m_from; }
    QLineEdit *toField() const { return m_to; }
    QLineEdit *ccField() const { return m_cc; }
    QLineEdit *subjectField() const { return m_subject; }
    QComboBox *attachmentList() const { return m_attachments; }
    MessageText *text() const { return m_text; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *cancelButton() const { return m_cancel; }
    const std::vector<std::string> &attachmentEntries() const { return m_entries; }

Q_SIGNALS:
    // The window is closing; it deletes itself later.
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Picture
    {
        std::string name;
        FittedJpeg jpeg;
    };

    void pickRecipients();
    void closeWindow();
    void status(const std::string &text);
    // The pictures in the text in order, with their positions in characters of the document.
    std::vector<std::pair<int, const Picture *>> picturesInText() const;

    MessageWindowServices m_services;
    std::string m_server;
    QLineEdit *m_from;
    QLineEdit *m_to;
    QLineEdit *m_cc;
    QLineEdit *m_subject;
    QComboBox *m_attachments;
    MessageText *m_text;
    QPushButton *m_send;
    QPushButton *m_cancel;
    std::vector<std::string> m_entries;
    std::map<QString, Picture> m_pictures; // by resource name
    int m_nextPicture = 0;
    MessageSizeWarning m_warning;
    bool m_closing = false;
};

} // namespace vmk
