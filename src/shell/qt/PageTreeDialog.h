#pragma once

// A settings dialog with a tree of titled nodes on the left and the chosen node's page on the
// right, under a CaptionBand: "Database Properties" and the program's options. Grouping nodes
// have no page and show a line pointing to their items instead. With validate-on-switch, a page
// that refuses its values cannot be left; OK checks every page made so far in node order before
// any of them stores.

#include <string>
#include <vector>

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vmk {

class CSAPrefsSubDlg;
class CaptionBand;
class UserPrompt;

class PageTreeDialog : public QDialog
{
    Q_OBJECT

public:
    PageTreeDialog(UserPrompt &prompt, QWidget *parent = nullptr);
    ~PageTreeDialog() override;

    // Valid only before the window is shown (false afterwards). The parent is the first node
    // whose title equals parentTitle exactly; none (or no match) makes a top-level node. The
    // dialog owns the pages.
    bool addGroup(const QString &title, const QString &parentTitle = {});
    bool addPage(CSAPrefsSubDlg *page, const QString &title, const QString &parentTitle = {});
    bool setTitle(const QString &title);
    bool setCaptionSecondLine(const QString &text);
    bool setFirstPage(const CSAPrefsSubDlg *page);
    bool setHelpId(int id);
    bool setValidateOnSwitch(bool on);

    // The node shown (-1 before the first is shown) and its caption, for tests.
    int shownNode() const { return m_shown; }
    QString captionText() const;
    CSAPrefsSubDlg *page(int node) const;
    QTreeWidget *tree() const { return m_tree; }
    // Asks to show another node, as a click in the tree does.
    void chooseNode(int node);

public Q_SLOTS:
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Node
    {
        CSAPrefsSubDlg *page = nullptr;
        QString title;
        int parent = -1;
        QTreeWidgetItem *item = nullptr;
    };

    bool addNode(CSAPrefsSubDlg *page, const QString &title, const QString &parentTitle);
    void buildTree();
    void showNode(int node);
    int nodeOf(const QTreeWidgetItem *item) const;
    void itemChanging(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void showHelp();

    UserPrompt &m_prompt;
    std::vector<Node> m_nodes;
    QTreeWidget *m_tree = nullptr;
    CaptionBand *m_caption = nullptr;
    QWidget *m_pageArea = nullptr;
    QPlainTextEdit *m_groupText = nullptr;
    int m_firstNode = 0;
    int m_helpId = 247;
    bool m_validateOnSwitch = false;
    bool m_started = false;
    bool m_reverting = false;
    int m_shown = -1;
};

} // namespace vmk
