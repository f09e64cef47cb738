/*
 * Keeps the page's catalogue, prompt and created flag: createWindow builds the controls and shows
 * the values once, setCatalogue reloads only an already built page, and Escape is swallowed.
 */
#include "shell/qt/CSAPrefsSubDlg.h"

#include "catalogue/PropertyPages.h"

#include <QKeyEvent>

namespace vmk {

CSAPrefsSubDlg::CSAPrefsSubDlg(int templateId, Catalogue &catalogue, UserPrompt &prompt)
    : m_templateId(templateId)
    , m_catalogue(&catalogue)
    , m_prompt(prompt)
{
    setObjectName(QStringLiteral("Page%1").arg(templateId));
    hide();
}

void CSAPrefsSubDlg::createWindow(QWidget *parent)
{
    // A later call does nothing, so controls are never built twice.
    if (m_created)
        return;
    setParent(parent);
    buildControls();
    // Runs after buildControls because it fills the controls.
    initialise(false);
    m_created = true;
}

void CSAPrefsSubDlg::setCatalogue(Catalogue &catalogue)
{
    if (&catalogue == m_catalogue)
        return;
    m_catalogue = &catalogue;
    // An unbuilt page loads the new catalogue later, in createWindow.
    if (m_created)
        initialise(true);
}

bool CSAPrefsSubDlg::writable() const
{
    return PagesWritable(*m_catalogue);
}

void CSAPrefsSubDlg::keyPressEvent(QKeyEvent *event)
{
    // Escape inside a page neither closes the page nor its container.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vmk
