/*
 * Formats a mouth position as text, with openness to two decimals.
 */
#include "app/buddy/model/mouth_shape.h"

namespace zivo::buddy {

QString MouthShape::toString() const {
    return QStringLiteral("MouthShape(%1, %2)").arg(visemeName(viseme)).arg(openness, 0, 'f', 2);
}

}  // namespace zivo::buddy
