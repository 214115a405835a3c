/*
 * Checks how a mail item gets a first name from its sender, and how a batch of items becomes one
 * delivery text with a short label. The batches are built from sender names alone, since the texts
 * depend on the number of items and on who sent them.
 */
#include "app/assistant/mail_item.h"

#include <gtest/gtest.h>

namespace zivo::assistant {
namespace {

// A name is cut at its first space and an address at the "@", so the dot in "anna.berg" stays.
// When nothing is left, "Someone" stands in.
TEST(MailItemTest, TheFirstNameComesFromTheSender) {
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("Anna Berg"), QStringLiteral("Anna")},
        {QStringLiteral("anna.berg@example.com"), QStringLiteral("anna.berg")},
        {QStringLiteral("  Ben  "), QStringLiteral("Ben")},
        {QString(), QStringLiteral("Someone")},
        {QStringLiteral("@example.com"), QStringLiteral("Someone")},
    };
    for (const auto& [from, first] : cases) {
        EXPECT_EQ(MailItem::of(QStringLiteral("k"), from, QString()).firstName, first) << from.toStdString();
    }
}

// The sender doubles as the key, so two mails from Anna share one key and must still count as two.
std::vector<MailItem> from(const QStringList& senders) {
    std::vector<MailItem> items;
    for (const QString& sender : senders) items.push_back(MailItem::of(sender, sender, QStringLiteral("Hi")));
    return items;
}

TEST(MailItemTest, TheDeliveryTextCountsAndNamesUpToThreeSenders) {
    const MailDeliveryText one = mailDeliveryText({MailItem::of("k", "Anna Berg", "  ")});
    EXPECT_EQ(one.text, QStringLiteral("New email"));
    EXPECT_EQ(one.label, QStringLiteral("Anna"));
    EXPECT_TRUE(one.single);

    // The number counts mails while the names are listed once each: two from Anna give "2" and a
    // single "Anna".
    EXPECT_EQ(mailDeliveryText(from({"Anna", "Anna"})).text, QStringLiteral("2 important emails, from Anna."));
    EXPECT_EQ(mailDeliveryText(from({"Anna", "Ben"})).text, QStringLiteral("2 important emails, from Anna and Ben."));
    const MailDeliveryText four = mailDeliveryText(from({"Anna", "Ben", "Cleo", "Dan"}));
    EXPECT_EQ(four.text, QStringLiteral("4 important emails, from Anna, Ben and Cleo and others."));
    EXPECT_EQ(four.label, QStringLiteral("4 emails"));
    EXPECT_FALSE(four.single);
}

}  // namespace
}  // namespace zivo::assistant
