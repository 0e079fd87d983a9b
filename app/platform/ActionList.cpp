/*
 * Actions register with their owning list when constructed. Each action runs its execute handler
 * under vcl::guard and keeps linked buttons in step with its enabled state. The list runs every
 * update handler, in registration order, whenever the main thread's dispatcher is about to block.
 */
#include "ActionList.h"

#include "Guard.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

TAction::TAction(const QString &name, ActionList *list) : QObject(list)
{
    setObjectName(name);
    // Registration order is the order update() and action() walk, and the list, as QObject parent,
    // deletes the action with itself.
    list->actions_.push_back(this);
}

void TAction::setEnabled(bool enabled)
{
    enabled_ = enabled;
    // A linked button that was deleted leaves a null QPointer, which is skipped.
    for (const auto &b : buttons_)
        if (b && b->isEnabled() != enabled)
            b->setEnabled(enabled);
}

bool TAction::execute()
{
    if (!enabled_ || !onExecute)
        return false;
    vcl::guard([this] { onExecute(this); });
    return true;
}

void TAction::link(QAbstractButton *button)
{
    buttons_.emplace_back(button);
    button->setEnabled(enabled_);
    connect(button, &QAbstractButton::clicked, this, [this] { execute(); });
}

ActionList::ActionList(const QString &name, QObject *parent) : QObject(parent)
{
    setObjectName(name);
    // The platform's idle-time update: whenever the loop is about to wait.
    if (auto *dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &ActionList::update);
}

TAction *ActionList::action(const QString &name) const
{
    for (TAction *a : actions_)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

void ActionList::update()
{
    if (updating_) // an update handler that shows a message must not recurse
        return;
    updating_ = true;
    for (TAction *a : actions_)
        if (a->onUpdate)
            vcl::guard([a] { a->onUpdate(a); });
    updating_ = false;
}
