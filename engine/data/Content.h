// Content loaded from a content/ folder: the build list of scenes, scene files and templates as
// JSON, checked against the component registry when loaded. Every error names the file, the
// object path and the field.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/World.h"

namespace ph {

struct DataError {
    std::string file;        // path of the file, as given
    std::string objectPath;  // "House/Kitchen/Fridge", empty for file-level errors
    std::string field;       // "Spinner.speed", "position", "scenes[2]"…, may be empty
    std::string message;
    std::string text() const;  // "file: path: field: message"
};

// The content as the loader read it, for tools that check what it names (the content checker):
// one record per scene and template file.
struct ContentObjectInfo {
    std::string path;              // from the top of its file ("House/Kitchen/Fridge")
    std::string tag = "Untagged";  // as it will be built
    int layer = 0;
    bool tagWritten = false;    // this file gives the tag here (not a template it copies)
    bool layerWritten = false;  // this file gives the layer here
    std::vector<const ClassInfo*> classes;  // its components' classes, a template copy's first
};

// One field value a file writes: on a component of one of its own objects, or in an override.
struct ContentSettingInfo {
    std::string objectPath;
    const ClassInfo* cls = nullptr;  // the component's class
    int component = -1;  // index among the object's "components" in the file; -1: an override
    const FieldInfo* field = nullptr;
    std::string label;  // "Button.onClickMethods", as errors name the field
    // The value as text, one per list element (one for a scalar): a string or template name as
    // written, a reference's path, a number's digits; "" for null.
    std::vector<std::string> values;
};

struct ContentFileInfo {
    std::string name;  // the scene's or the template's name
    std::string file;
    bool isTemplate = false;
    std::vector<ContentObjectInfo> objects;    // depth first, template copies expanded
    std::vector<ContentSettingInfo> settings;  // in file order; a copy's are in its template's file
    std::vector<std::string> templates;        // templates it builds: copies and template fields
};

struct ObjectDesc;

// Where a scene or template sets a text field, and to what: the name of a file it points at.
struct FieldUse {
    std::string file;
    std::string objectPath;
    std::string field;  // "Animator.controller"
    std::string value;
};

// Loaded, checked content; builds scenes and template copies into a world.
class ContentLibrary final : public ContentProvider {
  public:
    ContentLibrary();
    ~ContentLibrary() override;

    // Reads `dir`/build.json, every scene it lists (`dir`/scenes/NAME.json) and every template
    // (`dir`/templates/*.json). Returns the errors found; the library is usable only when empty.
    std::vector<DataError> load(const std::string& dir);
    // Adds one scene or template from JSON text (tests, tools); errors as for load().
    std::vector<DataError> addScene(const std::string& name, const std::string& json,
                                    const std::string& file = "");
    std::vector<DataError> addTemplate(const std::string& name, const std::string& json,
                                       const std::string& file = "");
    // Re-checks references across the whole library (templates named by fields and instances).
    std::vector<DataError> check() const;
    // Every scene (by name), then every template (by name), as parsed.
    std::vector<ContentFileInfo> describe() const;
    // Every text value the scenes and templates give `field` of class `cls` (or of a class
    // derived from it), instance overrides included.
    std::vector<FieldUse> textFieldUses(const ClassInfo& cls, std::string_view field) const;

    const std::string& directory() const { return dir_; }
    const std::vector<std::string>& buildList() const override { return buildList_; }
    void setBuildList(std::vector<std::string> scenes) { buildList_ = std::move(scenes); }
    bool hasScene(const std::string& name) const { return scenes_.count(name) != 0; }
    bool hasTemplate(const std::string& name) const { return templates_.count(name) != 0; }

    bool buildScene(World& world, const std::string& name) override;
    GameObject* instantiate(World& world, const TemplateRef& tmpl, GameObject* parent) override;

    struct FileDesc;

  private:
    std::vector<DataError> parseFile(const std::string& file, const std::string& json,
                                     bool isTemplate, std::unique_ptr<FileDesc>& out) const;

    std::string dir_;
    std::vector<std::string> buildList_;
    std::map<std::string, std::unique_ptr<FileDesc>, std::less<>> scenes_;
    std::map<std::string, std::unique_ptr<FileDesc>, std::less<>> templates_;
};

// A check of files in the content folder that another part of the engine reads on its own
// (animator controllers, the clip table, timelines). load() runs every registered check after
// the scenes and templates, so bad data is refused when the folder loads, not when first used.
using ContentCheck = std::function<std::vector<DataError>(const ContentLibrary& content)>;
void AddContentCheck(ContentCheck check);

// Resolves the content folder: an explicit one, else PH_CONTENT_DIR from the environment, else
// the source tree's content/.
std::string DefaultContentDir();

}  // namespace ph
