// Moving what points into one object tree over to another of the same shape: when a level puts
// its own house up in place of the scene's, the scene's references into the old house (its doors,
// its rooms) lead to the objects of the same path in the new one.
#pragma once

namespace ph {

class World;
class GameObject;

// Every reference field of every component of `world` (outside both trees) that leads to `from`
// or an object below it, or to a component on one, is pointed at the object of the same path
// below `to` (for a component reference, that object's first component of the field's class).
// One whose path `to` lacks is cleared, with a warning naming the component, field and path.
// Returns how many references were moved.
int RetargetReferences(World& world, const GameObject& from, GameObject& to);

}  // namespace ph
