#include "backend/tasks/find.h"

#include <gtest/gtest.h>

namespace zivo::tasks {
namespace {

using Titles = std::vector<std::string>;

struct FindCase {
    const char* name;
    Titles titles;
    Titles found;
};

std::ostream& operator<<(std::ostream& out, const FindCase& c) {
    return out << '"' << c.name << '"';
}

class FindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTest, PicksTheTitlesMeant) {
    const FindCase& c = GetParam();
    EXPECT_EQ(find(c.name, c.titles), c.found);
}

INSTANTIATE_TEST_SUITE_P(Cases, FindTest,
                         ::testing::Values(
                             // An equal title beats titles that merely hold the name.
                             FindCase{"buy milk", {"Buy milk and eggs", "BUY MILK"}, {"BUY MILK"}},
                             FindCase{"  Call Sam?! ", {"call sam", "Call Sam"}, {"call sam", "Call Sam"}},
                             FindCase{"milk", {"Buy milk", "Call Sam", "Milk the cow"}, {"Buy milk", "Milk the cow"}},
                             FindCase{"by milk", {"Call Sam", "Buy milk"}, {"Buy milk"}},
                             FindCase{"walk the dog", {"Buy milk", "Call Sam"}, {}}, FindCase{"milk", {}, {}},
                             // Equal ratios: the title later in alphabetical order, whatever the list order.
                             FindCase{"cats", {"hats", "bats"}, {"hats"}}, FindCase{"cats", {"bats", "hats"}, {"hats"}},
                             // The best title comes with every title of the same lower-case form.
                             FindCase{"cats", {"Hats", "bats", "hats"}, {"Hats", "hats"}},
                             FindCase{"crème", {"Crème brûlée"}, {"Crème brûlée"}},
                             FindCase{"CRÈME BRÛLÉE", {"crème brûlée"}, {"crème brûlée"}}));

}  // namespace
}  // namespace zivo::tasks
