#pragma once

// The base of every page shown in a PageTreeDialog or the new-database wizard. A page edits one
// catalogue; its widgets are made the first time its container shows it, and only pages made
// that way take part in the container's OK and Cancel. A page's logic lives in a model over the
// options (catalogue/PropertyPages.h, catalogue/ColumnForms.h); the page only moves values
// between that model and its controls.

#include <QWidget>

namespace vmk {

class Catalogue;
class UserPrompt;

class CSAPrefsSubDlg : public QWidget
{
    Q_OBJECT

public:
    // templateId: the page's dialog number, also its help topic (help context 0x20000 + it).
    CSAPrefsSubDlg(int templateId, Catalogue &catalogue, UserPrompt &prompt);

    int templateId() const { return m_templateId; }
    Catalogue &catalogue() const { return *m_catalogue; }
    bool created() const { return m_created; }

    // The first showing: the page becomes a child of parent, makes its controls and shows the
    // catalogue's values.
    void createWindow(QWidget *parent);
    // Another catalogue: the page adopts it and, when its window exists, shows its values.
    void setCatalogue(Catalogue &catalogue);

    // Saving direction of the exchange: reads the controls into the model and checks it. A
    // refusal has told the user why and keeps the page showing.
    virtual bool exchange() { return true; }
    // Stores the model as options; the exchange has been made.
    virtual void ok() { }
    // Nothing to undo: a page stores only at OK.
    virtual void cancel() { }

protected:
    // Makes the controls, once.
    virtual void buildControls() = 0;
    // Reads the catalogue into the model and shows it; reload is true for set-database.
    virtual void initialise(bool reload) = 0;
    UserPrompt &prompt() const { return m_prompt; }
    // Whether the catalogue may be changed: when not, every control is disabled.
    bool writable() const;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_templateId;
    Catalogue *m_catalogue;
    UserPrompt &m_prompt;
    bool m_created = false;
};

} // namespace vmk
