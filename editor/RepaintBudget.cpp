#include "editor/RepaintBudget.h"

#include <algorithm>
#include <vector>

namespace {

juce::int64 areaOf(juce::Rectangle<int> r)
{
    return juce::int64(r.getWidth()) * r.getHeight();
}

} // namespace

struct RepaintBudget::Core {
    explicit Core(juce::Component& l) : layers(l) {}

    juce::int64 costOf(const juce::Component& component) const
    {
        const juce::Rectangle<int> area =
            layers.getLocalArea(component.getParentComponent(), component.getBounds())
                .getIntersection(layers.getLocalBounds());
        juce::int64 cost = areaOf(area);
        bool drawnOverPanel = false;
        for (auto* child : layers.getChildren()) {
            if (child == &component)
                drawnOverPanel = true;
            if (child->isVisible())
                cost += areaOf(child->getBounds().getIntersection(area));
        }
        if (!drawnOverPanel)
            cost += areaOf(area);
        return cost;
    }

    void wait(Gate* gate)
    {
        if (std::find(waiting.begin(), waiting.end(), gate) == waiting.end())
            waiting.push_back(gate);
    }

    void forget(Gate* gate) { waiting.erase(std::remove(waiting.begin(), waiting.end(), gate), waiting.end()); }

    void serve();

    juce::Component& layers;
    bool inTick = false;
    std::vector<Gate*> waiting; // in the order their changes came
    juce::int64 pool = kBurst;  // what the allowance has left to pay
};

class RepaintBudget::Gate : public juce::CachedComponentImage {
public:
    Gate(juce::Component& c, std::function<PictureKey()> p, std::weak_ptr<Core> k)
        : component(c), picture(std::move(p)), core(std::move(k)), shown(picture())
    {
    }
    ~Gate() override
    {
        if (auto k = core.lock())
            k->forget(this);
    }

    void paint(juce::Graphics& g) override { component.paintEntireComponent(g, false); }
    bool invalidateAll() override { return request(); }
    bool invalidate(const juce::Rectangle<int>&) override { return request(); }
    void releaseResources() override {}

    // Whether the picture differs from the one last let through.
    bool changed() const { return picture() != shown; }

    // Lets the held repaint through.
    void release()
    {
        shown = picture();
        credit = 0;
        releasing = true;
        component.repaint();
        releasing = false;
    }

    juce::Component& component;
    juce::int64 credit = 0;

private:
    bool request()
    {
        auto k = core.lock();
        if (k == nullptr || !k->inTick || releasing) {
            shown = picture();
            return true;
        }
        if (changed())
            k->wait(this);
        return false;
    }

    std::function<PictureKey()> picture;
    std::weak_ptr<Core> core;
    PictureKey shown;
    bool releasing = false;
};

// Once a tick: the pool takes the tick's allowance (up to kBurst); the
// gates whose picture changed back stop waiting; the others are paid from
// the pool, those that need least first, each in full while an equal share
// of what is left covers it. What is left then goes in equal shares to the
// rest as credit towards their cost, so a costly repaint comes once its
// credit has grown to it and a cheap one is never held up by it. A credit
// is only ever paid from the pool and never passes its cost; a gate keeps
// it while its picture changes back and forth (a blinking light).
void RepaintBudget::Core::serve()
{
    pool = std::min(pool + kAllowancePerTick, kBurst);
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(), [](Gate* g) { return !g->changed(); }),
                  waiting.end());
    struct Need {
        Gate* gate;
        juce::int64 need;
    };
    std::vector<Need> needs;
    for (Gate* gate : waiting)
        needs.push_back({gate, std::max<juce::int64>(0, costOf(gate->component) - gate->credit)});
    std::stable_sort(needs.begin(), needs.end(), [](const Need& a, const Need& b) { return a.need < b.need; });
    std::vector<Gate*> paid;
    for (size_t i = 0; i < needs.size(); ++i) {
        const juce::int64 left = juce::int64(needs.size() - i);
        const juce::int64 share = pool / left;
        if (needs[i].need > share) {
            for (size_t k = i; k < needs.size(); ++k)
                needs[k].gate->credit += share;
            pool -= share * left;
            break;
        }
        pool -= needs[i].need;
        paid.push_back(needs[i].gate);
    }
    for (Gate* gate : paid) {
        forget(gate);
        gate->release();
    }
}

RepaintBudget::RepaintBudget(juce::Component& layers) : core(std::make_shared<Core>(layers)) {}

RepaintBudget::~RepaintBudget() = default;

void RepaintBudget::add(juce::Component& component, std::function<PictureKey()> picture)
{
    component.setCachedComponentImage(new Gate(component, std::move(picture), core));
}

void RepaintBudget::beginTick()
{
    core->inTick = true;
}

void RepaintBudget::endTick()
{
    core->inTick = false;
    core->serve();
}

int RepaintBudget::waiting() const
{
    return int(core->waiting.size());
}

juce::int64 RepaintBudget::costOf(const juce::Component& component) const
{
    return core->costOf(component);
}
