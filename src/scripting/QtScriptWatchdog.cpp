#include "scripting/QtScriptWatchdog.h"

namespace ff {

namespace {
std::function<void(int)> gOverrun;
int gGraceMs = 0;
} // namespace

void TScriptWatchdog::SetOverrunHandler(std::function<void(int)> fnOverrun, int nGraceMs)
{
    gOverrun = std::move(fnOverrun);
    gGraceMs = nGraceMs;
}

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
        FLimitMs = nMilliseconds;
        FFired = false;
        FInterrupted = false;
        bWake = FIdle;
    }
    if (bWake) FWake.notify_all();
}

bool TScriptWatchdog::Disarm()
{
    bool bFired, bWake;
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FArmed = false;
        bWake = FInterrupted; // the thread waits for the grace period: let it idle instead
        FInterrupted = false;
        bFired = FFired;
    }
    if (bWake) FWake.notify_all();
    return bFired;
}

void TScriptWatchdog::Loop()
{
    std::unique_lock<std::mutex> lock(FMutex);
    while (!FStop) {
        if (FInterrupted) {
            FWake.wait_until(lock, FGraceEnd);
            if (FInterrupted && std::chrono::steady_clock::now() >= FGraceEnd) {
                FInterrupted = false;
                if (gOverrun) gOverrun(FLimitMs);
            }
            continue;
        }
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
            if (gOverrun) {
                FInterrupted = true;
                FGraceEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(gGraceMs);
            }
        }
    }
}

} // namespace ff
