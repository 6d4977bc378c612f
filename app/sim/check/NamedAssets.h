// The component fields whose text names something of the build (a clip, a sprite, an animator,
// a scene, a tag, layers, a model, a texture), so that the checker can make sure the named thing
// exists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace phcheck {

enum class NameKind {
    Clip,
    Sprite,
    Controller,
    ClipSet,
    Scene,
    Timeline,
    Tag,
    Layer,
    LayerMask,
    Model,    // a glTF file under the content folder, read as the desktop game reads it
    Texture,  // a material texture: textures/NAME.png
};

struct NamedField {
    const char* cls;    // the registered component class that declares the field
    const char* field;  // a string (or list of strings) field; an int one for layers and masks
    NameKind kind;
};

const std::vector<NamedField>& NamedFields();
// Rows of the table that name no registered class or field ("Image.sprite"): a renamed field
// would otherwise drop its check without a word.
std::vector<std::string> UnknownNamedFields();

// One of the tags of the game's table (Constant::KnownTags).
bool IsKnownTag(std::string_view tag);

}  // namespace phcheck
