/*
 * Builds a sheet with two modes, pairing a phone over Wi-Fi and linking a Bluetooth device, and
 * runs the requests behind its buttons. The state lives in a few members: mode, last pairing
 * answer, expiry, last Bluetooth state and error text. Any change to them is followed by a
 * rebuild, which discards the content widget and creates a new one from that state. Requests are
 * coroutines that may finish after the sheet is gone, so they check a shared flag before touching
 * it. A repeating timer redraws the Wi-Fi content so that a link disappears once it has expired.
 */
#include "app/devices/views/add_device_sheet.h"

#include "app/base/background_task.h"
#include "app/devices/bluetooth_view.h"
#include "app/devices/pairing_view.h"
#include "app/devices/qr_code.h"
#include "app/devices/views/qr_code_view.h"
#include "app/ui/button.h"
#include "app/ui/fonts.h"
#include "app/ui/icon_button.h"
#include "app/ui/label.h"
#include "app/ui/room_glyphs.h"
#include "app/ui/sheet_widgets.h"
#include "app/ui/zivo_theme.h"

#include <QButtonGroup>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zivo::devices {

namespace {

constexpr QRgb kGreyText = 0xFF747D88;
constexpr QRgb kErrorRed = 0xFFD32F2F;

namespace glyph = ui::glyph;

QColor grey() {
    return QColor::fromRgba(kGreyText);
}

// Returns the label it was given, so that naming fits inside an addWidget call.
QLabel* named(QLabel* label, const char* key) {
    label->setObjectName(QString::fromLatin1(key));
    return label;
}

}  // namespace

// Builds the parts that stay for the sheet's lifetime: title, texts and mode buttons. The host,
// clock and timer source are kept by reference and must outlive the sheet.
AddDeviceSheet::AddDeviceSheet(assistant::BackendRequest request, BluetoothHost& bluetooth, const Clock& clock,
                               platform::TimerSource& timers, QWidget* parent)
    : QWidget(parent), request_(std::move(request)), bluetooth_(bluetooth), clock_(clock), timers_(timers) {
    setObjectName(QStringLiteral("add-device-sheet"));
    const ui::GlassColours& c = ui::zivoTheme(parent ? parent : this).glass;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 8, 24, 24);
    column->setSpacing(8);
    auto* title = ui::label(QStringLiteral("Make a connection."),
                            {.pixelSize = 25, .weight = QFont::DemiBold, .rounded = true}, this);
    QFont titleFont = title->font();
    // The spacing is absolute, so it is in pixels and does not scale with the font.
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.8);
    title->setFont(titleFont);
    column->addWidget(title);
    column->addWidget(ui::label(QStringLiteral("Use your phone as a remote for this computer."),
                                {.pixelSize = 13, .colour = grey(), .rounded = true}, this));
    column->addSpacing(8);
    column->addWidget(ui::label(QStringLiteral("Phone → computer remote"),
                                {.pixelSize = 14, .weight = QFont::DemiBold, .rounded = true}, this));

    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    auto* group = new QButtonGroup(this);
    for (const auto& [value, label, icon] :
         {std::tuple{"wifi", "Wi-Fi", glyph::kWifi}, std::tuple{"bluetooth", "Bluetooth", glyph::kBluetooth}}) {
        auto* segment = new QPushButton(QString::fromUtf8(label), this);
        segment->setObjectName(QStringLiteral("mode-") + QString::fromLatin1(value));
        segment->setAccessibleName(QString::fromUtf8(label));
        segment->setCheckable(true);
        // The checked button has to agree with mode_, which also decides what the first rebuild
        // shows.
        segment->setChecked(mode_ == QLatin1String(value));
        segment->setIcon(ui::glyphIcon(ui::materialIconFamily(), icon, c.primary));
        segment->setStyleSheet(QStringLiteral("QPushButton { border-radius: 0; min-height: 36px; } "
                                              "QPushButton:checked { background: %1; }")
                                   .arg(c.selectedChip.name(QColor::HexArgb)));
        // A button group is exclusive by default, so checking one segment unchecks the other.
        group->addButton(segment);
        // The clicked signal fires once per click; toggled would fire for both segments on each
        // change.
        QObject::connect(segment, &QPushButton::clicked, this,
                         [this, mode = QString::fromLatin1(value)] { setMode(mode); });
        segments->addWidget(segment, 1);
    }
    column->addLayout(segments);
    // Holds the one replaceable content widget; what lies above it survives each rebuild.
    modeHost_ = new QVBoxLayout;
    column->addLayout(modeHost_);
    column->addStretch(1);
    // Comes last because it adds to modeHost_, which has to exist by then.
    rebuild();
}

