/*
 * Builds the editor's About dialog and its self-closing product window from labels made by
 * AddLabel, and opens the product's web site on request. The About dialog lives on the stack and
 * runs modally. The product window is allocated on the heap and shown without a loop of its own.
 * Qt deletes it when it closes, either through its timer or through the site check box, which
 * closes it before VisitSite looks up the host and hands the address to the desktop.
 */
#include "editor/qt/ProductWindows.h"

#include "editor/HostLink.h"
#include "editor/ProductInfo.h"
#include "platform/UserPrompt.h"
#include "platform/qt/WaitCursor.h"

#include <ctime>

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHostInfo>
#include <QLabel>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace vmk::editor {

namespace {

// Adds a word-wrapped label whose parent is the layout's widget, so the layout must already be set
// on a widget. A points value of 0 keeps the default font, and bold is then ignored.
QLabel *AddLabel(QVBoxLayout *layout, const QString &text, const char *name, int points, bool bold)
{
    auto *label = new QLabel(text, layout->parentWidget());
    label->setObjectName(QString::fromUtf8(name));
    label->setWordWrap(true);
    if (points > 0) {
        QFont face = label->font();
        face.setPointSize(points);
        face.setBold(bold);
        label->setFont(face);
    }
    layout->addWidget(label);
    return label;
}

// The site in the desktop's browser once its host name resolves; otherwise where to go.
void VisitSite(const std::string &site, UserPrompt &prompt)
{
    const QUrl url(QString::fromStdString(site));
    bool resolved = false;
    // An empty site, an invalid address or an address without a host skips the lookup and goes
    // straight to the warning.
    if (!site.empty() && url.isValid() && !url.host().isEmpty()) {
        const WaitCursor wait;
        // The host lookup blocks until it gets an answer, so the wait cursor is shown for that
        // time.
        resolved = QHostInfo::fromName(url.host()).error() == QHostInfo::NoError;
    }
    // The warning is kNoInternet followed by the site. It appears both when the host does not
    // resolve and when the desktop cannot open the address.
    if (!resolved || !QDesktopServices::openUrl(url))
        prompt.tell(std::string(kNoInternet) + site, PromptIcon::Warning,
                    std::string(kEditorCaption));
}

} // namespace

void ShowAboutWindow(QWidget *parent)
{
    QDialog about(parent);
    about.setObjectName(QStringLiteral("about"));
    about.setWindowTitle(QStringLiteral("About Photo Editing"));
    auto *layout = new QVBoxLayout(&about);
    AddLabel(layout, QStringLiteral("VMK Retouch"), "title", 16, true);
    // The date of the file this code was loaded from: the library, or the program it is in.
    const auto file = ModuleFileOf(reinterpret_cast<const void *>(&ShowAboutWindow));
    // When there is no module file or no date for it, the version line uses the current time
    // instead.
    const auto written = file ? LastWritten(*file) : std::nullopt;
    AddLabel(layout, QString::fromStdString(VersionText(written.value_or(std::time(nullptr)))),
             "version", 0, false);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
    layout->addWidget(buttons);
    // Blocks until OK is pressed; the dialog and its children are destroyed when the function
    // returns.
    about.exec();
}

QDialog *ShowProductWindow(const SettingsStore &settings, UserPrompt &prompt, QWidget *parent)
{
    auto *window = new QDialog(parent);
    window->setObjectName(QStringLiteral("productWindow"));
    // Qt deletes the window when it closes, so the returned pointer must not be used after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->setWindowTitle(QString::fromUtf8(kEditorCaption.data(), kEditorCaption.size()));
    auto *layout = new QVBoxLayout(window);
    AddLabel(layout, QStringLiteral("VMK Retouch"), "title", 16, true);
    AddLabel(layout, QStringLiteral("Photo editing for VMK"), "line", 8, false);
    const int tip = TipIndex(static_cast<unsigned>(std::time(nullptr)));
    AddLabel(layout, QString::fromUtf8(Tip(tip).data(), static_cast<int>(Tip(tip).size())), "tip",
             0, false);
    auto *visit =
        new QCheckBox(QStringLiteral("Open Internet connection and view VMK web site"), window);
    visit->setObjectName(QStringLiteral("visitSite"));
    layout->addWidget(visit);
    const std::string site = ProductSite(settings);
    // site is copied into the slot because the local string ends with this function, while prompt
    // is held by reference and must outlive the window. Unchecking the box does nothing.
    QObject::connect(visit, &QCheckBox::toggled, window, [window, site, &prompt](bool on) {
        if (!on)
            return;
        window->close();
        VisitSite(site, prompt);
    });
    // With the window as context object, the timed close is dropped if the window has already been
    // deleted.
    QTimer::singleShot(kProductWindowMs, window, &QDialog::close);
    window->adjustSize();
    // Centres the window on the parent; adjustSize above has already given the window its final
    // size.
    if (parent)
        window->move(parent->geometry().center() - window->rect().center());
    window->show();
    return window;
}

} // namespace vmk::editor
