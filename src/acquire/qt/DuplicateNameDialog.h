#pragma once

// The duplicate-name dialog: the clash text at the top and seven buttons, one per answer. Used by
// imports, copies between catalogues and copies of print layouts.

#include "acquire/DuplicateName.h"

#include <QDialog>
#include <QPointer>

class QPushButton;

namespace vmk {

class DuplicateNameDialog : public QDialog
{
    Q_OBJECT

public:
    // title empty: "Copy To Database Operation".
    DuplicateNameDialog(const QString &text, const QString &title, QWidget *parent = nullptr);

    // The answer (1..7); closing the window answers Cancel (4).
    int answer() const { return m_answer; }
    // The button of an answer, for keyboard focus and tests.
    QPushButton *button(int answer) const;

    // Shows the dialog modally and returns the answer.
    static int Ask(const QString &text, const QString &title, QWidget *parent);

private:
    int m_answer = kDuplicateCancel;
};

// The dialog as the question the core asks.
class DialogDuplicateQuestion final : public DuplicateQuestion
{
public:
    explicit DialogDuplicateQuestion(QWidget *owner)
        : m_owner(owner)
    { }
    int ask(const std::string &text, const std::string &title) override;

private:
    QPointer<QWidget> m_owner;
};

} // namespace vmk
