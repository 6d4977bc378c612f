// What every part of the content checker works from: the content as the engine's loaders read
// it, each file's objects by path, the asset names of the build (clips, sprites, animators), and
// the list the findings go to. A finding is a DataError: file, object path, field, message.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/data/Content.h"

namespace ph {
class World;
}

namespace phcheck {

using Finding = ph::DataError;

// The names of the build's assets, and what loading them reported.
struct Assets {
    std::set<std::string, std::less<>> clips;    // the clip table's names
    std::set<std::string, std::less<>> sprites;  // the atlas's sprite names
    std::map<std::string, std::shared_ptr<const ph::AnimatorController>, std::less<>> controllers;
    std::map<std::string, std::shared_ptr<const ph::AnimationClipSet>, std::less<>> clipSets;
};

class CheckContext {
  public:
    // Loads the scenes and templates of `dir`; what the loader refuses becomes the first findings.
    explicit CheckContext(std::string dir);

    const std::string& dir() const { return dir_; }
    const std::shared_ptr<ph::ContentLibrary>& library() const { return library_; }
    // Every scene and template loaded without an error: the game can be built from them.
    bool loadedCleanly() const { return loadedCleanly_; }

    const std::vector<ph::ContentFileInfo>& files() const { return files_; }
    const ph::ContentFileInfo* scene(std::string_view name) const;
    const ph::ContentFileInfo* templateFile(std::string_view name) const;
    bool inBuild(std::string_view sceneName) const;
    // The component classes of every object at `path` in `file`; nullptr when it has none there.
    const std::vector<const ph::ClassInfo*>* classesAt(const ph::ContentFileInfo& file,
                                                       const std::string& path) const;
    // The scenes a template ends up built into: those that copy it or name it in a template
    // field, directly or through other templates.
    std::vector<const ph::ContentFileInfo*> scenesBuilding(const ph::ContentFileInfo& tmpl) const;
    // The path of a content file, for findings about a file that is missing.
    std::string contentPath(std::string_view relative) const;

    Assets assets;

    void report(std::string file, std::string objectPath, std::string field, std::string message);
    void report(Finding finding) { findings_.push_back(std::move(finding)); }
    const std::vector<Finding>& findings() const { return findings_; }

  private:
    std::string dir_;
    std::shared_ptr<ph::ContentLibrary> library_;
    bool loadedCleanly_ = false;
    std::vector<ph::ContentFileInfo> files_;
    std::vector<std::map<std::string, std::vector<const ph::ClassInfo*>, std::less<>>> paths_;
    std::vector<Finding> findings_;
};

// One concern each, in their own files; each adds what it finds to the context.
void LoadClipTable(CheckContext& ctx);    // audio/clips.json and the WAV files it names
void LoadSpriteAtlas(CheckContext& ctx);  // sprites/atlas.json
void LoadAnimators(CheckContext& ctx);    // animators/*.json
void CheckBindings(CheckContext& ctx);    // methods bound by name (buttons, interactions)
void CheckAnimationEvents(CheckContext& ctx);
void CheckNamedAssets(CheckContext& ctx);  // clips, sprites, animators, scenes named by fields
void CheckScenePaths(CheckContext& ctx);   // "/..." references into the scene a copy is built in
void CheckTagsAndLayers(CheckContext& ctx);
void CheckKeyTable(CheckContext& ctx);  // the desktop keys' HUD buttons
void CheckLevels(CheckContext& ctx);    // each level's end conditions, walked to on the mesh
// The hint entry of level `level` of `episode`, started in `world` from `scene`.
void CheckLevelHints(CheckContext& ctx, const ph::World& world, const ph::ContentFileInfo& scene,
                     int episode, int level, const std::string& levelName);

}  // namespace phcheck
