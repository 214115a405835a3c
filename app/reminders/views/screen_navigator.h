#pragma once

#include <QStackedWidget>

namespace zivo::reminders {

// A stack of full-size pages over a screen: a pushed page covers the ones
// below until it is popped.
class ScreenNavigator : public QStackedWidget {
    Q_OBJECT
public:
    // Takes `root` as the page that is never popped.
    explicit ScreenNavigator(QWidget* root, QWidget* parent = nullptr);

    void push(QWidget* page);
    // Closes the top page; the root stays.
    void pop();
    bool canPop() const { return count() > 1; }
    // Back to the root page.
    void popToRoot();

    // The nearest navigator at or above `view`, or none.
    static ScreenNavigator* of(const QWidget* view);
};

}  // namespace zivo::reminders
