/*
 * Checks on which thread the handler of a yield runs and that a queued yield is lost with its
 * receiver. The fixture holds the receiver by pointer so that a test can destroy it early, and the
 * handler records its calls in a list.
 */
#include "host/front/zivo_front.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace zivo::host {
namespace {

using Yield = std::pair<std::optional<QString>, std::optional<QString>>;

// A receiver on the test's thread and the yields its handler was given.
struct YieldsFixture : ::testing::Test {
    std::unique_ptr<QObject> receiver = std::make_unique<QObject>();
    std::vector<Yield> yields;
    ZivoFront front{*receiver, [this](const std::optional<QString>& target, const std::optional<QString>& permission) {
                        yields.emplace_back(target, permission);
                    }};
};

TEST_F(YieldsFixture, OnTheReceiversThreadTheHandlerRunsBeforeTheYieldReturns) {
    front.yieldTo(QStringLiteral("gedit"), QStringLiteral("microphone"));
    front.yieldTo(std::nullopt, std::nullopt);
    EXPECT_EQ(yields, (std::vector<Yield>{{QStringLiteral("gedit"), QStringLiteral("microphone")},
                                          {std::nullopt, std::nullopt}}));
}

TEST_F(YieldsFixture, FromAnotherThreadItRunsOnTheReceiversThreadUnlessTheReceiverWentFirst) {
    // After join() the yield is only queued, because this thread has not processed events yet; the
    // list fills at processEvents().
    std::thread([this] { front.yieldTo(QStringLiteral("gedit"), std::nullopt); }).join();
    EXPECT_TRUE(yields.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(yields, (std::vector<Yield>{{QStringLiteral("gedit"), std::nullopt}}));

    std::thread([this] { front.yieldTo(QStringLiteral("firefox-esr"), std::nullopt); }).join();
    // Destroying the receiver discards the events posted to it, so the second yield never arrives
    // and the count stays at one.
    receiver.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(yields.size(), 1u);
}

}  // namespace
}  // namespace zivo::host
