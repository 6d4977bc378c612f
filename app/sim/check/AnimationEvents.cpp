// Animation events: a state's or clip's events call methods by name on the components of the
// object the Animator (or legacy Animation) sits on, so each one must have a receiver there.
#include <set>

#include "app/sim/check/CheckContext.h"
#include "app/sim/check/Receivers.h"
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"

namespace phcheck {

namespace {

// Serves controllers and clip sets alike, since both hold their states as the same type; findings
// land on the setting that names the asset, not on the asset file.
void CheckStates(CheckContext& ctx, const ph::ContentFileInfo& file,
                 const ph::ContentSettingInfo& s, const std::string& assetFile,
                 const std::vector<ph::AnimationStateDesc>& states) {
    const auto* classes = ctx.classesAt(file, s.objectPath);
    if (!classes) return;
    std::set<std::string> reported;
    for (const ph::AnimationStateDesc& state : states)
        for (const ph::AnimationEventDesc& e : state.events) {
            const std::string why = MissingMethod(*classes, e.function, s.objectPath);
            // A name is recorded only once it proves missing, so if Walk and Run both call an
            // absent Step, one finding appears, naming Walk.
            if (why.empty() || !reported.insert(e.function).second) continue;
            ctx.report(file.file, s.objectPath, s.label,
                       "the event '" + e.function + "' of '" + state.name + "' in " + assetFile +
                           ": " + why);
        }
}

}  // namespace

// Needs LoadAnimators to have filled ctx.assets first; with empty maps each lookup misses and
// nothing is reported.
void CheckAnimationEvents(CheckContext& ctx) {
    // Settings are matched by descriptor address, so a field of the same name on an unrelated
    // class does not count.
    const ph::FieldInfo* controller = ph::Animator::StaticClass().findField("controller");
    const ph::FieldInfo* clipSet = ph::Animation::StaticClass().findField("clipSet");
    for (const ph::ContentFileInfo& file : ctx.files())
        for (const ph::ContentSettingInfo& s : file.settings) {
            // Guards the values[0] reads below.
            if (s.values.size() != 1) continue;
            if (s.field == controller) {
                auto it = ctx.assets.controllers.find(s.values[0]);
                // A name that did not load, or loaded as the other kind, is passed over here.
                if (it != ctx.assets.controllers.end())
                    CheckStates(ctx, file, s, it->second->file, it->second->states);
            } else if (s.field == clipSet) {
                auto it = ctx.assets.clipSets.find(s.values[0]);
                if (it != ctx.assets.clipSets.end())
                    CheckStates(ctx, file, s, it->second->file, it->second->clips);
            }
        }
}

}  // namespace phcheck
