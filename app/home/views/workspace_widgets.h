#pragma once

#include <QLabel>

#include <functional>

namespace zivo::home {

// A section that opens and closes on its title row.
class Collapsible final : public QWidget {
public:
    Collapsible(char16_t glyph, const QString& title, QWidget* body, int gapBelowTitle, QWidget* parent = nullptr);
    void setOpen(bool open);
    bool isOpen() const;
    // Told each time the section opens (true) or closes (false).
    void setOnOpenChanged(std::function<void(bool)> onOpenChanged) { onOpenChanged_ = std::move(onOpenChanged); }

private:
    QWidget* body_;
    QLabel* arrow_;
    std::function<void(bool)> onOpenChanged_;
};

}  // namespace zivo::home