// Clears the flag first, so that requests still waiting leave the sheet alone when they resume.
// Then it drops the timer, whose callback uses this object, and asks the host to stop scanning
// whatever the mode.
AddDeviceSheet::~AddDeviceSheet() {
    *alive_ = false;
    repaint_.reset();
    // The task is a parameter and not a capture: parameters are kept in the coroutine's frame,
    // while captures would die with the temporary lambda at the end of this statement. The result
    // is ignored, as there is no sheet left to show it.
    runInBackground(
        [](QCoro::Task<std::optional<BluetoothRefusal>> stop) -> QCoro::Task<void> {
            co_await std::move(stop);
        }(bluetooth_.stopScan()),
        QStringLiteral("stop Bluetooth scan"));
}

void AddDeviceSheet::setBluetooth(const Json& state) {
    // A rebuild replaces the widgets and returns the device list to its top, so an unchanged state
    // is not worth one.
    if (state == bluetoothState_) return;
    bluetoothState_ = state;
    // In Wi-Fi mode the state is just stored; switching to Bluetooth rebuilds from it.
    if (mode_ == u"bluetooth") rebuild();
}

void AddDeviceSheet::setMode(const QString& mode) {
    mode_ = mode;
    // An error belongs to the mode it arose in, so switching drops it.
    error_.clear();
    rebuild();
    // The Wi-Fi content has no control for scanning, so a scan is ended on the way there. The
    // command is sent even when no scan is running.
    if (mode == u"wifi") runInBackground(command(BluetoothCommand::stopScan, bluetooth_.stopScan()), QString());
}

// Asks the backend for a pairing link and shows the outcome. It rebuilds twice: once to disable
// the button, once with the result. An earlier answer is kept during the request and after a
// failure, so its link stays visible until it expires.
QCoro::Task<void> AddDeviceSheet::pair() {
    // The frame needs its own copy of the handle, because after the await the member may no longer
    // exist.
    const auto alive = alive_;
    starting_ = true;
    error_.clear();
    rebuild();
    std::optional<Json> answer;
    // An exception leaves the answer empty, so it ends in the same message as a request that gave
    // nothing.
    try {
        answer = co_await request_(QStringLiteral("/connections/pair"), Json::object());
    } catch (...) {
    }
    // Must come before any member is used, as the sheet may have been closed during the wait.
    if (!*alive) co_return;
    if (answer) {
        pairing_ = std::move(answer);
        // Counted from the arrival of the answer: one that arrives at 12:00:00 is shown up to and
        // including 12:03:00. An answer without a link gets an expiry too, which pairingView then
        // ignores.
        expiry_ = clock_.nowInstant() + kPairingLifetime;
        armRepaint();
    } else {
        error_ = QStringLiteral("Could not create pairing link. Check the backend and your Wi-Fi.");
    }
    // Reset after success and failure alike, or the button would stay disabled.
    starting_ = false;
    rebuild();
}

// Keeps a one-second tick going by starting a new timer from each callback. The expiry is checked
// while the Wi-Fi content is built, so without the tick an expired link would stay until something
// else caused a rebuild.
void AddDeviceSheet::armRepaint() {
    repaint_ = timers_.start(std::chrono::seconds(1), [this] {
        // In Bluetooth mode the tick goes on but redraws nothing, so the Wi-Fi content stays
        // current after switching back.
        if (mode_ == u"wifi") rebuild();
        armRepaint();
    });
}

// Waits for a call the caller has already made and shows its refusal, if there is one. The first
// argument just selects the wording, so it has to match the call passed with it.
QCoro::Task<void> AddDeviceSheet::command(BluetoothCommand what, QCoro::Task<std::optional<BluetoothRefusal>> sent) {
    const auto alive = alive_;
    const std::optional<BluetoothRefusal> refusal = co_await std::move(sent);
    // Success changes nothing here; the visible change comes with the next state given to
    // setBluetooth.
    if (refusal && *alive) {
        // The text stays through later rebuilds until a mode change or a new pairing attempt
        // clears it.
        error_ = bluetoothFailureText(what, refusal->failure, refusal->reason);
        rebuild();
    }
}

// Replaces the content with one built from the current members. Callers update those first, since
// nothing is carried over from the old widgets.
void AddDeviceSheet::rebuild() {
    if (content_) {
        // Out of the tree at once, so nothing finds the old controls.
        content_->hide();
        content_->setParent(nullptr);
        // The rebuild may come from a click on a button inside this widget, so deletion waits for
        // the event loop instead of destroying the sender during its own signal.
        content_->deleteLater();
    }
    content_ = mode_ == u"bluetooth" ? bluetoothContent() : wifiContent();
    if (!error_.isEmpty()) {
        // Both builders return a widget that already has a layout, so the error can be appended as
        // its last line.
        content_->layout()->addWidget(named(
            ui::label(error_, {.pixelSize = 12, .colour = QColor::fromRgba(kErrorRed), .rounded = true}, content_),
            "device-error"));
    }
    modeHost_->addWidget(content_);
}

