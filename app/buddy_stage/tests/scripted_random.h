#pragma once

#include "app/buddy_stage/buddy_motion.h"

#include <deque>
#include <initializer_list>
#include <memory>

namespace zivo::buddy_stage {

// A random source that hands out the numbers it is given, in order, then 0.5
// for ever; copies of its source share the one sequence.
class ScriptedRandom {
public:
    explicit ScriptedRandom(std::deque<double> draws = {}) : draws_(std::make_shared<std::deque<double>>(draws)) {}

    void add(std::initializer_list<double> draws) { draws_->insert(draws_->end(), draws); }
    std::size_t left() const { return draws_->size(); }
    RandomSource source() const {
        return [draws = draws_] {
            if (draws->empty()) return 0.5;
            const double r = draws->front();
            draws->pop_front();
            return r;
        };
    }

private:
    std::shared_ptr<std::deque<double>> draws_;
};

}  // namespace zivo::buddy_stage
