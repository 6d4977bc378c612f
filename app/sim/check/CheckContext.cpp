// Loading the content for the checks and looking things up in it.
#include "app/sim/check/CheckContext.h"

#include <algorithm>
#include <filesystem>

namespace phcheck {

CheckContext::CheckContext(std::string dir)
    : dir_(std::move(dir)), library_(std::make_shared<ph::ContentLibrary>()) {
    auto errors = library_->load(dir_);
    loadedCleanly_ = errors.empty();
    for (Finding& e : errors) report(std::move(e));
    files_ = library_->describe();
    // Runs parallel to files_: paths_[i] belongs to files_[i]. Neither changes size after the
    // constructor, so pointers into them last as long as the context.
    paths_.resize(files_.size());
    for (size_t i = 0; i < files_.size(); ++i)
        for (const ph::ContentObjectInfo& o : files_[i].objects) {
            // Objects of one file may share a path; their classes are then joined in one list. An
            // object without components still gets an entry, an empty one.
            auto& classes = paths_[i][o.path];
            classes.insert(classes.end(), o.classes.begin(), o.classes.end());
        }
}

const ph::ContentFileInfo* CheckContext::scene(std::string_view name) const {
    for (const auto& f : files_)
        if (!f.isTemplate && f.name == name) return &f;
    return nullptr;
}

const ph::ContentFileInfo* CheckContext::templateFile(std::string_view name) const {
    for (const auto& f : files_)
        if (f.isTemplate && f.name == name) return &f;
    return nullptr;
}

// A listed name may still have no loaded scene, so callers pair this with scene().
bool CheckContext::inBuild(std::string_view sceneName) const {
    const auto& list = library_->buildList();
    return std::find(list.begin(), list.end(), sceneName) != list.end();
}

const std::vector<const ph::ClassInfo*>* CheckContext::classesAt(const ph::ContentFileInfo& file,
                                                                 const std::string& path) const {
    // The index comes from the address, so `file` must be an element of files_ itself, as scene()
    // returns it, not a copy.
    const auto index = static_cast<size_t>(&file - files_.data());
    if (index >= files_.size()) return nullptr;
    auto it = paths_[index].find(path);
    return it == paths_[index].end() ? nullptr : &it->second;
}

// Walks from the template up to whatever names it: if scene S names template B and B names A,
// asking for A queues B, then finds S.
std::vector<const ph::ContentFileInfo*> CheckContext::scenesBuilding(
    const ph::ContentFileInfo& tmpl) const {
    std::vector<const ph::ContentFileInfo*> scenes;
    // Each template is queued once, so templates that name each other cannot loop forever.
    std::set<std::string> seen{tmpl.name};
    std::vector<std::string> pending{tmpl.name};
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        for (const auto& f : files_) {
            if (std::find(f.templates.begin(), f.templates.end(), name) == f.templates.end())
                continue;
            if (!f.isTemplate) {
                // A scene can name several templates of the chain, but is listed once.
                if (std::find(scenes.begin(), scenes.end(), &f) == scenes.end())
                    scenes.push_back(&f);
            } else if (seen.insert(f.name).second) {
                pending.push_back(f.name);
            }
        }
    }
    return scenes;
}

std::string CheckContext::contentPath(std::string_view relative) const {
    // An absolute `relative` would replace dir_ instead of extending it.
    return (std::filesystem::path(dir_) / relative).string();
}

void CheckContext::report(std::string file, std::string objectPath, std::string field,
                          std::string message) {
    findings_.push_back(
        {std::move(file), std::move(objectPath), std::move(field), std::move(message)});
}

}  // namespace phcheck
