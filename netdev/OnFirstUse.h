// A form variable whose dialog is built the first time someone reaches it:
// nobody sees the network dialogs at start, and building them is a good part
// of the window's start-up. Once built, the dialog keeps its contents; when
// it goes (with its window), the variable is empty again.
#pragma once
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

template <class T> class OnFirstUse {
public:
    using Make = std::function<T *(QWidget *owner)>;

    // The window that will own the dialog, and how to build it. The dialog of
    // an earlier window stays that window's.
    void bind(QWidget *owner, Make make)
    {
        owner_ = owner;
        make_ = std::move(make);
        dialog_ = nullptr;
    }

    // The dialog, built now if need be; null once its window is gone.
    T *get()
    {
        if (!dialog_ && owner_ && make_)
            dialog_ = make_(owner_);
        return dialog_;
    }
    // The dialog if somebody already reached it, without building it.
    T *built() const { return dialog_; }

    T *operator->() { return get(); }
    T &operator*() { return *get(); }
    operator T *() { return get(); }

private:
    QPointer<QWidget> owner_;
    Make make_;
    QPointer<T> dialog_;
};
