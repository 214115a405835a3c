// The buddy's deliveries the mail and memory rooms hand to the window, and
// reading mail aloud.
#include "app/backend_link/json_fields.h"
#include "app/base/background_task.h"
#include "app/home/home_startup.h"
#include "app/home/rooms.h"
#include "app/home/startup_rules.h"

namespace zivo::home {

namespace {

// Half an hour, used both as the delay given to the delivery and as the timer's real length.
constexpr auto kLater = std::chrono::seconds(1800);

}  // namespace

// The id is the prefix and the clock's tick count, so a delivery brought back later gets a new id
// and deliveryChanged() takes it as a new one.
QString HomeStartup::deliveryId(const char* prefix) const {
    const auto micros = ports_.clock.nowInstant().time_since_epoch().count();
    return QString::fromLatin1(prefix) + QString::number(micros);
}

// The list owns each timer until dispose() clears it.
void HomeStartup::bringBackLater(std::chrono::seconds delay, std::function<void()> again) {
    laterTimers_.push_back(ports_.timers.start(delay, std::move(again)));
}

// The chat line needs a mounted window, but the delivery is opened either way.
void HomeStartup::deliverMail(std::vector<assistant::MailItem> items) {
    if (items.empty()) return;
    const assistant::MailDeliveryText text = assistant::mailDeliveryText(items);
    if (mounted()) {
        ports_.home.addMessage({QStringLiteral("Zivo"), mailChatLine(items), QStringLiteral("Mail")});
    }
    // Set only for a single mail. It decides whether "Read" reads that mail or the list, and
    // whether the dismiss button teaches the mail room or just closes.
    const std::optional<QString> key = text.single ? std::optional(items.front().key) : std::nullopt;
    HomeDelivery delivery;
    delivery.id = deliveryId("mail-");
    delivery.title = text.label;
    delivery.line = mailSpokenLine(items, ports_.home.state().allowPrivateSpeech);
    delivery.heading = QStringLiteral("New mail");
    delivery.icon = HomeDelivery::Icon::unreadMail;
    delivery.primaryLabel = QStringLiteral("Read");
    delivery.primary = [this, key] { return readMail(key); };
    delivery.laterLabel = QStringLiteral("Later");
    delivery.laterDelay = kLater;
    // The items are copied into both closures because they are needed long after this call has
    // ended. They come back through the mail controller, not by a direct call of this method.
    delivery.later = [this, items] { bringBackLater(kLater, [this, items] { ports_.mail.deliver(items); }); };
    if (key) {
        delivery.dismissLabel = QStringLiteral("Not important");
        delivery.dismiss = [this, key] { return ports_.mail.teach(*key, false); };
        delivery.dismissReply = QStringLiteral("Got it. I’ll keep those quiet.");
    } else {
        delivery.dismissLabel = QStringLiteral("Dismiss");
        delivery.dismissReply = QStringLiteral("Okay!");
    }
    delivery.primaryReply = QStringLiteral("Here it is!");
    delivery.laterReply = QStringLiteral("Okay, I’ll tell you later.");
    ports_.surroundings.openDelivery(std::move(delivery));
}

// Sends {"op": "read", "key": ...} for one mail and {"op": "list"} without a key. If the call
// throws, the reply keeps its preset apology, which is then shown and spoken like any answer.
QCoro::Task<void> HomeStartup::readMail(std::optional<QString> key) {
    Json action = Json::object();
    if (key) {
        action["op"] = "read";
        action["key"] = json::fromQString(*key);
    } else {
        action["op"] = "list";
    }
    QString reply = QStringLiteral("I couldn’t read that email.");
    bool privateText = false;
    try {
        const Json answer = co_await ports_.mail.act(std::move(action));
        reply = assistant::textAt(answer, "reply");
        privateText = assistant::isTrueAt(answer, "private");
    } catch (...) {
    }
    co_await mailNotice(reply, privateText);
}

// The text is in the chat before it is spoken, so it stays readable when speech fails. An empty
// text gives neither.
QCoro::Task<void> HomeStartup::mailNotice(QString text, bool privateText) {
    if (text.isEmpty() || !mounted()) co_return;
    ports_.home.addMessage({QStringLiteral("Zivo"), text, QStringLiteral("Mail")});
    try {
        co_await ports_.home.say(text, false, privateText);
    } catch (...) {
    }
}

void HomeStartup::deliverMemoryEvening(Json items) {
    // Ranking can leave nothing to show, so the check is made on the ranked list.
    const Json ranked = ports_.memory.topItems(items);
    if (!ranked.is_array() || ranked.empty()) return;
    HomeDelivery delivery;
    delivery.id = deliveryId("memory-");
    delivery.title = QStringLiteral("Today");
    delivery.line = memoryEveningLine(ranked, ports_.home.state().allowPrivateSpeech);
    delivery.heading = QStringLiteral("Important today");
    delivery.icon = HomeDelivery::Icon::openBook;
    delivery.primaryLabel = QStringLiteral("Open");
    delivery.primary = [this]() -> QCoro::Task<void> {
        ports_.workspace.openRoom(room::kMemory);
        ports_.surroundings.showMainWindow();
        co_return;
    };
    delivery.laterLabel = QStringLiteral("Later");
    delivery.laterDelay = kLater;
    // Keeps the unranked items, so they are ranked again when the delivery comes back.
    delivery.later = [this, items] { bringBackLater(kLater, [this, items] { deliverMemoryEvening(items); }); };
    delivery.dismissLabel = QStringLiteral("Dismiss");
    delivery.primaryReply = QStringLiteral("Here they are!");
    delivery.laterReply = QStringLiteral("Okay, later.");
    ports_.surroundings.openDelivery(std::move(delivery));
}

}  // namespace zivo::home
