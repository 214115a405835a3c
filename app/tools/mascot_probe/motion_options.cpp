/*
 * Turns the wandering motion's command-line options into a config and a source of random numbers.
 * Both functions return a variant that holds either the usable value or a refusal text for the
 * caller to print, and they stop at the first bad option. An option that is absent keeps its
 * default.
 */
#include "app/tools/mascot_probe/motion_options.h"

#include "app/tools/mascot_probe/probe_values.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace zivo::probe {

using buddy_stage::BuddyMotionConfig;
using buddy_stage::BuddyRoam;
using buddy_stage::RandomSource;

std::variant<BuddyMotionConfig, QString> motionConfigFrom(const ProbeArgs& args) {
    BuddyMotionConfig config;
    // Each row points into `config`, so the loop below writes a parsed number straight into its
    // field.
    const struct {
        const char* option;
        double* field;
    } numbers[] = {{"--speed", &config.speed}, {"--mischief", &config.mischiefSeconds}, {"--jitter", &config.jitter}};
    for (const auto& n : numbers) {
        if (const auto text = args.option(QString::fromLatin1(n.option))) {
            const auto value = parseNumber(*text);
            if (!value) return QString::fromLatin1(n.option) + QStringLiteral(" is not a number: ") + *text;
            *n.field = *value;
        }
    }
    if (const auto text = args.option(QStringLiteral("--roam"))) {
        const QStringList parts = text->split(QLatin1Char(','));
        std::vector<double> values;
        for (const QString& part : parts)
            if (const auto value = parseNumber(part)) values.push_back(*value);
        // Both counts are needed: "1,x,3" has three parts but two numbers, while "1,x,2,3" has
        // three numbers but four parts.
        if (parts.size() != 3 || values.size() != 3) return QStringLiteral("--roam is not L,R,H: ") + *text;
        config.roam = BuddyRoam{values[0], values[1], values[2]};
    }
    return config;
}

std::variant<RandomSource, QString> randomFrom(const ProbeArgs& args) {
    const auto text = args.option(QStringLiteral("--random"));
    // Without numbers every draw is the middle one, so that one input always
    // prints one answer.
    if (!text) return RandomSource([] { return 0.5; });
    // The list and the position are held by shared pointers, so copies of the lambda below draw
    // from one common sequence instead of each starting over.
    auto numbers = std::make_shared<std::vector<double>>();
    for (const QString& part : text->split(QLatin1Char(','))) {
        const auto value = parseNumber(part);
        if (!value || *value < 0 || *value > 1) return QStringLiteral("--random takes numbers from 0 to 1: ") + *text;
        numbers->push_back(*value);
    }
    return RandomSource([numbers, next = std::make_shared<std::size_t>(0)] {
        // With "0.2,0.9" the draws are 0.2, 0.9, 0.2 and so on, as position 2 wraps to 0. The list
        // is never empty here, because split yields at least one part and each part is either
        // stored or refused, so the remainder has a divisor of at least 1.
        const double r = (*numbers)[*next % numbers->size()];
        ++*next;
        return r;
    });
}

std::optional<bool> parseGaitWord(const QString& text) {
    if (text == QLatin1String("walk")) return false;
    if (text == QLatin1String("run")) return true;
    return std::nullopt;
}

}  // namespace zivo::probe
