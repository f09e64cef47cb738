/*
 * Builds a settings dialog from a flat list of nodes registered before the first show, which
 * become tree items when the dialog is first shown. A selection change in the tree reaches
 * itemChanging, which may refuse it when validate-on-switch is on and otherwise queues showNode on
 * the event loop. Pages are created only when first shown, and OK and Cancel act only on the pages
 * created so far.
 */
#include "shell/qt/PageTreeDialog.h"

#include "shell/qt/CSAPrefsSubDlg.h"
#include "shell/qt/CaptionBand.h"
#include "shell/qt/HelpPages.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vmk {

// Lays out a 220-pixel tree on the left, the caption band above the page area on the right and the
// button row below; Help is connected on its own because a button with the Help role emits neither
// accepted nor rejected.
PageTreeDialog::PageTreeDialog(UserPrompt &prompt, QWidget *parent)
    : QDialog(parent)
    , m_prompt(prompt)
{
    setObjectName(QStringLiteral("PageTreeDialog"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("PageTree"));
    m_tree->setHeaderHidden(true);
    m_tree->setFixedWidth(220);
    m_caption = new CaptionBand(this);
    m_pageArea = new QWidget(this);
    m_pageArea->setObjectName(QStringLiteral("PageArea"));
    auto *areaLayout = new QVBoxLayout(m_pageArea);
    areaLayout->setContentsMargins(2, 2, 2, 2);
    // The group line and every page created later share this one layout; showNode keeps only one
    // of them visible.
    m_groupText = new QPlainTextEdit(m_pageArea);
    m_groupText->setObjectName(QStringLiteral("GroupText"));
    m_groupText->setReadOnly(true);
    m_groupText->hide();
    areaLayout->addWidget(m_groupText);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton *help = buttons->addButton(QDialogButtonBox::Help);
    connect(buttons, &QDialogButtonBox::accepted, this, &PageTreeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PageTreeDialog::reject);
    connect(help, &QPushButton::clicked, this, &PageTreeDialog::showHelp);

    auto *right = new QVBoxLayout;
    right->addWidget(m_caption);
    right->addWidget(m_pageArea, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(m_tree);
    top->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);

    // buildTree and showNode block this signal while they set the current item, so only changes
    // made by the user or through chooseNode reach itemChanging.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &PageTreeDialog::itemChanging);
}

PageTreeDialog::~PageTreeDialog()
{
    // Pages never shown have no parent yet.
    for (Node &node : m_nodes) {
        // A page that was shown sits in the page area's layout, which made the page area its Qt
        // parent, so it is deleted with the dialog's children.
        if (node.page != nullptr && node.page->parent() == nullptr)
            delete node.page;
    }
}

// Parents are looked up only among nodes added earlier, so a parent always precedes its children
// in m_nodes, which buildTree relies on; with duplicate titles the first match wins, and an
// unknown title leaves parent at -1.
bool PageTreeDialog::addNode(CSAPrefsSubDlg *page, const QString &title, const QString &parentTitle)
{
    if (m_started)
        return false;
    Node node;
    node.page = page;
    node.title = title;
    if (!parentTitle.isEmpty()) {
        for (std::size_t i = 0; i < m_nodes.size(); ++i) {
            if (m_nodes[i].title == parentTitle) {
                node.parent = static_cast<int>(i);
                break;
            }
        }
    }
    m_nodes.push_back(node);
    return true;
}

bool PageTreeDialog::addGroup(const QString &title, const QString &parentTitle)
{
    return addNode(nullptr, title, parentTitle);
}

bool PageTreeDialog::addPage(CSAPrefsSubDlg *page, const QString &title, const QString &parentTitle)
{
    return page != nullptr && addNode(page, title, parentTitle);
}

bool PageTreeDialog::setTitle(const QString &title)
{
    if (m_started)
        return false;
    setWindowTitle(title);
    return true;
}

bool PageTreeDialog::setCaptionSecondLine(const QString &text)
{
    if (m_started)
        return false;
    m_caption->setSecondLine(text);
    return true;
}

bool PageTreeDialog::setFirstPage(const CSAPrefsSubDlg *page)
{
    if (m_started)
        return false;
    // No break: the last node holding page wins, and when none does m_firstNode keeps its value, 0
    // by default.
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes[i].page == page)
            m_firstNode = static_cast<int>(i);
    }
    return true;
}

bool PageTreeDialog::setHelpId(int id)
{
    if (m_started)
        return false;
    m_helpId = id;
    return true;
}

bool PageTreeDialog::setValidateOnSwitch(bool on)
{
    if (m_started)
        return false;
    m_validateOnSwitch = on;
    return true;
}

QString PageTreeDialog::captionText() const
{
    return m_caption->text();
}

CSAPrefsSubDlg *PageTreeDialog::page(int node) const
{
    return node >= 0 && node < static_cast<int>(m_nodes.size()) ? m_nodes[node].page : nullptr;
}

void PageTreeDialog::showEvent(QShowEvent *event)
{
    // Runs only on the first show; setting m_started makes every setter refuse from then on. With
    // no nodes nothing is shown and m_shown stays -1.
    if (!m_started) {
        m_started = true;
        m_caption->setFace(QStringLiteral("Verdana"));
        buildTree();
        if (!m_nodes.empty())
            showNode(m_firstNode);
    }
    QDialog::showEvent(event);
}

