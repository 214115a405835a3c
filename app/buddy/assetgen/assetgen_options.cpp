/*
 * Walks the arguments once as option and value pairs and stops at the first one it can't use,
 * returning a sentence instead of options.
 */
#include "app/buddy/assetgen/assetgen_options.h"

namespace zivo::buddy::assetgen {

AssetgenOptionsResult parseAssetgenOptions(const QStringList& arguments) {
    AssetgenOptions options;
    bool haveOut = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        const bool known = option == QLatin1String("--out") || option == QLatin1String("--sheet");
        if (!known) return {std::nullopt, QStringLiteral("unknown option ") + option};
        // Tested before the value is read, so an option at the very end never indexes past the
        // list.
        if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
            return {std::nullopt, option + QStringLiteral(" needs a value")};
        // Steps over the value; a repeated option keeps its last one.
        const QString value = arguments[++i];
        if (option == QLatin1String("--out")) {
            options.out = value;
            haveOut = true;
        } else {
            options.sheet = value;
        }
    }
    if (!haveOut) return {std::nullopt, QStringLiteral("--out DIR is required")};
    return {options, {}};
}

}  // namespace zivo::buddy::assetgen
