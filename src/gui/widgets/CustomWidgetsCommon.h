// Small helpers and the style enumerations shared by the custom widgets.
#pragma once

#include <QString>

namespace CustomWidgetsCommon {

// The smaller of two values; on a tie the first one.
int minimum(int a, int b);
double minimum(double a, double b);
// The larger of two values; on a tie the first one.
int maximum(int a, int b);
double maximum(double a, double b);
// Clamping is always minimum(maximum(v, low), high): with crossed limits
// the high limit wins.

// The widget set's group name in designers.
QString group();

} // namespace CustomWidgetsCommon

// How a node is joined to the next one.
enum PointerConnection {
    POINTER_CONNECTION_NOTHING = 0,
    POINTER_CONNECTION_LINE = 1,
    POINTER_CONNECTION_CURVE = 2,
    POINTER_CONNECTION_IN_CUBIC_HARD2 = 3,
    POINTER_CONNECTION_IN_CUBIC_HARD1 = 4,
    POINTER_CONNECTION_IN_CUBIC_MEDIUM = 5,
    POINTER_CONNECTION_IN_CUBIC_SOFT1 = 6,
    POINTER_CONNECTION_IN_CUBIC_SOFT2 = 7,
    POINTER_CONNECTION_OUT_CUBIC_HARD2 = 8,
    POINTER_CONNECTION_OUT_CUBIC_HARD1 = 9,
    POINTER_CONNECTION_OUT_CUBIC_MEDIUM = 10,
    POINTER_CONNECTION_OUT_CUBIC_SOFT1 = 11,
    POINTER_CONNECTION_OUT_CUBIC_SOFT2 = 12,
    POINTER_CONNECTION_UNKNOWN = 128
};

// Order kept among the nodes of a series.
enum PointerSort {
    POINTER_SORT_NOTHING = 0,
    POINTER_SORT_X = 1,
    POINTER_SORT_Y = 2,
    POINTER_SORT_UNKNOWN = 128
};

// Outline of a node pointer.
enum PointerShape {
    POINTER_SHAPE_CIRCLE = 0,
    POINTER_SHAPE_RECTANGLE = 1,
    POINTER_SHAPE_UNKNOWN = 128
};

// Edge of the drawing area a node is held to.
enum PointerLocking {
    POINTER_LOCKING_FREE = 0,
    POINTER_LOCKING_LEFT = 1,
    POINTER_LOCKING_RIGHT = 2,
    POINTER_LOCKING_TOP = 3,
    POINTER_LOCKING_BOTTOM = 4,
    POINTER_LOCKING_TOP_RIGHT = 5,
    POINTER_LOCKING_LEFT_BOTTOM = 6,
    POINTER_LOCKING_UNKNOWN = 128
};

// Directions in which a node may be dragged. (The spelling HOLIZONTAL is the
// name style sheets and forms use.)
enum PointerMovement {
    POINTER_MOVEMENT_FREE = 0,
    POINTER_MOVEMENT_VERTICAL_ONLY = 1,
    POINTER_MOVEMENT_HOLIZONTAL_ONLY = 2,
    POINTER_MOVEMENT_FIXED = 3,
    POINTER_MOVEMENT_UNKNOWN = 128
};