void PageTreeDialog::buildTree()
{
    // Blocked so that a current-item change made while items are inserted does not call
    // itemChanging before anything is shown.
    const QSignalBlocker quiet(m_tree);
    for (Node &node : m_nodes) {
        if (node.parent >= 0)
            node.item = new QTreeWidgetItem(m_nodes[node.parent].item, {node.title});
        else
            node.item = new QTreeWidgetItem(m_tree, {node.title});
    }
    m_tree->expandAll();
}

int PageTreeDialog::nodeOf(const QTreeWidgetItem *item) const
{
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes[i].item == item)
            return static_cast<int>(i);
    }
    return -1;
}

void PageTreeDialog::showNode(int index)
{
    if (index < 0 || index >= static_cast<int>(m_nodes.size()))
        return;
    // Hiding the page shown again would move the focus out of it.
    CSAPrefsSubDlg *shown = page(m_shown);
    if (shown != nullptr && index != m_shown)
        shown->hide();
    Node &node = m_nodes[index];
    {
        const QSignalBlocker quiet(m_tree);
        m_tree->setCurrentItem(node.item);
    }
    m_tree->scrollToItem(node.item);
    // A child's caption joins its parent's title, a dash and its own: parent Display and node
    // Colours give "Display- Colours".
    m_caption->setText(node.parent >= 0
                           ? m_nodes[node.parent].title + QStringLiteral("- ") + node.title
                           : node.title);
    m_shown = index;
    if (node.page == nullptr) {
        m_groupText->setPlainText(
            QStringLiteral("Select individual %1 items from list on left").arg(node.title));
        m_groupText->show();
        return;
    }
    m_groupText->hide();
    // A page is created once, inside the page area and added to its layout; later shows reuse it.
    if (!node.page->created()) {
        node.page->createWindow(m_pageArea);
        m_pageArea->layout()->addWidget(node.page);
    }
    node.page->show();
    // A page that refused its values has put the focus on the field at fault: it stays there.
    if (!node.page->isAncestorOf(focusWidget()))
        node.page->setFocus();
}

void PageTreeDialog::itemChanging(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    // Set while the refused change is reverted below, so the signal that revert emits is ignored.
    if (m_reverting)
        return;
    CSAPrefsSubDlg *shown = page(m_shown);
    if (m_validateOnSwitch && shown != nullptr && !shown->exchange()) {
        // The page keeps the screen; the focus goes back to where it was once the click is over.
        QPointer<QWidget> focus = QApplication::focusWidget();
        m_reverting = true;
        m_tree->setCurrentItem(previous);
        m_reverting = false;
        QTimer::singleShot(0, this, [this, focus] {
            // A mouse click selects its item after this change was refused: the shown node is
            // selected again.
            if (m_shown >= 0) {
                const QSignalBlocker quiet(m_tree);
                m_tree->setCurrentItem(m_nodes[static_cast<std::size_t>(m_shown)].item);
            }
            if (focus)
                focus->setFocus();
        });
        return;
    }
    const int chosen = nodeOf(current);
    // Showing is queued, so the page changes after the tree has finished handling the selection; a
    // null or unknown item gives -1 and shows nothing.
    if (chosen >= 0 && chosen != m_shown)
        QTimer::singleShot(0, this, [this, chosen] { showNode(chosen); });
}

void PageTreeDialog::chooseNode(int node)
{
    // Uses the tree's unblocked signal, so the switch is validated and shown later just as a click
    // would be; an out-of-range node is ignored.
    if (node >= 0 && node < static_cast<int>(m_nodes.size()))
        m_tree->setCurrentItem(m_nodes[node].item);
}

void PageTreeDialog::accept()
{
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        CSAPrefsSubDlg *p = m_nodes[i].page;
        // Pages never created are skipped. At the first refusal that page is shown and the dialog
        // stays open, leaving later pages unchecked.
        if (p != nullptr && p->created() && !p->exchange()) {
            showNode(static_cast<int>(i));
            return;
        }
    }
    for (Node &node : m_nodes) {
        if (node.page != nullptr && node.page->created())
            node.page->ok();
    }
    QDialog::accept();
}

void PageTreeDialog::reject()
{
    for (Node &node : m_nodes) {
        if (node.page != nullptr && node.page->created())
            node.page->cancel();
    }
    QDialog::reject();
}

void PageTreeDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog's own handling of Escape would call reject; only Escape is swallowed, so other keys
    // such as Enter still reach QDialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept(); // Escape does not close the dialog
        return;
    }
    QDialog::keyPressEvent(event);
}

void PageTreeDialog::showHelp()
{
    const CSAPrefsSubDlg *shown = page(m_shown);
    // The section is kHelpContextBase plus the shown page's template id, or plus m_helpId (247
    // unless set) when a group or nothing is shown.
    ShowHelpSection(m_prompt,
                    kHelpContextBase + (shown != nullptr ? shown->templateId() : m_helpId));
}

} // namespace vmk
