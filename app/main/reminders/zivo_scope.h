#pragma once

#include <QWidget>

namespace zivo::reminders {

struct ZivoServices;

// Holds the services for every view inside it. The services are one per
// process and never replaced, so a view reads them once and keeps them.
class ZivoScope : public QWidget {
    Q_OBJECT
public:
    // Takes `child` (may be null) as its only content, edge to edge.
    ZivoScope(ZivoServices& services, QWidget* child, QWidget* parent = nullptr);

    ZivoServices& services() const { return services_; }

    // The services of the nearest scope at or above `view`. A view outside
    // every scope is a programming error: std::logic_error.
    static ZivoServices& of(const QWidget* view);

private:
    ZivoServices& services_;
};

}  // namespace zivo::reminders
