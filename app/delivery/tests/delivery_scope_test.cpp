/*
 * Checks that a DeliveryScope makes its controller reachable by walking up from widgets: of finds
 * it from a child added after the scope was built, read from the wrapped view itself, and read
 * throws logic_error from an unrelated widget.
 */
#include "app/delivery/delivery_scope.h"

#include "app/delivery/reminder_delivery_controller.h"
#include "app/delivery/testing/delivery_harness.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zivo::delivery {
namespace {

TEST(DeliveryScope, ViewsBelowItFindTheControllerAndViewsOutsideItFail) {
    testing::DeliveryHarness h;
    QWidget outside;
    auto* view = new QWidget;
    DeliveryScope scope(h.controller(), view);
    auto* nested = new QWidget(view);
    EXPECT_EQ(&DeliveryScope::of(nested), &h.controller());
    EXPECT_EQ(&DeliveryScope::read(view), &h.controller());
    EXPECT_THROW(DeliveryScope::read(&outside), std::logic_error);
}

}  // namespace
}  // namespace zivo::delivery
