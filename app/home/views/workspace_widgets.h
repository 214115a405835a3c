#pragma once

#include "app/ui/switch.h"

#include <QLabel>

#include <functional>

namespace zivo::home {

// A row of a settings panel: an optional icon, a title over an optional
// grey subtitle, and a switch at the end. The switch reports what the user
// chose; the row shows what `setOn` says.
class SwitchRow final : public QWidget {
public:
    SwitchRow(const QString& key, char16_t glyph, const QString& title, const QString& subtitle,
              std::function<void(bool)> onChange, QWidget* parent = nullptr);
    void setOn(bool on);
    void setSubtitle(const QString& subtitle);
    void setIcon(char16_t glyph);
    ui::Switch* control() const { return switch_; }

private:
    QLabel* icon_ = nullptr;
    QLabel* subtitle_ = nullptr;
    ui::Switch* switch_;
};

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
