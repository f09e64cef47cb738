#include "platform/qt/MessageBoxPrompt.h"

#include <QMessageBox>

namespace vmk {
namespace {

QMessageBox::Icon IconOf(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::None:
        return QMessageBox::NoIcon;
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::Warning:
        return QMessageBox::Warning;
    case PromptIcon::Error:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOf(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok:
        return QMessageBox::Ok;
    case PromptButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

} // namespace

PromptAnswer MessageBoxPrompt::show(const PromptMessage &message)
{
    QMessageBox box(IconOf(message.icon), QString::fromUtf8(message.shownCaption()),
                    QString::fromStdString(message.text), ButtonsOf(message.buttons), m_parent);
    // Messages quote names from catalogues and files; they are never read as markup.
    box.setTextFormat(Qt::PlainText);
    // The first button is the default, as in the system's message boxes.
    box.setDefaultButton(message.buttons == PromptButtons::Ok
                                 || message.buttons == PromptButtons::OkCancel
                             ? QMessageBox::Ok
                             : QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return PromptAnswer::Ok;
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    case QMessageBox::Cancel:
        return PromptAnswer::Cancel;
    default:
        // Closed by other means (Escape where it has no button of its own).
        return CautiousAnswer(message.buttons);
    }
}

} // namespace vmk
