/*
 * Builds a collapsible section whose button asks the host to open iPhone Mirroring, then shows one
 * sentence about the outcome. A click runs open() in the background; it turns the host's answer
 * into message_, and present() copies that and the busy state onto the button and label. The
 * constructor has to create body_, openButton_ and messageLabel_ before either method runs, as
 * they have no initial value. The coroutine can still be waiting when the widget goes, so it
 * shares alive_ with the destructor.
 */
#include "app/devices/views/iphone_control.h"

#include "app/base/background_task.h"
#include "app/ui/sheet_widgets.h"
#include "app/ui/zivo_theme.h"
#include "app/window/zivo_rounded_font.h"
#include "channels/voice_channel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zivo::devices {

namespace {

// Code points from Unicode's private use area: they have a shape only in the icon font, so each is
// drawn with materialIconFamily().
constexpr char16_t kPhoneGlyph = 0xe325;
constexpr char16_t kOpenOutsideGlyph = 0xe89e;
constexpr char16_t kExpandGlyph = 0xe5cf;

// Made outside the coroutine: the compiler mishandles braced JSON with text
// literals inside one.
Json mirroringAction() {
    return Json{{"kind", "open_app"}, {"app_name", "iPhone Mirroring"}};
}

// Only a JSON object whose success is the boolean true counts. The object test comes first because
// value() throws on other types; a missing key becomes null, and 1 or "true" also fail the
// comparison.
bool succeeded(const Json& answer) {
    return answer.is_object() && answer.value("success", Json()) == Json(true);
}

}  // namespace

IPhoneControl::IPhoneControl(assistant::HostVoice& host, QWidget* parent) : QWidget(parent), host_(host) {
    setObjectName(QStringLiteral("iphone-control"));
    const ui::ZivoThemeColours c = ui::zivoThemeColours(ui::darkPalette(parent ? parent : this));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* header = new QToolButton(this);
    header->setObjectName(QStringLiteral("iphone-control-header"));
    header->setAccessibleName(QStringLiteral("Control iPhone from Mac"));
    header->setCheckable(true);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    header->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 4, 0, 4);
    headerRow->addWidget(ui::glyphLabel(window::materialIconFamily(), kPhoneGlyph, c.primary, 22, header));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(ui::sheetText(QStringLiteral("Control iPhone from Mac"), 13, QFont::DemiBold, {}, 1.0, header));
    titles->addWidget(ui::sheetText(QStringLiteral("Apps, taps and typing · Apple iPhone Mirroring"), 11, QFont::Normal,
                                    c.onSurfaceVariant, 1.0, header));
    headerRow->addLayout(titles, 1);
    headerRow->addWidget(ui::glyphLabel(window::materialIconFamily(), kExpandGlyph, c.onSurfaceVariant, 20, header));
    // QToolButton takes its size hint from its own text and icon, not from a layout inside it, so
    // the height for the two lines is set by hand.
    header->setMinimumHeight(44);
    column->addWidget(header);

    body_ = new QWidget(this);
    auto* body = new QVBoxLayout(body_);
    body->setContentsMargins(32, 0, 0, 6);
    body->setSpacing(8);
    body->addWidget(ui::sheetText(QStringLiteral("Use your Mac keyboard and mouse with your iPhone through Apple’s "
                                                 "iPhone Mirroring app. This is a separate connection from the Zivo "
                                                 "Wi-Fi remote."),
                                  12, QFont::Normal, {}, 1.5, body_));
    body->addWidget(ui::sheetText(
        QStringLiteral("Requires macOS 15+, an Apple silicon or T2 Mac, and iOS 18+. Sign in to the same Apple "
                       "Account with two-factor authentication. Turn on Wi-Fi and Bluetooth, and keep your iPhone "
                       "nearby and locked. Apple supports one iPhone at a time; availability depends on your region."),
        11, QFont::Normal, c.onSurfaceVariant, 1.5, body_));
    openButton_ = ui::sheetButton(QStringLiteral("Open iPhone Mirroring"), ui::ButtonKind::filled, body_);
    openButton_->setObjectName(QStringLiteral("iphone-open"));
    openButton_->setIcon(ui::glyphIcon(window::materialIconFamily(), kOpenOutsideGlyph, Qt::white));
    QObject::connect(openButton_, &QPushButton::clicked, this,
                     [this] { runInBackground(open(), QStringLiteral("iPhone Mirroring")); });
    body->addWidget(openButton_, 0, Qt::AlignLeft);
    messageLabel_ = ui::sheetText(QString(), 12, QFont::Normal, {}, 1.0, body_);
    messageLabel_->setObjectName(QStringLiteral("iphone-message"));
    messageLabel_->hide();
    body->addWidget(messageLabel_);
    body->addWidget(ui::sheetText(QStringLiteral("iPad and Bluetooth LE pairing do not provide iPhone-style screen "
                                                 "control. Zivo does not show a phone as connected just because "
                                                 "Mirroring opened."),
                                  11, QFont::Normal, c.onSurfaceVariant, 1.5, body_));
    column->addWidget(body_);
    body_->hide();
    QObject::connect(header, &QToolButton::toggled, this, [this](bool on) { setExpanded(on); });
}

