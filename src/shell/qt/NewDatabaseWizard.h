#pragma once

// The five steps that shape a new catalogue: columns, optional views, JPEG quality, resizing and
// the import date. Each step is a page over the new file's catalogue; "Finished" stores the
// pages that were shown, in order, and pages never shown leave the new file's defaults.

#include <array>

#include <QDialog>

class QLabel;
class QPushButton;

namespace vmk {

class CSAPrefsSubDlg;
class CaptionBand;
class Catalogue;
class UserPrompt;

// The navy panel on the left of the wizard and of the new-database file dialog: the picture,
// "New VMK Database" and a help text.
QWidget *MakeNavyPanel(QWidget *parent, QLabel **helpText);

class NewDatabaseWizard : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kSteps = 5;

    NewDatabaseWizard(Catalogue &catalogue, UserPrompt &prompt, QWidget *parent = nullptr);
    ~NewDatabaseWizard() override;

    int step() const { return m_step; }
    CSAPrefsSubDlg *page(int step) const { return m_pages[static_cast<std::size_t>(step)]; }
    QString captionText() const;
    QString helpText() const;

    void next();
    void back();
    void finish();

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool showStep(int step);
    void showHelp();

    UserPrompt &m_prompt;
    std::array<CSAPrefsSubDlg *, kSteps> m_pages{};
    int m_step = -1;
    QLabel *m_help = nullptr;
    CaptionBand *m_caption = nullptr;
    QWidget *m_pageArea = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_finished = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace vmk
