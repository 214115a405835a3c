#pragma once

#include "app/home/room_pill.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QScrollArea;
class QPropertyAnimation;

namespace zivo::home {

// The count on a pill: white on the primary colour, a muted box for 0.
class Badge final : public QWidget {
public:
    Badge(int count, bool selected, QWidget* parent = nullptr);
    static double widthFor(int count);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int count_;
    bool selected_;
};

// One drawn pill: a stadium 28 points high, the icon, the label and the
// badge as the mode shows them. One button for assistive technology.
class Pill final : public QAbstractButton {
public:
    Pill(RoomPill pill, RoomPillMode mode, bool selected, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RoomPill pill_;
    RoomPillMode mode_;
    RoomPillStyle style_;
    bool selected_;
    Badge* badge_ = nullptr;
};

// The adaptive room bar: picks how much of each pill it can show from the
// width it gets, and scrolls with faded edges when even icons do not fit.
class RoomPillBar final : public QWidget {
public:
    explicit RoomPillBar(std::function<void(const QString& id)> onSelect, QWidget* parent = nullptr);

    void setPills(std::vector<RoomPill> pills, const QString& selected);
    std::optional<RoomPillMode> mode() const { return mode_; }

    // Measures in the rounded font, as the pills draw their labels.
    static double measure(const QString& text, double fontSize, bool bold);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout(bool force);
    void scheduleReveal();
    void reveal();

    std::function<void(const QString&)> onSelect_;
    std::vector<RoomPill> pills_;
    QString selected_;
    std::optional<RoomPillMode> mode_;
    QScrollArea* scroll_;
    QWidget* row_ = nullptr;
    std::map<QString, QPointer<Pill>> shown_;
    QPropertyAnimation* revealAnimation_ = nullptr;
};

}  // namespace zivo::home
