// A thread that stops a script that runs past its time limit: armed before every call into the
// engine, disarmed after; when the limit passes first it interrupts the engine (and any dice
// roll in progress). Native code (a regular expression, a huge string) does not notice the
// interrupt: when the call has still not returned after a grace period, the overrun handler runs
// (the script worker ends its process there). One per engine, started on first use.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace ff {

class TScriptWatchdog
{
public:
    // fnInterrupt runs on the watchdog's thread; it must be thread-safe.
    explicit TScriptWatchdog(std::function<void()> fnInterrupt);
    ~TScriptWatchdog();
    TScriptWatchdog(const TScriptWatchdog&) = delete;
    TScriptWatchdog& operator=(const TScriptWatchdog&) = delete;

    void Arm(int nMilliseconds);
    // Runs fnOverrun on the watchdog's thread when an interrupted call has not returned within
    // nGraceMs. Process-wide, for every watchdog: only the script worker sets it.
    // It gets the limit the call had.
    static void SetOverrunHandler(std::function<void(int nLimitMs)> fnOverrun, int nGraceMs);
    // True when the limit passed (and the interrupt was sent) since Arm.
    bool Disarm();

private:
    void Loop();

    std::function<void()> FInterrupt;
    std::mutex FMutex;
    std::condition_variable FWake;
    std::chrono::steady_clock::time_point FDeadline;
    bool FArmed = false;
    bool FFired = false;
    bool FStop = false;
    bool FIdle = false; // the thread waits without a deadline and needs a wake-up
    bool FInterrupted = false; // fired, and the call has not returned yet
    std::chrono::steady_clock::time_point FGraceEnd;
    int FLimitMs = 0;
    std::thread FThread;
};

} // namespace ff
