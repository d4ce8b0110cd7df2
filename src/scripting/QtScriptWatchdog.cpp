#include "scripting/QtScriptWatchdog.h"

namespace ff {

TScriptWatchdog::TScriptWatchdog(std::function<void()> fnInterrupt)
    : FInterrupt(std::move(fnInterrupt))
{
}

TScriptWatchdog::~TScriptWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FStop = true;
    }
    FWake.notify_all();
    if (FThread.joinable()) FThread.join();
}

// Called around every script call, so it wakes the thread only when that sleeps without a
// deadline; a thread waiting for an earlier deadline finds the later one when it wakes.
void TScriptWatchdog::Arm(int nMilliseconds)
{
    bool bWake = false;
    {
        std::lock_guard<std::mutex> lock(FMutex);
        if (!FThread.joinable()) FThread = std::thread([this] { Loop(); });
        FDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMilliseconds);
        FArmed = true;
        FFired = false;
        bWake = FIdle;
    }
    if (bWake) FWake.notify_all();
}

bool TScriptWatchdog::Disarm()
{
    std::lock_guard<std::mutex> lock(FMutex);
    FArmed = false;
    return FFired;
}

void TScriptWatchdog::Loop()
{
    std::unique_lock<std::mutex> lock(FMutex);
    while (!FStop) {
        if (!FArmed) {
            FIdle = true;
            FWake.wait(lock);
            FIdle = false;
            continue;
        }
        FWake.wait_until(lock, FDeadline);
        if (FArmed && std::chrono::steady_clock::now() >= FDeadline) {
            FFired = true;
            FArmed = false;
            FInterrupt();
        }
    }
}

} // namespace ff