// Tells an open() still waiting for the host that the members are gone.
IPhoneControl::~IPhoneControl() {
    *alive_ = false;
}

void IPhoneControl::setExpanded(bool expanded) {
    body_->setVisible(expanded);
    if (auto* header = findChild<QToolButton*>(QStringLiteral("iphone-control-header"))) {
        // When code rather than a click expands the section, setChecked() would emit toggled and
        // call this method again. After a click the header already has this state and nothing
        // changes.
        const QSignalBlocker quiet(header);
        header->setChecked(expanded);
    }
}

// Redraws from message_ without changing it, so the last outcome stays visible while a new attempt
// runs. The disabled button keeps a second click from starting another call.
void IPhoneControl::present(bool opening) {
    openButton_->setEnabled(!opening);
    openButton_->setText(opening ? QStringLiteral("Opening…") : QStringLiteral("Open iPhone Mirroring"));
    ui::setSheetText(messageLabel_, message_.value_or(QString()));
    messageLabel_->setVisible(message_.has_value());
}

QCoro::Task<void> IPhoneControl::open() {
    // A copy in the coroutine frame keeps the flag readable after the widget is destroyed.
    const auto alive = alive_;
    present(true);
    std::exception_ptr failure;
    assistant::HostAnswer answer;
    try {
        answer = co_await host_.call(QString::fromLatin1(channels::voice::host_method::kPerformMacAction),
                                     mirroringAction());
    } catch (...) {
        // Held rather than handled here, so the button is restored on the failing path too.
        failure = std::current_exception();
    }
    // Must precede any use of a member after the wait. If the widget is gone, a failure is dropped
    // as well, since nothing is rethrown from here.
    if (!*alive) co_return;
    if (!failure) {
        switch (answer.kind) {
            case assistant::HostAnswer::Kind::NotImplemented:
                message_ = QStringLiteral("iPhone control is available from the macOS app.");
                break;
            case assistant::HostAnswer::Kind::Error:
                message_ = QStringLiteral("macOS could not open iPhone Mirroring. Try opening it from Applications.");
                break;
            case assistant::HostAnswer::Kind::Value: {
                // An answer can arrive intact and still report failure: {"success": false} lands
                // here and gives the could-not-open sentence, while Error has its own.
                const bool opened = succeeded(answer.value);
                message_ = opened ? QStringLiteral(
                                        "iPhone Mirroring opened. Complete Apple’s setup there to connect "
                                        "your iPhone.")
                                  : QStringLiteral(
                                        "Could not open iPhone Mirroring. Check that this Mac supports it and "
                                        "the app is installed.");
                break;
            }
        }
    }
    present(false);
    // Comes last, so the caller gets the exception with the button enabled again and message_ as
    // it was before the attempt.
    if (failure) std::rethrow_exception(failure);
}

}  // namespace zivo::devices
