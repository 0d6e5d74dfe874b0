// Step averages over the physics scenes.
#include "app/step_averages.h"

unsigned averageStepsPerSecond(std::span<SceneStepCounters* const> scenes, bool reset)
{
    if (scenes.empty())
        return 0;
    unsigned sum = 0;
    for (SceneStepCounters* scene : scenes) {
        if (!scene)
            continue;
        // exchange, so a step counted between the read and the reset is not lost
        sum += reset ? scene->stepsSinceSample.exchange(0) : scene->stepsSinceSample.load();
    }
    return sum / static_cast<unsigned>(scenes.size());
}

unsigned averageTotalSteps(std::span<SceneStepCounters* const> scenes)
{
    if (scenes.empty())
        return 0;
    unsigned sum = 0;
    for (SceneStepCounters* scene : scenes) {
        if (scene)
            sum += scene->totalSteps.load();
    }
    return sum / static_cast<unsigned>(scenes.size());
}