// Builds the Wi-Fi content from what pairingView decides: link, status and expiry notice each
// appear when set, while the instructions and the button are there every time.
QWidget* AddDeviceSheet::wifiContent() {
    const ui::GlassColours& c = ui::zivoTheme(this).glass;
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(10);
    column->addWidget(ui::label(QStringLiteral("1. Connect both devices to the same trusted Wi-Fi.\n"
                                               "2. Create a QR code, then scan it with the phone’s camera.\n"
                                               "3. Name your device and tap Connect on the phone."),
                                {.pixelSize = 13, .rounded = true, .lineHeight = 1.65}, content));
    const PairingView view = pairingView(pairing_, expiry_, clock_.nowInstant(), starting_);
    if (view.link) {
        // A link too long for a QR code still gets its text and copy button below.
        if (const auto matrix = encodeQr(view.link->toUtf8())) {
            auto* code = new QrCodeView(*matrix, content);
            code->setObjectName(QStringLiteral("pair-qr"));
            code->setAccessibleName(QStringLiteral("Pairing QR code"));
            column->addWidget(code, 0, Qt::AlignHCenter);
        }
        // The three minutes are fixed text that matches kPairingLifetime, 180 seconds; change the
        // two together.
        auto* note = named(ui::label(QStringLiteral("Single-use link · Expires in 3 minutes"),
                                     {.pixelSize = 11, .colour = grey(), .rounded = true}, content),
                           "pair-note");
        note->setAlignment(Qt::AlignHCenter);
        column->addWidget(note);
        auto* link = named(ui::label(*view.link, {.pixelSize = 11, .rounded = true}, content), "pair-link");
        link->setTextInteractionFlags(Qt::TextSelectableByMouse);
        link->setWordWrap(true);
        // A link without spaces still wraps inside the sheet.
        link->setMinimumWidth(1);
        // The layout then ignores the width the text would like, which for a long link could
        // exceed the sheet.
        link->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(link);
        auto* copy = ui::button(QStringLiteral("Copy pairing link"), {.kind = ui::ButtonKind::text, .textIsName = true},
                                content);
        copy->setObjectName(QStringLiteral("pair-copy"));
        copy->setIcon(ui::glyphIcon(ui::materialIconFamily(), glyph::kCopy, c.primary));
        // The link is copied into the handler, because the view is gone by the time of a click.
        QObject::connect(copy, &QPushButton::clicked, this,
                         [url = *view.link] { QGuiApplication::clipboard()->setText(url); });
        column->addWidget(copy, 0, Qt::AlignLeft);
    }
    if (view.status)
        column->addWidget(named(ui::label(*view.status, {.pixelSize = 12, .rounded = true}, content), "pair-status"));
    if (view.expired) {
        column->addWidget(named(ui::label(QStringLiteral("This QR code expired. Generate a new one."),
                                          {.pixelSize = 12, .rounded = true}, content),
                                "pair-expired"));
    }
    auto* button = ui::button(view.button, {.kind = ui::ButtonKind::filled, .textIsName = true}, content);
    button->setObjectName(QStringLiteral("pair-button"));
    button->setIcon(ui::glyphIcon(ui::materialIconFamily(), glyph::kQr, Qt::white));
    // Disabled while a request is under way, which prevents a second one from starting beside it.
    button->setEnabled(view.buttonEnabled);
    QObject::connect(button, &QPushButton::clicked, this,
                     [this] { runInBackground(pair(), QStringLiteral("pairing")); });
    column->addWidget(button, 0, Qt::AlignLeft);
    column->addWidget(ui::label(QStringLiteral("Multiple Wi-Fi remotes supported. Remotes can open apps and "
                                               "search Google. Your notes are not shared. Leave the phone page "
                                               "open to stay connected; guest networks or the computer’s firewall may "
                                               "block access."),
                                {.pixelSize = 11, .colour = grey(), .rounded = true, .lineHeight = 1.5}, content));
    return content;
}

