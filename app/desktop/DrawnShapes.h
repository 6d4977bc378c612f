// How flat marks are drawn: pulled toward the viewer in depth, so that one lying on a floor never
// fights the floor. (Where a mark standing for a trigger sits is the draw list's placement.)
#pragma once

namespace phdesk {

// Flat marks (planes) are drawn with this depth offset toward the viewer (glPolygonOffset's slope
// factor and units), so a mark coplanar with a floor or a wall wins over it at every distance.
inline constexpr float kFlatMarkSlopeFactor = -1;
inline constexpr float kFlatMarkUnits = -2;

}  // namespace phdesk
