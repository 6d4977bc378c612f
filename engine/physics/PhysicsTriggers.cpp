// Trigger and collision tracking: the step's overlapping trigger pairs (from the broadphase,
// tested exactly) and new contacts, merged with the last step's into enter, stay, exit and
// collision hooks, then delivered to every component of the objects involved.
#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"

namespace ph {

namespace {

uint32_t HookBitOf(TriggerEvent::Kind k) {
    switch (k) {
        case TriggerEvent::Enter:
            return kHookTriggerEnter;
        case TriggerEvent::Stay:
            return kHookTriggerStay;
        case TriggerEvent::Exit:
            return kHookTriggerExit;
        case TriggerEvent::Contact:
            return kHookCollisionEnter;
    }
    return kHookAll;
}

// Whether a component of the collider's object overrides OnTriggerStay.
bool WantsStay(const Collider* collider) {
    if (!collider) return false;
    for (const auto& c : collider->gameObject().components())
        if (c->hooks() & kHookTriggerStay) return true;
    return false;
}

const char* HookName(TriggerEvent::Kind k) {
    switch (k) {
        case TriggerEvent::Enter:
            return "OnTriggerEnter";
        case TriggerEvent::Stay:
            return "OnTriggerStay";
        case TriggerEvent::Exit:
            return "OnTriggerExit";
        case TriggerEvent::Contact:
            return "OnCollisionEnter";
    }
    return "";
}

}  // namespace

void PhysicsWorld::Impl::collectContacts() {
    struct Touch {
        uint64_t key;
        btPersistentManifold* m;
    };
    std::vector<Touch> touches;
    for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        PhysicsBody* a = BodyOf(m->getBody0());
        PhysicsBody* b = BodyOf(m->getBody1());
        if (!a || !b || !a->live || !b->live) continue;
        touches.push_back({PairKey(a->serial, b->serial), m});
    }
    std::sort(touches.begin(), touches.end(),
              [](const Touch& x, const Touch& y) { return x.key < y.key; });
    std::vector<uint64_t> now;
    for (const Touch& t : touches) {
        if (!now.empty() && now.back() == t.key) continue;
        now.push_back(t.key);
        if (std::binary_search(contactPairs.begin(), contactPairs.end(), t.key)) continue;
        PhysicsBody* a = BodyOf(t.m->getBody0());
        PhysicsBody* b = BodyOf(t.m->getBody1());
        const btManifoldPoint& p = t.m->getContactPoint(0);
        float speed = (a->preStepVelocity - b->preStepVelocity).magnitude();
        Vec3 normalOnB = V(p.m_normalWorldOnB);  // points from B toward A
        TriggerEvent e{TriggerEvent::Contact, a->collider, b->collider, {}, {}};
        e.forA = {b->collider, b->object, V(p.getPositionWorldOnB()), normalOnB, speed};
        e.forB = {a->collider, a->object, V(p.getPositionWorldOnA()), -normalOnB, speed};
        events.push_back(std::move(e));
    }
    contactPairs.swap(now);
}

void PhysicsWorld::Impl::collectTriggers() {
    const uint64_t step = stepIndex;
    std::vector<uint64_t> now;
    btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        PhysicsBody* a = BodyOf(pairs[i].m_pProxy0);
        PhysicsBody* b = BodyOf(pairs[i].m_pProxy1);
        if (!a || !b || !a->live || !b->live || !(a->isTrigger || b->isTrigger)) continue;
        uint64_t key = PairKey(a->serial, b->serial);
        // The pair remembers its last test in Bullet's spare per-pair word: the step it was
        // made in and the result. Retested only when either body changed since.
        auto tested = static_cast<uint64_t>(static_cast<uint32_t>(pairs[i].m_internalTmpValue));
        uint64_t testedStep = tested >> 1;
        bool overlap = (tested & 1) != 0;
        if (testedStep == 0 || a->changed > testedStep || b->changed > testedStep) {
            overlap = BodiesOverlap(*a, *b);
            pairs[i].m_internalTmpValue =
                static_cast<int>(static_cast<uint32_t>((step << 1) | (overlap ? 1 : 0)));
        }
        if (overlap) now.push_back(key);
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    // Merge the sorted old and new sets: enter, stay, exit in pair order.
    size_t i = 0, j = 0;
    while (i < triggerPairs.size() || j < now.size()) {
        uint64_t key;
        TriggerEvent::Kind kind;
        if (j == now.size() || (i < triggerPairs.size() && triggerPairs[i] < now[j])) {
            key = triggerPairs[i++];
            kind = TriggerEvent::Exit;
        } else if (i == triggerPairs.size() || now[j] < triggerPairs[i]) {
            key = now[j++];
            kind = TriggerEvent::Enter;
        } else {
            key = now[j++];
            ++i;
            kind = TriggerEvent::Stay;
        }
        auto a = bySerial.find(KeyLow(key));
        auto b = bySerial.find(KeyHigh(key));
        if (a == bySerial.end() || b == bySerial.end()) continue;
        events.push_back({kind, a->second->collider, b->second->collider, {}, {}});
    }
    triggerPairs.swap(now);
}

