// Actions with execute and idle-time update handlers. Linked buttons run the
// action when clicked and follow its enabled state; update handlers run each
// time the application is about to wait for events.
#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class QAbstractButton;
class ActionList;

class TAction : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(TAction *sender)>;

    TAction(const QString &name, ActionList *list);

    Handler onExecute;
    Handler onUpdate;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Runs the execute handler (guarded) when enabled; false when nothing ran.
    bool execute();
    void link(QAbstractButton *button);

private:
    bool enabled_ = true;
    std::vector<QPointer<QAbstractButton>> buttons_;
};

class ActionList : public QObject {
    Q_OBJECT
public:
    explicit ActionList(const QString &name, QObject *parent);

    TAction *action(const QString &name) const;
    const std::vector<TAction *> &actions() const { return actions_; }
    // One update cycle: every update handler, in declaration order.
    void update();

private:
    friend class TAction;
    std::vector<TAction *> actions_;
    bool updating_ = false;
};