// Builds one of two layouts below the shared texts: the linked device with a disconnect button, or
// the scan button with the devices found.
QWidget* AddDeviceSheet::bluetoothContent() {
    const ui::GlassColours& c = ui::zivoTheme(this).glass;
    const BluetoothView view = bluetoothView(bluetoothState_);
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(10);
    column->addWidget(ui::label(QStringLiteral("Connect one Bluetooth LE device at a time."),
                                {.pixelSize = 13, .weight = QFont::DemiBold, .rounded = true}, content));
    column->addWidget(ui::label(QStringLiteral("Use Wi-Fi for a phone or tablet remote. A Bluetooth link alone does "
                                               "not provide remote controls; compatible services or a companion "
                                               "app are required."),
                                {.pixelSize = 12, .colour = grey(), .rounded = true, .lineHeight = 1.5}, content));
    column->addWidget(named(ui::label(view.status, {.pixelSize = 12, .rounded = true}, content), "bluetooth-status"));
    // This includes a device that is still connecting, so an attempt can be called off with the
    // same button.
    if (view.device) {
        auto* row = new QWidget(content);
        row->setObjectName(QStringLiteral("bluetooth-device"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(
            ui::glyphLabel(glyph::kBluetoothConnected, {.size = 22, .colour = c.primary, .picture = true}, row));
        auto* words = new QVBoxLayout;
        words->addWidget(
            named(ui::label(view.device->name, {.pixelSize = 13, .weight = QFont::DemiBold, .rounded = true}, row),
                  "bluetooth-device-name"));
        words->addWidget(
            named(ui::label(view.device->subtitle, {.pixelSize = 11, .colour = grey(), .rounded = true}, row),
                  "bluetooth-device-subtitle"));
        line->addLayout(words, 1);
        QToolButton* unlink = new ui::IconButton(glyph::kLinkOff, QStringLiteral("Disconnect Bluetooth"),
                                                 {.flat = true, .colour = c.primary}, row);
        unlink->setObjectName(QStringLiteral("bluetooth-disconnect"));
        QObject::connect(unlink, &QToolButton::clicked, this, [this] {
            runInBackground(command(BluetoothCommand::disconnect, bluetooth_.disconnect()), QString());
        });
        line->addWidget(unlink);
        column->addWidget(row);
        // With a device present there is no scan button or list, in keeping with the limit of one
        // device at a time.
        return content;
    }
    auto* scan = ui::button(view.scanButton, {.kind = ui::ButtonKind::filled, .textIsName = true}, content);
    scan->setObjectName(QStringLiteral("bluetooth-scan"));
    scan->setIcon(ui::glyphIcon(ui::materialIconFamily(), glyph::kBluetoothSearching, Qt::white));
    // The handler keeps the scanning value its label was built from, so a click does what the
    // button says.
    QObject::connect(scan, &QPushButton::clicked, this, [this, scanning = view.scanning] {
        runInBackground(scanning ? command(BluetoothCommand::stopScan, bluetooth_.stopScan())
                                 : command(BluetoothCommand::scan, bluetooth_.scan()),
                        QString());
    });
    column->addWidget(scan, 0, Qt::AlignLeft);
    if (view.scanning) {
        auto* progress = new QProgressBar(content);
        progress->setObjectName(QStringLiteral("bluetooth-scanning"));
        // An empty range makes Qt show a busy indicator, since a scan has no measurable progress.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedHeight(3);
        column->addWidget(progress);
    }
    // Created without a parent, because the scroll area below takes ownership of it in setWidget.
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("bluetooth-nearby"));
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    for (const NearbyDevice& entry : view.nearby) {
        auto* line = new QHBoxLayout;
        auto* name = ui::label(QString(), {.pixelSize = 12, .rounded = true, .wraps = false}, list);
        // Lets the name shrink to the space beside the button instead of pushing the row wider.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Keeps the full name on the widget, as the text shown may be cut.
        name->setProperty("plain", entry.name);
        // Names wider than 240 pixels in this label's font end in an ellipsis.
        name->setText(name->fontMetrics().elidedText(entry.name, Qt::ElideRight, 240));
        line->addWidget(name, 1);
        auto* connect = ui::button(QStringLiteral("Connect"), {.kind = ui::ButtonKind::text, .textIsName = true}, list);
        // The id in the object name tells the rows' buttons apart, even when devices share a name.
        connect->setObjectName(QStringLiteral("bluetooth-connect-") + entry.id);
        // The id is copied, since entry belongs to a view that ends with this method.
        QObject::connect(connect, &QPushButton::clicked, this, [this, id = entry.id] {
            runInBackground(command(BluetoothCommand::connect, bluetooth_.connect(id)), QString());
        });
        line->addWidget(connect);
        rows->addLayout(line);
    }
    auto* scroll = new QScrollArea(content);
    scroll->setFrameShape(QFrame::NoFrame);
    // Makes the list follow the width of the scroll area; with the horizontal bar off, anything
    // wider could not be reached.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    // A long list scrolls within this height instead of stretching the sheet.
    scroll->setMaximumHeight(250);
    // Hidden when there are no devices, so the empty area takes up no room.
    scroll->setVisible(!view.nearby.empty());
    column->addWidget(scroll);
    return content;
}

}  // namespace zivo::devices
