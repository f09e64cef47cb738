#pragma once

// UserPrompt shown as a modal message box over the given window.

#include "platform/UserPrompt.h"

#include <QPointer>
#include <QWidget>

namespace vmk {

class MessageBoxPrompt final : public UserPrompt
{
public:
    explicit MessageBoxPrompt(QWidget *parent = nullptr)
        : m_parent(parent)
    { }

    void setParent(QWidget *parent) { m_parent = parent; }
    PromptAnswer show(const PromptMessage &message) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace vmk
