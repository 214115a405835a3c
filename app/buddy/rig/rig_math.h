#pragma once

#include <QPointF>

namespace zivo::buddy {

// Rig angles: a denotes the direction (sin a, cos a) with y down, so 0 points
// straight down and pi/2 towards +x.
struct RigMath {
    // x reduced into (-pi, pi].
    static double wrap(double x);
    // From a towards b along the shorter arc.
    static double lerpAngle(double a, double b, double t);
    static QPointF dir(double a);
    // The rig angle of the direction from p to q.
    static double angleOf(QPointF p, QPointF q);
    // p turned the way a positive canvas rotation turns it.
    static QPointF rotate(QPointF p, double a);
    static double length(QPointF p);
};

struct IkResult {
    double upperAngle = 0;
    double lowerAngle = 0;
    QPointF middle;
};

// The closest the two-bone chain's ends come: its middle joint never folds
// tighter than 2.7 radians from straight.
double twoBoneMinReach(double upper, double lower);

// Two bones from `root` towards `target`; the sign of `bend` chooses the side
// the middle joint bends to. A target out of reach, too near or at the root
// still gives a finite answer: the chain points along the line to the target.
IkResult twoBoneIk(QPointF root, QPointF target, double upper, double lower, double bend);

}  // namespace zivo::buddy
