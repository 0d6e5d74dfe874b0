// The score server's check of a submission: the encoded record and its
// check sum as the request carries them, decoded, split and checked field by
// field. Nothing of a refused record is kept.
#pragma once

#include <array>
#include <string>
#include <variant>

// One GPU slot: PCI ids and run maxima (core and memory clock MHz, mV, degrees C, load %).
struct ScoreGpu {
    int vendorId = 0, deviceId = 0;
    int coreClock = 0, memoryClock = 0, millivolts = 0, temperature = 0, load = 0;
};

struct ScoreEntry {
    int score = 0, durationMs = 0, timeBased = 0, width = 0, height = 0, msaa = 0, fullscreen = 0;
    int vendorId = 0, deviceId = 0, cpuSpeedMhz = 0, gpuCount = 0;
    std::string nickname, cpu, os, renderer, drivers, macAddress;
    int physxVersion = 0, physxOnGpu = 0;
    int startTemperature = 0, endTemperature = 0;
    int coreClock = 0, memoryClock = 0, shaderClock = 0;
    std::array<int, 15> runFigures {};
    std::array<ScoreGpu, 4> gpus {};
    std::string email; // empty when none was given
    std::string password; // empty when none was given; hashed before it is stored
};

// The run figures' positions.
enum RunFigure {
    kFigureScore,
    kFigurePhysxScore,
    kFigureGraphicsScore,
    kFigureParticles,
    kFigureEmitters,
    kFigureMultithreaded,
    kFigureAsync,
    kFigurePostFx,
    kFigureLifetime,
    kFigureEmitterRate,
    kFigureSph,
    kFigureVelocity,
    kFigureAvgSps,
    kFigureAvgFps,
    kFigureMulticore,
};

struct SubmissionRefusal {
    std::string reason; // for the answer and the log; never holds the record's texts
};

// d: the hexadecimal record; s: the check sum as decimal text.
std::variant<ScoreEntry, SubmissionRefusal> checkSubmission(const std::string& d, const std::string& s);