void PhysicsWorld::Impl::call(Component& c, const TriggerEvent& e, Collider& other,
                              const Collision& col) {
    try {
        switch (e.kind) {
            case TriggerEvent::Enter:
                c.OnTriggerEnter(other);
                break;
            case TriggerEvent::Stay:
                c.OnTriggerStay(other);
                break;
            case TriggerEvent::Exit:
                c.OnTriggerExit(other);
                break;
            case TriggerEvent::Contact:
                c.OnCollisionEnter(col);
                break;
        }
    } catch (const std::exception& ex) {
        Log::Error(c.classInfo().name() + "." + HookName(e.kind) + " on '" + c.gameObject().name() +
                   "' threw: " + ex.what());
    } catch (...) {
        Log::Error(c.classInfo().name() + "." + HookName(e.kind) + " on '" + c.gameObject().name() +
                   "' threw an unknown exception");
    }
}

// Every component of the receiver's object that overrides the hook, enabled or not, while the
// object is active (a Destroy inside an earlier hook of the step takes effect at the end of the
// frame).
void PhysicsWorld::Impl::sendTo(const Ref<Collider>& self, const Ref<Collider>& other,
                                const TriggerEvent& e, const Collision& col) {
    Collider* me = self.get();
    if (!me || !other) return;
    GameObject& go = me->gameObject();
    if (!go.activeInHierarchy()) return;
    // The component list may change inside a hook: walk a copy of their ids.
    constexpr size_t kInline = 16;
    ObjectId inlineIds[kInline];
    std::vector<ObjectId> moreIds;
    const uint32_t hook = HookBitOf(e.kind);
    const auto& components = go.components();
    ObjectId* ids = inlineIds;
    if (components.size() > kInline) {
        moreIds.resize(components.size());
        ids = moreIds.data();
    }
    size_t n = 0;
    for (const auto& c : components)
        if (c->hooks() & hook) ids[n++] = c->id();
    for (size_t i = 0; i < n; ++i) {
        ObjectId id = ids[i];
        auto* c = static_cast<Component*>(ObjectRegistry::get(id));
        Collider* o = other.get();
        if (!c || !o) continue;
        call(*c, e, *o, col);
    }
}

void PhysicsWorld::Impl::deliver(bool trace) {
    std::vector<TriggerEvent> list;
    list.swap(events);
    for (const TriggerEvent& e : list) {
        if (!e.a || !e.b) continue;
        if (trace && e.kind != TriggerEvent::Stay) {
            const char* what = e.kind == TriggerEvent::Enter  ? "enter"
                               : e.kind == TriggerEvent::Exit ? "exit"
                                                              : "collision";
            world.trace()
                .event(e.kind == TriggerEvent::Contact ? "collision" : "trigger")
                .str("event", what)
                .str("a", e.a->gameObject().name())
                .str("b", e.b->gameObject().name());
        }
        if (e.kind == TriggerEvent::Stay) {
            // Most resting pairs (a trigger on a floor) have no one listening: skip them
            // without walking the receivers' components twice.
            const bool aHears = WantsStay(e.a.get()), bHears = WantsStay(e.b.get());
            if (aHears) sendTo(e.a, e.b, e, e.forA);
            if (bHears) sendTo(e.b, e.a, e, e.forB);
            continue;
        }
        sendTo(e.a, e.b, e, e.forA);
        sendTo(e.b, e.a, e, e.forB);
    }
}

}  // namespace ph
